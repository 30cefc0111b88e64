// A date added to a meeting off-line reaches calserver at the next upload:
// the store queues the new instance, and the upload opens the server's
// entry in an event editor, adds the date with its attendees and writes
// the user's own reply and reminder. A failed save leaves the change
// queued, and the next upload adds the date once. A date moved after it
// was added goes up once at its last time, and a task made off-line for
// the date is linked to it on the server.
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/KDR_AutoSet.h"
#include "tests/data/recording_upload.h"
#include "lib/api/api_event.h"
#include "lib/localstore/ls_queue.h"
#include "tests/data/store_fixture.h"
#include "tests/editors/core/event_editor_fixture.h"

namespace {

constexpr VELAPI_xEvendId kStandUp = {6, 1};
// Friday of the sample week, 08:30 UTC.
constexpr uint32_t kFriday = kSampleWeek + 4 * 1440 + 510;

class EditorDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  KDR_EventEditorBase* CreateEventEditor() override {
    ++editorsMade;
    return new TestEventEditor();
  }
  bool AskReconcile(uint32_t, const void*, uint16_t, uint16_t, uint16_t) override { return true; }
  int editorsMade = 0;
};

using CountingUpload = RecordingUpload;

class EventReplayTest : public StoreTest {
 protected:
  void MakeDatabase() override {
    editors_ = UseDatabase<EditorDatabase>();
    db_->SetReconcileChoices(false, true, true);
  }

  // Maren's Stand-up (its first date) in a new store, then off-line.
  void DownloadStandUpAndGoOffline() {
    BeginStore({kMarenId, kTobinId});
    StoreEntry(kStandUp);
    FinishStore();
    GoOffline();
  }

  // Opens Stand-up off-line and adds Friday with the first date's
  // attendees, Maren with a pop-up reminder 15 minutes ahead.
  void AddFridayOffline() {
    TestEventEditor editor;
    VELAPI_xInstanceId first = {kStandUp, 1};
    ASSERT_EQ(editor.Open(first, kMarenId, kMarenId, kMarenId, 1, 0), 1);
    VELAPI_EventInstance record;
    editor.GetInstance(first, record);
    record.start = kFriday;
    VELAPI_xInstanceId added = editor.AddInstance(record);
    for (const auto& a : *editor.GetAttendanceList(first)) {
      VELAPI_xEvInstAttId id = {added, a.first.xItemId};
      VELAPI_EventAttendance attendance;
      editor.PrepareAttendance(id, attendance);
      attendance.xEvInstAttId = id;
      editor.AddAttendance(id, attendance);
    }
    VELAPI_xEvInstAttId own = {added, kMarenId};
    VELAPI_EventAttendance mine;
    editor.GetAttendance(own, mine);
    mine.reminder.flags = 1;
    mine.reminder.value = 15;
    editor.WriteAttendance(own, mine);
    editor.Save();
    EXPECT_TRUE(editor.IsSaveFinished());
  }

  // Runs an upload; `queued` gets the number of changes it found.
  void Upload(uint32_t* queued = nullptr) {
    ASSERT_TRUE(db_->UploadPrepare());
    if (queued != nullptr) *queued = Queued();
    CountingUpload driver;
    try {
      db_->UploadRun(driver);
    } catch (int) {
    }
  }

