// Checks of the local store before use, against real store files: the
// validation codes, repairs, a new store for a user signed on to calserver,
// the default sections of its profile files, and the move to another
// directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <set>
#include <string>

#include "lib/api/api_item_read.h"
#include "tests/data/store_fixture.h"

namespace {

// The user-interface side of the store checks: it looks at the real files,
// answers questions as scripted and records what it showed.
class CheckDatabase : public FileCheckingDatabase {
 public:
  using FileCheckingDatabase::FileCheckingDatabase;
  bool AskStoreQuestion(uint16_t id) override {
    asked.push_back(id);
    if (answers.empty()) return true;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowMessageBox(uint16_t id, int kind) override {
    messages.push_back(id);
    kinds.push_back(kind);
  }
  bool IsFileReadOnly(const KDR_String& path) override {
    return readOnly.count(path.GetBuffer()) != 0;
  }
  // Each alert takes the next scripted answer and, for 2, the directory
  // the user chose; none left cancels.
  int RunOfflineFileAlert(KDR_String& directory, const KDR_String& message, int mode) override {
    alerts.push_back({mode, message.GetBuffer()});
    if (alertAnswers.empty()) return 0;
    std::pair<int, std::string> next = alertAnswers.front();
    alertAnswers.pop_front();
    if (next.first == 2) directory = next.second.c_str();
    return next.first;
  }

  std::deque<std::pair<int, std::string>> alertAnswers;
  std::vector<std::pair<int, std::string>> alerts;
  std::deque<bool> answers;
  std::vector<uint16_t> asked;
  std::vector<uint16_t> messages;
  std::vector<int> kinds;
  std::set<std::string> readOnly;
};

void Overwrite(const std::string& path, size_t offset, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class StoreCheckTest : public StoreTest {
 protected:
  // A database that checks the real files.
  void MakeDatabase() override { check_ = UseDatabase<CheckDatabase>(); }
  std::string Data() const { return dir_ + "OfflineData"; }
  std::string Index() const { return dir_ + "OfflineIndex"; }

  CheckDatabase* check_ = nullptr;
};

TEST_F(StoreCheckTest, NewStoreKeepsTheUserAndOnlyAHashOfThePassword) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  std::string data = Slurp(Data());
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.find("maren-sample"), std::string::npos);
  EXPECT_EQ(data.find("MAREN-SAMPLE"), std::string::npos);
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);
  db_->Disconnect();

  // Off-line the user signs on with the password, and only with it.
  db_->ConnectToLST();
  EXPECT_TRUE(db_->GetItemId() == kMarenId);
  int location = 0;
  EXPECT_NE(ServiceCode([&] { db_->SchedBaseOpenForItem(kMarenId, KDR_String("wrong")); },
                        &location), 0u);
  EXPECT_EQ(location, 300);
  db_->SchedBaseOpenForItem(kMarenId, KDR_String("maren-sample"));
  EXPECT_TRUE(db_->IsOffline());
  // The node's reserved items that the server keeps came along.
  VELAPI_Item record;
  VELAPI_xItemId first = {1, 1};
  EXPECT_NO_THROW(db_->ItemGetById(first, record));
}

