// The attachment model against calserver: choosing a file within the
// limits, sending it, reading it back into a new model, fetching it into a
// private directory under its own name, and removing it.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "data/KDR_Attachment.h"
#include "tests/data/attachment_fixture.h"
#include "tests/data/store_fixture.h"

namespace {

// The platform side: answers from its fields and records what was shown.
class TestAttachment : public PassThroughAttachment {
 public:
  // Always returns true, so in these tests the user never cancels; the path and name come from
  // what the test has set.
  bool AskSaveFile(const KDR_String&, KDR_String& path, KDR_String& name) override {
    path = savePath.c_str();
    name = saveName.c_str();
    return true;
  }
  // Returns true even when openError is set: the dialog was answered, and the failure travels in
  // the error argument.
  bool AskOpenFile(uint32_t, KDR_String& path, KDR_String& name, uint32_t& size,
                   uint32_t& error) override {
    path = openPath.c_str();
    name = openName.c_str();
    size = openSize;
    error = openError;
    return true;
  }
  // Distinct bytes in both codes let the test of the stored record see the byte order.
  uint32_t ReadFileType(KDR_Attachment& a, const KDR_String&) override {
    a.GetAttachType().kind = 3;
    a.GetAttachType().code1 = 0x54455854;  // "TEXT"
    a.GetAttachType().code2 = 0x01020304;
    a.GetAttachType().flag = 1;
    return 0;
  }
  // The space reported is plentiful even with an error, so a failure here is due to the return
  // code alone.
  uint32_t CheckSpace(uint32_t, const KDR_String&, uint32_t& space) override {
    space = 1u << 30;
    return spaceError;
  }
  uint32_t GetTempDirectory(KDR_String& directory) override {
    directory = tempDirectory.c_str();
    return 0;
  }
  uint32_t OpenFile(const KDR_String& path) override {
    opened = path.GetBuffer();
    return 0;
  }
  // True means stop, not go on. The size is recorded as well, so a test can tell whether the
  // question was asked at all.
  bool ConfirmLargeSize(uint32_t size) override {
    largeAsked.push_back(size);
    return stopLarge;
  }
  void ShowError(uint32_t code, uint32_t a, uint32_t b) override {
    errors.push_back({code, a, b});
  }
  void UpdateProgress(uint32_t phase, uint32_t, uint32_t) override { phases.push_back(phase); }
  void EndProgress(void*) override { ++progressEnds; }

  std::string openPath, openName, savePath, saveName, tempDirectory, opened;
  uint32_t openSize = 0, openError = 0, spaceError = 0;
  // Large files are declined unless a test says otherwise.
  bool stopLarge = true;
  std::vector<uint32_t> largeAsked;
  std::vector<std::vector<uint32_t>> errors;
  std::vector<uint32_t> phases;
  int progressEnds = 0;
};

// A directory that cannot be opened gives an empty list, just like an empty one. The names come in
// the order readdir gives them, so an expectation with several names would need sorting.
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (struct dirent* d = readdir(dir))
    if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
      names.push_back(d->d_name);
  closedir(dir);
  return names;
}

class AttachmentTest : public StoreTest {
 protected:
  // The temporary directory as the platform names it, without a final '/'.
  std::string TempDir() const { return dir_.substr(0, dir_.size() - 1); }

  // Writes `text` into `file` of the test's directory and sends it, named
  // `name`, as the attachment of the instance.
  void Send(TestAttachment& sender, const VELAPI_xInstanceId& instance, const char* file,
            const char* name, const std::string& text) {
    std::string source = dir_ + file;
    // The stream is a temporary and closes at the end of the statement, so the text is completely
    // on disk before Save reads the file.
    std::ofstream(source) << text;
    sender.openPath = source;
    sender.openName = name;
    sender.openSize = static_cast<uint32_t>(text.size());
    sender.SetInstance(instance, true);
    // A failed assertion leaves only this helper. Callers therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE, or they would go on with nothing sent.
    ASSERT_TRUE(sender.SelectFile(0));
    sender.Save();
  }
};

