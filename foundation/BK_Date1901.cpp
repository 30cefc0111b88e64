/*
 * Offers the date functions with day numbers counted from 1901. Calls that need no day number go
 * straight to the BK_Date library, and those that do pass kBaseYear to its epoch routines. The
 * recurrence generator has no base year to pass, so BK_Date1901GenRecur moves the rule forward by
 * kShiftYears, runs the library's generator and moves the results back. Library result codes are
 * returned unchanged, with 0 meaning success.
 */
#include "foundation/BK_Date1901.h"

#include "lib/base/bk_date_epoch.h"

namespace {

// The generator runs this many years later: 112 years are a whole number of
// weeks (40907 days) under the every-fourth-year leap rule, so weekdays and
// month lengths are the same there.
const uint16_t kShiftYears = 112;

// Day 1 of this family is 1 January 1901.
const uint16_t kBaseYear = 1901;

}  // namespace

uint32_t BK_Date1901Set(BK_DATE* date, uint16_t day, uint16_t month,
                        uint16_t year) {
  return BK_DateSet(date, day, month, year);
}

uint32_t BK_Date1901Get(const BK_DATE* date, uint16_t* day, uint16_t* month,
                        uint16_t* year) {
  return BK_DateGet(date, day, month, year);
}

uint32_t BK_Date1901Copy(BK_DATE* destination, const BK_DATE* source) {
  return BK_DateCopy(destination, source);
}

uint32_t BK_Date1901Compare(const BK_DATE* a, const BK_DATE* b,
                            int16_t* difference) {
  return BK_DateCompare(a, b, difference);
}

uint32_t BK_Date1901IsEqual(const BK_DATE* a, const BK_DATE* b,
                            uint32_t* equal) {
  return BK_DateIsEqual(a, b, equal);
}

uint32_t BK_Date1901DaysInMonth(uint16_t month, uint16_t year,
                                uint16_t* count) {
  return BK_DateDaysInMonth(month, year, count);
}

uint32_t BK_Date1901DaysInYear(uint16_t year, uint16_t* count) {
  return BK_DateDaysInYear(year, count);
}

uint32_t BK_Date1901IsLeapYear(uint16_t year, uint32_t* leap) {
  return BK_DateIsLeapYear(year, leap);
}

uint32_t BK_Date1901Offset(BK_DATE* date, int16_t days) {
  return BK_DateOffset(date, days);
}

uint32_t BK_Date1901OffsetLong(BK_DATE* date, int32_t days) {
  return BK_DateOffsetLong(date, days);
}

uint32_t BK_Date1901Add(const BK_DATE* source, uint32_t count, uint16_t unit,
                        BK_DATE* destination) {
  return BK_DateAdd(source, count, unit, destination);
}

uint32_t BK_Date1901SetToNextDay(BK_DATE* date) {
  return BK_DateSetToNextDay(date);
}

uint32_t BK_Date1901SetToPrevDay(BK_DATE* date) {
  return BK_DateSetToPrevDay(date);
}

uint32_t BK_Date1901NextMonth(BK_DATE* date) {
  return BK_DateSetToNextMonth(date);
}

uint32_t BK_Date1901PrevMonth(BK_DATE* date) {
  return BK_DateSetToPrevMonth(date);
}

uint32_t BK_Date1901SetToFirstDayOfMonth(BK_DATE* date) {
  return BK_DateSetToFirstDayOfMonth(date);
}

uint32_t BK_Date1901SetToLastDayOfMonth(BK_DATE* date) {
  return BK_DateSetToLastDayOfMonth(date);
}

// The date is const, so the number is not cached in it; BK_Date1901GetDayId takes a writable date.
uint32_t BK_Date1901CalcDayId(const BK_DATE* date, uint16_t* day_id) {
  return BK_DateEpochCalcDayId(kBaseYear, date, day_id);
}

// No base year is passed on, so the caller must supply a number counted from 1901.
uint32_t BK_Date1901CacheDayId(BK_DATE* date, uint16_t day_id) {
  return BK_DateCacheDayId(date, day_id);
}

uint32_t BK_Date1901CacheDayOfWeek(BK_DATE* date, uint16_t weekday) {
  return BK_DateCacheDayOfWeek(date, weekday);
}

uint32_t BK_Date1901GetDayId(BK_DATE* date, uint16_t* day_id) {
  return BK_DateEpochGetDayId(kBaseYear, date, day_id);
}

uint32_t BK_Date1901GetDayOfWeek(BK_DATE* date, uint16_t* weekday) {
  return BK_DateEpochGetDayOfWeek(kBaseYear, date, weekday);
}

