// Reads and batches of the data-access object that hand their lists to the
// caller's maps: an event with its instances and attendances, a batch of
// attendances, address books, and members added on a given session.
#include "data/KDR_AutoSet.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_TArray.h"
#include "foundation/KDR_TSimpleMap.h"
#include "lib/localstore/ls_codes.h"
#include "tests/data/data_fixture.h"

namespace {

constexpr VELAPI_xEvendId kPlanning = {1, 1};  // Maren's, four attendees

TEST_F(DataTest, ReadsAndBatchesFillTheCallersMaps) {
  Start();
  SignOn();
  VELAPI_Event event;
  KDR_InstanceMap instances;
  KDR_AttendanceMap attendances;
  db_->EventGetById(kPlanning, event, instances, attendances);
  EXPECT_STREQ(event.title, "Weekly planning");
  EXPECT_EQ(instances.GetSize(), 1u);
  EXPECT_EQ(attendances.GetSize(), 4u);
  EXPECT_TRUE(attendances.Contains({{kPlanning, 1}, kTobinId}));

  VELAPI_EventInstance instance;
  KDR_AttendanceMap fromInstance;
  db_->EvInstGetByIdAnyNode({kPlanning, 1}, event, instance, fromInstance);
  EXPECT_EQ(instance.xInstanceId.instance, 1);
  EXPECT_EQ(fromInstance.GetSize(), 4u);
  int line = 0;
  EXPECT_EQ(ServiceCode([&] { db_->EventGetById({99, 1}, event, instances, attendances); }, &line),
            0x1321Au);
  EXPECT_EQ(line, 700);
  EXPECT_EQ(ServiceCode([&] { db_->EvInstGetByIdAnyNode({kPlanning, 9}, event, instance,
                                                       fromInstance); },
                        &line),
            LS_NO_INSTANCE);
  EXPECT_EQ(line, 701);

  // Maren's attendances of the sample week, in one batch into three maps.
  KDR_ItemMap items;
  VELAPI_Item me = {};
  me.ItemKey = kMarenId;
  items.Add(kMarenId, me);
  KDR_AutoSet set(db_.get());
  uint32_t count = 0, end = 0;
  db_->AttendSelectCopy(items, 0, 0, 0, kSampleWeek, kSampleWeek + 7 * 1440, set, count);
  ASSERT_GT(count, 0u);
  KDR_EventRecordMap events;
  KDR_InstanceMap batchInstances;
  KDR_AttendanceMap batchAttendances;
  db_->AttendEnum(set.Get(), true, 100, events, batchInstances, batchAttendances, end);
  EXPECT_EQ(batchAttendances.GetSize(), count);
  EXPECT_TRUE(events.Contains(kPlanning));
  EXPECT_TRUE(batchInstances.Contains({kPlanning, 1}));
  EXPECT_EQ(end, 1u);

  // Address books into a map.
  db_->ABUseCalendarSession();
  KDR_ABAutoSet books(db_.get());
  uint32_t bookCount = 0;
  uint8_t complete = 0;
  db_->AddressBookSelect(0, 1, KDR_String("*"), 0, 0, 100, books, bookCount, complete);
  KDR_AddressBookMap bookMap;
  uint8_t bookEnd = 0;
  db_->AddressBookEnum(books.Get(), true, bookMap, bookEnd, 100);
  EXPECT_EQ(bookMap.GetSize(), bookCount);
  EXPECT_TRUE(bookMap.Contains({1, 1}));
}

}  // namespace

namespace {

// The array forms of the agenda loads give what the list forms give, in the
// caller's map.
TEST_F(DataTest, AgendaLoadsForAnArrayOfItems) {
  Start();
  SignOn();
  KDR_TArray<VELAPI_xItemId> ids;
  ids.Add(kMarenId);
  ids.Add(kTobinId);
  BK_LIST items = Items({kMarenId, kTobinId});
  KDR_AutoList itemsHolder(items);
  uint16_t firstDay = kSampleWeek / 1440 + 1;
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  ASSERT_EQ(Cache()->GetEventsForDays(items, firstDay, firstDay + 6, &out, 0), 0u);
  uint32_t expected = 0;
  BK_ListGetElemNum(out, &expected);
  ASSERT_GT(expected, 0u);
  KDR_EventMap week;
  ASSERT_EQ(Cache()->GetEventsForItems(ids, firstDay, firstDay + 6, week, 0), 0u);
  EXPECT_EQ(week.GetSize(), expected);

  BK_LIST ranged = nullptr;
  KDR_AutoList rangedHolder(ranged);
  ASSERT_EQ(Cache()->GetEventsInRange(items, kSampleWeek, kSampleWeek + 7 * 1440, &ranged), 0u);
  uint32_t inRange = 0;
  BK_ListGetElemNum(ranged, &inRange);
  KDR_EventMap range;
  ASSERT_EQ(Cache()->GetEventsInRangeArray(ids, kSampleWeek, kSampleWeek + 7 * 1440, range), 0u);
  EXPECT_EQ(range.GetSize(), inRange);
  EXPECT_GT(inRange, 0u);
}

}  // namespace
