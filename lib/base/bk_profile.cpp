/*
 * Reads and edits text settings files made of "[section]" lines and "key = value" lines below
 * them. A lookup loads the whole file, cuts it into pieces of limited length, finds the first
 * matching section and then the key inside it, and decodes the value as quoted, braced or plain
 * text. The number, boolean and list getters convert that decoded text, so they share its quoting
 * and comment rules. Nothing is cached between calls, so two getters may see different states of a
 * file that changes meanwhile. The two writers check names and text against what the reader can
 * find again, and hand the bytes to BK_OutFile, which restores the file when a write fails.
 */
#include "lib/base/bk_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/bk_outfile.h"
#include "lib/base/bk_text.h"

namespace {

// The reader takes lines in pieces of this many characters, newline included.
constexpr size_t kPiece = 214;
// Typed getters read through a buffer of this size.
constexpr uint32_t kValueBuffer = 215;
// GetList cuts the decoded value to kListValueMax before it looks for items. A cut that takes off
// the closing brace makes ParseList fail instead of returning a shortened list. An item longer
// than kListItemMax is shortened without an error.
constexpr size_t kListValueMax = 798;
constexpr size_t kListItemMax = 150;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The offset is the byte position of the text in ProfileText::content. BK_SetProfileStr needs it
// to splice a new line into the unsplit file.
struct Piece {
  size_t offset;
  std::string text;
};

// The file as the reader sees it: pieces of at most kPiece characters, each
// ending after its newline or at the piece limit.
struct ProfileText {
  std::string content;
  std::vector<Piece> pieces;
};

// The pieces cover the content without gaps or overlap: each offset plus its text size is the next
// offset. A line of 300 bytes becomes pieces of 214 and 86 bytes, and the second is then treated
// like a line of its own, so a '[' at its start would open a section. An empty file gives no
// pieces.
void Split(ProfileText* t) {
  size_t pos = 0;
  const std::string& s = t->content;
  while (pos < s.size()) {
    size_t nl = s.find('\n', pos);
    size_t end = nl == std::string::npos ? s.size() : nl + 1;
    if (end - pos > kPiece) end = pos + kPiece;
    t->pieces.push_back(Piece{pos, s.substr(pos, end - pos)});
    pos = end;
  }
}

// A read broken off by a signal is repeated. On a real read error the result is false and *out
// keeps the bytes read so far, so callers must not use it then.
bool ReadAll(int fd, std::string* out) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    out->append(buffer, static_cast<size_t>(n));
  }
}

