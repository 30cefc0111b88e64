// Loading tasks into the cache against calserver: the whole agenda, the
// completed and the open tasks, by owner, and a set larger than a batch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "foundation/KDR_DateAndTime.h"
#include "tests/data/cached_tasks.h"
#include "tests/data/data_fixture.h"

namespace {

// The titles starting with "L:" in an output list, with the prefix cut,
// after checking that each key names the cached task it points to.
std::set<std::string> Titles(KDR_SharedData* cache, BK_LIST list) {
  std::set<std::string> titles;
  VELAPI_xTaskId id;
  KDR_Task* task = nullptr;
  for (uint32_t r = BK_ListGetFirst(list, &id, &task); r == 0;
       r = BK_ListGetNext(list, &id, &task))
    AddCachedTaskTitle(cache, id, task, "L:", titles);
  return titles;
}

TEST_F(DataTest, TaskQueriesSelectByCompletionAndOwner) {
  Start();
  SignOn();
  const struct {
    const char* title;
    uint8_t status;
  } tasks[] = {{"new", 0}, {"half", 45}, {"almost", 99}, {"done", 100}};
  for (const auto& t : tasks) {
    VELAPI_Task task;
    ASSERT_EQ(db_->TaskSetNull(task), 0u);
    task.owner = kMarenId;
    std::snprintf(task.title, sizeof task.title, "L:%s", t.title);
    task.status = t.status;
    task.due_time = kClock + 1440;
    db_->TaskCreate(task);
  }
  using Query = uint32_t (KDR_SharedData::*)(const VELAPI_xItemId&, BK_LIST*);
  const struct {
    const char* name;
    Query query;
    std::set<std::string> titles;
  } cases[] = {
      {"all", &KDR_SharedData::GetAllTasks, {"new", "half", "almost", "done"}},
      {"completed", &KDR_SharedData::GetCompletedTasks, {"done"}},
      {"open", &KDR_SharedData::GetOpenTasks, {"new", "half", "almost"}},
      {"of item", &KDR_SharedData::GetTasksOfItem, {"new", "half", "almost", "done"}},
  };
  for (const auto& c : cases) {
    BK_LIST out = nullptr;
    ASSERT_EQ((Cache()->*c.query)(kMarenId, &out), 0u) << c.name;
    ASSERT_NE(out, nullptr) << c.name;
    EXPECT_EQ(Titles(Cache(), out), c.titles) << c.name;
    BK_ListDestroy(&out);
  }
}

// Tobin's agenda grants Maren no task access: each selection's refusal
// (0x13209) is a failure like any other, shown at the selection's own
// location and returned; the output list is the caller's, empty.
TEST_F(DataTest, ARefusedTaskSelectionIsReportedAtItsLocationAndReturned) {
  Start();
  SignOn();
  const uint16_t monday = static_cast<uint16_t>(kSampleWeek / 1440 + 1);
  const struct {
    const char* name;
    std::function<uint32_t(BK_LIST*)> load;
    int location;
  } cases[] = {
      {"extended selection", [&](BK_LIST* out) { return Cache()->GetAllTasks(kTobinId, out); },
       2005},
      {"active selection",
       [&](BK_LIST* out) {
         return Cache()->TaskSelectActive(kTobinId, kSampleWeek, kSampleWeek + 1440, out);
       },
       2015},
      {"days of the agenda",
       [&](BK_LIST* out) {
         return Cache()->GetTasksForDays(kTobinId, monday, monday + 6, monday, out, 0);
       },
       2015},
      {"by owner", [&](BK_LIST* out) { return Cache()->GetTasksOfItem(kTobinId, out); }, 2025},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.reports.clear();
    BK_LIST out = nullptr;
    EXPECT_EQ(c.load(&out), 0x13209u);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(Titles(Cache(), out).empty());
    BK_ListDestroy(&out);
    ASSERT_EQ(recorder_.reports.size(), 1u);
    EXPECT_EQ(recorder_.reports[0].label, c.location);
    EXPECT_EQ(recorder_.reports[0].code, 0x13209u);
  }
}

TEST_F(DataTest, ATaskSetLargerThanABatchIsLoadedWhole) {
  Start();
  SignOn();
  std::set<std::string> made;
  for (int i = 0; i < 160; ++i) {
    VELAPI_Task task;
    ASSERT_EQ(db_->TaskSetNull(task), 0u);
    task.owner = kMarenId;
    std::snprintf(task.title, sizeof task.title, "L:%03d", i);
    made.insert(task.title + 2);
    db_->TaskCreate(task);
  }
  BK_LIST out = nullptr;
  ASSERT_EQ(Cache()->GetAllTasks(kMarenId, &out), 0u);
  EXPECT_EQ(Titles(Cache(), out), made);
  BK_ListDestroy(&out);
  // Without an output list the tasks still reach the cache.
  ASSERT_EQ(Cache()->GetOpenTasks(kMarenId, nullptr), 0u);
}

}  // namespace

