// The week of 21 December 2026 in every layout that prints days, from the
// sample server, whose node keeps Christmas Day (Friday 25) and Boxing Day
// (Saturday 26) on its holiday agenda and files them in Maren's agenda: a
// printout holds them as her entries wherever the layout prints the days'
// entries, and the hour grids run over the layout's whole range, its last
// hour labelled on the grid's bottom line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "print/layouts/KDR_PrintingJobDaily.h"
#include "print/layouts/KDR_PrintingJobDayList.h"
#include "print/layouts/KDR_PrintingJobMonthly.h"
#include "print/layouts/KDR_PrintingJobWeekly.h"
#include "tests/data/data_fixture.h"
#include "tests/print/layouts/layout_test_support.h"

namespace {

constexpr uint16_t kChristmasWeek = kMonday + 7;  // Monday 21 December 2026
constexpr uint16_t kChristmas = kChristmasWeek + 4;
constexpr uint16_t k1Dec2026 = kMonday - 13;

// A word drawn on the page: its text and where it starts (thousandths of
// an inch, y growing upwards).
struct Drawn {
  std::string text;
  long x, y;
};
std::vector<Drawn> DrawnTexts(const std::string& out) {
  std::vector<Drawn> all;
  static const std::regex drawn("\\n(-?\\d+) (-?\\d+) M\\n\\((.*)\\) S(?=\\n)");
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    all.push_back({(*it)[3].str(), std::stol((*it)[1].str()), std::stol((*it)[2].str())});
  return all;
}
std::string Joined(const std::vector<Drawn>& drawn) {
  std::string all;
  for (const Drawn& d : drawn) all += d.text + "|";
  return all;
}
const Drawn* Find(const std::vector<Drawn>& drawn, const std::string& text) {
  for (const Drawn& d : drawn)
    if (d.text == text) return &d;
  return nullptr;
}

// The hour column's labels, top down, left of the page's first inch: an
// hour ("08 ", "8am ") or a quarter ("15 ").
std::vector<std::string> HourLabels(const std::vector<Drawn>& drawn) {
  std::vector<std::string> labels;
  static const std::regex hour("\\d\\d?([ap]m)? ");
  for (const Drawn& d : drawn)
    if (d.x < 1000 && std::regex_match(d.text, hour)) labels.push_back(d.text);
  return labels;
}

class ChristmasWeekTest : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    CreateEntry({kMarenId}, Local(7, 17), 60, "Carol rehearsal");  // Monday 21, 17:00-18:00
  }
  // The first sheet of the job printed over the days (day ids).
  std::string PrintFirstSheet(const KDR_PrintingOptions& o, KDR_PrintingJob* job, uint16_t code,
                              uint16_t first, uint16_t last, uint32_t clock24,
                              const std::string& png) {
    KDR_PagesToPrint request;
    request.use24HourClock = clock24;
    request.weekStartDay = 1;
    request.firstDay = static_cast<uint16_t>(first - 1);
    request.lastDay = static_cast<uint16_t>(last - 1);
    qvprint::PrintedJob printed =
        qvprint::PrintJob(db_.get(), Cache(), o, request, job, code, "christmas.ps", 3, png);
    return printed.sheets.empty() ? std::string() : printed.sheets[0];
  }
};

template <typename Job>
std::function<KDR_PrintingJob*(KDR_SharedData*)> Make(uint16_t code, uint16_t day) {
  return [code, day](KDR_SharedData* cache) -> KDR_PrintingJob* {
    auto* job = new Job(cache);
    job->SetSubject(code, &kMarenId, day);
    return job;
  };
}

