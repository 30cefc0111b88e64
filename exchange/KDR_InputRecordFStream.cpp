/*
 * Reads a text file as records numbered from 1 and splits a record into fields. A record ends at a
 * line break outside quotes, and a run of breaks counts as one. LoadAt fills the buffer,
 * SplitRecords cuts it up, and m_blocks keeps the file offsets and record numbers of each block,
 * so that SeekRecord can go back without reading from the start. Blocks are appended in file order
 * and share one buffer, so loading a block replaces the records of the one before.
 */
#include "exchange/KDR_InputRecordFStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// The bytes that matter inside a record; the buffers end with a NUL, so
// strcspn never runs past them.
const char kRecordStops[] = "\"\r\n";

}  // namespace

KDR_InputRecordFStream::KDR_InputRecordFStream(const char* fileName, char separator)
    : m_separator(separator) {
  m_buffer.assign(kBlockSize, 0);
  m_table.reserve(512);
  Open(fileName);
}

KDR_InputRecordFStream::~KDR_InputRecordFStream() {
  if (m_file != nullptr) fclose(m_file);
}

// Drops the old file's index before trying the new one, so after a failed open SeekRecord and
// ReadRecord answer false. The size taken here bounds the reads of LoadAt; when fstat fails it
// stays 0 and LoadAt loads nothing.
bool KDR_InputRecordFStream::Open(const char* fileName) {
  if (m_file != nullptr) fclose(m_file);
  m_file = nullptr;
  m_fileName = fileName;
  m_blocks.clear();
  m_endKnown = false;
  m_total = 0;
  m_current = 0;
  m_firstInBuffer = m_lastInBuffer = 0;
  m_recordsInBuffer = 0;
  m_loaded = -1;
  m_dataLimit = 0;
  if (fileName == nullptr) return false;
  m_file = fopen(fileName, "r");
  if (m_file == nullptr) return false;
  struct stat st {};
  if (fstat(fileno(m_file), &st) == 0) m_dataLimit = st.st_size;
  return true;
}

// Cuts the first `length` bytes into records in place, with a NUL over the break that ended each.
// `leading` receives the number of breaks skipped in front, `lastEnd` the offset where the last
// whole record ended. For "a\n\nb\n" the records start at 0 and 3, each of length 1, and lastEnd
// is 4.
uint32_t KDR_InputRecordFStream::SplitRecords(uint32_t length, bool atFileStart, bool dataEnds,
                                              uint32_t& leading, uint32_t& lastEnd) {
  char* buf = m_buffer.data();
  uint32_t p = 0;
  // At the start of the file a leading break is kept, as it makes an empty first record;
  // CountRecords must agree with this.
  if (!atFileStart) {
    while (p < length && IsBreak(buf[p])) ++p;
  }
  leading = p;
  m_table.clear();
  m_lengths.clear();
  while (p < length) {
    uint32_t start = p;
    bool quoted = false;
    for (;;) {
      p += static_cast<uint32_t>(strcspn(buf + p, kRecordStops));
      if (p >= length) break;
      if (buf[p] == '"') {
        // A doubled quote flips the state twice and so leaves it as it was.
        quoted = !quoted;
      } else if (!quoted) {
        break;
      }
      ++p;
    }
    if (p >= length && !dataEnds) break;  // runs into the block's end
    if (p >= length) p = length;
    m_table.push_back(start);
    m_lengths.push_back(p - start);
    buf[p] = '\0';
    lastEnd = p;
    ++p;
    while (p < length && IsBreak(buf[p])) ++p;
  }
  return static_cast<uint32_t>(m_table.size());
}

// Fills the buffer with at least one record from `offset` on, or answers false at the end of the
// data or on a failed read. It sets the block's offsets; the record numbers are left to the
// caller. m_loaded is reset first, so after a false no block counts as loaded.
bool KDR_InputRecordFStream::LoadAt(off_t offset, bool atFileStart, Block& block,
                                    bool& longRecord) {
  longRecord = false;
  m_reachedEnd = false;
  m_recordsInBuffer = 0;
  m_loaded = -1;
  for (;;) {
    if (m_file == nullptr || offset >= m_dataLimit) return false;
    uint32_t size = static_cast<uint32_t>(m_buffer.size());
    char* buf = m_buffer.data();
    if (fseeko(m_file, offset, SEEK_SET) != 0) return false;
    off_t wanted = std::min<off_t>(size - 1, m_dataLimit - offset);
    size_t n = fread(buf, 1, static_cast<size_t>(wanted), m_file);
    buf[n] = '\0';  // the scans stop at the end of what was read
    if (n == 0) return false;
    bool dataEnds = n < size - 1 || offset + static_cast<off_t>(n) >= m_dataLimit;
    if (const void* nul = memchr(buf, 0, n)) {
      n = static_cast<size_t>(static_cast<const char*>(nul) - buf);
      m_dataLimit = offset + static_cast<off_t>(n);  // a NUL ends the data
      dataEnds = true;
      if (n == 0) return false;
    }
    uint32_t leading = 0;
    uint32_t lastEnd = 0;
    uint32_t count = SplitRecords(static_cast<uint32_t>(n), atFileStart, dataEnds, leading,
                                  lastEnd);
    if (count > 0) {
      m_reachedEnd = dataEnds;
      block.start = offset;
      block.end = offset + lastEnd;
      m_recordsInBuffer = count;
      return true;
    }
    if (dataEnds) return false;  // nothing but line breaks up to the end
    if (leading == n) {          // a block of line breaks only
      offset += static_cast<off_t>(n);
      continue;
    }
    // Not one whole record fitted, so the same offset is read again with up to twice the room. The
    // buffer keeps its new size for later blocks.
    if (size < kMaxBlockSize) {
      m_buffer.assign(std::min<uint32_t>(size * 2, kMaxBlockSize), 0);
      continue;
    }
    // One record longer than the largest block: it reads as empty.
    off_t recordStart = offset + leading;
    block.start = recordStart;
    // The real end is needed, or the next block would begin in the middle of this record.
    block.end = FindRecordEnd(recordStart);
    buf[0] = '\0';
    m_table.assign(1, 0);
    m_lengths.assign(1, 0);
    m_recordsInBuffer = 1;
    longRecord = true;
    return true;
  }
}

