// The poll for new entries of the in-tray: the user's unconfirmed
// attendances of the last seven days onwards, counted, or searched for an
// entry stamped at or after a given time.
#include <cstring>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_attend.h"
#include "lib/api/velapi_lists.h"

namespace {
// Seven days of 1440 minutes.
const uint32_t kWeek = 10080;
const uint32_t kStampOffset = 24;  // the record's time stamp in the event record
static_assert(sizeof(VELAPI_Event) >= kStampOffset + sizeof(uint32_t), "event stamp");

uint32_t EventStamp(const VELAPI_Event& event) {
  // The stamp is copied byte by byte from bytes 24 to 27 of the record, which needs no named field
  // and no particular alignment; the assertion above keeps the copy inside the record.
  uint32_t stamp = 0;
  std::memcpy(&stamp, reinterpret_cast<const unsigned char*>(&event) + kStampOffset,
              sizeof(stamp));
  return stamp;
}
}  // namespace

uint32_t KDR_SharedData::SelectNewEntriesInto(uint32_t mode, BK_LIST given, uint32_t* set,
                                              uint32_t& count) {
  BK_DATE today;
  uint32_t midnight = 0;
  uint32_t code = KDR_DateAndTime::GetToday(today);
  if (code == 0) code = KDR_DateAndTime::LocalDateToUtc(today, midnight);
  if (code != 0) return Fail(5120, code);
  // The times are unsigned, so a midnight below 10080 would wrap round to a huge start; it gives 0
  // instead. A midnight of 20000 gives 9920.
  uint32_t start = midnight > kWeek ? midnight - kWeek : 0;
  BK_LIST own = nullptr;
  KDR_AutoList holder(own);
  BK_LIST items = given;
  // Without a list from the caller, the search covers a single item, the one
  // m_database->GetItemId() returns.
  if (items == nullptr) {
    code = ItemListCreate(&own);
    VELAPI_Item record = {};
    record.ItemKey = m_database->GetItemId();
    if (code == 0) code = BK_ListAddTo(own, &record.ItemKey, &record);
    items = own;
  }
  if (code == 0)
    code = ::AttendSelect(Session(), mode, 1, 2, 4, start, GetLastValidTime(), items, set, &count);
  return Fail(5120, code);
}

uint32_t KDR_SharedData::SelectNewEntries(uint32_t& count) { return SelectNewEntries(nullptr, count); }

uint32_t KDR_SharedData::SelectNewEntries(BK_LIST items, uint32_t& count) {
  count = 0;
  uint32_t unused = 0;
  return SelectNewEntriesInto(1, items, &unused, count);
}

uint32_t KDR_SharedData::HasNewEntriesSince(uint32_t& found, uint32_t since) {
  return HasNewEntriesSince(nullptr, found, since);
}

// Selects the entries into a set and reads them until one is stamped at or after since. An equal
// stamp counts: with since 500, a stamp of 500 sets found to 1 and 499 does not. An empty
// selection returns 0 with found 0.
uint32_t KDR_SharedData::HasNewEntriesSince(BK_LIST items, uint32_t& found, uint32_t since) {
  found = 0;
  CBusyCursor busy;
  busy.Begin();
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  uint32_t code = SelectNewEntriesInto(0, items, set.Addr(), count);
  if (code != 0 || count == 0) return code;
  uint32_t end = 0;
  bool first = true;
  try {
    while (end == 0 && found == 0) {
      BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
      // The lists are declared inside the loop, so each pass starts with null lists.
      KDR_AutoList h1(events), h2(instances), h3(attendances);
      m_database->AttendEnumRaw(set.Get(), first, 75, &events, &instances, &attendances, end);
      first = false;
      VELAPI_xEvendId id;
      VELAPI_Event event;
      for (uint32_t r = BK_ListGetFirst(events, &id, &event); r == 0 && found == 0;
           r = BK_ListGetNext(events, &id, &event))
        if (EventStamp(event) >= since) found = 1;
    }
  } catch (int kind) {
    // A service error becomes a return code, and any other kind goes on to the caller. If s_code
    // is 0, the result is 1, so that a failure cannot pass for a search that found nothing.
    if (kind != KDR_EXCEPT_SERVICE) throw;
    return KDR_Except::s_code != 0 ? KDR_Except::s_code : 1;
  }
  return 0;
}
