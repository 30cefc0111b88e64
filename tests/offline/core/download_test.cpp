// The download engine against calserver with real store files: its steps
// and captions, the store it installs, what it leaves alone when it is
// cancelled or its install fails, and the questions of its start.
#include <gtest/gtest.h>

#include <crypt.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_List.h"
#include "lib/localstore/ls_queue.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_attach.h"
#include "lib/api/api_event.h"
#include "lib/api/api_task.h"
#include "lib/api/api_signon.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_store.h"
#include "tests/data/report_recorder.h"
#include "offline/core/KDR_Download.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "tests/data/recording_upload.h"
#include "tests/data/store_fixture.h"
#include "tests/offline/core/page_doubles.h"

// The program's calls of crypt_r come here (see CMakeLists.txt): a test
// may make every password hash fail, on whichever thread it is made.
std::atomic<bool> g_failHashes{false};
extern "C" char* __real_crypt_r(const char* phrase, const char* setting, struct crypt_data* data);
extern "C" char* __wrap_crypt_r(const char* phrase, const char* setting, struct crypt_data* data) {
  if (g_failHashes.load()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __real_crypt_r(phrase, setting, data);
}

namespace {

// The engine with its window operations recorded and its file work real.
class TestDownload : public KDR_Download {
 public:
  explicit TestDownload(KDR_Database* db) : KDR_Download(db) {}
  KDR_ProfileBase* OpenParametersProfile(const KDR_String& path) override {
    return m_database->OpenProfile(path);
  }
  void InitProgressDisplay(uint32_t, uint32_t, const KDR_String&, uint32_t, uint32_t,
                           const KDR_String&, uint32_t, uint32_t) override {
    ++inits;
  }
  void UpdateProgressDisplay(uint32_t phaseDone, uint32_t phaseTotal, uint32_t stepDone,
                             uint32_t stepTotal, const KDR_String* operation, uint32_t stepsDone,
                             uint32_t stepCount, const KDR_String* step) override {
    if (step != nullptr) steps.push_back(step->GetBuffer());
    if (operation != nullptr) operations.push_back(operation->GetBuffer());
    lastStepsDone = stepsDone;
    EXPECT_EQ(stepCount, 11u);
    EXPECT_LE(stepDone, stepTotal);
    EXPECT_LE(phaseDone, phaseTotal);
  }
  void RemoveFile(const KDR_String&) override {}
  void UploadChanges(const KDR_UploadFlags& flags) override {
    ++uploads;
    RecordingUpload upload(m_database);
    upload.stopAfter = stopUploadAfter;
    upload.Upload(flags.followPreference != 0, flags.downloadAfter != 0);
  }
  void InstallOfflineFiles() override {
    CreateOfflineDirectory();
    InstallTemporaryFiles();
  }
  void BackupOfflineFiles(bool removeSource) override { CopyOfflineToTemporary(removeSource); }
  void RemoveTemporaryFiles() override { RemoveTemporaryStoreFiles(); }
  void CreateOfflineDirectory() override {
    mkdir(m_database->GetOfflinePath().GetBuffer(), 0700);
    mkdir(m_database->GetDefaultStoreDirectory().GetBuffer(), 0700);
  }
  void SetStepCount() override { m_stepCount = 6; }
  bool AskQuestion(uint16_t id) override {
    questions.push_back(id);
    bool a = answers.empty() ? true : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  bool AskQuestion(const KDR_String& text) override {
    texts.push_back(text.GetBuffer());
    bool a = answers.empty() ? true : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }

  // Runs the work procedure until it ends (or `until` answers true
  // before a call); its last answer.
  int Run(const std::function<bool()>& until = nullptr) {
    int result = 0;
    for (int calls = 0; calls < 100000; ++calls) {
      if (until && until()) return -1;
      result = WorkProc();
      if (result != 0) return result;
    }
    return result;
  }

  std::vector<std::string> steps, operations, texts;
  std::vector<uint16_t> questions;
  std::deque<bool> answers;
  int inits = 0, uploads = 0;
  uint32_t lastStepsDone = 0;
  uint32_t stopUploadAfter = 0;
};

// Temporary files in a directory of the test's own; the store's files are
// looked for on disk.
class DownloadDatabase : public StoreDatabase {
 public:
  using StoreDatabase::StoreDatabase;
  bool DataFileExists() override { return FileCheckingDatabase::Has(GetDataFilePath(false)); }
  bool IndexFileExists() override { return FileCheckingDatabase::Has(GetIndexFilePath(false)); }
  bool ParametersFileExists() override {
    return FileCheckingDatabase::Has(GetParametersFilePath(false));
  }
  bool TimeZonesFileExists() override {
    return FileCheckingDatabase::Has(GetTimeZonesFilePath(false));
  }
  // The rights records copied, as (grantor number, access type).
  void TransferStoreSecurityCopy(const VELAPI_Item& grantor, const VELAPI_xItemId& grantee,
                                 uint32_t accessType) override {
    rights.emplace_back(grantor.ItemKey, accessType);
    StoreDatabase::TransferStoreSecurityCopy(grantor, grantee, accessType);
  }
  std::vector<std::pair<VELAPI_xItemId, uint32_t>> rights;
  // The event numbers of the meeting records written.
  void TransferStoreEventAdd(const VELAPI_Event& record) override {
    events.push_back(record.xEventId.number);
    StoreDatabase::TransferStoreEventAdd(record);
  }
  void TransferStoreInstanceAdd(const VELAPI_EventInstance& record, uint32_t comment) override {
    instances.push_back(record.xInstanceId.xEventId.number);
    StoreDatabase::TransferStoreInstanceAdd(record, comment);
  }
  void TransferStoreAttendAdd(const VELAPI_EventAttendance& record) override {
    attendances.push_back(record.xEvInstAttId.xInstanceId.xEventId.number);
    StoreDatabase::TransferStoreAttendAdd(record);
  }
  void ForgetWrites() { events.clear(), instances.clear(), attendances.clear(); }
  std::vector<uint32_t> events, instances, attendances;
};

class DownloadTest : public StoreTest {
 protected:
  void MakeDatabase() override {
    store_ = download_ = UseDatabase<DownloadDatabase>();
    store_->cacheDirectory = (dir_ + "cache/").c_str();
    // The whole time base: the sample entries lie around the fixed clock.
    KDR_OFFLINE_PREFS prefs = {};
    snprintf(prefs.OfflinePath, sizeof prefs.OfflinePath, "%soffline/", dir_.c_str());
    prefs.DownloadCustom = 0;
    prefs.NeverDownload = 1;
    KDR_OfflinePrefsDlog::StoreOfflinePrefs(db_.get(), prefs);
  }
  std::string Offline(const char* name) { return dir_ + "offline/" + name; }

  // A whole download with the default request; the work procedure's answer.
  int Download(TestDownload& d, KDR_DownloadFlags flags = KDR_DownloadFlags()) {
    d.Start(flags);
    if (d.IsFinished()) return 0;
    return d.Run();
  }

  // The events of the store of the off-line files in the sample week.
  uint32_t StoredEntries() {
    db_->TransferStoreConnect(false);
    BK_LIST raw = Items({kMarenId});
    KDR_List items(raw);
    uint32_t set = 0, count = 0;
    EXPECT_EQ(db_->TransferStoreAttendSelect(0, 0, 0, 44940, 24674700, items, set, count), 0u);
    db_->TransferStoreDisconnect();
    return count;
  }

  // Every report of a run that ended otherwise than expected, for the
  // failure message.
  std::string Reports() const {
    std::string text;
    for (const RecordedReport& r : reports_.reports)
      text += r.file + ":" + std::to_string(r.label) + " code " + std::to_string(r.code) + "; ";
    return text + "last raised " + KDR_Except::s_file + ":" + std::to_string(KDR_Except::s_line);
  }

  StoreDatabase* store_ = nullptr;
  DownloadDatabase* download_ = nullptr;
  ReportRecorder reports_;
};

TEST_F(DownloadTest, ANewStoreIsBuiltStepByStepAndInstalledWhole) {
  StartSignedOn();
  TestDownload d(db_.get());
  ASSERT_EQ(Download(d), 2) << Reports();
  // The step captions from step 2 on; the first is never shown.
  std::vector<std::string> expected;
  for (uint16_t id : {22751, 22752, 22753, 22402, 22403, 22404, 22758, 22646, 22759})
    expected.push_back(KDR_String().LoadString(id).GetBuffer());
  EXPECT_EQ(d.steps, expected);
  EXPECT_EQ(d.lastStepsDone, 9u);
  EXPECT_TRUE(d.IsFinished());
  EXPECT_EQ(d.inits, 1);
  // The four files are in place, no private copy beside them.
  for (const char* f : {"OfflineData", "OfflineIndex", "OfflineParameters", "OfflineTimeZones"})
    EXPECT_FALSE(Slurp(Offline(f)).empty()) << f;
  EXPECT_TRUE(Slurp(Offline(".OfflineData.new")).empty());
  // The temporary store's lock file went with it.
  EXPECT_TRUE(Slurp(dir_ + "cache/OfflineData.lock").empty());
  // The store is Maren's, holds her entries and no queued change.
  VELAPI_xItemId owner = {0, 0};
  KDR_String host, name;
  db_->LocalStoreOwnerGet(owner, host, name);
  EXPECT_EQ(owner.number, kMarenId.number);
  EXPECT_GT(StoredEntries(), 0u);
  EXPECT_FALSE(db_->HasPendingUpload());
  // The server's time-zone section reached the parameters file.
  EXPECT_NE(Slurp(Offline("OfflineParameters")).find("[TIMEZONE]"), std::string::npos);
  // The agendas: Maren alone without an OFFLINEITEMS section.
  ASSERT_EQ(d.GetAgendas().size(), 1u);
  EXPECT_EQ(d.GetAgendas()[0].number, kMarenId.number);
  EXPECT_EQ(d.GetRangeStart(), 44940u);
  EXPECT_EQ(d.GetRangeEnd(), 24674700u);
}

// Tobin may read Maren's agenda: the keys are read from the highest down,
// one that does not scan is passed over, and the user's own agenda is
// there once. An agenda the user may not read stops the download.
TEST_F(DownloadTest, AgendasAreReadFromTheHighestKeyDownAndBadOnesSkipped) {
  Start();
  MakeDatabase();
  SignOn(kTobinId, "tobin-sample");
  KDR_Profile* profile = db_->GetProfile();
  profile->SetSection("OFFLINEITEMS");
  profile->SetULong("grpCount", 3);
  profile->SetString("User1", "301:1");
  profile->SetString("User2", "nonsense");
  profile->SetString("User3", "300:1");
  {
    TestDownload d(db_.get());
    ASSERT_EQ(Download(d), 2) << Reports();
    ASSERT_EQ(d.GetAgendas().size(), 2u);
    EXPECT_EQ(d.GetAgendas()[0].number, kMarenId.number);
    EXPECT_EQ(d.GetAgendas()[1].number, kTobinId.number);
  }
  profile->SetSection("OFFLINEITEMS");
  profile->SetString("User2", "302:1");
  TestDownload refused(db_.get());
  EXPECT_EQ(Download(refused), 1);
  ASSERT_FALSE(reports_.reports.empty());
  EXPECT_EQ(reports_.reports.back().file, "KDR_Download");
  EXPECT_EQ(reports_.reports.back().label, 50);
  EXPECT_EQ(reports_.reports.back().code, 0x13209u);
  EXPECT_FALSE(db_->IsTransferOpen());
}

TEST_F(DownloadTest, ASecondDownloadUpdatesACopyOfTheOwnStore) {
  StartSignedOn();
  {
    TestDownload first(db_.get());
    ASSERT_EQ(Download(first), 2) << Reports();
  }
  uint32_t before = StoredEntries();
  TestDownload second(db_.get());
  ASSERT_EQ(Download(second), 2);
  EXPECT_FALSE(second.CreatesStore());
  EXPECT_TRUE(second.questions.empty());
  EXPECT_EQ(StoredEntries(), before);
}

// A download over the store of an earlier one compares the server's
// records with the store's: an unchanged agenda writes no meeting record,
// and what changed on the server between two downloads arrives (a new
// title, a moved entry, an attendee added and one removed, a new entry)
// with nothing else.
TEST_F(DownloadTest, ADownloadWritesOnlyWhatChangedOnTheServer) {
  StartSignedOn();
  uint32_t today = KDR_DateAndTime::GetTodayStart();
  VELAPI_xEvendId renamed = CreateEntry({kMarenId}, today + 9 * 60, 30, "Renamed");
  VELAPI_xEvendId moved = CreateEntry({kMarenId}, today + 10 * 60, 30, "Moved");
  VELAPI_xEvendId joined = CreateEntry({kMarenId}, today + 11 * 60, 30, "Joined");
  VELAPI_xEvendId untouched = CreateEntry({kMarenId, kTobinId}, today + 12 * 60, 30, "Same");
  VELAPI_xEvendId left = CreateEntry({kMarenId, kTobinId}, today + 13 * 60, 30, "Left");
  {
    TestDownload first(db_.get());
    ASSERT_EQ(Download(first), 2) << Reports();
  }
  uint32_t stored = StoredEntries();
  download_->ForgetWrites();
  {
    TestDownload second(db_.get());
    ASSERT_EQ(Download(second), 2) << Reports();
  }
  EXPECT_TRUE(download_->events.empty());
  EXPECT_TRUE(download_->instances.empty());
  EXPECT_TRUE(download_->attendances.empty());
  EXPECT_EQ(StoredEntries(), stored);

  VELAPI_Event event;
  db_->EventGetByIdRaw(renamed, &event, nullptr, nullptr);
  std::snprintf(event.title, sizeof event.title, "%s", "Renamed on the server");
  db_->EventWrite(event);
  db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{moved, 1}, today + 15 * 60, 45);
  db_->EvInstAttAdd(0, VELAPI_xInstanceId{joined, 1}, kTobinId);
  db_->EventDeleteAttendance(left, 1, kTobinId);
  VELAPI_xEvendId added = CreateEntry({kMarenId}, today + 16 * 60, 30, "Added");
  download_->ForgetWrites();
  {
    TestDownload third(db_.get());
    ASSERT_EQ(Download(third), 2) << Reports();
  }
  auto wrote = [](const std::vector<uint32_t>& written, const VELAPI_xEvendId& id) {
    return std::count(written.begin(), written.end(), id.number) > 0;
  };
  EXPECT_TRUE(wrote(download_->events, renamed));
  EXPECT_TRUE(wrote(download_->instances, moved));
  EXPECT_TRUE(wrote(download_->attendances, moved));
  EXPECT_TRUE(wrote(download_->attendances, joined));
  EXPECT_TRUE(wrote(download_->events, added));
  for (const auto* written : {&download_->events, &download_->instances, &download_->attendances})
    EXPECT_FALSE(wrote(*written, untouched));
  EXPECT_EQ(StoredEntries(), stored + 1);

  db_->TransferStoreConnect(false);
  VELAPI_Event storedEvent;
  VELAPI_EventInstance storedInstance;
  ASSERT_EQ(db_->TransferStoreEvInstGetById(VELAPI_xInstanceId{renamed, 1}, &storedEvent, nullptr,
                                            nullptr),
            0u);
  EXPECT_STREQ(storedEvent.title, "Renamed on the server");
  ASSERT_EQ(db_->TransferStoreEvInstGetById(VELAPI_xInstanceId{moved, 1}, nullptr,
                                            &storedInstance, nullptr),
            0u);
  EXPECT_EQ(storedInstance.start, today + 15 * 60);
  EXPECT_EQ(storedInstance.duration, 45u);
  // The attendee added on the server arrives; the one removed there leaves.
  for (const auto& c : {std::make_pair(joined, 2u), std::make_pair(left, 1u)}) {
    BK_LIST atts = nullptr;
    KDR_AutoList holder(atts);
    ASSERT_EQ(
        db_->TransferStoreEvInstGetById(VELAPI_xInstanceId{c.first, 1}, nullptr, nullptr, &atts),
        0u);
    uint32_t n = 0;
    BK_ListGetElemNum(atts, &n);
    EXPECT_EQ(n, c.second) << c.first.number;
  }
  db_->TransferStoreDisconnect();
}

// Cancelled in the middle of the meetings step: the off-line files stay
// byte for byte, their queued changes with them.
TEST_F(DownloadTest, ACancelInTheMeetingsStepLeavesTheOffLineFilesAlone) {
  StartSignedOn();
  {
    TestDownload first(db_.get());
    ASSERT_EQ(Download(first), 2) << Reports();
  }
  std::string data = Slurp(Offline("OfflineData"));
  std::string index = Slurp(Offline("OfflineIndex"));
  TestDownload d(db_.get());
  d.Start(KDR_DownloadFlags());
  ASSERT_FALSE(d.IsFinished());
  EXPECT_EQ(d.Run([&] { return d.GetStep() == 6; }), -1);
  d.WorkProc();  // one slice of the meetings step
  d.AbortDownload();
  EXPECT_FALSE(db_->IsTransferOpen());
  EXPECT_EQ(Slurp(Offline("OfflineData")), data);
  EXPECT_EQ(Slurp(Offline("OfflineIndex")), index);
  EXPECT_TRUE(Slurp(dir_ + "cache/OfflineData").empty());
  EXPECT_TRUE(Slurp(dir_ + "cache/OfflineData.lock").empty());
}

TEST_F(DownloadTest, AnInstallFailingOnItsThirdFileKeepsAllFourOldFiles) {
  StartSignedOn();
  {
    TestDownload first(db_.get());
    ASSERT_EQ(Download(first), 2) << Reports();
  }
  const char* files[] = {"OfflineParameters", "OfflineTimeZones", "OfflineData", "OfflineIndex"};
  std::vector<std::string> old;
  for (const char* f : files) old.push_back(Slurp(Offline(f)));
  TestDownload d(db_.get());
  d.Start(KDR_DownloadFlags());
  ASSERT_EQ(d.Run([&] { return d.GetStep() == 9 && d.IsStepComplete(); }), -1);
  // The new data file (the third to install) is gone before the clean-up.
  ASSERT_EQ(std::remove((dir_ + "cache/OfflineData").c_str()), 0);
  EXPECT_EQ(d.WorkProc(), 1);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Slurp(Offline(files[i])), old[i]) << files[i];
    EXPECT_TRUE(Slurp(Offline((std::string(".") + files[i] + ".new").c_str())).empty());
  }
  EXPECT_TRUE(reports_.HasError("CMotifDownload", 100));
  EXPECT_FALSE(db_->IsTransferOpen());
}

