// The bounded look-up caches, the rights-record fallback, and the
// password that never enters an item record.
#include <algorithm>
#include <cstring>

#include <poll.h>

#include "data/KDR_ErrorCodes.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_session.h"
#include "tests/data/data_fixture.h"

namespace {

VELAPI_Item SyntheticItem(uint16_t number) {
  VELAPI_Item record = {};
  record.ItemKey = {number, 1};
  record.item_class = ITEM_CLASS_PERSON;
  std::snprintf(record.x400_name, 41, "Person%u", number);
  return record;
}

// 100 records: a looked-up record survives the 101st add; the least
// recently used one goes.
TEST_F(DataTest, ItemCacheEvictsTheLeastRecentlyUsedRecord) {
  Start();
  SignOn();
  Cache()->ClearItemLists();
  for (uint16_t n = 1000; n < 1100; ++n) ASSERT_EQ(Cache()->PutItem(SyntheticItem(n)), 0u);
  EXPECT_EQ(Cache()->GetItemCacheCount(), 100u);
  VELAPI_Item out;
  ASSERT_EQ(Cache()->ItemGetById({1000, 1}, out), 0u);  // now the most recent
  ASSERT_EQ(Cache()->PutItem(SyntheticItem(1100)), 0u);
  EXPECT_EQ(Cache()->GetItemCacheCount(), 100u);
  EXPECT_EQ(Cache()->ItemGetById({1000, 1}, out), 0u);
  EXPECT_STREQ(out.x400_name, "Person1000");
  // 1001 was evicted: the cache asks the server, which has no such item.
  EXPECT_EQ(Cache()->ItemGetById({1001, 1}, out), 0x13205u);
}

TEST_F(DataTest, SummaryCacheKeepsTwoHundred) {
  Start();
  SignOn();
  // Summaries are built from the (cached) item records.
  for (uint16_t n = 2000; n < 2201; ++n) {
    ASSERT_EQ(Cache()->PutItem(SyntheticItem(n)), 0u);
    KDR_ItemSummary summary;
    ASSERT_EQ(Cache()->GetItemSummary({n, 1}, summary), 0u);
    EXPECT_EQ(summary.kind, ITEM_CLASS_PERSON);
    EXPECT_LE(Cache()->GetSummaryCacheCount(), 200u);
  }
  EXPECT_EQ(Cache()->GetSummaryCacheCount(), 200u);
}

TEST_F(DataTest, SecurityCacheEvictsTheLeastRecentlyLookedUp) {
  Start();
  for (uint16_t n = 1; n <= 100; ++n) {
    VELAPI_ItemSecurity record = {{kMarenId, {n, 1}, 1}, {n, 0, 0, 0}};
    ASSERT_EQ(Cache()->PutSecurity(record), 0u);
  }
  VELAPI_ItemSecurity out;
  ASSERT_TRUE(Cache()->FindSecurity({kMarenId, {1, 1}, 1}, out));
  VELAPI_ItemSecurity extra = {{kMarenId, {101, 1}, 1}, {101, 0, 0, 0}};
  ASSERT_EQ(Cache()->PutSecurity(extra), 0u);
  EXPECT_EQ(Cache()->GetSecurityCacheCount(), 100u);
  EXPECT_TRUE(Cache()->FindSecurity({kMarenId, {1, 1}, 1}, out));
  EXPECT_FALSE(Cache()->FindSecurity({kMarenId, {2, 1}, 1}, out));
  EXPECT_TRUE(Cache()->FindSecurity({kMarenId, {101, 1}, 1}, out));
}

TEST_F(DataTest, DefaultRightsAreCachedUnderTheGranteeAskedFor) {
  Start();
  SignOn();
  VELAPI_ItemSecurity everybody = {{kMarenId, {0, 0}, 1}, {5, 0, 0, 0}};
  db_->SecurityCreate(everybody);
  VELAPI_ItemSecurity out;
  ASSERT_EQ(Cache()->SecurityGet({kMarenId, kIlseId, 1}, out), 0u);
  EXPECT_EQ(out.rights[0], 5u);
  EXPECT_TRUE(out.key.grantee == kIlseId);
  EXPECT_EQ(Cache()->GetSecurityCacheCount(), 1u);
  ASSERT_TRUE(Cache()->FindSecurity({kMarenId, kIlseId, 1}, out));
  // Grantor and grantee the same: nothing read, rights cleared.
  out.rights[0] = 77;
  ASSERT_EQ(Cache()->GetSecurityRecord(kMarenId, kMarenId, out, 1), 0u);
  EXPECT_EQ(out.rights[0], 0u);
  EXPECT_EQ(Cache()->GetSecurityCacheCount(), 1u);
}

// The session's password stays in the data-access object: neither a read
// of the signed-on user's record nor the cache ever holds it.
TEST_F(DataTest, ItemReadsNeverCarryTheSessionPassword) {
  Start();
  SignOn();
  VELAPI_Item record;
  db_->ItemGetById(kMarenId, record);  // a hit: read at sign-on
  EXPECT_EQ(record.texts[0], '\0');
  Cache()->ClearItemLists();
  db_->ItemGetById(kMarenId, record);  // a miss: read from the server
  EXPECT_EQ(record.texts[0], '\0');
  const char* bytes = reinterpret_cast<const char*>(&record);
  const std::string secret = "maren-sample";
  EXPECT_EQ(std::search(bytes, bytes + sizeof record, secret.begin(), secret.end()),
            bytes + sizeof record);
  // A write carries it for the protocol and leaves no copy behind.
  std::snprintf(record.texts + ITEM_T_PASSWORD, ITEM_T_ADDRESS, "Harbour Road 1");
  db_->ItemUpdateById(record);
  EXPECT_EQ(db_->GetItemRecord().texts[0], '\0');
  VELAPI_Item again;
  db_->ItemGetById(kMarenId, again);
  EXPECT_EQ(again.texts[0], '\0');
  EXPECT_STREQ(again.texts + ITEM_T_PASSWORD, "Harbour Road 1");
  // The password still works for a new sign-on.
  db_->Disconnect();
  SignOn();
  EXPECT_TRUE(db_->IsSignedOn());
}

// After the connection is lost the object still reaches state 0 and frees
// its session.
TEST_F(DataTest, DisconnectAfterALostConnectionReachesStateZero) {
  Start();
  SignOn();
  server_->Stop();
  EXPECT_EQ(ServiceCode([&] { db_->Disconnect(); }), 0u);
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
  EXPECT_EQ(db_->GetSession(), nullptr);
}

// A connection the server closed after its idle time is met as one dropped
// by a stopped server: the next request fails as a lost connection, the
// session ends cleanly, and the user signs on again.
TEST_F(DataTest, AnIdleCloseIsMetAsADroppedConnection) {
  struct Case {
    const char* what;
    bool idle;
  } cases[] = {{"the server stopped", false}, {"the idle time-out", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.idle ? std::vector<std::string>{"--idle-timeout", "1"} : std::vector<std::string>{});
    SignOn();
    if (c.idle) {
      int fd = -1;
      ASSERT_EQ(TrnDescAsFileDescriptor(GetTrDesc(db_->GetSession()->trh), &fd), 0u);
      pollfd p{fd, POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 5000), 1);  // the server closed it
    } else {
      ASSERT_EQ(server_->Stop(), 0);
    }
    Cache()->ClearItemLists();
    VELAPI_Item out;
    uint32_t code = Cache()->ItemGetById(kTobinId, out);
    EXPECT_TRUE(IsConnectionLostError(code)) << std::hex << code;
    EXPECT_EQ(ServiceCode([&] { db_->Disconnect(); }), 0u);
    EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
    if (!c.idle) Start();
    SignOn();
    EXPECT_TRUE(db_->IsSignedOn());
    EXPECT_EQ(Cache()->ItemGetById(kTobinId, out), 0u);
    db_->Disconnect();
  }
}

}  // namespace
