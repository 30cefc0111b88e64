// Task texts of the text job from calserver tasks through the agenda
// cache: day lists with their due texts and upcoming reminders, task-list
// lines, the task page, and the tasks linked to a meeting on its page.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "print/text/KDR_TextJob.h"
#include "tests/data/data_fixture.h"
#include "tests/print/text/marked_text.h"

namespace {

// Makes tasks on the server, reads them back through the agenda cache and checks the exact text
// the job builds from them. The fixture's Make does the round trip and hands out the cached task,
// which a test gives to a fresh job together with the printed day or a page request. The day
// decides between a due date, "Due today", "Overdue" and "Upcoming". Server, cache and error
// recorder are shared within a test, so a meeting must be loaded before its linked tasks can be
// printed.
constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;
// Local time is an hour ahead of UTC in December.
constexpr uint32_t Local(int day, int hour, int minute = 0) {
  // Local(0, 17) is kSampleWeek + 960, Monday 16:00 UTC, printed as 17:00.
  return kSampleWeek + day * 1440 + (hour - 1) * 60 + minute;
}

// Priorities 0 to 9 print as digits and 10 to 35 as letters, so 10 is A and 35 is Z. A time of 0
// means none.
struct TaskSpec {
  const char* title;
  uint8_t priority;
  uint8_t percent;
  uint32_t due, start, completed;
  uint32_t dueReminderLead = 0;  // minutes; 0 none
  VELAPI_xEvInstAttId linked = {};
};

class TaskTexts : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
  }
  // Creates the task for Maren, then reads all her tasks again, so that the new one is in the
  // cache when FindTask looks for it. The tests keep these pointers across later calls, so they
  // rely on cached tasks staying in place when the list is read again.
  KDR_Task* Make(const TaskSpec& t) {
    VELAPI_Task task;
    EXPECT_EQ(db_->TaskSetNull(task), 0u);
    task.owner = kMarenId;
    std::snprintf(task.title, sizeof task.title, "%s", t.title);
    task.priority = t.priority;
    task.status = t.percent;
    task.due_time = t.due;
    task.must_start_time = t.start;
    task.completion_time = t.completed;
    // Without a lead the reminder stays as TaskSetNull left it.
    if (t.dueReminderLead != 0) task.due_reminder = {8, t.dueReminderLead};
    task.linked = t.linked;
    VELAPI_xTaskId id = db_->TaskCreate(task);
    BK_LIST out = nullptr;
    EXPECT_EQ(Cache()->GetAllTasks(kMarenId, &out), 0u);
    BK_ListDestroy(&out);
    KDR_Task* cached = nullptr;
    EXPECT_EQ(Cache()->FindTask(id, cached), 0u);
    return cached;
  }
  std::unique_ptr<KDR_TextJob> Job(const KDR_TextOptions& o) {
    std::unique_ptr<KDR_TextJob> job(new KDR_TextJob(Cache()));
    EXPECT_EQ(job->Setup(nullptr, &o), 0u);
    return job;
  }
};