// Needs no base year: the two epochs lie 32872 days apart, exactly 4696 weeks, so a given number
// falls on the same weekday in both.
uint32_t BK_Date1901DayIdToWeekday(uint16_t day_id, uint16_t* weekday) {
  return BK_DateDayIdToWeekday(day_id, weekday);
}

uint32_t BK_Date1901GetWeekOfMonth(BK_DATE* date, uint16_t* row) {
  return BK_DateEpochGetWeekOfMonth(kBaseYear, date, row);
}

uint32_t BK_Date1901GetWeekOfYear(BK_DATE* date, uint16_t* week) {
  return BK_DateEpochGetWeekOfYear(kBaseYear, date, week);
}

namespace {

// Moves a date by whole years in place. It sets the date anew instead of only changing the year,
// because a day number cached for the old year would not fit the new one.
uint32_t Shift(BK_DATE* date, int32_t years) {
  // Widened to 32 bits so that overflow can be seen: 65423 + 112 = 65535 still fits, 65424 does
  // not.
  int32_t year = static_cast<int32_t>(date->year) + years;
  if (year < 0 || year > 0xFFFF) return BK_DATE_BAD_DAY;
  return BK_DateSet(date, date->day, date->month,
                    static_cast<uint16_t>(year));
}

// A copy of the excluded dates, each moved by `years`.
uint32_t ShiftedCopy(BK_LIST source, int32_t years, BK_LIST* out) {
  *out = nullptr;
  // The walk below runs over this copy, so the caller's list is not stepped through.
  uint32_t code = BK_ListCopy(out, source);
  if (code != 0) return code;
  BK_LIST shifted = nullptr;
  code = BK_ListCopy(&shifted, source);
  // Copying and then emptying gives a list set up like the source without having to know its
  // parameters.
  if (code == 0) code = BK_ListDeleteAll(shifted);
  BK_DATE id;
  // A failure so far becomes the first step value, which skips the loop.
  for (uint32_t step = code == 0 ? BK_ListGetFirst(*out, &id, nullptr) : code;
       step == 0; step = BK_ListGetNext(*out, &id, nullptr)) {
    code = Shift(&id, years);
    if (code == 0) code = BK_ListAddTo(shifted, &id, nullptr);
    if (code != 0) break;
  }
  BK_ListDestroy(out);
  if (code != 0) {
    // BK_Date1901GenRecur returns at once on an error, so the partly filled list has to be freed
    // here.
    if (shifted != nullptr) BK_ListDestroy(&shifted);
    return code;
  }
  *out = shifted;
  return 0;
}

}  // namespace

uint32_t BK_Date1901GenRecur(uint32_t flags, const BK_RECUR* rule,
                             BK_LIST* list, uint32_t maximum) {
  if (rule == nullptr || list == nullptr) return BK_DATE_NO_DATE;
  BK_RECUR later = *rule;
  // Cleared so that the cleanup below can only destroy a list made here, not the caller's.
  later.excluded_dates = nullptr;
  uint32_t code = Shift(&later.start, kShiftYears);
  if (code == 0) code = Shift(&later.end, kShiftYears);
  if (code == 0 && (flags & BK_RECUR_EXCLUDE_DATES) &&
      rule->excluded_dates != nullptr)
    code = ShiftedCopy(rule->excluded_dates, kShiftYears,
                       &later.excluded_dates);
  if (code != 0) return code;

  // Remembered for the failure path: only a list created by this call is destroyed there, while a
  // list the caller passed in stays with the caller.
  bool created = (flags & BK_RECUR_CREATE) != 0;
  code = BK_DateGenRecur(flags, &later, list, maximum);
  // Freed before the result is looked at, so that both outcomes release it.
  if (later.excluded_dates != nullptr) BK_ListDestroy(&later.excluded_dates);
  if (code != 0) return code;

  // Every element was made by this run (a reused list is emptied first).
  uint16_t id = 0;
  BK_DATE date;
  for (uint32_t step = BK_ListGetFirst(*list, &id, &date); step == 0;
       step = BK_ListGetNext(*list, &id, &date)) {
    // Back by the same whole number of weeks: 29 February stays valid.
    date.year = static_cast<uint16_t>(date.year - kShiftYears);
    // Drops cached values, since a day number worked out for the later year would be wrong now.
    // For example, 29 February 2016 becomes 29 February 1904.
    date.flags = 0;
    code = BK_ListChangeCurrent(*list, &id, &date);
    if (code != 0) break;
  }
  if (code != 0 && created) BK_ListDestroy(list);
  return code;
}

uint32_t BK_Date1901ListCreate(BK_LIST* list, uint32_t data_size) {
  // The 2-byte key matches the uint16_t id with which BK_Date1901GenRecur walks its results.
  return BK_ListCreate(list, 2, data_size, BK_LIST_PLAIN, nullptr, nullptr);
}
