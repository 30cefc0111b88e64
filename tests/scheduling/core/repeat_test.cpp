// Repeating dates against calserver: the expansion of each frequency with
// its ends (until, "for" periods of days, weeks, months and years), the
// weekends and the node's holidays left out (not with an older server),
// the limit maxrecur, the checks and their messages, fewer dates than the
// entry had, and the preselection from the start date.
#include <functional>
#include <string>
#include <vector>

#include "scheduling/core/KDR_RepeatingDateDialog.h"
#include "tests/scheduling/core/scheduling_fixture.h"

namespace {

// Local minutes of a date's day start.
uint32_t On(uint16_t year, uint16_t month, uint16_t day) {
  // The month comes in counted from 1 while BK_DATE counts from 0, so On(2026, 12, 15) stores
  // month 11; Dates adds the 1 back when it prints.
  BK_DATE d{};
  BK_DateSet(&d, day, static_cast<uint16_t>(month - 1), year);
  uint32_t minutes = 0;
  KDR_DateAndTime::DateToMinutes(d, minutes);
  return minutes;
}

// The real dialog with its widget hooks replaced by plain fields. A test writes the rule through
// GetRule() and sets buttons and list rows directly; the dialog's own logic then works on them,
// and what it tells the user lands in `messages`.
class TestRepeat : public KDR_RepeatingDateDialog {
 public:
  using KDR_RepeatingDateDialog::KDR_RepeatingDateDialog;
  RowList<unsigned int> days{true}, positions{true};
  // Index 0 is Sunday: a case below presses button 0 and gets 20 and 27 December 2026.
  bool buttons[7] = {false, false, false, false, false, false, false};  // by weekday
  std::vector<int> messages;
  int answer = 0;
  // 99 is a value no test expects, so the checks of page and weekday fail if the dialog never
  // calls the hook.
  uint16_t page = 99, firstDay = 99, weekday = 99;

 protected:
  // Code 6 is the question about fewer dates and gets the prepared answer, 0 for No and 1 for Yes.
  // Other codes are only recorded.
  int ShowMessage(int code) override {
    messages.push_back(code);
    return code == 6 ? answer : 0;
  }
  // Does nothing on purpose, so that the rule stays as the test wrote it when the dialog reads its
  // controls.
  void ReadControls() override {}
  void UpdateControls() override {}
  void ShowPage(uint16_t frequency) override { page = frequency; }
  void SetFirstDayOfWeek(uint16_t w) override { firstDay = w; }
  // Taken from the rule, so a case picks its frequency with one field: 0 daily, 1 weekly, 2
  // monthly by date, 3 monthly by weekday position, 4 yearly.
  int GetFrequencyIndex() override { return GetRule().frequency; }
  void SetWeekday(uint16_t w) override { weekday = w; }
  // Button number and weekday are the same here, whatever first day of the week the dialog has
  // passed to SetFirstDayOfWeek.
  bool GetWeekdayButton(uint16_t button, uint16_t& w) override {
    w = button;
    return buttons[button];
  }
  KDR_TListBox<unsigned int>& GetDatesList() override { return days; }
  KDR_TListBox<unsigned int>& GetWeekdaysList() override { return positions; }
};

std::vector<std::string> Dates(BK_LIST list) {
  std::vector<std::string> out;
  uint16_t id = 0;
  BK_DATE d{};
  // A null list starts with code 1, which skips the loop and gives an empty result instead of
  // reading the list.
  for (uint32_t c = list != nullptr ? BK_ListGetFirst(list, &id, &d) : 1; c == 0;
       c = BK_ListGetNext(list, &id, &d)) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", d.year, d.month + 1u, d.day);
    out.push_back(text);
  }
  return out;
}

