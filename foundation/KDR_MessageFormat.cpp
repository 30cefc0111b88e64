// Expansion of numbered message placeholders.
//
// "%n" takes the n-th argument as a text; "%n!spec!" prints it with the
// conversion "%spec". Message texts may come from the external strings file,
// which the user's environment can replace, so every conversion is
// checked before it reaches snprintf: flags "-+ #0", digits for width and
// precision, one length letter that matches the conversion, and a final
// character from "<>EGefgXdiouxcps". Anything else ("n", "*", "$", ...) is
// not a placeholder: it stays in the text as it stands and takes no
// argument.
#include <cstdio>
#include <cstring>

#include "foundation/KDR_String.h"

namespace {

enum Kind { kInt, kLong, kDouble, kLongDouble, kText, kPointer };

const uint32_t kMaxPlaceholders = 20;
const uint32_t kMaxSpec = 18;  // "%" + spec + NUL fit into 20 bytes
const uint32_t kWork = 256;

struct Descriptor {
  Kind kind;
  char conversion[20];
  uint32_t pos;
  uint32_t len;
  union {
    int i;
    long l;
    double d;
    long double ld;
    const char* s;
    void* p;
  } value;
  bool quote;  // value is a quote text, no argument taken
};

// Checks one conversion (the text between the exclamation marks) and
// decides its kind. False for anything outside the accepted grammar.
bool ParseSpec(const char* spec, uint32_t n, Kind& kind, bool& quote) {
  if (n == 0 || n > kMaxSpec) return false;
  uint32_t i = 0;
  while (i < n && strchr("-+ #0", spec[i]) != nullptr) ++i;
  while (i < n && spec[i] >= '0' && spec[i] <= '9') ++i;
  if (i < n && spec[i] == '.') {
    ++i;
    while (i < n && spec[i] >= '0' && spec[i] <= '9') ++i;
  }
  char length = 0;
  if (i < n && (spec[i] == 'h' || spec[i] == 'l' || spec[i] == 'L'))
    length = spec[i++];
  if (i != n - 1) return false;
  char c = spec[i];
  quote = false;
  if (c == '<' || c == '>') {
    if (length != 0) return false;
    kind = kText;
    quote = true;
    return true;
  }
  if (strchr("EGefg", c) != nullptr) {
    if (length == 'h' || length == 'l') return false;
    kind = length == 'L' ? kLongDouble : kDouble;
    return true;
  }
  if (strchr("Xdioux", c) != nullptr) {
    if (length == 'L') return false;
    kind = length == 'l' ? kLong : kInt;
    return true;
  }
  // "%lc" and "%ls" would read wide characters from a narrow argument.
  if (length != 0) return false;
  if (c == 'c') {
    kind = kInt;
    return true;
  }
  if (c == 'p') {
    kind = kPointer;
    return true;
  }
  if (c == 's') {
    kind = kText;
    return true;
  }
  return false;
}

bool Overlaps(const Descriptor* d, uint32_t count, uint32_t pos,
              uint32_t len) {
  for (uint32_t k = 0; k < count; ++k)
    if (pos < d[k].pos + d[k].len && d[k].pos < pos + len) return true;
  return false;
}

}  // namespace

const char* KDR_String::GetOpenQuote() { return "\""; }
const char* KDR_String::GetCloseQuote() { return "\""; }

KDR_String& KDR_String::FormatMessage(uint16_t id, ...) {
  va_list args;
  va_start(args, id);
  try {
    FormatMessageV(id, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return *this;
}

KDR_String& KDR_String::FormatMessage(const KDR_String& format, ...) {
  va_list args;
  va_start(args, format);
  try {
    FormatMessageV(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return *this;
}

KDR_String& KDR_String::FormatMessageV(uint16_t id, va_list args) {
  KDR_String format;
  format.LoadString(id);
  return FormatMessageV(format, args);
}

KDR_String& KDR_String::FormatMessageV(const KDR_String& format,
                                       va_list args) {
  *this = format;

  Descriptor desc[kMaxPlaceholders];
  uint32_t count = 0;
  for (uint32_t n = 1; n <= kMaxPlaceholders; ++n) {
    char tag[4];
    snprintf(tag, sizeof tag, "%%%u", n);
    uint32_t tagLength = StrLen(tag);
    uint32_t pos;
    if (!Find(tag, pos)) break;

    Descriptor& d = desc[count];
    d.pos = pos;
    d.quote = false;
    uint32_t p = pos + tagLength;
    if (p >= m_length || m_data[p] != '!') {
      d.kind = kText;
      memcpy(d.conversion, "%s", 3);
      d.len = tagLength;
    } else {
      uint32_t close;
      if (!Find('!', p + 1, close)) continue;  // no closing mark: literal
      uint32_t specLength = close - (p + 1);
      Kind kind;
      bool quote;
      if (!ParseSpec(m_data + p + 1, specLength, kind, quote)) continue;
      d.len = close + 1 - pos;
      d.kind = kind;
      d.quote = quote;
      if (quote) {
        memcpy(d.conversion, "%s", 3);
        d.value.s = m_data[close - 1] == '<' ? GetOpenQuote() : GetCloseQuote();
      } else {
        d.conversion[0] = '%';
        memcpy(d.conversion + 1, m_data + p + 1, specLength);
        d.conversion[specLength + 1] = '\0';
      }
    }
    // A plain "%1" inside an earlier "%1x" placeholder cannot be both.
    if (Overlaps(desc, count, d.pos, d.len)) continue;
    if (!d.quote) {
      switch (d.kind) {
        case kInt: d.value.i = va_arg(args, int); break;
        case kLong: d.value.l = va_arg(args, long); break;
        case kDouble: d.value.d = va_arg(args, double); break;
        case kLongDouble: d.value.ld = va_arg(args, long double); break;
        case kText: d.value.s = va_arg(args, const char*); break;
        case kPointer: d.value.p = va_arg(args, void*); break;
      }
      if (d.kind == kText && d.value.s == nullptr) d.value.s = "";
    }
    ++count;
  }

  for (uint32_t k = 0; k < count; ++k) {
    Descriptor& d = desc[k];
    char work[kWork];
    const char* replacement = work;
    if (d.kind == kText && strcmp(d.conversion, "%s") == 0) {
      replacement = d.value.s;
    } else {
      switch (d.kind) {
        case kInt: snprintf(work, sizeof work, d.conversion, d.value.i); break;
        case kLong: snprintf(work, sizeof work, d.conversion, d.value.l); break;
        case kDouble:
          snprintf(work, sizeof work, d.conversion, d.value.d);
          break;
        case kLongDouble:
          snprintf(work, sizeof work, d.conversion, d.value.ld);
          break;
        case kText: snprintf(work, sizeof work, d.conversion, d.value.s); break;
        case kPointer:
          snprintf(work, sizeof work, d.conversion, d.value.p);
          break;
      }
    }
    uint32_t n = StrLen(replacement);
    ReplaceBuffer(d.pos, d.len, replacement, n);
    for (uint32_t j = k + 1; j < count; ++j)
      if (desc[j].pos > d.pos) desc[j].pos = desc[j].pos + n - d.len;
  }
  return *this;
}
