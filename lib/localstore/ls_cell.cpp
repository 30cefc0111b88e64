// Data file: cells. Allocation (free-cell reuse or append), new records,
// checked reads, rewrites in place and freeing.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include <unistd.h>

#include "lib/base/bk_crc.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_shared.h"
#include "lib/localstore/ls_window.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

constexpr uint8_t kScramble = 0x5A;

// Runs `step` with LSFREECELL current and makes the previous index current
// again afterwards.
template <typename F>
uint32_t with_free_index(LS_FILE* h, F step) {
  uint32_t previous = 0, internal = 0;
  KDR_NdxCurrentGet(h->index, &previous);
  uint32_t rc = IndexGet(h->index, LSFREECELL, &internal);
  if (rc == 0) rc = KDR_NdxOpen(h->index, internal);
  if (rc == 0) rc = step();
  if (previous != 0) {
    uint32_t rc2 = KDR_NdxOpen(h->index, previous);
    if (rc == 0) rc = rc2;
  }
  return rc;
}

// True when the cell at the header's offset is, on disk, a free cell of the
// header's size at that offset.
bool free_on_disk(LS_FILE* h, const LS_CELLHDR& header) {
  if (header.magic != LS_CELL_MAGIC) return false;
  // Freed by this process, and not written since: no need to look.
  if (LsCacheIsFree(h, header.offset, header.size)) return true;
  LS_CELLHDR disk;
  if (LsEleReadAt(h, header.offset, &disk, sizeof disk) != 0) return false;
  return disk.magic == LS_CELL_MAGIC && disk.free_flag == 1 && disk.size == header.size &&
         disk.offset == header.offset;
}

}  // namespace

void LsDataScramble(void* buffer, uint32_t length) {
  uint8_t* p = static_cast<uint8_t*>(buffer);
  for (uint32_t i = 0; i < length; i++) p[i] ^= kScramble;
}

void LsFreeCellKey(uint32_t size, uint32_t offset, uint8_t* key) {
  key[0] = static_cast<uint8_t>(size >> 8);
  key[1] = static_cast<uint8_t>(size);
  key[2] = static_cast<uint8_t>(size >> 24);
  key[3] = static_cast<uint8_t>(size >> 16);
  memcpy(key + 4, &offset, 4);
}

uint32_t LsEleVerifyHeader(LS_FILE* h, const LS_CELLHDR* header, uint32_t* same) {
  *same = 0;
  if (header->magic != LS_CELL_MAGIC) {
    WriteErrLog(2, LS_E_NOT_A_CELL, "LsEleVerifyHeader: Not a cell");
    return LS_E_NOT_A_CELL;
  }
  // A cell in the read cache with this header is on disk as it was checked
  // when it entered (every change of the process drops it).
  if (LsCacheHolds(h, header)) {
    *same = 1;
    return 0;
  }
  LS_CELLHDR disk;
  if (LsEleReadAt(h, header->offset, &disk, sizeof disk) != 0) {
    WriteErrLog(2, LS_E_VERIFY_READ, "LsEleVerifyHeader: LsEleRead");
    return LS_E_VERIFY_READ;
  }
  *same = memcmp(&disk, header, sizeof disk) == 0 ? 1 : 0;
  return 0;
}

uint32_t LsCellIsFree(LS_FILE* h, const LS_CELLHDR* header) {
  if (h->index == nullptr) return 0;
  h->free_none_from = 0;
  return with_free_index(h, [&]() {
    uint8_t key[8];
    LsFreeCellKey(header->size, header->offset, key);
    return KDR_NdxAdd(h->index, key, header);
  });
}

