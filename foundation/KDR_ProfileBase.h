// KDR_ProfileBase: typed reads of named settings over one virtual string
// read. A profile is a set of sections, each a set of keys with text
// values; every read and write addresses a key of the current section.
//
// Values are text: numbers in decimal ("%hu", "%hd", "%lu", "%ld"),
// booleans "TRUE" / "FALSE", binary data as two capital letters per byte,
// 'A' plus the low four bits, then 'A' plus the high four bits.
//
// Reads never fail: a missing section or key, an unreadable number or an
// unreachable store gives the default.
#ifndef QV_FOUNDATION_KDR_PROFILEBASE_H
#define QV_FOUNDATION_KDR_PROFILEBASE_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_List;

// Size of the buffers the typed reads use.
enum : uint32_t { KDR_PROFILE_VALUE_BUFFER = 256 };

class KDR_ProfileBase {
 public:
  // Copies the name (for the server profile, the server-side name).
  explicit KDR_ProfileBase(const char* fileName);
  virtual ~KDR_ProfileBase();
  KDR_ProfileBase(const KDR_ProfileBase&) = delete;
  KDR_ProfileBase& operator=(const KDR_ProfileBase&) = delete;

  virtual const char* GetFileName() const = 0;
  virtual uint16_t GetUShort(const char* key, uint16_t def);
  virtual int16_t GetShort(const char* key, int16_t def);
  virtual uint32_t GetULong(const char* key, uint32_t def);
  virtual int32_t GetLong(const char* key, int32_t def);
  // 'T...' true, 'F...' false (either case), else a number (not 0 is
  // true), else the default.
  virtual bool GetBool(const char* key, bool def);
  virtual void GetString(const char* key, KDR_String& out, const char* def);
  // At most size - 1 characters and a terminator; buffers of at least 256
  // bytes.
  virtual void ReadString(const char* key, char* buffer, uint32_t size,
                          const char* def) = 0;
  // The section names, adopted by out.
  virtual void GetSectionList(KDR_List& out) = 0;
  // False (data and count untouched) for an empty value; else decodes
  // count = min(letters / 2, size) bytes.
  virtual bool GetBinary(const char* key, uint8_t* data, uint16_t size,
                         uint16_t& count);

  // The pointer itself is kept: the caller keeps the text alive while it is
  // the current section.
  void SetSection(const char* section) { m_section = section; }
  const char* GetSection() const { return m_section; }

 protected:
  const KDR_String& FileNameText() const { return m_fileName; }

 private:
  KDR_String m_fileName;
  const char* m_section;
};

#endif
