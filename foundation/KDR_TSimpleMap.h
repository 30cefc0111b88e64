// KDR_TSimpleMap<K, V>: a keyed map over KDR_List. Keys and values are
// copied bytewise into the list, so both must be plain records or
// pointers; the map never owns what a pointer value points to.
//
// Unique maps (the default) refuse a present key with 0x15001 (thrown);
// non-unique ones skip it silently and keep the first value. A missing key
// throws 0x15090 from GetValueAt and Delete. Each instance binds its compare
// functions through KDR_MapTraits<K, V>, which the modules that own the key
// types specialise; the primary template binds the library's default.
#ifndef QV_FOUNDATION_KDR_TSIMPLEMAP_H
#define QV_FOUNDATION_KDR_TSIMPLEMAP_H

#include "foundation/KDR_List.h"

template <class K, class V>
struct KDR_MapTraits {
  static KDR_CompareFunc KeyCompare() { return nullptr; }
  static KDR_CompareFunc DataCompare() { return nullptr; }
};

inline uint32_t KDR_UniqueFlag(bool unique) {
  return unique ? BK_LIST_NODUPS : BK_LIST_IGNOREDUPS;
}

template <class K, class V>
class KDR_TSimpleMap : public KDR_List {
 public:
  typedef KDR_MapTraits<K, V> Traits;

  // Assigning a V to it sets the value of its key.
  class ElementRef {
   public:
    ElementRef(KDR_TSimpleMap& map, const K& key) : m_map(map), m_key(key) {}
    ElementRef& operator=(const V& value) {
      m_map.SetValueAt(m_key, value);
      return *this;
    }
    operator V() const { return m_map.GetValueAt(m_key); }

   private:
    KDR_TSimpleMap& m_map;
    K m_key;
  };

  explicit KDR_TSimpleMap(bool unique = true)
      : KDR_List(sizeof(K), sizeof(V), KDR_UniqueFlag(unique),
                 Traits::KeyCompare(), Traits::DataCompare()) {}
  KDR_TSimpleMap(bool unique, KDR_CompareFunc keyCompare,
                 KDR_CompareFunc dataCompare)
      : KDR_List(sizeof(K), sizeof(V), KDR_UniqueFlag(unique), keyCompare,
                 dataCompare) {}
  KDR_TSimpleMap(const KDR_TSimpleMap& other) : KDR_List(other) {}
  // Adopts a client-library list; installs the instance's compare functions
  // when setCompare is true.
  KDR_TSimpleMap(ListStruct* adopt, bool setCompare) : KDR_List(adopt) {
    if (setCompare) SetCompareFunctions(Traits::KeyCompare(), Traits::DataCompare());
  }
  KDR_TSimpleMap(ListStruct* adopt, bool setCompare, KDR_CompareFunc keyCompare,
                 KDR_CompareFunc dataCompare)
      : KDR_List(adopt) {
    if (setCompare) SetCompareFunctions(keyCompare, dataCompare);
  }
  KDR_TSimpleMap& operator=(const KDR_TSimpleMap& other) {
    KDR_List::operator=(other);
    return *this;
  }
  void Attach(ListStruct* adopt, bool setCompare) {
    KDR_List::Attach(adopt);
    if (setCompare) SetCompareFunctions(Traits::KeyCompare(), Traits::DataCompare());
  }

  void Add(const K& key, const V& value) { DoAdd(&key, &value); }
  void AddTail(const K& key, const V& value) { DoAddTail(&key, &value); }
  void InsertAfter(const K& refKey, const K& key, const V& value) {
    DoInsertAfter(&refKey, nullptr, &key, &value);
  }
  void InsertBefore(const K& refKey, const K& key, const V& value) {
    DoInsertBefore(&refKey, nullptr, &key, &value);
  }
  void Delete(const K& key) { DoDelete(&key, nullptr); }
  void DeleteAll() { DoDeleteAll(); }
  bool Contains(const K& key) const {
    return CountOccurrences(&key, nullptr) != 0;
  }
  void GetValueAt(const K& key, V& value) const { DoGetValueAt(&key, &value); }
  V GetValueAt(const K& key) const {
    V value;
    DoGetValueAt(&key, &value);
    return value;
  }
  void SetValueAt(const K& key, const V& value) {
    DoSetValueAt(&key, nullptr, &value);
  }
  ElementRef operator[](const K& key) { return ElementRef(*this, key); }
  void Merge(const KDR_TSimpleMap& other) { DoMerge(other); }
  void QuickSort(KDR_CompareFunc keyCompare, KDR_CompareFunc dataCompare) {
    DoQuickSort(keyCompare, dataCompare);
  }

  bool IterStart(K& key, V& value) { return DoIterStart(&key, &value); }
  bool IterContinue(K& key, V& value) { return DoIterContinue(&key, &value); }
  bool Eol() const { return DoGetEol() != 0; }
  void IterChange(const K& key, const V& value) { DoIterChange(&key, &value); }
  void IterDelete() { DoIterDelete(); }
  uint32_t GetSize() const { return DoGetSize(); }
};

#endif
