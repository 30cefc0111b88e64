// Dates: checks, day numbers, weekdays, moves, comparisons, week numbers and
// the time of day.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "lib/base/bk_date.h"

namespace {

BK_DATE D(uint16_t day, uint16_t month, uint16_t year) {
  BK_DATE d;
  memset(&d, 0, sizeof d);
  EXPECT_EQ(BK_DateSet(&d, day, month, year), 0u)
      << day << "." << month << "." << year;
  return d;
}

uint16_t DayId(BK_DATE d) {
  uint16_t id = 0;
  EXPECT_EQ(BK_DateGetDayId(&d, &id), 0u);
  return id;
}

// The weekday and ISO 8601 week of a date, from the C library.
void Reference(const BK_DATE& d, int* weekday, int* iso_week) {
  struct tm tm;
  memset(&tm, 0, sizeof tm);
  tm.tm_mday = d.day;
  tm.tm_mon = d.month;
  tm.tm_year = d.year - 1900;
  tm.tm_hour = 12;
  time_t t = timegm(&tm);
  gmtime_r(&t, &tm);
  *weekday = tm.tm_wday;
  char week[8];
  strftime(week, sizeof week, "%V", &tm);
  *iso_week = atoi(week);
}

TEST(BkDate, SetChecksInOrder) {
  struct {
    uint16_t day, month, year;
    uint32_t code;
  } cases[] = {
      {0, 12, 1998, 0x15602},   // the month is checked first
      {0, 5, 1998, 0x15601},    {32, 0, 1998, 0x15601},
      {31, 3, 1998, 0x15604},   // 31 April
      {29, 1, 1997, 0x15604},   {29, 1, 1996, 0},
      {29, 1, 1900, 0},         // every year divisible by 4 is a leap year
      {31, 11, 2037, 0},
  };
  for (const auto& c : cases) {
    BK_DATE d = D(1, 0, 1991);
    d.flags = BK_DATE_DAYID_CACHED;
    uint32_t code = BK_DateSet(&d, c.day, c.month, c.year);
    EXPECT_EQ(code, c.code) << c.day << "." << c.month << "." << c.year;
    if (code == 0) {
      EXPECT_EQ(d.day, c.day);
      EXPECT_EQ(d.flags, 0u);  // every cached value is dropped
    } else {
      EXPECT_EQ(d.day, 1);  // untouched
      EXPECT_EQ(d.flags, BK_DATE_DAYID_CACHED);
    }
    EXPECT_EQ(BK_DateSet(nullptr, c.day, c.month, c.year), c.code);
  }
}

TEST(BkDate, DayNumbersAndWeekdays) {
  struct {
    BK_DATE date;
    uint16_t id;
  } cases[] = {
      {D(1, 0, 1991), 1},
      {D(1, 1, 1991), 32},
      {D(1, 0, 1992), 366},
      {D(30, 10, 2037), 17136},
      // The last number: 4 June 2170, as 2100 counts as a leap year here.
      {D(4, 5, 2170), 65535},
  };
  for (auto& c : cases) EXPECT_EQ(DayId(c.date), c.id);
  BK_DATE first = D(1, 0, 1991);
  uint16_t w = 9;
  ASSERT_EQ(BK_DateGetDayOfWeek(&first, &w), 0u);
  EXPECT_EQ(w, 2);  // Tuesday
  EXPECT_TRUE(first.flags & BK_DATE_DAYID_CACHED);

  // Walking day by day keeps the numbers consecutive and the weekdays right.
  BK_DATE d = D(1, 0, 1991);
  for (uint32_t id = 1; id <= 20000; ++id) {
    uint16_t got = 0;
    ASSERT_EQ(BK_DateGetDayId(&d, &got), 0u);
    ASSERT_EQ(got, id);
    int weekday = 0, iso = 0;
    Reference(d, &weekday, &iso);
    ASSERT_EQ(BK_DateGetDayOfWeek(&d, &w), 0u);
    ASSERT_EQ(w, weekday) << d.day << "." << d.month << "." << d.year;
    ASSERT_EQ(BK_DateSetToNextDay(&d), 0u);
  }
}

TEST(BkDate, MovingByDaysMonthsAndYears) {
  BK_DATE d = D(31, 0, 1991);
  ASSERT_EQ(BK_DateOffset(&d, 1), 0u);
  EXPECT_EQ(DayId(d), DayId(D(1, 1, 1991)));
  d = D(1, 2, 1992);
  ASSERT_EQ(BK_DateOffset(&d, -1), 0u);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(BK_DateOffset(nullptr, 0), 0u);  // 0 does not read the record
  EXPECT_EQ(BK_DateOffset(nullptr, 1), 0x15605u);

  // Long moves land on the date whose number differs by the count.
  for (int32_t n : {1, 27, 365, 1461, 20000, 32767, -1, -400, -3000}) {
    BK_DATE from = D(15, 6, 2000);
    BK_DATE to = from;
    ASSERT_EQ(BK_DateOffsetLong(&to, n), 0u) << n;
    EXPECT_EQ(DayId(to), DayId(from) + n) << n;
  }

  struct {
    BK_DATE from;
    uint32_t count;
    uint16_t unit;
    uint32_t code;
    uint16_t day, month, year;
  } adds[] = {
      {D(31, 0, 1998), 1, 3, 0, 28, 1, 1998},    // clamped to February
      {D(28, 1, 1998), 1, 3, 0, 28, 2, 1998},    // and the clamp stays
      {D(31, 0, 1996), 1, 3, 0, 29, 1, 1996},
      {D(15, 10, 1998), 14, 3, 0, 15, 0, 2000},  // years carried
      {D(29, 1, 1996), 1, 4, 0x15604, 29, 1, 1996},
      {D(29, 1, 1996), 4, 4, 0, 29, 1, 2000},
      {D(28, 1, 1998), 2, 2, 0, 14, 2, 1998},
      {D(1, 0, 1998), 10, 1, 0, 11, 0, 1998},
      {D(1, 0, 1998), 1, 5, 0x15606, 1, 0, 1998},
  };
  for (auto& a : adds) {
    BK_DATE out = D(9, 9, 2009);
    EXPECT_EQ(BK_DateAdd(&a.from, a.count, a.unit, &out), a.code);
    EXPECT_EQ(out.day, a.day);
    EXPECT_EQ(out.month, a.month);
    EXPECT_EQ(out.year, a.year);
  }
  // 31 January, plus one month, plus one month again: 28 March.
  BK_DATE step = D(31, 0, 1998), next;
  ASSERT_EQ(BK_DateAdd(&step, 1, 3, &next), 0u);
  ASSERT_EQ(BK_DateAdd(&next, 1, 3, &step), 0u);
  EXPECT_EQ(step.day, 28);
  EXPECT_EQ(step.month, 2);

  struct {
    BK_DATE date;
    uint32_t (*move)(BK_DATE*);
    uint16_t day, month, year;
  } moves[] = {
      {D(31, 0, 1998), BK_DateSetToNextMonth, 28, 1, 1998},
      {D(15, 11, 1998), BK_DateSetToNextMonth, 15, 0, 1999},
      {D(31, 2, 1996), BK_DateSetToPrevMonth, 29, 1, 1996},
      {D(10, 0, 1998), BK_DateSetToPrevMonth, 10, 11, 1997},
      {D(1, 2, 1998), BK_DateSetToPrevDay, 28, 1, 1998},
      {D(1, 0, 1998), BK_DateSetToPrevDay, 31, 11, 1997},
      {D(17, 3, 1998), BK_DateSetToFirstDayOfMonth, 1, 3, 1998},
      {D(17, 1, 2000), BK_DateSetToLastDayOfMonth, 29, 1, 2000},
  };
  for (auto& m : moves) {
    ASSERT_EQ(m.move(&m.date), 0u);
    EXPECT_EQ(m.date.day, m.day);
    EXPECT_EQ(m.date.month, m.month);
    EXPECT_EQ(m.date.year, m.year);
  }

  // A record with a month outside 0-11 is refused and left alone.
  BK_DATE bad = D(1, 0, 1998);
  bad.month = 12;
  EXPECT_EQ(BK_DateSetToNextMonth(&bad), 0x15602u);
  EXPECT_EQ(BK_DateOffset(&bad, 3), 0x15603u);
  EXPECT_EQ(BK_DateSetToLastDayOfMonth(&bad), 0x15603u);
  EXPECT_EQ(bad.day, 1);
  uint16_t count = 77;
  EXPECT_EQ(BK_DateDaysInMonth(12, 1998, &count), 0x15603u);
  EXPECT_EQ(count, 77);
}

TEST(BkDate, CompareGivesTheFirstDifferingField) {
  BK_DATE a = D(1, 2, 1998), b = D(28, 1, 1998);
  int16_t diff = 0;
  ASSERT_EQ(BK_DateCompare(&a, &b, &diff), 0u);
  EXPECT_EQ(diff, 1);  // the months differ; not a count of days
  ASSERT_EQ(BK_DateCompare(&b, &a, &diff), 0u);
  EXPECT_EQ(diff, -1);
  BK_DATE c = D(1, 2, 1998);
  BK_DateGetDayId(&c, nullptr);  // cached values do not matter
  uint32_t equal = 0;
  ASSERT_EQ(BK_DateIsEqual(&a, &c, &equal), 0u);
  EXPECT_EQ(equal, 1u);
  EXPECT_EQ(BK_CmpDate(&a, &c, sizeof a), 0);
  EXPECT_LT(BK_CmpDate(&b, &a, sizeof a), 0);
  EXPECT_EQ(BK_DateCompare(nullptr, &a, &diff), 0x15605u);
}

TEST(BkDate, WeekNumbers) {
  struct {
    BK_DATE date;
    uint16_t week;
  } cases[] = {
      {D(31, 11, 1998), 53},  // 1 January 1999 is a Friday
      {D(4, 0, 1999), 1},
      {D(1, 0, 1999), 53},    // before week 1: reported as 53
      {D(3, 0, 1999), 53},
      {D(29, 11, 1997), 1},   // 1 January 1998 is a Thursday
      {D(1, 0, 1998), 1},
      {D(2, 0, 1995), 1},     // 1 January 1995 is a Sunday
      {D(1, 0, 1995), 53},
  };
  for (auto& c : cases) {
    uint16_t week = 0;
    ASSERT_EQ(BK_DateGetWeekOfYear(&c.date, &week), 0u);
    EXPECT_EQ(week, c.week) << c.date.day << "." << c.date.month << "."
                            << c.date.year;
    EXPECT_EQ(c.date.week, c.week);
  }

  // Every other date from 1991 to 2037 follows ISO 8601.
  BK_DATE d = D(1, 0, 1991);
  while (d.year < 2038) {
    int weekday = 0, iso = 0;
    Reference(d, &weekday, &iso);
    uint16_t week = 0;
    ASSERT_EQ(BK_DateGetWeekOfYear(&d, &week), 0u);
    bool before_week_one = d.month == 0 && d.day <= 3 && iso >= 52;
    ASSERT_EQ(week, before_week_one ? 53 : iso)
        << d.day << "." << d.month << "." << d.year;
    ASSERT_EQ(BK_DateSetToNextDay(&d), 0u);
  }

  struct {
    BK_DATE date;
    uint16_t row;
  } rows[] = {{D(1, 2, 1998), 0}, {D(8, 2, 1998), 1}, {D(1, 1, 1998), 0},
              {D(31, 2, 1998), 4}, {D(7, 0, 1998), 1}};
  for (auto& r : rows) {
    uint16_t row = 9;
    ASSERT_EQ(BK_DateGetWeekOfMonth(&r.date, &row), 0u);
    EXPECT_EQ(row, r.row) << r.date.day << "." << r.date.month;
  }
}

TEST(BkDate, TimeOfDay) {
  BK_TIME t;
  BK_DATE day = D(25, 9, 1998);
  struct {
    uint16_t h, m, s;
    uint32_t code;
  } sets[] = {{24, 0, 0, 0x15c01}, {23, 60, 0, 0x15c02}, {23, 59, 60, 0x15c03},
              {25, 61, 61, 0x15c01}, {23, 59, 59, 0}};
  for (const auto& c : sets) {
    memset(&t, 0xAB, sizeof t);
    EXPECT_EQ(BK_TimeSet(&t, &day, c.h, c.m, c.s), c.code);
    if (c.code != 0) {  // reset to 1 January 1991, midnight
      EXPECT_EQ(t.date.day, 1);
      EXPECT_EQ(t.date.month, 0);
      EXPECT_EQ(t.date.year, 1991);
      EXPECT_EQ(t.seconds, 0u);
    }
  }
  EXPECT_EQ(day.day, 25);
  uint16_t h = 0, m = 0, s = 0;
  BK_DATE back;
  ASSERT_EQ(BK_TimeGet(&t, &back, &h, &m, &s), 0u);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(m, 59);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(back.day, 25);

  uint32_t secs = 0;
  ASSERT_EQ(BK_TimeGetSeconds(&t, &secs), 0u);
  EXPECT_EQ(secs, (DayId(day) - 1u) * 86400u + 86399u);
  ASSERT_EQ(BK_TimeAddSeconds(&t, 1), 0u);  // over midnight
  EXPECT_EQ(t.date.day, 26);
  EXPECT_EQ(t.seconds, 0u);
  ASSERT_EQ(BK_TimeSetSeconds(&t, 86400u * 31 + 3661), 0u);
  EXPECT_EQ(t.date.day, 1);
  EXPECT_EQ(t.date.month, 1);
  EXPECT_EQ(t.seconds, 3661u);
}

}  // namespace