TEST_F(AttachmentTest, ChoosingAFileChecksItsSizeAndKeepsItsType) {
  Start();
  SignOn();
  // Without a limit any non-empty file is accepted.
  ASSERT_EQ(db_->GetMaxAttachmentSize(), 0xFFFFFFFFu);
  TestAttachment huge;
  huge.openSize = 0xFFFFFFF0u;
  // Any size above 28000 raises the question, so it has to be answered with go on for the file to
  // be accepted.
  huge.stopLarge = false;
  EXPECT_TRUE(huge.SelectFile(0));
  std::string limits = server_->dir() + "/limits.ini";
  std::ofstream(limits) << "[LIMITS]\nmaxattachmentsize = 100000\n";
  CMotifProfile profile(KDR_String(limits.c_str()));
  // Replaces the unlimited default with the value from the file written above; the cases below are
  // built around it.
  db_->ReadLimits(&profile);
  uint32_t limit = db_->GetMaxAttachmentSize();
  ASSERT_EQ(limit, 100000u);
  // The sizes sit on both sides of each boundary. 28000 passes without a question and 28001 asks;
  // the limit itself is allowed, and one byte more is refused without asking. That error carries
  // the limit in whole kilobytes, here 100000 / 1024 = 97.
  struct Case {
    uint32_t size;
    bool stopLarge;
    bool accepted;
    size_t largeQuestions;
    std::vector<uint32_t> error;
  } cases[] = {
      {0, true, false, 0, {KDR_ATTACH_ERROR_EMPTY, 0, 0}},
      {28000, true, true, 0, {}},
      {28001, true, false, 1, {}},
      {28001, false, true, 1, {}},
      {limit, false, true, 1, {}},
      {limit + 1, false, false, 0, {KDR_ATTACH_ERROR_TOO_LARGE, limit / 1024, 0}},
  };
  for (const Case& c : cases) {
    TestAttachment a;
    a.openPath = "/x/report.txt";
    a.openName = std::string(200, 'n');
    a.openSize = c.size;
    a.stopLarge = c.stopLarge;
    EXPECT_EQ(a.SelectFile(0), c.accepted) << c.size;
    EXPECT_EQ(a.largeAsked.size(), c.largeQuestions) << c.size;
    if (c.error.empty()) {
      EXPECT_TRUE(a.errors.empty()) << c.size;
    } else {
      ASSERT_EQ(a.errors.size(), 1u) << c.size;
      EXPECT_EQ(a.errors[0], c.error) << c.size;
    }
    // Checked for refused files too: the 200-character name is taken over and cut to 128 whatever
    // becomes of the choice.
    EXPECT_EQ(a.GetName().GetLength(), 128u);
    if (c.accepted) {
      const VELAPI_Attachment& r = a.GetRecord();
      EXPECT_EQ(r.words[0], 1u);
      EXPECT_EQ(r.flag, 1);
      EXPECT_EQ(r.word4, 1u);
      EXPECT_EQ(std::string(r.name), std::string(128, 'n'));
      // The type lies right behind the name field, at byte 149 of the record: the kind, two
      // four-byte codes with the highest byte first, and the flag. So 0x54455854 must appear as T,
      // E, X, T on any machine.
      const unsigned char* type = reinterpret_cast<const unsigned char*>(&r) + 20 + 129;
      const unsigned char expected[10] = {3, 'T', 'E', 'X', 'T', 1, 2, 3, 4, 1};
      EXPECT_EQ(std::memcmp(type, expected, 10), 0);
    }
  }
  TestAttachment withError;
  // A size that would be accepted, so that only the reported error can refuse the file.
  withError.openSize = 10;
  withError.openError = 0x4711;
  EXPECT_FALSE(withError.SelectFile(0));
  ASSERT_EQ(withError.errors.size(), 1u);
  EXPECT_EQ(withError.errors[0][0], 0x4711u);
}

TEST_F(AttachmentTest, ASentFileIsFetchedIntoAPrivateDirectoryUnderItsOwnName) {
  Start();
  SignOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kSampleWeek + 9 * 60, 60, "Review");
  VELAPI_xInstanceId instance = {id, 1};
  std::string source = dir_ + "minutes.txt";
  std::ofstream(source) << "minutes of the review\n";

  TestAttachment sender;
  sender.openPath = source;
  sender.openName = "minutes.txt";
  // The exact length of the text written above, line feed included; the later size checks compare
  // with it.
  sender.openSize = 22;
  sender.SetInstance(instance, false);
  EXPECT_FALSE(sender.IsAttached());
  ASSERT_TRUE(sender.SelectFile(0));
  sender.Save();
  EXPECT_TRUE(sender.IsSent());
  EXPECT_EQ(sender.GetFileSize(), 22u);
  // Progress must be ended exactly once for a transfer, and at least one update must have come in
  // between.
  EXPECT_EQ(sender.progressEnds, 1);
  EXPECT_FALSE(sender.phases.empty());

  // A second model that shares nothing with the sender, so the name, size and type it shows have
  // come from the server.
  TestAttachment reader;
  reader.tempDirectory = TempDir();
  reader.SetInstance(instance, false);
  EXPECT_TRUE(reader.IsAttached());
  EXPECT_EQ(reader.GetFileSize(), 22u);
  EXPECT_STREQ(reader.GetName().GetBuffer(), "minutes.txt");
  EXPECT_EQ(reader.GetAttachType().code1, 0x54455854u);
  // A file of that name already in the temporary directory is not touched.
  std::ofstream(dir_ + "minutes.txt.keep") << "keep";
  ASSERT_TRUE(reader.Open());
  std::string fetched = reader.GetFilePath().GetBuffer();
  EXPECT_EQ(reader.opened, fetched);
  EXPECT_EQ(fetched.compare(0, dir_.size(), dir_), 0);
  // The copy must not lie directly in the temporary directory, where the source file has the same
  // name and would be overwritten.
  EXPECT_NE(fetched, dir_ + "minutes.txt");
  // 12 is the length of /minutes.txt. Cutting the same 12 characters off below leaves the private
  // directory.
  EXPECT_EQ(fetched.substr(fetched.size() - 12), "/minutes.txt");
  EXPECT_EQ(Slurp(fetched), "minutes of the review\n");
  struct stat st;
  std::string privateDir = fetched.substr(0, fetched.size() - 12);
  ASSERT_EQ(stat(privateDir.c_str(), &st), 0);
  // The mask drops the file-type bits. What remains gives the owner full access and nobody else
  // any.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  sender.Remove();
  EXPECT_FALSE(sender.IsAttached());
  // The sender has already cleared itself, so a fresh model is needed to show that the server no
  // longer has the attachment.
  TestAttachment after;
  after.SetInstance(instance, false);
  EXPECT_FALSE(after.IsAttached());
}