TEST_F(TaskTexts, TasksInDayLists) {
  KDR_Task* paper = Make({"Order paper", 10, 0, Local(0, 17), 0, 0});
  // Complete at 100 percent: the box is [2] instead of [1], and the due text is dropped even on
  // the due day.
  KDR_Task* report = Make({"File report", 35, 100, Local(0, 17), 0, Local(0, 11)});
  // A due reminder two days ahead of Tuesday noon: due as Monday starts.
  KDR_Task* permit = Make({"Renew permit", 3, 0, Local(1, 12), 0, 0, 2 * 1440});
  // Due Wednesday 12:00 with 36 hours' notice: due as Monday ends only.
  KDR_Task* claim = Make({"Submit claim", 3, 0, Local(2, 12), 0, 0, 36 * 60});
  // Day 0 stands for no printed day and gives the plain due date. "Submit claim" is due Wednesday
  // 12:00, and 36 hours earlier is the midnight that ends Monday: upcoming on Monday, not yet on
  // Sunday.
  struct Case {
    const char* what;
    KDR_Task* task;
    uint16_t day;
    uint32_t heading;
    const char* text;
  } cases[] = {
      {"due on the printed day", paper, kMonday, 0,
       "\t[1] A-Order paper. /Due today @ /17:00.\n"},
      {"due the day before", paper, kMonday + 1, 0, "\t[1] A-Order paper. /Overdue./\n"},
      {"due later", paper, kMonday - 1, 0, "\t[1] A-Order paper. /Due /Dec 14, 2026.\n"},
      {"no day", paper, 0, 0, "\t[1] A-Order paper. /Due /Dec 14, 2026.\n"},
      {"headed", paper, kMonday - 1, 1, "\t/Task: /[1] A-Order paper. /Due /Dec 14, 2026.\n"},
      {"completed: ticked, no due text", report, kMonday, 0, "\t[2] Z-File report.\n"},
      {"reminder due as the day starts", permit, kMonday, 0,
       "\t/Upcoming: /Renew permit. /Due /Dec 15, 2026.\n"},
      {"reminder due as the day ends", claim, kMonday, 0,
       "\t/Upcoming: /Submit claim. /Due /Dec 16, 2026.\n"},
      {"reminder not yet due", claim, kMonday - 1, 0,
       "\t[1] 3-Submit claim. /Due /Dec 16, 2026.\n"},
  };
  for (const Case& c : cases) {
    KDR_TextOptions o;
    o.ShowTaskHeading = c.heading;
    auto job = Job(o);
    ASSERT_EQ(job->AddTask(c.task, c.day), 0u) << c.what;
    EXPECT_EQ(qvprint::Marked(*job), c.text) << c.what;
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(TaskTexts, TaskLinesKeepTheirColumns) {
  // Each task lacks one or more dates on purpose. A missing date must still leave its tab, so that
  // the titles of both lines stand in the same column.
  KDR_Task* plan = Make({"Draft plan", 5, 40, Local(2, 12), 0, 0});
  KDR_Task* done = Make({"Close books", 0, 100, 0, Local(0, 8), Local(0, 11)});
  KDR_TextOptions o;
  o.ShowTaskStart = o.ShowTaskDue = o.ShowTaskCompletion = 1;
  auto job = Job(o);
  ASSERT_EQ(job->AddTaskLine(plan), 0u);
  ASSERT_EQ(job->AddTaskLine(done), 0u);
  EXPECT_EQ(qvprint::Marked(*job),
            "\t\tDec 16, 2026\t\t[1] 5- Draft plan. (40%) \n"
            "\tDec 14, 2026\t\tDec 14, 2026\t[2] 0- Close books.\n");
}

TEST_F(TaskTexts, TaskPage) {
  KDR_Task* paper = Make({"Order paper", 10, 60, Local(0, 17), Local(0, 8), 0});
  // Written after the task was cached; the page is expected to show it nevertheless.
  db_->TaskCommentReplace(paper->GetTaskId(), KDR_String("Two boxes\nof A4"));
  auto job = Job(KDR_TextOptions());
  ASSERT_EQ(job->AddTaskDetails(paper), 0u);
  EXPECT_EQ(qvprint::Marked(*job),
            "*Description*\n"
            "\t[1] A-Order paper.\n\n"
            "*Dates* \n"
            "\t/Start: /Dec 14, 2026 @ 08:00. \n"
            "\t/Due: /Dec 14, 2026 @ 17:00.\n \n"
            "*Comment*\n"
            "\tTwo boxes\n\tof A4.\n\n"
            "*Information*\n"
            "\t/Completed: /60%. /Priority: /A.\n"
            "\t/Owner: /Maren Lindqvist. /Access level: /Normal.");
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(TaskTexts, LinkedTasksOnTheMeetingPageStandWithoutColumnsOrDay) {
  BK_LIST out = nullptr;
  // Puts the meeting in the cache; without it the lookup below would find nothing.
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kMonday + 6, &out, 0), 0u);
  BK_ListDestroy(&out);
  VELAPI_xEvInstAttId weekly = {{{1, 1}, 1}, kMarenId};
  Make({"Book the room", 4, 0, Local(0, 8), 0, 0, 0, weekly});
  KDR_Event* event = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId(weekly, event), 0u);
  KDR_TextOptions o;
  // Time columns are on to show that the linked task does not take them over: its box follows a
  // single tab.
  o.ShowLinkedTasks = o.TimeColumns = 1;
  o.AttendeeLimit = 0;
  auto job = Job(o);
  ASSERT_EQ(job->AddMeetingDetails(event), 0u);
  std::string text = qvprint::Marked(*job);
  // Due on the sample Monday, yet printed with its date and not as "Due today", because a linked
  // task is printed without a day.
  EXPECT_NE(text.find("*Linked Tasks*\n\t[1] 4-Book the room. /Due /Dec 14, 2026.\n"),
            std::string::npos)
      << text;
  // The page must leave the job's own option as it was set.
  EXPECT_EQ(job->GetTextOptions().TimeColumns, 1u);
}

}  // namespace
