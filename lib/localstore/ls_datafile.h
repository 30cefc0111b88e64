// The data file of cells ("OfflineData").
//
// A 184-byte file header (name "Ombrel Data File", magic 0xB0B0B0B0, header
// size 184, state word 0xD0D0D0D0 once stamped valid, version "A.03.51")
// followed by cells without gaps. A cell is a 32-byte header (magic
// 0xC0C0C0C0, cell size, data length, CRC-16 of the plain data with seed
// 0xFFFF, free flag, own offset, 10-byte record key) and the record data,
// stored scrambled. Numbers are in the machine's byte order. Records are
// found through index entries that carry a copy of the cell header; every
// read, rewrite and delete first checks that copy against the disk, or
// against the process's read cache (ls_shared.h), whose cells were checked
// against the disk and their CRC when they entered it.
//
// Free cells are registered in the index LSFREECELL (when an index file is
// attached) and reused for a record whose need (data + 32) is at most their
// size and more than half of it. Cells are never split, merged or shrunk.
//
// Codes (module 0x163 unless noted): see lib/localstore/ls_codes.h.
//   Writes and reads of 65,536 bytes or more: 0x16331. Create: 0x16333 to
//   0x16337 (by errno). Open: 0x16400. Header: 0x16302, 0x16306, 0x16307,
//   0x16327. Cells: 0x16301, 0x1630A, 0x1630D to 0x16310, 0x16319,
//   0x1631E, 0x1631F, 0x16322, 0x16326 to 0x1632A, 0x1633E. Scan: 0x16303 to
//   0x16305, 0x16324. Versions: 0x13270 (older), 0x13678 (newer). The
//   store's lock (ls_lock.h): 0x16342 to 0x16344.
//
// A file that may not be written opens for reading (its writes fail). The
// processes that open one store take turns through its lock (ls_lock.h).
#ifndef QV_LIB_LOCALSTORE_LS_DATAFILE_H
#define QV_LIB_LOCALSTORE_LS_DATAFILE_H

#include <cstdint>
#include <vector>

#include "lib/api/api_session.h"
#include "lib/api/lst_twins.h"
#include "lib/base/bk_list.h"

constexpr uint32_t LS_FILE_MAGIC = 0xB0B0B0B0;
constexpr uint32_t LS_CELL_MAGIC = 0xC0C0C0C0;
constexpr uint32_t LS_HANDLE_MAGIC = 0xA0A0A0A0;
constexpr uint32_t LS_STATE_VALID = 0xD0D0D0D0;
constexpr uint32_t LS_HEADER_SIZE = 184;
constexpr uint32_t LS_CELL_HEADER = 32;
constexpr uint32_t LS_RUN_LIMIT = 65536;  // runs must stay below this
constexpr uint32_t LS_MAX_DATA = LS_RUN_LIMIT - LS_CELL_HEADER - 1;  // 65,503
constexpr uint32_t LS_KEY_SIZE = 10;
constexpr uint32_t LS_BATCH_BUFFER = 63488;
constexpr const char* LS_FILE_NAME = "Ombrel Data File";
constexpr const char* LS_VERSION = "A.03.51";

// Cell header as stored.
struct LS_CELLHDR {
  uint32_t magic;
  uint32_t size;       // bytes of the cell, header included
  uint32_t length;     // bytes of record data
  uint16_t crc;        // of the plain data, seed 0xFFFF
  uint8_t free_flag;   // 1 free or not yet written
  uint8_t reserved;
  uint32_t offset;     // own offset
  uint8_t key[LS_KEY_SIZE];
  uint8_t reserved2[2];
};
static_assert(sizeof(LS_CELLHDR) == 32, "cell header is 32 bytes");

struct LS_SHARED;

// The writes a bulk session holds: one run of the file's bytes, and the
// cells it deleted, marked free only once the index file no longer names
// them on disk.
struct LS_PENDING {
  uint8_t* bytes = nullptr;
  uint32_t start = 0;   // file offset of bytes[0]
  uint32_t length = 0;  // bytes held
  std::vector<LS_CELLHDR> frees;
};

// Data-file handle.
struct LS_WINDOW;
struct LS_FILE {
  uint32_t magic;
  uint32_t in_use;
  uint8_t header[LS_HEADER_SIZE];
  int fd;
  void* index;          // attached index file, or null
  LS_SHARED* shared;    // state shared with the process's other handles of the file
  uint32_t free_none_from;  // LSFREECELL holds no cell of this size or more (0: unknown)
  LS_PENDING* pending;  // the writes a bulk session holds, or null
  LS_WINDOW* window;    // blocks held for a long enumeration, or null (ls_window.h)
  char* path;           // the name it was opened by (for the store's lock file)
  struct LS_STORELOCK* lock;  // the store's lock (ls_lock.h), once taken
  uint32_t lock_depth;        // levels of it this handle holds
  uint8_t replaced;           // its name names other files now (ls_lock.h)
  uint8_t bulk_locked;        // a bulk session holds the lock
  uint64_t seen;              // the store's change count its caches reflect
};