TEST_F(AttachmentTest, NamesFromTheServerKeepOnlyTheirLastComponent) {
  struct Case {
    const char* name;
    bool ok;
    const char* file;
  } cases[] = {
      {"report.pdf", true, "report.pdf"},
      {"../../etc/passwd", true, "passwd"},
      {"/abs/path/x.txt", true, "x.txt"},
      {"..", false, ""},
      {".", false, ""},
      {"dir/..", false, ""},
      {"trailing/", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    KDR_String out;
    // Everything up to the last slash is dropped and the rest is judged: ../../etc/passwd gives
    // passwd, while dir/.. leaves .. and is refused. An empty rest, . and .. are refused too, and
    // the output is then empty.
    EXPECT_EQ(KDR_Attachment::SafeFileName(KDR_String(c.name), out), c.ok) << c.name;
    EXPECT_STREQ(out.GetBuffer(), c.file) << c.name;
  }
  // A model whose name is refused fetches nothing.
  Start();
  SignOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kSampleWeek + 10 * 60, 30, "Dots");
  VELAPI_xInstanceId instance = {id, 1};
  TestAttachment sender;
  // The local file has an ordinary name; only the name stored with the attachment is the bad one.
  ASSERT_NO_FATAL_FAILURE(Send(sender, instance, "dots", "..", "x"));
  TestAttachment reader;
  reader.tempDirectory = TempDir();
  reader.SetInstance(instance, false);
  // The attachment must be there, so that the refusal below is due to its name and not to its
  // absence.
  ASSERT_TRUE(reader.IsAttached());
  EXPECT_FALSE(reader.Open());
  ASSERT_EQ(reader.errors.size(), 1u);
  EXPECT_EQ(reader.errors[0][0], uint32_t(KDR_ATTACH_ERROR_BAD_NAME));
  // OpenFile records its path, so an empty string shows that it was not reached.
  EXPECT_TRUE(reader.opened.empty());
}

TEST_F(AttachmentTest, RemovingANewEntrysAttachmentOnlyClearsTheModel) {
  Start();
  SignOn();
  TestAttachment a;
  a.openPath = "/x/y";
  a.openName = "y";
  a.openSize = 5;
  // The zero instance stands for an entry not yet created, so the server has nothing to remove.
  a.SetInstance(VELAPI_xInstanceId{{0, 0}, 0}, true);
  ASSERT_TRUE(a.SelectFile(0));
  // Marked as sent by hand, so that Remove has this state to clear as well.
  a.SetSent(1);
  a.Remove();
  EXPECT_FALSE(a.IsSent());
  EXPECT_TRUE(a.GetName().IsEmpty());
  EXPECT_EQ(a.GetFileSize(), 0u);
  // Choosing the file had set the kind to 3, so 0 shows that the type is cleared along with the
  // name and size.
  EXPECT_EQ(a.GetAttachType().kind, 0);
}

