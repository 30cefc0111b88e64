// The event window's four parallel lists of planned instances (rows,
// attendee item lists, UTC starts, durations, keyed by the instances'
// ids) as the conflict check takes them, and item lists of people.
#ifndef QV_TESTS_SCHEDULING_CORE_PLANNED_LISTS_H
#define QV_TESTS_SCHEDULING_CORE_PLANNED_LISTS_H

#include <initializer_list>
#include <string>
#include <vector>

#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

// An item list (ItemListCreate) of the ids; the caller destroys it.
inline BK_LIST PeopleList(std::initializer_list<VELAPI_xItemId> ids) {
  BK_LIST items = nullptr;
  ItemListCreate(&items);
  for (const VELAPI_xItemId& p : ids) {
    // Each person's id serves as the list key and again as the record's ItemKey; the record's
    // other fields stay zero.
    VELAPI_Item record{};
    record.ItemKey = p;
    BK_ListAddLast(items, &p, &record);
  }
  return items;
}

// Owns its four lists and the people list stored under each id in attendees.
struct Planned {
  BK_LIST rows = nullptr, attendees = nullptr, starts = nullptr, durations = nullptr;
  Planned() {
    // The value size given for each list must match the variable whose address Add passes for it:
    // uint16_t for rows, a list handle for attendees, uint32_t for starts and durations.
    BK_ListCreate(&rows, sizeof(VELAPI_xInstanceId), sizeof(uint16_t), BK_LIST_PLAIN,
                  xInstanceIdCompare, nullptr);
    BK_ListCreate(&attendees, sizeof(VELAPI_xInstanceId), sizeof(BK_LIST), BK_LIST_PLAIN,
                  xInstanceIdCompare, nullptr);
    BK_ListCreate(&starts, sizeof(VELAPI_xInstanceId), sizeof(uint32_t), BK_LIST_PLAIN,
                  xInstanceIdCompare, nullptr);
    BK_ListCreate(&durations, sizeof(VELAPI_xInstanceId), sizeof(uint32_t), BK_LIST_PLAIN,
                  xInstanceIdCompare, nullptr);
  }
  ~Planned() {
    BK_LIST people = nullptr;
    VELAPI_xInstanceId id{};
    // The people lists go first, while attendees can still be walked to reach their handles. A
    // nonzero code ends the walk, so an empty list skips the body.
    for (uint32_t c = BK_ListGetFirst(attendees, &id, &people); c == 0;
         c = BK_ListGetNext(attendees, &id, &people))
      BK_ListDestroy(&people);
    BK_ListDestroy(&rows);
    BK_ListDestroy(&attendees);
    BK_ListDestroy(&starts);
    BK_ListDestroy(&durations);
  }
  // A copy would hold the same handles, and both destructors would destroy them.
  Planned(const Planned&) = delete;
  Planned& operator=(const Planned&) = delete;
  void Add(const VELAPI_xInstanceId& id, uint32_t utcStart, uint32_t duration,
           std::initializer_list<VELAPI_xItemId> people) {
    // Taken before anything is appended, so the first Add stores row 0 and the third row 2.
    uint16_t row = static_cast<uint16_t>(Count());
    BK_ListAddLast(rows, &id, &row);
    BK_LIST items = PeopleList(people);
    // The handle is kept here for the destructor, so Add must not destroy the list.
    BK_ListAddLast(attendees, &id, &items);
    BK_ListAddLast(starts, &id, &utcStart);
    BK_ListAddLast(durations, &id, &duration);
  }
  uint32_t Count() const {
    uint32_t n = 0;
    // Counts rows alone, whereas Left walks attendees.
    BK_ListGetElemNum(rows, &n);
    return n;
  }
  // "instance: attendee item numbers" per instance left.
  std::vector<std::string> Left() const {
    std::vector<std::string> out;
    VELAPI_xInstanceId id{};
    BK_LIST people = nullptr;
    for (uint32_t c = BK_ListGetFirst(attendees, &id, &people); c == 0;
         c = BK_ListGetNext(attendees, &id, &people)) {
      // Instance 2 with people 301 and 302 gives "2: 301 302", and with nobody "2:". The event's
      // number is left out, so instance 1 of two events reads alike.
      std::string line = std::to_string(id.instance) + ":";
      VELAPI_xItemId item{};
      for (uint32_t d = BK_ListGetFirst(people, &item, nullptr); d == 0;
           d = BK_ListGetNext(people, &item, nullptr))
        line += " " + std::to_string(item.number);
      out.push_back(line);
    }
    return out;
  }
};

#endif
