/*
 * Decides from scheduling-rights records whether an inviter may invite someone, and moves refused
 * items out of a map, set or client-library list. CannotInviteBy makes the decision; the splits
 * call it per item, and the variants without an inviter argument take one from ActingItem. A split
 * first collects the refused items and then moves them, so its container does not change under a
 * running cursor. An int thrown by a rights look-up ends inside CannotInviteBy, so one failed
 * check does not stop a split.
 */
#include "people/KDR_UnableToInviteDialog.h"

#include <cstring>
#include <vector>

#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_security.h"

namespace {

constexpr char kModule[] = "KDR_UnableToInviteDialog";
constexpr uint32_t kSchedulingRights = 6;

}  // namespace

VELAPI_xItemId KDR_UnableToInviteDialog::ActingItem(KDR_Database* database) {
  VELAPI_xItemId acting = database->GetItemId();
  // GetActingItemId gets the signed-on id in an argument it may overwrite; without shared data
  // that id stands.
  if (KDR_SharedData* cache = database->GetSharedData()) cache->GetActingItemId(acting, nullptr);
  return acting;
}

int KDR_UnableToInviteDialog::CannotInviteBy(KDR_Database* database,
                                             const VELAPI_xItemId& invitee,
                                             const VELAPI_xItemId& inviter) {
  if (xItemIdIsEqual(&invitee, &inviter)) return 0;
  try {
    VELAPI_ItemSecurity record;
    std::memset(&record, 0, sizeof record);
    if (!database->SecurityGet(invitee, inviter, kSchedulingRights, record)) {
      VELAPI_xItemId everybody;
      // A null grantee asks for the default record. It is read only when there is no record for
      // this inviter, so a specific record with bit 0 clear allows the invitation even if the
      // default would refuse it.
      xItemIdSetNull(&everybody);
      if (!database->SecurityGet(invitee, everybody, kSchedulingRights, record)) return 0;
    }
    // The other bits do not matter here: a first byte of 5 (binary 101) refuses, 4 (binary 100)
    // allows.
    return (record.rights[0] & 1) != 0 ? 1 : 0;
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(kModule, 100, KDR_Except::s_code);
    else
      ReportInternalError(kModule, 105);
    // Unknown rights refuse: the invitee is left out rather than invited
    // against its wish.
    return 1;
  }
}

int KDR_UnableToInviteDialog::CannotInvite(KDR_Database* database,
                                           const VELAPI_xItemId& invitee) {
  // ActingItem runs outside the try block of CannotInviteBy, so an exception from it reaches the
  // caller.
  return CannotInviteBy(database, invitee, ActingItem(database));
}

int KDR_UnableToInviteDialog::SplitMapBy(KDR_Database* database, KDR_ItemMap& items,
                                         KDR_ItemMap& refused, const VELAPI_xItemId& inviter) {
  // Emptied before items is read, so the two arguments must be different maps.
  refused.DeleteAll();
  std::vector<std::pair<VELAPI_xItemId, VELAPI_Item>> out;
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (bool more = items.IterStart(id, record); more; more = items.IterContinue(id, record))
    if (CannotInviteBy(database, id, inviter) != 0) out.emplace_back(id, record);
  // The vector holds copies, so a record outlives its deletion from items and reaches refused in
  // the order of the walk.
  for (const auto& e : out) {
    items.Delete(e.first);
    refused.AddTail(e.first, e.second);
  }
  return refused.GetSize() != 0 ? 1 : 0;
}

int KDR_UnableToInviteDialog::SplitMap(KDR_Database* database, KDR_ItemMap& items,
                                       KDR_ItemMap& refused) {
  return SplitMapBy(database, items, refused, ActingItem(database));
}

int KDR_UnableToInviteDialog::SplitSetBy(KDR_Database* database, KDR_ItemSet& items,
                                         KDR_ItemSet& refused, const VELAPI_xItemId& inviter) {
  refused.DeleteAll();
  std::vector<VELAPI_xItemId> out;
  VELAPI_xItemId id;
  for (bool more = items.IterStart(id); more; more = items.IterContinue(id))
    if (CannotInviteBy(database, id, inviter) != 0) out.push_back(id);
  for (const VELAPI_xItemId& e : out) {
    items.Delete(e);
    refused.AddTail(e);
  }
  return refused.GetSize() != 0 ? 1 : 0;
}

int KDR_UnableToInviteDialog::SplitSet(KDR_Database* database, KDR_ItemSet& items,
                                       KDR_ItemSet& refused) {
  return SplitSetBy(database, items, refused, ActingItem(database));
}

int KDR_UnableToInviteDialog::SplitList(KDR_Database* database, BK_LIST items,
                                        KDR_ItemMap& refused) {
  refused.DeleteAll();
  // A null list counts as empty; refused is already cleared, so no earlier result remains in it.
  if (items == nullptr) return 0;
  // Found once before the walk, so the whole list is judged against the same inviter.
  const VELAPI_xItemId inviter = ActingItem(database);
  std::vector<std::pair<VELAPI_xItemId, VELAPI_Item>> out;
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (uint32_t code = BK_ListGetFirst(items, &id, &record); code == 0;
       code = BK_ListGetNext(items, &id, &record))
    if (CannotInviteBy(database, id, inviter) != 0) out.emplace_back(id, record);
  for (const auto& e : out) {
    // Deletion goes by the id key and needs no list position, which lets it wait until the walk is
    // over.
    BK_ListDeleteFrom(items, &e.first, nullptr);
    refused.AddTail(e.first, e.second);
  }
  return refused.GetSize() != 0 ? 1 : 0;
}