// LS_CELLCMP, the key compare of a data file, is lib/api/lst_twins.h's.

// Creates or truncates the file with mode 0600 and an unstamped header.
uint32_t LsDataFileCreate(const char* path, uint32_t ignored);
// Writes the whole header at offset 0 with the state word and the current
// version. Codes: 0x16328 (seek), 0x16302.
uint32_t LsFileHeaderUpdate(int fd, uint32_t state);
// Builds the 184 header bytes (zeroed, then the fields).
void LsFileHeaderBuild(uint8_t* header, uint32_t state);

// LsFileOpen (which keeps the name for the lock file), LsFileClose,
// LsFreeCellHandlingInit and LsCellKeyCompare are
// declared in lib/api/lst_twins.h.
// Writes what is buffered and forces the file to disk. Codes: 0x16316, 0x16301.
uint32_t LsFileSync(LS_FILE* handle);

// Exactly `length` bytes at the current position. Codes: 0x16331, 0x16301
// (write), 0x16319 (read).
uint32_t LsEleRead(LS_FILE* handle, void* buffer, uint32_t length);
uint32_t LsEleWrite(LS_FILE* handle, const void* buffer, uint32_t length);
// The same at a given offset, without moving the file position (pread and
// pwrite). Codes as above.
uint32_t LsEleReadAt(LS_FILE* handle, uint32_t offset, void* buffer, uint32_t length);
uint32_t LsEleWriteAt(LS_FILE* handle, uint32_t offset, const void* buffer, uint32_t length);

// *same = 1 when the 32 bytes at the header's offset equal it.
// Codes: 0x16326, 0x1631E, 0x1631F.
uint32_t LsEleVerifyHeader(LS_FILE* handle, const LS_CELLHDR* header, uint32_t* same);

// Finds a free cell for `length` data bytes (taken out of LSFREECELL), or
// else places a new cell at the file's end as the handles of this process
// know it; *reused tells which. A new cell is not written here: LsEleAddTo
// writes it. Codes: 0x1367B, 0x1630D, 0x1633E, 0x16331, index codes.
uint32_t LsCellAlloc(LS_FILE* handle, uint32_t length, LS_CELLHDR* out, bool* reused);

// Writes a new record cell; *out (optional) gets the header as written.
// A reused free cell gets its data and then its header (two positioned
// writes), so that it reads as free until the record is whole. A new cell
// at the end gets one write of the record's header with the data behind
// it: a write cut short leaves the file ending inside the cell, which the
// scan refuses as it would a free header there.
// Codes: LsCellAlloc's, 0x1630E, 0x1630F, 0x16310, 0x16331.
uint32_t LsEleAddTo(LS_FILE* handle, const uint8_t* key, const void* data,
                    uint32_t length, LS_CELLHDR* out);

// Reads record data after checking the header on disk and the CRC.
// Codes: 0x16327, 0x1632A, 0x16319, 0x16322, 0x16331.
uint32_t LsEleReadByAddr(LS_FILE* handle, const LS_CELLHDR* header, uint32_t offset,
                         uint32_t length, void* buffer);

// Rewrites a record in place (same length). Codes: 0x16327, 0x1632A,
// write codes, 0x16338 (length differs).
uint32_t LsEleWriteByAddr(LS_FILE* handle, const LS_CELLHDR* header, const void* data,
                          uint32_t length, LS_CELLHDR* out);

// Frees a cell: writes its header as free first, then registers it in
// LSFREECELL. Codes: 0x16327, 0x1630A, 0x16329.
uint32_t LsEleDelete(LS_FILE* handle, uint32_t ignored, const LS_CELLHDR* header);

// Registers a free cell in LSFREECELL; nothing without an index file.
uint32_t LsCellIsFree(LS_FILE* handle, const LS_CELLHDR* header);

// The 8-byte LSFREECELL key of a cell size and offset.
void LsFreeCellKey(uint32_t size, uint32_t offset, uint8_t* key);

// Scrambles or unscrambles bytes in place.
void LsDataScramble(void* buffer, uint32_t length);