// A new store holds the reserved items 1, 2, 3 and 6 of the user's node,
// read from the server one by one (calserver answers those its data does
// not keep as blank records of the node); a read that fails stops the
// creation at that item's location.
TEST_F(StoreCheckTest, NewStoreHoldsTheReservedItemsOfTheUsersNode) {
  const struct {
    const char* name;
    VELAPI_xItemId user;
    const char* password;
    const char* node;
  } cases[] = {
      {"Maren on node 1", kMarenId, "maren-sample", "1"},
      {"Ruben on node 2", kRubenId, "ruben-sample", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    MakeDatabase();
    SignOn(c.user, c.password, c.node);
    const std::string store = dir_ + c.node + "/";
    ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
    int location = 0;
    EXPECT_EQ(ServiceCode([&] { db_->CreateLocalStore(KDR_String(store.c_str())); }, &location),
              0u)
        << location;
    BA_PTR session = nullptr;
    ASSERT_EQ(::ConnectToLst(&session, static_cast<int32_t>(0x80000001u), profile_->GetFileName(),
                             "BKSCHED",
                             (store + "OfflineData").c_str(), (store + "OfflineIndex").c_str()),
              0u);
    for (uint16_t number : {1, 2, 3, 6}) {
      VELAPI_xItemId id = {number, c.user.node};
      VELAPI_Item record;
      std::memset(&record, 0, sizeof record);
      EXPECT_EQ(::ItemGetById(session, &id, &record), 0u) << number;
      EXPECT_TRUE(xItemIdIsEqual(&record.ItemKey, &id)) << number;
    }
    ::DisconnectFromLst(&session);
    db_->Disconnect();
    ASSERT_EQ(server_->Stop(), 0);
  }
  // The server gone after the sign-on: the first reserved item cannot be
  // read, and the creation ends there.
  Start();
  MakeDatabase();
  SignOn();
  ASSERT_EQ(server_->Stop(), 0);
  int location = 0;
  EXPECT_NE(ServiceCode([&] { db_->CreateLocalStore(KDR_String(dir_.c_str())); }, &location),
            0u);
  EXPECT_EQ(KDR_Except::s_file, std::string("KDR_DatabaseLST"));
  EXPECT_EQ(location, 1350);
}

TEST_F(StoreCheckTest, ValidationAnswersItsCodes) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  std::string pristineData = Slurp(Data()), pristineIndex = Slurp(Index());
  auto restore = [&] {
    std::ofstream(Data(), std::ios::binary) << pristineData;
    std::ofstream(Index(), std::ios::binary) << pristineIndex;
    check_->messages.clear();
    db_->warnings.clear();
    check_->readOnly.clear();
  };
  size_t version = pristineData.find("A.03.51");
  ASSERT_NE(version, std::string::npos);

  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);
  // Read-only files answer and warn even when silent.
  check_->readOnly.insert(Data());
  EXPECT_EQ(db_->ValidateLocalStore(true), uint32_t(KDR_STORE_DATA_READONLY));
  EXPECT_EQ(db_->warnings, std::vector<uint16_t>{22410});
  restore();
  check_->readOnly.insert(Index());
  EXPECT_EQ(db_->ValidateLocalStore(true), uint32_t(KDR_STORE_INDEX_READONLY));
  restore();
  // A newer store is refused, never converted.
  Overwrite(Data(), version, "A.09.99");
  EXPECT_EQ(db_->ValidateLocalStore(false), uint32_t(KDR_STORE_NEWER));
  EXPECT_FALSE(db_->CheckLocalStore(false));
  EXPECT_EQ(check_->messages, std::vector<uint16_t>{22842});
  EXPECT_EQ(Slurp(Data()).substr(version, 7), "A.09.99");
  restore();
  // A damaged data file: silent only answers, otherwise it is removed.
  Overwrite(Data(), 184, std::string(32, '\x5a'));
  EXPECT_EQ(db_->ValidateLocalStore(true), uint32_t(KDR_STORE_DAMAGED));
  EXPECT_TRUE(CheckDatabase::Has(KDR_String(Data().c_str())));
  EXPECT_EQ(db_->ValidateLocalStore(false), uint32_t(KDR_STORE_DAMAGED));
  EXPECT_EQ(db_->warnings, std::vector<uint16_t>{22411});
  EXPECT_FALSE(CheckDatabase::Has(KDR_String(Data().c_str())));
  restore();
  // A missing index: 0x6007 without a question; the check asks first.
  ASSERT_EQ(unlink(Index().c_str()), 0);
  EXPECT_EQ(db_->ValidateLocalStore(false), uint32_t(KDR_STORE_MISSING));
  EXPECT_TRUE(check_->asked.empty());
  check_->answers = {false};
  EXPECT_FALSE(db_->CheckLocalStore(false));
  EXPECT_EQ(check_->asked, std::vector<uint16_t>{22408});
  check_->answers = {true};
  EXPECT_TRUE(db_->CheckLocalStore(false));
  EXPECT_TRUE(CheckDatabase::Has(KDR_String(Index().c_str())));
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);
}

