// The monthly and multi-week layouts through the print loop onto the
// PostScript device from calserver data: the cells of whole months, the
// working days alone, two weeks, a day that runs over, and later meetings
// whose reminders never stand in the cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "print/layouts/KDR_PrintingJobMonthly.h"
#include "tests/data/data_fixture.h"
#include "tests/print/engine/ps_test_support.h"
#include "tests/print/layouts/layout_test_support.h"

namespace {

// Day ids of the 1st of a month of 2026.
constexpr uint16_t k1Feb2026 = kMonday - 316;
constexpr uint16_t k1Jul2026 = kMonday - 166;
constexpr uint16_t k1Aug2026 = kMonday - 135;
constexpr uint16_t k1Dec2026 = kMonday - 13;

std::string Joined(const std::string& out) {
  std::string all;
  static const std::regex drawn("\\n\\((.*)\\) S\\n");
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    all += (*it)[1].str() + "|";
  return all;
}

std::string Numbers(int from, int to, const std::vector<int>& skip = {}) {
  std::string s;
  for (int i = from; i <= to; ++i)
    if (std::find(skip.begin(), skip.end(), i) == skip.end()) s += std::to_string(i) + "|";
  return s;
}

class MonthlyTest : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
  }
  std::vector<std::string> Print(KDR_PrintingOptions o, KDR_PrintingJob* job, uint16_t code,
                                 uint16_t weekStart = 0, const std::string& png = "") {
    KDR_PagesToPrint request;
    request.use24HourClock = 1;
    request.weekStartDay = weekStart;
    return qvprint::PrintJob(db_.get(), Cache(), o, request, job, code, "month.ps", 20, png).sheets;
  }
  KDR_PrintingJob* Month(uint16_t first) {
    auto* job = new KDR_PrintingJobMonthly(Cache());
    job->SetSubject(21003, &kMarenId, first);
    return job;
  }
};

TEST_F(MonthlyTest, CellsOfWholeMonths) {
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  o.monthWorkDaysOnly = 0;
  const std::string week = "Sun|Mon|Tue|Wed|Thu|Fri|Sat||";
  struct Case {
    const char* what;
    uint16_t first;
    uint32_t workDays;
    std::string cells;
  } cases[] = {
      // July 2026 starts on a Wednesday: three empty cells of June, the
      // 1st of August empty at the end; five rows.
      {"July 2026", k1Jul2026, 0, week + "|||" + Numbers(1, 31) + "|"},
      // February 2026: 28 days from a Sunday, four rows.
      {"February 2026", k1Feb2026, 0, week + Numbers(1, 28)},
      // The working days of August 2026, which starts on a Saturday.
      {"August 2026, working days", k1Aug2026, 1,
       "Mon|Tue|Wed|Thu|Fri||" + Numbers(3, 31, {8, 9, 15, 16, 22, 23, 29, 30})},
  };
  for (const Case& c : cases) {
    o.monthWorkDaysOnly = c.workDays;
    std::vector<std::string> sheets = Print(o, Month(c.first), 21003);
    ASSERT_EQ(sheets.size(), 1u) << c.what;
    std::string all = Joined(sheets[0]);
    size_t at = all.find(c.cells.substr(0, 4));
    ASSERT_NE(at, std::string::npos) << c.what << ": " << all;
    EXPECT_EQ(all.substr(at, c.cells.size()), c.cells) << c.what;
  }
}

