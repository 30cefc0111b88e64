// The synchronisation-key directives of the item templates against
// calserver: an item without a key prints nothing, an unknown item fails.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "lib/api/api_item_read.h"
#include "lib/api/api_synckey.h"
#include "lib/api/api_template.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

constexpr VELAPI_xItemId kTobin = {301, 1};  // has no key in the sample data

class TemplateKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.reset(new CalServer());
    ASSERT_TRUE(server_->Start());
    ASSERT_EQ(0u, ConnectAndSignOn(&s_, server_->Profile(), kMaren, kMarenPassword));
  }
  void TearDown() override {
    if (s_ != nullptr) {
      BaseClose(s_);
      SessionDisconnect(&s_);
    }
    if (server_) {
      EXPECT_EQ(0, server_->Stop());
    }
  }
  std::unique_ptr<CalServer> server_;
  BA_PTR s_ = nullptr;
};

TEST_F(TemplateKeyTest, ItemWithoutKeyPrintsNothing) {
  char key[SYNC_KEY_SIZE] = "untouched";
  EXPECT_EQ(SyncKeyForxItemIdGet(s_, 0, &kTobin, key), 0x13277u);
  const VELAPI_xItemId nobody = {999, 1};
  EXPECT_EQ(SyncKeyForxItemIdGet(s_, 0, &nobody, key), 0x13205u);

  VELAPI_Item tobin;
  ASSERT_EQ(ItemGetById(s_, &kTobin, &tobin), 0u);
  char out[64];
  ASSERT_EQ(FmtItem(s_, out, sizeof out, "[%SN|%SM] %gn", &tobin), 0u);
  EXPECT_STREQ(out, "[|] Tobin");

  // Maren's key prints; once deleted, nothing prints.
  VELAPI_Item maren;
  ASSERT_EQ(ItemGetById(s_, &kMaren, &maren), 0u);
  ASSERT_EQ(FmtItem(s_, out, sizeof out, "[%SN|%SM]", &maren), 0u);
  EXPECT_STREQ(out, "[HR-0300|MAREN]");
  ASSERT_EQ(SynchKeyForxItemIdDel(s_, 0, &kMaren), 0u);
  ASSERT_EQ(FmtItem(s_, out, sizeof out, "[%SN|%SM]", &maren), 0u);
  EXPECT_STREQ(out, "[|]");

  // An item the server does not know still fails the whole text.
  VELAPI_Item ghost = tobin;
  ghost.ItemKey = nobody;
  EXPECT_EQ(FmtItem(s_, out, sizeof out, "[%SN]", &ghost), 0x13205u);
  EXPECT_STREQ(out, "");
}

}  // namespace

namespace {

VELAPI_EventAttendance Attendance(uint16_t attendee) {
  VELAPI_EventAttendance a;
  memset(&a, 0, sizeof a);
  a.xEvInstAttId.xInstanceId.xEventId = {42, 1};
  a.xEvInstAttId.xInstanceId.instance = 1;
  a.xEvInstAttId.xItemId = {attendee, 1};
  return a;
}

// The attendances read for the AT directive are gathered batch by batch.
// An attendance that cannot be added is reported with its add's code, even
// when later adds of the batch succeed; the list keeps what was added before
// it. (A list that refuses a present id makes the add fail here.)
TEST(TemplateAttendances, AFailedAddIsReportedNotOverwritten) {
  BK_LIST batch = nullptr, all = nullptr;
  ASSERT_EQ(0u, EventAttendListCreate(&batch));
  ASSERT_EQ(0u, BK_ListCreate(&all, sizeof(VELAPI_xEvInstAttId), sizeof(VELAPI_EventAttendance),
                              BK_LIST_NODUPS, xEvInstAttIdCompare, nullptr));
  struct Case {
    const char* name;
    std::vector<uint16_t> attendees;
    uint32_t code;
    uint32_t count;  // in the gathered list afterwards
  } cases[] = {
      {"two new ones", {300, 301}, 0, 2},
      {"a present one, then a new one", {300, 302}, BK_LIST_DUPLICATE, 2},
      {"a new one, then a present one", {303, 301}, BK_LIST_DUPLICATE, 3},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0u, BK_ListDeleteAll(batch));
    for (uint16_t who : c.attendees) {
      VELAPI_EventAttendance a = Attendance(who);
      ASSERT_EQ(0u, BK_ListAddLast(batch, &a.xEvInstAttId, &a));
    }
    EXPECT_EQ(c.code, FmtAttendancesAppend(batch, all)) << c.name;
    uint32_t n = 0;
    BK_ListGetElemNum(all, &n);
    EXPECT_EQ(c.count, n) << c.name;
  }
  BK_ListDestroy(&batch);
  BK_ListDestroy(&all);
}

}  // namespace
