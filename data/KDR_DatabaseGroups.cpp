// Directory operations on groups and their members.
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_item.h"
#include "lib/api/velapi_lists.h"

namespace {
// The item and map sources report under this same name, so neither the name nor the location alone
// pins a failure to one source.
const char kFile[] = "KDR_Database";
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }

// The most groups one name selection asks for.
constexpr uint32_t kGroupRequestSize = 100;

// A member list of every item of the map, in the group.
void BuildMembers(KDR_ItemMap& items, const VELAPI_xGroupId& group, BK_LIST* list) {
  // The list goes straight into the caller's handle, so the KDR_AutoList the caller bound to that
  // handle releases it when a later step raises here.
  uint32_t code = MemberListCreate(list);
  if (code != 0) Raise(314, code);
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (bool more = items.IterStart(id, record); more; more = items.IterContinue(id, record)) {
    // The item id serves both as the member's key in the list and as part of the member record.
    VELAPI_GroupMember member = {0, 0, id, group};
    code = BK_ListAddTo(*list, &id, &member);
    // An item that is already in the list counts as added, so a duplicate does not stop the build.
    if (code != 0 && code != BK_LIST_DUPLICATE) Raise(314, code);
  }
}
}  // namespace

void KDR_Database::GroupGetById(const VELAPI_xGroupId& id, VELAPI_Group& record) {
  uint32_t code = ::GroupGetById(m_session, 0, &id, &record);
  if (code != 0) Raise(310, code);
}

void KDR_Database::GroupDelete(const VELAPI_xGroupId& id) {
  uint32_t code = ::GroupDelete(m_session, 0, &id);
  if (code != 0) Raise(312, code);
}

VELAPI_xGroupId KDR_Database::GroupCreate(const VELAPI_Group& record) {
  // The service call takes a non-const pointer. Working on a copy keeps the caller's record
  // untouched whatever the call writes into it.
  VELAPI_Group copy = record;
  VELAPI_xGroupId id = {0, 0};
  uint32_t code = ::GroupCreate(m_session, 0, &copy, &id);
  if (code != 0) Raise(313, code);
  return id;
}

void KDR_Database::GroupWrite(const VELAPI_Group& record) {
  VELAPI_Group copy = record;
  uint32_t code = ::GroupWrite(m_session, 0, &copy);
  if (code != 0) Raise(315, code);
}

void KDR_Database::GroupAddMembers(const VELAPI_xGroupId& id, KDR_ItemMap& items) {
  GroupAddTo(m_session, id, items);
}

void KDR_Database::GroupAddTo(BA_PTR session, const VELAPI_xGroupId& id, KDR_ItemMap& items) {
  BK_LIST members = nullptr;
  KDR_AutoList holder(members);
  BuildMembers(items, id, &members);
  // Mode 1 adds the listed members to those the group has; GroupSetMembers passes 2 to replace
  // them.
  uint32_t code = ::GroupAddTo(session, 1, &id, members);
  if (code != 0) Raise(314, code);
}

void KDR_Database::GroupSetMembers(const VELAPI_xGroupId& id, KDR_ItemMap& items) {
  BK_LIST members = nullptr;
  KDR_AutoList holder(members);
  BuildMembers(items, id, &members);
  uint32_t code = ::GroupAddTo(m_session, 2, &id, members);
  if (code != 0) Raise(316, code);
}

// Works by reading the whole membership, taking the given items out of it and writing the rest
// back as the new membership. With members A, B, C and a request to remove B and D, D is skipped
// as no member and A, C are written.
void KDR_Database::GroupRemoveMembers(const VELAPI_xGroupId& id, KDR_ItemSet& items) {
  KDR_ItemMap current(false);
  {
    // The inner block ends the selection's lifetime once the members are copied into current,
    // before the group is rewritten.
    KDR_AutoSet set(this);
    uint32_t count = 0;
    ItemSelectByGroupId(id, set, count);
    // An empty selection starts with end at 1, so the loop never enumerates it.
    uint32_t end = count == 0 ? 1 : 0;
    for (bool first = true; end == 0; first = false) {
      // Each round fills a fresh map of at most 20 items, which is merged into current; 45 members
      // need at least three rounds.
      KDR_ItemMap batch(false);
      ItemEnum(set.Get(), first, batch, end, 20);
      VELAPI_xItemId id;
      VELAPI_Item record;
      for (bool more = batch.IterStart(id, record); more; more = batch.IterContinue(id, record))
        current.Add(id, record);
    }
  }
  VELAPI_xItemId itemId;
  for (bool more = items.IterStart(itemId); more; more = items.IterContinue(itemId))
    if (current.Contains(itemId)) current.Delete(itemId);
  GroupSetMembers(id, current);
}

void KDR_Database::GroupSelect(uint32_t a, uint32_t b, KDR_AutoSet& set, uint32_t& count) {
  uint32_t code = ::GroupSelect(m_session, 0, a, b, set.Addr(), &count);
  if (code != 0) Raise(390, code);
}

void KDR_Database::GroupEnum(uint32_t set, bool first, uint32_t maximum, KDR_GroupMap& map,
                             uint32_t& end) {
  BK_LIST list = nullptr;
  uint8_t done = 0;
  uint32_t code = ::GroupEnum(m_session, first ? 1 : 2, 0, set, maximum, &list, &done);
  // The map has not taken the list yet, so a partly filled list must be destroyed here before
  // raising.
  if (code != 0) {
    if (list != nullptr) BK_ListDestroy(&list);
    Raise(410, code);
  }
  end = done;
  map.Attach(list, true);
}

void KDR_Database::GroupSelectByName(const char* name, uint32_t selection, uint32_t maximum,
                                     KDR_GroupMap& map) {
  uint16_t node = 0;
  uint32_t code = ::SessionNodeIdGet(m_session, &node);
  if (code != 0) Raise(440, code);
  KDR_AutoSet set(this);
  uint32_t count = 0;
  uint8_t more = 0;
  code = ::GroupSelectByName(m_session, 0, node, name, selection, 0, kGroupRequestSize, set.Addr(),
                             &count, &more);
  if (code != 0) Raise(441, code);
  // A count above maximum and a set more flag are refused alike, before anything is enumerated:
  // with maximum 50, 60 hits raise and map stays as it was.
  if (count > maximum || more != 0) Raise(320, KDR_GROUP_SEARCH_TOO_MANY);
  if (count == 0) Raise(330, KDR_GROUP_SEARCH_NONE);
  BK_LIST list = nullptr;
  uint8_t done = 0;
  // One enumeration is enough: count was just checked against maximum, so done is not looked at.
  code = ::GroupEnum(m_session, 1, 0, set.Get(), maximum, &list, &done);
  if (code != 0) {
    if (list != nullptr) BK_ListDestroy(&list);
    Raise(442, code);
  }
  map.Attach(list, true);
}
