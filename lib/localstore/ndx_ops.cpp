// Index file: create, open and close, the directory of indexes, and the
// entry operations on the current index with its position.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/localstore/ndx_internal.h"

namespace {

// Every public call turns its opaque handle into an NDX_FILE here. Null gives null, but the magic
// is read through the pointer, so anything else passed in must point at readable memory.
NDX_FILE* handle_of(void* handle) {
  NDX_FILE* h = static_cast<NDX_FILE*>(handle);
  return (h != nullptr && h->magic == NDX_HANDLE_MAGIC) ? h : nullptr;
}

// Lays out the four-byte directory key: state first, then index number. State 1 marks an index in
// use and state 0 a dropped number, so the dropped ones sort together ahead of those in use.
void dir_key(uint8_t* key, uint16_t state, uint16_t number) {
  wr16(key, state);
  wr16(key + 2, number);
}

// The current index's header; also checks that there are caches.
uint32_t current_header(NDX_FILE* h, NDX_HDR* hdr) {
  if (h->bcache.nslots == 0) return NDX_E_NO_BCACHE;
  // Zero means no index is selected: KDR_NdxOpen and KDR_NdxCreate set the number, and KDR_NdxDrop
  // clears it.
  if (h->current == 0) return NDX_E_ABSENT;
  return ndx_header_get(h, h->current, hdr);
}

// Creates an index's position at its first use, all zero, which KDR_NdxNext reads as the start of
// the index. Returns null without memory. The number is not checked here and must not exceed
// NDX_DIRECTORY; release frees the buffers.
uint8_t* position_of(NDX_FILE* h, uint32_t number) {
  if (h->positions[number] == nullptr)
    h->positions[number] = static_cast<uint8_t*>(calloc(1, NDX_MAX_ENTRY));
  return h->positions[number];
}

// Sets the position past the entry just reached: the entry plus one, read as
// a big-endian number over all bytes but the flag. The high sentinel stays.
void position_after(NDX_FILE* h, const NDX_HDR* hd, const uint8_t* reached) {
  uint8_t* p = position_of(h, hd->number);
  // Without memory the position is simply not recorded; the search that led here still succeeds.
  if (p == nullptr) return;
  memcpy(p, reached, hd->elen);
  if (reached[0] == 0xFF) return;
  // Adds one from the last byte, carrying while a byte wraps to zero. With two bytes after the
  // flag, 01 00 FF becomes 01 01 00: the last byte wraps, the next goes from 0 to 1 and the loop
  // ends.
  for (uint32_t i = hd->elen - 1; i >= 1; i--) {
    if (++p[i] != 0) return;
  }
  p[0] = 2;  // every byte wrapped: past all real entries
}

// The end of an index is an entry whose bytes are all 0xFF, flag included. Testing the flag alone
// would let a damaged entry pass for the end.
bool is_high(const NDX_HDR* hd, const uint8_t* e) {
  for (uint32_t i = 0; i < hd->elen; i++)
    if (e[i] != 0xFF) return false;
  return true;
}

// Composes an entry in index order: flag 1 for a real entry, klen key bytes, dlen data bytes. A
// null part becomes zeros, which lookups use as a low starting point. The buffer must hold
// hd->elen bytes.
void build(const NDX_HDR* hd, uint8_t* e, const void* key, const void* data) {
  e[0] = 1;
  if (key != nullptr) {
    memcpy(e + 1, key, hd->klen);
  } else {
    memset(e + 1, 0, hd->klen);
  }
  if (data != nullptr) {
    memcpy(e + 1 + hd->klen, data, hd->dlen);
  } else {
    memset(e + 1 + hd->klen, 0, hd->dlen);
  }
}

// Block offsets and the file size are kept in 32 bits, so a longer file is refused rather than cut
// down by the cast. On failure *length is left as it was.
uint32_t fd_length(int fd, uint32_t* length) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size > static_cast<off_t>(UINT32_MAX))
    return NDX_E_LENGTH;
  *length = static_cast<uint32_t>(st.st_size);
  return 0;
}

// Frees a handle in any state of completion, so a failed KDR_NdxFileOpen can use it too: members
// not yet set up are null and fd is -1. It writes nothing back; dirty blocks still in the cache
// are lost unless ndx_flush ran before.
void release(NDX_FILE* h) {
  ndx_bulk_free(h);
  free(h->changes);
  free(h->user);
  ndx_cache_free(&h->hcache);
  ndx_cache_free(&h->bcache);
  if (h->positions != nullptr) {
    for (uint32_t i = 0; i <= NDX_DIRECTORY; i++) free(h->positions[i]);
    free(h->positions);
  }
  if (h->fd >= 0) close(h->fd);
  h->magic = 0;
  free(h);
}

