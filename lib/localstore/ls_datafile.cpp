// Data file: creation, the file header, handles, plain reads and writes,
// versions and the valid stamp.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/bk_version.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_lock.h"
#include "lib/localstore/ls_shared.h"
#include "lib/localstore/ls_window.h"
#include "lib/localstore/ndx_file.h"

void LsFileHeaderBuild(uint8_t* header, uint32_t state) {
  memset(header, 0, LS_HEADER_SIZE);
  strncpy(reinterpret_cast<char*>(header), LS_FILE_NAME, 24);
  uint32_t magic = LS_FILE_MAGIC, size = LS_HEADER_SIZE;
  memcpy(header + 32, &magic, 4);
  memcpy(header + 36, &size, 4);
  memcpy(header + 40, &state, 4);
  memcpy(header + 44, LS_VERSION, strlen(LS_VERSION) + 1);
}

uint32_t LsFileHeaderUpdate(int fd, uint32_t state) {
  if (lseek(fd, 0, SEEK_SET) != 0) return LS_E_SEEK;
  uint8_t header[LS_HEADER_SIZE];
  LsFileHeaderBuild(header, state);
  if (write(fd, header, sizeof header) != static_cast<ssize_t>(sizeof header)) {
    WriteErrLog(2, LS_E_HEADER_WRITE, "LsFileHeaderUpdate: Header Write Error.");
    return LS_E_HEADER_WRITE;
  }
  return 0;
}

uint32_t LsDataFileCreate(const char* path, uint32_t) {
  int fd = path != nullptr ? open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
  if (fd < 0) {
    switch (path != nullptr ? errno : EINVAL) {
      case EACCES: return LS_E_CREATE_ACCES;
      case ENOENT: return LS_E_CREATE_NOENT;
      case EINVAL: return LS_E_CREATE_INVAL;
      case EMFILE: return LS_E_CREATE_MFILE;
      default: return LS_E_CREATE_OTHER;
    }
  }
  fchmod(fd, 0600);  // an older file keeps its mode through O_TRUNC
  LsSharedForget(fd);  // handles still open on the old contents
  uint32_t rc = LsFileHeaderUpdate(fd, 0);
  if (rc != 0) WriteErrLog(2, rc, "LsDataFileCreate: Header Write Error.");
  if (close(fd) != 0 && rc == 0) rc = LS_E_CLOSE;
  return rc;
}

uint32_t LsFileOpen(const char* path, void** handle, LS_CELLCMP) {
  if (handle == nullptr) return LS_E_NO_HANDLE;
  *handle = nullptr;
  LS_FILE* h = static_cast<LS_FILE*>(calloc(1, sizeof(LS_FILE)));
  if (h == nullptr) return LS_NO_MEMORY;
  h->magic = LS_HANDLE_MAGIC;
  h->fd = -1;
  h->seen = UINT64_MAX;
  *handle = h;
  if (path != nullptr) h->fd = open(path, O_RDWR | O_CLOEXEC);
  if (h->fd < 0) return LS_E_OPEN;
  h->path = strdup(path);
  LsSharedAttach(h);
  return 0;
}

namespace {

constexpr uint32_t kPendingCapacity = 1u << 20;

void PendingFree(LS_FILE* h) {
  if (h->pending == nullptr) return;
  // The index file may outlive the handle (a disconnect closes it after).
  if (h->index != nullptr) KDR_NdxBeforeWriteSet(h->index, nullptr, nullptr);
  free(h->pending->bytes);
  delete h->pending;
  h->pending = nullptr;
}

// Hands what a bulk session holds to the kernel in order: the records, the
// index that names them, then the cells it deleted marked free, and those
// records once more (their keys in the free list stay written back).
uint32_t PendingSettle(LS_FILE* h) {
  uint32_t rc = LsPendingFlush(h);
  if (rc != 0 || h->pending == nullptr || h->pending->frees.empty()) return rc;
  // Against a killed process the order into the kernel is what counts: the
  // index blocks are written before the cells they no longer name are freed.
  if (h->index != nullptr && (rc = KDR_NdxFileWriteBack(h->index)) != 0) return rc;
  if ((rc = LsPendingFreesApply(h)) != 0) return rc;
  return LsPendingFlush(h);
}

// The index file's hook: the data goes to disk before any index block.
uint32_t FlushBeforeIndex(void* context) {
  return LsPendingFlush(static_cast<LS_FILE*>(context));
}

}  // namespace

