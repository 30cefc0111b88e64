// Recurrence rules of vCalendar 1.0 expanded into date lists.
#include <cstring>

#include "lib/api/velapi_ids.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_recur.h"
#include "lib/vobject/vcal_text.h"

namespace {

// Dates are compared, subtracted and turned into minutes through these day numbers; AddRuleTimes
// relies on day number 1 being the day that starts at minute 0.
uint16_t DayId(const BK_DATE* date) {
  uint16_t id = 0;
  BK_DateCalcDayId(date, &id);
  return id;
}

// The keys are the 2-byte running numbers that AddDate counts up, and the date itself is the data
// of the element.
uint32_t NewDateList(BK_LIST* list) {
  return BK_ListCreate(list, 2, sizeof(BK_DATE), BK_LIST_PLAIN, nullptr,
                       nullptr);
}

// The key moves on only after a successful add, so the dates of a list are numbered without gaps
// from the caller's first key, which is 1 in this code.
uint32_t AddDate(BK_LIST list, uint16_t* key, const BK_DATE* date) {
  uint32_t code = BK_ListAddLast(list, key, date);
  if (code == 0) ++*key;
  return code;
}

// Position after the interval digits (at most 4; more were refused before).
const char* AfterInterval(const char* rule) {
  while (vCal_IsDigit(*rule)) ++rule;
  return rule;
}

// A '#' ends the list as the line end does, because the digits after it are the occurrence count:
// in "1 15 #10" the 10 must not be read as a day.
bool EndOfList(char c) { return c == '\0' || c == '\r' || c == '\n' || c == '#'; }

// Generates with the client library; an interval of 0 would never advance,
// so such a rule gives its first period once.
uint32_t Generate(BK_RECUR* params, BK_LIST* dates, uint32_t count) {
  // A weekly rule may name several days, so its first period is cut by date instead of by count:
  // the end moves back to six days after the start, unless the rule ends sooner already. With a
  // start on 3 May nothing after 9 May is generated. For the other kinds one occurrence is the
  // whole first period.
  if (params->interval == 0) {
    params->interval = 1;
    if (params->kind == BK_RECUR_WEEKLY) {
      BK_DATE last = params->start;
      BK_DateOffset(&last, 6);
      if (DayId(&last) < DayId(&params->end)) params->end = last;
    } else {
      count = 1;
    }
  }
  return BK_DateGenRecur(BK_RECUR_CREATE, params, dates, count);
}

void Log(uint32_t code, const char* text) { WriteErrLog(2, code, text); }

}  // namespace

// Only the first eight characters are read, as year, month and day; a time behind them is ignored.
// The digit test stops at the end of a short token, so nothing past it is touched. The text counts
// months from 1 and BK_DATE from 0: "20240315T090000" gives day 15, month 2, year 2024. The
// caller's date is written only on success.
bool ParseRuleDate(const char* token, BK_DATE* date) {
  for (int i = 0; i < 8; ++i)
    if (!vCal_IsDigit(token[i])) return false;
  auto num = [&](int from, int n) {
    uint32_t v = 0;
    for (int i = from; i < from + n; ++i) v = v * 10 + (token[i] - '0');
    return v;
  };
  uint32_t year = num(0, 4), month = num(4, 2), day = num(6, 2);
  if (month < 1 || month > 12 || year < 1991) return false;
  BK_DATE d;
  // The range test above leaves the day unchecked; BK_DateSet refuses a day that the month lacks,
  // such as 31 April.
  if (BK_DateSet(&d, static_cast<uint16_t>(day),
                 static_cast<uint16_t>(month - 1),
                 static_cast<uint16_t>(year)) != 0)
    return false;
  *date = d;
  return true;
}

// An end date is known by its length alone: "20061231T000000" has 15 characters, and 16 with a
// closing Z. The token is handed out unchecked, so the caller still has to pass it through
// ParseRuleDate. An empty token means that the rule is used up.
bool FindRuleEndDate(const char* rule, char* token) {
  uint32_t pos = 0;
  for (;;) {
    vCal_CopyToken(token, rule, &pos);
    size_t n = strlen(token);
    if (n == 0) return false;
    if (n == 15 || n == 16) return true;
    // The sign of an occurrence or a day (1+, 1-, 13+) belongs to its
    // token: the end date may still follow (MP3 1- TH 20061231T000000).
    while (rule[pos] == '+' || rule[pos] == '-') ++pos;
  }
}

