// Text and memory utilities.
#include "lib/base/bk_text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "lib/base/bk_list.h"
#include "lib/base/errlog.h"

void StrReverse(char* buffer, uint32_t n) {
  // The guard also keeps n - 1 from wrapping round for n = 0.
  if (buffer == nullptr || n < 2) return;
  for (uint32_t i = 0, j = n - 1; i < j; ++i, --j) {
    char t = buffer[i];
    buffer[i] = buffer[j];
    buffer[j] = t;
  }
}

// The count returned is also the offset at which a caller can append the next piece, as no NUL is
// written.
uint32_t StrCopyCount(const char* source, char* destination) {
  uint32_t n = 0;
  while (source[n] != '\0') {
    destination[n] = source[n];
    ++n;
  }
  return n;
}

// Digits come out lowest first and are then turned round: 26 in base 'X' gives 'A', '1' and ends
// as "1A". The do loop runs at least once, so 0 gives "0". A base other than 'X' or 'O' means
// decimal. The longest result is 11 characters, for octal.
uint32_t NumToText(uint32_t value, char* buffer, char base) {
  static const char kDigits[] = "0123456789ABCDEF";
  uint32_t radix = base == 'X' ? 16 : base == 'O' ? 8 : 10;
  uint32_t n = 0;
  do {
    buffer[n++] = kDigits[value % radix];
    value /= radix;
  } while (value != 0);
  StrReverse(buffer, n);
  return n;
}

// Text that does not fit loses its tail: 0x1234 with prefix "Ox" and size 5 becomes "Ox12". The
// result is still 4, the full digit count without the prefix, so it does not tell how much was
// stored.
static uint32_t NumToTextSized(char* destination, uint32_t value,
                               uint32_t size, const char* prefix, char base) {
  char digits[16];
  uint32_t count = NumToText(value, digits, base);
  if (destination == nullptr || size == 0) return count;
  memset(destination, 0, size);
  uint32_t room = size - 1;
  uint32_t pos = 0;
  for (const char* p = prefix; *p != '\0' && pos < room; ++p)
    destination[pos++] = *p;
  for (uint32_t i = 0; i < count && pos < room; ++i)
    destination[pos++] = digits[i];
  return count;
}

uint32_t NumToHexText(char* destination, uint32_t value, uint32_t size) {
  return NumToTextSized(destination, value, size, "Ox", 'X');
}

uint32_t NumToDecText(char* destination, uint32_t value, uint32_t size) {
  return NumToTextSized(destination, value, size, "", 'D');
}

uint32_t HexText8(uint32_t value, char* buffer) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Filled from the right, one digit per 4 bits, so short values keep their leading zeros: 0x1A2B
  // gives "00001A2B".
  for (int i = 7; i >= 0; --i) {
    buffer[i] = kDigits[value & 0xF];
    value >>= 4;
  }
  return 8;
}

uint32_t HexText2(uint8_t value, char* buffer) {
  static const char kDigits[] = "0123456789ABCDEF";
  buffer[0] = kDigits[value >> 4];
  buffer[1] = kDigits[value & 0xF];
  return 2;
}

// The buffer needs up to 11 characters, for "-2147483648", and gets no NUL.
uint32_t IntToText(int32_t value, char* buffer) {
  if (value >= 0) return NumToText(static_cast<uint32_t>(value), buffer, 'D');
  buffer[0] = '-';
  // Negate in unsigned arithmetic so INT32_MIN does not overflow.
  uint32_t magnitude = 0u - static_cast<uint32_t>(value);
  return 1 + NumToText(magnitude, buffer + 1, 'D');
}

// --- Growable text buffer ---------------------------------------------------

uint32_t KDR_ExtstrInit(KDR_Extstr* buffer, uint32_t size) {
  if (size == 0) size = 256;
  // The zeroed block makes the text a valid empty string from the start.
  buffer->text = static_cast<char*>(calloc(size, 1));
  buffer->length = 0;
  if (buffer->text == nullptr) {
    buffer->capacity = 0;
    WriteErrLog(ERRLOG_MASTER, KDR_EXTSTR_NOMEM, nullptr);
    return KDR_EXTSTR_NOMEM;
  }
  buffer->capacity = size;
  return 0;
}

uint32_t KDR_ExtstrAdd(KDR_Extstr* buffer, const char* text) {
  if (text == nullptr) return 0;
  return KDR_ExtstrAddN(buffer, text, static_cast<uint32_t>(strlen(text)));
}

// The text must not lie inside the buffer itself, because realloc may move the block before the
// copy. A buffer that was freed, or whose allocation failed, can be filled again: its null text
// and zero capacity make realloc allocate a new block.
uint32_t KDR_ExtstrAddN(KDR_Extstr* buffer, const char* text, uint32_t n) {
  if (text == nullptr || n == 0) return 0;
  // Bytes missing, with one for the NUL, in 64 bits so that the sum cannot overflow. Length 250,
  // capacity 256 and n = 10 give 5.
  int64_t excess = static_cast<int64_t>(n) + buffer->length -
                   static_cast<int64_t>(buffer->capacity) + 1;
  if (excess > 0) {
    // Growth goes in steps of 256: an excess of 5 adds 256 bytes, an excess of 256 adds 512.
    uint64_t growth = ((static_cast<uint64_t>(excess) >> 8) + 1) * 256;
    uint64_t wanted = buffer->capacity + growth;
    char* grown = wanted > UINT32_MAX
                      ? nullptr
                      : static_cast<char*>(realloc(buffer->text, wanted));
    // A failed realloc leaves the old block alone, so the buffer keeps its text and stays usable.
    // A size beyond 32 bits counts as a failure because capacity could not hold it.
    if (grown == nullptr) {
      WriteErrLog(ERRLOG_MASTER, KDR_EXTSTR_NOMEM, nullptr);
      return KDR_EXTSTR_NOMEM;
    }
    buffer->text = grown;
    buffer->capacity = static_cast<uint32_t>(wanted);
  }
  memcpy(buffer->text + buffer->length, text, n);
  buffer->length += n;
  buffer->text[buffer->length] = '\0';
  return 0;
}

