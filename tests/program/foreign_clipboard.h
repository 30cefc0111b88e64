// Another program owning the CLIPBOARD selection: asking the clipboard then
// waits for its answer in an event loop of the program's own.
#ifndef QV_TESTS_PROGRAM_FOREIGN_CLIPBOARD_H
#define QV_TESTS_PROGRAM_FOREIGN_CLIPBOARD_H

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/platform/guisupport/gui_test.h"

namespace qvprog {

// xclip, in the foreground, holding a text as the CLIPBOARD selection
// while it lives.
class ForeignClipboard {
 public:
  explicit ForeignClipboard(const std::string& text = "clip text") {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[0]);
    if (write(fds[1], text.data(), text.size()) < 0) pid_ = -1;
    close(fds[1]);
  }
  ~ForeignClipboard() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  ForeignClipboard(const ForeignClipboard&) = delete;
  ForeignClipboard& operator=(const ForeignClipboard&) = delete;
  // The selection has its owner.
  static bool Owned() {
    return qv::WaitUntil([] { return system("xclip -o -selection clipboard >/dev/null 2>&1") == 0; },
                         10000);
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace qvprog

#endif
