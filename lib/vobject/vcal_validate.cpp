// Syntax checks of vCalendar property values and the presence bookkeeping
// of the nodes that hold them.
#include <cstring>

#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_internal.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_recur.h"
#include "lib/vobject/vcal_text.h"
#include "lib/vobject/vcal_validate.h"

namespace {

// The entries must be upper case, since IsListedWordAlone raises only the value before comparing.
// The lengths 4 and 9 are written out in vCal_CheckClass, vCal_CheckStatus and
// vCal_ValidatePropertyAt and have to change along with the lists.
const char* const kClassWords[] = {"PUBLIC", "PRIVATE", "CONFIDENTIAL", "X-"};
const char* const kStatusWords[] = {"ACCEPTED",  "NEEDS ACTION", "SENT",
                                    "TENTATIVE", "CONFIRMED",    "DECLINED",
                                    "COMPLETED", "DELEGATED",    "X-"};
constexpr uint32_t kWordSize = 128;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The bytes that stop a scan: NUL and the ones given.
struct StopTable {
  // Indexed by unsigned byte, so characters above 127 do not become negative indexes. NUL is a
  // stop in every table, which keeps a scan inside its string.
  bool stop[256] = {};
  explicit constexpr StopTable(const char* bytes) : stop() {
    stop[0] = true;
    for (; *bytes != '\0'; ++bytes) stop[static_cast<unsigned char>(*bytes)] = true;
  }
};

// The end of a property's name: ';', ':', NUL, CR or LF.
constexpr StopTable kNameEnd(";:\r\n");

// The value's position, or finding 17.
bool Value(const char* line, char* message, uint32_t lineNumber,
           uint32_t* pos) {
  if (vCal_FindValue(line, pos)) return true;
  vCal_Finding(message, VCAL_M_COLON, lineNumber);
  return false;
}

// Both characters must already be known as digits: '2' and '9' give 29, anything else a
// meaningless number.
inline uint32_t Two(const char* s) {
  return static_cast<uint32_t>(s[0] - '0') * 10 + static_cast<uint32_t>(s[1] - '0');
}

// The length of the date-time at s (8 digits, 'T', 6 digits and one more
// letter or digit, as 'Z') when it is one that vCal_CheckDateValue takes
// without a finding; 0 for any other text, which the full check then reads.
uint32_t PlainDateLength(const char* s) {
  // The characters are tested in order and the first misfit returns, so a short string is not read
  // past its NUL.
  for (int i = 0; i < 8; ++i)
    if (!vCal_IsDigit(s[i])) return 0;
  if (s[8] != 'T' && s[8] != 't') return 0;
  for (int i = 9; i < 15; ++i)
    if (!vCal_IsDigit(s[i])) return 0;
  uint32_t n = 15;
  // A letter or digit in the 16th place belongs to the token. If a 17th follows, the token is too
  // long for a date-time and the full check has to judge it.
  if (vCal_IsAlnum(s[15])) {
    if (vCal_IsAlnum(s[16])) return 0;
    n = 16;
  }
  const uint32_t year = Two(s) * 100 + Two(s + 2);
  const uint32_t month = Two(s + 4);
  const uint32_t day = Two(s + 6);
  // A 0 from here on is no verdict, only a referral to the full check, which then writes the right
  // finding. December 2037 is passed on in this way too.
  if (year < 1991 || year > 2037 || month < 1 || month > 12 || day < 1) return 0;
  if (year == 2037 && month == 12) return 0;
  static const uint8_t kLength[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Dividing by 4 is enough for leap years, because the only century year between 1991 and 2037 is
  // 2000, a leap year. For 19990230T101500Z the length is 28, day 30 exceeds it and the result is
  // 0; 19960229 passes with 29.
  const uint32_t length = kLength[month] + (month == 2 && year % 4 == 0 ? 1 : 0);
  if (day > length || Two(s + 9) > 23 || Two(s + 11) > 59) return 0;
  return n;
}

// A date-time token after *pos: finding 11 when empty, 2 or 26 when invalid.
bool DateToken(const char* line, uint32_t* pos, char* message,
               uint32_t lineNumber) {
  while (Blank(line[*pos])) ++*pos;
  // The short way for well-formed dates: *pos ends right behind the token, and the caller judges
  // the character found there.
  if (const uint32_t n = PlainDateLength(line + *pos)) {
    *pos += n;
    return true;
  }
  char token[VCAL_TOKEN_SIZE];
  // Kept because the copy moves *pos, while the finding has to name the place where the value
  // should have begun.
  uint32_t at = *pos;
  vCal_CopyToken(token, line, pos);
  if (token[0] == '\0') {
    vCal_FindingAt(message, VCAL_M_MISSING_VALUE, lineNumber,
                   static_cast<int32_t>(at));
    return false;
  }
  // The finding for an invalid date has been written by vCal_CheckDateValue, so callers just
  // return.
  return vCal_CheckDateValue(token, message, lineNumber) != 0;
}

// A word of the list after *pos: finding 11 when empty, the bad-value
// finding when not listed. *ended tells whether the value ends after it.
bool ListedWord(const char* line, uint32_t* pos, char* message,
                uint32_t lineNumber, const char* const* list, uint32_t count,
                bool* ended) {
  char word[kWordSize];
  while (Blank(line[*pos])) ++*pos;
  uint32_t at = *pos;
  *ended = vCal_CopyWord(word, sizeof(word), line, pos);
  if (word[0] == '\0') {
    vCal_FindingAt(message, VCAL_M_MISSING_VALUE, lineNumber,
                   static_cast<int32_t>(at));
    return false;
  }
  if (!vCal_IsWordInList(list, word, count)) {
    vCal_Finding(message, VCAL_M_BAD_VALUE, lineNumber);
    return false;
  }
  return true;
}

// Whether the value at pos is, after blanks, one of the listed words in any
// case and nothing more: what ListedWord takes and finds ended, told
// without the copy.
bool IsListedWordAlone(const char* line, uint32_t pos, const char* const* list,
                       uint32_t count) {
  while (Blank(line[pos])) ++pos;
  const char* value = line + pos;
  for (uint32_t i = 0; i < count && list[i] != nullptr; ++i) {
    const char* word = list[i];
    // The comparison stops at the first difference. The value's NUL differs from every letter of a
    // word, so the scan cannot leave the line.
    uint32_t n = 0;
    while (word[n] != '\0' && vCal_Upper(value[n]) == word[n]) ++n;
    // The value must end where the word ends: "private" at the end of a line matches PRIVATE,
    // "PUBLICX" does not match PUBLIC. An "X-" with more text after it fails here as well and goes
    // on to ListedWord.
    if (word[n] == '\0' && vCal_IsLineEnd(value[n])) return true;
  }
  return false;
}

// valuePos: the value's place when known (else 0), as in the two below.
uint32_t WordCheck(const char* line, char* message, uint32_t lineNumber,
                   const char* const* list, uint32_t count, uint32_t valuePos = 0) {
  // Zero can stand for "not known" because a value comes after a colon and so begins at 1 or
  // later.
  uint32_t pos = valuePos;
  if (pos == 0 && !Value(line, message, lineNumber, &pos)) return 0;
  // A hit settles the check without a copy. A miss proves nothing yet: ListedWord reads the value
  // again and writes the finding if there is one.
  if (IsListedWordAlone(line, pos, list, count)) return 1;
  bool ended = false;
  if (!ListedWord(line, &pos, message, lineNumber, list, count, &ended))
    return 0;
  // The word is listed but more text follows it; this property takes a single word.
  if (!ended) {
    vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                   static_cast<int32_t>(pos));
    return 0;
  }
  return 1;
}

// One run of digits, or of letters and digits, that must reach the line's end. "RNUM:12a" with
// digitsOnly starts at 5, stops at 7 and reports the illegal character there.
uint32_t SingleWord(const char* line, char* message, uint32_t lineNumber,
                    bool digitsOnly, uint32_t valuePos = 0) {
  uint32_t pos = valuePos;
  if (pos == 0 && !Value(line, message, lineNumber, &pos)) return 0;
  while (Blank(line[pos])) ++pos;
  uint32_t at = pos;
  while (digitsOnly ? vCal_IsDigit(line[pos]) : vCal_IsAlnum(line[pos])) ++pos;
  if (pos == at) {
    vCal_FindingAt(message, VCAL_M_MISSING_VALUE, lineNumber,
                   static_cast<int32_t>(at));
    return 0;
  }
  if (!vCal_IsLineEnd(line[pos])) {
    vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                   static_cast<int32_t>(pos));
    return 0;
  }
  return 1;
}

}  // namespace