  // The server's instances of Stand-up that start at the minute, with the
  // attendances of the last of them.
  int ServerDatesAt(uint32_t start, std::vector<VELAPI_EventAttendance>* attendances) {
    int found = 0;
    OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
      VELAPI_Event event;
      BK_LIST instances = nullptr, atts = nullptr;
      ASSERT_EQ(::EventGetById(other, &kStandUp, &event, &instances, &atts), 0u);
      VELAPI_EventInstance inst;
      VELAPI_xInstanceId at = {{0, 0}, 0};
      for (uint32_t c = BK_ListGetFirst(instances, nullptr, &inst); c == 0;
           c = BK_ListGetNext(instances, nullptr, &inst))
        if (inst.start == start) ++found, at = inst.xInstanceId;
      VELAPI_EventAttendance att;
      for (uint32_t c = BK_ListGetFirst(atts, nullptr, &att); c == 0;
           c = BK_ListGetNext(atts, nullptr, &att))
        if (attendances != nullptr && found != 0 &&
            xInstanceIdIsEqual(&att.xEvInstAttId.xInstanceId, &at))
          attendances->push_back(att);
      BK_ListDestroy(&instances);
      BK_ListDestroy(&atts);
    });
    return found;
  }

  // The id of the date of Stand-up that starts at the minute, as the
  // session the data layer works on (the store off-line) holds it.
  VELAPI_xInstanceId DateAt(uint32_t start) {
    VELAPI_xInstanceId found = {{0, 0}, 0};
    BK_LIST instances = nullptr;
    db_->EventGetByIdRaw(kStandUp, nullptr, &instances, nullptr);
    VELAPI_EventInstance inst;
    for (uint32_t c = BK_ListGetFirst(instances, nullptr, &inst); c == 0;
         c = BK_ListGetNext(instances, nullptr, &inst))
      if (inst.start == start) found = inst.xInstanceId;
    BK_ListDestroy(&instances);
    return found;
  }

  EditorDatabase* editors_ = nullptr;
};

TEST_F(EventReplayTest, ADateAddedOfflineReachesTheServerWithItsAttendees) {
  StartSignedOn();
  DownloadStandUpAndGoOffline();
  ASSERT_NO_FATAL_FAILURE(AddFridayOffline());

  StoreTest::GoOnline();
  uint32_t queued = 0;
  Upload(&queued);
  EXPECT_GE(queued, 1u);
  EXPECT_EQ(Queued(), 0u);
  EXPECT_EQ(editors_->editorsMade, 1);
  db_->TransferStoreDisconnect();
  for (const RecordedReport& r : recorder_.reports)
    ADD_FAILURE() << "report " << r.file << " " << r.label << " " << std::hex << r.code;

  std::vector<VELAPI_EventAttendance> attendances;
  ASSERT_EQ(ServerDatesAt(kFriday, &attendances), 1);
  ASSERT_EQ(attendances.size(), 2u);
  bool maren = false, tobin = false;
  for (const VELAPI_EventAttendance& a : attendances) {
    if (xItemIdIsEqual(&a.xEvInstAttId.xItemId, &kMarenId)) {
      maren = true;
      EXPECT_EQ(a.reminder.flags, 1);
      EXPECT_EQ(a.reminder.value, 15u);
      EXPECT_EQ(a.reply[EVATT_REPLY_ATTENDING], 1);
      EXPECT_EQ(a.start, kFriday);
    }
    if (xItemIdIsEqual(&a.xEvInstAttId.xItemId, &kTobinId)) tobin = true;
  }
  EXPECT_TRUE(maren);
  EXPECT_TRUE(tobin);
}

TEST_F(EventReplayTest, AFailedSaveStaysQueuedAndTheNextUploadAddsTheDateOnce) {
  // Every added instance is answered with a transport error.
  StartSignedOn({"--fault", "488=error"});
  DownloadStandUpAndGoOffline();
  ASSERT_NO_FATAL_FAILURE(AddFridayOffline());
  StoreTest::GoOnline();
  Upload();
  EXPECT_GE(Queued(), 1u);
  EXPECT_FALSE(recorder_.reports.empty());
  // The server made the instance before its answer failed: the date is
  // there once, and the next upload must not add it again.
  EXPECT_EQ(ServerDatesAt(kFriday, nullptr), 1);
  ASSERT_NO_FATAL_FAILURE(RestartOnSecondServer());
  Upload();
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();
  EXPECT_EQ(ServerDatesAt(kFriday, nullptr), 1);
}

