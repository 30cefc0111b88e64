// What a file looked like when a cache of its contents was set aside: its
// device, inode, size and the times of its last change. Caches kept by the
// process after its last handle of a file closed are used again only when
// the file still has the same stamp; any write by anyone since then (another
// process, a copy over it, a truncation) gives it a newer modification or
// change time or another size. They are used too only at the store's change
// count they were kept at (ls_lock.h).
#ifndef QV_LIB_LOCALSTORE_LS_FILESTAMP_H
#define QV_LIB_LOCALSTORE_LS_FILESTAMP_H

#include <sys/stat.h>
#include <time.h>

#include <cstdint>

struct LS_FILESTAMP {
  uint64_t dev = 0;
  uint64_t ino = 0;
  uint64_t size = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
};

inline bool operator==(const LS_FILESTAMP& a, const LS_FILESTAMP& b) {
  return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime_ns == b.mtime_ns &&
         a.ctime_ns == b.ctime_ns;
}

// False when fstat fails.
inline bool LsFileStampOf(int fd, LS_FILESTAMP* stamp) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  stamp->dev = static_cast<uint64_t>(st.st_dev);
  stamp->ino = static_cast<uint64_t>(st.st_ino);
  stamp->size = static_cast<uint64_t>(st.st_size);
  stamp->mtime_ns = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  stamp->ctime_ns = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

// A file's times have a coarse grain (the system's clock tick): a change
// made within the same tick as the last one could keep the same times. A
// cache is set aside only when the file's last change lies well behind the
// present, so that any later change shows in its times.
constexpr int64_t LS_STAMP_SETTLED_NS = 100 * 1000000LL;
inline bool LsFileStampSettled(const LS_FILESTAMP& stamp) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  int64_t at = int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
  int64_t last = stamp.mtime_ns > stamp.ctime_ns ? stamp.mtime_ns : stamp.ctime_ns;
  return at - last >= LS_STAMP_SETTLED_NS;
}

#endif