TEST_F(ChristmasWeekTest, TheNodesHolidaysAndGridsToTheRangesEnd) {
  struct Case {
    const char* what;
    uint16_t code;
    std::function<KDR_PrintingJob*(KDR_SharedData*)> make;
    uint16_t first, last;
    std::function<void(KDR_PrintingOptions&)> options;
    uint32_t clock24;
    // The hour column, top and bottom; empty for layouts without a grid.
    std::string firstHour, lastHour;
    const char* png;
  } cases[] = {
      {"weekly, working days, 08 to 18", 21002,
       Make<KDR_PrintingJobWeekly>(21002, kChristmasWeek), kChristmasWeek, kChristmasWeek + 6,
       [](KDR_PrintingOptions& o) { o.weekRangeEnd = 1080; }, 1, "08 ", "18 ",
       "print_christmas_week.png"},
      {"weekly, working days, the layout's 08 to 17", 21002,
       Make<KDR_PrintingJobWeekly>(21002, kChristmasWeek), kChristmasWeek, kChristmasWeek + 6,
       [](KDR_PrintingOptions&) {}, 1, "08 ", "17 ", ""},
      {"weekly, whole week, 12-hour clock, 08 to 18", 21002,
       Make<KDR_PrintingJobWeekly>(21002, kChristmasWeek), kChristmasWeek, kChristmasWeek + 6,
       [](KDR_PrintingOptions& o) {
         o.weekWorkDaysOnly = 0;
         o.weekRangeEnd = 1080;
       },
       0, "8am ", "6pm ", ""},
      {"weekly, 07 to 19, no day events", 21002,
       Make<KDR_PrintingJobWeekly>(21002, kChristmasWeek), kChristmasWeek, kChristmasWeek + 6,
       [](KDR_PrintingOptions& o) {
         o.weekRangeStart = 420;
         o.weekRangeEnd = 1140;
         o.weekDayEventsAndNotes = 0;
       },
       1, "07 ", "19 ", "print_christmas_week_without_strips.png"},
      {"daily, schedule with day events, 08 to 18", 21001,
       Make<KDR_PrintingJobDaily>(21001, kChristmas), kChristmas, kChristmas,
       [](KDR_PrintingOptions& o) {
         o.dayColumn1 = 21024;
         o.dayColumn2 = 21037;
         o.dayRangeEnd = 1080;
       },
       1, "08 ", "18 ", "print_christmas_day.png"},
      {"daily, the portrait columns", 21001, Make<KDR_PrintingJobDaily>(21001, kChristmas),
       kChristmas, kChristmas, [](KDR_PrintingOptions&) {}, 1, "08 ", "17 ", ""},
      {"monthly, December", 21003, Make<KDR_PrintingJobMonthly>(21003, k1Dec2026), k1Dec2026,
       k1Dec2026 + 30, [](KDR_PrintingOptions& o) { o.monthWorkDaysOnly = 0; }, 1, "", "",
       "print_christmas_month.png"},
      {"multi-week", 22830, Make<KDR_PrintingJobMultiWeek>(22830, kChristmasWeek),
       kChristmasWeek, kChristmasWeek + 13,
       [](KDR_PrintingOptions& o) { o.multiWeekWorkDaysOnly = 0; }, 1, "", "", ""},
      {"day list", 21004, Make<KDR_PrintingJobDayList>(21004, kChristmasWeek), kChristmasWeek,
       kChristmasWeek + 6, [](KDR_PrintingOptions&) {}, 1, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    c.options(o);
    const std::string sheet =
        PrintFirstSheet(o, c.make(Cache()), c.code, c.first, c.last, c.clock24, c.png);
    const std::vector<Drawn> drawn = DrawnTexts(sheet);
    const std::string all = Joined(drawn);
    // The node's holidays are the agenda's entries: Christmas Day on every
    // page but the one without day events, Boxing Day where Saturday is.
    const std::string what = c.what;
    const bool christmas = what != "weekly, 07 to 19, no day events";
    const bool boxing = what == "weekly, whole week, 12-hour clock, 08 to 18" ||
                        what == "monthly, December" || what == "multi-week" ||
                        what == "day list";
    EXPECT_EQ(all.find("Christmas") != std::string::npos, christmas) << all;
    EXPECT_EQ(all.find("Boxing") != std::string::npos, boxing) << all;
    if (!c.firstHour.empty()) {
      const std::vector<std::string> hours = HourLabels(drawn);
      ASSERT_FALSE(hours.empty()) << all;
      EXPECT_EQ(hours.front(), c.firstHour);
      EXPECT_EQ(hours.back(), c.lastHour);
    }
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

// On the week's page a day event of the agenda's own on Friday 25 stands
// in Friday's column: right of Thursday's title, nearer to Friday's (each
// title is centred over its column, the strip's text starts at the
// column's left edge). The meeting that ends as the range ends has its box
// inside the grid, its text in full.
TEST_F(ChristmasWeekTest, ADayEventOnChristmasDayInFridaysColumn) {
  CreateEntry({kMarenId}, Local(kChristmas - kMonday, 0), 0, "Christmas dinner", 4);
  for (uint32_t workDaysOnly : {1u, 0u}) {
    SCOPED_TRACE(workDaysOnly);
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.weekWorkDaysOnly = workDaysOnly;
    o.weekRangeEnd = 1080;
    const std::vector<Drawn> drawn = DrawnTexts(
        PrintFirstSheet(o, Make<KDR_PrintingJobWeekly>(21002, kChristmasWeek)(Cache()), 21002,
                        kChristmasWeek, kChristmasWeek + 6, 1, ""));
    const Drawn* thursday = Find(drawn, "Thu 24");
    const Drawn* friday = Find(drawn, "Fri 25");
    const Drawn* christmas = Find(drawn, "Christmas ");
    ASSERT_NE(thursday, nullptr);
    ASSERT_NE(friday, nullptr);
    ASSERT_NE(christmas, nullptr) << Joined(drawn);
    EXPECT_LT(std::abs(christmas->x - friday->x), std::abs(christmas->x - thursday->x));
    const Drawn* carol = Find(drawn, "Carol ");
    ASSERT_NE(carol, nullptr) << Joined(drawn);
    EXPECT_NE(Joined(drawn).find("Carol |rehearsal.|"), std::string::npos);
    // The hour column's "18 " stands level with the grid's bottom line:
    // below the meeting's text, which starts at 17:00.
    const Drawn* six = nullptr;
    for (const Drawn& d : drawn)
      if (d.text == "18 " && d.x < 1000) six = &d;
    ASSERT_NE(six, nullptr);
    EXPECT_LT(six->y, carol->y);
  }
}

}  // namespace
