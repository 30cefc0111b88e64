// The store's lock file: the processes' lock and the change counter.
#include "lib/localstore/ls_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_shared.h"
#include "lib/localstore/ndx_file.h"

namespace {

constexpr off_t kLockFileSize = 16;

}  // namespace

// One lock file (or, without one, one data file) of this process, shared by
// every handle of the store.
struct LS_STORELOCK {
  dev_t dev = 0;
  ino_t ino = 0;
  uint32_t users = 0;
  int fd = -1;
  bool writable = false;      // the descriptor may take the lock exclusive
  uint64_t* count = nullptr;  // the mapped change counter, or null
  uint64_t uncounted = 0;     // without a counter: a new value at each take
  uint32_t depth = 0;
  bool exclusive = false;
  bool inherited = false;  // came with a fork: the parent's, not this process's
  // Taken exclusive after a writer that did not finish: the store awaits
  // its repair, and the finished count stays behind until it is made.
  bool cut = false;
  LS_STORELOCK* next = nullptr;
};

namespace {

LS_STORELOCK* g_locks = nullptr;

void free_lock(LS_STORELOCK* l) {
  if (l->count != nullptr) munmap(l->count, kLockFileSize);
  if (l->fd >= 0) close(l->fd);
  delete l;
}

// A forked child shares its parent's lock descriptions: it must take locks
// of its own, or the two would not exclude each other. Handles the child
// inherited let go of the parent's at their next use.
void forget_parents_locks() {
  for (LS_STORELOCK* l = g_locks; l != nullptr;) {
    LS_STORELOCK* next = l->next;
    l->inherited = true;
    l->next = nullptr;
    l = next;
  }
  g_locks = nullptr;
}

void leave_inherited(LS_FILE* h) {
  LS_STORELOCK* l = h->lock;
  h->lock = nullptr;
  h->lock_depth = 0;
  if (--l->users == 0) free_lock(l);
}

// The lock file, without waiting on a FIFO planted in its place; the
// descriptor, or -1 with *present telling whether a file (or anything else)
// stands at its name all the same.
int open_lock_file(const std::string& path, bool* writable, bool* present) {
  *writable = true;
  *present = true;
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0600);
  if (fd >= 0) {
    fchmod(fd, 0600);  // whatever the process's mask
    return fd;
  }
  if (errno == EEXIST) fd = open(path.c_str(), O_RDWR | flags);
  if (fd >= 0) return fd;
  *writable = false;
  fd = open(path.c_str(), O_RDONLY | flags);
  *present = fd >= 0 || errno != ENOENT;
  return fd;
}

