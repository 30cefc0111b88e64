// Calendar arithmetic of the client library: the date record BK_DATE with
// day numbers counted from 1 January 1991 (day 1), weekdays, month lengths,
// moves by days, months and years, comparisons, week numbers, and the
// time-of-day record BK_TIME.
//
// Every year divisible by 4 is a leap year (no century rule; the supported
// years lie between 1991 and 2170). Weekday = (day number + 1) mod 7 with
// 0 = Sunday; 1 January 1991 is a Tuesday.
//
// An operation that changes a date ends in BK_DateSet (so its checks apply
// and the cache flags are cleared) and leaves the date as it was on failure.
// Nothing here logs.
//
// Codes (module 0x156, and 0x15c for the time of day):
//   0x15601  day 0 or above 31
//   0x15602  month above 11 (setting a date, moving by a month)
//   0x15603  month above 11 given to a month-length walk
//   0x15604  day beyond the length of its month
//   0x15605  no date record given
//   0x15606  BK_DateAdd: a unit other than 1 to 4
//   0x15c01  hour above 23;  0x15c02 minute above 59;  0x15c03 second above 59
#ifndef QV_LIB_BASE_BK_DATE_H
#define QV_LIB_BASE_BK_DATE_H

#include <cstdint>

enum : uint32_t {
  BK_DATE_BAD_DAY = 0x15601,
  BK_DATE_BAD_MONTH = 0x15602,
  BK_DATE_BAD_MONTH_LENGTH = 0x15603,
  BK_DATE_DAY_BEYOND_MONTH = 0x15604,
  BK_DATE_NO_DATE = 0x15605,
  BK_DATE_BAD_UNIT = 0x15606,
  BK_TIME_BAD_HOUR = 0x15c01,
  BK_TIME_BAD_MINUTE = 0x15c02,
  BK_TIME_BAD_SECOND = 0x15c03,
};

// Cache flags of BK_DATE.
enum : uint32_t {
  BK_DATE_WEEKDAY_CACHED = 2,
  BK_DATE_DAYID_CACHED = 4,
};

// Units of BK_DateAdd.
enum : uint16_t {
  BK_DATE_UNIT_DAYS = 1,
  BK_DATE_UNIT_WEEKS = 2,
  BK_DATE_UNIT_MONTHS = 3,
  BK_DATE_UNIT_YEARS = 4,
};

// The date record (24 bytes), copied by value.
struct BK_DATE {
  uint32_t flags;        // cache flags, all cleared when day/month/year change
  uint16_t day;          // 1-31
  uint16_t month;        // 0-11, 0 = January
  uint16_t year;         // full year
  uint16_t day_id;       // valid with flag 4
  uint16_t weekday;      // 0 = Sunday; valid with flag 2
  uint16_t week;         // written by BK_DateGetWeekOfYear only
  uint16_t reserved[4];  // keeps the record at its 24 bytes
};
static_assert(sizeof(BK_DATE) == 24, "BK_DATE is a 24-byte record");

// A date and the seconds since its midnight (0-86399).
struct BK_TIME {
  BK_DATE date;
  uint32_t seconds;
};

// --- Setting and reading --------------------------------------------------
// Checks month (0x15602), then day 0 or above 31 (0x15601), then the month's
// length (0x15604). A null date only checks.
uint32_t BK_DateSet(BK_DATE* date, uint16_t day, uint16_t month,
                    uint16_t year);
// Out-arguments may be null. Codes: 0x15605.
uint32_t BK_DateGet(const BK_DATE* date, uint16_t* day, uint16_t* month,
                    uint16_t* year);
uint32_t BK_DateCopy(BK_DATE* destination, const BK_DATE* source);
// difference = year difference, else month difference, else day difference
// (not a count of days). Codes: 0x15605.
uint32_t BK_DateCompare(const BK_DATE* a, const BK_DATE* b,
                        int16_t* difference);
uint32_t BK_DateIsEqual(const BK_DATE* a, const BK_DATE* b, uint32_t* equal);
// A BK list compare over day, month and year (cached fields ignored), for
// lists whose ids are date records.
int BK_CmpDate(const void* a, const void* b, uint32_t n);

