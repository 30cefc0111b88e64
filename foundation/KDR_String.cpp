/*
 * Implements a string that holds an exact-length, terminated buffer of its own. Changes of length
 * build a new buffer first, then release the old one and set pointer and length together; changes
 * that keep the length mostly work in place. Searches and comparisons rest on a few static byte
 * routines that take explicit lengths, so the members can handle embedded 0 bytes wherever they
 * pass m_length and not a measured length. Arguments given as a plain char pointer are measured
 * with strlen and so must be terminated and not null.
 */
#include "foundation/KDR_String.h"

#include <cctype>
#include <cstring>
#include <new>
#include <ostream>

#include "foundation/KDR_Except.h"

namespace {
// Shared by all strings of length 0, so it must never be written to or deleted.
char g_empty[1] = {'\0'};
}

// --- Buffer primitives -------------------------------------------------------

char* KDR_String::NewBuffer(uint32_t bytes) {
  char* p = new (std::nothrow) char[bytes];
  if (p == nullptr) KDR_Except::MemoryException();
  return p;
}

// A null text sets only the length and the terminator and leaves the other bytes for the caller to
// fill. Otherwise text may lie inside the current buffer, as when the trimming methods pass a part
// of it.
void KDR_String::AssignBuffer(const char* text, uint32_t n) {
  if (n == m_length) {
    // Same length, so the buffer is reused; memmove because text may overlap it.
    if (n != 0 && text != nullptr && text != m_data) memmove(m_data, text, n);
    return;
  }
  char* fresh = g_empty;
  if (n != 0) {
    fresh = NewBuffer(n + 1);
    if (text != nullptr) memcpy(fresh, text, n);
    fresh[n] = '\0';
  }
  // Only now may the old buffer go, since text may have pointed into it.
  FreeBuffer();
  m_data = fresh;
  m_length = n;
}

void KDR_String::AppendBuffer(const char* text, uint32_t n) {
  uint32_t total = m_length + n;
  // Nothing to add, so the existing buffer stays and pointers to it remain valid.
  if (total == 0 || n == 0) return;
  char* fresh = NewBuffer(total + 1);
  memcpy(fresh, m_data, m_length);
  memcpy(fresh + m_length, text, n);
  fresh[total] = '\0';
  // Both sources have been copied by now, which is what lets a string be appended to itself.
  FreeBuffer();
  m_data = fresh;
  m_length = total;
}

// Requires index + count to be at most m_length; nothing here checks it. Replacing 3 characters at
// index 2 of "abcdef" with "X" gives a total of 6 - 3 + 1 = 4 and joins "ab", "X" and "f".
void KDR_String::ReplaceBuffer(uint32_t index, uint32_t count,
                               const char* text, uint32_t n) {
  if (n == count) {
    if (n != 0) memmove(m_data + index, text, n);
    return;
  }
  uint32_t total = m_length - count + n;
  char* fresh = g_empty;
  if (total != 0) {
    fresh = NewBuffer(total + 1);
    memcpy(fresh, m_data, index);
    memcpy(fresh + index, text, n);
    memcpy(fresh + index + n, m_data + index + count,
           m_length - index - count);
    fresh[total] = '\0';
  }
  FreeBuffer();
  m_data = fresh;
  m_length = total;
}

void KDR_String::FreeBuffer() {
  // The length doubles as the ownership flag: non-zero means the buffer came from new. m_length
  // itself is left as it was, so a caller that goes on using the string must set it next.
  if (m_length != 0) {
    delete[] m_data;
    m_data = g_empty;
  }
}

// An empty pattern matches at start, even when start equals textLength. offset is written only on
// success.
bool KDR_String::FindBytes(const char* pattern, uint32_t patternLength,
                           const char* text, uint32_t textLength,
                           uint32_t start, uint32_t& offset) {
  // Written to avoid wrap-around for large start values.
  if (start > textLength || patternLength > textLength - start) return false;
  // The last place where the whole pattern still fits: offset 7 for a pattern of 3 in a text of
  // 10.
  const char* last = text + (textLength - patternLength);
  for (const char* p = text + start; p <= last; p = NextChar(p)) {
    if (memcmp(p, pattern, patternLength) == 0) {
      offset = static_cast<uint32_t>(p - text);
      return true;
    }
  }
  return false;
}

