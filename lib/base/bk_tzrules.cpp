/*
 * Loads daylight-saving rules by zone from a profile-format file and uses them to convert minute
 * counts between local time and UTC. BK_TZRulesCreate reads sections through ReadZone, ReadRules
 * and ParseRule into a list of zones, each owning a list of begin rules and a list of end rules.
 * Conversions in either direction pass through Classify, which gets the year's two switch moments
 * from SwitchesOfYear, and OffsetFor, which turns the time type into an offset. Each thread keeps
 * the last year it worked out, and BK_TZZoneListFree raises a shared counter that makes such kept
 * results stale.
 */
#include "lib/base/bk_tzrules.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "lib/base/bk_profile.h"
#include "lib/base/bk_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The cursor and the value change only on success. The limit is tested after each digit, so v
// stays at or below 655359 and cannot wrap.
bool ReadNumber(const char** p, uint32_t* value) {
  const char* q = *p;
  if (!IsDigitChar(*q)) return false;
  uint32_t v = 0;
  while (IsDigitChar(*q)) {
    v = v * 10 + static_cast<uint32_t>(*q - '0');
    if (v > 65535) return false;
    ++q;
  }
  *value = v;
  *p = q;
  return true;
}

// "-2", "+5", "9:30", "-10": minutes of UTC minus local time. Both signs are
// read, so an offset written with '+' keeps its value.
bool ReadOffset(const char** p, int32_t* minutes) {
  const char* q = *p;
  int32_t sign = 1;
  if (*q == '-' || *q == '+') {
    sign = *q == '-' ? -1 : 1;
    ++q;
  }
  uint32_t hours = 0, mins = 0;
  if (!ReadNumber(&q, &hours)) return false;
  if (*q == ':') {
    ++q;
    if (!ReadNumber(&q, &mins)) return false;
  }
  // For "-9:30" total is 570 and the caller gets -570. The limit keeps the signed result within
  // the int16_t offset of BK_TZRULE.
  int64_t total = static_cast<int64_t>(hours) * 60 + mins;
  if (total > 32767) return false;
  *minutes = sign * static_cast<int32_t>(total);
  *p = q;
  return true;
}

// The rule "0 3 25-31  3 1996-2075 0 MESZ-2" gives time 180, weekday 0, offset -120, from 25 March
// 1996 and to 25 March 2075. The end of the day range is parsed but not stored, because SwitchDate
// searches onward from the first day by itself.
uint32_t ParseRule(const char* text, BK_TZRULE* rule) {
  const char* p = text;
  uint32_t first[6], last[6];
  for (int f = 0; f < 6; ++f) {
    while (IsBlank(*p)) ++p;
    if (!ReadNumber(&p, &first[f])) return BK_TZ_BAD_RULE;
    last[f] = first[f];
    if (*p == '-') {
      ++p;
      if (!ReadNumber(&p, &last[f])) return BK_TZ_BAD_RULE;
    }
    // The first five fields must end in a blank; the weekday may run straight into the
    // abbreviation.
    if (f < 5 && !IsBlank(*p)) return BK_TZ_BAD_RULE;
  }
  while (IsBlank(*p)) ++p;
  while (IsCapital(*p)) ++p;
  int32_t offset = 0;
  // The abbreviation was skipped without being stored; the one reported to callers comes from the
  // zone id, in Abbreviation.
  if (!ReadOffset(&p, &offset)) return BK_TZ_BAD_RULE;

  // The whole struct is stored as a list id, so it is zeroed to give the bytes between its fields
  // a defined value too.
  memset(rule, 0, sizeof *rule);
  rule->time = static_cast<uint16_t>(first[1] * 60 + first[0]);
  // A range of weekdays means no weekday is asked for. SwitchDate treats 99 like any other value
  // above 6 and takes the date as it is.
  rule->weekday = first[5] == last[5] ? static_cast<uint16_t>(first[5]) : 99;
  rule->offset = static_cast<int16_t>(offset);
  // Months count from 1 in the file and from 0 in BK_DATE, so March is 3 in the text and 2 here.
  uint32_t code = BK_DateSet(&rule->from, static_cast<uint16_t>(first[2]),
                             static_cast<uint16_t>(first[3] - 1),
                             static_cast<uint16_t>(first[4]));
  if (code == 0)
    code = BK_DateSet(&rule->to, static_cast<uint16_t>(first[2]),
                      static_cast<uint16_t>(last[3] - 1),
                      static_cast<uint16_t>(last[4]));
  return code;
}

