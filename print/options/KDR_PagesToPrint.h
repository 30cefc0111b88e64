// KDR_PagesToPrint: the print request. Either agenda pages over a range of
// days (kind 1; group pages kind 2) or one list of items a window hands
// over (kind 0; address book kind 3). Days count from 1 January 1991 = 0;
// 500 stands in both days before any setter ran. The request owns only its
// agenda list; items and the address fields belong to the caller, who
// keeps them alive while the request is in use.
//
// Reports (module "KDR_PagesToPrint"): service errors 100 SetWeekly, 200
// SetMonthly, 400 SetLayoutRange (a date the date functions refuse; the
// request is not set), 300 the agenda list of SetGroupDaily and 500 that
// of the copy cannot be copied; internal errors 500 an id SetLayout does
// not know and 600 one SetItemRequest does not know.
#ifndef QV_PRINT_OPTIONS_KDR_PAGESTOPRINT_H
#define QV_PRINT_OPTIONS_KDR_PAGESTOPRINT_H

#include <cstdint>

#include "lib/base/bk_date.h"
#include "lib/base/bk_list.h"

class KDR_PagesToPrint {
 public:
  KDR_PagesToPrint();
  ~KDR_PagesToPrint();
  KDR_PagesToPrint(const KDR_PagesToPrint& other);
  KDR_PagesToPrint& operator=(const KDR_PagesToPrint& other);

  // Clears the page flags, the kind and the days; reads the 24-hour flag
  // and the week start from the preferences.
  void Reset();
  void SetDaily(BK_DATE* date);
  void SetWeekly(BK_DATE* date, int sixthDay, int seventhDay);
  void SetMonthly(BK_DATE* date);
  void SetGroupDaily(BK_DATE* date, BK_LIST* agendas);
  void SetAddressBookView(void* items, uintptr_t p1, uintptr_t p2);
  void SetAddressBookEntries(void* items, uintptr_t p1);
  void SetOneGroup(void* items, uintptr_t name, uintptr_t level, uintptr_t owner);
  void SetTaskList(void* items) { SetItemRequest(21007, items); }
  void SetInTray(void* items) { SetItemRequest(21014, items); }
  void SetTask(void* items) { SetItemRequest(21011, items); }
  void SetMeeting(void* items) { SetItemRequest(21012, items); }
  void SetGroup(void* items) { SetItemRequest(22840, items); }
  void SetGroupList(void* items) { SetItemRequest(21010, items); }
  void SetSearchSelection(void* items) { SetItemRequest(21140, items); }
  void SetLayoutRange(int32_t id, BK_DATE* first, BK_DATE* last);
  void SetLayout(int32_t id, uint16_t first, uint16_t last);
  void SetItemRequest(int32_t id, void* items);

  uint16_t firstDay;
  uint16_t lastDay;
  uint32_t printDaily;
  uint32_t printWeekly;
  uint32_t printMonthly;
  uint32_t printMultiWeek;
  uint32_t printDayList;
  uint32_t printGroupDayList;
  uint32_t printGroupDaily;
  uint32_t printCalendar;
  // Addresses travel pointer-wide.
  uintptr_t abParam1;
  uintptr_t abParam2;
  uintptr_t groupOwner;
  uintptr_t groupName;
  uintptr_t groupLevel;
  BK_LIST agendaList;
  uint32_t use24HourClock;
  uint16_t weekStartDay;
  int32_t requestId;
  uint16_t requestKind;
  void* items;
};

#endif
