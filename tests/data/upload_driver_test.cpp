// One whole upload as its driver runs it: what it tells the user when
// there is nothing to upload, how it ends after a Cancel or a closed
// reconciliation, and when a download follows.
#include <cstring>
#include <string>

#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_event.h"
#include "lib/localstore/ls_queue.h"
#include "tests/data/recording_upload.h"
#include "tests/data/report_recorder.h"
#include "tests/data/store_fixture.h"

namespace {

class DriverDatabase : public FileCheckingDatabase {
 public:
  using FileCheckingDatabase::FileCheckingDatabase;
  bool RunDownload(const KDR_DownloadFlags&) override {
    ++downloads;
    return true;
  }
  // The reconciliation closed without an answer raises the quiet code.
  bool RunUploadReconcile(const KDR_String& states, const KDR_String& offline,
                          const KDR_String& host, const KDR_String& question,
                          uint32_t icon) override {
    bool answer = TestDatabase::RunUploadReconcile(states, offline, host, question, icon);
    if (closeReconcile) KDR_Except::ServiceException("CUploadReconcile", 1, KDR_CODE_CANCELLED);
    return answer;
  }
  int downloads = 0;
  bool closeReconcile = false;
};

class UploadDriverTest : public StoreTest {
 protected:
  void MakeDatabase() override { up_ = UseDatabase<DriverDatabase>(); }

  // Maren's store with two entries moved off-line.
  void TwoMovedEntries() {
    StartSignedOn();
    const uint32_t day = kSampleWeek + 3 * 1440;
    first_ = CreateEntry({kMarenId}, day + 8 * 60, 30, "First");
    second_ = CreateEntry({kMarenId}, day + 9 * 60, 30, "Second");
    BeginStore({kMarenId});
    StoreEntry(first_);
    StoreEntry(second_);
    FinishStore();
    GoOffline();
    db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{first_, 1}, day + 14 * 60, 30);
    db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{second_, 1}, day + 15 * 60, 30);
    StoreTest::GoOnline(Server());
  }
  uint32_t Left() {
    db_->TransferStoreConnect(false);
    uint32_t n = Queued();
    db_->TransferStoreDisconnect();
    return n;
  }
  // The upload left nothing behind: no window, no session, no hold.
  void ExpectCleanEnd(const RecordingUpload& upload) {
    EXPECT_EQ(upload.opened, upload.closed);
    EXPECT_FALSE(db_->IsTransferOpen());
    EXPECT_TRUE(db_->IsRefreshAllowed());
    EXPECT_TRUE(db_->AreRemindersAllowed());
  }

  DriverDatabase* up_ = nullptr;
  VELAPI_xEvendId first_ = {0, 0}, second_ = {0, 0};
  ReportRecorder reports_;
};

TEST_F(UploadDriverTest, WithoutAStoreOrWithoutChangesNothingIsShownButTheMessage) {
  StartSignedOn();
  RecordingUpload none(db_.get());
  none.Upload(true, true);
  EXPECT_EQ(up_->warnings, std::vector<uint16_t>{22409});
  EXPECT_EQ(none.opened, 0);
  EXPECT_EQ(up_->downloads, 0);
  ExpectCleanEnd(none);

  BeginStore({kMarenId});
  FinishStore();
  RecordingUpload empty(db_.get());
  empty.Upload(true, true);
  EXPECT_EQ(up_->warnings.back(), 22393);
  EXPECT_EQ(empty.opened, 0);
  EXPECT_EQ(up_->downloads, 0);
  ExpectCleanEnd(empty);
}

// The request's flags and the setting decide whether a download follows a
// complete upload.
TEST_F(UploadDriverTest, ADownloadFollowsACompleteUploadAsAsked) {
  struct Case {
    bool follow, after, setting;
    int downloads;
  } cases[] = {{false, false, true, 0}, {true, false, true, 1}, {true, false, false, 0},
               {false, true, false, 1}};
  TwoMovedEntries();
  for (const Case& c : cases) {
    db_->TransferStoreConnect(false);
    ASSERT_EQ(Queued(), 2u);
    db_->TransferStoreDisconnect();
    up_->downloads = 0;
    up_->SetDownloadOnUpload(c.setting);
    // Each run replays the same two moves again.
    RecordingUpload upload(db_.get());
    upload.Upload(c.follow, c.after);
    EXPECT_EQ(up_->downloads, c.downloads) << c.follow << c.after << c.setting;
    EXPECT_EQ(upload.question, 22396);
    EXPECT_EQ(upload.entriesDone, 2u);
    EXPECT_EQ(upload.lastPhase, 2u);  // one past the instances' phase
    ExpectCleanEnd(upload);
    EXPECT_EQ(Left(), 0u);
    // Queue the two moves again for the next case.
    GoOffline();
    const uint32_t day = kSampleWeek + 3 * 1440;
    db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{first_, 1}, day + 16 * 60, 30);
    db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{second_, 1}, day + 17 * 60, 30);
    StoreTest::GoOnline(Server());
  }
}

TEST_F(UploadDriverTest, ACancelKeepsTheRestQueuedAndNoDownloadFollows) {
  TwoMovedEntries();
  up_->SetDownloadOnUpload(true);
  RecordingUpload upload(db_.get());
  upload.stopAfter = 1;
  upload.Upload();
  EXPECT_EQ(upload.entriesDone, 1u);
  EXPECT_EQ(Left(), 1u);
  EXPECT_EQ(up_->downloads, 0);
  ExpectCleanEnd(upload);
}

// Closing the reconciliation is no answer: the entry stays queued and the
// upload ends quietly, as after any quiet failure.
TEST_F(UploadDriverTest, AClosedReconciliationEndsTheUploadQuietlyWithTheEntryQueued) {
  StartSignedOn();
  VELAPI_xEvendId both = CreateEntry({kMarenId}, kSampleWeek + 3 * 1440 + 11 * 60, 30, "Both");
  BeginStore({kMarenId});
  StoreEntry(both);
  FinishStore();
  GoOffline();
  VELAPI_Event local;
  db_->EvInstGetById(VELAPI_xInstanceId{both, 1}, &local, nullptr, nullptr);
  std::strcpy(local.title, "Both (off-line)");
  db_->EventWrite(local);
  StoreTest::GoOnline(Server());
  OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
    VELAPI_Event event;
    ASSERT_EQ(::EventGetById(other, &both, &event, nullptr, nullptr), 0u);
    std::strcpy(event.title, "Both (server)");
    ASSERT_EQ(::EventWrite(other, 0, &event), 0u);
  });
  up_->SetDownloadOnUpload(true);
  up_->closeReconcile = true;
  RecordingUpload upload(db_.get());
  upload.Upload();
  for (const RecordedReport& r : reports_.reports)
    ADD_FAILURE() << r.file << ":" << r.label << " code " << r.code << " " << r.internal;
  EXPECT_EQ(up_->downloads, 0);
  ExpectCleanEnd(upload);
  EXPECT_EQ(upload.opened, 1);
  EXPECT_EQ(Left(), 1u);
  // The question showed both copies, the store's read on the upload's own
  // session, with the meeting's icon.
  ASSERT_EQ(up_->reconciles.size(), 1u);
  EXPECT_NE(up_->reconciles[0].offline.find("Both"), std::string::npos);
  EXPECT_NE(up_->reconciles[0].host.find("Both"), std::string::npos);
  EXPECT_EQ(up_->reconciles[0].icon, 1080u);
}

}  // namespace
