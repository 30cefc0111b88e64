// Files, paths and temporary files on a real scratch directory.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KDR_AppServices.h"
#include "foundation/CFile.h"

namespace {

// Copies by pointer and length, so the conversion doesn't stop at a nul inside the string.
std::string Text(const KDR_String& s) { return std::string(s.GetBuffer(), s.GetLength()); }

// A file that can't be opened reads as "", just like an empty one. Where the difference matters, a
// test must also ask CFile::Exists.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The mask keeps the permission bits plus setuid, setgid and sticky, and drops the file type. A
// path that can't be examined gives 0, so a comparison with a non-zero mode also proves that the
// path exists.
mode_t Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Records error messages in place of showing them. Each call adds to both vectors, so messages[i]
// and titles[i] belong to the same error.
class ErrorBoxes : public KDR_AppServices {
 public:
  void ShowError(const KDR_String& message, uint16_t title) override {
    messages.push_back(Text(message));
    titles.push_back(title);
  }
  std::vector<std::string> messages;
  std::vector<uint16_t> titles;
};

class CFileTest : public ::testing::Test {
 protected:
  // Every test gets a fresh directory that is also its HOME, so tilde paths and the temporary file
  // cache land inside it and not in the real home.
  void SetUp() override {
    char pattern[] = "/tmp/qv-cfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // mkdtemp replaces the X's in place, which is why pattern is a writable array and is copied
    // only after the call.
    dir_ = pattern;
    const char* home = std::getenv("HOME");
    // The value is copied before setenv below, which may invalidate the pointer getenv returned.
    if (home != nullptr) savedHome_ = home;
    // Kept apart from savedHome_ because an unset HOME and an empty one are restored differently.
    hadHome_ = home != nullptr;
    setenv("HOME", dir_.c_str(), 1);
    KDR_SetAppServices(&boxes_);
  }
  void TearDown() override {
    // boxes_ is a member of the fixture, so it is unregistered before it is destroyed.
    KDR_SetAppServices(nullptr);
    if (hadHome_) setenv("HOME", savedHome_.c_str(), 1); else unsetenv("HOME");
    // The chmod comes first because a test may leave directories its owner can't write to, such as
    // the one set to 0500, and rm couldn't empty those. With ";" between the commands the checked
    // status is that of rm.
    ASSERT_EQ(std::system(("chmod -R u+rwx '" + dir_ + "'; rm -rf '" + dir_ + "'").c_str()), 0);
  }
  std::string dir_;
  std::string savedHome_;
  bool hadHome_ = false;
  ErrorBoxes boxes_;
};

// The directory keeps its trailing slash and the name is whatever follows the last slash, so
// directory plus name gives the path again: "/tmp/" + "a.ps". Without a slash the directory is
// empty.
TEST_F(CFileTest, PathsSplitIntoDirectoryAndName) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"/tmp/a.ps", "/tmp/", "a.ps"},
      {"a.ps", "", "a.ps"},
      {"/a", "/", "a"},
      {"/tmp/", "/tmp/", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    KDR_String d, n;
    CFile::GetDirectory(KDR_String(c.path), d);
    CFile::GetFileName(KDR_String(c.path), n);
    EXPECT_EQ(Text(d), c.directory) << c.path;
    EXPECT_EQ(Text(n), c.name) << c.path;
  }
}

