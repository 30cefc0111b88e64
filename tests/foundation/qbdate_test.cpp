/*
 * Checks the date classes QB_Date1991 and QB_Date1901 and the BK_Date1901 functions for week
 * numbers and recurrences. Months are passed counting from 0 but printed by Text from 1, so (5, 4,
 * 1995) shows as 5.5.1995. QB_Date1901 is also used through a QB_Date1991 reference, where its
 * virtual methods bring in its wider range. Expected failures run inside Catch, which turns the
 * thrown int and the details held by QB_Except into a Thrown record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/BK_Date1901.h"
#include "foundation/KDR_Except.h"
#include "foundation/QB_Date1901.h"
#include "foundation/QB_Date1991.h"

namespace {

// The file, label and code mean something only if thrown is true. The label is the number by which
// a test tells the failing check, for example 120 for Set.
struct Thrown {
  bool thrown = false;
  std::string file;
  int32_t label = 0;
  uint32_t code = 0;
};

// The exception itself is just the int 1003; its details sit in QB_Except, so they are copied here
// before another failure can replace them. An exception of another type passes through and fails
// the test.
Thrown Catch(const std::function<void()>& f) {
  Thrown t;
  try {
    f();
  } catch (int kind) {
    EXPECT_EQ(1003, kind);
    t.thrown = true;
    t.file = QB_Except::GetFile();
    t.label = QB_Except::GetLine();
    t.code = QB_Except::GetCode();
  }
  return t;
}

std::string Text(const QB_Date1991& d) {
  uint16_t day = 0, month = 0, year = 0;
  d.Get(&day, &month, &year);
  return std::to_string(day) + "." + std::to_string(month + 1) + "." +
         std::to_string(year);
}

// Clears the record before setting it, so no byte stays undefined. Years before 1991 are accepted
// here as well.
BK_DATE Rec(uint16_t day, uint16_t month, uint16_t year) {
  BK_DATE d;
  memset(&d, 0, sizeof d);
  EXPECT_EQ(0u, BK_DateSet(&d, day, month, year));
  return d;
}

}  // namespace

// The default date is the first one each class accepts, 1 February of 1991 or 1901. Both ranges
// end on 30 November 2037, and the table tries the days on either side of these limits, plus leap
// days, month 12, day 0 and 31 April.
TEST(QBDate, DefaultsAndRanges) {
  EXPECT_EQ("1.2.1991", Text(QB_Date1991()));
  EXPECT_EQ("1.2.1901", Text(QB_Date1901()));

  struct Case {
    uint16_t d, m, y;
    bool ok1991, ok1901;
  } cases[] = {
      {31, 0, 1991, false, true},  {1, 1, 1991, true, true},
      {30, 10, 2037, true, true},  {1, 11, 2037, false, false},
      {1, 1, 1901, false, true},   {31, 0, 1901, false, false},
      {15, 5, 1950, false, true},  {29, 1, 1996, true, true},
      {29, 1, 1997, false, false}, {1, 12, 2000, false, false},
      {0, 3, 2000, false, false},  {31, 3, 2000, false, false},
  };
  QB_Date1991 d91;
  QB_Date1901 d01;
  QB_Date1991& viaBase = d01;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + "/" + std::to_string(c.m) + "/" +
                 std::to_string(c.y));
    EXPECT_EQ(c.ok1991, d91.IsValid(c.d, c.m, c.y));
    EXPECT_EQ(c.ok1901, viaBase.IsValid(c.d, c.m, c.y));  // virtual
  }
}

// The constructor is wider than Set: 31 January 1991 can be constructed but not set. A refused Set
// leaves the date as it was.
TEST(QBDate, SetRefusesWhatTheConstructorAccepts) {
  QB_Date1991 d(5, 4, 1995);
  Thrown t = Catch([&] { d.Set(31, 0, 1991); });
  EXPECT_TRUE(t.thrown);
  EXPECT_EQ("qbDate91", t.file);
  EXPECT_EQ(120, t.label);
  EXPECT_EQ(1u, t.code);
  EXPECT_EQ("5.5.1995", Text(d));  // unchanged

  EXPECT_EQ("31.1.1991", Text(QB_Date1991(31, 0, 1991)));
  t = Catch([] { QB_Date1991(1, 5, 1990); });
  EXPECT_EQ(30, t.label);
  EXPECT_EQ(1u, t.code);
  // A day missing from its month fails a later check than a year out of range does, with its own
  // label and code.
  t = Catch([] { QB_Date1991(30, 1, 1995); });
  EXPECT_EQ(35, t.label);
  EXPECT_EQ(0x15604u, t.code);

  QB_Date1901 e(15, 5, 1950);
  t = Catch([&] { e.Set(1, 11, 2037); });
  EXPECT_EQ("qbDate01", t.file);
  EXPECT_EQ(120, t.label);
  t = Catch([] { QB_Date1901(1, 0, 1900); });
  EXPECT_EQ("qbDate01", t.file);
  EXPECT_EQ(30, t.label);
}

// A day too large for the new month becomes that month's last, so 31 January 1998 plus one month
// is 28 February. A result outside the class's range throws with the label of Set, and the date
// stays unchanged.
TEST(QBDate, AddMonthsAndYears) {
  struct Case {
    uint16_t d, m, y;
    bool years;
    // Negative counts move back, across a year's end if needed: 15 January 1998 less one month is
    // 15 December 1997.
    int16_t n;
    const char* result;  // null: throws with label 120
  } cases[] = {
      {31, 0, 1998, false, 1, "28.2.1998"},
      {15, 0, 1998, false, -1, "15.12.1997"},
      {15, 2, 1998, false, -12, "15.3.1997"},
      {31, 2, 1996, false, -1, "29.2.1996"},
      {15, 10, 2037, false, 1, nullptr},
      {15, 1, 1991, false, -1, nullptr},
      {29, 1, 1996, true, 1, "28.2.1997"},
      {29, 1, 1996, true, 4, "29.2.2000"},
      {15, 10, 2037, true, 1, nullptr},
      {15, 5, 1995, true, -5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + "/" + std::to_string(c.m) + "/" +
                 std::to_string(c.y) + (c.years ? " years " : " months ") +
                 std::to_string(c.n));
    QB_Date1991 d(c.d, c.m, c.y);
    std::string before = Text(d);
    Thrown t = Catch([&] {
      if (c.years)
        d.AddYears(c.n);
      else
        d.AddMonths(c.n);
    });
    if (c.result != nullptr) {
      EXPECT_FALSE(t.thrown);
      EXPECT_EQ(c.result, Text(d));
    } else {
      EXPECT_TRUE(t.thrown);
      EXPECT_EQ(120, t.label);
      EXPECT_EQ(before, Text(d));
    }
  }
  // The 1901 class reaches its own range through the virtual Set.
  QB_Date1901 e(15, 5, 1995);
  e.AddYears(-4);
  EXPECT_EQ("15.6.1991", Text(e));
  e.AddYears(-80);
  EXPECT_EQ("15.6.1911", Text(e));
}

// GetDayNumber counts 1 January 1991 as day 1, GetDayNumber1901 does so for 1 January 1901. The 90
// years between hold 90 * 365 + 22 leap days = 32872 days, hence 32873. Both return the number and
// also store it in their argument.
TEST(QBDate, DayNumbers) {
  QB_Date1901 jan1(1, 0, 1991);
  uint16_t n = 0;
  EXPECT_EQ(1, jan1.GetDayNumber(n));
  EXPECT_EQ(32873, jan1.GetDayNumber1901(n));
  // 31 December 1990 would be day 0, which this count does not have, so it throws.
  Thrown t = Catch([] {
    uint16_t m = 0;
    QB_Date1901(31, 11, 1990).GetDayNumber(m);
  });
  EXPECT_EQ("qbDate01", t.file);
  EXPECT_EQ(240, t.label);
  EXPECT_EQ(1u, t.code);
  EXPECT_EQ(1, QB_Date1901(1, 0, 1901).GetDayNumber1901(n));

  // A number read back sets the same date again.
  QB_Date1991 a(17, 6, 2004);
  QB_Date1991 b;
  // This call also leaves the number in n, which the constructor check below uses.
  b.SetDayNumber(a.GetDayNumber(n));
  EXPECT_EQ("17.7.2004", Text(b));
  EXPECT_EQ("17.7.2004", Text(QB_Date1991(n)));
  QB_Date1901 c(3, 2, 1935);
  c.GetDayNumber1901(n);
  QB_Date1901 d;
  d.SetDayNumber1901(n);
  EXPECT_EQ("3.3.1935", Text(d));
  // The constructor of this class takes a number counted from 1901, not from 1991.
  EXPECT_EQ("3.3.1935", Text(QB_Date1901(n)));
  QB_Date1901 e;
  e.SetDayNumber(1);
  EXPECT_EQ("1.1.1991", Text(e));

  // The values lie just outside 1 to 32767. The label tells the method and class that refused
  // them.
  for (uint16_t bad : {uint16_t(0), uint16_t(32768)}) {
    t = Catch([&] { QB_Date1991().SetDayNumber(bad); });
    EXPECT_EQ(230, t.label);
    t = Catch([&] { QB_Date1901().SetDayNumber(bad); });
    EXPECT_EQ(250, t.label);
    t = Catch([&] { QB_Date1991 x(bad); });
    EXPECT_EQ(20, t.label);
  }
}

// NextDay and PrevDay do not apply the class's range: they step from its last and first accepted
// dates to days that Set would refuse. Code that moves day by day must test the limits itself.
TEST(QBDate, MovesRelyOnTheLibraryAlone) {
  QB_Date1991 d(30, 10, 2037);
  d.NextDay();
  EXPECT_EQ("1.12.2037", Text(d));
  QB_Date1991 e(1, 1, 1991);
  e.PrevDay();
  EXPECT_EQ("31.1.1991", Text(e));
  EXPECT_FALSE(e.IsValid(31, 0, 1991));
}

// Weekdays count from 0 for Sunday, so 1 January 1950 gives 0 and 31 December 1990, a Monday,
// gives 1.
TEST(QBDate, WeekdaysBefore1991) {
  struct Case {
    uint16_t d, m, y, weekday;
  } cases[] = {
      {1, 0, 1901, 2},  // Tuesday
      {1, 0, 1950, 0},  // Sunday
      {29, 1, 1960, 1}, // Monday
      {31, 11, 1990, 1},
      {1, 0, 1991, 2},
      {5, 2, 1996, 2},
  };
  for (const Case& c : cases) {
    QB_Date1901 d(c.d, c.m, c.y);
    EXPECT_EQ(c.weekday, d.GetDayOfWeek()) << c.y;
  }
  // Week numbers of the two families agree where both have day numbers,
  // and repeat with the 28-year calendar cycle before 1991.
  for (uint16_t y : {1992, 1996, 1998, 2004, 2009}) {
    // These days lie around the turn of the year, where a week may belong to either year. All of
    // them exist in both December and January.
    for (uint16_t day : {1, 2, 3, 4, 28, 29, 30, 31}) {
      BK_DATE a = Rec(day, 11, y), b = Rec(day, 0, y);
      BK_DATE a01 = a;
      uint16_t w91 = 0, w01 = 0;
      ASSERT_EQ(0u, BK_DateGetWeekOfYear(&a, &w91));
      ASSERT_EQ(0u, BK_Date1901GetWeekOfYear(&a01, &w01));
      EXPECT_EQ(w91, w01) << day << ".12." << y;
      // 56 years are two full cycles. No century year without a leap day lies between, so 1936 has
      // the weekdays of 1992.
      BK_DATE early = Rec(day, 0, static_cast<uint16_t>(y - 56));
      ASSERT_EQ(0u, BK_DateGetWeekOfYear(&b, &w91));
      ASSERT_EQ(0u, BK_Date1901GetWeekOfYear(&early, &w01));
      EXPECT_EQ(w91, w01) << day << ".1." << y - 56;
    }
  }
  // Weeks of the month count from 0 and begin on Sunday. In December 1950 the 1st and 2nd are week
  // 0 and the Sundays 3, 10, 17, 24 and 31 open weeks 1 to 5.
  EXPECT_EQ(0, QB_Date1901(1, 0, 1950).GetWeekOfMonth());
  EXPECT_EQ(5, QB_Date1901(31, 11, 1950).GetWeekOfMonth());
}

TEST(QBDate, ComparisonsAgree) {
  const QB_Date1901 dates[] = {QB_Date1901(1, 1, 1901), QB_Date1901(31, 11, 1990),
                               QB_Date1901(1, 0, 1991), QB_Date1901(2, 0, 1991),
                               QB_Date1901(1, 1, 1991), QB_Date1901(30, 10, 2037)};
  for (const QB_Date1901& x : dates) {
    for (const QB_Date1901& y : dates) {
      const BK_DATE& r = y;
      QB_Date1991 x91;
      // Assigning a bare record makes no range check, so x91 can hold dates of 1901 and 1990 that
      // its own Set refuses.
      x91 = static_cast<const BK_DATE&>(x);
      EXPECT_EQ(x == r, x91 == r);
      EXPECT_EQ(x != r, x91 != r);
      EXPECT_EQ(x < r, x91 < r);
      EXPECT_EQ(x > r, x91 > r);
      EXPECT_EQ(x <= r, x91 <= r);
      EXPECT_EQ(x >= r, x91 >= r);
      // The dates in the array all differ, so equality must hold for an element with itself and
      // for no other pair.
      EXPECT_EQ(&x == &y, x == r);
    }
  }
  BK_DATE out;
  // Filled with ones so that a flags field left unwritten by GetDate would show.
  memset(&out, 0xFF, sizeof out);
  QB_Date1901(3, 4, 1933).GetDate(out);
  EXPECT_EQ(0u, out.flags);
  EXPECT_EQ(1933, out.year);
}

// 1 January 1950 is a Sunday, so the Mondays of that month are 2, 9, 16, 23 and 30; the excluded
// 16th drops out of the result.
TEST(BKDate1901, GeneratorBefore1991) {
  BK_LIST mondays = nullptr;
  ASSERT_EQ(0u, BK_ListCreate(&mondays, 2, 0, 0, BK_CmpI16, nullptr));
  uint16_t monday = 1;
  ASSERT_EQ(0u, BK_ListAddLast(mondays, &monday, nullptr));
  BK_LIST excluded = nullptr;
  ASSERT_EQ(0u, BK_ListCreate(&excluded, sizeof(BK_DATE), 0, 0, BK_CmpDate,
                              nullptr));
  BK_DATE skip = Rec(16, 0, 1950);
  ASSERT_EQ(0u, BK_ListAddLast(excluded, &skip, nullptr));

  BK_RECUR rule;
  memset(&rule, 0, sizeof rule);
  rule.interval = 1;
  rule.kind = BK_RECUR_WEEKLY;
  rule.selection = mondays;
  rule.start = Rec(1, 0, 1950);
  rule.end = Rec(31, 0, 1950);
  rule.excluded_dates = excluded;
  BK_LIST out = nullptr;
  ASSERT_EQ(0u, BK_Date1901GenRecur(BK_RECUR_CREATE | BK_RECUR_EXCLUDE_DATES,
                                    &rule, &out, 0));
  std::string got;
  uint16_t id = 0;
  BK_DATE d;
  // The list calls return 0 while they deliver an element, so any other code ends the loop.
  for (uint32_t s = BK_ListGetFirst(out, &id, &d); s == 0;
       s = BK_ListGetNext(out, &id, &d))
    got += std::to_string(d.day) + "." + std::to_string(d.month + 1) + "." +
           std::to_string(d.year) + " ";
  EXPECT_EQ("2.1.1950 9.1.1950 23.1.1950 30.1.1950 ", got);
  // The generator created this list for its caller, who must destroy it along with the two input
  // lists.
  BK_ListDestroy(&out);
  BK_ListDestroy(&mondays);
  BK_ListDestroy(&excluded);
}
