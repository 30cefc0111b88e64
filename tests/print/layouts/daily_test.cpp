// The daily and calendar layouts printed through the print loop onto the
// PostScript device from calserver data: column sets, the day schedule
// with and without its strip, overflow into pages, tasks due as the day
// ends among the day entries, and the small month calendars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data/KDR_Task.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_PrintingJobDaily.h"
#include "tests/data/data_fixture.h"
#include "tests/print/engine/ps_test_support.h"
#include "tests/print/layouts/layout_test_support.h"
#include "foundation/CFile.h"

namespace {

// The texts drawn, in order.
std::vector<std::string> Texts(const std::string& out) {
  std::vector<std::string> texts;
  static const std::regex drawn("\\n\\((.*)\\) S\\n");
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    texts.push_back((*it)[1]);
  return texts;
}

// All texts drawn, one after the other (words are drawn one by one).
std::string Joined(const std::string& out) {
  std::string all;
  for (const std::string& t : Texts(out)) all += t;
  return all;
}

bool Drew(const std::string& out, const std::string& text) {
  return Joined(out).find(text) != std::string::npos;
}

class DailyTest : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    CreateEntry({kMarenId}, Local(0, 12), 0, "Call the bank", 3);
    VELAPI_Task task;
    ASSERT_EQ(db_->TaskSetNull(task), 0u);
    task.owner = kMarenId;
    std::snprintf(task.title, sizeof task.title, "Order paper");
    task.due_time = Local(0, 17);
    db_->TaskCreate(task);
    // Due Wednesday 12:00 with 36 hours' notice: due as Monday ends.
    std::snprintf(task.title, sizeof task.title, "Submit claim");
    task.due_time = Local(2, 12);
    task.due_reminder = {8, 36 * 60};
    db_->TaskCreate(task);
  }

  // Prints the daily job (or the calendar job) with the options, sheet by
  // sheet; answers the whole document. With a name, its first sheet is
  // rendered into the build folder.
  std::string Print(KDR_PrintingOptions o, bool calendar = false, const std::string& png = "",
                    int* sheets = nullptr) {
    KDR_PagesToPrint request;
    request.use24HourClock = 1;
    KDR_PrintingJobDaily* job = calendar ? new KDR_PrintingJobCalendar(Cache())
                                         : new KDR_PrintingJobDaily(Cache());
    job->SetSubject(calendar ? 21013 : 21001, calendar ? nullptr : &kMarenId,
                    calendar ? kMonday - 1 : kMonday);
    qvprint::PrintedJob printed = qvprint::PrintJob(
        db_.get(), Cache(), o, request, job, calendar ? 21013 : 21001, "daily.ps", 20, png);
    if (sheets != nullptr) *sheets = static_cast<int>(printed.sheets.size());
    return printed.document;
  }
};