TEST_F(EventReplayTest, ADateTheServerHoldsAlreadyIsNotAddedTwice) {
  StartSignedOn();
  DownloadStandUpAndGoOffline();
  ASSERT_NO_FATAL_FAILURE(AddFridayOffline());
  // Somebody puts the same date on the server meanwhile.
  OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
    VELAPI_xInstanceId first = {kStandUp, 1};
    VELAPI_xInstanceId copy;
    ASSERT_EQ(::EvInstCreateCopy(other, 1, &copy, &first, kClock), 0u);
    ASSERT_EQ(::EvInstSimpleTimeChg(other, 0, &copy, kFriday, 15), 0u);
  });
  StoreTest::GoOnline();
  Upload();
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();
  EXPECT_EQ(ServerDatesAt(kFriday, nullptr), 1);
}

// The date is moved off-line after it was added: the store keeps one
// change for it, and the upload puts the date on the server once, at its
// last time.
TEST_F(EventReplayTest, ADateAddedAndThenMovedOfflineGoesUpOnceAtItsLastTime) {
  StartSignedOn();
  DownloadStandUpAndGoOffline();
  ASSERT_NO_FATAL_FAILURE(AddFridayOffline());
  {
    TestEventEditor editor;
    VELAPI_xInstanceId first = {kStandUp, 1};
    ASSERT_EQ(editor.Open(first, kMarenId, kMarenId, kMarenId, 1, 0), 1);
    VELAPI_xInstanceId friday = DateAt(kFriday);
    ASSERT_NE(friday.instance, 0);
    VELAPI_EventInstance record;
    editor.GetInstance(friday, record);
    record.start = kFriday + 30;
    editor.WriteInstance(friday, record);
    editor.Save();
    EXPECT_TRUE(editor.IsSaveFinished());
  }
  StoreTest::GoOnline();
  Upload();
  EXPECT_EQ(Queued(), 0u);
  EXPECT_EQ(editors_->editorsMade, 1);
  db_->TransferStoreDisconnect();
  for (const RecordedReport& r : recorder_.reports)
    ADD_FAILURE() << "report " << r.file << " " << r.label << " " << std::hex << r.code;
  std::vector<VELAPI_EventAttendance> attendances;
  EXPECT_EQ(ServerDatesAt(kFriday, nullptr), 0);
  EXPECT_EQ(ServerDatesAt(kFriday + 30, &attendances), 1);
  EXPECT_EQ(attendances.size(), 2u);
}

// A task made off-line for the date added off-line is linked, after the
// upload, to that date on the server. The store numbered the date 2 (it
// holds Stand-up's first date only); on the server 2 is Stand-up's second
// date, which the task must not reach.
TEST_F(EventReplayTest, ATaskLinkedOfflineToAnAddedDateIsLinkedToThatDateOnTheServer) {
  StartSignedOn();
  DownloadStandUpAndGoOffline();
  ASSERT_NO_FATAL_FAILURE(AddFridayOffline());
  const VELAPI_xInstanceId offline = DateAt(kFriday);
  ASSERT_EQ(offline.instance, 2);
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Friday notes");
  task.due_time = kFriday + 1440;
  VELAPI_xTaskId made = db_->TaskCreate(task);
  db_->TaskLinkToEvent(made, VELAPI_xEvInstAttId{offline, kMarenId});

  StoreTest::GoOnline();
  Upload();
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();
  for (const RecordedReport& r : recorder_.reports)
    ADD_FAILURE() << "report " << r.file << " " << r.label << " " << std::hex << r.code;

  const VELAPI_xInstanceId friday = DateAt(kFriday);
  ASSERT_NE(friday.instance, 0);
  EXPECT_NE(friday.instance, offline.instance);
  auto linkedTo = [&](const VELAPI_xInstanceId& date) {
    KDR_AutoSet set(db_.get());
    uint32_t count = 0;
    db_->TaskSelectForAttendance(VELAPI_xEvInstAttId{date, kMarenId}, set, count);
    return count;
  };
  EXPECT_EQ(linkedTo(friday), 1u);
  EXPECT_EQ(linkedTo(offline), 0u);
}

}  // namespace