// Start over the store found in the off-line directory.
TEST_F(DownloadTest, StartDecidesWhetherAndHowToDownload) {
  struct Case {
    const char* name;
    VELAPI_xItemId owner;  // the store's owner
    const char* host;      // its host; null: this run's
    uint32_t askOtherOwner;
    bool answer;
    bool finished, createStore;
    size_t questions;
  } cases[] = {
      {"own store", kMarenId, nullptr, 1, true, false, false, 0},
      {"another's, declined", kTobinId, nullptr, 1, false, true, true, 1},
      {"another's, accepted", kTobinId, nullptr, 1, true, false, true, 1},
      {"another's, not asked", kTobinId, nullptr, 0, false, false, true, 0},
      {"another server's", kMarenId, "elsewhere", 1, false, true, true, 1},
      {"made off-line", kMarenId, "Off-line", 1, false, false, true, 0},
  };
  StartSignedOn();
  for (const Case& c : cases) {
    {
      TestDownload first(db_.get());
      ASSERT_EQ(Download(first), 2) << c.name;
    }
    if (c.owner.number != kMarenId.number || c.host != nullptr) {
      // A store of that owner and host in place of the downloaded one.
      KDR_String host = c.host != nullptr ? KDR_String(c.host) : db_->GetHost();
      ASSERT_EQ(::LST_Create(Offline("OfflineData").c_str(), Offline("OfflineIndex").c_str()), 0u);
      db_->TransferStoreConnect(false);
      VELAPI_Item record;
      db_->ItemGetById(c.owner, record);
      ASSERT_EQ(::LST_ItemAddOrUpdate(db_->GetTransferSession(), 0, &record), 0u);
      VELAPI_xItemId owner = c.owner;
      ASSERT_EQ(::LST_OwnerSet(db_->GetTransferSession(), &owner, host.GetBuffer()), 0u);
      db_->TransferStoreStampValid();
      db_->TransferStoreDisconnect();
    }
    {
      TestDownload d(db_.get());
      d.answers = {c.answer};
      KDR_DownloadFlags flags;
      flags.askOtherOwner = c.askOtherOwner;
      d.Start(flags);
      EXPECT_EQ(d.IsFinished(), c.finished) << c.name;
      EXPECT_EQ(d.CreatesStore(), c.createStore) << c.name;
      EXPECT_EQ(d.texts.size() + d.questions.size(), c.questions) << c.name;
      if (!d.IsFinished()) {
        EXPECT_EQ(d.Run(), 2) << c.name;
      }
    }
    // Every hold was released once, whichever way the start went.
    EXPECT_TRUE(db_->IsRefreshAllowed()) << c.name;
    EXPECT_TRUE(db_->AreRemindersAllowed()) << c.name;
  }
}

