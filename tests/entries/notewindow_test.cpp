// The note view in real day and week windows under Xvfb, signed on to
// calserver: the lists under the time grid with their rows, the tip of a
// row the pointer rests on, a double click that opens the row's entry, and
// the selection commands on a selected row, each through the lists' hooks.
#include <gtest/gtest.h>

#include <X11/Shell.h>

#include <Xm/DragDrop.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <cstring>

#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "entries/CEntryListHooks.h"
#include "entries/CNoteListBox.h"
#include "entries/CNoteListData.h"
#include "entries/CNoteView.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "views/core/KDR_CalPrefsChanges.h"
#include "views/core/KDR_DataView.h"
#include "entries/CTaskListBox.h"
#include "entries/InstallEntryListHooks.h"
#include "entries/InstallIntrayHooks.h"
#include "lib/api/api_event.h"
#include "lib/api/velapi_lists.h"
#include "platform/grid/XmLGrid.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "tests/entries/list_rows.h"
#include "tests/platform/guisupport/fake_help_viewer.h"
#include "tests/views/motif/window_fixture.h"
#include "ui/CDrag.h"
#include "ui/CListener.h"
#include "ui/CommandState.h"
#include "views/motif/CAgendaView.h"

namespace {

using window_fixture::AgendaWindowFixture;

constexpr uint32_t kWednesdayNoon = kSampleWeek + 2 * 1440 + 12 * 60;

class NoteWindowTest : public AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    InstallEntryListHooks();
    CEntryListHooks& hooks = CEntryListHooks::Get();
    hooks.openEntry = [this](KDR_Database*, const VELAPI_xInstanceId& instance,
                             const VELAPI_xItemId&, const VELAPI_xItemId&, const VELAPI_xItemId&,
                             int access) {
      calls_.push_back("open " + std::to_string(instance.xEventId.number) + " " +
                       std::to_string(access));
      return true;
    };
    hooks.operateOnNote = [this](Widget, CBroadcaster*, const VELAPI_xInstanceId& instance,
                                 uint32_t mode) {
      calls_.push_back("note " + std::to_string(instance.xEventId.number) + " " +
                       std::to_string(mode));
      return false;
    };
    const uint32_t local = kWednesdayNoon;
    water_ = session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(local), 60,
                           "Water the plants", 3);
    session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(local), 60, "Harbour festival", 4);
    session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(local + 2 * 1440), 60, "Friday note", 3);
  }
  void TearDown() override {
    WaitForGestureEnd();
    CEntryListHooks::Get() = CEntryListHooks();
    CAgendaFrame::SetNoteAreaFactory(nullptr);
    AgendaWindowFixture::TearDown();
  }
  // A window of the kind on Wednesday of the sample week.
  CAgendaWindow* OpenOnWednesday(uint32_t kind) {
    CAgendaWindow* w = Open(kind);
    EXPECT_TRUE(w->GoToDate(Date(2026, 12, 16)));
    qv::ProcessPending();
    return w;
  }
  static CNoteView* NotesOf(CAgendaWindow* w) {
    CAgendaPane* pane = nullptr;
    if (auto* week = dynamic_cast<CWeekFrame*>(w->GetAgendaFrame())) pane = week->GetNoteArea();
    if (auto* day = dynamic_cast<CDayFrame*>(w->GetAgendaFrame())) pane = day->GetNoteArea();
    return pane != nullptr ? dynamic_cast<CNoteView*>(pane->GetView()) : nullptr;
  }
  // The texts the grid itself shows, row by row.
  static std::vector<std::string> Shown(CNoteListBox* list) {
    std::vector<std::string> out;
    auto& grid = list->GetGrid();
    for (int row = 0; row < grid.GetRowCount(); ++row) {
      KDR_String text;
      grid.GetCellText(static_cast<uint16_t>(row), 2, text);
      out.push_back(text.GetBuffer());
    }
    return out;
  }
  // The sample week's strip: a list per day under its own date, Friday's
  // note in Friday's list, the lists sharing the width equally.
  static void ExpectTheSampleWeeksSevenLists(CNoteView* notes) {
    ASSERT_EQ(notes->GetListCount(), 7);
    const char* names[] = {"Dec 14", "Dec 15", "Dec 16", "Dec 17", "Dec 18", "Dec 19", "Dec 20"};
    for (uint16_t i = 0; i < 7; ++i)
      EXPECT_STREQ(XtName(notes->GetNoteList(i)->GetGridWidget()), names[i]);
    EXPECT_EQ(Shown(notes->GetNoteList(4)), std::vector<std::string>{"Friday note"});
    Dimension first = 0, last = 0;
    XtVaGetValues(notes->GetNoteList(0)->GetGridWidget(), XmNwidth, &first, nullptr);
    XtVaGetValues(notes->GetNoteList(6)->GetGridWidget(), XmNwidth, &last, nullptr);
    EXPECT_GT(first, 20);
    EXPECT_NEAR(first, last, 2);
  }
  // The middle of a row's text cell, in the grid's coordinates.
  static bool RowMiddle(CNoteListBox* list, int row, int& x, int& y) {
    return entries_test::RowMiddle(list->GetGridWidget(), row, x, y);
  }
  // Button 2 dragged from a row of one list onto another, Shift held when
  // asked. The gesture runs in a process of its own: Motif's drag loop holds
  // the event loop from the press until the release.
  // The gesture's last step runs in the background and leaves a mark when
  // it is done; the next gesture waits for the one before to end.
  void Drag(CNoteListBox* from, int row, CNoteListBox* to, bool shift) {
    WaitForGestureEnd();
    int x = 0, y = 0;
    ASSERT_TRUE(RowMiddle(from, row, x, y));
    Window child = None;
    Display* d = XtDisplay(from->GetGridWidget());
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    XTranslateCoordinates(d, XtWindow(from->GetGridWidget()), DefaultRootWindow(d), x, y, &fromX,
                          &fromY, &child);
    XTranslateCoordinates(d, XtWindow(to->GetGridWidget()), DefaultRootWindow(d), 40, 20, &toX,
                          &toY, &child);
    const std::string move = "xdotool mousemove ";
    std::string script = move + std::to_string(fromX) + " " + std::to_string(fromY) +
                         "; sleep 0.3; " + (shift ? "xdotool keydown shift; " : "") +
                         "xdotool mousedown 2; sleep 0.3; " + move + std::to_string(fromX + 15) +
                         " " + std::to_string(fromY + 8) + "; sleep 0.3; " + move +
                         std::to_string(toX) + " " + std::to_string(toY) + "; sleep 0.3; " +
                         move + std::to_string(toX + 5) + " " + std::to_string(toY + 5) +
                         "; sleep 0.3; " + (shift ? "xdotool mouseup 2; ( xdotool keyup shift"
                                                   : "( xdotool mouseup 2") +
                         "; touch '" + GestureMark() + "' ) &";
    std::remove(GestureMark().c_str());
    gesture_ = true;
    ASSERT_EQ(std::system(script.c_str()), 0);
  }
  static std::string GestureMark() {
    return "/tmp/qv-note-drag-" + std::to_string(getpid());
  }
  // The last gesture's steps all sent and its drag, if one started, over.
  void WaitForGestureEnd() {
    if (!gesture_) return;
    gesture_ = false;
    EXPECT_TRUE(qv::WaitUntil([] { return access(GestureMark().c_str(), F_OK) == 0; }, 60000));
    std::remove(GestureMark().c_str());
    EXPECT_TRUE(qv::WaitUntil([] { return CDrag::GetSourceWidget() == nullptr; }));
    qv::Settle();
  }
  // An instance's start as the server holds it.
  uint32_t ServerStart(const VELAPI_xInstanceId& id) {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    session_.Db()->EvInstGetById(id, &e, &i, nullptr);
    return i.start;
  }
  void Shot(CAgendaWindow* w, const char* name) {
    qv::ProcessPending();
    XmUpdateDisplay(w->GetShell());
    qv::SaveScreenshot(XtWindow(w->GetShell()), name);
  }

  VELAPI_xEvendId water_{};
  std::vector<std::string> calls_;
  bool gesture_ = false;
};

