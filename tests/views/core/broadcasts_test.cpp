// The preference broadcasts to the open views and frames.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/KDR_Except.h"
#include "views/core/KDR_DataFrame.h"
#include "views/core/KDR_DataView.h"

namespace {

const VELAPI_xItemId kOwner = {300, 1};

class Frame : public KDR_DataFrame {
 public:
  Frame() : KDR_DataFrame(kOwner, 1, KDR_VIEW_WEEK) {}
  void OnRemoteNodeDown() override { ++nodeDown; }
  int nodeDown = 0;
};

// A view that records its notices in one shared journal and can be told
// to fail with a service code.
class View : public KDR_DataView {
 public:
  View(KDR_DataFrame* frame, std::vector<View*>* journal) : KDR_DataView(frame), journal_(journal) {}
  void OnPreferencesChanged(const KDR_CalPrefsChanges& c) override {
    Heard();
    lastPopupWarn = c[KDR_CPC_POPUP_WARN];
  }
  void OnGenPrefsChanged(bool names, bool, bool, bool, bool time) override {
    Heard();
    lastNames = names;
    lastTime = time;
  }
  void OnIntrayPrefsChanged() override { Heard(); }
  void Rebuild() override { ++rebuilds; }

  uint32_t failWith = 0;
  uint32_t lastPopupWarn = 0;
  bool lastNames = false, lastTime = false;
  int rebuilds = 0;

 private:
  void Heard() {
    journal_->push_back(this);
    if (failWith != 0) KDR_Except::ServiceException("test", 1, failWith);
  }
  std::vector<View*>* journal_;
};

const uint32_t kNodeDown = 0x132A4;
const uint32_t kOtherFailure = 0x13645;

TEST(PreferenceBroadcasts, EveryViewHearsTheFlags) {
  std::vector<View*> journal;
  Frame frame;
  View a(&frame, &journal), b(nullptr, &journal);
  KDR_CalPrefsChanges changes = {};
  changes[KDR_CPC_POPUP_WARN] = 1;
  KDR_DataView::BroadcastCalPrefsChanged(changes);
  KDR_DataView::BroadcastGenPrefsChanged(true, false, false, false, true);
  KDR_DataView::BroadcastIntrayPrefsChanged();
  EXPECT_EQ(journal, (std::vector<View*>{&a, &b, &a, &b, &a, &b}));
  EXPECT_EQ(a.lastPopupWarn, 1u);
  EXPECT_TRUE(b.lastNames && b.lastTime);
}

// A view whose remote node is down does not stop the loop; its frame hears
// it once, after every view was told. Any other failure passes out.
TEST(PreferenceBroadcasts, RemoteNodeDownTellsTheFrameOnce) {
  std::vector<View*> journal;
  Frame down, fine;
  View a(&down, &journal), b(&down, &journal), c(&fine, &journal);
  a.failWith = kNodeDown;
  b.failWith = kNodeDown;
  for (int kind = 0; kind < 3; ++kind) {
    journal.clear();
    down.nodeDown = 0;
    KDR_CalPrefsChanges none = {};
    if (kind == 0) KDR_DataView::BroadcastCalPrefsChanged(none);
    if (kind == 1) KDR_DataView::BroadcastGenPrefsChanged(false, false, false, false, false);
    if (kind == 2) KDR_DataView::BroadcastIntrayPrefsChanged();
    EXPECT_EQ(journal, (std::vector<View*>{&a, &b, &c})) << kind;
    EXPECT_EQ(down.nodeDown, 1) << kind;
    EXPECT_EQ(fine.nodeDown, 0) << kind;
  }

  journal.clear();
  down.nodeDown = 0;
  b.failWith = kOtherFailure;
  KDR_CalPrefsChanges none = {};
  try {
    KDR_DataView::BroadcastCalPrefsChanged(none);
    ADD_FAILURE() << "the failure did not pass out";
  } catch (int kind) {
    EXPECT_EQ(kind, KDR_EXCEPT_SERVICE);
    EXPECT_EQ(KDR_Except::s_code, kOtherFailure);
  }
  EXPECT_EQ(journal, (std::vector<View*>{&a, &b}));  // c was never reached
  EXPECT_EQ(down.nodeDown, 0);
}

// A view that closes another view while it is told: the closed one is
// skipped.
TEST(PreferenceBroadcasts, ClosedViewsAreSkipped) {
  std::vector<View*> journal;
  Frame frame;
  std::unique_ptr<View> second;
  struct Closer : View {
    using View::View;
    std::unique_ptr<View>* victim = nullptr;
    void OnIntrayPrefsChanged() override {
      View::OnIntrayPrefsChanged();
      victim->reset();
    }
  } first(&frame, &journal);
  second.reset(new View(&frame, &journal));
  first.victim = &second;
  KDR_DataView::BroadcastIntrayPrefsChanged();
  EXPECT_EQ(journal.size(), 1u);
}

TEST(PreferenceBroadcasts, TimeZoneRebuildsEachFramesViews) {
  std::vector<View*> journal;
  Frame one, two;
  View a(&one, &journal), b(&one, &journal), c(&two, &journal), loose(nullptr, &journal);
  KDR_DataFrame::BroadcastTimeZoneChanged(KDR_String("EST5EDT"));
  EXPECT_EQ(a.rebuilds + b.rebuilds + c.rebuilds, 3);
  EXPECT_EQ(loose.rebuilds, 0);
}

}  // namespace