// Opens the file as open(2) with `flags` does, without waiting for the other
// end of a FIFO; -1 (errno set) when it cannot be opened.
int OpenProfile(const char* file, int flags) {
  const int fd = open(file, flags | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  // Non-blocking mode is wanted for the open alone. Left on, a read from a FIFO whose writer has
  // nothing ready would fail with EAGAIN, and ReadAll would report an error.
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Returns BK_PROF_OPEN for a failed open and for a failed read alike. *missing separates out the
// one case of a name that does not exist, which lets BK_AddProfileSection create the file while
// still stopping on, say, a denied permission.
uint32_t Load(const char* file, ProfileText* t, bool* missing = nullptr) {
  const int fd = OpenProfile(file, O_RDONLY);
  // errno is looked at before any other call can change it.
  if (missing) *missing = fd < 0 && errno == ENOENT;
  if (fd < 0) return BK_PROF_OPEN;
  bool ok = ReadAll(fd, &t->content);
  close(fd);
  if (!ok) return BK_PROF_OPEN;
  Split(t);
  return 0;
}

bool IsSectionLine(const std::string& piece) {
  return !piece.empty() && piece[0] == '[';
}

// Blanks are allowed on both sides of the name, and text after the ']' is ignored: "[ net ] x"
// matches "net". Case counts. The check for ']' after the name keeps "ne" from matching "[net]".
bool SectionMatches(const std::string& piece, const char* name) {
  if (!IsSectionLine(piece)) return false;
  size_t p = 1;
  while (p < piece.size() && IsBlank(piece[p])) ++p;
  size_t len = strlen(name);
  if (piece.compare(p, len, name) != 0) return false;
  p += len;
  while (p < piece.size() && IsBlank(piece[p])) ++p;
  return p < piece.size() && piece[p] == ']';
}

// The key's line: fills the position just after '='.
bool KeyMatches(const std::string& piece, const char* key, size_t* after_eq) {
  size_t p = 0;
  while (p < piece.size() && IsBlank(piece[p])) ++p;
  size_t len = strlen(key);
  // An empty key would compare equal at any position and so match a line that starts with '=',
  // hence the refusal. A piece shorter than the key simply compares unequal.
  if (len == 0 || piece.compare(p, len, key) != 0) return false;
  p += len;
  while (p < piece.size() && IsBlank(piece[p])) ++p;
  // Only blanks may stand between key and '=', so "port" is not found on a line "port2 = 1".
  if (p >= piece.size() || piece[p] != '=') return false;
  *after_eq = p + 1;
  return true;
}

// The first match wins; a later section of the same name is never reached by a lookup.
long FindSection(const ProfileText& t, const char* name) {
  for (size_t i = 0; i < t.pieces.size(); ++i)
    if (SectionMatches(t.pieces[i].text, name)) return static_cast<long>(i);
  return -1;
}

// Searches from the line below the section to the next line that starts with '['. The section must
// be a valid index, so callers deal with the -1 of FindSection first. With a key given twice, the
// first one counts.
long FindKey(const ProfileText& t, long section, const char* key,
             size_t* after_eq) {
  for (size_t i = static_cast<size_t>(section) + 1; i < t.pieces.size(); ++i) {
    if (IsSectionLine(t.pieces[i].text)) break;
    if (KeyMatches(t.pieces[i].text, key, after_eq)) return static_cast<long>(i);
  }
  return -1;
}

// One line of a braced value: comment removed, outer blanks removed.
std::string BraceLine(const std::string& s, size_t from) {
  // Quotes and backslashes stay in the result, because ParseList decodes them later; here they
  // only decide whether a '#' starts a comment. From `{a, "b#1"} # note` this gives `{a, "b#1"}`.
  // The quote state starts afresh on each line, so a quoted item cannot run over a line end.
  std::string out;
  bool quoted = false;
  for (size_t i = from; i < s.size(); ++i) {
    char c = s[i];
    if (IsLineEnd(c)) break;
    bool escaped = i > from && s[i - 1] == '\\';
    if (c == '"' && !escaped) quoted = !quoted;
    if (c == '#' && !quoted && !escaped) break;
    out += c;
  }
  size_t b = 0;
  while (b < out.size() && IsBlank(out[b])) ++b;
  size_t e = out.size();
  while (e > b && (IsBlank(out[e - 1]) || IsLineEnd(out[e - 1]))) --e;
  return out.substr(b, e - b);
}

// Parses the value that starts at `from` in piece `index`. *last receives the
// index of the last piece the value uses (later pieces for a braced value).
uint32_t ParseValue(const ProfileText& t, size_t index, size_t from,
                    std::string* value, size_t* last) {
  // The first non-blank character picks the form: '"' for quoted, '{' for braced, anything else
  // for plain text. On a failure *value may hold a part of the text, so it counts only when the
  // code is 0.
  const std::string& s = t.pieces[index].text;
  size_t p = from;
  while (p < s.size() && IsBlank(s[p])) ++p;
  value->clear();
  *last = index;
  if (p < s.size() && s[p] == '"') {
    for (size_t i = p + 1;; ++i) {
      // A quoted value has to close within its own piece; a line end or the piece limit before the
      // closing quote is an error. Whatever follows the closing quote is ignored.
      if (i >= s.size() || IsLineEnd(s[i])) return BK_PROF_QUOTE;
      char c = s[i];
      if (c == '"') return 0;
      if (c == '\\') {
        if (i + 1 >= s.size() || IsLineEnd(s[i + 1])) return BK_PROF_QUOTE;
        // \n and \t become a newline and a tab; any other escaped character stands for itself,
        // which covers \" and \\. EncodeValue writes exactly these escapes.
        char n = s[++i];
        *value += n == 'n' ? '\n' : n == 't' ? '\t' : n;
      } else {
        *value += c;
      }
    }
  }
  if (p < s.size() && s[p] == '{') {
    std::string acc = BraceLine(s, p);
    bool last_empty = acc.empty();
    size_t i = index;
    // The value is complete when the text gathered so far, stripped of comments and outer blanks,
    // ends in '}'. Text behind the brace therefore makes the value go on to the next line.
    // BK_PROF_SYNTAX comes only when the pieces run out.
    while (acc.empty() || acc.back() != '}') {
      if (++i >= t.pieces.size()) return BK_PROF_SYNTAX;
      std::string line = BraceLine(t.pieces[i].text, 0);
      // Lines are joined by one blank, with none added after an empty line. The lines "{a,", ""
      // and "b}" give "{a, b}".
      if (!last_empty) acc += ' ';
      acc += line;
      last_empty = line.empty();
    }
    *value = acc;
    *last = i;
    return 0;
  }
  // In plain text a quote before any comment is an error, not a character. A '#' ends the value
  // unless a backslash stands before it, and that backslash stays in the value. A '#' as first
  // character leaves the value empty, which still counts as success.
  for (size_t i = p; i < s.size(); ++i) {
    char c = s[i];
    if (IsLineEnd(c)) break;
    if (c == '"') return BK_PROF_QUOTE;
    if (c == '#' && !(i > p && s[i - 1] == '\\')) break;
    *value += c;
  }
  // Trimming the end also hides the blanks with which BK_SetProfileStr pads a line.
  while (!value->empty() &&
         (IsBlank(value->back()) || IsLineEnd(value->back())))
    value->pop_back();
  return 0;
}

// Loads the file and finds the section's line.
uint32_t LoadSection(const char* file, const char* section, ProfileText* t,
                     long* s) {
  if (file == nullptr) return BK_PROF_NO_FILE;
  if (section == nullptr) return BK_PROF_NO_SECTION_NAME;
  uint32_t code = Load(file, t);
  if (code != 0) return code;
  *s = FindSection(*t, section);
  if (*s < 0) return BK_PROF_NO_SECTION;
  return 0;
}

uint32_t ReadValue(const char* file, const char* section, const char* key,
                   std::string* value) {
  ProfileText t;
  long s = -1;
  uint32_t code = LoadSection(file, section, &t, &s);
  if (code != 0) return code;
  size_t after_eq = 0;
  // A null key is reported as a missing key, and only after the file and the section were found.
  long k = key ? FindKey(t, s, key, &after_eq) : -1;
  if (k < 0) return BK_PROF_NO_KEY;
  size_t last = 0;
  return ParseValue(t, static_cast<size_t>(k), after_eq, value, &last);
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Converts a number text (changed in place: blanks after the number become
// NULs). Signed results lie in the 32-bit signed range, unsigned ones in the
// unsigned range; anything beyond is 0x15206 with *value at the limit passed,
// never a wrapped value.
uint32_t ConvertNumber(char* text, bool is_signed, int64_t* value,
                       bool* negative_out) {
  *value = 0;
  *negative_out = false;
  char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '-') {
    // For unsigned numbers the sign alone is refused, so even "-0" gives BK_PROF_NEGATIVE.
    if (!is_signed) return BK_PROF_NEGATIVE;
    negative = true;
    ++p;
  }
  if (*p == '+') ++p;
  while (IsBlank(*p)) ++p;
  if (*p == '\0') return BK_PROF_NOT_NUMBER;

  // The length is taken before the loop, since the loop itself writes NULs into the text. One
  // character that is neither digit nor blank makes the whole number hexadecimal, with or without
  // a prefix: "10" is 10, "1A" is 26 and "0x10" is 16.
  size_t len = strlen(p);
  bool decimal = true;
  for (size_t i = 0; i < len; ++i) {
    if (IsBlank(p[i])) {
      p[i] = '\0';
      continue;
    }
    if (!IsDigitChar(p[i])) {
      decimal = false;
      break;
    }
  }
  uint64_t magnitude = 0;
  bool overflow = false;
  if (decimal) {
    for (char* q = p; *q != '\0'; ++q) {
      magnitude = magnitude * 10 + static_cast<uint64_t>(*q - '0');
      // Holding the magnitude at 2^32 keeps the next multiplication far below the 64-bit limit, so
      // a digit string of any length cannot wrap round to a small number. The flag stays set once
      // raised.
      if (magnitude > 0xFFFFFFFFull) overflow = true, magnitude = 0x100000000ull;
    }
  } else {
    char* q = p;
    while (*q == '0') ++q;
    if (*q == 'x' || *q == 'X') ++q;
    // All digits are checked before the conversion, so a bad character after too many digits gives
    // BK_PROF_NOT_NUMBER and not BK_PROF_RANGE.
    for (char* r = q; *r != '\0'; ++r)
      if (HexValue(*r) < 0) return BK_PROF_NOT_NUMBER;
    for (; *q != '\0'; ++q) {
      magnitude = magnitude * 16 + static_cast<uint64_t>(HexValue(*q));
      if (magnitude > 0xFFFFFFFFull) overflow = true, magnitude = 0x100000000ull;
    }
  }
  *negative_out = negative;
  if (is_signed) {
    // The negative side reaches one further: "-2147483648" is accepted, while "2147483648" gives
    // BK_PROF_RANGE with INT32_MAX.
    uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (overflow || magnitude > limit) {
      *value = negative ? INT32_MIN : INT32_MAX;
      return BK_PROF_RANGE;
    }
    *value = negative ? -static_cast<int64_t>(magnitude)
                      : static_cast<int64_t>(magnitude);
    return 0;
  }
  if (overflow) {
    *value = 0xFFFFFFFFll;
    return BK_PROF_RANGE;
  }
  *value = static_cast<int64_t>(magnitude);
  return 0;
}

// Reads and converts a numeric key. On 0 or 0x15206 *value holds the
// (clamped) number; on any other code the caller stores its default.
uint32_t ReadNumber(const char* file, const char* section, const char* key,
                    bool is_signed, int64_t low, int64_t high,
                    int64_t* value) {
  char buffer[kValueBuffer];
  uint32_t code =
      BK_GetProfileStr(file, section, key, buffer, sizeof buffer, "");
  if (code != 0) return code;
  bool negative = false;
  code = ConvertNumber(buffer, is_signed, value, &negative);
  if (code != 0 && code != BK_PROF_RANGE) return code;
  // ConvertNumber knows only the 32-bit ranges, so the narrower types are clamped here. For a
  // 16-bit unsigned key, 70000 converts without error and then becomes 65535 with BK_PROF_RANGE.
  if (*value < low) {
    *value = low;
    code = BK_PROF_RANGE;
  } else if (*value > high) {
    *value = high;
    code = BK_PROF_RANGE;
  }
  return code;
}

// Common body of the single-number getters. With file and section both null it stores the default
// and reports success; otherwise a code other than 0 or BK_PROF_RANGE stores the default and is
// still returned. The range given must fit T, since the clamped value is cast to it. A null `out`
// just yields the code.
template <typename T>
uint32_t GetNumber(const char* file, const char* section, const char* key,
                   T* out, T def, bool is_signed, int64_t low, int64_t high) {
  if (file == nullptr && section == nullptr) {
    if (out) *out = def;
    return 0;
  }
  int64_t value = 0;
  uint32_t code = ReadNumber(file, section, key, is_signed, low, high, &value);
  if (out) *out = (code == 0 || code == BK_PROF_RANGE) ? static_cast<T>(value)
                                                        : def;
  return code;
}

// Only the all-capital and all-small spellings count; "True", "1" and "yes" are refused, and
// *value is left as it was.
uint32_t ParseBool(const char* text, uint32_t* value) {
  if (strcmp(text, "TRUE") == 0 || strcmp(text, "true") == 0) {
    *value = 1;
    return 0;
  }
  if (strcmp(text, "FALSE") == 0 || strcmp(text, "false") == 0) {
    *value = 0;
    return 0;
  }
  return BK_PROF_NOT_BOOL;
}

// Items of a list value "{a, "b", c}".
uint32_t ParseList(const std::string& s, std::vector<std::string>* items) {
  // Works on text already decoded by ParseValue. An item exists before each ',' and before the
  // '}', so "{}" gives one empty item and "{a,}" gives "a" and an empty one. The text after the
  // closing brace is ignored.
  if (s.empty() || s[0] != '{') return BK_PROF_SYNTAX;
  size_t p = 1;
  for (;;) {
    while (p < s.size() && IsBlank(s[p])) ++p;
    std::string item;
    if (p < s.size() && s[p] == '"') {
      for (++p;; ++p) {
        if (p >= s.size()) return BK_PROF_QUOTE;
        char c = s[p];
        if (c == '"') break;
        if (c == '\\') {
          if (p + 1 >= s.size()) return BK_PROF_QUOTE;
          char n = s[++p];
          item += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
          item += c;
        }
      }
      ++p;
      while (p < s.size() && IsBlank(s[p])) ++p;
      // After a quoted item only blanks may come before the ',' or '}'. Inside the quotes both
      // characters are ordinary text, which is the way to have them in an item.
      if (p >= s.size() || (s[p] != ',' && s[p] != '}')) return BK_PROF_SYNTAX;
    } else {
      while (p < s.size() && s[p] != ',' && s[p] != '}') item += s[p++];
      if (p >= s.size()) return BK_PROF_SYNTAX;
      while (!item.empty() && (IsBlank(item.back()) || IsLineEnd(item.back())))
        item.pop_back();
    }
    if (item.size() > kListItemMax) item.resize(kListItemMax);
    items->push_back(item);
    // Both branches above return unless p stands on a ',' or '}', so this index is within the
    // text.
    if (s[p] == '}') return 0;
    ++p;
  }
}

int CmpU16(const void* a, const void* b, uint32_t) {
  uint16_t x, y;
  memcpy(&x, a, 2);
  memcpy(&y, b, 2);
  return x < y ? -1 : x > y ? 1 : 0;
}

int CmpU32(const void* a, const void* b, uint32_t) {
  uint32_t x, y;
  memcpy(&x, a, 4);
  memcpy(&y, b, 4);
  return x < y ? -1 : x > y ? 1 : 0;
}

enum ListKind { kText, kU32, kU16, kI16, kI32, kBool };

// Builds a list of typed ids from a braced value. It is all or nothing: *out is null from the
// start and receives the list only when each item was converted and added. On success the caller
// holds the list.
uint32_t GetList(const char* file, const char* section, const char* key,
                 BK_LIST* out, uint32_t flags, ListKind kind) {
  if (out == nullptr) return BK_PROF_SYNTAX;
  *out = nullptr;
  std::string value;
  uint32_t code = ReadValue(file, section, key, &value);
  if (code != 0) return code;
  if (value.size() > kListValueMax) value.resize(kListValueMax);
  std::vector<std::string> items;
  code = ParseList(value, &items);
  if (code != 0) return code;

  // These start values serve kU32 and kBool, whose ids are both four bytes wide. Id size and
  // comparison must agree, since the comparison functions copy exactly that many bytes from each
  // id.
  uint32_t id_size = 4;
  BK_CMPFUNC cmp = CmpU32;
  switch (kind) {
    case kText:
      id_size = kListItemMax + 1;
      flags |= BK_LIST_TEXTID;
      cmp = nullptr;
      break;
    case kU16:
      id_size = 2;
      cmp = CmpU16;
      break;
    case kI16:
      id_size = 2;
      cmp = BK_CmpI16;
      break;
    case kI32:
      cmp = BK_CmpI32;
      break;
    case kU32:
    case kBool:
      break;
  }
  BK_LIST list = nullptr;
  code = BK_ListCreate(&list, id_size, 0, flags, cmp, nullptr);
  if (code != 0) return code;
  // The caller's BK_LIST_SORTED flag decides how items go in: through BK_ListAddTo when set,
  // otherwise one after another with BK_ListAddLast in the order of the file.
  bool sorted = (flags & BK_LIST_SORTED) != 0;
  for (const std::string& item : items) {
    char id[kListItemMax + 1];
    memset(id, 0, sizeof id);
    if (kind == kText) {
      BK_StrNCopy(id, item.c_str(), sizeof id);
    } else {
      char text[kListItemMax + 1];
      BK_StrNCopy(text, item.c_str(), sizeof text);
      int64_t v = 0;
      bool negative = false;
      if (kind == kBool) {
        uint32_t b = 0;
        code = ParseBool(text, &b);
        v = b;
      } else {
        bool is_signed = kind == kI16 || kind == kI32;
        code = ConvertNumber(text, is_signed, &v, &negative);
        // ConvertNumber checks 32 bits only, so the 16-bit kinds are checked again here. Unlike
        // the single getters, nothing is clamped: one 70000 in a kU16 list fails the whole call
        // with BK_PROF_RANGE.
        if (code == 0 && kind == kU16 && v > 65535) code = BK_PROF_RANGE;
        if (code == 0 && kind == kI16 && (v < -32768 || v > 32767))
          code = BK_PROF_RANGE;
      }
      if (code == 0) {
        if (id_size == 2) {
          // A negative number keeps its two's complement bits in the unsigned type: -1 is stored
          // as 0xFFFF, the same two bytes an int16_t of -1 has.
          uint16_t v16 = static_cast<uint16_t>(v);
          memcpy(id, &v16, 2);
        } else {
          uint32_t v32 = static_cast<uint32_t>(v);
          memcpy(id, &v32, 4);
        }
      }
    }
    if (code == 0)
      code = sorted ? BK_ListAddTo(list, id, nullptr)
                    : BK_ListAddLast(list, id, nullptr);
    if (code != 0) {
      BK_ListDestroy(&list);
      return code;
    }
  }
  *out = list;
  return 0;
}

// Collects the names from the section lines. A name ends at the first blank, ']' or line end, so
// "[my net]" is listed as "my". A name the list reports as a duplicate fails the whole call with
// BK_PROF_SECTION_EXISTS, although a lookup would just take the first of the two.
uint32_t SectionList(const char* file, BK_LIST* out, bool numeric_only) {
  if (out == nullptr) return BK_PROF_SYNTAX;
  *out = nullptr;
  if (file == nullptr) return BK_PROF_NO_FILE;
  ProfileText t;
  uint32_t code = Load(file, &t);
  if (code != 0) return code;
  BK_LIST list = nullptr;
  code = BK_ListCreate(&list, 32, 0, BK_LIST_NODUPS | BK_LIST_TEXTID, nullptr,
                       nullptr);
  if (code != 0) return code;
  for (const Piece& piece : t.pieces) {
    if (!IsSectionLine(piece.text)) continue;
    std::string name;
    for (size_t i = 1; i < piece.text.size(); ++i) {
      char c = piece.text[i];
      if (IsBlank(c) || c == ']' || IsLineEnd(c)) break;
      name += c;
    }
    if (numeric_only) {
      // Starting from !name.empty() keeps an empty name from passing as numeric, since the loop
      // would not run for it.
      bool digits = !name.empty();
      for (char c : name) digits = digits && IsDigitChar(c);
      if (!digits) continue;
    }
    char id[32];
    BK_StrNCopy(id, name.c_str(), sizeof id);
    code = BK_ListAddTo(list, id, nullptr);
    if (code == BK_LIST_DUPLICATE) code = BK_PROF_SECTION_EXISTS;
    if (code != 0) {
      BK_ListDestroy(&list);
      return code;
    }
  }
  *out = list;
  return 0;
}

bool HasAny(const char* text, const char* set) {
  return strpbrk(text, set) != nullptr;
}

// Names that this reader could never find again, or that would break the
// line they are written on, are refused.
uint32_t CheckSectionName(const char* section) {
  // A leading blank is refused because SectionMatches skips blanks after the '[' before it
  // compares. The empty name passes here, so both callers turn it away beforehand.
  if (HasAny(section, "\r\n[]") || IsBlank(section[0])) return BK_PROF_SYNTAX;
  return 0;
}

uint32_t CheckKey(const char* key) {
  size_t len = strlen(key);
  // The length test has to come first: for an empty key, key[len - 1] would lie outside the text.
  if (len == 0 || HasAny(key, "\r\n[]=") || IsBlank(key[0]) ||
      IsBlank(key[len - 1]))
    return BK_PROF_SYNTAX;
  return 0;
}

// The text written after "key = " so that the reader gives `value` back.
uint32_t EncodeValue(const char* value, std::string* out) {
  // Plain text is kept unless the reader would change it: outer blanks would be trimmed, '{' would
  // start a braced value and '#' a comment. So `say "hi"` is written as `"say \"hi\""`. A list
  // text "{a, b}" is written in quotes too and still works with the list getters, as they see the
  // decoded value. A carriage return is refused because the reader ends a line there and has no
  // escape for it.
  size_t len = strlen(value);
  if (strchr(value, '\r') != nullptr) return BK_PROF_SYNTAX;
  bool quote = len > 0 && (IsBlank(value[0]) || IsBlank(value[len - 1]) ||
                           value[0] == '{' || HasAny(value, "#\"\\\n\t"));
  if (!quote) {
    *out = value;
    return 0;
  }
  out->assign(1, '"');
  for (size_t i = 0; i < len; ++i) {
    char c = value[i];
    if (c == '\n')
      *out += "\\n";
    else if (c == '\t')
      *out += "\\t";
    else if (c == '"' || c == '\\')
      *out += '\\', *out += c;
    else
      *out += c;
  }
  *out += '"';
  return 0;
}

// Opens an existing regular file for update, never following a symbolic
// link; a missing file is an open failure and nothing is created.
int OpenForUpdate(const char* file) {
  const int fd = OpenProfile(file, O_RDWR | O_NOFOLLOW);
  struct stat st;
  // Devices and FIFOs are closed again here, since BK_OutFile::ReplaceText works on regular files.
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// A missing section or key is not counted as an error: the getters have stored the caller's
// default by then.
bool ProfileCodeIsError(uint32_t code) {
  return code != 0 && code != BK_PROF_NO_SECTION && code != BK_PROF_NO_KEY;
}

// Copies seven characters and the NUL, so out8 needs room for eight bytes.
void BK_ProfileGetVersion(char* out8) {
  if (out8 != nullptr) memcpy(out8, "A.01.02", 8);
}

// The default is stored on every failure, so `out` can be used without looking at the code. With
// file and section both null no file is read and the result is 0; with only one of them null the
// matching error comes back. A null default counts as an empty text.
uint32_t BK_GetProfileStr(const char* file, const char* section,
                          const char* key, char* out, uint32_t size,
                          const char* def) {
  if (def == nullptr) def = "";
  if (file == nullptr && section == nullptr) {
    if (out) BK_StrNCopy(out, def, size);
    return 0;
  }
  std::string value;
  uint32_t code = ReadValue(file, section, key, &value);
  if (out) BK_StrNCopy(out, code == 0 ? value.c_str() : def, size);
  return code;
}

uint32_t BK_GetProfileU16(const char* file, const char* section,
                          const char* key, uint16_t* out, uint16_t def) {
  return GetNumber<uint16_t>(file, section, key, out, def, false, 0, 65535);
}

uint32_t BK_GetProfileU32(const char* file, const char* section,
                          const char* key, uint32_t* out, uint32_t def) {
  return GetNumber<uint32_t>(file, section, key, out, def, false, 0,
                             0xFFFFFFFFll);
}

uint32_t BK_GetProfileUInt(const char* file, const char* section,
                           const char* key, uint32_t* out, uint32_t def) {
  return BK_GetProfileU32(file, section, key, out, def);
}

uint32_t BK_GetProfileI16(const char* file, const char* section,
                          const char* key, int16_t* out, int16_t def) {
  return GetNumber<int16_t>(file, section, key, out, def, true, -32768, 32767);
}

uint32_t BK_GetProfileI32(const char* file, const char* section,
                          const char* key, int32_t* out, int32_t def) {
  return GetNumber<int32_t>(file, section, key, out, def, true, INT32_MIN,
                            INT32_MAX);
}

uint32_t BK_GetProfileInt(const char* file, const char* section,
                          const char* key, int32_t* out, int32_t def) {
  return BK_GetProfileI32(file, section, key, out, def);
}

uint32_t BK_GetProfileBool(const char* file, const char* section,
                           const char* key, uint32_t* out, uint32_t def) {
  char buffer[kValueBuffer];
  // The default is passed on as a word ParseBool accepts, so a missing key parses cleanly and its
  // own code is returned. For a value such as "yes" the parse fails, the default is stored and
  // BK_PROF_NOT_BOOL is returned.
  uint32_t code = BK_GetProfileStr(file, section, key, buffer, sizeof buffer,
                                   def ? "TRUE" : "FALSE");
  uint32_t value = def ? 1 : 0;
  uint32_t parsed = ParseBool(buffer, &value);
  if (parsed != 0) value = def ? 1 : 0;
  if (out) *out = value;
  return code != 0 ? code : parsed;
}

uint32_t BK_GetProfileTextList(const char* file, const char* section,
                               const char* key, BK_LIST* out, uint32_t flags) {
  return GetList(file, section, key, out, flags, kText);
}

uint32_t BK_GetProfileU32List(const char* file, const char* section,
                              const char* key, BK_LIST* out, uint32_t flags) {
  return GetList(file, section, key, out, flags, kU32);
}

uint32_t BK_GetProfileU16List(const char* file, const char* section,
                              const char* key, BK_LIST* out, uint32_t flags) {
  return GetList(file, section, key, out, flags, kU16);
}

uint32_t BK_GetProfileI16List(const char* file, const char* section,
                              const char* key, BK_LIST* out, uint32_t flags) {
  return GetList(file, section, key, out, flags, kI16);
}

uint32_t BK_GetProfileI32List(const char* file, const char* section,
                              const char* key, BK_LIST* out, uint32_t flags) {
  return GetList(file, section, key, out, flags, kI32);
}

uint32_t BK_GetProfileBoolList(const char* file, const char* section,
                               const char* key, BK_LIST* out, uint32_t flags) {
  return GetList(file, section, key, out, flags, kBool);
}

uint32_t BK_GetProfileSectionList(const char* file, BK_LIST* out) {
  return SectionList(file, out, false);
}

uint32_t BK_GetProfileNumericSectionList(const char* file, BK_LIST* out) {
  return SectionList(file, out, true);
}

// Lists the section's entries with the key as id and the decoded value as data, in file order. A
// single value that cannot be parsed, or a key the list reports as a duplicate, discards
// everything and leaves *out null.
uint32_t BK_GetProfileSection(const char* file, const char* section,
                              BK_LIST* out) {
  if (out == nullptr) return BK_PROF_SYNTAX;
  *out = nullptr;
  ProfileText t;
  long s = -1;
  uint32_t code = LoadSection(file, section, &t, &s);
  if (code != 0) return code;
  BK_LIST list = nullptr;
  code = BK_ListCreate(&list, 32, 800,
                       BK_LIST_NODUPS | BK_LIST_TEXTID | BK_LIST_TEXTDATA,
                       nullptr, nullptr);
  if (code != 0) return code;
  for (size_t i = static_cast<size_t>(s) + 1; i < t.pieces.size(); ++i) {
    const std::string& line = t.pieces[i].text;
    if (IsSectionLine(line)) break;
    size_t p = 0;
    // strchr also finds the NUL that ends its set, so a NUL byte in the line is ruled out
    // separately; otherwise it would be skipped like a blank.
    while (p < line.size() && strchr(" =\t\r\n\b", line[p]) != nullptr &&
           line[p] != '\0')
      ++p;
    // Passes over blank lines, lines without '=' and comment lines. The length test comes first
    // and guarantees that line[p] exists.
    if (line.size() - p < 2 || line.find('=', p) == std::string::npos ||
        line[p] == '/' || line[p] == '#')
      continue;
    char key[32];
    memset(key, 0, sizeof key);
    // The id takes at most 31 characters and stops at the first blank or '='. The zeroed buffer
    // provides the closing NUL.
    for (size_t k = 0; p + k < line.size() && k < 31; ++k) {
      char c = line[p + k];
      if (IsBlank(c) || c == '=') break;
      key[k] = c;
    }
    std::string value;
    size_t last = i;
    code = ParseValue(t, i, line.find('=', p) + 1, &value, &last);
    if (code == 0) {
      char data[800];
      BK_StrNCopy(data, value.c_str(), sizeof data);
      code = BK_ListAddLast(list, key, data);
      if (code == BK_LIST_DUPLICATE) code = BK_PROF_KEY_TWICE;
    }
    if (code != 0) {
      BK_ListDestroy(&list);
      return code;
    }
    // Jumps over the continuation lines of a braced value, which could otherwise be taken for
    // entries of their own if they hold a '='.
    i = last;
  }
  *out = list;
  return 0;
}

// An absent section is a normal answer here: the code is 0 and *out is 0. A code other than 0
// means that the question could not be answered, and *out is 0 then too.
uint32_t BK_ProfileHasSection(const char* file, const char* section,
                              uint32_t* out) {
  if (out) *out = 0;
  if (file == nullptr) return BK_PROF_NO_FILE;
  if (section == nullptr) return BK_PROF_NO_SECTION_NAME;
  ProfileText t;
  uint32_t code = Load(file, &t);
  if (code != 0) return code;
  if (out) *out = FindSection(t, section) >= 0 ? 1 : 0;
  return 0;
}

uint32_t BK_AddProfileSection(const char* file, const char* section) {
  if (file == nullptr || file[0] == '\0') return BK_PROF_NO_FILE;
  if (section == nullptr || section[0] == '\0') return BK_PROF_NO_SECTION_NAME;
  // The brackets and the name must fit into one piece, or SectionMatches would not see the ']'.
  // With 212 characters they take 1 + 212 + 1 = 214, exactly kPiece.
  if (strlen(section) >= 213) return BK_PROF_SYNTAX;
  ProfileText t;
  bool missing = false;
  uint32_t code = Load(file, &t, &missing);
  // A missing file passes on with an empty text, and the Open below creates it. Other load
  // failures stop here.
  if (code != 0 && !missing) return code;
  if (code == 0 && FindSection(t, section) >= 0) return BK_PROF_SECTION_EXISTS;
  code = CheckSectionName(section);
  if (code != 0) return code;

  // Appended as "a" would, a missing file made 0666 less the umask; never
  // through a link, which would send the section into another file. A
  // failed write leaves the file as it was (a file made here removed).
  BK_OutFile out;
  if (!out.Open(file, BK_OutFile::kAppend, 0666, BK_OutFile::kRefuseLink) ||
      !out.IsRegular())
    return BK_PROF_OPEN;
  // The newline in front makes the header start a line even when the file's last line has none;
  // after a complete line it shows as an empty line.
  std::string line = "\n[" + std::string(section) + "]\n";
  // Commit runs only after a full Write. On any other way out, the destructor of `out` discards
  // what was done.
  return out.Write(line.data(), line.size()) && out.Commit()
             ? 0u
             : static_cast<uint32_t>(BK_PROF_WRITE);
}

// Changes a key or adds it to an existing section; neither a file nor a section is created. Names
// and value are checked before the file is opened, so refused input touches nothing. The same
// descriptor serves the reading and the replacing. A null value is written as an empty one.
uint32_t BK_SetProfileStr(const char* file, const char* section,
                          const char* key, const char* value) {
  if (file == nullptr || file[0] == '\0') return BK_PROF_NO_FILE;
  if (section == nullptr || section[0] == '\0') return BK_PROF_NO_SECTION_NAME;
  if (key == nullptr) return BK_PROF_SYNTAX;
  uint32_t code = CheckSectionName(section);
  if (code == 0) code = CheckKey(key);
  std::string encoded;
  if (code == 0) code = EncodeValue(value ? value : "", &encoded);
  if (code != 0) return code;

  const int fd = OpenForUpdate(file);
  if (fd < 0) return BK_PROF_OPEN;
  ProfileText t;
  if (!ReadAll(fd, &t.content)) {
    close(fd);
    return BK_PROF_OPEN;
  }
  Split(&t);

  long s = FindSection(t, section);
  if (s < 0) {
    close(fd);
    return BK_PROF_NO_SECTION;
  }
  size_t after_eq = 0;
  long k = FindKey(t, s, key, &after_eq);

  size_t start = 0;        // first byte that changes
  size_t resume = 0;       // first old byte kept after the new line
  std::string line;
  if (k >= 0) {
    const Piece& piece = t.pieces[static_cast<size_t>(k)];
    const std::string& text = piece.text;
    // What stands before the value, with its key and blanks, is kept as it is. The width counts
    // everything from there to the line end, so a comment behind the old value is overwritten too.
    size_t vpos = after_eq;
    while (vpos < text.size() && text[vpos] == ' ') ++vpos;
    size_t line_end = text.size();
    if (line_end > 0 && text[line_end - 1] == '\n') --line_end;
    size_t width = line_end > vpos ? line_end - vpos : 0;

    // The continuation lines of an old braced value go with it.
    size_t last = static_cast<size_t>(k);
    std::string old;
    uint32_t parsed = ParseValue(t, static_cast<size_t>(k), after_eq, &old,
                                 &last);
    if (parsed == BK_PROF_SYNTAX) {
      // An unclosed brace: drop what follows up to the next section.
      last = static_cast<size_t>(k);
      while (last + 1 < t.pieces.size() &&
             !IsSectionLine(t.pieces[last + 1].text))
        ++last;
    } else if (parsed != 0) {
      last = static_cast<size_t>(k);
    }

    line = text.substr(0, vpos) + encoded;
    // A value that fits is padded to the old width, so a one-line entry keeps its length: "port =
    // 80" set to "8" becomes "port = 8 ". Set to "8080", four characters against a width of two,
    // it takes the other branch and gets five blanks behind it.
    if (encoded.size() <= width) {
      line.append(width - encoded.size(), ' ');
    } else {
      // A line longer than a piece would be split by the reader and its value cut, so it is
      // refused. The padding shrinks near the limit: at 211 characters only 213 - 211 = 2 blanks
      // are added, and the newline makes 214.
      if (line.size() + 1 > kPiece) {
        close(fd);
        return BK_PROF_SYNTAX;
      }
      line.append(std::min<size_t>(5, kPiece - 1 - line.size()), ' ');
    }
    line += '\n';
    start = piece.offset;
    // For a braced value over several lines, `last` is its final piece, so the old continuation
    // lines are dropped along with the first.
    resume = t.pieces[last].offset + t.pieces[last].text.size();
  } else {
    const Piece& piece = t.pieces[static_cast<size_t>(s)];
    std::string entry = std::string(key) + " = " + encoded + "\n";
    if (entry.size() > kPiece) {
      close(fd);
      return BK_PROF_SYNTAX;
    }
    // Start and resume are equal, so nothing old is dropped and the entry goes in directly below
    // the section line. If that line ends without a newline, one is put in front of the entry.
    start = resume = piece.offset + piece.text.size();
    if (piece.text.back() != '\n') line = "\n";
    line += entry;
  }

  // The whole new text takes the old one's place, or the file stays as it
  // was.
  const std::string text =
      t.content.substr(0, start) + line + t.content.substr(resume);
  code = BK_OutFile::ReplaceText(fd, file, t.content, text)
             ? 0u
             : static_cast<uint32_t>(BK_PROF_WRITE);
  // ReplaceText leaves the descriptor open whether it succeeds or fails, so it is closed here for
  // both.
  close(fd);
  return code;
}
