/*
 * Filters what is typed or pasted into number and decimal fields, converts between their text and
 * values, and completes file-name text. The functions share no state: a caller fetches the
 * separator with KDR_DecimalSeparator and has to pass the same one to filtering, parsing and
 * formatting for the three to agree.
 */
#include "controls/core/KDR_FieldRules.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
enum : uint16_t { kDecimalSeparatorMessage = 4359 };
enum : uint32_t { kDirectoryMode = 2 };
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

uint16_t KDR_NumberFieldValue(const char* text) {
  uint32_t value = 0;
  for (const char* p = text; p != nullptr && IsDigit(*p); ++p) {
    value = value * 10 + static_cast<uint32_t>(*p - '0');
    // Checking after each digit keeps value at 65535 or less before the next multiplication, so
    // the 32-bit sum cannot wrap. "70000" returns 65535 at its fifth digit.
    if (value > 0xFFFF) return 0xFFFF;
  }
  return static_cast<uint16_t>(value);
}

std::string KDR_KeepDigits(const char* text) {
  std::string out;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p)
    if (IsDigit(*p)) out += *p;
  return out;
}

char KDR_DecimalSeparator() {
  KDR_String text;
  text.LoadString(kDecimalSeparatorMessage);
  return text.IsEmpty() ? '.' : text.GetAt(0);
}

std::string KDR_FilterDecimalInput(const char* current, uint32_t start, uint32_t end,
                                   const char* insert, char separator) {
  bool hasSeparator = false;
  size_t length = current != nullptr ? std::strlen(current) : 0;
  // A separator inside the replaced range does not count: with "1.5" and range [1, 2), a new
  // separator is accepted.
  for (size_t i = 0; i < length; ++i)
    if ((i < start || i >= end) && current[i] == separator) hasSeparator = true;
  std::string out;
  for (const char* p = insert; p != nullptr && *p != '\0'; ++p) {
    if (IsDigit(*p)) {
      out += *p;
    } else if (*p == separator && !hasSeparator) {
      out += *p;
      hasSeparator = true;
    }
  }
  return out;
}

bool KDR_ParseDecimal(const char* text, char separator, float& value) {
  if (text == nullptr || *text == '\0') return false;
  double whole = 0, fraction = 0, scale = 1;
  bool afterSeparator = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsDigit(*p)) {
      if (afterSeparator) {
        scale /= 10;
        fraction += (*p - '0') * scale;
      } else {
        whole = whole * 10 + (*p - '0');
      }
    } else if (*p == separator && !afterSeparator) {
      afterSeparator = true;
    } else {
      return false;
    }
  }
  // Reached only when the whole text was read, so a rejected text leaves value untouched.
  value = static_cast<float>(whole + fraction);
  return true;
}

std::string KDR_FormatDecimal(float value, char separator) {
  // Rounding to whole thousandths before splitting lets a carry reach the whole part: 1.9996
  // becomes 2000 and is written "2.000".
  long long thousandths = std::llround(static_cast<double>(value) * 1000.0);
  bool negative = thousandths < 0;
  unsigned long long magnitude =
      negative ? 0ull - static_cast<unsigned long long>(thousandths)
               : static_cast<unsigned long long>(thousandths);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%llu%c%03llu", negative ? "-" : "", magnitude / 1000,
                separator, magnitude % 1000);
  return buffer;
}

void KDR_FileFieldText(const KDR_String& shown, uint32_t mode, KDR_String& text) {
  KDR_String trimmed = shown;
  trimmed.Trim();
  if (mode != kDirectoryMode) {
    text = trimmed;
    return;
  }
  if (trimmed.IsEmpty()) {
    text = "./";
    return;
  }
  // The empty text has already returned, so the last index is valid.
  if (trimmed.GetAt(trimmed.GetLength() - 1) != '/') trimmed += '/';
  uint32_t slash = 0;
  trimmed.ReverseFind('/', slash);
  text = trimmed.Left(slash + 1);
}