// A lock file is the user's own regular file: one another user made (in
// a folder that others may write to) would let its owner hold the store
// for ever and would carry the user's change count into a file of theirs.
bool own_lock_file(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

LS_STORELOCK* attach(LS_FILE* h) {
  if (h->lock != nullptr && h->lock->inherited) leave_inherited(h);
  if (h->lock != nullptr) return h->lock;
  static bool watching_forks = pthread_atfork(nullptr, nullptr, forget_parents_locks) == 0;
  (void)watching_forks;
  if (h->path == nullptr) return nullptr;
  bool writable = false;
  bool present = false;
  std::string lock_path = std::string(h->path) + ".lock";
  int fd = open_lock_file(lock_path, &writable, &present);
  bool counted = fd >= 0;
  if (fd < 0 && present) {
    WriteErrLog(2, LS_E_LOCK, "LsLockTake: the store's lock file cannot be opened");
    return nullptr;
  }
  if (fd < 0) {
    // No lock file can be made: the data file itself is locked.
    writable = true;
    fd = open(h->path, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      writable = false;
      fd = open(h->path, O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return nullptr;
  }
  if (counted && !own_lock_file(st)) {
    close(fd);
    WriteErrLog(2, LS_E_LOCK, "LsLockTake: the store's lock file is not the user's own file");
    return nullptr;
  }
  for (LS_STORELOCK* l = g_locks; l != nullptr; l = l->next)
    if (l->dev == st.st_dev && l->ino == st.st_ino) {
      close(fd);
      l->users++;
      h->lock = l;
      return l;
    }
  LS_STORELOCK* l = new (std::nothrow) LS_STORELOCK;
  if (l == nullptr) {
    close(fd);
    return nullptr;
  }
  l->dev = st.st_dev;
  l->ino = st.st_ino;
  l->fd = fd;
  l->writable = writable;
  if (counted) {
    if (writable && st.st_size < kLockFileSize && ftruncate(fd, kLockFileSize) == 0)
      st.st_size = kLockFileSize;
    if (st.st_size >= kLockFileSize) {
      void* map = mmap(nullptr, kLockFileSize, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                       MAP_SHARED, fd, 0);
      if (map != MAP_FAILED) l->count = static_cast<uint64_t*>(map);
    }
  }
  l->users = 1;
  l->next = g_locks;
  g_locks = l;
  h->lock = l;
  return l;
}

void unlink_lock(LS_STORELOCK* l) {
  for (LS_STORELOCK** link = &g_locks; *link != nullptr; link = &(*link)->next)
    if (*link == l) {
      *link = l->next;
      break;
    }
  free_lock(l);
}

// flock: held by the open file description (so each process's own
// descriptor), given back by the kernel when the process ends, and cheaper
// than a record lock.
int set_lock(int fd, int how) {
  int rc;
  do {
    rc = flock(fd, how);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

uint64_t count_of(LS_STORELOCK* l) {
  if (l->count == nullptr) return ++l->uncounted | (uint64_t{1} << 63);
  return __atomic_load_n(l->count, __ATOMIC_ACQUIRE);
}

// True when the name the handle was opened by names another file now.
bool replaced(const LS_FILE* h) {
  struct stat by_name, held;
  if (stat(h->path, &by_name) != 0) return errno == ENOENT;
  if (fstat(h->fd, &held) != 0) return false;
  return by_name.st_dev != held.st_dev || by_name.st_ino != held.st_ino;
}

// Brings the handle's caches to the count seen now.
uint32_t catch_up(LS_FILE* h, uint64_t count) {
  LsSharedSeen(h, count);
  if (h->seen != count) {
    h->free_none_from = 0;
    if (!h->replaced && replaced(h)) h->replaced = 1;
    h->seen = count;
  }
  if (h->index != nullptr) {
    uint64_t tag = 0;
    if (KDR_NdxTagGet(h->index, &tag) == 0 && tag != count) {
      uint32_t rc = KDR_NdxForget(h->index);
      if (rc != 0) return rc;
      KDR_NdxTagSet(h->index, count);
    }
  }
  return 0;
}

}  // namespace

uint32_t LsLockTake(LS_FILE* h, bool exclusive) {
  if (h == nullptr || h->fd < 0 || h->path == nullptr) return 0;
  if (exclusive && h->replaced) return LS_E_REPLACED;
  LS_STORELOCK* l = attach(h);
  if (l == nullptr) return LS_E_LOCK;
  if (exclusive && !l->writable) return LS_E_READ_ONLY;
  if (l->depth == 0 || (exclusive && !l->exclusive)) {
    if (set_lock(l->fd, exclusive ? LOCK_EX : LOCK_SH) != 0) return LS_E_LOCK;
    if (l->depth == 0) l->exclusive = exclusive;
    if (exclusive) l->exclusive = true;
  }
  l->depth++;
  h->lock_depth++;
  uint64_t count = count_of(l);
  uint32_t rc = catch_up(h, count);
  if (rc == 0 && exclusive && h->replaced) rc = LS_E_REPLACED;
  if (rc != 0) {
    LsLockRelease(h);
    return rc;
  }
  if (exclusive && l->count != nullptr && l->depth == 1) {
    // The finished count (the second word; 0 in files of older versions)
    // is the count every writer that let go had raised it to. Another
    // value is the count of a writer killed half-way.
    uint64_t finished = __atomic_load_n(l->count + 1, __ATOMIC_ACQUIRE);
    l->cut = finished != 0 && finished != count;
  }
  if (exclusive && l->count != nullptr) {
    // Raised before anything is written: a writer killed half-way leaves
    // the other processes forgetting what it may have changed.
    count++;
    __atomic_store_n(l->count, count, __ATOMIC_RELEASE);
    // What the handle knows is the store at the new count: its own writes
    // keep every cache in step.
    LsSharedSeenIs(h, count);
    h->seen = count;
    if (h->index != nullptr) KDR_NdxTagSet(h->index, count);
  }
  return 0;
}

void LsLockRelease(LS_FILE* h) {
  if (h == nullptr || h->lock == nullptr || h->lock_depth == 0) return;
  LS_STORELOCK* l = h->lock;
  if (l->inherited) {
    leave_inherited(h);
    return;
  }
  // What the index file holds back goes to it while the lock is held, so
  // that another process finds the index as this one left it (a bulk
  // session writes its blocks at its flush).
  if (l->exclusive && h->pending == nullptr && h->index != nullptr) {
    uint32_t writeback = 0;
    if (KDR_NdxSettingsGet(h->index, &writeback, nullptr) == 0 && writeback)
      KDR_NdxFileWriteBack(h->index);
  }
  h->lock_depth--;
  if (--l->depth == 0) {
    // This writer finished (unless the store still awaits a repair).
    if (l->exclusive && l->count != nullptr && l->writable && !l->cut)
      __atomic_store_n(l->count + 1, __atomic_load_n(l->count, __ATOMIC_ACQUIRE),
                       __ATOMIC_RELEASE);
    l->cut = false;
    set_lock(l->fd, LOCK_UN);
    l->exclusive = false;
  }
}

void LsLockDetach(LS_FILE* h) {
  if (h == nullptr || h->lock == nullptr) return;
  if (h->lock->inherited) {
    leave_inherited(h);
    return;
  }
  while (h->lock_depth > 0) LsLockRelease(h);
  LS_STORELOCK* l = h->lock;
  h->lock = nullptr;
  if (--l->users == 0) unlink_lock(l);
}

uint64_t LsLockCount(LS_FILE* h) {
  LS_STORELOCK* l = h != nullptr ? attach(h) : nullptr;
  if (l == nullptr || l->count == nullptr) return 0;
  return __atomic_load_n(l->count, __ATOMIC_ACQUIRE);
}

bool LsLockWriterWasCut(LS_FILE* h) {
  return h != nullptr && h->lock != nullptr && h->lock->depth > 0 && h->lock->exclusive &&
         h->lock->cut;
}

void LsLockRepaired(LS_FILE* h) {
  if (h != nullptr && h->lock != nullptr) h->lock->cut = false;
}

bool LsLockHeld(LS_FILE* h) { return h != nullptr && h->lock != nullptr && h->lock->depth > 0; }

uint32_t LsLockAttach(void* data_handle) {
  LS_FILE* h = static_cast<LS_FILE*>(data_handle);
  if (h == nullptr || h->fd < 0 || h->path == nullptr) return 0;
  return attach(h) != nullptr ? 0 : LS_E_LOCK;
}

uint32_t LST_StoreLock(BA_PTR session, uint32_t exclusive) {
  if (session == nullptr || !session->local || session->lst_data == nullptr) return 0;
  return LsLockTake(static_cast<LS_FILE*>(session->lst_data), exclusive != 0);
}

void LST_StoreUnlock(BA_PTR session) {
  if (session == nullptr || !session->local || session->lst_data == nullptr) return;
  LsLockRelease(static_cast<LS_FILE*>(session->lst_data));
}

uint32_t LST_StoreLockFiles(const char* data_path, uint32_t exclusive, void** token) {
  *token = nullptr;
  struct stat st;
  if (data_path == nullptr || stat(data_path, &st) != 0) return 0;
  void* handle = nullptr;
  uint32_t rc = LsFileOpen(data_path, &handle, nullptr);
  if (rc == 0) rc = LsLockTake(static_cast<LS_FILE*>(handle), exclusive != 0);
  if (rc != 0) {
    if (handle != nullptr) LsFileClose(&handle);
    return rc == LS_E_OPEN ? LS_E_LOCK : rc;
  }
  *token = handle;
  return 0;
}

void LST_StoreUnlockFiles(void** token) {
  if (token == nullptr || *token == nullptr) return;
  LsFileClose(token);
}
