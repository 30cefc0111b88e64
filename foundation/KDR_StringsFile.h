// Read access to the external strings file: a hash file of texts keyed by
// message id (see lib/base/bk_hashfile.h for the layout), opened once and
// read many times by the message table.
//
// Codes are those of the library's hash files, among them:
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

#include "lib/base/bk_hashfile.h"

constexpr uint32_t KDR_HF_OPEN_READ = BK_HF_OPEN_READ;
constexpr uint32_t KDR_HF_HEADER = BK_HF_READ_HEADER;
constexpr uint32_t KDR_HF_SEEK_TABLE = BK_HF_SEEK_TABLE;
constexpr uint32_t KDR_HF_TABLE = BK_HF_READ_TABLE;
constexpr uint32_t KDR_HF_CLOSE = BK_HF_CLOSE;
constexpr uint32_t KDR_HF_CLOSE_ERROR = BK_HF_CLOSE_ERROR;
constexpr uint32_t KDR_HF_ABSENT = BK_HF_NOT_FOUND;
constexpr uint32_t KDR_HF_READ_ERROR = BK_HF_READ_ERROR_SET;
constexpr uint32_t KDR_HF_SEEK_ENTRY = BK_HF_SEEK_ENTRY;
constexpr uint32_t KDR_HF_EOF_FLAG = BK_HF_EOF_FLAG;
constexpr uint32_t KDR_HF_SHORT = BK_HF_SHORT_TEXT;
constexpr uint32_t KDR_HF_NO_BUFFER = BK_HF_NO_DEST;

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
  bool IsOpen() const { return m_open; }

 private:
  BK_HASHFILE m_file;
  bool m_open;
};

#endif
