// The switch between calserver and the local store: a store of another
// user refused, no store leaving the session alone, and a store made
// off-line going on-line only through the sign-in.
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
