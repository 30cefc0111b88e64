// The local time stamp: seconds since 1 January 1991 00:00 UTC.
#include <ctime>

#include "lib/localstore/ls_records.h"

// Turns the system clock into the store's stamp, giving 0 if the clock fails or the UTC year is
// outside 1992 to 2060.
uint32_t LocalTimeSecondsFrom(int64_t unix_seconds) {
  time_t t = static_cast<time_t>(unix_seconds);
  struct tm tmv;
  if (gmtime_r(&t, &tmv) == nullptr) return 0;
  int year = tmv.tm_year + 1900;
  if (year < 1992 || year > 2060) return 0;
  uint32_t days = static_cast<uint32_t>(tmv.tm_yday);
  // Every fourth year is a leap year throughout this range, 2000 included. For 2 January 1992 the
  // sum is 1 + 365 = 366 days.
  for (int y = 1991; y < year; y++) days += (y % 4 == 0) ? 366 : 365;
  return static_cast<uint32_t>(tmv.tm_sec) + 60u * static_cast<uint32_t>(tmv.tm_min) +
         3600u * static_cast<uint32_t>(tmv.tm_hour) + 86400u * days;
}

uint32_t LocalTimeSecondsGet(void) {
  time_t now = time(nullptr);
  if (now == static_cast<time_t>(-1)) return 0;
  return LocalTimeSecondsFrom(static_cast<int64_t>(now));
}

uint32_t LST_TimeStampGetCurrent(BA_PTR, uint32_t, uint32_t* stamp) {
  if (stamp != nullptr) *stamp = LocalTimeSecondsGet();
  return 0;
}