uint32_t LsCellAlloc(LS_FILE* h, uint32_t length, LS_CELLHDR* out, bool* reused) {
  *reused = false;
  if (length > LS_MAX_DATA) return LS_E_TOO_BIG;
  uint32_t need = length + LS_CELL_HEADER;
  LS_CELLHDR found;
  bool reuse = false;
  // A search that found no free cell as large as `need` is not made again
  // for as large a need until this handle frees a cell (or is given another
  // index file): a bulk load appends without a search per record.
  if (h->index != nullptr && (h->free_none_from == 0 || need < h->free_none_from)) {
    uint32_t rc = with_free_index(h, [&]() {
      uint8_t key[8];
      LsFreeCellKey(need, 0, key);
      uint32_t hit = 0, end = 0;
      uint32_t r = KDR_NdxGet(h->index, key, &found, sizeof found, &hit, &end);
      if (r == 0 && end) h->free_none_from = need;
      if (r != 0 || end) return r;
      if (found.magic != LS_CELL_MAGIC || found.size < need || found.size >= 2 * need)
        return 0u;  // best fit wastes half or more: append instead
      uint32_t deleted = 0;
      LsFreeCellKey(found.size, found.offset, key);
      r = KDR_NdxDelete(h->index, key, &found, &deleted);
      if (r != 0) return r;
      if (!deleted) return LS_E_FREE_KEY;
      reuse = true;
      return 0u;
    });
    if (rc != 0) return rc;
    if (reuse) {
      // A free-cell entry that no longer describes a free cell on disk is
      // dropped rather than trusted: writing there could destroy a record.
      // Entries hold the cell's header as written when it was freed; older
      // stores entered the header as it was just before, so either form is
      // taken when the cell on disk is free with the entry's size and offset.
      if (!free_on_disk(h, found)) reuse = false;
    }
  }
  memset(out, 0, sizeof *out);
  out->magic = LS_CELL_MAGIC;
  out->length = 0;
  out->free_flag = 1;
  if (reuse) {
    out->size = found.size;
    out->offset = found.offset;
    *reused = true;
    return 0;
  }
  uint32_t end = 0;
  if (LsSharedEnd(h, &end) != 0 || end > UINT32_MAX - need) return LS_E_APPEND;
  out->size = need;
  out->offset = end;
  return 0;
}

uint32_t LsEleAddTo(LS_FILE* h, const uint8_t* key, const void* data, uint32_t length,
                    LS_CELLHDR* out) {
  if (length > LS_MAX_DATA) {
    WriteErrLog(2, LS_E_TOO_BIG, "LsEleWrite: Data size exceeds capacity");
    return LS_E_TOO_BIG;
  }
  LS_CELLHDR header;
  bool reused = false;
  uint32_t rc = LsCellAlloc(h, length, &header, &reused);
  if (rc != 0) return rc;
  uint8_t* cell = static_cast<uint8_t*>(malloc(LS_CELL_HEADER + length));
  if (cell == nullptr) return LS_NO_MEMORY;
  LsCacheDrop(h, header.offset);
  LS_CELLHDR record = header;
  memcpy(record.key, key, LS_KEY_SIZE);
  record.length = length;
  record.free_flag = 0;
  record.crc = BK_Crc16(0xFFFF, data, length);
  // The data is scrambled in a copy, so that the caller's buffer is never
  // changed.
  memcpy(cell + LS_CELL_HEADER, data, length);
  LsDataScramble(cell + LS_CELL_HEADER, length);
  if (reused) {
    // A free cell inside the file: its data first, then the record's
    // header over the free one, so that the cell reads as free until the
    // record is whole (a rebuild would key a record header over data that
    // a write failing half-way left mixed with the old cell's).
    rc = length > 0 ? LsEleWriteAt(h, header.offset + LS_CELL_HEADER, cell + LS_CELL_HEADER,
                                   length)
                    : 0;
    if (rc != 0) rc = LS_E_ADD_DATA;
    if (rc == 0 && LsEleWriteAt(h, header.offset, &record, sizeof record) != 0)
      rc = LS_E_ADD_HEADER;
  } else {
    // A new cell at the end: the record's header and its data in one
    // write. A write that stops part-way leaves the file ending inside the
    // cell, which the scan of the file refuses whatever the header says,
    // as it would a free header there. The end moves once the cell is in
    // the file, so a cell that failed part-way is written over by the next
    // one.
    memcpy(cell, &record, LS_CELL_HEADER);
    rc = LsEleWriteAt(h, header.offset, cell, LS_CELL_HEADER + length);
    if (rc == 0) {
      LsSharedEndSet(h, header.offset + header.size);
    } else if (rc != LS_E_TOO_BIG) {
      rc = LS_E_APPEND;
    }
  }
  free(cell);
  if (rc != 0) return rc;
  if (out != nullptr) *out = record;
  return 0;
}

