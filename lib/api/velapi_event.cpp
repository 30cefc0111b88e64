// Event, instance and attendance record helpers.
#include "lib/api/velapi_event.h"

#include <cstring>

// Prepares, copies and queries event, instance and attendance records in memory. The callers own
// the records, and nothing is kept between calls. The node tests read the session's node id, while
// the predicates look only at the record they are given.
uint32_t EventSetNull(BA_PTR, VELAPI_Event* event) {
  memset(event, 0, sizeof *event);
  event->byte14 = 1;
  return 0;
}

void AttachmentSetNull(VELAPI_Attachment* attachment) {
  memset(attachment, 0, sizeof *attachment);
}

uint32_t IdIsOnOtherNode(BA_PTR session, const VELAPI_xEvendId* id, uint32_t* flag) {
  // A null session returns this code before *flag is written, so callers must check the result
  // before they read the flag.
  if (session == nullptr) return API_NULL_SESSION;
  *flag = id->node != session->node_id ? 1 : 0;
  return 0;
}

uint32_t IdIsOnSessionNode(BA_PTR session, const VELAPI_xEvendId* id,
                           uint32_t* flag) {
  if (session == nullptr) return API_NULL_SESSION;
  *flag = id->node == session->node_id ? 1 : 0;
  return 0;
}

uint32_t xEventIdCopy(VELAPI_xEvendId* destination, const VELAPI_xEvendId* source) {
  memcpy(destination, source, sizeof *destination);
  return 0;
}

uint32_t xInstanceIdCopy(VELAPI_xInstanceId* destination,
                         const VELAPI_xInstanceId* source) {
  memcpy(destination, source, sizeof *destination);
  return 0;
}

uint32_t EventApiConstantGet(void) { return 14; }

bool AttachmentIsAvailable(const VELAPI_Attachment* attachment) {
  return attachment->words[2] != 0;
}

bool EvInstIsTentative(const VELAPI_EventInstance* instance) {
  return (instance->status_flags & EVINST_TENTATIVE) != 0;
}

bool EvInstIsMultiAttendee(const VELAPI_EventInstance* instance) {
  return instance->attendees > 1;
}

// The window is open at its early end: start 100 with lead 15 is due from 86 to 100, not at 85. A
// lead of 0 leaves no due minute.
bool EvInstAttReminderIsDue(const VELAPI_EventAttendance* attendance, uint32_t t) {
  if ((attendance->reminder.flags & EVATT_REMINDER_DUE_MASK) == 0) return false;
  // Signed 64-bit so that a lead longer than the start does not wrap round
  // and close the window.
  int64_t start = attendance->start;
  // Start 10 with lead 30 opens at -20, so minutes 0 to 10 are due.
  int64_t opens = start - static_cast<int64_t>(attendance->reminder.value);
  return static_cast<int64_t>(t) > opens && static_cast<int64_t>(t) <= start;
}