TEST_F(NoteWindowTest, DayAndWeekWindowsShowADayListPerColumn) {
  CAgendaWindow* day = OpenOnWednesday(KDR_VIEW_DAY);
  CNoteView* notes = NotesOf(day);
  ASSERT_NE(notes, nullptr);
  ASSERT_EQ(notes->GetListCount(), 1);
  EXPECT_TRUE(XtIsManaged(notes->GetWidget()));
  EXPECT_EQ(Shown(notes->GetNoteList(0)),
            (std::vector<std::string>{"Water the plants", "Harbour festival"}));
  // The day view's single list is active from the start.
  EXPECT_EQ(notes->GetActiveList(), notes->GetNoteList(0));
  // Beside the grid the day's tasks, compact: no heading, one column.
  auto* tasks = dynamic_cast<CTaskListBox*>(
      dynamic_cast<CDayFrame*>(day->GetAgendaFrame())->GetTaskArea()->GetView());
  ASSERT_NE(tasks, nullptr);
  EXPECT_FALSE(tasks->HasHeading());
  EXPECT_EQ(tasks->GetRoot()->GetShowType(), kTaskShowDay);
  EXPECT_EQ(tasks->GetRoot()->GetDay(), day->GetAgendaFrame()->GetCurrentDayId());
  Shot(day, "entries-day-window");
  delete day;

  CAgendaWindow* week = OpenOnWednesday(KDR_VIEW_WEEK);
  notes = NotesOf(week);
  ASSERT_NE(notes, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectTheSampleWeeksSevenLists(notes));

  // A note read into the cache appears at the next notice.
  const VELAPI_xEvendId stamps = session_.Make(
      {kMarenId}, KDR_DateAndTime::LocalToUtc(kWednesdayNoon - 1440), 60, "Buy stamps", 3);
  ASSERT_EQ(session_.Shared()->RefreshInstance({stamps, 1}, 0), 0u);
  ASSERT_EQ(session_.Shared()->NotifyChanges(nullptr, true), 0u);
  EXPECT_EQ(Shown(notes->GetNoteList(1)), std::vector<std::string>{"Buy stamps"});
  Shot(week, "entries-week-window");
}

