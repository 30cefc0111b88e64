// State that every handle of this process on one data file shares, found by
// the file's device and inode, and dropped with the last handle:
// - the end of the file as the process's own appends left it, read from the
//   file once, so that new cells are placed without asking the system for
//   the file's length at every record;
// - a read cache of whole records: a cell enters it only after its header
//   on disk matched the index's copy and its data matched the CRC, and
//   leaves it when any handle of the process rewrites, reuses or frees the
//   cell (least recently used cells go first when it is full).
// The processes take turns through the store's lock (ls_lock.h): each
// operation holds it, and one whose store's change count moved since the
// state last saw it forgets the end and both caches before it reads; the
// process's own writes move the count the state has seen with them. Changes
// made by hand, outside the lock, are not seen. When the last handle
// closes, the read cache (its most recently used 4 MB, for at most two
// files) is kept for the next open of the file in this process, which uses
// it only when the file's size and times show no change since
// (ls_filestamp.h) and the change count is the one it was kept at;
// otherwise it starts empty.
#ifndef QV_LIB_LOCALSTORE_LS_SHARED_H
#define QV_LIB_LOCALSTORE_LS_SHARED_H

#include <cstdint>

#include "lib/localstore/ls_datafile.h"

// Attaches the handle's descriptor to the shared state of its file (made
// when it is the first). Without memory or fstat the handle stays
// unattached and every call below asks the file itself. Never fails.
void LsSharedAttach(LS_FILE* handle);
// Detaches the handle; the last one frees the state.
void LsSharedDetach(LS_FILE* handle);
// The end of the file. Codes: 0x1630D (the length is not available or not
// below 4 GB).
uint32_t LsSharedEnd(LS_FILE* handle, uint32_t* end);
// Records a new end after a cell was appended there.
void LsSharedEndSet(LS_FILE* handle, uint32_t end);
// The end is learnt again from the file at its next use (after writes that
// did not reach it).
void LsSharedEndForget(LS_FILE* handle);
// The store's change count is `count` now: the state forgets the end, its
// read cache and its free cells unless it reflects that count already.
void LsSharedSeen(LS_FILE* handle, uint64_t count);
// The state reflects `count` (the process moved it with a write of its own).
void LsSharedSeenIs(LS_FILE* handle, uint64_t count);
// The file behind fd was truncated or rewritten outside the handles:
// attached handles read its end again and the read cache is emptied.
void LsSharedForget(int fd);

// The read cache holds at most this many bytes of records, each counted
// with 64 bytes for its bookkeeping: enough for the events, instances and
// attendances of an agenda of 60,000 occurrences (a data file of 42 MB), so
// that reading it again does not go back to the file.
constexpr uint32_t LS_READ_CACHE_BYTES = 64u << 20;
// Copies a cached record: true when the cell at header->offset is cached
// with exactly this header (and then `length` bytes, which must be the
// whole record, are in buffer).
bool LsCacheGet(LS_FILE* handle, const LS_CELLHDR* header, void* buffer, uint32_t length);
// True when the cell at header->offset is cached with exactly this header:
// the disk holds it, as no handle of the process changed it since.
bool LsCacheHolds(LS_FILE* handle, const LS_CELLHDR* header);
// Enters a whole record that was just checked against the disk and its CRC.
void LsCachePut(LS_FILE* handle, const LS_CELLHDR* header, const void* data);
// The cell at offset is about to change on disk.
void LsCacheDrop(LS_FILE* handle, uint32_t offset);
// A handle wrote the cell at offset as a free cell of this size.
void LsCacheFreed(LS_FILE* handle, uint32_t offset, uint32_t size);
// True when the cell at offset was written as a free cell of this size by a
// handle of the process and nothing of the process wrote there since.
bool LsCacheIsFree(LS_FILE* handle, uint32_t offset, uint32_t size);
// Bytes held by the read cache of the handle's file, bookkeeping included.
uint64_t LsCacheBytes(LS_FILE* handle);

#endif
