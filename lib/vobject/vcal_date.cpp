// vCalendar date-time texts to agenda minutes, and the local-time helpers.
#include <cstdio>
#include <cstring>

#include "lib/base/bk_date.h"
#include "lib/base/bk_profile.h"
#include "lib/base/bk_tzrules.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_text.h"

// Reads date and time texts into agenda minutes, which count from the start of 1 January 1991. A
// full vCalendar date-time has its shape and ranges checked first, then DayNumber and the zone
// offset turn it into UTC minutes. Separate date and clock texts go through Number and report
// unreadable input by a zero *valid, not by an error code. vCal_LocalToUTC stands apart from these
// and shifts minutes already computed, by zone rules looked up by name.
static uint32_t Digits(const char* s, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + static_cast<uint32_t>(s[i] - '0');
  return v;
}

// The day number of a date of 1991 to 2037 (1 January 1991 is day 1), with
// the date library's faults turned into the vCalendar codes: the same
// answers as BK_DateSet and BK_DateGetDayId, worked out without a walk over
// the years and months (every date is read through here).
static uint32_t DayNumber(uint32_t day, uint32_t month, uint32_t year,
                          uint16_t* number) {
  static const uint16_t kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static const uint16_t kBefore[12] = {0,   31,  59,  90,  120, 151,
                                       181, 212, 243, 273, 304, 334};
  if (month > 11) return VCAL_BAD_MONTH;
  if (day == 0 || day > 31) return VCAL_BAD_DAY;
  // Within 1991 to 2037 divisibility by 4 is enough, because 2000 was a leap year too. Example: 1
  // March 1992 gives 365 + 0 + 59 + 1 + 1 = 426.
  const uint32_t leap = year % 4 == 0 ? 1 : 0;
  if (day > kLength[month] + (month == 1 ? leap : 0)) return VCAL_BAD_DAY;
  // Leap years from 1991 up to the year before: multiples of 4 up to
  // year - 1 less those up to 1990.
  const uint32_t days = (year - 1991) * 365 + ((year - 1) / 4 - 1990 / 4) +
                        kBefore[month] + (month > 1 ? leap : 0) + day;
  *number = static_cast<uint16_t>(days);
  return 0;
}

// Characters before the first digit are skipped, and the seconds must be digits but do not count.
// Example: 19910102T013000 with an offset of 60 gives 1 * 1440 + 90 - 60 = 1470; with a Z after
// it, 1530.
uint32_t vCal_ConvertDateStrToMinute(const char* text, uint32_t* minutes,
                                     const char* daylight,
                                     const int32_t* offset) {
  (void)daylight;  // zone rules by name are not applied to file times
  if (text == nullptr || minutes == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_ConvertDateStrToMinute (string)");
    return VCAL_NULL_ARG;
  }
  const char* s = text;
  while (*s != '\0' && !vCal_IsDigit(*s)) ++s;
  int n = 0;
  while (n < 8 && vCal_IsDigit(s[n])) ++n;
  // The test for eight digits comes first, so s[8] is read only when the text reaches that far.
  if (n < 8 || (s[8] != 'T' && s[8] != 't')) {
    WriteErrLog(2, VCAL_BAD_DATETIME, "vCal_ConvertDateStrToMinute (date 1)");
    return VCAL_BAD_DATETIME;
  }
  const char* t = s + 9;
  // A text that is too short stops here at its terminator, so the later read of t[6] stays inside
  // the string.
  for (int i = 0; i < 6; ++i) {
    if (!vCal_IsDigit(t[i])) {
      WriteErrLog(2, VCAL_BAD_DATETIME, "vCal_ConvertDateStrToMinute (date 2)");
      return VCAL_BAD_DATETIME;
    }
  }
  bool utc = t[6] == 'Z' || t[6] == 'z';
  uint32_t year = Digits(s, 4);
  // DayNumber relies on this range: its unsigned year arithmetic would wrap for years before 1991.
  if (year < 1991 || year > 2037) {
    WriteErrLog(2, VCAL_BAD_YEAR, "vCal_ConvertDateStrToMinute (year)");
    return VCAL_BAD_YEAR;
  }
  uint32_t month = Digits(s + 4, 2);
  uint32_t day = Digits(s + 6, 2);
  uint32_t hour = Digits(t, 2);
  uint32_t minute = Digits(t + 2, 2);
  if (hour >= 24) {
    WriteErrLog(2, VCAL_BAD_HOUR, "vCal_ConvertDateStrToMinute (hour)");
    return VCAL_BAD_HOUR;
  }
  if (minute > 59) {
    WriteErrLog(2, VCAL_BAD_MINUTE, "vCal_ConvertDateStrToMinute (minute)");
    return VCAL_BAD_MINUTE;
  }
  if (month == 0) {
    WriteErrLog(2, VCAL_BAD_MONTH, "vCal_ConvertDateStrToMinute (month)");
    return VCAL_BAD_MONTH;
  }
  uint16_t number = 0;
  uint32_t code = DayNumber(day, month - 1, year, &number);
  if (code != 0) {
    WriteErrLog(2, code, "vCal_ConvertDateStrToMinute (BK_DateSet)");
    return code;
  }
  // The sum is signed and 64 bits wide so that subtracting an eastern offset can go below zero and
  // be caught, not wrap round.
  int64_t value = (static_cast<int64_t>(number) - 1) * 1440 + hour * 60 + minute;
  // A null offset has the same effect as a Z: the time is taken as UTC.
  if (!utc && offset != nullptr) value -= *offset;
  if (value < 0) {
    // A local time on 1 January 1991 east of UTC lies before the time base.
    WriteErrLog(2, VCAL_BAD_YEAR, "vCal_ConvertDateStrToMinute (offset)");
    return VCAL_BAD_YEAR;
  }
  *minutes = static_cast<uint32_t>(value);
  // The last accepted day is 30 November 2037.
  if (year == 2037 && month == 12) {
    WriteErrLog(2, VCAL_BAD_MONTH, "vCal_ConvertDateStrToMinute (month 2)");
    return VCAL_BAD_MONTH;
  }
  return 0;
}