namespace {

// vCal_EmptyMeansAbsent with the value's position given when known (else 0).
bool EmptyMeansAbsentAt(const PropertyNode* node, uint32_t valuePos) {
  if (node == nullptr || node->text == nullptr) return false;
  // For these five an empty value means that the property was not given at all. For any other id
  // an empty value is left to its check.
  switch (node->id) {
    case VCAL_P_DUE: case VCAL_P_COMPLETED: case VCAL_P_STATUS:
    case VCAL_P_CATEGORIES: case VCAL_P_RRULE:
      break;
    default:
      return false;
  }
  uint32_t pos = valuePos;
  // Without a colon the answer is false, so the property goes on to its check, which reports the
  // missing colon.
  if (pos == 0 && !vCal_FindValue(node->text, &pos)) return false;
  while (Blank(node->text[pos])) ++pos;
  return vCal_IsLineEnd(node->text[pos]);
}

}  // namespace

bool vCal_EmptyMeansAbsent(const PropertyNode* node) { return EmptyMeansAbsentAt(node, 0); }

// Returns 1 and sets *position only on success; on 0 it is untouched. In "DTSTART;TZ=X:1999" the
// name stops at 7, the colon is at 12 and the value begins at 13.
uint32_t vCal_FindValue(const char* line, uint32_t* position) {
  if (line == nullptr) return 0;
  // The name ends at the first ';', ':', NUL, CR or LF; parameters after a
  // ';' at the next ':' (or NUL).
  uint32_t p = 0;
  while (!kNameEnd.stop[static_cast<unsigned char>(line[p])]) ++p;
  if (line[p] == ';') {
    const char* colon = strchr(line + p, ':');
    if (colon == nullptr) return 0;
    p = static_cast<uint32_t>(colon - line);
  }
  // The name ran into the end of the line without a colon.
  if (line[p] != ':') return 0;
  *position = p + 1;
  return 1;
}

// Only the colon is demanded; an empty value after it passes.
uint32_t vCal_CheckHasValue(const char* line, char* message,
                            uint32_t lineNumber) {
  uint32_t pos = 0;
  return Value(line, message, lineNumber, &pos) ? 1 : 0;
}

