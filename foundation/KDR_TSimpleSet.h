// KDR_TSimpleSet<K>: a set of keys over KDR_List (ids only, no data).
// Unique sets (the default) refuse a present key with 0x15001 (thrown).
// KDR_SetTraits<K> binds each instance's key compare.
#ifndef QV_FOUNDATION_KDR_TSIMPLESET_H
#define QV_FOUNDATION_KDR_TSIMPLESET_H

#include "foundation/KDR_TSimpleMap.h"

// A specialisation for a key type must be declared before the set is first instantiated for that
// type, or the null compare here is what gets bound.
template <class K>
struct KDR_SetTraits {
  static KDR_CompareFunc KeyCompare() { return nullptr; }
};

// Keys go to KDR_List by address with a size of sizeof(K). The null passed beside the key stands
// for the data part, which a set does not have.
template <class K>
class KDR_TSimpleSet : public KDR_List {
 public:
  typedef KDR_SetTraits<K> Traits;

  explicit KDR_TSimpleSet(bool unique = true)
      : KDR_List(sizeof(K), KDR_UniqueFlag(unique), Traits::KeyCompare()) {}
  KDR_TSimpleSet(bool unique, KDR_CompareFunc keyCompare)
      : KDR_List(sizeof(K), KDR_UniqueFlag(unique), keyCompare) {}
  KDR_TSimpleSet(const KDR_TSimpleSet& other) : KDR_List(other) {}
  // With setCompare false, the adopted list is left with the compare functions it came with.
  KDR_TSimpleSet(ListStruct* adopt, bool setCompare) : KDR_List(adopt) {
    if (setCompare) SetCompareFunctions(Traits::KeyCompare(), nullptr);
  }
  KDR_TSimpleSet(ListStruct* adopt, bool setCompare, KDR_CompareFunc keyCompare)
      : KDR_List(adopt) {
    if (setCompare) SetCompareFunctions(keyCompare, nullptr);
  }
  KDR_TSimpleSet& operator=(const KDR_TSimpleSet& other) {
    KDR_List::operator=(other);
    return *this;
  }
  void Attach(ListStruct* adopt, bool setCompare) {
    KDR_List::Attach(adopt);
    if (setCompare) SetCompareFunctions(Traits::KeyCompare(), nullptr);
  }

  void Add(const K& key) { DoAdd(&key, nullptr); }
  void AddTail(const K& key) { DoAddTail(&key, nullptr); }
  void Delete(const K& key) { DoDelete(&key, nullptr); }
  void DeleteAll() { DoDeleteAll(); }
  bool Contains(const K& key) const {
    return CountOccurrences(&key, nullptr) != 0;
  }
  void Merge(const KDR_TSimpleSet& other) { DoMerge(other); }
  void QuickSort(KDR_CompareFunc keyCompare) { DoQuickSort(keyCompare, nullptr); }

  // Walk with IterStart, then IterContinue for as long as they return true. No cursor is passed,
  // so the place in the walk is not held by the caller, and nested walks over one set would
  // disturb each other.
  bool IterStart(K& key) { return DoIterStart(&key, nullptr); }
  bool IterContinue(K& key) { return DoIterContinue(&key, nullptr); }
  bool Eol() const { return DoGetEol() != 0; }
  void IterChange(const K& key) { DoIterChange(&key, nullptr); }
  void IterDelete() { DoIterDelete(); }
  uint32_t GetSize() const { return DoGetSize(); }
};

#endif
