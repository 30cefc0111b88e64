// Parse-tree items to flat item records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/api/velapi_event.h"
#include "lib/base/bk_date.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_charset.h"
#include "lib/vobject/vcal_convert.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_recur.h"
#include "lib/vobject/vcal_text.h"
#include "lib/vobject/vcal_validate.h"

namespace {

// The position after the first ':' (stopping at LF and the end), or false.
bool ValueAt(const char* line, uint32_t* pos) {
  const char* s = line;
  while (*s != '\0' && *s != '\n' && *s != ':') ++s;
  // Without a colon *pos is left untouched, so callers must test the result before they use it.
  if (*s != ':') return false;
  *pos = static_cast<uint32_t>(s - line) + 1;
  return true;
}

// Logs and hands back the same code, so that a reader can refuse a line in a single return
// statement.
uint32_t Malformed(const char* text) {
  WriteErrLog(2, VCAL_BAD_PROPERTY, text);
  return VCAL_BAD_PROPERTY;
}

// The value of one hex digit in either case, or -1, which DecodeQP takes as a broken escape.
int Hex(char c) {
  c = vCal_Upper(c);
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Quoted-printable decoding of text in place.
void DecodeQP(char* text) {
  // Decoding in place works because out cannot overtake s: each round writes at most one character
  // and reads at least one.
  char* out = text;
  for (const char* s = text; *s != '\0';) {
    if (*s != '=') {
      *out++ = *s++;
      continue;
    }
    if (s[1] == '\0' || s[2] == '\0') {  // a cut escape: the '=' is dropped
      ++s;
      continue;
    }
    int hi = Hex(s[1]), lo = Hex(s[2]);
    // An escape with a bad digit, or one for a control character other than tab, CR and LF,
    // becomes '^'. "=41" gives 4 * 16 + 1 = 65, an 'A'; "=00" gives '^', so an escape cannot end
    // the text early.
    char c = '^';
    if (hi >= 0 && lo >= 0) {
      int v = hi * 16 + lo;
      if (v == '\t' || v == '\r' || v == '\n' || (v >= 0x20 && v != 0x7F))
        c = static_cast<char>(v);
    }
    // A CR just before the LF is taken back, so "=0D=0A" leaves a single '\n'. The test against
    // text keeps out[-1] inside the buffer.
    if (c == '\n' && out > text && out[-1] == '\r') --out;
    *out++ = c;
    s += 3;
  }
  *out = '\0';
}

}  // namespace

// Adds the line's value to *owned, then decodes and converts just the added part. The text may
// already hold values of earlier lines with the same property, as when an item has two ATTENDEE
// lines.
uint32_t vCal_mallocCopy2ndStrValueInFirst_QP(char** owned, const char* line,
                                              bool otherProgram) {
  // Where the new value will start: behind the old text and one separator, so 4 when *owned is
  // "abc", and 0 when there is no text yet. Starting at 0 each time would decode the earlier
  // values twice.
  size_t old = *owned != nullptr ? strlen(*owned) + 1 : 0;
  uint32_t code = vCal_mallocCopy2ndStrValueInFirst(owned, line);
  if (code != 0) return code;
  uint32_t encoding = 0;
  vCal_GetEncoding(&encoding, line);
  // Escapes must be undone before the character set is looked at: "=C3=A9" is plain ASCII until it
  // is decoded into the two bytes that become one Latin-1 letter.
  if (encoding == 1) DecodeQP(*owned + old);
  vCal_TextInProgramCharset(*owned + old, line, otherProgram);
  return 0;
}

// Puts each value on its own line. It runs over the whole text after every RESOURCES line, which
// does no harm to the values already split. A null text is accepted.
uint32_t FormatMultiValueProperty(char* owned) {
  for (char* s = owned; s != nullptr && *s != '\0'; ++s)
    if (*s == ';') *s = '\n';
  return 0;
}

uint32_t GetVelapiTimeFromStr(uint32_t* minutes, const char* line,
                              const char* daylight, int32_t offset) {
  uint32_t pos = 0;
  if (!ValueAt(line, &pos)) return Malformed("GetVelapiTimeFromStr (property str)");
  char token[VCAL_TOKEN_SIZE];
  vCal_CopyToken(token, line, &pos);
  // The offset is passed by address, but it is this call's own copy, so the caller's value stays
  // the same for the next property.
  uint32_t code = vCal_ConvertDateStrToMinute(token, minutes, daylight, &offset);
  if (code != 0)
    WriteErrLog(2, code, "GetVelapiTimeFromStr: vCal_ConvertDateStrToMinute");
  return code;
}

uint32_t GetAlarmFromStr(AlarmTime* alarm, const char* line,
                         const char* daylight, int32_t offset) {
  uint32_t pos = 0;
  if (!ValueAt(line, &pos)) return Malformed("GetAlarmFromStr (property str)");
  char word[64];
  // One word is taken from the value, the time the alarm runs; what follows it on the line is not
  // read.
  vCal_CopyWord(word, sizeof(word), line, &pos);
  uint32_t code =
      vCal_ConvertDateStrToMinute(word, &alarm->runTime, daylight, &offset);
  if (code != 0)
    WriteErrLog(2, code, "GetAlarmFromStr: vCal_ConvertDateStrToMinute");
  return code;
}

// Appends one cell for each date of the line. The head is a fixed cell inside the record whose own
// minutes are not set here; the dates start at head->next.
uint32_t GetMultiVelapiTimeFromStr(TimeCell* head, const char* line,
                                   const char* daylight, int32_t offset) {
  uint32_t pos = 0;
  if (!ValueAt(line, &pos))
    return Malformed("GetMultiVelapiTimeFromStr (property str)");
  // Goes to the end of the chain first, so a second EXDATE or RDATE line adds to the dates of the
  // first instead of replacing them.
  TimeCell** link = &head->next;
  while (*link != nullptr) link = &(*link)->next;
  for (;;) {
    char token[VCAL_TOKEN_SIZE];
    vCal_CopyToken(token, line, &pos);
    uint32_t minutes = 0;
    uint32_t code = vCal_ConvertDateStrToMinute(token, &minutes, daylight,
                                                &offset);
    // Cells linked before a bad date stay in the chain and are released with the record.
    if (code != 0) {
      WriteErrLog(2, code, "GetMultiVelapiTimeFromStr: vCal_ConvertDateStrToMinute");
      return code;
    }
    TimeCell* cell = static_cast<TimeCell*>(calloc(1, sizeof(TimeCell)));
    if (cell == nullptr) {
      WriteErrLog(2, VCAL_NO_MEMORY, "GetMultiVelapiTimeFromStr (malloc)");
      return VCAL_NO_MEMORY;
    }
    cell->minutes = minutes;
    *link = cell;
    link = &cell->next;
    // A ';' directly after the token promises another date; any other character ends the list with
    // success.
    if (line[pos] != ';') return 0;
    ++pos;
  }
}

// Maps the category words to one number, reading from left to right. HOLIDAY and MISCELLANEOUS end
// the reading at once, while the day event words are just remembered. "VACATION;HOLIDAY" gives 1,
// "VACATION;MISCELLANEOUS" gives 4, and a list of unknown words gives 0.
uint32_t GetCategories(uint16_t* category, const char* line) {
  uint32_t pos = 0;
  if (!ValueAt(line, &pos)) return Malformed("GetCategories (property str)");
  bool dayEvent = false;
  for (;;) {
    char word[128];
    bool ended = vCal_CopyWord(word, sizeof(word), line, &pos);
    if (strcmp(word, "HOLIDAY") == 0) {
      *category = 1;
      return 0;
    }
    if (strcmp(word, "SICK DAY") == 0 || strcmp(word, "SPECIAL OCCASION") == 0 ||
        strcmp(word, "TRAVEL") == 0 || strcmp(word, "VACATION") == 0)
      dayEvent = true;
    if (strcmp(word, "MISCELLANEOUS") == 0) {
      *category = dayEvent ? 4 : 3;
      return 0;
    }
    if (ended) break;
    // Steps over the separator the word stopped at; the test above has already ruled out the end
    // of the line.
    ++pos;
  }
  *category = dayEvent ? 4 : 0;
  return 0;
}

// Events and to-dos number the levels in opposite directions: PUBLIC is 3 for an event and 1 for a
// to-do, CONFIDENTIAL the reverse, and PRIVATE is 2 for both.
uint32_t GetClass(uint32_t* level, const char* line, uint16_t kind) {
  uint32_t pos = 0;
  if (!ValueAt(line, &pos)) return Malformed("GetClass (property str)");
  bool event = kind == VCAL_ITEM_EVENT;
  if (vCal_MatchKeyword(line, "CLASS", "PUBLIC"))
    *level = event ? 3 : 1;
  else if (vCal_MatchKeyword(line, "CLASS", "PRIVATE"))
    *level = 2;
  else if (vCal_MatchKeyword(line, "CLASS", "CONFIDENTIAL"))
    *level = event ? 1 : 3;
  else {
    // An unknown class fails the conversion of the whole item, which the walk then passes over.
    WriteErrLog(2, VCAL_BAD_CLASS, "GetClass");
    return VCAL_BAD_CLASS;
  }
  return 0;
}

// Reads a priority written as a number or as a letter, after skipping blanks and signs in front of
// it. A letter continues after the digits: 'A' is 10, 'B' is 11.
uint32_t GetPriorityFromStr(uint32_t* priority, const char* line,
                            uint16_t kind) {
  uint32_t pos = 0;
  if (!ValueAt(line, &pos)) return Malformed("GetPriorityFromStr (property str)");
  while (!vCal_IsLineEnd(line[pos]) && !vCal_IsAlnum(line[pos])) ++pos;
  if (!vCal_IsAlnum(line[pos]))
    return Malformed("GetPriorityFromStr (no value)");
  uint32_t value = 0;
  if (vCal_IsDigit(line[pos])) {
    // At most three digits are taken, which keeps the value at 999 or below: "1234" gives 123.
    for (int n = 0; n < 3 && vCal_IsDigit(line[pos]); ++n)
      value = value * 10 + static_cast<uint32_t>(line[pos++] - '0');
  } else {
    value = static_cast<uint32_t>(vCal_Upper(line[pos]) - 'A' + 10);
  }
  // Event priorities are held one lower than written, so 1 becomes 0. A written 0 stays 0, since
  // the unsigned value would wrap around.
  if (kind == VCAL_ITEM_EVENT && value != 0) --value;
  *priority = value;
  return 0;
}

uint32_t GetStatus(char* status, const char* line) {
  uint32_t pos = 0;
  if (!ValueAt(line, &pos)) return Malformed("GetStatus (property str)");
  // The word is cut to the size of the record's status field.
  vCal_CopyWord(status, VCAL_STATUS_SIZE, line, &pos);
  return 0;
}

// Takes the first run of digits in the value and ignores what stands before and after it, so "#12
// x" gives 12.
uint32_t GetNumberFromStr(uint32_t* number, const char* line) {
  uint32_t pos = 0;
  if (!ValueAt(line, &pos)) return Malformed("GetNumberFromStr (property str)");
  while (!vCal_IsLineEnd(line[pos]) && !vCal_IsDigit(line[pos])) ++pos;
  if (!vCal_IsDigit(line[pos])) return Malformed("GetNumberFromStr (no value)");
  uint32_t value = 0;
  while (vCal_IsDigit(line[pos]))
    value = value * 10 + static_cast<uint32_t>(line[pos++] - '0');
  *number = value;
  return 0;
}

// The day number of the date written in a DTSTART line, 0 when unreadable.
static uint16_t WrittenDay(const char* line) {
  uint32_t pos = 0;
  if (!ValueAt(line, &pos)) return 0;
  char token[VCAL_TOKEN_SIZE];
  // The date is taken as written, with no zone offset applied. DtStart may fall on a neighbouring
  // day after its conversion, and vCal_RecurStartMinute needs the difference.
  vCal_CopyToken(token, line, &pos);
  BK_DATE date;
  if (!ParseRuleDate(token, &date)) return 0;
  uint16_t id = 0;
  BK_DateCalcDayId(&date, &id);
  return id;
}

// Fills a flat record from one tree item: each property line goes to its reader, then the all-day
// rule and the recurrence rules are applied, which need several properties at once. The first line
// that fails ends the conversion. The record may then be partly filled and own memory, so the
// caller has to release it on failure too.
uint32_t ChangeFormatPTreeToOmbrel(const VEventNode* item, uint16_t kind,
                                   PropertyParam* param, const char* daylight,
                                   int32_t offset) {
  if (kind != VCAL_ITEM_EVENT && kind != VCAL_ITEM_TODO) {
    WriteErrLog(2, VCAL_BAD_KIND, "ChangeFormatPTreeToOmbrel (no type)");
    return VCAL_BAD_KIND;
  }
  if (item == nullptr || param == nullptr) {
    WriteErrLog(2, VCAL_NO_PARAM, "ChangeFormatPTreeToOmbrel (args)");
    return VCAL_NO_PARAM;
  }
  vCal_ClearPropertyParam(param);
  const bool other = item->otherProgram != 0;
  param->ItemType = kind;
  // Starts with the presence flags found by the parser; the steps after the loop correct those
  // that the values do not bear out.
  param->Present = item->present;
  const char* rrule = nullptr;
  const char* exrule = nullptr;
  const char* dtstart = nullptr;
  for (const PropertyNode* p = item->properties; p != nullptr; p = p->next) {
    const char* line = p->text;
    if (line == nullptr || vCal_EmptyMeansAbsent(p)) continue;
    uint32_t code = 0;
    // Names the current property for the log entry written when its reader fails.
    const char* step = "";
    switch (p->id) {
      case VCAL_P_AALARM:
        code = GetAlarmFromStr(&param->AAlarm, line, daylight, offset);
        step = "GetAlarmFromStr 1";
        break;
      case VCAL_P_DALARM:
        code = GetAlarmFromStr(&param->DAlarm, line, daylight, offset);
        step = "GetAlarmFromStr 2";
        break;
      case VCAL_P_ATTACH:
        code = vCal_mallocCopy2ndStrValueInFirst_QP(&param->Attach, line, other);
        step = "ATTACH";
        break;
      case VCAL_P_ATTENDEE:
        code = vCal_mallocCopy2ndStrValueInFirst_QP(&param->Attendee, line, other);
        step = "ATTENDEE";
        break;
      case VCAL_P_CATEGORIES:
        code = GetCategories(&param->Category, line);
        step = "GetCategories";
        break;
      case VCAL_P_CLASS:
        code = GetClass(&param->Class, line, kind);
        step = "GetCLass";
        break;
      case VCAL_P_COMPLETED:
        code = GetVelapiTimeFromStr(&param->Completed, line, daylight, offset);
        step = "COMPLETED";
        break;
      case VCAL_P_DCREATED:
        code = GetVelapiTimeFromStr(&param->DCreated, line, daylight, offset);
        step = "DCREATED";
        break;
      case VCAL_P_DESCRIPTION:
        code = vCal_mallocCopy2ndStrValueInFirst_QP(&param->Description, line, other);
        step = "DESCRIPTION";
        break;
      case VCAL_P_DUE:
        code = GetVelapiTimeFromStr(&param->Due, line, daylight, offset);
        step = "DUE";
        break;
      case VCAL_P_DTEND:
        code = GetVelapiTimeFromStr(&param->DtEnd, line, daylight, offset);
        step = "DTEND";
        break;
      case VCAL_P_DTSTART:
        code = GetVelapiTimeFromStr(&param->DtStart, line, daylight, offset);
        // The line itself is kept as well, because expanding RRULE and EXRULE starts from the
        // written date.
        dtstart = line;
        param->StartDayWritten = WrittenDay(line);
        step = "DTSTART";
        break;
      case VCAL_P_EXDATE:
        code = GetMultiVelapiTimeFromStr(&param->ExDate, line, daylight, offset);
        step = "EXDATE";
        break;
      case VCAL_P_LOCATION:
        code = vCal_mallocCopy2ndStrValueInFirst_QP(&param->Location, line, other);
        step = "LOCATION";
        break;
      case VCAL_P_PRIORITY:
        code = GetPriorityFromStr(&param->Priority, line, kind);
        step = "GetPriorityFromStr";
        break;
      case VCAL_P_RDATE:
        code = GetMultiVelapiTimeFromStr(&param->RDate, line, daylight, offset);
        step = "RDATE";
        break;
      case VCAL_P_RELATED_TO:
        code = vCal_mallocCopy2ndStrValueInFirst_QP(&param->RelatedTo, line, other);
        step = "RELATED-TO";
        break;
      case VCAL_P_RESOURCES:
        code = vCal_mallocCopy2ndStrValueInFirst_QP(&param->Resources, line, other);
        // Runs after decoding, so a ';' that came from an escape also becomes a line break.
        if (code == 0) FormatMultiValueProperty(param->Resources);
        step = "RESOURCES";
        break;
      case VCAL_P_RNUM:
        code = GetNumberFromStr(&param->RNum, line);
        step = "GetNumberFromStr";
        break;
      case VCAL_P_RRULE:
        // Only remembered here: DTSTART may come later in the item than the rule that depends on
        // it.
        rrule = line;
        break;
      case VCAL_P_STATUS:
        code = GetStatus(param->Status, line);
        step = "GetStatus";
        break;
      case VCAL_P_SUMMARY:
        code = vCal_mallocCopy2ndStrValueInFirst_QP(&param->Summary, line, other);
        step = "SUMMARY";
        break;
      case VCAL_P_EXRULE:
        exrule = line;
        break;
      default:
        break;
    }
    if (code != 0) {
      char text[96];
      snprintf(text, sizeof(text), "ChangeFormatPTreeToOmbrel: %s", step);
      WriteErrLog(2, code, text);
      return code;
    }
  }
  // An event whose start was written as a date without a time, and whose
  // end too or not at all, is an all-day item: a day event (unless its
  // categories make it a holiday or a daily note) lasting its days, one day
  // when no end is given.
  const uint8_t* slot = param->Present.slot;
  if (kind == VCAL_ITEM_EVENT && (item->dateOnly & VCAL_DATE_ONLY_START) != 0 &&
      slot[VCAL_S_DTSTART] &&
      (!slot[VCAL_S_DTEND] || (item->dateOnly & VCAL_DATE_ONLY_END) != 0)) {
    if (!slot[VCAL_S_DTEND]) {
      // Times count in minutes, so 1440 is one day: a start at 14400 gets the end 15840. The flag
      // must be set with it, or the end would be taken as missing later.
      param->DtEnd = param->DtStart + 1440;
      param->Present.slot[VCAL_S_DTEND] = 1;
    }
    // Category has a meaning only when its flag is set, hence the flag is tested first.
    if (!slot[VCAL_S_CATEGORIES] || param->Category == EVENT_CLASS_NORMAL) {
      param->Category = EVENT_CLASS_DAY_EVENT;
      param->Present.slot[VCAL_S_CATEGORIES] = 1;
    }
  }
  uint32_t valid = 0;
  uint32_t code = 0;
  if (rrule != nullptr && dtstart != nullptr) {
    code = vCal_GenerateDateFromRrule(&param->RRuleDates, rrule, dtstart,
                                      &valid);
    // A rule that yields no valid dates makes the item a single one. The exceptions go with it,
    // and the cleared EXRULE flag also keeps the next step from expanding them.
    if (code == 0 && !valid) {
      param->Present.slot[VCAL_S_RRULE] = 0;
      param->Present.slot[VCAL_S_EXRULE] = 0;
    }
  }
  if (code == 0 && param->Present.slot[VCAL_S_EXRULE] && exrule != nullptr &&
      dtstart != nullptr) {
    code = vCal_GenerateDateFromRrule(&param->ExRuleDates, exrule, dtstart,
                                      &valid);
    // An unusable EXRULE drops just the exceptions; the repetition itself stays.
    if (code == 0 && !valid) param->Present.slot[VCAL_S_EXRULE] = 0;
  }
  // A failed expansion is logged but does not return yet, so that the UID flag below is put right
  // in this case too.
  if (code != 0)
    WriteErrLog(2, code, "ChangeFormatPTreeToOmbrel: vCal_GenerateDateFromRrule 1");
  // The UID text is filled on the export side only: an item read here has
  // none, and its record must not claim one (writing it out again would
  // fail on the missing text).
  if (param->Uid == nullptr) param->Present.slot[VCAL_S_UID] = 0;
  return code;
}

namespace {

// Letters of one ';' field.
std::string Letters(const char* s) {
  // Signs, digits and blanks are left out, so a zone name cannot bring in characters that the rule
  // text would read as part of the offset.
  std::string out;
  for (; *s != ';' && !vCal_IsLineEnd(*s); ++s)
    if (vCal_IsAlpha(*s)) out += *s;
  return out;
}

// At the end of the line it returns that same end, so calls can be chained over missing fields and
// give empty ones.
const char* NextField(const char* s) {
  while (*s != ';' && !vCal_IsLineEnd(*s)) ++s;
  return *s == ';' ? s + 1 : s;
}

// Reads a zone as signed minutes, in the forms +hh, +hhmm and +hh:mm. "+0530" is read as 530,
// split into 5 and 30, and gives 330; "-5:30" gives -330. *offset is written only on success.
uint32_t ZoneOffset(const char* line, int32_t* offset) {
  const char* s = line;
  while (*s != '\0' && *s != '+' && *s != '-' && !vCal_IsDigit(*s)) ++s;
  bool negative = *s == '-';
  if (*s == '+' || *s == '-') ++s;
  int32_t hours = 0, minutes = 0;
  int n = 0;
  while (vCal_IsDigit(*s) && n < 4) hours = hours * 10 + (*s++ - '0'), ++n;
  if (n == 4 && *s != ':') {
    // +hhmm
    minutes = hours % 100;
    // The minutes are taken from the last two digits first, since this division drops them.
    hours /= 100;
  }
  // Remembers whether the number read last had any digits, so that a lone "+" and an unfinished
  // "+05:" are both refused.
  bool last = n > 0;
  if (*s == ':') {
    ++s;
    n = 0;
    while (vCal_IsDigit(*s) && n < 4) minutes = minutes * 10 + (*s++ - '0'), ++n;
    last = n > 0;
  }
  if (!last) return VCAL_BAD_PROPERTY;
  *offset = (negative ? -1 : 1) * (hours * 60 + minutes);
  return 0;
}

}  // namespace

// Collects the calendar's zone offset and its daylight rule as one text. With several usable lines
// the last one counts. *daylight must be null or made with malloc on entry, because it is freed
// when replaced; the caller frees the final one, also after an error.
uint32_t GetDayLightTZ(const PropertyNode* first, char** daylight,
                       int32_t* offset) {
  *offset = 0;
  for (const PropertyNode* p = first; p != nullptr; p = p->next) {
    if (p->text == nullptr) continue;
    // A TZ or DAYLIGHT line that cannot be used is logged and passed over:
    // it stops nothing after it.
    if (p->id == VCAL_P_TZ) {
      int32_t zone = 0;
      // A bad TZ line leaves the offset of an earlier good one in force.
      if (ZoneOffset(p->text, &zone) == 0) *offset = zone;
      else WriteErrLog(2, VCAL_BAD_PROPERTY, "GetDayLightTZ (TZ)");
      continue;
    }
    if (p->id != VCAL_P_DAYLIGHT) continue;
    uint32_t pos = 0;
    if (!vCal_FindValue(p->text, &pos)) {
      WriteErrLog(2, VCAL_BAD_PROPERTY, "GetDayLightTZ (DAYLIGHT)");
      continue;
    }
    char message[VCAL_MSG_SIZE];
    if (!vCal_MatchKeyword(p->text + pos, "TRUE", nullptr) ||
        !vCal_CheckDaylight(p->text, message, 0))
      continue;
    // The fields after TRUE are offset, start, end, standard name and summer name.
    // "TRUE;+02:00;start;end;CET;CEST" becomes "CET2:00CEST".
    const char* offsetField = NextField(p->text + pos);
    const char* startField = NextField(offsetField);
    const char* endField = NextField(startField);
    const char* standard = NextField(endField);
    const char* summer = NextField(standard);
    std::string text = Letters(standard);
    bool minus = false;
    for (const char* s = offsetField; s < standard; ++s) minus |= *s == '-';
    if (minus) text += '-';
    // The offset's hours without leading zeros ("0" for none), then its
    // colons and minutes.
    std::string hours, rest;
    bool colon = false;
    for (const char* s = offsetField; *s != ';' && !vCal_IsLineEnd(*s); ++s) {
      if (*s == ':') colon = true;
      if (!vCal_IsDigit(*s) && *s != ':') continue;
      // Everything from the first colon on goes to rest, where zeros must be kept: "+02:00" splits
      // into "2" and ":00".
      if (colon) rest += *s;
      else if (!(hours.empty() && *s == '0')) hours += *s;
    }
    text += hours.empty() ? "0" : hours;
    text += rest;
    text += Letters(summer);
    // Without names (DAYLIGHT:TRUE;+02;start;end;;, as phones write it) the
    // rule is valid and the text holds the offset alone.
    if (text.size() > 80) text.resize(80);
    // Room for the 80 characters the text was cut to and the NUL.
    char* out = static_cast<char*>(malloc(81));
    if (out == nullptr) {
      WriteErrLog(2, VCAL_NO_MEMORY, "GetDayLightTZ (malloc)");
      return VCAL_NO_MEMORY;
    }
    snprintf(out, 81, "%s", text.c_str());
    // The old rule is freed only once the new one exists, so *daylight stays valid when malloc
    // fails.
    free(*daylight);
    *daylight = out;
  }
  return 0;
}

// Prefers the calendar's offset, then the caller's, then 0. A calendar offset of 0 counts as none
// given, and one beyond the limit is passed over in the same way.
int32_t vCal_ChooseOffset(int32_t calendarOffset, const int32_t* fallback) {
  if (calendarOffset != 0 && calendarOffset <= static_cast<int32_t>(VCAL_OFFSET_MAX) &&
      calendarOffset >= -static_cast<int32_t>(VCAL_OFFSET_MAX))
    return calendarOffset;
  if (fallback != nullptr && *fallback <= static_cast<int32_t>(VCAL_OFFSET_MAX) &&
      *fallback >= -static_cast<int32_t>(VCAL_OFFSET_MAX))
    return *fallback;
  return 0;
}

// Puts an item's times in order with its start and returns 1 to keep it, 0 to refuse it. Values
// that do not fit are dropped by clearing their flag; the fields keep their contents, so readers
// must look at the flags.
uint32_t vCal_IsItemInRange(PropertyParam* param, uint16_t* counter,
                            uint16_t kind) {
  uint8_t* slot = param->Present.slot;
  // Without a start there is nothing to compare with, and the item is kept as it is.
  if (!slot[VCAL_S_DTSTART]) return 1;
  // An alarm has to run before the start; one at the very minute of the start is dropped too.
  if (slot[VCAL_S_AALARM] && param->AAlarm.runTime >= param->DtStart)
    slot[VCAL_S_AALARM] = 0;
  if (slot[VCAL_S_DALARM] && param->DAlarm.runTime >= param->DtStart)
    slot[VCAL_S_DALARM] = 0;
  if (kind == VCAL_ITEM_EVENT) {
    // An event without DTEND (valid vCalendar 1.0) or one that ends as it
    // starts is the shortest entry the agenda holds at its start: one
    // minute. One that ends before it starts is refused.
    if (!slot[VCAL_S_DTEND] || param->DtEnd == param->DtStart) {
      param->DtEnd = param->DtStart + 1;
      slot[VCAL_S_DTEND] = 1;
    }
    if (param->DtStart > param->DtEnd) {
      if (counter != nullptr && *counter > 0) --*counter;
      return 0;
    }
    return 1;
  }
  // A to-do is not refused for its times; it just loses those before its start. The flags need no
  // test, as clearing one that is not set changes nothing.
  if (param->DtStart > param->DtEnd) slot[VCAL_S_DTEND] = 0;
  if (param->DtStart > param->Completed) slot[VCAL_S_COMPLETED] = 0;
  if (param->DtStart > param->Due) slot[VCAL_S_DUE] = 0;
  return 1;
}

namespace {

// Converts items from the head of the list, or from the cursor, until one is accepted, and leaves
// the cursor behind it. The filled record then belongs to the caller. TZ and DAYLIGHT are read
// again on each call, so no zone state is kept between calls.
uint32_t Walk(VCalendarNode* calendar, PropertyParam* param,
              const int32_t* defaultOffset, VEventNode** out, bool todo,
              bool first) {
  if (calendar == nullptr) {
    WriteErrLog(2, VCAL_NO_CALENDAR, "vCal_GetFirstEvent (calendar)");
    return VCAL_NO_CALENDAR;
  }
  if (param == nullptr) {
    WriteErrLog(2, VCAL_NO_PARAM, "vCal_GetFirstEvent (property)");
    return VCAL_NO_PARAM;
  }
  char* daylight = nullptr;
  int32_t zone = 0;
  if (calendar->properties != nullptr) {
    uint32_t code = GetDayLightTZ(calendar->properties, &daylight, &zone);
    if (code != 0) {
      WriteErrLog(2, code, "vCal_GetFirstEvent: GetDayLightTZ");
      free(daylight);  // an earlier DAYLIGHT line may have made one
      return code;
    }
  }
  int32_t offset = vCal_ChooseOffset(zone, defaultOffset);
  uint16_t kind = todo ? VCAL_ITEM_TODO : VCAL_ITEM_EVENT;
  VEventNode* item = todo ? (first ? calendar->firstTodo : calendar->todoCursor)
                          : (first ? calendar->firstEvent : calendar->eventCursor);
  // Stays the result when the list runs out without an accepted item.
  uint32_t result = VCAL_NO_MORE;
  for (; item != nullptr; item = item->next) {
    if (!item->usable) continue;
    uint32_t code = ChangeFormatPTreeToOmbrel(item, kind, param, daylight, offset);
    // Lack of memory would hit the next items as well, so it ends the walk. The record is not
    // released on this path; BuildList does it for its own.
    if (code == VCAL_NO_MEMORY) {
      result = code;
      break;
    }
    // An item that cannot be converted (logged by the conversion) is
    // passed over like a refused one: one bad item does not end the walk.
    if (code == 0 && vCal_IsItemInRange(param, nullptr, kind)) {
      if (todo) {
        // The cursor goes to the following item, while current keeps the one just returned.
        calendar->todoCursor = item->next;
        calendar->currentTodo = item;
      } else {
        calendar->eventCursor = item->next;
        calendar->currentEvent = item;
      }
      if (out != nullptr) *out = item;
      result = 0;
      break;
    }
    // Must come before the next round, whose conversion clears the record and would lose the texts
    // and date chains it owns.
    vCal_ReleasePropertyParam(param);
  }
  // A first walk that finds nothing resets the cursor, so a following call for the next item does
  // not continue from an older walk.
  if (item == nullptr && first) {
    if (todo) calendar->todoCursor = nullptr;
    else calendar->eventCursor = nullptr;
  }
  free(daylight);
  return result;
}

// Walks the calendar into a new list of records, at most VCAL_LIST_MAX of them. A request for 0
// succeeds with a null list, a calendar without usable items with an empty one.
uint32_t BuildList(VCalendarNode* calendar, BK_LIST* list,
                   const int32_t* defaultOffset, uint32_t requested,
                   uint32_t* count, bool todo) {
  if (calendar == nullptr) {
    WriteErrLog(2, VCAL_NO_CALENDAR, "vCal_CreateEventPropertyParamHList (calendar)");
    return VCAL_NO_CALENDAR;
  }
  if (list == nullptr) {
    WriteErrLog(2, VCAL_NO_LIST, "vCal_CreateEventPropertyParamHList (list)");
    return VCAL_NO_LIST;
  }
  *list = nullptr;
  if (count != nullptr) *count = 0;
  if (requested > VCAL_LIST_MAX) requested = VCAL_LIST_MAX;
  if (requested == 0) return 0;
  uint32_t code = BK_ListCreate(list, 2, sizeof(PropertyParam), BK_LIST_PLAIN,
                                nullptr, nullptr);
  if (code != 0) return code;
  for (uint16_t id = 0; id < requested; ++id) {
    PropertyParam param{};
    code = Walk(calendar, &param, defaultOffset, nullptr, todo, id == 0);
    // Running out of items is the normal end; the walk has already released the records it passed
    // over.
    if (code == VCAL_NO_MORE) return 0;
    // Once added, the record's texts and chains belong to the list's element, so param is not
    // released after success.
    if (code == 0) code = BK_ListAddLast(*list, &id, &param);
    if (code != 0) {
      // The record did not get into the list and is released here. The list with the items added
      // so far stays in *list for the caller.
      vCal_ReleasePropertyParam(&param);
      return code;
    }
    if (count != nullptr) ++*count;
  }
  return 0;
}

}  // namespace

// Events and to-dos have separate cursors, so the two walks may be mixed without disturbing each
// other.
uint32_t vCal_GetFirstEvent(VCalendarNode* calendar, PropertyParam* param,
                            const int32_t* defaultOffset, VEventNode** item) {
  return Walk(calendar, param, defaultOffset, item, false, true);
}
uint32_t vCal_GetNextEvent(VCalendarNode* calendar, PropertyParam* param,
                           const int32_t* defaultOffset, VEventNode** item) {
  return Walk(calendar, param, defaultOffset, item, false, false);
}
uint32_t vCal_GetFirstTodo(VCalendarNode* calendar, PropertyParam* param,
                           const int32_t* defaultOffset, VEventNode** item) {
  return Walk(calendar, param, defaultOffset, item, true, true);
}
uint32_t vCal_GetNextTodo(VCalendarNode* calendar, PropertyParam* param,
                          const int32_t* defaultOffset, VEventNode** item) {
  return Walk(calendar, param, defaultOffset, item, true, false);
}

uint32_t vCal_CreateEventPropertyParamHList(VCalendarNode* calendar,
                                            BK_LIST* list,
                                            const int32_t* defaultOffset,
                                            uint32_t requested,
                                            uint32_t* count) {
  return BuildList(calendar, list, defaultOffset, requested, count, false);
}

uint32_t vCal_CreateTodoPropertyParamHList(VCalendarNode* calendar,
                                           BK_LIST* list,
                                           const int32_t* defaultOffset,
                                           uint32_t requested,
                                           uint32_t* count) {
  return BuildList(calendar, list, defaultOffset, requested, count, true);
}

// The start in minutes from midnight of the day as written, where day 1 begins at minute 0.
// DtStart 1500 with day 2 gives 60, with day 1 it gives 1500. The result can be negative: 2870
// with day 3 gives -10, hence the signed 64-bit arithmetic. Without a written day the remainder of
// DtStart is used.
int32_t vCal_RecurStartMinute(const PropertyParam* param) {
  if (param->StartDayWritten == 0) return static_cast<int32_t>(param->DtStart % 1440);
  return static_cast<int32_t>(static_cast<int64_t>(param->DtStart) -
                              (static_cast<int64_t>(param->StartDayWritten) - 1) * 1440);
}

uint32_t vCal_GetRecurDateList(const PropertyParam* param, uint32_t* flag,
                               BK_LIST* list) {
  if (param == nullptr) {
    WriteErrLog(2, VCAL_NO_PARAM, "vCal_GetRecurDateList (property)");
    return VCAL_NO_PARAM;
  }
  if (list == nullptr) {
    WriteErrLog(2, VCAL_NO_LIST, "vCal_GetRecurDateList (list)");
    return VCAL_NO_LIST;
  }
  *list = nullptr;
  if (flag != nullptr) *flag = 0;
  const uint8_t* slot = param->Present.slot;
  // An item without repetition is no error: the list stays null and the flag 0.
  if (!slot[VCAL_S_RDATE] && !slot[VCAL_S_RRULE]) return 0;
  uint32_t duration = param->DtEnd - param->DtStart;
  // Anything longer than a day is listed with an hour. This also catches an end before the start,
  // where the unsigned difference wraps to a huge number.
  if (duration > 1440) duration = 60;
  uint32_t code = GetRecurTimeList(list, &param->Present, param->RRuleDates,
                                   param->ExRuleDates, param->RDate.next,
                                   param->ExDate.next,
                                   vCal_RecurStartMinute(param), duration);
  if (code != 0) {
    WriteErrLog(2, code, "vCal_GetRecurDateList: GetRecurTimeList");
    return code;
  }
  uint32_t n = 0;
  BK_ListGetElemNum(*list, &n);
  // The flag reports whether dates are left, as the exceptions may have removed them all.
  if (flag != nullptr) *flag = n > 0 ? 1 : 0;
  return 0;
}
