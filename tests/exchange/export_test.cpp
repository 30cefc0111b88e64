// The export writers against a real calserver: the per-agenda loop with its
// files, the delimited and activity formats and the vCalendar export.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/CExportVCalendar.h"
#include "exchange/KDR_ExportActivity.h"
#include "exchange/KDR_ExportDelimited.h"
#include "exchange/KDR_ExportReport.h"
#include "exchange/KDR_TransferRecords.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_Stream.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_writer.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/data/data_fixture.h"

namespace {

namespace fs = std::filesystem;

// A writer whose file dialog answers from a script ("" cancels) and whose
// boxes are recorded.
template <class Base>
class Scripted : public Base {
 public:
  using Base::Base;
  std::deque<std::string> answers;
  std::vector<std::string> offered;  // directory | suggested name
  std::vector<uint16_t> messages;

 protected:
  bool AskFileName(const KDR_String& directory, const KDR_String& suggested,
                   KDR_String& path) override {
    offered.push_back(std::string(directory.GetBuffer()) + "|" + suggested.GetBuffer());
    if (answers.empty()) return false;
    std::string next = answers.front();
    answers.pop_front();
    if (next.empty()) return false;
    path = next.c_str();
    return true;
  }
  int ShowMessage(int, uint16_t id, const char*) override {
    messages.push_back(id);
    return 0;
  }
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class ExportTest : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    char d[] = "/tmp/qvexpXXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    dir_ = d;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    DataTest::TearDown();
  }
  // UTC minute of a local day and time, the day counted from the sample
  // week's Monday.
  static uint32_t Local(int day, int hour, int minute) {
    return KDR_DateAndTime::LocalToUtc(kSampleWeek + day * 1440 + hour * 60 + minute);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

// Maren's Monday to Sunday of the sample week, in UTC minutes.
uint32_t WeekStart() { return KDR_DateAndTime::LocalToUtc(kSampleWeek); }
uint32_t WeekEnd() { return KDR_DateAndTime::LocalToUtc(kSampleWeek + 7 * 1440 - 1); }

TEST_F(ExportTest, CommaAndTabLinesQuoteOrBlankWhatWouldBreakTheirColumns) {
  CreateEntry({kMarenId}, Local(2, 9, 0), 90, "Say \"hi\", then\tgo");
  struct Case {
    const char* name;
    bool comma;
    const char* expected;  // the fields of the new entry after the date
  } const cases[] = {
      {"comma", true, "\"Say \"\"hi\"\", then\tgo\",\"Normal\""},
      {"tab", false, "Say \"hi\", then go\tNormal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KDR_ItemSet agendas;
    agendas.Add(kMarenId);
    std::string file = Path(c.comma ? "maren.csv" : "maren.txt");
    uint32_t result;
    if (c.comma) {
      Scripted<KDR_ExportDelComma> writer(db_.get());
      writer.answers = {file};
      result = writer.Export(WeekStart(), WeekEnd(), agendas, true, false);
      EXPECT_TRUE(writer.messages.empty());
    } else {
      Scripted<KDR_ExportDelTab> writer(db_.get());
      writer.answers = {file};
      result = writer.Export(WeekStart(), WeekEnd(), agendas, true, false);
    }
    EXPECT_EQ(result, 0u);
    std::vector<std::string> lines = Lines(ReadFile(file));
    ASSERT_GE(lines.size(), 2u);
    if (c.comma)
      EXPECT_EQ(lines[0],
                "\"Export Item\",\"Date\",\"Start\",\"End\",\"Duration\",\"Title\","
                "\"Importance\",\"Access\",\"Attendee Count\",\"Owner\",\"Creator\","
                "\"Last Writer\"");
    else
      EXPECT_EQ(lines[0],
                "Export Item\tDate\tStart\tEnd\tDuration\tTitle\tImportance\tAccess\t"
                "Attendee Count\tOwner\tCreator\tLast Writer");
    bool found = false;
    for (const std::string& l : lines) found = found || l.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << ReadFile(file);
    // Twelve fields on every line.
    for (const std::string& l : lines) {
      if (c.comma) {
        EXPECT_EQ(l.front(), '"') << l;
      }
      if (!c.comma) {
        EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), 11) << l;
      }
    }
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0664u & ~mask);
  }
}