// Show Saturday and Show Sunday take effect at once: the week's strip has
// a list under each day shown, each with its own day's entries.
TEST_F(NoteWindowTest, TheWeeksListsFollowTheShownDaysAtOnce) {
  KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
  p->ShowSaturday = p->ShowSunday = 0;
  CAgendaWindow* week = OpenOnWednesday(KDR_VIEW_WEEK);
  CNoteView* notes = NotesOf(week);
  ASSERT_NE(notes, nullptr);
  ASSERT_EQ(notes->GetListCount(), 5);
  p->ShowSaturday = p->ShowSunday = 1;
  KDR_CalPrefsChanges changes;
  std::memset(&changes, 0, sizeof changes);
  changes[KDR_CPC_SHOW_SATURDAY] = changes[KDR_CPC_SHOW_SUNDAY] = 1;
  KDR_DataView::BroadcastCalPrefsChanged(changes);
  qv::Settle();
  ASSERT_NO_FATAL_FAILURE(ExpectTheSampleWeeksSevenLists(notes));
  Shot(week, "entries-week-window-weekend-shown");
}

TEST_F(NoteWindowTest, APointerRestingOnARowShowsItsTipBelowIt) {
  CAgendaWindow* week = OpenOnWednesday(KDR_VIEW_WEEK);
  CNoteListBox* wednesday = NotesOf(week)->GetNoteList(2);
  int x = 0, y = 0;
  ASSERT_TRUE(RowMiddle(wednesday, 0, x, y));
  ASSERT_TRUE(qv::PointerTo(wednesday->GetGridWidget(), x, y));
  // Not before half a second, then within a moment.
  qv::Settle();
  EXPECT_EQ(wednesday->GetTip(), nullptr);
  ASSERT_TRUE(qv::WaitUntil([&] { return wednesday->GetTip() != nullptr; }));
  Widget tip = wednesday->GetTip();
  EXPECT_STREQ(XtName(tip), "tipShell");
  ASSERT_TRUE(qv::ShowAndWait(tip));
  Widget label = BxFindWidget(tip, "tipLabel");
  ASSERT_NE(label, nullptr);
  Position tipY = 0;
  XtVaGetValues(tip, XmNy, &tipY, nullptr);
  Window child = None;
  int rootX = 0, rootY = 0;
  XTranslateCoordinates(XtDisplay(tip), XtWindow(wednesday->GetGridWidget()),
                        DefaultRootWindow(XtDisplay(tip)), x, y, &rootX, &rootY, &child);
  EXPECT_EQ(tipY, rootY + CNoteListBox::kTipBelow);
  Shot(week, "entries-week-tip");
  qv::SaveScreenshot(XtWindow(tip), "entries-tip");
  // A button press removes it.
  ASSERT_TRUE(qv::Xdotool({"click", "1"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return wednesday->GetTip() == nullptr; }));
}

