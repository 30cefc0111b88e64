// Reads of many records in one call through few reads of the file.
//
// An enumeration of a large set reads thousands of small records, each
// with a read of the file of its own. While an LsReadWindow lives on a
// data-file handle, the whole-record reads of that handle past its first
// few are served from blocks of the file read whole (32 KB each, at most
// 2 MB held, least recently used first out), so that a month of entries
// costs a few dozen reads instead of one per record. What a block gives
// is checked as every read is (the header on disk against the index's, the
// CRC); what it cannot give is read as before. Records a block gives do
// not enter the process's read cache (ls_shared.h) one by one, which would
// cost an allocation each and push out what the cache holds for the
// views. A write of the handle drops
// every block; a window that ends frees them. Writes the process holds in a
// bulk session reach the file before a block over them is read.
#ifndef QV_LIB_LOCALSTORE_LS_WINDOW_H
#define QV_LIB_LOCALSTORE_LS_WINDOW_H

#include <cstdint>

#include "lib/localstore/ls_datafile.h"

class LsReadWindow {
 public:
  // Opens a window on the handle unless one is open already (an inner
  // window then uses the outer one's blocks). A null handle or no memory
  // leaves the reads as they are.
  explicit LsReadWindow(LS_FILE* handle);
  ~LsReadWindow();
  LsReadWindow(const LsReadWindow&) = delete;
  LsReadWindow& operator=(const LsReadWindow&) = delete;

 private:
  LS_FILE* handle_ = nullptr;
};

// Copies `length` bytes at `offset` of the file from the handle's window.
// False when the handle has no window, the window still reads record by
// record, or the bytes lie past the file's end or across more than two
// blocks: the caller then reads them itself.
bool LsWindowRead(LS_FILE* handle, uint32_t offset, void* buffer, uint32_t length);
// Drops every block held (the handle writes).
void LsWindowDrop(LS_FILE* handle);

#endif