// The old store's password against this run's: the user is asked before
// the new store is stamped, and the answer decides which one it keeps. No
// password text is ever read.
TEST_F(DownloadTest, PasswordsAreSynchronisedAsTheUserAnswers) {
  struct Case {
    const char* name;
    const char* oldPassword;  // null: the old store needs none
    bool answer;
    bool asked;
    bool needsPassword;    // the new store's owner
    bool takesThisRunsPassword;
  } cases[] = {
      {"same password", "maren-sample", true, false, true, true},
      {"differs, Yes", "Old-Pass-1", true, true, true, true},
      {"differs, No", "Old-Pass-1", false, true, true, false},
      {"none, Yes", nullptr, true, true, true, true},
      {"none, No", nullptr, false, true, false, true},
  };
  StartSignedOn();
  for (const Case& c : cases) {
    {
      TestDownload first(db_.get());
      ASSERT_EQ(Download(first), 2) << Reports();
    }
    db_->TransferStoreConnect(false);
    db_->TransferStoreSignOn(kMarenId);
    if (c.oldPassword == nullptr) {
      db_->TransferStoreSetNoPassword(kMarenId, KDR_String("maren-sample"));
    } else if (std::string(c.oldPassword) != "maren-sample") {
      db_->TransferStorePasswordChange(kMarenId, KDR_String("maren-sample"),
                                       KDR_String(c.oldPassword), true);
    }
    db_->TransferStoreDisconnect();

    TestDownload d(db_.get());
    d.answers = {c.answer};
    ASSERT_EQ(Download(d), 2) << c.name << " " << Reports();
    bool asked = false;
    for (uint16_t q : d.questions) asked = asked || q == 22795;
    EXPECT_EQ(asked, c.asked) << c.name;
    db_->TransferStoreConnect(false);
    EXPECT_EQ(db_->TransferStoreIsPasswordRequired(kMarenId), c.needsPassword) << c.name;
    bool signedOn = true;
    try {
      db_->TransferStoreSignOn(kMarenId);
    } catch (int) {
      signedOn = false;
    }
    if (c.needsPassword) {
      EXPECT_EQ(signedOn, c.takesThisRunsPassword) << c.name;
    }
    db_->TransferStoreDisconnect();
    // Start every case from a store of this run's password again.
    ASSERT_EQ(std::remove(Offline("OfflineData").c_str()), 0);
    ASSERT_EQ(std::remove(Offline("OfflineIndex").c_str()), 0);
  }
}

