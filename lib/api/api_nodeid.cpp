// Node id texts, case-blind compare and the comma-list tokenizer.
#include "lib/api/api_nodeid.h"

#include <cctype>
#include <cstdio>

uint32_t StrToNodeId(const char* text, uint16_t* node) {
  *node = 0;
  if (text == nullptr || text[0] == '\0') return API_NODE_EMPTY;
  uint32_t value = 0;
  bool not_digit = false;
  bool too_big = false;
  // The scan runs to the end even after the limit is passed, because a non-digit takes precedence:
  // "70000x" gives API_NODE_NOT_DIGIT, not API_NODE_TOO_BIG.
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') {
      not_digit = true;
      continue;
    }
    // Stop growing once past the limit so that long digit runs never wrap.
    if (!too_big) {
      value = value * 10 + static_cast<uint32_t>(*p - '0');
      if (value > 65535) too_big = true;
    }
  }
  if (not_digit) return API_NODE_NOT_DIGIT;
  if (too_big) return API_NODE_TOO_BIG;
  *node = static_cast<uint16_t>(value);
  return 0;
}

uint32_t NodeIdToStr(uint16_t node, char* text) {
  // Six bytes hold the longest text, "65535", and its NUL.
  snprintf(text, 6, "%u", static_cast<unsigned>(node));
  return 0;
}

int StrCaseCompare(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;; ++a, ++b) {
    // toupper needs a value in the unsigned char range, hence the cast for bytes above 127.
    int ca = toupper(static_cast<unsigned char>(*a));
    int cb = toupper(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

int StrCaseCompareN(const void* a, const void* b, uint32_t n) {
  const char* x = static_cast<const char*>(a);
  const char* y = static_cast<const char*>(b);
  for (uint32_t i = 0; i < n; ++i) {
    int ca = toupper(static_cast<unsigned char>(x[i]));
    int cb = toupper(static_cast<unsigned char>(y[i]));
    // Stopping at a common NUL keeps leftover bytes behind the text in a fixed-size key out of the
    // compare.
    if (ca != cb || ca == 0) return ca - cb;
  }
  return 0;
}

void NextListToken(char* token, uint32_t size, const char** cursor, uint32_t* end) {
  const char* p = *cursor;
  token[0] = '\0';
  while (*p == ' ' || *p == ',') ++p;
  if (*p == '\0') {
    *end = 1;
    *cursor = p;
    return;
  }
  uint32_t n = 0;
  while (*p != '\0' && *p != ',') {
    // One byte stays free for the NUL. Blanks inside or after an entry are kept: "a b ,c" yields
    // "a b " and then "c".
    if (n + 1 < size) token[n++] = *p;
    ++p;
  }
  token[n] = '\0';
  *cursor = p;
  *end = 0;
}