// The index file behind a handle and the header of its current index.
uint32_t open_current(void* handle, NDX_FILE** h, NDX_HDR* hd) {
  *h = handle_of(handle);
  if (*h == nullptr) return NDX_E_HANDLE;
  return current_header(*h, hd);
}

// open_current, then optional key and data buffers must hold a whole key and data part.
uint32_t open_for_reading(void* handle, const void* key, uint32_t key_size, const void* data,
                          uint32_t data_size, uint32_t key_error, uint32_t data_error,
                          NDX_FILE** h, NDX_HDR* hd) {
  // The header has to be loaded first, since the sizes the buffers are held against come from the
  // index itself. Callers pass their own error codes because the first-key and next calls report
  // short buffers differently.
  uint32_t rc = open_current(handle, h, hd);
  if (rc != 0) return rc;
  if (key != nullptr && key_size < hd->klen) return key_error;
  if (data != nullptr && data_size < hd->dlen) return data_error;
  return 0;
}

// Hands back the entry a walk reached: whether it is the end, its key and data part.
void report_reached(const NDX_HDR& hd, const uint8_t* got, void* key, void* data, uint32_t* end) {
  if (end != nullptr) *end = is_high(&hd, got) ? 1 : 0;
  if (key != nullptr) memcpy(key, got + 1, hd.klen);
  if (data != nullptr) memcpy(data, got + 1 + hd.klen, hd.dlen);
}

}  // namespace

// Builds an empty index file, block 0 plus a root block for the directory, then closes it. It
// works on a temporary handle on the stack whose writeback is zero, so each block goes straight to
// the file and the cache needs no flush before it is freed.
uint32_t KDR_NdxFileCreate(const char* path) {
  if (path == nullptr) return NDX_E_OPEN;
  int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return NDX_E_OPEN;
  // The file has just been truncated, so blocks set aside by an earlier close would no longer
  // match it.
  ndx_retain_forget(fd);
  fchmod(fd, 0600);  // an older file keeps its mode through O_TRUNC
  NDX_FILE h;
  memset(&h, 0, sizeof h);
  h.magic = NDX_HANDLE_MAGIC;
  h.fd = fd;
  // A few slots are enough here, but there must be some: block_slot refuses to work without a
  // block cache.
  uint32_t rc = ndx_cache_init(&h.bcache, 4, NDX_BLOCK);
  // Starts as a value no block offset can have, so that the check for offset 0 below proves
  // ndx_block_take really set it. The file size and free list are both zero at this point, so the
  // first block taken is appended at 0.
  uint32_t zero_off = 1;
  if (rc == 0 && ndx_block_take(&h, &zero_off) != 0) rc = NDX_E_NEW_FIRST_BLOCK;
  if (rc == 0 && zero_off != 0) rc = NDX_E_FIRST_BLOCK;
  NDX_HDR dir;
  // Directory entries have a 4-byte key from dir_key and a 36-byte index header as data. That
  // makes elen 1 + 4 + 36 = 41, leafcap 2024 / 43 = 47, branchcap 2024 / 47 = 43 and underflow (47
  // + 43) / 8 = 11.
  ndx_header_fill(&dir, NDX_DIRECTORY, 4, 1, 1, 36, 1, 1);
  uint32_t root = 0;
  if (rc == 0) {
    wr32(h.fhdr + FH_MAGIC, NDX_MAGIC);
    wr32(h.fhdr + FH_FREE, 0);
    wr32(h.fhdr + FH_MAX, NDX_NEW_FILE_MAX);
    wr16(h.fhdr + FH_COUNT, 0);
    rc = ndx_block_take(&h, &root);
  }
  if (rc == 0) rc = ndx_node_init_root(&h, &dir, root);
  if (rc == 0) {
    // The directory has no entry for itself; its header lives in block 0. It is copied only after
    // ndx_node_init_root has worked on it with the new root block.
    memcpy(h.fhdr + FH_DIR, &dir, sizeof dir);
    if (ndx_block0_write(&h) != 0) rc = NDX_E_NEW_BLOCK0;
  }
  ndx_cache_free(&h.bcache);
  if (close(fd) != 0 && rc == 0) rc = NDX_E_CLOSE;
  return rc;
}