TEST_F(StoreCheckTest, SignInChecksWriteTheDefaultsOnlyIntoMissingFiles) {
  StartSignedOn();
  // Neither file: no question, false, not declined.
  int declined = 7;
  EXPECT_FALSE(db_->CheckLocalStoreAtSignIn(false, &declined));
  EXPECT_EQ(declined, 0);
  EXPECT_TRUE(check_->asked.empty());
  // Only the index: the question whether to make one.
  std::ofstream(Index()) << "x";
  check_->answers = {false};
  EXPECT_FALSE(db_->CheckLocalStoreAtSignIn(false, &declined));
  EXPECT_EQ(check_->asked, std::vector<uint16_t>{22460});
  EXPECT_EQ(declined, 1);
  ASSERT_EQ(unlink(Index().c_str()), 0);

  // With create: a new store and the built-in zone, both files opened as
  // the store's profiles.
  db_->openedProfiles.clear();
  EXPECT_TRUE(db_->CheckLocalStoreAtSignIn(true, &declined));
  EXPECT_EQ(db_->openedProfiles,
            (std::vector<std::string>{dir_ + "OfflineParameters", dir_ + "OfflineTimeZones"}));
  std::string parameters = Slurp(dir_ + "OfflineParameters");
  std::string zones = Slurp(dir_ + "OfflineTimeZones");
  EXPECT_NE(parameters.find("[TIMEZONE]"), std::string::npos);
  EXPECT_NE(parameters.find("EST5EDT"), std::string::npos);
  EXPECT_NE(zones.find("[EST5EDT]"), std::string::npos);
  EXPECT_NE(zones.find("0 1 25-31 10 1991-2075 0   EST5"), std::string::npos);
  EXPECT_NE(zones.find("0 3 1-7   4  1991-2075 0   EDT4"), std::string::npos);
  EXPECT_NE(zones.find("Turks & Caicos"), std::string::npos);
  EXPECT_NE(zones.find("29"), std::string::npos);

  // An existing parameters file without the section is never completed.
  std::ofstream(dir_ + "OfflineParameters") << "[LIMITS]\nmaxrecur = 5\n";
  EXPECT_TRUE(db_->CheckLocalStoreAtSignIn(false, &declined));
  EXPECT_EQ(Slurp(dir_ + "OfflineParameters").find("TIMEZONE"), std::string::npos);
  // For an upload a missing store is a warning.
  ASSERT_EQ(unlink(Data().c_str()), 0);
  EXPECT_FALSE(db_->CheckLocalStoreForUpload());
  EXPECT_EQ(db_->warnings.back(), 22409);
}

TEST_F(StoreCheckTest, ErrorCodesAreClassified) {
  struct Case {
    uint32_t code;
    bool header, version, index, data;
  } cases[] = {
      {0x15401, true, false, false, false}, {0x15405, true, false, false, false},
      {0x13270, true, false, false, false}, {0x13678, true, true, false, false},
      {0x601c, true, true, false, false},   {0x16332, false, false, true, true},
      {0x16701, false, false, true, true},  {0x16305, false, false, false, true},
      {0x15406, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KDR_Database::IsLocalStoreHeaderError(c.code), c.header) << std::hex << c.code;
    EXPECT_EQ(KDR_Database::IsLocalStoreVersionError(c.code), c.version) << std::hex << c.code;
    EXPECT_EQ(KDR_Database::IsLocalStoreIndexError(c.code), c.index) << std::hex << c.code;
    EXPECT_EQ(KDR_Database::IsLocalStoreDataError(c.code), c.data) << std::hex << c.code;
  }
}

