// The option pages with real time controls and lists and recording forms:
// the hours brought to whole hours with the two-hour check and an end at
// midnight, the weeks per page, the typefaces as they print, and margins
// converted between units and clamped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "print/options/KDR_POPageDaily.h"
#include "print/options/KDR_POPages.h"
#include "tests/data/report_recorder.h"

namespace {

// Runs each option page through its cycle: InitializePage attaches an options record, LoadPage
// copies it into the page's fields and controls, and SavePage reads them, checks or corrects the
// values and stores them. The form classes replace the screen side of a page and collect message
// numbers. Tests then compare the record, the page's fields and those numbers, often after a
// refused save, since a refusal can still change the record.
template <class Page>
class Form : public Page {
 public:
  // The base depends on the template argument, so its members are found only through this->.
  Form() {
    this->startControl = &start;
    this->endControl = &end;
  }
  void UpdateControls() override { ++updates; }
  int ReadControls() override { return 1; }
  void ShowErrorMessage(uint16_t id) override { said.push_back(id); }
  KDR_TimeControl start, end;
  int updates = 0;
  std::vector<int> said;
};

// Minutes since midnight, the unit of the controls and the stored ranges: 9:15 is 555.
uint16_t Hm(int h, int m) { return static_cast<uint16_t>(h * 60 + m); }

TEST(OptionPages, TimeRangesOnBothPages) {
  // Starts go down and ends go up to a whole hour before the two-hour check. 9:30 to 11:00 is 90
  // minutes as typed but becomes 540 to 660, exactly 120, and passes. 10:00 to 11:00 stays at 60
  // minutes and is refused.
  struct Case {
    uint16_t start, end;
    uint32_t storedStart, storedEnd;
    bool accepted;
  } cases[] = {
      {Hm(9, 15), Hm(11, 15), 540, 720, true},
      {Hm(9, 30), Hm(11, 0), 540, 660, true},
      {Hm(10, 0), Hm(11, 59), 600, 720, true},
      {Hm(10, 0), Hm(11, 0), 600, 660, false},
      {Hm(18, 0), Hm(8, 0), 1080, 480, false},
      {Hm(22, 0), Hm(23, 30), 1320, 1440, true},
      {Hm(22, 0), Hm(0, 0), 1320, 1440, true},  // midnight at the day's end
  };
  for (const Case& c : cases) {
    ReportRecorder reports;
    KDR_PrintingOptions options;
    Form<KDR_POPageDaily> daily;
    daily.InitializePage(&options);
    // Set straight on the controls without LoadPage, since SavePage takes the times from there.
    daily.start.SetTime(c.start);
    daily.end.SetTime(c.end);
    EXPECT_EQ(daily.SavePage() != 0, c.accepted) << c.start << "-" << c.end;
    // Checked for refused cases too: the daily page stores the rounded hours even when it returns
    // 0, unlike the weekly page below.
    EXPECT_EQ(options.dayRangeStart, c.storedStart);
    EXPECT_EQ(options.dayRangeEnd, c.storedEnd);
    EXPECT_EQ(daily.said, c.accepted ? std::vector<int>{} : std::vector<int>{22434});

    Form<KDR_POPageWeekly> weekly;
    weekly.InitializePage(&options);
    weekly.start.SetTime(c.start);
    weekly.end.SetTime(c.end);
    EXPECT_EQ(weekly.SavePage() != 0, c.accepted);
    // A refused week falls back to 08:00 to 17:00 in the record.
    EXPECT_EQ(options.weekRangeStart, c.accepted ? c.storedStart : 480u);
    EXPECT_EQ(options.weekRangeEnd, c.accepted ? c.storedEnd : 1020u);
  }
}

TEST(OptionPages, AStoredEndAtMidnightSavesAgainUnchanged) {
  KDR_PrintingOptions options;
  options.dayRangeStart = 1320;
  options.dayRangeEnd = 1440;
  Form<KDR_POPageDaily> daily;
  daily.InitializePage(&options);
  daily.LoadPage();
  // The control shows the end of the day as 0, and SavePage must turn that back into 1440 or the
  // range would end before it starts.
  EXPECT_EQ(daily.end.GetTime(), 0);
  EXPECT_EQ(daily.SavePage(), 1);
  EXPECT_EQ(options.dayRangeEnd, 1440u);
}

TEST(OptionPages, DailyColumnsAndFlags) {
  KDR_PrintingOptions options;
  options.SetDefaults(21040);
  Form<KDR_POPageDaily> daily;
  KDR_TPopupMenu<unsigned int> lists[3];
  for (int i = 0; i < 3; ++i) {
    KDR_POPageDaily::FillColumnChoices(lists[i]);
    // The lists must be filled and attached before LoadPage, which selects the stored columns in
    // them.
    daily.columns[i] = &lists[i];
  }
  ASSERT_EQ(lists[0].GetItemCount(), 23);
  daily.InitializePage(&options);
  daily.LoadPage();
  uint16_t index = 0;
  ASSERT_TRUE(lists[2].GetSelectedIndex(index));
  EXPECT_EQ(index, 22);  // "NONE", the last
  EXPECT_EQ(daily.description, 1u);
  EXPECT_EQ(daily.updates, 1);
  lists[1].SelectValue(21029);
  // ReadControls is a stub here, so a value set on the page's field reaches SavePage as if typed.
  // The hours still hold Portrait's loaded range and pass the check.
  daily.location = 1;
  ASSERT_EQ(daily.SavePage(), 1);
  EXPECT_EQ(options.dayColumn2, 21029u);
  EXPECT_EQ(options.dayLocation, 1u);
}

}  // namespace