// Day 1 is used because every month has it, so a start on 29 February cannot make the call fail. A
// start on 15 March 2020 gives 1 March 2030, and one in 2030 is held at 2036.
void CopyStartIntoEndPlus10Years(const BK_DATE* start, BK_DATE* end) {
  uint16_t year = static_cast<uint16_t>(start->year + 10);
  if (year > 2036) year = 2036;
  BK_DateSet(end, 1, start->month, year);
}

// Shared first step of every rule kind: reads the interval, count, start and end, and leaves kind
// and selection to the caller. The return code is 0 on every path; a rule or start that cannot be
// used shows only as *valid 0, so callers test that instead.
uint32_t vCal_PopulateRecurparam(const char* rule, BK_RECUR* params,
                                 const char* start, uint32_t* valid,
                                 uint32_t* count, uint32_t limit) {
  *valid = 0;
  uint32_t interval = 0;
  int digits = 0;
  while (vCal_IsDigit(rule[digits])) {
    // A fifth digit refuses the rule, so the interval is at most 9999 and fits the 16-bit field.
    if (digits == 4) return 0;
    interval = interval * 10 + static_cast<uint32_t>(rule[digits] - '0');
    ++digits;
  }
  params->interval = static_cast<uint16_t>(interval);
  *count = limit;
  // Only the first '#' with a digit behind it is looked at. Three digits are read so that a longer
  // number is recognised rather than cut to two: "#10" gives 10, while "#123" and "#0" leave the
  // limit of the rule kind in force. Even such an unused count is remembered as given, which keeps
  // the default of two occurrences away.
  bool countGiven = false;
  for (const char* s = rule; !vCal_IsLineEnd(*s); ++s) {
    if (*s != '#' || !vCal_IsDigit(s[1])) continue;
    countGiven = true;
    uint32_t n = 0;
    int k = 0;
    while (vCal_IsDigit(s[1 + k]) && k < 3) n = n * 10 + (s[1 + k++] - '0');
    if (k <= 2 && n != 0 && n <= limit) *count = n;
    break;
  }
  if (!ParseRuleDate(start, &params->start)) return 0;
  bool endGiven = false;
  bool endUsed = false;
  char token[VCAL_TOKEN_SIZE];
  BK_DATE end;
  if (FindRuleEndDate(rule, token) && ParseRuleDate(token, &end)) {
    // An end before the start is treated as if none were given. An end more than ten calendar
    // years on does count as given, but the ten-year end replaces it: with a start in 2000 and an
    // end in 2015 the run stops in 2010, and the count stays at the limit instead of falling to 2.
    if (DayId(&end) >= DayId(&params->start)) {
      endGiven = true;
      if (end.year - params->start.year <= 10) {
        params->end = end;
        endUsed = true;
      }
    }
  }
  if (!endUsed) CopyStartIntoEndPlus10Years(&params->start, &params->end);
  // A rule with neither count nor end date would be open-ended; it gets two occurrences.
  if (!countGiven && !endGiven) *count = 2;
  params->excluded_weekdays = nullptr;
  params->excluded_dates = nullptr;
  *valid = 1;
  return 0;
}

uint32_t GenerateDateFromDailyRule(BK_LIST* dates, const char* rule,
                                   const char* start, uint32_t* valid) {
  // Value initialisation matters here: a daily rule sets no selection, so that field has to be
  // null already when the generator sees it.
  BK_RECUR params{};
  uint32_t count = 0;
  vCal_PopulateRecurparam(rule, &params, start, valid, &count,
                          VCAL_LIMIT_DAILY);
  if (!*valid) return 0;
  params.kind = BK_RECUR_DAILY;
  uint32_t code = Generate(&params, dates, count);
  if (code != 0) Log(code, "GenerateDateFromDailyRule (BK_DateGenRecur)");
  return code;
}

// Gives 0 for SU up to 6 for SA, the same numbering that the position tables and
// BK_DateGetDayOfWeek results are combined with. Only two characters are compared, so callers
// check the word length themselves. *code is untouched when the result is false.
bool WeekdayFromStr(const char* token, uint16_t* code) {
  static const char* const kDays[7] = {"SU", "MO", "TU", "WE",
                                       "TH", "FR", "SA"};
  if (token == nullptr || token[0] == '\0' || token[1] == '\0') return false;
  for (uint16_t i = 0; i < 7; ++i) {
    if (vCal_Upper(token[0]) == kDays[i][0] &&
        vCal_Upper(token[1]) == kDays[i][1]) {
      *code = i;
      return true;
    }
  }
  return false;
}