// Works on a half-built zone as well: ReadZone zeroes the struct first, so a list that was not
// created is still null and is skipped.
void FreeZone(BK_TZZONE* zone) {
  if (zone->begin) BK_ListDestroy(&zone->begin);
  if (zone->end) BK_ListDestroy(&zone->end);
}

uint32_t ReadRules(const char* file, const char* section, const char* kind,
                   BK_LIST list) {
  for (int i = 1; i <= 9; ++i) {
    char key[16];
    snprintf(key, sizeof key, "%s%d", kind, i);
    char value[215];
    uint32_t code = BK_GetProfileStr(file, section, key, value, sizeof value, "");
    // A missing key is the normal end of the rules, not a failure. With begin1, begin2 and begin4
    // in the file, reading stops at begin3 and begin4 is not used.
    if (code == BK_PROF_NO_KEY) return 0;
    if (code != 0) return code;
    BK_TZRULE rule;
    code = ParseRule(value, &rule);
    if (code == 0) code = BK_ListAddTo(list, &rule, nullptr);
    if (code != 0) return code;
  }
  return 0;
}

uint32_t ReadZone(const char* file, const char* section, BK_LIST zones) {
  BK_TZZONE zone;
  memset(&zone, 0, sizeof zone);
  uint32_t code = BK_GetProfileStr(file, section, "name", zone.name,
                                   sizeof zone.name, "");
  if (!ProfileCodeIsError(code))
    code = BK_GetProfileStr(file, section, "country", zone.country,
                            sizeof zone.country, "");
  // Nothing has been created yet, so this return has nothing to release.
  if (ProfileCodeIsError(code)) return code;
  code = BK_ListCreate(&zone.begin, sizeof(BK_TZRULE), 0, BK_LIST_PLAIN,
                       nullptr, nullptr);
  if (code == 0)
    code = BK_ListCreate(&zone.end, sizeof(BK_TZRULE), 0, BK_LIST_PLAIN,
                         nullptr, nullptr);
  if (code == 0) code = ReadRules(file, section, "begin", zone.begin);
  if (code == 0) code = ReadRules(file, section, "end", zone.end);
  if (code == 0) {
    char id[BK_TZ_ID_SIZE];
    BK_StrNCopy(id, section, sizeof id);
    code = BK_ListAddTo(zones, id, &zone);
  }
  // Once the zone is in the list, the list's copy of the struct holds both rule-list handles and
  // they must stay alive. Only a zone that was not added is freed here.
  if (code != 0) FreeZone(&zone);
  return code;
}

uint32_t GetZone(BK_TZRULES rules, const char* zone_id, BK_TZZONE* zone) {
  if (rules == nullptr || *rules == nullptr || zone_id == nullptr)
    return BK_LIST_NOTFOUND;
  char id[BK_TZ_ID_SIZE];
  // Zone ids in the list are fixed 20-byte texts. The wanted id is cut by the same call and size
  // as in ReadZone, so a long section name is still found by its full name.
  BK_StrNCopy(id, zone_id, sizeof id);
  return BK_ListGet(*rules, id, zone);
}

// The rule of a kind that covers the year (first in list order), with its
// dates moved into that year.
uint32_t RuleOfYear(BK_LIST list, uint16_t year, BK_TZRULE* out) {
  if (list == nullptr) return BK_TZ_NO_RULE;
  BK_TZRULE rule;
  // Rules are stored last read first, so stopping at the first match lets begin2 win over begin1
  // when both cover the year.
  uint32_t code = BK_ListGetFirst(list, &rule, nullptr);
  while (code == 0) {
    if (rule.from.year <= year && rule.to.year >= year) {
      *out = rule;
      // For the year 2004, a rule from 25 March 1996 to 25 March 2075 becomes one from 25 March
      // 2004 to 25 March 2004. The stored rule keeps its year range, since only the copy is
      // changed.
      code = BK_DateSet(&out->from, rule.from.day, rule.from.month, year);
      if (code == 0)
        code = BK_DateSet(&out->to, rule.to.day, rule.to.month, year);
      return code;
    }
    code = BK_ListGetNext(list, &rule, nullptr);
  }
  // Running off the end means no rule covers the year; other list codes are passed on unchanged.
  return code == BK_LIST_EOL ? BK_TZ_NO_RULE : code;
}