// Opens an existing file. Each step runs only while rc is 0, so the first failure is the one
// returned, and one exit releases whatever was set up. *handle is null unless the open succeeds.
uint32_t KDR_NdxFileOpen(void** handle, uint32_t mode, const char* path,
                         uint32_t header_slots, uint32_t block_slots) {
  if (handle == nullptr) return NDX_E_HANDLE;
  *handle = nullptr;
  NDX_FILE* h = static_cast<NDX_FILE*>(calloc(1, sizeof(NDX_FILE)));
  if (h == nullptr) return NDX_E_HANDLE;
  h->magic = NDX_HANDLE_MAGIC;
  // Zero is a valid descriptor, so -1 marks "not open". A null path leaves it there and ends as
  // NDX_E_OPEN.
  h->fd = -1;
  // Bit 0 of the mode selects write-back: changed blocks stay dirty in the cache until a flush or
  // an eviction. Without it each block write goes to the file at once.
  h->writeback = mode & 1;
  h->tag = UINT64_MAX;
  // One more than NDX_DIRECTORY, so that the directory's own number is a valid subscript.
  h->positions = static_cast<uint8_t**>(calloc(NDX_DIRECTORY + 1, sizeof(uint8_t*)));
  uint32_t rc = h->positions == nullptr ? NDX_E_MEMORY : 0;
  if (rc == 0 && path != nullptr) h->fd = open(path, O_RDWR | O_CLOEXEC);
  if (rc == 0 && h->fd < 0) rc = NDX_E_OPEN;
  if (rc == 0) rc = fd_length(h->fd, &h->file_size);
  if (rc == 0 && h->file_size == 0) rc = NDX_E_EMPTY_FILE;
  // A file holds at least block 0 and the directory's root. block_address_ok also depends on this
  // minimum: it subtracts one block from the size, which would wrap for a smaller file.
  if (rc == 0 && h->file_size < 2 * NDX_BLOCK) rc = NDX_E_SHORT_FILE;
  if (rc == 0 && h->file_size % NDX_BLOCK != 0) rc = NDX_E_PARTIAL_BLOCK;
  // A slot count of zero is accepted for either cache. The open succeeds, and calls that need the
  // missing cache then return NDX_E_NO_HCACHE or NDX_E_NO_BCACHE.
  if (rc == 0) rc = ndx_cache_init(&h->hcache, header_slots, sizeof(NDX_HDR));
  if (rc == 0) rc = ndx_cache_init(&h->bcache, block_slots, NDX_BLOCK);
  if (rc == 0) {
    ssize_t got = pread(h->fd, h->fhdr, NDX_FHDR_SIZE, 0);
    if (got != static_cast<ssize_t>(NDX_FHDR_SIZE)) rc = NDX_E_BLOCK0_READ;
  }
  if (rc == 0 && rd32(h->fhdr + FH_MAGIC) != NDX_MAGIC) rc = NDX_E_MAGIC;
  if (rc != 0) {
    release(h);
    return rc;
  }
  // The counterpart of ndx_retain_put in KDR_NdxFileClose. It comes last, when the caches, the
  // file size and block 0 are all in place.
  ndx_retain_take(h);
  *handle = h;
  return 0;
}

// Lets the block cache grow later; nothing is allocated now. Slots double when a new block would
// otherwise evict one: from 4 slots with a limit of 10 the cache goes to 8, then 10. A limit below
// the present count is raised to it, and a cache without slots stays so.
uint32_t KDR_NdxCacheLimitSet(void* handle, uint32_t block_slots) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  ndx_cache_limit(&h->bcache, block_slots);
  return 0;
}

uint32_t KDR_NdxCacheSlots(void* handle, uint32_t* block_slots) {
  *block_slots = 0;
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  *block_slots = h->bcache.nslots;
  return 0;
}

// A bad handle still fills both outputs, with zeros, besides returning the error.
uint32_t KDR_NdxSettingsGet(void* handle, uint32_t* mode, uint32_t* block_limit) {
  NDX_FILE* h = handle_of(handle);
  if (mode != nullptr) *mode = h != nullptr ? h->writeback : 0;
  if (block_limit != nullptr) *block_limit = h != nullptr ? h->bcache.limit : 0;
  return h != nullptr ? 0 : NDX_E_HANDLE;
}

