#include "print/dialogs/KDR_PrinterCommand.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "foundation/KDR_ChildProcess.h"
#include "foundation/KDR_String.h"

namespace {
const size_t kKeep = 64 * 1024;
const char kShell[] = "/bin/sh";
enum : uint16_t {
  kMsgEmptyCommand = 26450,
  kMsgExitStatus = 26452,
  kMsgSignal = 26453,
  kMsgTimedOut = 26454,
  kMsgCannotRun = 26456,
};
int g_timeoutMs = 120 * 1000;

long NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

std::string Message(uint16_t id, ...) {
  va_list args;
  va_start(args, id);
  KDR_String text;
  text.FormatMessageV(id, args);
  va_end(args);
  return std::string(text.GetBuffer(), text.GetLength());
}

// Reads what is there; false once the pipe is closed or failed.
bool Drain(int fd, std::string& into, int& code) {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      size_t room = into.size() < kKeep ? kKeep - into.size() : 0;
      into.append(buffer, static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room);
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    code = 507;
    return false;
  }
}

void ClosePair(int fds[2]) {
  if (fds[0] >= 0) close(fds[0]);
  if (fds[1] >= 0) close(fds[1]);
  fds[0] = fds[1] = -1;
}

// Runs the vector; fills output, errors, reason and failed. `failure` is
// written on standard error when the program cannot be started.
void Run(std::vector<std::string>& words, const std::string& failure,
         KDR_CommandOutcome& outcome) {
  // Everything the child needs is made before the fork.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ClosePair(out);
    ClosePair(err);
    outcome.code = 502;
    return;
  }
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    if (devNull >= 0) dup2(devNull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    KDR_CloseInheritedDescriptors();
    KDR_ExecOrFail(argv.data(), failure.data(), failure.size());
  }
  if (devNull >= 0) close(devNull);
  close(out[1]);
  close(err[1]);
  if (child < 0) {
    close(out[0]);
    close(err[0]);
    outcome.code = 503;
    return;
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);

  bool outOpen = true, errOpen = true, timedOut = false;
  long deadline = NowMs() + g_timeoutMs;
  int readCode = 0;
  while ((outOpen || errOpen) && readCode == 0) {
    struct pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    long left = deadline - NowMs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    int ready = poll(fds, 2, static_cast<int>(left));
    if (ready < 0) {
      if (errno == EINTR) continue;
      readCode = 507;
      break;
    }
    if (ready == 0) continue;
    if (outOpen && fds[0].revents != 0) outOpen = Drain(out[0], outcome.output, readCode);
    if (errOpen && fds[1].revents != 0) errOpen = Drain(err[0], outcome.errors, readCode);
  }
  close(out[0]);
  close(err[0]);

  int status = 0;
  if (timedOut || readCode != 0) {
    // The command and whatever it started.
    kill(-child, SIGTERM);
    kill(child, SIGTERM);
    long grace = NowMs() + 2000;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && NowMs() < grace) usleep(20000);
    if (done == 0) {
      kill(-child, SIGKILL);
      kill(child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
  } else {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (readCode != 0) {
    outcome.code = readCode;
    return;
  }
  if (timedOut) {
    outcome.failed = true;
    outcome.reason = Message(kMsgTimedOut, g_timeoutMs / 1000);
  } else if (WIFSIGNALED(status)) {
    outcome.failed = true;
    outcome.reason = Message(kMsgSignal, WTERMSIG(status));
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    outcome.failed = true;
    outcome.reason = Message(kMsgExitStatus, WEXITSTATUS(status));
  }
  if (!outcome.errors.empty()) outcome.failed = true;
}
}  // namespace

void KDR_RunPrinterCommand(const char* command, const char* path, KDR_CommandOutcome& outcome) {
  outcome = KDR_CommandOutcome();
  const std::string configured = command != nullptr ? command : "";
  std::string line = configured + " " + path + "\n";
  if (configured.find_first_not_of(" \t") == std::string::npos) {
    outcome.failed = true;
    outcome.reason = Message(kMsgEmptyCommand);
    outcome.statusText = Message(4191, line.c_str(), (outcome.reason + "\n").c_str());
    return;
  }
  // The user's command line is shell text; the path reaches it only as the
  // positional parameter $1, never as text the shell reads.
  std::vector<std::string> words = {kShell, "-c", configured + " \"$1\"", "sh", path};
  Run(words, Message(kMsgCannotRun, configured.c_str()) + "\n", outcome);
  if (outcome.code != 0) return;
  if (outcome.failed) {
    std::string details = outcome.errors + " " + outcome.output;
    if (!outcome.reason.empty()) details += outcome.reason + "\n";
    outcome.statusText = Message(4191, line.c_str(), details.c_str());
  } else {
    outcome.statusText = Message(4190, line.c_str(), outcome.output.c_str());
  }
}

void KDR_SetPrinterCommandTimeout(int milliseconds) { g_timeoutMs = milliseconds; }
