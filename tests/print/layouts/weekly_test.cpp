// The weekly and group daily layouts through the print loop onto the
// PostScript device from calserver data: seven days and the working days,
// day events that run over into an overflow page, a week without strips,
// and a group's agendas shared out over pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "print/layouts/KDR_PrintingJobWeekly.h"
#include "tests/data/data_fixture.h"
#include "tests/data/sample_data.h"
#include "tests/print/engine/ps_test_support.h"
#include "tests/print/layouts/layout_test_support.h"

namespace {

std::string Joined(const std::string& out) {
  std::string all;
  static const std::regex drawn("\\n\\((.*)\\) S\\n");
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    all += (*it)[1].str() + "|";
  return all;
}

class WeeklyTest : public SampleDataTest {
 protected:
  // Prints the job; answers the sheets' outputs.
  std::vector<std::string> Print(KDR_PrintingOptions o, KDR_PrintingJob* job, uint16_t code,
                                 const std::string& png = "", uint32_t use24HourClock = 1) {
    KDR_PagesToPrint request;
    request.use24HourClock = use24HourClock;
    return qvprint::PrintJob(db_.get(), Cache(), o, request, job, code, "week.ps", 20, png).sheets;
  }
  KDR_PrintingJobWeekly* Week() {
    auto* job = new KDR_PrintingJobWeekly(Cache());
    job->SetSubject(21002, &kMarenId, kMonday);
    return job;
  }
};

TEST_F(WeeklyTest, SevenDaysAndTheWorkingDays) {
  ASSERT_NO_FATAL_FAILURE(StartWith(SampleWithout({})));
  SignOn();
  CreateEntry({kMarenId}, Local(5, 10), 60, "Saturday market");
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  o.weekWorkDaysOnly = 0;
  std::vector<std::string> seven = Print(o, Week(), 21002, "print_weekly_seven.png");
  ASSERT_EQ(seven.size(), 1u);
  std::string all = Joined(seven[0]);
  for (const char* day : {"Mon 14", "Tue 15", "Wed 16", "Thu 17", "Fri 18", "Sat 19", "Sun 20"})
    EXPECT_NE(all.find(day), std::string::npos) << day;
  EXPECT_NE(all.find("Saturday |market.|"), std::string::npos);

  o.weekWorkDaysOnly = 1;
  std::vector<std::string> five = Print(o, Week(), 21002, "print_weekly_five.png");
  ASSERT_EQ(five.size(), 1u);
  all = Joined(five[0]);
  EXPECT_NE(all.find("Fri 18"), std::string::npos);
  EXPECT_EQ(all.find("Sat 19"), std::string::npos);
  EXPECT_EQ(all.find("Sun 20"), std::string::npos);
  EXPECT_EQ(all.find("market"), std::string::npos);
  EXPECT_TRUE(recorder_.reports.empty());
}

// The baselines of the hour column's labels, top down, as the page draws
// them: two digits and a blank.
std::vector<std::pair<std::string, long>> HourColumn(const std::string& out) {
  std::vector<std::pair<std::string, long>> labels;
  static const std::regex drawn("\\n(-?\\d+) (-?\\d+) M\\n\\((\\d\\d) \\) S\\n");
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    labels.emplace_back((*it)[3].str(), std::stol((*it)[2].str()));
  return labels;
}

// The first hour's label stands on the grid's top line as every other
// hour's label stands on its own, clear of the quarter's label below it.
TEST_F(WeeklyTest, TheFirstHoursLabelKeepsClearOfTheNextLabel) {
  ASSERT_NO_FATAL_FAILURE(StartWith(SampleWithout({})));
  SignOn();
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  std::vector<std::string> sheets = Print(o, Week(), 21002);
  ASSERT_EQ(sheets.size(), 1u);
  const auto labels = HourColumn(sheets[0]);
  ASSERT_GE(labels.size(), 6u);
  ASSERT_EQ(labels[0].first, "08");
  ASSERT_EQ(labels[1].first, "15");
  // The gap from each hour's label to the label after it, top down; the
  // page's y grows upwards.
  std::vector<long> gaps;
  for (size_t i = 0; i + 1 < labels.size(); ++i)
    if (labels[i].first == "09" || labels[i].first == "10" || labels[i].first == "11")
      gaps.push_back(labels[i].second - labels[i + 1].second);
  ASSERT_FALSE(gaps.empty());
  // (a unit either way for rounding)
  for (long gap : gaps) EXPECT_NEAR(labels[0].second - labels[1].second, gap, 1);
}

// The hour column's labels as the page draws them, top down: the text,
// the baseline and the font size the page selected for it (thousandths of
// an inch). A label is a number (with am or pm on the 12-hour clock) and
// a blank at the page's left.
struct HourLabel {
  std::string text;
  long baseline;
  double size;
};
std::vector<HourLabel> HourLabels(const std::string& out) {
  std::vector<HourLabel> labels;
  static const std::regex font("^([0-9.]+) /C[0-9]+ F$");
  static const std::regex move("^(-?\\d+) (-?\\d+) M$");
  static const std::regex label("^\\((\\d+([ap]m)?) \\) S$");
  double size = 0;
  long x = 0, y = 0;
  std::istringstream lines(out);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, m, font)) {
      size = std::stod(m[1].str());
    } else if (std::regex_match(line, m, move)) {
      x = std::stol(m[1].str());
      y = std::stol(m[2].str());
    } else if (std::regex_match(line, m, label) && x < 1000) {
      labels.push_back({m[1].str(), y, size});
    }
  }
  return labels;
}