// The list is created at the first weekday found, so a list that is still null tells the caller
// that the rule names no day. A list already begun stays with the caller on failure and on an
// invalid rule alike, and the caller destroys it.
uint32_t PutWeeklyDayInList(BK_LIST* list, const char* rule, uint32_t* valid) {
  *valid = 1;
  const char* s = AfterInterval(rule);
  for (;;) {
    while (*s == ' ' || *s == '\t') ++s;
    // The first character that is no letter ends the day list, be it the '#' of the count or the
    // first digit of the end date. In the words before it, one letter is skipped, while three or
    // more letters, or two that name no weekday, make the rule invalid.
    if (!vCal_IsAlpha(*s)) return 0;
    size_t n = 0;
    while (vCal_IsAlpha(s[n])) ++n;
    if (n >= 3) {
      *valid = 0;
      return 0;
    }
    if (n == 2) {
      uint16_t day = 0;
      if (!WeekdayFromStr(s, &day)) {
        *valid = 0;
        return 0;
      }
      if (*list == nullptr) {
        // The data size is 0 because the weekday number is the key itself.
        uint32_t code = BK_ListCreate(list, 2, 0, BK_LIST_PLAIN, nullptr, nullptr);
        if (code != 0) return code;
      }
      uint32_t code = BK_ListAddLast(*list, &day, nullptr);
      if (code != 0) return code;
    }
    s += n;
  }
}

uint32_t GenerateDateFromWeeklyRule(BK_LIST* dates, const char* rule,
                                    const char* start, uint32_t* valid) {
  BK_RECUR params{};
  uint32_t count = 0;
  vCal_PopulateRecurparam(rule, &params, start, valid, &count,
                          VCAL_LIMIT_WEEKLY);
  if (!*valid) return 0;
  BK_LIST days = nullptr;
  uint32_t code = PutWeeklyDayInList(&days, rule, valid);
  if (code == 0 && *valid) {
    uint32_t k = 0;
    if (days != nullptr) BK_ListGetElemNum(days, &k);
    // The rule counts weeks, while the generator is given a number of dates: "#4" with TU and TH
    // asks for 8. The product is held to the same limit as a single count.
    if (k >= 2) {
      count *= k;
      if (count > VCAL_LIMIT_WEEKLY) count = VCAL_LIMIT_WEEKLY;
    }
    // Without a named weekday the rule repeats on the weekday of its start.
    if (k == 0) {
      uint16_t day = 0;
      code = BK_ListCreate(&days, 2, 0, BK_LIST_PLAIN, nullptr, nullptr);
      if (code == 0) code = BK_DateGetDayOfWeek(&params.start, &day);
      if (code == 0) code = BK_ListAddLast(days, &day, nullptr);
    }
    if (code == 0) {
      params.kind = BK_RECUR_WEEKLY;
      params.selection = days;
      code = Generate(&params, dates, count);
    }
  }
  // params.selection only borrows this list, so it is released here on every path, after the
  // generator has run.
  if (days != nullptr) BK_ListDestroy(&days);
  if (code != 0) Log(code, "GenerateDateFromWeeklyRule (BK_DateGenRecur)");
  return code;
}

// Marks entry n - 1 for day n, so "15" sets fromStart[14]; a number followed by a '-' that ends
// the word goes into fromEnd. False means that the rule names no day, and the caller then takes
// the day of the start.
bool ParseMonthlyDayList(uint32_t* fromStart, uint32_t* fromEnd,
                         uint32_t* lastDay, const char* rule) {
  bool any = false;
  const char* s = AfterInterval(rule);
  for (;;) {
    while (*s == ' ' || *s == '\t') ++s;
    if (EndOfList(*s)) break;
    if (vCal_IsDigit(*s)) {
      uint32_t n = 0;
      // At most two digits are taken, and a further letter or digit voids the number. This keeps
      // an end date out of the table: "20061231T000000" reads as 20 followed by a 0, so it marks
      // nothing and is skipped as one word.
      int k = 0;
      while (k < 2 && vCal_IsDigit(*s)) n = n * 10 + (*s++ - '0'), ++k;
      bool inRange = n >= 1 && n <= 31;
      if (*s == '-' && !vCal_IsAlnum(s[1])) {
        if (inRange) fromEnd[n - 1] = 1, any = true;
      } else if (!vCal_IsAlnum(*s)) {
        if (inRange) fromStart[n - 1] = 1, any = true;
      }
    }
    while (*s != ' ' && *s != '\t' && !EndOfList(*s)) ++s;
  }
  // LD is looked for in a pass of its own that runs to the line end, past a '#' as well, and needs
  // a blank before it.
  for (const char* p = rule; !vCal_IsLineEnd(*p); ++p) {
    if (*p == ' ' && vCal_Upper(p[1]) == 'L' && vCal_Upper(p[2]) == 'D') {
      *lastDay = 1;
      any = true;
      break;
    }
  }
  return any;
}

