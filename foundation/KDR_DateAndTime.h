// KDR_DateAndTime: the date and time functions of the class-based code.
//
// Time values are unsigned 32-bit:
//   UTC minutes    minutes since 1 January 1991 00:00 UTC (Unix time
//                  minutes * 60 + 662688000)
//   local minutes  the same count read on the wall clock of the session's
//                  time zone (KDR_TimeZones)
//   day id         the library's day number, 1 January 1991 = 1; its
//                  minute value is (day id - 1) * 1440
//
// The current time follows the server's clock: the first GetNow asks the
// data layer for the server's time stamp and keeps the difference to the
// local clock; later calls add it to the local clock without asking again.
//
// Library failures are thrown as KDR_Except::ServiceException
// ("KDR_DateAndTime", label, code). Functions that answer a code return the
// library's code, 0 for success.
#ifndef QV_FOUNDATION_KDR_DATEANDTIME_H
#define QV_FOUNDATION_KDR_DATEANDTIME_H

#include <ctime>
#include <cstdint>

#include "foundation/KDR_CDate.h"
#include "lib/base/bk_date.h"

class KDR_String;

// A compact date: day 1-31, month 0-11, full year.
struct KDR_DayMonthYear {
  uint8_t day;
  uint8_t month;
  uint16_t year;
};

enum : uint32_t {
  KDR_UNIX_1991 = 662688000,  // Unix time of 1 January 1991 00:00 UTC
  KDR_MINUTES_PER_DAY = 1440,
  KDR_FORMAT_BUFFER = 256,    // what the KDR_String formatters use
};

class KDR_DateAndTime {
 public:
  KDR_DateAndTime() = delete;

  // --- Time base and clock ---------------------------------------------------
  static uint32_t GetUnixOffsetSeconds();  // seconds since 1991 (local clock)
  // The local clock every reading above goes through: Unix seconds. Null
  // sets back the system clock; tests install a clock of their own.
  typedef time_t (*ClockSource)();
  static void SetClockSource(ClockSource source);
  static time_t MinutesToUnixTime(uint32_t minutes);
  // gmtime of the minute value; no zone conversion.
  static void MinutesToTm(uint32_t minutes, struct tm& out);
  // Takes the server clock's offset to the local clock (seconds) and
  // returns it.
  static int32_t SyncWithServerClock();
  // The current UTC minutes on the server's clock.
  static uint32_t GetNow();
  // Milliseconds from now to the next whole minute of GetNow's clock, 1 to
  // 60000 (whole seconds when a test's clock source is installed).
  static uint32_t MillisecondsToNextMinute();
  static uint32_t GetLocalNow();
  // Asks the server every time.
  static uint32_t GetServerLocalNow();
  static uint32_t GetCpuTime();  // clock() / 100
  static uint32_t DaysToMinutes(uint16_t days);

  // --- Zone conversions through the session's time-zone object -----------
  // timeType, when given, receives 10 (standard) or 11 (daylight).
  static uint32_t UtcToLocal(uint32_t utc, uint32_t* timeType = nullptr);
  // timeType 0: the local time's own type.
  static uint32_t LocalToUtc(uint32_t local, uint32_t timeType = 0);

  // --- Date records ---------------------------------------------------------
  static uint32_t DateToMinutes(const BK_DATE& date, uint32_t& minutes);
  // The UTC minutes of the date's local midnight.
  static uint32_t LocalDateToUtc(const BK_DATE& date, uint32_t& utc);
  static uint32_t MinutesToDate(uint32_t minutes, BK_DATE& date);
  static uint32_t UtcToLocalDate(uint32_t utc, BK_DATE& date);
  static uint32_t GetToday(BK_DATE& date);
  static uint32_t DateToMinutes(const KDR_CDate& date, uint32_t& minutes);
  static uint32_t LocalDateToUtc(const KDR_CDate& date, uint32_t& utc);
  static bool IsSameDay(const BK_DATE& a, const BK_DATE& b);
  // 1 February 1991 to 30 November 2037.
  static bool IsDateInRange(const BK_DATE& date);
  static bool IsValidDate(uint16_t day, uint16_t month, uint16_t year);
  static bool IsLeapYear(uint16_t year);  // every fourth year
  static uint16_t GetDaysInMonth(uint16_t month, uint16_t year);
  static uint16_t GetDaysInYear(uint16_t year);
  // 00:00:00 of the date with its weekday (also before 1991); the other
  // fields 0. Returns the date functions' code.
  static uint32_t DayMonthYearToTm(const KDR_DayMonthYear& date,
                                   struct tm& out);

