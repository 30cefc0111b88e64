/*
 * Finds the entries that overlap a planned time, strikes out those that do not block it, and turns
 * a remaining one into display text. Read fills a list, Filter then shortens that same list in
 * place, and Describe works on one entry at a time. No state is kept between calls: the list
 * travels through the caller, so Read has to run before Filter. Describe takes the access level
 * from its caller and does not read it itself.
 */
#include "scheduling/core/KDR_ConflictEntries.h"

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_event.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace kdr_conflicts {

// A short duration answers 0 without touching *out, so the caller's handle must be null
// beforehand; Filter takes a null list as empty.
uint32_t Read(KDR_SharedData* cache, BK_LIST items, uint32_t start, uint32_t duration,
              BK_LIST* out) {
  // An empty range: nothing can overlap a planned time of a minute or less.
  if (duration < 2) return 0;
  // For start 600 and duration 60 the cache is asked for 601 to 659. A duration of 2 gives start +
  // 1 at both ends, the smallest range that is not reversed.
  return cache->GetEventsInRange(items, start + 1, start + duration - 1, out);
}

uint32_t Filter(KDR_SharedData* cache, BK_LIST entries, const VELAPI_xInstanceId* planned,
                const char* module, int accessLabel) {
  if (entries == nullptr) return 0;
  VELAPI_xEvInstAttId id;
  KDR_Event* entry = nullptr;
  uint32_t code = BK_ListGetFirst(entries, &id, &entry);
  while (code == 0) {
    // Only the instance part of the key is compared, so the planned instance is dropped for every
    // attendee it is listed under.
    bool drop = (planned != nullptr && xInstanceIdIsEqual(&id.xInstanceId, planned)) ||
                !entry->IsNormalEvent();
    if (!drop) {
      try {
        drop = entry->GetBlockingLevel(cache) == 0;
      } catch (int) {
        ReportError(module, accessLabel, KDR_Except::s_code);
      }
    }
    // GetNext after a deletion delivers the element that followed.
    if (drop) BK_ListDeleteCurrent(entries);
    // Any code other than 0 ends the loop, be it the end of the list or a failure.
    code = BK_ListGetNext(entries, &id, &entry);
  }
  uint32_t left = 0;
  BK_ListGetElemNum(entries, &left);
  return left;
}

void Describe(KDR_SharedData* cache, KDR_Event* entry, bool eventTitleFirst, bool levelKnown,
              uint32_t level, KDR_String& tentative, KDR_String& what) {
  (void)cache;
  tentative = "";
  what = "";
  if (entry->IsTentative()) tentative.LoadString(20130);
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  entry->GetData(&event, &instance, nullptr);
  // An unknown level is treated like level 1, so a title is not shown unless the caller vouches
  // for the level.
  const bool busyOnly = !levelKnown || level == 1;
  if (busyOnly || (event.title[0] == '\0' && instance.title[0] == '\0')) {
    KDR_GenPrefsDlog::FormatTimeRange(KDR_DateAndTime::UtcToLocal(entry->GetStartTime()),
                                      KDR_DateAndTime::UtcToLocal(entry->GetEndTime()), what);
    return;
  }
  const char* first = eventTitleFirst ? event.title : instance.title;
  const char* second = eventTitleFirst ? instance.title : event.title;
  // With the instance title first, an empty instance title and the event title "A" give "A"; the
  // case of two empty titles has already returned.
  what = first[0] != '\0' ? first : second;
}

}  // namespace kdr_conflicts
