// Meetings at the edges of the printed hours (8:00 to 17:00) through the
// print loop onto the PostScript device, in each layout that prints a day
// of an agenda: the daily page's schedule with and without its strip and
// its day list, the weekly page with and without the day events' strips,
// the multi-week page and the group daily page. A meeting that starts as
// the hours end, or ends as they begin, is printed wherever one wholly
// outside the hours is: in the strip under the grid, or as a line of a
// list or a cell.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "print/layouts/KDR_PrintingJobDaily.h"
#include "print/layouts/KDR_PrintingJobMonthly.h"
#include "print/layouts/KDR_PrintingJobWeekly.h"
#include "tests/data/data_fixture.h"
#include "tests/print/engine/ps_test_support.h"
#include "tests/print/layouts/layout_test_support.h"

namespace {

// All texts drawn, one after the other (words are drawn one by one).
std::string Joined(const std::vector<std::string>& sheets) {
  std::string all;
  static const std::regex drawn("\\n\\((.*)\\) S\\n");
  for (const std::string& out : sheets)
    for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
      all += (*it)[1].str();
  return all;
}

// Monday's meetings, one word each. The strip and the lists show a
// meeting after its start time.
struct Edge {
  const char* title;
  uint32_t start, minutes;
  const char* listed;  // as the strip lists it
};
const Edge kEdges[] = {
    {"Dawn", Local(0, 6), 60, "06:00 Dawn."},                 // before the hours
    {"Prelude", Local(0, 7, 30), 30, "07:30 Prelude."},       // ends at 8:00
    {"Nightshift", Local(-1, 23), 540, "23:00 Nightshift."},  // from Sunday to 8:00
    {"Overlap", Local(0, 7), 120, nullptr},                   // from 7:00 into the hours
    {"Closing", Local(0, 16, 30), 30, nullptr},               // ends at 17:00
    {"Latecall", Local(0, 17), 30, "17:00 Latecall."},        // starts at 17:00
    {"Evening", Local(0, 18), 30, "18:00 Evening."},          // after the hours
};

class HoursEdgesTest : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    for (const Edge& e : kEdges) CreateEntry({kMarenId}, e.start, e.minutes, e.title);
  }
  std::vector<std::string> Print(const KDR_PrintingOptions& o, KDR_PrintingJob* job,
                                 uint16_t code, const std::string& png) {
    KDR_PagesToPrint request;
    request.use24HourClock = 1;
    request.weekStartDay = 1;
    return qvprint::PrintJob(db_.get(), Cache(), o, request, job, code, "edges.ps", 20, png)
        .sheets;
  }
};

TEST_F(HoursEdgesTest, EachLayoutPrintsWhatStartsAsTheHoursEnd) {
  enum Layout { kDaily, kWeekly, kMultiWeek, kGroupDaily };
  const struct {
    const char* what;
    Layout layout;
    int32_t dayColumn;   // the daily page's one column
    uint32_t dayEvents;  // the weekly page's strips
    bool strip;          // the grid lists what lies outside its hours
    bool outsidePrinted;
    const char* png;
  } cases[] = {
      {"daily, schedule with day events", kDaily, 21024, 0, true, true,
       "print_edges_daily.png"},
      {"daily, schedule alone", kDaily, 21023, 0, false, false, ""},
      {"daily, day list", kDaily, 21025, 0, false, true, ""},
      {"weekly with day events", kWeekly, 0, 1, true, true, "print_edges_weekly.png"},
      {"weekly without day events", kWeekly, 0, 0, false, false, ""},
      {"multi-week", kMultiWeek, 0, 0, false, true, ""},
      {"group daily", kGroupDaily, 0, 0, false, false, "print_edges_group_daily.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.dayRangeStart = o.weekRangeStart = 480;
    o.dayRangeEnd = o.weekRangeEnd = 1020;
    o.dayColumn1 = c.dayColumn;
    o.dayColumn2 = o.dayColumn3 = 21037;
    o.weekWorkDaysOnly = 1;
    o.weekDayEventsAndNotes = c.dayEvents;
    o.multiWeekWorkDaysOnly = 1;
    o.multiWeekWeeksPerPage = 1;
    KDR_PrintingJob* job = nullptr;
    uint16_t code = 0;
    switch (c.layout) {
      case kDaily:
        job = new KDR_PrintingJobDaily(Cache());
        code = 21001;
        job->SetSubject(code, &kMarenId, kMonday);
        break;
      case kWeekly:
        job = new KDR_PrintingJobWeekly(Cache());
        code = 21002;
        job->SetSubject(code, &kMarenId, kMonday);
        break;
      case kMultiWeek:
        job = new KDR_PrintingJobMultiWeek(Cache());
        code = 22830;
        job->SetSubject(code, &kMarenId, kMonday);
        break;
      case kGroupDaily: {
        auto* group = new KDR_PrintingJobCombinedDaily(Cache());
        code = 21005;
        ASSERT_EQ(group->SetRequest(code, kMonday, {kMarenId}), 0);
        job = group;
        break;
      }
    }
    const std::string all = Joined(Print(o, job, code, c.png));
    for (const Edge& e : kEdges) {
      const bool inside = e.listed == nullptr;  // reaches into the hours
      EXPECT_EQ(all.find(e.title) != std::string::npos, inside || c.outsidePrinted)
          << e.title << "\n"
          << all;
      if (c.strip && !inside) {
        EXPECT_NE(all.find(e.listed), std::string::npos) << e.listed;
      }
    }
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

}  // namespace
