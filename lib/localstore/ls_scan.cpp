// Data file: the walk over all cells, the checked scan, the batch reader and
// validation of a store.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/bk_crc.h"
#include "lib/base/bk_version.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

// Walks the cells of a data file, checks a whole store with that walk, and reads batches of
// records chosen by their cell headers. There are two walks with the same header checks and codes:
// one seeks and reads a header at a time, the other serves whole cells from a buffer that must be
// set up before the first step and freed after the last. The checked scan runs the buffered walk
// behind the tests of the file header, and the store validation runs that scan before it opens the
// index. The batch reader doesn't walk: it groups headers from a list into runs, reads each run at
// once and checks every record before handing it over.
uint32_t LsCellWalkStep(int fd, uint32_t file_size, uint32_t* pos, LS_CELLHDR* header,
                        uint32_t* done) {
  *done = 0;
  if (lseek(fd, static_cast<off_t>(*pos), SEEK_SET) != static_cast<off_t>(*pos))
    return LS_E_SCAN_SEEK;
  ssize_t got = read(fd, header, sizeof *header);
  if (got == 0) {
    *done = 1;
    return 0;
  }
  // Only a read of 0 bytes is a clean end. A few bytes, less than a header, are reported as a read
  // error, so a tail cut inside a header isn't taken for the end.
  if (got != static_cast<ssize_t>(sizeof *header)) return LS_E_SCAN_READ;
  if (header->magic != LS_CELL_MAGIC) return LS_E_SCAN_CELL;
  if (header->offset != *pos) return LS_E_SCAN_OFFSET;
  // A size of 0 would walk on the spot for ever; a cell running past the
  // end of the file was cut off. Both are damage, never a cell to use.
  if (header->size < LS_CELL_HEADER || header->size >= LS_RUN_LIMIT ||
      header->length > header->size - LS_CELL_HEADER)
    return LS_E_SCAN_CELL;
  if (header->size > file_size - *pos) return LS_E_SCAN_SEEK;
  *pos += header->size;
  return 0;
}

// On failure the buffer is null, which LsCellWalkEnd accepts. start and filled both 0 mean that
// nothing is held, so the first request reads from the file.
uint32_t LsCellWalkInit(LS_CELLWALK* w, int fd, uint32_t file_size) {
  w->fd = fd;
  w->file_size = file_size;
  w->capacity = 1u << 20;
  w->start = 0;
  w->filled = 0;
  w->buffer = static_cast<uint8_t*>(malloc(w->capacity));
  return w->buffer != nullptr ? 0 : LS_NO_MEMORY;
}

void LsCellWalkEnd(LS_CELLWALK* w) {
  free(w->buffer);
  w->buffer = nullptr;
}