uint32_t LsEleReadByAddr(LS_FILE* h, const LS_CELLHDR* header, uint32_t offset,
                         uint32_t length, void* buffer) {
  // A small record read whole from its cell: the cell header on disk and the
  // data in one read. Whatever does not go through cleanly (a short read, a
  // header that differs, a bad checksum) is done again by the checked steps
  // below, which report it.
  // A whole record comes from the read cache when it holds the cell with
  // this header, and enters it once it was read and checked here.
  const bool whole = offset == 0 && length == header->length;
  if (whole && header->free_flag == 0 && LsCacheGet(h, header, buffer, length)) return 0;
  uint8_t cell[LS_CELL_HEADER + 1024];
  if (offset == 0 && length <= sizeof cell - LS_CELL_HEADER && length <= header->length &&
      header->magic == LS_CELL_MAGIC && header->free_flag == 0) {
    ssize_t got = static_cast<ssize_t>(LS_CELL_HEADER + length);
    const bool windowed = LsWindowRead(h, header->offset, cell, LS_CELL_HEADER + length);
    if (!windowed) {
      if (LsPendingBefore(h, header->offset, LS_CELL_HEADER + length) != 0)
        return LS_E_SHORT_WRITE;
      got = pread(h->fd, cell, LS_CELL_HEADER + length, static_cast<off_t>(header->offset));
    }
    if (got == static_cast<ssize_t>(LS_CELL_HEADER + length) &&
        memcmp(cell, header, LS_CELL_HEADER) == 0) {
      memcpy(buffer, cell + LS_CELL_HEADER, length);
      LsDataScramble(buffer, length);
      if (BK_Crc16(0xFFFF, buffer, length) == header->crc) {
        if (whole && (!windowed || LsWindowCaches(h))) LsCachePut(h, header, buffer);
        return 0;
      }
    }
  }
  uint32_t same = 0;
  uint32_t rc = LsEleVerifyHeader(h, header, &same);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsEleReadByAddr: LsEleVerifyHeader");
    return rc;
  }
  if (!same || header->free_flag != 0) {
    WriteErrLog(2, LS_E_HEADER_INVALID, "LsEleReadByAddr: Header not valid");
    return LS_E_HEADER_INVALID;
  }
  if (offset > header->length || length > header->length - offset) {
    WriteErrLog(2, LS_E_CRC, "LsEleReadByAddr: Invalid checksum for data");
    return LS_E_CRC;
  }
  rc = LsEleReadAt(h, header->offset + LS_CELL_HEADER + offset, buffer, length);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsEleReadByAddr: While reading");
    return rc;
  }
  LsDataScramble(buffer, length);
  if (BK_Crc16(0xFFFF, buffer, length) != header->crc) {
    WriteErrLog(2, LS_E_CRC, "LsEleReadByAddr: Invalid checksum for data");
    return LS_E_CRC;
  }
  if (whole) LsCachePut(h, header, buffer);
  return 0;
}

