// A meeting date that moved asks again the attendees who had asked for
// another time: the move meets that wish, so the answer goes back to "not
// answered" and the entry is new again in their in-trays. Every other
// answer is kept, as when the date moves in the local store; the event's
// owner and the signed-on user, who moved it, keep theirs.
#ifndef QV_DATA_KDR_ASKAGAIN_H
#define QV_DATA_KDR_ASKAGAIN_H

#include <vector>

#include "lib/api/velapi_event.h"

class KDR_Database;

// The answer of one attendance put back to "not answered"; true when the
// record changed.
bool KDR_AskAgain(VELAPI_EventAttendance& attendance);

// Whether the attendee of a moved date of `event` is asked again.
bool KDR_IsAskedAgain(const KDR_Database& database, const VELAPI_Event& event,
                      const VELAPI_xItemId& attendee);

// After the meeting date `instance` moved on the server: every attendance
// of it that asked for another time and is asked again is written and
// re-read into the agenda cache;
// their attendees are added to `asked` when given. Entries other than
// meetings, and an attendance the server refuses to write, are left as
// they are.
void KDR_AskAttendeesAgain(KDR_Database& database, const VELAPI_xInstanceId& instance,
                           std::vector<VELAPI_xItemId>* asked = nullptr);

#endif
