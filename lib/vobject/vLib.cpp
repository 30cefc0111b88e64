// Shared text helpers of the vObject library.
#include "lib/vobject/vlib_internal.h"

#include <cstdlib>
#include <cstring>

// Supplies the string copies that records own and the caseless match used on names. Each copy is a
// separate malloc block for the caller to free, and null text is copied as an empty string.
char* VLIB_dupText(const char* text) {
  if (text == nullptr) text = "";
  return VLIB_dupBytes(text, strlen(text));
}

char* VLIB_dupBytes(const void* bytes, size_t n) {
  char* copy = static_cast<char*>(malloc(n + 1));
  if (copy == nullptr) return nullptr;
  if (n > 0) memcpy(copy, bytes, n);
  copy[n] = '\0';
  return copy;
}

char VLIB_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool VLIB_equalNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  while (*a != '\0' && *b != '\0') {
    if (VLIB_upper(*a) != VLIB_upper(*b)) return false;
    ++a;
    ++b;
  }
  // Equal only if both strings ended together: "ENC" against "ENCODING" leaves '\0' against 'O'
  // and fails.
  return *a == *b;
}