// Day 1 of the start month and of every interval-th month after it.
static uint32_t MonthStarts(BK_RECUR* params, uint32_t count, BK_LIST* starts) {
  // Generate may change the interval and the end, so it works on a copy; the caller's start and
  // end are needed unchanged later as the window of allowed dates.
  BK_RECUR p = *params;
  BK_LIST day0 = nullptr;
  uint16_t zero = 0;
  uint32_t code = BK_ListCreate(&day0, 2, 0, BK_LIST_PLAIN, nullptr, nullptr);
  if (code == 0) code = BK_ListAddLast(day0, &zero, nullptr);
  if (code == 0) {
    // The start moves to the 1st so that its own month is part of the run. With a start on 15
    // March, 1 March would otherwise lie before the run, and a date such as 20 March would be
    // lost.
    BK_DateSet(&p.start, 1, p.start.month, p.start.year);
    p.kind = BK_RECUR_MONTHLY_DAY;
    p.selection = day0;
    code = Generate(&p, starts, count);
  }
  if (day0 != nullptr) BK_ListDestroy(&day0);
  return code;
}

namespace {

struct Window {
  uint16_t first;  // day numbers, both included
  uint16_t last;
};

// A day outside the month or the window is passed over with code 0, since it is no failure. The
// window is needed because the months are walked from their 1st, which can lie before the start of
// the rule.
uint32_t ListIfInside(BK_LIST out, uint16_t* key, uint16_t day, uint16_t month,
                      uint16_t year, const Window& w) {
  BK_DATE d;
  if (BK_DateSet(&d, day, month, year) != 0) return 0;  // not in this month
  uint16_t id = DayId(&d);
  if (id < w.first || id > w.last) return 0;
  return AddDate(out, key, &d);
}

}  // namespace

static uint32_t MonthlyDates(BK_LIST* dates, BK_LIST starts,
                             const BK_RECUR* params, const uint32_t* fromStart,
                             const uint32_t* fromEnd, uint32_t lastDay,
                             bool byPosition) {
  // The dates gather in a list of their own that is handed over only when complete; on failure it
  // is destroyed and *dates stays as it was.
  BK_LIST out = nullptr;
  uint32_t code = NewDateList(&out);
  if (code != 0) return code;
  Window w{DayId(&params->start), DayId(&params->end)};
  uint16_t key = 1;
  BK_DATE month;
  for (uint32_t c = BK_ListGetFirst(starts, nullptr, &month); c == 0 && code == 0;
       c = BK_ListGetNext(starts, nullptr, &month)) {
    uint16_t length = 0;
    BK_DateDaysInMonth(month.month, month.year, &length);
    // Dates of the first and the last occurrence of each weekday; the added 7 keeps the remainder
    // from going negative. In a 30-day month that begins on a Wednesday (3), wdLast is 4, the
    // first Sunday is 1 + 4 = 5 and the last is 30 - 4 = 26.
    uint16_t first[7], last[7];
    if (byPosition) {
      uint16_t wd1 = 0;
      BK_DateGetDayOfWeek(&month, &wd1);
      uint16_t wdLast = static_cast<uint16_t>((wd1 + length - 1) % 7);
      for (int d = 0; d < 7; ++d) {
        first[d] = static_cast<uint16_t>(1 + (d - wd1 + 7) % 7);
        last[d] = static_cast<uint16_t>(length - (wdLast - d + 7) % 7);
      }
    }
    for (int i = 0; i < 31 && code == 0; ++i) {
      int a = 0, b = 0;
      // By position, entry i stands for weekday i % 7 in week i / 7. Entry 9 is the second
      // Tuesday: in the month above 7 + 7 = 14 from the start and 28 - 7 = 21 from the end. Dates
      // are therefore added in table order, not by date: Sunday the 5th comes before Wednesday the
      // 1st.
      if (byPosition) {
        a = first[i % 7] + 7 * (i / 7);
        b = last[i % 7] - 7 * (i / 7);
      } else {
        a = i + 1;
        b = length - 1 - i;
      }
      // A fifth weekday that the month lacks lands beyond its length and is dropped here, before
      // the cast to an unsigned type.
      if (fromStart[i] && a >= 1 && a <= length)
        code = ListIfInside(out, &key, static_cast<uint16_t>(a), month.month,
                            month.year, w);
      if (code == 0 && fromEnd[i] && b >= 1 && b <= length)
        code = ListIfInside(out, &key, static_cast<uint16_t>(b), month.month,
                            month.year, w);
    }
    if (code == 0 && lastDay)
      code = ListIfInside(out, &key, length, month.month, month.year, w);
  }
  if (code != 0) {
    BK_ListDestroy(&out);
    return code;
  }
  *dates = out;
  return 0;
}

