// The recurrence generator: expands a repetition rule (daily, weekly,
// monthly by day of the month, monthly by weekday position, yearly) between
// a start and an end date into a keyed list of dates, leaving out excluded
// weekdays and dates and stopping at a maximum count.
//
// Codes (module 0x156; list and date codes pass through unchanged):
//   0x15605  no rule given
//   0x15607  neither flag 1 (create) nor flag 2 (reuse) given
//   0x15608  reading the element size of a list failed
//   0x15609  a reused list does not hold date records, or the selection
//            list's ids are not 2 bytes long
//   0x1560a  rule kind not 1 to 5
//   0x1560b  rule kind 2, 3 or 4 without a selection list
//   0x1560c  interval 0 (the rule would never advance)
#ifndef QV_LIB_BASE_BK_RECUR_H
#define QV_LIB_BASE_BK_RECUR_H

#include <cstdint>

#include "lib/base/bk_date.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  BK_RECUR_NO_FLAG = 0x15607,
  BK_RECUR_LIST_SIZE = 0x15608,
  BK_RECUR_BAD_LIST = 0x15609,
  BK_RECUR_BAD_KIND = 0x1560a,
  BK_RECUR_NO_SELECTION = 0x1560b,
  BK_RECUR_ZERO_INTERVAL = 0x1560c,
};

// Flags of BK_DateGenRecur.
enum : uint32_t {
  BK_RECUR_CREATE = 1,        // create the output list into the handle
  BK_RECUR_REUSE = 2,         // reuse (check and empty) the list in the handle
  BK_RECUR_EXCLUDE_DATES = 4, // honour the rule's excluded dates
};

// Rule kinds.
enum : uint16_t {
  BK_RECUR_DAILY = 1,
  BK_RECUR_WEEKLY = 2,
  BK_RECUR_MONTHLY_DAY = 3,
  BK_RECUR_MONTHLY_POS = 4,
  BK_RECUR_YEARLY = 5,
};

// The rule, filled by the caller; the generator changes nothing in it.
struct BK_RECUR {
  uint32_t reserved;        // not read
  uint16_t interval;        // units per step: days, weeks, months or years
  uint16_t kind;            // 1-5 above
  // 2-byte ids: kind 2 weekdays (0 = Sunday); kind 3 day of month - 1;
  // kind 4 positions weekday + 7 * n (n = 0-4 for the first to fifth such
  // weekday of the month) or weekday + 28 for the last one.
  BK_LIST selection;
  BK_DATE start;            // first date of the first period
  BK_DATE end;              // last date that may be generated
  BK_LIST excluded_weekdays;  // 2-byte ids, or null
  BK_LIST excluded_dates;     // BK_DATE ids (compare with BK_CmpDate), or null
};

// Generates the rule's dates into *list: 2-byte ids numbering from 1, the
// date record as data, in generation order. Flag 1 wins over flag 2; a
// maximum of 0 means no limit. The maximum is checked between periods, so a
// weekly or monthly period in progress is finished. On failure a list created
// here is destroyed and *list cleared; a reused list keeps what was added.
uint32_t BK_DateGenRecur(uint32_t flags, const BK_RECUR* rule, BK_LIST* list,
                         uint32_t maximum);

#endif