TEST_F(NoteWindowTest, ADoubleClickOpensTheEntryAndTheSelectionCommandsReachTheDialogs) {
  // Delete asks through the multi-delete question, then deletes what it
  // answered.
  CEntryListHooks& hooks = CEntryListHooks::Get();
  hooks.askDeleteInstances = [this](Widget parent, const VELAPI_xInstanceId& instance,
                                    KDR_TSimpleSet<VELAPI_xInstanceId>& set, bool singleOnly) {
    calls_.push_back("ask " + std::to_string(instance.xEventId.number) +
                     (singleOnly ? " single" : " any") + (parent != nullptr ? "" : " no parent"));
    set.Add(instance);
    return true;
  };
  hooks.deleteInstances = [this](KDR_TSimpleSet<VELAPI_xInstanceId>& set) {
    calls_.push_back("delete " + std::to_string(set.GetSize()));
  };
  CAgendaWindow* day = OpenOnWednesday(KDR_VIEW_DAY);
  CNoteListBox* list = NotesOf(day)->GetNoteList(0);
  int x = 0, y = 0;
  ASSERT_TRUE(RowMiddle(list, 0, x, y));
  ASSERT_TRUE(qv::PointerTo(list->GetGridWidget(), x, y));
  ASSERT_TRUE(qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return !calls_.empty(); }, 3000));
  EXPECT_EQ(calls_, std::vector<std::string>{"open " + std::to_string(water_.number) + " 4"});

  // The selected row is the window's selected object: Duplicate and
  // Reschedule open the note dialog in its two modes.
  CAgendaObjectBase* current = day->GetCurrentObject();
  ASSERT_NE(current, nullptr);
  EXPECT_NE(dynamic_cast<CNoteListEventData*>(current), nullptr);
  EXPECT_TRUE(current->CanDuplicate());
  EXPECT_TRUE(current->CanReschedule());
  calls_.clear();
  CommandHooks::Get().viewOperation(current, ViewOp::kDuplicate, 0, 0);
  CommandHooks::Get().viewOperation(current, ViewOp::kReschedule, 0, 0);
  const std::string n = std::to_string(water_.number);
  EXPECT_EQ(calls_, (std::vector<std::string>{"note " + n + " 0", "note " + n + " 1"}));

  ASSERT_TRUE(current->CanDelete());
  calls_.clear();
  current->DeleteSelection();
  EXPECT_EQ(calls_, (std::vector<std::string>{"ask " + n + " any", "delete 1"}));

  // Without the multi-delete question a row offers no Delete.
  delete day;
  hooks.askDeleteInstances = nullptr;
  day = OpenOnWednesday(KDR_VIEW_DAY);
  list = NotesOf(day)->GetNoteList(0);
  ASSERT_TRUE(RowMiddle(list, 0, x, y));
  ASSERT_TRUE(qv::PointerTo(list->GetGridWidget(), x, y));
  calls_.clear();
  ASSERT_TRUE(qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return !calls_.empty(); }, 3000));
  ASSERT_NE(day->GetCurrentObject(), nullptr);
  EXPECT_FALSE(day->GetCurrentObject()->CanDelete());
  calls_.clear();
  day->GetCurrentObject()->DeleteSelection();
  EXPECT_TRUE(calls_.empty());
}

// The reply items of the popups (Will Attend, Will Not Attend, Will
// Confirm Later) answer the selected invitation in the time grid and in
// the note lists as they do in the in-tray: through the chained view
// operation the in-tray's installer answers. Each answer is read back
// from calserver.
TEST_F(NoteWindowTest, TheReplyItemsAnswerInTheTimeGridAndTheNoteLists) {
  InstallIntrayHooks();
  auto reply = [this](const VELAPI_xInstanceId& instance) {
    BA_PTR s = session_.OtherSession(kTobinId, "tobin-sample");
    VELAPI_xEvInstAttId id = {instance, kMarenId};
    VELAPI_EventAttendance a;
    std::memset(&a, 0, sizeof a);
    const uint32_t rc = EvInstAttGetById(s, &id, nullptr, nullptr, &a);
    DisconnectFromSerice(&s);
    return rc != 0 ? std::string("error") : std::to_string(a.reply[EVATT_REPLY_CONFIRMED]) + "/" +
                                                std::to_string(a.reply[EVATT_REPLY_ATTENDING]);
  };
  // Tobin's design review on Tuesday, which Maren has accepted.
  const VELAPI_xInstanceId review = {{2, 1}, 1};
  ASSERT_EQ(reply(review), "1/1");
  CAgendaWindow* day = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(day->GoToDate(Date(2026, 12, 15)));
  qv::ProcessPending();
  CAgendaView* view = day->GetAgendaFrame()->GetAgendaView();
  int index = -1;
  const auto& entries = view->GetGrid().GetEntries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].title == "Design review") index = static_cast<int>(i);
  ASSERT_GE(index, 0);
  view->Select(index);
  day->SetCurrentObject(view);
  CommandHooks::Get().viewOperation(view, ViewOp::kReply, 1, 0);
  qv::ProcessPending();
  EXPECT_EQ(reply(review), "1/0") << "Will Not Attend in the time grid";
  CommandHooks::Get().viewOperation(view, ViewOp::kReply, 0, 0);
  qv::ProcessPending();
  EXPECT_EQ(reply(review), "0/0") << "Will Confirm Later in the time grid";
  delete day;

  // The day event in Wednesday's list, selected with the pointer: a double
  // click selects the row and makes it the window's object (the fixture's
  // opener only records the entry).
  day = OpenOnWednesday(KDR_VIEW_DAY);
  CNoteListBox* list = NotesOf(day)->GetNoteList(0);
  const std::vector<std::string> rows = Shown(list);
  int row = -1;
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].find("Harbour festival") != std::string::npos) row = static_cast<int>(r);
  ASSERT_GE(row, 0);
  int x = 0, y = 0;
  ASSERT_TRUE(RowMiddle(list, row, x, y));
  ASSERT_TRUE(qv::PointerTo(list->GetGridWidget(), x, y));
  ASSERT_TRUE(qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(qv::WaitUntil(
      [&] { return dynamic_cast<CNoteListEventData*>(day->GetCurrentObject()) != nullptr; },
      3000));
  KDR_Event* entry = day->GetCurrentObject()->GetSelectedEvent();
  ASSERT_NE(entry, nullptr);
  const VELAPI_xInstanceId festival = entry->GetInstId();
  ASSERT_EQ(reply(festival), "1/1");
  CommandHooks::Get().viewOperation(day->GetCurrentObject(), ViewOp::kReply, 1, 0);
  qv::ProcessPending();
  EXPECT_EQ(reply(festival), "1/0") << "Will Not Attend in the note list";
}

}  // namespace