// The opened copy and its private directory go with the model, and only
// they; a failed fetch leaves nothing behind and is tried again.
TEST_F(AttachmentTest, OnlyTheOpenedCopyIsRemovedAndAFailedFetchIsRetried) {
  Start();
  SignOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kSampleWeek + 11 * 60, 30, "Budget");
  VELAPI_xInstanceId instance = {id, 1};
  TestAttachment sender;
  ASSERT_NO_FATAL_FAILURE(Send(sender, instance, "budget.txt", "budget.txt", "figures\n"));
  ASSERT_TRUE(sender.IsSent());

  std::string privateDir;
  {
    // The reader lives in its own block because its destructor does the clean-up that is checked
    // after the block.
    TestAttachment reader;
    reader.tempDirectory = TempDir();
    reader.SetInstance(instance, false);
    // Makes the fetch fail on this side, before there is a file to open.
    reader.spaceError = 0x4712;
    EXPECT_FALSE(reader.Open());
    EXPECT_TRUE(reader.GetFilePath().IsEmpty());
    EXPECT_TRUE(reader.opened.empty());
    // Nothing but the test's own file is left in the temporary directory.
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"budget.txt"});

    reader.spaceError = 0;
    // The same model is used again: the failure must not leave it believing that it already has
    // the file.
    ASSERT_TRUE(reader.Open());
    std::string fetched = reader.GetFilePath().GetBuffer();
    EXPECT_EQ(reader.opened, fetched);
    EXPECT_EQ(Slurp(fetched), "figures\n");
    privateDir = fetched.substr(0, fetched.size() - std::strlen("/budget.txt"));

    // The user saves a copy elsewhere; the model now names that one.
    reader.savePath = dir_ + "kept.txt";
    reader.saveName = "kept.txt";
    // From here the model's path is the saved file, so the clean-up must go by the private copy it
    // made earlier. Going by the current path would delete kept.txt and leave the private
    // directory behind.
    reader.SaveAs();
    ASSERT_TRUE(reader.Fetch());
    EXPECT_EQ(Slurp(dir_ + "kept.txt"), "figures\n");
  }
  struct stat st;
  // stat fails because the directory is gone, and it could only be removed once the copy in it
  // was.
  EXPECT_NE(stat(privateDir.c_str(), &st), 0);
  EXPECT_EQ(Slurp(dir_ + "kept.txt"), "figures\n");
}

TEST_F(AttachmentTest, AFetchTheServerRefusesLeavesNothingBehind) {
  // The fault strikes the fetch only; the upload through the same server still has to succeed
  // below.
  Start({"--fault", "283=error"});
  SignOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kSampleWeek + 12 * 60, 30, "Lunch");
  VELAPI_xInstanceId instance = {id, 1};
  TestAttachment sender;
  ASSERT_NO_FATAL_FAILURE(Send(sender, instance, "menu.txt", "menu.txt", "soup\n"));
  ASSERT_TRUE(sender.IsSent());

  TestAttachment reader;
  reader.tempDirectory = TempDir();
  reader.SetInstance(instance, false);
  // A refusal by the server leaves Open as a service error, whereas the lack of space in the test
  // above made it return false. The clean-up has to work on this way out too.
  EXPECT_NE(ServiceCode([&] { reader.Open(); }), 0u);
  EXPECT_TRUE(reader.GetFilePath().IsEmpty());
  EXPECT_TRUE(reader.opened.empty());
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"menu.txt"});
}

TEST_F(AttachmentTest, ATasksFileMakesTheSameRoundTrip) {
  Start();
  SignOn();
  VELAPI_Task record;
  // Sets the whole record to its null state, so it must come before the owner and title are filled
  // in.
  ASSERT_EQ(db_->TaskSetNull(record), 0u);
  record.owner = kMarenId;
  std::snprintf(record.title, sizeof record.title, "Collect receipts");
  VELAPI_xTaskId task = db_->TaskCreate(record);
  std::string source = dir_ + "receipts.csv";
  std::ofstream(source) << "a;1\nb;2\n";

  TestAttachment sender;
  sender.openPath = source;
  sender.openName = "receipts.csv";
  // The length of the two lines written above, four bytes each with their line feeds.
  sender.openSize = 8;
  // The only step that differs from an entry's attachment: the owner is set as a task, and
  // choosing, saving, opening and removing are the same calls.
  sender.SetTask(task, false);
  EXPECT_EQ(sender.GetOwnerKind(), uint32_t(KDR_ATTACH_TASK));
  EXPECT_FALSE(sender.IsAttached());
  ASSERT_TRUE(sender.SelectFile(0));
  sender.Save();
  EXPECT_TRUE(sender.IsSent());
  EXPECT_EQ(sender.GetFileSize(), 8u);

  {
    // Ends with its block, so its private copy is already gone when the directory is listed at the
    // end.
    TestAttachment reader;
    reader.tempDirectory = TempDir();
    reader.SetTask(task, false);
    EXPECT_TRUE(reader.IsAttached());
    EXPECT_EQ(reader.GetFileSize(), 8u);
    EXPECT_STREQ(reader.GetName().GetBuffer(), "receipts.csv");
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(Slurp(reader.opened), "a;1\nb;2\n");
  }
  // Removed through the sender, then looked up with a new model, which can only know what the
  // server still holds.
  sender.Remove();
  TestAttachment after;
  after.SetTask(task, false);
  EXPECT_FALSE(after.IsAttached());
  // Only the test's own file is left behind.
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"receipts.csv"});
}

}  // namespace
