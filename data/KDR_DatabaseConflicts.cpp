// Conflict checks before an instance is moved or copied. They report what
// goes wrong and answer with what they found; they never raise.
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_event.h"
#include "lib/api/velapi_lists.h"

namespace {
const char kFile[] = "KDR_Database";

// The minutes looked at: start + 1 to start + max(duration, 2) - 1.
void Range(uint32_t start, uint32_t duration, uint32_t& from, uint32_t& to) {
  // Leaves out both end minutes, so entries that only touch do not clash: start 600 with duration
  // 60 gives 601 to 659, without 600 and 660.
  from = start + 1;
  // Durations 0, 1 and 2 all give the single minute start + 1. Without the floor of 2, a duration
  // of 0 would put the end before the beginning.
  to = start + (duration > 2 ? duration : 2) - 1;
}

// Drops the entries of the instance being moved; the number left.
uint32_t DropOwnInstance(BK_LIST list, const VELAPI_xInstanceId& instance, bool normalOnly,
                         KDR_SharedData* cache, bool checkLevel) {
  VELAPI_xEvInstAttId id;
  KDR_Event* handle = nullptr;
  uint32_t code = BK_ListGetFirst(list, &id, &handle);
  while (code == 0) {
    // The own instance and, with normalOnly, entries that are not normal events go first; the
    // blocking level is then read only for those still in the running.
    bool drop = xInstanceIdIsEqual(&id.xInstanceId, &instance) ||
                (normalOnly && !handle->IsNormalEvent());
    if (!drop && checkLevel) {
      // Stays 0 when GetBlockingLevel throws, so an entry whose level cannot be read is reported
      // and then dropped, not counted as a conflict.
      uint32_t view = 0;
      try {
        view = handle->GetBlockingLevel(cache);
      } catch (int) {
        ReportError(kFile, 810, KDR_Except::s_code);
      }
      drop = view == 0;
    }
    if (drop) {
      // A failed deletion is reported and the walk goes on; the entry then stays in the list and
      // in the number returned.
      uint32_t deleted = BK_ListDeleteCurrent(list);
      if (deleted != 0) ReportError(kFile, checkLevel ? 820 : 800, deleted);
    }
    code = BK_ListGetNext(list, &id, &handle);
  }
  uint32_t n = 0;
  code = BK_ListGetElemNum(list, &n);
  if (code != 0) ReportError(kFile, 900, code);
  return n;
}
}  // namespace

bool KDR_Database::HasAgendaConflicts(const VELAPI_xInstanceId& instance, BK_LIST attendees,
                                      uint32_t start, uint32_t duration) {
  uint32_t from = 0, to = 0;
  Range(start, duration, from, to);
  BK_LIST found = nullptr;
  KDR_AutoList holder(found);
  m_sharedData->GetEventsInRange(attendees, from, to, &found);
  if (found == nullptr) return false;
  // What is left are normal events other than this instance with a blocking level above or below
  // 0; one is enough for a conflict.
  return DropOwnInstance(found, instance, true, m_sharedData, true) != 0;
}

// Narrows the attendees to resources and looks up events for those alone. Its own failures are
// reported and answered with false, so they do not stop a move.
bool KDR_Database::HasResourceConflicts(const VELAPI_xInstanceId& instance, BK_LIST attendees,
                                        uint32_t start, uint32_t duration) {
  BK_LIST resources = nullptr;
  KDR_AutoList h1(resources);
  uint32_t code = ItemListCreate(&resources);
  if (code != 0) {
    ReportError(kFile, 910, code);
    return false;
  }
  VELAPI_xItemId item;
  VELAPI_Item record;
  uint32_t step = BK_ListGetFirst(attendees, &item, &record);
  while (step == 0) {
    KDR_ItemSummary summary;
    // An attendee whose summary cannot be read is left out, as if it were no resource.
    if (m_sharedData->GetItemSummary(item, summary) == 0 && summary.kind == ITEM_CLASS_RESOURCE)
      BK_ListAddTo(resources, &item, &record);
    step = BK_ListGetNext(attendees, &item, &record);
  }
  uint32_t n = 0;
  BK_ListGetElemNum(resources, &n);
  // With no resource among the attendees there is nothing to look up, and the range query is
  // spared.
  if (n == 0) return false;
  uint32_t from = 0, to = 0;
  Range(start, duration, from, to);
  BK_LIST found = nullptr;
  KDR_AutoList h2(found);
  code = m_sharedData->GetEventsInRange(resources, from, to, &found);
  if (code != 0) {
    ReportError(kFile, 930, code);
    return false;
  }
  if (found == nullptr) return false;
  // Unlike the agenda check, neither the kind of event nor its blocking level matters here:
  // whatever else occupies the resource is a conflict.
  return DropOwnInstance(found, instance, false, m_sharedData, false) != 0;
}

// True lets the move or copy go ahead, false stops it. When the attendees cannot be read the
// answer is true, so a failed check does not block the user.
bool KDR_Database::CheckMoveConflicts(const VELAPI_xInstanceId& instance, uint32_t start,
                                      uint32_t duration, bool copying) {
  BK_LIST attendances = nullptr, items = nullptr;
  KDR_AutoList h1(attendances), h2(items);
  uint32_t code = EventAttendListCreate(&attendances);
  if (code == 0) code = ::EvInstGetById(m_session, &instance, nullptr, nullptr, &attendances);
  if (code != 0) {
    ReportError(kFile, 1000, code);
    return true;
  }
  code = ItemListCreate(&items);
  VELAPI_xEvInstAttId id;
  VELAPI_EventAttendance attendance;
  // A failed list creation becomes the first step code, which skips the loop and lands in the
  // error branch below it.
  uint32_t step = code == 0 ? BK_ListGetFirst(attendances, &id, &attendance) : code;
  while (step == 0) {
    // Only the key is filled in; the other fields stay zero.
    VELAPI_Item record = {};
    record.ItemKey = id.xItemId;
    BK_ListAddTo(items, &id.xItemId, &record);
    step = BK_ListGetNext(attendances, &id, &attendance);
  }
  // BK_LIST_EOL is the normal end of the walk. Another code means the item list is incomplete, and
  // no conflict check is made on it.
  if (step != BK_LIST_EOL) {
    ReportError(kFile, 1020, step);
    return true;
  }
  // Resources come before agendas, and only when GetResourceConflicts() is 0. A clash here ends
  // with a warning and no question, whereas an agenda clash leaves the decision to AskConflicts.
  if (GetResourceConflicts() == 0 && HasResourceConflicts(instance, items, start, duration)) {
    ShowWarning(copying ? 22829 : 22418);
    return false;
  }
  if (HasAgendaConflicts(instance, items, start, duration))
    return AskConflicts(instance, items, start, duration);
  return true;
}
