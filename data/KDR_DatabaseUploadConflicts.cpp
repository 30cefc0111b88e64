// The conflict check after an uploaded write: the other entries of the
// instance's attendees that overlap it, shown in the upload conflict dialog.
#include <utility>
#include <vector>

#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_lists.h"

namespace {
using kdr_lst::kFile;
using kdr_lst::Reported;
}  // namespace

void KDR_Database::RunUploadConflict(const VELAPI_Event&, const VELAPI_EventInstance&, BK_LIST,
                                     BK_LIST) {}

void KDR_Database::CheckUploadConflicts(const VELAPI_xInstanceId& id) {
  if (m_ignoreConflicts != 0 && GetResourceConflicts() != 0) return;
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  BK_LIST attendances = nullptr;
  KDR_AutoList h1(attendances);
  if (!Reported(410, EvInstGetByIdNoThrow(id, &event, &instance, &attendances))) return;
  if (event.event_class != 0) return;
  BK_LIST items = nullptr;
  KDR_AutoList h2(items);
  if (!Reported(411, ItemListCreate(&items))) return;
  VELAPI_EventAttendance attendance;
  for (uint32_t r = BK_ListGetFirst(attendances, nullptr, &attendance); r == 0;
       r = BK_ListGetNext(attendances, nullptr, &attendance)) {
    VELAPI_Item record = {};
    record.ItemKey = attendance.xEvInstAttId.xItemId;
    uint32_t code = BK_ListAddTo(items, &record.ItemKey, &record);
    if (code == 0x15001) code = 0;
    if (!Reported(412, code)) return;
  }
  // Entries that only touch the instance (end equal to start) do not count.
  BK_LIST found = nullptr;
  KDR_AutoList h3(found);
  uint32_t duration = instance.duration;
  if (duration < 2) return;
  if (!Reported(413, m_sharedData->GetEventsInRange(items, instance.start + 1,
                                                    instance.start + duration - 1, &found)))
    return;
  uint32_t count = 0;
  if (found == nullptr || !Reported(414, BK_ListGetElemNum(found, &count)) || count <= 1) return;
  // The instance itself is no conflict; with conflicts ignored (and the
  // server not refusing resource conflicts) only entries of resources stay.
  std::vector<std::pair<VELAPI_xEvInstAttId, int>> drops;
  VELAPI_xEvInstAttId key;
  KDR_Event* entry = nullptr;
  for (uint32_t r = BK_ListGetFirst(found, &key, &entry); r == 0;
       r = BK_ListGetNext(found, &key, &entry)) {
    if (key.xInstanceId == id) {
      drops.emplace_back(key, 415);
    } else if (m_ignoreConflicts != 0) {
      VELAPI_Item item = {};
      try {
        ItemGetById(key.xItemId, item);
      } catch (int) {
        ReportError(kFile, 416, KDR_Except::s_code);
        item.item_class = 0;
      }
      if (item.item_class != 1) drops.emplace_back(key, 417);
    }
  }
  for (const auto& drop : drops)
    if (!Reported(drop.second, BK_ListDeleteFrom(found, &drop.first, nullptr))) return;
  if (BK_ListGetElemNum(found, &count) != 0 || count == 0) return;
  RunUploadConflict(event, instance, found, items);
  m_sharedData->NotifyChanges(nullptr, false);
}