// One step of a walk over the cells: reads the header at *pos; *done at the
// end of the file. A header without the cell magic, a size below 32 or below
// its data, or a cell running past the end of the file is damage.
// Codes: 0x16304 (read), 0x16324 (no cell), 0x16305 (own offset),
// 0x16303 (cell past the end).
uint32_t LsCellWalkStep(int fd, uint32_t file_size, uint32_t* pos, LS_CELLHDR* header,
                        uint32_t* done);

// The same walk reading the file in runs of a megabyte (or one cell, when
// larger) instead of a read per cell; after each step *cell points at the
// whole cell (header and data as stored) until the next step. Same checks
// and codes as LsCellWalkStep; a file that ends inside a cell header is
// 0x16304. Init: 0x1367B (no memory).
struct LS_CELLWALK {
  int fd;
  uint32_t file_size;
  uint8_t* buffer;
  uint32_t capacity;
  uint32_t start;   // file offset of buffer[0]
  uint32_t filled;  // bytes held
};
uint32_t LsCellWalkInit(LS_CELLWALK* walk, int fd, uint32_t file_size);
void LsCellWalkEnd(LS_CELLWALK* walk);
uint32_t LsCellWalkNext(LS_CELLWALK* walk, uint32_t* pos, LS_CELLHDR* header, uint32_t* done,
                        const uint8_t** cell);

// Checks the header of a freshly opened file (magic, version, valid stamp)
// and walks every cell. Codes: 0x16307, 0x16306, 0x13270, 0x13678, version
// splitter codes, 0x16327, 0x16303, 0x16304, 0x16305, 0x16324.
uint32_t ScanAndLoadElements(LS_FILE* handle);

// Reads records of length `record_length` whose headers are the 32-byte ids
// of `headers`, a run of up to 63,488 bytes at a time, and hands each one to
// the callback (non-zero ends the walk). With sort 1 the list is sorted by
// offset and walked from its start; with 0 the walk continues after the
// list's cursor. Every record is checked against its header on disk and its
// CRC before it is handed over. Without a context the result is 1.
typedef int (*LS_BATCHFUNC)(const void* record, void* context);
uint32_t LsEleReadBatch(LS_FILE* handle, BK_LIST headers, uint32_t sort,
                        uint32_t record_length, LS_BATCHFUNC callback, void* ignored,
                        void* context, uint32_t* exhausted, uint32_t* count);
int LsCellOffsetCompare(const void* a, const void* b, uint32_t n);

// Versions.
uint32_t LsVersionIsCurrent(const char* version, uint32_t* current);
uint32_t LsVersionNotNewer(const char* version);
uint32_t LST_FileVersionGet(const char* path, uint32_t ignored, char* text,
                            uint32_t size);

// Stamps the session's data file valid once data and index are on disk,
// under the store's lock (its codes as well).
uint32_t LST_FileStampValid(BA_PTR session);

// A bulk session (on 1) for many writes closed by a flush, as a download
// makes: the data file's writes are held in memory, as one run of at most
// 1 MB of neighbouring bytes, and go to the file in one write when the run
// is full, when a write falls outside it, before anything reads bytes of
// it, before the index file writes a block, and at the flush
// (LST_FileStampValid, LST_BulkSession with on 0, the disconnect). A
// process killed in between loses the records whose bytes were still held,
// never what went to the file before. A session whose index file is
// written back (bit 24 of the connect's log switch) gains the most. An
// ordinary session (on 0, as opened) has every record in the kernel when
// its call returns. Turning it off flushes. A bulk session holds the
// store's lock exclusive from its start to its flush (ls_lock.h). Codes:
// 0x13667 (no local session), 0x16316 (no handle), 0x1367B (no memory),
// 0x16301 (the flush's write failed: what was held is lost and the call that
// flushed says so), the lock's codes.
uint32_t LST_BulkSession(BA_PTR session, uint32_t on);

// Writes what a bulk session holds (nothing without one). Codes: 0x16301.
uint32_t LsPendingFlush(LS_FILE* handle);
// Marks free the cells a bulk session deleted, once the index file is on
// disk (it is written back first). Codes: LsEleDelete's, index codes.
uint32_t LsPendingFreesApply(LS_FILE* handle);
// Writes what a bulk session holds when any of it lies in the given bytes;
// a length of 0 flushes whatever is held. Codes: 0x16301.
uint32_t LsPendingBefore(LS_FILE* handle, uint32_t offset, uint32_t length);

// Scans the data file and checks that the index file opens. Bits 29 and 30
// of flags are refused (0x16341); bits 24 to 30 are the index open mode.
uint32_t LST_Validate(const char* data_path, const char* index_path, uint32_t flags);

#endif
