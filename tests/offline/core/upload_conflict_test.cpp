// The upload conflict dialog's logic with recording lists, over the
// conflicts the data layer finds in the agenda cache after an upload.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/KDR_ClientIds.h"
#include "offline/core/KDR_UploadConflictDlg.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/data/data_fixture.h"
#include "tests/data/entry_support.h"
#include "lib/api/api_event.h"
#include "lib/api/api_security.h"
#include "tests/lib/api/api_test_util.h"

namespace {

class RecordingConflicts : public KDR_UploadConflictDlg {
 public:
  using KDR_UploadConflictDlg::KDR_UploadConflictDlg;
  std::string entry, time;
  std::vector<std::string> rows, people;
  int selected = -1;
  int ended = 0, reschedules = 0, removes = 0;
  bool rescheduleAnswer = false, removeAnswer = false;
  // The user selects a row.
  void Pick(int row) {
    selected = row;
    OnEntrySelected();
  }

 protected:
  void SetEntryText(const KDR_String& t) override { entry = t.GetBuffer(); }
  void SetTimeText(const KDR_String& t) override { time = t.GetBuffer(); }
  void AddEntryRow(const KDR_String& t) override { rows.push_back(t.GetBuffer()); }
  void SetEntryRowText(int row, const KDR_String& t) override {
    rows[static_cast<size_t>(row)] = t.GetBuffer();
  }
  void ClearEntryRows() override { rows.clear(); }
  void SelectEntryRow(int row) override { selected = row; }
  int GetSelectedEntryRow() override { return selected; }
  void AddPersonRow(const KDR_String& t) override { people.push_back(t.GetBuffer()); }
  void ClearPeopleRows() override { people.clear(); }
  void EndDialog() override { ++ended; }
  bool RescheduleEntry() override {
    ++reschedules;
    return rescheduleAnswer;
  }
  bool ConfirmRemove(const VELAPI_xInstanceId&) override {
    ++removes;
    return removeAnswer;
  }
};

class UploadConflictTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Start();
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    BeforeEntries();
    meeting_ = CreateEntry({kMarenId, kTobinId}, kClock + 60, 60, "Budget review");
    CreateEntry({kMarenId}, kClock + 90, 60, "Ferry call");
    CreateEntry({kMarenId, kTobinId}, kClock + 30, 60, "Harbour walk");
    CreateEntry({kMarenId}, kClock + 120, 30, "Lunch");  // only touches the meeting
  }
  // Runs the check; `run` gets the dialog filled over the found lists.
  void Check(const std::function<void(RecordingConflicts&)>& run) {
    db_->onUploadConflict = [&](const VELAPI_Event& e, const VELAPI_EventInstance& i,
                                BK_LIST conflicts, BK_LIST attendees) {
      RecordingConflicts dialog(db_.get());
      dialog.SetData(e, i, conflicts, attendees);
      dialog.Fill();
      run(dialog);
    };
    db_->SetReconcileChoices(true, true, false);
    db_->CheckUploadConflicts({meeting_, 1});
    db_->onUploadConflict = nullptr;
  }
  // Before the entries are made and the agendas read.
  virtual void BeforeEntries() {}
  VELAPI_xEvendId meeting_{};
};

// Tobin also has an entry of his own at the meeting's time, which Maren
// may see only as a busy time.
class SecretConflictTest : public UploadConflictTest {
 protected:
  void BeforeEntries() override {
    BA_PTR tobin = nullptr;
    ASSERT_EQ(ConnectAndSignOn(&tobin, profile_->GetFileName(), kTobinId, "tobin-sample"), 0u);
    // Maren sees Tobin's normal entries as busy times only.
    VELAPI_ItemSecurity right = {};
    right.key = {kTobinId, kMarenId, 1};
    right.rights[0] = 1;
    EXPECT_EQ(SecurityCreate(tobin, 0, &right), 0u);
    VELAPI_Event event;
    db_->EventSetNull(event);
    event.security_level = 0;
    event.priority = 2;
    std::snprintf(event.title, sizeof event.title, "%s", "Doctor");
    BK_LIST items = qvtest::ItemList({kTobinId});
    BK_LIST times = nullptr;
    TimeAndMiscListCreate(&times);
    VELAPI_TimeAndMisc t = {kClock + 75, 30, 0, 0};
    BK_ListAddTo(times, &t, nullptr);
    VELAPI_xEvendId secret = {0, 0};
    EXPECT_EQ(::EventCreate(tobin, 0, 0, &event, items, times, nullptr, nullptr, &secret, nullptr),
              0u);
    BK_ListDestroy(&items);
    BK_ListDestroy(&times);
    SessionDisconnect(&tobin);
  }
};

