// Agenda selections by day keys and the day-bounded enumeration batches.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"
#include "tests/lib/localstore/ls_ops_fixture.h"

namespace {

// Checks which attendances, events and instances a selection picks, and how the enumerators hand a
// stored selection out in batches. Put stores an event with one instance and one attendance, and
// Select turns a selection back into a set of event numbers, so a case can state its result as
// plain numbers. The usual path is to store rows, call a select function that returns a set id and
// a count, then enumerate that id with mode 1 first and mode 2 to go on until the end flag is set.
constexpr uint32_t kDay = 1440;
// Minute m of day d (day 1 is 1 January 1991).
constexpr uint32_t At(uint32_t day, uint32_t minute) { return (day - 1) * kDay + minute; }

class AgendaTest : public OpsTest {
 protected:
  // An attendance of `who` on a one-instance event of its own number.
  void Put(uint32_t event, uint16_t who, uint32_t start, uint32_t duration,
           uint16_t event_class = 0, uint8_t confirmed = 0) {
    VELAPI_Event e = MakeEvent(event, 300);
    e.event_class = event_class;
    e.byte14 = 1;
    LST_EventAddOrUpdate(session, 0, &e);
    VELAPI_EventInstance i = MakeInstance(event, 1);
    i.start = start;
    i.duration = duration;
    i.attendees = 1;
    LST_InstanceAddOrUpdate(session, 0, &i);
    VELAPI_EventAttendance a = MakeAttend(event, 1, who, start, duration);
    a.reply[EVATT_REPLY_CONFIRMED] = confirmed;
    a.reply[EVATT_REPLY_ATTENDING] = confirmed;
    // A fatal assertion leaves Put alone, not the calling test, so after a failure here the later
    // checks still run and may fail as well.
    ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 2, &a));
  }
  std::set<uint32_t> Select(uint32_t start, uint32_t end, uint32_t include = 0,
                            uint32_t exclude = 0, uint16_t who = 301) {
    uint32_t set = 0, count = 0;
    // The two zeros before start are not varied by this fixture, and the two after end are the
    // reminder range, which zeros leave open.
    EXPECT_EQ(0u, LST_AttendSelect(session, 0, 0, include, exclude, 0, 0, start, end, 0, 0,
                                   Items({who}), &set, &count));
    BK_LIST list = nullptr;
    uint8_t end_flag = 0;
    std::set<uint32_t> events;
    // Mode 1 starts the walk over the set and mode 2 goes on from where the last call stopped; the
    // end flag closes the loop.
    for (uint32_t mode = 1; !end_flag; mode = 2) {
      EXPECT_EQ(0u, LST_AttendEnum(session, mode, 0, set, 100, nullptr, nullptr, &list,
                                   &end_flag));
    }
    VELAPI_xEvInstAttId id;
    VELAPI_EventAttendance a;
    for (uint32_t r = BK_ListGetFirst(list, &id, &a); r == 0; r = BK_ListGetNext(list, &id, &a))
      events.insert(id.xInstanceId.xEventId.number);
    BK_ListDestroy(&list);
    // Holds because Put gives a person one attendance per event number. With two instances of one
    // event the set would collapse them and fall short of count.
    EXPECT_EQ(count, events.size());
    LST_SetDeleteById(session, 0, set);
    return events;
  }
};

// Both ends of the range are inclusive, and an attendance matches when it touches the range at
// all. Event 6 ends at minute 12960, which is At(10, 0), so it counts for day 10. Event 7 starts
// at 14401, past At(10, 1439) = 14399, so it does not. Event 4 runs from 12120 for 4320 minutes to
// 16440, which is At(12, 600), and so still meets the last case at its very first minute. A range
// of 0, 0 sets no bound.
TEST_F(AgendaTest, DayPassesFindSpanningAttendances) {
  Put(1, 301, At(10, 600), 60);        // day 10
  Put(2, 301, At(10, 23 * 60), 120);   // 23:00 day 10 to 01:00 day 11
  Put(3, 301, At(11, 60), 30);         // day 11
  Put(4, 301, At(9, 600), 3 * kDay);   // days 9 to 12
  Put(5, 302, At(10, 600), 60);        // someone else
  Put(6, 301, At(10, 0) - 60, 60);     // ends exactly at the start of day 10
  Put(7, 301, At(11, 0) + 1, 10);      // one minute after day 10 ends
  struct Case {
    uint32_t start, end;
    std::set<uint32_t> events;
  } cases[] = {
      {At(10, 0), At(10, kDay - 1), {1, 2, 4, 6}},
      {At(11, 0), At(11, kDay - 1), {2, 3, 4, 7}},
      {At(10, 0), At(11, kDay - 1), {1, 2, 3, 4, 6, 7}},
      {0, 0, {1, 2, 3, 4, 6, 7}},
      {At(12, 600), At(12, 700), {4}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.events, Select(c.start, c.end)) << c.start;
}

TEST_F(AgendaTest, MasksAndReminders) {
  Put(1, 301, At(10, 600), 60, 0, 1);  // confirmed and attending
  Put(2, 301, At(10, 700), 60, 4, 0);  // a day event
  // The third argument keeps rows that match the mask and the fourth drops them. 0x8 finds event 1
  // by its replies, excluding 0x10000 leaves event 2, and 0x8000 finds event 2 by its class.
  EXPECT_EQ((std::set<uint32_t>{1}), Select(0, 0, 0x8));
  EXPECT_EQ((std::set<uint32_t>{2}), Select(0, 0, 0, 0x10000));
  EXPECT_EQ((std::set<uint32_t>{2}), Select(0, 0, 0x8000));
  // A reminder range: only attendances without a reminder, or with one due
  // in the range, pass.
  VELAPI_xEvInstAttId id{{{1, 1}, 1}, Item(301)};
  VELAPI_EventAttendance a;
  // The stored row is read back first, so that the update changes the reminder and leaves the
  // other fields as they were.
  ASSERT_EQ(0u, ls_AttendGetById(session, &id, &a));
  a.reminder.flags = 8;
  a.reminder.value = 30;
  ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 1, &a));
  uint32_t set = 0, count = 0;
  // With value 30 the reminder of event 1 falls at minute 600 - 30 = 570 of day 10. A range of
  // that single minute contains it, and event 2 passes for having no reminder, which makes two.
  ASSERT_EQ(0u, LST_AttendSelect(session, 1, 0, 0, 0, 0, 0, 0, 0, At(10, 570), At(10, 570),
                                 Items({301}), &set, &count));
  EXPECT_EQ(2u, count);
  // 570 lies before 580, so event 1 drops out and event 2 alone is left.
  ASSERT_EQ(0u, LST_AttendSelect(session, 1, 0, 0, 0, 0, 0, 0, 0, At(10, 580), At(10, 590),
                                 Items({301}), &set, &count));
  EXPECT_EQ(1u, count);
}

