// KDR_Profile: typed writes and a read cache over KDR_ProfileBase.
//
// The cache keeps every value after its first read and every value written,
// keyed by "section:key", for as long as the profile object lives; a key is
// read from the store at most once. A key that is absent is cached with the
// default of its first read, so later reads answer that default whatever
// default they pass. A cached id holds at most 65 characters and a value at
// most 255; a longer section and key pair, or a longer value, is not cached
// and goes to the store every time.
#ifndef QV_FOUNDATION_KDR_PROFILE_H
#define QV_FOUNDATION_KDR_PROFILE_H

#include "foundation/KDR_ProfileBase.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  KDR_PROFILE_CACHE_ID = 66,     // 65 characters and a terminator
  KDR_PROFILE_CACHE_DATA = 256,  // 255 characters and a terminator
};

class KDR_Profile : public KDR_ProfileBase {
 public:
  explicit KDR_Profile(const char* fileName);
  ~KDR_Profile() override;

  using KDR_ProfileBase::GetString;

  void ReadString(const char* key, char* buffer, uint32_t size,
                  const char* def) override;

  // Examines the store once after the profile is created.
  virtual void CheckFile() = 0;
  virtual void GetString(const char* key, char* buffer, uint32_t size,
                         const char* def);
  // The uncached read from the store.
  virtual void ReadRaw(const char* key, char* buffer, uint32_t size,
                       const char* def) = 0;
  virtual void SetUShort(const char* key, uint16_t value);
  virtual void SetShort(const char* key, int16_t value);
  virtual void SetULong(const char* key, uint32_t value);
  virtual void SetLong(const char* key, int32_t value);
  virtual void SetBool(const char* key, bool value);
  virtual void SetString(const char* key, const KDR_String& value);
  virtual void SetString(const char* key, const char* value);
  virtual void SetBinary(const char* key, const uint8_t* data, uint16_t count);
  // Cache, then WriteRaw.
  virtual void WriteString(const char* key, const char* value);
  // The uncached write to the store.
  virtual void WriteRaw(const char* key, const char* value) = 0;
  virtual void DeleteSection(const char* section) = 0;

 protected:
  // Copies at most size - 1 characters of text (null: "") and a terminator.
  static void CopyCut(char* buffer, uint32_t size, const char* text);

 private:
  // The cache id of key in the current section; false when it is too long
  // to be cached.
  bool CacheId(const char* key, char (&id)[KDR_PROFILE_CACHE_ID]) const;

  BK_LIST m_cache;
};

#endif
