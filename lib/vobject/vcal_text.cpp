// Matching, lookup, token cutting and owned-text growth of the vCalendar
// code.
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_internal.h"
#include "lib/vobject/vcal_text.h"

namespace {

// vCal_Upper of every byte, looked up rather than worked out in the
// compares of the names.
struct FoldTable {
  unsigned char upper[256] = {};
  constexpr FoldTable() {
    for (int c = 0; c < 256; ++c)
      upper[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
};
constexpr FoldTable kFold;

}  // namespace

// Matches word at s as a case-insensitive prefix; the position after it.
static const char* MatchWord(const char* s, const char* word) {
  for (; *word != '\0'; ++word, ++s)
    if (kFold.upper[static_cast<unsigned char>(*s)] !=
        kFold.upper[static_cast<unsigned char>(*word)])
      return nullptr;
  return s;
}

bool vCal_MatchKeyword(const char* line, const char* first,
                       const char* second) {
  if (line == nullptr || first == nullptr) return false;
  const char* s = line;
  while (*s == ' ' || *s == '\t') ++s;
  s = MatchWord(s, first);
  if (s == nullptr) return false;
  if (second == nullptr) return true;
  while (*s != '\0' && *s != '\r' && !vCal_IsAlpha(*s)) ++s;
  return MatchWord(s, second) != nullptr;
}

namespace {

// The names of a table by their first letter (no regard to case), each
// letter's names in the table's order. Usable only when every name has a
// first letter: an empty name matches any line.
struct FirstLetters {
  bool usable = true;
  uint8_t begin[257] = {};
  uint8_t ids[VCAL_P_COUNT] = {};
  // Each name's second letter (upper case; 0 for a name of one letter), so
  // that most names are passed over without a compare.
  char second[VCAL_P_COUNT] = {};
  explicit FirstLetters(const char* const* table) {
    uint8_t count[256] = {};
    for (uint16_t i = 0; i < VCAL_P_COUNT; ++i) {
      if (table[i] == nullptr) continue;
      if (table[i][0] == '\0') usable = false;
      ++count[static_cast<unsigned char>(vCal_Upper(table[i][0]))];
    }
    for (int c = 0; c < 256; ++c) begin[c + 1] = static_cast<uint8_t>(begin[c] + count[c]);
    uint8_t next[256];
    memcpy(next, begin, sizeof next);
    for (uint16_t i = 0; i < VCAL_P_COUNT; ++i)
      if (table[i] != nullptr)
        ids[next[static_cast<unsigned char>(vCal_Upper(table[i][0]))]++] =
            static_cast<uint8_t>(i);
    for (uint16_t k = 0; k < VCAL_P_COUNT; ++k)
      if (table[ids[k]] != nullptr && table[ids[k]][0] != '\0')
        second[k] = vCal_Upper(table[ids[k]][1]);
    // Each name upper-cased into 16 bytes, and what a line of exactly that
    // name is found as: the first name of the table it begins with.
    for (uint16_t k = 0; k < VCAL_P_COUNT; ++k) {
      const char* name = table[ids[k]];
      if (name == nullptr) continue;
      unsigned char padded[16] = {};
      size_t n = strlen(name);
      if (n >= sizeof padded) continue;  // never met whole
      for (size_t i = 0; i < n; ++i) padded[i] = static_cast<unsigned char>(vCal_Upper(name[i]));
      memcpy(word[k], padded, sizeof padded);
      length[k] = static_cast<uint8_t>(n);
      for (uint16_t i = 0; i < VCAL_P_COUNT; ++i) {
        if (table[i] == nullptr) continue;
        if (MatchWord(name, table[i]) != nullptr) {
          answer[k] = static_cast<uint16_t>(i + 1);
          break;
        }
      }
    }
  }
  uint64_t word[VCAL_P_COUNT][2] = {};
  uint8_t length[VCAL_P_COUNT] = {};
  uint16_t answer[VCAL_P_COUNT] = {};
};

// The reader's names by first letter and length: the name of that letter
// and length as its place in FirstLetters' order plus one; 0 for none,
// kSeveral where names share both (DAYLIGHT and DCREATED).
constexpr uint8_t kSeveral = 0xFF;
struct ByLetterAndLength {
  uint8_t place[26][16] = {};
  explicit ByLetterAndLength(const FirstLetters& index) {
    for (int c = 'A'; c <= 'Z'; ++c)
      for (uint8_t k = index.begin[c]; k < index.begin[c + 1]; ++k) {
        if (index.length[k] == 0) continue;
        uint8_t& at = place[c - 'A'][index.length[k]];
        at = at == 0 ? static_cast<uint8_t>(k + 1) : kSeveral;
      }
  }
};

// The bytes of a property name, upper-cased; 0 for every other byte.
struct NameBytes {
  unsigned char upper[256] = {};
  constexpr NameBytes() {
    for (int c = 'A'; c <= 'Z'; ++c) upper[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c) upper[c] = static_cast<unsigned char>(c - 32);
    upper[static_cast<unsigned char>('-')] = '-';
  }
};
constexpr NameBytes kNameBytes;

}  // namespace

namespace {

// Made when the program starts, so that no call asks whether they are made
// yet. Before (a look-up from another unit's start-up) they are all zeros:
// not usable, and every name is then compared in turn.
const FirstLetters kReaderNames(vCal_PropertyNames);
const ByLetterAndLength kReaderNamesByLength(kReaderNames);

inline const FirstLetters& ReaderNames() { return kReaderNames; }
inline const ByLetterAndLength& ReaderNamesByLength() { return kReaderNamesByLength; }

}  // namespace

uint16_t vCal_FindPropertyIdOfLine(const char* line, const vCalLineSource& source,
                                   uint32_t* valuePos) {
  *valuePos = 0;
  // The text's bytes, not the line's copy just written: the same up to the
  // line's break, which ends the name all the same.
  const char* bytes = source.at;
#if defined(__SSE2__)
  const FirstLetters& index = ReaderNames();
  const unsigned char c = kNameBytes.upper[static_cast<unsigned char>(bytes[0])];
  if (c >= 'A' && index.usable && source.readable >= 16) {
    uint64_t w[2];
    const unsigned n =
        vCal_NameOfSixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), w);
    if (n < 16) {
      const uint8_t place = ReaderNamesByLength().place[c - 'A'][n];
      // A name right before its ':' has its value after it (no ';', NUL,
      // CR or LF before).
      const uint32_t value = bytes[n] == ':' ? n + 1 : 0;
      if (place == kSeveral) {
        for (uint8_t k = index.begin[c]; k < index.begin[c + 1]; ++k)
          if (index.length[k] == n && index.word[k][0] == w[0] && index.word[k][1] == w[1]) {
            *valuePos = value;
            return index.answer[k];
          }
      } else if (place != 0 && index.word[place - 1][0] == w[0] &&
                 index.word[place - 1][1] == w[1]) {
        *valuePos = value;
        return index.answer[place - 1];
      }
    }
  }
#else
  (void)source;
#endif
  return vCal_FindPropertyId(vCal_PropertyNames, line);
}