namespace {

// Button 2 dragged from Monday's list onto Thursday's in a week window:
// a copy lands at Thursday 14:30 as a new entry; with Shift the note itself
// moves there. Each read back from calserver.
TEST_F(NoteWindowTest, AMiddleButtonDragCopiesOrWithShiftMovesANoteToAnotherDay) {
  const uint32_t mondayAt = kSampleWeek + 870;  // Monday 14:30
  const VELAPI_xEvendId note = session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(mondayAt),
                                             30, "Pay the rent", 3);
  CAgendaWindow* week = OpenOnWednesday(KDR_VIEW_WEEK);
  CNoteView* notes = NotesOf(week);
  CNoteListBox* monday = notes->GetNoteList(0);
  CNoteListBox* thursday = notes->GetNoteList(3);
  ASSERT_EQ(Shown(monday), std::vector<std::string>{"Pay the rent"});
  auto start = [&](const VELAPI_xInstanceId& id) { return ServerStart(id); };
  ASSERT_NO_FATAL_FAILURE(Drag(monday, 0, thursday, false));
  ASSERT_TRUE(qv::WaitUntil([&] { return thursday->GetRowCount() == 1; }));
  Shot(week, "entries-week-drag-copy");
  EXPECT_EQ(start({note, 1}), KDR_DateAndTime::LocalToUtc(mondayAt));
  const VELAPI_xInstanceId copy = thursday->GetRowData(0)->GetEventData()->GetInstanceId();
  EXPECT_NE(copy.xEventId.number, note.number);
  EXPECT_EQ(start(copy), KDR_DateAndTime::LocalToUtc(mondayAt + 3 * 1440));

  ASSERT_NO_FATAL_FAILURE(Drag(monday, 0, thursday, true));
  ASSERT_TRUE(qv::WaitUntil([&] { return monday->GetRowCount() == 0; }));
  EXPECT_EQ(start({note, 1}), KDR_DateAndTime::LocalToUtc(mondayAt + 3 * 1440));
  EXPECT_EQ(thursday->GetRowCount(), 2);
}