TEST_F(StoreCheckTest, MoveCopiesAllFourFilesOrRemovesNothing) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  db_->Disconnect();
  db_->ConnectToLST();
  db_->SchedBaseOpenForItem(kMarenId, KDR_String("maren-sample"));
  db_->ABUseCalendarSession();
  std::string data = Slurp(Data());

  // The present directory: nothing to do.
  KDR_String same(dir_.c_str());
  EXPECT_EQ(db_->MoveLocalStore(same, false), 1);

  // No parameters file, or no time-zone file: the move copies the files
  // before it, fails at the missing one (location 100, with the code of the
  // copy's size: 119) and removes nothing; the store stays where it was.
  ASSERT_TRUE(CheckDatabase::Has(KDR_String((dir_ + "OfflineTimeZones").c_str())));
  std::string target = dir_ + "moved/";
  KDR_String to(target.c_str());
  for (const char* missing : {"OfflineParameters", "OfflineTimeZones"}) {
    const std::string kept = Slurp(dir_ + missing);
    std::remove((dir_ + missing).c_str());
    std::remove((target + "OfflineParameters").c_str());
    to = target.c_str();
    int failedAt = 0;
    EXPECT_EQ(ServiceCode([&] { db_->MoveLocalStore(to, true); }, &failedAt), 119u) << missing;
    EXPECT_EQ(failedAt, 100);
    EXPECT_EQ(KDR_Except::s_file, std::string("CDatabase"));
    EXPECT_EQ(Slurp(target + "OfflineData").size(), data.size());
    EXPECT_TRUE(CheckDatabase::Has(KDR_String((target + "OfflineIndex").c_str())));
    EXPECT_EQ(CheckDatabase::Has(KDR_String((target + "OfflineParameters").c_str())),
              std::string(missing) == "OfflineTimeZones");
    EXPECT_FALSE(CheckDatabase::Has(KDR_String((target + "OfflineTimeZones").c_str())));
    EXPECT_EQ(std::string(db_->GetOfflinePath().GetBuffer()), dir_);
    EXPECT_TRUE(Slurp(Data()) == data);
    EXPECT_TRUE(CheckDatabase::Has(KDR_String(Index().c_str())));
    if (std::string(missing) == "OfflineTimeZones")
      EXPECT_TRUE(CheckDatabase::Has(KDR_String((dir_ + "OfflineParameters").c_str())));
    EXPECT_TRUE(db_->IsOffline());
    std::ofstream(dir_ + missing, std::ios::binary) << kept;
  }

  // With all four files the move copies them and removes the originals.
  to = target.c_str();
  EXPECT_EQ(db_->MoveLocalStore(to, true), 1);
  for (const char* name : {"OfflineParameters", "OfflineTimeZones"}) {
    EXPECT_TRUE(CheckDatabase::Has(KDR_String((target + name).c_str()))) << name;
    EXPECT_FALSE(CheckDatabase::Has(KDR_String((dir_ + name).c_str()))) << name;
  }
  EXPECT_EQ(std::string(db_->GetOfflinePath().GetBuffer()), target);
  EXPECT_EQ(Slurp(target + "OfflineData").size(), data.size());
  EXPECT_FALSE(CheckDatabase::Has(KDR_String(Data().c_str())));
  EXPECT_FALSE(CheckDatabase::Has(KDR_String(Index().c_str())));
  // The sessions are open on the moved store.
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_EQ(db_->GetABSession(), db_->GetSession());
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);

  // A target that cannot take the files leaves the store where it was,
  // and the sessions open on it.
  std::string mixed = dir_ + "mixed/";
  ASSERT_EQ(mkdir(mixed.c_str(), 0700), 0);
  std::ofstream(mixed + "OfflineIndex") << "only an index";
  KDR_String other(mixed.c_str());
  EXPECT_EQ(db_->MoveLocalStore(other, false), 0);  // a directory of foreign files
  EXPECT_EQ(std::string(db_->GetOfflinePath().GetBuffer()), target);
  std::string blocked = dir_ + "blocked/";
  ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
  // The index cannot be written there: its name leads nowhere.
  ASSERT_EQ(symlink("/nonexistent-qv-dir/x", (blocked + "OfflineIndex").c_str()), 0);
  KDR_String bad(blocked.c_str());
  int location = 0;
  EXPECT_EQ(ServiceCode([&] { db_->MoveLocalStore(bad, false); }, &location), 121u);
  EXPECT_EQ(location, 100);
  EXPECT_EQ(std::string(db_->GetOfflinePath().GetBuffer()), target);
  EXPECT_TRUE(CheckDatabase::Has(KDR_String((target + "OfflineData").c_str())));
  EXPECT_TRUE(CheckDatabase::Has(KDR_String((target + "OfflineIndex").c_str())));
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);
}

}  // namespace

