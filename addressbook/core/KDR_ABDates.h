// The next occurrence of an entry's important date, as the Personal page
// places a new note, Find Note and the owners move one: the day and month
// in the later of the date's year and today's, one year on when that day
// is before today; 29 February falls on 28 February in a common year.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABDATES_H
#define QV_ADDRESSBOOK_CORE_KDR_ABDATES_H

#include <cstdint>

#include "lib/api/velapi_addrbook.h"
#include "lib/base/bk_date.h"

// The occurrence's date given today's local date.
BK_DATE KDR_ABNextOccurrence(uint16_t day, uint16_t month, uint16_t year, const BK_DATE& today);
// The local midnight of the next occurrence as UTC minutes; 0 or the date
// library's code.
uint32_t KDR_ABNextOccurrenceStart(uint16_t day, uint16_t month, uint16_t year,
                                   uint32_t& utcStart);
inline uint32_t KDR_ABNextOccurrenceStart(const BK_DATE& date, uint32_t& utcStart) {
  return KDR_ABNextOccurrenceStart(date.day, date.month, date.year, utcStart);
}
inline uint32_t KDR_ABNextOccurrenceStart(const VELAPI_Date& date, uint32_t& utcStart) {
  return KDR_ABNextOccurrenceStart(date.day, date.month, date.year, utcStart);
}

#endif