// Counts a change to one index. The table of counters is made at the first change, so a handle
// that only reads never pays for it.
void ndx_changed(NDX_FILE* h, uint32_t number) {
  if (h->changes == nullptr) {
    h->changes = static_cast<uint32_t*>(calloc(NDX_DIRECTORY + 1, sizeof(uint32_t)));
    if (h->changes == nullptr) {
      h->changes_all++;  // counted for every index instead
      return;
    }
  }
  if (number <= NDX_DIRECTORY) h->changes[number]++;
}

uint32_t KDR_NdxChangeCount(void* handle, uint32_t number, uint32_t* count) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  uint32_t own = h->changes != nullptr && number <= NDX_DIRECTORY ? h->changes[number] : 0;
  // The sum moves when either counter does: with 2 changes to all indexes and 3 to this one the
  // result is 5. Callers can keep the number and compare it later to learn whether what they kept
  // is out of date.
  if (count != nullptr) *count = h->changes_all + own;
  return 0;
}

uint32_t KDR_NdxTagGet(void* handle, uint64_t* tag) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  *tag = h->tag;
  return 0;
}

// The tag is a value for the caller's use, held in the handle. A new handle starts with
// UINT64_MAX, and KDR_NdxForget goes back to that.
uint32_t KDR_NdxTagSet(void* handle, uint64_t tag) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  h->tag = tag;
  return 0;
}

uint32_t KDR_NdxForget(void* handle) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  // Reset before the caches are dropped, so the tag is gone even if ndx_forget_all fails. That
  // call flushes first and, if the flush fails, leaves the caches as they are.
  h->tag = UINT64_MAX;
  return ndx_forget_all(h);
}

// Gives the caller a zeroed memory area tied to the handle. The first call fixes its size; later
// calls get the same area and must name the same size, or they fail with NDX_E_MEMORY. The handle
// owns it, so the pointer ends with the close.
uint32_t KDR_NdxUserArea(void* handle, uint32_t size, void** area) {
  *area = nullptr;
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  if (h->user == nullptr) {
    h->user = calloc(1, size);
    if (h->user == nullptr) return NDX_E_MEMORY;
    h->user_size = size;
  }
  if (h->user_size != size) return NDX_E_MEMORY;
  *area = h->user;
  return 0;
}

// Installs a function that block_out calls before each block it writes, whether from a flush, an
// eviction or a direct write. A nonzero result stops that write. Null removes it, and the context
// must stay valid as long as it is installed.
uint32_t KDR_NdxBeforeWriteSet(void* handle, uint32_t (*before)(void* context),
                               void* context) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  h->before_write = before;
  h->before_write_context = context;
  return 0;
}

// Closes the file and frees the handle whatever the result: *handle is nulled first, so a failed
// flush cannot be tried again. Bit 0 of the mode skips the flush and drops dirty blocks.
uint32_t KDR_NdxFileClose(void** handle, uint32_t mode) {
  if (handle == nullptr) return NDX_E_HANDLE;
  NDX_FILE* h = handle_of(*handle);
  *handle = nullptr;
  if (h == nullptr) return NDX_E_HANDLE;
  uint32_t rc = 0;
  if ((mode & 1) == 0) rc = ndx_flush(h);
  // What the cache holds is what the file holds only when nothing is left
  // to write; a close that skips the write-back or failed sets nothing aside.
  if (rc == 0 && (mode & 1) == 0) {
    ndx_retain_put(h);
  } else if (h->fd >= 0) {
    ndx_retain_forget(h->fd);
  }
  int fd = h->fd;
  // Taken out of the handle so that release does not close it a second time, and so that a failing
  // close can be reported here.
  h->fd = -1;
  if (fd >= 0 && close(fd) != 0 && rc == 0) rc = NDX_E_CLOSE;
  release(h);
  return rc;
}

uint32_t KDR_NdxFileSync(void* handle) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  uint32_t rc = ndx_flush(h);
  // Runs even after a failed flush, so the blocks that did get written still reach the disk. The
  // flush error takes precedence.
  if (fsync(h->fd) != 0 && rc == 0) rc = NDX_E_CLOSE;
  return rc;
}

// Hands the dirty blocks to the system without the fsync that KDR_NdxFileSync adds. A block that
// cannot be written stays dirty for a later try, while the others are still written.
uint32_t KDR_NdxFileWriteBack(void* handle) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  return ndx_flush(h);
}

uint32_t KDR_NdxSetMaxIndexes(void* handle, uint32_t maximum) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  // The maximum may not fall below the number of indexes that already exist, and must leave
  // NDX_DIRECTORY itself free as the directory's number.
  if (maximum < rd16(h->fhdr + FH_COUNT) || maximum >= NDX_DIRECTORY) return NDX_E_MAX_RANGE;
  wr32(h->fhdr + FH_MAX, maximum);
  return ndx_block0_write(h);
}