// The exported file is made as a new file is: 0664 less the umask; a file
// that is there keeps its own mode.
TEST_F(ExportTest, TheFileHasTheModeOfANewFileLessTheUmask) {
  CreateEntry({kMarenId}, Local(2, 9, 0), 30, "Mode");
  const mode_t before = ::umask(022);
  const struct {
    mode_t umask;
    mode_t existing;  // 0: no file before
    mode_t mode;
  } cases[] = {{022, 0, 0644},    {002, 0, 0664},    {077, 0, 0600},
               {0, 0, 0664},      {022, 0600, 0600}, {077, 0666, 0666}};
  int n = 0;
  for (const auto& c : cases) {
    KDR_ItemSet agendas;
    agendas.Add(kMarenId);
    Scripted<KDR_ExportDelComma> writer(db_.get());
    const std::string file = Path(("mode" + std::to_string(n++) + ".csv").c_str());
    if (c.existing != 0) {
      std::ofstream(file) << "old";
      ASSERT_EQ(::chmod(file.c_str(), c.existing), 0);
    }
    ::umask(c.umask);
    writer.answers = {file};
    EXPECT_EQ(writer.Export(WeekStart(), WeekEnd(), agendas, true, false), 0u);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode)
        << "umask " << std::oct << c.umask << ", before " << c.existing;
  }
  ::umask(before);
}