// Only a tilde at the start counts: "x/~" stays as it is, and so does a path naming an unknown
// user. "~" alone gives HOME without a slash added.
TEST_F(CFileTest, TildesExpandToHomeDirectories) {
  struct passwd* root = getpwnam("root");
  std::string rootHome = root != nullptr ? root->pw_dir : "";
  struct Case {
    std::string path;
    std::string expanded;
  } cases[] = {
      {"~", dir_},
      {"~/x", dir_ + "/x"},
      {"~/", dir_ + "/"},
      {"x/~", "x/~"},
      {"~no-such-user-qv/x", "~no-such-user-qv/x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(CFile::ExpandTilde(KDR_String(c.path.c_str()))), c.expanded) << c.path;
  if (root != nullptr) {
    // A home directory of "/" already ends in a slash, so the result must be "/x" and not "//x";
    // "/root" gives "/root/x".
    std::string expect = rootHome + (rootHome.back() == '/' ? "" : "/") + "x";
    EXPECT_EQ(Text(CFile::ExpandTilde(KDR_String("~root/x"))), expect);
  }
  // The constructor trims and expands.
  CFile f("  ~/notes.txt  ");
  EXPECT_EQ(std::string(f.GetPath()), dir_ + "/notes.txt");
  // A path too long for the buffer is refused, never cut.
  std::string longPath = dir_ + "/" + std::string(300, 'a');
  CFile tooLong(longPath.c_str());
  EXPECT_STREQ(tooLong.GetPath(), "");
  // With no path kept, opening for writing fails as well, so no file appears under a shortened
  // name.
  EXPECT_EQ(tooLong.Open("w"), CFILE_OPEN);
}

TEST_F(CFileTest, StreamOperationsAnswerTheirResultNumbers) {
  std::string path = dir_ + "/f.txt";
  {
    CFile f(path.c_str());
    EXPECT_EQ(f.Open("r"), CFILE_OPEN);  // not there yet
    ASSERT_EQ(f.Open("w"), CFILE_OK);
    EXPECT_EQ(f.PutString("one\n"), CFILE_OK);
    EXPECT_EQ(f.Printf("%d %s\n", 2, "two"), CFILE_OK);
    EXPECT_EQ(f.PutChar('3'), CFILE_OK);
    long at = 0;
    EXPECT_EQ(f.Tell(at), CFILE_OK);
    // "one\n" is 4 bytes, "2 two\n" is 6 and '3' is 1, which makes 11. The size check at the end
    // of this test expects the same number.
    EXPECT_EQ(at, 11);
  }  // closed by the destructor
  EXPECT_EQ(Slurp(path), "one\n2 two\n3");
  CFile f(path.c_str());
  ASSERT_EQ(f.Open("r"), CFILE_OK);
  char line[16];
  EXPECT_EQ(f.GetLine(line, sizeof line), CFILE_OK);
  EXPECT_STREQ(line, "one\n");
  EXPECT_EQ(f.SeekToEnd(), CFILE_OK);
  int c = 0;
  // Reaching the end isn't an error for GetChar: the result is CFILE_OK and EOF arrives in the
  // character. GetLine, below, does answer with an error at the same position.
  EXPECT_EQ(f.GetChar(c), CFILE_OK);
  EXPECT_EQ(c, EOF);
  EXPECT_TRUE(f.IsEof());
  EXPECT_EQ(f.GetLine(line, sizeof line), CFILE_GETLINE);
  EXPECT_EQ(f.SeekToStart(), CFILE_OK);
  char all[64];
  // 64 bytes are asked for and the file has 11, so a short read counts as a failure.
  EXPECT_EQ(f.Read(all, 1, 64), CFILE_READ);  // fewer than asked
  EXPECT_EQ(f.Write("x", 1, 1), CFILE_WRITE);  // read-only stream
  EXPECT_EQ(f.Close(), CFILE_OK);
  // Closing a stream that is already closed succeeds.
  EXPECT_EQ(f.Close(), CFILE_OK);
  EXPECT_EQ(f.SetMode(0640), CFILE_OK);
  EXPECT_EQ(Mode(path), 0640u);
  // A failed rename still takes the new path.
  EXPECT_EQ(f.Rename((dir_ + "/missing/g.txt").c_str()), CFILE_MODE);
  EXPECT_EQ(std::string(f.GetPath()), dir_ + "/missing/g.txt");
  // The object now names a path that doesn't exist, so SetMode and Remove both fail. The file
  // itself is untouched under its old name, as the size check on path shows.
  EXPECT_EQ(f.SetMode(0600), CFILE_MODE);
  EXPECT_EQ(f.Remove(), CFILE_REMOVE);
  uint64_t size = 0;
  EXPECT_EQ(CFile::GetFileSize((dir_ + "/nothing").c_str(), size), CFILE_STATUS);
  EXPECT_EQ(CFile::GetFileSize(path.c_str(), size), CFILE_OK);
  EXPECT_EQ(size, 11u);
}

TEST_F(CFileTest, SameFileIsTheSameDeviceAndInode) {
  std::string a = dir_ + "/a", b = dir_ + "/b", link = dir_ + "/a-link";
  // Both files hold the same text, so equal content can't pass for identity. The hard link and the
  // "/./" spelling reach the inode of a by other names.
  std::ofstream(a) << "alpha";
  std::ofstream(b) << "alpha";
  ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);
  EXPECT_TRUE(CFile::IsSameFile(a.c_str(), link.c_str()));
  EXPECT_TRUE(CFile::IsSameFile(a.c_str(), (dir_ + "/./a").c_str()));
  EXPECT_FALSE(CFile::IsSameFile(a.c_str(), b.c_str()));
  EXPECT_FALSE(CFile::IsSameFile(a.c_str(), (dir_ + "/none").c_str()));
  // An inode number alone does not make two files the same: /proc lies
  // on another device.
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_FALSE(CFile::IsSameFile(a.c_str(), "/proc/self"));
}

TEST_F(CFileTest, CopiesKeepContentAndOnlyRemoveAfterSuccess) {
  std::string a = dir_ + "/a", b = dir_ + "/b", empty = dir_ + "/empty", link = dir_ + "/a2";
  std::ofstream(a) << "payload";
  std::ofstream(empty).close();
  ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);
  // Removal is requested here, yet the shared inode is noticed first. Otherwise opening the link
  // for writing would empty the source, and removing the source would take away one of its names.
  EXPECT_EQ(CFile::CopyFile(a.c_str(), link.c_str(), true), CFILE_OK);  // same file: nothing
  EXPECT_EQ(Slurp(a), "payload");
  EXPECT_EQ(CFile::CopyFile(a.c_str(), a.c_str(), false), CFILE_OK);
  EXPECT_EQ(Slurp(a), "payload");
  EXPECT_EQ(CFile::CopyFile(empty.c_str(), b.c_str(), false), CFILE_OK);
  // Slurp gives "" for a missing file too, so this check is what proves that copying an empty file
  // creates the destination.
  EXPECT_TRUE(CFile::Exists(KDR_String(b.c_str())));
  EXPECT_EQ(Slurp(b), "");
  // Here the last argument does take effect: b is overwritten and a is gone afterwards, so the
  // next copy from a fails with CFILE_STATUS.
  EXPECT_EQ(CFile::CopyFile(a.c_str(), b.c_str(), true), CFILE_OK);
  EXPECT_EQ(Slurp(b), "payload");
  EXPECT_EQ(Mode(b), 0600u);
  EXPECT_FALSE(CFile::Exists(KDR_String(a.c_str())));
  EXPECT_EQ(CFile::CopyFile(a.c_str(), b.c_str(), false), CFILE_STATUS);
  // A destination that cannot be opened keeps the source.
  EXPECT_EQ(CFile::CopyFile(b.c_str(), (dir_ + "/no/dir/c").c_str(), true), CFILE_COPY_OPEN);
  EXPECT_EQ(Slurp(b), "payload");
}

