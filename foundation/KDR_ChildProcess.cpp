#include "foundation/KDR_ChildProcess.h"

#include <errno.h>
#include <sys/resource.h>
#include <unistd.h>

void KDR_CloseInheritedDescriptors() {
  if (close_range(3, ~0U, 0) == 0) return;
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
  execvp(argv[0], argv);
  KDR_WriteAll(2, failure, length);
  _exit(127);
}
