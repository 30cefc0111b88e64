// The file-size signal of the program and of the processes it starts: a
// write past the limit fails in the program (EFBIG) instead of ending it,
// and a child it starts runs with the signal as the program got it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/KDR_ChildProcess.h"
#include "tests/support/bounded_child.h"

namespace {

// True when the status text of /proc names SIGXFSZ among the ignored ones.
bool IgnoresFileSizeSignal(const std::string& status) {
  const size_t at = status.find("SigIgn:");
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
  return (mask >> (SIGXFSZ - 1)) & 1;
}

// What a child started through KDR_ExecOrFail reads of its own signals.
std::string ChildStatus() {
  int out[2];
  if (pipe(out) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    char* argv[] = {const_cast<char*>("cat"), const_cast<char*>("/proc/self/status"), nullptr};
    KDR_ExecOrFail(argv, "", 0);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  waitpid(pid, nullptr, 0);
  return text;
}

TEST(FileSizeSignal, TheProgramWritesPastTheLimitWithAnErrorAndItsChildrenGetTheDefault) {
  const std::string path = "/tmp/qv-fsize-" + std::to_string(getpid());
  qvchild::Outcome run = qvchild::Run(
      [&] {
        KDR_IgnoreFileSizeSignal();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return 2;
        char block[8192] = {};
        ssize_t n = write(fd, block, sizeof block);  // to the limit
        n = write(fd, block, sizeof block);          // past it
        const int error = errno;
        close(fd);
        if (n != -1 || error != EFBIG) return 3;
        const std::string child = ChildStatus();
        if (child.find("SigIgn:") == std::string::npos) return 4;
        return IgnoresFileSizeSignal(child) ? 5 : 0;
      },
      4096);
  unlink(path.c_str());
  EXPECT_EQ(run.code(), 0) << run.what();
}

// A program started with the signal ignored by its own parent hands that
// on: its children ignore it too, as they would without the program.
TEST(FileSizeSignal, ASignalIgnoredFromBeforeTheStartStaysIgnoredForTheChildren) {
  qvchild::Outcome run = qvchild::Run([] {
    signal(SIGXFSZ, SIG_IGN);
    KDR_IgnoreFileSizeSignal();
    return IgnoresFileSizeSignal(ChildStatus()) ? 0 : 1;
  });
  EXPECT_EQ(run.code(), 0) << run.what();
}

}  // namespace
