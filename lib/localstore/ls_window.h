// Reads of many records in one call through few reads of the file.
//
// An enumeration of a large set reads thousands of small records, each
// with a read of the file of its own. While an LsReadWindow lives on a
// data-file handle, the whole-record reads of that handle past its first
// few are served from blocks of the file read whole (32 KB each, at most
// 2 MB held, least recently used first out), so that a month of entries
// costs a few dozen reads instead of one per record. What a block gives
// is checked as every read is (the header on disk against the index's, the
// CRC); what it cannot give is read record by record. Of the records blocks
// give, the first 4,096 of the call enter the process's read cache
// (ls_shared.h) as every record read does, as many as a month of a busy
// agenda's views read again; past them, the records of a download's
// thousands are not cached one by one (an allocation each, and what the
// views keep pushed out). A write of the handle drops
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
// True when a record the handle's window gave may enter the read cache
// (counted: the first 4,096 of the window's call may).
bool LsWindowCaches(LS_FILE* handle);
// Drops every block held (the handle writes).
void LsWindowDrop(LS_FILE* handle);

#endif
