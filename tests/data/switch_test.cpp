// The switch between calserver and the local store: off-line and back to
// the server that was left, a server that cannot be reached leaving the
// user on the store, a store of another user refused, no store leaving the
// session alone, and a store made off-line going on-line only through the
// sign-in.
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/data/data_fixture.h"

namespace {

class SwitchDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  bool DataFileExists() override { return Has(GetDataFilePath(false)); }
  bool IndexFileExists() override { return Has(GetIndexFilePath(false)); }
  bool ParametersFileExists() override { return Has(GetParametersFilePath(false)); }
  bool TimeZonesFileExists() override { return Has(GetTimeZonesFilePath(false)); }
  bool AskStoreQuestion(uint16_t id) override {
    asked.push_back(id);
    return answer;
  }
  bool RunReSignIn(bool) override {
    ++reSignIns;
    return false;
  }
  static bool Has(const KDR_String& path) { return access(path.GetBuffer(), F_OK) == 0; }
  std::vector<uint16_t> asked;
  bool answer = false;
  int reSignIns = 0;
};

class SwitchTest : public DataTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-sw-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    DataTest::TearDown();
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  void StartSignedOn(const VELAPI_xItemId& who = kMarenId, const char* password = "maren-sample") {
    Start();
    sw_ = new SwitchDatabase(profile_.get());
    db_.reset(sw_);
    db_->SetOfflinePath(KDR_String(dir_.c_str()));
    SignOn(who, password);
  }
  std::string Slurp(const std::string& name) {
    std::ifstream in(dir_ + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_;
  SwitchDatabase* sw_ = nullptr;
};

TEST_F(SwitchTest, OfflineAndBackToTheServerThatWasLeft) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  db_->SwitchOnlineOffline(true);
  ASSERT_TRUE(db_->IsOffline());
  EXPECT_TRUE(db_->GetItemId() == kMarenId);
  EXPECT_STREQ(db_->GetHost().GetBuffer(), "Off-line");
  EXPECT_STREQ(db_->GetReSignInServerText().GetBuffer(), "127.0.0.1, 1");
  // The server's node section was copied into the missing parameters
  // file, its time-zone file into the missing time-zone file.
  EXPECT_NE(Slurp("OfflineParameters").find("[1]"), std::string::npos);
  EXPECT_FALSE(Slurp("OfflineTimeZones").empty());
  EXPECT_FALSE(db_->HasPendingUpload());
  CreateEntry({kMarenId}, kSampleWeek + 4 * 1440 + 600, 30, "Off-line note");
  EXPECT_TRUE(db_->HasPendingUpload());

  db_->SwitchOnlineOffline(false);
  ASSERT_TRUE(db_->IsOnline());
  EXPECT_TRUE(db_->GetItemId() == kMarenId);
  EXPECT_STREQ(db_->GetHost().GetBuffer(), "127.0.0.1");
  EXPECT_EQ(db_->GetNodeId(), 1);
  EXPECT_TRUE(db_->HasPendingUpload());
  VELAPI_xItemId owner;
  KDR_String host, name;
  db_->LocalStoreOwnerGet(owner, host, name);
  EXPECT_TRUE(owner == kMarenId);
  EXPECT_STREQ(host.GetBuffer(), "127.0.0.1");
  EXPECT_TRUE(db_->IsLocalStoreOfUser(kMarenId, KDR_String("127.0.0.1"), false));
  EXPECT_FALSE(db_->IsLocalStoreOfUser(kMarenId, KDR_String("elsewhere"), false));
  EXPECT_TRUE(db_->IsLocalStoreOfUser(kMarenId, KDR_String("Off-line"), false));
  EXPECT_FALSE(db_->IsLocalStoreOfUser(kTobinId, KDR_String("127.0.0.1"), true));
}

TEST_F(SwitchTest, AnUnreachableServerLeavesTheUserOnTheStore) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  db_->SwitchOnlineOffline(true);
  ASSERT_TRUE(db_->IsOffline());
  ASSERT_EQ(server_->Stop(), 0);
  EXPECT_NE(ServiceCode([&] { db_->SwitchOnlineOffline(false); }), 0u);
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_TRUE(db_->GetItemId() == kMarenId);
}

TEST_F(SwitchTest, AnotherUsersStoreIsRefusedAndTheUserStaysOnTheServer) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  db_->Disconnect();
  SignOn(kTobinId, "tobin-sample");
  int location = 0;
  EXPECT_EQ(ServiceCode([&] { db_->SwitchOnlineOffline(true); }, &location), 0x13668u);
  EXPECT_EQ(location, 509);
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_TRUE(db_->GetItemId() == kTobinId);
  EXPECT_FALSE(db_->HasPendingUpload());
}

TEST_F(SwitchTest, NoStoreLeavesTheSessionAlone) {
  StartSignedOn();
  sw_->answer = false;  // no download
  db_->SwitchOnlineOffline(true);
  EXPECT_EQ(sw_->asked, std::vector<uint16_t>{22395});
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_STREQ(db_->GetHost().GetBuffer(), "127.0.0.1");
}

TEST_F(SwitchTest, AStoreMadeOfflineGoesOnlineOnlyThroughTheSignIn) {
  Start();
  sw_ = new SwitchDatabase(profile_.get());
  db_.reset(sw_);
  db_->SetOfflinePath(KDR_String(dir_.c_str()));
  char block[68] = "Lovelace";
  db_->CreateOfflineStore(block);
  db_->ConnectToLST();
  VELAPI_xItemId placeholder = {256, 1};
  db_->SchedBaseOpenForItem(placeholder, KDR_String(""));
  db_->SwitchOnlineOffline(false);
  EXPECT_EQ(sw_->reSignIns, 1);
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_TRUE(db_->GetReSignInServerText().IsEmpty());
}

}  // namespace
