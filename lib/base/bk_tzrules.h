// Time-zone rules: zones read from a time-zone file (profile format) or
// received from the server, and conversions between local time and UTC that
// report standard time, daylight time, the hour skipped when daylight time
// begins and the hour repeated when it ends. Times are minutes since
// 1 January 1991 00:00; offsets are minutes of UTC minus local time.
//
// Time-zone file: one section per zone, named by the zone id ("MEZ-1MESZ":
// standard abbreviation, standard offset, daylight abbreviation). Keys:
// "name", "country", "begin1".."begin9", "end1".."end9" (read while
// consecutive). A rule: minute hour day month year weekday, each a number or
// a range "a-b", then the abbreviation after the switch immediately followed
// by the offset after the switch ("-2", "+5", "-9:30"), for example
// "0 3 25-31  3 1996-2075 0 MESZ-2". The switch falls, each year of the year
// range, on the first day on or after the first day and month whose weekday
// matches (the day itself when the weekday is a range or 7 and above), at
// hour:minute of the local time after the switch. Begin rules give the first
// switch of the year, end rules the second; where two rules of a kind cover a
// year, the higher-numbered one wins.
//
// Codes (module 0x157; profile, list and date codes pass through):
//   0x15701  enumeration operation other than 13 (first) or 14 (next)
//   0x15702  the caller's time type contradicts the time's own type
//   0x15703  a repeated local time and no time type given
//   0x15704  the local time does not exist (skipped hour)
//   0x15705  a rule value that does not parse
//   0x15707  out of memory for the zone rules
//   0x15709  a zone has no begin or no end rule for the year
//   0x15710  zone not found (loading, BK_TZGetInfo); conversions in a zone
//            that is not loaded give the list's 0x15090
#ifndef QV_LIB_BASE_BK_TZRULES_H
#define QV_LIB_BASE_BK_TZRULES_H

#include <cstdint>

#include "lib/base/bk_date.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  BK_TZ_BAD_ENUM_OP = 0x15701,
  BK_TZ_TYPE_MISMATCH = 0x15702,
  BK_TZ_AMBIGUOUS = 0x15703,
  BK_TZ_NONEXISTENT = 0x15704,
  BK_TZ_BAD_RULE = 0x15705,
  BK_TZ_NOMEM = 0x15707,
  BK_TZ_NO_RULE = 0x15709,
  BK_TZ_NO_ZONE = 0x15710,
};

// Time types.
enum : uint32_t {
  BK_TZ_STANDARD = 10,  // the larger of the year's two offsets
  BK_TZ_DAYLIGHT = 11,  // the smaller
  BK_TZ_REPEATED = 12,  // the hour after the switch back to standard time
};

// Operations of BK_TZEnum.
enum : uint32_t { BK_TZ_ENUM_FIRST = 13, BK_TZ_ENUM_NEXT = 14 };

enum : uint32_t {
  BK_TZ_ID_SIZE = 20,    // zone ids of at most 19 characters
  BK_TZ_TEXT_SIZE = 80,  // names and countries of at most 79 characters
};

// One rule: the ids of a rule list (no data).
struct BK_TZRULE {
  BK_DATE from;      // first day, first month, first year
  BK_DATE to;        // first day, last month, last year
  uint16_t time;     // minutes of the local day after the switch
  uint16_t weekday;  // 0-6, or 99 for the day itself
  int16_t offset;    // after the switch: UTC minus local, in minutes
};

// The data of one zone in the zone list (ids: zone ids, 20-byte texts
// compared with BK_CmpText, flags 8). Rule lists hold the last rule read
// first.
struct BK_TZZONE {
  char name[BK_TZ_TEXT_SIZE];
  char country[BK_TZ_TEXT_SIZE];
  BK_LIST begin;
  BK_LIST end;
};

// Zone rules: the address of a zone-list handle. BK_TZRulesCreate allocates
// that handle; a zone list built elsewhere is used by passing its address.
typedef BK_LIST* BK_TZRULES;

// Loads every zone of the file (in file order), or only the named one.
// On failure *rules is null. Codes: 0x15707, 0x15710, 0x15705, profile codes
// (0x15201 missing file, 0x1520F a section twice), date codes, list codes.
uint32_t BK_TZRulesCreate(BK_TZRULES* rules, const char* file,
                          const char* zone_id);
// Frees the rule lists, the zone list and the handle; clears *rules.
uint32_t BK_TZRulesFree(BK_TZRULES* rules);
// The same for a bare zone list; clears *zones.
uint32_t BK_TZZoneListFree(BK_LIST* zones);

// Walks the zones; at the end *end is 1 and the texts are empty. Outputs may
// be null. Codes: 0x15701, list codes.
uint32_t BK_TZEnum(BK_TZRULES rules, uint32_t operation, char* zone_id,
                   uint32_t id_size, char* name, uint32_t name_size,
                   char* country, uint32_t country_size, uint32_t* end);
// Codes: 0x15710.
uint32_t BK_TZGetInfo(BK_TZRULES rules, const char* zone_id, char* name,
                      uint32_t name_size, char* country,
                      uint32_t country_size);
// 10, 11 or 12 for a local time. Codes: 0x15704, 0x15709, 0x15090, date codes.
uint32_t BK_TZGetLocalType(BK_TZRULES rules, const char* zone_id,
                           uint32_t* type, uint32_t local);
// UTC = local + offset; type 0 lets the time decide (a repeated time then
// fails with 0x15703), 10 or 11 chooses the reading of a repeated time.
// Codes: 0x15702, 0x15703, 0x15704, BK_TZGetLocalType codes.
uint32_t BK_TZFromLocalTimeToUTC(BK_TZRULES rules, const char* zone_id,
                                 uint32_t* utc, uint32_t local, uint32_t type);
// local = UTC - offset, with the type of the local reading (a UTC time in the
// repeated hour maps to its standard-time reading; a skipped hour is never
// produced) and, when asked for, the abbreviation in effect.
uint32_t BK_TZFromUTCToLocalTime(BK_TZRULES rules, const char* zone_id,
                                 uint32_t* local, uint32_t* type, uint32_t utc,
                                 char* abbreviation, uint32_t size);

#endif
