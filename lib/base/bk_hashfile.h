// Open-addressing hash tables of fixed 12-byte slots keyed by 32-bit ids, and
// hash files: read-mostly files of texts keyed by 32-bit ids, found through
// such a table stored in the file (the external strings file is one).
//
// Hash file layout, every number an unsigned 32-bit little-endian value:
//   offset 0   header {slot-table offset, slot count n, item count}
//   offset 12  entries, each a flag byte (0 absent, else present) followed by
//              the text's bytes (no NUL), at the offset its slot gives
//   the slot table: n slots {value = entry offset, id, length}
// A new, empty hash file is 36 bytes: header {12, 2, 0} and two empty slots.
//
// Codes (module 0x151); nothing here logs, callers log the failing step:
//   0x15101 0x15103 0x15104  the file could not be opened (read, write, update)
//   0x15105 0x15109  the header could not be read (read, update)
//   0x1510B 0x1510D  seeking to the slot table failed (read, update)
//   0x15106 0x1510A  the slot table could not be read (read, update)
//   0x1510E  seeking to the end failed (update)
//   0x1510F  the header could not be written (write)
//   0x15110  the position after the header could not be taken (write)
//   0x15111  unknown open mode
//   0x15114  closing the file failed
//   0x15115 0x15116  writing back the slot table, the header failed
//   0x15117  close of a handle whose error flag is set
//   0x15118  seeking to the slot table for the write-back failed
//   0x15128  id not in the file, or its entry is marked absent
//   0x15129  read refused: the handle's error flag is set
//   0x1512A  seeking to the entry failed
//   0x1512B  end of file at the entry's flag byte
//   0x1512C  the entry's text is shorter than its length
//   0x1512D  read refused: the file is not open for reading
//   0x1512E  read refused: no destination buffer (or its size is 0)
//   0x15133 0x15134  appending read: error flag set; no memory
//   0x15135  add refused: the file is not open for writing or update
//   0x15136  writing an added entry failed
//   0x15146  hash table: the id is already present (or the id is 0)
//   0x15147  hash table: the id is not present
//   0x15148  hash table: no memory for the slot array
//   0x15149  hash table: no free slot on the id's probe path (table full)
#ifndef QV_LIB_BASE_BK_HASHFILE_H
#define QV_LIB_BASE_BK_HASHFILE_H

#include <cstdint>
#include <cstdio>

enum : uint32_t {
  BK_HF_OPEN_READ = 0x15101,
  BK_HF_OPEN_WRITE = 0x15103,
  BK_HF_OPEN_UPDATE = 0x15104,
  BK_HF_READ_HEADER = 0x15105,
  BK_HF_READ_TABLE = 0x15106,
  BK_HF_UPD_HEADER = 0x15109,
  BK_HF_UPD_TABLE = 0x1510A,
  BK_HF_SEEK_TABLE = 0x1510B,
  BK_HF_UPD_SEEK_TABLE = 0x1510D,
  BK_HF_UPD_SEEK_END = 0x1510E,
  BK_HF_WRITE_HEADER = 0x1510F,
  BK_HF_TELL = 0x15110,
  BK_HF_BAD_MODE = 0x15111,
  BK_HF_CLOSE = 0x15114,
  BK_HF_WRITEBACK_TABLE = 0x15115,
  BK_HF_WRITEBACK_HEADER = 0x15116,
  BK_HF_CLOSE_ERROR = 0x15117,
  BK_HF_WRITEBACK_SEEK = 0x15118,
  BK_HF_NOT_FOUND = 0x15128,
  BK_HF_READ_ERROR_SET = 0x15129,
  BK_HF_SEEK_ENTRY = 0x1512A,
  BK_HF_EOF_FLAG = 0x1512B,
  BK_HF_SHORT_TEXT = 0x1512C,
  BK_HF_NOT_READING = 0x1512D,
  BK_HF_NO_DEST = 0x1512E,
  BK_HF_APPEND_ERROR_SET = 0x15133,
  BK_HF_APPEND_NOMEM = 0x15134,
  BK_HF_NOT_WRITING = 0x15135,
  BK_HF_WRITE_ENTRY = 0x15136,
  BK_HASH_PRESENT = 0x15146,
  BK_HASH_ABSENT = 0x15147,
  BK_HASH_NOMEM = 0x15148,
  BK_HASH_FULL = 0x15149,
};

// One slot, in memory and (little-endian) in the file. id 0 marks an empty
// slot, so id 0 cannot be stored.
struct BK_HASHSLOT {
  uint32_t value;   // hash file: entry offset; other users: their own value
  uint32_t id;      // the key
  uint32_t length;  // hash file: the text's length; other users: 0
};

