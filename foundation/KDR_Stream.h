// Binary streams over memory. Values are laid end to end with no header or
// alignment. Byte order 2 is the host's own; any other value swaps every
// 16- and 32-bit value on its way in or out (bytes and text never).
//
// A read asking for more bytes than remain reads nothing and leaves the
// target as it was. Strings are read up to and including a 0 byte, and
// never past the end of the data. An owning output stream grows by at
// least its growth step (128); a stream over a caller's buffer never grows
// and refuses a write that does not fit.
#ifndef QV_FOUNDATION_KDR_STREAM_H
#define QV_FOUNDATION_KDR_STREAM_H

#include <cstdint>

class KDR_String;

enum : uint8_t { KDR_BYTEORDER_HOST = 2 };

uint16_t KDR_Swap16(uint16_t v);
int16_t KDR_Swap16(int16_t v);
uint32_t KDR_Swap32(uint32_t v);

class KDR_InStream {
 public:
  explicit KDR_InStream(uint8_t byteOrder) : m_byteOrder(byteOrder) {}
  virtual ~KDR_InStream();

  virtual uint8_t GetByteOrder() const { return m_byteOrder; }
  virtual KDR_InStream& SetByteOrder(uint8_t order) {
    m_byteOrder = order;
    return *this;
  }
  // Reads count bytes, or nothing when fewer remain; returns the bytes read.
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  // Reads bytes until the delimiter (stored and consumed; count = bytes
  // before it, true) or max bytes (count = max, false) or the end of the
  // data (count = bytes read, false).
  virtual bool ReadUntil(char* buffer, uint32_t max, char delimiter,
                         uint32_t& count);
  virtual KDR_InStream& Sync() { return DoSync(); }
  virtual KDR_InStream& DoSync() = 0;

  KDR_InStream& operator>>(char& v);
  KDR_InStream& operator>>(unsigned char& v);
  KDR_InStream& operator>>(int16_t& v);
  KDR_InStream& operator>>(uint16_t& v);
  KDR_InStream& operator>>(int32_t& v);
  KDR_InStream& operator>>(uint32_t& v);
  KDR_InStream& operator>>(KDR_String& s);
  KDR_InStream& operator>>(KDR_InStream& (*f)(KDR_InStream&)) {
    return f(*this);
  }
  // At most size - 1 bytes up to the delimiter, then a 0 byte.
  KDR_InStream& get(char* buffer, uint32_t size, char delimiter);

 protected:
  bool Swapping() const { return m_byteOrder != KDR_BYTEORDER_HOST; }

 private:
  uint8_t m_byteOrder;
};

class KDR_OutStream {
 public:
  explicit KDR_OutStream(uint8_t byteOrder) : m_byteOrder(byteOrder) {}
  virtual ~KDR_OutStream();

  virtual uint8_t GetByteOrder() const { return m_byteOrder; }
  virtual KDR_OutStream& SetByteOrder(uint8_t order) {
    m_byteOrder = order;
    return *this;
  }
  // Writes count bytes; returns the bytes written (0 when refused).
  virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
  virtual KDR_OutStream& Sync() { return DoSync(); }
  virtual KDR_OutStream& DoSync() = 0;

  KDR_OutStream& operator<<(char v);
  KDR_OutStream& operator<<(unsigned char v);
  KDR_OutStream& operator<<(int16_t v);
  KDR_OutStream& operator<<(uint16_t v);
  KDR_OutStream& operator<<(int32_t v);
  KDR_OutStream& operator<<(uint32_t v);
  KDR_OutStream& operator<<(const char* text);
  KDR_OutStream& operator<<(const KDR_String& s);
  KDR_OutStream& operator<<(KDR_OutStream& (*f)(KDR_OutStream&, int)) {
    return f(*this, 1);
  }
  // One 0 byte: the terminator the string extraction expects.
  KDR_OutStream& ends();

 protected:
  bool Swapping() const { return m_byteOrder != KDR_BYTEORDER_HOST; }

 private:
  uint8_t m_byteOrder;
};

class KDR_InStrStream : public KDR_InStream {
 public:
  // copy non-zero: the stream reads its own copy of the buffer.
  KDR_InStrStream(const void* buffer, uint32_t size, uint8_t byteOrder,
                  uint32_t copy);
  ~KDR_InStrStream() override;
  KDR_InStrStream(const KDR_InStrStream&) = delete;
  KDR_InStrStream& operator=(const KDR_InStrStream&) = delete;

  uint32_t Read(void* buffer, uint32_t count) override;
  KDR_InStream& DoSync() override { return *this; }
  void SetPosition(uint32_t position) { m_position = position; }
  uint32_t GetPosition() const { return m_position; }
  uint32_t GetSize() const { return m_size; }
  uint32_t Remaining() const {
    return m_position < m_size ? m_size - m_position : 0;
  }

 private:
  const unsigned char* m_data;
  uint32_t m_size;
  uint32_t m_position;
  uint32_t m_ownsData;
};

class KDR_OutStrStream : public KDR_OutStream {
 public:
  explicit KDR_OutStrStream(uint8_t byteOrder);
  KDR_OutStrStream(void* buffer, uint32_t capacity, uint8_t byteOrder);
  ~KDR_OutStrStream() override;
  KDR_OutStrStream(const KDR_OutStrStream&) = delete;
  KDR_OutStrStream& operator=(const KDR_OutStrStream&) = delete;

  uint32_t Write(const void* buffer, uint32_t count) override;
  KDR_OutStream& DoSync() override { return *this; }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetCapacity() const { return m_capacity; }
  const unsigned char* GetBuffer() const { return m_data; }
  // Grows to hold n bytes when needed, then makes n the size; false (and
  // nothing changed) when a caller's buffer is too small.
  bool SetSize(uint32_t n);
  void SetGrowth(uint16_t growth) { m_growth = growth; }

 private:
  bool Reserve(uint32_t extra);

  unsigned char* m_data;
  uint32_t m_capacity;
  uint32_t m_size;
  uint16_t m_growth;
  uint32_t m_ownsData;
};

#endif
