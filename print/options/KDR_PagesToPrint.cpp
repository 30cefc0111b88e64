/*
 * Holds one print request, either a layout over a range of days or a set of items. The public
 * setters convert dates to day numbers or note extra parameters, then go through SetLayout or
 * SetItemRequest, which call Reset and fill in the id, the kind and the days or items. A date that
 * cannot be converted is reported and leaves the earlier range and layout flags in place. The
 * agenda list is a copy this object owns and destroys, whereas items is a plain pointer that
 * copies of the object share.
 */
#include "print/options/KDR_PagesToPrint.h"

#include "foundation/KDR_AppServices.h"
#include "prefs/KDR_CalPrefs.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefs.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
const char kModule[] = "KDR_PagesToPrint";
const uint16_t kNoDay = 500;

// The day number of a date (1 January 1991 = 0).
uint32_t DayOf(BK_DATE* date, uint16_t* day) {
  // The library's id is one higher than the day number kept here, so id 1 becomes 0. On failure
  // the caller's day is left untouched.
  uint16_t id = 0;
  uint32_t rc = BK_DateGetDayId(date, &id);
  if (rc == 0) *day = static_cast<uint16_t>(id - 1);
  return rc;
}
}  // namespace

KDR_PagesToPrint::KDR_PagesToPrint()
    : firstDay(kNoDay),
      lastDay(kNoDay),
      printDaily(0),
      printWeekly(0),
      printMonthly(0),
      printMultiWeek(0),
      printDayList(0),
      printGroupDayList(0),
      printGroupDaily(0),
      printCalendar(0),
      abParam1(0),
      abParam2(0),
      groupOwner(0),
      groupName(0),
      groupLevel(0),
      agendaList(nullptr),
      use24HourClock(0),
      weekStartDay(0),
      requestId(0),
      requestKind(0),
      items(nullptr) {}

KDR_PagesToPrint::~KDR_PagesToPrint() {
  if (agendaList != nullptr) BK_ListDestroy(&agendaList);
}

// The default constructor runs first so that agendaList is null when the assignment tests it;
// otherwise it would destroy an uninitialised handle.
KDR_PagesToPrint::KDR_PagesToPrint(const KDR_PagesToPrint& other) : KDR_PagesToPrint() {
  *this = other;
}

KDR_PagesToPrint& KDR_PagesToPrint::operator=(const KDR_PagesToPrint& o) {
  // Without this test a self-assignment would destroy the agenda list before copying it.
  if (this == &o) return *this;
  if (agendaList != nullptr) BK_ListDestroy(&agendaList);
  firstDay = o.firstDay;
  lastDay = o.lastDay;
  printDaily = o.printDaily;
  printWeekly = o.printWeekly;
  printMonthly = o.printMonthly;
  printMultiWeek = o.printMultiWeek;
  printDayList = o.printDayList;
  printGroupDayList = o.printGroupDayList;
  printGroupDaily = o.printGroupDaily;
  printCalendar = o.printCalendar;
  abParam1 = o.abParam1;
  abParam2 = o.abParam2;
  groupOwner = o.groupOwner;
  groupName = o.groupName;
  groupLevel = o.groupLevel;
  use24HourClock = o.use24HourClock;
  weekStartDay = o.weekStartDay;
  requestId = o.requestId;
  requestKind = o.requestKind;
  items = o.items;
  agendaList = nullptr;
  if (o.agendaList != nullptr) {
    // A failed copy is reported and leaves this object without an agenda list, though the other
    // fields have been taken over.
    uint32_t rc = BK_ListCopy(&agendaList, o.agendaList);
    if (rc != 0) {
      agendaList = nullptr;
      ReportError(kModule, 500, rc);
    }
  }
  return *this;
}

// Leaves agendaList and the address-book and group parameters alone, because the setters fill them
// before SetLayout or SetItemRequest gets here. Missing preferences give 0 for the clock and the
// week start.
void KDR_PagesToPrint::Reset() {
  printDaily = printWeekly = printMonthly = printMultiWeek = 0;
  printDayList = printGroupDayList = printGroupDaily = printCalendar = 0;
  requestKind = 0;
  firstDay = lastDay = kNoDay;
  KDR_GenPrefs* gen = KDR_GenPrefsDlog::GetGenPrefs();
  use24HourClock = gen != nullptr ? gen->Use24Hour : 0;
  KDR_CalPrefs* cal = KDR_CalPrefsDlog::GetCalPrefs();
  weekStartDay = cal != nullptr ? static_cast<uint16_t>(cal->FirstDayOfWeek) : 0;
}

void KDR_PagesToPrint::SetDaily(BK_DATE* date) { SetLayoutRange(21001, date, date); }