TEST_F(CFileTest, DirectoryPathsAreMadeParentsFirstAndPrivate) {
  std::string deep = dir_ + "/a/b/c";
  CFile f(deep.c_str());
  KDR_String created;
  ASSERT_TRUE(f.CreateDirectoryPath(created));
  for (const std::string& d : {dir_ + "/a", dir_ + "/a/b", deep}) {
    EXPECT_TRUE(CFile(d.c_str()).IsDirectory()) << d;
    EXPECT_EQ(Mode(d), 0700u) << d;
  }
  KDR_String found;
  CFile below((deep + "/d/e").c_str());
  EXPECT_TRUE(below.FindExistingAncestor(found));
  // The ancestor is reported with a trailing slash, and the two missing levels d and e are
  // skipped.
  EXPECT_EQ(Text(found), deep + "/");
  // Under a directory that cannot be written nothing is made.
  ASSERT_EQ(chmod(deep.c_str(), 0500), 0);
  // Root isn't held back by permission bits, so these refusals can only be seen as an ordinary
  // user.
  if (geteuid() != 0) {
    CFile locked((deep + "/x/y").c_str());
    EXPECT_FALSE(locked.CreateDirectoryPath(created));
    EXPECT_FALSE(CFile::EnsureDirectory(KDR_String((deep + "/z").c_str())));
    // Two calls failed but there is one message: CreateDirectoryPath reports only through its
    // return value, while EnsureDirectory also shows an error.
    ASSERT_EQ(boxes_.messages.size(), 1u);
    EXPECT_EQ(boxes_.messages[0], "Error creating directory:\n\"" + deep + "/z\"");
    EXPECT_EQ(boxes_.titles[0], 1129);
  }
  // A plain file where the directory should be is refused with the message.
  std::ofstream(dir_ + "/plain") << "x";
  // The block above may have recorded an error, so both vectors are emptied to make index 0 belong
  // to the next call.
  boxes_.messages.clear();
  boxes_.titles.clear();
  EXPECT_FALSE(CFile::EnsureDirectory(KDR_String((dir_ + "/plain").c_str())));
  ASSERT_EQ(boxes_.messages.size(), 1u);
  EXPECT_EQ(boxes_.messages[0], "Error creating directory:\n\"" + dir_ + "/plain\"");
  EXPECT_EQ(boxes_.titles[0], 1129);
  CFile underFile((dir_ + "/plain/sub").c_str());
  EXPECT_FALSE(underFile.CreateDirectoryPath(created));
  EXPECT_TRUE(CFile::EnsureDirectory(KDR_String((dir_ + "/new").c_str())));
  EXPECT_EQ(Mode(dir_ + "/new"), 0700u);
}

