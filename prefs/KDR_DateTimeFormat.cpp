// Dates, times, durations and the zone suffix in the user's formats.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/KDR_Database.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_TimeZones.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
// A duration text is cut to 99 so that it fits the 100-byte buffer with its terminator. A whole
// time range has room for 49 characters.
enum : uint32_t { kRangeBuffer = 50, kDurationBuffer = 100, kDurationText = 99 };

// Goes through a struct tm because the caller has plain day, month and year numbers, not a
// BK_DATE. A date that DayMonthYearToTm refuses gives an empty result.
void FormatDMY(const VELAPI_Date& date, const char* format, KDR_String& result) {
  KDR_DayMonthYear dmy = {date.day, date.month, date.year};
  struct tm t;
  // Fields that the conversion does not set are then zero rather than indeterminate when FormatTm
  // reads them.
  std::memset(&t, 0, sizeof t);
  if (KDR_DateAndTime::DayMonthYearToTm(dmy, t) != 0) {
    result = "";
    return;
  }
  KDR_DateAndTime::FormatTm(result, format, t);
}

// True when `format` holds exactly two conversions, each printing a long
// integer ("%ld", with flags, width and precision), and nothing else that
// takes an argument ("%%" is a plain percent sign).
bool IsTwoLongsFormat(const char* format) {
  // "%ld h: %02ld" counts two conversions and passes. "%s" fails at the length letter, and "%*ld"
  // fails too because '*' is not skipped as a flag and would take a third argument.
  int conversions = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    // After a lone '%' at the end of the text, p rests on the terminator. The test for 'l' then
    // returns false before the loop can step past the end.
    ++p;
    if (*p == '%') continue;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // A plain "%d" is refused because the arguments are long, not int.
    if (*p != 'l') return false;
    ++p;
    // strchr also finds the terminator of its own search string, so the end of the text has to be
    // tested separately. "%lld" fails here on its second 'l'.
    if (*p == '\0' || std::strchr("diouxX", *p) == nullptr) return false;
    ++conversions;
  }
  return conversions == 2;
}
}  // namespace

// In each pair of overloads the short one uses the current preferences. The one taking prefs lets
// a caller format with a block of its own, as the date page does for its samples.
void KDR_GenPrefsDlog::FormatShortDate(const BK_DATE& date, KDR_String& result) {
  FormatShortDate(date, result, *GetGenPrefs());
}

void KDR_GenPrefsDlog::FormatShortDate(const BK_DATE& date, KDR_String& result,
                                       const KDR_GenPrefs& prefs) {
  KDR_DateAndTime::FormatDate(date, prefs.ShortDateFormat, result);
}

void KDR_GenPrefsDlog::FormatLongDate(const BK_DATE& date, KDR_String& result) {
  FormatLongDate(date, result, *GetGenPrefs());
}

void KDR_GenPrefsDlog::FormatLongDate(const BK_DATE& date, KDR_String& result,
                                      const KDR_GenPrefs& prefs) {
  KDR_DateAndTime::FormatDate(date, prefs.LongDateFormat, result);
}

void KDR_GenPrefsDlog::FormatShortDateDMY(const VELAPI_Date& date, KDR_String& result) {
  FormatShortDateDMY(date, result, *GetGenPrefs());
}

void KDR_GenPrefsDlog::FormatShortDateDMY(const VELAPI_Date& date, KDR_String& result,
                                          const KDR_GenPrefs& prefs) {
  FormatDMY(date, prefs.ShortDateFormat, result);
}

void KDR_GenPrefsDlog::FormatLongDateDMY(const VELAPI_Date& date, KDR_String& result) {
  FormatLongDateDMY(date, result, *GetGenPrefs());
}

void KDR_GenPrefsDlog::FormatLongDateDMY(const VELAPI_Date& date, KDR_String& result,
                                         const KDR_GenPrefs& prefs) {
  FormatDMY(date, prefs.LongDateFormat, result);
}

// Takes a catalogue pattern chosen by the long date order and swaps its month and year conversions
// to match the preferences. With month and year both 0, a pattern "%F %Y" becomes "%h %y". In
// these formats %F is the long month form, not the ISO date of strftime.
void KDR_GenPrefsDlog::FormatMonthYear(const BK_DATE& date, KDR_String& result) {
  const KDR_GenPrefs& p = *GetGenPrefs();
  KDR_String format;
  format.LoadString(p.LongDateOrder == 2 ? 20097 : 20096);
  if (p.LongDateMonth == 0) format.ReplaceFirst("%F", 0, "%h");
  if (p.LongDateYear == 0) format.ReplaceFirst("%Y", 0, "%y");
  KDR_DateAndTime::FormatDate(date, format.GetBuffer(), result);
}

