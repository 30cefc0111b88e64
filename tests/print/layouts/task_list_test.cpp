// The task list layout over tasks made through the data layer on
// calserver, shown by stand-in rows in the list's order: the date columns
// the layout asks for with their headings and "Description", none without
// dates, the lines in the rows' order, every page of a long list with the
// same headings, an empty list; and the job building's row for the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "lists/KDR_Folder.h"
#include "lists/KDR_FolderListBox.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_Printloop.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_PrintSources.h"
#include "print/layouts/KDR_PrintingJobTaskList.h"
#include "print/options/KDR_PagesToPrint.h"
#include "print/options/KDR_PrintingOptions.h"
#include "tests/data/data_fixture.h"
#include "tests/print/layouts/fake_rows.h"
#include "tests/print/layouts/layout_test_support.h"

namespace {

// Local time is an hour ahead of UTC in December.
constexpr uint32_t Local(int day, int hour) { return kSampleWeek + day * 1440 + (hour - 1) * 60; }

// The drawn strings of a sheet, one a line.
std::vector<std::string> Drawn(const std::string& out) {
  std::vector<std::string> all;
  static const std::regex drawn("\\n\\((.*)\\) S\\n");
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    all.push_back((*it)[1].str());
  return all;
}
// Where a sheet draws the first string equal to s (page units from the
// left), -1 for nowhere.
int XOf(const std::string& out, const std::string& s) {
  static const std::regex drawn("(-?\\d+) -?\\d+ M\\n\\((.*)\\) S\\n");
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    if ((*it)[2].str() == s) return std::stoi((*it)[1].str());
  return -1;
}
bool Has(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& t : v)
    if (t.find(s) != std::string::npos) return true;
  return false;
}
// Where the first string holding s was drawn (-1 for nowhere).
int IndexOf(const std::vector<std::string>& v, const std::string& s) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].find(s) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// A row of a task window: a folder that shows a task.
class TaskRow : public KDR_Folder, public KDR_PrintTaskRow {
 public:
  TaskRow(KDR_FolderListBox* box, KDR_Task* task)
      : KDR_Folder(true, nullptr, nullptr, box, nullptr), m_task(task) {}
  KDR_Folder* Clone() override { return nullptr; }
  KDR_Task* GetTask() override { return m_task; }

 private:
  KDR_Task* m_task;
};

// Any other row (a heading of the list): nothing to print.
class OtherRow : public KDR_Folder {
 public:
  explicit OtherRow(KDR_FolderListBox* box) : KDR_Folder(false, nullptr, nullptr, box, nullptr) {}
  KDR_Folder* Clone() override { return nullptr; }
};

using Rows = qvprint::FakeRows;

class TaskList : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
  }
  KDR_Task* Make(const char* title, uint32_t due, uint32_t start, uint32_t completed) {
    VELAPI_Task task;
    EXPECT_EQ(db_->TaskSetNull(task), 0u);
    task.owner = kMarenId;
    std::snprintf(task.title, sizeof task.title, "%s", title);
    task.due_time = due;
    task.must_start_time = start;
    task.completion_time = completed;
    task.status = completed != 0 ? 100 : 0;
    VELAPI_xTaskId id = db_->TaskCreate(task);
    BK_LIST out = nullptr;
    EXPECT_EQ(Cache()->GetAllTasks(kMarenId, &out), 0u);
    BK_ListDestroy(&out);
    KDR_Task* cached = nullptr;
    EXPECT_EQ(Cache()->FindTask(id, cached), 0u);
    return cached;
  }
  std::string lastSheet_;
  std::vector<std::vector<std::string>> Print(Rows& box, uint32_t start, uint32_t due,
                                              uint32_t completed, const std::string& png = "") {
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.taskStartDate = start;
    o.taskDueDate = due;
    o.taskCompletionDate = completed;
    KDR_PagesToPrint request;
    request.SetTaskList(&box);
    auto* job = new KDR_PrintingJobTaskList(Cache());
    EXPECT_EQ(job->SetRequest(21007, &kMarenId, &box), 0);
    std::vector<std::vector<std::string>> sheets;
    for (const std::string& s :
         qvprint::PrintJob(db_.get(), Cache(), o, request, job, 5, "tasks.ps", 30, png).sheets) {
      sheets.push_back(Drawn(s));
      lastSheet_ = s;
    }
    return sheets;
  }
};

