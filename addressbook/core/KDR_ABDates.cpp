// Next occurrences of important dates.
#include "addressbook/core/KDR_ABDates.h"

#include <cstring>

#include "foundation/KDR_DateAndTime.h"

namespace {

// Finds the first date, today included, on which a day and month come round, and can turn it into
// UTC minutes. The day is cut to the month's length separately for each year tried.
uint16_t DayIn(uint16_t day, uint16_t month, uint16_t year) {
  uint16_t last = KDR_DateAndTime::GetDaysInMonth(month, year);
  return day > last ? last : day;
}

bool Before(uint16_t day, uint16_t month, uint16_t year, const BK_DATE& today) {
  if (year != today.year) return year < today.year;
  if (month != today.month) return month < today.month;
  return day < today.day;
}

}  // namespace

BK_DATE KDR_ABNextOccurrence(uint16_t day, uint16_t month, uint16_t year, const BK_DATE& today) {
  uint16_t y = year > today.year ? year : today.year;
  // For 29 February and today 1 March 2023, the day becomes 28 February 2023, which is past, so
  // the year moves to 2024 and the day below is 29 again.
  if (Before(DayIn(day, month, y), month, y, today)) ++y;
  BK_DATE out;
  std::memset(&out, 0, sizeof out);
  out.day = DayIn(day, month, y);
  out.month = month;
  out.year = y;
  return out;
}

// `utcStart` is set only on success.
uint32_t KDR_ABNextOccurrenceStart(uint16_t day, uint16_t month, uint16_t year,
                                   uint32_t& utcStart) {
  BK_DATE today;
  uint32_t code = KDR_DateAndTime::GetToday(today);
  if (code != 0) return code;
  BK_DATE next = KDR_ABNextOccurrence(day, month, year, today);
  uint32_t local = 0;
  code = KDR_DateAndTime::DateToMinutes(next, local);
  if (code != 0) return code;
  utcStart = KDR_DateAndTime::LocalToUtc(local, 0);
  return 0;
}