uint32_t vCal_CheckDateValue(const char* token, char* message,
                             uint32_t lineNumber) {
  size_t n = strlen(token);
  uint32_t minutes = 0;
  // Preset so that a token of any other length than 15 or 16 is refused without being converted.
  uint32_t code = VCAL_BAD_DATETIME;
  if (n == 15 || n == 16)
    code = vCal_ConvertDateStrToMinute(token, &minutes, nullptr, nullptr);
  if (code == 0) return 1;
  // A year outside the supported range gets its own finding, which DaylightDate relies on being a
  // separate code to let such years through.
  vCal_Finding(message, code == VCAL_BAD_YEAR ? VCAL_M_BAD_YEAR : VCAL_M_BAD_DATE,
               lineNumber);
  return 0;
}

namespace {

// vCal_CheckDateTime and vCal_CheckAlarm from the value's position.
uint32_t DateTimeFrom(const char* line, uint32_t pos, char* message, uint32_t lineNumber);
uint32_t AlarmFrom(const char* line, uint32_t pos, char* message, uint32_t lineNumber);

}  // namespace

uint32_t vCal_CheckDateTime(const char* line, char* message,
                            uint32_t lineNumber) {
  uint32_t pos = 0;
  if (!Value(line, message, lineNumber, &pos)) return 0;
  return DateTimeFrom(line, pos, message, lineNumber);
}

namespace {

uint32_t DateTimeFrom(const char* line, uint32_t pos, char* message, uint32_t lineNumber) {
  if (!DateToken(line, &pos, message, lineNumber)) return 0;
  // Text after a valid date leaves a finding but still returns 1. The property counts as valid, so
  // the message has to be looked at even after success.
  if (!vCal_IsLineEnd(line[pos]))
    vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                   static_cast<int32_t>(pos));
  return 1;
}

}  // namespace

// Date-times separated by ';'. The check stops at the first bad entry, so one call reports at most
// one finding.
uint32_t vCal_CheckDateList(const char* line, char* message,
                            uint32_t lineNumber) {
  uint32_t pos = 0;
  if (!Value(line, message, lineNumber, &pos)) return 0;
  for (int32_t number = 1;; ++number) {
    char token[VCAL_TOKEN_SIZE];
    vCal_CopyToken(token, line, &pos);
    if (token[0] == '\0') {
      // This finding carries the entry's number, counted from 1, where most others carry a column:
      // if the second entry is empty, it says 2.
      vCal_FindingAt(message, VCAL_M_MISSING_DATE, lineNumber, number);
      return 0;
    }
    if (!vCal_CheckDateValue(token, message, lineNumber)) return 0;
    if (vCal_IsLineEnd(line[pos])) return 1;
    if (line[pos] != ';') {
      vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                     static_cast<int32_t>(pos));
      return 0;
    }
    // Past the ';', after which another date must come; a ';' at the end of the line therefore
    // makes the next entry an empty one.
    ++pos;
  }
}

uint32_t vCal_CheckPriority(const char* line, char* message,
                            uint32_t lineNumber) {
  // Letters are taken as well as digits; only vCal_CheckNumber asks for digits alone.
  return SingleWord(line, message, lineNumber, false);
}

uint32_t vCal_CheckNumber(const char* line, char* message,
                          uint32_t lineNumber) {
  return SingleWord(line, message, lineNumber, true);
}

uint32_t vCal_CheckClass(const char* line, char* message, uint32_t lineNumber) {
  return WordCheck(line, message, lineNumber, kClassWords, 4);
}

uint32_t vCal_CheckStatus(const char* line, char* message,
                          uint32_t lineNumber) {
  return WordCheck(line, message, lineNumber, kStatusWords, 9);
}

namespace {
uint32_t CategoriesFrom(const char* line, uint32_t valuePos, char* message,
                        uint32_t lineNumber);
}  // namespace

uint32_t vCal_CheckCategories(const char* line, char* message,
                              uint32_t lineNumber) {
  return CategoriesFrom(line, 0, message, lineNumber);
}

namespace {

uint32_t CategoriesFrom(const char* line, uint32_t valuePos, char* message,
                        uint32_t lineNumber) {
  // Words outside the list (X-Test, Business, ...) are no fault: the
  // conversion keeps the listed ones and passes over the others. An empty
  // word between two ';' still is.
  uint32_t pos = valuePos;
  // Zero comes from vCal_CheckCategories, which has not looked for the value yet.
  if (pos == 0 && !Value(line, message, lineNumber, &pos)) return 0;
  // The words need no copy to be told apart: only an empty one before a
  // ';' is a fault, which the loop below then reports.
  for (uint32_t p = pos;;) {
    while (Blank(line[p])) ++p;
    // A ';' straight after the blanks means an empty word. In "A;;B" the scan passes A, steps over
    // the first ';' and stops at the second.
    if (line[p] == ';') break;
    while (line[p] != ';' && !vCal_IsLineEnd(line[p])) ++p;
    // The end of the line was reached with no empty word before a ';'. An empty last word, as in
    // "A;B;", is accepted here.
    if (line[p] != ';') return 1;
    ++p;
  }
  // Reads the words again from the beginning, this time to find the column for the message. Both
  // loops need the same idea of an empty word.
  for (;;) {
    char word[kWordSize];
    while (Blank(line[pos])) ++pos;
    uint32_t at = pos;
    bool ended = vCal_CopyWord(word, sizeof(word), line, &pos);
    // Empty and not ended means that a ';' follows; an empty word at the end of the value is let
    // through, as in the scan above.
    if (word[0] == '\0' && !ended) {
      vCal_FindingAt(message, VCAL_M_MISSING_VALUE, lineNumber,
                     static_cast<int32_t>(at));
      return 0;
    }
    if (ended) return 1;
    ++pos;
  }
}

}  // namespace

