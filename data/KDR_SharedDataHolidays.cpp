// The node's holidays for all in the agendas of its people and resources.
// The holidays are filed on the agenda of the node's holiday item (number 6)
// and belong to every agenda of the node without an attendance of their own:
// the views read them from the holiday agenda and show each holiday in each
// agenda they load, as an entry the agenda's owner attends.
#include <cstring>
#include <vector>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_batch.h"
#include "lib/api/api_codes.h"
#include "lib/api/api_event.h"
#include "lib/api/velapi_lists.h"

namespace {
// The event-class bit of a holiday for all in the owner selections.
const uint32_t kHolidayForAllClass = 2;
}  // namespace

uint32_t KDR_SharedData::SelectNodeHolidays(uint32_t start, uint32_t end, BK_LIST* events,
                                            BK_LIST* instances) {
  const VELAPI_xItemId holidays = {kNodeHolidayItem, m_database->SessionNodeIdGet()};
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  if (m_database->IsServerA0253OrLater()) {
    uint8_t more = 0;
    VELAPI_xInstanceId next;
    uint32_t code = EvInstSelectForOwner(Session(), 0, kHolidayForAllClass, 0, holidays, start,
                                         end, nullptr, 0, set.Addr(), &count, &more, &next);
    if (code != 0) return code;
    uint32_t size = 300, mode = 1, done = 0, value = 0;
    while (done == 0) {
      code = EvInstEnum(Session(), mode, 0, set.Get(), size, events, instances, nullptr, &value,
                        &done);
      if (code == API_BATCH_TOO_SMALL && API_DoubleBatch(&size)) continue;
      if (code != 0) return code;
      mode = 2;
    }
    return 0;
  }
  uint32_t code =
      EventSelectForOwner(Session(), 0, kHolidayForAllClass, 0, holidays, set.Addr(), &count);
  if (code != 0) return code;
  uint32_t done = 0;
  code = EventEnum(Session(), 1, 0, set.Get(), 300, events, instances, nullptr, &done);
  while (code == 0 && done == 0)
    code = EventEnum(Session(), 2, 0, set.Get(), 300, events, instances, nullptr, &done);
  return code;
}

uint32_t KDR_SharedData::AddNodeHolidays(BK_LIST items, uint32_t start, uint32_t end,
                                         BK_LIST out) {
  // The agendas of the signed-on node that the holidays belong to.
  const uint16_t node = m_database->SessionNodeIdGet();
  std::vector<VELAPI_xItemId> agendas;
  VELAPI_xItemId item;
  VELAPI_Item record;
  for (uint32_t step = BK_ListGetFirst(items, &item, &record); step == 0;
       step = BK_ListGetNext(items, &item, &record))
    if (item.node == node && item.number > kNodeHolidayItem) agendas.push_back(item);
  if (agendas.empty()) return 0;

  CBusyCursor busy;
  busy.Begin();
  BK_LIST events = nullptr, instances = nullptr;
  KDR_AutoList h1(events), h2(instances);
  uint32_t code = EventListCreate(&events);
  if (code == 0) code = EventInstanceListCreate(&instances);
  if (code != 0) return Fail(1045, code);
  // What the holiday agenda does not let this user read is left out: the
  // agenda itself shows all the same.
  if (SelectNodeHolidays(start, end, &events, &instances) != 0) return 0;

  const uint32_t last = end == 0 ? 24674700 : end;
  VELAPI_xInstanceId id;
  VELAPI_EventInstance instance;
  for (code = BK_ListGetFirst(instances, &id, &instance); code == 0;
       code = BK_ListGetNext(instances, &id, &instance)) {
    if (instance.start > last || instance.start + instance.duration < start) continue;
    VELAPI_Event event;
    if (BK_ListGet(events, &id.xEventId, &event) != 0 ||
        event.event_class != EVENT_CLASS_HOLIDAY_ALL)
      continue;
    for (const VELAPI_xItemId& agenda : agendas) {
      VELAPI_xEvInstAttId attId = {id, agenda};
      KDR_Event* handle = nullptr;
      // An attendance of the agenda's own (read with the agenda) stays.
      if (out != nullptr && BK_ListGet(out, &attId, &handle) == 0) continue;
      VELAPI_EventAttendance attendance;
      std::memset(&attendance, 0, sizeof attendance);
      attendance.xEvInstAttId = attId;
      attendance.start = instance.start;
      attendance.duration = instance.duration;
      // Nothing to answer: the holiday is there for everybody.
      attendance.reply[EVATT_REPLY_CONFIRMED] = 1;
      attendance.reply[EVATT_REPLY_ATTENDING] = 1;
      attendance.reply[EVATT_REPLY_TIME_ACCEPTED] = 1;
      uint32_t put = PutEvent(event, instance, attendance, &handle, 0, 0);
      if (put == 0 && handle != nullptr && out != nullptr) {
        put = BK_ListAddTo(out, &handle->GetAttId(), &handle);
        if (put == BK_LIST_DUPLICATE) put = 0;
      }
      if (put != 0) return Fail(1046, put);
    }
    busy.Poll();
  }
  return code == BK_LIST_EOL ? 0 : Fail(1047, code);
}