// A day event of Maren's with Tobin attending, moved by a Shift drag from
// Monday's list to Thursday's: with mail on and MailOnModify set, the
// change notice is offered for the moved instance; the drop's start tells
// the note view's listeners (message 22) while the drag is still on.
// Deleting it from Thursday's list offers the notice of a deletion first
// (MailOnDelete); a deletion notice over the list names the one
// occurrence of an entry that has no other.
TEST_F(NoteWindowTest, MovingOrDeletingADayEventWithAnAttendeeOffersTheChangeNotice) {
  struct Notice {
    uint32_t change;
    uint16_t eventClass;
    std::vector<VELAPI_xInstanceId> ids;
    bool single;
    Widget parent;
  };
  std::vector<Notice> notices;
  CEntryListHooks& hooks = CEntryListHooks::Get();
  hooks.notifyInstancesChange = [&](Widget parent, uint32_t change, uint16_t eventClass,
                                    const std::vector<VELAPI_xInstanceId>& ids, bool single) {
    notices.push_back({change, eventClass, ids, single, parent});
  };
  hooks.askDeleteInstances = [](Widget, const VELAPI_xInstanceId& instance,
                                KDR_TSimpleSet<VELAPI_xInstanceId>& set, bool) {
    set.Add(instance);
    return true;
  };
  std::vector<bool> gone;
  // Whether the notice came before the deletion.
  hooks.deleteInstances = [&](KDR_TSimpleSet<VELAPI_xInstanceId>&) {
    gone.push_back(notices.size() == 3);
  };
  ASSERT_NE(session_.Db()->GetMailEnabled(), 0u) << "calserver allows mail";
  KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  ASSERT_NE(prefs, nullptr);
  prefs->MailOnModify = 1;
  prefs->MailOnDelete = 1;
  const uint32_t mondayAt = kSampleWeek + 870;
  const VELAPI_xEvendId tour = session_.Make(
      {kMarenId, kTobinId}, KDR_DateAndTime::LocalToUtc(mondayAt), 30, "Harbour tour", 4);
  CAgendaWindow* week = OpenOnWednesday(KDR_VIEW_WEEK);
  CNoteView* notes = NotesOf(week);
  CNoteListBox* monday = notes->GetNoteList(0);
  CNoteListBox* thursday = notes->GetNoteList(3);
  ASSERT_EQ(Shown(monday), std::vector<std::string>{"Harbour tour"});
  struct DropWatch : CListener {
    void ListenToMessage(uint32_t message, uintptr_t) override {
      if (message == 22 && CDrag::GetSourceWidget() != nullptr) ++duringDrag;
    }
    int duringDrag = 0;
  } watch;
  notes->AddListener(&watch);

  ASSERT_NO_FATAL_FAILURE(Drag(monday, 0, thursday, true));
  ASSERT_TRUE(qv::WaitUntil([&] { return !notices.empty(); }));
  WaitForGestureEnd();
  notes->RemoveListener(&watch);
  EXPECT_EQ(ServerStart({tour, 1}), KDR_DateAndTime::LocalToUtc(mondayAt + 3 * 1440));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].change, 4u);
  EXPECT_EQ(notices[0].eventClass, 4u);
  ASSERT_EQ(notices[0].ids.size(), 1u);
  EXPECT_EQ(notices[0].ids[0].xEventId.number, tour.number);
  EXPECT_EQ(notices[0].ids[0].instance, 1u);
  EXPECT_GE(watch.duringDrag, 1);

  // The deletion notice over the list, asked for the moved instance.
  KDR_TSimpleSet<VELAPI_xInstanceId> set(true, xInstanceIdCompare);
  set.Add({tour, 1});
  thursday->NotifyEntryDeleted(session_.Db(), set);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].change, 1u);
  EXPECT_EQ(notices[1].eventClass, 4u);
  EXPECT_TRUE(notices[1].single);
  EXPECT_EQ(notices[1].parent, thursday->GetGridWidget());

  // Delete on the moved row.
  int row = -1;
  for (uint16_t r = 0; r < thursday->GetRowCount(); ++r)
    if (Shown(thursday)[r] == "Harbour tour") row = r;
  ASSERT_GE(row, 0);
  thursday->GetGrid().SelectRow(static_cast<uint16_t>(row));
  ASSERT_TRUE(thursday->DeleteSelected(false));
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[2].change, 1u);
  EXPECT_EQ(notices[2].eventClass, 4u);
  ASSERT_EQ(notices[2].ids.size(), 1u);
  EXPECT_EQ(notices[2].ids[0].xEventId.number, tour.number);
  EXPECT_EQ(gone, std::vector<bool>{true});
}

// The keys in a list: Down, Right and Tab go to the next row, Up, Left
// and Shift+Tab to the one before, Home and End to the first and last;
// the list with the keyboard focus says so, the others not.
TEST_F(NoteWindowTest, TheArrowTabHomeAndEndKeysMoveThroughTheRows) {
  const uint32_t fridayAt = kSampleWeek + 4 * 1440 + 600;
  for (const char* title : {"Alpha note", "Beta note", "Gamma note"})
    session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(fridayAt), 30, title, 3);
  CAgendaWindow* week = OpenOnWednesday(KDR_VIEW_WEEK);
  CNoteView* notes = NotesOf(week);
  CNoteListBox* friday = notes->GetNoteList(4);
  ASSERT_EQ(friday->GetRowCount(), 4);  // and the fixture's "Friday note"
  int x = 0, y = 0;
  ASSERT_TRUE(RowMiddle(friday, 0, x, y));
  qv::ClickAt(friday->GetGridWidget(), x, y);
  ASSERT_TRUE(qv::WaitUntil([&] { return friday->IsFocused(); }, 3000))
      << (XmGetFocusWidget(friday->GetGridWidget()) != nullptr
              ? XtName(XmGetFocusWidget(friday->GetGridWidget()))
              : "(none)");
  EXPECT_FALSE(notes->GetNoteList(0)->IsFocused());
  ASSERT_EQ(friday->GetFirstSelectedRow(), 0);
  struct Step {
    const char* key;
    int row;
  } steps[] = {{"Down", 1}, {"Right", 2}, {"Up", 1}, {"Left", 0}, {"Tab", 1},
               {"shift+Tab", 0}, {"End", 3}, {"Home", 0}};
  for (const Step& step : steps) {
    ASSERT_TRUE(qv::Xdotool({"key", step.key}));
    EXPECT_TRUE(qv::WaitUntil([&] { return friday->GetFirstSelectedRow() == step.row; }))
        << step.key << " left row " << friday->GetFirstSelectedRow();
    EXPECT_TRUE(friday->IsFocused()) << step.key;
  }
}