class RepeatTest : public SchedulingTest {
 protected:
  struct Outcome {
    int result;
    std::vector<int> messages;
    std::vector<std::string> dates;
  };
  // A dialog opened on `start` for an entry of `previous` dates, the rule
  // changed by `set`, then OK.
  Outcome Expand(uint32_t start, const std::function<void(TestRepeat&)>& set,
                 uint16_t previous = 1, int answer = 0) {
    BK_LIST dates = nullptr;
    TestRepeat d(db_.get());
    d.Init(start, &dates, previous);
    // Has to run before `set`: it fills the list rows the cases select and makes the preselection
    // from the start date, which the case then changes.
    d.InitDialog();
    d.answer = answer;
    set(d);
    Outcome o;
    o.result = d.ExpandRepeatingDates();
    o.messages = d.messages;
    BK_LIST out = nullptr;
    d.GetDates(&out);
    o.dates = Dates(out);
    // The dates are already copied into texts, so the outcome refers to no list once this one is
    // gone.
    if (dates != nullptr) BK_ListDestroy(&dates);
    return o;
  }
  // A public holiday of the node on the local date.
  void Holiday(const char* title, uint32_t local) {
    As(kTobinId, "tobin-sample", [&](BA_PTR s) {
      VELAPI_Event e;
      // A failed ASSERT leaves only the lambda, so As still disconnects the session.
      ASSERT_EQ(EventSetNull(s, &e), 0u);
      e.event_class = 2;
      e.security_level = 3;
      e.priority = 2;
      std::snprintf(e.title, sizeof e.title, "%s", title);
      BK_LIST times = nullptr;
      TimeAndMiscListCreate(&times);
      // The server takes UTC, so the local day start is converted; the second field is the
      // duration, here 0.
      VELAPI_TimeAndMisc t = {Utc(local), 0, 0, 0};
      BK_ListAddTo(times, &t, nullptr);
      BK_LIST people = nullptr;
      ItemListCreate(&people);
      VELAPI_xEvendId id{};
      // EXPECT rather than ASSERT, so that both lists are destroyed even when the call fails.
      EXPECT_EQ(EventCreate(s, 0, 0, &e, people, times, nullptr, nullptr, &id, nullptr), 0u);
      BK_ListDestroy(&times);
      BK_ListDestroy(&people);
    });
  }
  static std::function<void(TestRepeat&)> Until(uint32_t date,
                                                 std::function<void(TestRepeat&)> more = nullptr) {
    // Captures by value, because the returned function is kept in the case tables and runs after
    // Until has returned.
    return [date, more](TestRepeat& d) {
      d.GetRule().untilDate = date;
      // Weekends are let in so that a case shows its frequency alone; holidays are still left out.
      // `more` runs last and can override any of this.
      d.GetRule().includeSaturdays = d.GetRule().includeSundays = 1;
      if (more) more(d);
    };
  }
};

