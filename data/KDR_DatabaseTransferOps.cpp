// Transfer-session operations of the download: groups and their members,
// and the tasks the store already holds.
#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_List.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_group.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_items.h"

namespace {
using kdr_lst::Check;
}  // namespace

// The caller chooses the mode of the write. TransferStoreGroupUpdate below makes the same call
// with the mode fixed at 1.
void KDR_Database::TransferStoreGroupPut(const VELAPI_Group& record, uint32_t mode) {
  VELAPI_Group copy = record;
  Check(1500, ::LST_GroupAddOrUpdate(m_transferSession, mode, &copy));
}

void KDR_Database::TransferStoreGroupUpdate(const VELAPI_Group& record) {
  VELAPI_Group copy = record;
  Check(1510, ::LST_GroupAddOrUpdate(m_transferSession, 1, &copy));
}

void KDR_Database::TransferStoreGroupAddMembers(const VELAPI_xGroupId& group, KDR_ItemMap& items) {
  BK_LIST members = nullptr;
  // The holder is bound while the list is still null, so the list made on the next line is covered
  // on every way out, a raise included.
  KDR_AutoList holder(members);
  uint32_t code = ::MemberListCreate(&members);
  VELAPI_xItemId id;
  VELAPI_Item record;
  // The walk ends with the map or at the first failing call, since code is part of the condition.
  // An empty map leaves a list without members.
  for (bool more = code == 0 && items.IterStart(id, record); more && code == 0;
       more = items.IterContinue(id, record)) {
    // Each entry ties one item to this group, and the item's id serves as the key in the list.
    VELAPI_GroupMember member = {0, 0, id, group};
    code = BK_ListAddTo(members, &id, &member);
  }
  // Only the store's answer counts: a member that could not be listed is
  // simply not sent.
  Check(1520, ::GroupAddTo(m_transferSession, GROUP_REPLACE_MEMBERS, &group, members));
}

uint32_t KDR_Database::TransferStoreGroupGet(const VELAPI_xGroupId& group, VELAPI_Group& record) {
  return ::GroupGetById(m_transferSession, 0, &group, &record);
}

// First half of a two-step read: the selection yields a set and its count, and
// TransferStoreTaskEnum then fetches the records of that set. Both hand their code back to the
// caller.
uint32_t KDR_Database::TransferStoreTaskSelect(const VELAPI_xItemId& owner, uint32_t& set,
                                               uint32_t& count) {
  return ::TaskSelect(m_transferSession, 0, 0, 0, &owner, nullptr, nullptr, nullptr, nullptr, &set,
                      &count);
}

uint32_t KDR_Database::TransferStoreTaskEnum(uint32_t set, bool first, uint32_t maximum,
                                             BK_LIST* list, uint8_t& end) {
  // The flag becomes 1 for the call that starts the walk and 2 for those that continue it, so a
  // caller must pass first as true once for each set.
  return ::TaskEnum(m_transferSession, first ? 1 : 2, 0, set, maximum, list, &end);
}

void KDR_Database::TransferStoreTaskDelete(const VELAPI_xTaskId& id) {
  Check(806, ::TaskDeleteById(m_transferSession, 0, &id));
}

uint32_t KDR_Database::TransferStoreAttendSelect(uint32_t a, uint32_t b, uint32_t c,
                                                 uint32_t start, uint32_t end,
                                                 const KDR_List& items, uint32_t& set,
                                                 uint32_t& count) {
  // The selection is limited to the given items and the range from start to end. The set it
  // returns is what TransferStoreAttendEnum reads from.
  return ::AttendSelect(m_transferSession, 0, a, b, c, start, end, items.GetList(), &set, &count);
}

uint32_t KDR_Database::TransferStoreAttendEnum(bool first, const uint32_t* set, uint32_t maximum,
                                               BK_LIST* events, BK_LIST* instances,
                                               BK_LIST* attendances, uint32_t& done) {
  // The set is passed by pointer and read here, so it must not be null.
  return ::AttendEnum(m_transferSession, first ? 1 : 2, 0, *set, maximum, events, instances,
                      attendances, &done);
}

void KDR_Database::TransferStoreAttendSelectValid(BK_LIST instances, uint32_t a, uint32_t b,
                                                  uint32_t c, uint32_t& set, uint32_t& count) {
  // Unlike the other attendance selection this one raises a failure, so the set and count can be
  // used as soon as it returns.
  Check(1200,
        ::AttendSelectForValidEvInsts(m_transferSession, 0, instances, a, b, c, &set, &count));
}
