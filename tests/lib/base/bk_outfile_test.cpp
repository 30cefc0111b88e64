// Files written as an open for writing writes them, left whole when the
// writing fails.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/base/bk_outfile.h"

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
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  // Runs `body` in a child process, under a file-size limit (bytes, 0 for
  // none) and as `uid` (-1: as we are); its wait status.
  static int InChild(const std::function<bool()>& body, rlim_t fsize, int uid = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (fsize != 0) {
        rlimit limit{fsize, fsize};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
      }
      if (uid >= 0 && (setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0))
        _exit(2);
      _exit(body() ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
  }
  std::string dir_;
};

// A write past the file-size limit fails as a write to a full disk does,
// and the file is left as it was: an existing file with its text, a new
// one not there at all, and no temporary file beside them.
TEST_F(OutFileTest, AWritePastTheFileSizeLimitFailsAndLeavesTheFileAsItWas) {
  const struct {
    const char* what;
    BK_OutFile::Mode mode;
    const char* before;  // nullptr: no file
  } cases[] = {
      {"replace", BK_OutFile::kReplace, "earlier text\n"},
      {"append", BK_OutFile::kAppend, "earlier text\n"},
      {"new file", BK_OutFile::kReplace, nullptr},
      {"new file, append", BK_OutFile::kAppend, nullptr},
  };
  const std::string text(5000, 'x');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Path("limited.txt");
    unlink(file.c_str());
    if (c.before != nullptr) std::ofstream(file) << c.before;
    const int status = InChild(
        [&] {
          BK_OutFile out;
          if (!out.Open(file.c_str(), c.mode, 0666)) return false;
          const bool wrote = out.Write(text.data(), text.size());
          const int error = errno;
          out.Discard();
          return !wrote && error == EFBIG;
        },
        1024);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    if (c.before != nullptr) {
      EXPECT_EQ(Read(file), c.before);
      EXPECT_EQ(Files(), std::vector<std::string>{"limited.txt"});
    } else {
      EXPECT_TRUE(Files().empty());
    }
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
    const int status = InChild(
        [&] {
          BK_OutFile out;
          if (!out.Open(file.c_str(), c.mode, 0666) || !out.InPlace()) return false;
          if (c.write && !out.Write("new\n", 4)) return false;
          return c.commit ? out.Commit() : (out.Discard(), true);
        },
        0, nobody);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(file), c.after);
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

}  // namespace
