// KDR_EventWindowPopUp: what the entry detail tip shows of an entry: its
// comment (cut to its first 51199 characters when longer than 51200; empty
// when it cannot be read) and one row per attendee with the reply icons.
// The Motif class provides the participants list and the tip's widgets.
#ifndef QV_EDITORS_CORE_KDR_EVENTWINDOWPOPUP_H
#define QV_EDITORS_CORE_KDR_EVENTWINDOWPOPUP_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_Database;
class KDR_Event;

typedef KDR_TIconArrayListBox<VELAPI_xEvInstAttId> KDR_TipAttendeeList;

enum : uint32_t { KDR_TIP_COMMENT_LIMIT = 51200 };

class KDR_EventWindowPopUp {
 public:
  KDR_EventWindowPopUp(KDR_Database* database, KDR_Event* event);
  virtual ~KDR_EventWindowPopUp();
  KDR_EventWindowPopUp(const KDR_EventWindowPopUp&) = delete;
  KDR_EventWindowPopUp& operator=(const KDR_EventWindowPopUp&) = delete;

  virtual KDR_TipAttendeeList* GetAttendeeList() = 0;
  virtual void* GetPopup() = 0;

  // Reads the comment and the attendances.
  void Load();
  // Adds a row per attendee, at most `maximum` rows (0: all); when fewer
  // than all fit, the last row counts those not listed (message 22493).
  void FillAttendees(uint16_t maximum);
  // The number of rows FillAttendees(0) adds: the attendees, each once.
  uint32_t CountRows() const;
  // The reply icons of a row (columns 0 and 1) from an attendance.
  static void SetStatusIcons(KDR_TipAttendeeList* list, uint16_t row,
                             const VELAPI_EventAttendance& attendance);
  // The icons of columns 0 and 1 for an attendance's reply bytes.
  static void IconsFor(const VELAPI_EventAttendance& attendance, uint16_t& reply,
                       uint16_t& time);

  const KDR_String& GetComment() const { return *m_comment; }
  uint32_t GetCount() const { return m_count; }
  KDR_Event* GetEvent() const { return m_event; }

 protected:
  BK_LIST m_attendances = nullptr;
  KDR_Database* m_database;
  KDR_String* m_comment;
  KDR_Event* m_event;
  uint32_t m_count = 0;
};

#endif