// Takes hh, hh:mm or hhmm with an optional sign. Only the form is checked, not the range of hours
// or minutes.
uint32_t vCal_CheckZone(const char* line, char* message, uint32_t lineNumber) {
  uint32_t pos = 0;
  if (!Value(line, message, lineNumber, &pos)) return 0;
  while (Blank(line[pos])) ++pos;
  if (line[pos] == '+' || line[pos] == '-') ++pos;
  // The second digit is looked at only if the first is one, so a value that ends early is not read
  // past its NUL. The two tests further down are built the same way.
  if (!vCal_IsDigit(line[pos]) || !vCal_IsDigit(line[pos + 1])) {
    vCal_Finding(message, VCAL_M_BAD_ZONE, lineNumber);
    return 0;
  }
  pos += 2;
  if (line[pos] == ':') {
    if (!vCal_IsDigit(line[pos + 1]) || !vCal_IsDigit(line[pos + 2])) {
      vCal_Finding(message, VCAL_M_BAD_ZONE, lineNumber);
      return 0;
    }
    // Over the colon and two digits: "-05:30" moves 1 for the sign, 2 for the hours and 3 here.
    // With "+053" neither form of minutes fits, and the 3 is reported as an illegal character.
    pos += 3;
  } else if (vCal_IsDigit(line[pos]) && vCal_IsDigit(line[pos + 1])) {
    pos += 2;  // +hhmm, as phones write it
  }
  if (!vCal_IsLineEnd(line[pos])) {
    vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                   static_cast<int32_t>(pos));
    return 0;
  }
  return 1;
}

// Checks the form P, date parts, then T and time parts. Each number must be followed by a
// designator, and these must come in the order of kDate and kTime without repeats. "PT15M" enters
// the time part at T, reads 15 and finds M in "HMS".
uint32_t vCal_CheckDuration(const char* word) {
  if (word == nullptr || vCal_Upper(word[0]) != 'P') return 0;
  static const char kDate[] = "YMWD";
  static const char kTime[] = "HMS";
  size_t next = 0;  // the next designator allowed in the current part
  bool inTime = false;
  bool afterLetter = true;
  for (size_t i = 1; word[i] != '\0';) {
    char c = vCal_Upper(word[i]);
    if (vCal_IsDigit(c)) {
      while (vCal_IsDigit(word[i])) ++i;
      c = vCal_Upper(word[i]);
      const char* set = inTime ? kTime : kDate;
      // The search starts behind the last designator used, which enforces the order: in "P1D1W"
      // nothing is left after D, so W is refused. The NUL test is needed because strchr would find
      // the terminator itself, and "P15" would be taken and read beyond its end.
      const char* at = c != '\0' ? strchr(set + next, c) : nullptr;
      if (at == nullptr) return 0;
      next = static_cast<size_t>(at - set) + 1;
      ++i;
      afterLetter = true;
    } else if (c == 'T' && !inTime && afterLetter) {
      inTime = true;
      // M stands in both sets, as a date part and as a time part, so the search starts afresh with
      // the T.
      next = 0;
      ++i;
    } else {
      return 0;
    }
  }
  return 1;
}

uint32_t vCal_CheckAlarm(const char* line, char* message,
                         uint32_t lineNumber) {
  uint32_t pos = 0;
  if (!Value(line, message, lineNumber, &pos)) return 0;
  return AlarmFrom(line, pos, message, lineNumber);
}

namespace {

// Reads up to three fields separated by ';': a date-time, a duration and a number. What follows
// the third is not looked at. In "19990101T080000;PT5M;2" the date ends at the first ';', PT5M
// passes as the duration and 2 as the number.
uint32_t AlarmFrom(const char* line, uint32_t pos, char* message, uint32_t lineNumber) {
  if (!DateToken(line, &pos, message, lineNumber)) return 0;
  // The date-time alone is a complete value.
  if (vCal_IsLineEnd(line[pos])) return 1;
  ++pos;  // the ';'
  char word[kWordSize];
  while (Blank(line[pos])) ++pos;
  uint32_t at = pos;
  bool ended = vCal_CopyWord(word, sizeof(word), line, &pos);
  // An empty duration is allowed when another field follows it, as in "19990101T080000;;2"; the
  // next test refuses it when the value stops there.
  if (word[0] != '\0' && !vCal_CheckDuration(word)) {
    vCal_Finding(message, VCAL_M_BAD_VALUE, lineNumber);
    return 0;
  }
  if (word[0] == '\0' && ended) {
    vCal_FindingAt(message, VCAL_M_MISSING_VALUE, lineNumber,
                   static_cast<int32_t>(at));
    return 0;
  }
  if (ended) return 1;
  ++pos;
  while (Blank(line[pos])) ++pos;
  at = pos;
  vCal_CopyWord(word, sizeof(word), line, &pos);
  // An empty number is a fault only at the end of the line. If a ';' comes next, it counts as left
  // out.
  if (word[0] == '\0' && vCal_IsLineEnd(line[pos])) {
    vCal_FindingAt(message, VCAL_M_MISSING_VALUE, lineNumber,
                   static_cast<int32_t>(at));
    return 0;
  }
  // A character that is no digit leaves a finding, but the alarm is still accepted with 1. The
  // break keeps it to one message.
  for (const char* w = word; *w != '\0'; ++w) {
    if (!vCal_IsDigit(*w)) {
      vCal_Finding(message, VCAL_M_BAD_VALUE, lineNumber);
      break;
    }
  }
  return 1;
}

}  // namespace

