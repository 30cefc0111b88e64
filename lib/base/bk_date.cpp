/*
 * Turns day, month and year into a running day number and back, and builds weekdays, week numbers
 * and second counts on that number. Every move of a date computes its new fields in locals and
 * hands them to BK_DateSet, which checks them, stores them and drops the cached values. Derived
 * values run the other way: weekday and week lookups ask for the day number, which is summed from
 * year and month lengths once and then kept in the record under a flag. The time functions pair
 * such a date with seconds since midnight and use the day number to convert to and from one
 * running count.
 */
#include "lib/base/bk_date.h"
#include "lib/base/bk_date_epoch.h"

#include <cstring>

namespace {

// Day 1 of this family is 1 January 1991.
const uint16_t kBaseYear = 1991;

// Lengths for a common year, indexed by the 0-based month; Length replaces the February entry in
// leap years.
const uint16_t kMonthLength[12] = {31, 28, 31, 30, 31, 30,
                                   31, 31, 30, 31, 30, 31};

// Month lengths, year lengths and day numbers all rest on this one test, so a change here also
// shifts day numbers and weekdays of later dates.
bool IsLeap(uint32_t year) { return year % 4 == 0; }

// Month length of a month known to be 0-11.
uint16_t Length(uint32_t month, uint32_t year) {
  if (month == 1 && IsLeap(year)) return 29;
  return kMonthLength[month];
}

// The added 1 lines the remainder up with 0 = Sunday: day 1 gives 2, Tuesday, and day 6 gives 7 %
// 7 = 0, Sunday.
uint16_t DayIdToWeekday(uint16_t day_id) {
  return static_cast<uint16_t>(static_cast<uint16_t>(day_id + 1) % 7);
}

// Moves day/month/year by n days, whole years first (from a date to the
// same date of the next or the last year, which 29 February has not), then
// one month at a time, and stores the result through BK_DateSet.
uint32_t Walk(BK_DATE* date, int64_t n) {
  if (n == 0) return 0;
  if (date == nullptr) return BK_DATE_NO_DATE;
  // Length indexes its table without a check, so a bad month has to be stopped before either loop.
  if (date->month > 11) return BK_DATE_BAD_MONTH_LENGTH;
  int64_t day = date->day;
  uint32_t month = date->month;
  int64_t year = date->year;
  // Stepping by whole years needs the same day to exist in the next year; 29 February, or a stored
  // day of 0, goes month by month instead.
  const bool yearly = day >= 1 && !(month == 1 && day == 29);
  if (n > 0) {
    // The year on holds the February of this year up to February, else
    // the next one's.
    while (yearly && year < 0xFFFF) {
      // The step covers 366 days when it crosses a 29 February. From 1 March 1991 the next one
      // lies in 1992, so 366 days lead to 1 March 1992; from 1 January 1991 only 365 are needed.
      const int64_t length = IsLeap(static_cast<uint32_t>(month <= 1 ? year : year + 1)) ? 366 : 365;
      if (n < length) break;
      n -= length;
      ++year;
    }
    for (;;) {
      int64_t len = Length(month, static_cast<uint32_t>(year));
      if (day + n <= len) {
        day += n;
        break;
      }
      // Uses up the rest of this month and stands on day 0 of the next. 30 January plus 5 spends 1
      // day, leaving 4, and ends on 4 February.
      n -= len - day;
      day = 0;
      if (++month == 12) {
        month = 0;
        ++year;
      }
    }
  } else {
    // The count is 64 bits wide, so negating even the smallest 32-bit offset cannot overflow.
    int64_t m = -n;
    while (yearly && year > 1) {
      // Going back, the February crossed is this year's from March on, else last year's.
      const int64_t length = IsLeap(static_cast<uint32_t>(month >= 2 ? year : year - 1)) ? 366 : 365;
      if (m < length) break;
      m -= length;
      --year;
    }
    for (;;) {
      // The comparison is strict because the day must stay at least 1; when both are equal, the
      // result is the last day of the month before.
      if (day > m) {
        day -= m;
        break;
      }
      // Taking off the whole day count lands on the last day of the previous month. 3 March 1991
      // minus 5 leaves 2 to go from 28 February, which gives 26 February.
      m -= day;
      if (month == 0) {
        month = 11;
        --year;
      } else {
        --month;
      }
      day = Length(month, static_cast<uint32_t>(year));
    }
  }
  // Must come before the casts below, which would otherwise cut an out-of-range year to 16 bits
  // and store it as a valid one.
  if (year < 0 || year > 0xFFFF) return BK_DATE_BAD_DAY;
  return BK_DateSet(date, static_cast<uint16_t>(day),
                    static_cast<uint16_t>(month),
                    static_cast<uint16_t>(year));
}

}  // namespace

