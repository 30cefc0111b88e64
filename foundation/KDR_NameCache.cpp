/*
 * Keeps cached names in two structures at once: the inherited hash table finds an element by key,
 * and a doubly linked list orders the elements by use. LookupKey moves a hit to the newest end,
 * and AddKey evicts from the oldest end. Table, list and m_count must change together; Clear
 * relies on the list to reach the elements it frees.
 */
#include "foundation/KDR_NameCache.h"

#include <new>

#include "foundation/KDR_Except.h"

KDR_NameCacheElement::KDR_NameCacheElement(const KDR_String& name,
                                           uint32_t key)
    : m_name(new (std::nothrow) KDR_String(name)), m_key(key),
      m_older(nullptr), m_newer(nullptr) {
  if (m_name == nullptr) KDR_Except::MemoryException();
}

KDR_NameCacheElement::~KDR_NameCacheElement() { delete m_name; }

KDR_NameCache::KDR_NameCache(uint32_t maximum)
    : CutHashTable(maximum / 3, 3), m_maximum(maximum), m_count(0),
      m_newest(nullptr), m_oldest(nullptr) {}

KDR_NameCache::~KDR_NameCache() { Clear(); }

// A null neighbour marks e as an end of the list, so the matching end pointer moves instead.
void KDR_NameCache::Unlink(KDR_NameCacheElement* e) {
  if (e->m_older != nullptr)
    e->m_older->m_newer = e->m_newer;
  else
    m_oldest = e->m_newer;
  if (e->m_newer != nullptr)
    e->m_newer->m_older = e->m_older;
  else
    m_newest = e->m_older;
  e->m_older = e->m_newer = nullptr;
}

void KDR_NameCache::LinkNewest(KDR_NameCacheElement* e) {
  e->m_older = m_newest;
  e->m_newer = nullptr;
  if (m_newest != nullptr) m_newest->m_newer = e;
  m_newest = e;
  if (m_oldest == nullptr) m_oldest = e;
}

bool KDR_NameCache::LookupKey(uint32_t key, KDR_String& name) {
  void* data;
  if (!Find(key, data)) return false;
  KDR_NameCacheElement* e = static_cast<KDR_NameCacheElement*>(data);
  name = *e->m_name;
  Unlink(e);
  LinkNewest(e);
  return true;
}

void KDR_NameCache::AddKey(uint32_t key, const KDR_String& name) {
  KDR_NameCacheElement* e = new (std::nothrow) KDR_NameCacheElement(name, key);
  if (e == nullptr) KDR_Except::MemoryException();
  LinkNewest(e);
  try {
    CutHashTable::Add(key, e);
  } catch (...) {
    // The element is linked but not yet counted, so m_count stays as it is.
    Unlink(e);
    delete e;
    throw;
  }
  ++m_count;
  // With maximum 2 and keys 1 and 2 added, looking up 1 and then adding 3 drops 2.
  if (m_count > m_maximum) {
    KDR_NameCacheElement* oldest = m_oldest;
    // The key is read from the element, so this has to come before the delete.
    CutHashTable::Remove(oldest->m_key);
    Unlink(oldest);
    delete oldest;
    --m_count;
  }
}

bool KDR_NameCache::RemoveKey(uint32_t key) {
  void* data;
  if (!Find(key, data)) return false;
  KDR_NameCacheElement* e = static_cast<KDR_NameCacheElement*>(data);
  CutHashTable::Remove(key);
  Unlink(e);
  delete e;
  --m_count;
  return true;
}

void KDR_NameCache::Clear() {
  RemoveAll();
  while (m_oldest != nullptr) {
    KDR_NameCacheElement* e = m_oldest;
    Unlink(e);
    delete e;
  }
  m_count = 0;
}
