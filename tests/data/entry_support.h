// An agenda entry made through the data layer for a test: in the signed-on
// user's agenda, with the attendees, one instance at `start`.
#ifndef QV_TESTS_DATA_ENTRY_SUPPORT_H
#define QV_TESTS_DATA_ENTRY_SUPPORT_H

#include <cstdio>
#include <initializer_list>

#include "data/KDR_Database.h"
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

}  // namespace qvtest

#endif
