/*
 * Turns the text from the virtual ReadString into numbers, booleans, strings and bytes. The number
 * reads print the default as text and pass it down, so a missing key comes back as that text and
 * parses to the default; text that does not parse falls back to def itself. The current section is
 * null until SetSection is called.
 */
#include "foundation/KDR_ProfileBase.h"

#include <cctype>
#include <cstdio>
#include <cstring>

KDR_ProfileBase::KDR_ProfileBase(const char* fileName)
    : m_fileName(fileName != nullptr ? fileName : ""), m_section(nullptr) {}

KDR_ProfileBase::~KDR_ProfileBase() = default;

uint16_t KDR_ProfileBase::GetUShort(const char* key, uint16_t def) {
  char text[32], value[KDR_PROFILE_VALUE_BUFFER];
  snprintf(text, sizeof text, "%hu", def);
  ReadString(key, value, sizeof value, text);
  unsigned short n = 0;
  return sscanf(value, "%hu", &n) == 1 ? n : def;
}

int16_t KDR_ProfileBase::GetShort(const char* key, int16_t def) {
  char text[32], value[KDR_PROFILE_VALUE_BUFFER];
  snprintf(text, sizeof text, "%hd", def);
  ReadString(key, value, sizeof value, text);
  short n = 0;
  return sscanf(value, "%hd", &n) == 1 ? n : def;
}

uint32_t KDR_ProfileBase::GetULong(const char* key, uint32_t def) {
  char text[32], value[KDR_PROFILE_VALUE_BUFFER];
  snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(def));
  ReadString(key, value, sizeof value, text);
  unsigned long n = 0;
  return sscanf(value, "%lu", &n) == 1 ? static_cast<uint32_t>(n) : def;
}

int32_t KDR_ProfileBase::GetLong(const char* key, int32_t def) {
  char text[32], value[KDR_PROFILE_VALUE_BUFFER];
  snprintf(text, sizeof text, "%ld", static_cast<long>(def));
  ReadString(key, value, sizeof value, text);
  long n = 0;
  return sscanf(value, "%ld", &n) == 1 ? static_cast<int32_t>(n) : def;
}

bool KDR_ProfileBase::GetBool(const char* key, bool def) {
  char value[KDR_PROFILE_VALUE_BUFFER];
  // The empty default lets a missing key fall through to def below, since empty text has neither a
  // letter nor a number to match.
  ReadString(key, value, sizeof value, "");
  // The cast keeps toupper defined for characters above 127, which may be negative as plain char.
  char first = static_cast<char>(toupper(static_cast<unsigned char>(value[0])));
  if (first == 'T') return true;
  if (first == 'F') return false;
  long n = 0;
  // So "-1" and "2" are true and "0" is false, while "yes" gives def.
  if (sscanf(value, "%ld", &n) == 1) return n != 0;
  return def;
}

void KDR_ProfileBase::GetString(const char* key, KDR_String& out,
                                const char* def) {
  char value[KDR_PROFILE_VALUE_BUFFER];
  ReadString(key, value, sizeof value, def);
  out = value;
}

bool KDR_ProfileBase::GetBinary(const char* key, uint8_t* data, uint16_t size,
                                uint16_t& count) {
  KDR_String value;
  GetString(key, value, "");
  if (value.IsEmpty()) return false;
  // An odd last letter is dropped, so a single letter gives count 0 and still answers true.
  uint32_t n = value.GetLength() / 2;
  if (n > size) n = size;
  const unsigned char* p =
      reinterpret_cast<const unsigned char*>(value.GetBuffer());
  for (uint32_t i = 0; i < n; ++i) {
    // Letters 'A' to 'P' carry four bits each; anything else keeps only
    // its low four bits of difference.
    unsigned low = (p[2 * i] - 'A') & 0x0Fu;
    unsigned high = (p[2 * i + 1] - 'A') & 0x0Fu;
    // 'K' and 'D' give 10 and 3, and 10 | (3 << 4) is 0x3A.
    data[i] = static_cast<uint8_t>(low | (high << 4));
  }
  count = static_cast<uint16_t>(n);
  return true;
}
