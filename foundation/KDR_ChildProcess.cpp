/*
 * Prepares a forked child for exec and records, in the parent, the signal state the child must get
 * back. KDR_IgnoreFileSizeSignal has to run before the fork, since the child restores from the
 * copy it inherits; KDR_ExecOrFail then restores, executes and, if that returns, reports.
 */
#include "foundation/KDR_ChildProcess.h"

#include <errno.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The disposition the program was started with; set once, before any
// child is made.
struct sigaction g_startFileSize;
bool g_fileSizeKept = false;

}  // namespace

void KDR_IgnoreFileSizeSignal() {
  struct sigaction old;
  if (sigaction(SIGXFSZ, nullptr, &old) != 0) return;
  // Only the first call records, as a later one would find the signal already ignored.
  if (!g_fileSizeKept) {
    g_startFileSize = old;
    g_fileSizeKept = true;
  }
  if (old.sa_handler != SIG_DFL) return;  // ignored already, or handled
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void KDR_RestoreChildSignals() {
  if (g_fileSizeKept) {
    sigaction(SIGXFSZ, &g_startFileSize, nullptr);
    return;
  }
  // Ignored later by another writer than the start-up: the default.
  struct sigaction now;
  if (sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGXFSZ, &standard, nullptr);
  }
}

void KDR_CloseInheritedDescriptors() {
  if (close_range(3, ~0U, 0) == 0) return;
  // When close_range fails, each number up to the soft limit is tried; the cap of 65536 bounds the
  // loop.
  struct rlimit limit;
  long last = 1024;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    last = static_cast<long>(limit.rlim_cur);
  if (last > 65536) last = 65536;
  for (long fd = 3; fd < last; ++fd) close(static_cast<int>(fd));
}

void KDR_WriteAll(int fd, const void* data, size_t length) {
  const char* text = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void KDR_ExecOrFail(char* const argv[], const char* failure, size_t length) {
  KDR_RestoreChildSignals();
  execvp(argv[0], argv);
  KDR_WriteAll(2, failure, length);
  // _exit skips the exit handlers and stdio buffers copied from the parent.
  _exit(127);
}
