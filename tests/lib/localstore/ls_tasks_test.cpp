// Local tasks: selections, activity, enumeration, creation, rewrites with
// rights, links, deletion and comments.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "tests/lib/localstore/ls_ops_fixture.h"

namespace {

// Runs the local task calls against a test store and checks return codes, stored records and queue
// entries. The helper for putting tasks stores them with a chosen owner, priority, percentage and
// due time, and the selection helper then counts those of item 300 within given bounds. A
// selection hands out a set number, which an enumeration turns into lists batch by batch, so the
// selection has to come first. The later tests create, link, rewrite, comment on and delete single
// tasks, reading the record or its queue entry back after a step to see its effect.
class TaskOpsTest : public OpsTest {
 protected:
  // A downloaded task of an owner.
  VELAPI_xTaskId Put(uint32_t number, uint16_t owner, uint8_t priority, uint8_t percent,
                     uint32_t due = 0) {
    // The number and owner make up the id that is returned, so tests in one store need different
    // numbers for different tasks.
    VELAPI_Task t = MakeTask(number, owner);
    t.priority = priority;
    t.status = percent;
    t.due_time = due;
    // EXPECT is used because ASSERT returns without a value, which a method returning an id cannot
    // do. A failed store is therefore reported, but the test goes on.
    EXPECT_EQ(0u, LST_TaskAddOrUpdate(session, 2, &t));
    return t.xTaskId;
  }
  uint32_t Select(uint8_t pl, uint8_t ph, uint8_t cl, uint8_t ch, uint32_t max, uint32_t* count,
                  uint8_t* more, uint32_t* set = nullptr, uint32_t mode = 0) {
    // All ten times stay zero, so only the priority and percentage bounds, the maximum and the
    // mode differ between calls.
    uint32_t times[10] = {0};
    uint8_t bounds[4] = {pl, ph, cl, ch};
    uint32_t s = 0;
    VELAPI_xItemId owner = Item(300);
    uint32_t rc = LST_TaskSelectExt(session, mode, 0, 0, &owner, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, times, bounds, max, &s, count, more);
    if (set != nullptr) *set = s;
    return rc;
  }
};

TEST_F(TaskOpsTest, SelectionBoundsTable) {
  // Priority 3..4 matches task 2 alone, percent 50..100 matches tasks 2 and 3, and the open bounds
  // match tasks 1 to 3. Task 4 would fit each of these but belongs to item 301.
  Put(1, 300, 0, 0);
  Put(2, 300, 3, 50);
  Put(3, 300, 5, 100);
  Put(4, 301, 3, 50);  // another owner
  struct Case {
    uint8_t pl, ph, cl, ch;
    uint32_t code, count;
  } cases[] = {
      {0, 0, 0, 0, 0, 3},      // 0 and 0: everything
      {3, 4, 0, 0, 0, 1},      // priority 3..4
      {0, 0, 50, 100, 0, 2},   // percent 50..100
      {5, 4, 0, 0, 0x132C7, 0},
      {0, 0, 50, 40, 0x132C8, 0},
      {0, 0, 0, 101, 0x132C8, 0},
  };
  for (const Case& c : cases) {
    // Starting at 99 shows that a refused call also sets the count, to 0, rather than leaving it
    // untouched.
    uint32_t count = 99;
    uint8_t more = 9;
    EXPECT_EQ(c.code, Select(c.pl, c.ph, c.cl, c.ch, 0, &count, &more))
        << int(c.pl) << "-" << int(c.ph) << " " << int(c.cl) << "-" << int(c.ch);
    EXPECT_EQ(c.count, count);
  }
}

TEST_F(TaskOpsTest, SelectionMaximumAndCountMode) {
  Put(1, 300, 0, 0);
  Put(2, 300, 0, 0);
  Put(3, 300, 0, 0);
  uint32_t count = 0, set = 0;
  uint8_t more = 0;
  // Three tasks match but the maximum is 2, so the count stops at 2 and the flag says that more
  // exist.
  ASSERT_EQ(0u, Select(0, 0, 0, 0, 2, &count, &more, &set));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(1, more);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  // The set holds only the two selected tasks, so a batch of up to 10 takes them all and reaches
  // the end at once.
  ASSERT_EQ(0u, LST_TaskEnum(session, 1, 0, set, 10, &list, &end));
  uint32_t n = 0;
  BK_ListGetElemNum(list, &n);
  EXPECT_EQ(2u, n);
  EXPECT_EQ(1, end);
  BK_ListDestroy(&list);
  // Mode 1 only counts: a maximum of 0 sets no limit, so all three are counted, and the set number
  // comes back as 0 because nothing was kept.
  ASSERT_EQ(0u, Select(0, 0, 0, 0, 0, &count, &more, &set, 1));
  EXPECT_EQ(3u, count);
  EXPECT_EQ(0u, set);
  // Whole-store walk with no owner.
  uint32_t times[10] = {0};
  uint8_t bounds[4] = {0};
  ASSERT_EQ(0u, LST_TaskSelectExt(session, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, times, bounds, 0, &set, &count, &more));
  EXPECT_EQ(3u, count);
  // The same ownerless count is refused as soon as a task id is passed with it; nothing else
  // differs from the call above.
  VELAPI_xTaskId further{5, 1};
  EXPECT_EQ(0x13271u, LST_TaskSelectExt(session, 1, 0, 0, nullptr, &further, nullptr, nullptr,
                                        nullptr, nullptr, times, bounds, 0, &set, &count,
                                        &more));
}

TEST_F(TaskOpsTest, EnumerationBatches) {
  for (uint32_t i = 1; i <= 3; i++) Put(i, 300, 0, 0);
  uint32_t count = 0, set = 0;
  uint8_t more = 0, end = 9;
  ASSERT_EQ(0u, Select(0, 0, 0, 0, 0, &count, &more, &set));
  BK_LIST list = nullptr;
  // Command 1 starts the enumeration. The batch is filled by exactly three tasks, so the call
  // cannot yet report the end.
  ASSERT_EQ(0u, LST_TaskEnum(session, 1, 0, set, 3, &list, &end));
  EXPECT_EQ(0, end);  // exactly at the maximum: not yet the end
  // Command 2 continues from there, finds nothing further and reports the end. The list passed in
  // again still holds the three tasks of the first batch.
  ASSERT_EQ(0u, LST_TaskEnum(session, 2, 0, set, 3, &list, &end));
  EXPECT_EQ(1, end);
  uint32_t n = 0;
  BK_ListGetElemNum(list, &n);
  EXPECT_EQ(3u, n);
  BK_ListDestroy(&list);
  // Three refusals, each with a code of its own: a command other than 1 or 2, an unknown flag, and
  // a batch maximum of 0.
  EXPECT_EQ(0x1320Fu, LST_TaskEnum(session, 3, 0, set, 3, &list, &end));
  EXPECT_EQ(0x13204u, LST_TaskEnum(session, 1, 1, set, 3, &list, &end));
  EXPECT_EQ(0x13230u, LST_TaskEnum(session, 1, 0, set, 0, &list, &end));
  BK_ListDestroy(&list);
}

TEST(TaskIsActive, Table) {
  // The current time is fixed so that the rows can be worked by hand. A task due at 9000 is
  // overdue at 10000 and counts for the range 9500..12000, which holds the present; one due at
  // 15000 no longer counts for 16000..17000.
  const uint32_t now = 10000;
  struct Case {
    const char* what;
    uint8_t percent;
    // The last two values are the start and end of the range asked about; a 0 in the first three
    // means that the task has no such date.
    uint32_t must, due, done, s, e;
    bool active;
  } cases[] = {
      {"open, no dates", 0, 0, 0, 0, 20000, 30000, true},
      {"overdue, range begun before now", 0, 0, 9000, 0, 9500, 12000, true},
      {"due later, range between", 0, 0, 15000, 0, 11000, 12000, true},
      {"due later, range after due", 0, 0, 15000, 0, 16000, 17000, false},
      {"done, due inside", 100, 0, 11000, 0, 10500, 11500, true},
      {"done, completion inside", 100, 0, 0, 10600, 10500, 11500, true},
      {"done, nothing inside", 100, 0, 20000, 0, 10500, 11500, false},
      {"must-start inside", 0, 10500, 0, 0, 10000, 11000, true},
      {"must-start passed, range begun", 0, 9000, 0, 0, 9500, 12000, true},
      {"must-start later, no due", 0, 20000, 0, 0, 10500, 11000, false},
      {"must-start to due spans range", 0, 9000, 30000, 0, 20000, 21000, true},
  };
  VELAPI_xItemId owner{300, 1};
  for (const Case& c : cases) {
    VELAPI_Task t = MakeTask(1, 300);
    t.status = c.percent;
    t.must_start_time = c.must;
    t.due_time = c.due;
    t.completion_time = c.done;
    EXPECT_EQ(c.active, TaskIsActive(&t, 0, 0, &owner, now, c.s, c.e)) << c.what;
  }
  VELAPI_Task t = MakeTask(1, 301);
  // The widest range does not help here: the task belongs to 301 and the question is asked for
  // 300.
  EXPECT_FALSE(TaskIsActive(&t, 0, 0, &owner, now, 1, 0xFFFFFFFFu));
}

TEST_F(TaskOpsTest, ActiveSelection) {
  Put(1, 300, 0, 0);               // always active
  Put(2, 300, 0, 100, 100);        // done long ago
  Put(3, 301, 0, 0);               // another owner
  uint32_t count = 0, set = 0;
  uint8_t more = 0;
  VELAPI_xTaskId last{}, zero{};
  // The range starts at 1000, after the due time 100 of the finished task 2, so only the undated
  // task 1 is left and is also the last id handed back.
  ASSERT_EQ(0u, LST_TaskSelectActive(session, 0, 0, 0, Item(300), 1000, 0, &zero, 0, &set, &count,
                                     &more, &last));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(1u, last.number);
  // An end below the start is refused, here 4 after 5. The end of 0 in the call before was
  // accepted, so 0 does not count as such an end.
  EXPECT_EQ(0x1322Eu, LST_TaskSelectActive(session, 0, 0, 0, Item(300), 5, 4, &zero, 0, &set,
                                           &count, &more, &last));
}

TEST_F(TaskOpsTest, CreateUpdateRightsAndLinks) {
  VELAPI_Task t;
  memset(&t, 0, sizeof t);
  strcpy(t.title, "Write report");
  // This stamp from the caller must not survive: the stored one has to lie between the two
  // readings taken around the creation.
  t.words20[1] = 12345;
  VELAPI_xTaskId id{};
  uint32_t before = 0, after = 0;
  LST_TimeStampGetCurrent(session, 0, &before);
  ASSERT_EQ(0u, LST_TaskCreate(session, 0, &t, &id));
  LST_TimeStampGetCurrent(session, 0, &after);
  EXPECT_EQ(1u, id.node);
  EXPECT_EQ(0x10000u, QueuedTask(id));
  VELAPI_Task stored;
  ASSERT_EQ(0u, LST_TaskGetById(session, 0, &id, &stored));
  // The record passed in was zeroed and named no owner; the store filled in 300.
  EXPECT_EQ(300, stored.owner.number);
  // The creation stamp counts seconds, as the server's tasks do.
  EXPECT_GE(stored.words20[1], before);
  EXPECT_LE(stored.words20[1], after);
  EXPECT_EQ(3u, stored.word10);
  EXPECT_EQ(1, stored.byte30);
  // Invalid records.
  VELAPI_Task bad = t;
  // One above the highest percentage, 100.
  bad.status = 101;
  EXPECT_EQ(0x1325Eu, LST_TaskCreate(session, 0, &bad, &id));
  bad = t;
  // A reminder value with the rest of the reminder left at zero does not make a valid reminder.
  bad.due_reminder.value = 10;
  EXPECT_EQ(0x1325Eu, LST_TaskCreate(session, 0, &bad, &id));
  // A link to someone else's attendance.
  VELAPI_xEvendId ev{};
  ASSERT_EQ(0u, Create({300, 301}, {{1000, 30}}, &ev));
  // Both name instance 1 of the same event and differ only in the attendee, so the refusals below
  // depend on whose attendance it is.
  VELAPI_xEvInstAttId theirs{{ev, 1}, Item(301)}, mine{{ev, 1}, Item(300)};
  bad = t;
  bad.linked = theirs;
  EXPECT_EQ(0x132CBu, LST_TaskCreate(session, 0, &bad, &id));
  // The id variable was passed to refused creations in the meantime, so the task is fetched by the
  // id kept in its stored record.
  ASSERT_EQ(0u, LST_TaskGetById(session, 0, &stored.xTaskId, &stored));
  VELAPI_Task upd = stored;
  upd.linked = theirs;
  EXPECT_EQ(0x132CBu, LST_TaskUpdate(session, 0, &upd));
  // Linking directly reports a foreign attendance with 0x13209, the code for missing rights, where
  // creation and update give 0x132CB.
  EXPECT_EQ(0x13209u, LST_TaskLinkToEvent(session, 0, stored.xTaskId, theirs));
  ASSERT_EQ(0u, LST_TaskLinkToEvent(session, 0, stored.xTaskId, mine));
  ASSERT_EQ(0u, LST_TaskGetById(session, 0, &stored.xTaskId, &upd));
  EXPECT_TRUE(xEvInstAttIdIsEqual(&upd.linked, &mine));
  // Only the owner (or items 1 and 2) may rewrite or delete it.
  SignOn(301);
  strcpy(upd.title, "Taken over");
  EXPECT_EQ(0x13209u, LST_TaskUpdate(session, 0, &upd));
  EXPECT_EQ(0x13209u, LST_TaskDeleteById(session, 0, &upd.xTaskId));
  AddPerson(2, "Admin");
  SignOn(2);
  EXPECT_EQ(0u, LST_TaskUpdate(session, 0, &upd));
  // Fixed fields keep their stored values.
  ASSERT_EQ(0u, LST_TaskGetById(session, 0, &upd.xTaskId, &stored));
  EXPECT_STREQ("Taken over", stored.title);
  EXPECT_EQ(300, stored.owner.number);
}

TEST_F(TaskOpsTest, DeletionQueuesTheStoredChecksum) {
  VELAPI_xTaskId id = Put(7, 300, 1, 0);
  uint32_t sid = 0;
  ASSERT_EQ(0u, LST_TaskCommentReplace(session, 0, &id, "notes", &sid));
  ASSERT_EQ(0u, LST_QapiTaskRecDel(session, 0, &id));  // as if uploaded
  uint32_t before = 0;
  // The checksum has to be read before the deletion, since it comes from the stored record and the
  // queue entry must carry the same value.
  ASSERT_EQ(0u, LST_QAPI_TaskCheckSumGet(session, 0, &id, &before));
  ASSERT_EQ(0u, LST_TaskDeleteById(session, 0, &id));
  uint32_t sum = 0;
  EXPECT_EQ(0x20000u, QueuedTask(id, &sum));
  EXPECT_EQ(before, sum);
  // Deleting the task took its comment stream along, so the stream number no longer leads
  // anywhere.
  EXPECT_EQ(0x13226u, LsStreamRead(session, sid, nullptr, 0, nullptr));
  EXPECT_EQ(0x1325Du, LST_TaskDeleteById(session, 0, &id));
}

TEST_F(TaskOpsTest, Comments) {
  VELAPI_xTaskId id = Put(8, 300, 0, 0);
  uint32_t size = 0, sid = 0, length = 0;
  // A task without a comment gives an error code, not a size of 0.
  EXPECT_EQ(0x13236u, LST_TaskCommentSizeGet(session, 0, &id, &size));
  ASSERT_EQ(0u, LST_TaskCommentReplace(session, 0, &id, "hello", &sid));
  EXPECT_NE(0u, sid);
  EXPECT_EQ(0x80000u, QueuedTask(id));
  ASSERT_EQ(0u, LST_TaskCommentSizeGet(session, 0, &id, &size));
  // Five letters and the terminating zero. A buffer of 5 is therefore refused below, and one of 6
  // is just enough.
  EXPECT_EQ(6u, size);
  char buf[8];
  EXPECT_EQ(0x13628u, LST_TaskCommentGet(session, 0, &id, buf, 5, &length));
  ASSERT_EQ(0u, LST_TaskCommentGet(session, 0, &id, buf, 6, &length));
  EXPECT_STREQ("hello", buf);
  ASSERT_EQ(0u, LST_TaskCommentRemove(session, 0, &id));
  EXPECT_EQ(0x13236u, LST_TaskCommentSizeGet(session, 0, &id, &size));
}

}  // namespace
