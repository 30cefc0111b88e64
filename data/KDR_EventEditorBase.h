// KDR_EventEditorBase: what the data layer calls of an event-editor model.
// The upload of off-line changes makes one through
// KDR_Database::CreateEventEditor (null in the data layer itself, when no
// editor is built in) to put on the server a date that was added to an
// entry off-line: it opens the server's entry, adds the instance and its
// attendances and saves.
//
// Failures: Open answers 0 after it has reported its failure; the other
// operations throw the service failure after reporting it under their own
// labels, so a caller that catches it needs to report nothing more.
#ifndef QV_DATA_KDR_EVENTEDITORBASE_H
#define QV_DATA_KDR_EVENTEDITORBASE_H

#include <cstdint>

#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

class KDR_String;

class KDR_EventEditorBase {
 public:
  virtual ~KDR_EventEditorBase() = default;

  // Opens the instance's entry with the three items (owner, the user it is
  // opened for, the agenda's owner) in the mode (0 new, 1 edit, 2 reply,
  // 3 view). A new entry is seeded from the title, the local start (0 for
  // now), the duration and the list of item ids. 1 when the working copy
  // is ready, 0 after a reported failure.
  virtual int Open(VELAPI_xInstanceId& instance, VELAPI_xItemId ownerItem,
                   VELAPI_xItemId userItem, VELAPI_xItemId agendaItem, int mode,
                   uint16_t eventClass, const KDR_String* title = nullptr,
                   uint32_t localStart = 0, uint32_t duration = 0,
                   BK_LIST attendees = nullptr) = 0;
  // Adds an instance with the record's start, duration, title and
  // location; the new (temporary) instance id.
  virtual VELAPI_xInstanceId AddInstance(VELAPI_EventInstance& record) = 0;
  // Adds the attendance when the instance does not hold it yet.
  virtual void AddAttendance(const VELAPI_xEvInstAttId& id, VELAPI_EventAttendance& record) = 0;
  // Replaces the attendance's record (reply, reminder).
  virtual void WriteAttendance(const VELAPI_xEvInstAttId& id,
                               const VELAPI_EventAttendance& record) = 0;
  // Whether an instance of the working copy starts at the UTC minute.
  virtual bool HasInstanceStartingAt(uint32_t start) = 0;
  // Writes the working copy's changes to the server.
  virtual void Save() = 0;
};

#endif
