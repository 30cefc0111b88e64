// Directory operations: items, passwords, nodes, time zones, searches and
// the owner's own entries.
#include "data/KDR_AutoSet.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_TimeZones.h"
#include "tests/data/data_fixture.h"

namespace {

TEST_F(DataTest, ItemsNodesAndZones) {
  Start();
  SignOn();
  EXPECT_TRUE(db_->ItemExists(kTobinId));
  EXPECT_FALSE(db_->ItemExists({4321, 1}));
  uint16_t type = 0;
  db_->ItemTypeGet(kRoomId, type);
  EXPECT_EQ(type, ITEM_CLASS_RESOURCE);
  // Ruben is {300, 2} and Maren {300, 1}: the numbers are equal, so only the node, 2 against the
  // session's 1, tells him apart as foreign.
  EXPECT_TRUE(db_->IsOtherNodeItem(kRubenId));
  EXPECT_FALSE(db_->IsOtherNodeItem(kTobinId));
  EXPECT_TRUE(db_->IsLocalNodeRange({5, 60003}));
  EXPECT_EQ(db_->SessionNodeIdGet(), 1);
  VELAPI_Node node;
  EXPECT_FALSE(db_->FindNode(2, node));  // before the list is loaded
  db_->NodeListLoad();
  ASSERT_TRUE(db_->FindNode(2, node));
  EXPECT_EQ(node.node, 2);
  EXPECT_FALSE(db_->FindNode(77, node));
  ASSERT_NE(db_->GetTimeZones(), nullptr);
  EXPECT_STREQ(db_->GetTimeZones()->GetSessionTimeZone().GetBuffer(), "MET-1METDST");
  EXPECT_GT(db_->GetServerTimeDiv60(), 0u);
}

// Three people sign on in turn over one database object, with a Disconnect between sessions. The
// kept password follows a change only when the changed item is the signed-on one; the closing
// sign-ons with "maren-new" and "tobin-new" prove that the server took both changes.
TEST_F(DataTest, PasswordChangeOfAnotherItemLeavesTheKeptOneAlone) {
  Start();
  // The administrator may set another person's password.
  SignOn({1, 1}, "admin-sample");
  db_->ItemPassWordChange(kTobinId, KDR_String("tobin-sample"), KDR_String("tobin-new"));
  char kept[32];
  db_->GetPassword(kept, sizeof kept);
  EXPECT_STREQ(kept, "admin-sample");
  db_->Disconnect();
  SignOn();
  db_->ItemPassWordChange(kMarenId, KDR_String("maren-sample"), KDR_String("maren-new"));
  db_->GetPassword(kept, sizeof kept);
  EXPECT_STREQ(kept, "maren-new");
  EXPECT_EQ(db_->GetItemRecord().texts[0], '\0');
  EXPECT_TRUE(db_->ItemPassWordReqired(kMarenId));
  db_->Disconnect();
  SignOn(kMarenId, "maren-new");
  EXPECT_TRUE(db_->IsSignedOn());
  db_->Disconnect();
  SignOn(kTobinId, "tobin-new");
  EXPECT_TRUE(db_->IsSignedOn());
}

TEST_F(DataTest, SearchesAndTheOwnersOwnEntries) {
  Start();
  SignOn();
  KDR_ItemMap found;
  // A search without a match throws instead of leaving the map empty; ServiceCode catches that and
  // hands back the code.
  EXPECT_EQ(ServiceCode([&] { db_->ItemSelectByX400All("S=Nobodyhere", 0x14, 10, found, 5); }),
            KDR_SEARCH_NONE);
  KDR_GroupMap groups;
  EXPECT_EQ(ServiceCode([&] { db_->GroupSelectByName("*", 0, 0, groups); }),
            KDR_GROUP_SEARCH_TOO_MANY);
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  // The range is one week in minutes, 7 * 1440 = 10080, from 18908640 to 18918720.
  ASSERT_EQ(Cache()->GetSentEntries(kMarenId, kSampleWeek, kSampleWeek + 7 * 1440, &out), 0u);
  // Maren owns "Weekly planning", "Harbour call" and two "Stand-up"s.
  EXPECT_EQ(Count(out), 4u);
  // The two failed searches above came back as thrown codes alone and left nothing with the
  // recorder.
  EXPECT_TRUE(recorder_.reports.empty());
}

}  // namespace
