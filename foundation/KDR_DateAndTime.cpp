/*
 * Turns clock readings into UTC minutes, local minutes and date records and back, and does
 * calendar arithmetic on them. The current time is the clock source plus a server offset that the
 * first GetNow fetches and keeps; zone conversions ask the session's time-zone object, so both
 * need the data layer installed first. Arithmetic on minutes goes from UTC to a local date, moves
 * the date, and returns that day's local midnight in UTC. Date conversions return a library code,
 * stepping returns false on failure, and the arithmetic throws.
 */
#include "foundation/KDR_DateAndTime.h"

#include <cstring>
#include <ctime>

#include "foundation/BK_Date1901.h"
#include "foundation/KDR_DataServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_TimeZones.h"

namespace {

const char kFile[] = "KDR_DateAndTime";

// The server clock's offset to the local clock, taken once.
int32_t g_serverOffset = 0;
// Kept apart from the offset because 0 is a valid offset.
bool g_serverOffsetTaken = false;

time_t SystemClock() { return time(nullptr); }
KDR_DateAndTime::ClockSource g_clock = SystemClock;

void Throw(uint32_t code, int label) {
  if (code != 0) KDR_Except::ServiceException(kFile, label, code);
}

KDR_TimeZones& Zones() {
  KDR_TimeZones* zones = KDR_RequireDataServices().GetTimeZones();
  if (zones == nullptr) KDR_Except::ResourceException();
  return *zones;
}

uint32_t DayId(const BK_DATE& date, uint16_t& id) {
  BK_DATE copy = date;
  id = 0;
  return BK_DateGetDayId(&copy, &id);
}

BK_DATE Blank() {
  BK_DATE d;
  memset(&d, 0, sizeof d);
  return d;
}

// A step on a copy, kept only when it succeeds and stays in range.
bool Step(BK_DATE& date, uint32_t (*move)(BK_DATE*)) {
  BK_DATE copy = date;
  if (move(&copy) != 0 || !KDR_DateAndTime::IsDateInRange(copy)) return false;
  date = copy;
  return true;
}

// The same day in another year, clamped to the month's length.
bool InYear(BK_DATE& date, uint16_t day, uint16_t month, uint16_t year) {
  uint16_t length = KDR_DateAndTime::GetDaysInMonth(month, year);
  if (day > length) day = length;
  BK_DATE copy = Blank();
  if (BK_DateSet(&copy, day, month, year) != 0 ||
      !KDR_DateAndTime::IsDateInRange(copy))
    return false;
  date = copy;
  return true;
}

}  // namespace

// --- Time base and clock -------------------------------------------------------

uint32_t KDR_DateAndTime::GetUnixOffsetSeconds() {
  return static_cast<uint32_t>(g_clock() - KDR_UNIX_1991);
}

void KDR_DateAndTime::SetClockSource(ClockSource source) {
  // The server offset taken with the previous source stays in force until SyncWithServerClock is
  // called again.
  g_clock = source != nullptr ? source : SystemClock;
}

time_t KDR_DateAndTime::MinutesToUnixTime(uint32_t minutes) {
  // Widened before multiplying, as a 32-bit product would wrap above 71,582,788 minutes.
  return static_cast<time_t>(minutes) * 60 + KDR_UNIX_1991;
}

void KDR_DateAndTime::MinutesToTm(uint32_t minutes, struct tm& out) {
  time_t t = MinutesToUnixTime(minutes);
  struct tm result;
  memset(&result, 0, sizeof result);
  // gmtime_r applies no zone, so minutes already shifted to local time come out as local fields.
  gmtime_r(&t, &result);
  out = result;
}

int32_t KDR_DateAndTime::SyncWithServerClock() {
  uint32_t server = KDR_RequireDataServices().TimeStampGetCurrent();
  // The unsigned difference wraps and the cast makes it signed: server 1000 and local 1030 give
  // -30.
  g_serverOffset = static_cast<int32_t>(server - GetUnixOffsetSeconds());
  g_serverOffsetTaken = true;
  return g_serverOffset;
}

uint32_t KDR_DateAndTime::GetNow() {
  if (!g_serverOffsetTaken) SyncWithServerClock();
  return (GetUnixOffsetSeconds() + static_cast<uint32_t>(g_serverOffset)) / 60;
}

// Includes the server offset as it stands, without fetching it. The result runs from 1 to 60000:
// 12345 ms into a minute leaves 47655, and an exact minute gives 60000 rather than 0.
uint32_t KDR_DateAndTime::MillisecondsToNextMinute() {
  int64_t ms = 0;
  if (g_clock == SystemClock) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    ms = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  } else {
    ms = int64_t(g_clock()) * 1000;
  }
  ms += int64_t(g_serverOffset) * 1000;
  const int64_t into = ((ms % 60000) + 60000) % 60000;
  return static_cast<uint32_t>(60000 - into);
}

uint32_t KDR_DateAndTime::GetLocalNow() { return UtcToLocal(GetNow()); }