// The lists take drops only while their frame is shown: the frame's
// window shows it (drops on), hiding it turns them off, showing it again
// on.
TEST_F(NoteWindowTest, TheListsTakeDropsOnlyWhileTheFrameIsShown) {
  CAgendaWindow* week = OpenOnWednesday(KDR_VIEW_WEEK);
  CNoteView* notes = NotesOf(week);
  ASSERT_NE(notes, nullptr);
  auto activity = [&] {
    std::string out;
    for (uint16_t i = 0; i < notes->GetListCount(); ++i) {
      unsigned char state = XmDROP_SITE_INACTIVE;
      Arg args[1];
      XtSetArg(args[0], XmNdropSiteActivity, &state);
      XmDropSiteRetrieve(notes->GetNoteList(i)->GetGridWidget(), args, 1);
      out += state == XmDROP_SITE_ACTIVE ? 'A' : '-';
    }
    return out;
  };
  EXPECT_EQ(activity(), "AAAAAAA");
  week->GetAgendaFrame()->SetShown(false);
  EXPECT_EQ(activity(), "-------");
  week->GetAgendaFrame()->SetShown(true);
  EXPECT_EQ(activity(), "AAAAAAA");
}

// Context help on a note list: the question arrow clicked on the list
// asks the help viewer (a stand-in that records what it is asked) for the
// note view's topic.
TEST_F(NoteWindowTest, ContextHelpOnANoteListShowsTheNotesViewTopic) {
  const std::string log = "/tmp/qvnotehelp-" + std::to_string(getpid()) + ".log";
  unlink(log.c_str());
  ASSERT_TRUE(qv::FakeHelpViewer::Built()) << "no fake help viewer in " << FAKES_DIR;
  qv::FakeHelpViewer viewer(log);
  application()->CreateInvisibleShell();
  CAgendaWindow* day = OpenOnWednesday(KDR_VIEW_DAY);
  Widget grid = NotesOf(day)->GetNoteList(0)->GetGridWidget();
  qv::ProcessPending();
  Dimension width = 0, height = 0;
  XtVaGetValues(grid, XmNwidth, &width, XmNheight, &height, nullptr);
  Position x = 0, y = 0;
  XtTranslateCoords(grid, width / 2, height / 2, &x, &y);
  qv::ClickDuringGrab clicker(grid, x, y);
  application()->ExecuteCommand(CMD_CONTEXTHELPMODE, day->GetFrame());
  clicker.Join();
  EXPECT_TRUE(clicker.Grabbed()) << "the help mode never held the pointer";
  EXPECT_TRUE(qv::WaitUntil([&] { return viewer.Asked("HelpGo \"The_Notes_View\""); }))
      << viewer.Log();
  qv::Settle();
  qv::SaveScreenshot(None, "entries-notes-help");
  unlink(log.c_str());
}

