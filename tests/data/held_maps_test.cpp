// The loads' maps hold what they keep: entries and tasks in a live map
// survive the purge of a notice (as the printout runs when it ends) and
// stay findable; they leave the cache once no map holds them.
#include <cstdio>
#include <cstring>

#include "data/KDR_SharedData.h"
#include "tests/data/data_fixture.h"

namespace {

constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;

TEST_F(DataTest, EntriesInALiveMapSurviveThePurgeAndStayFindable) {
  Start();
  SignOn();
  {
    KDR_EventMap week;
    ASSERT_EQ(Cache()->GetEvents(kMarenId, kMonday, kMonday + 6, week, 0), 0u);
    const uint32_t loaded = week.GetSize();
    ASSERT_GT(loaded, 1u);
    Cache()->NotifyChanges(nullptr, false);
    EXPECT_EQ(Cache()->GetEventCount(), loaded);
    VELAPI_xEvInstAttId id;
    KDR_Event* e = nullptr;
    for (bool more = week.IterStart(id, e); more; more = week.IterContinue(id, e)) {
      KDR_Event* found = nullptr;
      ASSERT_EQ(Cache()->FindEventByAttId(id, found), 0u);
      EXPECT_EQ(found, e);
      EXPECT_EQ(std::memcmp(&e->GetAttId(), &id, sizeof id), 0);
      EXPECT_EQ(e->GetHolderCount(KDR_HOLDER_EVENT_MAP), 1);
    }

    // A second load into the same map, a copy, a deleted key: one
    // reference per map that keeps the entry.
    ASSERT_EQ(Cache()->GetEvents(kMarenId, kMonday, kMonday, week, 0), 0u);
    ASSERT_TRUE(week.IterStart(id, e));
    EXPECT_EQ(e->GetHolderCount(KDR_HOLDER_EVENT_MAP), 1);
    KDR_EventMap copy(week);
    EXPECT_EQ(e->GetHolderCount(KDR_HOLDER_EVENT_MAP), 2);
    week.Delete(id);
    EXPECT_EQ(e->GetHolderCount(KDR_HOLDER_EVENT_MAP), 1);
    Cache()->NotifyChanges(nullptr, false);
    KDR_Event* found = nullptr;
    ASSERT_EQ(Cache()->FindEventByAttId(id, found), 0u);
    EXPECT_EQ(found, e);
    // The days only the first load had are no longer held.
    EXPECT_EQ(Cache()->GetEventCount(), copy.GetSize());
  }
  // No map left: the purge drops them all.
  Cache()->NotifyChanges(nullptr, false);
  EXPECT_EQ(Cache()->GetEventCount(), 0u);
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(DataTest, TasksInALiveMapSurviveThePurge) {
  Start();
  SignOn();
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Order paper");
  task.must_start_time = kSampleWeek + 480;
  task.due_time = kSampleWeek + 2 * 1440 + 960;
  const VELAPI_xTaskId id = db_->TaskCreate(task);
  {
    KDR_TaskMap tasks;
    ASSERT_EQ(Cache()->GetTasksForDays(kMarenId, kMonday, kMonday + 6, kMonday, tasks, 0), 0u);
    ASSERT_TRUE(tasks.Contains(id));
    Cache()->NotifyChanges(nullptr, false);
    KDR_Task* found = nullptr;
    ASSERT_EQ(Cache()->FindTask(id, found), 0u);
    EXPECT_EQ(found, tasks.GetValueAt(id));
    const VELAPI_Task& record = *found;
    EXPECT_STREQ(record.title, "Order paper");
  }
  Cache()->NotifyChanges(nullptr, false);
  EXPECT_EQ(Cache()->GetTaskCount(), 0u);
}

}  // namespace