// Asks the server on every call, where GetLocalNow uses the kept offset.
uint32_t KDR_DateAndTime::GetServerLocalNow() {
  return UtcToLocal(KDR_RequireDataServices().GetServerTimeDiv60());
}

uint32_t KDR_DateAndTime::GetCpuTime() {
  // POSIX counts a million clock ticks a second, so the unit is 100 microseconds.
  return static_cast<uint32_t>(clock() / 100);
}

uint32_t KDR_DateAndTime::DaysToMinutes(uint16_t days) {
  return static_cast<uint32_t>(days) * KDR_MINUTES_PER_DAY;
}

// --- Zone conversions ---------------------------------------------------------

uint32_t KDR_DateAndTime::UtcToLocal(uint32_t utc, uint32_t* timeType) {
  return Zones().UtcToLocal(utc, timeType);
}

uint32_t KDR_DateAndTime::LocalToUtc(uint32_t local, uint32_t timeType) {
  KDR_TimeZones& zones = Zones();
  // A time type of 0 asks the zone object to work it out from the local time.
  uint32_t t = timeType != 0 ? timeType : zones.GetTimeType(local, 0);
  return zones.LocalToUtc(local, t);
}

// --- Date records --------------------------------------------------------------

uint32_t KDR_DateAndTime::DateToMinutes(const BK_DATE& date,
                                        uint32_t& minutes) {
  uint16_t id = 0;
  uint32_t code = DayId(date, id);
  // Day ids count from 1, so id 1 is minute 0 and id 32 is 44640. On failure minutes is left
  // untouched.
  if (code == 0) minutes = (static_cast<uint32_t>(id) - 1) * KDR_MINUTES_PER_DAY;
  return code;
}

uint32_t KDR_DateAndTime::LocalDateToUtc(const BK_DATE& date, uint32_t& utc) {
  uint32_t midnight = 0;
  uint32_t code = DateToMinutes(date, midnight);
  if (code == 0) utc = LocalToUtc(midnight, 0);
  return code;
}

uint32_t KDR_DateAndTime::MinutesToDate(uint32_t minutes, BK_DATE& date) {
  struct tm t;
  MinutesToTm(minutes, t);
  // tm_mon and the record's month both count from 0; tm_year counts from 1900.
  return BK_DateSet(&date, static_cast<uint16_t>(t.tm_mday),
                    static_cast<uint16_t>(t.tm_mon),
                    static_cast<uint16_t>(t.tm_year + 1900));
}

uint32_t KDR_DateAndTime::UtcToLocalDate(uint32_t utc, BK_DATE& date) {
  return MinutesToDate(UtcToLocal(utc), date);
}

uint32_t KDR_DateAndTime::GetToday(BK_DATE& date) {
  return UtcToLocalDate(GetNow(), date);
}

uint32_t KDR_DateAndTime::DateToMinutes(const KDR_CDate& date,
                                        uint32_t& minutes) {
  return DateToMinutes(date.GetRecord(), minutes);
}

uint32_t KDR_DateAndTime::LocalDateToUtc(const KDR_CDate& date,
                                         uint32_t& utc) {
  return LocalDateToUtc(date.GetRecord(), utc);
}