// An access ACL (as the system stores it) that lets user 65534 read and
// write: owner rw, that user rw, group r, mask rw, others nothing.
std::string SampleAcl() {
  std::string acl;
  auto put = [&acl](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  put(2, 4);  // version
  const uint32_t entries[][3] = {{0x01, 6, 0xffffffff}, {0x02, 6, 65534}, {0x04, 4, 0xffffffff},
                                 {0x10, 6, 0xffffffff}, {0x20, 0, 0xffffffff}};
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return acl;
}

std::string AclOf(const std::string& path) {
  char buffer[256];
  const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
  return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

// The chosen file is the one an open for writing reaches: an existing file
// keeps its mode, group and ACL, a symbolic link is written through (it
// stays a link), a file with another name keeps it, a file that cannot be
// written is refused as it is, and any name the folder takes can be chosen.
TEST_F(ExportTest, TheChosenFileIsTheOneAnOpenForWritingReaches) {
  CreateEntry({kMarenId}, Local(2, 9, 0), 30, "Chosen file");
  const mode_t before = ::umask(022);
  const std::string longName = std::string(251, 'n') + ".csv";  // 255 bytes
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string chosen;   // the path answered in the file dialog
    std::string written;  // the file that must hold the text ("": none)
    mode_t mode;          // its mode afterwards
    std::function<bool()> also;
  };
  const std::string old = Path("old.csv"), link = Path("link.csv"), target = Path("target.csv");
  const std::string loose = Path("loose.csv"), twin = Path("twin.csv"), locked = Path("locked.csv");
  const std::string grouped = Path("grouped.csv"), listed = Path("listed.csv");
  auto make = [](const std::string& p, mode_t mode) {
    std::ofstream(p) << "earlier text\n";
    ::chmod(p.c_str(), mode);
  };
  auto isLink = [](const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  };
  const Case cases[] = {
      {"new file", [] {}, Path("new.csv"), Path("new.csv"), 0644, nullptr},
      {"existing file 0640", [&] { make(old, 0640); }, old, old, 0640, nullptr},
      {"symbolic link", [&] { make(target, 0600); ASSERT_EQ(::symlink("target.csv", link.c_str()), 0); },
       link, target, 0600, [&] { return isLink(link); }},
      {"dangling link", [&] { ASSERT_EQ(::symlink("loose.csv", Path("dangling.csv").c_str()), 0); },
       Path("dangling.csv"), loose, 0644, [&] { return isLink(Path("dangling.csv")); }},
      {"hard link", [&] { make(twin, 0640); ASSERT_EQ(::link(twin.c_str(), Path("twin2.csv").c_str()), 0); },
       twin, twin, 0640, [&] { return ReadFile(Path("twin2.csv")) == ReadFile(twin); }},
      {"255-byte name", [] {}, Path(longName.c_str()), Path(longName.c_str()), 0644, nullptr},
      {"read-only file", [&] { make(locked, 0440); }, locked, "", 0440,
       [&] { return ReadFile(locked) == "earlier text\n"; }},
      {"file of group 100",
       [&] {
         make(grouped, 0660);
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(grouped.c_str(), static_cast<uid_t>(-1), 100), 0);
         }
       },
       grouped, grouped, 0660,
       [&] {
         struct stat st;
         return ::stat(grouped.c_str(), &st) == 0 && (::geteuid() != 0 || st.st_gid == 100);
       }},
      {"file with an ACL",
       [&] {
         make(listed, 0660);
         const std::string acl = SampleAcl();
         ASSERT_EQ(::setxattr(listed.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
       },
       listed, listed, 0660, [&] { return AclOf(listed) == SampleAcl(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The superuser may write any file.
    if (c.written.empty() && ::geteuid() == 0) continue;
    c.prepare();
    KDR_ItemSet agendas;
    agendas.Add(kMarenId);
    Scripted<KDR_ExportDelComma> writer(db_.get());
    writer.answers = {c.chosen};
    const uint32_t result = writer.Export(WeekStart(), WeekEnd(), agendas, true, false);
    const std::string checked = c.written.empty() ? c.chosen : c.written;
    struct stat st;
    if (::stat(checked.c_str(), &st) != 0) {
      ADD_FAILURE() << checked << " not there; result " << result;
      continue;
    }
    EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
    if (c.written.empty()) {
      EXPECT_EQ(result, 2u);
      EXPECT_EQ(writer.messages, std::vector<uint16_t>{22827});
    } else {
      EXPECT_EQ(result, 0u);
      EXPECT_TRUE(writer.messages.empty());
      EXPECT_NE(ReadFile(c.written).find("Chosen file"), std::string::npos);
    }
    if (c.also) {
      EXPECT_TRUE(c.also());
    }
  }
  // No temporary file is left beside them.
  for (const std::string& name : Files()) EXPECT_NE(name[0], '.') << name;
  ::umask(before);
}

// A link another user left at the chosen name in a shared sticky folder is
// followed only as the kernel's own open follows it: refused where the
// system protects such links, else written through into the very file it
// names, which is neither replaced nor moved.
TEST_F(ExportTest, ALinkPlantedInASharedFolderIsFollowedOnlyAsTheKernelsOpenFollowsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to plant the link as another user";
  CreateEntry({kMarenId}, Local(2, 9, 0), 30, "Planted");
  const std::string shared = Path("shared"), secret = Path("secret.txt");
  const std::string planted = shared + "/export.csv";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  std::ofstream(secret) << "secret\n";
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(secret.c_str(), planted.c_str()), 0);
  ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
  struct stat before;
  ASSERT_EQ(::stat(secret.c_str(), &before), 0);
  // Where the kernel's open of the name goes (fs.protected_symlinks).
  const int probe = ::open(planted.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  const bool followed = probe >= 0;
  if (probe >= 0) ::close(probe);

  KDR_ItemSet agendas;
  agendas.Add(kMarenId);
  Scripted<KDR_ExportDelComma> writer(db_.get());
  writer.answers = {planted};
  const uint32_t result = writer.Export(WeekStart(), WeekEnd(), agendas, true, false);
  struct stat after;
  ASSERT_EQ(::stat(secret.c_str(), &after), 0);
  struct stat link;
  ASSERT_EQ(::lstat(planted.c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  if (!followed) {
    EXPECT_EQ(result, 2u);
    EXPECT_EQ(writer.messages, std::vector<uint16_t>{22827});
    EXPECT_EQ(ReadFile(secret), "secret\n");
  } else {
    EXPECT_EQ(result, 0u);
    EXPECT_NE(ReadFile(secret).find("Planted"), std::string::npos);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(shared)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"export.csv"});
}

// An export past the process's file-size limit fails and is reported as a
// write error; the chosen file is left as it was (an existing one with its
// text, a new one not made) and no temporary file stays beside it.
TEST_F(ExportTest, AnExportPastTheFileSizeLimitFailsAndLeavesTheFileAsItWas) {
  for (int day = 0; day < 5; ++day)
    CreateEntry({kMarenId}, Local(day, 9, 0), 30, "A title long enough to fill the file quickly");
  const struct {
    const char* what;
    const char* before;  // nullptr: no file
  } cases[] = {{"existing file", "earlier text\n"}, {"new file", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Path("limited.csv");
    if (c.before != nullptr) std::ofstream(file) << c.before;
    const pid_t pid = ::fork();
    if (pid == 0) {
      rlimit limit{512, 512};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
      try {
        // A session of the child's own: the parent's is left alone.
        db_.release();
        db_.reset(new TestDatabase(profile_.get()));
        SignOn();
        KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
        KDR_ItemSet agendas;
        agendas.Add(kMarenId);
        Scripted<KDR_ExportDelComma> writer(db_.get());
        writer.answers = {file};
        const uint32_t result = writer.Export(WeekStart(), WeekEnd(), agendas, true, false);
        _exit(result == 2 && writer.messages == std::vector<uint16_t>{22827} ? 0 : 1);
      } catch (int) {
        _exit(101);
      }
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    if (c.before != nullptr) {
      EXPECT_EQ(ReadFile(file), c.before);
      EXPECT_EQ(Files(), std::vector<std::string>{"limited.csv"});
      fs::remove(file);
    } else {
      EXPECT_TRUE(Files().empty());
    }
  }
}

TEST_F(ExportTest, TheRangeTakesTheEdgeEntriesOfItsDaysAndNoOthers) {
  CreateEntry({kMarenId}, Local(1, 23, 50), 5, "Before the range");
  CreateEntry({kMarenId}, Local(2, 0, 10), 5, "First minute in");
  CreateEntry({kMarenId}, Local(3, 23, 50), 5, "Last minute in");
  CreateEntry({kMarenId}, Local(4, 0, 10), 5, "After the range");
  KDR_ItemSet agendas;
  agendas.Add(kMarenId);
  Scripted<KDR_ExportDelComma> writer(db_.get());
  writer.answers = {Path("edges.csv")};
  ASSERT_EQ(writer.Export(Local(2, 0, 0), Local(3, 23, 59), agendas, true, false), 0u);
  std::string text = ReadFile(Path("edges.csv"));
  EXPECT_EQ(text.find("Before the range"), std::string::npos) << text;
  EXPECT_NE(text.find("First minute in"), std::string::npos) << text;
  EXPECT_NE(text.find("Last minute in"), std::string::npos) << text;
  EXPECT_EQ(text.find("After the range"), std::string::npos) << text;
}

// A later entry comes along when its reminder falls in the range; one
// whose reminder comes after the range stays out.
TEST_F(ExportTest, ALaterEntryWhoseReminderFallsInTheRangeIsExported) {
  const VELAPI_xEvendId reminded = CreateEntry({kMarenId}, Local(5, 9, 0), 30, "Reminded within");
  const VELAPI_xEvendId late = CreateEntry({kMarenId}, Local(5, 10, 0), 30, "Reminded later");
  // Three days ahead: Wednesday, in the range; one hour ahead: Saturday.
  db_->EvInstAttReminderForItemSet({reminded, 1}, kMarenId, EVATT_REMINDER_DUE_MASK, 3 * 1440);
  db_->EvInstAttReminderForItemSet({late, 1}, kMarenId, EVATT_REMINDER_DUE_MASK, 60);
  KDR_ItemSet agendas;
  agendas.Add(kMarenId);
  Scripted<KDR_ExportDelComma> writer(db_.get());
  writer.answers = {Path("reminded.csv")};
  ASSERT_EQ(writer.Export(Local(2, 0, 0), Local(3, 23, 59), agendas, true, false), 0u);
  std::string text = ReadFile(Path("reminded.csv"));
  EXPECT_NE(text.find("Reminded within"), std::string::npos) << text;
  EXPECT_EQ(text.find("Reminded later"), std::string::npos) << text;
}

// The first agenda with nothing in the range ends the run with 3 and no
// file; once an agenda was written, a later empty one still gives its file
// with the header line alone; a cancel ends it and leaves nothing behind; a
// failed write leaves the file that was there untouched.
TEST_F(ExportTest, EachAgendaIsExportedOnItsOwn) {
  const uint32_t lateStart = Local(600, 0, 0), lateEnd = Local(606, 0, 0);
  CreateEntry({kMarenId}, Local(602, 9, 0), 60, "Only Maren");
  {
    KDR_ItemSet agendas;
    agendas.Add(kMarenId);  // the set walks the last added first
    agendas.Add(kTobinId);
    Scripted<KDR_ExportDelComma> writer(db_.get());
    writer.answers = {Path("tobin.csv"), Path("maren.csv")};
    EXPECT_EQ(writer.Export(lateStart, lateEnd, agendas, true, false), 3u);
    EXPECT_EQ(writer.offered.size(), 1u);
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(writer.GetWrittenCount(), 0u);
  }
  {
    KDR_ItemSet agendas;
    agendas.Add(kTobinId);
    agendas.Add(kMarenId);
    Scripted<KDR_ExportDelComma> writer(db_.get());
    writer.answers = {Path("maren.csv"), Path("tobin.csv")};
    EXPECT_EQ(writer.Export(lateStart, lateEnd, agendas, true, false), 0u);
    EXPECT_EQ(Files(), (std::vector<std::string>{"maren.csv", "tobin.csv"}));
    EXPECT_EQ(writer.GetWrittenCount(), 2u);
    EXPECT_NE(ReadFile(Path("maren.csv")).find("Only Maren"), std::string::npos);
    const std::vector<std::string> lines = Lines(ReadFile(Path("tobin.csv")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("\"Export Item\",", 0), 0u) << lines[0];
    fs::remove(Path("tobin.csv"));
  }
  {
    KDR_ItemSet agendas;
    agendas.Add(kTobinId);
    Scripted<KDR_ExportDelComma> writer(db_.get());
    writer.answers = {Path("tobin.csv")};
    EXPECT_EQ(writer.Export(lateStart, lateEnd, agendas, true, false), 3u);
  }
  {
    KDR_ItemSet agendas;
    agendas.Add(kMarenId);
    Scripted<KDR_ExportDelComma> writer(db_.get());
    writer.answers = {""};
    EXPECT_EQ(writer.Export(lateStart, lateEnd, agendas, true, false), 1u);
    writer.DeleteOutputFile();
  }
  {
    std::ofstream(Path("kept.csv")) << "old text\n";
    KDR_ItemSet agendas;
    agendas.Add(kMarenId);
    Scripted<KDR_ExportDelComma> writer(db_.get());
    writer.answers = {Path("gone/kept.csv")};
    EXPECT_EQ(writer.Export(lateStart, lateEnd, agendas, true, false), 2u);
    EXPECT_EQ(writer.messages, (std::vector<uint16_t>{22827}));
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"kept.csv", "maren.csv"}));
  EXPECT_EQ(ReadFile(Path("kept.csv")), "old text\n");
}

TEST_F(ExportTest, TheFileDialogStartsFromTheProfilesDirectoryAndTheAgendasName) {
  CreateEntry({kMarenId}, Local(2, 9, 0), 60, "Planning");
  KDR_ItemSet agendas;
  agendas.Add(kMarenId);
  // The profile's directory is read, never written: none while the key is
  // missing, after a run too; then the one the key names.
  for (int run = 0; run < 3; ++run) {
    if (run == 2) {
      KDR_Profile* profile = db_->GetProfile();
      const char* section = profile->GetSection();
      profile->SetSection(kExportOptionsSection);
      profile->SetString(kExportPathKey, "/srv/exports/");
      profile->SetSection(section);
    }
    Scripted<CExportVCalendar> writer(db_.get());
    writer.answers = {Path("maren.vcs")};
    ASSERT_EQ(writer.Export(WeekStart(), WeekEnd(), agendas, true, true), 0u);
    ASSERT_EQ(writer.offered.size(), 1u);
    std::string dir = run < 2 ? std::string() : std::string("/srv/exports/");
    EXPECT_EQ(writer.offered[0].substr(0, writer.offered[0].find('|') + 1), dir + "|");
    // The display name as it stands, then the extension: "Lindqvist, Maren
    // ML." ends in a dot, and the extension brings its own.
    EXPECT_EQ(writer.offered[0].substr(writer.offered[0].find('|') + 1),
              "Lindqvist, Maren ML..vcs") << writer.offered[0];
  }
  KDR_String path("no-directory.txt");
  EXPECT_EQ(KDR_ExportBase::CheckPath(path), KDR_PathCheck::kAccepted);
  EXPECT_STREQ(path.GetBuffer(), "./no-directory.txt");
  struct Case {
    std::string path;
    KDR_PathCheck check;
  } const cases[] = {
      {dir_.string() + "/", KDR_PathCheck::kBadPath},
      {dir_.string() + "/missing/x.vcs", KDR_PathCheck::kBadPath},
      {dir_.string() + "/x.vcs", KDR_PathCheck::kAccepted},
  };
  for (const Case& c : cases) {
    KDR_String p(c.path.c_str());
    EXPECT_EQ(KDR_ExportBase::CheckPath(p), c.check) << c.path;
  }
}

TEST_F(ExportTest, AVCalendarFileHoldsTheEventsInStartOrderThenTheTasks) {
  CreateEntry({kMarenId}, Local(3, 15, 0), 30, "Later one");
  CreateEntry({kMarenId}, Local(1, 8, 0), 30, "Early one");
  KDR_ItemSet agendas;
  agendas.Add(kMarenId);
  Scripted<CExportVCalendar> writer(db_.get());
  writer.answers = {Path("maren.vcs")};
  ASSERT_EQ(writer.Export(WeekStart(), WeekEnd(), agendas, true, true), 0u);
  std::string text = ReadFile(Path("maren.vcs"));
  EXPECT_EQ(text.find("BEGIN:VCALENDAR\r\nPRODID:-//Quorvane Calendar\r\nVERSION:1.0\r\n"), 0u)
      << text;
  size_t early = text.find("SUMMARY:Early one"), later = text.find("SUMMARY:Later one");
  size_t todo = text.find("BEGIN:VTODO");
  ASSERT_NE(early, std::string::npos) << text;
  ASSERT_NE(later, std::string::npos);
  ASSERT_NE(todo, std::string::npos);
  EXPECT_LT(early, later);
  EXPECT_LT(later, todo);
  EXPECT_EQ(text.rfind("END:VCALENDAR\r\n"), text.size() - 15);
  EXPECT_EQ(text.find("BEGIN:VCALENDAR", 1), std::string::npos);
}

// A meeting whose notes pass what a vCalendar field holds (65,535
// characters) is left out of the file, which holds the others as it
// would; the run names it, with its date and the reason. Notes at the limit
// are written.
TEST_F(ExportTest, AMeetingWithNotesTooLongForTheFileIsLeftOutAndNamed) {
  struct Meeting {
    const char* title;
    int day;
    size_t notes;
    bool written;
  } const meetings[] = {
      {"Before the long one", 1, 20, true},
      {"Tour notes", 2, 300 * 1024, false},
      {"At the limit", 3, 65535, true},
      {"Just past it", 4, 65536, false},
  };
  for (const Meeting& m : meetings) {
    VELAPI_xEvendId id = CreateEntry({kMarenId}, Local(m.day, 9, 0), 60, m.title);
    db_->EvInstCommentReplace({id, 1}, KDR_String(std::string(m.notes, 'n').c_str()));
  }
  KDR_ItemSet agendas;
  agendas.Add(kMarenId);
  Scripted<CExportVCalendar> writer(db_.get());
  writer.answers = {Path("maren.vcs")};
  ASSERT_EQ(writer.Export(WeekStart(), WeekEnd(), agendas, true, true), 0u);
  EXPECT_TRUE(writer.messages.empty());
  const std::string text = ReadFile(Path("maren.vcs"));
  for (const Meeting& m : meetings)
    EXPECT_EQ(text.find(std::string("SUMMARY:") + m.title) != std::string::npos, m.written)
        << m.title;
  // The sample week's own entries are there as well.
  EXPECT_GT(Occurrences(text, "BEGIN:VEVENT"), 2u);
  EXPECT_EQ(writer.GetFailedCount(), 2u);
  const std::vector<KDR_LeftOutEntry>& left = writer.GetLeftOut();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].title, "Tour notes");
  EXPECT_EQ(left[0].when, Local(2, 9, 0));
  EXPECT_EQ(left[0].code, static_cast<uint32_t>(VCAL_TOO_LONG));
  EXPECT_EQ(left[1].title, "Just past it");
  KDR_ExportReport report(writer);
  ASSERT_TRUE(report.IsNeeded());
  EXPECT_STREQ(report.Heading().GetBuffer(), "These entries were left out of the export:");
  EXPECT_STREQ(report.Columns().GetBuffer(), "Date\tEntry\tReason");
  const std::string when = std::string(writer.FormatDate(Local(2, 9, 0)).GetBuffer()) + " " +
                           writer.FormatTime(Local(2, 9, 0)).GetBuffer();
  ASSERT_EQ(report.Rows().size(), 2u);
  EXPECT_EQ(report.Rows()[0],
            when + "\tTour notes\ttext or notes over 65,535 characters");
}

// The reason a row gives for each kind of failure.
TEST(ExportReport, EachFailureHasItsReason) {
  struct Case {
    uint32_t code;
    const char* reason;
  } const cases[] = {
      {VCAL_TOO_LONG, "text or notes over 65,535 characters"},
      {0x15020, "could not be read or converted (code 0x15020)"},
      {0, "could not be read or converted"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(KDR_ExportReport::Reason(c.code).GetBuffer(), c.reason) << c.code;
}

// Entries of another agenda below full access are left out; when nothing
// is left no file is made.
TEST_F(ExportTest, EntriesBelowFullAccessAreLeftOut) {
  KDR_ItemSet agendas;
  agendas.Add(kTobinId);
  Scripted<CExportVCalendar> writer(db_.get());
  writer.answers = {Path("tobin.vcs")};
  uint32_t result = 0;
  try {
    result = writer.Export(WeekStart(), WeekEnd(), agendas, true, true);
  } catch (int kind) {
    FAIL() << "thrown " << kind << " " << KDR_Except::s_file << " " << KDR_Except::s_line;
  }
  std::string text = fs::exists(Path("tobin.vcs")) ? ReadFile(Path("tobin.vcs")) : "";
  if (result == 0) {
    EXPECT_EQ(text.find("CLASS:PRIVATE"), std::string::npos);
  } else {
    EXPECT_EQ(result, 3u);
    EXPECT_TRUE(Files().empty());
  }
  EXPECT_TRUE(writer.messages.empty());
}

TEST_F(ExportTest, ActivityListsByPersonAndByDate) {
  CreateEntry({kMarenId}, Local(5, 9, 0), 60, "Meeting");
  CreateEntry({kMarenId}, Local(5, 0, 0), 1440, "Holiday", EVENT_CLASS_DAY_EVENT);
  KDR_ItemSet agendas;
  agendas.Add(kMarenId);
  KDR_OutStrStream byDateText(KDR_BYTEORDER_HOST), byItemText(KDR_BYTEORDER_HOST);
  {
    KDR_ExportASCIIByDate writer(db_.get(), byDateText);
    EXPECT_EQ(writer.Export(Local(5, 0, 0), Local(5, 23, 59), agendas, true, false), 0u);
  }
  {
    KDR_ExportByItem writer(db_.get(), byItemText);
    EXPECT_EQ(writer.Export(Local(5, 0, 0), Local(5, 23, 59), agendas, true, false), 0u);
  }
  std::vector<std::string> byDate = Lines(
      std::string(reinterpret_cast<const char*>(byDateText.GetBuffer()), byDateText.GetSize()));
  std::vector<std::string> byItem = Lines(
      std::string(reinterpret_cast<const char*>(byItemText.GetBuffer()), byItemText.GetSize()));
  ASSERT_EQ(byDate.size(), 4u) << ::testing::PrintToString(byDate);
  EXPECT_EQ(byDate[1].substr(0, 3), "   ");
  EXPECT_NE(byDate[1].find("Maren"), std::string::npos) << byDate[1];
  // The day event starts at midnight, before the meeting.
  EXPECT_EQ(byDate[2], "      xx:xx-xx:xx   Holiday") << ::testing::PrintToString(byDate);
  EXPECT_EQ(byDate[3], "      09:00-10:00   Meeting");
  ASSERT_EQ(byItem.size(), 4u) << ::testing::PrintToString(byItem);
  EXPECT_NE(byItem[0].find("Maren"), std::string::npos);
  EXPECT_NE(byItem[1].find("   xx:xx-xx:xx   Holiday"), std::string::npos) << byItem[1];
  EXPECT_EQ(byItem[1].substr(0, 3), "   ");
  EXPECT_NE(byItem[2].find("   09:00-10:00   Meeting"), std::string::npos) << byItem[2];
  EXPECT_EQ(byItem[3], "");
  // Nothing at all: the listing by date is an empty file, and succeeds.
  KDR_OutStrStream empty(KDR_BYTEORDER_HOST);
  KDR_ExportASCIIByDate writer(db_.get(), empty);
  EXPECT_EQ(writer.Export(Local(700, 0, 0), Local(700, 23, 59), agendas, true, false), 0u);
  EXPECT_EQ(empty.GetSize(), 0u);
}

TEST(TransferRecords, FreshRecordsSayImportAndHoldNothing) {
  KDR_TransferType type;
  EXPECT_EQ(type.kind, 0u);
  EXPECT_TRUE(type.import);
  EXPECT_FALSE(type.calendarData);
  EXPECT_FALSE(type.addressBookData);
  EXPECT_EQ(type.fileName.GetLength(), 0u);
  KDR_TransferABSettings ab;
  EXPECT_EQ(ab.fieldCount, 0u);
  EXPECT_EQ(ab.fields, nullptr);
}

}  // namespace

namespace {

// The python vobject reader's view of a file: per VEVENT and VTODO,
// "KIND\tUID\tDTSTART\tDTEND\tSUMMARY-HEX" (vcal_interop.py).
std::vector<std::string> PythonItems(const std::string& path) {
  std::string command = std::string("/usr/bin/python3 " QV_SOURCE_DIR
                                    "/tests/lib/vobject/data/vcal_interop.py '") +
                        path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> lines;
  if (pipe == nullptr) return lines;
  char buffer[4096];
  std::string all;
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) all += buffer;
  pclose(pipe);
  for (const std::string& l : Lines(all))
    if (l.compare(0, 11, "DESCRIPTION") != 0) lines.push_back(l);
  return lines;
}

std::string Hex(const std::string& s) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Another reader takes the file: each event with its UTC start and its
// title byte for byte, the task after them.
TEST_F(ExportTest, AnotherReaderReadsTheExportedFile) {
  if (system("/usr/bin/python3 -c 'import vobject' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 with the vobject module not found";
  // (The other reader takes a comma in SUMMARY as a list separator, as
  // iCalendar has it; vCalendar 1.0 text keeps it: the title is compared up
  // to its comma.)
  const std::vector<std::pair<std::string, uint32_t>> made = {
      {"Lunch \"review\", then", Local(2, 12, 0)},
      {"Caf\xc3\xa9 with Ilse", Local(3, 0, 10)},
      {"Late call", Local(4, 23, 50)},
  };
  for (const auto& m : made) CreateEntry({kMarenId}, m.second, 30, m.first.c_str());
  KDR_ItemSet agendas;
  agendas.Add(kMarenId);
  Scripted<CExportVCalendar> writer(db_.get());
  writer.answers = {Path("maren.vcs")};
  ASSERT_EQ(writer.Export(WeekStart(), WeekEnd(), agendas, true, true), 0u);
  std::vector<std::string> items = PythonItems(Path("maren.vcs"));
  std::string text = ReadFile(Path("maren.vcs"));
  size_t events = 0, todos = 0;
  for (const std::string& i : items) {
    events += i.compare(0, 7, "VEVENT\t") == 0;
    todos += i.compare(0, 6, "VTODO\t") == 0;
  }
  EXPECT_EQ(events, Occurrences(text, "BEGIN:VEVENT"));
  EXPECT_EQ(todos, 1u);
  EXPECT_EQ(items.back().compare(0, 6, "VTODO\t"), 0) << items.back();
  for (const auto& m : made) {
    char start[17];
    LocalTimeToUTCDateStr(m.second, start);
    bool found = false;
    for (const std::string& i : items)
      found = found || (i.find(std::string("\t") + start + "\t") != std::string::npos &&
                        i.find(Hex(m.first.substr(0, m.first.find(',')))) != std::string::npos);
    EXPECT_TRUE(found) << m.first << " " << start << "\n" << ::testing::PrintToString(items);
  }
}

}  // namespace

namespace {

// The comma format's example: a 90-minute meeting in Maren's agenda, hers,
// with three attendees, priority 1, security level 0 and a title with one
// word between double quotes (the server makes its creator the last
// writer); the sample's "Travel booking" has no last writer and its last
// field is empty. The same in the tab format.
TEST_F(ExportTest, TheDelimitedExampleLines) {
  VELAPI_Event event;
  db_->EventSetNull(event);
  event.priority = 1;
  event.security_level = 0;
  std::snprintf(event.title, sizeof event.title, "%s", "Plan the \"launch\"");
  BK_LIST items = Items({kMarenId, kTobinId, kIlseId});
  BK_LIST times = nullptr;
  TimeAndMiscListCreate(&times);
  VELAPI_TimeAndMisc t = {Local(2, 12, 0), 90, 0, 0};
  BK_ListAddTo(times, &t, nullptr);
  db_->EventCreate(0, event, items, times, nullptr);
  BK_ListDestroy(&items);
  BK_ListDestroy(&times);
  KDR_String name;
  KDR_GenPrefsDlog::GetItemDisplayName(kMarenId, db_.get(), name);
  const std::string n = name.GetBuffer();
  KDR_ItemSet agendas;
  agendas.Add(kMarenId);
  KDR_OutStrStream comma(KDR_BYTEORDER_HOST), tab(KDR_BYTEORDER_HOST);
  {
    KDR_ExportDelComma writer(db_.get(), comma);
    ASSERT_EQ(writer.Export(Local(2, 0, 0), Local(2, 23, 59), agendas, true, false), 0u);
  }
  {
    KDR_ExportDelTab writer(db_.get(), tab);
    ASSERT_EQ(writer.Export(Local(2, 0, 0), Local(2, 23, 59), agendas, true, false), 0u);
  }
  auto text = [](const KDR_OutStrStream& s) {
    return std::string(reinterpret_cast<const char*>(s.GetBuffer()), s.GetSize());
  };
  const std::string commaLine = "\"" + n + "\",\"12-16-26\",\"12:00\",\"13:30\",\"90\","
                                "\"Plan the \"\"launch\"\"\",\"High\",\"Normal\",\"3\",\"" +
                                n + "\",\"" + n + "\",\"" + n + "\"";
  const std::string tabLine = n + "\t12-16-26\t12:00\t13:30\t90\tPlan the \"launch\"\tHigh\t"
                              "Normal\t3\t" + n + "\t" + n + "\t" + n;
  std::vector<std::string> commaLines = Lines(text(comma)), tabLines = Lines(text(tab));
  EXPECT_NE(std::find(commaLines.begin(), commaLines.end(), commaLine), commaLines.end())
      << text(comma);
  EXPECT_NE(std::find(tabLines.begin(), tabLines.end(), tabLine), tabLines.end()) << text(tab);
  bool emptyWriter = false;
  for (const std::string& l : commaLines)
    emptyWriter = emptyWriter || (l.find("\"Travel booking\"") != std::string::npos &&
                                  l.compare(l.size() - 3, 3, ",\"\"") == 0);
  EXPECT_TRUE(emptyWriter) << text(comma);
}

}  // namespace