void KDR_PagesToPrint::SetWeekly(BK_DATE* date, int sixthDay, int seventhDay) {
  // A seventh day gives 7 days whatever sixthDay says. With first day 100 the range is 100 to 106,
  // or 100 to 104 when both are 0.
  int days = seventhDay != 0 ? 7 : (sixthDay != 0 ? 6 : 5);
  uint16_t first = 0;
  uint32_t rc = DayOf(date, &first);
  if (rc != 0) {
    ReportError(kModule, 100, rc);
    return;
  }
  SetLayout(21002, first, static_cast<uint16_t>(first + days - 1));
}

void KDR_PagesToPrint::SetMonthly(BK_DATE* date) {
  // Works on a copy, so the caller's date stays. The loop walks to the nearer first of a month: 14
  // March goes back to 1 March, while 20 March goes on to 1 April and selects April.
  BK_DATE d = *date;
  uint32_t rc = 0;
  while (rc == 0 && d.day != 1) rc = d.day > 14 ? BK_DateSetToNextDay(&d) : BK_DateSetToPrevDay(&d);
  uint16_t first = 0, next = 0;
  if (rc == 0) rc = DayOf(&d, &first);
  // The last day is the one before the next month's first, which avoids needing the month's
  // length.
  if (rc == 0) rc = BK_DateSetToNextMonth(&d);
  if (rc == 0) rc = DayOf(&d, &next);
  if (rc != 0) {
    ReportError(kModule, 200, rc);
    return;
  }
  SetLayout(21003, first, static_cast<uint16_t>(next - 1));
}

void KDR_PagesToPrint::SetGroupDaily(BK_DATE* date, BK_LIST* agendas) {
  // The old list goes first, even if the copy or the date then fails. Without agendas the request
  // is made with no list.
  if (agendaList != nullptr) BK_ListDestroy(&agendaList);
  agendaList = nullptr;
  if (agendas != nullptr && *agendas != nullptr) {
    uint32_t rc = BK_ListCopy(&agendaList, *agendas);
    if (rc != 0) {
      agendaList = nullptr;
      ReportError(kModule, 300, rc);
      return;
    }
  }
  SetLayoutRange(21005, date, date);
}

void KDR_PagesToPrint::SetAddressBookView(void* list, uintptr_t p1, uintptr_t p2) {
  abParam1 = p1;
  abParam2 = p2;
  SetItemRequest(22700, list);
}

void KDR_PagesToPrint::SetAddressBookEntries(void* list, uintptr_t p1) {
  abParam1 = p1;
  SetItemRequest(22717, list);
}

void KDR_PagesToPrint::SetOneGroup(void* list, uintptr_t name, uintptr_t level,
                                   uintptr_t owner) {
  groupName = name;
  groupLevel = level;
  groupOwner = owner;
  SetItemRequest(21009, list);
}

void KDR_PagesToPrint::SetLayoutRange(int32_t id, BK_DATE* first, BK_DATE* last) {
  uint16_t a = 0, b = 0;
  // Both dates are converted before SetLayout resets anything. The order of the two days is not
  // checked.
  uint32_t rc = DayOf(first, &a);
  if (rc == 0) rc = DayOf(last, &b);
  if (rc != 0) {
    ReportError(kModule, 400, rc);
    return;
  }
  SetLayout(id, a, b);
}

void KDR_PagesToPrint::SetLayout(int32_t id, uint16_t first, uint16_t last) {
  Reset();
  requestId = id;
  firstDay = first;
  lastDay = last;
  // A new layout id needs a case in both switches: this one sets the kind, 2 for the group layouts
  // and 1 for the others, and the second raises the single matching flag. An unknown id leaves an
  // empty request.
  switch (id) {
    case 21005:
    case 21006:
      requestKind = 2;
      break;
    case 21001:
    case 21002:
    case 21003:
    case 21004:
    case 21013:
    case 22830:
      requestKind = 1;
      break;
    default:
      requestId = 0;
      requestKind = 0;
      firstDay = lastDay = kNoDay;
      ReportInternalError(kModule, 500);
      return;
  }
  switch (id) {
    case 21001: printDaily = 1; break;
    case 21002: printWeekly = 1; break;
    case 21003: printMonthly = 1; break;
    case 21004: printDayList = 1; break;
    case 21005: printGroupDaily = 1; break;
    case 21006: printGroupDayList = 1; break;
    case 21013: printCalendar = 1; break;
    case 22830: printMultiWeek = 1; break;
    default: break;
  }
}

void KDR_PagesToPrint::SetItemRequest(int32_t id, void* list) {
  // Reset leaves both days at kNoDay, as item requests have no range. The list is not copied, so
  // it must outlive its use through items. Kind 0 is also what a rejected id gets; only requestId
  // 0 tells the two apart.
  Reset();
  switch (id) {
    case 21007:
    case 21009:
    case 21010:
    case 21011:
    case 21012:
    case 21014:
    case 21140:
    case 22840:
      requestId = id;
      requestKind = 0;
      items = list;
      break;
    case 22700:
    case 22717:
      requestId = id;
      requestKind = 3;
      items = list;
      break;
    default:
      requestId = 0;
      requestKind = 0;
      items = nullptr;
      ReportInternalError(kModule, 600);
      break;
  }
}