// 1 to max digits followed by the terminator character (or the end when term
// is 0); the position after the terminator.
static bool Number(const char** s, int max, char term, uint32_t* value,
                   int* count) {
  const char* p = *s;
  int n = 0;
  uint32_t v = 0;
  // One digit more than max is read, so that a run that is too long is noticed and refused, not
  // cut short. On failure the outputs and the position stay as they were.
  while (vCal_IsDigit(*p) && n < max + 1) {
    v = v * 10 + static_cast<uint32_t>(*p - '0');
    ++p;
    ++n;
  }
  if (n < 1 || n > max) return false;
  if (term != 0) {
    if (*p != term) return false;
    ++p;
  }
  *s = p;
  *value = v;
  *count = n;
  return true;
}

// The order is month, day, year. Text of the wrong shape or range answers 0 with *valid 0; an
// error code comes back only when the date library refuses the day, as for 31 April. Example:
// 3/1/92 with '/' is day 426, so 425 * 1440 = 612000.
uint32_t vCal_DateStrToVelapiTime(const char* text, uint32_t* minutes,
                                  char separator, uint32_t* valid) {
  *valid = 0;
  if (text == nullptr) return 0;
  const char* s = text;
  uint32_t month = 0, day = 0, year = 0;
  int n = 0;
  if (!Number(&s, 3, separator, &month, &n) || month < 1 || month > 12)
    return 0;
  if (!Number(&s, 3, separator, &day, &n) || day < 1 || day > 31) return 0;
  if (!Number(&s, 4, 0, &year, &n)) return 0;
  // Two-digit years 91 to 99 mean the 1900s and 00 to 90 the 2000s, so 36 is 2036, while 40
  // becomes 2040 and fails the range check below.
  if (n == 2)
    year += year < 91 ? 2000 : 1900;
  else if (n != 4)
    return 0;
  if (year < 1991 || year > 2036) return 0;
  BK_DATE date;
  // The library counts months from 0.
  uint32_t code = BK_DateSet(&date, static_cast<uint16_t>(day),
                             static_cast<uint16_t>(month - 1),
                             static_cast<uint16_t>(year));
  uint16_t number = 0;
  if (code == 0) code = BK_DateGetDayId(&date, &number);
  if (code != 0) {
    WriteErrLog(2, code, "vCal_DateStrToVelapiTime (BK_DateSet)");
    return code;
  }
  *minutes = (static_cast<uint32_t>(number) - 1) * 1440;
  *valid = 1;
  return 0;
}

uint32_t vCal_TimeStrToMinute(const char* text, uint32_t* minutes,
                              uint32_t* valid) {
  *valid = 0;
  if (text == nullptr) return 0;
  const char* s = text;
  uint32_t hour = 0, minute = 0;
  int n = 0;
  if (!Number(&s, 3, ':', &hour, &n) || hour >= 24) return 0;
  // Minutes need at least two digits: 9:05 gives 545, but 9:5 is not valid.
  if (!Number(&s, 3, 0, &minute, &n) || n < 2 || minute > 59) return 0;
  *minutes = hour * 60 + minute;
  *valid = 1;
  return 0;
}

// The zone name comes from the caller, else from the settings section, else from the default
// entry.
uint32_t vCal_LocalToUTC(uint32_t local, uint32_t* utc, const char* zone,
                         const uint16_t* section) {
  static const char kSettings[] = "/users/velden/misc/velden.ini";
  static const char kZones[] = "/users/velden/misc/timezone.ini";
  char name[81] = "";
  if (zone != nullptr) {
    snprintf(name, sizeof(name), "%s", zone);
  } else {
    // Starting at 1 sends a call without a section straight to the default lookup.
    uint32_t code = 1;
    if (section != nullptr) {
      char sect[8];
      snprintf(sect, sizeof(sect), "%u", static_cast<unsigned>(*section));
      code = BK_GetProfileStr(kSettings, sect, "timezone", name, sizeof(name),
                              "");
    }
    if (code != 0)
      BK_GetProfileStr(kSettings, "TIMEZONE", "default", name, sizeof(name),
                       "");
  }
  // With no zone name the answer is 0 and *utc is not written, so it needs a value beforehand.
  if (name[0] == '\0') return 0;
  BK_TZRULES rules = nullptr;
  uint32_t code = BK_TZRulesCreate(&rules, kZones, name);
  if (code != 0) {
    WriteErrLog(2, code, "vCal_LocalToUTC: BK_TZRulesCreate");
    return code;
  }
  uint32_t type = 0;
  code = BK_TZGetLocalType(rules, name, &type, local);
  if (code == 0) {
    // A local time that occurs twice when the clocks go back is taken as its standard-time
    // occurrence.
    if (type == BK_TZ_REPEATED) type = BK_TZ_STANDARD;
    code = BK_TZFromLocalTimeToUTC(rules, name, utc, local, type);
    if (code != 0) WriteErrLog(2, code, "vCal_LocalToUTC: BK_TZFromLocalTimeToUTC");
  } else {
    WriteErrLog(2, code, "vCal_LocalToUTC: BK_TZGetLocalType");
  }
  // The rules are released on success and on failure alike, once they have been created.
  BK_TZRulesFree(&rules);
  return code;
}
