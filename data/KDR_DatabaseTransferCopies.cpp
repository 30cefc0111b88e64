// Single copies into the store the download fills, and removals from it:
// an item, a rights record the agenda cache holds, group members, one
// attendance with its entry, one task; and the filter of an attendance map
// by the items it concerns.
#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_event.h"
#include "lib/api/api_group.h"
#include "lib/api/api_item.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"

namespace {
using kdr_lst::Check;
}  // namespace

void KDR_Database::TransferStoreItemDelete(const VELAPI_xItemId& id) {
  Check(2000, ::ItemDelete(m_transferSession, &id, nullptr, 0, nullptr, nullptr, nullptr));
}

void KDR_Database::TransferStoreSecurityFromCache(const VELAPI_SecurityKey& key) {
  VELAPI_ItemSecurity rights;
  std::memset(&rights, 0, sizeof rights);
  Check(136, m_sharedData->SecurityGet(key, rights));
  Check(136, ::LST_SecurityAddOrUpdate(m_transferSession, 0, &rights));
}

uint32_t KDR_Database::TransferStoreGroupAddTo(uint32_t mode, const VELAPI_xGroupId& group,
                                               BK_LIST members) {
  return ::GroupAddTo(m_transferSession, mode, &group, members);
}

void KDR_Database::TransferStoreInstanceCopy(const VELAPI_xEvInstAttId& attendance) {
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  VELAPI_EventAttendance record;
  uint32_t code =
      ::EvInstAttGetById(m_transferSession, &attendance, &event, &instance, &record);
  if (code == 0) return;
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  EvInstGetById(attendance.xInstanceId, &event, &instance, &attendances);
  TransferStoreEventAdd(event);
  TransferStoreInstanceAdd(instance, event.comment_size);
  for (uint32_t c = BK_ListGetFirst(attendances, nullptr, &record); c == 0;
       c = BK_ListGetNext(attendances, nullptr, &record))
    TransferStoreAttendAdd(record);
}

void KDR_Database::TransferStoreTaskCopy(const VELAPI_xTaskId& id) {
  VELAPI_Task task;
  TaskGetById(id, task);
  TransferStoreTaskAdd(task);
}

void KDR_Database::FilterAttendancesByItems(KDR_AttendanceMap& attendances,
                                            const KDR_ItemSet& items) {
  VELAPI_xEvInstAttId id;
  VELAPI_EventAttendance record;
  bool more = attendances.IterStart(id, record);
  while (more) {
    // After a deletion the walk goes on with the element that followed.
    if (!items.Contains(id.xItemId)) attendances.IterDelete();
    more = attendances.IterContinue(id, record);
  }
}
