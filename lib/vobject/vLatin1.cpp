// UTF-8 text in Latin-1, with the nearest character where Latin-1 has none.
#include "lib/vobject/vlatin1.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The length and code point of the well-formed sequence at s, or 0.
size_t Sequence(const unsigned char* s, uint32_t* code) {
  const unsigned char c = s[0];
  size_t n = 0;
  uint32_t cp = 0, least = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1Fu, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0Fu, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  for (size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;  // the NUL ends it too
    cp = cp << 6 | (s[i] & 0x3Fu);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *code = cp;
  return n;
}

// The letters of U+0100 to U+017F without their marks ('*': two letters,
// below).
const char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlLlLlNnNnNnnNn"
    "OoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// The nearest Latin-1 text of a code point that Latin-1 lacks.
const char* Nearest(uint32_t cp, char* one) {
  if (cp >= 0x100 && cp <= 0x17F) {
    switch (cp) {
      case 0x132: return "IJ";
      case 0x133: return "ij";
      case 0x152: return "OE";
      case 0x153: return "oe";
      default:
        one[0] = kLatinExtendedA[cp - 0x100];
        one[1] = '\0';
        return one;
    }
  }
  switch (cp) {
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032:
    case 0x02B9: case 0x02BC:
      return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
      return "\"";
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014:
    case 0x2015: case 0x2212:
      return "-";
    case 0x2026: return "...";
    case 0x2022: case 0x2219: case 0x22C5: return "\xB7";  // middle dot
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x20AC: return "EUR";
    case 0x2122: return "TM";
    case 0x0192: return "f";
    case 0x02C6: return "^";
    case 0x02DC: return "~";
    case 0x2044: case 0x2215: return "/";
    case 0x2190: return "<-";
    case 0x2192: return "->";
    case 0x2264: return "<=";
    case 0x2265: return ">=";
    case 0x2260: return "!=";
    case 0x2248: return "~";
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF:
      return "";  // zero width, byte-order mark
    default:
      break;
  }
  if (cp >= 0x2000 && cp <= 0x200A) return " ";  // the typographic blanks
  if (cp == 0x202F || cp == 0x205F || cp == 0x3000) return " ";
  return "?";
}

}  // namespace

bool VLIB_isUtf8(const char* text) {
  if (text == nullptr) return false;
  bool high = false;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  while (*s != 0) {
    if (*s < 0x80) {
      ++s;
      continue;
    }
    uint32_t cp = 0;
    size_t n = Sequence(s, &cp);
    if (n == 0) return false;
    high = true;
    s += n;
  }
  return high;
}

void VLIB_utf8ToLatin1(char* text) {
  if (text == nullptr) return;
  unsigned char* r = reinterpret_cast<unsigned char*>(text);
  unsigned char* w = r;
  while (*r != 0) {
    uint32_t cp = 0;
    size_t n = *r < 0x80 ? 0 : Sequence(r, &cp);
    if (n == 0) {
      *w++ = *r++;
      continue;
    }
    r += n;
    if (cp <= 0xFF) {
      *w++ = static_cast<unsigned char>(cp);
      continue;
    }
    char one[2];
    const char* near = Nearest(cp, one);
    // Every replacement is shorter than or as long as its sequence.
    for (size_t i = 0; near[i] != '\0'; ++i) *w++ = static_cast<unsigned char>(near[i]);
  }
  *w = 0;
}
