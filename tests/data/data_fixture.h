// The data-layer tests' data-access object and fixture: a real calserver,
// a real profile file, and a database whose user-interface operations
// record what they were asked and answer as scripted.
#ifndef QV_TESTS_DATA_DATA_FIXTURE_H
#define QV_TESTS_DATA_DATA_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_Except.h"
#include "tests/data/entry_support.h"
#include "tests/data/report_recorder.h"
#include "tests/lib/api/calserver_admin.h"
#include "tests/lib/api/calserver_launcher.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_tstamp.h"
#include "lib/api/velapi_lists.h"

constexpr VELAPI_xItemId kMarenId = {300, 1};
constexpr VELAPI_xItemId kTobinId = {301, 1};
constexpr VELAPI_xItemId kIlseId = {302, 1};
constexpr VELAPI_xItemId kRubenId = {300, 2};
constexpr VELAPI_xItemId kRoomId = {310, 1};
// The sample week starts Monday 14 December 2026 (minutes since 1991); the
// fixed clock keeps the sample entries where the data file puts them.
constexpr uint32_t kSampleWeek = 18908640;
constexpr uint32_t kClock = kSampleWeek + 600;

class TestDatabase : public KDR_Database {
 public:
  explicit TestDatabase(KDR_Profile* profile)
      : KDR_Database("Quorvane Calendar test", "Linux x86_64", profile) {}

  bool GetDefaultPageForward() override { return false; }
  bool GetDefaultPageBackward() override { return false; }
  // The files opened as the store's profiles, in order.
  KDR_ProfileBase* OpenProfile(const KDR_String& path) override {
    openedProfiles.push_back(path.GetBuffer());
    return KDR_Database::OpenProfile(path);
  }
  KDR_ProfileBase* OpenTextProfile(const KDR_String& path) override {
    openedProfiles.push_back(path.GetBuffer());
    return KDR_Database::OpenTextProfile(path);
  }
  std::vector<std::string> openedProfiles;
  bool AskConflicts(const VELAPI_xInstanceId&, BK_LIST, uint32_t, uint32_t) override {
    ++conflictQuestions;
    return conflictAnswer;
  }
  bool RunChangePassword(uint32_t) override {
    ++passwordDialogs;
    return passwordDialogAnswer;
  }
  // Each call takes the next scripted node; 0 (or none left) cancels.
  bool ChooseNode(const KDR_String& text, BK_LIST, uint16_t& node) override {
    chooseTexts.push_back(text.GetBuffer());
    if (nodeChoices.empty()) return false;
    uint16_t next = nodeChoices.front();
    nodeChoices.pop_front();
    if (next == 0) return false;
    node = next;
    return true;
  }
  void ShowDataError(int kind) override { dataErrors.push_back(kind); }
  // The upload conflict dialog records how many entries it was shown.
  void RunUploadConflict(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                         BK_LIST conflicts, BK_LIST attendees) override {
    uint32_t n = 0;
    BK_ListGetElemNum(conflicts, &n);
    uploadConflicts.push_back(n);
    if (onUploadConflict) onUploadConflict(event, instance, conflicts, attendees);
  }
  std::vector<uint32_t> uploadConflicts;
  // Runs, when set, with the lists while they are valid.
  std::function<void(const VELAPI_Event&, const VELAPI_EventInstance&, BK_LIST, BK_LIST)>
      onUploadConflict;
  // The reconciliation dialog records its texts and icon and answers
  // `reconcileAnswer`.
  struct Reconcile {
    std::string states, offline, host, question;
    uint32_t icon;
  };
  bool RunUploadReconcile(const KDR_String& states, const KDR_String& offline,
                          const KDR_String& host, const KDR_String& question,
                          uint32_t icon) override {
    reconciles.push_back({states.GetBuffer(), offline.GetBuffer(), host.GetBuffer(),
                          question.GetBuffer(), icon});
    return reconcileAnswer;
  }
  std::vector<Reconcile> reconciles;
  bool reconcileAnswer = true;
  bool AskYesNo(uint16_t id) override {
    questions.push_back(id);
    return true;
  }
  void ShowWarningText(const KDR_String& text) override { warningTexts.push_back(text.GetBuffer()); }
  void ShowWarning(uint16_t id) override { warnings.push_back(id); }
  void ShowUsers(KDR_ItemSet& items, uint16_t title, uint16_t text) override {
    VELAPI_xItemId id;
    for (bool more = items.IterStart(id); more; more = items.IterContinue(id)) shownUsers.push_back(id);
    shownTitle = title;
    shownText = text;
  }

