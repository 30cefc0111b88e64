// The day list layouts through the print loop onto the PostScript device
// from calserver data: headings of the days with entries or of every day,
// tasks counted only when listed, the group day list's heading per day and
// agenda, and a long text running on over pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_PrintingJobDayList.h"
#include "print/text/KDR_TextJob.h"
#include "tests/data/data_fixture.h"
#include "tests/print/engine/ps_test_support.h"
#include "tests/print/layouts/layout_test_support.h"
#include "tests/print/text/marked_text.h"
#include "foundation/CFile.h"

namespace {

std::string Joined(const std::string& out) {
  std::string all;
  static const std::regex drawn("\\n\\((.*)\\) S\\n");
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    all += (*it)[1].str();
  return all;
}

class DayListTest : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
  }
  // Prints the job over the days (day ids); the sheets' outputs. The job
  // stays alive for inspection when `keep` is given.
  std::vector<std::string> Print(KDR_PrintingOptions o, KDR_PrintingJob* job, uint16_t code,
                                 uint16_t first, uint16_t last, const std::string& png = "") {
    KDR_PagesToPrint request;
    request.use24HourClock = 1;
    request.firstDay = static_cast<uint16_t>(first - 1);
    request.lastDay = static_cast<uint16_t>(last - 1);
    return qvprint::PrintJob(db_.get(), Cache(), o, request, job, code, "list.ps", 20, png).sheets;
  }
};

// The text a day list job builds, flattened, without printing it.
std::string Built(KDR_PrintingJobDayList& job, KDR_PrintingContext& context) {
  EXPECT_EQ(job.Prepare(&context), 0);
  KDR_String s;
  job.GetText().ToString(s);
  return s.GetBuffer();
}