TEST_F(RepeatTest, EachFrequencyExpandsToItsDates) {
  StartWithPrefs();
  const struct {
    const char* what;
    uint32_t start;
    std::function<void(TestRepeat&)> set;
    std::vector<std::string> want;
  } cases[] = {
      {"defaults: the start date alone", On(2026, 12, 15), [](TestRepeat&) {},
       {"2026-12-15"}},
      {"daily every 3 days, weekends out", On(2026, 12, 14),
       [](TestRepeat& d) {
         // Steps of 3 from Monday the 14th give 14, 17, 20, 23, 26 and 29. The 20th is a Sunday
         // and the 26th a Saturday: they are dropped, not moved, and the steps go on from them.
         d.GetRule().untilDate = On(2026, 12, 29);
         d.GetRule().dailyInterval = 3;
       },
       {"2026-12-14", "2026-12-17", "2026-12-23", "2026-12-29"}},
      {"weekly every 2 weeks on Monday and Thursday from a Wednesday", On(2026, 12, 16),
       Until(On(2026, 12, 31),
             [](TestRepeat& d) {
               // Weeks count from the start day, not from Monday or Sunday. The first runs from
               // Wednesday 16 to Tuesday 22 and holds Thursday 17 and Monday 21; the next is
               // skipped, and the one from the 30th gives Thursday 31.
               d.GetRule().frequency = 1;
               d.GetRule().weeklyInterval = 2;
               d.buttons[1] = d.buttons[4] = true;
             }),
       {"2026-12-17", "2026-12-21", "2026-12-31"}},
      {"monthly on the 31st", On(2027, 1, 31),
       Until(On(2027, 12, 31),
             [](TestRepeat& d) {
               // Months without a 31st are skipped rather than moved to their last day.
               d.GetRule().frequency = 2;
               d.GetRule().dayOfMonth = 31;
             }),
       {"2027-01-31", "2027-03-31", "2027-05-31", "2027-07-31", "2027-08-31", "2027-10-31",
        "2027-12-31"}},
      {"monthly on listed days every 2 months", On(2027, 1, 1),
       Until(On(2027, 6, 30),
             [](TestRepeat& d) {
               d.GetRule().frequency = 2;
               d.GetRule().dayOfMonthFlag = 0;
               d.GetRule().listedDaysFlag = 1;
               d.GetRule().datesInterval = 2;
               d.GetRule().includeHolidays = 1;  // 1 January is one of the sample's
               // Clears what opening the dialog selected, so that just the rows set next count.
               // Row n stands for day n + 1: rows 0 and 14 are the 1st and the 15th.
               d.days.DeselectAll();
               d.days.SetRowSelected(true, 0);
               d.days.SetRowSelected(true, 14);
             }),
       {"2027-01-01", "2027-01-15", "2027-03-01", "2027-03-15", "2027-05-01", "2027-05-15"}},
      {"the last Friday of each month", On(2027, 1, 1),
       Until(On(2027, 4, 30),
             [](TestRepeat& d) {
               d.GetRule().frequency = 3;
               // The start, a first Friday, has preselected row 5; left selected, it would add the
               // first Fridays to the result.
               d.positions.DeselectAll();
               // The rows are five blocks of seven weekdays, Sunday first: first to fourth, then
               // last. Row 28 + 5 = 33 is the last Friday, whether it is the month's fourth (26
               // February) or fifth (29 January).
               d.positions.SetRowSelected(true, 28 + 5);
             }),
       {"2027-01-29", "2027-02-26", "2027-03-26", "2027-04-30"}},
      {"the 4th Friday only", On(2027, 1, 1),
       Until(On(2027, 4, 30),
             [](TestRepeat& d) {
               d.GetRule().frequency = 3;
               d.positions.DeselectAll();
               // Row 26 is in the fourth block, so January gives the 22nd and not the 29th. In
               // February and March 2027 the fourth Friday is also the last, hence the same dates
               // as in the case above.
               d.positions.SetRowSelected(true, 21 + 5);
             }),
       {"2027-01-22", "2027-02-26", "2027-03-26", "2027-04-23"}},
      {"yearly from 29 February", On(2000, 2, 29),
       Until(On(2008, 12, 31), [](TestRepeat& d) { d.GetRule().frequency = 4; }),
       {"2000-02-29", "2004-02-29", "2008-02-29"}},
      {"for 1 month: 28 days", On(2027, 3, 1),
       [](TestRepeat& d) {
         // The start counts as day 1, so 28 March is the 28th day and still inside the period. It
         // is a Sunday, which is why weekends are included.
         d.GetRule().untilFlag = 0;
         d.GetRule().forFlag = 1;
         d.GetRule().forUnit = 2;
         d.GetRule().frequency = 2;
         d.GetRule().dayOfMonth = 28;
         d.GetRule().includeSaturdays = d.GetRule().includeSundays = 1;
       },
       {"2027-03-28"}},
      {"for 2 weeks from a Monday ends on the second Sunday", On(2026, 12, 14),
       [](TestRepeat& d) {
         // Unit 1 is weeks: 14 days from Monday 14 December end on Sunday the 27th, which still
         // belongs to the period.
         d.GetRule().untilFlag = 0;
         d.GetRule().forFlag = 1;
         d.GetRule().forUnit = 1;
         d.GetRule().forCount = 2;
         d.GetRule().frequency = 1;
         d.buttons[0] = true;
         d.GetRule().includeSundays = 1;
       },
       {"2026-12-20", "2026-12-27"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens a new dialog, so no rule or selection carries over to the next one.
    const Outcome o = Expand(c.start, c.set);
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(o.messages.empty());
    EXPECT_EQ(o.dates, c.want);
  }
}

TEST_F(RepeatTest, ChecksAndTheirMessages) {
  StartWithPrefs();
  const struct {
    const char* what;
    uint32_t start;
    std::function<void(TestRepeat&)> set;
    std::vector<int> messages;
  } cases[] = {
      {"the start alone on a Saturday", On(2026, 12, 19), [](TestRepeat&) {}, {3}},
      {"until before the start", On(2026, 12, 15),
       [](TestRepeat& d) { d.GetRule().untilDate = On(2026, 12, 1); }, {0}},
      {"an end in 2038", On(2026, 12, 15),
       [](TestRepeat& d) { d.GetRule().untilDate = On(2038, 1, 4); }, {1}},
      {"an end in 2038 before the start: the order first", On(2039, 1, 4),
       [](TestRepeat& d) { d.GetRule().untilDate = On(2038, 1, 4); }, {0}},
      {"weekly on Saturday, Saturdays left out", On(2026, 12, 14),
       [](TestRepeat& d) {
         // Both Saturdays in the range, the 19th and the 26th, are dropped, and an empty result
         // gives message 3. With no weekday pressed at all, as in the next case, the message is 5.
         d.GetRule().untilDate = On(2026, 12, 31);
         d.GetRule().frequency = 1;
         d.buttons[6] = true;
       },
       {3}},
      {"weekly with no day", On(2026, 12, 14),
       [](TestRepeat& d) { d.GetRule().frequency = 1; }, {5}},
      {"monthly on day 40", On(2026, 12, 14),
       Until(On(2027, 12, 31),
             [](TestRepeat& d) {
               // No month has a day 40, so the expansion simply comes out empty and gives the same
               // message 3.
               d.GetRule().frequency = 2;
               d.GetRule().dayOfMonth = 40;
             }),
       {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = Expand(c.start, c.set);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.messages, c.messages);
  }
}

TEST_F(RepeatTest, TheLimitAndFewerDatesThanBefore) {
  StartWithPrefs();
  // The unit stays at its default, days. With weekends and holidays included, n days give exactly
  // n dates, so the count can be set right at the limit.
  auto forDays = [](uint32_t n) {
    return [n](TestRepeat& d) {
      d.GetRule().untilFlag = 0;
      d.GetRule().forFlag = 1;
      d.GetRule().forCount = n;
      d.GetRule().includeSaturdays = d.GetRule().includeSundays = d.GetRule().includeHolidays = 1;
    };
  };
  // 61 dates are one too many and give message 2; 60 still pass.
  Outcome o = Expand(On(2027, 1, 1), forDays(61));
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.messages, std::vector<int>{2});
  o = Expand(On(2027, 1, 1), forDays(60));
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.dates.size(), 60u);
  // The new limit is read into the data layer, so it holds for dialogs opened from here on, and 61
  // dates now pass.
  Limits("maxrecur = 61\n");
  EXPECT_EQ(Expand(On(2027, 1, 1), forDays(61)).result, 1);

  // Five dates before, three now: the question; No keeps the dialog.
  o = Expand(On(2027, 1, 1), forDays(3), 5, 0);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.messages, std::vector<int>{6});
  o = Expand(On(2027, 1, 1), forDays(3), 5, 1);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.dates.size(), 3u);
}