TEST_F(CFileTest, TemporaryFilesArePrivateAndGoAway) {
  std::string cache = dir_ + "/.QuorvaneCalendar/cache/";
  std::string path;
  {
    CTempFile t;
    path = t.GetPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.compare(0, cache.size(), cache), 0) << path;
    // HOME started out empty, so the cache directory was made by the CTempFile above, already
    // closed to other users.
    EXPECT_EQ(Mode(cache), 0700u);
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(t.PutString("#!/bin/sh\n"), CFILE_OK);
    // Opened again without a Close in between; the line read back shows that the text written
    // before has reached the file.
    EXPECT_EQ(t.Open("r"), CFILE_OK);
    char line[32];
    EXPECT_EQ(t.GetLine(line, sizeof line), CFILE_OK);
    EXPECT_STREQ(line, "#!/bin/sh\n");
    CTempFile other;
    EXPECT_NE(std::string(other.GetPath()), path);
  }
  EXPECT_FALSE(CFile::Exists(KDR_String(path.c_str())));
  // A cache directory others may enter is not used.
  ASSERT_EQ(chmod(cache.c_str(), 0755), 0);
  CTempFile refused;
  EXPECT_STREQ(refused.GetPath(), "");
  EXPECT_EQ(refused.Open("w"), CFILE_OPEN);
}

