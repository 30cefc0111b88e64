// Attendances changed off-line, uploaded to calserver: an attendee removed
// off-line is removed on the server without a question, unless the attendee
// changed the attendance there meanwhile, which is asked about first.
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "tests/data/recording_upload.h"
#include "lib/api/api_event.h"
#include "lib/localstore/ls_queue.h"
#include "tests/data/store_fixture.h"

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

using QuietUpload = RecordingUpload;

class AttendanceReplayTest : public StoreTest {
 protected:
  void MakeDatabase() override {
    ask_ = UseDatabase<AskingDatabase>();
    db_->SetReconcileChoices(false, true, true);
  }

  void Download(std::initializer_list<VELAPI_xEvendId> events) {
    BeginStore({kMarenId, kTobinId});
    for (const VELAPI_xEvendId& id : events) StoreEntry(id);
    FinishStore();
  }

  // Tobin moves his own reminder of the meeting on the server.
  void TobinChangesHisReminder(const VELAPI_xEvendId& id) {
    OnServerAs(kTobinId, "tobin-sample", [&](BA_PTR other) {
      VELAPI_xEvInstAttId att = {{id, 1}, kTobinId};
      VELAPI_EventAttendance record;
      ASSERT_EQ(::EvInstAttGetById(other, &att, nullptr, nullptr, &record), 0u);
      record.reminder.flags = 1;
      record.reminder.value = 45;
      ASSERT_EQ(::EvInstAttWrite(other, 0, &record), 0u);
    });
  }

  bool TobinAttends(const VELAPI_xEvendId& id) {
    VELAPI_xEvInstAttId att = {{id, 1}, kTobinId};
    VELAPI_EventAttendance record;
    return ::EvInstAttGetById(db_->GetSession(), &att, nullptr, nullptr, &record) == 0;
  }

  AskingDatabase* ask_ = nullptr;
};

TEST_F(AttendanceReplayTest, ARemovedAttendeeWhoChangedTheAttendanceIsAskedAbout) {
  StartSignedOn();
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

TEST_F(AttendanceReplayTest, AnAttendeeAddedWithAMoveIsAddedThoughTheServerMadeTheSameMove) {
  StartSignedOn();
  const uint32_t day = kSampleWeek + 2 * 1440;
  VELAPI_xEvendId id = CreateEntry({kMarenId}, day + 8 * 60, 30, "Moved twice");
  const VELAPI_xInstanceId instance = {id, 1};
  Download({id});

  GoOffline();
  db_->EvInstSimpleTimeChg(instance, day + 15 * 60, 30);
  db_->EvInstAttAdd(0x80000000u, instance, kTobinId);
  GoOnline();
  // Meanwhile the same move on the server, and another attendee, so the
  // server's instance now equals the store's.
  OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
    ASSERT_EQ(::EvInstSimpleTimeChg(other, 0, &instance, day + 15 * 60, 30), 0u);
    ASSERT_EQ(::EvInstAttAdd(other, 0x80000000u, &instance, &kIlseId), 0u);
  });

  ASSERT_TRUE(db_->UploadPrepare());
  QuietUpload driver;
  db_->UploadRun(driver);
  db_->TransferStoreDisconnect();
  EXPECT_TRUE(recorder_.reports.empty());
  EXPECT_TRUE(ask_->asked.empty());
  EXPECT_TRUE(TobinAttends(id));
}

}  // namespace
