// vCalendar property validation: the value checks and the presence rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_text.h"
#include "lib/vobject/vcal_validate.h"
#include "tests/lib/vobject/vcal_test_util.h"

namespace {

// The message is held as a string of its own because the buffer it comes from ends with the
// helper's call.
struct Outcome {
  uint32_t accepted;
  std::string message;
};

// Runs one line through the validator as line number 7, which is the 7 at the head of each
// expected message. The presence block belongs to the caller, so passing the same one again lets
// calls see earlier properties, as the duplicate checks need.
Outcome Validate(const std::string& line, PresenceBlock* present) {
  std::string text = line + "\r\n";
  // The node only points into the local text, so neither may outlive this call. The id is looked
  // up from the line itself, and the null ends the list after this one node.
  PropertyNode node{vCal_FindPropertyId(vCal_PropertyNames, text.c_str()),
                    &text[0], nullptr};
  char message[VCAL_MSG_SIZE];
  uint32_t accepted = vCal_ValidateProperty(&node, present, message, 7);
  return {accepted, message};
}

TEST(VcalValidate, ValueTable) {
  struct Case {
    const char* line;
    uint32_t accepted;
    const char* message;  // "" for none
  };
  // Positions in the messages count from 0 at the start of the line: CLASS: is six characters
  // long, so its missing value is at position 6. Missing EXDATE values are numbered from 1
  // instead. Years before 1991 are refused in DTSTART and RRULE but taken in DAYLIGHT, and a rule
  // may end after 2037, as in 2100.
  const Case cases[] = {
      {"CLASS:X-CUSTOM", 0, " 7: property value is not valid"},
      {"CLASS:X-", 1, ""},
      {"CLASS: private", 1, ""},
      {"CLASS:", 0, " 7: missing property value at position 6"},
      {"CLASS:PUBLIC;X", 0, " 7: illegal character at position 12"},
      {"STATUS:NEEDS    ACTION", 1, ""},
      {"STATUS:SENT;X", 0, " 7: illegal character at position 11"},
      {"CATEGORIES:MEETING;PHONE CALL", 1, ""},
      {"CATEGORIES:MEETING;;TRAVEL", 0, " 7: missing property value at position 19"},
      // Words outside the list are passed over; an empty value is absent.
      {"CATEGORIES:PARTY", 1, ""},
      {"CATEGORIES:X-Test;MEETING", 1, ""},
      {"CATEGORIES:", 1, ""},
      {"DUE:", 1, ""},
      {"COMPLETED:", 1, ""},
      {"STATUS:", 1, ""},
      {"RRULE:", 1, ""},
      {"TZ:+0124", 1, ""},
      {"TZ:-0500", 1, ""},
      {"TZ:+012", 0, " 7: illegal character at position 6"},
      {"RRULE:MD1 13+ #3", 1, ""},
      {"RRULE:MD1 13+ 20+ 20061231T000000", 1, ""},
      {"RRULE:MP1 1+ TH 21001231T000000", 1, ""},
      {"DAYLIGHT:TRUE;+02;20060326T010000Z;20061029T010000Z;;", 1, ""},
      {"TZ:-05:00", 1, ""},
      {"TZ:+01", 1, ""},
      {"TZ:-5", 0, " 7: TimeZone is not valid"},
      {"TZ:-05:00x", 0, " 7: illegal character at position 9"},
      {"RRULE:W1 MO WE FR #10", 1, ""},
      {"RRULE:MD2 1 15 19991231T000000Z", 1, ""},
      {"RRULE:MP1 1+ MO 1- FR #2", 1, ""},
      {"RRULE:YD1 366 #2", 1, ""},
      {"RRULE:D1 20001231T000000", 1, ""},
      {"RRULE:MD1 32", 0, " 7: recurrence rule is not valid"},
      {"RRULE:W1 MON", 0, " 7: recurrence rule is not valid"},
      {"RRULE:X1", 0, " 7: recurrence rule is not valid"},
      {"RRULE:MD1 LD", 0, " 7: recurrence rule is not valid"},
      {"RRULE:D1 19850101T000000", 0,
       " 7: year is outside of system range (1991-2037)"},
      {"EXDATE:19990101T100000;19990108T100000", 1, ""},
      {"EXDATE:19990101T100000;;19990108T100000", 0,
       " 7: missing Date and Time value, number 2"},
      {"EXDATE:19990101T100000 x", 0, " 7: illegal character at position 22"},
      {"DAYLIGHT:TRUE;-04;19990404T020000;19991031T020000;EST;EDT", 1, ""},
      {"DAYLIGHT:TRUE;-04;19850404T020000;19851031T020000;EST;EDT", 1, ""},
      {"DAYLIGHT:FALSE", 1, ""},
      {"DAYLIGHT: TRUE", 0, " 7: illegal white space at position 9"},
      {"DAYLIGHT:MAYBE", 0, " 7: some property values are missing or in wrong order"},
      {"DAYLIGHT:TRUE;-04;19990404T020000", 0,
       " 7: illegal character at position 33"},
      {"AALARM:19990101T090000;PT5M;3", 1, ""},
      {"AALARM:19990101T090000;;3", 1, ""},
      {"AALARM:19990101T090000;5M;3", 0, " 7: property value is not valid"},
      {"AALARM:19990101T090000;PT5M;", 0, " 7: missing property value at position 28"},
      {"AALARM:1999", 0, " 7: Date or Time value is not valid"},
      {"DTSTART:19990101T100000Z", 1, ""},
      {"DTSTART:19990101T100000Z junk", 1, " 7: illegal character at position 24"},
      {"DTSTART:", 0, " 7: missing property value at position 8"},
      {"DTSTART:19900101T100000Z", 0,
       " 7: year is outside of system range (1991-2037)"},
      {"DTSTART 19990101T100000Z", 0, " 7: missing or misplaced ':'"},
      {"PRIORITY:2", 1, ""},
      {"PRIORITY:2 3", 0, " 7: illegal character at position 10"},
      {"RNUM:A", 0, " 7: missing property value at position 5"},
      {"SUMMARY;ENCODING=QUOTED-PRINTABLE:x", 1, ""},
      {"GEO:anything at all", 1, ""},
  };
  for (const Case& c : cases) {
    // A new block for every row, since a block kept from the row before would turn the second
    // CLASS line into a duplicate.
    PresenceBlock present{};
    Outcome o = Validate(c.line, &present);
    EXPECT_EQ(o.accepted, c.accepted) << c.line;
    EXPECT_EQ(o.message, c.message) << c.line;
    // The invalid slot follows the verdict, not the message. DTSTART with junk after its date is
    // accepted with a finding, and its slot stays 0.
    EXPECT_EQ(present.slot[VCAL_S_INVALID], c.accepted ? 0u : 1u) << c.line;
    // The same with the value's place given, as the reader gives it.
    std::string text = std::string(c.line) + "\r\n";
    uint32_t place = 0;
    // A line in which no value is found, such as DTSTART without its colon, has no place to hand
    // over; the first check has already covered it.
    if (!vCal_FindValue(text.c_str(), &place)) continue;
    PropertyNode node{vCal_FindPropertyId(vCal_PropertyNames, text.c_str()), &text[0], nullptr};
    // The line is checked a second time, so it needs another empty block; with the first one it
    // would be reported as a duplicate.
    PresenceBlock again{};
    char message[VCAL_MSG_SIZE];
    EXPECT_EQ(vCal_ValidatePropertyAt(&node, &again, message, 7, place), c.accepted) << c.line;
    EXPECT_STREQ(message, c.message) << c.line;
  }
}

// Date-times at the edges of what the agenda holds, checked in a DTSTART
// and an AALARM line with the value's place known (as the reader finds it
// with the name) and not: each is taken or refused, with the same finding,
// as the full check of the date-time alone takes or refuses it.
TEST(VcalValidate, DateTimesAtTheEdges) {
  const char* const tokens[] = {
      "20280229T100000",  "20270229T100000",  "20371130T235900Z", "20371201T000000Z",
      "19910101T000000",  "19901231T235959",  "20380101T000000",  "20270101T240000",
      "20270101T236000",  "20270101T235999",  "20270431T000000",  "20270430T000000",
      "20270001T000000",  "20271301T000000",  "20270100T000000",  "20270132T000000",
      "20270101t000000z", "20270101T000000X", "2027010AT000000",  "20270101T00000A",
      "20270101X000000",  "20270101T0000000", "20270101T000000ZZ", "20270101T00000"};
  for (const char* token : tokens) {
    // Empty to begin with, so that a token taken without a finding compares equal to an empty
    // message.
    char expected[VCAL_MSG_SIZE] = "";
    const uint32_t taken = vCal_CheckDateValue(token, expected, 7);
    for (const std::string name : {"DTSTART", "AALARM"}) {
      std::string text = name + ":" + token + "\r\n";
      // The line check reads at most 16 characters as the date-time and reports what follows,
      // while the direct check is given the whole token. Their messages need not agree for a
      // longer token, here the one ending in ZZ, so only the presence of a finding is tested.
      const bool longer = strlen(token) > 16;  // cut at 16: a finding after it
      // A place of 0 means that it is not known and has to be found. Otherwise it is the index
      // just after the colon, 8 for DTSTART and 7 for AALARM.
      for (uint32_t place : {0u, static_cast<uint32_t>(name.size() + 1)}) {
        PropertyNode node{vCal_FindPropertyId(vCal_PropertyNames, text.c_str()), &text[0],
                          nullptr};
        PresenceBlock present{};
        char message[VCAL_MSG_SIZE];
        const uint32_t accepted = vCal_ValidatePropertyAt(&node, &present, message, 7, place);
        if (longer) {
          EXPECT_NE(std::string(message), "") << text << place;
          continue;
        }
        EXPECT_EQ(accepted, taken) << text << place;
        EXPECT_EQ(std::string(message), expected) << text << place;
      }
    }
  }
}

// Units must come in the order Y, M, W, D, then T, H, M, S, in either case. M stands for months
// before the T and minutes after it, so P1M1Y is out of order and P1H lacks its T. A number needs
// a unit, but P and PT with no numbers are taken.
TEST(VcalValidate, Durations) {
  for (const char* ok : {"P", "PT", "P1Y2M3W4DT5H6M7S", "PT5M", "p1d", "P1DT2H"})
    EXPECT_EQ(vCal_CheckDuration(ok), 1u) << ok;
  for (const char* bad : {"5M", "P5", "PT5", "P1M1Y", "P1H", "PTT", "P1X", "P-1D"})
    EXPECT_EQ(vCal_CheckDuration(bad), 0u) << bad;
}

TEST(VcalValidate, PresenceRules) {
  // One block serves the whole run of lines below, so each call sees what the earlier ones have
  // set.
  PresenceBlock present{};
  EXPECT_EQ(Validate("DTSTART:19990101T100000Z", &present).accepted, 1u);
  Outcome dup = Validate("DTSTART:19990102T100000Z", &present);
  EXPECT_EQ(dup.accepted, 0u);
  EXPECT_EQ(dup.message, " 7: duplicate property");
  // ATTENDEE may be repeated within an item, so no duplicate is reported; the same holds for EXNUM
  // further down.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Validate("ATTENDEE:someone", &present).accepted, 1u);
  EXPECT_EQ(Validate("X-ONE:1", &present).accepted, 1u);
  EXPECT_EQ(Validate("X-TWO:2", &present).accepted, 0u);  // one shared slot
  // The version value is not checked at this point: 9 is taken here, while vCal_CheckVersion
  // refuses even 2.0.
  EXPECT_EQ(Validate("VERSION:9", &present).accepted, 1u);  // inside an item
  EXPECT_EQ(Validate("EXNUM:1", &present).accepted, 1u);
  EXPECT_EQ(Validate("EXNUM:1", &present).accepted, 1u);
  // An empty DUE, COMPLETED, STATUS, CATEGORIES or RRULE counts as absent:
  // it sets no slot, and a later line with a value is no duplicate.
  for (const char* name : {"DUE", "COMPLETED", "STATUS", "CATEGORIES", "RRULE"}) {
    // Each name gets its own block, so a slot found set can only come from the line just checked.
    PresenceBlock block{};
    // Two blanks after the colon count as an empty value, the same as nothing at all.
    EXPECT_EQ(Validate(std::string(name) + ":  ", &block).accepted, 1u) << name;
    EXPECT_EQ(block.slot[VCAL_S_INVALID], 0u) << name;
    for (uint32_t s = 1; s < VCAL_SLOTS; ++s) EXPECT_EQ(block.slot[s], 0u) << name;
  }

  // Both texts start as null. They are allocated when there is something to report, and the caller
  // frees them.
  char* errors = nullptr;
  char* warnings = nullptr;
  PresenceBlock event{};
  // An event with only a time zone breaks two rules at once: a calendar property stands inside an
  // item, and the start is missing. Both findings are collected in one text, a line for each.
  event.slot[VCAL_S_TZ] = 1;
  // The return value stays 0 although errors are found; the findings come back in the texts, so a
  // caller has to look at both.
  ASSERT_EQ(vCal_VerifyAllProperty(&event, &errors, &warnings, 9,
                                   VCAL_ITEM_EVENT),
            0u);
  EXPECT_STREQ(errors,
               "Error, line 9: VCALENDAR properties inside VEVENT properties\n"
               "Error, line 9: start date and time is missing; can't create VEVENT\n");
  EXPECT_EQ(warnings, nullptr);
  free(errors);
  // Without this reset the next call would be handed a pointer to freed memory.
  errors = nullptr;
  // An empty to-do passes where an empty event does not, because a start time is required for
  // events only.
  PresenceBlock todo{};
  ASSERT_EQ(vCal_VerifyAllProperty(&todo, &errors, &warnings, 9, VCAL_ITEM_TODO),
            0u);
  EXPECT_EQ(errors, nullptr);
}

TEST(VcalValidate, Version) {
  char message[VCAL_MSG_SIZE];
  char version[VCAL_VERSION_SIZE];
  EXPECT_EQ(vCal_CheckVersion("VERSION: 1.0\r\n", message, 2, version), 0u);
  EXPECT_STREQ(version, "1.0");
  EXPECT_EQ(vCal_CheckVersion("VERSION:2.0\r\n", message, 2, version),
            VCAL_BAD_VERSION);
  EXPECT_STREQ(message, " 2: VERSION not valid");
  EXPECT_EQ(vCal_CheckVersion("VERSION:\r\n", message, 2, version),
            VCAL_BAD_VERSION);
  // A missing colon is reported in the message, yet the code is 0 and the version counts as good.
  // The code alone does not show that there was a finding.
  EXPECT_EQ(vCal_CheckVersion("VERSION 1.0\r\n", message, 2, version), 0u);
  EXPECT_STREQ(message, " 2: missing or misplaced ':'");
  // The value begins with 1.0 and is still refused, so the whole value counts and not just its
  // first characters. Seven characters and the null are what the version buffer keeps.
  EXPECT_EQ(vCal_CheckVersion("VERSION:1.0123456789\r\n", message, 2, version),
            VCAL_BAD_VERSION);
  EXPECT_STREQ(version, "1.01234");  // cut to its buffer
}

// The last line of a source that ends without a line break: a rule whose
// value is missing or cut short is refused without reading past the line.
TEST(VcalValidate, RuleAtTheEndOfTheSource) {
  // These sources stop inside the event, with no END lines after the rule. Only a code other than
  // 0 is asked for, not a particular one.
  for (const char* text : {"RRULE:", "RRULE: ", "RRULE:M", "EXRULE:Y", "RRULE:W1 MO #"}) {
    vcaltest::Read read(std::string("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n") + text);
    EXPECT_NE(read.code, 0u) << text;
  }
  for (const char* line : {"RRULE:", "RRULE:  ", "RRULE:Y"}) {
    // The block has just enough room for the line and its null, so a memory checker can notice a
    // read beyond the end. A string literal might have other readable bytes after it.
    char* copy = strdup(line);  // exactly as long as the line
    char message[VCAL_MSG_SIZE];
    // Called directly, the rule check refuses an empty value. The validator accepts the same line,
    // because it treats an empty RRULE as absent.
    EXPECT_EQ(vCal_CheckRule(copy, message, 1), 0u) << line;
    free(copy);
  }
}

}  // namespace
