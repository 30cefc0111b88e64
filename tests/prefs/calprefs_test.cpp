// The agenda preferences block: loading, storing into the item record and
// the change flags the views hear.
#include <string>

#include "prefs/KDR_CalPrefsDlog.h"
#include "tests/prefs/prefs_fixture.h"

namespace {

// Checks how the agenda preferences block is loaded, saved and applied, using a signed-on session,
// its server record and its profile. Each test starts with StartSignedOn, because loading needs
// the user's record. A test copies the current block, edits the copy and hands it to SaveGenPrefs
// or ApplyCalPrefs, then reads back the record, the profile text and the block. Applying also
// tells the views, so the recording view keeps one set of change flags per call.
class CalPrefs : public SignedOnPrefsTest {
 protected:
  // The view is created after loading, so its list holds only what the test itself applies.
  void Load() {
    KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
    frame_.reset(new RecordingFrame);
    view_.reset(new RecordingView(frame_.get()));
  }
  // Declared before the view, so it is destroyed after the view that was given a pointer to it.
  std::unique_ptr<RecordingFrame> frame_;
  std::unique_ptr<RecordingView> view_;
};

TEST_F(CalPrefs, EmptyProfileGivesTheDefaults) {
  StartSignedOn();
  Load();
  const KDR_CalPrefs& p = *KDR_CalPrefsDlog::GetCalPrefs();
  EXPECT_EQ(p.ColorCode, 1u);
  for (uint32_t set : {p.ShowDeclined, p.ShowUnconfirmed, p.ShowTime, p.ShowIcons, p.ShowTitle,
                       p.ShowEntryTips, p.ShowToolTips, p.MailOnCreate, p.MailOnModify,
                       p.MailOnDelete})
    EXPECT_EQ(set, 1u);
  // The cast gives all the values in the braces one type, without which the loop's list could not
  // be deduced.
  for (uint32_t clear : {p.ShowLocation, p.ShowMultipleIcons, p.ShowDetails, p.PopupWarn,
                         uint32_t(p.NewEntriesCount), p.NewEntriesRefTime})
    EXPECT_EQ(clear, 0u);
}

// The weekend byte: bit 0 Saturday, bit 6 Sunday, the other bits kept.
TEST_F(CalPrefs, WeekendByteAndTheRecordRoundTrip) {
  StartSignedOn();
  const struct {
    uint8_t byte;
    uint32_t saturday, sunday;
  } cases[] = {{65, 1, 1}, {64, 0, 1}, {1, 1, 0}, {0, 0, 0}};
  // 65 is 64 + 1, bits 6 and 0, so both days show; 64 alone is Sunday and 1 alone is Saturday.
  for (const auto& c : cases) {
    ChangeOwnRecord([&](VELAPI_Item& r) { r.agenda.day_flags = c.byte; });
    // The block is filled at load time, so each change to the record needs a new load before it
    // can be seen.
    KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
    EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->ShowSaturday, c.saturday) << int(c.byte);
    EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->ShowSunday, c.sunday) << int(c.byte);
  }

  ChangeOwnRecord([](VELAPI_Item& r) {
    // All bits are set so that the save below shows exactly which ones it clears.
    r.agenda.day_flags = 255;
    r.agenda.week_setting = 25;          // not a slot the grids offer
    r.new_entries_check.flag = 2;
  });
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  KDR_CalPrefs p = *KDR_CalPrefsDlog::GetCalPrefs();
  EXPECT_EQ(p.TimeSlot, 25u);
  // The block keeps the stored 25 as it is, while the getter gives 0 for a slot the grids cannot
  // use.
  EXPECT_EQ(KDR_CalPrefsDlog::GetTimeSlot(), 0u);
  EXPECT_EQ(p.CheckNewEntries, 1u);
  p.ShowSaturday = 0;
  p.ShowSunday = 0;
  p.DayStart = 420;
  p.DayEnd = 1140;
  p.FirstDayOfWeek = 1;
  p.CheckInterval = 30;
  p.MailNotification = 1;
  p.ShowDetails = 1;
  p.NewEntriesRefTime = 18908640;
  // Taken after the test's own edits to the record, so the comparison sees only what the save
  // changes.
  VELAPI_Item before = ServerRecord();
  KDR_CalPrefsDlog::SaveGenPrefs(db_.get(), p);
  VELAPI_Item after = ServerRecord();
  // Clearing Saturday (1) and Sunday (64) from 255 leaves 190; the six other bits survive.
  EXPECT_EQ(after.agenda.day_flags, 190);
  EXPECT_EQ(after.agenda.week_setting, 25);
  // Any-nonzero is not preserved here: the 2 set above loaded as 1 and is stored as 1.
  EXPECT_EQ(after.new_entries_check.flag, 1);
  EXPECT_EQ(after.new_entries_check.interval, 30);
  EXPECT_EQ(after.agenda.start, 420);
  EXPECT_EQ(after.agenda.end, 1140);
  EXPECT_EQ(after.agenda.week_start, 1);
  EXPECT_EQ(after.notification, 1u);
  // Only the block's bytes changed: 20-23, 120-131.
  std::vector<size_t> other;
  // The end of the range is exclusive, so 132 is the first byte compared again after the block.
  // Bytes 20 to 23 are filtered out by the loop.
  for (size_t at : DiffOutside(before, after, 120, 132))
    if (at < 20 || at >= 24) other.push_back(at);
  EXPECT_TRUE(other.empty());
  std::string text = ProfileText();
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "ShowDetails"), "TRUE");
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "ShowLocation"), "FALSE");
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "NewEntriesRefTime"), "18908640");
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "ColorCode"), "1");

  // Loaded again: the same block.
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  // Compares the whole structure, so a field that was not saved or not loaded again shows up even
  // if it is not named above.
  EXPECT_EQ(std::memcmp(KDR_CalPrefsDlog::GetCalPrefs(), &p, sizeof p), 0);
}

