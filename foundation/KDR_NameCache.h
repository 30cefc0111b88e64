// KDR_NameCache: a bounded least-recently-used cache of display names keyed
// by person or resource ids. Callers look a name up first and add it only
// on a miss; when the cache is over its maximum the element least recently
// added or looked up is dropped.
#ifndef QV_FOUNDATION_KDR_NAMECACHE_H
#define QV_FOUNDATION_KDR_NAMECACHE_H

#include <cstdint>
#include <cstring>

#include "foundation/CutHashTable.h"
#include "foundation/KDR_String.h"

class KDR_NameCacheElement {
 public:
  KDR_NameCacheElement(const KDR_String& name, uint32_t key);
  virtual ~KDR_NameCacheElement();

  KDR_String* m_name;              // owned copy
  uint32_t m_key;
  KDR_NameCacheElement* m_older;   // towards the oldest
  KDR_NameCacheElement* m_newer;   // towards the newest
};

class KDR_NameCache : public CutHashTable {
 public:
  explicit KDR_NameCache(uint32_t maximum);
  ~KDR_NameCache() override;

  // The cache key of an item id {u16 number, u16 node}: node << 16 + number.
  template <class ItemId>
  static uint32_t KeyOf(const ItemId& id) {
    static_assert(sizeof(ItemId) == 4, "an item id is two 16-bit halves");
    uint16_t half[2];
    memcpy(half, &id, sizeof half);
    return (uint32_t(half[1]) << 16) + half[0];
  }

  template <class ItemId>
  bool Lookup(const ItemId& id, KDR_String& name) {
    return LookupKey(KeyOf(id), name);
  }
  template <class ItemId>
  void Add(const ItemId& id, const KDR_String& name) {
    AddKey(KeyOf(id), name);
  }
  template <class ItemId>
  bool Remove(const ItemId& id) {
    return RemoveKey(KeyOf(id));
  }
  void Clear();

  bool LookupKey(uint32_t key, KDR_String& name);
  void AddKey(uint32_t key, const KDR_String& name);
  bool RemoveKey(uint32_t key);

  uint32_t GetMaximum() const { return m_maximum; }
  uint32_t GetCacheCount() const { return m_count; }

 private:
  void Unlink(KDR_NameCacheElement* e);
  void LinkNewest(KDR_NameCacheElement* e);

  uint32_t m_maximum;
  uint32_t m_count;
  KDR_NameCacheElement* m_newest;
  KDR_NameCacheElement* m_oldest;
};

#endif
