// The mail launcher against a fake mail application found along PATH.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "prefs/KDR_MailLauncher.h"
#include "tests/prefs/prefs_fixture.h"

namespace {

class MailLauncher : public ProfileOnlyTest {
 protected:
  void SetUp() override {
    ProfileOnlyTest::SetUp();
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    ASSERT_EQ(symlink(self, (dir_ + "/fakemail").c_str()), 0);
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
    out_ = dir_ + "/mail.out";
    setenv("QV_FAKE_MAIL_OUT", out_.c_str(), 1);
    // The mail application is nobody's child in the program; here the test
    // takes it in, to learn how it ended.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    unsetenv("QV_FAKE_MAIL_OUT");
    setenv("PATH", oldPath_.c_str(), 1);
    ProfileOnlyTest::TearDown();
  }
  KDR_GenPrefs Prefs(const char* path, uint32_t startMail) {
    KDR_GenPrefs p = KDR_GenPrefs();
    std::snprintf(p.MailAppPath, sizeof p.MailAppPath, "%s", path);
    p.StartMail = startMail;
    return p;
  }
  // The child's status, waited for by its pid.
  static int Wait(pid_t pid) {
    int status = -1;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
  }
  std::string oldPath_;
  std::string out_;
};

TEST_F(MailLauncher, ArgumentVectors) {
  const struct {
    uint32_t startMail;
    const char* args;
  } cases[] = {{0, "arg fakemail\n"}, {1, "arg fakemail\narg -iconic\n"}};
  for (const auto& c : cases) {
    unlink(out_.c_str());
    pid_t pid = KDR_StartMailApplication(Prefs("fakemail", c.startMail));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Wait(pid), 0);
    std::string text = ReadWholeFile(out_);
    EXPECT_EQ(text.substr(0, text.find("fd ")), c.args);
  }
}

// The child keeps standard input, output and error only: no socket, file
// or X connection of the program reaches the mail application.
TEST_F(MailLauncher, OnlyTheStandardDescriptorsAreInherited) {
  int file = open("/dev/null", O_RDONLY);  // no close-on-exec
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_GE(file, 3);
  pid_t pid = KDR_StartMailApplication(Prefs("fakemail", 0));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(Wait(pid), 0);
  std::string text = ReadWholeFile(out_);
  EXPECT_EQ(text.substr(text.find("fd ")), "fd 0\nfd 1\nfd 2\n");
  close(file);
  close(pair[0]);
  close(pair[1]);
}

// A path with a blank is one program name, which is not found: the
// mail application's process says so on standard error and ends with 127.
TEST_F(MailLauncher, MissingProgramEndsWith127) {
  std::string errors = dir_ + "/stderr";
  int saved = dup(2);
  int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  close(file);
  pid_t pid = KDR_StartMailApplication(Prefs("fakemail -iconic", 1));
  dup2(saved, 2);
  close(saved);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(Wait(pid), 127);
  EXPECT_EQ(ReadWholeFile(errors), "The specified mail application was not found.\n");
  EXPECT_FALSE(std::ifstream(out_).good());
}

// The program is left with no child of the launch, so no zombie: the
// intermediate child is reaped before the launch returns, and the mail
// application (found or not) belongs to the system's reaper.
TEST_F(MailLauncher, LeavesNoChildBehind) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 0), 0);
  for (const char* path : {"fakemail -iconic", "fakemail"}) {
    SCOPED_TRACE(path);
    unlink(out_.c_str());
    *KDR_GenPrefsDlog::GetGenPrefs() = Prefs(path, 0);
    int saved = dup(2);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 2);
    close(quiet);
    LaunchMailApplication();
    dup2(saved, 2);
    close(saved);
    int status = 0;
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
  // The one that was found ran all the same.
  for (int i = 0; i < 500 && !std::ifstream(out_).good(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadWholeFile(out_).substr(0, 13), "arg fakemail\n");
}

}  // namespace