// --- Month and year facts -------------------------------------------------
// Codes: 0x15603 (count not written).
uint32_t BK_DateDaysInMonth(uint16_t month, uint16_t year, uint16_t* count);
uint32_t BK_DateDaysInYear(uint16_t year, uint16_t* count);
uint32_t BK_DateIsLeapYear(uint16_t year, uint32_t* leap);

// --- Moving a date -----------------------------------------------------------
// A count of 0 returns at once without reading the date.
// Codes: 0x15605, 0x15603, BK_DateSet codes.
uint32_t BK_DateOffset(BK_DATE* date, int16_t days);
uint32_t BK_DateOffsetLong(BK_DATE* date, int32_t days);
uint32_t BK_DateSetToNextDay(BK_DATE* date);
uint32_t BK_DateSetToPrevDay(BK_DATE* date);
// Same day of the next/previous month, clamped to its length.
uint32_t BK_DateSetToNextMonth(BK_DATE* date);
uint32_t BK_DateSetToPrevMonth(BK_DATE* date);
uint32_t BK_DateSetToFirstDayOfMonth(BK_DATE* date);
uint32_t BK_DateSetToLastDayOfMonth(BK_DATE* date);
// destination = source moved by count units: 1 days, 2 weeks (both as a
// signed 16-bit day count), 3 months (day clamped), 4 years (29 February into
// a common year fails with 0x15604). On failure the destination holds the
// unmoved copy of the source. Codes: 0x15605, 0x15606, date codes.
uint32_t BK_DateAdd(const BK_DATE* source, uint32_t count, uint16_t unit,
                    BK_DATE* destination);

// --- Derived values -------------------------------------------------------
// The cached day number, or computed and cached. The out-value is written
// only when the number is not 0. Codes: 0x15605, 0x15603.
uint32_t BK_DateGetDayId(BK_DATE* date, uint16_t* day_id);
// The cached weekday, or (day number + 1) mod 7 (only the day number is
// cached then).
uint32_t BK_DateGetDayOfWeek(BK_DATE* date, uint16_t* weekday);
uint32_t BK_DateCacheDayId(BK_DATE* date, uint16_t day_id);
uint32_t BK_DateCacheDayOfWeek(BK_DATE* date, uint16_t weekday);
// The day number without the cache. Codes: 0x15605, 0x15603.
uint32_t BK_DateCalcDayId(const BK_DATE* date, uint16_t* day_id);
uint32_t BK_DateDayIdToWeekday(uint16_t day_id, uint16_t* weekday);
// 0-based row of the date in a month grid whose weeks start on Sunday.
uint32_t BK_DateGetWeekOfMonth(BK_DATE* date, uint16_t* row);
// Week number with weeks starting on Monday; week 1 holds 1 January when that
// is a Monday to Thursday. The last days of December are week 53 when the
// next 1 January is a Friday to Sunday, else week 1; the early-January days
// before week 1 are reported as week 53. Also stored in date->week.
uint32_t BK_DateGetWeekOfYear(BK_DATE* date, uint16_t* week);

// --- Time of day ----------------------------------------------------------
// Checks hour, minute, second in that order; on failure the time becomes
// 1 January 1991 with 0 seconds. Codes: 0x15c01-0x15c03.
uint32_t BK_TimeSet(BK_TIME* time, const BK_DATE* date, uint16_t hour,
                    uint16_t minute, uint16_t second);
uint32_t BK_TimeGet(const BK_TIME* time, BK_DATE* date, uint16_t* hour,
                    uint16_t* minute, uint16_t* second);
// Seconds since 1 January 1991 00:00:00 (the date moves by a signed 16-bit
// day count, so times up to 17 September 2080).
uint32_t BK_TimeSetSeconds(BK_TIME* time, uint32_t seconds);
// (day number - 1) * 86400 + seconds of the day; 0 on failure.
uint32_t BK_TimeGetSeconds(BK_TIME* time, uint32_t* seconds);
uint32_t BK_TimeAddSeconds(BK_TIME* time, int32_t seconds);

#endif