TEST_F(UploadConflictTest, OneRowPerInstanceAndThePeopleInBoth) {
  bool ran = false;
  Check([&](RecordingConflicts& d) {
    ran = true;
    EXPECT_EQ(d.entry, "Budget review");
    // The long date, " at " and the start time.
    const size_t at = d.time.find(" at ");
    ASSERT_NE(at, std::string::npos) << d.time;
    EXPECT_GT(at, 0u) << d.time;
    EXPECT_GT(d.time.size(), at + 4) << d.time;
    // The walk is met through both attendees and listed once; the meeting
    // itself and the lunch are not listed.
    ASSERT_EQ(d.rows.size(), 2u);
    std::vector<std::string> titles;
    for (const std::string& r : d.rows) {
      EXPECT_EQ(r.find("Budget review"), std::string::npos) << r;
      EXPECT_EQ(r.find("Lunch"), std::string::npos) << r;
      titles.push_back(r.substr(r.rfind(' ') + 1));
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"call", "walk"}));
    EXPECT_EQ(d.selected, 0);
    for (int row = 0; row < 2; ++row) {
      d.Pick(row);
      const bool walk = d.rows[static_cast<size_t>(row)].find("walk") != std::string::npos;
      EXPECT_EQ(d.GetPeopleIds().size(), walk ? 2u : 1u) << d.rows[static_cast<size_t>(row)];
      EXPECT_EQ(d.people.size(), d.GetPeopleIds().size());
      EXPECT_FALSE(d.IsResourceInConflict());
    }
  });
  EXPECT_TRUE(ran);
}

// Tobin's own entry: Maren may not see what it is, so its row says "(Unavailable)"; the people in both are still listed.
TEST_F(SecretConflictTest, AnEntryTheUserMayNotSeeIsUnavailable) {
  bool ran = false;
  Check([&](RecordingConflicts& d) {
    ran = true;
    ASSERT_EQ(d.rows.size(), 3u);
    int unavailable = -1;
    for (size_t i = 0; i < d.rows.size(); ++i) {
      EXPECT_EQ(d.rows[i].find("Doctor"), std::string::npos) << d.rows[i];
      if (d.rows[i] == "(Unavailable)") unavailable = static_cast<int>(i);
    }
    ASSERT_GE(unavailable, 0);
    EXPECT_FALSE(d.GetEntryRows()[static_cast<size_t>(unavailable)].full);
    d.Pick(unavailable);
    EXPECT_EQ(d.GetPeopleIds(), std::vector<VELAPI_xItemId>{kTobinId});
  });
  EXPECT_TRUE(ran);
}

TEST_F(UploadConflictTest, TheThreeAnswers) {
  struct {
    const char* button;
    bool answer;
    int ended, reschedules, removes;
    bool cleared;
  } cases[] = {
      {"ignore", false, 1, 0, 0, true},
      {"reschedule", false, 0, 1, 0, false},
      {"reschedule", true, 1, 1, 0, false},
      {"remove", false, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    Check([&](RecordingConflicts& d) {
      d.rescheduleAnswer = d.removeAnswer = c.answer;
      const std::string b = c.button;
      if (b == "ignore") d.OnIgnoreConflicts();
      if (b == "reschedule") d.OnReschedule();
      if (b == "remove") d.OnRemoveEntry();
      EXPECT_EQ(d.ended, c.ended) << b << c.answer;
      EXPECT_EQ(d.reschedules, c.reschedules) << b;
      EXPECT_EQ(d.removes, c.removes) << b;
      EXPECT_EQ(d.rows.empty(), c.cleared) << b;
    });
  }
  // Removal confirmed: the meeting is gone from the server.
  Check([&](RecordingConflicts& d) {
    d.removeAnswer = true;
    d.OnRemoveEntry();
    EXPECT_EQ(d.ended, 1);
    EXPECT_TRUE(d.rows.empty());
  });
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  BK_LIST attendances = nullptr;
  EXPECT_NE(db_->EvInstGetByIdNoThrow({meeting_, 1}, &event, &instance, &attendances), 0u);
  if (attendances != nullptr) BK_ListDestroy(&attendances);
}

}  // namespace