  bool conflictAnswer = true;
  int conflictQuestions = 0;
  bool passwordDialogAnswer = true;
  int passwordDialogs = 0;
  std::deque<uint16_t> nodeChoices;
  std::vector<std::string> chooseTexts;
  std::vector<int> dataErrors;
  std::vector<uint16_t> questions;
  std::vector<std::string> warningTexts;
  std::vector<uint16_t> warnings;
  std::vector<VELAPI_xItemId> shownUsers;
  uint16_t shownTitle = 0xFFFF;
  uint16_t shownText = 0;
};

// The code of a service failure thrown by `f`, or 0 when none was thrown.
template <class F>
uint32_t ServiceCode(F f, int* line = nullptr) {
  try {
    f();
  } catch (int kind) {
    EXPECT_EQ(kind, KDR_EXCEPT_SERVICE);
    if (line != nullptr) *line = KDR_Except::s_line;
    return KDR_Except::s_code;
  }
  return 0;
}

class DataTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (db_ != nullptr) {
      try {
        db_->Disconnect();
      } catch (int) {
      }
    }
    db_.reset();
    profile_.reset();
    server_.reset();
    if (!record_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(record_, ignored);
    }
  }

  // Starts calserver (fixed clock unless the arguments set one) and makes
  // the database over a fresh client profile.
  void Start(std::vector<std::string> extra = {}, const std::string& profileLines = "") {
    bool hasClock = false;
    for (const std::string& a : extra) hasClock = hasClock || a == "--clock";
    if (!hasClock) {
      extra.push_back("--clock");
      extra.push_back(std::to_string(kClock));
    }
    server_.reset(new CalServer(extra));
    ASSERT_TRUE(server_->Start());
    profile_.reset(new CMotifProfile(KDR_String(server_->Profile(false, profileLines).c_str())));
    db_.reset(new TestDatabase(profile_.get()));
  }

  // Starts calserver as Start does, recording the requests it receives
  // into a fresh directory, record_, which TearDown removes.
  void StartRecording(std::vector<std::string> extra = {}) {
    char d[] = "/tmp/qvrecXXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    record_ = d;
    extra.push_back("--record");
    extra.push_back(record_);
    Start(extra);
  }

  // Connects, opens the base on node 1 and signs on as the given person.
  void SignOn(const VELAPI_xItemId& item = kMarenId, const char* password = "maren-sample",
              const char* node = "1") {
    db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String(node), true);
    db_->SchedBaseOpenForItem(item, KDR_String(password));
    db_->TimeZonesLoad();
  }

  KDR_SharedData* Cache() { return db_->GetSharedData(); }

  // Marks a node reachable (state 2), as the administrator.
  void MarkNodeConnected(uint16_t node) {
    ::MarkNodeConnected(profile_->GetFileName(), node);
  }

  // A list of item ids, as the loads take them; the caller destroys it.
  static BK_LIST Items(std::initializer_list<VELAPI_xItemId> ids) { return qvtest::ItemList(ids); }

  // Creates an entry in the signed-on user's agenda with the attendees.
  VELAPI_xEvendId CreateEntry(std::initializer_list<VELAPI_xItemId> attendees, uint32_t start,
                              uint32_t duration, const char* title, uint16_t cls = 0) {
    return qvtest::CreateEntry(*db_, attendees, start, duration, title, cls);
  }

  static uint32_t Count(BK_LIST list) {
    uint32_t n = 0;
    if (list != nullptr) BK_ListGetElemNum(list, &n);
    return n;
  }

  ReportRecorder recorder_;
  std::unique_ptr<CalServer> server_;
  std::unique_ptr<CMotifProfile> profile_;
  std::unique_ptr<TestDatabase> db_;
  std::string record_;  // StartRecording's directory
};

#endif
