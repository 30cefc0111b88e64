// Dates, times and durations in the user's formats, and the data layer's
// formats through the seam.
#include <string>

#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/foundation/stringsfile_support.h"
#include "tests/prefs/prefs_fixture.h"
// Last: the toolkit's macros must not meet the test framework's headers.
#include "foundation/KDR_StringMotif.h"

namespace {

BK_DATE Date(uint16_t day, uint16_t month, uint16_t year) {
  BK_DATE d;
  std::memset(&d, 0, sizeof d);
  EXPECT_EQ(BK_DateSet(&d, day, month, year), 0u);
  return d;
}

class DateTimeFormat : public ProfileOnlyTest {
 protected:
  void Load(const std::string& lines = "") {
    Open("[GENPREFS]\n" + lines);
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  }
  static std::string Text(const KDR_String& s) { return s.GetBuffer(); }
};

TEST_F(DateTimeFormat, Durations) {
  const struct {
    uint32_t minutes;
    const char* text;
  } cases[] = {{0, "0 hour(s)"}, {45, "45 min(s)"}, {60, "1 hour(s)"},
               {90, "1 h: 30"},  {125, "2 h: 5"},   {59, "59 min(s)"}};
  for (const auto& c : cases) {
    KDR_String s;
    KDR_GenPrefsDlog::FormatDuration(c.minutes, s);
    EXPECT_EQ(Text(s), c.text) << c.minutes;
  }
}

// The catalogue may come from a strings file the user replaced: its text of
// message 21230 is a print format only when it takes exactly the two
// numbers, each as a long integer; anything else gives the built-in text.
struct ExternalStrings : KDR_AppServices {
  std::string path;
  bool UseExternalStringsFile() override { return true; }
  bool FindFile(const char*, const char*, KDR_String& found) override {
    found = path.c_str();
    return true;
  }
};

TEST_F(DateTimeFormat, ReplacedDurationFormatsAreChecked) {
  ExternalStrings strings;
  strings.path = dir_ + "/QuorvaneCalendar.str";
  KDR_SetAppServices(&strings);
  const struct {
    const char* format;
    const char* shown;  // for 90 minutes
  } cases[] = {
      {"%ld h: %ld", "1 h: 30"},
      {"%ld Std. %02ld Min.", "1 Std. 30 Min."},
      {"%%%ld:%-3ld|", "%1:30 |"},
      {"%s h: %ld", "1 h: 30"},       // a text conversion
      {"%ld h: %ld %n", "1 h: 30"},   // writes through an argument
      {"%ld %ld %ld", "1 h: 30"},     // three numbers
      {"%d h: %d", "1 h: 30"},        // not long
      {"%*ld %ld", "1 h: 30"},        // a width argument
      {"%%ld %ld", "1 h: 30"},        // one number only
      {"%ld h: %ld%", "1 h: 30"},     // a lone percent sign at the end
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteHashFile(strings.path,
                              {{21217, "min(s)", true}, {21218, "hour(s)", true},
                               {21230, c.format, true}},
                              8));
    KDR_StringMotif::LoadStrings();
    KDR_String s;
    KDR_GenPrefsDlog::FormatDuration(90, s);
    EXPECT_EQ(Text(s), c.shown) << c.format;
    KDR_GenPrefsDlog::FormatDuration(120, s);
    EXPECT_EQ(Text(s), "2 hour(s)");
    KDR_StringMotif::UnloadStrings();
  }
  KDR_SetAppServices(&recorder_);
}

TEST_F(DateTimeFormat, TimesOfDayInBothClocks) {
  Load();
  KDR_GenPrefs twelve = *KDR_GenPrefsDlog::GetGenPrefs();
  KDR_GenPrefs twentyFour = twelve;
  twentyFour.Use24Hour = 1;
  KDR_GenPrefsDlog::BuildTimeFormat(twentyFour);
  const uint32_t day = 1440 * 10;
  const struct {
    uint32_t minutes;
    const char* twelve;
    const char* twentyFour;
  } cases[] = {{9 * 60 + 5, "9:05 am", "09:05"},
               {30, "12:30 am", "00:30"},
               {12 * 60, "12:00 pm", "12:00"},
               {13 * 60, "1:00 pm", "13:00"}};
  // The time format is expanded as the block holds it: a block whose
  // format was never built gives nothing, whatever its clock.
  KDR_GenPrefs unbuiltTwelve = twelve, unbuiltTwentyFour = twentyFour;
  unbuiltTwelve.TimeFormat[0] = unbuiltTwentyFour.TimeFormat[0] = '\0';
  for (const auto& c : cases) {
    KDR_String s;
    KDR_GenPrefsDlog::FormatTime(day + c.minutes, s);
    EXPECT_EQ(Text(s), c.twelve);
    KDR_GenPrefsDlog::FormatTime(day + c.minutes, s, twentyFour);
    EXPECT_EQ(Text(s), c.twentyFour);
    KDR_GenPrefsDlog::FormatTime(day + c.minutes, s, unbuiltTwelve);
    EXPECT_EQ(Text(s), "");
    KDR_GenPrefsDlog::FormatTime(day + c.minutes, s, unbuiltTwentyFour);
    EXPECT_EQ(Text(s), "");
  }
  KDR_String range;
  KDR_GenPrefsDlog::FormatTimeRange(day + 540, day + 630, range);
  EXPECT_EQ(Text(range), "9:00 am-10:30 am");
  KDR_GenPrefsDlog::FormatTimeRange(day + 540, day + 630, range, twentyFour);
  EXPECT_EQ(Text(range), "09:00-10:30");
}