TEST_F(RepeatTest, TheNodesHolidaysAreLeftOutUnlessIncludedOrTheServerIsOlder) {
  for (const char* version : {"A.02.60", "A.02.52"}) {
    SCOPED_TRACE(version);
    StartWithPrefs({"--version", std::string("10=") + version});
    // Both servers get this holiday, so the only difference between the rounds is the version.
    Holiday("Winter Day", On(2026, 12, 23));
    auto days = [](uint32_t include) {
      return [include](TestRepeat& d) {
        d.GetRule().untilDate = On(2026, 12, 25);
        d.GetRule().includeHolidays = include;
      };
    };
    const bool older = std::string(version) == "A.02.52";
    const Outcome without = Expand(On(2026, 12, 21), days(0));
    // Monday to Friday, so the weekend rule plays no part and a missing date can only be a
    // holiday.
    std::vector<std::string> want = {"2026-12-21", "2026-12-22", "2026-12-23", "2026-12-24",
                                     "2026-12-25"};
    // The one added and the sample's Christmas Day.
    if (!older) want = {"2026-12-21", "2026-12-22", "2026-12-24"};
    EXPECT_EQ(without.dates, want);
    EXPECT_EQ(Expand(On(2026, 12, 21), days(1)).dates.size(), 5u);
    // Ends this round's server before the next one starts. The test framework calls TearDown once
    // more after the test, so it has to bear being run twice.
    TearDown();
  }
}

