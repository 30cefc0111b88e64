// The switch between calserver and the local store: off-line and back to
// the server that was left, a server that cannot be reached leaving the
// user on the store, a store of another user refused, no store leaving the
// session alone, and a store made off-line going on-line only through the
// sign-in.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>

#include "data/KDR_DownloadFlags.h"
#include "tests/data/store_fixture.h"

namespace {

class SwitchDatabase : public FileCheckingDatabase {
 public:
  using FileCheckingDatabase::FileCheckingDatabase;
  bool AskStoreQuestion(uint16_t id) override {
    asked.push_back(id);
    return answer;
  }
  bool RunReSignIn(bool) override {
    ++reSignIns;
    return reSignIn ? reSignIn() : false;
  }
  bool RunDownload(const KDR_DownloadFlags& flags) override {
    downloads.push_back(flags);
    return downloadResult;
  }
  std::vector<uint16_t> asked;
  bool answer = false;
  int reSignIns = 0;
  // What the re-sign-in does before it answers; none answers false at once.
  std::function<bool()> reSignIn;
  std::vector<KDR_DownloadFlags> downloads;
  bool downloadResult = true;
};

// The four flags of a download request, in their order.
std::vector<uint32_t> Flags(const KDR_DownloadFlags& f) {
  return {f.reserved, f.askAboutChanges, f.uploadFirst, f.askOtherOwner};
}

class SwitchTest : public StoreTest {
 protected:
  void MakeDatabase() override { sw_ = UseDatabase<SwitchDatabase>(); }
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
  EXPECT_NE(Slurp(dir_ + "OfflineParameters").find("[1]"), std::string::npos);
  EXPECT_FALSE(Slurp(dir_ + "OfflineTimeZones").empty());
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
  ASSERT_TRUE(server_->PortHeld());  // no other case's server can answer there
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

// The user's own store that refuses the sign-on (its password was changed
// since): the user is back on the server and told why, not that the store
// is someone else's.
TEST_F(SwitchTest, AStoreThatRefusesTheSignOnReportsItsOwnFailure) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  db_->TransferStoreConnect(false);
  db_->TransferStorePasswordChange(kMarenId, KDR_String("maren-sample"),
                                   KDR_String("Quay-Lantern-3"), true);
  db_->TransferStoreDisconnect();
  int location = 0;
  // The store's answer to a wrong password, at the sign-on's location.
  EXPECT_EQ(ServiceCode([&] { db_->SwitchOnlineOffline(true); }, &location), 0x1320Au);
  EXPECT_EQ(location, 300);
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_TRUE(db_->GetItemId() == kMarenId);
  EXPECT_STREQ(db_->GetHost().GetBuffer(), "127.0.0.1");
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
  MakeDatabase();
  char block[68] = "Lovelace";
  db_->CreateOfflineStore(block);
  db_->ConnectToLST();
  db_->SchedBaseOpenForItem(kPlaceholder, KDR_String(""));
  db_->SwitchOnlineOffline(false);
  EXPECT_EQ(sw_->reSignIns, 1);
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_TRUE(db_->GetReSignInServerText().IsEmpty());
}

// A re-sign-in that answers false may leave a session open behind it: the
// full sign-in signed on to the server as another user, and the download
// that had to follow did not run or was cancelled. Going back to the store
// closes that session first; the user ends on the store as before, signed
// on as its owner, whoever the sign-in had signed on.
TEST_F(SwitchTest, AReSignInThatFailsAfterSigningInLeavesTheUserOnTheStore) {
  struct Case {
    const char* what;
    VELAPI_xItemId signedIn;  // {0, 0}: the re-sign-in signs on nowhere
    const char* password;
  } cases[] = {
      {"cancelled before any sign-in", {0, 0}, ""},
      {"signed in as another user, download not run", kMarenId, "maren-sample"},
      {"signed in as a second user, download not run", kTobinId, "tobin-sample"},
  };
  Start();
  MakeDatabase();
  char block[68] = "Lovelace";
  db_->CreateOfflineStore(block);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db_->ConnectToLST();
    db_->SchedBaseOpenForItem(kPlaceholder, KDR_String(""));
    sw_->reSignIn = [&] {
      if (c.signedIn.number != 0) {
        db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
        db_->SchedBaseOpenForItem(c.signedIn, KDR_String(c.password));
        EXPECT_TRUE(db_->IsOnline());
      }
      return false;
    };
    EXPECT_EQ(ServiceCode([&] { db_->SwitchOnlineOffline(false); }), 0u);
    EXPECT_TRUE(db_->IsOffline());
    EXPECT_STREQ(db_->GetHost().GetBuffer(), "Off-line");
    EXPECT_TRUE(db_->GetItemId() == kPlaceholder);
    EXPECT_TRUE(db_->GetReSignInServerText().IsEmpty());
    // The store session works: its owner reads through it.
    VELAPI_xItemId owner = {0, 0};
    KDR_String host, name;
    db_->LocalStoreOwnerGet(owner, host, name);
    EXPECT_TRUE(owner == kPlaceholder);
    EXPECT_STREQ(host.GetBuffer(), "Off-line");
    db_->Disconnect();
  }
  EXPECT_EQ(sw_->reSignIns, 3);
}

}  // namespace

