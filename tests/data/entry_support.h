// An agenda entry made through the data layer for a test: in the signed-on
// user's agenda, with the attendees, one instance at `start`.
#ifndef QV_TESTS_DATA_ENTRY_SUPPORT_H
#define QV_TESTS_DATA_ENTRY_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "data/KDR_Database.h"
#include "lib/api/api_event.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_lists.h"

namespace qvtest {

inline BK_LIST ItemList(std::initializer_list<VELAPI_xItemId> ids) {
  BK_LIST list = nullptr;
  ItemListCreate(&list);
  for (const VELAPI_xItemId& id : ids) {
    VELAPI_Item record = {};
    record.ItemKey = id;
    BK_ListAddLast(list, &id, &record);
  }
  return list;
}

inline VELAPI_xEvendId CreateEntry(KDR_Database& db,
                                   std::initializer_list<VELAPI_xItemId> attendees, uint32_t start,
                                   uint32_t duration, const char* title, uint16_t cls = 0) {
  VELAPI_Event event;
  db.EventSetNull(event);
  event.event_class = cls;
  event.priority = 2;
  std::snprintf(event.title, sizeof event.title, "%s", title);
  BK_LIST items = ItemList(attendees);
  BK_LIST times = nullptr;
  TimeAndMiscListCreate(&times);
  VELAPI_TimeAndMisc t = {start, duration, 0, 0};
  BK_ListAddTo(times, &t, nullptr);
  VELAPI_xEvendId id = db.EventCreate(0, event, items, times, nullptr);
  BK_ListDestroy(&items);
  BK_ListDestroy(&times);
  return id;
}

// An entry made over a client session of its own (another user's
// connection, as a second program would): one instance per UTC start, each
// `duration` minutes long, priority 2; its id (the creation's code is
// expected to be 0).
inline VELAPI_xEvendId CreateEntryOver(BA_PTR session,
                                       std::initializer_list<VELAPI_xItemId> attendees,
                                       const std::vector<uint32_t>& starts, uint32_t duration,
                                       const char* title, uint16_t cls = 0) {
  VELAPI_Event event;
  EventSetNull(session, &event);
  event.event_class = cls;
  event.priority = 2;
  std::snprintf(event.title, sizeof event.title, "%s", title);
  BK_LIST times = nullptr;
  TimeAndMiscListCreate(&times);
  for (uint32_t start : starts) {
    VELAPI_TimeAndMisc t = {start, duration, 0, 0};
    BK_ListAddLast(times, &t, nullptr);
  }
  BK_LIST items = ItemList(attendees);
  VELAPI_xEvendId id{};
  EXPECT_EQ(EventCreate(session, 0, 0, &event, items, times, nullptr, nullptr, &id, nullptr), 0u);
  BK_ListDestroy(&times);
  BK_ListDestroy(&items);
  return id;
}

}  // namespace qvtest

#endif
