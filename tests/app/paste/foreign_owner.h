// Another program owning the CLIPBOARD selection, for the paste cases: a
// real owner in a process of its own.
#ifndef QV_TESTS_APP_PASTE_FOREIGN_OWNER_H
#define QV_TESTS_APP_PASTE_FOREIGN_OWNER_H

#include "tests/platform/guisupport/gui_test.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qvpaste {

// Another program owning the CLIPBOARD selection while it lives: xclip
// holding a text in one form, or the stalling peer ("targets": it answers
// what it offers and never the text; "silent": nothing; "slow": the text
// three seconds after it is asked). A running owner can be stopped,
// resumed or killed as a busy or crashed program would be.
class Owner {
 public:
  static std::vector<std::string> Xclip(const std::string& target) {
    return {"xclip", "-quiet", "-selection", "clipboard", "-t", target};
  }
  static std::vector<std::string> Stalling(const char* mode) {
    return {FAKES_DIR "/stalledowner", mode};
  }
  Owner(const std::vector<std::string>& command, const std::string& input) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(fds[0]);
    input_ = fds[1];
    // xclip reads its text to the end first; the peer reads nothing, and
    // ends when its input closes.
    if (!input.empty()) {
      size_t done = 0;
      while (done < input.size()) {
        const ssize_t n = write(input_, input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(input_);
      input_ = -1;
    }
  }
  ~Owner() { End(); }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  // A signal to the owner: SIGSTOP, SIGCONT, SIGKILL (then it is gone).
  void Signal(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    if (signal != SIGKILL) return;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  // The owner goes away (with the selection, unless another took it).
  void End() {
    if (input_ >= 0) close(input_);
    input_ = -1;
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    kill(pid_, SIGCONT);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  // The selection has an owner whose window is not `before`'s.
  static bool OwnedAfter(Window before) {
    Display* d = qv::TestDisplay();
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    return qv::WaitUntil([&] {
      const Window now = XGetSelectionOwner(d, clipboard);
      return now != None && now != before;
    });
  }
  static Window Current() {
    Display* d = qv::TestDisplay();
    return XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False));
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// A selection's text as another program reads it: `selection` ("primary",
// "clipboard") in the form `target` (xclip's own choice when empty); empty
// when it has none.
inline std::string SelectionText(const std::string& selection, const std::string& target) {
  std::string text;
  const std::string command = "xclip -o -selection " + selection +
                              (target.empty() ? "" : " -t " + target) + " 2>/dev/null";
  FILE* in = popen(command.c_str(), "r");
  if (in == nullptr) return text;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
  pclose(in);
  return text;
}

}  // namespace qvpaste

#endif