TEST_F(CalPrefs, ApplyTellsEveryViewWhatChanged) {
  StartSignedOn();
  Load();
  KDR_CalPrefs p = *KDR_CalPrefsDlog::GetCalPrefs();
  KDR_CalPrefsDlog::ApplyCalPrefs(db_.get(), p);  // unchanged
  // Applying an unchanged block still calls the view once, with no flag set.
  ASSERT_EQ(view_->calChanges.size(), 1u);
  EXPECT_FALSE(view_->calChanges[0].Any());

  p.PopupWarn = 1;
  KDR_CalPrefsDlog::ApplyCalPrefs(db_.get(), p);
  ASSERT_EQ(view_->calChanges.size(), 2u);
  // Walks every position, so a flag raised by mistake is caught as well as a missing one.
  for (uint32_t i = 0; i < KDR_CPC_COUNT; ++i)
    EXPECT_EQ(view_->calChanges[1][i], i == KDR_CPC_POPUP_WARN ? 1u : 0u) << i;

  // Stored but in no position.
  p.MailOnDelete = 0;
  p.MailNotification = 1;
  p.CheckNewEntries = 0;
  p.NewEntriesRefTime = 99;
  KDR_CalPrefsDlog::ApplyCalPrefs(db_.get(), p);
  // These four fields have no flag of their own, so the view is called a third time but hears of
  // no change.
  EXPECT_FALSE(view_->calChanges[2].Any());
  EXPECT_EQ(ProfileValue(ProfileText(), "GENPREFS", "MailOnDelete"), "FALSE");
  EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->NewEntriesRefTime, 99u);

  // The same copy is edited throughout, so each apply differs from the previous one only by the
  // lines just before it.
  p.DayStart = 300;
  p.TimeSlot = 15;
  p.ShowToolTips = 0;
  p.CheckInterval = 5;
  KDR_CalPrefsDlog::ApplyCalPrefs(db_.get(), p);
  const KDR_CalPrefsChanges& c = view_->calChanges[3];
  EXPECT_TRUE(c[KDR_CPC_DAY_START] && c[KDR_CPC_TIME_SLOT] && c[KDR_CPC_SHOW_TOOL_TIPS] &&
              c[KDR_CPC_CHECK_INTERVAL]);
  EXPECT_EQ(KDR_CalPrefsDlog::GetTimeSlot(), 15u);
}

TEST_F(CalPrefs, FailedRecordWriteKeepsTheBlock) {
  StartSignedOn({"--fault", "263=error"});
  Load();
  KDR_CalPrefs p = *KDR_CalPrefsDlog::GetCalPrefs();
  p.ShowIcons = 0;
  // The call must report the failure to its caller with a nonzero code.
  EXPECT_NE(ServiceCode([&] { KDR_CalPrefsDlog::ApplyCalPrefs(db_.get(), p); }), 0u);
  EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->ShowIcons, 1u);
  // The profile already has the new value although the record write failed, while the block keeps
  // the old one and no view is told.
  EXPECT_EQ(ProfileValue(ProfileText(), "GENPREFS", "ShowIcons"), "FALSE");
  EXPECT_TRUE(view_->calChanges.empty());
}

}  // namespace