uint32_t BK_DateSet(BK_DATE* date, uint16_t day, uint16_t month,
                    uint16_t year) {
  // The month is checked first because Length below indexes its table with it. Nothing is written
  // until all checks have passed, which is what leaves a date unchanged on failure.
  if (month > 11) return BK_DATE_BAD_MONTH;
  if (day == 0 || day > 31) return BK_DATE_BAD_DAY;
  if (day > Length(month, year)) return BK_DATE_DAY_BEYOND_MONTH;
  if (date == nullptr) return 0;
  date->day = day;
  date->month = month;
  date->year = year;
  // Cached day number and weekday belong to the old date. The week field has no flag and keeps its
  // old value.
  date->flags = 0;
  return 0;
}

uint32_t BK_DateGet(const BK_DATE* date, uint16_t* day, uint16_t* month,
                    uint16_t* year) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  if (day) *day = date->day;
  if (month) *month = date->month;
  if (year) *year = date->year;
  return 0;
}

// Copies the whole record, so cached values and their flags go along with the date. Both pointers
// must be valid.
uint32_t BK_DateCopy(BK_DATE* destination, const BK_DATE* source) {
  memcpy(destination, source, sizeof *destination);
  return 0;
}

uint32_t BK_DateCompare(const BK_DATE* a, const BK_DATE* b,
                        int16_t* difference) {
  if (a == nullptr || b == nullptr) return BK_DATE_NO_DATE;
  // The first field that differs decides, and only its difference is returned: 2 March against 31
  // January of one year gives 2, the month difference.
  int32_t d = static_cast<int32_t>(a->year) - b->year;
  if (d == 0) d = static_cast<int32_t>(a->month) - b->month;
  if (d == 0) d = static_cast<int32_t>(a->day) - b->day;
  if (difference) *difference = static_cast<int16_t>(d);
  return 0;
}

uint32_t BK_DateIsEqual(const BK_DATE* a, const BK_DATE* b, uint32_t* equal) {
  int16_t d = 0;
  uint32_t code = BK_DateCompare(a, b, &d);
  if (code != 0) return code;
  if (equal) *equal = d == 0 ? 1 : 0;
  return 0;
}

// Returns -1, 0 or 1 by year, then month, then day. The size argument is ignored, and both
// pointers must be valid date records.
int BK_CmpDate(const void* a, const void* b, uint32_t) {
  const BK_DATE* x = static_cast<const BK_DATE*>(a);
  const BK_DATE* y = static_cast<const BK_DATE*>(b);
  if (x->year != y->year) return x->year < y->year ? -1 : 1;
  if (x->month != y->month) return x->month < y->month ? -1 : 1;
  if (x->day != y->day) return x->day < y->day ? -1 : 1;
  return 0;
}

uint32_t BK_DateDaysInMonth(uint16_t month, uint16_t year, uint16_t* count) {
  if (month > 11) return BK_DATE_BAD_MONTH_LENGTH;
  if (count) *count = Length(month, year);
  return 0;
}

uint32_t BK_DateDaysInYear(uint16_t year, uint16_t* count) {
  if (count) *count = IsLeap(year) ? 366 : 365;
  return 0;
}

uint32_t BK_DateIsLeapYear(uint16_t year, uint32_t* leap) {
  if (leap) *leap = IsLeap(year) ? 1 : 0;
  return 0;
}

uint32_t BK_DateOffset(BK_DATE* date, int16_t days) { return Walk(date, days); }

uint32_t BK_DateOffsetLong(BK_DATE* date, int32_t days) {
  return Walk(date, days);
}

uint32_t BK_DateSetToNextDay(BK_DATE* date) { return BK_DateOffset(date, 1); }

uint32_t BK_DateSetToPrevDay(BK_DATE* date) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  if (date->day > 1)
    return BK_DateSet(date, static_cast<uint16_t>(date->day - 1), date->month,
                      date->year);
  // The day is 1 here, so the month step needs no clamping, and the second call then moves to the
  // end: 1 March 1992 becomes 1 February, then 29 February.
  uint32_t code = BK_DateSetToPrevMonth(date);
  if (code != 0) return code;
  return BK_DateSetToLastDayOfMonth(date);
}

