// Yearly items begun before the agenda's first year: their dates move on by
// whole repeat periods into the years the agenda holds.
#include "lib/vobject/vcal_early.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/vobject/vcal_arena.h"
#include "lib/vobject/vcal_text.h"

namespace {

// Shifts yearly items that start before 1991 by whole repeat periods. The RRULE line is parsed
// into a YearlyRule, then candidate start years are tried through vCal_ConvertDateStrToMinute
// until one gives a real date. The repeats passed over come off the count and the rule's end date
// is compared with the new start. Only after all these checks are the lines changed, so a refusal
// leaves the item as it was.
constexpr int kFirstYear = 1991;

bool LineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }
bool Blank(char c) { return c == ' ' || c == '\t'; }

// Offset of the date-time token (8 digits, 'T', 6 digits) that starts the
// value, or -1.
long DateAt(const char* text) {
  // Only the text after the first colon is looked at, so in a line with several values just the
  // first date is found.
  const char* colon = strchr(text, ':');
  if (colon == nullptr) return -1;
  const char* p = colon + 1;
  while (Blank(*p)) ++p;
  for (int i = 0; i < 15; ++i) {
    if (i == 8 ? vCal_Upper(p[i]) != 'T' : !vCal_IsDigit(p[i])) return -1;
  }
  return p - text;
}

int YearAt(const char* text, long at) {
  int year = 0;
  for (int i = 0; i < 4; ++i) year = year * 10 + (text[at + i] - '0');
  return year;
}

// Exactly four digits are overwritten, so the line keeps its length and needs no new memory. The
// year must lie in 0 to 9999.
void PutYear(char* text, long at, int year) {
  char digits[24];
  snprintf(digits, sizeof(digits), "%04d", year);
  memcpy(text + at, digits, 4);
}

// countAt and countLength refer to the line as it was parsed and no longer fit once that line is
// replaced.
struct YearlyRule {
  int interval = 0;
  long listed = 0;       // months or days the rule names
  long count = -1;       // the '#' count; -1 without one
  size_t countAt = 0;    // offset and length of its digits
  size_t countLength = 0;
  std::string end;       // the end date token, if any
};

// Example: RRULE:YM2 3 6 #10 gives interval 2, listed 2 and count 10.
bool ReadYearlyRule(const char* text, YearlyRule* rule) {
  const char* colon = strchr(text, ':');
  if (colon == nullptr) return false;
  const char* p = colon + 1;
  while (Blank(*p)) ++p;
  if (vCal_Upper(p[0]) != 'Y' || (vCal_Upper(p[1]) != 'M' && vCal_Upper(p[1]) != 'D'))
    return false;
  p += 2;
  if (!vCal_IsDigit(*p)) return false;
  long interval = 0;
  while (vCal_IsDigit(*p)) {
    // Once the value reaches 1000 further digits are passed over without being added, which
    // prevents overflow; the check below then refuses the rule.
    if (interval < 1000) interval = interval * 10 + (*p - '0');
    ++p;
  }
  if (interval < 1 || interval >= 1000) return false;
  rule->interval = static_cast<int>(interval);
  for (;;) {
    while (Blank(*p)) ++p;
    if (LineEnd(*p)) break;
    const char* token = p;
    while (!Blank(*p) && !LineEnd(*p)) ++p;
    size_t length = static_cast<size_t>(p - token);
    if (token[0] == '#') {
      long count = 0;
      for (size_t i = 1; i < length; ++i) {
        if (!vCal_IsDigit(token[i])) return false;
        if (count < 100000) count = count * 10 + (token[i] - '0');
      }
      rule->count = count;
      rule->countAt = static_cast<size_t>(token + 1 - text);
      rule->countLength = length - 1;
    } else if (length >= 15 && vCal_Upper(token[8]) == 'T') {
      // A trailing Z is dropped, so the token has the same 15 characters as the start it is
      // compared with.
      rule->end.assign(token, 15);
    } else {
      ++rule->listed;
    }
  }
  // A rule that names no month or day still repeats once in each period.
  if (rule->listed == 0) rule->listed = 1;
  return true;
}

