// The date functions a second time, for dates that may lie before 1991:
// the same arguments, checks, codes (module 0x156) and algorithms as the
// BK_Date family of lib/base/bk_date.h and the generator of
// lib/base/bk_recur.h, except that day numbers count from 1 January 1901
// (day 1), so 1 January 1991 is day 32873 and day 65535 is 4 June 2080.
// 1 January 1901 is a Tuesday too, so weekday = (day number + 1) mod 7.
// There are no time-of-day operations in this family.
//
// The calls that do not depend on the day numbering are the library's own;
// the day numbers, weekdays and week numbers are the library's routines of
// lib/base/bk_date_epoch.h with 1901 as the base year; the generator is
// computed here.
#ifndef QV_FOUNDATION_BK_DATE1901_H
#define QV_FOUNDATION_BK_DATE1901_H

#include <cstdint>

#include "lib/base/bk_date.h"
#include "lib/base/bk_list.h"
#include "lib/base/bk_recur.h"

// Days from 1 January 1901 to 1 January 1991.
enum : uint16_t { BK_DATE1901_TO_1991 = 32872 };

// --- Setting, reading, comparing (as BK_DateSet ... BK_DateIsEqual) --------
uint32_t BK_Date1901Set(BK_DATE* date, uint16_t day, uint16_t month,
                        uint16_t year);
uint32_t BK_Date1901Get(const BK_DATE* date, uint16_t* day, uint16_t* month,
                        uint16_t* year);
uint32_t BK_Date1901Copy(BK_DATE* destination, const BK_DATE* source);
uint32_t BK_Date1901Compare(const BK_DATE* a, const BK_DATE* b,
                            int16_t* difference);
uint32_t BK_Date1901IsEqual(const BK_DATE* a, const BK_DATE* b,
                            uint32_t* equal);

// --- Month and year facts ----------------------------------------------------
uint32_t BK_Date1901DaysInMonth(uint16_t month, uint16_t year,
                                uint16_t* count);
uint32_t BK_Date1901DaysInYear(uint16_t year, uint16_t* count);
uint32_t BK_Date1901IsLeapYear(uint16_t year, uint32_t* leap);

// --- Moving a date -------------------------------------------------------------
uint32_t BK_Date1901Offset(BK_DATE* date, int16_t days);
uint32_t BK_Date1901OffsetLong(BK_DATE* date, int32_t days);
uint32_t BK_Date1901Add(const BK_DATE* source, uint32_t count, uint16_t unit,
                        BK_DATE* destination);
uint32_t BK_Date1901SetToNextDay(BK_DATE* date);
uint32_t BK_Date1901SetToPrevDay(BK_DATE* date);
uint32_t BK_Date1901NextMonth(BK_DATE* date);
uint32_t BK_Date1901PrevMonth(BK_DATE* date);
uint32_t BK_Date1901SetToFirstDayOfMonth(BK_DATE* date);
uint32_t BK_Date1901SetToLastDayOfMonth(BK_DATE* date);

// --- Day numbers from 1901, weekdays, week numbers -----------------------
// The cache flags and fields of BK_DATE are shared with the 1991 family: a
// record cached by one family must be re-set before the other reads it.
uint32_t BK_Date1901GetDayId(BK_DATE* date, uint16_t* day_id);
uint32_t BK_Date1901CalcDayId(const BK_DATE* date, uint16_t* day_id);
uint32_t BK_Date1901CacheDayId(BK_DATE* date, uint16_t day_id);
uint32_t BK_Date1901GetDayOfWeek(BK_DATE* date, uint16_t* weekday);
uint32_t BK_Date1901CacheDayOfWeek(BK_DATE* date, uint16_t weekday);
uint32_t BK_Date1901DayIdToWeekday(uint16_t day_id, uint16_t* weekday);
uint32_t BK_Date1901GetWeekOfMonth(BK_DATE* date, uint16_t* row);
uint32_t BK_Date1901GetWeekOfYear(BK_DATE* date, uint16_t* week);

// --- Generator -------------------------------------------------------------
// BK_DateGenRecur over dates that may lie before 1991. Years are limited to
// 65423 (the generator works 112 years later, where weekdays and month
// lengths repeat, and moves the results back); beyond, 0x15601.
uint32_t BK_Date1901GenRecur(uint32_t flags, const BK_RECUR* rule,
                             BK_LIST* list, uint32_t maximum);
// A list of the generator's shape: 2-byte ids, data_size data, flag 8.
uint32_t BK_Date1901ListCreate(BK_LIST* list, uint32_t data_size);

#endif