// The headings follow the three date options; "Description" comes with
// any of them; the tasks print in the rows' order, a row without a task
// adds nothing.
TEST_F(TaskList, DateColumnsFollowTheLayoutAndLinesTheRows) {
  Rows box;
  KDR_Task* plan = Make("Draft plan", Local(2, 12), Local(0, 9), 0);
  KDR_Task* books = Make("Close books", Local(1, 17), 0, Local(0, 11));
  KDR_Task* undated = Make("Tidy desk", 0, 0, 0);
  TaskRow a(&box, books), b(&box, undated), c(&box, plan);
  OtherRow heading(&box);
  heading.AddText("Not a task", 0, 0);
  box.rows = {&a, &heading, &b, &c};
  const struct {
    uint32_t start, due, completed;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      {0, 0, 0, {}, {"Start", "Due", "Completed", "Description"}},
      {0, 1, 0, {"Due", "Description"}, {"Start", "Completed"}},
      {1, 1, 1, {"Start", "Due", "Completed", "Description"}, {}},
      {1, 0, 1, {"Start", "Completed", "Description"}, {"Due"}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(std::to_string(t.start) + std::to_string(t.due) + std::to_string(t.completed));
    auto sheets = Print(box, t.start, t.due, t.completed,
                        t.start != 0 && t.due != 0 ? "print_task_list.png" : "");
    ASSERT_EQ(sheets.size(), 1u);
    const auto& page = sheets[0];
    EXPECT_TRUE(Has(page, "Task list"));
    for (const char* s : t.shown) EXPECT_NE(std::count(page.begin(), page.end(), s), 0) << s;
    for (const char* s : t.hidden) EXPECT_EQ(std::count(page.begin(), page.end(), s), 0) << s;
    const int books = IndexOf(page, "Close"), desk = IndexOf(page, "Tidy"),
              draft = IndexOf(page, "Draft");
    EXPECT_GE(books, 0);
    EXPECT_LT(books, desk);
    EXPECT_LT(desk, draft);
    EXPECT_FALSE(Has(page, "Not a task"));
    if (t.start != 0 && t.due != 0) {
      // Each heading stands over its own dates, inside the table: the
      // start column begins at the page area's left edge, where the
      // footer starts; the due heading lies right of the first due date.
      EXPECT_GE(XOf(lastSheet_, "Start"), XOf(lastSheet_, "Quorvane"));
      EXPECT_GT(XOf(lastSheet_, "Due"), XOf(lastSheet_, "Dec 15, 2026"));
    }
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

// A long list goes over pages, each with the header and the headings; an
// empty list prints one page with them alone.
TEST_F(TaskList, EveryPageRepeatsTheHeadingsAndAnEmptyListPrintsThem) {
  Rows box;
  std::vector<std::unique_ptr<TaskRow>> rows;
  for (int i = 0; i < 120; ++i) {
    char title[32];
    std::snprintf(title, sizeof title, "Task%03d", i);
    rows.emplace_back(new TaskRow(&box, Make(title, Local(i % 7, 10), 0, 0)));
    box.rows.push_back(rows.back().get());
  }
  auto sheets = Print(box, 0, 1, 0);
  ASSERT_GE(sheets.size(), 2u);
  std::vector<std::string> all;
  for (const auto& page : sheets) {
    EXPECT_TRUE(Has(page, "Task list"));
    EXPECT_EQ(std::count(page.begin(), page.end(), "Due"), 1);
    EXPECT_EQ(std::count(page.begin(), page.end(), "Description"), 1);
    all.insert(all.end(), page.begin(), page.end());
  }
  int last = -1;
  for (int i = 0; i < 120; ++i) {
    char title[32];
    std::snprintf(title, sizeof title, "Task%03d", i);
    const int at = IndexOf(all, title);
    EXPECT_GT(at, last) << title;
    last = at;
  }

  Rows empty;
  auto blank = Print(empty, 1, 1, 1);
  ASSERT_EQ(blank.size(), 1u);
  EXPECT_TRUE(Has(blank[0], "Task list"));
  EXPECT_TRUE(Has(blank[0], "Description"));
  EXPECT_TRUE(recorder_.reports.empty());
}

// Job building: one task-list job, owned by the acting item of the
// current agenda.
TEST_F(TaskList, JobBuildingMakesOneTaskListJob) {
  Rows box;
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  KDR_PagesToPrint request;
  request.SetTaskList(&box);
  ASSERT_TRUE(Cache()->IsCurrentAgendaSet());
  qvprint::ScratchDir dir;
  CFile file(dir.Path("jobs.ps").c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  KDR_PrintingContext context(db_.get(), Cache());
  ASSERT_EQ(KDR_Printloop::BuildJobs(&context, &dc, request, o), 0);
  std::vector<uint16_t> codes;
  VELAPI_xItemId owner = {};
  uint16_t code = 0;
  KDR_CorePrintingJob* job = nullptr;
  for (int rc = context.GetFirstJob(&code, &job); rc == 0; rc = context.GetNextJob(&code, &job)) {
    codes.push_back(code);
    dynamic_cast<KDR_PrintingJob*>(job)->GetOwner(&owner);
  }
  EXPECT_EQ(codes, std::vector<uint16_t>{5});
  EXPECT_EQ(owner.number, kMarenId.number);
  KDR_Printloop::EndDocument(&context);
}

}  // namespace