namespace {

void OverwriteBytes(const std::string& path, size_t offset, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A store written by the older version "A.02.56": the same cells, the
// older version text in the header (bytes 44-51).
void MakeOlderVersion(const std::string& dataPath) {
  OverwriteBytes(dataPath, 44, std::string("A.02.56\0", 8));
}

TEST_F(SwitchTest, OwnerOfAnOlderStoreIsReadFromItsDataFile) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  MakeOlderVersion(dir_ + "OfflineData");

  VELAPI_xItemId owner = {9, 9};
  KDR_String host("before"), name("before");
  db_->LocalStoreOwnerGet(owner, host, name);
  EXPECT_TRUE(owner == kMarenId);
  EXPECT_STREQ(host.GetBuffer(), "127.0.0.1");
  EXPECT_STREQ(name.GetBuffer(), "");
  EXPECT_FALSE(db_->IsTransferOpen());

  // Any directory: the signed-on user's own store, then someone else's.
  KDR_String names, hosts;
  EXPECT_TRUE(db_->LocalStoreOwnerNamesGet(KDR_String(dir_.c_str()), names, hosts));
  EXPECT_STREQ(hosts.GetBuffer(), "127.0.0.1");
  EXPECT_STREQ(names.GetBuffer(), "");
  db_->Disconnect();
  SignOn(kTobinId, "tobin-sample");
  EXPECT_FALSE(db_->LocalStoreOwnerNamesGet(KDR_String(dir_.c_str()), names, hosts));
  EXPECT_STREQ(hosts.GetBuffer(), "127.0.0.1");

  // An owner that cannot be read leaves the outputs as they were, and the
  // directory check gets empty texts.
  OverwriteBytes(dir_ + "OfflineData", 184, std::string(64, '\x5a'));
  owner = {9, 9};
  host = "before";
  name = "before";
  db_->LocalStoreOwnerGet(owner, host, name);
  EXPECT_EQ(owner.number, 9);
  EXPECT_STREQ(host.GetBuffer(), "before");
  EXPECT_STREQ(name.GetBuffer(), "before");
  EXPECT_FALSE(db_->LocalStoreOwnerNamesGet(KDR_String(dir_.c_str()), names, hosts));
  EXPECT_TRUE(names.IsEmpty());
  EXPECT_TRUE(hosts.IsEmpty());
}

TEST_F(SwitchTest, OwnerNamesOfAnyDirectory) {
  // A store made off-line, before anyone signs on to the server.
  Start();
  MakeDatabase();
  std::string made = dir_ + "made/";
  ASSERT_EQ(mkdir(made.c_str(), 0700), 0);
  db_->SetOfflinePath(KDR_String(made.c_str()));
  char block[68] = "Lovelace";
  std::memcpy(block + 41, "Ada", 4);
  db_->CreateOfflineStore(block);
  db_->SetOfflinePath(KDR_String(dir_.c_str()));
  SignOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));

  KDR_String name, host;
  EXPECT_TRUE(db_->LocalStoreOwnerNamesGet(KDR_String(dir_.c_str()), name, host));
  EXPECT_STREQ(name.GetBuffer(), "Lindqvist, Maren ML(Planning)");
  EXPECT_STREQ(host.GetBuffer(), "127.0.0.1");
  EXPECT_TRUE(recorder_.reports.empty());
  // A store made off-line belongs to whoever works with it; Maren's store
  // is not Tobin's.
  db_->Disconnect();
  SignOn(kTobinId, "tobin-sample");
  EXPECT_TRUE(db_->LocalStoreOwnerNamesGet(KDR_String(made.c_str()), name, host));
  EXPECT_STREQ(name.GetBuffer(), "Lovelace, Ada");
  EXPECT_STREQ(host.GetBuffer(), "Off-line");
  EXPECT_FALSE(db_->LocalStoreOwnerNamesGet(KDR_String(dir_.c_str()), name, host));
  EXPECT_STREQ(name.GetBuffer(), "Lindqvist, Maren ML(Planning)");

  // No store at all: the failed version read is reported, the texts are
  // empty.
  std::string empty = dir_ + "empty/";
  ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
  EXPECT_FALSE(db_->LocalStoreOwnerNamesGet(KDR_String(empty.c_str()), name, host));
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_TRUE(host.IsEmpty());
  EXPECT_TRUE(recorder_.HasError("KDR_DatabaseLST", 980818001));
}