uint32_t BK_DateSetToNextMonth(BK_DATE* date) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  if (date->month > 11) return BK_DATE_BAD_MONTH;
  uint16_t month = static_cast<uint16_t>(date->month + 1);
  uint16_t year = date->year;
  if (month == 12) {
    month = 0;
    ++year;
  }
  uint16_t day = date->day;
  // The original day is not remembered: 31 January 1991 becomes 28 February, and a further step
  // gives 28 March.
  if (day > Length(month, year)) day = Length(month, year);
  return BK_DateSet(date, day, month, year);
}

uint32_t BK_DateSetToPrevMonth(BK_DATE* date) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  if (date->month > 11) return BK_DATE_BAD_MONTH;
  uint16_t month = date->month;
  uint16_t year = date->year;
  if (month == 0) {
    month = 11;
    --year;
  } else {
    --month;
  }
  uint16_t day = date->day;
  if (day > Length(month, year)) day = Length(month, year);
  return BK_DateSet(date, day, month, year);
}

uint32_t BK_DateSetToFirstDayOfMonth(BK_DATE* date) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  return BK_DateSet(date, 1, date->month, date->year);
}

uint32_t BK_DateSetToLastDayOfMonth(BK_DATE* date) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  uint16_t length = 0;
  uint32_t code = BK_DateDaysInMonth(date->month, date->year, &length);
  if (code != 0) return code;
  return BK_DateSet(date, length, date->month, date->year);
}

uint32_t BK_DateAdd(const BK_DATE* source, uint32_t count, uint16_t unit,
                    BK_DATE* destination) {
  if (source == nullptr || destination == nullptr) return BK_DATE_NO_DATE;
  BK_DateCopy(destination, source);
  switch (unit) {
    case BK_DATE_UNIT_DAYS:
      // The narrowing makes the unsigned count signed, so 0xFFFF moves one day back.
      return BK_DateOffset(destination, static_cast<int16_t>(count));
    case BK_DATE_UNIT_WEEKS:
      return BK_DateOffset(destination, static_cast<int16_t>(7 * count));
    case BK_DATE_UNIT_MONTHS: {
      // Counts months from January of the source year, so the quotient by 12 is the years to
      // carry. 30 November 1991 plus 3 gives 10 + 3 = 13, hence year 1992, month 1, and the day is
      // clamped to 29 February.
      uint16_t t = static_cast<uint16_t>(source->month + count);
      uint16_t year = static_cast<uint16_t>(source->year + t / 12);
      uint16_t month = static_cast<uint16_t>(t % 12);
      uint16_t day = source->day;
      if (day > Length(month, year)) day = Length(month, year);
      return BK_DateSet(destination, day, month, year);
    }
    case BK_DATE_UNIT_YEARS:
      return BK_DateSet(destination, source->day, source->month,
                        static_cast<uint16_t>(source->year + count));
    default:
      return BK_DATE_BAD_UNIT;
  }
}

// Adds full years from base_year, full months of the date's year, then the day. From 1991, 1 March
// 1992 is 365 + 31 + 29 + 1 = 426. The year must not lie before base_year, since the first loop
// then adds nothing.
uint32_t BK_DateEpochCalcDayId(uint16_t base_year, const BK_DATE* date,
                               uint16_t* day_id) {
  if (date == nullptr) {
    if (day_id) *day_id = 0;
    return BK_DATE_NO_DATE;
  }
  if (date->month > 11) return BK_DATE_BAD_MONTH_LENGTH;
  uint32_t sum = 0;
  for (uint32_t y = base_year; y < date->year; ++y)
    sum += IsLeap(y) ? 366 : 365;
  for (uint32_t m = 0; m < date->month; ++m) sum += Length(m, date->year);
  sum += date->day;
  if (day_id) *day_id = static_cast<uint16_t>(sum);
  return 0;
}

uint32_t BK_DateCalcDayId(const BK_DATE* date, uint16_t* day_id) {
  return BK_DateEpochCalcDayId(kBaseYear, date, day_id);
}

// The number is stored unchecked, so the caller must pass the one that fits the date; it is
// trusted until BK_DateSet next clears the flags.
uint32_t BK_DateCacheDayId(BK_DATE* date, uint16_t day_id) {
  date->day_id = day_id;
  date->flags |= BK_DATE_DAYID_CACHED;
  return 0;
}

