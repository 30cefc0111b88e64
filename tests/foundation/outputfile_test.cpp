// The files the program copies and writes whole (the store's copies, a
// print file): a failure leaves what stood at the name, a FIFO planted at
// either end fails at once, and a link is written through as the kernel's
// open follows it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CFile.h"
#include "foundation/COutputFile.h"
#include "tests/support/bounded_child.h"
#include "tests/support/folder_names.h"

namespace {

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-outfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
  }
  std::vector<std::string> Names() const { return qvtest::FolderNames(dir_); }
  std::string dir_;
};

// A copy past the file-size limit (a store moved to another folder, the
// time-zone file) fails with the write's code, as on a full disk, instead
// of ending the program; the destination keeps what it held (a new one is
// not made) and the source stays although it was to be removed.
TEST_F(OutputFileTest, ACopyPastTheFileSizeLimitFailsAndLeavesTheDestinationAsItWas) {
  const std::string source = Path("OfflineData"), target = Path("copy");
  Write(source, std::string(64 * 1024, 's'));
  const std::string before(800, 'o');
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "an existing destination" : "a new destination");
    std::remove(target.c_str());
    if (existing) Write(target, before);
    qvchild::Outcome copy = qvchild::Run(
        [&] { return CFile::CopyFile(source.c_str(), target.c_str(), true); }, 16 * 1024);
    EXPECT_EQ(copy.code(), CFILE_COPY_WRITE) << copy.what();
    EXPECT_EQ(Read(source).size(), 64u * 1024);
    if (existing) {
      const std::string after = Read(target);
      EXPECT_TRUE(after == before) << after.size() << " bytes";
      EXPECT_EQ(Names(), (std::vector<std::string>{"OfflineData", "copy"}));
    } else {
      EXPECT_EQ(Names(), std::vector<std::string>{"OfflineData"});
    }
  }
}

// A FIFO that nobody reads or writes, planted at either end of a copy: the
// copy fails with the open's code instead of waiting for ever, and the
// other end is left as it was.
TEST_F(OutputFileTest, AFifoAtEitherEndOfACopyFailsItAtOnce) {
  const std::string file = Path("file"), fifo = Path("fifo");
  Write(file, "the store\n");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string source, target;
  } cases[] = {{"to a FIFO", file, fifo}, {"from a FIFO", fifo, file}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qvchild::Outcome copy = qvchild::Run(
        [&] { return CFile::CopyFile(c.source.c_str(), c.target.c_str(), true); }, 0, 20000);
    EXPECT_EQ(copy.code(), CFILE_COPY_OPEN) << copy.what();
    EXPECT_EQ(Read(file), "the store\n");
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Names(), (std::vector<std::string>{"fifo", "file"}));
  }
}

// Where a copy lands: a new file private to the user, an existing file in
// place of its text with its own mode, and through a link (as the kernel's
// open follows it) into the file it names, the link staying a link.
TEST_F(OutputFileTest, ACopyReplacesTheFileItsNameLeadsTo) {
  const std::string source = Path("source");
  Write(source, "new text\n");
  Write(Path("shared"), "old\n");
  ASSERT_EQ(chmod(Path("shared").c_str(), 0640), 0);
  Write(Path("target"), "old\n");
  ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
  const struct {
    const char* name;
    const char* lands;
    mode_t mode;
  } cases[] = {{"new", "new", 0600}, {"shared", "shared", 0640}, {"link", "target", 0644}};
  const mode_t mask = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(CFile::CopyFile(source.c_str(), Path(c.name).c_str(), false), CFILE_OK);
    EXPECT_EQ(Read(Path(c.lands)), "new text\n");
    struct stat st;
    ASSERT_EQ(stat(Path(c.lands).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
  struct stat link;
  ASSERT_EQ(lstat(Path("link").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(Names(), (std::vector<std::string>{"link", "new", "shared", "source", "target"}));
  ::umask(mask);
}

// An output file's text reaches its name at Close only; dropped (Discard,
// or the object gone unclosed) it leaves the name as it was. Appending
// adds at the end, and a dropped append takes its text away again.
TEST_F(OutputFileTest, TheTextReachesTheNameOnlyWhenItIsClosed) {
  const std::string path = Path("out.ps");
  const struct {
    const char* what;
    const char* before;  // nullptr: no file
    const char* mode;
    int end;  // 0 Close, 1 Discard, 2 destroyed
    const char* after;  // nullptr: no file
  } cases[] = {
      {"replaced", "old\n", "w+", 0, "new\n"},
      {"made", nullptr, "w", 0, "new\n"},
      {"replace discarded", "old\n", "w+", 1, "old\n"},
      {"replace never closed", "old\n", "w", 2, "old\n"},
      {"new file discarded", nullptr, "w", 1, nullptr},
      {"new file never closed", nullptr, "w", 2, nullptr},
      {"appended", "old\n", "a", 0, "old\nnew\n"},
      {"append discarded", "old\n", "a", 1, "old\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    if (c.before != nullptr) Write(path, c.before);
    {
      COutputFile file(path.c_str());
      ASSERT_EQ(file.Open(c.mode), CFILE_OK);
      ASSERT_EQ(file.Printf("%s\n", "new"), CFILE_OK);
      ASSERT_EQ(file.Flush(), CFILE_OK);
      if (c.end == 0) {
        EXPECT_EQ(file.Close(), CFILE_OK);
      } else if (c.end == 1) {
        EXPECT_EQ(file.Discard(), CFILE_OK);
      }
    }
    if (c.after != nullptr) {
      EXPECT_EQ(Read(path), c.after);
      EXPECT_EQ(Names(), std::vector<std::string>{"out.ps"});
    } else {
      EXPECT_TRUE(Names().empty());
    }
  }
}

// Past the file-size limit the writes, or the Close that flushes them,
// fail with their codes; the file keeps its text.
TEST_F(OutputFileTest, AnOutputPastTheFileSizeLimitFailsAndKeepsTheFile) {
  const std::string path = Path("out.ps");
  Write(path, "earlier printout\n");
  qvchild::Outcome run = qvchild::Run(
      [&] {
        COutputFile file(path.c_str());
        if (file.Open("w+") != CFILE_OK) return 2;
        int failed = 0;
        for (int line = 0; line < 4096 && failed == 0; ++line)
          failed = file.Printf("%04d %s\n", line, std::string(60, 'x').c_str());
        return failed != 0 || file.Close() == CFILE_CLOSE ? 0 : 3;
      },
      16 * 1024);
  EXPECT_EQ(run.code(), 0) << run.what();
  EXPECT_EQ(Read(path), "earlier printout\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"out.ps"});
}

}  // namespace