uint32_t GenvCalMonthlyDate(BK_LIST* dates, BK_LIST starts,
                            const BK_RECUR* params, const uint32_t* fromStart,
                            const uint32_t* fromEnd, uint32_t lastDay) {
  return MonthlyDates(dates, starts, params, fromStart, fromEnd, lastDay, false);
}

uint32_t GenvCalMonthlyWeekDay(BK_LIST* dates, BK_LIST starts,
                               const BK_RECUR* params,
                               const uint32_t* fromStart,
                               const uint32_t* fromEnd) {
  return MonthlyDates(dates, starts, params, fromStart, fromEnd, 0, true);
}

// The dates of a monthly rule from the start of each month of the run, by
// day numbers or by weekday positions; a failure is logged as `step`.
static uint32_t MonthlyFromStarts(BK_LIST* dates, BK_RECUR* params, uint32_t count,
                                  const uint32_t* fromStart, const uint32_t* fromEnd,
                                  uint32_t lastDay, bool byPosition, const char* step) {
  BK_LIST starts = nullptr;
  uint32_t code = MonthStarts(params, count, &starts);
  if (code == 0) {
    code = byPosition ? GenvCalMonthlyWeekDay(dates, starts, params, fromStart, fromEnd)
                      : GenvCalMonthlyDate(dates, starts, params, fromStart, fromEnd, lastDay);
  }
  if (starts != nullptr) BK_ListDestroy(&starts);
  if (code != 0) Log(code, step);
  return code;
}

// The count limits the months walked, not the dates: "#3" with the days 1 and 15 can give six
// dates.
uint32_t GenerateDateFromMonthlybyday(BK_LIST* dates, const char* rule,
                                      const char* start, uint32_t* valid) {
  BK_RECUR params{};
  uint32_t count = 0;
  vCal_PopulateRecurparam(rule, &params, start, valid, &count,
                          VCAL_LIMIT_MONTHLY);
  if (!*valid) return 0;
  uint32_t fromStart[31] = {0}, fromEnd[31] = {0}, lastDay = 0;
  if (!ParseMonthlyDayList(fromStart, fromEnd, &lastDay, rule))
    fromStart[params.start.day - 1] = 1;
  return MonthlyFromStarts(dates, &params, count, fromStart, fromEnd, lastDay, false,
                           "GenerateDateFromMonthlybyday (GenvCalMonthlyDate)");
}

// Reads groups of signed occurrence numbers followed by weekdays, and each number applies to each
// weekday of its group. "1+ 3+ TU TH 1- FR" sets fromStart entries 2, 16, 4 and 18 and fromEnd
// entry 5. The numbers are forgotten when the next group begins.
bool ParseMonthlyPosList(const char* rule, uint32_t* fromStart,
                         uint32_t* fromEnd) {
  bool any = false;
  const char* s = AfterInterval(rule);
  for (;;) {
    // Occurrence numbers of this group.
    bool startN[6] = {false}, endN[6] = {false};
    for (;;) {
      // The search runs over anything without a sign, so a count or an end date after the last
      // group ends in a normal return.
      const char* sign = s;
      while (!vCal_IsLineEnd(*sign) && *sign != '+' && *sign != '-') ++sign;
      if (vCal_IsLineEnd(*sign)) return any;
      // Without this test a sign at the very start of the rule would make sign[-1] read in front
      // of it.
      if (sign == rule) return false;
      char digit = sign[-1];
      if (digit < '1' || digit > '5') return false;
      (*sign == '+' ? startN : endN)[digit - '0'] = true;
      // The next letter or digit decides: a digit is a further number of the same group, a letter
      // begins its weekdays. Numbers with no weekday after them refuse the list.
      s = sign + 1;
      while (!vCal_IsLineEnd(*s) && !vCal_IsAlnum(*s)) ++s;
      if (vCal_IsLineEnd(*s)) return false;
      if (vCal_IsAlpha(*s)) break;
    }
    // Weekdays of this group.
    for (;;) {
      while (*s == ' ' || *s == '\t') ++s;
      if (!vCal_IsAlpha(*s)) break;
      size_t n = 0;
      while (vCal_IsAlpha(s[n])) ++n;
      if (n != 2) return false;
      uint16_t w = 0;
      if (WeekdayFromStr(s, &w)) {
        for (int k = 1; k <= 5; ++k) {
          uint32_t entry = 7 * (k - 1) + w;
          // Both tables have 31 entries, and this test keeps the writes below inside them; the
          // fifth Tuesday, 7 * 4 + 2 = 30, is the last one that fits.
          if (entry > 30) continue;
          if (startN[k]) fromStart[entry] = 1, any = true;
          if (endN[k]) fromEnd[entry] = 1, any = true;
        }
      }
      s += n;
    }
  }
}