// Each label of the hour column stands clear of the label under it: the
// line each takes (from a fifth of its size below its baseline to nine
// tenths above, as the fonts' ascenders and descenders reach) ends above
// the next one's, for the 24-hour and the 12-hour clock, the working days
// and the whole week, the default hours and a whole day, with and without
// the day events' strips. The page pictured for a look.
TEST_F(WeeklyTest, NoHourLabelRunsIntoTheNextOne) {
  ASSERT_NO_FATAL_FAILURE(StartWith(SampleWithout({})));
  SignOn();
  const struct {
    const char* what;
    uint32_t clock24, workDaysOnly, from, to, dayEvents;
  } cases[] = {
      {"24-hour, working days, 08 to 17", 1, 1, 480, 1020, 1},
      {"12-hour, working days, 08 to 17", 0, 1, 480, 1020, 1},
      {"24-hour, whole week, 08 to 17", 1, 0, 480, 1020, 1},
      {"24-hour, whole day", 1, 1, 0, 1440, 1},
      {"12-hour, whole day", 0, 0, 0, 1440, 1},
      // The grid reaches the page's foot: its last label is held above it.
      {"24-hour, 08 to 18, no strips", 1, 1, 480, 1080, 0},
      {"12-hour, 08 to 18, no strips", 0, 1, 480, 1080, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.weekWorkDaysOnly = c.workDaysOnly;
    o.weekRangeStart = c.from;
    o.weekRangeEnd = c.to;
    o.weekDayEventsAndNotes = c.dayEvents;
    const std::string png = c.clock24 == 1 && c.workDaysOnly == 1 && c.from == 480
                                ? "print_weekly_hour_labels.png"
                                : "";
    std::vector<std::string> sheets = Print(o, Week(), 21002, png, c.clock24);
    ASSERT_FALSE(sheets.empty());
    const std::vector<HourLabel> labels = HourLabels(sheets[0]);
    ASSERT_GE(labels.size(), 6u);
    for (size_t i = 0; i + 1 < labels.size(); ++i) {
      const HourLabel& upper = labels[i];
      const HourLabel& lower = labels[i + 1];
      EXPECT_LT(lower.baseline + 0.9 * lower.size, upper.baseline - 0.2 * upper.size)
          << "\"" << lower.text << "\" under \"" << upper.text << "\"";
    }
  }
}

TEST_F(WeeklyTest, DayEventsThatRunOverGoToAnOverflowPage) {
  ASSERT_NO_FATAL_FAILURE(StartWith(SampleWithout({})));
  SignOn();
  for (int i = 0; i < 12; ++i) {
    char title[40];
    std::snprintf(title, sizeof title, "Note number %02d", i);
    CreateEntry({kMarenId}, Local(1, 12), 0, title, 3);
  }
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  std::vector<std::string> sheets = Print(o, Week(), 21002);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(Occurrences(sheets[0], " T\n"), 1);  // Tuesday's strip is marked
  std::string overflow = Joined(sheets[1]);
  EXPECT_NE(overflow.find("December |15, |2026|"), std::string::npos) << overflow;
  EXPECT_NE(overflow.find("Note: |Note |number |"), std::string::npos) << overflow;

  // Without day events in the grids the week never runs over.
  o.weekDayEventsAndNotes = 0;
  sheets = Print(o, Week(), 21002);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(Joined(sheets[0]).find("Note "), std::string::npos);
}

TEST(GroupDaily, ColumnsShareWhatIsLeft) {
  const struct {
    int count, per;
    std::vector<int> pages;
  } cases[] = {
      {13, 5, {4, 4, 5}}, {1, 5, {1}}, {5, 5, {5}}, {6, 5, {3, 3}}, {3, 1, {1, 1, 1}},
      {4, 0, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int> pages;
    for (int left = c.count; left > 0;) {
      int n = KDR_PrintingJobCombinedDaily::ColumnsOnPage(left, c.per);
      ASSERT_GT(n, 0);
      pages.push_back(n);
      left -= n;
    }
    EXPECT_EQ(pages, c.pages) << c.count << " for " << c.per;
  }
}

TEST_F(WeeklyTest, GroupDailyPagesOfThirteenAgendas) {
  std::string members;
  std::vector<VELAPI_xItemId> ids;
  for (uint32_t i = 0; i < 13; ++i) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "item\tid=%u:1\tclass=2\tsurname=Member%02u\tgiven=Group\tinitials=G\n", 400 + i,
                  i);
    members += line;
    ids.push_back({static_cast<uint16_t>(400 + i), 1});
  }
  ASSERT_NO_FATAL_FAILURE(StartWith(SampleWithout({}, members)));
  SignOn();
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  auto* job = new KDR_PrintingJobCombinedDaily(Cache());
  ASSERT_EQ(job->SetRequest(21005, kMonday, ids), 0);
  std::vector<std::string> sheets = Print(o, job, 21005, "print_group_daily.png");
  // Each page divides what is left; the names in short-name order.
  std::vector<int> columns;
  for (const std::string& s : sheets) columns.push_back(Occurrences(Joined(s), "Group Member"));
  int total = 0;
  for (int n : columns) total += n;
  EXPECT_EQ(total, 13);
  ASSERT_GE(columns.size(), 2u);
  for (size_t i = 1; i < columns.size(); ++i) EXPECT_GE(columns[i], columns[i - 1]);
  EXPECT_LE(columns.back() - columns.front(), 1);
  EXPECT_LT(Joined(sheets[0]).find("Group Member00"), Joined(sheets[0]).find("Group Member01"));
}

}  // namespace