// The date of the rule's switch in the year of its (moved) from date.
uint32_t SwitchDate(const BK_TZRULE& rule, BK_DATE* date) {
  BK_DateCopy(date, &rule.from);
  if (rule.weekday > 6) return 0;
  // Seven consecutive days contain every weekday once, so the search ends within a week: starting
  // on the 25th, it stops on one of the days 25 to 31.
  for (int i = 0; i < 7; ++i) {
    uint16_t w = 0;
    uint32_t code = BK_DateGetDayOfWeek(date, &w);
    if (code != 0) return code;
    if (w == rule.weekday) return 0;
    code = BK_DateSetToNextDay(date);
    if (code != 0) return code;
  }
  return 0;
}

int Sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Sign of (date a, minute ma) minus (date b, minute mb).
int CompareMoments(const BK_DATE& a, int32_t ma, const BK_DATE& b,
                   int32_t mb) {
  int16_t d = 0;
  BK_DateCompare(&a, &b, &d);
  // Minutes are compared only when both moments fall on the same date.
  if (d != 0) return Sign(d);
  return Sign(ma - mb);
}

bool SameDay(const BK_DATE& a, const BK_DATE& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

// The switches of one zone in one year, as Classify works them out: the
// last one asked for is kept for the next conversion (each thread its own),
// until zone lists are freed.
struct YearSwitches {
  BK_LIST zones = nullptr;
  // The value of g_zoneListsFreed when the entry was made. A handle alone is not enough to
  // recognise a list, as a new list may get the address of a freed one.
  uint32_t freed = 0;
  uint16_t year = 0;
  char id[BK_TZ_ID_SIZE] = {};
  BK_TZRULE begin, end;
  BK_DATE b_date, e_date;
};
thread_local YearSwitches t_switches;
std::atomic<uint32_t> g_zoneListsFreed{0};

// On success *out points at the calling thread's own record, which stays valid until that thread's
// next call here. Rules must not be edited in a list already in use: only freeing a zone list
// makes a kept result stale.
uint32_t SwitchesOfYear(BK_TZRULES rules, const char* zone_id, uint16_t year,
                        const YearSwitches** out) {
  YearSwitches& kept = t_switches;
  char id[BK_TZ_ID_SIZE];
  BK_StrNCopy(id, zone_id != nullptr ? zone_id : "", sizeof id);
  // Read before the lookup, so a list freed while the rules are being read leaves an old count in
  // the entry and the next call works it out again.
  const uint32_t freed = g_zoneListsFreed.load(std::memory_order_acquire);
  if (rules != nullptr && *rules != nullptr && kept.zones == *rules && kept.freed == freed &&
      kept.year == year && zone_id != nullptr && strcmp(kept.id, id) == 0) {
    *out = &kept;
    return 0;
  }
  BK_TZZONE zone;
  uint32_t code = GetZone(rules, zone_id, &zone);
  if (code != 0) return code;
  // The record is about to be overwritten. A null handle matches no request, so a failure halfway
  // cannot leave mixed data that looks valid.
  kept.zones = nullptr;
  code = RuleOfYear(zone.begin, year, &kept.begin);
  if (code == 0) code = RuleOfYear(zone.end, year, &kept.end);
  if (code == 0) code = SwitchDate(kept.begin, &kept.b_date);
  if (code == 0) code = SwitchDate(kept.end, &kept.e_date);
  if (code != 0) return code;
  kept.zones = *rules;
  kept.freed = freed;
  kept.year = year;
  memcpy(kept.id, id, sizeof id);
  *out = &kept;
  return 0;
}

// The type of a local time and the year's smaller and larger offsets.
uint32_t Classify(BK_TZRULES rules, const char* zone_id, uint32_t local,
                  uint32_t* type, int32_t* smaller, int32_t* larger) {
  if (rules == nullptr || *rules == nullptr || zone_id == nullptr) return BK_LIST_NOTFOUND;
  BK_DATE now;
  memset(&now, 0, sizeof now);
  // Local minutes count from 1 January 1991 00:00, and month 0 is January. A local value of 1500
  // gives one whole day and minute 60, which is 2 January 1991 01:00.
  BK_DateSet(&now, 1, 0, 1991);
  uint32_t code = BK_DateOffsetLong(&now, static_cast<int32_t>(local / 1440));
  if (code != 0) return code;
  int32_t m = static_cast<int32_t>(local % 1440);

  const YearSwitches* year = nullptr;
  code = SwitchesOfYear(rules, zone_id, now.year, &year);
  if (code != 0) return code;
  const BK_TZRULE& begin = year->begin;
  const BK_TZRULE& end = year->end;
  const BK_DATE& b_date = year->b_date;
  const BK_DATE& e_date = year->e_date;
  int32_t b = begin.time, e = end.time;

  // In a usual year the begin rule leads to the smaller offset, for example -120 against -60.
  // Where the end rule does so instead, daylight time spans the turn of the year and the tests
  // below swap roles.
  bool reversed = end.offset <= begin.offset;
  int c1 = CompareMoments(b_date, b, now, m);
  int c2 = CompareMoments(now, m, e_date, e);
  bool on_b = SameDay(now, b_date), on_e = SameDay(now, e_date);
  // Every switch moves the clock by one hour: the hour before the switch
  // into the smaller offset does not exist, the hour after the switch back
  // occurs twice.
  bool skipped = reversed ? (on_e && e - 60 <= m && m < e)
                          : (on_b && b - 60 <= m && m < b);
  // Rule times are local times after the switch. With a begin time of 180 (03:00) and an end time
  // of 120 (02:00), minutes 120 to 179 are skipped on the begin day and repeated on the end day.
  bool repeated = reversed ? (on_b && b <= m && m < b + 60)
                           : (on_e && e <= m && m < e + 60);
  // Returned before any output is written, so the caller's type and offsets keep their old values.
  if (skipped) return BK_TZ_NONEXISTENT;
  if (repeated) {
    *type = BK_TZ_REPEATED;
  } else {
    // The begin moment itself counts as inside and the end moment as outside. In a reversed year
    // the stretch between the switches is standard time, hence the comparison with reversed.
    bool inside = c1 <= 0 && c2 < 0;
    *type = inside != reversed ? BK_TZ_DAYLIGHT : BK_TZ_STANDARD;
  }
  *smaller = begin.offset < end.offset ? begin.offset : end.offset;
  *larger = begin.offset < end.offset ? end.offset : begin.offset;
  return 0;
}

uint32_t OffsetFor(BK_TZRULES rules, const char* zone_id, uint32_t local,
                   uint32_t hint, int32_t* offset, uint32_t* type) {
  uint32_t own = 0;
  int32_t smaller = 0, larger = 0;
  uint32_t code = Classify(rules, zone_id, local, &own, &smaller, &larger);
  if (code != 0) return code;
  // A hint decides only a repeated time; elsewhere it must agree with the time's own type. At
  // 02:30 in the repeated hour, a daylight hint gives -120 and a standard hint -60 in the example
  // zone.
  if (hint != 0) {
    if (own == BK_TZ_REPEATED)
      own = hint;
    else if (own != hint)
      return BK_TZ_TYPE_MISMATCH;
  }
  if (own == BK_TZ_DAYLIGHT)
    *offset = smaller;
  else if (own == BK_TZ_STANDARD)
    *offset = larger;
  else
    return BK_TZ_AMBIGUOUS;
  *type = own;
  return 0;
}

// The standard offset written in a zone id after its leading capitals.
int32_t IdOffset(const char* zone_id, const char** after) {
  const char* p = zone_id;
  while (IsCapital(*p)) ++p;
  int32_t offset = 0;
  // For "MEZ-1MESZ" this gives -60 and leaves p at "MESZ". If no offset follows the capitals, p
  // stays where it is and the offset is 0.
  if (!ReadOffset(&p, &offset)) offset = 0;
  if (after) *after = p;
  return offset;
}

void Abbreviation(const char* zone_id, uint32_t type, char* out,
                  uint32_t size) {
  if (out == nullptr || size == 0) return;
  const char* after = nullptr;
  IdOffset(zone_id, &after);
  const char* from = zone_id;
  // For "MEZ-1MESZ" daylight time yields "MESZ" and standard time "MEZ". An id without a second
  // abbreviation gives its first one for both.
  if (type == BK_TZ_DAYLIGHT && IsCapital(*after)) from = after;
  uint32_t n = 0;
  while (n + 1 < size && IsCapital(from[n])) {
    out[n] = from[n];
    ++n;
  }
  out[n] = '\0';
}

void ClearText(char* text, uint32_t size) {
  if (text != nullptr && size > 0) text[0] = '\0';
}

}  // namespace

