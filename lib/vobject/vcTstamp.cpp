// The current time as a DATE-TIME in UTC.
#include <ctime>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"

// Splits the clock's current time into UTC fields with gmtime_r and marks the stamp as UTC with no
// offset. tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
uint32_t VCARD_createTimestamp(VCARD_Context* context, VLIB_DateTime* stamp) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (stamp == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_createTimestamp");
  time_t now = time(nullptr);
  struct tm utc;
  gmtime_r(&now, &utc);
  stamp->date.year = utc.tm_year + 1900;
  stamp->date.month = utc.tm_mon + 1;
  stamp->date.day = utc.tm_mday;
  stamp->time.hour = utc.tm_hour;
  stamp->time.minute = utc.tm_min;
  stamp->time.second = utc.tm_sec;
  stamp->time.offsetHours = 0;
  stamp->time.offsetMinutes = 0;
  stamp->time.utc = 1;
  stamp->time.floating = 0;
  return 0;
}