// Makes an index and selects it: choose a number, take and set up a root block, enter the header
// in the directory, then raise the count in block 0.
uint32_t KDR_NdxCreate(void* handle, uint32_t, uint32_t key_length, uint32_t key_compare,
                       uint32_t option1, uint32_t data_length, uint32_t data_compare,
                       uint32_t option2, uint32_t* number) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  if (key_length > NDX_MAX_KEY) return NDX_E_KEY_LONG;
  if (key_length == 0) return NDX_E_KEY_ZERO;
  if (data_length > NDX_MAX_DATA) return NDX_E_DATA_LONG;
  if (option2 != 1 && option2 != 2) return NDX_E_OPTION2;
  if (option1 == 2 && option2 == 2) return NDX_E_OPTIONS;
  if (option1 != 1 && option1 != 2) return NDX_E_OPTION1;
  if (h->hcache.nslots == 0 || h->bcache.nslots == 0) return NDX_E_NO_HCACHE;
  uint32_t count = rd16(h->fhdr + FH_COUNT);
  if (count >= rd32(h->fhdr + FH_MAX)) return NDX_E_MAX_COUNT;
  NDX_HDR dir;
  uint32_t rc = ndx_header_get(h, NDX_DIRECTORY, &dir);
  if (rc != 0) return rc;
  // A dropped number (state 0) sorts first in the directory.
  uint8_t x[1 + 4 + 36] = {1};
  uint8_t first[1 + 4 + 36];
  // The key is state 0, number 0 with zero data, so the search lands on the lowest directory
  // entry: a dropped number if there is one.
  rc = ndx_search(h, &dir, x, first);
  if (rc != 0) return rc;
  // Numbers in use and dropped ones together leave no gaps, so count + 1 is new only when nothing
  // is dropped. With 1, 2 and 3 in use it gives 4. After 2 is dropped the count is 2 and count + 1
  // would be 3, still in use; the branch below takes 2 instead.
  uint32_t num = count + 1;
  // The flag test keeps out the high sentinel, which an empty directory returns.
  if (first[0] == 1 && rd16(first + 1) == 0) {
    num = rd16(first + 3);
    uint32_t deleted = 0;
    rc = ndx_remove(h, &dir, first, &deleted);
    if (rc != 0) return rc;
    if (!deleted) return NDX_E_NOT_REMOVED;
  }
  if (num == 0 || num >= NDX_DIRECTORY) return NDX_E_RANGE;
  NDX_HDR hd;
  ndx_header_fill(&hd, num, key_length, key_compare, option1, data_length, data_compare,
                  option2);
  uint32_t root = 0;
  rc = ndx_block_take(h, &root);
  if (rc == 0) rc = ndx_node_init_root(h, &hd, root);
  if (rc != 0) return rc;
  uint8_t entry[1 + 4 + 36] = {1};
  dir_key(entry + 1, 1, static_cast<uint16_t>(num));
  memcpy(entry + 5, &hd, sizeof hd);
  rc = ndx_header_get(h, NDX_DIRECTORY, &dir);  // the removal may have moved its root
  if (rc == 0) rc = ndx_insert(h, &dir, entry);
  if (rc != 0) return rc;
  wr16(h->fhdr + FH_COUNT, static_cast<uint16_t>(count + 1));
  rc = ndx_block0_write(h);
  if (rc != 0) return rc;
  // Nothing cached under this number may outlive its reuse, or ndx_header_get would answer with an
  // earlier header.
  ndx_cache_drop(&h->hcache, num);
  ndx_headers_forget(h);
  h->changes_all++;
  // A position left by an earlier index of the same number would start a walk in the middle of the
  // new one.
  if (h->positions[num] != nullptr) memset(h->positions[num], 0, NDX_MAX_ENTRY);
  h->current = num;
  if (number != nullptr) *number = num;
  return 0;
}

uint32_t KDR_NdxOpen(void* handle, uint32_t number) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  if (number < 1 || number >= NDX_DIRECTORY) return NDX_E_RANGE;
  if (h->bcache.nslots == 0) return NDX_E_NO_BCACHE;
  // KDR_NdxDrop clears current, so a number still selected needs no second look in the directory.
  if (h->current == number) return 0;
  NDX_HDR hd;
  // Loading the header is the test that the index exists. On failure the former selection stays.
  // Each index keeps its own position, so coming back to one resumes its walk.
  uint32_t rc = ndx_header_get(h, number, &hd);
  if (rc == NDX_E_HDR_LOAD) return NDX_E_ABSENT;
  if (rc != 0) return rc;
  h->current = number;
  return 0;
}

