// The date, time and duration values: text both ways, the range, steps,
// and which changes are announced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/core/KDR_DateControl.h"
#include "controls/core/KDR_DurationControl.h"
#include "controls/core/KDR_TimeControl.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"

namespace {

template <class Base>
class Counting : public Base {
 public:
  int changes = 0;
  std::string shown;

 protected:
  void Changed() { ++changes; }
  void OnShowText(const KDR_String& text) override { shown = text.GetBuffer(); }
};

class Date : public Counting<KDR_DateControl> {
 protected:
  void OnDateChanged() override { Changed(); }
};
class Time : public Counting<KDR_TimeControl> {
 protected:
  void OnTimeChanged() override { Changed(); }
};
class Duration : public Counting<KDR_DurationControl> {
 protected:
  void OnDurationChanged() override { Changed(); }
};

const uint32_t kDay = 1440;
// 14 December 2026 is 13131 days after 1 January 1991.
const uint32_t k14Dec2026 = 13131u * kDay;

TEST(DateValue, MinutesRoundTripToMidnightAndAnnounceOnlyChanges) {
  Date d;
  d.SetDateFormat(1, '.', true);
  d.SetMinutes(k14Dec2026 + 17 * 60 + 5);  // an afternoon minute
  EXPECT_EQ(d.GetMinutes(), k14Dec2026);
  EXPECT_EQ(d.shown, "14.12.2026");
  int before = d.changes;
  d.SetMinutes(k14Dec2026 + 3);  // the same day: nothing
  EXPECT_EQ(d.changes, before);
  d.SetMinutes(k14Dec2026 + kDay);
  EXPECT_EQ(d.changes, before + 1);
  BK_DATE date;
  d.GetDate(date);
  EXPECT_EQ(date.day, 15);
  EXPECT_EQ(date.month, 11);
  EXPECT_EQ(date.year, 2026);
  // 1 January 1991 is the first minute but lies before the range: the
  // control shows its first day, 1 February 1991.
  d.SetMinutes(0);
  EXPECT_EQ(d.GetMinutes(), 31u * kDay);
}

TEST(DateValue, ShortFormatsAndTypedText) {
  struct Case {
    uint32_t order;
    char separator;
    bool century;
    const char* shown;   // 5 March 2026
    const char* typed;
    bool valid;
    int day, month, year;  // month 1-12
  } cases[] = {
      {0, '/', false, "03/05/26", "12/31/99", true, 31, 12, 1999},
      {0, '/', false, "03/05/26", "12/31/30", true, 31, 12, 2030},
      {0, '/', true, "03/05/2026", "2/29/2028", true, 29, 2, 2028},
      {0, '/', true, "03/05/2026", "2/29/2027", false, 0, 0, 0},
      {1, '.', false, "05.03.26", "1.2.3", true, 1, 2, 2003},
      {1, '.', false, "05.03.26", "31.4.2026", false, 0, 0, 0},
      {2, '-', true, "2026-03-05", "2037-11-30", true, 30, 11, 2037},
      {2, '-', true, "2026-03-05", "2037-12-01", false, 0, 0, 0},
      {2, '\0', false, "26-03-05", "91-01-31", false, 0, 0, 0},
      {1, '.', false, "05.03.26", "5.3", false, 0, 0, 0},
      {1, '.', false, "05.03.26", "5..26", false, 0, 0, 0},
      {1, '.', false, "05.03.26", "x", false, 0, 0, 0},
      {1, '.', false, "05.03.26", "05.03.026", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + " / " + c.typed);
    Date d;
    d.SetDateFormat(c.order, c.separator, c.century);
    VELAPI_Date march = {5, 2, 2026};
    d.SetDateField(march);
    EXPECT_EQ(d.shown, c.shown);
    int before = d.changes;
    EXPECT_EQ(d.CommitText(c.typed), c.valid);
    VELAPI_Date out;
    d.GetDateField(out);
    if (c.valid) {
      EXPECT_EQ(out.day, c.day);
      EXPECT_EQ(out.month + 1, c.month);
      EXPECT_EQ(out.year, c.year);
      EXPECT_EQ(d.changes, before + 1);
    } else {
      // The last valid date is back, and nothing was announced.
      EXPECT_EQ(out.day, 5);
      EXPECT_EQ(out.month, 2);
      EXPECT_EQ(d.shown, c.shown);
      EXPECT_EQ(d.changes, before);
    }
  }
}

TEST(DateValue, The1901EpochAcceptsOldDatesWithFourDigitYears) {
  Date d;
  d.SetDateFormat(1, '.', false);
  d.SetUse1991Epoch(false);
  EXPECT_TRUE(d.CommitText("24.12.1935"));
  EXPECT_EQ(d.shown, "24.12.1935");
  EXPECT_EQ(d.GetMinutes(), 0u);  // no day number before 1991
  d.SetUse1991Epoch(true);        // back in range: its first day
  EXPECT_EQ(d.shown, "01.02.91");
  EXPECT_FALSE(d.CommitText("24.12.1935"));
}

TEST(DateValue, SetDateFieldRefusesInvalidDatesWithLocation602) {
  const VELAPI_Date bad[] = {{31, 3, 2026}, {0, 0, 2026}, {1, 12, 2026}, {29, 1, 2027},
                             {1, 5, 1975}};
  for (const VELAPI_Date& date : bad) {
    SCOPED_TRACE(std::to_string(date.day) + "/" + std::to_string(date.month) + "/" +
                 std::to_string(date.year));
    Date d;
    uint32_t before = d.GetMinutes();
    bool thrown = false;
    try {
      d.SetDateField(date);
    } catch (int kind) {
      thrown = true;
      EXPECT_EQ(kind, KDR_EXCEPT_SERVICE);
      EXPECT_STREQ(KDR_Except::s_file, "KDR_DateControl");
      EXPECT_EQ(KDR_Except::s_line, 602);
      EXPECT_NE(KDR_Except::s_code, 0u);
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(d.GetMinutes(), before);
    EXPECT_EQ(d.changes, 0);
  }
}

TEST(DateValue, StepsFollowThePartUnderTheCursor) {
  Date d;
  d.SetDateFormat(0, '/', true);  // mm/dd/yyyy
  VELAPI_Date jan31 = {31, 0, 2028};
  d.SetDateField(jan31);
  EXPECT_EQ(d.PartAt(0), 0);
  EXPECT_EQ(d.PartAt(4), 1);
  EXPECT_EQ(d.PartAt(8), 2);
  uint32_t s, e;
  d.GetPartRange(2, s, e);
  EXPECT_EQ(s, 6u);
  EXPECT_EQ(e, 10u);
  struct Step {
    int part, delta;
    const char* shown;
  } steps[] = {
      {0, +1, "02/29/2028"},  // month up keeps the day where it can
      {2, +1, "02/28/2029"},  // year up: no 29 February
      {1, +1, "03/01/2029"},  // day up crosses the month
      {1, -1, "02/28/2029"},
      {0, -1, "01/28/2029"},
  };
  for (const Step& st : steps) {
    d.StepPart(st.part, st.delta);
    EXPECT_EQ(d.shown, st.shown);
  }
  // The end of the range holds.
  VELAPI_Date last = {30, 10, 2037};
  d.SetDateField(last);
  int before = d.changes;
  d.StepPart(1, +1);
  EXPECT_EQ(d.shown, "11/30/2037");
  EXPECT_EQ(d.changes, before);
}

TEST(DateValue, BlankHidesTheDateWithoutChangingIt) {
  Date d;
  d.SetDateFormat(1, '.', true);
  d.SetMinutes(k14Dec2026);
  d.SetBlank(true);
  EXPECT_EQ(d.shown, "");
  EXPECT_EQ(d.GetMinutes(), k14Dec2026);
  d.SetBlank(false);
  EXPECT_EQ(d.shown, "14.12.2026");
}

TEST(TimeValue, ValuesModulo1440AndTheTwelveHourClock) {
  struct Case {
    uint32_t set;
    bool use24;
    uint16_t get;
    const char* shown;
  } cases[] = {
      {0, true, 0, "00:00"},        {1440, true, 0, "00:00"},
      {1439, true, 1439, "23:59"},  {1441, true, 1, "00:01"},
      {2 * 1440 + 615, true, 615, "10:15"},
      {0, false, 0, "12:00 am"},    {720, false, 720, "12:00 pm"},
      {13 * 60 + 5, false, 785, "1:05 pm"}, {9 * 60 + 5, false, 545, "9:05 am"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    Time t;
    t.Set24Hour(c.use24);
    t.SetMinutes(c.set);
    EXPECT_EQ(t.GetTime(), c.get);
    EXPECT_EQ(t.shown, c.shown);
    Time u;
    u.Set24Hour(c.use24);
    u.SetTime(static_cast<uint16_t>(c.set));
    EXPECT_EQ(u.GetTime(), c.get);
  }
  // Announced on every change by program, never for the same value.
  Time t;
  t.SetTime(60);
  t.SetTime(60 + 1440 * 0);
  t.SetMinutes(60 + 1440);
  EXPECT_EQ(t.changes, 1);
}

TEST(TimeValue, TypedText) {
  struct Case {
    const char* text;
    bool valid;
    uint16_t minutes;
  } cases[] = {
      {"9:30", true, 570},   {"09:30", true, 570},  {"930", true, 570},   {"17", true, 1020},
      {"1745", true, 1065},  {"9.05", true, 545},   {"12:00 am", true, 0}, {"12 PM", true, 720},
      {"1:15p", true, 795},  {"24:00", false, 0},   {"9:60", false, 0},    {"13 pm", false, 0},
      {"", false, 0},        {"nine", false, 0},    {"9:", false, 0},      {"9:30 x", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Time t;
    t.SetTime(100);
    EXPECT_EQ(t.CommitText(c.text), c.valid);
    EXPECT_EQ(t.GetTime(), c.valid ? c.minutes : 100);
  }
}

TEST(TimeValue, SpinningDownStopsAtTheMinimum) {
  Time t;
  t.SetMinimumTime(1440 + 8 * 60);  // 08:00, taken modulo 1440
  EXPECT_EQ(t.GetMinimumTime(), 480);
  t.SetTime(9 * 60 + 30);
  t.StepPart(0, -1);
  EXPECT_EQ(t.GetTime(), 8 * 60 + 30);
  t.StepPart(0, -1);  // would be 07:30: stops at the floor
  EXPECT_EQ(t.GetTime(), 480);
  int before = t.changes;
  t.StepPart(1, -1);
  EXPECT_EQ(t.GetTime(), 480);
  EXPECT_EQ(t.changes, before);
  // Up is not limited by the floor, and stops at 23:59.
  t.SetTime(23 * 60 + 30);
  t.StepPart(0, +1);
  EXPECT_EQ(t.GetTime(), 1439);
  // The am/pm part moves twelve hours when the day has room.
  t.Set24Hour(false);
  t.SetTime(10 * 60);
  t.StepPart(2, +1);
  EXPECT_EQ(t.shown, "10:00 pm");
  t.StepPart(2, +1);
  EXPECT_EQ(t.shown, "10:00 pm");
  t.StepPart(2, -1);
  EXPECT_EQ(t.shown, "10:00 am");
}

// The 12-hour clock writes what every other time of the program is
// written with ("9:05 am"), reads each of its own texts back, and finds
// its parts in texts whose hours have one digit or two.
TEST(TimeValue, TheTwelveHourClockWritesAndReadsTheProgramsFormat) {
  Time t;
  t.Set24Hour(false);
  for (uint16_t m = 0; m < kDay; ++m) {
    KDR_String text, program;
    t.FormatTime(m, text);
    KDR_DateAndTime::FormatMinutes(m, static_cast<uint16_t>(20098), program);
    ASSERT_STREQ(text.GetBuffer(), program.GetBuffer()) << m;
    uint16_t back = 0;
    ASSERT_TRUE(t.ParseText(text, back)) << text.GetBuffer();
    ASSERT_EQ(back, m) << text.GetBuffer();
  }
  struct Part {
    uint16_t minutes;
    int part;
    uint32_t start, end;
  } parts[] = {
      {9 * 60 + 5, 0, 0, 1},  {9 * 60 + 5, 1, 2, 4},  {9 * 60 + 5, 2, 5, 7},
      {22 * 60, 0, 0, 2},     {22 * 60, 1, 3, 5},     {22 * 60, 2, 6, 8},
  };
  for (const Part& p : parts) {
    SCOPED_TRACE(p.minutes * 10 + p.part);
    t.SetTime(p.minutes);
    uint32_t start = 99, end = 99;
    t.GetPartRange(p.part, start, end);
    EXPECT_EQ(start, p.start);
    EXPECT_EQ(end, p.end);
    EXPECT_EQ(t.PartAt(p.start), p.part);
  }
  // Spinning the hours of "9:05 am" gives "10:05 am".
  t.SetTime(9 * 60 + 5);
  t.StepPart(t.PartAt(0), +1);
  EXPECT_EQ(t.shown, "10:05 am");
  // A format of the caller's own.
  t.SetTwelveHourFormat("%I.%M%p");
  EXPECT_EQ(t.shown, "10.05am");
  uint16_t back = 0;
  EXPECT_TRUE(t.ParseText("10.05am", back));
  EXPECT_EQ(back, 605);
  // The 24-hour clock is unchanged, its am/pm part empty at the end.
  t.Set24Hour(true);
  EXPECT_EQ(t.shown, "10:05");
  uint32_t start = 0, end = 0;
  t.GetPartRange(2, start, end);
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 5u);
}

TEST(DurationValue, CapsStepsAndTypedMinutes) {
  Duration d;
  d.SetDuration(95);
  EXPECT_EQ(d.shown, "01 h: 35");
  d.SetDuration(1440 * 3);  // above 1439
  EXPECT_EQ(d.shown, "23 h: 59");
  EXPECT_EQ(d.GetDuration(), 1439u);
  int before = d.changes;
  d.SetDuration(5000);  // shows the same: nothing announced
  EXPECT_EQ(d.changes, before);

  // Typed minutes stay as typed; the spin goes to multiples of 5.
  EXPECT_TRUE(d.CommitText("00 h: 03"));
  EXPECT_EQ(d.GetDuration(), 3u);
  struct Step {
    int part, delta;
    uint32_t minutes;
  } steps[] = {{1, +1, 5}, {1, +1, 10}, {1, -1, 5}, {1, -1, 0}, {1, -1, 0},
               {0, +1, 60}, {0, -1, 0}};
  for (const Step& s : steps) {
    d.StepPart(s.part, s.delta);
    EXPECT_EQ(d.GetDuration(), s.minutes);
  }
  d.SetDuration(1437);
  d.StepPart(1, +1);
  EXPECT_EQ(d.GetDuration(), 1439u);

  struct Typed {
    const char* text;
    bool valid;
    uint32_t minutes;
  } typed[] = {{"2 h: 7", true, 127}, {"1:30", true, 90}, {"90", true, 90},
               {"24 h: 00", false, 0}, {"1 h: 60", false, 0}, {"", false, 0},
               {"1 2 3", false, 0}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    Duration x;
    x.SetDuration(45);
    EXPECT_EQ(x.CommitText(t.text), t.valid);
    EXPECT_EQ(x.GetDuration(), t.valid ? t.minutes : 45u);
  }
}

}  // namespace
