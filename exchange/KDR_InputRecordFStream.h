// KDR_InputRecordFStream: reads a comma- or tab-delimited text file record
// by record, with random access by record number, without loading the
// whole file. The file is read in blocks; each block is cut into records
// and the reader remembers where each block began and ended, so going
// back re-reads one block.
//
// A record ends at a CR or LF outside double quotes (each double quote of
// a record toggles the quote state) or at the end of the data. Runs of
// line breaks between records are skipped, except that a line break at the
// very start of the file gives an empty record 1. A NUL byte ends the
// data. Records are numbered from 1.
//
// A record longer than the block grows the block, up to 1 MiB; a record
// longer still reads as an empty record and is counted in
// GetSkippedCount().
#ifndef QV_EXCHANGE_KDR_INPUTRECORDFSTREAM_H
#define QV_EXCHANGE_KDR_INPUTRECORDFSTREAM_H

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/KDR_String.h"

// The fields of one record; a null entry is a field left empty without
// quotes.
using KDR_FieldTable = std::vector<std::unique_ptr<KDR_String>>;

class KDR_InputRecordFStream {
 public:
  enum : uint32_t {
    kBlockSize = 65536,
    kMaxBlockSize = 1024 * 1024,
    kCountChunk = 51200,
    kMaxFields = 100,
  };

  // The file name is the caller's and must outlive the reader.
  KDR_InputRecordFStream(const char* fileName, char separator);
  ~KDR_InputRecordFStream();
  KDR_InputRecordFStream(const KDR_InputRecordFStream&) = delete;
  KDR_InputRecordFStream& operator=(const KDR_InputRecordFStream&) = delete;

  bool Open(const char* fileName);
  bool IsOpen() const { return m_file != nullptr; }

  // True when a record was copied into `out`; the record becomes current.
  bool ReadFirst(KDR_String& out) { return ReadRecord(1, out); }
  bool ReadNext(KDR_String& out) { return ReadRecord(m_current + 1, out); }
  bool ReadPrevious(KDR_String& out) { return ReadRecord(m_current - 1, out); }
  bool ReadRecord(uint32_t n, KDR_String& out);
  // Loads the block that holds record n (n below 1 taken as 1).
  bool SeekRecord(uint32_t n);
  // The records of the whole file; counted once, the reading position is
  // kept.
  uint32_t CountRecords();

  // Splits a record into its fields and returns their number (at most
  // kMaxFields; further fields are ignored). A LF of the record not
  // preceded by CR becomes CR LF, in `record` too.
  uint16_t SplitFields(KDR_String& record, KDR_FieldTable& fields) const;
  static uint16_t SplitFields(KDR_String& record, char separator, KDR_FieldTable& fields);

  bool IsInBuffer(uint32_t n) const {
    return m_recordsInBuffer != 0 && m_firstInBuffer <= n && n <= m_lastInBuffer;
  }
  bool IsFirstRecord() const { return m_current == 1; }
  bool IsLastRecord() const { return m_endKnown && m_current == m_total; }
  uint32_t GetCurrRecordCount() const { return m_total; }
  uint32_t GetCurrentRecordNumber() const { return m_current; }
  bool IsEndKnown() const { return m_endKnown; }
  uint32_t GetFirstInBuffer() const { return m_firstInBuffer; }
  uint32_t GetLastInBuffer() const { return m_lastInBuffer; }
  // Records too long for the largest block, read as empty records.
  uint32_t GetSkippedCount() const { return m_skipped; }
  // The size of the block buffer now (grows for long records).
  uint32_t GetBufferSize() const { return static_cast<uint32_t>(m_buffer.size()); }

 private:
  struct Block {
    uint32_t first;
    uint32_t last;
    off_t start;  // where the block was read from
    off_t end;    // the terminator of its last complete record
  };

  // Reads the block at `offset` and cuts it into records; `atFileStart`
  // keeps a leading line break as an empty record. Fills `block` (but the
  // record numbers) and answers false when nothing more is there.
  bool LoadAt(off_t offset, bool atFileStart, Block& block, bool& longRecord);
  uint32_t SplitRecords(uint32_t length, bool atFileStart, bool dataEnds, uint32_t& leading,
                        uint32_t& lastEnd);
  bool AppendBlock();
  void Loaded(size_t index);
  // The terminator of a record too long for any block, from `offset`.
  off_t FindRecordEnd(off_t offset);

  const char* m_fileName = nullptr;
  FILE* m_file = nullptr;
  char m_separator;
  std::vector<Block> m_blocks;
  bool m_endKnown = false;
  uint32_t m_current = 0;
  uint32_t m_firstInBuffer = 0;
  uint32_t m_lastInBuffer = 0;
  uint32_t m_total = 0;
  uint32_t m_recordsInBuffer = 0;
  uint32_t m_skipped = 0;
  std::vector<char> m_buffer;
  std::vector<uint32_t> m_table;    // start of each complete record
  std::vector<uint32_t> m_lengths;  // and its length
  long m_loaded = -1;             // index of the block in the buffer, -1 none
  off_t m_dataLimit = 0;          // the file's size, or its first NUL
  bool m_reachedEnd = false;      // the block last read ends with the data
};

#endif
