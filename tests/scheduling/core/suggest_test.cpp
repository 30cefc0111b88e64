// Suggested times against calserver: the sweep over one day's window
// (overlapping, touching and nested meetings, a meeting from the day
// before, entries that are not busy), the walk over the days and when it
// stops, the day windows (custom, normal and extended hours, a day off),
// the notices, the length texts and the rows the dialog lists.
#include <string>
#include <utility>
#include <vector>

#include "prefs/KDR_SchedPrefsDlog.h"
#include "scheduling/core/KDR_SuggestTimeDlog.h"
#include "tests/scheduling/core/scheduling_fixture.h"

namespace {

// The dialog's controls as plain fields.
class TestSuggest : public KDR_SuggestTimeDlog {
 public:
  using KDR_SuggestTimeDlog::KDR_SuggestTimeDlog;
  RowList<unsigned int> list;
  std::vector<int> notices;
  int focus = 0;
  // What the user set.
  struct Controls {
    uint32_t first = 0, last = 0, custom = 1, between = 480, andTime = 1080, duration = 60,
             normal = 0, extended = 0, number = 5;
  } ui;
  uint32_t shownDuration = 0, shownDate = 0, shownTime = 0;

 protected:
  void FocusStartTime() override { ++focus; }
  void ShowNotice(int code) override { notices.push_back(code); }
  void ReadControls() override {
    m_firstDate = ui.first;
    m_lastDate = ui.last;
    m_custom = ui.custom;
    m_between = ui.between;
    m_and = ui.andTime;
    m_duration = ui.duration;
    m_normal = ui.normal;
    m_extended = ui.extended;
    m_number = ui.number;
  }
  void UpdateControls() override {
    ui.duration = shownDuration = m_duration;
    shownDate = m_selectedDate;
    shownTime = m_selectedTime;
  }
  KDR_TListBox<unsigned int>& GetSuggestionList() override { return list; }
};

class SuggestTest : public SchedulingTest {
 protected:
  void SetUp() override {
    StartWithPrefs();
    KDR_SchedPrefsDlog::LoadWorkingHours(db_.get());
    people_ = Items({kMarenId, kTobinId});
  }
  void TearDown() override {
    if (people_ != nullptr) BK_ListDestroy(&people_);
    SchedulingTest::TearDown();
  }
  // The free spans of one local window: "start-length" in local minutes
  // of the day.
  std::vector<std::string> Gaps(TestSuggest& s, uint32_t day, uint32_t from, uint32_t to,
                                uint32_t duration, uint32_t remaining = 15) {
    BK_LIST results = nullptr;
    BK_ListCreate(&results, 4, 4, BK_LIST_PLAIN, nullptr, nullptr);
    uint32_t found = 0;
    EXPECT_EQ(s.FindFreeGaps(people_, Utc(day + from), Utc(day + to), duration, remaining,
                             results, found),
              0u);
    std::vector<std::string> out;
    uint32_t start = 0, length = 0;
    for (uint32_t c = BK_ListGetFirst(results, &start, &length); c == 0;
         c = BK_ListGetNext(results, &start, &length))
      out.push_back(std::to_string(KDR_DateAndTime::UtcToLocal(start) - day) + "-" +
                    std::to_string(length));
    EXPECT_EQ(found, out.size());
    BK_ListDestroy(&results);
    return out;
  }
  BK_LIST people_ = nullptr;
};

TEST_F(SuggestTest, TheSweepOfOneWindow) {
  // Saturday: meetings of both people overlap.
  MarenEntry("Early", {{Day(5) + 540, 60, false}});
  MarenEntry("Late", {{Day(5) + 570, 90, false}}, {kTobinId});
  // Sunday: one meeting touches the next, and a day event and a note
  // block nothing.
  MarenEntry("First", {{Day(6) + 600, 60, false}});
  MarenEntry("Second", {{Day(6) + 660, 60, false}}, {kTobinId});
  MarenEntry("Fair", {{Day(6) + 720, 0, false}}, {kMarenId}, 4);
  MarenEntry("Note", {{Day(6) + 900, 0, false}}, {kMarenId}, 3);
  // Monday next: a night shift from the day before, a meeting inside
  // another.
  MarenEntry("Night", {{Day(7) - 60, 615, false}});
  MarenEntry("Outer", {{Day(7) + 780, 120, false}});
  MarenEntry("Inner", {{Day(7) + 800, 30, false}}, {kTobinId});
  TestSuggest s(db_.get());
  const struct {
    const char* what;
    uint32_t day, duration, remaining;
    std::vector<std::string> want;
  } cases[] = {
      {"overlapping meetings merge", Day(5), 60, 15, {"480-60", "660-420"}},
      {"a span too short is left out", Day(5), 61, 15, {"660-420"}},
      {"touching meetings leave no gap", Day(6), 60, 15, {"480-120", "720-360"}},
      {"from the day before, nested", Day(7), 60, 15, {"555-225", "900-180"}},
      {"stops at the remaining count", Day(7), 30, 1, {"555-225"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Gaps(s, c.day, 480, 1080, c.duration, c.remaining), c.want);
  }
}

TEST_F(SuggestTest, LengthTexts) {
  const std::pair<uint32_t, const char*> cases[] = {
      {90, "1 h: 30"}, {45, "45 min(s)"}, {120, "2 hour(s)"}, {75, "1 h: 15"}, {525, "8 h: 45"}};
  for (const auto& c : cases) {
    KDR_String text;
    KDR_SuggestTimeDlog::LengthText(c.first, text);
    EXPECT_STREQ(text.GetBuffer(), c.second);
  }
}

TEST_F(SuggestTest, TheListShowsEachFreeSpanAndSelectsTheFirst) {
  MarenEntry("Busy", {{Day(5) + 540, 60, false}});
  TestSuggest s(db_.get());
  s.Setup(people_, Day(6), Day(5), 45);  // the range given backwards
  s.ui.first = Day(6);
  s.ui.last = Day(5);
  s.ui.duration = 45;
  s.ListSuggestions();
  auto row = [&](uint32_t local, uint32_t length) {
    BK_DATE d{};
    KDR_DateAndTime::MinutesToDate(local, d);
    KDR_String date, time, len;
    KDR_GenPrefsDlog::FormatLongDate(d, date);
    KDR_GenPrefsDlog::FormatTime(local % 1440, time);
    KDR_SuggestTimeDlog::LengthText(length, len);
    return std::string(date.GetBuffer()) + " at " + time.GetBuffer() + " Time available: " +
           len.GetBuffer();
  };
  EXPECT_EQ(s.list.Texts(), (std::vector<std::string>{row(Day(5) + 480, 60),
                                                      row(Day(5) + 600, 480),
                                                      row(Day(6) + 480, 600)}));
  EXPECT_EQ(s.list.Key(1), Day(5) + 600);
  EXPECT_EQ(s.list.Lines()[0][0], '*');
  EXPECT_EQ(s.shownDate, Day(5));
  EXPECT_EQ(s.shownTime, 480u);
  EXPECT_TRUE(s.notices.empty());
  EXPECT_EQ(s.GetReads(), 2u);

  // A double click on the second row takes it.
  s.list.SelectRow(1);
  s.OnSuggestionActivated();
  uint32_t date = 0, time = 0, duration = 0;
  s.GetResult(date, time, duration);
  EXPECT_EQ(date, Day(5));
  EXPECT_EQ(time, 600u);
  EXPECT_EQ(duration, 45u);
}

// The program's clock (the server's, through its offset to the local
// clock) at a given UTC minute while a case runs.
class ClockAt {
 public:
  explicit ClockAt(uint32_t utcMinute) {
    s_now = static_cast<time_t>(utcMinute) * 60 + KDR_UNIX_1991;
    KDR_DateAndTime::SetClockSource([] { return s_now; });
    s_now += (static_cast<time_t>(utcMinute) - KDR_DateAndTime::GetNow()) * 60;
  }
  ~ClockAt() { KDR_DateAndTime::SetClockSource(nullptr); }

 private:
  static time_t s_now;
};
time_t ClockAt::s_now = 0;

TEST_F(SuggestTest, HoursAlreadyPastAreSearchedLikeAnyOther) {
  // The window of each day is the whole window, whatever the clock says.
  MarenEntry("Busy", {{Day(5) + 540, 60, false}});
  const struct {
    const char* what;
    uint32_t now;  // local minutes
  } cases[] = {
      {"in the middle of the first day's morning", Day(5) + 607},
      {"after the first day's window", Day(5) + 1167},
      {"after the whole range", Day(9) + 600},
      {"before the range", Day(4) + 600},
  };
  const std::vector<uint32_t> want = {Day(5) + 480, Day(5) + 600, Day(6) + 480};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClockAt clock(Utc(c.now));
    TestSuggest s(db_.get());
    s.Setup(people_, Day(5), Day(6), 45);
    s.ui.first = Day(5);
    s.ui.last = Day(6);
    s.ui.duration = 45;
    s.ListSuggestions();
    std::vector<uint32_t> starts;
    for (uint16_t row = 0; row < s.list.GetRowCount(); ++row) starts.push_back(s.list.Key(row));
    EXPECT_EQ(starts, want);
    EXPECT_TRUE(s.notices.empty());
  }
}

TEST_F(SuggestTest, TheWalkStopsOnceEnoughAreFound) {
  // Two free spans a day; three wanted: two from the first day, one from
  // the second, and the third day is not read.
  for (int d = 5; d < 8; ++d) MarenEntry("Noon", {{Day(d) + 720, 60, false}});
  TestSuggest s(db_.get());
  s.Setup(people_, Day(5), Day(7), 60);
  s.ui.first = Day(5);
  s.ui.last = Day(7);
  s.ui.number = 3;
  s.ListSuggestions();
  EXPECT_EQ(s.list.GetRowCount(), 3);
  EXPECT_EQ(s.list.Key(2), Day(6) + 480);
  EXPECT_EQ(s.GetReads(), 2u);
}

TEST_F(SuggestTest, SettingsThatCannotGiveSuggestions) {
  struct Case {
    const char* what;
    uint32_t duration, between, andTime, number;
    std::vector<int> notices;
    size_t errors;
    uint32_t reads;
    uint32_t shownDuration;
  } cases[] = {
      {"a window shorter than the meeting", 120, 600, 660, 5, {1}, 0, 0, 120},
      {"Between equal to And", 30, 600, 600, 5, {1}, 0, 0, 30},
      {"no suggestion wanted", 30, 480, 1080, 0, {1}, 1, 0, 30},
      {"more than fifteen wanted", 30, 480, 1080, 16, {1}, 1, 0, 30},
      {"three minutes become five", 3, 600, 480, 15, {0}, 0, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_.errors.clear();
    TestSuggest s(db_.get());
    s.Setup(people_, Day(5), Day(5), c.duration);
    s.ui.first = s.ui.last = Day(5);
    s.ui.duration = c.duration;
    s.ui.between = c.between;
    s.ui.andTime = c.andTime;
    s.ui.number = c.number;
    s.ListSuggestions();
    EXPECT_EQ(s.notices, c.notices);
    EXPECT_EQ(recorder_.errors.size(), c.errors);
    EXPECT_EQ(s.GetReads(), c.reads);
    EXPECT_EQ(s.shownDuration, c.shownDuration);
  }
}

TEST_F(SuggestTest, WorkingHoursGiveEachWeekdayItsWindowAndADayOffIsStillRead) {
  KDR_WorkingHours* hours = KDR_SchedPrefsDlog::GetWorkingHours();
  ASSERT_NE(hours, nullptr);
  // Saturday off; Sunday 10:00-12:00 normal, 07:00-20:00 extended.
  hours->Days[6].NormalStart = hours->Days[6].NormalEnd = 600;
  hours->Days[6].ExtendedStart = hours->Days[6].ExtendedEnd = 600;
  hours->Days[0].NormalStart = 600;
  hours->Days[0].NormalEnd = 720;
  hours->Days[0].ExtendedStart = 420;
  hours->Days[0].ExtendedEnd = 1200;
  TestSuggest s(db_.get());
  s.Setup(people_, Day(5), Day(6), 60);
  s.ui.first = Day(5);
  s.ui.last = Day(6);
  s.ui.custom = 0;
  s.ui.normal = 1;
  s.ListSuggestions();
  ASSERT_EQ(s.list.GetRowCount(), 1);
  EXPECT_EQ(s.list.Key(0), Day(6) + 600);
  EXPECT_EQ(s.GetReads(), 2u);
  s.ui.normal = 0;
  s.ui.extended = 1;
  s.ListSuggestions();
  ASSERT_EQ(s.list.GetRowCount(), 1);
  EXPECT_EQ(s.list.Key(0), Day(6) + 420);
}

}  // namespace