// The sample alone, nothing added: a weekly entry on Fridays skips its
// Christmas Day and New Year's Day 2027, both Fridays, unless holidays
// are included.
TEST_F(RepeatTest, TheSamplesOwnHolidaysAreLeftOut) {
  StartWithPrefs();
  auto fridays = [](uint32_t include) {
    return [include](TestRepeat& d) {
      d.GetRule().frequency = 1;
      // One Friday after both holidays, to show that skipping them does not end the series.
      d.GetRule().untilDate = On(2027, 1, 8);
      d.GetRule().includeHolidays = include;
      d.buttons[5] = true;
    };
  };
  EXPECT_EQ(Expand(On(2026, 12, 18), fridays(0)).dates,
            (std::vector<std::string>{"2026-12-18", "2027-01-08"}));
  EXPECT_EQ(Expand(On(2026, 12, 18), fridays(1)).dates,
            (std::vector<std::string>{"2026-12-18", "2026-12-25", "2027-01-01", "2027-01-08"}));
}

TEST_F(RepeatTest, ThePreselectionFollowsTheStartDate) {
  StartWithPrefs();
  // The day code is the day of the month less 1. The position is seven times the full weeks before
  // the date plus the weekday: 28 December has three, so 21 + 1 = 22. From the 29th on, that falls
  // into the "last" block.
  const struct {
    uint32_t start;
    uint16_t weekday, dayCode, position;
  } cases[] = {
      {On(2026, 11, 30), 1, 29, 28 + 1},  // a fifth Monday: "Last Monday"
      {On(2026, 12, 28), 1, 27, 21 + 1},  // the fourth Monday, the month's last
      {On(2026, 12, 1), 2, 0, 2},         // the first Tuesday
  };
  for (const auto& c : cases) {
    BK_LIST dates = nullptr;
    TestRepeat d(db_.get());
    d.Init(c.start, &dates, 1);
    EXPECT_EQ(d.InitDialog(), 1);
    EXPECT_EQ(d.weekday, c.weekday);
    EXPECT_EQ(d.GetRule().startDayCode, c.dayCode);
    EXPECT_EQ(d.GetRule().startPositionCode, c.position);
    EXPECT_EQ(d.days.GetRowCount(), 31);
    // Five positions times seven weekdays.
    EXPECT_EQ(d.positions.GetRowCount(), 35);
    EXPECT_TRUE(d.positions.IsRowSelected(c.position));
    // Row 0 may be selected only where it is itself the expected position; otherwise it would be a
    // second selection beside the right one.
    EXPECT_FALSE(d.positions.IsRowSelected(0) && c.position != 0);
    EXPECT_EQ(d.page, 0);
  }
}

}  // namespace