off_t KDR_InputRecordFStream::FindRecordEnd(off_t offset) {
  std::vector<char> chunk(kCountChunk + 1);
  bool quoted = false;
  if (fseeko(m_file, offset, SEEK_SET) != 0) return m_dataLimit;
  for (;;) {
    size_t n = fread(chunk.data(), 1, kCountChunk, m_file);
    if (n == 0) return std::min(offset, m_dataLimit);
    for (size_t i = 0; i < n; ++i) {
      char c = chunk[i];
      if (c == '\0') {
        m_dataLimit = offset + static_cast<off_t>(i);
        return m_dataLimit;
      }
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && IsBreak(c)) {
        return offset + static_cast<off_t>(i);
      }
    }
    offset += static_cast<off_t>(n);
  }
}

bool KDR_InputRecordFStream::AppendBlock() {
  const Block tail = m_blocks.back();
  Block block{};
  bool longRecord = false;
  // tail.end is where the last record ended, normally at its line break, so the next block starts
  // one byte on; LoadAt skips any further breaks.
  if (!LoadAt(tail.end + 1, false, block, longRecord)) {
    if (!m_endKnown) {
      m_endKnown = true;
      m_total = tail.last;
    }
    return false;
  }
  block.first = tail.last + 1;
  block.last = block.first + m_recordsInBuffer - 1;
  if (longRecord) ++m_skipped;
  m_blocks.push_back(block);
  if (!m_endKnown) m_total = block.last;
  if (m_reachedEnd) m_endKnown = true;  // the block held the data to its end
  Loaded(m_blocks.size() - 1);
  return true;
}

// The numbers come from the index, not from the load: a buffer grown since the block was first
// read may hold more records than the block had, and the surplus must stay out of range.
void KDR_InputRecordFStream::Loaded(size_t index) {
  m_loaded = static_cast<long>(index);
  m_firstInBuffer = m_blocks[index].first;
  m_lastInBuffer = m_blocks[index].last;
}

// Brings the block holding record n into the buffer, appending blocks until the index reaches n;
// false when the data ends before it. An n of 0 is taken as 1.
bool KDR_InputRecordFStream::SeekRecord(uint32_t n) {
  if (n < 1) n = 1;
  if (m_file == nullptr) return false;
  if (m_blocks.empty()) {
    Block block{};
    bool longRecord = false;
    if (!LoadAt(0, true, block, longRecord)) {
      m_endKnown = true;
      m_total = 0;
      return false;
    }
    block.first = 1;
    block.last = m_recordsInBuffer;
    if (longRecord) ++m_skipped;
    m_blocks.push_back(block);
    if (!m_endKnown) m_total = block.last;
    if (m_reachedEnd) m_endKnown = true;
    Loaded(0);
  }
  while (n > m_blocks.back().last) {
    if (!AppendBlock()) return false;
  }
  // Finds the first block whose last record is not below n: with blocks 1-40 and 41-95, record 41
  // gives the second.
  auto it = std::lower_bound(m_blocks.begin(), m_blocks.end(), n,
                             [](const Block& b, uint32_t v) { return b.last < v; });
  size_t index = static_cast<size_t>(it - m_blocks.begin());
  if (m_loaded == static_cast<long>(index)) return true;
  Block again{};
  bool longRecord = false;
  if (!LoadAt(it->start, it->start == 0, again, longRecord)) return false;
  Loaded(index);
  return true;
}

bool KDR_InputRecordFStream::ReadRecord(uint32_t n, KDR_String& out) {
  if (n < 1 || m_file == nullptr) return false;
  // Three rounds cover the longest way. Going back to record 50 loads the block of record 40; if
  // that block ends at 44, the second round loads the block of 50 and the third hands the record
  // out.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (IsInBuffer(n)) {
      const uint32_t i = n - m_firstInBuffer;
      out.AssignBuffer(m_buffer.data() + m_table[i], m_lengths[i]);
      m_current = n;
      return true;
    }
    bool loaded;
    if (m_loaded < 0 || n > m_lastInBuffer) {
      loaded = SeekRecord(n);
    } else {
      // Going back: load the block ten records earlier, so that the
      // records before n are at hand as well.
      loaded = SeekRecord(n > 10 ? n - 10 : 1);
    }
    if (!loaded) return false;
  }
  return false;
}

