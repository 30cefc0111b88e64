// The print request: its setters, the days they give, the ids they refuse,
// and copies that own their agenda list.
#include <gtest/gtest.h>

#include <cstdint>

#include "print/options/KDR_PagesToPrint.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_CalPrefs.h"
#include "tests/data/report_recorder.h"

namespace {

// Takes the month as 1 to 12 and hands it to BK_DateSet counted from 0, so December goes in as 11.
// A refused date fails the test without stopping it, and d is still returned.
BK_DATE Date(int day, int month, int year) {
  BK_DATE d{};
  EXPECT_EQ(BK_DateSet(&d, day, month - 1, year), 0u);
  return d;
}

// Gives the day number the request's fields are compared with, one less than the library's day id.
// Were id left at 0, the subtraction would wrap to 65535.
uint16_t DayNumber(int day, int month, int year) {
  BK_DATE d = Date(day, month, year);
  uint16_t id = 0;
  BK_DateGetDayId(&d, &id);
  return static_cast<uint16_t>(id - 1);
}

// Adds up the page flags, so that a sum of 1 beside the expected flag being 1 shows no other kind
// of page is still set.
int PageFlags(const KDR_PagesToPrint& r) {
  return r.printDaily + r.printWeekly + r.printMonthly + r.printMultiWeek + r.printDayList +
         r.printGroupDayList + r.printGroupDaily + r.printCalendar;
}

TEST(PagesToPrint, AgendaSettersGiveTheirRanges) {
  ReportRecorder reports;
  KDR_PagesToPrint fresh;
  EXPECT_EQ(fresh.firstDay, 500);
  EXPECT_EQ(fresh.lastDay, 500);

  KDR_PagesToPrint r;
  BK_DATE d = Date(2, 1, 1991);
  r.SetDaily(&d);
  EXPECT_EQ(r.firstDay, 1);
  EXPECT_EQ(r.lastDay, 1);
  EXPECT_EQ(r.requestKind, 1);
  EXPECT_EQ(r.requestId, 21001);
  EXPECT_EQ(r.printDaily, 1u);
  EXPECT_EQ(PageFlags(r), 1);

  // The expected length is that of an unbroken span: with the seventh day but not the sixth it is
  // still 7, because firstDay and lastDay cannot leave out a day between them.
  struct Week {
    int sixth, seventh, days;
  } weeks[] = {{0, 0, 5}, {1, 0, 6}, {0, 1, 7}, {1, 1, 7}};
  BK_DATE monday = Date(14, 12, 2026);
  // The same request is set again and again after SetDaily, so the flag sum also proves that a
  // setter clears the flags of the one before.
  for (const Week& w : weeks) {
    r.SetWeekly(&monday, w.sixth, w.seventh);
    EXPECT_EQ(r.firstDay, DayNumber(14, 12, 2026));
    EXPECT_EQ(r.lastDay - r.firstDay + 1, w.days) << w.sixth << w.seventh;
    EXPECT_EQ(r.printWeekly, 1u);
    EXPECT_EQ(PageFlags(r), 1);
  }

  // Up to the middle of the month the given month is printed, later the next one: 14 March gives 1
  // to 31 March, 15 March gives 1 to 30 April.
  struct Month {
    int day, month, year;
    int fromMonth, toDay, toMonth;
  } months[] = {
      {14, 3, 2026, 3, 31, 3}, {15, 3, 2026, 4, 30, 4}, {28, 2, 2026, 3, 31, 3},
      {1, 2, 2024, 2, 29, 2},  {20, 12, 2026, 1, 31, 1},
  };
  for (const Month& m : months) {
    BK_DATE at = Date(m.day, m.month, m.year);
    r.SetMonthly(&at);
    // Only the December row crosses the year: toMonth 1 is below month 12, so 20 December 2026
    // expects January 2027.
    int year = m.toMonth < m.month ? m.year + 1 : m.year;
    EXPECT_EQ(r.firstDay, DayNumber(1, m.fromMonth, year)) << m.day << "." << m.month;
    EXPECT_EQ(r.lastDay, DayNumber(m.toDay, m.toMonth, year)) << m.day << "." << m.month;
    EXPECT_EQ(r.printMonthly, 1u);
  }
  EXPECT_TRUE(reports.reports.empty());
}

TEST(PagesToPrint, UnknownIdsAreReportedAndLeaveNoRequest) {
  ReportRecorder reports;
  KDR_PagesToPrint r;
  int task = 7;
  // A valid request comes first, so that the refused id below has an items pointer to clear.
  r.SetTask(&task);
  EXPECT_EQ(r.items, &task);
  r.SetItemRequest(21008, &task);  // "Overflow" is no request
  EXPECT_EQ(r.requestId, 0);
  EXPECT_EQ(r.items, nullptr);
  EXPECT_TRUE(reports.HasInternal("KDR_PagesToPrint", 600));
  r.SetLayout(21007, 3, 4);
  EXPECT_EQ(r.requestId, 0);
  EXPECT_EQ(r.firstDay, 500);
  EXPECT_EQ(PageFlags(r), 0);
  EXPECT_TRUE(reports.HasInternal("KDR_PagesToPrint", 500));

  // The refused calls above must not spoil the object: it takes each of these ids afterwards.
  struct Item {
    int32_t id;
    int kind;
  } kinds[] = {{21007, 0}, {21009, 0}, {21010, 0}, {21011, 0}, {21012, 0},
               {21014, 0}, {21140, 0}, {22840, 0}, {22700, 3}, {22717, 3}};
  for (const Item& k : kinds) {
    r.SetItemRequest(k.id, &task);
    EXPECT_EQ(r.requestId, k.id);
    EXPECT_EQ(r.requestKind, k.kind) << k.id;
    EXPECT_EQ(r.items, &task);
  }
}

TEST(PagesToPrint, AddressesStayPointerWide) {
  ReportRecorder reports;
  KDR_PagesToPrint r;
  // Needs more than 32 bits: cut to 32, it would become 0x12345678 and the comparisons would fail.
  // The differing offsets below reveal swapped arguments.
  const uintptr_t high = static_cast<uintptr_t>(0x7ffd12345678ULL);
  r.SetAddressBookView(nullptr, high, high + 8);
  EXPECT_EQ(r.abParam1, high);
  EXPECT_EQ(r.abParam2, high + 8);
  r.SetOneGroup(nullptr, high + 1, high + 2, high + 3);
  EXPECT_EQ(r.groupName, high + 1);
  EXPECT_EQ(r.groupLevel, high + 2);
  EXPECT_EQ(r.groupOwner, high + 3);
  // Assigns to an existing object, whereas the next test uses the copy constructor. abParam2 was
  // set before SetOneGroup, so it must outlast that call too.
  KDR_PagesToPrint copy;
  copy = r;
  EXPECT_EQ(copy.groupOwner, high + 3);
  EXPECT_EQ(copy.abParam2, high + 8);
}

TEST(PagesToPrint, CopiesOwnTheirAgendaList) {
  ReportRecorder reports;
  BK_LIST agendas = nullptr;
  ASSERT_EQ(BK_ListCreate(&agendas, 4, 0, 0, BK_CmpI32, nullptr), 0u);
  for (int32_t id : {11, 12, 13}) ASSERT_EQ(BK_ListAddLast(agendas, &id, nullptr), 0u);
  BK_DATE d = Date(5, 5, 2026);
  // On the heap, so that the original can be destroyed while its copy lives on.
  auto* first = new KDR_PagesToPrint;
  first->SetGroupDaily(&d, &agendas);
  BK_ListDestroy(&agendas);  // the request keeps its own copy
  ASSERT_NE(first->agendaList, nullptr);
  EXPECT_EQ(first->requestKind, 2);
  EXPECT_EQ(first->printGroupDaily, 1u);
  KDR_PagesToPrint copy(*first);
  ASSERT_NE(copy.agendaList, nullptr);
  EXPECT_NE(copy.agendaList, first->agendaList);
  delete first;  // ASan would see the copy's list freed here
  int32_t id = 0;
  ASSERT_EQ(BK_ListGetFirst(copy.agendaList, &id, nullptr), 0u);
  EXPECT_EQ(id, 11);
  ASSERT_EQ(BK_ListGetNext(copy.agendaList, &id, nullptr), 0u);
  EXPECT_EQ(id, 12);
}

}  // namespace