TEST_F(DateTimeFormat, DatesMonthTitlesAndRangeStarts) {
  Load();
  BK_DATE monday = Date(5, 0, 1998);
  KDR_String s;
  KDR_GenPrefsDlog::FormatMonthYear(Date(20, 0, 1998), s);
  EXPECT_EQ(Text(s), "Jan 1998");
  KDR_GenPrefsDlog::FormatRangeStart(monday, s);
  EXPECT_EQ(Text(s), "Monday, Jan 5 to ");
  KDR_GenPrefsDlog::FormatShortDate(monday, s);
  EXPECT_EQ(Text(s), "01-05-98");
  KDR_GenPrefsDlog::FormatLongDate(monday, s);
  EXPECT_EQ(Text(s), "Monday, Jan 5, 1998");

  // Year first in the month title; the range start keeps month before day.
  Load("LongDateOrder=2\nLongDateMonth=1\nLongDateWeekDay=1\nLongDateDay=1\n");
  KDR_GenPrefsDlog::FormatMonthYear(monday, s);
  EXPECT_EQ(Text(s), "1998 January");
  KDR_GenPrefsDlog::FormatRangeStart(monday, s);
  EXPECT_EQ(Text(s), "Mon, January 05 to ");
  Load("LongDateOrder=1\nLongDateWeekDay=0\nLongDateYear=0\n");
  KDR_GenPrefsDlog::FormatRangeStart(monday, s);
  EXPECT_EQ(Text(s), "5 Jan to ");
  KDR_GenPrefsDlog::FormatMonthYear(monday, s);
  EXPECT_EQ(Text(s), "Jan 98");

  // The mail-notice form ignores the date settings.
  uint32_t minutes = 0;
  ASSERT_EQ(KDR_DateAndTime::DateToMinutes(monday, minutes), 0u);
  KDR_GenPrefsDlog::FormatDateTime(minutes + 14 * 60 + 5, s);
  EXPECT_EQ(Text(s), "Mon, Jan 5, 1998 at 2:05 pm");
  KDR_GenPrefs clock = *KDR_GenPrefsDlog::GetGenPrefs();
  clock.Use24Hour = 1;
  KDR_GenPrefsDlog::FormatDateTime(minutes + 14 * 60 + 5, s, clock);
  EXPECT_EQ(Text(s), "Mon, Jan 5, 1998 at 14:05");

  // Address-book dates may lie before 1991.
  Load();
  VELAPI_Date birthday = {9, 2, 1950};  // Thursday 9 March 1950
  KDR_GenPrefsDlog::FormatLongDateDMY(birthday, s);
  EXPECT_EQ(Text(s), "Thursday, Mar 9, 1950");
  KDR_GenPrefsDlog::FormatShortDateDMY(birthday, s);
  EXPECT_EQ(Text(s), "03-09-50");
}

class DataLayerSeam : public SignedOnPrefsTest {};

// The data layer's description of an entry takes the user's clock once the
// seam is in place; without it the built-in 12-hour form stays.
TEST_F(DataLayerSeam, DescriptionsFollowTheClockAndZoneSuffix) {
  StartSignedOn();
  ChangeOwnRecord([](VELAPI_Item& r) { r.agenda.time_format = 1; });
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  // The sample session's zone is one hour ahead of UTC: 12:00 UTC is 13:00.
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kSampleWeek + 2 * 1440 + 720, 60, "Review");
  KDR_String text;
  uint32_t icon = 0;
  db_->DescribeInstance(db_->GetSession(), {id, 1}, text, icon);
  EXPECT_NE(std::string(text.GetBuffer()).find("1:00 pm-2:00 pm"), std::string::npos)
      << text.GetBuffer();

  KDR_GenPrefsDlog::InstallDataFormats();
  db_->DescribeInstance(db_->GetSession(), {id, 1}, text, icon);
  EXPECT_NE(std::string(text.GetBuffer()).find("\nWednesday, Dec 16, 2026\n13:00-14:00"),
            std::string::npos)
      << text.GetBuffer();

  KDR_String suffix;
  KDR_GenPrefsDlog::GetTimeZoneSuffix(db_.get(), suffix);
  // The session zone's name as the zone definitions name their sections.
  EXPECT_EQ(std::string(suffix.GetBuffer()), " - MET-1METDST");
}

}  // namespace
