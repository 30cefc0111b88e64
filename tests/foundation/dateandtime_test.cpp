/*
 * Pins down the date and time arithmetic: the minute count from 1 January 1991, the supported date
 * range, stepping, formatting into bounded buffers, week rules and time-zone conversion. Small
 * helpers build dates from months counted from 1 and turn results into text, so expectations read
 * as calendar dates. Most tests need no services; those that raise alerts create a recording
 * service first, and the zone tests run in a fixture that installs a data layer and selects a
 * zone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dataservices_support.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_TimeZones.h"
#include "services_support.h"

namespace {

// BK_DATE counts months from 0, so month1 is lowered by one here and raised again in Text. The
// check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
BK_DATE Rec(uint16_t day, uint16_t month1, uint16_t year) {
  BK_DATE d;
  memset(&d, 0, sizeof d);
  EXPECT_EQ(0u, BK_DateSet(&d, day, static_cast<uint16_t>(month1 - 1), year));
  return d;
}

std::string Text(const BK_DATE& d) {
  return std::to_string(d.day) + "." + std::to_string(d.month + 1) + "." +
         std::to_string(d.year);
}

// Nothing is normalized or derived: the caller must pass a weekday and day of year that fit the
// date. For 5 March 1996 the latter is 31 + 29 + 4 = 64.
struct tm Tm(int day, int month1, int year, int hour, int minute, int second,
             int weekday, int yday) {
  struct tm t;
  memset(&t, 0, sizeof t);
  t.tm_mday = day;
  t.tm_mon = month1 - 1;
  t.tm_year = year - 1900;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_wday = weekday;
  t.tm_yday = yday;
  return t;
}

uint32_t At0() { return 0; }

// Prints the minutes as they stand, without a zone shift, so UTC input shows UTC time.
std::string FormatMin(uint32_t minutes) {
  KDR_String out;
  KDR_DateAndTime::FormatMinutes(minutes, "%d.%m.%Y %H:%M", out);
  return out.GetBuffer();
}

// Wall-clock minutes with no zone applied: 2 January 1991, 01:30 gives 1440 + 90 = 1530.
// LocalToUtc has to follow before the value is UTC.
uint32_t LocalMinutes(uint16_t day, uint16_t month1, uint16_t year,
                      uint32_t hour, uint32_t minute) {
  uint32_t m = 0;
  EXPECT_EQ(0u, KDR_DateAndTime::DateToMinutes(Rec(day, month1, year), m));
  return m + hour * 60 + minute;
}

// The data layer of the session and the Central European zone.
class ZoneFixture : public ::testing::Test {
 protected:
  // The order matters: data is declared before zones, which takes its address, and GetTimeZones
  // already returns the object when SetTimeZone runs. The -1 in the zone name means one hour east
  // of UTC.
  ZoneFixture() : data(ZoneFile()), zones(&data) {
    data.zones = &zones;
    zones.SetTimeZone("MEZ-1MESZ");
  }
  RecordingServices app;
  FileDataServices data;
  KDR_TimeZones zones;
};

}  // namespace

TEST(DateAndTime, TimeBase) {
  // Minute 0 is 1 January 1991, 00:00 UTC: 7670 days of 86400 seconds after the Unix epoch.
  EXPECT_EQ(662688000, KDR_DateAndTime::MinutesToUnixTime(0));
  struct tm t;
  KDR_DateAndTime::MinutesToTm(1440, t);
  EXPECT_EQ(2, t.tm_mday);
  EXPECT_EQ(0, t.tm_mon);
  EXPECT_EQ(91, t.tm_year);
  EXPECT_EQ(1440u * 3, KDR_DateAndTime::DaysToMinutes(3));
  BK_DATE d;
  // 24676139 is 17136 days and 299 minutes, so 04:59 on 1 December 2037. The conversion accepts
  // this day although the range check in the next test refuses it.
  ASSERT_EQ(0u, KDR_DateAndTime::MinutesToDate(24676139, d));  // last time
  EXPECT_EQ("1.12.2037", Text(d));
  uint32_t m = 0;
  ASSERT_EQ(0u, KDR_DateAndTime::DateToMinutes(Rec(2, 1, 1991), m));
  EXPECT_EQ(1440u, m);
}

TEST(DateAndTime, RangesAndCalendarFacts) {
  struct {
    uint16_t d, m, y;
    bool inRange;
  } cases[] = {{31, 1, 1991, false}, {1, 2, 1991, true}, {30, 11, 2037, true},
               {1, 12, 2037, false}, {15, 6, 2038, false}, {1, 1, 1992, true}};
  for (const auto& c : cases) {
    // The accepted days run from 1 February 1991 to 30 November 2037, which leaves out the edge
    // months of the minute count. Both checks must agree, though IsValidDate takes its month from
    // 0.
    EXPECT_EQ(c.inRange, KDR_DateAndTime::IsDateInRange(Rec(c.d, c.m, c.y)))
        << c.d << "." << c.m << "." << c.y;
    EXPECT_EQ(c.inRange, KDR_DateAndTime::IsValidDate(
                             c.d, static_cast<uint16_t>(c.m - 1), c.y));
  }
  // Months count from 0 here: this is 30 February, and month 12 below lies past December and has 0
  // days.
  EXPECT_FALSE(KDR_DateAndTime::IsValidDate(30, 1, 1996));
  EXPECT_TRUE(KDR_DateAndTime::IsLeapYear(2100));
  EXPECT_EQ(29, KDR_DateAndTime::GetDaysInMonth(1, 2100));
  EXPECT_EQ(0, KDR_DateAndTime::GetDaysInMonth(12, 1996));
  EXPECT_EQ(366, KDR_DateAndTime::GetDaysInYear(1996));
  EXPECT_TRUE(KDR_DateAndTime::IsSameDay(Rec(3, 4, 1995), Rec(3, 4, 1995)));
  EXPECT_TRUE(Rec(3, 4, 1995) < Rec(4, 4, 1995));
  EXPECT_TRUE(Rec(3, 5, 1995) > Rec(4, 4, 1995));
  EXPECT_TRUE(Rec(3, 5, 1995) == Rec(3, 5, 1995));

  struct tm t;
  KDR_DayMonthYear dmy = {1, 0, 1950};
  ASSERT_EQ(0u, KDR_DateAndTime::DayMonthYearToTm(dmy, t));
  EXPECT_EQ(0, t.tm_wday);  // a Sunday, before 1991
  EXPECT_EQ(50, t.tm_year);
  EXPECT_EQ(0, t.tm_hour);
}

TEST(DateAndTime, SteppingStaysInRange) {
  struct {
    bool (*step)(BK_DATE&);
    BK_DATE from;
    const char* to;  // null: refused, the date unchanged
  } cases[] = {
      {KDR_DateAndTime::NextYear, Rec(29, 2, 1996), "28.2.1997"},
      {KDR_DateAndTime::NextYear, Rec(15, 12, 2036), "15.11.2037"},
      {KDR_DateAndTime::NextYear, Rec(15, 6, 2037), nullptr},
      {KDR_DateAndTime::PreviousYear, Rec(15, 1, 1992), "15.2.1991"},
      {KDR_DateAndTime::PreviousYear, Rec(15, 6, 1991), nullptr},
      {KDR_DateAndTime::NextDay, Rec(30, 11, 2037), nullptr},
      {KDR_DateAndTime::NextDay, Rec(28, 2, 1996), "29.2.1996"},
      {KDR_DateAndTime::PreviousDay, Rec(1, 2, 1991), nullptr},
      {KDR_DateAndTime::NextMonth, Rec(31, 1, 1997), "28.2.1997"},
      {KDR_DateAndTime::PreviousMonth, Rec(15, 2, 1991), nullptr},
  };
  // A step may adjust the date to stay valid: 29 February becomes the 28th in 1997, and 15
  // December 2036 plus a year lands in November 2037, the last month allowed. When no such date
  // fits, the step returns false and the text must equal the starting one.
  for (auto& c : cases) {
    BK_DATE d = c.from;
    std::string before = Text(d);
    bool moved = c.step(d);
    EXPECT_EQ(c.to != nullptr, moved) << before;
    EXPECT_EQ(c.to != nullptr ? c.to : before, Text(d)) << before;
  }
}

TEST(DateAndTime, Format) {
  const struct tm march5 = Tm(5, 3, 1996, 9, 5, 0, 2, 64);
  struct {
    struct tm t;
    const char* format;
    uint32_t size;
    const char* expected;
  } cases[] = {
      {Tm(1, 1, 1996, 0, 30, 0, 1, 0), "%I:%M %p", 256, "12:30 am"},
      {Tm(1, 1, 1996, 12, 30, 0, 1, 0), "%I:%M %p", 256, "12:30 pm"},
      {Tm(1, 1, 1996, 12, 30, 15, 1, 0), "%r", 256, "00:30:15 pm"},
      {Tm(1, 1, 1996, 12, 30, 15, 1, 0), "%j", 256, "000"},
      {march5, "%05Y", 256, "01996"},
      {march5, "%1d", 256, "5"},
      {march5, "%%", 256, "%"},
      {march5, "%y/%m/%d %H:%M:%S", 256, "96/03/05 09:05:00"},
      {march5, "%I:%M %p", 256, "9:05 am"},
      {march5, "%A, %F %1d, %Y", 256, "Tuesday, March 5, 1996"},
      {march5, "%a, %h %1d, %Y at %H:%M", 256, "Tue, Mar 5, 1996 at 09:05"},
      {march5, "%C %K", 256, "Tuesday March"},
      {march5, "%q%", 256, "q"},
      {Tm(6, 3, 1996, 9, 5, 0, 3, 65), "%A", 5, "Wedn"},
      {march5, "abcdef", 4, "abc"},
      {march5, "%Y", 3, "19"},
      {march5, "%d", 1, ""},
      {march5, "%123456789012Y", 8, "       "},
  };
  // The size includes the terminating null, so 5 leaves "Wedn" and 1 leaves an empty string.
  // Midnight and noon are 12 with %I, while %r shows noon as 00. An unknown letter is copied, a
  // lone % at the end vanishes, and a huge width is cut to the 7 spaces that fit.
  for (const auto& c : cases) {
    char buffer[300];
    // The filler makes a write past the limit visible; 300 bytes leave room to look at index 256.
    memset(buffer, 'X', sizeof buffer);
    KDR_DateAndTime::Format(buffer, c.size, c.format, c.t);
    EXPECT_STREQ(c.expected, buffer) << c.format << " in " << c.size;
    EXPECT_EQ('X', buffer[c.size]) << c.format;  // nothing beyond the size
  }
  char untouched = 'X';
  KDR_DateAndTime::Format(&untouched, 0, "%Y", march5);
  EXPECT_EQ('X', untouched);
}

TEST(DateAndTime, FormattersOfMessagesDaysAndDates) {
  KDR_String out;
  KDR_DateAndTime::FormatDayId(1, 20095, out);  // the message "pm"
  EXPECT_STREQ("pm", out.GetBuffer());
  // Day ids count from 1, so 32 is 31 days after 1 January 1991.
  KDR_DateAndTime::FormatDayId(32, "%d %F %Y", out);
  EXPECT_STREQ("01 February 1991", out.GetBuffer());
  ASSERT_EQ(0u, KDR_DateAndTime::FormatDate(Rec(5, 3, 1996), "%a %1d.%m.",
                                            out));
  EXPECT_STREQ("Tue 5.03.", out.GetBuffer());
  char buffer[20] = "Due: ";
  ASSERT_EQ(0u, KDR_DateAndTime::AppendDate(Rec(5, 3, 1996), "%A %Y", buffer,
                                            sizeof buffer));
  EXPECT_STREQ("Due: Tuesday 1996", buffer);
  char small[12] = "Due: ";
  // The size covers the whole buffer, including the text already there: 12 less 5 for "Due: " and
  // 1 for the null leaves 6 letters.
  KDR_DateAndTime::AppendDate(Rec(5, 3, 1996), "%A %Y", small, sizeof small);
  EXPECT_STREQ("Due: Tuesda", small);
  char cut[16] = "Due: ";
  BK_DATE bad;
  memset(&bad, 0, sizeof bad);
  bad.month = 13;
  EXPECT_NE(0u, KDR_DateAndTime::AppendDate(bad, "%Y", cut, sizeof cut));
  EXPECT_STREQ("Due: ", cut);

  uint32_t remaining = 4, overflow = 0;
  char dest[8] = "a";
  // The room of 4 includes the null, so 3 characters go in and 1 place remains. Two characters are
  // lost, yet overflow is 1, so it does not count them.
  EXPECT_EQ(3u, KDR_DateAndTime::StrCatBounded(remaining, dest, "bcdef",
                                               overflow));
  EXPECT_STREQ("abcd", dest);
  EXPECT_EQ(1u, overflow);
  EXPECT_EQ(1u, remaining);
}

TEST(DateAndTime, WeekOfYearAndShownDays) {
  struct {
    BK_DATE date;
    uint16_t week;
  } weeks[] = {
      // 1999 begins on a Friday.
      {Rec(1, 1, 1999), 1}, {Rec(3, 1, 1999), 1}, {Rec(4, 1, 1999), 1},
      {Rec(10, 1, 1999), 1}, {Rec(11, 1, 1999), 2},
      {Rec(31, 12, 1996), 1},  // a Tuesday in week 53
      {Rec(1, 1, 1997), 1}, {Rec(6, 1, 1997), 2},
  };
  // The three days before Monday 4 January 1999 join the full week after them, so week 2 starts on
  // the 11th. 1997 begins on a Wednesday, and there 1 to 5 January form week 1 alone.
  for (const auto& c : weeks)
    EXPECT_EQ(c.week, KDR_CDate(c.date).GetWeekOfYear()) << Text(c.date);

  KDR_CDate d(Rec(6, 3, 1998));  // a Friday
  // Weeks start on Monday with Saturday and Sunday hidden. Day steps then pass over the weekend:
  // Friday the 6th leads to Monday the 9th, and one day back from Monday the 16th is Friday the
  // 13th.
  d.SetWeekRules(1, false, false);
  EXPECT_EQ(5, d.GetDaysPerWeek());
  d.NextDay();
  EXPECT_EQ("9.3.1998", Text(d.GetRecord()));
  d.AddWeeks(1);
  EXPECT_EQ("16.3.1998", Text(d.GetRecord()));
  d.SubtractDays(1);
  EXPECT_EQ("13.3.1998", Text(d.GetRecord()));
  d.GoToFirstDayOfWeek();
  EXPECT_EQ("9.3.1998", Text(d.GetRecord()));
  d.GoToLastDayOfWeek();
  EXPECT_EQ("13.3.1998", Text(d.GetRecord()));
  d.AddMonths(-1);
  EXPECT_EQ("13.2.1998", Text(d.GetRecord()));
  d.GoToLastDayOfMonth();
  // 28 February 1998 is a Saturday: the end of the month is not moved to a shown day.
  EXPECT_EQ("28.2.1998", Text(d.GetRecord()));

  RecordingServices app;
  struct {
    uint16_t first;
    bool sat, sun;
    int kind;
  } refused[] = {{0, true, false, 1000}, {6, false, true, 1000},
                 {7, true, true, 1002}};
  // Days 0 and 6 are refused because the week would start on a hidden Sunday or Saturday, 7
  // because it is no weekday. Each refusal throws an int, adds one alert and leaves the first day
  // at 0.
  for (const auto& c : refused) {
    KDR_CDate e(Rec(6, 3, 1998));
    try {
      e.SetWeekRules(c.first, c.sat, c.sun);
      ADD_FAILURE() << c.first;
    } catch (int kind) {
      EXPECT_EQ(c.kind, kind);
    }
    EXPECT_EQ(0, e.GetFirstDayOfWeek());
  }
  EXPECT_EQ(3u, app.alerts.size());

  uint16_t first = 9;
  // Unlike SetWeekRules, this corrects a bad value instead of throwing: 9 becomes Monday, the
  // first shown day.
  KDR_DateAndTime::ClampFirstDayOfWeek(first, false, false);
  EXPECT_EQ(1, first);
}

TEST_F(ZoneFixture, LocalDaysInUtcMinutes) {
  // Evening of 31 January 1996 local (UTC+1), one month on: local midnight
  // of 29 February.
  uint32_t m = KDR_DateAndTime::LocalToUtc(LocalMinutes(31, 1, 1996, 23, 30));
  EXPECT_EQ("31.01.1996 22:30", FormatMin(m));
  KDR_DateAndTime::AddMonths(m, 1);
  EXPECT_EQ("28.02.1996 23:00", FormatMin(m));
  // 29 February, one year on: 28 February.
  KDR_DateAndTime::AddYears(m, 1);
  EXPECT_EQ("27.02.1997 23:00", FormatMin(m));
  KDR_DateAndTime::AddYears(m, -1);
  // The day lost to February 1997 does not come back: 28 February less a year is 28 February 1996,
  // not the 29th.
  EXPECT_EQ("27.02.1996 23:00", FormatMin(m));
  // Days across the switch to daylight time keep local midnight.
  uint32_t d = KDR_DateAndTime::LocalToUtc(LocalMinutes(28, 3, 1998, 0, 0));
  KDR_DateAndTime::AddDays(d, 1);
  EXPECT_EQ("28.03.1998 23:00", FormatMin(d));
  KDR_DateAndTime::AddDays(d, 1);
  // Local midnight of 30 March is already UTC+2, so this step adds 23 hours, not 1440 minutes.
  EXPECT_EQ("29.03.1998 22:00", FormatMin(d));
  KDR_DateAndTime::AddWeeks(d, -1);
  // Seven days back crosses the switch again, and midnight of 23 March is at UTC+1.
  EXPECT_EQ("22.03.1998 23:00", FormatMin(d));

  BK_DATE local;
  ASSERT_EQ(0u, KDR_DateAndTime::UtcToLocalDate(At0(), local));
  // UTC minute 0 is 01:00 local, still the same day.
  EXPECT_EQ("1.1.1991", Text(local));
  uint32_t utc = 0;
  ASSERT_EQ(0u, KDR_DateAndTime::LocalDateToUtc(Rec(1, 7, 1998), utc));
  // July midnight is two hours ahead of UTC, so the UTC date is the day before; the KDR_CDate
  // overload must agree.
  EXPECT_EQ("30.06.1998 22:00", FormatMin(utc));
  ASSERT_EQ(0u, KDR_DateAndTime::LocalDateToUtc(KDR_CDate(Rec(1, 7, 1998)),
                                                utc));
  EXPECT_EQ("30.06.1998 22:00", FormatMin(utc));
}