uint32_t GenerateDateFromMonthlybypos(BK_LIST* dates, const char* rule,
                                      const char* start, uint32_t* valid) {
  BK_RECUR params{};
  uint32_t count = 0;
  vCal_PopulateRecurparam(rule, &params, start, valid, &count,
                          VCAL_LIMIT_MONTHLY);
  if (!*valid) return 0;
  uint32_t fromStart[31] = {0}, fromEnd[31] = {0};
  if (!ParseMonthlyPosList(rule, fromStart, fromEnd)) {
    uint16_t w = 0;
    BK_DateGetDayOfWeek(&params.start, &w);
    fromStart[7 * ((params.start.day - 1) / 7) + w] = 1;
  }
  return MonthlyFromStarts(dates, &params, count, fromStart, fromEnd, 0, true,
                           "GenerateDateFromMonthlybypos (GenvCalMonthlyWeekDay)");
}

bool ParseYearlyNumberList(uint32_t* table, uint32_t size, const char* rule) {
  bool any = false;
  const char* s = AfterInterval(rule);
  for (;;) {
    while (*s == ' ' || *s == '\t') ++s;
    if (EndOfList(*s)) return any;
    if (vCal_IsDigit(*s)) {
      uint32_t n = 0;
      // Three digits are enough for day 366. A number that runs on into another digit or a letter
      // is not entered, which keeps the end date of the rule out of the table.
      int k = 0;
      while (k < 3 && vCal_IsDigit(*s)) n = n * 10 + (*s++ - '0'), ++k;
      if (!vCal_IsAlnum(*s) && n >= 1 && n <= size) {
        table[n - 1] = 1;
        any = true;
      }
      while (vCal_IsAlnum(*s)) ++s;
    } else if (!vCal_IsAlnum(*s)) {
      any = false;
      ++s;
    } else {
      while (vCal_IsAlnum(*s)) ++s;
    }
  }
}