// Makes the buffer hold [at, at + n): false on a short read.
static bool walk_hold(LS_CELLWALK* w, uint32_t at, uint32_t n) {
  // The sum is made in 64 bits because at - start + n could wrap in 32 bits and make a range look
  // held when it is not.
  if (at >= w->start && at - w->start + uint64_t{n} <= w->filled) return true;
  if (n > w->capacity) {
    // Only a cell larger than the buffer gets here. When realloc fails the old buffer still
    // belongs to the walk, and LsCellWalkEnd frees it.
    uint8_t* bigger = static_cast<uint8_t*>(realloc(w->buffer, n));
    if (bigger == nullptr) return false;
    w->buffer = bigger;
    w->capacity = n;
  }
  // Reads ahead as far as the buffer goes, clipped to the file's end. The subtraction needs at to
  // be no greater than file_size; LsCellWalkNext makes sure of it before it asks.
  uint32_t want = w->capacity;
  if (want > w->file_size - at) want = w->file_size - at;
  if (want < n) return false;
  uint32_t got = 0;
  while (got < want) {
    ssize_t r = pread(w->fd, w->buffer + got, want - got, static_cast<off_t>(at) + got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<uint32_t>(r);
  }
  // Set even after a short read, so that start and filled describe what the buffer now holds.
  w->start = at;
  w->filled = got;
  return got >= n;
}

// The cell pointer leads into the walk's buffer and holds only until the next step, which may
// refill or move it. On an error pos stays on the bad cell.
uint32_t LsCellWalkNext(LS_CELLWALK* w, uint32_t* pos, LS_CELLHDR* header, uint32_t* done,
                        const uint8_t** cell) {
  *done = 0;
  *cell = nullptr;
  if (*pos >= w->file_size) {
    *done = 1;
    return 0;
  }
  // The header is requested first because it tells how much to request for the cell. With the
  // buffer holding bytes 0 to 1048576 and a cell at 1048560, the 32 header bytes would end at
  // 1048592, so the buffer is refilled from 1048560.
  if (!walk_hold(w, *pos, sizeof *header)) return LS_E_SCAN_READ;
  memcpy(header, w->buffer + (*pos - w->start), sizeof *header);
  if (header->magic != LS_CELL_MAGIC) return LS_E_SCAN_CELL;
  if (header->offset != *pos) return LS_E_SCAN_OFFSET;
  // The lower bound is tested first, so size - LS_CELL_HEADER can't wrap in the length test after
  // it.
  if (header->size < LS_CELL_HEADER || header->size >= LS_RUN_LIMIT ||
      header->length > header->size - LS_CELL_HEADER)
    return LS_E_SCAN_CELL;
  if (header->size > w->file_size - *pos) return LS_E_SCAN_SEEK;
  // This may refill the buffer or move it, so the cell's address is worked out only afterwards.
  if (!walk_hold(w, *pos, header->size)) return LS_E_SCAN_READ;
  *cell = w->buffer + (*pos - w->start);
  *pos += header->size;
  return 0;
}

// Cell offsets are 32 bits wide, so a file larger than UINT32_MAX is refused rather than having
// its size cut down.
static uint32_t file_size_of(int fd, uint32_t* size) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size > static_cast<off_t>(UINT32_MAX)) return LS_FILE_ERROR;
  *size = static_cast<uint32_t>(st.st_size);
  return 0;
}

uint32_t ScanAndLoadElements(LS_FILE* h) {
  // The scan reads through the descriptor, so writes still held back must reach the file first.
  if (LsPendingFlush(h) != 0) return LS_E_SHORT_WRITE;
  if (lseek(h->fd, 0, SEEK_SET) != 0 ||
      read(h->fd, h->header, LS_HEADER_SIZE) != static_cast<ssize_t>(LS_HEADER_SIZE)) {
    WriteErrLog(2, LS_E_HEADER_READ, "ScanAndLoadElements: Header Read Error.");
    return LS_E_HEADER_READ;
  }
  uint32_t magic, header_size, state;
  memcpy(&magic, h->header + 32, 4);
  memcpy(&header_size, h->header + 36, 4);
  memcpy(&state, h->header + 40, 4);
  if (magic != LS_FILE_MAGIC) {
    WriteErrLog(2, LS_E_BAD_MAGIC, "ScanAndLoadElements: Bad Header Magic Number.");
    return LS_E_BAD_MAGIC;
  }
  // The version field is 8 bytes with no room promised for a terminator, so the ninth byte
  // supplies one.
  char version[9];
  memcpy(version, h->header + 44, 8);
  version[8] = '\0';
  int32_t diff = 0;
  uint32_t rc = BK_VersionCompare(nullptr, version, LS_VERSION, &diff);
  // A version that can't be compared keeps the comparison's own code; otherwise the sign of diff
  // tells a newer file from an older one. Both are refused.
  if (rc == 0 && diff != 0) rc = diff > 0 ? LS_NEWER_FILE : LS_OLDER_FILE;
  if (rc != 0) {
    WriteErrLog(2, rc, "ScanAndLoadElements: LST version not current enough.");
    return rc;
  }
  if (state != LS_STATE_VALID) {
    WriteErrLog(2, LS_E_HEADER_INVALID, "ScanAndLoadElements: Invalid Header.");
    return LS_E_HEADER_INVALID;
  }
  uint32_t size = 0;
  if (file_size_of(h->fd, &size) != 0 || header_size != LS_HEADER_SIZE) {
    WriteErrLog(2, LS_E_SCAN_SEEK, "ScanAndLoadElements: SEEKERRORWHILESCAN.");
    return LS_E_SCAN_SEEK;
  }
  // The first cell follows the file header directly.
  uint32_t pos = header_size, done = 0;
  LS_CELLHDR cell;
  LS_CELLWALK walk;
  if ((rc = LsCellWalkInit(&walk, h->fd, size)) != 0) {
    WriteErrLog(2, rc, "ScanAndLoadElements: no memory");
    return rc;
  }
  // The walk sets done together with rc 0, so the loop ends only after the last cell passed. Only
  // cell headers are judged here; record CRCs are checked in read_run.
  while (!done) {
    const uint8_t* bytes = nullptr;
    rc = LsCellWalkNext(&walk, &pos, &cell, &done, &bytes);
    if (rc == 0) continue;
    LsCellWalkEnd(&walk);
    switch (rc) {
      case LS_E_SCAN_READ:
        WriteErrLog(2, rc, "ScanAndLoadElements: READERRORWHILESCAN.");
        break;
      case LS_E_SCAN_CELL:
        WriteErrLog(2, rc, "ScanAndLoadElements: BADHEADERWHILESCAN.");
        break;
      case LS_E_SCAN_OFFSET:
        WriteErrLog(2, rc, "ScanAndLoadElements: BADLSELEMENT_SCANANDLOAD.");
        break;
      default:
        WriteErrLog(2, rc, "ScanAndLoadElements: SEEKERRORWHILESCAN.");
        break;
    }
    return rc;
  }
  LsCellWalkEnd(&walk);
  return 0;
}

