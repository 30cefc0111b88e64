// The write, pwrite, pread and fsync wrappers behind ls_iofault.h. The linker
// sends every call of the test program (the store's included) here
// (-Wl,--wrap); __real_* are the C library's.
#include "tests/lib/localstore/ls_iofault.h"

#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <utility>

extern "C" {
ssize_t __real_write(int fd, const void* buffer, size_t count);
ssize_t __real_pwrite(int fd, const void* buffer, size_t count, off_t offset);
int __real_fsync(int fd);
ssize_t __real_pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t __wrap_pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t __wrap_write(int fd, const void* buffer, size_t count);
ssize_t __wrap_pwrite(int fd, const void* buffer, size_t count, off_t offset);
int __wrap_fsync(int fd);
}

namespace {

struct State {
  bool armed = false;
  std::vector<std::pair<dev_t, ino_t>> files;
  uint32_t writes = 0, fsyncs = 0, reads = 0;
  uint32_t fail_write = 0, fail_fsync = 0, fail_read = 0;
  iofault::Mode mode = iofault::kOnce;
  bool fired = false, full = false;
};

State& S() {
  static State state;
  return state;
}

bool Watched(int fd) {
  State& s = S();
  if (!s.armed) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  for (const auto& f : s.files)
    if (f.first == st.st_dev && f.second == st.st_ino) return true;
  return false;
}

// What a watched write does: -1 go ahead, -2 fail, otherwise write only
// that many bytes.
long long WriteVerdict(int fd, size_t count) {
  State& s = S();
  if (!Watched(fd)) return -1;
  if (s.full) {
    errno = ENOSPC;
    return -2;
  }
  if (++s.writes != s.fail_write) return -1;
  s.fired = true;
  if (s.mode == iofault::kKill) return -1;  // whole, and then the kill
  if (s.mode == iofault::kOnce) {
    errno = EIO;
    return -2;
  }
  s.full = true;
  if (count / 2 == 0) {
    errno = ENOSPC;
    return -2;
  }
  return static_cast<long long>(count / 2);
}

}  // namespace

namespace iofault {

void Watch(const std::vector<std::string>& paths) {
  State& s = S();
  s = State();
  for (const std::string& p : paths) {
    struct stat st;
    if (stat(p.c_str(), &st) == 0) s.files.emplace_back(st.st_dev, st.st_ino);
  }
  s.armed = true;
}

void Stop() { S() = State(); }

void FailWrite(uint32_t nth, Mode mode) {
  S().fail_write = nth;
  S().mode = mode;
}

void FailFsync(uint32_t nth) { S().fail_fsync = nth; }
void FailRead(uint32_t nth) { S().fail_read = nth; }
uint32_t Reads() { return S().reads; }
uint32_t Writes() { return S().writes; }
uint32_t Fsyncs() { return S().fsyncs; }
bool Fired() { return S().fired; }

}  // namespace iofault

namespace {
// After the chosen write in kill mode the process dies as a SIGKILL kills
// it between two calls: nothing more of its own reaches the files.
void KillIfChosen() {
  if (S().fired && S().mode == iofault::kKill) raise(SIGKILL);
}
}  // namespace

ssize_t __wrap_write(int fd, const void* buffer, size_t count) {
  long long v = WriteVerdict(fd, count);
  if (v == -2) {
    KillIfChosen();
    return -1;
  }
  ssize_t n = __real_write(fd, buffer, v == -1 ? count : static_cast<size_t>(v));
  KillIfChosen();
  return n;
}

ssize_t __wrap_pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  long long v = WriteVerdict(fd, count);
  if (v == -2) {
    KillIfChosen();
    return -1;
  }
  ssize_t n = __real_pwrite(fd, buffer, v == -1 ? count : static_cast<size_t>(v), offset);
  KillIfChosen();
  return n;
}

int __wrap_fsync(int fd) {
  State& s = S();
  if (Watched(fd) && ++s.fsyncs == s.fail_fsync) {
    s.fired = true;
    errno = EIO;
    return -1;
  }
  return __real_fsync(fd);
}

ssize_t __wrap_pread(int fd, void* buffer, size_t count, off_t offset) {
  State& s = S();
  if (Watched(fd) && ++s.reads == s.fail_read) {
    s.fired = true;
    errno = EIO;
    return -1;
  }
  return __real_pread(fd, buffer, count, offset);
}
