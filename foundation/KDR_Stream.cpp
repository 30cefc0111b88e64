/*
 * Turns integers, characters and text into a run of bytes in memory and back. Extraction goes
 * through the virtual Read and insertion through the virtual Write, so the operators know nothing
 * of where the bytes live. No type or length is stored with a value, so a reader must extract in
 * the order and widths used for writing, with a matching byte order setting. The operators return
 * the stream, not a result: a caller who must know whether a value arrived compares positions and
 * sizes, or calls Read or Write directly.
 */
#include "foundation/KDR_Stream.h"

#include <cstring>
#include <new>

#include "foundation/KDR_Except.h"
#include "foundation/KDR_String.h"

// The operands are widened to int, so the cast drops the bits shifted above 16: 0x1234 gives
// 0x123412, then 0x3412.
uint16_t KDR_Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
int16_t KDR_Swap16(int16_t v) {
  return static_cast<int16_t>(KDR_Swap16(static_cast<uint16_t>(v)));
}
// Each term moves one byte to its mirrored place: 0x11223344 becomes 0x11 | 0x2200 | 0x330000 |
// 0x44000000, which is 0x44332211.
uint32_t KDR_Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// --- Input -----------------------------------------------------------------------

KDR_InStream::~KDR_InStream() = default;

bool KDR_InStream::ReadUntil(char* buffer, uint32_t max, char delimiter,
                             uint32_t& count) {
  // One byte per Read, so nothing after the delimiter is consumed. No terminator is added here;
  // callers use count.
  for (uint32_t i = 0; i < max; ++i) {
    if (Read(buffer + i, 1) != 1) {
      count = i;
      return false;
    }
    if (buffer[i] == delimiter) {
      count = i;
      return true;
    }
  }
  count = max;
  return false;
}

KDR_InStream& KDR_InStream::operator>>(char& v) {
  Read(&v, 1);
  return *this;
}

KDR_InStream& KDR_InStream::operator>>(unsigned char& v) {
  Read(&v, 1);
  return *this;
}

KDR_InStream& KDR_InStream::operator>>(int16_t& v) {
  int16_t raw;
  // Reading into raw first keeps v unchanged when fewer than two bytes remain.
  if (Read(&raw, 2) == 2) v = Swapping() ? KDR_Swap16(raw) : raw;
  return *this;
}

KDR_InStream& KDR_InStream::operator>>(uint16_t& v) {
  uint16_t raw;
  if (Read(&raw, 2) == 2) v = Swapping() ? KDR_Swap16(raw) : raw;
  return *this;
}

KDR_InStream& KDR_InStream::operator>>(int32_t& v) {
  uint32_t raw;
  if (Read(&raw, 4) == 4)
    v = static_cast<int32_t>(Swapping() ? KDR_Swap32(raw) : raw);
  return *this;
}

KDR_InStream& KDR_InStream::operator>>(uint32_t& v) {
  uint32_t raw;
  if (Read(&raw, 4) == 4) v = Swapping() ? KDR_Swap32(raw) : raw;
  return *this;
}

KDR_InStream& KDR_InStream::operator>>(KDR_String& s) {
  s = "";
  char chunk[200];
  // Text longer than the chunk arrives in pieces: 450 bytes come as 199, 199 and 52. A text of
  // exactly 199 bytes fills the first chunk without its 0 byte, so a second pass finds that byte
  // with count 0 and appends nothing.
  for (;;) {
    uint32_t count = 0;
    bool found = ReadUntil(chunk, 199, '\0', count);
    s.AppendBuffer(chunk, count);
    // Either the 0 byte was consumed, or the data ended: stop in both.
    if (found || count < 199) break;
  }
  return *this;
}

KDR_InStream& KDR_InStream::get(char* buffer, uint32_t size, char delimiter) {
  if (size == 0) return *this;
  uint32_t count = 0;
  ReadUntil(buffer, size - 1, delimiter, count);
  // Overwrites the stored delimiter, if one was found. When size - 1 bytes came first, the
  // delimiter is still unread in the stream.
  buffer[count] = '\0';
  return *this;
}

KDR_InStrStream::KDR_InStrStream(const void* buffer, uint32_t size,
                                 uint8_t byteOrder, uint32_t copy)
    : KDR_InStream(byteOrder),
      m_data(static_cast<const unsigned char*>(buffer)), m_size(size),
      m_position(0), m_ownsData(0) {
  // Without a copy the stream reads the caller's buffer, which must then outlive it.
  if (copy != 0) {
    unsigned char* own = new (std::nothrow) unsigned char[size == 0 ? 1 : size];
    if (own == nullptr) KDR_Except::MemoryException();
    if (size != 0) memcpy(own, buffer, size);
    m_data = own;
    m_ownsData = 1;
  }
}