namespace {

TEST_F(DataTest, TasksOfADayAndThoseDueAfterIt) {
  Start();
  SignOn();
  ASSERT_TRUE(db_->IsServerVersionCurrent());
  const uint32_t kDay = 1440;
  const struct {
    const char* title;
    uint32_t mustStart, due;
    uint8_t reminder;
    uint32_t lead;
  } tasks[] = {
      {"today", kClock, kClock + 60, 0, 0},
      {"later", kClock + 4 * kDay, kClock + 5 * kDay, 0, 0},
      {"reminded", kClock + 4 * kDay, kClock + 5 * kDay, 1, 5 * kDay},
  };
  for (const auto& t : tasks) {
    VELAPI_Task task;
    ASSERT_EQ(db_->TaskSetNull(task), 0u);
    task.owner = kMarenId;
    std::snprintf(task.title, sizeof task.title, "L:%s", t.title);
    task.must_start_time = t.mustStart;
    task.due_time = t.due;
    task.due_reminder.flags = t.reminder;
    task.due_reminder.value = t.lead;
    db_->TaskCreate(task);
  }
  // Day numbers count from 1: day d runs from minute (d - 1) * 1440.
  const uint16_t today = static_cast<uint16_t>(KDR_DateAndTime::UtcToLocal(kClock) / kDay + 1);
  const struct {
    uint32_t options;
    std::set<std::string> titles;
  } cases[] = {
      {0, {"today"}},
      {1, {"today", "reminded"}},
  };
  for (const auto& c : cases) {
    BK_LIST out = nullptr;
    ASSERT_EQ(Cache()->GetTasksForDay(kMarenId, today, today, &out, c.options), 0u);
    EXPECT_EQ(Titles(Cache(), out), c.titles) << c.options;
    BK_ListDestroy(&out);
  }
  // The reminders due by a time: only tasks with a reminder, and only
  // once its time (due less lead) has come.
  const struct {
    uint32_t time, window;
    std::set<std::string> titles;
  } reminders[] = {
      {kClock + 1, 0, {"reminded"}},
      {kClock + 1, 30, {"reminded"}},
      {kClock - 1, 0, {}},
  };
  for (const auto& r : reminders) {
    BK_LIST out = nullptr;
    ASSERT_EQ(Cache()->GetTasksWithReminders(kMarenId, r.time, r.window, &out), 0u);
    EXPECT_EQ(Titles(Cache(), out), r.titles) << r.time << " " << r.window;
    BK_ListDestroy(&out);
  }
}

}  // namespace

namespace {

// A server older than "A.02.53" has no extended selection: those queries
// answer an empty list; the selection by owner still works.
TEST_F(DataTest, AnOlderServerAnswersEmptyExtendedTaskSelections) {
  Start({"--version", "10=A.02.52"});
  SignOn();
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "L:old");
  db_->TaskCreate(task);
  const struct {
    const char* name;
    uint32_t (KDR_SharedData::*query)(const VELAPI_xItemId&, BK_LIST*);
    std::set<std::string> titles;
  } cases[] = {
      {"all", &KDR_SharedData::GetAllTasks, {}},
      {"open", &KDR_SharedData::GetOpenTasks, {}},
      {"of item", &KDR_SharedData::GetTasksOfItem, {"old"}},
  };
  for (const auto& c : cases) {
    BK_LIST out = nullptr;
    ASSERT_EQ((Cache()->*c.query)(kMarenId, &out), 0u) << c.name;
    ASSERT_NE(out, nullptr) << c.name;
    EXPECT_EQ(Titles(Cache(), out), c.titles) << c.name;
    BK_ListDestroy(&out);
  }
}

}  // namespace
