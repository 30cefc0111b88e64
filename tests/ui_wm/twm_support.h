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

// Where twm puts a new window: where its program asks (a program's own
// position honoured), or, as twm and most window managers do unless told
// otherwise, only a position the user gave (USPosition) kept and every
// other window placed by twm itself, each a step below and right of the
// last.
enum class Placement { kProgramPosition, kUserPositionOnly };

// twm on the test's display, with a configuration that places windows
// without asking the user (no interactive placement), and `extraLines` of
// configuration after it (key bindings); its warnings about missing
// character sets go to /dev/null.
class Twm {
 public:
  explicit Twm(Placement placement = Placement::kProgramPosition,
               const std::string& extraLines = "") {
    char path[] = "/tmp/qv-twmrc.XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return;
    config_ = path;
    // The test server has the base fonts only: every twm font is "fixed".
    const std::string text =
        std::string(placement == Placement::kProgramPosition ? "UsePPosition \"on\"\n" : "") +
        "RandomPlacement\nNoGrabServer\nBorderWidth 3\n"
        "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
        "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n" + extraLines;
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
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
