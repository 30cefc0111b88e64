// KDR_THeldMap<K, T>: a map of ids to objects of the agenda cache that
// holds one reference on every value it keeps. The cache's purge drops
// whatever nobody references, so a map that only pointed at its entries
// would be left pointing at freed ones after the next notice; this one
// keeps them cached, and findable by their ids, for as long as it holds
// them. Values put in by Add, Attach, SetValueAt or a copy are referenced;
// values taken out by Delete, DeleteAll, IterDelete, a new Attach or the
// destructor are released. The untyped Do* operations of the list bypass
// the references and must not be used on it.
#ifndef QV_DATA_KDR_HELDMAP_H
#define QV_DATA_KDR_HELDMAP_H

#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_TSimpleMap.h"

// The references a map takes: entries under their own holder number.
inline void KDR_HoldCached(KDR_Event* event) { event->AddRef(KDR_HOLDER_EVENT_MAP); }
inline void KDR_DropCached(KDR_Event* event) { event->Release(KDR_HOLDER_EVENT_MAP); }
inline void KDR_HoldCached(KDR_Task* task) { task->AddRef(); }
inline void KDR_DropCached(KDR_Task* task) { task->Release(); }

template <class K, class T>
class KDR_THeldMap : public KDR_TSimpleMap<K, T*> {
  typedef KDR_TSimpleMap<K, T*> Base;

 public:
  explicit KDR_THeldMap(bool unique = true) : Base(unique) {}
  KDR_THeldMap(const KDR_THeldMap& other) : Base(other) { HoldAll(); }
  KDR_THeldMap& operator=(const KDR_THeldMap& other) {
    if (this == &other) return *this;
    std::vector<T*> old = Values();
    Base::operator=(other);
    HoldAll();
    Drop(old);
    return *this;
  }
  ~KDR_THeldMap() { Drop(Values()); }

  // Adopts a list of the cache's objects (as the loads fill them): its
  // values are referenced before the old ones are released, so an object
  // in both stays.
  void Attach(ListStruct* adopt, bool setCompare) {
    std::vector<T*> old = Values();
    Base::Attach(adopt, setCompare);
    HoldAll();
    Drop(old);
  }

  void Add(const K& key, T* value) {
    const uint32_t before = Base::GetSize();
    Base::Add(key, value);
    if (Base::GetSize() != before) Hold(value);
  }
  void AddTail(const K& key, T* value) {
    const uint32_t before = Base::GetSize();
    Base::AddTail(key, value);
    if (Base::GetSize() != before) Hold(value);
  }
  void Delete(const K& key) {
    T* value = Base::GetValueAt(key);
    Base::Delete(key);
    Drop(value);
  }
  void DeleteAll() {
    std::vector<T*> old = Values();
    Base::DeleteAll();
    Drop(old);
  }
  void SetValueAt(const K& key, T* value) {
    T* old = Base::GetValueAt(key);
    Base::SetValueAt(key, value);
    Hold(value);
    Drop(old);
  }
  bool IterStart(K& key, T*& value) {
    const bool more = Base::IterStart(key, value);
    m_current = more ? value : nullptr;
    return more;
  }
  bool IterContinue(K& key, T*& value) {
    const bool more = Base::IterContinue(key, value);
    m_current = more ? value : nullptr;
    return more;
  }
  // Deletes the element the last IterStart or IterContinue gave.
  void IterDelete() {
    Base::IterDelete();
    T* value = m_current;
    m_current = nullptr;
    Drop(value);
  }

  // These would change values without the references.
  typename Base::ElementRef operator[](const K& key) = delete;
  void InsertAfter(const K&, const K&, T*) = delete;
  void InsertBefore(const K&, const K&, T*) = delete;
  void Merge(const Base&) = delete;
  void IterChange(const K&, T*) = delete;

 private:
  static void Hold(T* value) {
    if (value != nullptr) KDR_HoldCached(value);
  }
  static void Drop(T* value) {
    if (value != nullptr) KDR_DropCached(value);
  }
  static void Drop(const std::vector<T*>& values) {
    for (T* value : values) Drop(value);
  }
  // The values (the walk moves the list's cursor).
  std::vector<T*> Values() const {
    std::vector<T*> values;
    BK_LIST list = Base::GetList();
    if (list == nullptr) return values;
    K key;
    T* value = nullptr;
    for (uint32_t rc = BK_ListGetFirst(list, &key, &value); rc == 0;
         rc = BK_ListGetNext(list, &key, &value))
      values.push_back(value);
    return values;
  }
  void HoldAll() {
    for (T* value : Values()) Hold(value);
  }

  T* m_current = nullptr;
};

#endif