// The new store's password hash is made while the server's records are
// read and written at the first sign-on (step 9). The installed store
// takes this run's password and no other; a hash that cannot be made
// fails the download as it always did (nothing installed); a download
// cancelled while the hash is being made leaves nothing behind.
TEST_F(DownloadTest, TheNewStoresPasswordHashIsMadeBesideTheRecords) {
  StartSignedOn();
  struct Case {
    const char* name;
    bool failHash, cancelInMeetings;
    int result;
    uint32_t step;  // where the work procedure stopped
    uint32_t code;  // the one report's code; 0: no report
  } cases[] = {
      {"hash fails", true, false, 1, 9, 0x1367B},
      {"cancelled", false, true, -1, 6, 0},
      {"completed", false, false, 2, KDR_Download::kFinished, 0},
  };
  for (const Case& c : cases) {
    reports_.reports.clear();
    g_failHashes = c.failHash;
    int result = 0;
    uint32_t step = 0;
    {
      TestDownload d(db_.get());
      d.Start(KDR_DownloadFlags());
      ASSERT_FALSE(d.IsFinished()) << c.name;
      ASSERT_TRUE(d.CreatesStore()) << c.name;
      result = d.Run([&] { return c.cancelInMeetings && d.GetStep() == 6; });
      if (result == -1) {
        d.WorkProc();
        d.AbortDownload();
      }
      step = d.GetStep();
    }
    g_failHashes = false;
    EXPECT_EQ(result, c.result) << c.name << " " << Reports();
    EXPECT_EQ(step, c.step) << c.name;
    if (c.code == 0) {
      EXPECT_TRUE(reports_.reports.empty()) << c.name << " " << Reports();
    } else {
      ASSERT_EQ(reports_.reports.size(), 1u) << c.name << " " << Reports();
      EXPECT_EQ(reports_.reports[0].file, "KDR_Download");
      EXPECT_EQ(reports_.reports[0].label, 50);
      EXPECT_EQ(reports_.reports[0].code, c.code);
    }
    EXPECT_FALSE(db_->IsTransferOpen()) << c.name;
    if (c.result != 2) {
      EXPECT_TRUE(Slurp(Offline("OfflineData")).empty()) << c.name;
      EXPECT_TRUE(Slurp(Offline("OfflineIndex")).empty()) << c.name;
      continue;
    }
    db_->TransferStoreConnect(false);
    EXPECT_TRUE(db_->TransferStoreIsPasswordRequired(kMarenId));
    EXPECT_NO_THROW(db_->TransferStoreSignOn(kMarenId)) << Reports();
    BA_PTR session = db_->GetTransferSession();
    VELAPI_xItemId maren = kMarenId;
    EXPECT_NE(::SchedBaseOpenForItem(session, &maren, "maren-other", 1), 0u);
    EXPECT_EQ(::SchedBaseOpenForItem(session, &maren, "MAREN-SAMPLE", 1), 0u);
    VELAPI_Item owner;
    ASSERT_EQ(::LST_ItemGetById(session, &maren, &owner), 0u);
    EXPECT_EQ(owner.texts[0], 0);  // never kept as text
    db_->TransferStoreDisconnect();
  }
}