PropertyNode* Find(VEventNode* item, uint16_t id) {
  for (PropertyNode* n = item->properties; n != nullptr; n = n->next)
    if (n->id == id && n->text != nullptr) return n;
  return nullptr;
}

// The rule's own end date is not moved: the series still ends on the same day.
bool Moves(uint16_t id) {
  switch (id) {
    case VCAL_P_DTSTART: case VCAL_P_DTEND: case VCAL_P_DUE:
    case VCAL_P_AALARM: case VCAL_P_DALARM: case VCAL_P_MALARM: case VCAL_P_PALARM:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool vCal_MoveYearlyItemIntoRange(VEventNode* item, uint32_t* code, vCalArena* arena) {
  *code = 0;
  if (item == nullptr) return false;
  PropertyNode* ruleNode = Find(item, VCAL_P_RRULE);
  PropertyNode* startNode = Find(item, VCAL_P_DTSTART);
  if (ruleNode == nullptr || startNode == nullptr) return false;
  YearlyRule rule;
  if (!ReadYearlyRule(ruleNode->text, &rule)) return false;
  const long at = DateAt(startNode->text);
  if (at < 0) return false;
  const int startYear = YearAt(startNode->text, at);
  if (startYear >= kFirstYear) return false;

  // The first period from 1991 whose date exists (29 February needs a
  // leap year).
  long periods = (kFirstYear - startYear + rule.interval - 1) / rule.interval;
  std::string moved(startNode->text + at, 15);
  bool found = false;
  // Example: a 1981 start with interval 4 begins at (10 + 3) / 4 = 3 periods, which is 1993. A
  // yearly 29 February from 1988 fails for 1991 and succeeds for 1992. A day that exists in no
  // year, such as 31 February, uses up the tries.
  for (int tries = 0; tries < 8 && !found; ++tries, ++periods) {
    const long year = startYear + periods * rule.interval;
    if (year < 0 || year > 9999) return false;
    char digits[24];
    snprintf(digits, sizeof(digits), "%04ld", year);
    moved.replace(0, 4, digits, 4);
    uint32_t minutes = 0;
    const uint32_t rc = vCal_ConvertDateStrToMinute(moved.c_str(), &minutes, nullptr, nullptr);
    // The first year tried is never before 1991, so this code means the dates have run past 2037.
    if (rc == VCAL_BAD_YEAR) return false;
    if (rc == 0) found = true;
  }
  if (!found) return false;
  --periods;  // the loop stepped once past the period found

  long remaining = rule.count;
  if (rule.count > 0) {
    // Example: #20 from 1981 with interval 1 has 10 periods behind it. With one month listed 10
    // repeats remain; with two, none do and the item is refused. A count of 0 or none at all is
    // not reduced.
    remaining = rule.count - periods * rule.listed;
    if (remaining <= 0) return false;
  }
  if (!rule.end.empty() && rule.end.compare(0, 15, moved, 0, 15) < 0) return false;

  // The count is rebuilt first: nothing changes when that fails.
  if (rule.count > 0) {
    std::string text(ruleNode->text);
    text.replace(rule.countAt, rule.countLength, std::to_string(remaining));
    char* copy = arena != nullptr ? vCal_ArenaText(arena, text.data(), text.size())
                                   : static_cast<char*>(malloc(text.size() + 1));
    if (copy == nullptr) {
      *code = VCAL_NO_MEMORY;
      return false;
    }
    if (arena != nullptr) {
      ruleNode->text = copy;  // the old line stays in the block memory
    } else {
      memcpy(copy, text.c_str(), text.size() + 1);
      vCal_ReplacePropertyText(ruleNode, copy);
    }
  }
  const int years = static_cast<int>(periods * rule.interval);
  // Every line moves by the same number of years, so an event from 31 December 1981 to 1 January
  // 1982 moved by 10 still runs across New Year, from 1991 into 1992.
  for (PropertyNode* n = item->properties; n != nullptr; n = n->next) {
    if (!Moves(n->id) || n->text == nullptr) continue;
    const long dateAt = DateAt(n->text);
    if (dateAt < 0) continue;
    const int year = YearAt(n->text, dateAt) + years;
    if (year <= 9999) PutYear(n->text, dateAt, year);
  }
  return true;
}
