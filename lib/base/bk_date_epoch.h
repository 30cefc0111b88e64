// The day-number routines of BK_DATE for a chosen epoch: day 1 is 1 January
// of base_year. The BK_Date family (lib/base/bk_date.h) counts from 1991 and
// the BK_Date1901 family (foundation/BK_Date1901.h) from 1901; both are
// these routines with their base year. The weekday is (day number + 1) mod 7
// with 0 = Sunday, so 1 January of the base year must be a Tuesday (as it is
// in 1901 and in 1991). Arguments, checks, codes and the cache as the
// BK_Date calls of the same names describe them.
#ifndef QV_LIB_BASE_BK_DATE_EPOCH_H
#define QV_LIB_BASE_BK_DATE_EPOCH_H

#include <cstdint>

#include "lib/base/bk_date.h"

uint32_t BK_DateEpochCalcDayId(uint16_t base_year, const BK_DATE* date,
                               uint16_t* day_id);
uint32_t BK_DateEpochGetDayId(uint16_t base_year, BK_DATE* date,
                              uint16_t* day_id);
uint32_t BK_DateEpochGetDayOfWeek(uint16_t base_year, BK_DATE* date,
                                  uint16_t* weekday);
uint32_t BK_DateEpochGetWeekOfMonth(uint16_t base_year, BK_DATE* date,
                                    uint16_t* row);
uint32_t BK_DateEpochGetWeekOfYear(uint16_t base_year, BK_DATE* date,
                                   uint16_t* week);

#endif
