// Read access to a hash file of texts keyed by 32-bit ids, as used by the
// external strings file of the message table.
//
// Layout (all numbers u32 little-endian): a 12-byte header {slot-table
// offset, slot count n, item count}; entries anywhere after it, each a flag
// byte (0 = absent) and the text without terminator; the slot table of n
// 12-byte slots {entry offset, id (0 = free), text length}. Ids are found by
// open addressing: home id mod n, odd step ((id >> 1) + 77777) mod n.
//
// Codes (those of the library's hash files):
//   0x15101 cannot open for reading      0x15105 header unreadable
//   0x1510B seek to the slot table       0x15106 slot table unreadable
//   0x15114 close failed                 0x15117 close after a failed open
//   0x15128 id absent or entry marked absent
//   0x15129 read after a failed open     0x1512A seek to the entry failed
//   0x1512B end of file at the flag byte 0x1512C text shorter than its length
//   0x1512E no destination buffer
#ifndef QV_FOUNDATION_KDR_STRINGSFILE_H
#define QV_FOUNDATION_KDR_STRINGSFILE_H

#include <cstdint>
#include <cstdio>

enum : uint32_t {
  KDR_HF_OPEN_READ = 0x15101,
  KDR_HF_HEADER = 0x15105,
  KDR_HF_SEEK_TABLE = 0x1510B,
  KDR_HF_TABLE = 0x15106,
  KDR_HF_CLOSE = 0x15114,
  KDR_HF_CLOSE_ERROR = 0x15117,
  KDR_HF_ABSENT = 0x15128,
  KDR_HF_READ_ERROR = 0x15129,
  KDR_HF_SEEK_ENTRY = 0x1512A,
  KDR_HF_EOF_FLAG = 0x1512B,
  KDR_HF_SHORT = 0x1512C,
  KDR_HF_NO_BUFFER = 0x1512E,
};

class KDR_StringsFile {
 public:
  KDR_StringsFile();
  ~KDR_StringsFile();
  KDR_StringsFile(const KDR_StringsFile&) = delete;
  KDR_StringsFile& operator=(const KDR_StringsFile&) = delete;

  uint32_t Open(const char* path);
  // Copies the text of `id` into buffer, cut to size - 1 bytes, and
  // terminates it.
  uint32_t Read(uint32_t id, char* buffer, uint32_t size);
  uint32_t Close();
  bool IsOpen() const { return m_file != nullptr; }

 private:
  struct Slot {
    uint32_t value, id, length;
  };
  const Slot* FindSlot(uint32_t id) const;

  FILE* m_file;
  Slot* m_slots;
  uint32_t m_count;
  bool m_error;
};

#endif
