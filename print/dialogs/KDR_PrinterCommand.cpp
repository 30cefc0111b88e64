#include "print/dialogs/KDR_PrinterCommand.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "foundation/CFile.h"
#include "foundation/KDR_ChildProcess.h"
#include "foundation/KDR_String.h"

namespace {
const size_t kKeep = 64 * 1024;
const uint16_t kCompleted = 4190;
const uint16_t kFailed = 4191;
const uint16_t kScriptMode = 0775;
enum : int { kPipeFailed = 502, kForkFailed = 503, kCloseFailed = 505, kReadFailed = 507 };

std::string Message(uint16_t id, const std::string& first, const std::string& second) {
  KDR_String text;
  text.FormatMessage(id, first.c_str(), second.c_str());
  return std::string(text.GetBuffer(), text.GetLength());
}

// True when the shell reads every character of the word as itself.
bool Plain(const char* word) {
  if (*word == '\0') return false;
  for (const char* p = word; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && std::strchr("/._-+,=@%:", c) == nullptr) return false;
  }
  return true;
}

// The path as one word of the script.
std::string ShellWord(const char* path) {
  if (Plain(path)) return path;
  std::string quoted = "'";
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\'')
      quoted += "'\\''";
    else
      quoted += *p;
  }
  return quoted + "'";
}

// Reads what is there; false once the pipe is closed or failed.
bool Drain(int fd, std::string& into, int& code) {
  char buffer[4096];
  for (int interrupted = 0;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      size_t room = into.size() < kKeep ? kKeep - into.size() : 0;
      into.append(buffer, static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room);
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR && ++interrupted < 100) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    code = kReadFailed;
    return false;
  }
}

void ClosePair(int fds[2]) {
  if (fds[0] >= 0) close(fds[0]);
  if (fds[1] >= 0) close(fds[1]);
  fds[0] = fds[1] = -1;
}

void Reap(pid_t child, int& status) {
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// Runs the script; fills output, errors and failed.
int Run(const char* script, KDR_CommandOutcome& outcome) {
  // Everything the child needs is made before the fork.
  std::string name = script;
  char* argv[] = {&name[0], nullptr};
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ClosePair(out);
    ClosePair(err);
    return kPipeFailed;
  }
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t child = fork();
  if (child == 0) {
    if (devNull >= 0) dup2(devNull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    KDR_CloseInheritedDescriptors();
    // Without an interpreter line the shell runs the script.
    KDR_ExecOrFail(argv, "", 0);
  }
  if (devNull >= 0) close(devNull);
  if (child < 0) {
    ClosePair(out);
    ClosePair(err);
    return kForkFailed;
  }
  const bool closed = close(out[1]) == 0 && close(err[1]) == 0;
  int status = 0;
  if (!closed) {
    close(out[0]);
    close(err[0]);
    Reap(child, status);
    return kCloseFailed;
  }
  // Both pipes are read while the command runs, so that it never waits on
  // a full one; the program waits until it has ended.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  bool outOpen = true, errOpen = true;
  int readCode = 0;
  while ((outOpen || errOpen) && readCode == 0) {
    struct pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      readCode = kReadFailed;
      break;
    }
    if (outOpen && fds[0].revents != 0) outOpen = Drain(out[0], outcome.output, readCode);
    if (errOpen && fds[1].revents != 0) errOpen = Drain(err[0], outcome.errors, readCode);
  }
  close(out[0]);
  close(err[0]);
  Reap(child, status);
  if (readCode != 0) return readCode;
  // A command that ends with a status other than 0, or by a signal, failed
  // even when it wrote nothing on its standard error.
  outcome.failed = !outcome.errors.empty() || WIFSIGNALED(status) ||
                   (WIFEXITED(status) && WEXITSTATUS(status) != 0);
  return 0;
}
}  // namespace

std::string KDR_PrinterScriptLine(const char* command, const char* path) {
  return std::string(command != nullptr ? command : "") + " " + ShellWord(path) + "\n";
}

int KDR_RunPrinterCommand(const char* command, const char* path, CFile& script,
                          KDR_CommandOutcome& outcome) {
  outcome = KDR_CommandOutcome();
  const std::string line = std::string(command != nullptr ? command : "") + " " + path + "\n";
  int code = script.Open("w+");
  if (code == 0) code = script.Printf("%s", KDR_PrinterScriptLine(command, path).c_str());
  if (code == 0) {
    code = script.Close();
  } else {
    script.Close();
  }
  if (code == 0) code = script.SetMode(kScriptMode);
  if (code == 0) code = Run(script.GetPath(), outcome);
  if (code != 0) return code;
  outcome.statusText = outcome.failed
                           ? Message(kFailed, line, outcome.errors + " " + outcome.output)
                           : Message(kCompleted, line, outcome.output);
  return 0;
}