uint32_t BK_DateCacheDayOfWeek(BK_DATE* date, uint16_t weekday) {
  date->weekday = weekday;
  date->flags |= BK_DATE_WEEKDAY_CACHED;
  return 0;
}

uint32_t BK_DateEpochGetDayId(uint16_t base_year, BK_DATE* date,
                              uint16_t* day_id) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  uint16_t id = 0;
  // The record does not note which base year its cached number was counted from, so one record
  // must be used with one base year throughout.
  if (date->flags & BK_DATE_DAYID_CACHED) {
    id = date->day_id;
  } else {
    uint32_t code = BK_DateEpochCalcDayId(base_year, date, &id);
    if (code != 0) return code;
    BK_DateCacheDayId(date, id);
  }
  if (id != 0 && day_id) *day_id = id;
  return 0;
}

uint32_t BK_DateGetDayId(BK_DATE* date, uint16_t* day_id) {
  return BK_DateEpochGetDayId(kBaseYear, date, day_id);
}

uint32_t BK_DateEpochGetDayOfWeek(uint16_t base_year, BK_DATE* date,
                                  uint16_t* weekday) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  if (date->flags & BK_DATE_WEEKDAY_CACHED) {
    if (weekday) *weekday = date->weekday;
    return 0;
  }
  uint16_t id = 0;
  uint32_t code = BK_DateEpochGetDayId(base_year, date, &id);
  if (code != 0) return code;
  // The weekday rule fits a base year whose 1 January is a Tuesday, as in 1991.
  if (weekday) *weekday = DayIdToWeekday(id);
  return 0;
}

uint32_t BK_DateGetDayOfWeek(BK_DATE* date, uint16_t* weekday) {
  return BK_DateEpochGetDayOfWeek(kBaseYear, date, weekday);
}

uint32_t BK_DateDayIdToWeekday(uint16_t day_id, uint16_t* weekday) {
  if (weekday) *weekday = DayIdToWeekday(day_id);
  return 0;
}

uint32_t BK_DateEpochGetWeekOfMonth(uint16_t base_year, BK_DATE* date,
                                    uint16_t* row) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  BK_DATE first;
  memset(&first, 0, sizeof first);
  uint32_t code = BK_DateSet(&first, 1, date->month, date->year);
  if (code != 0) return code;
  uint16_t w1 = 0;
  code = BK_DateEpochGetDayOfWeek(base_year, &first, &w1);
  if (code != 0) return code;
  // The weekday of the 1st is the number of empty cells before it in the grid. In January 1991
  // that is 2, so the 5th gives (4 + 2) / 7 = row 0 and Sunday the 6th gives 7 / 7 = row 1.
  if (row) *row = static_cast<uint16_t>((date->day - 1 + w1) / 7);
  return 0;
}

uint32_t BK_DateGetWeekOfMonth(BK_DATE* date, uint16_t* row) {
  return BK_DateEpochGetWeekOfMonth(kBaseYear, date, row);
}

uint32_t BK_DateEpochGetWeekOfYear(uint16_t base_year, BK_DATE* date,
                                   uint16_t* week) {
  if (date == nullptr) return BK_DATE_NO_DATE;
  BK_DATE jan1;
  memset(&jan1, 0, sizeof jan1);
  uint32_t code = BK_DateSet(&jan1, 1, 0, date->year);
  uint16_t d_j = 0, d = 0, w_j = 0, w = 0;
  if (code == 0) code = BK_DateEpochGetDayId(base_year, &jan1, &d_j);
  if (code == 0) code = BK_DateEpochGetDayId(base_year, date, &d);
  if (code != 0) return code;
  w_j = DayIdToWeekday(d_j);
  w = DayIdToWeekday(d);

  // Starts at 1 when 1 January itself lies in week 1. The quotient (day number + 1) / 7 rises by
  // one on each Sunday, so the difference below counts Sundays passed, and the next step shifts
  // that to Mondays. For Sunday 5 January 1992 the day numbers are 370 and 366: 1 + 53 - 52 = 2,
  // less 1 for the Sunday, gives week 1.
  int32_t s = (w_j >= 1 && w_j <= 4) ? 1 : 0;
  // Sunday-started week boundaries between 1 January and the date.
  s += (static_cast<int32_t>(d) + 1) / 7 - (static_cast<int32_t>(d_j) + 1) / 7;
  // Weeks start on Monday.
  if (w == 0 && w_j != 0)
    s -= 1;
  else if (w != 0 && w_j == 0)
    s += 1;

  // Only the end of December reaches 53, and the next 1 January decides whose week it is. 31
  // December 1991 counts to 53, but 1 January 1992 is a Wednesday, so the result is week 1.
  if (s == 53) {
    BK_DATE next;
    memset(&next, 0, sizeof next);
    uint16_t w_n = 0;
    code = BK_DateSet(&next, 1, 0, static_cast<uint16_t>(date->year + 1));
    if (code == 0) code = BK_DateEpochGetDayOfWeek(base_year, &next, &w_n);
    if (code != 0) return code;
    if (!(w_n == 5 || w_n == 6 || w_n == 0)) s = 1;
  } else if (s == 0) {
    // Early-January days before week 1 (1 January a Friday to Sunday) are
    // reported as week 53, as the printed week numbers have always shown.
    s = 53;
  }
  // No flag marks this field as valid, so it describes the date only until the date is next
  // changed.
  date->week = static_cast<uint16_t>(s);
  if (week) *week = static_cast<uint16_t>(s);
  return 0;
}