// Yearly rules are expanded here, year by year, without Generate. The table holds months or days
// of the year counted from 0, and the count limits the years; the year of the start uses up one of
// them even if its dates lie before the start.
static uint32_t Yearly(BK_LIST* dates, const char* rule, const char* start,
                       uint32_t* valid, bool byMonth) {
  BK_RECUR params{};
  uint32_t count = 0;
  vCal_PopulateRecurparam(rule, &params, start, valid, &count,
                          VCAL_LIMIT_YEARLY);
  if (!*valid) return 0;
  static const uint32_t kSize[2] = {366, 12};
  uint32_t table[366] = {0};
  uint32_t size = kSize[byMonth ? 1 : 0];
  if (!ParseYearlyNumberList(table, size, rule)) {
    if (byMonth) {
      table[params.start.month] = 1;
    } else {
      BK_DATE jan1;
      BK_DateSet(&jan1, 1, 0, params.start.year);
      // The distance from 1 January is the day of the year counted from 0: 1 February gives 31.
      table[DayId(&params.start) - DayId(&jan1)] = 1;
    }
  }
  uint32_t interval = params.interval;
  // Same meaning as in Generate: an interval of 0 gives the first period once, and the step of 1
  // only keeps the loop advancing.
  if (interval == 0) count = 1, interval = 1;
  BK_LIST out = nullptr;
  uint32_t code = NewDateList(&out);
  if (code != 0) return code;
  uint16_t first = DayId(&params.start), last = DayId(&params.end);
  uint16_t key = 1;
  uint32_t year = params.start.year;
  bool ended = false;
  for (uint32_t n = 0; n < count && !ended && code == 0 && year <= 2037;
       ++n, year += interval) {
    for (uint32_t i = 0; i < size && code == 0; ++i) {
      if (!table[i]) continue;
      BK_DATE d;
      if (byMonth) {
        // A month that lacks the start's day is passed over.
        if (BK_DateSet(&d, params.start.day, static_cast<uint16_t>(i),
                       static_cast<uint16_t>(year)) != 0)
          continue;
      } else {
        BK_DateSet(&d, 1, 0, static_cast<uint16_t>(year));
        if (i > 0) code = BK_DateOffset(&d, static_cast<int16_t>(i));
        if (code != 0) break;
      }
      uint16_t id = DayId(&d);
      // Drops the dates of the first year that precede the start: with a start on 15 June and the
      // months 3 and 9, that year gives 15 September only.
      if (id < first) continue;
      if (id > last) {
        // The first date past the end stops the loop over the years; the rest of this year is
        // still run through, and each date is tested against the window.
        ended = true;
        continue;
      }
      code = AddDate(out, &key, &d);
    }
  }
  if (code != 0) {
    BK_ListDestroy(&out);
    Log(code, byMonth ? "GenerateDateFromYearlybymonth (BK_ListAddLast)"
                      : "GenerateDateFromYearlybyday (BK_ListAddLast)");
    return code;
  }
  *dates = out;
  return 0;
}

uint32_t GenerateDateFromYearlybymonth(BK_LIST* dates, const char* rule,
                                       const char* start, uint32_t* valid) {
  return Yearly(dates, rule, start, valid, true);
}

uint32_t GenerateDateFromYearlybyday(BK_LIST* dates, const char* rule,
                                     const char* start, uint32_t* valid) {
  return Yearly(dates, rule, start, valid, false);
}

// Takes two whole property lines and uses what follows the first ':' of each. The rule letters
// choose the generator, which gets the text right behind them: "RRULE:MP2 1+ TU #5" passes on "2
// 1+ TU #5". A missing line, a missing ':' or an unknown letter returns 0 with *valid 0 and no
// list, so callers must test *valid as well as the code.
uint32_t vCal_GenerateDateFromRrule(BK_LIST* dates, const char* rule,
                                    const char* start, uint32_t* valid) {
  *dates = nullptr;
  *valid = 0;
  if (rule == nullptr || start == nullptr) return 0;
  const char* colon = strchr(start, ':');
  if (colon == nullptr) return 0;
  char token[VCAL_TOKEN_SIZE];
  uint32_t pos = static_cast<uint32_t>(colon - start) + 1;
  vCal_CopyToken(token, start, &pos);
  const char* s = strchr(rule, ':');
  if (s == nullptr) return 0;
  ++s;
  while (*s == ' ' || *s == '\t') ++s;
  char f = vCal_Upper(s[0]);
  char g = f != '\0' ? vCal_Upper(s[1]) : '\0';  // nothing after an empty value
  uint32_t code = 0;
  // The order of the tests matters: MP must come before the plain M and YM before the plain Y,
  // since the plain letter takes whatever else follows. The D is optional, so "M1" and "MD1" are
  // read alike.
  if (f == 'M' && g == 'P')
    code = GenerateDateFromMonthlybypos(dates, s + 2, token, valid);
  else if (f == 'M')
    code = GenerateDateFromMonthlybyday(dates, s + (g == 'D' ? 2 : 1), token,
                                        valid);
  else if (f == 'D')
    code = GenerateDateFromDailyRule(dates, s + 1, token, valid);
  else if (f == 'W')
    code = GenerateDateFromWeeklyRule(dates, s + 1, token, valid);
  else if (f == 'Y' && g == 'M')
    code = GenerateDateFromYearlybymonth(dates, s + 2, token, valid);
  else if (f == 'Y')
    code = GenerateDateFromYearlybyday(dates, s + (g == 'D' ? 2 : 1), token,
                                       valid);
  if (code != 0) {
    *valid = 0;
    if (*dates != nullptr) BK_ListDestroy(dates);
    WriteErrLog(2, code, "vCal_GenerateDateFromRrule (rule)");
    return code;
  }
  if (!*valid && *dates != nullptr) BK_ListDestroy(dates);
  return 0;
}