namespace {

// The member named field plays the entry on the screen: UpdateControls writes to it and
// ReadControls takes from it, so a test can see whether a corrected value was shown again.
class MultiWeekForm : public KDR_POPageMultiWeek {
 public:
  void UpdateControls() override { field = weeksPerPage; }
  int ReadControls() override {
    weeksPerPage = field;
    return 1;
  }
  void ShowWarning(uint16_t id) override { said.push_back(id); }
  uint16_t field = 0;
  std::vector<int> said;
};

// A value out of range makes SavePage fail once, but the nearest bound is already stored and
// shown: 9 becomes 5 with warning 22831, and 0 becomes 1 with 22832. That is why the second save
// passes.
TEST(OptionPages, WeeksPerPageAreCorrectedToTheirBounds) {
  struct Case {
    uint16_t typed, stored;
    int warning;
  } cases[] = {{0, 1, 22832}, {9, 5, 22831}, {1, 1, 0}, {5, 5, 0}, {3, 3, 0}};
  for (const Case& c : cases) {
    KDR_PrintingOptions options;
    MultiWeekForm page;
    page.InitializePage(&options);
    page.LoadPage();
    EXPECT_EQ(page.field, 2);
    page.field = c.typed;
    EXPECT_EQ(page.SavePage() != 0, c.warning == 0) << c.typed;
    EXPECT_EQ(options.multiWeekWeeksPerPage, c.stored);
    EXPECT_EQ(page.field, c.stored);
    EXPECT_EQ(page.said, c.warning == 0 ? std::vector<int>{} : std::vector<int>{c.warning});
    // Accepting again without a change passes.
    EXPECT_EQ(page.SavePage(), 1);
  }
}

// Fills the face and size lists before any LoadPage, because loading selects entries in them.
class FontForm : public KDR_POPageFont {
 public:
  FontForm() {
    FillFaces(lists[kHeaderFace]);
    FillFaces(lists[kTextFace]);
    FillSizes(lists[kHeaderSize]);
    FillSizes(lists[kTextSize]);
    for (int i = 0; i < 4; ++i) menus[i] = &lists[i];
  }
  // Gives the text of the selected entry, or an empty string when nothing is selected.
  std::string Shown(int i) {
    uint16_t index = 0;
    KDR_String text;
    if (lists[i].GetSelectedIndex(index)) lists[i].GetItemText(index, text);
    return text.GetBuffer();
  }
  KDR_TPopupMenu<unsigned int> lists[4];
};

// Faces are matched with letter case, so "times" is not found and turns into Helvetica. Saving
// then overwrites the stored name, even though the user changed nothing.
TEST(OptionPages, TypefacesOutsideTheListShowAndStoreAsHelvetica) {
  struct Case {
    const char* body;
    const char* header;
    const char* shownBody;
    const char* shownHeader;
  } cases[] = {
      // A new layout's "DEFAULT" shows, and is stored, as Helvetica.
      {"DEFAULT", "DEFAULT", "Helvetica", "Helvetica"},
      {"Times", "Courier", "Times", "Courier"},
      {"times", "Palatino", "Helvetica", "Helvetica"},
  };
  for (const Case& c : cases) {
    ReportRecorder reports;
    KDR_PrintingOptions options;
    std::snprintf(options.bodyTypeface, sizeof options.bodyTypeface, "%s", c.body);
    std::snprintf(options.headlineTypeface, sizeof options.headlineTypeface, "%s", c.header);
    options.bodyFontSize = 0;
    FontForm page;
    page.InitializePage(&options);
    page.LoadPage();
    EXPECT_EQ(page.Shown(KDR_POPageFont::kTextFace), c.shownBody) << c.body;
    EXPECT_EQ(page.Shown(KDR_POPageFont::kHeaderFace), c.shownHeader) << c.header;
    EXPECT_EQ(page.Shown(KDR_POPageFont::kTextSize), "Smaller Size");
    ASSERT_EQ(page.SavePage(), 1);
    EXPECT_STREQ(options.bodyTypeface, c.shownBody);
    EXPECT_STREQ(options.headlineTypeface, c.shownHeader);
    EXPECT_EQ(options.bodyFontSize, 0u);
    EXPECT_EQ(options.headlineFontSize, 1u);
    // Replacing an unknown typeface is silent.
    EXPECT_TRUE(reports.reports.empty());
  }
}

// The margins array itself stands for the shown values, so UpdateControls has nothing to do.
// Clearing readable imitates a field that cannot be read.
class MarginsForm : public KDR_POPageMargins {
 public:
  MarginsForm() {
    FillUnits(units);
    unitList = &units;
  }
  void UpdateControls() override {}
  int ReadControls() override { return readable ? 1 : 0; }
  KDR_TPopupMenu<unsigned int> units;
  bool readable = true;
};

TEST(OptionPages, MarginsConvertBetweenUnitsAndClamp) {
  KDR_PrintingOptions options;
  options.SetDefaults(21040);
  MarginsForm page;
  page.InitializePage(&options);
  page.LoadPage();
  // Margins are stored in hundredths of an inch, so 55 shows as 0.55. In centimetres that is 0.55
  // times 2.54, or 1.397.
  EXPECT_FLOAT_EQ(page.margins[KDR_POPageMargins::kTop], 0.55f);
  // To centimetres: 1.397 shown, 55 stored again.
  page.units.SelectIndex(0);
  page.OnUnitChanged();
  EXPECT_NEAR(page.margins[KDR_POPageMargins::kTop], 1.397, 0.0005);
  // The unit goes into the record at once, before SavePage.
  EXPECT_EQ(options.marginUnit, 0u);
  ASSERT_EQ(page.SavePage(), 1);
  EXPECT_EQ(options.marginTop, 55);
  // An unreadable field undoes the pick and converts nothing.
  page.readable = false;
  page.units.SelectIndex(1);
  page.OnUnitChanged();
  // Starts at a value the list cannot give, so a failed lookup would show.
  uint16_t index = 9;
  page.units.GetSelectedIndex(index);
  EXPECT_EQ(index, 0);
  EXPECT_NEAR(page.margins[KDR_POPageMargins::kTop], 1.397, 0.0005);

  // Fractions are dropped: 0.5 cm is 19.69 hundredths of an inch and gives 19. Yet 0.29 inch must
  // give 29, although the float lies just under 0.29 and plain truncation would make it 28.
  struct Case {
    uint32_t unit;
    float typed;
    int32_t stored;
  } cases[] = {{1, 0.29f, 29}, {0, 0.5f, 19}, {0, 1.0f, 39}, {0, 2.54f, 100}, {0, 1.397f, 55},
               {1, 7.0f, 600}, {0, 15.24f, 600}, {1, 0.55f, 55}, {1, -1.0f, 0}};
  // The limits of 0 and 600 are applied here in the test, so the table checks the conversion
  // rather than the page's own clamping.
  for (const Case& c : cases)
    EXPECT_EQ(std::min(std::max(KDR_POPageMargins::ShownToStored(c.unit, c.typed), 0), 600),
              c.stored)
        << c.typed;
  page.readable = true;
  page.units.SelectIndex(1);
  page.OnUnitChanged();
  // 4 inches is 400 and is cut to 300, the inner limit; the outer limit is 600. Columns and rows
  // are brought to 5 and 1. SavePage still returns 1, so these corrections do not stop the user as
  // those of the other pages do.
  page.margins[KDR_POPageMargins::kInnerLeft] = 4.0f;
  page.margins[KDR_POPageMargins::kTop] = 7.0f;
  page.columns = 9;
  page.rows = 0;
  ASSERT_EQ(page.SavePage(), 1);
  EXPECT_EQ(options.innerLeft, 300);
  EXPECT_EQ(options.marginTop, 600);
  EXPECT_EQ(options.columns, 5);
  EXPECT_EQ(options.rows, 1);
  // Stored unchanged in inches: every loaded margin comes back.
  KDR_PrintingOptions other;
  other.SetDefaults(21053);
  MarginsForm again;
  again.InitializePage(&other);
  again.LoadPage();
  // A copy taken before the save, since SavePage writes into other itself.
  KDR_PrintingOptions before = other;
  ASSERT_EQ(again.SavePage(), 1);
  EXPECT_FALSE(other.IsDifferent(before));
}

}  // namespace

