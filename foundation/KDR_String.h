// KDR_String: the text type of the class-based code.
//
// Single-byte text with an explicit length and an always terminated buffer.
// A string of length n > 0 owns exactly n + 1 bytes (array new); length 0
// owns nothing and points at a static empty text. Buffers are never shared
// and there is no spare capacity: every change of length allocates anew,
// always before the old buffer is released, so a string may be given a part
// of its own text. Allocation failures throw KDR_Except::MemoryException.
// Positions and counts are characters; the character-size layer below maps
// them to bytes (an identity for single-byte text).
//
// Numbered messages (LoadString) and placeholder expansion (FormatMessage)
// are members too; they are implemented with the message table.
#ifndef QV_FOUNDATION_KDR_STRING_H
#define QV_FOUNDATION_KDR_STRING_H

#include <cstdarg>
#include <cstdint>
#include <iosfwd>

class KDR_String {
 public:
  KDR_String();
  KDR_String(const KDR_String& other);
  KDR_String(const char* text);
  KDR_String(const char* text, uint32_t length);
  ~KDR_String();

  KDR_String& operator=(const KDR_String& other);
  KDR_String& operator=(const char* text);
  KDR_String& operator=(char c);  // length 1 for every byte, NUL included
  KDR_String& operator+=(const KDR_String& other);
  KDR_String& operator+=(const char* text);
  KDR_String& operator+=(char c);

  const char* GetBuffer() const { return m_data; }
  uint32_t GetLength() const { return m_length; }
  bool IsEmpty() const { return m_length == 0; }
  uint32_t GetByteSize(bool withTerminator) const {
    return m_length + (withTerminator ? 1 : 0);
  }
  char GetAt(uint32_t index) const { return m_data[index]; }

  // --- Comparisons: -1, 0 or 1 -------------------------------------------
  int Compare(const KDR_String& other) const;
  int Compare(const char* text) const;
  int CompareNoCase(const KDR_String& other) const;
  int CompareNoCase(const char* text) const;
  int ComparePartial(const char* prefix) const;
  int ComparePartialNoCase(const KDR_String& prefix) const;
  int ComparePartialNoCase(const char* prefix) const;
  static int Compare(const char* a, const char* b);
  static int CompareNoCase(const char* a, const char* b);
  static int ComparePartial(const char* text, const char* prefix);
  static int ComparePartialNoCase(const char* text, const char* prefix);

  // --- Searching: true and the position when found -------------------------
  bool Find(const char* text, uint32_t& pos) const;
  bool Find(const char* text, uint32_t start, uint32_t& pos) const;
  // Resolves Find(text, 3, pos) against the static Find(text, char, pos).
  bool Find(const char* text, int start, uint32_t& pos) const {
    return Find(text, static_cast<uint32_t>(start), pos);
  }
  bool Find(char c, uint32_t& pos) const;
  bool Find(char c, uint32_t start, uint32_t& pos) const;
  bool ReverseFind(char c, uint32_t& pos) const;
  bool FindOneOf(const char* set, uint32_t& pos) const;
  static bool Find(const char* text, const char* pattern, uint32_t& pos);
  static bool Find(const char* text, char c, uint32_t& pos);

  // --- Parts, as new strings -------------------------------------------------
  KDR_String Mid(uint32_t start, uint32_t count) const;
  KDR_String Mid(uint32_t start) const;
  KDR_String Left(uint32_t n) const;
  KDR_String Right(uint32_t n) const;
  KDR_String SpanIncluding(const char* set) const;
  KDR_String SpanExcluding(const char* set) const;