uint32_t KDR_ExtstrFree(KDR_Extstr* buffer) {
  if (buffer->text == nullptr) return 0;
  free(buffer->text);
  // Clearing the pointer lets a second call return at the test above instead of freeing the block
  // twice.
  buffer->text = nullptr;
  buffer->length = 0;
  buffer->capacity = 0;
  return 0;
}

// --- Bounded copies and memory ---------------------------------------------

void BK_MemCopy(void* destination, const void* source, uint32_t n) {
  // Copies from the last byte down, so overlapping blocks work when the destination lies above the
  // source. With the destination below, source bytes would be overwritten before they are read.
  unsigned char* d = static_cast<unsigned char*>(destination);
  const unsigned char* s = static_cast<const unsigned char*>(source);
  while (n > 0) {
    --n;
    d[n] = s[n];
  }
}

void BK_StrNCopy(char* destination, const char* source, uint32_t n) {
  if (n == 0) return;
  uint32_t i = 0;
  for (; i < n && source[i] != '\0'; ++i) destination[i] = source[i];
  // No NUL was met within n bytes, so the last character copied gives way to one: "abcd" with n =
  // 4 becomes "abc".
  if (i == n) {
    destination[n - 1] = '\0';
    return;
  }
  for (; i < n; ++i) destination[i] = '\0';
}

// Here n is the size of the whole destination, not the number of characters to add as in strncat.
// A destination without a NUL in its n bytes is left unchanged.
void BK_StrNCat(char* destination, const char* source, uint32_t n) {
  uint32_t end = 0;
  while (end < n && destination[end] != '\0') ++end;
  if (end == n) return;
  BK_StrNCopy(destination + end, source, n - end);
}

void BK_MemSet(void* destination, int value, uint32_t n) {
  memset(destination, value, n);
}

// --- Delimiter scanning ------------------------------------------------------

int BK_CharInSet(char c, const char* set) {
  if (c == '\0') return 1;
  return strchr(set, c) != nullptr ? 1 : 0;
}

// There is no bound: the destination must hold everything before the first delimiter, plus the
// NUL.
char* BK_StrCopyUntil(char* destination, const char* source, const char* set) {
  uint32_t i = 0;
  for (; !BK_CharInSet(source[i], set); ++i) destination[i] = source[i];
  destination[i] = '\0';
  return destination;
}

char* BK_StrNCopyUntil(char* destination, const char* source, uint32_t n,
                       const char* set) {
  if (n == 0) return destination;
  uint32_t i = 0;
  // Stopping at n - 1 leaves at least one byte for the zero fill below, which also terminates the
  // text.
  for (; i + 1 < n && !BK_CharInSet(source[i], set); ++i)
    destination[i] = source[i];
  for (; i < n; ++i) destination[i] = '\0';
  return destination;
}

// The NUL needs its own test, since strchr also finds the terminator of the set and the scan would
// run past the end of the text.
const char* BK_StrSkip(const char* text, const char* set) {
  while (*text != '\0' && strchr(set, *text) != nullptr) ++text;
  return text;
}

// Works in place; a text made only of characters in the set becomes empty.
char* BK_StrTrimRight(char* text, const char* set) {
  size_t n = strlen(text);
  while (n > 0 && strchr(set, text[n - 1]) != nullptr) text[--n] = '\0';
  return text;
}

// --- Case-insensitive compares -----------------------------------------------

int CharToLower(int c) { return tolower(static_cast<unsigned char>(c)); }

int StrNCmpNoCase(const char* a, const char* b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    int ca = CharToLower(a[i]);
    int cb = CharToLower(b[i]);
    if (ca != cb) return ca > cb ? 1 : -1;
    // Both texts end here, so they are equal; going on would read past their ends.
    if (ca == '\0') return 0;
  }
  return 0;
}

int StrCmpNoCase(const char* a, const char* b) {
  // The huge limit stands for none, as the NUL ends the compare first.
  return StrNCmpNoCase(a, b, UINT32_MAX);
}

// --- Text to number ------------------------------------------------------------

uint32_t BK_TextToU32(uint32_t* value, const char* text) {
  uint32_t v = 0;
  uint32_t code = 0;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (const char* p = text + 2; *p != '\0'; ++p) {
      int digit;
      if (*p >= '0' && *p <= '9') digit = *p - '0';
      else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
      else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
      else { code = BK_BAD_NUMBER_TEXT; break; }
      v = v * 16 + static_cast<uint32_t>(digit);
    }
  } else {
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p < '0' || *p > '9') { code = BK_BAD_NUMBER_TEXT; break; }
      v = v * 10 + static_cast<uint32_t>(*p - '0');
    }
  }
  *value = v;
  return code;
}

// --- Memory layer ------------------------------------------------------------------

void* BK_MemAlloc(size_t n) { return malloc(n); }
// Blocks from malloc stay where they are, so pinning hands back the same address and unpinning has
// nothing to do.
void* BK_MemPin(void* block) { return block; }
void BK_MemUnpin(void*) {}
void BK_MemFree(void* block) { free(block); }
int32_t BK_GetPid(void) { return static_cast<int32_t>(getpid()); }