TEST_F(AgendaTest, SelectionRefusals) {
  // Both start at 7 so that the check after the first refusal proves that the call itself cleared
  // the set id.
  uint32_t set = 7, count = 7;
  EXPECT_EQ(0x13214u, LST_AttendSelect(session, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Items({200}),
                                       &set, &count));
  EXPECT_EQ(0u, set);
  // A start after the end is refused, here 5 to 4. The day range and the reminder range have codes
  // of their own.
  EXPECT_EQ(0x1322Eu, LST_AttendSelect(session, 0, 0, 0, 0, 0, 0, 5, 4, 0, 0, Items({301}),
                                       &set, &count));
  EXPECT_EQ(0x1329Bu, LST_AttendSelect(session, 0, 0, 0, 0, 0, 0, 0, 0, 5, 4, Items({301}),
                                       &set, &count));
  EXPECT_EQ(0x13271u, LST_AttendSelect(session, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, &set,
                                       &count));
  VELAPI_xItemId owner = Item(300);
  VELAPI_xInstanceId after{{1, 1}, 1};
  // The instance to go on after and the number of instances belong together: an instance with
  // number 0 is refused, and so is number 10 without an instance.
  EXPECT_EQ(0x13271u, LST_EvInstSelectForOwner(session, 0, 0, 0, &owner, 0, 0, &after, 0, &set,
                                               &count, nullptr, nullptr));
  EXPECT_EQ(0x13271u, LST_EvInstSelectForOwner(session, 0, 0, 0, &owner, 0, 0, nullptr, 10,
                                               &set, &count, nullptr, nullptr));
}

TEST_F(AgendaTest, EnumerationBatchesEndAtADayChange) {
  // 74 rows on day 10 and 6 on day 11, so that a batch of 75 would reach one row into the second
  // day.
  for (uint32_t i = 0; i < 74; i++) Put(100 + i, 301, At(10, 600 + i), 5);
  for (uint32_t i = 0; i < 6; i++) Put(200 + i, 301, At(11, 600 + i), 5);
  uint32_t set = 0, count = 0;
  ASSERT_EQ(0u, LST_AttendSelect(session, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Items({301}), &set,
                                 &count));
  ASSERT_EQ(80u, count);
  BK_LIST events = nullptr, instances = nullptr, atts = nullptr;
  uint8_t end = 9;
  // The 75th row belongs to day 11, so the batch is cut back to the 74 rows of day 10 and the end
  // flag is written as 0. Each row has its own event and instance, hence 74 in all three lists.
  ASSERT_EQ(0u, LST_AttendEnum(session, 1, 0, set, 75, &events, &instances, &atts, &end));
  uint32_t n = 0;
  BK_ListGetElemNum(atts, &n);
  EXPECT_EQ(74u, n);
  EXPECT_EQ(0, end);
  BK_ListGetElemNum(instances, &n);
  EXPECT_EQ(74u, n);
  BK_ListGetElemNum(events, &n);
  EXPECT_EQ(74u, n);
  BK_ListDestroy(&atts);
  // Mode 2 picks up at the row that was held back. The event and instance lists may be left out
  // with null.
  ASSERT_EQ(0u, LST_AttendEnum(session, 2, 0, set, 75, nullptr, nullptr, &atts, &end));
  BK_ListGetElemNum(atts, &n);
  EXPECT_EQ(6u, n);
  EXPECT_EQ(1, end);
  BK_ListDestroy(&atts);
  // Batch size 1: one day per call, never an empty batch.
  std::vector<uint32_t> sizes;
  end = 0;
  for (uint32_t mode = 1; !end; mode = 2) {
    // A day is not split even when it exceeds the batch size, so size 1 yields 74 rows and then 6.
    // A caller must be ready for more rows than it asked for.
    ASSERT_EQ(0u, LST_AttendEnum(session, mode, 0, set, 1, nullptr, nullptr, &atts, &end));
    BK_ListGetElemNum(atts, &n);
    sizes.push_back(n);
    BK_ListDestroy(&atts);
  }
  EXPECT_EQ((std::vector<uint32_t>{74, 6}), sizes);
  BK_ListDestroy(&events);
  BK_ListDestroy(&instances);
  // A mode of 3 and a batch size of 0 are refused with separate codes.
  EXPECT_EQ(0x1320Fu, LST_AttendEnum(session, 3, 0, set, 1, nullptr, nullptr, &atts, &end));
  EXPECT_EQ(0x13230u, LST_AttendEnum(session, 1, 0, set, 0, nullptr, nullptr, &atts, &end));
  BK_ListDestroy(&atts);
}