// The period of a download with its own window: today's start less the
// period before, up to the whole of the last day after; a window that
// would run past an end of the time base keeps that end.
TEST_F(DownloadTest, ThePeriodEndsFollowTheWindowWithinTheTimeBase) {
  struct Case {
    uint16_t fromValue;
    uint32_t fromPeriod;
    uint16_t toValue;
    uint32_t toPeriod;
    bool startAtBase, endAtBase;
  } cases[] = {
      {1, 0, 1, 0, false, false},
      {2, 1, 3, 2, false, false},
      {65535, 3, 1, 0, true, false},
      {1, 0, 65535, 3, false, true},
      {400, 3, 0, 0, true, false},
  };
  StartSignedOn();
  for (const Case& c : cases) {
    KDR_OFFLINE_PREFS prefs = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
    prefs.DownloadCustom = 1;
    prefs.FromValue = c.fromValue;
    prefs.FromPeriod = c.fromPeriod;
    prefs.ToValue = c.toValue;
    prefs.ToPeriod = c.toPeriod;
    KDR_OfflinePrefsDlog::StoreOfflinePrefs(db_.get(), prefs);
    TestDownload d(db_.get());
    d.Start(KDR_DownloadFlags());
    ASSERT_EQ(d.WorkProc(), 0);
    uint32_t today = KDR_DateAndTime::GetTodayStart();
    uint32_t before = KDR_OfflinePrefsDlog::PeriodToMinutes(c.fromValue, c.fromPeriod);
    uint32_t after = KDR_OfflinePrefsDlog::PeriodToMinutes(c.toValue, c.toPeriod);
    EXPECT_EQ(d.GetRangeStart(), c.startAtBase ? 44940u : today - before) << c.fromValue;
    EXPECT_EQ(d.GetRangeEnd(), c.endAtBase ? 24674700u : today + after + 1440) << c.toValue;
  }
}

// The address book works on the store's files while the user is on-line:
// after a download replaced them, what it writes lands in the new files.
TEST_F(DownloadTest, TheAddressBookFollowsTheInstalledStore) {
  StartSignedOn();
  {
    TestDownload first(db_.get());
    ASSERT_EQ(Download(first), 2) << Reports();
  }
  db_->ABConnectToLST();
  db_->ABSignOn(kMarenId, KDR_String("maren-sample"));
  {
    TestDownload second(db_.get());
    ASSERT_EQ(Download(second), 2) << Reports();
  }
  ASSERT_TRUE(db_->IsABOpen());
  VELAPI_AddressBook book = {};
  book.type = 1;
  std::strcpy(book.name, "After the download");
  VELAPI_xAddressBookId id = {};
  ASSERT_EQ(::AddressBookCreate(db_->GetABSession(), 0, &id, &book), 0u);
  db_->ABDisconnect();
  db_->TransferStoreConnect(false);
  VELAPI_AddressBook stored;
  EXPECT_EQ(::AddressBookGetById(db_->GetTransferSession(), 0, &id, &stored), 0u);
  EXPECT_STREQ(stored.name, "After the download");
  db_->TransferStoreDisconnect();
}

// Groups as the setting chooses them: the listed ones (a key that does not
// scan passed over), all readable ones, or none; their members are among
// the people the download fetches.
TEST_F(DownloadTest, GroupsAreTakenAsTheSettingChooses) {
  struct Case {
    uint32_t choice;
    bool personal, team;
  } cases[] = {{2, true, false}, {1, true, true}, {0, false, false}};
  StartSignedOn();
  KDR_Profile* profile = db_->GetProfile();
  profile->SetSection("OFFLINEGROUPS");
  profile->SetULong("grpCount", 2);
  profile->SetString("Grp1", "2:1");
  profile->SetString("Grp2", "not a group");
  for (const Case& c : cases) {
    KDR_OFFLINE_PREFS prefs = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
    prefs.DownloadGroupsSel = c.choice;
    KDR_OfflinePrefsDlog::StoreOfflinePrefs(db_.get(), prefs);
    std::remove(Offline("OfflineData").c_str());
    std::remove(Offline("OfflineIndex").c_str());
    TestDownload d(db_.get());
    ASSERT_EQ(Download(d), 2) << c.choice << " " << Reports();
    bool tobin = false, room = false;
    for (const VELAPI_xItemId& p : d.GetPeople()) {
      tobin = tobin || p.number == kTobinId.number;
      room = room || p.number == kRoomId.number;
    }
    if (c.personal) {
      EXPECT_TRUE(tobin && room) << c.choice;
    }
    db_->TransferStoreConnect(false);
    VELAPI_Group group;
    EXPECT_EQ(db_->TransferStoreGroupGet(VELAPI_xGroupId{2, 1}, group) == 0, c.personal)
        << c.choice;
    EXPECT_EQ(db_->TransferStoreGroupGet(VELAPI_xGroupId{1, 1}, group) == 0, c.team) << c.choice;
    db_->TransferStoreDisconnect();
  }
}

// What the preferences dialog's pages keep is what the next download
// takes: Tobin adds Maren's agenda through the search and keeps the public
// Planning group with "Select Groups"; OK writes both lists and the block.
TEST_F(DownloadTest, TheListsOfThePreferencesPagesAreDownloaded) {
  Start();
  MakeDatabase();
  SignOn(kTobinId, "tobin-sample");
  {
    KDR_OfflinePrefsDlog dialog(db_.get());
    TestPeoplePage people(db_.get());
    TestGroupsPage groups(db_.get());
    people.Init();
    groups.Init();
    people.search = [&](KDR_ItemMap& chosen) {
      VELAPI_Item record;
      db_->ItemGetById(kMarenId, record);
      chosen.Add(kMarenId, record);
      return true;
    };
    people.AddFromSearch();
    dialog.LoadPage(&groups);
    groups.choice = 2;
    groups.OnSelectionChanged();
    groups.isPublic = true;
    groups.OnFilterChanged();
    ASSERT_EQ(groups.list.Texts(), std::vector<std::string>{"Planning"});
    ASSERT_TRUE(dialog.StorePage(&people));
    ASSERT_TRUE(dialog.StorePage(&groups));
    people.Save();
    groups.Save();
    dialog.SavePrefs();
  }
  EXPECT_EQ(KDR_OfflinePrefsDlog::GetOfflinePrefs()->DownloadGroupsSel, 2u);
  TestDownload d(db_.get());
  ASSERT_EQ(Download(d), 2) << Reports();
  // The keys are read from the highest down: User2 (Tobin) first.
  ASSERT_EQ(d.GetAgendas().size(), 2u);
  EXPECT_EQ(d.GetAgendas()[0].number, kTobinId.number);
  EXPECT_EQ(d.GetAgendas()[1].number, kMarenId.number);
  db_->TransferStoreConnect(false);
  VELAPI_Group group;
  EXPECT_EQ(db_->TransferStoreGroupGet(VELAPI_xGroupId{1, 1}, group), 0u);
  EXPECT_STREQ(group.name, "Planning");
  db_->TransferStoreDisconnect();
  // Its members came along with it.
  bool ilse = false;
  for (const VELAPI_xItemId& p : d.GetPeople()) ilse = ilse || p.number == kIlseId.number;
  EXPECT_TRUE(ilse);
}