  // --- Changes in place --------------------------------------------------------
  KDR_String& MakeUpper();
  KDR_String& MakeLower();
  KDR_String& TrimLeft();
  KDR_String& TrimRight();
  KDR_String& Trim();
  KDR_String& Replace(char from, char to);
  // index + count must lie within the string.
  KDR_String& Replace(uint32_t index, uint32_t count, const char* text);
  bool ReplaceFirst(const char* find, uint32_t start, const char* with);
  // An empty find text changes nothing.
  KDR_String& ReplaceAll(const char* find, const char* with);
  // Keeps what fits with its terminator into bufferSize bytes; 0 changes
  // nothing.
  KDR_String& TruncateToSize(uint32_t bufferSize);
  KDR_String& TruncateAt(char c);
  KDR_String& TruncateAtOneOf(const char* set);
  KDR_String& Fill(uint32_t n, char c);
  // Truncates the string itself, then copies it into the buffer; a
  // bufferSize of 0 writes nothing.
  KDR_String& GetTruncated(char* buffer, uint32_t bufferSize);
  // Copies what fits and a terminator; a bufferSize of 0 writes nothing.
  void CopyToBuffer(char* buffer, uint32_t bufferSize) const;

  // --- Messages (see KDR_MessageTable.h) ----------------------------------------
  KDR_String& LoadString(uint16_t id);
  KDR_String& FormatMessage(uint16_t id, ...);
  KDR_String& FormatMessage(const KDR_String& format, ...);
  KDR_String& FormatMessageV(uint16_t id, va_list args);
  KDR_String& FormatMessageV(const KDR_String& format, va_list args);
  static const char* GetOpenQuote();
  static const char* GetCloseQuote();

  // --- Character-size layer ----------------------------------------------------
  static uint32_t SizeToByteSize(uint32_t n) { return n; }
  static uint32_t SizeToLength(const char*, uint32_t n) { return n; }
  static uint32_t LengthToSize(const char*, uint32_t n) { return n; }
  static const char* NextChar(const char* p) { return p + 1; }
  static const char* PrevChar(const char*, const char* p) { return p - 1; }
  static uint32_t GetCharSize() { return 1; }
  static uint32_t CharToBytes(char c, char* out) {
    out[0] = c;
    out[1] = '\0';
    return 1;
  }
  static uint32_t GetChar(const char* p, char* c) {
    *c = *p;
    return 1;
  }
  static uint32_t StrLen(const char* text);
  static uint32_t GetByteSize(const char* text) {
    return SizeToByteSize(StrLen(text));
  }
  // The longest prefix that fits with its terminator into bufferSize bytes;
  // 0 for a bufferSize of 0.
  static uint32_t FitLength(const char* text, uint32_t length,
                            uint32_t bufferSize);

  // --- Character classes (current locale; the byte is used unsigned) --------
  static bool IsDigit(char c);
  static bool IsAlpha(char c);
  static bool IsSpace(char c);
  static bool IsLower(char c);
  static bool IsUpper(char c);
  static char ToLower(char c);
  static char ToUpper(char c);

  // --- Buffer primitives ---------------------------------------------------------
  void AssignBuffer(const char* text, uint32_t n);
  void AppendBuffer(const char* text, uint32_t n);
  void ReplaceBuffer(uint32_t index, uint32_t count, const char* text,
                     uint32_t n);
  void FreeBuffer();
  static bool FindBytes(const char* pattern, uint32_t patternLength,
                        const char* text, uint32_t textLength, uint32_t start,
                        uint32_t& offset);
  // Unsigned byte order; the shorter operand first on a common prefix.
  static int CompareBytes(const char* a, uint32_t aLength, const char* b,
                          uint32_t bLength);
  // Upper-cased bytes ordered as signed values.
  static int CompareBytesNoCase(const char* a, uint32_t aLength,
                                const char* b, uint32_t bLength);

 private:
  static char* NewBuffer(uint32_t bytes);

  uint32_t m_length;
  char* m_data;
};

KDR_String operator+(const KDR_String& a, const KDR_String& b);
KDR_String operator+(const KDR_String& a, const char* b);
KDR_String operator+(const char* a, const KDR_String& b);
bool operator==(const KDR_String& a, const KDR_String& b);
bool operator==(const KDR_String& a, const char* b);
bool operator!=(const KDR_String& a, const KDR_String& b);
bool operator!=(const KDR_String& a, const char* b);
bool operator<(const KDR_String& a, const KDR_String& b);
bool operator>(const KDR_String& a, const KDR_String& b);
std::ostream& operator<<(std::ostream& out, const KDR_String& s);

#endif