TEST_F(AgendaTest, EventsAndInstancesOfAnOwner) {
  VELAPI_xEvendId a{}, b{};
  // Two people on two instances give this event four attendances; the next one has one person on
  // one instance and so a single attendance.
  ASSERT_EQ(0u, Create({300, 301}, {{At(10, 600), 30}, {At(12, 600), 30}}, &a));
  ASSERT_EQ(0u, Create({300}, {{At(11, 600), 30}}, &b, 3));
  VELAPI_xItemId owner = Item(300);
  uint32_t set = 0, count = 0;
  ASSERT_EQ(0u, LST_EventSelectForOwner(session, 0, 0x4, 0, &owner, &set, &count));
  EXPECT_EQ(1u, count);  // the note only
  ASSERT_EQ(0u, LST_EventSelectForOwner(session, 0, 0, 0, &owner, &set, &count));
  EXPECT_EQ(2u, count);
  BK_LIST events = nullptr, instances = nullptr, atts = nullptr;
  uint8_t end = 0;
  // Batch 1 with attendances: one whole event per call.
  ASSERT_EQ(0u, LST_EventEnum(session, 1, 0, set, 1, &events, &instances, &atts, &end));
  uint32_t ne = 0, na = 0;
  BK_ListGetElemNum(events, &ne);
  BK_ListGetElemNum(atts, &na);
  EXPECT_EQ(1u, ne);
  // Either event may come first, so both counts are accepted. A value such as 5 would mean that
  // the batch ran over into the second event.
  EXPECT_TRUE(na == 4 || na == 1);
  EXPECT_EQ(0, end);
  BK_ListDestroy(&events);
  BK_ListDestroy(&instances);
  BK_ListDestroy(&atts);
  // Instances of the range of day 10 to 11, personal ones only.
  ASSERT_EQ(0u, LST_EvInstSelectForOwner(session, 0, 0, 0, &owner, At(10, 0), At(11, kDay - 1),
                                         nullptr, 0, &set, &count, nullptr, nullptr));
  EXPECT_EQ(2u, count);
  // Without a range, mask 0x40 leaves one instance. It must be that of the second event, since the
  // first would bring two.
  ASSERT_EQ(0u, LST_EvInstSelectForOwner(session, 0, 0x40, 0, &owner, 0, 0, nullptr, 0, &set,
                                         &count, nullptr, nullptr));
  EXPECT_EQ(1u, count);
  ASSERT_EQ(0u, LST_EvInstEnum(session, 1, 0, set, 10, &events, &instances, nullptr, nullptr,
                               &end));
  BK_ListGetElemNum(instances, &ne);
  EXPECT_EQ(1u, ne);
  EXPECT_EQ(1, end);
  BK_ListDestroy(&events);
  BK_ListDestroy(&instances);
}

TEST_F(AgendaTest, AttendancesOfListedInstances) {
  VELAPI_xEvendId a{};
  ASSERT_EQ(0u, Create({300, 301, 302}, {{1000, 30}, {2000, 30}}, &a));
  BK_LIST ids = nullptr;
  ASSERT_EQ(0u, BK_ListCreate(&ids, sizeof(VELAPI_xInstanceId), 0, BK_LIST_PLAIN, nullptr,
                              nullptr));
  // The second id names an event number that this test did not create. It adds nothing to the
  // selection and causes no error.
  VELAPI_xInstanceId first{a, 1}, missing{{a.number + 1, 1}, 1};
  BK_ListAddLast(ids, &first, nullptr);
  BK_ListAddLast(ids, &missing, nullptr);
  uint32_t set = 0, count = 0;
  ASSERT_EQ(0u, LST_AttendSelectForEvInst(session, 0, ids, 0, 0, &set, &count));
  // Three people on the one listed instance; the instance at minute 2000 is not in the list and
  // does not count.
  EXPECT_EQ(3u, count);
  BK_ListDestroy(&ids);
}

}  // namespace
