// Base64, quoted-printable and quoted-string conversions.
#include "lib/vobject/vencoding.h"

#include <cstdlib>
#include <cstring>

#include "lib/vobject/vobject.h"

namespace {

// Converts between raw bytes or plain text and three written forms: Base64, quoted-printable and
// quoted strings. The conversions share only two constant tables. Each one checks its pointers,
// clears the result pointer, allocates for the worst case at once and stores the buffer when it is
// complete. A failed allocation therefore leaves null behind, and a finished buffer belongs to the
// caller, who releases it with free(). The two encoders that fold lines take the current output
// column and hand back the new one, so a caller can carry it from value to value.
const char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kHex[] = "0123456789ABCDEF";

uint32_t NoCore(const char* function) {
  VLIB_reportError(function, VLIB_NO_MEMORY, "Not enough core");
  return VLIB_NO_MEMORY;
}

// Value of a Base64 character, or -1 for one outside the alphabet. Bytes
// from 0x80 up are outside it too: taking only their low bits would turn
// them into letters.
int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Lower-case digits give -1, so "=3d" does not count as an escape when decoding.
int UpperHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint32_t VLIB_convertToBase64(const void* bytes, uint32_t length, char** text) {
  if (text == nullptr || (bytes == nullptr && length > 0)) {
    return VLIB_MISSING_ARG;
  }
  *text = nullptr;
  // Four characters per full group of three, four for a padded remainder and one for the NUL. Four
  // bytes need 8 + 1 = 9, and 4 / 3 * 4 + 5 is exactly 9.
  size_t size = static_cast<size_t>(length) / 3 * 4 + 5;
  char* out = static_cast<char*>(malloc(size));
  if (out == nullptr) return NoCore("VLIB_convertToBase64()");
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  size_t o = 0;
  uint32_t i = 0;
  for (; i + 3 <= length; i += 3) {
    uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = kAlphabet[v & 63];
  }
  // One byte left over fills two characters and takes "==": "M" (0x4D) becomes "TQ==". Two bytes
  // left over fill three characters and take one "=".
  if (length - i == 1) {
    uint32_t v = in[i] << 16;
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = '=';
    out[o++] = '=';
  } else if (length - i == 2) {
    uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = '=';
  }
  out[o] = '\0';
  *text = out;
  return 0;
}

uint32_t VLIB_convertFromBase64(const char* text, uint32_t* length,
                                char** bytes) {
  if (text == nullptr || length == nullptr || bytes == nullptr) {
    return VLIB_MISSING_ARG;
  }
  *bytes = nullptr;
  *length = 0;
  // The 5 covers the one or two bytes of an incomplete last group and the slot behind them, which
  // takes the NUL.
  size_t size = strlen(text) / 4 * 3 + 5;
  unsigned char* out = static_cast<unsigned char*>(calloc(size, 1));
  if (out == nullptr) return NoCore("VLIB_convertToBase64()");
  uint32_t status = 0;
  uint32_t count = 0;
  int phase = 0;  // alphabet characters of the current group read so far
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
       *p != '\0' && *p != '='; ++p) {
    int v = Base64Value(*p);
    if (v < 0) {
      // A stray character, line breaks included, is skipped without moving the phase. Decoding
      // goes on, so the caller gets a buffer to free even with this status.
      status = VLIB_BASE64_STRAY;
      continue;
    }
    // Each character brings six bits, and out[count] holds the byte still being filled. For
    // "TQ==", T is 19 and 19 << 2 = 76; Q is 16 and 16 >> 4 = 1, giving 77, "M".
    switch (phase) {
      case 0:
        out[count] = static_cast<unsigned char>(v << 2);
        break;
      case 1:
        out[count] = static_cast<unsigned char>(out[count] | (v >> 4));
        ++count;
        out[count] = static_cast<unsigned char>((v & 15) << 4);
        break;
      case 2:
        out[count] = static_cast<unsigned char>(out[count] | (v >> 2));
        ++count;
        out[count] = static_cast<unsigned char>((v & 3) << 6);
        break;
      default:
        out[count] = static_cast<unsigned char>(out[count] | v);
        ++count;
        break;
    }
    phase = (phase + 1) % 4;
  }
  // Overwrites the leftover bits of an incomplete group, which are not counted in the length.
  out[count] = '\0';
  *bytes = reinterpret_cast<char*>(out);
  *length = count;
  return status;
}