  // --- Stepping within 1 February 1991 to 30 November 2037 --------------
  // True when the step succeeded and stays in range; else the date is
  // unchanged.
  static bool NextDay(BK_DATE& date);
  static bool PreviousDay(BK_DATE& date);
  static bool NextMonth(BK_DATE& date);
  static bool PreviousMonth(BK_DATE& date);
  static bool NextYear(BK_DATE& date);
  static bool PreviousYear(BK_DATE& date);

  // --- Relative arithmetic on UTC minutes (local days) --------------------
  // Each moves the local date of the value and stores the UTC minutes of
  // the new day's local midnight; the value is not written on failure.
  static uint32_t GetTodayStart();
  static void AddDays(uint32_t& minutes, int16_t n);
  static void AddWeeks(uint32_t& minutes, int16_t n);
  static void AddMonths(uint32_t& minutes, int16_t n);
  // 29 February into a common year lands on 28 February.
  static void AddYears(uint32_t& minutes, int16_t n);

  // --- Formatting -------------------------------------------------------------
  // Directives: %a %A %C weekday names, %h %F %K month names, %p am/pm,
  // %r "hh:mm:ss am", numbers %H %I %M %S %d %m %y %Y %j with optional width
  // digits ("%05Y"); any other character after % is written as it is. The
  // output is cut at size - 1 characters, never overrun.
  static void Format(char* buffer, uint32_t size, const char* format,
                     const struct tm& t);
  static void FormatTm(char* buffer, uint32_t size, uint16_t messageId,
                       const struct tm& t);
  static void FormatTm(KDR_String& out, const char* format,
                       const struct tm& t);
  static void FormatTm(KDR_String& out, uint16_t messageId,
                       const struct tm& t);
  static void FormatMinutes(uint32_t minutes, uint16_t messageId,
                            char* buffer, uint32_t size);
  static void FormatMinutes(uint32_t minutes, const char* format,
                            char* buffer, uint32_t size);
  static void FormatMinutes(uint32_t minutes, uint16_t messageId,
                            KDR_String& out);
  static void FormatMinutes(uint32_t minutes, const char* format,
                            KDR_String& out);
  static void FormatDayId(uint16_t dayId, uint16_t messageId, char* buffer,
                          uint32_t size);
  static void FormatDayId(uint16_t dayId, const char* format, char* buffer,
                          uint32_t size);
  static void FormatDayId(uint16_t dayId, uint16_t messageId,
                          KDR_String& out);
  static void FormatDayId(uint16_t dayId, const char* format, KDR_String& out);
  // These answer the date functions' code; the output is empty on failure.
  static uint32_t FormatDate(const BK_DATE& date, uint16_t messageId,
                             char* buffer, uint32_t size);
  static uint32_t FormatDate(const BK_DATE& date, const char* format,
                             char* buffer, uint32_t size);
  static uint32_t FormatDate(const BK_DATE& date, uint16_t messageId,
                             KDR_String& out);
  static uint32_t FormatDate(const BK_DATE& date, const char* format,
                             KDR_String& out);
  // Formats after the text the buffer already holds.
  static uint32_t AppendDate(const BK_DATE& date, uint16_t messageId,
                             char* buffer, uint32_t size);
  static uint32_t AppendDate(const BK_DATE& date, const char* format,
                             char* buffer, uint32_t size);

  // --- Support ------------------------------------------------------------------
  static void LoadMessageList(const uint16_t ids[], KDR_String* out[],
                              uint16_t n);
  static void InitNameTables();
  // Appends min(length of text, remaining - 1) bytes after dest's text,
  // terminates, sets overflow when the text was cut, lowers remaining by
  // the bytes written and returns their number.
  static uint32_t StrCatBounded(uint32_t& remaining, char* dest,
                                const char* text, uint32_t& overflow);
  static void ClampFirstDayOfWeek(uint16_t& firstDay, bool showSaturday,
                                  bool showSunday);
};

// By the library's date comparison (a failure is thrown, label 1500).
bool operator==(const BK_DATE& a, const BK_DATE& b);
bool operator>(const BK_DATE& a, const BK_DATE& b);
bool operator<(const BK_DATE& a, const BK_DATE& b);

#endif