namespace {

// A DAYLIGHT date-time field up to ';'. A year outside the system's range is
// tolerated here: the rule may describe other years.
bool DaylightDate(const char* line, uint32_t* pos, char* message,
                  uint32_t lineNumber) {
  // The line ended before this field, so the fault is one of missing parts and not of a wrong
  // date.
  if (vCal_IsLineEnd(line[*pos])) {
    vCal_Finding(message, VCAL_M_ORDER, lineNumber);
    return false;
  }
  char token[VCAL_TOKEN_SIZE];
  vCal_CopyToken(token, line, pos);
  // The first check has already written its finding; the second conversion only asks whether the
  // year was the sole reason. The length test is repeated because tokens of other lengths were
  // refused without a conversion.
  if (!vCal_CheckDateValue(token, message, lineNumber)) {
    size_t n = strlen(token);
    uint32_t minutes = 0;
    if (!((n == 15 || n == 16) &&
          vCal_ConvertDateStrToMinute(token, &minutes, nullptr, nullptr) ==
              VCAL_BAD_YEAR))
      return false;
    // Removes the finding just written for the year. No earlier one is lost, since
    // vCal_CheckDaylight returns on any finding before it gets here.
    message[0] = '\0';
  }
  // Both dates are followed by further fields, so a ';' is required; *pos ends on the first
  // character of the next field.
  if (line[*pos] != ';') {
    vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                   static_cast<int32_t>(*pos));
    return false;
  }
  ++*pos;
  return true;
}

}  // namespace

// Either FALSE alone or TRUE and five more fields: an offset, two dates and two names, as in
// "TRUE;-04;19990404T020000;19991031T020000;EST;EDT". The fields are read strictly from left to
// right, with pos carried from one to the next.
uint32_t vCal_CheckDaylight(const char* line, char* message,
                            uint32_t lineNumber) {
  uint32_t pos = 0;
  if (!Value(line, message, lineNumber, &pos)) return 0;
  // Blanks in front of the value are refused here, unlike in the checks that skip them.
  if (Blank(line[pos])) {
    vCal_FindingAt(message, VCAL_M_ILLEGAL_BLANK, lineNumber,
                   static_cast<int32_t>(pos));
    return 0;
  }
  if (!vCal_IsAlpha(line[pos])) {
    vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                   static_cast<int32_t>(pos));
    return 0;
  }
  if (vCal_MatchKeyword(line + pos, "FALSE", nullptr)) {
    pos += 5;
    // Text after FALSE is noted but does not make the property invalid.
    if (!vCal_IsLineEnd(line[pos]))
      vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                     static_cast<int32_t>(pos));
    return 1;
  }
  if (!vCal_MatchKeyword(line + pos, "TRUE", nullptr)) {
    vCal_Finding(message, VCAL_M_ORDER, lineNumber);
    return 0;
  }
  pos += 4;
  if (line[pos] != ';') {
    vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                   static_cast<int32_t>(pos));
    return 0;
  }
  ++pos;
  // The offset is only passed over: whatever stands before the next ';' is accepted, as long as
  // that ';' exists.
  if (line[pos] == '+' || line[pos] == '-') ++pos;
  while (line[pos] != ';' && !vCal_IsLineEnd(line[pos])) ++pos;
  if (line[pos] != ';') {
    vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                   static_cast<int32_t>(pos));
    return 0;
  }
  ++pos;
  if (!DaylightDate(line, &pos, message, lineNumber)) return 0;
  if (!DaylightDate(line, &pos, message, lineNumber)) return 0;
  while (vCal_IsAlpha(line[pos])) ++pos;
  // The first name may be empty, but its ';' must be there. A line that ends too soon is reported
  // as incomplete, any other character as illegal.
  if (line[pos] != ';') {
    if (vCal_IsLineEnd(line[pos]))
      vCal_Finding(message, VCAL_M_ORDER, lineNumber);
    else
      vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                     static_cast<int32_t>(pos));
    return 0;
  }
  ++pos;
  while (vCal_IsAlpha(line[pos])) ++pos;
  // The second name is the last field. Anything but letters before the line's end leaves a
  // finding, yet the result stays 1.
  if (!vCal_IsLineEnd(line[pos]))
    vCal_FindingAt(message, VCAL_M_ILLEGAL_CHAR, lineNumber,
                   static_cast<int32_t>(pos));
  return 1;
}