// Returns exactly -1, 0 or 1, which the ordering operators depend on. Lengths are explicit, so 0
// bytes are compared like others.
int KDR_String::CompareBytes(const char* a, uint32_t aLength, const char* b,
                             uint32_t bLength) {
  uint32_t n = aLength < bLength ? aLength : bLength;
  for (uint32_t k = 0; k < n; ++k) {
    unsigned char x = static_cast<unsigned char>(a[k]);
    unsigned char y = static_cast<unsigned char>(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}

int KDR_String::CompareBytesNoCase(const char* a, uint32_t aLength,
                                   const char* b, uint32_t bLength) {
  uint32_t n = aLength < bLength ? aLength : bLength;
  for (uint32_t k = 0; k < n; ++k) {
    // Signed, unlike CompareBytes: an upper-cased byte of 0x80 or more is negative here and sorts
    // before ASCII letters. The two orders must not be mixed in one sorted list.
    int d = static_cast<signed char>(ToUpper(a[k])) -
            static_cast<signed char>(ToUpper(b[k]));
    if (d != 0) return d < 0 ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}

// --- Character layer ----------------------------------------------------------

uint32_t KDR_String::StrLen(const char* text) {
  return static_cast<uint32_t>(strlen(text));
}

uint32_t KDR_String::FitLength(const char*, uint32_t length,
                               uint32_t bufferSize) {
  // Without this test, bufferSize - 1 would wrap to the largest value and the whole length would
  // seem to fit.
  if (bufferSize == 0) return 0;
  return length < bufferSize - 1 ? length : bufferSize - 1;
}

// The ctype functions accept only unsigned char values or EOF, and a plain char may be negative.
static unsigned char U(char c) { return static_cast<unsigned char>(c); }

bool KDR_String::IsDigit(char c) { return isdigit(U(c)) != 0; }
bool KDR_String::IsAlpha(char c) { return isalpha(U(c)) != 0; }
bool KDR_String::IsSpace(char c) { return isspace(U(c)) != 0; }
bool KDR_String::IsLower(char c) { return islower(U(c)) != 0; }
bool KDR_String::IsUpper(char c) { return isupper(U(c)) != 0; }
char KDR_String::ToLower(char c) {
  return IsUpper(c) ? static_cast<char>(tolower(U(c))) : c;
}
char KDR_String::ToUpper(char c) {
  return IsLower(c) ? static_cast<char>(toupper(U(c))) : c;
}

// --- Construction and assignment ------------------------------------------------

KDR_String::KDR_String() : m_length(0), m_data(g_empty) {}

// The string is made a valid empty one first, because AssignBuffer reads m_length and may free the
// old buffer.
KDR_String::KDR_String(const KDR_String& other)
    : m_length(0), m_data(g_empty) {
  AssignBuffer(other.m_data, other.m_length);
}

KDR_String::KDR_String(const char* text) : m_length(0), m_data(g_empty) {
  AssignBuffer(text, StrLen(text));
}

KDR_String::KDR_String(const char* text, uint32_t length)
    : m_length(0), m_data(g_empty) {
  AssignBuffer(text, length);
}

KDR_String::~KDR_String() { FreeBuffer(); }

KDR_String& KDR_String::operator=(const KDR_String& other) {
  // Buffers are not shared, so equal pointers mean self-assignment or two empty strings; neither
  // needs work.
  if (other.m_data != m_data) AssignBuffer(other.m_data, other.m_length);
  return *this;
}

KDR_String& KDR_String::operator=(const char* text) {
  if (text != m_data) AssignBuffer(text, StrLen(text));
  return *this;
}

KDR_String& KDR_String::operator=(char c) {
  char bytes[2];
  // The length comes from CharToBytes, not from strlen, which is how a NUL character can still
  // give length 1.
  AssignBuffer(bytes, CharToBytes(c, bytes));
  return *this;
}

KDR_String& KDR_String::operator+=(const KDR_String& other) {
  AppendBuffer(other.m_data, other.m_length);
  return *this;
}

KDR_String& KDR_String::operator+=(const char* text) {
  AppendBuffer(text, StrLen(text));
  return *this;
}

KDR_String& KDR_String::operator+=(char c) {
  char bytes[2];
  AppendBuffer(bytes, CharToBytes(c, bytes));
  return *this;
}

KDR_String operator+(const KDR_String& a, const KDR_String& b) {
  KDR_String r(a);
  r += b;
  return r;
}

KDR_String operator+(const KDR_String& a, const char* b) {
  KDR_String r(a);
  r += b;
  return r;
}

KDR_String operator+(const char* a, const KDR_String& b) {
  KDR_String r(a);
  r += b;
  return r;
}

std::ostream& operator<<(std::ostream& out, const KDR_String& s) {
  // An unformatted write: embedded 0 bytes are sent too, and the stream's width and fill settings
  // have no effect.
  return out.write(s.GetBuffer(), s.GetLength());
}

// --- Comparisons -------------------------------------------------------------------

int KDR_String::Compare(const KDR_String& other) const {
  return CompareBytes(m_data, m_length, other.m_data, other.m_length);
}
int KDR_String::Compare(const char* text) const {
  return CompareBytes(m_data, m_length, text, StrLen(text));
}
int KDR_String::CompareNoCase(const KDR_String& other) const {
  return CompareBytesNoCase(m_data, m_length, other.m_data, other.m_length);
}
int KDR_String::CompareNoCase(const char* text) const {
  return CompareBytesNoCase(m_data, m_length, text, StrLen(text));
}

// Over the prefix's length: a string shorter than the prefix meets its own
// terminator first, which orders it before the prefix.
int KDR_String::ComparePartial(const char* prefix) const {
  return ComparePartial(m_data, prefix);
}
int KDR_String::ComparePartialNoCase(const KDR_String& prefix) const {
  return ComparePartialNoCase(m_data, prefix.m_data);
}
int KDR_String::ComparePartialNoCase(const char* prefix) const {
  return ComparePartialNoCase(m_data, prefix);
}

int KDR_String::Compare(const char* a, const char* b) {
  return CompareBytes(a, StrLen(a), b, StrLen(b));
}
int KDR_String::CompareNoCase(const char* a, const char* b) {
  return CompareBytesNoCase(a, StrLen(a), b, StrLen(b));
}
// "abcdef" against "abc" compares 3 bytes and gives 0. "ab" against "abc" also compares 3 bytes,
// the last being the terminator against 'c', and gives -1.
int KDR_String::ComparePartial(const char* text, const char* prefix) {
  uint32_t n = StrLen(prefix);
  uint32_t t = StrLen(text);
  // Bytes past the text's terminator are never read: the terminator
  // itself is compared and decides.
  return CompareBytes(text, t < n ? t + 1 : n, prefix, n);
}
int KDR_String::ComparePartialNoCase(const char* text, const char* prefix) {
  uint32_t n = StrLen(prefix);
  uint32_t t = StrLen(text);
  return CompareBytesNoCase(text, t < n ? t + 1 : n, prefix, n);
}

bool operator==(const KDR_String& a, const KDR_String& b) {
  return a.Compare(b) == 0;
}
bool operator==(const KDR_String& a, const char* b) {
  return a.Compare(b) == 0;
}
bool operator!=(const KDR_String& a, const KDR_String& b) {
  return a.Compare(b) != 0;
}
bool operator!=(const KDR_String& a, const char* b) {
  return a.Compare(b) != 0;
}
bool operator<(const KDR_String& a, const KDR_String& b) {
  // Tests for the exact value -1, so Compare must keep returning -1, 0 or 1 and not just some
  // negative number.
  return a.Compare(b) == -1;
}
bool operator>(const KDR_String& a, const KDR_String& b) {
  return a.Compare(b) == 1;
}

// --- Searching ------------------------------------------------------------------------

bool KDR_String::Find(const char* text, uint32_t& pos) const {
  return Find(text, 0u, pos);
}

// pos is left alone when nothing is found. An empty text is found at start, provided start is not
// beyond the end.
bool KDR_String::Find(const char* text, uint32_t start, uint32_t& pos) const {
  uint32_t offset;
  if (!FindBytes(text, StrLen(text), m_data, m_length, start, offset))
    return false;
  pos = SizeToLength(m_data, offset);
  return true;
}

bool KDR_String::Find(char c, uint32_t& pos) const { return Find(c, 0u, pos); }

bool KDR_String::Find(char c, uint32_t start, uint32_t& pos) const {
  char bytes[2];
  uint32_t n = CharToBytes(c, bytes);
  uint32_t offset;
  // The search covers m_length bytes, so a NUL is found only if it is embedded, never as the
  // terminator.
  if (!FindBytes(bytes, n, m_data, m_length, start, offset)) return false;
  pos = offset;
  return true;
}

bool KDR_String::ReverseFind(char c, uint32_t& pos) const {
  if (m_length == 0) return false;
  // Begins one past the last character and steps back before each test, so index 0 is still
  // examined before the loop ends.
  const char* p = m_data + m_length;
  while (p != m_data) {
    p = PrevChar(m_data, p);
    if (*p == c) {
      pos = static_cast<uint32_t>(p - m_data);
      return true;
    }
  }
  return false;
}

// The set is measured by its terminator, so a NUL character is never a member.
static bool InSet(const char* set, char c) {
  char bytes[2];
  uint32_t n = KDR_String::CharToBytes(c, bytes);
  uint32_t offset;
  return KDR_String::FindBytes(bytes, n, set, KDR_String::StrLen(set), 0,
                               offset);
}

// Reports the earliest position in this string; the order of characters within the set does not
// matter.
bool KDR_String::FindOneOf(const char* set, uint32_t& pos) const {
  for (uint32_t i = 0; i < m_length; ++i) {
    if (InSet(set, m_data[i])) {
      pos = i;
      return true;
    }
  }
  return false;
}

bool KDR_String::Find(const char* text, const char* pattern, uint32_t& pos) {
  return FindBytes(pattern, StrLen(pattern), text, StrLen(text), 0, pos);
}

bool KDR_String::Find(const char* text, char c, uint32_t& pos) {
  char bytes[2];
  uint32_t n = CharToBytes(c, bytes);
  return FindBytes(bytes, n, text, StrLen(text), 0, pos);
}

// --- Parts --------------------------------------------------------------------------------

KDR_String KDR_String::Mid(uint32_t start, uint32_t count) const {
  if (start >= m_length) return KDR_String();
  // Compared by subtraction because start + count could wrap: start 2 with the largest possible
  // count on 5 characters gives the last 3.
  if (count > m_length - start) count = m_length - start;
  return KDR_String(m_data + start, count);
}

KDR_String KDR_String::Mid(uint32_t start) const {
  if (start >= m_length) return KDR_String();
  return KDR_String(m_data + start, m_length - start);
}

KDR_String KDR_String::Left(uint32_t n) const {
  return KDR_String(m_data, n < m_length ? n : m_length);
}

KDR_String KDR_String::Right(uint32_t n) const {
  if (n > m_length) n = m_length;
  return KDR_String(m_data + m_length - n, n);
}

// Takes the leading run only: "12a3" with the set "0123456789" gives "12", and a first character
// outside the set gives an empty string.
KDR_String KDR_String::SpanIncluding(const char* set) const {
  uint32_t i = 0;
  while (i < m_length && InSet(set, m_data[i])) ++i;
  return KDR_String(m_data, i);
}

// The complement: "name=value" with "=" gives "name", and a string with no character from the set
// comes back whole.
KDR_String KDR_String::SpanExcluding(const char* set) const {
  uint32_t i = 0;
  while (i < m_length && !InSet(set, m_data[i])) ++i;
  return KDR_String(m_data, i);
}

// --- Changes in place -----------------------------------------------------------------------

KDR_String& KDR_String::MakeUpper() {
  // Runs to the first 0 byte, not to m_length. For an empty string it stops before writing, which
  // keeps the shared empty text untouched.
  for (char* p = m_data; *p != '\0'; ++p) *p = ToUpper(*p);
  return *this;
}

KDR_String& KDR_String::MakeLower() {
  for (char* p = m_data; *p != '\0'; ++p) *p = ToLower(*p);
  return *this;
}

KDR_String& KDR_String::TrimLeft() {
  uint32_t i = 0;
  while (i < m_length && IsSpace(m_data[i])) ++i;
  // The source is the tail of this very buffer, which AssignBuffer allows. Text of spaces only
  // ends up with length 0.
  if (i != 0) AssignBuffer(m_data + i, m_length - i);
  return *this;
}

KDR_String& KDR_String::TrimRight() {
  uint32_t n = m_length;
  while (n > 0 && IsSpace(m_data[n - 1])) --n;
  if (n != m_length) AssignBuffer(m_data, n);
  return *this;
}

KDR_String& KDR_String::Trim() {
  TrimLeft();
  return TrimRight();
}

// The characters become terminated texts that ReplaceAll measures, so a NUL as from changes
// nothing, and a NUL as to removes each match: '-' in "a-b" leaves "ab".
KDR_String& KDR_String::Replace(char from, char to) {
  char f[2], t[2];
  CharToBytes(from, f);
  CharToBytes(to, t);
  return ReplaceAll(f, t);
}

KDR_String& KDR_String::Replace(uint32_t index, uint32_t count,
                                const char* text) {
  ReplaceBuffer(index, count, text, StrLen(text));
  return *this;
}

bool KDR_String::ReplaceFirst(const char* find, uint32_t start,
                              const char* with) {
  uint32_t f = StrLen(find);
  uint32_t offset;
  // An empty find text is refused here, because FindBytes would report a match at start.
  if (f == 0 || !FindBytes(find, f, m_data, m_length, start, offset))
    return false;
  ReplaceBuffer(offset, f, with, StrLen(with));
  return true;
}

KDR_String& KDR_String::ReplaceAll(const char* find, const char* with) {
  uint32_t f = StrLen(find);
  uint32_t w = StrLen(with);
  // An empty find text would match at one place forever.
  if (f == 0) return *this;
  uint32_t offset;
  // Equal lengths let each match be overwritten in place without allocating.
  if (f == w) {
    uint32_t o = 0;
    while (FindBytes(find, f, m_data, m_length, o, offset)) {
      memcpy(m_data + offset, with, w);
      // Continues after the inserted text, so a replacement that contains the find text is not
      // replaced again.
      o = offset + w;
    }
    return *this;
  }
  uint32_t k = 0;
  // The first pass only counts matches, so that the exact size can be allocated once. Matches do
  // not overlap: "aaa" holds "aa" once.
  for (uint32_t o = 0; FindBytes(find, f, m_data, m_length, o, offset);
       o = offset + f)
    ++k;
  if (k == 0) return *this;
  // Replacing "," by "; " in "a,b,c" gives 5 - 1 * 2 + 2 * 2 = 7, the length of "a; b; c".
  uint32_t total = m_length - f * k + w * k;
  char* fresh = g_empty;
  if (total != 0) {
    fresh = NewBuffer(total + 1);
    char* out = fresh;
    uint32_t o = 0;
    // Must step exactly as the counting pass did, or the bytes written would not add up to total.
    // Each round copies the gap before a match, then the replacement.
    while (FindBytes(find, f, m_data, m_length, o, offset)) {
      memcpy(out, m_data + o, offset - o);
      out += offset - o;
      memcpy(out, with, w);
      out += w;
      o = offset + f;
    }
    // The rest after the last match.
    memcpy(out, m_data + o, m_length - o);
    fresh[total] = '\0';
  }
  FreeBuffer();
  m_data = fresh;
  m_length = total;
  return *this;
}

KDR_String& KDR_String::TruncateToSize(uint32_t bufferSize) {
  if (bufferSize == 0) return *this;
  uint32_t n = FitLength(m_data, m_length, bufferSize);
  // Skipped when everything fits, so the buffer and pointers to it stay valid.
  if (n != m_length) AssignBuffer(m_data, n);
  return *this;
}

// The character found is dropped too: "key=value" at '=' becomes "key". Without a match the string
// is unchanged.
KDR_String& KDR_String::TruncateAt(char c) {
  uint32_t pos;
  if (Find(c, pos)) AssignBuffer(m_data, pos);
  return *this;
}

KDR_String& KDR_String::TruncateAtOneOf(const char* set) {
  uint32_t pos;
  if (FindOneOf(set, pos)) AssignBuffer(m_data, pos);
  return *this;
}

KDR_String& KDR_String::Fill(uint32_t n, char c) {
  if (n == 0) {
    // Releases the old text and returns to the shared empty one; nothing is read from the null
    // pointer for a length of 0.
    AssignBuffer(nullptr, 0);
    return *this;
  }
  char* fresh = NewBuffer(n + 1);
  memset(fresh, c, n);
  fresh[n] = '\0';
  // The new buffer is complete before the old one goes, so a failed allocation leaves the string
  // as it was.
  FreeBuffer();
  m_data = fresh;
  m_length = n;
  return *this;
}

KDR_String& KDR_String::GetTruncated(char* buffer, uint32_t bufferSize) {
  if (bufferSize == 0) return *this;
  TruncateToSize(bufferSize);
  // After the truncation m_length + 1 is at most bufferSize, so the terminator is copied along
  // with the text. With a bufferSize of 4, "abcdef" is cut to "abc" and 4 bytes are copied.
  memcpy(buffer, m_data, m_length + 1);
  return *this;
}

void KDR_String::CopyToBuffer(char* buffer, uint32_t bufferSize) const {
  if (bufferSize == 0) return;
  // Only the copied length is limited; unlike GetTruncated, the string keeps its full text.
  uint32_t n = FitLength(m_data, m_length, bufferSize);
  memcpy(buffer, m_data, n);
  buffer[n] = '\0';
}