uint32_t BK_DateGetWeekOfYear(BK_DATE* date, uint16_t* week) {
  return BK_DateEpochGetWeekOfYear(kBaseYear, date, week);
}

uint32_t BK_TimeSet(BK_TIME* time, const BK_DATE* date, uint16_t hour,
                    uint16_t minute, uint16_t second) {
  uint32_t code = 0;
  if (hour > 23)
    code = BK_TIME_BAD_HOUR;
  else if (minute > 59)
    code = BK_TIME_BAD_MINUTE;
  else if (second > 59)
    code = BK_TIME_BAD_SECOND;
  else if (date == nullptr)
    code = BK_DATE_NO_DATE;
  // A null date also ends here, once the hour, minute and second have passed, so the time is reset
  // for that failure too. The time pointer itself must be valid.
  if (code != 0) {
    memset(&time->date, 0, sizeof time->date);
    BK_DateSet(&time->date, 1, 0, 1991);
    time->seconds = 0;
    return code;
  }
  BK_DateCopy(&time->date, date);
  time->seconds = static_cast<uint32_t>(hour) * 3600 + minute * 60 + second;
  return 0;
}

uint32_t BK_TimeGet(const BK_TIME* time, BK_DATE* date, uint16_t* hour,
                    uint16_t* minute, uint16_t* second) {
  if (date) BK_DateCopy(date, &time->date);
  if (hour) *hour = static_cast<uint16_t>(time->seconds / 3600);
  if (minute) *minute = static_cast<uint16_t>((time->seconds / 60) % 60);
  if (second) *second = static_cast<uint16_t>(time->seconds % 60);
  return 0;
}

// Builds the date in a local, so a failed move leaves the caller's time as it was. 90061 seconds
// split into 1 day and 3661 seconds, which is 2 January 1991, 01:01:01.
uint32_t BK_TimeSetSeconds(BK_TIME* time, uint32_t seconds) {
  BK_DATE date;
  memset(&date, 0, sizeof date);
  BK_DateSet(&date, 1, 0, 1991);
  uint32_t code =
      BK_DateOffset(&date, static_cast<int16_t>(seconds / 86400));
  if (code != 0) return code;
  BK_DateCopy(&time->date, &date);
  time->seconds = seconds % 86400;
  return 0;
}

// The inverse of BK_TimeSetSeconds; 1 is taken off because day numbers start at 1. The time is not
// const because the lookup caches the day number in its date.
uint32_t BK_TimeGetSeconds(BK_TIME* time, uint32_t* seconds) {
  uint16_t id = 0;
  uint32_t code = BK_DateGetDayId(&time->date, &id);
  if (code != 0) {
    if (seconds) *seconds = 0;
    return code;
  }
  if (seconds)
    *seconds = (static_cast<uint32_t>(id) - 1) * 86400 + time->seconds;
  return 0;
}

uint32_t BK_TimeAddSeconds(BK_TIME* time, int32_t seconds) {
  uint32_t now = 0;
  uint32_t code = BK_TimeGetSeconds(time, &now);
  if (code != 0) return code;
  // Unsigned addition wraps, so a negative step subtracts: 86400 plus -1 gives 86399, the last
  // second of 1 January 1991. The sum must not fall below 0.
  return BK_TimeSetSeconds(time, now + static_cast<uint32_t>(seconds));
}