// Reports success even for a bad handle, with number 0, the same value as for no selection.
uint32_t KDR_NdxCurrentGet(void* handle, uint32_t* number) {
  NDX_FILE* h = handle_of(handle);
  if (number != nullptr) *number = h != nullptr ? h->current : 0;
  return 0;
}

uint32_t KDR_NdxAdd(void* handle, const void* key, const void* data) {
  NDX_FILE* h = nullptr;
  NDX_HDR hd;
  uint32_t rc = open_current(handle, &h, &hd);
  if (rc != 0) return rc;
  uint8_t e[NDX_MAX_ENTRY];
  build(&hd, e, key, data);
  // True means the bulk path dealt with the entry and left its result in rc; otherwise the entry
  // goes through the ordinary insert.
  if (ndx_bulk_add(h, &hd, e, &rc)) return rc;
  return ndx_insert(h, &hd, e);
}

// Passes a whole entry, key and data, to ndx_remove. Null data stands for zero bytes, not for
// "whatever data the key has".
uint32_t KDR_NdxDelete(void* handle, const void* key, const void* data, uint32_t* deleted) {
  uint32_t dummy = 0;
  if (deleted == nullptr) deleted = &dummy;
  *deleted = 0;
  NDX_FILE* h = nullptr;
  NDX_HDR hd;
  uint32_t rc = open_current(handle, &h, &hd);
  if (rc != 0) return rc;
  uint8_t e[NDX_MAX_ENTRY];
  build(&hd, e, key, data);
  return ndx_remove(h, &hd, e, deleted);
}

// Looks up a key with zero data, which reaches the first entry at or after it, and leaves the
// position past that entry so KDR_NdxNext goes on from there even if the key was missing.
uint32_t KDR_NdxGet(void* handle, const void* key, void* data, uint32_t data_size,
                    uint32_t* found, uint32_t* end) {
  if (found != nullptr) *found = 0;
  if (end != nullptr) *end = 0;
  NDX_FILE* h = nullptr;
  NDX_HDR hd;
  uint32_t rc = open_current(handle, &h, &hd);
  if (rc != 0) return rc;
  if (data != nullptr && data_size < hd.dlen) return NDX_E_NEXT_DATA_BUF;
  uint8_t x[NDX_MAX_ENTRY], got[NDX_MAX_ENTRY];
  build(&hd, x, key, nullptr);
  rc = ndx_search(h, &hd, x, got);
  if (rc != 0) return rc;
  position_after(h, &hd, got);
  // Same key under the index's key compare: compare with data ignored.
  NDX_HDR keys_only = hd;
  keys_only.dlen = 0;
  bool has_key = got[0] == 1 && ndx_entry_compare(&keys_only, got, x) == 0;
  if (found != nullptr) *found = has_key ? 1 : 0;
  if (end != nullptr) *end = (!has_key && is_high(&hd, got)) ? 1 : 0;
  // Copied whether or not the key matched: without a match this is the data of the next entry, or
  // 0xFF bytes at the end, so callers must look at found first.
  if (data != nullptr) memcpy(data, got + 1 + hd.klen, hd.dlen);
  return 0;
}

// Searches for key and data together. The key buffer is input and output: without an exact match
// it receives the key of the entry reached, which at the end of the index is all 0xFF.
uint32_t KDR_NdxFind(void* handle, void* key, uint32_t key_size, void* data,
                     uint32_t data_size, uint32_t* found) {
  if (found != nullptr) *found = 0;
  NDX_FILE* h = nullptr;
  NDX_HDR hd;
  uint32_t rc = open_current(handle, &h, &hd);
  if (rc != 0) return rc;
  if (key == nullptr || key_size < hd.klen) return NDX_E_KEY_BUF;
  if (data != nullptr && data_size < hd.dlen) return NDX_E_DATA_BUF;
  uint8_t x[NDX_MAX_ENTRY], got[NDX_MAX_ENTRY];
  build(&hd, x, key, data);
  rc = ndx_search(h, &hd, x, got);
  if (rc != 0) return rc;
  position_after(h, &hd, got);
  bool exact = ndx_entry_compare(&hd, got, x) == 0;
  // Under key compare 1, entries that compare equal must also have the same key bytes. Other
  // compares may treat different bytes as equal, so the check is limited to that one.
  if (exact && memcmp(got + 1, x + 1, hd.klen) != 0 && hd.kcmp == 1) return NDX_E_BAD_EXACT;
  if (!exact) memcpy(key, got + 1, hd.klen);
  if (data != nullptr) memcpy(data, got + 1 + hd.klen, hd.dlen);
  if (found != nullptr) *found = exact ? 1 : 0;
  return 0;
}

