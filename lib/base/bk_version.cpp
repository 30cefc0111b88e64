/*
 * Checks and splits version texts such as "A.02.53" and compares two of them through the numbers
 * they stand for; BK_VersionCompare relies on BK_VersionSplit for validation.
 */
#include "lib/base/bk_version.h"

#include <cstring>

bool BK_IsDigit(int c) { return c >= '0' && c <= '9'; }

uint32_t BK_VersionSplit(void*, const char* text, uint32_t* letter,
                         uint32_t* major, uint32_t* minor, char* comment) {
  if (text == nullptr) return BK_VERSION_NO_TEXT;
  size_t len = strlen(text);
  // The length test comes first so that text[4] exists. With five or six characters, a digit test
  // below meets the closing NUL and reports a bad minor number.
  if (len < 5 || text[1] != '.' || text[4] != '.') return BK_VERSION_NO_POINT;
  if (len > 137) return BK_VERSION_TOO_LONG;
  char first = text[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  if (first < 'A' || first > 'Z') return BK_VERSION_BAD_LETTER;
  if (!BK_IsDigit(text[2]) || !BK_IsDigit(text[3])) return BK_VERSION_BAD_MAJOR;
  if (!BK_IsDigit(text[5]) || !BK_IsDigit(text[6])) return BK_VERSION_BAD_MINOR;

  if (letter) *letter = static_cast<uint32_t>(first - 'A');
  if (major) *major = static_cast<uint32_t>((text[2] - '0') * 10 + text[3] - '0');
  if (minor) *minor = static_cast<uint32_t>((text[5] - '0') * 10 + text[6] - '0');
  if (comment) {
    const char* p = text + 7;
    while (*p == ' ' || *p == '\t') ++p;
    size_t n = 0;
    while (n < 127 && p[n] != '\0' && p[n] != '\r' && p[n] != '\n') {
      comment[n] = p[n];
      ++n;
    }
    comment[n] = '\0';
  }
  return 0;
}

uint32_t BK_VersionCompare(void*, const char* a, const char* b,
                           int32_t* difference) {
  if (a == nullptr || b == nullptr) return BK_VERSION_NO_TEXT;
  uint32_t la = 0, ma = 0, na = 0, lb = 0, mb = 0, nb = 0;
  uint32_t code = BK_VersionSplit(nullptr, a, &la, &ma, &na, nullptr);
  if (code == 0) code = BK_VersionSplit(nullptr, b, &lb, &mb, &nb, nullptr);
  // When both texts are bad, the code is that of a.
  if (code != 0) return code;
  // Major and minor together reach at most 9999, so the letter outweighs them: "A.02.53" is 253
  // and "B.00.00" is 10000.
  if (difference)
    *difference = static_cast<int32_t>(la * 10000 + ma * 100 + na) -
                  static_cast<int32_t>(lb * 10000 + mb * 100 + nb);
  return 0;
}
