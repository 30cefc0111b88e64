// KDR_Event_Book: the one-line description of an entry instance, as the
// dialog that deletes several occurrences lists them: the title (the
// instance's own, else the event's), "(T)" when tentative, the long date
// and, for meetings, " at " and the start time, in the user's formats and
// local time.
#ifndef QV_EDITORS_CORE_KDR_EVENT_BOOK_H
#define QV_EDITORS_CORE_KDR_EVENT_BOOK_H

#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"

class KDR_Event_Book {
 public:
  KDR_Event_Book() = delete;

  // Fills `line` and answers a copy of it.
  static KDR_String GetInstanceLine(const VELAPI_Event& event,
                                    const VELAPI_EventInstance& instance, KDR_String& line);
};

#endif
