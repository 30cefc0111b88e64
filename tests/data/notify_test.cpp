// Change notices to the data views, the purge, and the current agenda.
#include <string>

#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_AutoList.h"
#include "tests/data/data_fixture.h"
#include "views/core/KDR_DataView.h"

namespace {

// Loads entries into the shared cache, changes them, and checks who is told and what the cache
// keeps. Views and frames write into one log, so the order of its lines is the order of the calls.
// NotifyTest installs the view notifier for its tests and takes it away afterwards, while the
// DataTest cases at the end need no views. The usual path is load or refresh, which flags changes,
// then NotifyChanges, which tells the views, clears the flags and may purge entries that have no
// holder.
constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;

// A view that writes down every notice it gets, and may hold an entry or
// notify again from inside a notice.
class RecordingView : public KDR_DataView {
 public:
  // The log is borrowed, so it has to outlive the view. The tests declare it first, which destroys
  // it last.
  RecordingView(KDR_DataFrame* frame, std::vector<std::string>* log, const char* name)
      : KDR_DataView(frame), log_(log), name_(name) {}
  void EventsChanged(KDR_DataView*) override {
    log_->push_back(name_ + ":events");
    // Calls back into the cache while it is still notifying, with this view as the sender.
    if (renotify != nullptr) renotify->NotifyChanges(this, false);
    if (holdFirstDeleted && held == nullptr) {
      KDR_SharedData* cache = KDR_Database::GetDatabase()->GetSharedData();
      uint32_t flags = 0;
      KDR_Event* handle = nullptr;
      // Walks the changed events until a call returns a nonzero code, and takes the first one
      // flagged as deleted.
      for (uint32_t c = cache->ChangedEventFirst(flags, handle, 1); c == 0;
           c = cache->ChangedEventNext(flags, handle, 1))
        if (IsEventDeleted(flags)) {
          held = handle;
          // The reference has to be taken inside the notice, because the purge after it drops
          // deleted entries that have no holder.
          held->AddRef(KDR_HOLDER_EVENT_RECT);
          break;
        }
    }
  }
  void TasksChanged(KDR_DataView*) override { log_->push_back(name_ + ":tasks"); }
  void ABEntriesChanged(KDR_DataView*) override { log_->push_back(name_ + ":entries"); }
  void AddressBooksChanged(KDR_DataView*) override { log_->push_back(name_ + ":books"); }
  void Rebuild() override { log_->push_back(name_ + ":rebuild"); }

  // Null means that the view sends no notice of its own.
  KDR_SharedData* renotify = nullptr;
  bool holdFirstDeleted = false;
  // Carries one reference, which the test releases with the same holder code.
  KDR_Event* held = nullptr;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

class ReloadingFrame : public KDR_DataFrame {
 public:
  ReloadingFrame(std::vector<std::string>* log, uint32_t kind)
      : KDR_DataFrame(kMarenId, 1, kind), log_(log) {}
  // Only logs the request; no data is loaded again.
  void ReloadData() override { log_->push_back("frame:reload"); }
  void ReloadBooks() override { log_->push_back("frame:books"); }

 private:
  std::vector<std::string>* log_;
};

class NotifyTest : public DataTest {
 protected:
  void SetUp() override { KDR_DataView::InstallNotifier(); }
  // The base teardown runs first, while the notifier is still installed. Setting null then keeps
  // it from reaching tests that do not install it.
  void TearDown() override {
    DataTest::TearDown();
    KDR_SetViewNotifier(nullptr);
  }
  // Only the filled cache matters, and the list is dropped on return. A failed ASSERT leaves this
  // helper alone, so the calling test would go on with an empty cache.
  void LoadMondayToSunday() {
    BK_LIST out = nullptr;
    KDR_AutoList holder(out);
    ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kMonday + 6, &out, 0), 0u);
  }
};