TEST_F(DailyTest, ColumnSetsOfTheBuiltInLayouts) {
  struct Case {
    int32_t layout;
    const char* png;
  } cases[] = {
      {21040, "print_daily_portrait.png"},
      {21042, "print_daily_three_columns.png"},
      {21053, "print_daily_schedule_tasks.png"},
  };
  for (const Case& c : cases) {
    KDR_PrintingOptions o;
    o.SetDefaults(c.layout);
    std::string out = Print(o, false, c.png);
    EXPECT_TRUE(Drew(out, "Weekly planning.")) << c.layout;
    // The day list is not among these columns: the meetings stand in the
    // schedule, the task under "Tasks" and the claim among the day entries.
    if (c.layout == 21053) {
      EXPECT_TRUE(Drew(out, "Tasks")) << c.layout;
      EXPECT_TRUE(Drew(out, "Day Events & Daily Notes")) << c.layout;
    }
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(DailyTest, ColumnsBoxesAndTheirTexts) {
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  // No columns: header and footer alone.
  o.dayColumn1 = o.dayColumn2 = o.dayColumn3 = 21037;
  std::string empty = Print(o);
  EXPECT_EQ(Occurrences(empty, " R\n"), 0);  // no boxes
  EXPECT_TRUE(Drew(empty, "Daily page"));
  EXPECT_FALSE(Drew(empty, "Weekly planning."));

  // Two columns: day list and tasks, day entries and note pad.
  o.dayColumn1 = 21015;
  o.dayColumn3 = 21036;
  std::string two = Print(o, false, "print_daily_lists.png");
  const std::string texts = Joined(two);
  auto at = [&](const std::string& t) { return texts.find(t); };
  ASSERT_NE(at("Weekly planning."), std::string::npos);
  // The task due as the day ends stands among the day entries, the other
  // under "Tasks".
  EXPECT_LT(at("Tasks"), at("Order paper."));
  EXPECT_LT(at("Order paper."), at("Day Events & Daily Notes"));
  EXPECT_LT(at("Day Events & Daily Notes"), at("claim."));
  EXPECT_LT(at("Day Events & Daily Notes"), at("bank"));
  EXPECT_TRUE(Drew(two, "Note pad"));

  // 21024 shows the day entries in the grid's strip, 21023 does not.
  o.dayColumn1 = 21024;
  o.dayColumn3 = 21037;
  o.dayColumn2 = 21037;
  EXPECT_TRUE(Drew(Print(o), "bank"));
  o.dayColumn1 = 21023;
  EXPECT_FALSE(Drew(Print(o), "bank"));
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(DailyTest, ALongDayListGoesToOverflowPages) {
  for (int i = 0; i < 40; ++i) {
    char title[40];
    std::snprintf(title, sizeof title, "Meeting number %02d", i);
    CreateEntry({kMarenId}, Local(0, 8, i * 10), 30, title);
  }
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  o.dayColumn1 = 21015;  // day list over tasks
  o.dayColumn2 = o.dayColumn3 = 21037;
  int sheets = 0;
  std::string out = Print(o, false, "", &sheets);
  EXPECT_EQ(sheets, 2);
  EXPECT_EQ(Occurrences(out, " T\n"), 1);  // the folded corner of the full box
  // The rest follows on the overflow page under the box's title.
  size_t second = out.find("showpage");
  ASSERT_NE(second, std::string::npos);
  EXPECT_TRUE(Drew(out.substr(second), "Mon, Dec 14, 2026")) << out.substr(second, 2000);
  EXPECT_TRUE(Drew(out.substr(second), "Meeting number 39."));

  o.dayOverflowPages = 0;
  out = Print(o, false, "", &sheets);
  EXPECT_EQ(sheets, 1);
  EXPECT_FALSE(Drew(out, "Meeting number 39."));
}

TEST_F(DailyTest, CalendarPage) {
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  std::string out = Print(o, true, "print_calendar.png");
  // The months from the printed day's month on: December 2026 first.
  const std::string texts = Joined(out);
  ASSERT_NE(texts.find("December 2026"), std::string::npos);
  EXPECT_LT(texts.find("December 2026"), texts.find("January 2027"));
  EXPECT_EQ(texts.find("November 2026"), std::string::npos);
}

// Low note pads: frame and banner, and rows only where two font sizes fit.
TEST_F(DailyTest, LowNotePadsKeepFrameAndBanner) {
  qvprint::ScratchDir dir;
  CFile file(dir.Path("pad.ps").c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  ASSERT_EQ(dc.StartDoc(), 0);
  KDR_PrintingContext context(db_.get(), Cache());
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  o.dayColumn1 = 21029;
  o.dayColumn2 = o.dayColumn3 = 21037;
  ASSERT_EQ(context.Init(&dc, KDR_PagesToPrint(), o), 0);
  KDR_PrintingJobDaily job(Cache());
  job.SetSubject(21001, &kMarenId, kMonday);
  ASSERT_EQ(job.Prepare(&context), 0);
  ASSERT_EQ(dc.StartPage(), 0);
  const struct {
    int height, lines;
  } cases[] = {
      // Pads lower than two font sizes: no row fits, and the row spacing
      // would divide by a row count of 0.
      {900, 1}, {950, 1}, {980, 1}, {1000, 1}, {1020, 1}, {1030, 1}, {1040, 1},
      // Room for one row or more.
      {1050, 1}, {1100, 1}, {1150, 1}, {1300, 2}};
  for (const auto& c : cases) {
    const int height = c.height;
    file.Flush();
    size_t before = qvprint::ReadFile(file.GetPath()).size();
    KDR_PrintArea page(&dc);
    page.SetRect(500, 500, 8000, 500 + height);  // header, footer and a sliver
    EXPECT_EQ(job.PrintPage(&context, &page), 0) << height;
    file.Flush();
    std::string out = qvprint::ReadFile(file.GetPath()).substr(before);
    EXPECT_TRUE(Drew(out, "Note pad")) << height;
    // The footer's rule, and rows only where two font sizes fit.
    EXPECT_EQ(Occurrences(out, " L\n"), c.lines) << height;
  }
}

}  // namespace