uint32_t VLIB_convertToQuotedPrintable(const char* text, char** encoded,
                                       uint32_t* column) {
  if (text == nullptr || encoded == nullptr || column == nullptr) {
    return VLIB_MISSING_ARG;
  }
  *encoded = nullptr;
  size_t n = strlen(text);
  // At most three bytes per input byte and one soft break after each.
  char* out = static_cast<char*>(malloc(n * 7 + 1));
  if (out == nullptr) return NoCore("VLIB_convertToQuotedPrintable()");
  uint32_t col = *column;
  size_t o = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // "=" (0x3D) lies between the two ranges because it introduces escapes. Control characters and
    // bytes from 0x7E up are escaped as well: a line feed becomes "=0A".
    if ((c >= 0x20 && c <= 0x3C) || (c >= 0x3E && c <= 0x7D)) {
      out[o++] = static_cast<char>(c);
      col += 1;
    } else {
      out[o++] = '=';
      out[o++] = kHex[c >> 4];
      out[o++] = kHex[c & 15];
      col += 3;
    }
    if (col > 71) {
      // A soft break is the "=" and the line break alone: a blank after it
      // would be read back as content.
      memcpy(out + o, "=\r\n", 3);
      o += 3;
      col = 0;
    }
  }
  out[o] = '\0';
  *encoded = out;
  *column = col;
  return 0;
}

uint32_t VLIB_convertFromQuotedPrintable(const char* text, char** decoded) {
  if (text == nullptr || decoded == nullptr) return VLIB_MISSING_ARG;
  *decoded = nullptr;
  size_t n = strlen(text);
  char* out = static_cast<char*>(malloc(n + 1));
  if (out == nullptr) return NoCore("VLIB_convertFromQuotedPrintable()");
  size_t o = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] != '=') {
      out[o++] = text[i];
      continue;
    }
    int hi = (i + 1 < n) ? UpperHexValue(text[i + 1]) : -1;
    int lo = (i + 2 < n) ? UpperHexValue(text[i + 2]) : -1;
    // "=00" is refused because a NUL would end the result early; its digits are then copied as
    // ordinary text.
    if (hi >= 0 && lo >= 0 && (hi << 4 | lo) != 0) {
      out[o++] = static_cast<char>(hi << 4 | lo);
      i += 2;
    }
    // Otherwise only the "=" is dropped.
  }
  out[o] = '\0';
  *decoded = out;
  return 0;
}

uint32_t VLIB_quoteText(const char* text, char** quoted, uint32_t* column) {
  if (text == nullptr || quoted == nullptr || column == nullptr) {
    return VLIB_MISSING_ARG;
  }
  *quoted = nullptr;
  size_t n = strlen(text);
  // Worst case: every character escaped, plus three bytes of folding, two quotes and the NUL.
  char* out = static_cast<char*>(malloc(n * 2 + 6));
  if (out == nullptr) return NoCore("VLIB_quoteText()");
  size_t o = 0;
  uint32_t col = *column + 1;
  if (col > 72) {
    memcpy(out, "\r\n ", 3);
    o = 3;
    col = 1;
  }
  out[o++] = '"';
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // Two break characters in a row are taken as one, so CR LF yields a single "\n" escape.
      if (i + 1 < n && (text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
      out[o++] = '\\';
      out[o++] = 'n';
      continue;
    }
    if (c == ',' || c == ';' || c == ':' || c == '\\' || c == '"') {
      out[o++] = '\\';
    }
    out[o++] = c;
  }
  out[o++] = '"';
  out[o] = '\0';
  *quoted = out;
  *column = col;
  return 0;
}
