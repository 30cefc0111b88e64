/*
 * Expands a repetition rule into dates by walking from the start date one period at a time.
 * BK_DateGenRecur prepares the output list and checks the rule, then Generate scans the periods
 * and hands matching days to Offer, which filters exclusions and calls Append; yearly dates go to
 * the list directly. A Gen carries the lists, the next id and the count through these calls. A
 * failure code ends the run and travels back to the caller.
 */
#include "lib/base/bk_recur.h"

#include <cstring>

namespace {

// State of one run. It owns none of the lists: BK_DateGenRecur alone destroys the output list, and
// only one it created itself.
struct Gen {
  BK_LIST out;
  BK_LIST excluded_weekdays;
  BK_LIST excluded_dates;  // null unless honoured
  uint16_t running;
  uint32_t count;
};

// 1 when the 2-byte value is in the list, 0 when not, or a failure code.
uint32_t InList(BK_LIST list, uint16_t value, bool* found) {
  uint32_t code = BK_ListGet(list, &value, nullptr);
  *found = code == 0;
  // A missing id is a normal answer, reported through found, so only other codes stop the
  // generator.
  return (code == 0 || code == BK_LIST_NOTFOUND) ? 0 : code;
}

// The id and the count move only once the list has taken the date, so dates dropped by Offer leave
// no gaps in the numbering.
uint32_t Append(Gen* g, const BK_DATE* date) {
  uint32_t code = BK_ListAddLast(g->out, &g->running, date);
  if (code != 0) return code;
  ++g->running;
  ++g->count;
  return 0;
}

// Applies the exclusions of kinds 1-4 and appends the candidate when it
// passes them.
uint32_t Offer(Gen* g, BK_DATE* candidate, uint16_t weekday) {
  bool found = false;
  uint32_t code = 0;
  if (g->excluded_weekdays != nullptr) {
    code = InList(g->excluded_weekdays, weekday, &found);
    // An excluded weekday returns code 0: the day is dropped without counting towards the maximum.
    if (code != 0 || found) return code;
  }
  if (g->excluded_dates != nullptr) {
    code = BK_ListGet(g->excluded_dates, candidate, nullptr);
    if (code == 0) return 0;
    if (code != BK_LIST_NOTFOUND) return code;
  }
  return Append(g, candidate);
}

// Strictly later, so a date equal to the limit still belongs to the range.
bool After(const BK_DATE* a, const BK_DATE* b) {
  int16_t d = 0;
  BK_DateCompare(a, b, &d);
  return d > 0;
}

uint32_t Generate(Gen* g, const BK_RECUR* r, uint32_t maximum) {
  BK_DATE current;
  BK_DateCopy(&current, &r->start);
  uint32_t code = 0;
  for (;;) {
    uint16_t w = 0;
    switch (r->kind) {
      case BK_RECUR_DAILY:
        code = BK_DateGetDayOfWeek(&current, &w);
        if (code == 0) code = Offer(g, &current, w);
        break;
      case BK_RECUR_WEEKLY: {
        BK_DATE c;
        // The scan moves a copy, because the step below starts from current: with interval 2, a
        // start on the 1st scans the 1st to the 7th and then goes on at the 15th.
        BK_DateCopy(&c, &current);
        for (int i = 0; i < 7 && code == 0; ++i) {
          bool chosen = false;
          code = BK_DateGetDayOfWeek(&c, &w);
          if (code == 0) code = InList(r->selection, w, &chosen);
          if (code == 0 && chosen) code = Offer(g, &c, w);
          if (code == 0) code = BK_DateSetToNextDay(&c);
          if (code != 0 || After(&c, &r->end)) break;
        }
        break;
      }
      case BK_RECUR_MONTHLY_DAY:
      case BK_RECUR_MONTHLY_POS: {
        BK_DATE period_end;
        // Periods run from the day of the start, not by calendar month: one from 15 March ends on
        // 14 April.
        code = BK_DateAdd(&current, 1, BK_DATE_UNIT_MONTHS, &period_end);
        if (code == 0) code = BK_DateOffset(&period_end, -1);
        if (code != 0) break;
        if (After(&period_end, &r->end)) BK_DateCopy(&period_end, &r->end);
        BK_DATE c;
        BK_DateCopy(&c, &current);
        for (;;) {
          bool chosen = false;
          code = BK_DateGetDayOfWeek(&c, &w);
          if (code != 0) break;
          if (r->kind == BK_RECUR_MONTHLY_DAY) {
            code = InList(r->selection, static_cast<uint16_t>(c.day - 1),
                          &chosen);
          } else {
            // The second Tuesday falls on day 8 to 14, so (day - 1) / 7 is 1 and the id is 2 + 7 *
            // 1 = 9.
            uint16_t pos = static_cast<uint16_t>(w + 7 * ((c.day - 1) / 7));
            code = InList(r->selection, pos, &chosen);
            uint16_t length = 0;
            // Only days not yet chosen get the second lookup, since InList would overwrite a true
            // chosen with false.
            if (code == 0 && !chosen)
              code = BK_DateDaysInMonth(c.month, c.year, &length);
            // True when the weekday does not come again this month: with 31 days, day 25 gives 32
            // and passes, day 24 gives 31 and does not.
            if (code == 0 && !chosen && c.day + 7 > length)
              code = InList(r->selection, static_cast<uint16_t>(w + 28),
                            &chosen);
          }
          if (code == 0 && chosen) code = Offer(g, &c, w);
          if (code == 0) code = BK_DateSetToNextDay(&c);
          if (code != 0 || After(&c, &period_end)) break;
        }
        break;
      }
      case BK_RECUR_YEARLY:
        // 29 February in a common year is skipped but still uses up its
        // running number and counts towards the maximum.
        if (!(current.month == 1 && current.day == 29 && current.year % 4 != 0))
          code = BK_ListAddLast(g->out, &g->running, &current);
        if (code == 0) {
          ++g->running;
          ++g->count;
        }
        break;
    }
    if (code != 0) return code;

    switch (r->kind) {
      case BK_RECUR_DAILY:
        code = BK_DateOffset(&current, static_cast<int16_t>(r->interval));
        break;
      case BK_RECUR_WEEKLY:
        code = BK_DateOffset(&current, static_cast<int16_t>(7 * r->interval));
        break;
      case BK_RECUR_MONTHLY_DAY:
      case BK_RECUR_MONTHLY_POS: {
        BK_DATE next;
        code = BK_DateAdd(&current, r->interval, BK_DATE_UNIT_MONTHS, &next);
        if (code == 0) BK_DateCopy(&current, &next);
        break;
      }
      case BK_RECUR_YEARLY:
        // The year moves without the date checks, so a 29 February start
        // stays on 29 February.
        current.year = static_cast<uint16_t>(current.year + r->interval);
        current.flags = 0;
        break;
    }
    if (code != 0) return code;
    if (After(&current, &r->end)) return 0;
    // With a maximum of 2 and three chosen weekdays, a full first week still yields 3 dates.
    if (maximum != 0 && g->count >= maximum) return 0;
  }
}

}  // namespace