TEST_F(NotifyTest, MasksReachInterestedViewsInKindOrderButNotTheSender) {
  Start();
  SignOn();
  std::vector<std::string> log;
  ReloadingFrame frame(&log, 3);
  RecordingView all(&frame, &log, "all");
  all.SetEventsInterest(true);
  all.SetTasksInterest(true);
  RecordingView tasksOnly(&frame, &log, "tasks");
  tasksOnly.SetTasksInterest(true);
  RecordingView sender(&frame, &log, "sender");
  sender.SetEventsInterest(true);
  // Events and tasks are one bit each, 1 and 2, so both interests together give 3.
  EXPECT_EQ(KDR_DataView::GetInterestMask(&all), 3u);
  LoadMondayToSunday();
  VELAPI_Task task;
  db_->TaskSetNull(task);
  std::snprintf(task.title, sizeof task.title, "Write minutes");
  task.owner = kMarenId;
  VELAPI_xTaskId taskId = db_->TaskCreate(task);
  // TaskCreate writes to the server only. The refresh brings the task into the cache and adds the
  // task bit to the event bit of the load.
  ASSERT_EQ(Cache()->RefreshTask(taskId, 0), 0u);
  EXPECT_EQ(Cache()->GetChangedKinds(), 3u);
  Cache()->NotifyChanges(&sender, false);
  // The sender wanted events and is missing here, and the view that wants only tasks hears nothing
  // of the events.
  const std::vector<std::string> expected = {"all:events", "all:tasks", "tasks:tasks"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(Cache()->GetChangedKinds(), 0u);
  // Nothing changed: nothing is told, but unreferenced entries are purged.
  log.clear();
  Cache()->NotifyChanges(nullptr, false);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Cache()->GetEventCount(), 0u);
  EXPECT_EQ(Cache()->GetTaskCount(), 0u);
}

TEST_F(NotifyTest, AFramesNoticeSkipsItsOwnViews) {
  Start();
  SignOn();
  std::vector<std::string> log;
  ReloadingFrame own(&log, 3);
  ReloadingFrame other(&log, 4);
  RecordingView ownView(&own, &log, "own");
  ownView.SetEventsInterest(true);
  RecordingView otherView(&other, &log, "other");
  otherView.SetEventsInterest(true);
  LoadMondayToSunday();
  // Despite the name, the frame passed in is the origin of the notice: its views are skipped and
  // those of the other frames are told.
  Cache()->NotifyChangesToFrame(&own, true);
  EXPECT_EQ(log, std::vector<std::string>{"other:events"});
}

TEST_F(NotifyTest, ANoticeFromInsideANoticeIsNotBroadcastAgain) {
  Start();
  SignOn();
  std::vector<std::string> log;
  ReloadingFrame frame(&log, 3);
  RecordingView view(&frame, &log, "v");
  view.SetEventsInterest(true);
  view.renotify = Cache();
  LoadMondayToSunday();
  Cache()->NotifyChanges(nullptr, true);
  EXPECT_EQ(log, std::vector<std::string>{"v:events"});
  // The mark that a notice is running must be gone once the outer call returns, even after a
  // nested call.
  EXPECT_FALSE(Cache()->IsNotifying());
}

TEST_F(NotifyTest, DeletedEntryHeldByAViewStaysUntilReleased) {
  Start();
  SignOn();
  std::vector<std::string> log;
  ReloadingFrame frame(&log, 3);
  RecordingView view(&frame, &log, "v");
  view.SetEventsInterest(true);
  view.holdFirstDeleted = true;
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kSampleWeek + 800, 30, "Short-lived");
  LoadMondayToSunday();
  // Clears the added flags of the load, so the next notice is about the delete. Passing true keeps
  // the entries cached, which RefreshEvent below relies on.
  Cache()->NotifyChanges(nullptr, true);
  // Delete: refresh with mode 2 first, then the server delete, then notify.
  ASSERT_EQ(Cache()->RefreshEvent(id, 2), 0u);
  db_->EventDeleteById(id);
  Cache()->NotifyChanges(nullptr, false);
  ASSERT_NE(view.held, nullptr);
  // Holding on to a deleted entry is reported as an internal error, though the entry is kept.
  EXPECT_TRUE(recorder_.HasInternal("KDR_SharedData.cpp", 4000));
  EXPECT_TRUE(IsEventDeleted(view.held->GetFlags()));
  uint32_t before = Cache()->GetEventCount();
  EXPECT_EQ(before, 1u);  // only the held one survived the purge
  // Releasing does not remove the entry by itself. The next notice that may purge does.
  view.held->Release(KDR_HOLDER_EVENT_RECT);
  Cache()->NotifyChanges(nullptr, false);
  EXPECT_EQ(Cache()->GetEventCount(), 0u);
}