uint32_t KDR_NdxFindFirstKey(void* handle, void* key, uint32_t key_size, void* data,
                             uint32_t data_size, uint32_t* end) {
  if (end != nullptr) *end = 0;
  NDX_FILE* h = nullptr;
  NDX_HDR hd;
  uint32_t rc = open_for_reading(handle, key, key_size, data, data_size, NDX_E_KEY_BUF,
                                 NDX_E_DATA_BUF, &h, &hd);
  if (rc != 0) return rc;
  uint8_t x[NDX_MAX_ENTRY], got[NDX_MAX_ENTRY];
  // An all-zero key and data part starts the search at the low end. The position then lies past
  // the first entry, so the next KDR_NdxNext returns the second.
  build(&hd, x, nullptr, nullptr);
  rc = ndx_search(h, &hd, x, got);
  if (rc != 0) return rc;
  position_after(h, &hd, got);
  report_reached(hd, got, key, data, end);
  return 0;
}

// Walks by value: it searches for the stored position and then stores the entry reached plus one.
// No block or slot is remembered, so entries may be added or removed between calls.
uint32_t KDR_NdxNext(void* handle, void* key, uint32_t key_size, void* data,
                     uint32_t data_size, uint32_t* end) {
  if (end != nullptr) *end = 0;
  NDX_FILE* h = nullptr;
  NDX_HDR hd;
  uint32_t rc = open_for_reading(handle, key, key_size, data, data_size, NDX_E_NEXT_KEY_BUF,
                                 NDX_E_NEXT_DATA_BUF, &h, &hd);
  if (rc != 0) return rc;
  uint8_t* p = position_of(h, hd.number);
  if (p == nullptr) return NDX_E_MEMORY;
  uint8_t x[NDX_MAX_ENTRY], got[NDX_MAX_ENTRY];
  // A copy, because position_after overwrites the buffer p points to; the old position is needed
  // afterwards to see whether the walk moved.
  memcpy(x, p, hd.elen);
  // A position never set has flag 0 and is raised to that of a real entry. Flags 2 and 0xFF are
  // kept, as they place the search past the real entries.
  if (x[0] < 1) x[0] = 1;
  rc = ndx_search(h, &hd, x, got);
  if (rc != 0) return rc;
  // A sound tree answers with a real entry at or after the position, or
  // with the high sentinel. Anything else (an entry below the position, a
  // flag of neither) is damage, and would hold the position where it is or
  // move it back: the walk would go round for ever.
  if (ndx_entry_compare(&hd, got, x) < 0 || (got[0] != 1 && !is_high(&hd, got)))
    return NDX_E_DAMAGED;
  position_after(h, &hd, got);
  if (!is_high(&hd, got) && memcmp(p, x, hd.elen) == 0) return NDX_E_DAMAGED;  // no step
  report_reached(hd, got, key, data, end);
  return 0;
}

// Returns the entry last reached without searching the tree, by working it out from the stored
// position. Only the selected index is answered for, and only once it has a position.
uint32_t KDR_NdxGetCurrent(void* handle, uint32_t number, void* key, uint32_t key_size,
                           void* data, uint32_t data_size) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  if (number != h->current || number == 0 || h->positions[number] == nullptr)
    return NDX_E_ABSENT;
  NDX_HDR hd;
  uint32_t rc = current_header(h, &hd);
  if (rc != 0) return rc;
  uint8_t e[NDX_MAX_ENTRY];
  memcpy(e, h->positions[number], hd.elen);
  // The high sentinel was stored without adding one, so there is nothing to take off.
  if (e[0] != 0xFF) {
    if (e[0] == 2) {
      e[0] = 1;  // wrapped past an all-0xFF real entry
    } else {
      // Undoes the addition in position_after, borrowing while a byte was zero before the
      // decrement. 01 01 00 becomes 01 00 FF: the last byte wraps and the next drops from 1 to 0,
      // which ends the loop.
      for (uint32_t i = hd.elen - 1; i >= 1; i--) {
        if (e[i]-- != 0) break;
      }
    }
  }
  // A short buffer gets as many bytes as fit, where KDR_NdxNext would return an error.
  if (key != nullptr) memcpy(key, e + 1, key_size < hd.klen ? key_size : hd.klen);
  if (data != nullptr) memcpy(data, e + 1 + hd.klen, data_size < hd.dlen ? data_size : hd.dlen);
  return 0;
}