// Compares the offset field, at byte 16 of the cell header. The values are compared, not
// subtracted: the difference of 3000000000 and 5 doesn't fit an int.
int LsCellOffsetCompare(const void* a, const void* b, uint32_t) {
  uint32_t x, y;
  memcpy(&x, static_cast<const uint8_t*>(a) + 16, 4);
  memcpy(&y, static_cast<const uint8_t*>(b) + 16, 4);
  return x < y ? -1 : (x > y ? 1 : 0);
}

namespace {

// Reads one run [start, end) and hands each record over after checking its
// header on disk and its CRC.
uint32_t read_run(LS_FILE* h, uint8_t* buffer, const LS_CELLHDR* run, uint32_t n,
                  uint32_t record_length, LS_BATCHFUNC callback, void* context,
                  bool* stop) {
  uint32_t start = run[0].offset;
  // The end comes from the last header, so the run must be in ascending order of offset.
  uint32_t end = run[n - 1].offset + record_length + LS_CELL_HEADER;
  if (LsPendingBefore(h, start, end - start) != 0) {
    *stop = true;
    return LS_E_SHORT_WRITE;
  }
  if (lseek(h->fd, static_cast<off_t>(start), SEEK_SET) != static_cast<off_t>(start)) {
    *stop = true;
    return 0;
  }
  ssize_t got = read(h->fd, buffer, end - start);
  if (got <= 0) {
    *stop = true;
    return 0;
  }
  for (uint32_t i = 0; i < n; i++) {
    uint32_t at = run[i].offset - start;
    // The bounds test comes first, so a short read never lets memcmp run past the bytes read. The
    // header on disk must equal the listed one byte for byte, so a cell rewritten since it was
    // listed is refused.
    if (at + LS_CELL_HEADER + record_length > static_cast<uint32_t>(got) ||
        memcmp(buffer + at, &run[i], LS_CELL_HEADER) != 0 || run[i].free_flag != 0 ||
        run[i].length != record_length) {
      *stop = true;
      return LS_E_HEADER_INVALID;
    }
    uint8_t* data = buffer + at + LS_CELL_HEADER;
    LsDataScramble(data, record_length);
    // The stored CRC is that of the bytes after LsDataScramble, so the order of these two steps
    // matters.
    if (BK_Crc16(0xFFFF, data, record_length) != run[i].crc) {
      *stop = true;
      return LS_E_CRC;
    }
    // The record lies in the batch buffer, which the next run overwrites; a callback that wants to
    // keep it must copy it. A non-zero answer ends the batch without an error.
    if (callback(data, context) != 0) {
      *stop = true;
      return 0;
    }
  }
  return 0;
}

}  // namespace