// Step 9: entries the server deleted leave the store, inside the next
// download's period or outside it; one outside the period that the server
// still has stays.
TEST_F(DownloadTest, RecordsTheServerNoLongerHasAreRemoved) {
  StartSignedOn();
  uint32_t today = KDR_DateAndTime::GetTodayStart();
  VELAPI_xEvendId near = CreateEntry({kMarenId}, today + 9 * 60, 30, "Near");
  VELAPI_xEvendId far = CreateEntry({kMarenId}, today + 90 * 1440, 30, "Far");
  VELAPI_xEvendId kept = CreateEntry({kMarenId}, today + 91 * 1440, 30, "Kept");
  {
    TestDownload first(db_.get());
    ASSERT_EQ(Download(first), 2) << Reports();
  }
  db_->EventDeleteById(near);
  db_->EventDeleteById(far);
  // The second download takes a week around today only.
  KDR_OFFLINE_PREFS prefs = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  prefs.DownloadCustom = 1;
  prefs.FromValue = prefs.ToValue = 1;
  prefs.FromPeriod = prefs.ToPeriod = 1;
  KDR_OfflinePrefsDlog::StoreOfflinePrefs(db_.get(), prefs);
  {
    TestDownload second(db_.get());
    ASSERT_EQ(Download(second), 2) << Reports();
  }
  db_->TransferStoreConnect(false);
  struct Case {
    VELAPI_xEvendId id;
    bool stored;
  } cases[] = {{near, false}, {far, false}, {kept, true}};
  for (const Case& c : cases) {
    VELAPI_EventInstance inst;
    EXPECT_EQ(db_->TransferStoreEvInstGetById(VELAPI_xInstanceId{c.id, 1}, nullptr, &inst,
                                              nullptr) == 0,
              c.stored)
        << c.id.number;
  }
  db_->TransferStoreDisconnect();
}

// A long text is kept to 32,768 bytes with its terminator.
TEST_F(DownloadTest, LongTextsAreCutToTheStoresSize) {
  StartSignedOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kSampleWeek + 3 * 1440 + 600, 30, "Long");
  std::string text(40000, 'x');
  db_->EvInstCommentReplace(VELAPI_xInstanceId{id, 1}, KDR_String(text.c_str()));
  TestDownload d(db_.get());
  ASSERT_EQ(Download(d), 2) << Reports();
  db_->TransferStoreConnect(false);
  std::vector<char> buffer(50000, '\0');
  uint32_t length = 0;
  VELAPI_xInstanceId inst = {id, 1};
  ASSERT_EQ(::EvInstCommentGet(db_->GetTransferSession(), 0, &inst, buffer.data(),
                               static_cast<uint32_t>(buffer.size()), &length),
            0u);
  EXPECT_EQ(std::string(buffer.data()).size(), 32767u);
  db_->TransferStoreDisconnect();
}

// A store made off-line is rebuilt from new files: its address books and
// their entries, with an entry's long text, come along into the new store.
TEST_F(DownloadTest, AStoreMadeOfflineKeepsItsAddressBooks) {
  StartSignedOn();
  ASSERT_EQ(mkdir((dir_ + "offline").c_str(), 0700), 0);
  ASSERT_EQ(::LST_Create(Offline("OfflineData").c_str(), Offline("OfflineIndex").c_str()), 0u);
  db_->TransferStoreConnect(false);
  VELAPI_Item record;
  db_->ItemGetById(kMarenId, record);
  std::strcpy(record.texts, "maren-sample");  // the store keeps its hash
  ASSERT_EQ(::LST_ItemAddOrUpdate(db_->GetTransferSession(), 0, &record), 0u);
  VELAPI_xItemId owner = kMarenId;
  ASSERT_EQ(::LST_OwnerSet(db_->GetTransferSession(), &owner, "Off-line"), 0u);
  db_->TransferStoreSignOn(kMarenId);
  VELAPI_AddressBook book = {};
  book.type = 1;
  book.owner = kMarenId;
  std::strcpy(book.name, "Made off-line");
  VELAPI_xAddressBookId bookId = {};
  ASSERT_EQ(::AddressBookCreate(db_->GetTransferSession(), 0, &bookId, &book), 0u);
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  entry.xAddressBookId = bookId;
  entry.xItemId = kMarenId;
  std::strcpy(entry.last_name, "Ferreira");
  VELAPI_xFHId entryId = {};
  ASSERT_EQ(::ABEntryCreate(db_->GetTransferSession(), 0, &entry, nullptr, &entryId), 0u);
  char note[] = "Met at the harbour office";
  uint32_t reference = 0;
  ASSERT_EQ(::ABEntryStreamReplace(db_->GetTransferSession(), 0, AB_STREAM_GENERAL, &entryId,
                                   note, &reference),
            0u);
  db_->TransferStoreStampValid();
  db_->TransferStoreDisconnect();

  TestDownload d(db_.get());
  ASSERT_EQ(Download(d), 2) << Reports();
  EXPECT_TRUE(d.CreatesStore());
  db_->TransferStoreConnect(false);
  db_->TransferStoreSignOn(kMarenId);
  VELAPI_AddressBook storedBook;
  ASSERT_EQ(::AddressBookGetById(db_->GetTransferSession(), 0, &bookId, &storedBook), 0u);
  EXPECT_STREQ(storedBook.name, "Made off-line");
  VELAPI_AddressBookEntry storedEntry;
  ASSERT_EQ(::ABEntryGetById(db_->GetTransferSession(), 0, 0, &entryId, &storedEntry), 0u);
  EXPECT_STREQ(storedEntry.last_name, "Ferreira");
  char text[64] = {};
  uint32_t length = 0;
  EXPECT_EQ(::ABEntryStreamGet(db_->GetTransferSession(), 0, AB_STREAM_GENERAL, &entryId, text,
                               sizeof text, &length),
            0u);
  EXPECT_STREQ(text, note);
  // The new store is Maren's on this server.
  VELAPI_xItemId storeOwner = {0, 0};
  char host[65] = {};
  ASSERT_EQ(::LST_OwnerGet(db_->GetTransferSession(), &storeOwner, host, sizeof host), 0u);
  EXPECT_STRNE(host, "Off-line");
  db_->TransferStoreDisconnect();
}