TEST_F(DayListTest, HeadingsOfTheDays) {
  // The week after the sample week: meetings on Tuesday and Thursday, a
  // task due on Saturday.
  CreateEntry({kMarenId}, Local(8, 9), 60, "Kick-off");
  CreateEntry({kMarenId}, Local(10, 14), 30, "Review");
  CreateEntry({kMarenId}, Local(10, 15), 30, "Wrap-up");
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Order paper");
  task.due_time = Local(12, 17);
  task.must_start_time = Local(12, 8);
  db_->TaskCreate(task);

  qvprint::ScratchDir dir;
  CFile file(dir.Path("built.ps").c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  ASSERT_EQ(dc.StartDoc(), 0);
  struct Case {
    const char* what;
    uint32_t emptyDays, tasks, dayEvents;
    std::vector<const char*> headings;
  } cases[] = {
      {"days with entries", 0, 0, 0,
       {"Tuesday, December 22, 2026", "Thursday, December 24, 2026"}},
      {"tasks listed", 0, 1, 0,
       {"Tuesday, December 22, 2026", "Thursday, December 24, 2026",
        "Saturday, December 26, 2026"}},
      // The node's Christmas Day and Boxing Day, which the server files in
      // Maren's agenda, are listed with the day events and bring their days.
      {"day events listed", 0, 0, 1,
       {"Tuesday, December 22, 2026", "Thursday, December 24, 2026",
        "Friday, December 25, 2026", "Saturday, December 26, 2026"}},
      {"every day", 1, 0, 0,
       {"Monday, December 21, 2026", "Tuesday, December 22, 2026",
        "Wednesday, December 23, 2026", "Thursday, December 24, 2026",
        "Friday, December 25, 2026", "Saturday, December 26, 2026",
        "Sunday, December 27, 2026"}},
  };
  for (const Case& c : cases) {
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.listEmptyDays = c.emptyDays;
    o.listTasks = c.tasks;
    o.listDayEvents = c.dayEvents;
    KDR_PrintingContext context(db_.get(), Cache());
    KDR_PagesToPrint request;
    request.firstDay = kMonday + 7 - 1;
    request.lastDay = kMonday + 13 - 1;
    ASSERT_EQ(context.Init(&dc, request, o), 0);
    KDR_PrintingJobDayList job(Cache());
    job.SetSubject(21004, &kMarenId, kMonday + 7);
    std::string text = Built(job, context);
    std::vector<std::string> headings;
    static const std::regex heading("(^|\\n)([A-Z][a-z]+day, December \\d+, 2026)\\n");
    for (std::sregex_iterator it(text.begin(), text.end(), heading), end; it != end; ++it)
      headings.push_back((*it)[2]);
    EXPECT_EQ(headings, std::vector<std::string>(c.headings.begin(), c.headings.end()))
        << c.what << "\n" << text;
    // An empty line between two days.
    EXPECT_NE(text.find("\n\nThursday, December 24, 2026\n\n"), std::string::npos) << c.what;
  }
  // The meetings of a day with an empty line between them.
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  KDR_PrintingContext context(db_.get(), Cache());
  KDR_PagesToPrint request;
  request.use24HourClock = 1;
  request.firstDay = kMonday + 10 - 1;
  request.lastDay = kMonday + 10 - 1;
  ASSERT_EQ(context.Init(&dc, request, o), 0);
  KDR_PrintingJobDayList job(Cache());
  job.SetSubject(21004, &kMarenId, kMonday + 10);
  EXPECT_EQ(Built(job, context),
            "Thursday, December 24, 2026\n\n\t14:00\t14:30\tReview.\n\n\t15:00\t15:30\tWrap-up.\n");
}

// Maren may not read Tobin's tasks: his agenda prints without them.
TEST_F(DayListTest, GroupDayListHeadsEachDayAndAgenda) {
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  o.listEmptyDays = 1;
  auto* job = new KDR_PrintingJobCombinedDayList(Cache());
  ASSERT_EQ(job->SetRequest(21006, kMonday, {kTobinId, kMarenId}), 0);
  std::vector<std::string> sheets =
      Print(o, job, 21006, kMonday, kMonday + 1, "print_group_day_list.png");
  std::string all;
  for (const std::string& s : sheets) all += Joined(s);
  const char* order[] = {"Mon, Dec 14, 2026,  Maren Lindqvist", "Weekly planning.",
                         "Mon, Dec 14, 2026,  Tobin Okafor", "Tue, Dec 15, 2026,  Maren Lindqvist",
                         "Tue, Dec 15, 2026,  Tobin Okafor"};
  size_t at = 0;
  for (const char* o : order) {
    size_t next = all.find(o, at);
    EXPECT_NE(next, std::string::npos) << o << "\n" << all;
    if (next != std::string::npos) at = next;
  }
}

TEST_F(DayListTest, ALongListRunsOnOverPages) {
  for (int i = 0; i < 60; ++i) {
    char title[40];
    std::snprintf(title, sizeof title, "Appointment %02d", i);
    CreateEntry({kMarenId}, Local(7 + i / 12, 8, (i % 12) * 30), 30, title);
  }
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  auto* job = new KDR_PrintingJobDayList(Cache());
  job->SetSubject(21004, &kMarenId, kMonday + 7);
  std::vector<std::string> sheets =
      Print(o, job, 21004, kMonday + 7, kMonday + 11, "print_day_list.png");
  ASSERT_GE(sheets.size(), 2u);
  std::string all;
  for (const std::string& s : sheets) all += Joined(s);
  EXPECT_NE(all.find("Appointment 00."), std::string::npos);
  EXPECT_NE(all.find("Appointment 59."), std::string::npos);
  // Every page has its header.
  for (const std::string& s : sheets) EXPECT_NE(Joined(s).find("Day list"), std::string::npos);
  EXPECT_TRUE(recorder_.reports.empty());
}

// A page too small for one word ends the job instead of asking for page
// after page.
TEST_F(DayListTest, APageThatTakesNoWordEndsTheJob) {
  qvprint::ScratchDir dir;
  CFile file(dir.Path("small.ps").c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  ASSERT_EQ(dc.StartDoc(), 0);
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  KDR_PrintingContext context(db_.get(), Cache());
  KDR_PagesToPrint request;
  request.firstDay = kMonday - 1;
  request.lastDay = kMonday - 1;
  ASSERT_EQ(context.Init(&dc, request, o), 0);
  KDR_PrintingJobDayList job(Cache());
  job.SetSubject(21004, &kMarenId, kMonday);
  ASSERT_EQ(job.Prepare(&context), 0);
  ASSERT_EQ(dc.StartPage(), 0);
  KDR_PrintArea page(&dc);
  page.SetRect(500, 500, 8000, 1100);  // room for the header and footer only
  EXPECT_EQ(job.PrintPage(&context, &page), 0);
  EXPECT_EQ(job.IsFinished(), 1);
  EXPECT_TRUE(recorder_.HasInternal("KDR_PrintingJob", 5010));
}

}  // namespace
