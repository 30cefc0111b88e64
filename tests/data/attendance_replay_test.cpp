// Attendances changed off-line, uploaded to calserver: an attendee removed
// off-line is removed on the server without a question, unless the attendee
// changed the attendance there meanwhile, which is asked about first.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "data/KDR_Upload.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_event.h"
#include "lib/localstore/ls_queue.h"
#include "tests/data/data_fixture.h"

namespace {

class AskingDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  bool AskReconcile(uint32_t kind, const void* id, uint16_t off, uint16_t host,
                    uint16_t question) override {
    VELAPI_xEvendId event = {0, 0};
    std::memcpy(&event, id, sizeof event);
    asked[event.number] = std::make_tuple(kind, off, host, question);
    return answer;
  }
  std::map<uint32_t, std::tuple<uint32_t, uint16_t, uint16_t, uint16_t>> asked;
  bool answer = false;
};

class QuietUpload : public KDR_Upload {
 public:
  void ShowStep() override {}
};

class AttendanceReplayTest : public DataTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-att-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    if (db_ != nullptr && db_->IsTransferOpen()) {
      try {
        db_->TransferStoreDisconnect();
      } catch (int) {
      }
    }
    DataTest::TearDown();
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  void MakeDatabase() {
    ask_ = new AskingDatabase(profile_.get());
    db_.reset(ask_);
    db_->SetOfflinePath(KDR_String(dir_.c_str()));
    db_->SetReconcileChoices(false, true, true);
  }

  void Download(std::initializer_list<VELAPI_xEvendId> events) {
    db_->TransferStoreCreate(db_->GetItemRecord(), true, false);
    db_->TransferStoreSignOn(kMarenId);
    for (const VELAPI_xItemId& person : {kMarenId, kTobinId}) {
      VELAPI_Item record;
      db_->ItemGetById(person, record);
      db_->TransferStoreItemAdd(record);
    }
    for (const VELAPI_xEvendId& id : events) {
      VELAPI_Event event;
      VELAPI_EventInstance inst;
      BK_LIST atts = nullptr;
      KDR_AutoList holder(atts);
      db_->EvInstGetById(VELAPI_xInstanceId{id, 1}, &event, &inst, &atts);
      db_->TransferStoreEventAdd(event);
      db_->TransferStoreInstanceAdd(inst, 0);
      VELAPI_EventAttendance att;
      for (uint32_t c = BK_ListGetFirst(atts, nullptr, &att); c == 0;
           c = BK_ListGetNext(atts, nullptr, &att))
        db_->TransferStoreAttendAdd(att);
    }
    db_->TransferStoreClearQueues();
    db_->TransferStoreStampValid();
    db_->TransferStoreDisconnect();
  }

  void GoOffline() {
    db_->Disconnect();
    db_->ConnectToLST();
    db_->SchedBaseOpenForItem(kMarenId, KDR_String("maren-sample"));
  }
  void GoOnline() {
    db_->Disconnect();
    db_.reset();
    profile_.reset(new CMotifProfile(KDR_String(server_->Profile(false, "").c_str())));
    MakeDatabase();
    SignOn();
  }

  // Tobin moves his own reminder of the meeting on the server.
  void TobinChangesHisReminder(const VELAPI_xEvendId& id) {
    BA_PTR other = nullptr;
    ASSERT_EQ(ConnectToService(&other, 1, profile_->GetFileName(), "BKSCHED", nullptr), 0u);
    uint16_t base = 1;
    ASSERT_EQ(BaseOpen(other, 1, &base), 0u);
    ASSERT_EQ(SchedBaseOpenForItem(other, &kTobinId, "tobin-sample", 1), 0u);
    VELAPI_xEvInstAttId att = {{id, 1}, kTobinId};
    VELAPI_EventAttendance record;
    ASSERT_EQ(::EvInstAttGetById(other, &att, nullptr, nullptr, &record), 0u);
    record.reminder.flags = 1;
    record.reminder.value = 45;
    ASSERT_EQ(::EvInstAttWrite(other, 0, &record), 0u);
    DisconnectFromSerice(&other);
  }

  bool TobinAttends(const VELAPI_xEvendId& id) {
    VELAPI_xEvInstAttId att = {{id, 1}, kTobinId};
    VELAPI_EventAttendance record;
    return ::EvInstAttGetById(db_->GetSession(), &att, nullptr, nullptr, &record) == 0;
  }

  std::string dir_;
  AskingDatabase* ask_ = nullptr;
};

TEST_F(AttendanceReplayTest, ARemovedAttendeeWhoChangedTheAttendanceIsAskedAbout) {
  Start();
  MakeDatabase();
  SignOn();
  const uint32_t day = kSampleWeek + 2 * 1440;
  VELAPI_xEvendId dropped = CreateEntry({kMarenId, kTobinId}, day + 8 * 60, 30, "Dropped");
  VELAPI_xEvendId guarded = CreateEntry({kMarenId, kTobinId}, day + 9 * 60, 30, "Guarded");
  Download({dropped, guarded});

  GoOffline();
  db_->EventDeleteAttendance(dropped, 1, kTobinId);
  db_->EventDeleteAttendance(guarded, 1, kTobinId);
  GoOnline();
  TobinChangesHisReminder(guarded);

  ASSERT_TRUE(db_->UploadPrepare());
  QuietUpload driver;
  db_->UploadRun(driver);
  db_->TransferStoreDisconnect();
  EXPECT_TRUE(recorder_.reports.empty());

  // Only the attendance Tobin changed was asked about, as modified on the
  // server; the answer No keeps him.
  ASSERT_EQ(ask_->asked.size(), 1u);
  EXPECT_EQ(ask_->asked[guarded.number],
            std::make_tuple(uint32_t(KDR_RECONCILE_INSTANCE), uint16_t(22372), uint16_t(22374),
                            uint16_t(22369)));
  EXPECT_FALSE(TobinAttends(dropped));
  EXPECT_TRUE(TobinAttends(guarded));
}

}  // namespace
