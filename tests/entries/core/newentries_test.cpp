// The new-entries check against calserver: the count behind the in-tray
// indicator, the notice of invitations stamped since the last check, and
// the reference time it keeps.
#include <gtest/gtest.h>

#include "entries/core/KDR_NewEntriesView.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "tests/entries/core/intray_fixture.h"

namespace {

// Runs the new-entries check with a frame that records what it is told in place of showing it. A
// test signs on and sets the preferences, opens the frame and calls CheckNow; the view then passes
// the count to SetInTrayState and calls ShowNotice when something is to be announced. The
// reference time lives both in the view and in the shared preferences, so those have to be set
// before OpenFrame. Some tests leave out CheckNow on purpose, to show that a reply, an agenda or a
// reload starts the check by itself.
class TestNewEntriesFrame : public KDR_NewEntriesFrame {
 public:
  explicit TestNewEntriesFrame(KDR_Database* db, const VELAPI_xItemId& owner)
      : KDR_NewEntriesFrame(db, owner) {}
  void SetInTrayState(uint32_t count) override { states.push_back(count); }
  void ShowNotice() override { ++notices; }
  std::vector<uint32_t> states;
  int notices = 0;
};

// Holds the frame next to the in-tray fixture's session. The frame uses that session's database,
// so TearDown releases it before the base class ends the session.
class NewEntriesTest : public IntrayTest {
 protected:
  void TearDown() override {
    frame_.reset();
    IntrayTest::TearDown();
  }
  // Signed on as Maren with the notice as given and the reference time.
  void StartWith(bool popupWarn, uint32_t refTime) {
    StartAs();
    // Loaded first and then changed in place, so the loaded values cannot overwrite the ones under
    // test.
    KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
    KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
    prefs->PopupWarn = popupWarn ? 1 : 0;
    prefs->NewEntriesRefTime = refTime;
  }
  void OpenFrame() {
    frame_.reset(new TestNewEntriesFrame(db_.get(), kMarenId));
    frame_->Open();
  }
  // 99 stands for no state recorded yet, so that a check that never ran is not taken for a count
  // of 0.
  uint32_t LastState() const { return frame_->states.empty() ? 99 : frame_->states.back(); }
  std::unique_ptr<TestNewEntriesFrame> frame_;
};

TEST_F(NewEntriesTest, WithTheNoticeOffTheIndicatorFollowsTheCountAndNothingIsAnnounced) {
  StartWith(false, 0);
  OpenFrame();
  KDR_NewEntriesView::CheckNow();
  EXPECT_EQ(LastState(), 0u);
  VELAPI_xInstanceId first = TobinInvites("First", {LocalDay(1) + 600});
  TobinInvites("Second", {LocalDay(2) + 600});
  KDR_NewEntriesView::CheckNow();
  EXPECT_EQ(LastState(), 2u);
  EXPECT_EQ(frame_->notices, 0);
  EXPECT_EQ(frame_->GetView()->GetReferenceTime(), 0u) << "the reference time stays";
  // Answering one recounts through the cache's change notice.
  KDR_Event* e = CachedFor(first);
  ASSERT_NE(e, nullptr);
  e->Reply(Cache(), 1, 1, true, nullptr);
  EXPECT_EQ(LastState(), 1u);
}

// A notice needs entries stamped since the reference time and a previous check that found none.
// The clock is fixed, so "Another" is stamped at kClock, the reference time itself, and does count
// as new; only the earlier find keeps it quiet.
TEST_F(NewEntriesTest, AnInvitationIsAnnouncedOnceAndAgainOnlyAfterACheckFoundNothingNew) {
  StartWith(true, 0);
  VELAPI_xInstanceId first = TobinInvites("Waiting", {LocalDay(1) + 600});
  OpenFrame();
  KDR_NewEntriesView::CheckNow();
  EXPECT_EQ(frame_->notices, 1) << "the first start announces what waits";
  EXPECT_EQ(frame_->GetView()->GetReferenceTime(), kClock);
  EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->NewEntriesRefTime, kClock) << "kept in the profile";
  VELAPI_xInstanceId another = TobinInvites("Another", {LocalDay(2) + 600});
  KDR_NewEntriesView::CheckNow();
  EXPECT_EQ(frame_->notices, 1) << "two checks in a row that find some: one notice";
  // Both are answered, since one left waiting would make the next check find something and hold
  // back the notice for "Third".
  for (const VELAPI_xInstanceId& id : {first, another}) {
    KDR_Event* e = CachedFor(id);
    ASSERT_NE(e, nullptr);
    e->Reply(Cache(), 1, 0, true, nullptr);
  }
  KDR_NewEntriesView::CheckNow();
  EXPECT_FALSE(frame_->GetView()->GetLastFound());
  EXPECT_EQ(LastState(), 0u);
  TobinInvites("Third", {LocalDay(3) + 600});
  KDR_NewEntriesView::CheckNow();
  EXPECT_EQ(frame_->notices, 2);
}