namespace {

TEST_F(StoreCheckTest, DirectoryCheckAsksUntilADirectoryIsUsable) {
  StartSignedOn();
  // Tobin's store in one directory, Maren's own in another.
  std::string tobins = dir_ + "tobin/", own = dir_ + "own/", fresh = dir_ + "fresh/";
  ASSERT_EQ(mkdir(tobins.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(fresh.c_str(), 0700), 0);
  db_->CreateLocalStore(KDR_String(own.c_str()));
  db_->Disconnect();
  SignOn(kTobinId, "tobin-sample");
  db_->CreateLocalStore(KDR_String(tobins.c_str()));
  std::ofstream(tobins + "OfflineParameters") << "[LCK]\n";
  db_->Disconnect();
  SignOn();

  const std::string replace =
      "The current off-line database belongs to Okafor, Tobin TO(Planning), on 127.0.0.1.\n"
      "Would you like to continue and replace it?";
  auto unusable = [](const std::string& d) {
    return "The directory \"" + d +
           "\" is not writeable or contains unwriteable offline files. Please choose another "
           "directory.";
  };
  std::string missing = dir_ + "missing/";
  std::string mixed = dir_ + "mixed/";
  ASSERT_EQ(mkdir(mixed.c_str(), 0700), 0);
  std::ofstream(mixed + "OfflineIndex") << "only an index";

  struct Case {
    std::string directory;
    bool create;
    std::deque<std::pair<int, std::string>> answers;
    bool accepted;
    std::string result;  // the directory text afterwards
    std::vector<std::pair<int, std::string>> alerts;
  } cases[] = {
      // Usable at once: empty, the user's own store.
      {fresh, false, {}, true, fresh, {}},
      {own, false, {}, true, own, {}},
      // Missing: made with create, otherwise another one is asked for.
      {missing, false, {}, false, missing, {{1, unusable(missing)}}},
      {missing, false, {{2, fresh}}, true, fresh, {{1, unusable(missing)}}},
      // Only some store files: another directory.
      {mixed, false, {{2, own}}, true, own, {{1, unusable(mixed)}}},
      // Someone else's store: cancel, or choose another directory.
      {tobins, false, {}, false, tobins, {{0, replace}}},
      {tobins, false, {{2, fresh}}, true, fresh, {{0, replace}}},
      {tobins, false, {{2, mixed}, {0, ""}}, false, tobins, {{0, replace}, {1, unusable(mixed)}}},
  };
  for (const Case& c : cases) {
    check_->alerts.clear();
    check_->alertAnswers = c.answers;
    KDR_String directory(c.directory.c_str());
    EXPECT_EQ(db_->CheckStoreDirectory(directory, c.create), c.accepted) << c.directory;
    EXPECT_EQ(std::string(directory.GetBuffer()), c.result) << c.directory;
    EXPECT_EQ(check_->alerts, c.alerts) << c.directory;
  }
  EXPECT_TRUE(CheckDatabase::Has(KDR_String((tobins + "OfflineData").c_str())));

  // Replacing someone else's store removes its files, then takes the
  // directory.
  check_->alerts.clear();
  check_->alertAnswers = {{1, ""}};
  KDR_String directory(tobins.c_str());
  EXPECT_TRUE(db_->CheckStoreDirectory(directory, false));
  EXPECT_EQ(std::string(directory.GetBuffer()), tobins);
  for (const char* name : {"OfflineData", "OfflineIndex", "OfflineParameters"})
    EXPECT_FALSE(CheckDatabase::Has(KDR_String((tobins + name).c_str()))) << name;
  // With create a missing directory is made, private to the user.
  KDR_String made(missing.c_str());
  EXPECT_TRUE(db_->CheckStoreDirectory(made, true));
  struct stat st;
  ASSERT_EQ(stat(missing.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace

namespace {

// On the server only the address-book session lives on the store; a move
// closes and reopens just that one, and the present files go over the
// user's own older store found in the new place.
TEST_F(StoreCheckTest, MoveOnTheServerOverTheUsersOwnStore) {
  StartSignedOn();
  std::string own = dir_ + "own/";
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  db_->CreateLocalStore(KDR_String(own.c_str()));
  std::ofstream(own + "OfflineParameters") << "[LCK]\nmarker = found\n";
  std::ofstream(own + "OfflineTimeZones") << "[MET-1METDST]\nindex = 1\n";
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  std::ofstream(dir_ + "OfflineParameters") << "[LCK]\nmarker = present\n";
  std::ofstream(dir_ + "OfflineTimeZones") << "[MET-1METDST]\nindex = 1\n";
  db_->ABConnectToLST();
  db_->ABSignOn(kMarenId, KDR_String("maren-sample"));
  ASSERT_EQ(db_->GetABSessionState(), KDR_STATE_SIGNED_ON);
  BA_PTR calendar = db_->GetSession();

  KDR_String to(own.c_str());
  EXPECT_EQ(db_->MoveLocalStore(to, false), 1);
  EXPECT_TRUE(check_->alerts.empty());  // the user's own store: no question
  EXPECT_EQ(std::string(db_->GetOfflinePath().GetBuffer()), own);
  EXPECT_NE(Slurp(own + "OfflineParameters").find("present"), std::string::npos);
  EXPECT_FALSE(CheckDatabase::Has(KDR_String((dir_ + "OfflineData").c_str())));
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_EQ(db_->GetSession(), calendar);
  EXPECT_EQ(db_->GetABSessionState(), KDR_STATE_SIGNED_ON);
  EXPECT_NE(db_->GetABSession(), db_->GetSession());
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);
  db_->ABDisconnect();
}

}  // namespace

namespace {

TEST_F(StoreCheckTest, AnOlderStoreIsConvertedAndThenUsed) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  // The version before the current one, its header not yet stamped valid.
  Overwrite(Data(), 44, std::string("A.02.56\0", 8));
  Overwrite(Data(), 40, std::string(4, '\0'));
  EXPECT_EQ(db_->ValidateLocalStore(true), uint32_t(KDR_STORE_OLDER));
  EXPECT_TRUE(db_->CheckLocalStore(false));
  EXPECT_EQ(check_->messages, std::vector<uint16_t>{22412});
  EXPECT_EQ(check_->kinds, std::vector<int>{1});
  EXPECT_EQ(Slurp(Data()).substr(44, 7), "A.03.51");
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);
  db_->Disconnect();
  db_->ConnectToLST();
  db_->SchedBaseOpenForItem(kMarenId, KDR_String("maren-sample"));
  EXPECT_TRUE(db_->IsOffline());
}

}  // namespace

namespace {

TEST_F(StoreCheckTest, DirectoryStatesFollowTheStoreFilesInThem) {
  StartSignedOn();
  struct Case {
    const char* name;
    std::vector<const char*> files;
    int state;
  } cases[] = {
      {"empty", {}, 1},
      {"pair", {"OfflineData", "OfflineIndex"}, 2},
      {"whole", {"OfflineData", "OfflineIndex", "OfflineParameters", "OfflineTimeZones"}, 2},
      {"dataonly", {"OfflineData"}, 4},
      {"profiles", {"OfflineParameters", "OfflineTimeZones"}, 4},
      {"unrelated", {"notes.txt"}, 1},
  };
  for (const Case& c : cases) {
    std::string d = dir_ + c.name + "/";
    ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
    for (const char* f : c.files) std::ofstream(d + f) << "x";
    EXPECT_EQ(db_->GetDirectoryStoreState(KDR_String(d.c_str())), c.state) << c.name;
  }
  // Not a directory at all.
  EXPECT_EQ(db_->GetDirectoryStoreState(KDR_String((dir_ + "missing/").c_str())), 0);
  std::ofstream(dir_ + "plain") << "x";
  EXPECT_EQ(db_->GetDirectoryStoreState(KDR_String((dir_ + "plain").c_str())), 0);
}

}  // namespace

namespace {

// The present directory under another name is the same place: the files
// are neither copied over themselves nor removed.
TEST_F(StoreCheckTest, MoveToThePresentDirectoryUnderAnotherNameKeepsTheStore) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  std::ofstream(dir_ + "OfflineParameters") << "[TIMEZONE]\ndefault = MET-1METDST\n";
  std::ofstream(dir_ + "OfflineTimeZones") << "[MET-1METDST]\nindex = 1\n";
  std::string data = Slurp(Data());
  std::string link = dir_ + "alias";
  ASSERT_EQ(symlink(dir_.c_str(), link.c_str()), 0);
  for (std::string other : {dir_ + "./", link + "/"}) {
    KDR_String to(other.c_str());
    EXPECT_EQ(db_->MoveLocalStore(to, false), 1) << other;
    EXPECT_TRUE(Slurp(Data()) == data) << other;
    EXPECT_TRUE(CheckDatabase::Has(KDR_String(Index().c_str()))) << other;
    EXPECT_TRUE(CheckDatabase::Has(KDR_String((dir_ + "OfflineParameters").c_str()))) << other;
    EXPECT_TRUE(CheckDatabase::Has(KDR_String((dir_ + "OfflineTimeZones").c_str()))) << other;
    EXPECT_EQ(db_->ValidateLocalStore(false), 0u) << other;
  }
}

// A directory whose name the off-line settings cannot hold is refused
// before anything is copied: the store would otherwise be moved to a place
// that nothing names.
TEST_F(StoreCheckTest, MoveToADirectoryTooLongToStoreLeavesTheStore) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  std::string target = dir_;
  while (target.size() <= 1100) {
    target += std::string(100, 'd') + "/";
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  }
  KDR_String to(target.c_str());
  EXPECT_EQ(db_->MoveLocalStore(to, false), 0);
  EXPECT_EQ(std::string(db_->GetOfflinePath().GetBuffer()), dir_);
  EXPECT_TRUE(CheckDatabase::Has(KDR_String(Data().c_str())));
  EXPECT_FALSE(CheckDatabase::Has(KDR_String((target + "OfflineData").c_str())));
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);
}

}  // namespace