uint32_t BK_TZRulesCreate(BK_TZRULES* rules, const char* file,
                          const char* zone_id) {
  *rules = nullptr;
  BK_LIST* cell = static_cast<BK_LIST*>(BK_MemAlloc(sizeof(BK_LIST)));
  if (cell == nullptr) return BK_TZ_NOMEM;
  *cell = nullptr;
  uint32_t code = BK_ListCreate(cell, BK_TZ_ID_SIZE, sizeof(BK_TZZONE),
                                BK_LIST_PLAIN, BK_CmpText, nullptr);
  if (code == 0 && zone_id != nullptr) {
    uint32_t present = 0;
    code = BK_ProfileHasSection(file, zone_id, &present);
    // A missing section is reported as an unknown zone before ReadZone could build an empty one.
    if (code == 0 && !present) code = BK_TZ_NO_ZONE;
    if (code == 0) code = ReadZone(file, zone_id, *cell);
  } else if (code == 0) {
    BK_LIST sections = nullptr;
    code = BK_GetProfileSectionList(file, &sections);
    char name[32];
    // The section list walks in reverse file order; adding each zone at the
    // front leaves the zones in file order.
    uint32_t walk = code == 0 ? BK_ListGetFirst(sections, name, nullptr) : 0;
    while (code == 0 && walk == 0) {
      code = ReadZone(file, name, *cell);
      if (code == 0) walk = BK_ListGetNext(sections, name, nullptr);
    }
    // The end of the section list is the expected way out; any other walk code is a real failure.
    if (code == 0 && walk != BK_LIST_EOL) code = walk;
    if (sections) BK_ListDestroy(&sections);
  }
  if (code != 0) {
    // Also frees the zones loaded before the failure, so a file with one bad rule yields no zones
    // at all.
    BK_TZRulesFree(&cell);
    return code;
  }
  *rules = cell;
  return 0;
}