// The stamp is kClock, so the three reference times lie a minute before it, on it and a minute
// after. The indicator shows 1 in each case: the reference time limits the notice, not the count.
TEST_F(NewEntriesTest, OnlyInvitationsStampedAtOrAfterTheReferenceTimeCount) {
  struct Case {
    uint32_t refTime;
    int notices;
  };
  for (const Case& c : {Case{kClock - 1, 1}, Case{kClock, 1}, Case{kClock + 1, 0}}) {
    StartWith(true, c.refTime);
    TobinInvites("Stamped", {LocalDay(1) + 600});
    OpenFrame();
    KDR_NewEntriesView::CheckNow();
    EXPECT_EQ(frame_->notices, c.notices) << c.refTime;
    EXPECT_EQ(LastState(), 1u);
    frame_.reset();
    // Called by hand so that the next round signs on afresh; an invitation left from this one
    // would raise the count above 1. The fixture calls it once more at the end.
    TearDown();
  }
}

TEST_F(NewEntriesTest, SwitchingTheNoticeOnLeavesWaitingEntriesUnannounced) {
  StartWith(false, 0);
  TobinInvites("Waiting", {LocalDay(1) + 600});
  OpenFrame();
  // A copy is changed, so the preferences in use still have the notice off when ApplyCalPrefs gets
  // the new ones. Going from off to on is what sets the reference time to now.
  KDR_CalPrefs on = *KDR_CalPrefsDlog::GetCalPrefs();
  on.PopupWarn = 1;
  KDR_CalPrefsDlog::ApplyCalPrefs(db_.get(), on);
  EXPECT_EQ(frame_->GetView()->GetReferenceTime(), kClock);
  // The fixed clock stamps the waiting one at the reference minute itself;
  // one minute on, nothing waiting is new.
  KDR_CalPrefs later = *KDR_CalPrefsDlog::GetCalPrefs();
  // The notice is already on this time, so the given time is kept. Had it been set back to kClock,
  // the waiting entry would count as new and be announced by the check below.
  later.NewEntriesRefTime = kClock + 1;
  KDR_CalPrefsDlog::ApplyCalPrefs(db_.get(), later);
  frame_.reset();
  OpenFrame();
  KDR_NewEntriesView::CheckNow();
  EXPECT_EQ(frame_->notices, 0);
  EXPECT_EQ(LastState(), 1u);
}

// One invitation counts twice here, once for Ilse's in-tray and once for Maren's while her agenda
// is open. No check is called after opening or closing the agenda.
TEST_F(NewEntriesTest, ADesignateAgendaAddsItsOwnersInTrayToTheCount) {
  StartAs(kIlseId, "ilse-sample");
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  KDR_CalPrefsDlog::GetCalPrefs()->PopupWarn = 0;
  // Ilse is invited too, so that she may see the entry in Maren's in-tray.
  TobinInvites("For both", {LocalDay(1) + 600}, {kTobinId, kMarenId, kIlseId});
  OpenFrame();
  KDR_NewEntriesView::CheckNow();
  EXPECT_EQ(LastState(), 1u);
  std::unique_ptr<IntrayFrame> agenda(new IntrayFrame(db_.get(), kMarenId, 2, 1, true));
  EXPECT_EQ(LastState(), 2u) << "checked at once";
  agenda.reset();
  EXPECT_EQ(LastState(), 1u);
}

// The reload of everything reaches the check after the views rebuilt.
TEST_F(NewEntriesTest, AReloadOfEverythingChecks) {
  StartWith(false, 0);
  OpenFrame();
  // Taken after the frame is open, and compared with "more than", because a reload may report the
  // count more than once.
  const size_t before = frame_->states.size();
  TobinInvites("Reloaded", {LocalDay(1) + 600});
  ASSERT_EQ(Cache()->ReloadAll(), 0u);
  EXPECT_GT(frame_->states.size(), before);
  EXPECT_EQ(LastState(), 1u);
}

}  // namespace
