// Enumerations of many records read the data file in blocks: what they
// hand out is what was written, also while a bulk session still holds the
// writes, after records were rewritten, and where a cell is damaged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "lib/api/api_connect.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_shared.h"
#include "tests/lib/localstore/ls_ops_fixture.h"

namespace {

constexpr uint32_t kEntries = 600;  // well past a block of each kind
constexpr uint32_t kFirstMinute = 18000000;

// Runs check on every record of a library list; the number of records.
template <class Key, class Record, class Check>
uint32_t Each(BK_LIST list, Check check) {
  Key key;
  Record record;
  uint32_t n = 0;
  for (uint32_t r = BK_ListGetFirst(list, &key, &record); r == 0;
       r = BK_ListGetNext(list, &key, &record), ++n)
    check(record);
  return n;
}

class ReadWindowTest : public OpsTest {
 protected:
  // Entry k: an event with one instance and 301's attendance, its title,
  // start and duration telling it apart; spread over 30 days, so that the
  // day index visits the cells out of their order in the file.
  void Put(uint32_t k, uint32_t duration) {
    VELAPI_Event e = MakeEvent(1000 + k, 300);
    snprintf(e.title, sizeof e.title, "Entry %u", k);
    ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &e));
    uint32_t start = kFirstMinute + (k % 30) * 1440 + k;
    VELAPI_EventInstance i = MakeInstance(1000 + k, 1);
    i.start = start;
    i.duration = duration;
    i.attendees = 1;
    ASSERT_EQ(0u, LST_InstanceAddOrUpdate(session, 0, &i));
    VELAPI_EventAttendance a = MakeAttend(1000 + k, 1, 301, start, duration);
    ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 0, &a));
    durations[1000 + k] = duration;
  }

  // Every attendance of 301 with its event and instance, in one call;
  // each must be as written. The enumeration's code.
  uint32_t CheckAll() {
    uint32_t set = 0, count = 0;
    uint32_t rc = LST_AttendSelect(session, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Items({301}), &set,
                                   &count);
    if (rc != 0) return rc;
    EXPECT_EQ(count, kEntries);
    BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
    uint8_t end = 0;
    rc = LST_AttendEnum(session, 1, 0, set, count + 1, &events, &instances, &attendances, &end);
    if (rc == 0) {
      EXPECT_EQ(kEntries, (Each<VELAPI_xEvendId, VELAPI_Event>(events, [](const VELAPI_Event& e) {
                  char title[64];
                  snprintf(title, sizeof title, "Entry %u", e.xEventId.number - 1000);
                  EXPECT_STREQ(e.title, title);
                })));
      EXPECT_EQ(kEntries, (Each<VELAPI_xInstanceId, VELAPI_EventInstance>(
                              instances, [&](const VELAPI_EventInstance& i) {
                                EXPECT_EQ(i.duration, durations[i.xInstanceId.xEventId.number]);
                              })));
      EXPECT_EQ(kEntries, (Each<VELAPI_xEvInstAttId, VELAPI_EventAttendance>(
                              attendances, [&](const VELAPI_EventAttendance& a) {
                                EXPECT_EQ(a.duration,
                                          durations[a.xEvInstAttId.xInstanceId.xEventId.number]);
                              })));
    }
    BK_ListDestroy(&events);
    BK_ListDestroy(&instances);
    BK_ListDestroy(&attendances);
    LST_SetDeleteById(session, 0, set);
    return rc;
  }

  std::map<uint32_t, uint32_t> durations;  // by event number
};

TEST_F(ReadWindowTest, EnumerationsHandOutWhatWasWritten) {
  // Held by a bulk session: the blocks must see the writes it holds.
  Disconnect();
  ASSERT_EQ(0u, ConnectToLst(&session, static_cast<int32_t>(0x81000001u), nullptr, nullptr,
                             data_path.c_str(), index_path.c_str()));
  ASSERT_EQ(0u, LST_BulkSession(session, 1));
  SignOn(300);
  for (uint32_t k = 0; k < kEntries; ++k) Put(k, 30);
  EXPECT_EQ(0u, CheckAll());
  // Rewritten records, longer ones moved to new cells: the next
  // enumeration reads them again, not the blocks of the last one.
  for (uint32_t k = 0; k < kEntries; k += 7) Put(k, 45 + k);
  EXPECT_EQ(0u, CheckAll());
  ASSERT_EQ(0u, LST_BulkSession(session, 0));
  EXPECT_EQ(0u, CheckAll());
}

// A month's records read through blocks stay in the read cache, as they
// did when each was read on its own: the views read them again from there.
TEST_F(ReadWindowTest, AMonthReadThroughBlocksIsCachedForTheViews) {
  for (uint32_t k = 0; k < kEntries; ++k) Put(k, 30);
  Disconnect();  // nothing cached from the writes
  Connect();
  SignOn(300);
  ASSERT_EQ(0u, CheckAll());
  // Every attendance, instance and event with its 64 bytes of bookkeeping.
  const uint64_t records = uint64_t{kEntries} * (sizeof(VELAPI_EventAttendance) +
                                                 sizeof(VELAPI_EventInstance) +
                                                 sizeof(VELAPI_Event) + 3 * 64);
  EXPECT_GE(LsCacheBytes(Data()), records);
}

// A flipped byte in a record read from a block fails the enumeration as it
// did record by record: no wrong record is handed out.
TEST_F(ReadWindowTest, ADamagedCellFailsTheEnumeration) {
  for (uint32_t k = 0; k < kEntries; ++k) Put(k, 30);
  // The last attendance written lies near the file's end, far past the
  // records read one by one.
  off_t size = lseek(Data()->fd, 0, SEEK_END);
  ASSERT_GT(size, 64);
  uint8_t byte = 0;
  ASSERT_EQ(pread(Data()->fd, &byte, 1, size - 20), 1);
  byte ^= 0x5A;
  ASSERT_EQ(pwrite(Data()->fd, &byte, 1, size - 20), 1);
  EXPECT_NE(0u, CheckAll());
}

}  // namespace