uint16_t vCal_FindPropertyId(const char* const* table, const char* line) {
  if (table == nullptr || line == nullptr) return 0;
  const char* s = line;
  while (*s == ' ' || *s == '\t') ++s;
  const char first = vCal_Upper(*s);
  if (table == vCal_PropertyNames) {
    // The reader's table, asked for every line: only the names that begin
    // with the line's first letter are compared.
    const FirstLetters& index = ReaderNames();
    if (index.usable) {
      const unsigned char c = static_cast<unsigned char>(first);
      // The usual line: a whole name of the table before its ';' or ':',
      // found by one compare of its letters with each name of its first
      // letter and length.
      unsigned char name[16] = {};
      const unsigned char* t = reinterpret_cast<const unsigned char*>(s);
      uint32_t n = 0;
      while (n < sizeof name && kNameBytes.upper[t[n]] != 0) {
        name[n] = kNameBytes.upper[t[n]];
        ++n;
      }
      if (n < sizeof name) {
        uint64_t w[2];
        memcpy(w, name, sizeof w);
        for (uint8_t k = index.begin[c]; k < index.begin[c + 1]; ++k)
          if (index.length[k] == n && index.word[k][0] == w[0] && index.word[k][1] == w[1])
            return index.answer[k];
      }
      // s[1] is there: s[0] matched a letter of a name.
      const char next = c != 0 ? vCal_Upper(s[1]) : '\0';
      for (uint8_t k = index.begin[c]; k < index.begin[c + 1]; ++k) {
        if (index.second[k] != '\0' && index.second[k] != next) continue;
        if (MatchWord(s, table[index.ids[k]]) != nullptr)
          return static_cast<uint16_t>(index.ids[k] + 1);
      }
      return 0;
    }
  }
  for (uint16_t i = 0; i < VCAL_P_COUNT; ++i) {
    const char* name = table[i];
    if (name == nullptr) continue;
    // Most names fail on their first letter; only the others are compared.
    if (name[0] != '\0' && vCal_Upper(name[0]) != first) continue;
    if (MatchWord(s, name) != nullptr) return static_cast<uint16_t>(i + 1);
  }
  return 0;
}