// An entry is found by its whole key, duration included, so both lists must have been filled with
// the same duration, as GetRecurTimeList does. An exclusion that matches no time is normal and is
// passed over.
uint32_t RemoveInvalidDataFromList(BK_LIST times, BK_LIST exclusions) {
  VELAPI_TimeAndMisc key;
  for (uint32_t c = BK_ListGetFirst(exclusions, &key, nullptr); c == 0;
       c = BK_ListGetNext(exclusions, &key, nullptr)) {
    uint32_t code = BK_ListDeleteFrom(times, &key, nullptr);
    if (code != 0 && code != BK_LIST_NOTFOUND) {
      WriteErrLog(2, code, "RemoveInvalidDataFromList (BK_ListDeleteFrom)");
      return code;
    }
  }
  return 0;
}

static uint32_t AddRuleTimes(BK_LIST times, BK_LIST dates, int32_t startMinute,
                             uint32_t duration) {
  BK_DATE d;
  for (uint32_t c = BK_ListGetFirst(dates, nullptr, &d); c == 0;
       c = BK_ListGetNext(dates, nullptr, &d)) {
    // Minutes from the start of day number 1: day number 3 with start minute 600 gives 2 * 1440 +
    // 600 = 3480. The sum is made in 64 bits because a negative start minute can take it below 0;
    // times that do not fit the unsigned 32-bit key are left out.
    int64_t t = (static_cast<int64_t>(DayId(&d)) - 1) * 1440 + startMinute;
    if (t < 0 || t > 0xFFFFFFFFLL) continue;
    VELAPI_TimeAndMisc key{static_cast<uint32_t>(t), duration, 0, 0};
    uint32_t code = BK_ListAddTo(times, &key, nullptr);
    if (code != 0) return code;
  }
  return 0;
}

// The cells hold complete minute values, so no start minute is added, unlike for the dates of a
// rule.
static uint32_t AddCellTimes(BK_LIST times, const TimeCell* cell,
                             uint32_t duration) {
  for (; cell != nullptr; cell = cell->next) {
    VELAPI_TimeAndMisc key{cell->minutes, duration, 0, 0};
    uint32_t code = BK_ListAddTo(times, &key, nullptr);
    if (code != 0) return code;
  }
  return 0;
}

// Times from the rule and from the single dates are joined first and the exclusions taken out
// afterwards, so an EXDATE can also remove a time that an RDATE added. The list goes to the
// caller, who owns it, only on success, and it may be empty.
uint32_t GetRecurTimeList(BK_LIST* times, const PresenceBlock* present,
                          BK_LIST ruleDates, BK_LIST exRuleDates,
                          const TimeCell* firstRDate,
                          const TimeCell* firstExDate, int32_t startMinute,
                          uint32_t duration) {
  const uint8_t* slot = present->slot;
  BK_LIST list = nullptr, ex = nullptr;
  // The whole time structure is the key and there is no data, which is what lets exclusions be
  // deleted by key alone.
  uint32_t code = BK_ListCreate(&list, sizeof(VELAPI_TimeAndMisc), 0,
                                BK_LIST_PLAIN, nullptr, nullptr);
  // The exclusion list exists only when one of these two slots is set; the later steps that fill
  // it test the same slots, so they never meet a null list.
  if (code == 0 && (slot[VCAL_S_EXDATE] || slot[VCAL_S_EXRULE]))
    code = BK_ListCreate(&ex, sizeof(VELAPI_TimeAndMisc), 0, BK_LIST_PLAIN,
                         nullptr, nullptr);
  if (code == 0 && slot[VCAL_S_RRULE] && ruleDates != nullptr)
    code = AddRuleTimes(list, ruleDates, startMinute, duration);
  if (code == 0 && slot[VCAL_S_EXRULE] && exRuleDates != nullptr)
    code = AddRuleTimes(ex, exRuleDates, startMinute, duration);
  if (code == 0 && slot[VCAL_S_RDATE])
    code = AddCellTimes(list, firstRDate, duration);
  if (code == 0 && slot[VCAL_S_EXDATE])
    code = AddCellTimes(ex, firstExDate, duration);
  if (code == 0 && list != nullptr && ex != nullptr)
    code = RemoveInvalidDataFromList(list, ex);
  if (ex != nullptr) BK_ListDestroy(&ex);
  if (code != 0) {
    if (list != nullptr) BK_ListDestroy(&list);
    WriteErrLog(2, code, "GetRecurTimeList (list)");
    return code;
  }
  *times = list;
  return 0;
}