// Drags that may not start: another owner's note dragged with Shift (a
// move) is refused with a message, and a reminder row starts no drag at
// all; either way the entries stay where they are, on the server and in
// the lists.
TEST_F(NoteWindowTest, AMoveOfAnothersNoteAndAReminderRowAreNotDragged) {
  // Tobin's note on Monday, Maren attending.
  BA_PTR tobin = session_.OtherSession(kTobinId, "tobin-sample");
  ASSERT_NE(tobin, nullptr);
  VELAPI_Event e;
  ASSERT_EQ(EventSetNull(tobin, &e), 0u);
  e.event_class = 3;
  std::snprintf(e.title, sizeof e.title, "Tobin's reminder");
  BK_LIST times = nullptr, people = nullptr;
  TimeAndMiscListCreate(&times);
  VELAPI_TimeAndMisc when = {KDR_DateAndTime::LocalToUtc(kSampleWeek + 600), 30, 0, 0};
  BK_ListAddTo(times, &when, nullptr);
  ItemListCreate(&people);
  for (const VELAPI_xItemId& id : {kTobinId, kMarenId}) {
    VELAPI_Item record{};
    record.ItemKey = id;
    BK_ListAddTo(people, &id, &record);
  }
  VELAPI_xEvendId theirs{};
  ASSERT_EQ(EventCreate(tobin, 0, 0, &e, people, times, nullptr, nullptr, &theirs, nullptr), 0u);
  BK_ListDestroy(&times);
  BK_ListDestroy(&people);
  DisconnectFromSerice(&tobin);
  // Thursday's meeting with an upcoming mark a day ahead: a reminder row
  // on Wednesday.
  const VELAPI_xEvendId budget = session_.Make(
      {kMarenId}, KDR_DateAndTime::LocalToUtc(kWednesdayNoon + 1440 - 180), 60, "Budget talk");
  session_.Db()->EvInstAttReminderForItemSet({budget, 1}, kMarenId, 8, 1440);

  CAgendaWindow* week = OpenOnWednesday(KDR_VIEW_WEEK);
  CNoteView* notes = NotesOf(week);
  CNoteListBox* monday = notes->GetNoteList(0);
  CNoteListBox* wednesday = notes->GetNoteList(2);
  CNoteListBox* thursday = notes->GetNoteList(3);
  CNoteListBox* friday = notes->GetNoteList(4);
  ASSERT_EQ(monday->GetRowCount(), 1);
  int reminder = -1;
  for (uint16_t r = 0; r < wednesday->GetRowCount(); ++r)
    if (wednesday->GetRowData(r)->IsReminder()) reminder = r;
  ASSERT_GE(reminder, 0) << "no reminder row on Wednesday";
  const int thursdayRows = thursday->GetRowCount(), fridayRows = friday->GetRowCount();

  {
    AlertWatcher watcher(shell());
    watcher.Then({AlertAnswer::kActivate, 1, "", "entries-move-refused"});
    ASSERT_NO_FATAL_FAILURE(Drag(monday, 0, thursday, true));
    ASSERT_TRUE(qv::WaitUntil([&] { return !watcher.seen.empty(); }));
    EXPECT_EQ(watcher.seen[0].message, "Move dragging is not allowed");
    WaitForGestureEnd();
  }
  EXPECT_EQ(ServerStart({theirs, 1}), KDR_DateAndTime::LocalToUtc(kSampleWeek + 600));
  EXPECT_EQ(monday->GetRowCount(), 1);
  EXPECT_EQ(thursday->GetRowCount(), thursdayRows);

  {
    AlertWatcher watcher(shell());
    ASSERT_NO_FATAL_FAILURE(Drag(wednesday, reminder, friday, false));
    WaitForGestureEnd();
    EXPECT_TRUE(watcher.seen.empty());
  }
  EXPECT_EQ(friday->GetRowCount(), fridayRows);
  EXPECT_EQ(ServerStart({budget, 1}),
            KDR_DateAndTime::LocalToUtc(kWednesdayNoon + 1440 - 180));
}

}  // namespace

namespace {

// Near the right edge of the screen the tip ends exactly at the edge.
TEST_F(NoteWindowTest, ATipNearTheRightScreenEdgeEndsAtTheEdge) {
  session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(kSampleWeek + 6 * 1440 + 600), 60,
                "A rather long note title for the end of the week", 3);
  CAgendaWindow* week = OpenOnWednesday(KDR_VIEW_WEEK);
  Widget shell = week->GetShell();
  const int screenWidth = WidthOfScreen(XtScreen(shell));
  Dimension width = 0;
  XtVaGetValues(shell, XmNwidth, &width, nullptr);
  // The window's right side beyond the screen's: Sunday's list at the edge.
  XtVaSetValues(shell, XmNx, screenWidth - width + 60, XmNy, 0, nullptr);
  qv::ProcessPending();
  CNoteListBox* sunday = NotesOf(week)->GetNoteList(6);
  ASSERT_EQ(sunday->GetRowCount(), 1);
  int x = 0, y = 0;
  ASSERT_TRUE(RowMiddle(sunday, 0, x, y));
  Window child = None;
  int rootX = 0, rootY = 0;
  Display* d = XtDisplay(shell);
  XTranslateCoordinates(d, XtWindow(sunday->GetGridWidget()), DefaultRootWindow(d), x, y, &rootX,
                        &rootY, &child);
  ASSERT_LT(rootX, screenWidth);
  ASSERT_TRUE(qv::Xdotool({"mousemove", std::to_string(rootX), std::to_string(rootY)}));
  ASSERT_TRUE(qv::WaitUntil([&] { return sunday->GetTip() != nullptr; }, 3000));
  Widget tip = sunday->GetTip();
  ASSERT_TRUE(qv::ShowAndWait(tip));
  Position tipX = 0;
  Dimension tipWidth = 0, border = 0;
  XtVaGetValues(tip, XmNx, &tipX, XmNwidth, &tipWidth, XmNborderWidth, &border, nullptr);
  EXPECT_EQ(tipX + tipWidth + 2 * border, screenWidth);
  EXPECT_LT(tipX, rootX);  // moved left from the pointer
}

}  // namespace