TEST_F(MonthlyTest, CellsHoldTheDaysEntriesAndRunOver) {
  for (int i = 0; i < 14; ++i) {
    char title[40];
    std::snprintf(title, sizeof title, "Visit %02d", i);
    CreateEntry({kMarenId}, Local(2, 8 + i / 2, (i % 2) * 30), 30, title);
  }
  // Thursday's board meeting, with a reminder three days ahead.
  VELAPI_xEvendId board = CreateEntry({kMarenId}, Local(3, 9), 60, "Board meeting");
  db_->EvInstAttReminderForItemSet({board, 1}, kMarenId, EVATT_REMINDER_DUE_MASK, 3 * 1440);
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  o.monthWorkDaysOnly = 0;
  std::vector<std::string> sheets = Print(o, Month(k1Dec2026), 21003, 0, "print_monthly.png");
  ASSERT_EQ(sheets.size(), 2u);
  std::string page = Joined(sheets[0]);
  // The meeting stands on its own day only, never as an upcoming entry.
  EXPECT_EQ(page.find("Upcoming"), std::string::npos);
  size_t board17 = page.find("|17|");
  ASSERT_NE(board17, std::string::npos);
  EXPECT_NE(page.find("Board |meeting.|", board17), std::string::npos);
  EXPECT_EQ(page.substr(0, board17).find("Board"), std::string::npos);
  // Wednesday's cell runs over: a folded corner and an overflow page.
  EXPECT_EQ(sheets[0].find(" T\n") != std::string::npos, true);
  std::string overflow = Joined(sheets[1]);
  EXPECT_NE(overflow.find("December |16, |2026|"), std::string::npos) << overflow;
  EXPECT_NE(overflow.find("Visit |13.|"), std::string::npos) << overflow;

  o.monthOverflowPages = 0;
  EXPECT_EQ(Print(o, Month(k1Dec2026), 21003).size(), 1u);
}

TEST_F(MonthlyTest, TwoWeeksFromTheWeekStart) {
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  o.multiWeekWorkDaysOnly = 0;
  o.multiWeekWeeksPerPage = 2;
  auto* job = new KDR_PrintingJobMultiWeek(Cache());
  job->SetSubject(22830, &kMarenId, kMonday + 2);  // a Wednesday
  std::vector<std::string> sheets = Print(o, job, 22830, 1, "print_two_weeks.png");
  ASSERT_EQ(sheets.size(), 1u);
  std::string all = Joined(sheets[0]);
  // From Monday the 14th (the week start, Monday): two rows of seven.
  EXPECT_NE(all.find("Mon|Tue|Wed|Thu|Fri|Sat|Sun||14|"), std::string::npos) << all;
  EXPECT_NE(all.find("|27|"), std::string::npos);
  EXPECT_EQ(all.find("|28|"), std::string::npos);
  EXPECT_NE(all.find("Weekly |planning.|"), std::string::npos);

  // A record with no weeks reads as one week, never dividing by 0.
  o.multiWeekWeeksPerPage = 0;
  job = new KDR_PrintingJobMultiWeek(Cache());
  job->SetSubject(22830, &kMarenId, kMonday);
  all = Joined(Print(o, job, 22830, 1)[0]);
  EXPECT_NE(all.find("|20|"), std::string::npos);
  EXPECT_EQ(all.find("|21|"), std::string::npos);
  EXPECT_TRUE(recorder_.reports.empty());
}

// Whatever weeks per page the record holds, the page shows one to five
// weeks from the week start: never more cells than the job has texts for.
TEST_F(MonthlyTest, WeeksPerPageOfAnyRecord) {
  const struct {
    uint32_t weeks;
    const char* after;     // the text the last row follows
    const char* lastDay;   // the last cell's number, after it
    const char* nextDay;   // the day after the last cell, never after it
  } cases[] = {
      {0, "Sun||", "|20|", "|21|"},
      {1, "Sun||", "|20|", "|21|"},
      {5, "|31|", "|17|", "|18|"},
      {6, "|31|", "|17|", "|18|"},
      {7, "|31|", "|17|", "|18|"},
      {0xFFFF, "|31|", "|17|", "|18|"},
  };
  for (const auto& c : cases) {
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.multiWeekWorkDaysOnly = 0;
    o.multiWeekOverflowPages = 0;
    o.multiWeekWeeksPerPage = c.weeks;
    auto* job = new KDR_PrintingJobMultiWeek(Cache());
    job->SetSubject(22830, &kMarenId, kMonday);
    std::vector<std::string> sheets = Print(o, job, 22830, 1);
    ASSERT_EQ(sheets.size(), 1u) << c.weeks;
    std::string all = Joined(sheets[0]);
    size_t at = all.find(c.after);
    ASSERT_NE(at, std::string::npos) << c.weeks << ": " << all;
    std::string tail = all.substr(at);
    EXPECT_NE(tail.find(c.lastDay), std::string::npos) << c.weeks << ": " << all;
    EXPECT_EQ(tail.find(c.nextDay), std::string::npos) << c.weeks << ": " << all;
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

}  // namespace
