// The views' notices and statics: an entry offered to the open views stops
// at the first that shows it; the frames' open order, item-changed and
// periodic hooks; the edit-state and address-book answers.
#include <string>
#include <vector>

#include "foundation/KDR_AutoList.h"
#include "tests/views/agenda/agenda_fixture.h"

namespace {

// Dividing by 1440 minutes a day turns the sample week's minute stamp into a day number; the added
// 1 moves to the following day. The fetch below then spans kMonday to kMonday + 6.
constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;

// A view holding a set of entries; it logs every question it is asked.
class HoldingView : public KDR_DataView {
 public:
  // The log is borrowed and shared by several views, so it has to be declared before them and
  // outlive them.
  HoldingView(KDR_DataFrame* frame, std::string name, std::vector<std::string>* log)
      : KDR_DataView(frame), name_(std::move(name)), log_(log) {}
  // The name is logged before the search, so a view that refuses the entry still shows up in the
  // log. A match needs the same KDR_Event object, not an equal one, and ownerKind 1.
  bool ShowEntry(KDR_Event* entry, uint32_t ownerKind) override {
    log_->push_back(name_);
    for (KDR_Event* e : held)
      if (e == entry && ownerKind == 1) {
        selected = entry;
        return true;
      }
    return false;
  }
  // Writes just the event number and the flag, so an edit of event 7 being switched on reads
  // "v:edit 7=1".
  void OnEditStateChanged(const VELAPI_xEvInstAttId& id, const VELAPI_xItemId&,
                          const VELAPI_xItemId&, uint32_t flag) override {
    log_->push_back(name_ + ":edit " + std::to_string(id.xInstanceId.xEventId.number) + "=" +
                    std::to_string(flag));
  }
  void OnPeriodicReload() override { log_->push_back(name_ + ":periodic"); }
  void OnMinuteTick() override { log_->push_back(name_ + ":tick"); }
  void Rebuild() override { log_->push_back(name_ + ":rebuild"); }
  // The answer is set by the test through releaseBooks; true asks for the frame's address books to
  // be let go.
  bool OnAddressBooksChanged(KDR_DataView*) override {
    log_->push_back(name_ + ":books");
    return releaseBooks;
  }

  // Borrowed pointers: the entries must stay alive for as long as the view may be asked.
  std::vector<KDR_Event*> held;
  KDR_Event* selected = nullptr;
  bool releaseBooks = false;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// Each override logs and does nothing else, without calling the base class, so the log shows which
// hooks the base code calls and in what order.
class LoggingFrame : public KDR_DataFrame {
 public:
  LoggingFrame(std::string name, std::vector<std::string>* log)
      : KDR_DataFrame(kMarenId, 1, KDR_VIEW_DAY), name_(std::move(name)), log_(log) {}
  void CreateViews() override { log_->push_back(name_ + ":create"); }
  void Reload(uint32_t flags) override {
    log_->push_back(name_ + ":reload " + std::to_string(flags));
  }
  void InitViews() override { log_->push_back(name_ + ":init"); }
  void SetTitles() override { log_->push_back(name_ + ":titles"); }
  int Refresh() override {
    log_->push_back(name_ + ":refresh");
    return 0;
  }
  void ReleaseAddressBooks() override { log_->push_back(name_ + ":release"); }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

TEST_F(AgendaFrameTest, AnEntryIsShownByTheFirstViewHoldingIt) {
  StartSignedOn();
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kMonday + 6, &out, 0), 0u);
  KDR_Event* planning = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId({{{1, 1}, 1}, kMarenId}, planning), 0u);
  ASSERT_STREQ(planning->GetEvent().title, "Weekly planning");

  Log log;
  LoggingFrame frame("f", &log);
  // The views are asked in the order they are declared here. Since a holds nothing, the entry has
  // to pass it by before b can take it.
  HoldingView a(&frame, "a", &log), b(&frame, "b", &log), c(&frame, "c", &log);
  b.held = {planning};
  c.held = {planning};
  // The asked column is what proves the early stop: c holds the same entry as b, yet the first
  // case expects the log to end at b. With ownerKind 2 all three refuse, and a null entry returns
  // false before any view is asked.
  const struct {
    const char* name;
    KDR_Event* entry;
    uint32_t ownerKind;
    bool shown;
    Log asked;
  } cases[] = {
      {"b takes it; c is not asked", planning, 1, true, {"a", "b"}},
      {"no view shows a designate's entry here", planning, 2, false, {"a", "b", "c"}},
      {"no entry asks nobody", nullptr, 1, false, {}},
  };
  for (const auto& k : cases) {
    log.clear();
    // A hit leaves selected set, so it is cleared along with the log, or the first case's result
    // would leak into the second.
    b.selected = c.selected = nullptr;
    EXPECT_EQ(KDR_DataView::ShowEntryInAnyView(k.entry, k.ownerKind), k.shown) << k.name;
    EXPECT_EQ(log, k.asked) << k.name;
    EXPECT_EQ(b.selected, k.shown ? planning : nullptr) << k.name;
    EXPECT_EQ(c.selected, nullptr) << k.name;
  }
}

// One log is cleared between steps, so each expectation covers just the calls made since the last
// clear. The log sits outside the inner block because it must survive the frame and the view,
// whose closing is checked at the end.
TEST(FrameHooks, OpenOrderItemChangesAndPeriodicReload) {
  Log log;
  {
    LoggingFrame f("f", &log);
    HoldingView v(&f, "v", &log);
    f.Open();
    EXPECT_EQ(log, (Log{"f:create", "f:reload 0", "f:init", "f:titles"}));

    log.clear();
    // A null argument still reaches the view, which is told to rebuild.
    KDR_DataFrame::NotifyItemChanged(nullptr);
    EXPECT_EQ(log, (Log{"v:rebuild"}));

    log.clear();
    KDR_DataView::BroadcastPeriodicReload();
    KDR_DataView::BroadcastMinuteTick();
    EXPECT_EQ(log, (Log{"v:periodic", "f:refresh", "v:tick"}));

    log.clear();
    VELAPI_xEvInstAttId none{};
    VELAPI_xEvInstAttId id = {{{7, 1}, 1}, kMarenId};
    // The zeroed id is dropped before it reaches the view: three broadcasts, but two lines in the
    // log.
    KDR_DataView::BroadcastEditState(none, kMarenId, kMarenId, 1);
    KDR_DataView::BroadcastEditState(id, kMarenId, kMarenId, 1);
    KDR_DataView::BroadcastEditState(id, kMarenId, kMarenId, 0);
    EXPECT_EQ(log, (Log{"v:edit 7=1", "v:edit 7=0"}));

    // A view answering true to the books notice makes its frame let go of
    // its address books.
    v.SetAddressBooksInterest(true);
    log.clear();
    // The first notice is answered with false and the second with true, so "v:books" appears twice
    // and "f:release" once, after the second answer.
    KDR_DataView::NotifyAllViews(nullptr, KDR_KIND_ADDRESSBOOKS);
    v.releaseBooks = true;
    KDR_DataView::NotifyAllViews(nullptr, KDR_KIND_ADDRESSBOOKS);
    EXPECT_EQ(log, (Log{"v:books", "v:books", "f:release"}));
  }
  // Closed frames and views hear nothing.
  log.clear();
  KDR_DataFrame::NotifyItemChanged(nullptr);
  KDR_DataView::BroadcastPeriodicReload();
  EXPECT_TRUE(log.empty());
}

}  // namespace