namespace {

// Like the form for the hour pages but without time controls, for pages that hold counts and
// switches.
template <class Page>
class CountForm : public Page {
 public:
  void UpdateControls() override { ++updates; }
  int ReadControls() override { return 1; }
  void ShowErrorMessage(uint16_t id) override { said.push_back(id); }
  int updates = 0;
  std::vector<int> said;
};

// Counts are checked only while their switch is on. With 0 and 0 the character message comes
// before the attendee message, and both counts become 1. 65535 characters are cut to 32768.
TEST(OptionPages, CountsOfTheDayListAndTaskPages) {
  struct Case {
    uint32_t on;
    uint32_t chars, attendees;
    uint32_t storedChars, storedAttendees;
    std::vector<int> said;
  } cases[] = {
      {1, 1000, 25, 1000, 25, {}},
      {1, 0, 0, 1, 1, {22438, 22437}},
      {1, 65535, 3, 32768, 3, {22435}},  // a field's saturated 70000
      {1, 32768, 1, 32768, 1, {}},
      {0, 0, 0, 0, 0, {}},  // switched off: stored unchecked
  };
  for (const Case& c : cases) {
    KDR_PrintingOptions options;
    CountForm<KDR_POPageMeeting> list;
    list.InitializePage(&options);
    list.LoadPage();
    list.attendees = list.descriptions = c.on;
    list.maxDescriptionChars = c.chars;
    list.maxAttendees = c.attendees;
    list.keepFormatting = 1;
    EXPECT_EQ(list.SavePage() != 0, c.said.empty()) << c.chars;
    EXPECT_EQ(options.listMaxDescriptionChars, c.storedChars);
    EXPECT_EQ(options.listMaxAttendees, c.storedAttendees);
    EXPECT_EQ(options.listKeepFormatting, 1u);  // the switches are stored first
    EXPECT_EQ(list.said, c.said);
    // The first save has already put the corrected counts into the page's fields, so nothing is
    // left to refuse.
    EXPECT_EQ(list.SavePage(), 1);  // again without a change

    CountForm<KDR_POPageTask> task;
    task.InitializePage(&options);
    task.LoadPage();
    task.comment = c.on;
    task.maxCommentChars = c.chars;
    std::vector<int> taskSaid;
    // The task page has no attendee count, so that message is taken out of the expected list.
    for (int id : c.said)
      if (id != 22437) taskSaid.push_back(id);
    EXPECT_EQ(task.SavePage() != 0, taskSaid.empty());
    EXPECT_EQ(options.taskMaxCommentChars, c.storedChars);
    EXPECT_EQ(task.said, taskSaid);
  }
}

class MonthlyForm : public KDR_POPageMonthly {
 public:
  void UpdateControls() override {}
  int ReadControls() override { return 1; }
};

// Portrait starts with the start time on and the end time off. Turning on the end time shows that
// a switch changed on the page reaches the record.
TEST(OptionPages, MonthlySwitchesOfPortrait) {
  KDR_PrintingOptions options;
  options.SetDefaults(21040);
  MonthlyForm page;
  page.InitializePage(&options);
  page.LoadPage();
  EXPECT_EQ(page.startTime, 1u);
  EXPECT_EQ(page.workDaysOnly, 1u);
  EXPECT_EQ(page.overflowPages, 1u);
  EXPECT_EQ(page.endTime, 0u);
  page.endTime = 1;
  EXPECT_EQ(page.SavePage(), 1);
  EXPECT_EQ(options.monthEndTime, 1u);
}

}  // namespace
