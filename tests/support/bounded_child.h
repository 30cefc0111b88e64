// A case's work in a child process of its own: under a file-size limit,
// and bounded in time, so that a write that ends the process by the
// limit's signal, or one that waits for ever (a FIFO nobody reads), fails
// the case instead of ending or holding the test program.
#ifndef QV_TESTS_SUPPORT_BOUNDED_CHILD_H
#define QV_TESTS_SUPPORT_BOUNDED_CHILD_H

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace qvchild {

struct Outcome {
  bool ended = false;  // false: still running at the bound (then killed)
  int status = 0;      // the wait status when it ended
  // The child's exit code, or -1 when it did not exit by itself.
  int code() const { return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
  std::string what() const {
    if (!ended) return "still running at the bound: it waited for ever";
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exit code " + std::to_string(WEXITSTATUS(status));
  }
};

// Runs `body` in a forked child whose exit code is its result, with the
// file-size limit `fsize` in bytes (0: none), killed when it has not ended
// within `boundMs` (far above the normal time: a bound for a hang only).
inline Outcome Run(const std::function<int()>& body, rlim_t fsize = 0, int boundMs = 60000) {
  Outcome outcome;
  const pid_t pid = fork();
  if (pid < 0) return outcome;
  if (pid == 0) {
    if (fsize != 0) {
      rlimit limit{fsize, fsize};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    int code = 126;
    try {
      code = body();
    } catch (...) {
    }
    _exit(code);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (true) {
    const pid_t done = waitpid(pid, &outcome.status, WNOHANG);
    if (done == pid) {
      outcome.ended = true;
      return outcome;
    }
    if (done < 0 || std::chrono::steady_clock::now() > end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &outcome.status, 0);
  return outcome;
}

}  // namespace qvchild

#endif
