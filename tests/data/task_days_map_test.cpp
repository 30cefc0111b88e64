// The tasks of a range of days in the map form, against calserver: each
// key names the cached task it maps to, and the map holds the tasks active
// over the last range asked for at the server's clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/KDR_DateAndTime.h"
#include "tests/data/cached_tasks.h"
#include "tests/data/data_fixture.h"
#include "tests/lib/api/api_request_log.h"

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

TEST_F(DataTest, TheMapOfARangeOfDaysHoldsTheTasksActiveOverIt) {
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
      {-3, -3, {}},  // before the clock and any of them
      // Today: each, the later one from now up to its due day.
      {0, 0, {"single", "spanning", "later", "done"}},
      // Tomorrow: the one due today is not carried into a day to come.
      {1, 1, {"spanning", "later"}},
      {0, 2, {"single", "spanning", "later", "done"}},
      // Days to come after the spanning task's due day.
      {3, 4, {"later"}},
      {0, 6, {"single", "spanning", "later", "done"}},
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

// A day's tasks are asked for from the day's first minute to its last: on
// the days the clock is switched (23 and 25 hours long in Maren's zone,
// MET-1METDST) the range starts at the day's own midnight, not an hour
// before or after it.
TEST_F(DataTest, TheTasksOfASwitchDayAreAskedForFromItsMidnight) {
  char dir[] = "/tmp/qvtdXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  Start({"--record", dir});
  SignOn();
  auto dayOf = [](uint16_t day, uint16_t month) {
    BK_DATE d{};
    BK_DateSet(&d, day, static_cast<uint16_t>(month - 1), 2026);
    uint16_t id = 0;
    BK_DateGetDayId(&d, &id);
    return id;
  };
  const struct {
    uint16_t day;
    uint32_t hours;  // the day's length
  } cases[] = {{dayOf(29, 3), 23}, {dayOf(25, 10), 25}, {dayOf(14, 12), 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    const uint32_t from = KDR_DateAndTime::LocalToUtc((c.day - 1u) * 1440u);
    const uint32_t to = KDR_DateAndTime::LocalToUtc(c.day * 1440u) - 1;
    EXPECT_EQ(to + 1 - from, c.hours * 60);
    size_t before = RecordedRequests(dir, 479).size();
    KDR_TaskMap map;
    ASSERT_EQ(Cache()->GetTasksForDays(kMarenId, c.day, c.day, c.day, map, 0), 0u);
    std::vector<std::string> sent = RecordedRequests(dir, 479);
    ASSERT_EQ(sent.size(), before + 1);
    // The range's two times follow one another in the request.
    std::string range(8, '\0');
    for (int i = 0; i < 4; ++i) {
      range[i] = static_cast<char>(from >> (24 - 8 * i));
      range[4 + i] = static_cast<char>(to >> (24 - 8 * i));
    }
    EXPECT_NE(sent.back().find(range), std::string::npos);
  }
  std::string rm = std::string("rm -rf '") + dir + "'";
  EXPECT_EQ(system(rm.c_str()), 0);
}

}  // namespace

