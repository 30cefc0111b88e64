// The synchronisation-key directives of the item templates against
// calserver: an item without a key prints nothing, an unknown item fails.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "lib/api/api_item_read.h"
#include "lib/api/api_synckey.h"
#include "lib/api/api_template.h"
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