uint32_t LsEleWriteByAddr(LS_FILE* h, const LS_CELLHDR* header, const void* data,
                          uint32_t length, LS_CELLHDR* out) {
  uint32_t same = 0;
  uint32_t rc = LsEleVerifyHeader(h, header, &same);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsEleWriteByAddr: LsEleVerifyHeader");
    return rc;
  }
  if (!same || header->free_flag != 0) {
    WriteErrLog(2, LS_E_HEADER_INVALID, "LsEleWriteByAddr: Invalid header on file");
    return LS_E_HEADER_INVALID;
  }
  if (length != header->length) {
    WriteErrLog(2, LS_E_FATAL, "LsEleWriteByAddr: Invalid header on file");
    return LS_E_FATAL;
  }
  LsCacheDrop(h, header->offset);
  LS_CELLHDR next = *header;
  next.crc = BK_Crc16(0xFFFF, data, length);
  if (out != nullptr) *out = next;
  // The header with the new checksum and the data behind it in one
  // positioned write: a write that does not happen leaves the old record
  // whole, one cut short leaves a record that fails its checksum.
  uint8_t* cell = static_cast<uint8_t*>(malloc(LS_CELL_HEADER + length));
  if (cell == nullptr) return LS_NO_MEMORY;
  memcpy(cell, &next, LS_CELL_HEADER);
  memcpy(cell + LS_CELL_HEADER, data, length);
  LsDataScramble(cell + LS_CELL_HEADER, length);
  rc = LsEleWriteAt(h, header->offset, cell, LS_CELL_HEADER + length);
  free(cell);
  if (rc != 0) WriteErrLog(2, rc, "LsEleWriteByAddr: Can't write header and data");
  return rc;
}

static uint32_t free_cell(LS_FILE* h, LS_CELLHDR header);

uint32_t LsEleDelete(LS_FILE* h, uint32_t, const LS_CELLHDR* given) {
  LS_CELLHDR header = *given;
  uint32_t same = 0;
  uint32_t rc = LsEleVerifyHeader(h, &header, &same);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsEleDelete: LsEleVerifyHeader");
    return rc;
  }
  if (!same || header.free_flag != 0) {
    WriteErrLog(2, LS_E_HEADER_INVALID, "LsEleReadByAddr: Header is not valid");
    return LS_E_HEADER_INVALID;
  }
  LsCacheDrop(h, header.offset);
  if (h->pending != nullptr) {
    // A bulk session: the index on disk may still name the cell until the
    // flush writes the index back; it is marked free after that.
    try {
      h->pending->frees.push_back(header);
    } catch (const std::bad_alloc&) {
      return LS_NO_MEMORY;
    }
    return 0;
  }
  return free_cell(h, header);
}

uint32_t LsPendingFreesApply(LS_FILE* h) {
  if (h->pending == nullptr) return 0;
  std::vector<LS_CELLHDR> frees;
  frees.swap(h->pending->frees);
  for (size_t i = 0; i < frees.size(); ++i) {
    uint32_t rc = free_cell(h, frees[i]);
    if (rc != 0) {
      // Those not yet marked stay to be marked at the next flush.
      h->pending->frees.assign(frees.begin() + static_cast<std::ptrdiff_t>(i), frees.end());
      return rc;
    }
  }
  return 0;
}

static uint32_t free_cell(LS_FILE* h, LS_CELLHDR header) {
  // The cell is marked free on disk before it can be handed out again: a
  // cell in the free list whose header still says "record" could be reused
  // while its keys still point at it.
  header.length = 0;
  header.free_flag = 1;
  memset(header.key, 0xFF, LS_KEY_SIZE);
  LST_KeySet(header.key, LSTKEY_FREE, nullptr);
  if (LsEleWriteAt(h, header.offset, &header, sizeof header) != 0) {
    WriteErrLog(2, LS_E_FREE_WRITE, "LsEleDelete: LsEleWrite of header");
    return LS_E_FREE_WRITE;
  }
  LsCacheFreed(h, header.offset, header.size);
  uint32_t rc = LsCellIsFree(h, &header);
  if (rc != 0) {
    WriteErrLog(2, LS_E_FREE_REGISTER, "LsEleDelete: LsCellIsFree");
    return LS_E_FREE_REGISTER;
  }
  return 0;
}
