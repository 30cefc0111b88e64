/*
 * Turns a group record into a type code, the code into a row prefix, and a group id into its
 * members. CodeOf needs the system owner's item id and leaves all but the administrator case to
 * CodeOfKind. The functions keep no state, and a failure thrown by the database passes to the
 * caller.
 */
#include "groups/core/KDR_GroupKinds.h"

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"

namespace groupkinds {

int CodeOf(const VELAPI_Group& group, const VELAPI_xItemId& system) {
  // Must be tested before the kind alone, since CodeOfKind would answer 1 for this same group
  // instead of 3.
  if (group.kind == GROUP_PUBLIC && xItemIdIsEqual(&group.item2, &system)) return kAdmin;
  return CodeOfKind(group);
}

int CodeOfKind(const VELAPI_Group& group) {
  switch (group.kind) {
    case GROUP_PUBLIC: return kPublic;
    case GROUP_PRIVATE: return kPrivate;
    case GROUP_MEMBER: return kMembersOnly;
    default: return kNone;
  }
}

void PrefixOf(int code, KDR_String& prefix) {
  switch (code) {
    case kAdmin: prefix.LoadString(21227); break;
    case kPublic: prefix.LoadString(21224); break;
    case kPrivate: prefix.LoadString(21225); break;
    case kMembersOnly: prefix.LoadString(21226); break;
    default: prefix = ""; break;
  }
}

void ReadMembers(KDR_Database* database, const VELAPI_xGroupId& group, KDR_ItemMap& members) {
  constexpr uint32_t kBatch = 20;
  CBusyCursor busy;
  KDR_AutoSet set(database);
  uint32_t count = 0, end = 0;
  database->ItemSelectByGroupId(group, set, count);
  database->ItemEnum(set.Get(), true, members, end, kBatch);
  // A zero end means more batches follow, so 45 members need at least three reads.
  while (end == 0) {
    busy.Poll();
    KDR_ItemMap next;
    database->ItemEnum(set.Get(), false, next, end, kBatch);
    members.Merge(next);
  }
}

}  // namespace groupkinds