namespace {

bool Weekdays(const char* line, uint32_t* pos) {
  for (;;) {
    while (Blank(line[*pos])) ++*pos;
    // Stops with success at the first character that is no letter, be it '#', a digit or the
    // line's end; the caller decides whether it may stand there.
    if (!vCal_IsAlpha(line[*pos])) return true;
    uint32_t n = 0;
    while (vCal_IsAlpha(line[*pos + n])) ++n;
    uint16_t day = 0;
    // The whole run of letters must be one two-letter day, so "MO TU" passes and "MOTU", with n at
    // 4, fails.
    if (n != 2 || !WeekdayFromStr(line + *pos, &day)) return false;
    *pos += n;
  }
}

bool ListEnd(char c) { return Blank(c) || c == '#' || vCal_IsLineEnd(c); }

// Reads numbers between low and high, parted by blanks, and returns true with *pos on the first
// text that is not its own.
bool Numbers(const char* line, uint32_t* pos, uint32_t maxDigits,
             uint32_t low, uint32_t high, bool plus = false) {
  for (;;) {
    while (Blank(line[*pos])) ++*pos;
    if (!vCal_IsDigit(line[*pos])) return true;
    uint32_t n = 0, value = 0;
    while (vCal_IsDigit(line[*pos + n])) {
      // Nine digits fit into 32 bits; later ones are counted but not added, so a long run cannot
      // overflow. Its value does not matter, as it exceeds maxDigits anyway.
      if (n < 9) value = value * 10 + (line[*pos + n] - '0');
      ++n;
    }
    // The length tells a list number from an end date: in "MD1 15 19991231T000000" the 15 is read
    // as a day, while the run of 8 digits exceeds 2 and is left at *pos for vCal_CheckRule.
    if (n > maxDigits) return true;  // the start of an end date
    // A day of the month may carry a "+" (counted from the start).
    uint32_t after = n + (plus && line[*pos + n] == '+' ? 1 : 0);
    if (value < low || value > high || !ListEnd(line[*pos + after]))
      return false;
    *pos += after;
  }
}

// Reads groups of a position and its weekdays, such as "1+ MO 2- FR". The sign after the digit is
// required.
bool Positions(const char* line, uint32_t* pos) {
  for (;;) {
    while (Blank(line[*pos])) ++*pos;
    char c = line[*pos];
    if (!vCal_IsDigit(c)) return true;
    // Two digits in a row cannot be a position, which has one digit and a sign, so they are left
    // for the end-date test.
    if (vCal_IsDigit(line[*pos + 1])) return true;  // an end date
    if (c < '1' || c > '5') return false;
    if (line[*pos + 1] != '+' && line[*pos + 1] != '-') return false;
    *pos += 2;
    if (!Weekdays(line, pos)) return false;
  }
}

}  // namespace

// Reads the kind, the interval, a list that depends on the kind, an optional '#' with a count and
// an optional end date, in that order. "W2 MO WE #10" gives kind W, interval 2, two weekdays and
// the count 10, and then has to end.
uint32_t vCal_CheckRule(const char* line, char* message, uint32_t lineNumber) {
  uint32_t pos = 0;
  if (!Value(line, message, lineNumber, &pos)) return 0;
  // Gives each fault in the rule's form the same finding, without a column, and the 0 to return.
  auto refuse = [&]() {
    vCal_Finding(message, VCAL_M_BAD_RULE, lineNumber);
    return 0u;
  };
  while (Blank(line[pos])) ++pos;
  char f = vCal_Upper(line[pos]);
  // A value that ends the line (the last line of a source without a break)
  // has no second letter to look at.
  char g = f != '\0' ? vCal_Upper(line[pos + 1]) : '\0';
  // D and W need one letter; for M and Y the second letter decides, so a bare "M1" is refused.
  enum { D, W, MP, MD, YM, YD } kind;
  if (f == 'D') kind = D, pos += 1;
  else if (f == 'W') kind = W, pos += 1;
  else if (f == 'M' && g == 'P') kind = MP, pos += 2;
  else if (f == 'M' && g == 'D') kind = MD, pos += 2;
  else if (f == 'Y' && g == 'M') kind = YM, pos += 2;
  else if (f == 'Y' && g == 'D') kind = YD, pos += 2;
  else return refuse();
  // The interval must follow the kind directly, with no blank between them, and cannot be left
  // out.
  if (!vCal_IsDigit(line[pos])) return refuse();
  while (vCal_IsDigit(line[pos])) ++pos;
  bool ok = true;
  // Each reader stops in front of '#', an end date or the line's end, and the steps below go on
  // from there.
  switch (kind) {
    case D: break;
    case W: ok = Weekdays(line, &pos); break;
    case MP: ok = Positions(line, &pos); break;
    case MD: ok = Numbers(line, &pos, 2, 1, 31, true); break;
    case YM: ok = Numbers(line, &pos, 2, 1, 12); break;
    case YD: ok = Numbers(line, &pos, 3, 1, 366); break;
  }
  if (!ok) return refuse();
  while (Blank(line[pos])) ++pos;
  if (line[pos] == '#') {
    ++pos;
    if (!vCal_IsDigit(line[pos])) return refuse();
    while (vCal_IsDigit(line[pos])) ++pos;
    while (Blank(line[pos])) ++pos;
  }
  if (vCal_IsDigit(line[pos])) {
    // Marks the start for the copy below, as pos runs ahead while the digits are tested.
    uint32_t at = pos;
    for (int i = 0; i < 8; ++i)
      if (!vCal_IsDigit(line[pos++])) return refuse();
    if (vCal_Upper(line[pos++]) != 'T') return refuse();
    for (int i = 0; i < 6; ++i)
      if (!vCal_IsDigit(line[pos++])) return refuse();
    if (vCal_Upper(line[pos]) == 'Z') ++pos;
    char token[VCAL_TOKEN_SIZE];
    // At most 8 + 1 + 6 + 1 = 16 characters are copied, so the token buffer needs 17 bytes with
    // its NUL.
    memcpy(token, line + at, pos - at);
    token[pos - at] = '\0';
    // An end after the agenda's last year ("no end" as some phones write
    // it, 2100) is no fault: the dates stop at the last day the agenda
    // holds.
    uint32_t minutes = 0;
    // Comparing four digits as bytes orders them like numbers. 2100 is above 2037 and counts as
    // late if the conversion also refuses its year; 2037 itself or a year before the range goes
    // through the normal check.
    bool late = memcmp(token, "2037", 4) > 0 &&
                vCal_ConvertDateStrToMinute(token, &minutes, nullptr,
                                            nullptr) == VCAL_BAD_YEAR;
    // vCal_CheckDateValue has written a finding of its own, so refuse is not used, which would put
    // the general one in its place.
    if (!late && !vCal_CheckDateValue(token, message, lineNumber)) return 0;
    while (Blank(line[pos])) ++pos;
  }
  if (!vCal_IsLineEnd(line[pos])) return refuse();
  return 1;
}

