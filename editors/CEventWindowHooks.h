// CEventWindowHooks: the dialogs of the scheduling aids and of people and
// groups that the event window runs, filled at start-up by the libraries
// that build them (program/InstallHooks.cpp). While a hook is empty its
// button or command is insensitive in the event windows and no mail notice
// is offered.
#ifndef QV_EDITORS_CEVENTWINDOWHOOKS_H
#define QV_EDITORS_CEVENTWINDOWHOOKS_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

struct CEventWindowHooks {
  // --- People and groups ---
  // The people search: the chosen people, resources and groups into the
  // map; non-zero when some were chosen.
  std::function<int(Widget parent, KDR_ItemMap& chosen, int first, int kinds, int last)>
      searchMany;
  // The group picker; non-zero with the chosen group.
  std::function<int(Widget parent, VELAPI_xGroupId& group)> selectGroup;
  // The list of people and resources that may not be invited, with a
  // title and a text message.
  std::function<void(Widget parent, KDR_ItemMap& items, uint16_t titleId, uint16_t textId)>
      showUsers;

  // --- Scheduling aids ---
  // The mail notice after a change of the entry (the record's event id).
  std::function<void(Widget parent, int second, uint16_t change, const VELAPI_Event& event)>
      notifyEntryChange;
  // A new mail message about the instance.
  std::function<int(Widget parent, int first, const VELAPI_xInstanceId& instance,
                    const KDR_String& text, uint32_t recipients)>
      mailMessage;
  std::function<void(Widget parent, KDR_Database* database, uint32_t date, BK_LIST people)>
      conflictDetails;
  std::function<int(Widget parent, BK_LIST rows, BK_LIST attendees, BK_LIST starts,
                    BK_LIST durations)>
      checkConflicts;
  std::function<int(Widget parent, BK_LIST times, BK_LIST& rooms)> availableRooms;
  std::function<int(Widget parent, uint32_t localStart, BK_LIST& dates, uint16_t rowCount)>
      repeatingDates;
  std::function<int(Widget parent, KDR_Database* database, BK_LIST people, uint32_t& date,
                    uint32_t rangeEnd, uint32_t& duration, uint32_t& start)>
      suggestTime;

  static CEventWindowHooks& Get();
};

#endif