uint32_t LsPendingFlush(LS_FILE* h) {
  LS_PENDING* q = h != nullptr ? h->pending : nullptr;
  if (q == nullptr || q->length == 0) return 0;
  const uint32_t length = q->length;
  q->length = 0;
  uint32_t done = 0;
  while (done < length) {
    ssize_t n = pwrite(h->fd, q->bytes + done, length - done,
                       static_cast<off_t>(q->start) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  if (done == length) return 0;
  // The cells held are lost: the file's end is learnt again from the file,
  // so that the next new cell does not leave a gap behind it.
  LsSharedEndForget(h);
  WriteErrLog(2, LS_E_SHORT_WRITE, "LsPendingFlush: the held writes did not reach the file");
  return LS_E_SHORT_WRITE;
}

uint32_t LsPendingBefore(LS_FILE* h, uint32_t offset, uint32_t length) {
  LS_PENDING* q = h != nullptr ? h->pending : nullptr;
  if (q == nullptr || q->length == 0) return 0;
  if (length != 0 && (offset >= q->start + q->length || offset + length <= q->start)) return 0;
  return LsPendingFlush(h);
}

// A write of a bulk session: into the run held when it lies in it or right
// after it, else the run goes to the file and the write starts a new one.
static uint32_t PendingWrite(LS_FILE* h, uint32_t offset, const void* buffer, uint32_t length) {
  LS_PENDING* q = h->pending;
  const bool inside = q->length != 0 && offset >= q->start && offset <= q->start + q->length;
  const uint32_t from = inside ? offset - q->start : 0;
  if (!inside || from + length > kPendingCapacity) {
    uint32_t rc = LsPendingFlush(h);
    if (rc != 0) return rc;
    q->start = offset;
    if (length > kPendingCapacity) return UINT32_MAX;  // too long to hold: written at once
  }
  const uint32_t at = offset - q->start;
  memcpy(q->bytes + at, buffer, length);
  if (at + length > q->length) q->length = at + length;
  return 0;
}

uint32_t LST_BulkSession(BA_PTR session, uint32_t on) {
  if (session == nullptr || !session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_BulkSession: Not Connected to LST.");
    return LS_NOT_LOCAL;
  }
  LS_FILE* h = static_cast<LS_FILE*>(session->lst_data);
  if (h == nullptr || h->fd < 0) {
    WriteErrLog(2, LS_E_NO_HANDLE, "LST_BulkSession: Invalid File Handle.");
    return LS_E_NO_HANDLE;
  }
  if (!on) {
    uint32_t rc = PendingSettle(h);
    PendingFree(h);
    if (h->bulk_locked) {
      h->bulk_locked = 0;
      LsLockRelease(h);
    }
    return rc;
  }
  // The store is this session's alone until the flush.
  if (!h->bulk_locked) {
    uint32_t rc = LsLockTake(h, true);
    if (rc != 0) {
      WriteErrLog(2, rc, "LST_BulkSession: the store's lock");
      return rc;
    }
    h->bulk_locked = 1;
  }
  if (h->pending == nullptr) {
    LS_PENDING* q = new (std::nothrow) LS_PENDING;
    uint8_t* bytes = static_cast<uint8_t*>(malloc(kPendingCapacity));
    if (q == nullptr || bytes == nullptr) {
      delete q;
      free(bytes);
      h->bulk_locked = 0;
      LsLockRelease(h);
      WriteErrLog(2, LS_NO_MEMORY, "LST_BulkSession: no memory");
      return LS_NO_MEMORY;
    }
    q->bytes = bytes;
    h->pending = q;
  }
  if (h->index != nullptr) KDR_NdxBeforeWriteSet(h->index, FlushBeforeIndex, h);
  return 0;
}

uint32_t LsFileClose(void** handle) {
  if (handle == nullptr || *handle == nullptr) return LS_E_NO_HANDLE;
  LS_FILE* h = static_cast<LS_FILE*>(*handle);
  uint32_t rc = PendingSettle(h);
  PendingFree(h);
  LsLockDetach(h);
  LsSharedDetach(h);
  free(h->path);
  if (h->fd != -1 && close(h->fd) != 0 && rc == 0) rc = LS_E_CLOSE;
  h->magic = 0;
  free(h);
  *handle = nullptr;
  return rc;
}

uint32_t LsFreeCellHandlingInit(void* data_handle, void* index_handle) {
  if (data_handle != nullptr) {
    static_cast<LS_FILE*>(data_handle)->index = index_handle;
    static_cast<LS_FILE*>(data_handle)->free_none_from = 0;
  }
  return 0;
}

uint32_t LsFileSync(LS_FILE* h) {
  if (h == nullptr || h->fd < 0) return LS_E_NO_HANDLE;
  uint32_t rc = LsPendingFlush(h);
  if (rc != 0) return rc;
  return fsync(h->fd) == 0 ? 0 : LS_E_SHORT_WRITE;
}

int LsCellKeyCompare(const void* a, const void* b, uint32_t) {
  uint16_t ta, tb;
  memcpy(&ta, a, 2);
  memcpy(&tb, b, 2);
  if (ta != tb) return ta < tb ? -1 : 1;
  if (ta != 12) return 0;
  uint32_t va, vb;
  memcpy(&va, static_cast<const uint8_t*>(a) + 4, 4);
  memcpy(&vb, static_cast<const uint8_t*>(b) + 4, 4);
  return va < vb ? -1 : (va > vb ? 1 : 0);
}

namespace {

const char kWriteTooBig[] = "LsEleWrite: Data size exceeds capacity";
const char kWriteShort[] = "LsEleWrite: Not enough space to write. Probable:Out of disk space";
const char kReadTooBig[] = "LsEleRead: Data size exceeds capacity";
const char kReadShort[] = "LsEleRead: wrong read count";

// Moves length bytes in as many calls of step(done) as it takes, each
// answering the bytes it moved (a call interrupted by a signal is made
// again); a call that moves nothing or fails ends it with shortCode.
template <typename Step>
uint32_t MoveWhole(uint32_t length, Step step, const char* tooBig, uint32_t shortCode,
                   const char* shortText) {
  if (length >= LS_RUN_LIMIT) {
    WriteErrLog(2, LS_E_TOO_BIG, tooBig);
    return LS_E_TOO_BIG;
  }
  uint32_t done = 0;
  while (done < length) {
    ssize_t n = step(done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      WriteErrLog(2, shortCode, shortText);
      return shortCode;
    }
    done += static_cast<uint32_t>(n);
  }
  return 0;
}

}  // namespace

uint32_t LsEleWrite(LS_FILE* h, const void* buffer, uint32_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  LsWindowDrop(h);
  uint32_t rc = LsPendingFlush(h);
  if (rc != 0) return rc;
  return MoveWhole(
      length, [&](uint32_t done) { return write(h->fd, p + done, length - done); },
      kWriteTooBig, LS_E_SHORT_WRITE, kWriteShort);
}

uint32_t LsEleRead(LS_FILE* h, void* buffer, uint32_t length) {
  uint8_t* p = static_cast<uint8_t*>(buffer);
  uint32_t rc = LsPendingFlush(h);
  if (rc != 0) return rc;
  return MoveWhole(
      length, [&](uint32_t done) { return read(h->fd, p + done, length - done); },
      kReadTooBig, LS_E_SHORT_READ, kReadShort);
}

uint32_t LsEleWriteAt(LS_FILE* h, uint32_t offset, const void* buffer, uint32_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  LsWindowDrop(h);
  if (h->pending != nullptr && length < LS_RUN_LIMIT) {
    uint32_t rc = PendingWrite(h, offset, buffer, length);
    if (rc != UINT32_MAX) return rc;
  }
  return MoveWhole(
      length,
      [&](uint32_t done) {
        return pwrite(h->fd, p + done, length - done, static_cast<off_t>(offset) + done);
      },
      kWriteTooBig, LS_E_SHORT_WRITE, kWriteShort);
}

uint32_t LsEleReadAt(LS_FILE* h, uint32_t offset, void* buffer, uint32_t length) {
  uint8_t* p = static_cast<uint8_t*>(buffer);
  uint32_t rc = LsPendingBefore(h, offset, length);
  if (rc != 0) return rc;
  return MoveWhole(
      length,
      [&](uint32_t done) {
        return pread(h->fd, p + done, length - done, static_cast<off_t>(offset) + done);
      },
      kReadTooBig, LS_E_SHORT_READ, kReadShort);
}

uint32_t LsVersionIsCurrent(const char* version, uint32_t* current) {
  int32_t diff = 1;
  uint32_t rc = BK_VersionCompare(nullptr, version, LS_VERSION, &diff);
  if (current != nullptr) *current = (rc == 0 && diff == 0) ? 1 : 0;
  return rc;
}

uint32_t LsVersionNotNewer(const char* version) {
  int32_t diff = 0;
  uint32_t rc = BK_VersionCompare(nullptr, version, LS_VERSION, &diff);
  if (rc != 0) return rc;
  return diff > 0 ? LS_NEWER_FILE : 0;
}

uint32_t LST_FileVersionGet(const char* path, uint32_t, char* text, uint32_t size) {
  if (path == nullptr) {
    WriteErrLog(2, LS_FILE_ERROR, "LST_FileVersionGet: Data File NULL");
    return LS_FILE_ERROR;
  }
  void* handle = nullptr;
  uint32_t rc = LsFileOpen(path, &handle, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_FileVersionGet: LsFileOpen");
    LsFileClose(&handle);
    return rc;
  }
  LS_FILE* h = static_cast<LS_FILE*>(handle);
  ssize_t got = read(h->fd, h->header, LS_HEADER_SIZE);
  if (got != static_cast<ssize_t>(LS_HEADER_SIZE)) {
    rc = LS_E_HEADER_READ;
    WriteErrLog(2, rc, "LST_FileVersionGet: Header Read Error.");
  } else if (text != nullptr && size > 0) {
    char version[9];
    memcpy(version, h->header + 44, 8);
    version[8] = '\0';
    strncpy(text, version, size);
  }
  LsFileClose(&handle);
  return rc;
}

uint32_t LST_FileStampValid(BA_PTR session) {
  if (session == nullptr) return 0;
  if (!session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_FileStampValid: Not Connected to LST.");
    return LS_NOT_LOCAL;
  }
  LS_FILE* h = static_cast<LS_FILE*>(session->lst_data);
  if (h == nullptr) {
    WriteErrLog(2, LS_E_NO_HANDLE, "LST_FileStampValid: Invalid File Handle.");
    return LS_E_NO_HANDLE;
  }
  if (h->fd == -1) {
    WriteErrLog(2, LS_E_FATAL, "LST_FileHeader: Fatal Error.");
    return LS_E_FATAL;
  }
  uint32_t rc = LsLockTake(h, true);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_FileStampValid: the store's lock");
    return rc;
  }
  // The stamp says the store is complete: the records and their keys must
  // be on disk before it is, the records first.
  rc = PendingSettle(h);
  // The records start on their way to the disk while the index is synced;
  // the fsync of the data file below still decides.
  if (rc == 0) sync_file_range(h->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  if (rc == 0 && session->lst_index != nullptr) rc = KDR_NdxFileSync(session->lst_index);
  if (rc == 0) rc = LsFileSync(h);
  if (rc == 0) rc = LsFileHeaderUpdate(h->fd, LS_STATE_VALID);
  if (rc == 0) rc = LsFileSync(h);
  if (rc != 0) WriteErrLog(2, rc, "LST_FileStampValid: LsFileHeaderUpdate.");
  LsLockRelease(h);
  return rc;
}