uint32_t BK_TZZoneListFree(BK_LIST* zones) {
  if (zones == nullptr || *zones == nullptr) return 0;
  // Raised before anything is released, so that kept switches of this list no longer match in any
  // thread.
  g_zoneListsFreed.fetch_add(1, std::memory_order_acq_rel);
  BK_TZZONE zone;
  uint32_t code = BK_ListGetFirst(*zones, nullptr, &zone);
  while (code == 0) {
    // The entries still hold the freed handles until the list itself is destroyed below, so
    // nothing may look up a zone in between.
    FreeZone(&zone);
    code = BK_ListGetNext(*zones, nullptr, &zone);
  }
  BK_ListDestroy(zones);
  *zones = nullptr;
  return 0;
}

// Meant for rules made by BK_TZRulesCreate, since the cell holding the handle is released too. A
// zone list whose handle lives elsewhere goes to BK_TZZoneListFree.
uint32_t BK_TZRulesFree(BK_TZRULES* rules) {
  if (rules == nullptr || *rules == nullptr) return 0;
  BK_TZZoneListFree(*rules);
  BK_MemFree(*rules);
  *rules = nullptr;
  return 0;
}

uint32_t BK_TZEnum(BK_TZRULES rules, uint32_t operation, char* zone_id,
                   uint32_t id_size, char* name, uint32_t name_size,
                   char* country, uint32_t country_size, uint32_t* end) {
  // Outputs are cleared before any check, so an error or the end of the walk leaves empty texts
  // behind.
  ClearText(zone_id, id_size);
  ClearText(name, name_size);
  ClearText(country, country_size);
  if (end) *end = 0;
  if (operation != BK_TZ_ENUM_FIRST && operation != BK_TZ_ENUM_NEXT)
    return BK_TZ_BAD_ENUM_OP;
  if (rules == nullptr) return BK_LIST_NOTFOUND;
  char id[BK_TZ_ID_SIZE];
  BK_TZZONE zone;
  // No position is passed in, so the list keeps it: walks over the same rules share one position,
  // and a walk starts with BK_TZ_ENUM_FIRST.
  uint32_t code = operation == BK_TZ_ENUM_FIRST
                      ? BK_ListGetFirst(*rules, id, &zone)
                      : BK_ListGetNext(*rules, id, &zone);
  if (code == BK_LIST_EOL) {
    if (end) *end = 1;
    return 0;
  }
  if (code != 0) return code;
  if (zone_id) BK_StrNCopy(zone_id, id, id_size);
  if (name) BK_StrNCopy(name, zone.name, name_size);
  if (country) BK_StrNCopy(country, zone.country, country_size);
  return 0;
}

