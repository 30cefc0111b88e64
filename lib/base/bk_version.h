// Version strings: a letter (either case; A counts 0, B 1, ...), '.', two
// digits (major), '.', two digits (minor), then optionally blanks or tabs and
// a comment, as in "A.02.53". Versions compare as
// letter * 10000 + major * 100 + minor.
//
// Codes (module 0x154):
//   0x15401  the minor number is not two digits
//   0x15402  the major number is not two digits
//   0x15403  the first character is not a letter
//   0x15404  no '.' at the second or fifth character
//   0x15405  longer than 137 characters
//   0x15406  no text
#ifndef QV_LIB_BASE_BK_VERSION_H
#define QV_LIB_BASE_BK_VERSION_H

#include <cstdint>

enum : uint32_t {
  BK_VERSION_BAD_MINOR = 0x15401,
  BK_VERSION_BAD_MAJOR = 0x15402,
  BK_VERSION_BAD_LETTER = 0x15403,
  BK_VERSION_NO_POINT = 0x15404,
  BK_VERSION_TOO_LONG = 0x15405,
  BK_VERSION_NO_TEXT = 0x15406,
};

// True for '0' to '9'.
bool BK_IsDigit(int c);

// Splits a version text. The outputs (each may be null) are written only when
// every check passes; the comment (128 bytes) is the text after the seventh
// character, leading blanks and tabs skipped, up to a CR or LF, at most 127
// characters. Codes: 0x15401-0x15406.
uint32_t BK_VersionSplit(void* unused, const char* text, uint32_t* letter,
                         uint32_t* major, uint32_t* minor, char* comment);

// *difference = value(a) - value(b). Codes: split codes (0x15406 for a null
// text).
uint32_t BK_VersionCompare(void* unused, const char* a, const char* b,
                           int32_t* difference);

#endif
