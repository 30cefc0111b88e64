// The tasks of a range of days in the map form, against calserver: each
// key names the cached task it maps to, and the map holds the tasks of the
// last range asked for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "foundation/KDR_DateAndTime.h"
#include "tests/data/cached_tasks.h"
#include "tests/data/data_fixture.h"

namespace {

// The titles starting with "M:" in a map, with the prefix cut, after
// checking that each key names the cached task it points to.
std::set<std::string> MapTitles(KDR_SharedData* cache, KDR_TaskMap& map) {
  std::set<std::string> titles;
  VELAPI_xTaskId id;
  KDR_Task* task = nullptr;
  for (bool more = map.IterStart(id, task); more; more = map.IterContinue(id, task))
    AddCachedTaskTitle(cache, id, task, "M:", titles);
  return titles;
}

TEST_F(DataTest, TheMapOfARangeOfDaysHoldsTheOpenTasksDueByItsEnd) {
  Start();
  SignOn();
  const uint32_t kDay = 1440;
  // Day numbers count from 1: day d runs from local minute (d - 1) * 1440.
  const uint16_t today = static_cast<uint16_t>(KDR_DateAndTime::UtcToLocal(kClock) / kDay + 1);
  auto at = [&](int dayOffset, uint32_t minute) {
    return KDR_DateAndTime::LocalToUtc((today - 1 + dayOffset) * kDay + minute);
  };
  const struct {
    const char* title;
    uint32_t mustStart, due;
    uint8_t status;
  } tasks[] = {
      {"single", 0, at(0, 15 * 60), 0},
      {"spanning", at(0, 9 * 60), at(2, 12 * 60), 40},
      {"later", 0, at(5, 8 * 60), 0},
      {"done", 0, at(0, 11 * 60), 100},
  };
  for (const auto& t : tasks) {
    VELAPI_Task task;
    ASSERT_EQ(db_->TaskSetNull(task), 0u);
    task.owner = kMarenId;
    std::snprintf(task.title, sizeof task.title, "M:%s", t.title);
    task.must_start_time = t.mustStart;
    task.due_time = t.due;
    task.status = t.status;
    db_->TaskCreate(task);
  }
  const struct {
    int first, last;
    std::set<std::string> titles;
  } cases[] = {
      {-3, -3, {}},                                // before any of them is due
      {0, 0, {"single"}},                          // the spanning task is not due yet
      {1, 1, {"single"}},                          // an open task stays until done
      {0, 2, {"single", "spanning"}},              // the range reaches its due day
      {3, 4, {"single", "spanning"}},              // no task due in it: the overdue ones
      {0, 6, {"single", "spanning", "later"}},
  };
  KDR_TaskMap map;
  for (const auto& c : cases) {
    const uint16_t first = static_cast<uint16_t>(today + c.first);
    const uint16_t last = static_cast<uint16_t>(today + c.last);
    ASSERT_EQ(Cache()->GetTasksForDays(kMarenId, first, last, last, map, 0), 0u) << c.first;
    EXPECT_EQ(MapTitles(Cache(), map), c.titles) << c.first << ".." << c.last;
    // The list form answers the same tasks.
    BK_LIST out = nullptr;
    ASSERT_EQ(Cache()->GetTasksForDays(kMarenId, first, last, last, &out, 0), 0u);
    uint32_t count = 0;
    VELAPI_xTaskId id;
    KDR_Task* task = nullptr;
    for (uint32_t r = BK_ListGetFirst(out, &id, &task); r == 0; r = BK_ListGetNext(out, &id, &task))
      ++count;
    EXPECT_EQ(count, map.GetSize()) << c.first << ".." << c.last;
    BK_ListDestroy(&out);
  }
  // A refused read is returned; the map is left empty, never stale.
  EXPECT_NE(Cache()->GetTasksForDays(kTobinId, today, today, today, map, 0), 0u);
  EXPECT_EQ(map.GetSize(), 0u);
}

}  // namespace
