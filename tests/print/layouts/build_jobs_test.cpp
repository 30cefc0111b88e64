// Job building as a table: a request and its options give the context's
// job list, each job with its layout code, day id and owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/KDR_AppServices.h"
#include "lib/api/velapi_lists.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_CorePrintingJob.h"
#include "print/engine/KDR_PrintingJob.h"
#include "print/engine/KDR_Printloop.h"
#include "print/engine/KDR_PrintingContext.h"
#include "tests/data/data_fixture.h"
#include "tests/data/report_recorder.h"
#include "tests/print/engine/ps_test_support.h"
#include "foundation/CFile.h"

namespace {

constexpr VELAPI_xItemId kMaren = {300, 1};
constexpr VELAPI_xItemId kTobin = {301, 1};
// Request day numbers (1 January 1991 = 0) of December 2026.
constexpr uint16_t kMon14 = 18908640 / 1440;  // a Monday
constexpr uint16_t kWed16 = kMon14 + 2;
constexpr uint16_t kTue1 = kMon14 - 13;       // 1 December, a Tuesday

struct Job {
  uint16_t code;
  uint16_t day;  // as the job holds it
  uint16_t owner;  // the owner's item number, 0 for none
  bool operator==(const Job& o) const {
    return code == o.code && day == o.day && owner == o.owner;
  }
};
void PrintTo(const Job& j, std::ostream* os) {
  *os << "{" << j.code << ", " << j.day << ", " << j.owner << "}";
}

BK_LIST AgendaList(std::initializer_list<VELAPI_xItemId> ids) {
  BK_LIST list = nullptr;
  ItemListCreate(&list);
  for (const VELAPI_xItemId& id : ids) {
    VELAPI_Item record = {};
    record.ItemKey = id;
    BK_ListAddLast(list, &id, &record);
  }
  return list;
}

std::vector<Job> Build(KDR_PagesToPrint& request, const KDR_PrintingOptions& options,
                       int* sheets = nullptr) {
  qvprint::ScratchDir dir;
  CFile file(dir.Path("jobs.ps").c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  KDR_PrintingContext context(nullptr, nullptr);
  EXPECT_EQ(KDR_Printloop::BuildJobs(&context, &dc, request, options), 0);
  std::vector<Job> jobs;
  uint16_t code = 0;
  KDR_CorePrintingJob* job = nullptr;
  for (int rc = context.GetFirstJob(&code, &job); rc == 0; rc = context.GetNextJob(&code, &job)) {
    auto* p = dynamic_cast<KDR_PrintingJob*>(job);
    uint16_t day = 0;
    VELAPI_xItemId owner = {};
    p->GetDay(&day);
    p->GetOwner(&owner);
    jobs.push_back({code, day, owner.number});
  }
  if (sheets != nullptr) {
    EXPECT_EQ(KDR_Printloop::PrintSheets(&context, 1), 0);
    EXPECT_EQ(KDR_Printloop::EndDocument(&context), 0);
    file.Flush();
    *sheets = 0;
    std::string out = qvprint::ReadFile(file.GetPath());
    for (size_t at = out.find("showpage"); at != std::string::npos; at = out.find("showpage", at + 1))
      ++*sheets;
  } else {
    KDR_Printloop::EndDocument(&context);
  }
  return jobs;
}

TEST(BuildJobs, RequestsBecomeJobs) {
  ReportRecorder reports;
  KDR_PrintingOptions options;
  options.SetDefaults(21040);
  options.multiWeekWeeksPerPage = 2;
  struct Case {
    const char* what;
    int32_t layout;
    uint16_t first, last, weekStart;
    std::vector<VELAPI_xItemId> agendas;
    std::vector<Job> jobs;
  } cases[] = {
      {"three days", 21001, kMon14, kMon14 + 2, 1, {kMaren},
       {{1, kMon14 + 1, 300}, {1, kMon14 + 2, 300}, {1, kMon14 + 3, 300}}},
      {"weeks from a Wednesday, weeks start on Monday", 21002, kWed16, kWed16 + 13, 1, {kMaren},
       {{2, kMon14 + 1, 300}, {2, kMon14 + 8, 300}, {2, kMon14 + 15, 300}}},
      {"a month from the 1st", 21003, kTue1, kTue1 + 40, 0, {kMaren},
       {{3, kTue1 + 1, 300}, {3, kTue1 + 32, 300}}},
      {"a month from the 16th", 21003, kWed16, kWed16 + 3, 0, {kMaren}, {{3, kTue1 + 1, 300}}},
      {"runs of two weeks over 30 days", 22830, kWed16, kWed16 + 29, 1, {kMaren},
       {{22, kWed16 + 1, 300}, {22, kWed16 + 15, 300}, {22, kWed16 + 29, 300}}},
      {"two agendas, the first one's jobs first", 21001, kMon14, kMon14 + 1, 1, {kTobin, kMaren},
       {{1, kMon14 + 1, 301}, {1, kMon14 + 2, 301}, {1, kMon14 + 1, 300}, {1, kMon14 + 2, 300}}},
      {"a day list", 21004, kMon14, kMon14 + 6, 1, {kMaren}, {{4, kMon14 + 1, 300}}},
      // The calendar keeps the request's own day number.
      {"the calendar", 21013, kMon14, kMon14 + 6, 1, {kMaren}, {{18, kMon14, 0}}},
      {"group daily", 21005, kMon14, kMon14 + 1, 1, {kMaren, kTobin},
       {{8, kMon14 + 1, 0}, {8, kMon14 + 2, 0}}},
      // The group day list takes the range's last day.
      {"group day list", 21006, kMon14, kMon14 + 4, 1, {kMaren, kTobin}, {{7, kMon14 + 5, 0}}},
  };
  for (const Case& c : cases) {
    KDR_PagesToPrint request;
    request.SetLayout(c.layout, c.first, c.last);
    request.weekStartDay = c.weekStart;
    BK_LIST agendas = nullptr;
    for (const VELAPI_xItemId& a : c.agendas) {
      if (agendas == nullptr) agendas = AgendaList({});
      VELAPI_Item record = {};
      record.ItemKey = a;
      BK_ListAddLast(agendas, &a, &record);
    }
    request.agendaList = agendas;
    EXPECT_EQ(Build(request, options), c.jobs) << c.what;
    request.agendaList = nullptr;
    BK_ListDestroy(&agendas);
  }
  EXPECT_TRUE(reports.reports.empty());
}

// Weeks per page outside 1 to 5 (a hand-edited profile) count as the
// nearest of them: the multi-week jobs start as many weeks apart as each
// job shows, so no week is printed twice or left out.
TEST(BuildJobs, MultiWeekJobsFollowTheWeeksEachPageShows) {
  ReportRecorder reports;
  const struct {
    uint32_t stored;
    uint32_t shown;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}, {6, 5}, {7, 5}, {0xFFFF, 5}, {0x10002, 5}};
  for (const auto& c : cases) {
    KDR_PrintingOptions options;
    options.SetDefaults(21040);
    options.multiWeekWeeksPerPage = c.stored;
    KDR_PagesToPrint request;
    request.SetLayout(22830, kWed16, kWed16 + 70);
    request.weekStartDay = 1;
    BK_LIST agendas = AgendaList({kMaren});
    request.agendaList = agendas;
    std::vector<Job> want;
    for (uint32_t d = 0; d <= 70; d += 7 * c.shown)
      want.push_back({22, static_cast<uint16_t>(kWed16 + 1 + d), 300});
    EXPECT_EQ(Build(request, options), want) << c.stored;

    // What the jobs read from the context is the same number.
    qvprint::ScratchDir dir;
    CFile file(dir.Path("weeks.ps").c_str());
    CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
    KDR_PrintingContext context(nullptr, nullptr);
    ASSERT_EQ(dc.StartDoc(), 0);
    ASSERT_EQ(context.Init(&dc, request, options), 0);
    KDR_PrintingOptions* held = nullptr;
    context.GetOptions(&held);
    EXPECT_EQ(held->multiWeekWeeksPerPage, c.shown) << c.stored;
    EXPECT_EQ(dc.EndDoc(), 0);
    request.agendaList = nullptr;
    BK_ListDestroy(&agendas);
  }
  EXPECT_TRUE(reports.reports.empty());
}

// A preview holds the busy cursor while the jobs are built: it ends only
// once the jobs are in the context. Printed output leaves it off.
class PreviewContext : public CPostScriptDeviceContext {
 public:
  using CPostScriptDeviceContext::CPostScriptDeviceContext;
  int IsPreview() override { return 1; }
};

struct BusyWatch : KDR_AppServices {
  KDR_PrintingContext* context = nullptr;
  std::vector<std::string> seen;
  int Jobs() {
    uint16_t code = 0;
    KDR_CorePrintingJob* job = nullptr;
    int n = 0;
    for (int rc = context->GetFirstJob(&code, &job); rc == 0; rc = context->GetNextJob(&code, &job))
      ++n;
    return n;
  }
  void BusyBegin() override { seen.push_back("begin with " + std::to_string(Jobs()) + " jobs"); }
  void BusyEnd() override { seen.push_back("end with " + std::to_string(Jobs()) + " jobs"); }
};

TEST(BuildJobs, APreviewIsBusyUntilItsJobsAreBuilt) {
  ReportRecorder reports;
  KDR_PrintingOptions options;
  options.SetDefaults(21040);
  qvprint::ScratchDir dir;
  CFile file(dir.Path("preview.ps").c_str());
  PreviewContext dc(&file, "fonts", 0, 8500, 11000);
  KDR_PrintingContext context(nullptr, nullptr);
  BusyWatch watch;
  watch.context = &context;
  KDR_SetAppServices(&watch);
  KDR_PagesToPrint request;
  request.SetLayout(21001, kMon14, kMon14 + 2);
  BK_LIST agendas = AgendaList({kMaren});
  request.agendaList = agendas;
  EXPECT_EQ(KDR_Printloop::BuildJobs(&context, &dc, request, options), 0);
  KDR_SetAppServices(nullptr);
  EXPECT_EQ(watch.seen, (std::vector<std::string>{"begin with 0 jobs", "end with 3 jobs"}));
  KDR_Printloop::EndDocument(&context);
  request.agendaList = nullptr;
  BK_ListDestroy(&agendas);
}

TEST(BuildJobs, ItemRequests) {
  ReportRecorder reports;
  KDR_PrintingOptions options;
  options.SetDefaults(21040);
  const struct {
    int32_t id;
    std::vector<Job> jobs;
  } cases[] = {
      {21011, {{10, 0, 0}}}, {21014, {{14, 0, 0}}}, {21140, {{16, 0, 0}}},
      {21010, {{11, 0, 0}}}, {22840, {{11, 0, 0}}},
      // The task list and the address-book pages: one job each.
      {21007, {{5, 0, 0}}}, {22700, {{20, 0, 0}}}, {22717, {{21, 0, 0}}},
  };
  for (const auto& c : cases) {
    KDR_PagesToPrint request;
    request.SetItemRequest(c.id, nullptr);
    EXPECT_EQ(Build(request, options), c.jobs) << c.id;
  }
  // An id outside the table: no job, and the run prints no sheet.
  KDR_PagesToPrint request;
  request.SetItemRequest(12345, nullptr);
  int sheets = -1;
  EXPECT_TRUE(Build(request, options, &sheets).empty());
  EXPECT_EQ(sheets, 0);
}

// A request of a week's daily, weekly and monthly pages and its day list,
// from calserver through BuildJobs, PrintSheets and EndDocument into a
// valid PostScript file (Thursday's meeting has an attendee of another
// node).
TEST_F(DataTest, ARequestPrintsFromTheServerToAFile) {
  Start();
  SignOn();
  KDR_PrintingOptions options;
  options.SetDefaults(21040);
  KDR_PagesToPrint request;
  request.SetLayout(21001, kMon14, kMon14 + 6);
  request.printWeekly = request.printMonthly = request.printDayList = 1;
  request.weekStartDay = 1;
  request.use24HourClock = 1;
  BK_LIST agendas = AgendaList({kMaren});
  request.agendaList = agendas;
  qvprint::ScratchDir dir;
  CFile file(dir.Path("run.ps").c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  KDR_PrintingContext context(db_.get(), Cache());
  ASSERT_EQ(KDR_Printloop::BuildJobs(&context, &dc, request, options), 0);
  int sheets = 0;
  do {
    ASSERT_EQ(KDR_Printloop::PrintSheets(&context, static_cast<uint16_t>(++sheets)), 0);
  } while (context.HasMoreToPrint() != 0 && sheets < 40);
  ASSERT_EQ(KDR_Printloop::EndDocument(&context), 0);
  file.Flush();
  // A monthly page, a weekly page, seven daily pages and a day list.
  EXPECT_GE(sheets, 10);
  qvprint::GsResult run = qvprint::RunGs("-sDEVICE=nullpage", "letter", file.GetPath());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Substituting font"), std::string::npos);
  request.agendaList = nullptr;
  BK_ListDestroy(&agendas);
  for (const auto& r : recorder_.reports) ADD_FAILURE() << r.message;
}

}  // namespace