namespace {

// Days from 1 January of year 1 to the date, counted plainly by the
// library's calendar (a leap year every fourth year).
int64_t PlainDayCount(uint32_t day, uint32_t month, uint32_t year) {
  static const int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int64_t days = static_cast<int64_t>(year - 1) * 365 + (year - 1) / 4;
  for (uint32_t m = 0; m < month; ++m) days += kLength[m] + (m == 1 && year % 4 == 0 ? 1 : 0);
  return days + day;
}

// Long moves over many years land where a plain day count says, from the
// first and last days of the months around February, from 29 February,
// and across the turn of the year, both ways.
TEST(BkDate, LongMovesAgreeWithAPlainDayCount) {
  const uint32_t years[] = {1899, 1900, 1901, 1903, 1904, 1991, 1992, 1996, 1999, 2000,
                            2001, 2024, 2026, 2028, 2096, 2100};
  const struct {
    uint16_t day, month;
  } days[] = {{1, 0}, {31, 0}, {28, 1}, {29, 1}, {1, 2}, {30, 5}, {31, 11}};
  const int32_t moves[] = {1,    -1,    59,    -59,    364,   -364,  365,    -365,  366,
                           -366, 730,   -730,  1460,   1461,  -1461, 1462,   10000, -10000,
                           13131, 32767, -32768, 45000, -45000, 400000, -400000};
  for (uint32_t year : years) {
    for (const auto& d : days) {
      if (d.month == 1 && d.day == 29 && year % 4 != 0) continue;
      for (int32_t n : moves) {
        BK_DATE date;
        std::memset(&date, 0, sizeof date);
        ASSERT_EQ(BK_DateSet(&date, d.day, d.month, static_cast<uint16_t>(year)), 0u);
        const int64_t from = PlainDayCount(d.day, d.month, year);
        if (from + n < 400 || from + n > 65000LL * 365) continue;  // beyond the years kept
        ASSERT_EQ(BK_DateOffsetLong(&date, n), 0u) << year << "-" << d.month << "-" << d.day << " " << n;
        EXPECT_EQ(PlainDayCount(date.day, date.month, date.year) - from, n)
            << year << "-" << d.month << "-" << d.day << " moved " << n << " gave " << date.year
            << "-" << date.month << "-" << date.day;
      }
    }
  }
}

}  // namespace
