/*
 * Puts a text cache in front of the store that a derived class supplies through ReadRaw and
 * WriteRaw. The typed setters turn their value into text and end in WriteString, which updates the
 * cache and then the store; reads arrive at ReadString, which asks the cache first. Cache entries
 * carry the section in their id, so the current section can change between calls without mixing
 * values.
 */
#include "foundation/KDR_Profile.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/KDR_Except.h"

KDR_Profile::KDR_Profile(const char* fileName)
    : KDR_ProfileBase(fileName), m_cache(nullptr) {
  uint32_t code = BK_ListCreate(&m_cache, KDR_PROFILE_CACHE_ID,
                                KDR_PROFILE_CACHE_DATA,
                                BK_LIST_TEXTID | BK_LIST_TEXTDATA, BK_CmpText,
                                BK_CmpText);
  if (code != 0) KDR_Except::MemoryException();
}

// Cuts without failing: size 4 and "hello" store "hel" and the terminator.
void KDR_Profile::CopyCut(char* buffer, uint32_t size, const char* text) {
  if (size == 0) return;
  if (text == nullptr) text = "";
  size_t n = strlen(text);
  if (n > size - 1) n = size - 1;
  memcpy(buffer, text, n);
  buffer[n] = '\0';
}

KDR_Profile::~KDR_Profile() {
  if (m_cache != nullptr) BK_ListDestroy(&m_cache);
}

bool KDR_Profile::CacheId(const char* key,
                          char (&id)[KDR_PROFILE_CACHE_ID]) const {
  const char* section = GetSection() != nullptr ? GetSection() : "";
  // snprintf returns the length the full id needs, so a cut shows as a result of 66 or more: a
  // section of 59 characters and a key of 5 make 65 and fit, a section of 60 does not. Under a cut
  // id, two long keys could share one entry.
  int n = snprintf(id, sizeof id, "%s:%s", section, key != nullptr ? key : "");
  return n >= 0 && static_cast<uint32_t>(n) < sizeof id;
}

void KDR_Profile::ReadString(const char* key, char* buffer, uint32_t size,
                             const char* def) {
  char id[KDR_PROFILE_CACHE_ID];
  if (size == 0) return;
  if (!CacheId(key, id)) {
    ReadRaw(key, buffer, size, def);
    return;
  }
  char cached[KDR_PROFILE_CACHE_DATA];
  uint32_t code = BK_ListGet(m_cache, id, cached);
  if (code == 0) {
    CopyCut(buffer, size, cached);
  } else if (code == BK_LIST_NOTFOUND) {
    ReadRaw(key, buffer, size, def);
    // A value too long for the cache is read from the store every time.
    if (strlen(buffer) < sizeof cached) {
      CopyCut(cached, sizeof cached, buffer);
      BK_ListAddTo(m_cache, id, cached);  // a failure only loses the cache
    }
  } else {
    // Any other cache error gives the default and leaves the store unread.
    CopyCut(buffer, size, def);
  }
}

void KDR_Profile::GetString(const char* key, char* buffer, uint32_t size,
                            const char* def) {
  ReadString(key, buffer, size, def);
}

void KDR_Profile::SetUShort(const char* key, uint16_t value) {
  char text[32];
  snprintf(text, sizeof text, "%hu", value);
  WriteString(key, text);
}

void KDR_Profile::SetShort(const char* key, int16_t value) {
  char text[32];
  snprintf(text, sizeof text, "%hd", value);
  WriteString(key, text);
}

void KDR_Profile::SetULong(const char* key, uint32_t value) {
  char text[32];
  snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  WriteString(key, text);
}

void KDR_Profile::SetLong(const char* key, int32_t value) {
  char text[32];
  snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  WriteString(key, text);
}

void KDR_Profile::SetBool(const char* key, bool value) {
  WriteString(key, value ? "TRUE" : "FALSE");
}

void KDR_Profile::SetString(const char* key, const KDR_String& value) {
  WriteString(key, value.GetBuffer());
}

void KDR_Profile::SetString(const char* key, const char* value) {
  WriteString(key, value != nullptr ? value : "");
}

// The low four bits go first, the order GetBinary expects: byte 0x3A becomes 'K' (10) and then 'D'
// (3). The extra zero element terminates the text.
void KDR_Profile::SetBinary(const char* key, const uint8_t* data,
                            uint16_t count) {
  std::vector<char> text(2u * count + 1, '\0');
  for (uint32_t i = 0; i < count; ++i) {
    text[2 * i] = static_cast<char>('A' + (data[i] & 0x0F));
    text[2 * i + 1] = static_cast<char>('A' + (data[i] >> 4));
  }
  WriteString(key, text.data());
}

void KDR_Profile::WriteString(const char* key, const char* value) {
  char id[KDR_PROFILE_CACHE_ID];
  if (value == nullptr) value = "";
  if (CacheId(key, id)) {
    char cached[KDR_PROFILE_CACHE_DATA];
    if (strlen(value) < sizeof cached) {
      CopyCut(cached, sizeof cached, value);
      // Change first and add only when the id is not found, so a rewritten key does not gain a
      // second entry.
      if (BK_ListChangeData(m_cache, id, nullptr, cached) == BK_LIST_NOTFOUND)
        BK_ListAddTo(m_cache, id, cached);
    } else {
      // An older, shorter value must leave the cache, or later reads would return it instead of
      // the new one.
      BK_ListDeleteFrom(m_cache, id, nullptr);
    }
  }
  WriteRaw(key, value);
}