// Unlike the other checks this one returns 0 for an accepted version. A missing colon gives 0 as
// well, so only the finding in message tells those two apart.
uint32_t vCal_CheckVersion(const char* line, char* message,
                           uint32_t lineNumber, char* version) {
  const char* colon = strchr(line, ':');
  if (colon == nullptr) {
    vCal_Finding(message, VCAL_M_COLON, lineNumber);
    return 0;
  }
  const char* s = colon + 1;
  while (Blank(*s)) ++s;
  uint32_t n = 0;
  // version must hold VCAL_VERSION_SIZE bytes. It is filled even when the text is then refused,
  // and a longer text is cut.
  while (n < VCAL_VERSION_SIZE - 1 && !Blank(s[n]) && !vCal_IsLineEnd(s[n])) {
    version[n] = s[n];
    ++n;
  }
  version[n] = '\0';
  if (n == 0) {
    vCal_FindingAt(message, VCAL_M_MISSING_VALUE, lineNumber,
                   static_cast<int32_t>(s - line));
    return VCAL_BAD_VERSION;
  }
  // The copy may also have stopped because version was full. Looking at the next character makes
  // sure that "1.0" was the whole word and not the start of a longer one.
  if (strcmp(version, "1.0") != 0 ||
      !(Blank(s[n]) || vCal_IsLineEnd(s[n]))) {
    vCal_Finding(message, VCAL_M_BAD_VERSION, lineNumber);
    return VCAL_BAD_VERSION;
  }
  return 0;
}

uint32_t vCal_ValidateProperty(const PropertyNode* node, PresenceBlock* present,
                               char* message, uint32_t lineNumber) {
  return vCal_ValidatePropertyAt(node, present, message, lineNumber, 0);
}

// valuePos is the index just behind the colon in node->text, or 0 if not known; a wrong one would
// make the checks read from the wrong place. Both results can come with a finding: 0 means the
// property is invalid, 1 with a message that it is kept with a remark.
uint32_t vCal_ValidatePropertyAt(const PropertyNode* node, PresenceBlock* present,
                                 char* message, uint32_t lineNumber, uint32_t valuePos) {
  // Cleared first so that a text in message afterwards belongs to this property.
  message[0] = '\0';
  typedef uint32_t (*Check)(const char*, char*, uint32_t);
  Check check = nullptr;
  // Set for ATTACH and ATTENDEE, which may stand more than once in a node.
  bool repeats = false;
  switch (node->id) {
    case VCAL_P_AALARM: case VCAL_P_DALARM: check = vCal_CheckAlarm; break;
    case VCAL_P_ATTACH: case VCAL_P_ATTENDEE:
      repeats = true;
      check = vCal_CheckHasValue;
      break;
    case VCAL_P_CATEGORIES: check = vCal_CheckCategories; break;
    case VCAL_P_CLASS: check = vCal_CheckClass; break;
    case VCAL_P_COMPLETED: case VCAL_P_DCREATED: case VCAL_P_DUE:
    case VCAL_P_DTEND: case VCAL_P_DTSTART:
      check = vCal_CheckDateTime;
      break;
    case VCAL_P_DAYLIGHT: check = vCal_CheckDaylight; break;
    case VCAL_P_DESCRIPTION: case VCAL_P_LOCATION: case VCAL_P_PRODID:
    case VCAL_P_RESOURCES: case VCAL_P_SUMMARY: case VCAL_P_UID:
      check = vCal_CheckHasValue;
      break;
    case VCAL_P_EXDATE: case VCAL_P_RDATE: check = vCal_CheckDateList; break;
    // Accepted unread, without a mark or a search for duplicates.
    case VCAL_P_EXNUM: return 1;
    case VCAL_P_PRIORITY: check = vCal_CheckPriority; break;
    case VCAL_P_RNUM: check = vCal_CheckNumber; break;
    case VCAL_P_RRULE: case VCAL_P_EXRULE: check = vCal_CheckRule; break;
    case VCAL_P_STATUS: check = vCal_CheckStatus; break;
    case VCAL_P_TZ: check = vCal_CheckZone; break;
    case VCAL_P_VERSION:
      // The slot is only read here; this function does not set it for VERSION.
      if (present->slot[VCAL_S_VERSION]) {
        vCal_Finding(message, VCAL_M_DUPLICATE, lineNumber);
        present->slot[VCAL_S_INVALID] = 1;
        return 0;
      }
      return 1;
    default: break;  // GEO, LAST-MODIFIED, MALARM, PALARM, ... : no check
  }
  // Comes before the slot is marked, so an empty DUE leaves its slot free and a filled one after
  // it is not taken for a duplicate.
  if (EmptyMeansAbsentAt(node, valuePos)) return 1;
  uint32_t slot = vCal_SlotOf(node->id);
  if (slot != 0) {
    if (!repeats && present->slot[slot]) {
      vCal_Finding(message, VCAL_M_DUPLICATE, lineNumber);
      present->slot[VCAL_S_INVALID] = 1;
      return 0;
    }
    // Marked before the syntax is checked. A DTSTART with a bad date is thus present for
    // vCal_VerifyAllPropertyCounted, which does not report it as missing as well.
    present->slot[slot] = 1;
  }
  if (check != nullptr && node->text != nullptr) {
    // Where the value begins is known: the checks that would look for it
    // first go on from there.
    const char* text = node->text;
    // Stays 1 when the position is known and the check is vCal_CheckHasValue: a known position
    // already proves the colon. Checks without a variant that takes a position run from the start
    // of the line.
    uint32_t ok = 1;
    if (valuePos == 0)
      ok = check(text, message, lineNumber);
    else if (check == vCal_CheckDateTime)
      ok = DateTimeFrom(text, valuePos, message, lineNumber);
    else if (check == vCal_CheckAlarm)
      ok = AlarmFrom(text, valuePos, message, lineNumber);
    else if (check == vCal_CheckClass)
      ok = WordCheck(text, message, lineNumber, kClassWords, 4, valuePos);
    else if (check == vCal_CheckStatus)
      ok = WordCheck(text, message, lineNumber, kStatusWords, 9, valuePos);
    else if (check == vCal_CheckCategories)
      ok = CategoriesFrom(text, valuePos, message, lineNumber);
    else if (check == vCal_CheckPriority)
      ok = SingleWord(text, message, lineNumber, false, valuePos);
    else if (check == vCal_CheckNumber)
      ok = SingleWord(text, message, lineNumber, true, valuePos);
    else if (check != vCal_CheckHasValue)
      ok = check(text, message, lineNumber);
    if (!ok) {
      present->slot[VCAL_S_INVALID] = 1;
      return 0;
    }
  }
  return 1;
}