// Scans the file up to its end or first NUL without touching the block buffer or the index, and
// keeps the total for later calls. inRecord and quoted live across chunks, as a record may span
// several.
uint32_t KDR_InputRecordFStream::CountRecords() {
  if (m_endKnown) return m_total;
  if (m_file == nullptr) return 0;
  off_t position = ftello(m_file);
  if (fseeko(m_file, 0, SEEK_SET) != 0) return m_total;
  std::vector<char> chunk(kCountChunk + 1);
  uint32_t count = 0;
  bool inRecord = false;
  bool quoted = false;
  bool atStart = true;
  bool ended = false;
  while (!ended) {
    size_t n = fread(chunk.data(), 1, kCountChunk, m_file);
    if (n == 0) break;
    chunk[n] = '\0';
    const char* buf = chunk.data();
    size_t i = 0;
    if (atStart) {
      atStart = false;
      if (IsBreak(buf[0])) ++count;  // a leading line break is an empty record
    }
    while (i < n) {
      if (!inRecord) {
        while (i < n && IsBreak(buf[i])) ++i;
        if (i == n) break;
        if (buf[i] == '\0') {
          ended = true;
          break;
        }
        inRecord = true;
        quoted = false;
        ++count;
      }
      i += strcspn(buf + i, kRecordStops);
      // The scan also stops at the NUL put behind the chunk; testing i first tells it from a NUL
      // in the data, which ends the count.
      if (i >= n) break;
      char c = buf[i];
      if (c == '\0') {
        ended = true;
        break;
      }
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted) {
        inRecord = false;
      }
      ++i;
    }
  }
  fseeko(m_file, position, SEEK_SET);
  m_endKnown = true;
  m_total = count;
  return count;
}

uint16_t KDR_InputRecordFStream::SplitFields(KDR_String& record, KDR_FieldTable& fields) const {
  return SplitFields(record, m_separator, fields);
}

// Splits one record, in which lone LFs are changed as well. A field with nothing between
// separators is null, while a quoted empty field and the one after a final separator are empty
// strings: a,,"", split at commas gives a, null, empty, empty. An empty record gives no fields,
// and fields past kMaxFields are dropped.
uint16_t KDR_InputRecordFStream::SplitFields(KDR_String& record, char separator,
                                             KDR_FieldTable& fields) {
  fields.clear();
  if (record.GetLength() == 0) return 0;

  // A lone LF becomes CR LF; a CR LF pair stays as it is.
  std::string text;
  text.reserve(record.GetLength() + 16);
  const char* src = record.GetBuffer();
  uint32_t length = record.GetLength();
  bool changed = false;
  for (uint32_t i = 0; i < length; ++i) {
    if (src[i] == '\n' && (i == 0 || src[i - 1] != '\r')) {
      text += '\r';
      changed = true;
    }
    text += src[i];
  }
  if (changed) record = KDR_String(text.data(), static_cast<uint32_t>(text.size()));

  auto add = [&fields](std::unique_ptr<KDR_String> field) {
    if (fields.size() < kMaxFields) fields.push_back(std::move(field));
  };
  const size_t end = text.size();
  size_t pos = 0;
  for (;;) {
    if (pos < end && text[pos] == '"') {
      ++pos;
      std::string value;
      bool closed = false;
      // A single quote closes the field only before a separator or the record's end; elsewhere it
      // stays as text, so "a"b" gives a"b. Without a closing quote the field takes all the rest,
      // separators included.
      while (pos < end) {
        char c = text[pos];
        if (c == '"') {
          if (pos + 1 < end && text[pos + 1] == '"') {  // a doubled quote is one quote
            value += '"';
            pos += 2;
            continue;
          }
          if (pos + 1 == end || text[pos + 1] == separator) {
            closed = true;
            ++pos;
            break;
          }
        }
        value += c;
        ++pos;
      }
      add(std::make_unique<KDR_String>(value.data(), static_cast<uint32_t>(value.size())));
      if (!closed || pos == end) break;  // the record ends with this field
      ++pos;                             // the separator after the closing quote
      if (pos == end) {
        add(std::make_unique<KDR_String>(""));
        break;
      }
      continue;
    }
    size_t start = pos;
    while (pos < end && text[pos] != separator && !IsBreak(text[pos])) ++pos;
    if (pos > start) {
      add(std::make_unique<KDR_String>(text.data() + start, static_cast<uint32_t>(pos - start)));
    } else {
      add(nullptr);
    }
    // A line break outside quotes also ends the splitting, and what follows it is left out.
    if (pos >= end || text[pos] != separator) break;
    ++pos;
    if (pos == end) {
      add(std::make_unique<KDR_String>(""));
      break;
    }
    if (fields.size() >= kMaxFields) break;
  }
  return static_cast<uint16_t>(fields.size());
}