// The listing of a directory as the user "nobody" would get it: a test run
// as root could read any directory.
int ListAsOtherUser(const std::string& path) {
  if (geteuid() != 0) {
    std::vector<CFileDirEntry> entries;
    return CFile(path.c_str()).ListDirectory(entries);
  }
  // The change of user happens in a child process because it can't be undone, and the rest of the
  // tests still need root.
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once the user is no longer root, setgid would be refused.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    std::vector<CFileDirEntry> entries;
    // _exit skips the exit handlers and stream buffers inherited from the parent. The result
    // travels as the exit status, which holds only 0 to 255.
    _exit(CFile(path.c_str()).ListDirectory(entries));
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(CFileTest, DirectoryListingsNameEachEntryAndWhatItIs) {
  std::string list = dir_ + "/list";
  ASSERT_EQ(mkdir(list.c_str(), 0700), 0);
  std::ofstream(list + "/b.txt") << "b";
  ASSERT_EQ(mkdir((list + "/a").c_str(), 0700), 0);
  std::ofstream(list + "/a/inner") << "not listed";
  ASSERT_EQ(symlink("b.txt", (list + "/c-link").c_str()), 0);
  ASSERT_EQ(symlink("a", (list + "/d-dirlink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (list + "/e-dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((list + "/f-fifo").c_str(), 0600), 0);

  std::vector<CFileDirEntry> entries;
  // The path goes through the same expansion as every other (HOME is dir_).
  ASSERT_EQ(CFile("~/list").ListDirectory(entries), CFILE_OK);
  std::vector<std::pair<std::string, int>> got;
  // The kind describes the entry itself: links are reported as links, whether they lead to a file,
  // a directory or nothing. The comparison below also fixes the order by name, although b.txt was
  // created before a.
  for (const CFileDirEntry& e : entries) got.emplace_back(Text(e.name), e.kind);
  const std::vector<std::pair<std::string, int>> expected = {
      {"a", CFILE_KIND_DIRECTORY}, {"b.txt", CFILE_KIND_FILE},
      {"c-link", CFILE_KIND_LINK}, {"d-dirlink", CFILE_KIND_LINK},
      {"e-dangling", CFILE_KIND_LINK}, {"f-fifo", CFILE_KIND_OTHER},
  };
  EXPECT_EQ(got, expected);
  ASSERT_EQ(CFile((list + "/a").c_str()).ListDirectory(entries), CFILE_OK);
  // The vector still held six entries from the listing before; a size of 1 shows that a listing
  // replaces them.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(Text(entries[0].name), "inner");
  ASSERT_EQ(mkdir((list + "/empty").c_str(), 0700), 0);
  EXPECT_EQ(CFile((list + "/empty").c_str()).ListDirectory(entries), CFILE_OK);
  EXPECT_TRUE(entries.empty());

  // Paths that name no directory that can be opened; the list is emptied.
  const struct {
    std::string path;
    int result;
  } refused[] = {
      {list + "/missing", CFILE_DIR_OPEN},
      {list + "/b.txt", CFILE_DIR_OPEN},
      {list + "/e-dangling", CFILE_DIR_OPEN},
      {"", CFILE_DIR_OPEN},
  };
  for (const auto& r : refused) {
    entries.assign(1, CFileDirEntry{KDR_String("stale"), CFILE_KIND_FILE});
    EXPECT_EQ(CFile(r.path.c_str()).ListDirectory(entries), r.result) << r.path;
    EXPECT_TRUE(entries.empty()) << r.path;
  }
  // A link to a directory lists the directory.
  EXPECT_EQ(CFile((list + "/d-dirlink").c_str()).ListDirectory(entries), CFILE_OK);
  EXPECT_EQ(entries.size(), 1u);

  // A directory the user may enter but not read cannot be listed.
  ASSERT_EQ(chmod(dir_.c_str(), 0711), 0);
  ASSERT_EQ(chmod(list.c_str(), 0711), 0);
  std::string secret = list + "/secret";
  ASSERT_EQ(mkdir(secret.c_str(), 0700), 0);
  // As root the listing runs as another user, so 0711 withholds reading from others. Otherwise the
  // test itself is the owner, and 0311 withholds it from the owner.
  ASSERT_EQ(chmod(secret.c_str(), geteuid() == 0 ? 0711 : 0311), 0);
  EXPECT_EQ(ListAsOtherUser(secret), CFILE_DIR_OPEN);
  ASSERT_EQ(chmod(secret.c_str(), 0755), 0);
  EXPECT_EQ(ListAsOtherUser(secret), CFILE_OK);
}

TEST_F(CFileTest, AFileOpenedAgainAfterACloseIsClosedByTheDestructor) {
  std::string path = dir_ + "/again.txt";
  {
    // The inner block ends the object's life before the file is read. Text still buffered after
    // the second Open would be missing if the destructor closed only a first stream.
    CFile f(path.c_str());
    ASSERT_EQ(f.Open("w"), CFILE_OK);
    EXPECT_EQ(f.PutString("first\n"), CFILE_OK);
    EXPECT_EQ(f.Close(), CFILE_OK);
    ASSERT_EQ(f.Open("a"), CFILE_OK);
    EXPECT_EQ(f.PutString("second\n"), CFILE_OK);
  }
  // What was written after the reopening reached the file.
  EXPECT_EQ(Slurp(path), "first\nsecond\n");
}

}  // namespace