uint32_t BK_TZGetInfo(BK_TZRULES rules, const char* zone_id, char* name,
                      uint32_t name_size, char* country,
                      uint32_t country_size) {
  ClearText(name, name_size);
  ClearText(country, country_size);
  BK_TZZONE zone;
  if (GetZone(rules, zone_id, &zone) != 0) return BK_TZ_NO_ZONE;
  if (name) BK_StrNCopy(name, zone.name, name_size);
  if (country) BK_StrNCopy(country, zone.country, country_size);
  return 0;
}

uint32_t BK_TZGetLocalType(BK_TZRULES rules, const char* zone_id,
                           uint32_t* type, uint32_t local) {
  uint32_t own = 0;
  int32_t smaller = 0, larger = 0;
  uint32_t code = Classify(rules, zone_id, local, &own, &smaller, &larger);
  if (code == 0 && type) *type = own;
  return code;
}

uint32_t BK_TZFromLocalTimeToUTC(BK_TZRULES rules, const char* zone_id,
                                 uint32_t* utc, uint32_t local, uint32_t type) {
  int32_t offset = 0;
  uint32_t resolved = 0;
  uint32_t code = OffsetFor(rules, zone_id, local, type, &offset, &resolved);
  if (code != 0) return code;
  // The addition wraps modulo 2^32, so a negative offset subtracts: local 180 with offset -120
  // gives 60.
  if (utc) *utc = local + static_cast<uint32_t>(offset);
  return 0;
}

uint32_t BK_TZFromUTCToLocalTime(BK_TZRULES rules, const char* zone_id,
                                 uint32_t* local, uint32_t* type, uint32_t utc,
                                 char* abbreviation, uint32_t size) {
  ClearText(abbreviation, size);
  if (zone_id == nullptr) return BK_LIST_NOTFOUND;
  // The first guess reads the UTC time as standard time, using the offset in the zone id. The
  // guess serves to find the type; the result is computed from utc and the rule's offset.
  int32_t s = IdOffset(zone_id, nullptr);
  uint32_t own = 0;
  int32_t smaller = 0, larger = 0;
  uint32_t code = Classify(rules, zone_id, utc - static_cast<uint32_t>(s),
                           &own, &smaller, &larger);
  if (code == BK_TZ_NONEXISTENT) {
    // A guess in the skipped hour means daylight time has just begun. With s = -60, UTC 01:00
    // reads as 02:00, which does not exist; s = -120 reads as 03:00, which is daylight time.
    s -= 60;
    code = Classify(rules, zone_id, utc - static_cast<uint32_t>(s), &own,
                    &smaller, &larger);
  }
  if (code != 0) return code;
  if (own == BK_TZ_REPEATED) {
    // The standard reading lies in the repeated hour, so the switch back has already happened.
    // Moving the guess two hours on puts it past that hour, where its own type is standard: 02:30
    // becomes 04:30, while the result is still 02:30.
    s -= 120;
    own = BK_TZ_STANDARD;
  }
  int32_t offset = 0;
  uint32_t resolved = 0;
  code = OffsetFor(rules, zone_id, utc - static_cast<uint32_t>(s), own,
                   &offset, &resolved);
  if (code != 0) return code;
  if (local) *local = utc - static_cast<uint32_t>(offset);
  if (type) *type = resolved;
  Abbreviation(zone_id, resolved, abbreviation, size);
  return 0;
}
