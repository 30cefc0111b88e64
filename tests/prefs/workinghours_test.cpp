// The working-hours block: 23 words of the item record from byte 24.
#include "prefs/KDR_SchedPrefsDlog.h"
#include "tests/prefs/prefs_fixture.h"

namespace {

// Checks that working hours pass unchanged from the signed-on user's item record into the
// process-wide block, and from an edited copy back to both the server and that block. Each test
// signs on and loads the block before it edits a copy. What the server holds is read over a second
// session, so the client's own record cannot hide a lost write.
class WorkingHours : public SignedOnPrefsTest {};

TEST_F(WorkingHours, CopiedFromAndWrittenToTheRecord) {
  StartSignedOn();
  ChangeOwnRecord([](VELAPI_Item& r) {
    r.work_hours.word = 0xA1B2C3D4;
    std::memcpy(r.work_hours.bytes, "\x11\x22\x33\x44", 4);
    for (int d = 0; d < 7; ++d) {
      // A different word for each day, so days stored in the wrong order would show: day 1 holds
      // 0x1001.
      r.work_hours.days[d].word = 0x1000u + d;
      r.work_hours.days[d].minutes[0] = 480;
      r.work_hours.days[d].minutes[1] = 1440;
      r.work_hours.days[d].minutes[2] = 420;
      r.work_hours.days[d].minutes[3] = 1440;
    }
  });
  KDR_SchedPrefsDlog::LoadWorkingHours(db_.get());
  KDR_WorkingHours h = *KDR_SchedPrefsDlog::GetWorkingHours();
  // 92 bytes are 4 for the word, 4 for the bytes and 7 days of 12 each (a word and four 16-bit
  // minutes).
  EXPECT_EQ(std::memcmp(&h, reinterpret_cast<const uint8_t*>(&db_->GetItemRecord()) + 24, 92), 0);
  EXPECT_EQ(h.Days[3].NormalEnd, 1440);

  RecordingFrame frame;
  // Must exist before the store, or a notice sent by it would go unrecorded.
  RecordingView view(&frame);
  h.Days[1].NormalStart = 540;
  h.Days[1].ExtendedEnd = 1200;
  VELAPI_Item before = ServerRecord();
  KDR_SchedPrefsDlog::SetWorkingHours(db_.get(), h);
  VELAPI_Item after = ServerRecord();
  EXPECT_EQ(after.work_hours.word, 0xA1B2C3D4u);
  EXPECT_EQ(std::memcmp(after.work_hours.bytes, "\x11\x22\x33\x44", 4), 0);
  EXPECT_EQ(after.work_hours.days[1].word, 0x1001u);
  EXPECT_EQ(after.work_hours.days[1].minutes[0], 540);
  EXPECT_EQ(after.work_hours.days[1].minutes[3], 1200);
  EXPECT_EQ(after.work_hours.days[6].minutes[1], 1440);
  EXPECT_TRUE(DiffOutside(before, after, 24, 116).empty());
  EXPECT_EQ(KDR_SchedPrefsDlog::GetWorkingHours()->Days[1].NormalStart, 540);
  // Nobody is told.
  EXPECT_TRUE(view.calChanges.empty() && view.genChanges.empty());
  EXPECT_EQ(view.intrayNotices + view.rebuilds, 0);
}

TEST_F(WorkingHours, FailedWriteKeepsTheBlock) {
  StartSignedOn({"--fault", "263=error"});
  KDR_SchedPrefsDlog::LoadWorkingHours(db_.get());
  KDR_WorkingHours h = *KDR_SchedPrefsDlog::GetWorkingHours();
  const uint16_t old = h.Days[0].NormalStart;
  // Only the copy changes here, so the block can still show the old value after the failed store.
  h.Days[0].NormalStart = static_cast<uint16_t>(old + 60);
  EXPECT_NE(ServiceCode([&] { KDR_SchedPrefsDlog::SetWorkingHours(db_.get(), h); }), 0u);
  EXPECT_EQ(KDR_SchedPrefsDlog::GetWorkingHours()->Days[0].NormalStart, old);
}

}  // namespace