TEST_F(SwitchTest, DownloadAtExitFollowsTheSettings) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  struct Case {
    bool onExit, prompt, never, yes;
    bool asked, downloaded;
  } cases[] = {
      {false, false, false, true, false, false},
      {true, false, false, false, false, true},
      {false, true, false, true, true, true},
      {false, true, false, false, true, false},
      {true, true, false, false, true, true},   // asked although decided
      {false, true, true, true, true, false},   // never wins over the answer
      {true, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    sw_->asked.clear();
    sw_->downloads.clear();
    sw_->answer = c.yes;
    db_->SetDownloadAtExitChoices(c.onExit, c.prompt, c.never);
    db_->DownloadOnExit();
    EXPECT_EQ(sw_->asked == std::vector<uint16_t>{22394}, c.asked)
        << c.onExit << c.prompt << c.never << c.yes;
    ASSERT_EQ(sw_->downloads.size(), c.downloaded ? 1u : 0u)
        << c.onExit << c.prompt << c.never << c.yes;
    if (c.downloaded) {
      EXPECT_EQ(Flags(sw_->downloads[0]), (std::vector<uint32_t>{0, 1, 0, 1}));
    }
  }
  // Without a usable store there is nothing to download at exit.
  ASSERT_EQ(unlink((dir_ + "OfflineIndex").c_str()), 0);
  sw_->downloads.clear();
  db_->SetDownloadAtExitChoices(true, false, false);
  db_->DownloadOnExit();
  EXPECT_TRUE(sw_->downloads.empty());

  // After an upload: the default request; for a missing store the user
  // agreed to download: every flag cleared.
  EXPECT_TRUE(db_->DownloadAgain());
  ASSERT_EQ(sw_->downloads.size(), 1u);
  EXPECT_EQ(Flags(sw_->downloads[0]), (std::vector<uint32_t>{1, 1, 0, 1}));
  ASSERT_EQ(unlink((dir_ + "OfflineData").c_str()), 0);
  sw_->answer = true;
  sw_->asked.clear();
  sw_->downloadResult = false;
  EXPECT_FALSE(db_->PrepareLocalStore(false));
  EXPECT_EQ(sw_->asked, std::vector<uint16_t>{22395});
  ASSERT_EQ(sw_->downloads.size(), 2u);
  EXPECT_EQ(Flags(sw_->downloads[1]), (std::vector<uint32_t>{0, 0, 0, 0}));
}

}  // namespace

namespace {

TEST_F(SwitchTest, OwnerOfTheOfflineDirectoryStore) {
  StartSignedOn();
  // No store: the failed version read is reported, then opening it fails.
  VELAPI_xItemId owner = {9, 9};
  KDR_String host("before"), name("before");
  int location = 0;
  EXPECT_NE(ServiceCode([&] { db_->LocalStoreOwnerGet(owner, host, name); }, &location), 0u);
  EXPECT_EQ(location, 510);
  EXPECT_TRUE(recorder_.HasError("KDR_DatabaseLST", 980819001));
  EXPECT_FALSE(db_->IsTransferOpen());

  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  db_->LocalStoreOwnerGet(owner, host, name);
  EXPECT_TRUE(owner == kMarenId);
  EXPECT_STREQ(host.GetBuffer(), "127.0.0.1");
  EXPECT_STREQ(name.GetBuffer(), "Lindqvist, Maren ML(Planning)");
  EXPECT_FALSE(db_->IsTransferOpen());
  // During a download the open transfer session is left alone, and so are
  // the outputs.
  db_->TransferStoreConnect(false);
  owner = {9, 9};
  host = "before";
  db_->LocalStoreOwnerGet(owner, host, name);
  EXPECT_EQ(owner.number, 9);
  EXPECT_STREQ(host.GetBuffer(), "before");
  EXPECT_TRUE(db_->IsTransferOpen());
  db_->TransferStoreDisconnect();
}

}  // namespace

namespace {

// Going off-line onto the user's own store asks nothing first and
// downloads nothing, whatever a question would be answered: the session
// works on the store as the last download left it.
TEST_F(SwitchTest, GoingOfflineOntoTheUsersStoreAsksNothingFirst) {
  struct Case {
    const char* what;
    bool answer;
  } cases[] = {
      {"questions answered No", false},
      {"questions answered Yes", true},
  };
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sw_->asked.clear();
    sw_->downloads.clear();
    sw_->answer = c.answer;
    sw_->downloadResult = true;
    db_->SwitchOnlineOffline(true);
    EXPECT_TRUE(sw_->asked.empty());
    EXPECT_TRUE(sw_->downloads.empty());
    EXPECT_TRUE(db_->IsOffline());
    if (db_->IsOffline()) db_->SwitchOnlineOffline(false);
    ASSERT_TRUE(db_->IsOnline());
  }

  // Tobin on the server, Maren's store in the directory: refused, without
  // a question.
  db_->Disconnect();
  SignOn(kTobinId, "tobin-sample");
  sw_->asked.clear();
  sw_->downloads.clear();
  sw_->answer = true;
  EXPECT_EQ(ServiceCode([&] { db_->SwitchOnlineOffline(true); }), 0x13668u);
  EXPECT_TRUE(sw_->asked.empty());
  EXPECT_TRUE(sw_->downloads.empty());
}

}  // namespace
