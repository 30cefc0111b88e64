// The new-entries poll against calserver: the count of the user's
// unconfirmed attendances agrees with the entries the cache loads for the
// same window, and the search by time stamp finds them only up to the
// newest stamp.
#include <gtest/gtest.h>

#include "foundation/KDR_DateAndTime.h"
#include "tests/data/data_fixture.h"

namespace {

TEST_F(DataTest, NewEntriesAreCountedAndFoundByStamp) {
  Start();
  // Tobin invites Maren: her attendance waits unconfirmed.
  SignOn(kTobinId, "tobin-sample");
  CreateEntry({kTobinId, kMarenId}, kClock + 1440, 60, "Harbour walk");
  db_->Disconnect();
  SignOn();
  uint32_t count = 99;
  ASSERT_EQ(Cache()->SelectNewEntries(count), 0u);
  BK_DATE today;
  uint32_t midnight = 0;
  ASSERT_EQ(KDR_DateAndTime::GetToday(today), 0u);
  ASSERT_EQ(KDR_DateAndTime::LocalDateToUtc(today, midnight), 0u);
  BK_LIST loaded = nullptr;
  ASSERT_EQ(Cache()->GetNewEntries(kMarenId, midnight - 10080, KDR_SharedData::GetLastValidTime(),
                                   &loaded),
            0u);
  uint32_t n = 0;
  ASSERT_EQ(BK_ListGetElemNum(loaded, &n), 0u);
  BK_ListDestroy(&loaded);
  EXPECT_EQ(count, n);
  ASSERT_GT(count, 0u);
  const struct {
    uint32_t since;
    uint32_t found;
  } cases[] = {{0, 1}, {KDR_SharedData::GetLastValidTime(), 0}};
  for (const auto& c : cases) {
    uint32_t found = 99;
    ASSERT_EQ(Cache()->HasNewEntriesSince(found, c.since), 0u) << c.since;
    EXPECT_EQ(found, c.found) << c.since;
  }
}

}  // namespace
