// The group and task calls of the client library on a local session: the
// new-task defaults from the local clock and the owner's task reminder.
#include <ctime>
#include <cstring>

#include "lib/api/api_group.h"
#include "lib/api/api_task.h"
#include "lib/api/api_tstamp.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_records.h"
#include "tests/lib/localstore/ls_ops_fixture.h"

namespace {

class GroupsTasksLocal : public OpsTest {};

TEST_F(GroupsTasksLocal, TaskSetNullTakesTheClockAndTheOwnersTaskReminder) {
  VELAPI_xItemId me = {300, 1};
  VELAPI_Item item;
  ASSERT_EQ(LST_ItemGetById(session, &me, &item), 0u);
  item.reminders[1].flags = 3;
  item.reminders[1].lead_minutes = 90;
  ASSERT_EQ(LST_ItemAddOrUpdate(session, 0, &item), 0u);

  uint32_t before = static_cast<uint32_t>((time(nullptr) - 662688000) / 60);
  VELAPI_Task t;
  memset(&t, 0x55, sizeof t);
  ASSERT_EQ(TaskSetNull(session, 0, &t), 0u);
  EXPECT_GE(t.due_time, before);
  EXPECT_LE(t.due_time, before + 1);
  EXPECT_EQ(t.due_reminder.flags, 3);
  EXPECT_EQ(t.due_reminder.value, 90u);
  EXPECT_EQ(t.word8, 1u);
  EXPECT_EQ(t.byte32, 1);
  EXPECT_EQ(t.title[0], '\0');

  // An item that cannot be read leaves the clock's due time in place.
  session->item_number = 999;
  memset(&t, 0x55, sizeof t);
  EXPECT_NE(TaskSetNull(session, 0, &t), 0u);
  EXPECT_GE(t.due_time, before);
  EXPECT_EQ(t.due_reminder.flags, 0);
}

TEST_F(GroupsTasksLocal, GroupEnumChecksTheListBeforeTheStore) {
  BK_LIST wrong = nullptr;
  ASSERT_EQ(BK_ListCreate(&wrong, 8, 100, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  uint8_t end = 0;
  EXPECT_EQ(GroupEnum(session, 1, 0, 1, 10, &wrong, &end), GROUP_LIST_WRONG_SIZES);
  BK_ListDestroy(&wrong);
  EXPECT_EQ(TaskUpdate(session, 0, nullptr), TASK_NULL_RECORD);
}

// TaskSelect has the local store as its twin; TaskSelectForOwner has none
// and is refused by the transport, since a local session has no
// connection: nothing is selected and the outputs stay as they were.
TEST_F(GroupsTasksLocal, OwnerSelectionWithoutTwinIsRefusedOnALocalSession) {
  for (uint32_t n : {1u, 2u}) {
    VELAPI_Task t = MakeTask(n, 300);
    ASSERT_EQ(LST_TaskAddOrUpdate(session, 2, &t), 0u);
  }
  VELAPI_xItemId me = {300, 1};
  uint32_t set = 77, count = 77;
  ASSERT_EQ(TaskSelect(session, 0, 0, 0, &me, nullptr, nullptr, nullptr, nullptr, &set, &count),
            0u);
  EXPECT_EQ(count, 2u);

  set = 77;
  count = 77;
  EXPECT_EQ(TaskSelectForOwner(session, 0, 0, 0, &me, &set, &count), 0x11606u);
  EXPECT_EQ(set, 77u);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(session->local, 1u);
  ASSERT_EQ(TaskSelect(session, 0, 0, 0, &me, nullptr, nullptr, nullptr, nullptr, &set, &count),
            0u);
  EXPECT_EQ(count, 2u);
}

}  // namespace