// --- Hash tables (n is always the caller's slot count) --------------------
// A zeroed table of n slots, owned by the caller (free with BK_MemFree).
// Codes: 0x15148.
uint32_t BK_HashTableAlloc(uint32_t n, BK_HASHSLOT** table);
// The slot holding the id, or the empty slot where it would be added.
// Probing: home = id mod n, odd step ((id >> 1) + 77777) mod n (plus 1 when
// even). The walk ends after n probes: *slot is then null and the code is
// 0x15147 (the id is absent and there is no room on its path).
uint32_t BK_HashFind(uint32_t id, BK_HASHSLOT* table, BK_HASHSLOT** slot,
                     uint32_t n);
// Codes: 0x15147.
uint32_t BK_HashGet(uint32_t id, BK_HASHSLOT* out, const BK_HASHSLOT* table,
                    uint32_t n);
// Codes: 0x15146 (present, or id 0; the slot is left as it was), 0x15149.
uint32_t BK_HashAdd(uint32_t value, uint32_t id, uint32_t length,
                    BK_HASHSLOT* table, uint32_t n);
// A new table of new_n slots holding every occupied slot of `old` (re-added
// in slot order, stopping at the first failure); `old` is freed and *table
// receives the new one. Codes: 0x15148 (nothing changed), add codes.
uint32_t BK_HashRebuild(BK_HASHSLOT* old, BK_HASHSLOT** table, uint32_t old_n,
                        uint32_t new_n);
// Empties the id's slot, lowers *count by one, halves *n when
// count - 1 < 95 * n / 200 (never below 1 slot) and rebuilds the table at
// the resulting n, which also repairs the probe chains.
// Codes: 0x15147, rebuild codes.
uint32_t BK_HashDelete(uint32_t id, BK_HASHSLOT** table, uint32_t* n,
                       uint32_t* count);

// --- Hash files -----------------------------------------------------------
enum : uint32_t {
  BK_HF_MODE_READ = 1,
  BK_HF_MODE_WRITE = 10,
  BK_HF_MODE_UPDATE = 6,
};

struct BK_HASHFILE {
  uint32_t mode;           // 1 read, 10 write, 6 update
  const char* name;        // the caller's text, not copied
  FILE* file;
  uint32_t table_offset;   // where the slot table is (or will be written)
  BK_HASHSLOT* table;      // heap array of n slots
  uint32_t n;
  uint32_t count;          // items; carried from header to header
  uint32_t error;          // set when the open or a read failed
};

// Opens a hash file. Mode 1 reads the header and the slot table; mode 10
// creates the file with an empty table of 2 slots; mode 6 reads like mode 1
// and positions at the end. A failure sets the handle's error flag (later
// reads give 0x15129) and returns the first failure's code.
// Codes: 0x15101, 0x15103-0x15106, 0x15109-0x1510F, 0x15110, 0x15111, 0x15148.
uint32_t BK_HashFileOpen(BK_HASHFILE* handle, const char* name, void* unused,
                         uint32_t mode);
// Reads the id's text into `destination` (of `size` bytes) and terminates it;
// a text longer than size - 1 is cut, never written past the buffer. A given
// suffix is appended, at most suffix_length characters and within `size`.
// Codes: 0x15129, 0x1512D, 0x1512E (the last of these that applies),
// 0x15128, 0x1512A, 0x1512B, 0x1512C (these three also set the error flag).
uint32_t BK_HashFileRead(BK_HASHFILE* handle, uint32_t id, char* destination,
                         uint32_t size, const char* suffix,
                         uint32_t suffix_length);
// Reads the text (and suffix) into a zeroed temporary buffer of n bytes and
// appends it to `destination` (of `size` bytes, already terminated). Any
// failure other than 0x15128 sets the error flag.
// Codes: 0x15133, 0x15134, read codes.
uint32_t BK_HashFileReadAppend(BK_HASHFILE* handle, uint32_t id,
                               char* destination, uint32_t size,
                               const char* suffix, uint32_t n);
// Writes one present entry at the end of a file opened in mode 10 or 6 and
// adds its slot (the table doubles when half full). The slot table follows
// the entries at close. Codes: 0x15135, 0x15136, 0x15129, hash table codes.
uint32_t BK_HashFileAdd(BK_HASHFILE* handle, uint32_t id, const char* text,
                        uint32_t length);
// Modes 10 and 6 write back the slot table and the header. The file is closed
// and the table freed in every case.
// Codes: 0x15117 (error flag set), 0x15118, 0x15115, 0x15116, 0x15114.
uint32_t BK_HashFileClose(BK_HASHFILE* handle);

#endif