TEST_F(NotifyTest, AddedThenUpdatedStaysAddedAndTimeChangesKeepThePreviousTime) {
  Start();
  SignOn();
  LoadMondayToSunday();
  KDR_Event* handle = nullptr;
  // The attendance id nests event {1, 1}, its instance 1 and the attendee.
  ASSERT_EQ(Cache()->FindEventByAttId({{{1, 1}, 1}, kMarenId}, handle), 0u);
  EXPECT_EQ(handle->GetFlags(), KDR_CHANGE_ADDED);
  // The views have not yet been told of this entry, so an update adds nothing: the flags stay
  // exactly "added".
  Cache()->FlagEvent(handle, 0, KDR_CHANGE_UPDATED | KDR_CHANGE_EVENT);
  EXPECT_EQ(handle->GetFlags(), KDR_CHANGE_ADDED);
  // True keeps entries without holders. No reference protects handle, and it is used until the end
  // of the test.
  Cache()->NotifyChanges(nullptr, true);
  EXPECT_EQ(handle->GetFlags(), 0u);
  // Two time changes before a notice: internal error 1025, and the
  // previous time is the intermediate one.
  uint32_t start = handle->GetStartTime();
  db_->EvInstSimpleTimeChg(handle->GetInstId(), start + 30, 60);
  // The time change goes to the server, so the cached entry only learns of it through this
  // refresh.
  ASSERT_EQ(Cache()->RefreshAttendance(handle->GetAttId(), 1), 0u);
  db_->EvInstSimpleTimeChg(handle->GetInstId(), start + 90, 60);
  ASSERT_EQ(Cache()->RefreshAttendance(handle->GetAttId(), 1), 0u);
  EXPECT_TRUE(recorder_.HasInternal("KDR_SharedData.cpp", 1025));
  EXPECT_TRUE(IsEventInstanceTimeUpdated(handle->GetFlags()));
  // The first refresh kept start as the previous time, and the second replaced it with start + 30.
  // A view would therefore look for the entry at a time it never drew.
  EXPECT_EQ(handle->GetLocalStartTime(), start + 30);
  EXPECT_EQ(handle->GetStartTime(), start + 90);
}

TEST_F(NotifyTest, ReloadAllAsksEveryFrameAndRebuildsEveryView) {
  Start();
  SignOn();
  std::vector<std::string> log;
  ReloadingFrame frame(&log, 9);
  RecordingView view(&frame, &log, "v");
  view.SetAddressBooksInterest(true);
  ASSERT_EQ(Cache()->ReloadAll(), 0u);
  // The view asked only for address books and is rebuilt all the same, after the frame has
  // reloaded. In the books notice below the order is reversed: view first, then frame.
  const std::vector<std::string> expected = {"frame:reload", "v:rebuild"};
  EXPECT_EQ(log, expected);
  log.clear();
  // Passes the kind directly, so no change in the cache is needed.
  KDR_DataView::NotifyAllViews(nullptr, KDR_KIND_ADDRESSBOOKS);
  const std::vector<std::string> books = {"v:books", "frame:books"};
  EXPECT_EQ(log, books);
}

TEST_F(DataTest, CurrentAgendaBeforeAnySetIsAnInternalError) {
  Start();
  // Values that no default uses, so the 1 and 0 checked below must have been written by the call.
  VELAPI_xItemId owner = {7, 7};
  uint32_t mode = 9, kind = 9;
  Cache()->GetCurrentAgenda(&owner, &mode, &kind);
  EXPECT_TRUE(recorder_.HasInternal("KDR_SharedData.cpp", 5060));
  EXPECT_EQ(mode, 1u);
  EXPECT_EQ(kind, 0u);
  EXPECT_FALSE(Cache()->IsCurrentAgendaSet());
}

TEST_F(DataTest, ScopesSwitchToADesignatedAgendaAndBack) {
  Start();
  SignOn(kIlseId, "ilse-sample");
  {
    // The scope of the agenda that is current changes nothing.
    KDR_SharedDataScope same(db_.get(), kIlseId, 1, 0);
    EXPECT_FALSE(same.WillRestore());
  }
  {
    // The switch lasts as long as the object. The inner braces end it before the agenda is read
    // again below.
    KDR_SharedDataScope scope(db_.get(), kMarenId, 2, 3);
    EXPECT_TRUE(scope.WillRestore());
    VELAPI_xItemId acting;
    uint32_t mode = 0;
    Cache()->GetActingItemId(acting, &mode);
    EXPECT_TRUE(acting == kMarenId);
    EXPECT_EQ(mode, 2u);
    EXPECT_TRUE(Cache()->CanViewCurrentAgenda());
  }
  VELAPI_xItemId owner;
  uint32_t mode = 0;
  // Null is accepted for a value the caller does not want, here the kind.
  Cache()->GetCurrentAgenda(&owner, &mode, nullptr);
  EXPECT_TRUE(owner == kIlseId);
  EXPECT_EQ(mode, 1u);
  // Neither the switch nor the way back may report an error.
  EXPECT_TRUE(recorder_.reports.empty());
}

}  // namespace