// The catalogue pattern is edited in place before a single formatting call, so the settings change
// the conversions and never the finished text.
void KDR_GenPrefsDlog::FormatRangeStart(const BK_DATE& date, KDR_String& result) {
  const KDR_GenPrefs& p = *GetGenPrefs();
  KDR_String format;
  format.LoadString(p.LongDateOrder == 1 ? 20116 : 20117);
  // Weekday 0 removes the conversion together with its ", ", which would otherwise be left at the
  // front. 1 shortens it, and other values keep the long form.
  if (p.LongDateWeekDay == 0)
    format.ReplaceFirst("%A, ", 0, "");
  else if (p.LongDateWeekDay == 1)
    format.ReplaceFirst("%A", 0, "%a");
  // Month and day work the other way round from the weekday: the pattern holds the first form, and
  // a setting of 1 switches it to the second.
  if (p.LongDateMonth == 1) format.ReplaceFirst("%h", 0, "%F");
  if (p.LongDateDay == 1) format.ReplaceFirst("%1d", 0, "%d");
  // This text joins the pattern before formatting, so a percent sign in it is read as part of a
  // conversion.
  KDR_String to;
  to.LoadString(20118);
  format += to;
  KDR_DateAndTime::FormatDate(date, format.GetBuffer(), result);
}

void KDR_GenPrefsDlog::FormatTime(uint32_t minutes, KDR_String& result) {
  FormatTime(minutes, result, *GetGenPrefs());
}

void KDR_GenPrefsDlog::FormatTime(uint32_t minutes, KDR_String& result,
                                  const KDR_GenPrefs& prefs) {
  KDR_DateAndTime::FormatMinutes(minutes, prefs.TimeFormat, result);
}

void KDR_GenPrefsDlog::FormatTimeRange(uint32_t start, uint32_t end, KDR_String& result) {
  FormatTimeRange(start, end, result, *GetGenPrefs());
}

void KDR_GenPrefsDlog::FormatTimeRange(uint32_t start, uint32_t end, KDR_String& result,
                                       const KDR_GenPrefs& prefs) {
  char buffer[kRangeBuffer];
  KDR_DateAndTime::FormatMinutes(start, prefs.TimeFormat, buffer, sizeof buffer);
  // With a start of "9:00", used is 4: the dash goes to index 4, the terminator to 5, and the end
  // time is written from index 5 with 45 bytes left.
  size_t used = std::strlen(buffer);
  if (used + 1 < sizeof buffer) {
    buffer[used++] = '-';
    buffer[used] = '\0';
  }
  // The end time is left out when there is no room for at least one character and the terminator.
  if (used + 1 < sizeof buffer)
    KDR_DateAndTime::FormatMinutes(end, prefs.TimeFormat, buffer + used,
                                   static_cast<uint32_t>(sizeof buffer - used));
  result = buffer;
}

void KDR_GenPrefsDlog::FormatDateTime(uint32_t minutes, KDR_String& result) {
  FormatDateTime(minutes, result, *GetGenPrefs());
}

void KDR_GenPrefsDlog::FormatDateTime(uint32_t minutes, KDR_String& result,
                                      const KDR_GenPrefs& prefs) {
  // Passes a 16-bit text number instead of a format string, so prefs.TimeFormat plays no part
  // here; only the 24-hour setting chooses.
  KDR_DateAndTime::FormatMinutes(minutes, static_cast<uint16_t>(prefs.Use24Hour != 0 ? 20180 : 20107),
                                 result);
}

// Whole hours and lengths under an hour print one number and a unit text: 120 gives 2 with text
// 21218, 45 gives 45 with text 21217, and 0 counts as zero whole hours. Other lengths print both
// numbers, so 90 passes 1 and 30 to the pattern.
void KDR_GenPrefsDlog::FormatDuration(uint32_t minutes, KDR_String& result) {
  char buffer[kDurationBuffer];
  const long hours = static_cast<long>(minutes / 60);
  const long rest = static_cast<long>(minutes % 60);
  KDR_String text;
  if (rest == 0 || minutes < 60) {
    text.LoadString(rest == 0 ? 21218 : 21217);
    text = text.Left(kDurationText);
    std::snprintf(buffer, sizeof buffer, "%ld %s", rest == 0 ? hours : rest, text.GetBuffer());
  } else {
    text.LoadString(21230);
    text = text.Left(kDurationText);
    // The catalogue text comes from a file the user may replace: it is used
    // as a print format only when it takes exactly the two numbers.
    if (!IsTwoLongsFormat(text.GetBuffer())) text = "%ld h: %ld";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof buffer, text.GetBuffer(), hours, rest);
#pragma GCC diagnostic pop
  }
  result = buffer;
}

// The result is empty when there is no zone table or no session zone name, so a caller can append
// it without testing.
void KDR_GenPrefsDlog::GetTimeZoneSuffix(KDR_Database* database, KDR_String& result) {
  result = "";
  KDR_TimeZones* zones = database->GetTimeZones();
  if (zones == nullptr) return;
  const KDR_String& name = zones->GetSessionTimeZone();
  if (name.IsEmpty()) return;
  result = " - ";
  result += name;
}