// Judges a node as a whole, so it must run after all its properties have marked their slots in
// present. lineNumber goes into most findings; the one for a missing version has no line.
uint32_t vCal_VerifyAllPropertyCounted(PresenceBlock* present,
                                       char** errorText, char** warningText,
                                       uint32_t lineNumber, uint32_t kind,
                                       uint32_t* errors) {
  char message[VCAL_MSG_SIZE];
  const uint8_t* slot = present->slot;
  uint32_t code = 0;
  if (kind == VCAL_ITEM_CALENDAR) {
    if (!slot[VCAL_S_VERSION]) {
      vCal_FormatMessage(message, VCAL_M_NO_VERSION, nullptr, nullptr);
      code = vCal_AppendFinding(errorText, warningText, VCAL_P_VERSION,
                                message, errors);
    }
    bool items = false;
    // Depends on the order of the slot numbers: those from VCAL_S_ATTACH up belong to items, those
    // from VCAL_S_DAYLIGHT to VCAL_S_VERSION to the calendar. A new slot has to be put into the
    // right range.
    for (uint32_t i = VCAL_S_ATTACH; i < VCAL_SLOTS; ++i) items |= slot[i] != 0;
    // A nonzero code from the append above ends the checks, and that code is what the caller gets.
    if (code == 0 && items) {
      vCal_Finding(message, VCAL_M_ITEM_IN_CAL, lineNumber);
      code = vCal_AppendFinding(errorText, warningText, VCAL_F_MISPLACED,
                                message, errors);
    }
    return code;
  }
  bool calendar = false;
  for (uint32_t i = VCAL_S_DAYLIGHT; i <= VCAL_S_VERSION; ++i)
    calendar |= slot[i] != 0;
  if (calendar) {
    vCal_Finding(message,
                 kind == VCAL_ITEM_EVENT ? VCAL_M_CAL_IN_VEVENT
                                         : VCAL_M_CAL_IN_VTODO,
                 lineNumber);
    code = vCal_AppendFinding(errorText, warningText, VCAL_F_MISPLACED,
                              message, errors);
  }
  if (code == 0 && kind == VCAL_ITEM_EVENT && !slot[VCAL_S_DTSTART]) {
    vCal_Finding(message, VCAL_M_NO_START, lineNumber);
    code = vCal_AppendFinding(errorText, warningText, VCAL_F_TIMES, message,
                              errors);
  }
  // A VEVENT without DTEND is valid vCalendar 1.0: it becomes the shortest
  // entry the agenda holds at its start.
  return code;
}

uint32_t vCal_VerifyAllProperty(PresenceBlock* present, char** errorText,
                                char** warningText, uint32_t lineNumber,
                                uint32_t kind) {
  // For callers that do not want the number of errors; the count is dropped on return.
  uint32_t errors = 0;
  return vCal_VerifyAllPropertyCounted(present, errorText, warningText,
                                       lineNumber, kind, &errors);
}