KDR_InStrStream::~KDR_InStrStream() {
  if (m_ownsData != 0) delete[] m_data;
}

uint32_t KDR_InStrStream::Read(void* buffer, uint32_t count) {
  // A position set beyond the data leaves nothing to read.
  if (count > Remaining()) return 0;
  memcpy(buffer, m_data + m_position, count);
  m_position += count;
  return count;
}

// --- Output ----------------------------------------------------------------------

KDR_OutStream::~KDR_OutStream() = default;

KDR_OutStream& KDR_OutStream::operator<<(char v) {
  Write(&v, 1);
  return *this;
}

KDR_OutStream& KDR_OutStream::operator<<(unsigned char v) {
  Write(&v, 1);
  return *this;
}

KDR_OutStream& KDR_OutStream::operator<<(int16_t v) {
  if (Swapping()) v = KDR_Swap16(v);
  Write(&v, 2);
  return *this;
}

KDR_OutStream& KDR_OutStream::operator<<(uint16_t v) {
  if (Swapping()) v = KDR_Swap16(v);
  Write(&v, 2);
  return *this;
}

KDR_OutStream& KDR_OutStream::operator<<(int32_t v) {
  // The cast keeps the bit pattern, so both signs share the unsigned path.
  return *this << static_cast<uint32_t>(v);
}

KDR_OutStream& KDR_OutStream::operator<<(uint32_t v) {
  if (Swapping()) v = KDR_Swap32(v);
  Write(&v, 4);
  return *this;
}

KDR_OutStream& KDR_OutStream::operator<<(const char* text) {
  // The terminator is not written; ends() must follow if the text is to be extracted as a string.
  Write(text, static_cast<uint32_t>(strlen(text)));
  return *this;
}

KDR_OutStream& KDR_OutStream::operator<<(const KDR_String& s) {
  Write(s.GetBuffer(), s.GetLength());
  return *this;
}

KDR_OutStream& KDR_OutStream::ends() {
  char zero = '\0';
  Write(&zero, 1);
  return *this;
}

// Starts with no buffer; the first write that carries bytes allocates one.
KDR_OutStrStream::KDR_OutStrStream(uint8_t byteOrder)
    : KDR_OutStream(byteOrder), m_data(nullptr), m_capacity(0), m_size(0),
      m_growth(128), m_ownsData(1) {}

KDR_OutStrStream::KDR_OutStrStream(void* buffer, uint32_t capacity,
                                   uint8_t byteOrder)
    : KDR_OutStream(byteOrder), m_data(static_cast<unsigned char*>(buffer)),
      m_capacity(capacity), m_size(0), m_growth(128), m_ownsData(0) {}

KDR_OutStrStream::~KDR_OutStrStream() {
  if (m_ownsData != 0) delete[] m_data;
}

bool KDR_OutStrStream::Reserve(uint32_t extra) {
  // m_size never exceeds m_capacity, so this subtraction cannot wrap, while m_size + extra could.
  if (extra <= m_capacity - m_size) return true;
  if (m_ownsData == 0) return false;
  // With capacity 128, size 100 and extra 50, the step is 128 and the new capacity 256; with extra
  // 500 it is 628.
  uint32_t step = extra > m_growth ? extra : m_growth;
  // Added in 64 bits so that a total beyond 32 bits is caught instead of wrapping to a small
  // allocation.
  uint64_t capacity = uint64_t(m_capacity) + step;
  if (capacity > UINT32_MAX) KDR_Except::MemoryException();
  unsigned char* fresh = new (std::nothrow) unsigned char[capacity];
  if (fresh == nullptr) KDR_Except::MemoryException();
  if (m_size != 0) memcpy(fresh, m_data, m_size);
  delete[] m_data;
  m_data = fresh;
  m_capacity = uint32_t(capacity);
  return true;
}

uint32_t KDR_OutStrStream::Write(const void* buffer, uint32_t count) {
  // An empty write returns 0, the same value as a refused one.
  if (count == 0) return 0;
  if (count > m_capacity - m_size) {
    if (!Reserve(count)) return 0;
  }
  memcpy(m_data + m_size, buffer, count);
  m_size += count;
  return count;
}

bool KDR_OutStrStream::SetSize(uint32_t n) {
  // n - m_size is evaluated only when n is above the capacity, hence above m_size. Shrinking keeps
  // the buffer, and bytes gained by growing are not filled in here.
  if (n > m_capacity && !Reserve(n - m_size)) return false;
  m_size = n;
  return true;
}