bool vCal_IsWordInList(const char* const* list, const char* word,
                       uint32_t max) {
  if (list == nullptr || word == nullptr) return false;
  for (uint32_t i = 0; i < max && list[i] != nullptr; ++i)
    if (strcmp(list[i], word) == 0) return true;
  return false;
}

bool vCal_CopyToken(char* dest, const char* line, uint32_t* pos) {
  uint32_t p = *pos;
  while (line[p] == ' ' || line[p] == '\t') ++p;
  uint32_t n = 0;
  while (n < VCAL_TOKEN_SIZE - 1 && vCal_IsAlnum(line[p])) dest[n++] = line[p++];
  dest[n] = '\0';
  *pos = p;
  return line[p] == '\r';
}

bool vCal_CopyWord(char* dest, uint32_t size, const char* line,
                   uint32_t* pos) {
  uint32_t p = *pos;
  while (line[p] == ' ' || line[p] == '\t') ++p;
  uint32_t n = 0;
  while (line[p] != ';' && !vCal_IsLineEnd(line[p])) {
    char c = vCal_Upper(line[p++]);
    if (c == ' ' && n > 0 && dest[n - 1] == ' ') continue;
    if (n + 1 < size) dest[n++] = c;
  }
  if (size > 0) dest[n < size ? n : size - 1] = '\0';
  *pos = p;
  return line[p] != ';';
}

uint32_t vCal_mallocCopy2ndStrValueInFirst(char** owned, const char* line) {
  if (owned == nullptr || line == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_mallocCopy2ndStrValueInFirst (args)");
    return VCAL_NULL_ARG;
  }
  const char* s = line;
  while (*s != '\0' && *s != '\n' && *s != ':') ++s;
  if (*s != ':') {
    WriteErrLog(2, VCAL_BAD_PROPERTY,
                "vCal_mallocCopy2ndStrValueInFirst (no colon)");
    return VCAL_BAD_PROPERTY;
  }
  ++s;
  while (*s == ' ' || *s == '\t') ++s;
  size_t n = 0;
  while (!vCal_IsLineEnd(s[n])) ++n;
  size_t old = *owned != nullptr ? strlen(*owned) : 0;
  size_t total = old + (*owned != nullptr ? 1 : 0) + n;
  if (total > VCAL_TEXT_MAX) {
    WriteErrLog(2, VCAL_TOO_LONG, "vCal_mallocCopy2ndStrValueInFirst (size)");
    return VCAL_TOO_LONG;
  }
  char* text = static_cast<char*>(malloc(total + 1));
  if (text == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_mallocCopy2ndStrValueInFirst (malloc)");
    return VCAL_NO_MEMORY;
  }
  size_t at = 0;
  if (*owned != nullptr) {
    memcpy(text, *owned, old);
    at = old;
    text[at++] = '\n';
  }
  memcpy(text + at, s, n);
  text[at + n] = '\0';
  free(*owned);
  *owned = text;
  return 0;
}

uint32_t vCal_mallocAppend2ndStrInFirst(char** owned, const char* text,
                                        uint32_t reserve) {
  if (owned == nullptr || text == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_mallocAppend2ndStrInFirst (args)");
    return VCAL_NULL_ARG;
  }
  size_t n = strlen(text);
  if (n + reserve == 0) return 0;
  size_t old = *owned != nullptr ? strlen(*owned) : 0;
  char* out = static_cast<char*>(malloc(reserve + old + n + 2));
  if (out == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_mallocAppend2ndStrInFirst (malloc)");
    return VCAL_NO_MEMORY;
  }
  if (old > 0) memcpy(out, *owned, old);
  memcpy(out + old, text, n);
  out[old + n] = '\0';
  free(*owned);
  *owned = out;
  return 0;
}

uint32_t vCal_ConvertToVCalString(char* text, char** copy) {
  if (text == nullptr || copy == nullptr) {
    WriteErrLog(2, VCAL_NO_TEXT, "vCal_ConvertToVCalString (string)");
    return VCAL_NO_TEXT;
  }
  size_t n = strcspn(text, "\r\n");
  text[n] = '\0';
  char* out = static_cast<char*>(malloc(n + 3));
  if (out == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_ConvertToVCalString (malloc)");
    return VCAL_NO_MEMORY;
  }
  memcpy(out, text, n);
  memcpy(out + n, "\r\n", 3);
  *copy = out;
  return 0;
}
