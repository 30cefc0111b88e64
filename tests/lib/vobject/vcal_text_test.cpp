// vCalendar text and date routines: keyword matching, tokens and words,
// owned-text growth, date-time texts to minutes and back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/base/bk_date.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_text.h"
#include "lib/vobject/vcal_writer.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Minute;

namespace {

// Each row passes its own offset by pointer. A time without a Z is local and becomes UTC by
// subtracting the offset: 14:30 at -300 gives 870 + 300 minutes, and at 60 gives 870 - 60.
TEST(VcalDate, ConvertDateStrToMinuteTable) {
  struct Case {
    const char* text;
    int32_t offset;
    uint32_t code;
    uint32_t minutes;
  };
  // Midnight of 15 March 1999 in minutes since the start of 1991. The rows add 870, which is 14 *
  // 60 + 30.
  const uint32_t m15 = Minute(1999, 3, 15);
  const Case cases[] = {
      {"19990315T143000Z", -300, 0, m15 + 870},  // UTC whatever the offset
      {"19990315T143000", -300, 0, m15 + 870 + 300},
      {"19990315T143000", 60, 0, m15 + 870 - 60},
      {"  x19990315T143000", 0, 0, m15 + 870},  // leading non-digits skipped
      {"19990315T1430", 0, VCAL_BAD_DATETIME, 0},
      {"1999-03-15T14:30:00", 0, VCAL_BAD_DATETIME, 0},
      {"19990315 143000", 0, VCAL_BAD_DATETIME, 0},
      {"no digits", 0, VCAL_BAD_DATETIME, 0},
      {"19900101T000000Z", 0, VCAL_BAD_YEAR, 0},
      {"20380101T000000Z", 0, VCAL_BAD_YEAR, 0},
      {"20371201T000000Z", 0, VCAL_BAD_MONTH, 0},
      {"20371130T235900Z", 0, 0, Minute(2037, 11, 30, 23, 59)},
      {"19990230T100000", 0, VCAL_BAD_DAY, 0},
      {"19990100T100000", 0, VCAL_BAD_DAY, 0},
      {"19991301T100000", 0, VCAL_BAD_MONTH, 0},
      {"19990001T100000", 0, VCAL_BAD_MONTH, 0},
      {"19990101T240000", 0, VCAL_BAD_HOUR, 0},
      {"19990101T236000", 0, VCAL_BAD_MINUTE, 0},
      // East of UTC on the first day would fall before the time base.
      {"19910101T000000", 60, VCAL_BAD_YEAR, 0},
  };
  for (const Case& c : cases) {
    uint32_t minutes = 0;
    uint32_t code = vCal_ConvertDateStrToMinute(c.text, &minutes, nullptr,
                                                &c.offset);
    EXPECT_EQ(code, c.code) << c.text;
    // Refused rows carry a filler 0 for the minutes, so the result is compared only where the
    // conversion succeeds.
    if (c.code == 0) {
      EXPECT_EQ(minutes, c.minutes) << c.text;
    }
  }
  uint32_t minutes = 0;
  EXPECT_EQ(vCal_ConvertDateStrToMinute(nullptr, &minutes, nullptr, nullptr),
            VCAL_NULL_ARG);
}

// Every day the agenda holds counts as the date library counts it, and each
// day that does not exist is refused as the date library refuses it.
TEST(VcalDate, EveryDayCountedAsByTheDateLibrary) {
  // Days 0 and 32 are included so that both ends of every month are crossed, as well as the
  // missing 29th to 31st of the shorter months.
  for (uint16_t year = 1991; year <= 2037; ++year)
    for (uint16_t month = 1; month <= 12; ++month)
      for (uint16_t day = 0; day <= 32; ++day) {
        // The text takes 16 characters and a terminating null, so 24 bytes hold it with room to
        // spare.
        char text[24];
        snprintf(text, sizeof text, "%04u%02u%02uT235900Z", year, month, day);
        BK_DATE date;
        uint16_t number = 0;
        // The date library is given months from 0, the text has them from 1, hence the month - 1.
        const uint32_t set = BK_DateSet(&date, day, static_cast<uint16_t>(month - 1), year);
        if (set == 0) {
          ASSERT_EQ(BK_DateGetDayId(&date, &number), 0u);
        }
        uint32_t expected = set == 0 ? 0u : static_cast<uint32_t>(VCAL_BAD_DAY);
        // December 2037 exists for the date library, but the converter refuses the whole month,
        // and by its month code rather than its day code. This line must follow the general
        // expectation to override it.
        if (set == 0 && year == 2037 && month == 12) expected = VCAL_BAD_MONTH;
        uint32_t minutes = 0;
        ASSERT_EQ(vCal_ConvertDateStrToMinute(text, &minutes, nullptr, nullptr), expected)
            << text;
        if (expected == 0) {
          // Day numbers start at 1 while minutes start at 0. For 1 January 1991 the number is 1,
          // which gives 0 * 1440 + 1439 minutes for 23:59.
          ASSERT_EQ(minutes, (number - 1u) * 1440u + 23u * 60u + 59u) << text;
        }
      }
}

TEST(VcalDate, LocalTimeToUTCDateStr) {
  // Sixteen characters of date, T, time and Z, and the terminating null. A shorter buffer would be
  // overrun.
  char buffer[17];
  // 3854310 is 2676 * 1440 + 870: 2676 whole days after 1 January 1991 is 30 April 1998, and 870
  // minutes is 14:30.
  ASSERT_EQ(LocalTimeToUTCDateStr(3854310, buffer), 0u);
  EXPECT_STREQ(buffer, "19980430T143000Z");
  ASSERT_EQ(LocalTimeToUTCDateStr(0, buffer), 0u);
  EXPECT_STREQ(buffer, "19910101T000000Z");
  // Round trip through the reader's conversion.
  const uint32_t last = Minute(2037, 11, 30, 23, 59);
  ASSERT_EQ(LocalTimeToUTCDateStr(last, buffer), 0u);
  uint32_t back = 0;
  ASSERT_EQ(vCal_ConvertDateStrToMinute(buffer, &back, nullptr, nullptr), 0u);
  EXPECT_EQ(back, last);
}

// The call returns 0 for refused texts as well; the verdict is in the valid flag alone. A
// two-digit year of 91 is read as 1991 but 90 as 2090, which is out of range. Here 2037 is already
// refused, unlike in the full date-time texts, and so is a separator other than the one passed in.
TEST(VcalDate, MonthDayYearAndTimeTexts) {
  struct Case {
    const char* text;
    uint32_t valid;
    uint32_t minutes;
  };
  const Case cases[] = {
      {"03/15/99", 1, Minute(1999, 3, 15)},
      {"03/15/1999", 1, Minute(1999, 3, 15)},
      {"03/15/90", 0, 0},  // 2090
      {"03/15/91", 1, Minute(1991, 3, 15)},
      {"3/5/2036", 1, Minute(2036, 3, 5)},
      {"3/5/2037", 0, 0},
      {"13/5/2000", 0, 0},
      {"3/32/2000", 0, 0},
      {"3-5-2000", 0, 0},
      {"3/5/200", 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at 9, a value no row expects, makes a call that leaves the flag unwritten fail in
    // every row.
    uint32_t minutes = 0, valid = 9;
    EXPECT_EQ(vCal_DateStrToVelapiTime(c.text, &minutes, '/', &valid), 0u)
        << c.text;
    EXPECT_EQ(valid, c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(minutes, c.minutes) << c.text;
    }
  }
  uint32_t minutes = 0, valid = 0;
  vCal_TimeStrToMinute("14:30", &minutes, &valid);
  EXPECT_EQ(valid, 1u);
  EXPECT_EQ(minutes, 870u);
  vCal_TimeStrToMinute("24:00", &minutes, &valid);
  EXPECT_EQ(valid, 0u);
  // Both 9 and 5 are in range as hour and minute, so this refusal is about the form: the minutes
  // have a single digit.
  vCal_TimeStrToMinute("9:5", &minutes, &valid);
  EXPECT_EQ(valid, 0u);
  vCal_TimeStrToMinute("9:60", &minutes, &valid);
  EXPECT_EQ(valid, 0u);
}

// Matching skips leading blanks, ignores case and allows blanks around the colon. The value is
// compared only over the length of the wanted word, which is why VEVENTS matches VEVENT.
TEST(VcalText, KeywordsAndPropertyIds) {
  EXPECT_TRUE(vCal_MatchKeyword("  begin:vevent\r\n", "BEGIN", "VEVENT"));
  EXPECT_TRUE(vCal_MatchKeyword("BEGIN:VEVENTS", "BEGIN", "VEVENT"));
  EXPECT_TRUE(vCal_MatchKeyword("BEGIN : VTODO", "BEGIN", "VTODO"));
  EXPECT_FALSE(vCal_MatchKeyword("BEGIN:VTODO", "BEGIN", "VEVENT"));
  EXPECT_FALSE(vCal_MatchKeyword("BEGI", "BEGIN", nullptr));
  EXPECT_FALSE(vCal_MatchKeyword(nullptr, "BEGIN", nullptr));
  struct Case {
    const char* line;
    uint16_t id;
  };
  // Names are matched by their beginning too, so ATTENDEES finds ATTENDEE. Extension names need
  // the hyphen: X-ANYTHING has an id, X9TEST does not, and 0 means that nothing was found.
  const Case cases[] = {
      {"ATTENDEES;ROLE=OWNER:x", VCAL_P_ATTENDEE},
      {"dtstart:19990101T000000", VCAL_P_DTSTART},
      {"X-ANYTHING:1", VCAL_P_X},
      {"EXRULE:D1", VCAL_P_EXRULE},
      {"X9TEST:1", 0},
      {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vCal_FindPropertyId(vCal_PropertyNames, c.line), c.id) << c.line;
}

TEST(VcalText, TokensAndWords) {
  char word[64];
  uint32_t pos = 0;
  const char line[] = "  special   occasion;travel";
  // The copy is put in upper case and each run of blanks shrinks to one. It stops at the semicolon
  // and leaves the position on it, so a caller can see the separator and go on from there.
  EXPECT_FALSE(vCal_CopyWord(word, sizeof(word), line, &pos));
  EXPECT_STREQ(word, "SPECIAL OCCASION");
  EXPECT_EQ(line[pos], ';');
  // Five bytes leave room for four letters and the null, so the rest of the word is cut off.
  char small[5];
  pos = 0;
  EXPECT_TRUE(vCal_CopyWord(small, sizeof(small), "abcdefgh\r\n", &pos));
  EXPECT_STREQ(small, "ABCD");

  char token[VCAL_TOKEN_SIZE];
  pos = 0;
  EXPECT_TRUE(vCal_CopyToken(token, " \t19990101T100000Z\r\n", &pos));
  EXPECT_STREQ(token, "19990101T100000Z");
  pos = 0;
  // Sixteen characters are the length of a full date-time with its Z; the remaining five letters
  // are left out of the token.
  vCal_CopyToken(token, "ABCDEFGHIJKLMNOPQRSTU", &pos);
  EXPECT_STREQ(token, "ABCDEFGHIJKLMNOP");  // at most 16
}

TEST(VcalText, OwnedTextGrowth) {
  // The text starts as null and is allocated by the first call. Later calls may move it, which is
  // why its address is passed, and the test frees it at the end. Only what follows the colon is
  // kept, without leading blanks or line end, and values are joined by a line feed.
  char* text = nullptr;
  ASSERT_EQ(vCal_mallocCopy2ndStrValueInFirst(&text, "ATTENDEE: Ann Lee\r\n"), 0u);
  ASSERT_EQ(vCal_mallocCopy2ndStrValueInFirst(&text, "ATTENDEE;ROLE=X:Bo\n"), 0u);
  EXPECT_STREQ(text, "Ann Lee\nBo");
  EXPECT_EQ(vCal_mallocCopy2ndStrValueInFirst(&text, "NO COLON\r\n"),
            VCAL_BAD_PROPERTY);
  EXPECT_STREQ(text, "Ann Lee\nBo");
  // A value that would pass the 16-bit length is refused, not wrapped.
  std::string huge = "ATTENDEE:" + std::string(70000, 'a');
  EXPECT_EQ(vCal_mallocCopy2ndStrValueInFirst(&text, huge.c_str()),
            VCAL_TOO_LONG);
  EXPECT_STREQ(text, "Ann Lee\nBo");
  // Unlike the value copy above, this append with a last argument of 0 puts no line feed between
  // the old text and the new.
  ASSERT_EQ(vCal_mallocAppend2ndStrInFirst(&text, "!", 0), 0u);
  EXPECT_STREQ(text, "Ann Lee\nBo!");
  free(text);

  // The source has to be a writable array, because the call ends it at its first line break. The
  // copy keeps that line with its CR LF, and the text after it is not copied.
  char source[] = "first\r\nsecond";
  char* copy = nullptr;
  ASSERT_EQ(vCal_ConvertToVCalString(source, &copy), 0u);
  EXPECT_STREQ(copy, "first\r\n");
  EXPECT_STREQ(source, "first");
  free(copy);
}

}  // namespace