// The sample with people 1000 to 1000 + n - 1 and lines added.
std::string SampleWithPeople(int n, const std::string& lines) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ostringstream out;
  out << in.rdbuf();
  for (int p = 0; p < n; ++p)
    out << "item\tid=" << 1000 + p << ":1\tclass=2\tsurname=Crowd" << p
        << "\tgiven=Person\tinitials=\tunit1=Planning\torganisation=Quorvane Sample Works"
           "\tcountry=DE\tphone=\tjob_title=\tpassword=\tzone=MET-1METDST\tzone_index=0\n";
  out << lines;
  return out.str();
}

// An event of Maren's: its instances one day apart from `start`, each with
// Maren and `others` of the crowd from `first` on.
std::string CrowdEvent(uint32_t number, uint32_t cls, int instances, int others, int first,
                       uint32_t start) {
  std::ostringstream out;
  out << "event\tid=" << number << ":1\towner=300:1\tclass=" << cls
      << "\tlevel=0\tpriority=2\ttitle=Crowd " << number << "\n";
  for (int i = 1; i <= instances; ++i) {
    uint32_t at = start + (i - 1) * 1440;
    out << "instance\tevent=" << number << ":1\tnumber=" << i << "\tstart=" << at
        << "\tduration=30\tlocation=\n";
    for (int p = -1; p < others; ++p)
      out << "attendance\tevent=" << number << ":1\tinstance=" << i
          << "\tattendee=" << (p < 0 ? 300 : 1000 + first + p) << ":1\tstart=" << at
          << "\tduration=30\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
  }
  return out.str();
}

// Attendances come in batches by attendee counts; an event too large for
// a batch is read whole, and a holiday brings only the agendas' own
// attendances: every attendance of the agenda's meetings reaches the
// store, none of the holiday's other people.
TEST_F(DownloadTest, AttendancesOfBatchesLargeEventsAndHolidays) {
  const uint32_t day = kSampleWeek + 7 * 1440 + 600;
  // A small event and a large one fill one batch: the small one's
  // instances are read apart, the large one whole by its id.
  std::string lines = CrowdEvent(9001, 0, 1, 5, 0, day) +
                      CrowdEvent(9002, 0, 3, 699, 0, day + 60) +   // 2,100 counts
                      CrowdEvent(9003, 0, 3, 299, 0, day + 120) +  // 900: one batch
                      CrowdEvent(9004, 0, 1, 10, 700, day + 180) +
                      CrowdEvent(9005, 1, 2, 40, 0, day + 240);  // a holiday
  server_.reset(new CalServer({"--clock", std::to_string(kClock)}));
  std::ofstream(server_->DataFile()) << SampleWithPeople(710, lines);
  ASSERT_TRUE(server_->Start());
  profile_.reset(new CMotifProfile(KDR_String(server_->Profile(false, "").c_str())));
  MakeDatabase();
  SignOn();
  TestDownload d(db_.get());
  ASSERT_EQ(Download(d), 2) << Reports();

  db_->TransferStoreConnect(false);
  struct Case {
    uint32_t event;
    uint16_t instances;
    uint32_t attendances;  // of each instance in the store
  } cases[] = {{9001, 1, 6}, {9002, 3, 700}, {9003, 3, 300}, {9004, 1, 11}, {9005, 2, 1}};
  for (const Case& c : cases) {
    for (uint16_t i = 1; i <= c.instances; ++i) {
      BK_LIST atts = nullptr;
      KDR_AutoList holder(atts);
      VELAPI_xInstanceId id = {{c.event, 1}, i};
      ASSERT_EQ(db_->TransferStoreEvInstGetById(id, nullptr, nullptr, &atts), 0u) << c.event;
      uint32_t n = 0;
      BK_ListGetElemNum(atts, &n);
      EXPECT_EQ(n, c.attendances) << c.event << "/" << i;
    }
  }
  db_->TransferStoreDisconnect();
}

// A repeating holiday: every downloaded date carries the agenda's own
// attendance as the server has it (the answers differ from date to date),
// none of the other people's, and a second download keeps them all. The
// holiday is Tobin's: each date is open to Maren through her attendance.
TEST_F(DownloadTest, EveryDateOfAHolidayKeepsTheAgendasAttendance) {
  const uint32_t day = kSampleWeek + 7 * 1440 + 600;
  std::ostringstream lines;
  lines << "event\tid=9010:1\towner=301:1\tclass=1\tlevel=0\tpriority=2\ttitle=Harbour Day\n";
  const char* replies[] = {"0,0,1,1,0,1,0,0", "0,0,1,0,0,1,0,0", "0,0,0,0,0,1,0,0"};
  for (int i = 1; i <= 3; ++i) {
    uint32_t at = day + (i - 1) * 7 * 1440;
    lines << "instance\tevent=9010:1\tnumber=" << i << "\tstart=" << at
          << "\tduration=1440\tlocation=Quay\n";
    for (int p = -1; p < 3; ++p)
      lines << "attendance\tevent=9010:1\tinstance=" << i
            << "\tattendee=" << (p < 0 ? 300 : 1000 + p) << ":1\tstart=" << at
            << "\tduration=1440\treminder=0,0\tflags=0\treply="
            << (p < 0 ? replies[i - 1] : "0,0,1,1,0,1,0,0") << "\n";
  }
  server_.reset(new CalServer({"--clock", std::to_string(kClock)}));
  std::ofstream(server_->DataFile()) << SampleWithPeople(3, lines.str());
  ASSERT_TRUE(server_->Start());
  profile_.reset(new CMotifProfile(KDR_String(server_->Profile(false, "").c_str())));
  MakeDatabase();
  SignOn();

  auto check = [&](const char* run) {
    for (uint16_t i = 1; i <= 3; ++i) {
      VELAPI_xInstanceId id = {{9010, 1}, i};
      BK_LIST serverAtts = nullptr;
      KDR_AutoList serverHolder(serverAtts);
      db_->EvInstGetById(id, nullptr, nullptr, &serverAtts);
      VELAPI_EventAttendance mine = {};
      bool found = false;
      VELAPI_xEvInstAttId key;
      VELAPI_EventAttendance a;
      for (uint32_t c = BK_ListGetFirst(serverAtts, &key, &a); c == 0;
           c = BK_ListGetNext(serverAtts, &key, &a))
        if (a.xEvInstAttId.xItemId.number == kMarenId.number) mine = a, found = true;
      ASSERT_TRUE(found) << run << " " << i;

      db_->TransferStoreConnect(false);
      BK_LIST atts = nullptr;
      KDR_AutoList holder(atts);
      VELAPI_EventInstance stored;
      ASSERT_EQ(db_->TransferStoreEvInstGetById(id, nullptr, &stored, &atts), 0u) << run << i;
      // Her attendance opens the date to her: its place is not withheld.
      EXPECT_STREQ(stored.location, "Quay") << run << " date " << i;
      uint32_t n = 0;
      BK_ListGetElemNum(atts, &n);
      EXPECT_EQ(n, 1u) << run << " date " << i;
      if (n == 1 && BK_ListGetFirst(atts, &key, &a) == 0) {
        EXPECT_EQ(a.xEvInstAttId.xItemId.number, kMarenId.number) << run << " date " << i;
        EXPECT_EQ(std::memcmp(a.reply, mine.reply, sizeof a.reply), 0) << run << " date " << i;
        EXPECT_EQ(a.start, mine.start) << run << " date " << i;
      }
      db_->TransferStoreDisconnect();
    }
  };
  {
    TestDownload first(db_.get());
    ASSERT_EQ(Download(first), 2) << Reports();
  }
  check("first");
  {
    TestDownload second(db_.get());
    ASSERT_EQ(Download(second), 2) << Reports();
  }
  check("second");
}

