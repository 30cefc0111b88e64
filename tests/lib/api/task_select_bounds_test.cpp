// The extended task selection's time ranges, reminder times and priority
// and percent bounds: calserver and a local store must pick the same tasks
// and refuse the same bounds.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "lib/api/api_item_read.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/api/lst_test_util.h"

namespace {

// Creates the same four tasks through a server session and in a local store, runs one table of
// selections against both, and expects the same text from each. Select turns the outcome of a
// selection, titles or error code, into a string, so that one table covers picks and refusals
// alike. SetUp has to put the tasks' owner into the local store before a test creates tasks for
// that owner there.
class TaskBoundsTest : public RemoteAndLocalTest {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/qvtbXXXXXX";
    ASSERT_NO_FATAL_FAILURE(StartRemoteAndLocal(dir));
    // The user item is copied with its id unchanged, so both sides know kMaren as the same owner.
    // password_required is cleared in this copy alone; the server's item stays as it was.
    VELAPI_Item me;
    ASSERT_EQ(0u, ItemGetById(remote_, &kMaren, &me));
    me.password_required = 0;
    ASSERT_EQ(0u, LST_ItemAddOrUpdate(local_, 0, &me));
    ASSERT_NO_FATAL_FAILURE(OpenLocalCalendar(local_));
  }
};

// kTasks fills these fields by position, so a change in their order would silently move values
// between fields.
struct TaskSpec {
  const char* title;
  uint8_t priority, percent;
  uint32_t completed, must_start, start_lead, due, due_lead;
  uint8_t start_flags, due_flags;
};

// Titles start with "B:" so that the sample data's own tasks can be told apart.
const TaskSpec kTasks[] = {
    {"B:plain", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"B:urgent", 5, 50, 0, 0, 0, 1000, 60, 0, 3},    // due reminder at 940
    {"B:done", 3, 100, 1900, 0, 0, 2000, 0, 0, 0},
    {"B:started", 1, 10, 0, 500, 100, 3000, 0, 1, 0},  // start reminder at 400
};

// Stops at the first task that is refused and returns its code; tasks created before it stay in
// the store.
uint32_t CreateTasks(BA_PTR s) {
  for (const TaskSpec& k : kTasks) {
    VELAPI_Task t;
    memset(&t, 0, sizeof t);
    t.owner = kMaren;
    t.word8 = 1;
    strcpy(t.title, k.title);
    t.priority = k.priority;
    t.status = k.percent;
    t.completion_time = k.completed;
    t.must_start_time = k.must_start;
    t.start_reminder.flags = k.start_flags;
    t.start_reminder.value = k.start_lead;
    t.due_time = k.due;
    t.due_reminder.flags = k.due_flags;
    t.due_reminder.value = k.due_lead;
    VELAPI_xTaskId id{};
    uint32_t rc = TaskCreate(s, 0, &t, &id);
    if (rc != 0) return rc;
  }
  return 0;
}

std::string Hex(uint32_t rc) {
  char text[16];
  snprintf(text, sizeof text, "rc=0x%X", rc);
  return text;
}

// "rc=0x<code>", or the selected tasks of the table, by title.
std::string Select(BA_PTR s, uint32_t include, const uint32_t times[10],
                   const uint8_t bounds[4]) {
  uint32_t set = 0, count = 0;
  uint8_t cut = 0;
  VELAPI_xItemId owner = kMaren;
  uint32_t rc = TaskSelectExt(s, 0, include, 0, &owner, nullptr, nullptr, nullptr, nullptr,
                              nullptr, times, bounds, 0xFFFFFFFFu, &set, &count, &cut);
  if (rc != 0) return Hex(rc);
  if (count == 0) return "";
  BK_LIST list = nullptr;
  uint8_t end = 0;
  // The "enum " prefix keeps a failure to read the selected tasks apart from a refused selection
  // when a case fails.
  if ((rc = TaskEnum(s, 1, 0, set, 100, &list, &end)) != 0) return "enum " + Hex(rc);
  // The set sorts the titles, so the order in which a store lists its tasks has no effect: urgent
  // followed by done still gives "done urgent".
  std::set<std::string> titles;
  VELAPI_xTaskId key;
  VELAPI_Task rec;
  for (uint32_t r = BK_ListGetFirst(list, &key, &rec); r == 0; r = BK_ListGetNext(list, &key, &rec))
    if (strncmp(rec.title, "B:", 2) == 0) titles.insert(rec.title + 2);
  BK_ListDestroy(&list);
  std::string out;
  for (const std::string& t : titles) out += (out.empty() ? "" : " ") + t;
  return out;
}

TEST_F(TaskBoundsTest, ServerAndLocalStoreSelectByTheSameBounds) {
  ASSERT_EQ(0u, CreateTasks(remote_));
  ASSERT_EQ(0u, CreateTasks(local_));
  // times: completion, must-start, due, due-reminder time, start-reminder
  // time, each low then high (high 0: open); bounds: priority low, high,
  // percent low, high (high 0: 255 and 100).
  struct Case {
    const char* name;
    uint32_t include;
    // Elements left out are zero. A completion range of {1, 0} therefore runs from 1 with an open
    // high end, which leaves out tasks whose completion time is 0.
    uint32_t times[10];
    uint8_t bounds[4];
    const char* want;
  } cases[] = {
      {"no bounds", 0, {}, {}, "done plain started urgent"},
      {"priority 3 to 5", 0, {}, {3, 5, 0, 0}, "done urgent"},
      {"done only", 0, {}, {0, 0, 100, 100}, "done"},
      {"not done", 0, {}, {0, 0, 0, 99}, "plain started urgent"},
      {"due 900 to 2500", 0, {0, 0, 0, 0, 900, 2500}, {}, "done urgent"},
      {"completed at all", 0, {1, 0}, {}, "done"},
      {"must start by 600", 0, {0, 0, 1, 600}, {}, "started"},
      {"set reminders in range", 0, {0, 0, 0, 0, 0, 0, 0, 900}, {}, "done plain started"},
      {"a reminder in range", 0x1000000, {0, 0, 0, 0, 0, 0, 900, 950}, {}, "started urgent"},
      {"a reminder in range, start early", 0x1000000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 300}, {},
       "urgent"},
      {"due reversed", 0, {0, 0, 0, 0, 10, 5}, {}, "rc=0x1322E"},
      {"reminder reversed", 0, {0, 0, 0, 0, 0, 0, 10, 5}, {}, "rc=0x1329B"},
      {"priority reversed", 0, {}, {6, 2, 0, 0}, "rc=0x132C7"},
      {"percent past 100", 0, {}, {0, 0, 0, 101}, "rc=0x132C8"},
      {"percent reversed", 0, {}, {0, 0, 50, 40}, "rc=0x132C8"},
  };
  // Worked case: with due-reminder times 900 to 950, urgent's 940 lies inside. When the
  // start-reminder range ends at 300 instead, started's 400 lies outside and urgent alone is left.
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, Select(remote_, c.include, c.times, c.bounds)) << "server: " << c.name;
    EXPECT_EQ(c.want, Select(local_, c.include, c.times, c.bounds)) << "local: " << c.name;
  }
}

}  // namespace
