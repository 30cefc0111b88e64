// vCalendar 1.0 recurrence: RRULE and EXRULE values (daily D, weekly W,
// monthly by position MP, monthly by day MD, yearly by month YM, yearly by
// day YD; an interval, occurrence lists, '#' count, end date) expanded from
// the DTSTART date into date lists, and the date lists, RDATE and EXDATE
// turned into the instance-time keys of event creation.
//
// Date lists: BK lists whose data is one BK_DATE per occurrence, in the
// order the rule makes them. Time lists: 12-byte VELAPI_TimeAndMisc keys
// {start, duration, 0}, no data.
//
// Limits: D 60 dates, W 52 dates, MD and MP 24 months, YM and YD 10 years;
// without an end date the rule ends on day 1 of the start month ten years
// on (never after 2036); with neither a count nor an end date the count is
// 2. An interval of 0 gives the first period once.
//
// Codes: client-library list and date codes pass through; a rule that is
// not understood is no error (valid 0, no dates).
#ifndef QV_LIB_VOBJECT_VCAL_RECUR_H
#define QV_LIB_VOBJECT_VCAL_RECUR_H

#include <cstdint>

#include "lib/base/bk_date.h"
#include "lib/base/bk_list.h"
#include "lib/base/bk_recur.h"
#include "lib/vobject/vcal.h"

// Count limits per form.
enum : uint32_t {
  VCAL_LIMIT_DAILY = 60,
  VCAL_LIMIT_WEEKLY = 52,
  VCAL_LIMIT_MONTHLY = 24,
  VCAL_LIMIT_YEARLY = 10,
};

// rule: the whole RRULE or EXRULE line; start: the whole DTSTART line.
// *dates is null when nothing was made.
uint32_t vCal_GenerateDateFromRrule(BK_LIST* dates, const char* rule,
                                    const char* start, uint32_t* valid);

// The instance times of an entry: RRULE dates and RDATE times, less the
// EXRULE dates and EXDATE times, each key {time, duration, 0}. Rule dates
// become (day number - 1) * 1440 + startMinute, where startMinute is the
// start's offset from the beginning of the day written in its DTSTART (it
// may be negative or pass 1440 for a local start). *times is set only on
// success. Codes: list codes.
uint32_t GetRecurTimeList(BK_LIST* times, const PresenceBlock* present,
                          BK_LIST ruleDates, BK_LIST exRuleDates,
                          const TimeCell* firstRDate,
                          const TimeCell* firstExDate, int32_t startMinute,
                          uint32_t duration);
// Deletes from times every key equal to an exclusion key.
uint32_t RemoveInvalidDataFromList(BK_LIST times, BK_LIST exclusions);

// The six forms: (out dates, rule text after the frequency letters, start
// token, out valid).
uint32_t GenerateDateFromDailyRule(BK_LIST* dates, const char* rule,
                                   const char* start, uint32_t* valid);
uint32_t GenerateDateFromWeeklyRule(BK_LIST* dates, const char* rule,
                                    const char* start, uint32_t* valid);
uint32_t GenerateDateFromMonthlybyday(BK_LIST* dates, const char* rule,
                                      const char* start, uint32_t* valid);
uint32_t GenerateDateFromMonthlybypos(BK_LIST* dates, const char* rule,
                                      const char* start, uint32_t* valid);
uint32_t GenerateDateFromYearlybymonth(BK_LIST* dates, const char* rule,
                                       const char* start, uint32_t* valid);
uint32_t GenerateDateFromYearlybyday(BK_LIST* dates, const char* rule,
                                     const char* start, uint32_t* valid);

// Interval, count, start and end date of a rule text.
uint32_t vCal_PopulateRecurparam(const char* rule, BK_RECUR* params,
                                 const char* start, uint32_t* valid,
                                 uint32_t* count, uint32_t limit);
void CopyStartIntoEndPlus10Years(const BK_DATE* start, BK_DATE* end);
// yyyymmdd of the token's first eight characters; true when the date exists.
bool ParseRuleDate(const char* token, BK_DATE* date);
// The first blank-separated token of 15 or 16 letters and digits.
bool FindRuleEndDate(const char* rule, char* token);
// Weekday tokens of a W rule into *list (2-byte ids); *valid 0 for a bad one.
uint32_t PutWeeklyDayInList(BK_LIST* list, const char* rule, uint32_t* valid);
// Two letters SU MO TU WE TH FR SA (any case) to 0-6.
bool WeekdayFromStr(const char* token, uint16_t* code);
bool ParseMonthlyDayList(uint32_t* fromStart, uint32_t* fromEnd,
                         uint32_t* lastDay, const char* rule);
bool ParseMonthlyPosList(const char* rule, uint32_t* fromStart,
                         uint32_t* fromEnd);
bool ParseYearlyNumberList(uint32_t* table, uint32_t size, const char* rule);
// The dates of each month start (a date list) from the day tables, between
// the rule's start and end dates: by day of the month (with the last-day
// mark) and by weekday position.
uint32_t GenvCalMonthlyDate(BK_LIST* dates, BK_LIST starts,
                            const BK_RECUR* params, const uint32_t* fromStart,
                            const uint32_t* fromEnd, uint32_t lastDay);
uint32_t GenvCalMonthlyWeekDay(BK_LIST* dates, BK_LIST starts,
                               const BK_RECUR* params,
                               const uint32_t* fromStart,
                               const uint32_t* fromEnd);

#endif