// The rights the people grant the user: first the node's own record of
// type 7, then for each person, types 1, 6, 2, 5 and 3 in this order: a
// new or changed person once, an unchanged one above item 255 at each of
// its occurrences (the user's own record, unchanged since the store was
// made, among them); the node's own items copy none.
TEST_F(DownloadTest, RightsRecordsAreCopiedInTheirOrder) {
  StartSignedOn();
  using Rights = std::vector<std::pair<VELAPI_xItemId, uint32_t>>;
  auto of = [](const Rights& all, const VELAPI_xItemId& who) {
    std::vector<uint32_t> types;
    for (const auto& r : all)
      if (r.first.number == who.number && r.first.node == who.node) types.push_back(r.second);
    return types;
  };
  const std::vector<uint32_t> order = {1, 6, 2, 5, 3};
  {
    TestDownload first(db_.get());
    ASSERT_EQ(Download(first), 2) << Reports();
  }
  ASSERT_FALSE(download_->rights.empty());
  EXPECT_EQ(download_->rights.front().first.number, 1u);
  EXPECT_EQ(download_->rights.front().second, 7u);
  EXPECT_EQ(of(download_->rights, kTobinId), order);
  EXPECT_EQ(of(download_->rights, kRoomId), order);
  auto repeats = [&](const std::vector<uint32_t>& types) {
    if (types.empty() || types.size() % order.size() != 0) return false;
    for (size_t i = 0; i < types.size(); ++i)
      if (types[i] != order[i % order.size()]) return false;
    return true;
  };
  EXPECT_TRUE(repeats(of(download_->rights, kMarenId)));
  EXPECT_EQ(of(download_->rights, VELAPI_xItemId{1, 1}), std::vector<uint32_t>{7});

  download_->rights.clear();
  {
    TestDownload second(db_.get());
    ASSERT_EQ(Download(second), 2) << Reports();
  }
  EXPECT_EQ(of(download_->rights, kTobinId), order);
  // Once as an agenda, once among the people the records name.
  EXPECT_EQ(of(download_->rights, kMarenId).size(), 2 * order.size());
  EXPECT_TRUE(repeats(of(download_->rights, kMarenId)));
}

}  // namespace

// A downloaded entry is stored as the server holds it, so that a change
// made to it off-line is not taken for a change on the server.
TEST_F(DownloadTest, EntriesAreStoredAsTheServerHoldsThem) {
  StartSignedOn();
  const uint32_t day = kSampleWeek + 2 * 1440;
  VELAPI_xEvendId alone = CreateEntry({kMarenId}, day + 8 * 60, 30, "Alone");
  VELAPI_xEvendId meeting = CreateEntry({kMarenId, kTobinId}, day + 9 * 60, 30, "Meeting");
  VELAPI_xEvendId noted = CreateEntry({kMarenId}, day + 10 * 60, 30, "Noted");
  db_->EvInstCommentReplace(VELAPI_xInstanceId{noted, 1}, KDR_String("Bring the plans"));
  VELAPI_Task task;
  db_->TaskSetNull(task);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Order paper");
  task.must_start_time = day + 8 * 60;
  task.due_time = day + 20 * 60;
  VELAPI_xTaskId taskId = db_->TaskCreate(task);
  TestDownload d(db_.get());
  ASSERT_EQ(Download(d), 2) << Reports();
  for (const VELAPI_xEvendId& id : {alone, meeting, noted}) {
    SCOPED_TRACE(id.number);
    VELAPI_Event server, local;
    VELAPI_EventInstance serverInst, localInst;
    db_->EvInstGetById(VELAPI_xInstanceId{id, 1}, &server, &serverInst, nullptr);
    db_->TransferStoreConnect(false);
    ASSERT_EQ(db_->TransferStoreEvInstGetById(VELAPI_xInstanceId{id, 1}, &local, &localInst,
                                              nullptr),
              0u);
    db_->TransferStoreDisconnect();
    EXPECT_EQ(LsRecordCheckSum(LSTKEY_EVENT, &local), LsRecordCheckSum(LSTKEY_EVENT, &server));
    EXPECT_EQ(LsRecordCheckSum(LSTKEY_INSTANCE, &localInst),
              LsRecordCheckSum(LSTKEY_INSTANCE, &serverInst));
    VELAPI_xEvInstAttId att = {VELAPI_xInstanceId{id, 1}, kMarenId};
    VELAPI_EventAttendance serverAtt, localAtt;
    ASSERT_EQ(::EvInstAttGetById(db_->GetSession(), &att, nullptr, nullptr, &serverAtt), 0u);
    db_->TransferStoreConnect(false);
    ASSERT_EQ(::EvInstAttGetById(db_->GetTransferSession(), &att, nullptr, nullptr, &localAtt),
              0u);
    db_->TransferStoreDisconnect();
    EXPECT_EQ(LsRecordCheckSum(LSTKEY_ATTEND, &localAtt),
              LsRecordCheckSum(LSTKEY_ATTEND, &serverAtt));
  }
  VELAPI_Task server, local;
  ASSERT_EQ(::TaskGetById(db_->GetSession(), 0, &taskId, &server), 0u);
  db_->TransferStoreConnect(false);
  ASSERT_EQ(::TaskGetById(db_->GetTransferSession(), 0, &taskId, &local), 0u);
  db_->TransferStoreDisconnect();
  EXPECT_EQ(LsRecordCheckSum(LSTKEY_TASK, &local), LsRecordCheckSum(LSTKEY_TASK, &server));
}
