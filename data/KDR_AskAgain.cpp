/*
 * Puts the answers of attendees who wanted another time back to unanswered once a meeting date has
 * moved. The attendances of the date are read from the database and filtered one by one; each
 * changed record is written first, then refreshed in the cache and reported to the caller. An
 * attendance that cannot be written is passed over and the loop goes on.
 */
#include "data/KDR_AskAgain.h"

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

bool KDR_AskAgain(VELAPI_EventAttendance& a) {
  const VELAPI_EventAttendance before = a;
  a.reply[EVATT_REPLY_CONFIRMED] = 0;
  a.reply[EVATT_REPLY_ATTENDING] = 0;
  a.reply[EVATT_REPLY_TIME_ACCEPTED] = 1;
  a.flags9 |= EVATT_FLAG_NEW;
  // Compared with the copy taken at the start, so a record already in this state answers false and
  // is not written again.
  return a.reply[EVATT_REPLY_CONFIRMED] != before.reply[EVATT_REPLY_CONFIRMED] ||
         a.reply[EVATT_REPLY_ATTENDING] != before.reply[EVATT_REPLY_ATTENDING] ||
         a.reply[EVATT_REPLY_TIME_ACCEPTED] != before.reply[EVATT_REPLY_TIME_ACCEPTED] ||
         a.flags9 != before.flags9;
}

bool KDR_IsAskedAgain(const KDR_Database& database, const VELAPI_Event& event,
                      const VELAPI_xItemId& attendee) {
  return event.event_class == 0 && !xItemIdIsEqual(&attendee, &event.owner) &&
         !xItemIdIsEqual(&attendee, &database.GetItemId());
}

void KDR_AskAttendeesAgain(KDR_Database& database, const VELAPI_xInstanceId& instance,
                           std::vector<VELAPI_xItemId>* asked) {
  VELAPI_Event event;
  VELAPI_EventInstance record;
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  try {
    database.EvInstGetById(instance, &event, &record, &attendances);
  } catch (int) {
    return;
  }
  VELAPI_xEvInstAttId key{};
  VELAPI_EventAttendance a;
  for (uint32_t c = BK_ListGetFirst(attendances, &key, &a); c == 0;
       c = BK_ListGetNext(attendances, &key, &a)) {
    const bool wantedAnotherTime =
        a.reply[EVATT_REPLY_CONFIRMED] != 0 && a.reply[EVATT_REPLY_TIME_ACCEPTED] == 0;
    // KDR_AskAgain changes the record, so it stands last and runs only when both other tests have
    // passed.
    if (!wantedAnotherTime || !KDR_IsAskedAgain(database, event, key.xItemId) ||
        !KDR_AskAgain(a))
      continue;
    try {
      database.EvInstAttWrite(a);
    } catch (int) {
      continue;
    }
    if (KDR_SharedData* cache = database.GetSharedData()) cache->RefreshAttendance(key, 1);
    if (asked != nullptr) asked->push_back(key.xItemId);
  }
}
