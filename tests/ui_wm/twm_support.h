// twm started on the test program's display, for the tests that need a
// window manager.
#ifndef QV_TESTS_UI_WM_TWM_SUPPORT_H
#define QV_TESTS_UI_WM_TWM_SUPPORT_H

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace qvwm {

// twm on the test's display, with a configuration that places windows
// where their programs ask (no interactive placement); its warnings about
// missing character sets go to /dev/null.
class Twm {
 public:
  Twm() {
    char path[] = "/tmp/qv-twmrc.XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return;
    config_ = path;
    // The test server has the base fonts only: every twm font is "fixed".
    const char text[] =
        "UsePPosition \"on\"\nRandomPlacement\nNoGrabServer\nBorderWidth 3\n"
        "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
        "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n";
    if (write(fd, text, sizeof text - 1) < 0) {
      close(fd);
      return;
    }
    close(fd);
    pid_ = fork();
    if (pid_ == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("twm", "twm", "-f", config_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Twm() {
    if (pid_ > 0) {
      // Asked to end, then killed when it has not gone within five seconds.
      kill(pid_, SIGTERM);
      bool gone = false;
      for (int i = 0; i < 50 && !gone; ++i) {
        gone = waitpid(pid_, nullptr, WNOHANG) == pid_;
        if (!gone) usleep(100000);
      }
      if (!gone) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (!config_.empty()) unlink(config_.c_str());
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  std::string config_;
};

}  // namespace qvwm

#endif
