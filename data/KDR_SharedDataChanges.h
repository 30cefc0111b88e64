// Walks of the cache's change lists, the same for every kind whose objects
// are held by their own list and, while changed, by the change list too
// (tasks, address-book entries, address books). Internal to data/.
#ifndef QV_DATA_KDR_SHAREDDATACHANGES_H
#define QV_DATA_KDR_SHAREDDATACHANGES_H

#include <cstdint>

#include "data/KDR_Event.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_HashList.h"
#include "lib/base/bk_list.h"

namespace kdr_cache {

// Puts `object` on a change list under `hash` and `id` unless it is listed
// already; the list takes its own reference. 0, or the list's failure.
template <class Id, class T>
uint32_t ListChanged(KDR_HashList& changed, uint32_t hash, const Id& id, T* object) {
  T* listed = nullptr;
  if (changed.Get(hash, &id, &listed) == 0) return 0;
  uint32_t code = changed.Add(hash, &id, &object);
  if (code != 0) return code;
  object->AddRef();  // the change list's own reference
  return 0;
}

// One step of a walk over a change list keyed by `Id`: the first object
// when `first`, else the next, with its change flags. 0, BK_LIST_EOL after
// the last, or the list's failure.
template <class Id, class T>
uint32_t ChangedStep(KDR_HashList& changed, bool first, uint32_t& flags, T*& object) {
  Id id;
  object = nullptr;
  uint32_t code = first ? changed.IterStart(&id, &object) : changed.IterContinue(&id, &object);
  if (code == 0) flags = object->GetFlags();
  return code;
}

// Empties a change list as its notice ends: a deleted object that only the
// cache holds (its list and the change list) leaves the cache through
// `remove`; every other one has its change flags cleared. A deleted object
// someone else still holds stays, marked deleted, and is an internal error
// reported under `file` at 4005. The change list's reference is released
// either way. 0, or the first failure of `remove` or of the list.
template <class Id, class T, class Remove>
uint32_t ClearChanged(KDR_HashList& changed, const char* file, Remove remove) {
  Id id;
  T* object = nullptr;
  uint32_t code = changed.IterStart(&id, &object);
  while (code == 0) {
    if ((object->GetFlags() & KDR_CHANGE_DELETED) != 0 && object->GetRefCount() == 2) {
      object->Release();
      code = remove(object);
      if (code != 0) return code;
    } else {
      if ((object->GetFlags() & KDR_CHANGE_DELETED) != 0)
        ReportInternalError(file, 4005);
      else
        object->SetFlags(0);
      object->Release();
    }
    code = changed.IterContinue(&id, &object);
  }
  if (code != BK_LIST_EOL) return code;
  return changed.DeleteAll();
}

// Forgets the changes of a list without a notice: every object's change
// flags are cleared and the change list's reference released. 0, or the
// list's failure (the list then keeps its entries).
template <class Id, class T>
uint32_t DiscardChanged(KDR_HashList& changed) {
  Id id;
  T* object = nullptr;
  uint32_t code = changed.IterStart(&id, &object);
  while (code == 0) {
    object->SetFlags(0);
    object->Release();
    code = changed.IterContinue(&id, &object);
  }
  if (code != BK_LIST_EOL) return code;
  changed.DeleteAll();
  return 0;
}

}  // namespace kdr_cache

#endif