uint32_t KDR_NdxGetNumKeys(void* handle, uint32_t* count) {
  NDX_FILE* h = nullptr;
  NDX_HDR hd;
  uint32_t rc = open_current(handle, &h, &hd);
  if (rc != 0) return rc;
  uint32_t n = 0;
  rc = ndx_count(h, &hd, &n);
  if (rc == 0 && count != nullptr) *count = n;
  return rc;
}

uint32_t KDR_NdxInfoGet(void* handle, uint32_t number, uint32_t* key_length,
                        uint32_t* key_compare, uint32_t* option1, uint32_t* data_length,
                        uint32_t* data_compare, uint32_t* option2) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  // Unlike KDR_NdxOpen this admits NDX_DIRECTORY, so the directory's own layout can be read. The
  // selected index does not change.
  if (number < 1 || number > NDX_DIRECTORY) return NDX_E_RANGE;
  NDX_HDR hd;
  uint32_t rc = ndx_header_get(h, number, &hd);
  if (rc == NDX_E_HDR_LOAD) return NDX_E_ABSENT;
  if (rc != 0) return rc;
  if (key_length != nullptr) *key_length = hd.klen;
  if (key_compare != nullptr) *key_compare = hd.kcmp;
  if (option1 != nullptr) *option1 = hd.opt1;
  if (data_length != nullptr) *data_length = hd.dlen;
  if (data_compare != nullptr) *data_compare = hd.dcmp;
  if (option2 != nullptr) *option2 = hd.opt2;
  return 0;
}

// Removes an index in three steps: its blocks go to the free list, its directory entry is replaced
// by a dropped-number entry for KDR_NdxCreate to reuse, and the count in block 0 goes down.
uint32_t KDR_NdxDrop(void* handle, uint32_t number) {
  NDX_FILE* h = handle_of(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  if (number < 1 || number >= NDX_DIRECTORY) return NDX_E_DROP_RANGE;
  NDX_HDR hd;
  uint32_t rc = ndx_header_get(h, number, &hd);
  if (rc == NDX_E_HDR_LOAD) return NDX_E_DROP_ABSENT;
  if (rc != 0) return rc;
  if (hd.first != 0 && hd.last != 0) {
    // Frees the whole block chain by joining it to the front of the free list. With the chain 3,
    // 4, 7 and free head 9, block 7 is linked to 9 and the head becomes 3. The link must come
    // first, or the old free list would be lost once the head changes.
    rc = ndx_patch32(h, hd.last, N_NEXT, rd32(h->fhdr + FH_FREE));
    if (rc != 0) return rc;
    wr32(h->fhdr + FH_FREE, hd.first);
    rc = ndx_block0_write(h);
    if (rc != 0) return rc;
  }
  NDX_HDR dir;
  rc = ndx_header_get(h, NDX_DIRECTORY, &dir);
  if (rc != 0) return rc;
  uint8_t entry[1 + 4 + 36] = {1};
  dir_key(entry + 1, 1, static_cast<uint16_t>(number));
  memcpy(entry + 5, &hd, sizeof hd);
  uint32_t deleted = 0;
  rc = ndx_remove(h, &dir, entry, &deleted);
  if (rc != 0) return rc;
  if (!deleted) return NDX_E_DROP_ABSENT;
  uint8_t freed[1 + 4 + 36] = {1};
  dir_key(freed + 1, 0, static_cast<uint16_t>(number));
  // Read again because the removal may have changed the directory's header, such as its root.
  rc = ndx_header_get(h, NDX_DIRECTORY, &dir);
  if (rc == 0) rc = ndx_insert(h, &dir, freed);
  if (rc != 0) return rc;
  // Left in the cache, the header would let ndx_header_get find the dropped index without asking
  // the directory.
  ndx_cache_drop(&h->hcache, number);
  ndx_headers_forget(h);
  h->changes_all++;
  if (h->current == number) h->current = 0;
  uint16_t count = rd16(h->fhdr + FH_COUNT);
  wr16(h->fhdr + FH_COUNT, static_cast<uint16_t>(count > 0 ? count - 1 : 0));
  return ndx_block0_write(h);
}
