/*
 * Changes the start and duration of an occurrence, choosing the way by the item id: without one a
 * single call moves it for everybody, with one the attendance record is read, changed in two
 * fields and written back whole.
 */
#include "lib/api/api_evinst_time.h"

#include <cstring>

#include "lib/api/api_event.h"
#include "lib/base/errlog.h"

uint32_t EvInstUpdateTimeDuration(BA_PTR session, const VELAPI_xInstanceId* instance,
                                  const VELAPI_xItemId* item, uint32_t start,
                                  uint32_t duration) {
  if (session == nullptr) return API_NULL_SESSION;
  // An id whose number and node are both 0 counts as absent; a zero in just one of them still
  // names an attendee.
  if (item == nullptr || (item->number == 0 && item->node == 0)) {
    uint32_t rc = EvInstSimpleTimeChg(session, 0, instance, start, duration);
    if (rc != 0)
      WriteErrLog(2, rc, "EvInstUpdateTimeDuration: EvInstSimpleTimeChange()");
    return rc;
  }
  VELAPI_xEvInstAttId id;
  memset(&id, 0, sizeof id);
  id.xInstanceId = *instance;
  id.xItemId = *item;
  VELAPI_EventAttendance attendance;
  uint32_t rc = EvInstAttGetById(session, &id, nullptr, nullptr, &attendance);
  if (rc != 0) {
    WriteErrLog(2, rc, "EvInstUpdateTimeDurationById: EvInstAttGetById");
    return rc;
  }
  attendance.start = start;
  attendance.duration = duration;
  rc = EvInstAttWrite(session, 0, &attendance);
  if (rc != 0) WriteErrLog(2, rc, "EvInstUpdateTimeDurationById: EvInstAttWrite");
  return rc;
}