uint32_t LsEleReadBatch(LS_FILE* h, BK_LIST headers, uint32_t sort, uint32_t record_length,
                        LS_BATCHFUNC callback, void*, void* context, uint32_t* exhausted,
                        uint32_t* count) {
  if (context == nullptr) return 1;
  if (exhausted != nullptr) *exhausted = 0;
  if (count != nullptr) *count = 0;
  uint32_t stride = record_length + LS_CELL_HEADER;
  if (stride > LS_BATCH_BUFFER || callback == nullptr) return LS_E_TOO_BIG;
  uint8_t* buffer = static_cast<uint8_t*>(malloc(LS_BATCH_BUFFER));
  const uint32_t max_run = LS_BATCH_BUFFER / LS_CELL_HEADER;
  LS_CELLHDR* run = static_cast<LS_CELLHDR*>(malloc(max_run * sizeof(LS_CELLHDR)));
  if (buffer == nullptr || run == nullptr) {
    free(buffer);
    free(run);
    return LS_NO_MEMORY;
  }
  uint32_t rc = 0;
  if (sort == 1) rc = BK_ListQuickSort(headers, LsCellOffsetCompare, nullptr);
  LS_CELLHDR cur;
  // Without sorting, the batch goes on from the list's current position. A failed sort makes step
  // non-zero, so nothing is read and its code is returned.
  uint32_t step = rc != 0 ? rc
                          : (sort == 1 ? BK_ListGetFirst(headers, &cur, nullptr)
                                       : BK_ListGetNext(headers, &cur, nullptr));
  uint32_t taken = 0, runs = 0, n = 0;
  bool stop = false, used_up = false;
  while (!stop) {
    bool have = step == 0;
    if (!have) used_up = true;
    if (have) taken++;
    // A record joins the run only if its whole cell ends within the buffer. With a stride of 100
    // and a first cell at 1000, the last offset accepted is LS_BATCH_BUFFER + 900, whose cell ends
    // exactly LS_BATCH_BUFFER bytes after 1000.
    bool fits = have && n > 0 && cur.offset >= run[0].offset &&
                cur.offset <= run[0].offset + LS_BATCH_BUFFER - stride && n < max_run;
    // The run is read when the next record doesn't fit or the list has ended; a record that didn't
    // fit then opens the next run.
    if (n > 0 && !fits) {
      runs++;
      rc = read_run(h, buffer, run, n, record_length, callback, context, &stop);
      n = 0;
    }
    if (!have || stop) break;
    run[n++] = cur;
    step = BK_ListGetNext(headers, &cur, nullptr);
  }
  if (exhausted != nullptr) *exhausted = (used_up || taken == 0) ? 1 : 0;
  if (count != nullptr) *count = taken - runs;
  free(buffer);
  free(run);
  return rc;
}

// A null data path skips the scan, while a null index path ends in LS_E_FATAL even after a good
// scan.
uint32_t LST_Validate(const char* data_path, const char* index_path, uint32_t flags) {
  if (flags & LS_CACHE_BITS) {
    WriteErrLog(2, LS_E_CACHE_ON, "LST_Validate: Cache can't be on");
    return LS_E_CACHE_ON;
  }
  uint32_t rc = 0;
  if (data_path != nullptr) {
    void* handle = nullptr;
    rc = LsFileOpen(data_path, &handle, nullptr);
    if (rc != 0) {
      WriteErrLog(2, rc, "LST_Validate: LsFileOpen");
      LsFileClose(&handle);
      return rc;
    }
    rc = ScanAndLoadElements(static_cast<LS_FILE*>(handle));
    if (rc != 0) WriteErrLog(2, rc, "LST_Validate: ScanAndLoadElements.");
    uint32_t crc = LsFileClose(&handle);
    // The handle is closed in either case, and the scan's code takes precedence over that of the
    // close.
    if (rc != 0) return rc;
    rc = crc;
    if (rc != 0) return rc;
  }
  if (index_path == nullptr) return LS_E_FATAL;
  struct stat st;
  if (stat(index_path, &st) != 0) {
    WriteErrLog(2, LS_FILE_ERROR, "LST_Validate: Couldn't stat data file.");
    return LS_FILE_ERROR;
  }
  void* index = nullptr;
  rc = KDR_NdxFileOpen(&index, LsOpenMode(flags), index_path, LS_SMALL_HSLOTS,
                       LS_SMALL_BSLOTS);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_Validate: Can't open index File");
    return rc;
  }
  // The index is tested only by opening and closing it; no entry is read here.
  rc = KDR_NdxFileClose(&index, LsOpenMode(flags));
  if (rc != 0) WriteErrLog(2, rc, "LST_Validate: Can't close index file");
  return rc;
}