uint32_t BK_DateGenRecur(uint32_t flags, const BK_RECUR* rule, BK_LIST* list,
                         uint32_t maximum) {
  if (rule == nullptr || list == nullptr) return BK_DATE_NO_DATE;
  // An interval of 0 would repeat the first period for ever.
  if (rule->interval == 0) return BK_RECUR_ZERO_INTERVAL;

  bool created = false;
  uint32_t code = 0;
  if (flags & BK_RECUR_CREATE) {
    code = BK_ListCreate(list, 2, sizeof(BK_DATE), BK_LIST_PLAIN, nullptr,
                         nullptr);
    if (code != 0) return code;
    created = true;
  } else if (flags & BK_RECUR_REUSE) {
    uint32_t size = 0;
    if (BK_ListGetDataSize(*list, &size) != 0) return BK_RECUR_LIST_SIZE;
    if (size != sizeof(BK_DATE)) return BK_RECUR_BAD_LIST;
    // This comes before the rule checks below, so a rule refused there still leaves a reused list
    // empty.
    code = BK_ListDeleteAll(*list);
    if (code != 0) return code;
  } else {
    return BK_RECUR_NO_FLAG;
  }

  Gen g;
  g.out = *list;
  g.excluded_weekdays = rule->excluded_weekdays;
  g.excluded_dates =
      (flags & BK_RECUR_EXCLUDE_DATES) ? rule->excluded_dates : nullptr;
  g.running = 1;
  g.count = 0;

  // Generate relies on these checks: its switches have no default, so an unknown kind would never
  // move current forward and the loop could run for ever.
  if (rule->kind == BK_RECUR_WEEKLY || rule->kind == BK_RECUR_MONTHLY_DAY ||
      rule->kind == BK_RECUR_MONTHLY_POS) {
    uint32_t id_size = 0;
    if (rule->selection == nullptr)
      code = BK_RECUR_NO_SELECTION;
    else if (BK_ListGetIdSize(rule->selection, &id_size) != 0)
      code = BK_RECUR_LIST_SIZE;
    else if (id_size != 2)
      code = BK_RECUR_BAD_LIST;
  } else if (rule->kind < BK_RECUR_DAILY || rule->kind > BK_RECUR_YEARLY) {
    code = BK_RECUR_BAD_KIND;
  }

  if (code == 0) code = Generate(&g, rule, maximum);
  if (code != 0 && created) BK_ListDestroy(list);
  return code;
}
