// The daily and weekly option pages with real time controls and column
// lists and recording forms: the hours brought to whole hours, the
// two-hour check, an end at midnight, and what each page keeps after a
// refusal.
#include <gtest/gtest.h>

#include <vector>

#include "print/options/KDR_POPageDaily.h"
#include "tests/data/report_recorder.h"

namespace {

template <class Page>
class Form : public Page {
 public:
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

uint16_t Hm(int h, int m) { return static_cast<uint16_t>(h * 60 + m); }

TEST(OptionPages, TimeRangesOnBothPages) {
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
    daily.start.SetTime(c.start);
    daily.end.SetTime(c.end);
    EXPECT_EQ(daily.SavePage() != 0, c.accepted) << c.start << "-" << c.end;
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
  daily.location = 1;
  ASSERT_EQ(daily.SavePage(), 1);
  EXPECT_EQ(options.dayColumn2, 21029u);
  EXPECT_EQ(options.dayLocation, 1u);
}

}  // namespace