bool KDR_DateAndTime::IsSameDay(const BK_DATE& a, const BK_DATE& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

bool KDR_DateAndTime::IsDateInRange(const BK_DATE& date) {
  // Accepts February 1991 to November 2037, with months counted from 0.
  if (date.year < 1991 || date.year > 2037) return false;
  if (date.year == 1991 && date.month == 0) return false;
  if (date.year == 2037 && date.month >= 11) return false;
  return true;
}

bool KDR_DateAndTime::IsValidDate(uint16_t day, uint16_t month,
                                  uint16_t year) {
  BK_DATE d = Blank();
  return BK_DateSet(&d, day, month, year) == 0 && IsDateInRange(d);
}

// Divisibility by 4 is enough from 1901 to 2099, since 2000 is a leap year; 1900 and 2100 are not.
bool KDR_DateAndTime::IsLeapYear(uint16_t year) { return year % 4 == 0; }

uint16_t KDR_DateAndTime::GetDaysInMonth(uint16_t month, uint16_t year) {
  static const uint16_t kLength[12] = {31, 28, 31, 30, 31, 30,
                                       31, 31, 30, 31, 30, 31};
  // A length of 0 marks a month out of range, and the return keeps the table index valid.
  if (month > 11) return 0;
  if (month == 1 && IsLeapYear(year)) return 29;
  return kLength[month];
}

uint16_t KDR_DateAndTime::GetDaysInYear(uint16_t year) {
  return IsLeapYear(year) ? 366 : 365;
}

uint32_t KDR_DateAndTime::DayMonthYearToTm(const KDR_DayMonthYear& date,
                                           struct tm& out) {
  memset(&out, 0, sizeof out);
  // The fields are set before the date is checked, so a caller that gets an error code still finds
  // day, month and year in out.
  out.tm_mday = date.day;
  out.tm_mon = date.month;
  out.tm_year = static_cast<int>(date.year) - 1900;
  BK_DATE d = Blank();
  uint16_t weekday = 0;
  uint32_t code = BK_Date1901Set(&d, date.day, date.month, date.year);
  if (code == 0) code = BK_Date1901GetDayOfWeek(&d, &weekday);
  out.tm_wday = weekday;
  return code;
}

// --- Stepping -----------------------------------------------------------------

bool KDR_DateAndTime::NextDay(BK_DATE& date) {
  return Step(date, BK_DateSetToNextDay);
}

bool KDR_DateAndTime::PreviousDay(BK_DATE& date) {
  return Step(date, BK_DateSetToPrevDay);
}

bool KDR_DateAndTime::NextMonth(BK_DATE& date) {
  return Step(date, BK_DateSetToNextMonth);
}

bool KDR_DateAndTime::PreviousMonth(BK_DATE& date) {
  return Step(date, BK_DateSetToPrevMonth);
}

bool KDR_DateAndTime::NextYear(BK_DATE& date) {
  if (date.month > 11) return false;
  uint16_t year = static_cast<uint16_t>(date.year + 1);
  uint16_t month = date.month;
  // December 2037 is out of range, so 31 December 2036 becomes 30 November 2037, the day being
  // clamped in InYear.
  if (year == 2037 && month == 11) month = 10;
  return InYear(date, date.day, month, year);
}

bool KDR_DateAndTime::PreviousYear(BK_DATE& date) {
  if (date.month > 11) return false;
  uint16_t year = static_cast<uint16_t>(date.year - 1);
  uint16_t month = date.month;
  // January 1991 is out of range: 31 January 1992 becomes 28 February 1991.
  if (year == 1991 && month == 0) month = 1;
  return InYear(date, date.day, month, year);
}

// --- Relative arithmetic -----------------------------------------------------

uint32_t KDR_DateAndTime::GetTodayStart() {
  BK_DATE d = Blank();
  Throw(UtcToLocalDate(GetNow(), d), 718);
  uint32_t utc = 0;
  Throw(LocalDateToUtc(d, utc), 719);
  return utc;
}

void KDR_DateAndTime::AddDays(uint32_t& minutes, int16_t n) {
  BK_DATE d = Blank();
  // Working on the local date keeps the result at local midnight even across a day of 23 or 25
  // hours; the time of day passed in is dropped. minutes is written last, so a throw leaves it
  // unchanged.
  Throw(UtcToLocalDate(minutes, d), 720);
  Throw(BK_DateOffset(&d, n), 722);
  uint32_t utc = 0;
  Throw(LocalDateToUtc(d, utc), 721);
  minutes = utc;
}

void KDR_DateAndTime::AddWeeks(uint32_t& minutes, int16_t n) {
  // The product must fit 16 bits, so n may run from -4681 to 4681.
  AddDays(minutes, static_cast<int16_t>(7 * n));
}

void KDR_DateAndTime::AddMonths(uint32_t& minutes, int16_t n) {
  BK_DATE d = Blank();
  Throw(UtcToLocalDate(minutes, d), 723);
  // KDR_CDate shows an error box for a failed month step before it throws, unlike the Throw helper
  // used here.
  KDR_CDate moved(d);
  moved.AddMonths(n);
  uint32_t utc = 0;
  Throw(LocalDateToUtc(moved.GetRecord(), utc), 724);
  minutes = utc;
}

void KDR_DateAndTime::AddYears(uint32_t& minutes, int16_t n) {
  BK_DATE d = Blank();
  Throw(UtcToLocalDate(minutes, d), 726);
  uint16_t year = static_cast<uint16_t>(d.year + n);
  uint16_t day = d.day;
  // 29 February into a common year: the last day of February.
  uint16_t length = GetDaysInMonth(d.month, year);
  if (day > length) day = length;
  Throw(BK_DateSet(&d, day, d.month, year), 728);
  uint32_t utc = 0;
  Throw(LocalDateToUtc(d, utc), 727);
  minutes = utc;
}

void KDR_DateAndTime::ClampFirstDayOfWeek(uint16_t& firstDay,
                                          bool showSaturday, bool showSunday) {
  // The order matters: 9 with both weekend days hidden goes to 6, then 0, then 1, a Monday, which
  // cannot be hidden. The result passes the checks of KDR_CDate::SetWeekRules.
  if (firstDay > 6) firstDay = 6;
  if (firstDay == 6 && !showSaturday) firstDay = 0;
  if (firstDay == 0 && !showSunday) firstDay = 1;
}

// --- Comparisons ------------------------------------------------------------------

namespace {
int16_t Compare(const BK_DATE& a, const BK_DATE& b) {
  int16_t d = 0;
  // A date the library cannot compare makes the operators throw instead of answering false.
  Throw(BK_DateCompare(&a, &b, &d), 1500);
  return d;
}
}  // namespace

bool operator==(const BK_DATE& a, const BK_DATE& b) { return Compare(a, b) == 0; }
bool operator>(const BK_DATE& a, const BK_DATE& b) { return Compare(a, b) > 0; }
bool operator<(const BK_DATE& a, const BK_DATE& b) { return Compare(a, b) < 0; }
