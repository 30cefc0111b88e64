// Files written as an open for writing writes them, left whole when the
// writing fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/base/bk_outfile.h"
#include "tests/lib/base/file_write_support.h"

namespace {

class OutFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char d[] = "/tmp/qv_outfile_XXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    dir_ = d;
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0700);
    EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Files() const { return FilesIn(dir_); }
  std::string dir_;
};

// A write past the file-size limit fails as a write to a full disk does,
// and the file is left as it was: an existing file with its text, a new
// one not there at all, and no temporary file beside them. A link that led
// to no file leads to none again: the file the open made at its end goes.
TEST_F(OutFileTest, AWritePastTheFileSizeLimitFailsAndLeavesTheFileAsItWas) {
  const struct {
    const char* what;
    BK_OutFile::Mode mode;
    const char* before;  // nullptr: no file
    bool link;           // written through a link to the file
  } cases[] = {
      {"replace", BK_OutFile::kReplace, "earlier text\n", false},
      {"append", BK_OutFile::kAppend, "earlier text\n", false},
      {"new file", BK_OutFile::kReplace, nullptr, false},
      {"new file, append", BK_OutFile::kAppend, nullptr, false},
      {"link to no file", BK_OutFile::kReplace, nullptr, true},
      {"link to no file, append", BK_OutFile::kAppend, nullptr, true},
      {"link to a file, append", BK_OutFile::kAppend, "earlier text\n", true},
  };
  const std::string text(5000, 'x');
  const std::string file = Path("limited.txt");
  const std::string link = Path("link.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(file.c_str());
    unlink(link.c_str());
    if (c.before != nullptr) std::ofstream(file) << c.before;
    // A relative link, that the writer finds its end from another folder.
    if (c.link) {
      ASSERT_EQ(symlink("./limited.txt", link.c_str()), 0);
    }
    const std::string name = c.link ? link : file;
    ChildLimits limits;
    limits.file_size = 1024;
    const int status = RunInChild(
        [&] {
          BK_OutFile out;
          if (chdir("/") != 0 || !out.Open(name.c_str(), c.mode, 0666)) return false;
          const bool wrote = out.Write(text.data(), text.size());
          const int error = errno;
          out.Discard();
          return !wrote && error == EFBIG;
        },
        limits);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> left;
    if (c.before != nullptr) {
      EXPECT_EQ(Read(file), c.before);
      left.push_back("limited.txt");
    } else {
      EXPECT_NE(access(file.c_str(), F_OK), 0) << "the file the open made is there";
    }
    if (c.link) left.push_back("link.txt");
    EXPECT_EQ(Files(), left);
  }
}

// A file made through a link to no file is the writer's own: committed, it
// stays with the text; dropped, it goes, and the link with it leads to
// nothing again. A file that took its place in the meantime is not removed.
TEST_F(OutFileTest, AFileMadeThroughALinkToNoFileGoesOnlyWhenDropped) {
  const struct {
    const char* what;
    BK_OutFile::Mode mode;
    bool commit;
    bool replaced_meanwhile;
  } cases[] = {
      {"committed", BK_OutFile::kReplace, true, false},
      {"appended and committed", BK_OutFile::kAppend, true, false},
      {"dropped", BK_OutFile::kReplace, false, false},
      {"appended and dropped", BK_OutFile::kAppend, false, false},
      {"dropped after another file took its name", BK_OutFile::kReplace, false, true},
  };
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0700), 0);
  const std::string file = Path("sub/made.txt");
  const std::string link = Path("link.txt");
  ASSERT_EQ(symlink("sub/made.txt", link.c_str()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(file.c_str());
    BK_OutFile out;
    ASSERT_TRUE(out.Open(link.c_str(), c.mode, 0644));
    ASSERT_TRUE(out.Write("text\n", 5));
    if (c.replaced_meanwhile) {
      ASSERT_EQ(rename(file.c_str(), Path("moved.txt").c_str()), 0);
      std::ofstream(file) << "another\n";
    }
    if (c.commit) {
      ASSERT_TRUE(out.Commit());
    } else {
      out.Discard();
    }
    if (c.replaced_meanwhile)
      EXPECT_EQ(Read(file), "another\n");
    else if (c.commit)
      EXPECT_EQ(Read(file), "text\n");
    else
      EXPECT_NE(access(file.c_str(), F_OK), 0);
    struct stat st;
    EXPECT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

// A file's security labels stay with it: the temporary file replaces it
// only when it is found to carry the same labels, set on it, and the file is
// written in place where they cannot be set (another user's writer).
TEST_F(OutFileTest, AReplacedFileKeepsItsSecurityLabels) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set a security label";
  const int nobody = 65534;
  const char* const label = "security.qvtest";
  const std::string value = "label of the file";
  const struct {
    const char* what;
    int uid;
    bool in_place;
  } cases[] = {
      {"writer that can set the label", -1, false},
      {"writer that cannot set it", nobody, true},
  };
  const std::string file = Path("labelled.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(file.c_str());
    std::ofstream(file) << "old\n";
    if (setxattr(file.c_str(), label, value.data(), value.size(), 0) != 0)
      GTEST_SKIP() << "this file system takes no " << label << ": " << strerror(errno);
    if (c.uid >= 0) {
      ASSERT_EQ(chown(file.c_str(), c.uid, c.uid), 0);
      ASSERT_EQ(chown(dir_.c_str(), c.uid, c.uid), 0);
    }
    ChildLimits limits;
    limits.uid = c.uid;
    const int status = RunInChild(
        [&] {
          BK_OutFile out;
          return out.Open(file.c_str(), BK_OutFile::kReplace, 0666) &&
                 out.InPlace() == c.in_place && out.Write("new\n", 4) && out.Commit();
        },
        limits);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(file), "new\n");
    char kept[64] = {};
    const ssize_t size = getxattr(file.c_str(), label, kept, sizeof kept);
    EXPECT_EQ(size >= 0 ? std::string(kept, static_cast<size_t>(size)) : strerror(errno), value);
    EXPECT_EQ(Files(), std::vector<std::string>{"labelled.txt"});
  }
}

// A file the user may write in a folder that takes no new file of his is
// written in place, as the open writes it; dropped before its first byte,
// it keeps its text, and an append dropped later is cut back.
TEST_F(OutFileTest, AFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs to run the writer as another user";
  const int nobody = 65534;
  const struct {
    const char* what;
    BK_OutFile::Mode mode;
    bool write;
    bool commit;
    const char* after;
  } cases[] = {
      {"replaced", BK_OutFile::kReplace, true, true, "new\n"},
      {"appended", BK_OutFile::kAppend, true, true, "old\nnew\n"},
      {"dropped before writing", BK_OutFile::kReplace, false, false, "old\n"},
      {"append dropped", BK_OutFile::kAppend, true, false, "old\n"},
  };
  const std::string file = Path("kept.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    chmod(dir_.c_str(), 0700);
    std::ofstream(file, std::ios::trunc) << "old\n";
    ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown(dir_.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ChildLimits limits;
    limits.uid = nobody;
    const int status = RunInChild(
        [&] {
          BK_OutFile out;
          if (!out.Open(file.c_str(), c.mode, 0666) || !out.InPlace()) return false;
          if (c.write && !out.Write("new\n", 4)) return false;
          return c.commit ? out.Commit() : (out.Discard(), true);
        },
        limits);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(file), c.after);
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

}  // namespace
