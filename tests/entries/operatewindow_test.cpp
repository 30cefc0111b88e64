// The Move and Duplicate dialogs on the screen, opened by
// RESCHEDULESELECTION and DUPLICATESELECTION on a note-list row and on the
// time grid's meeting, filled in and confirmed with the pointer; the
// result read back from calserver.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/CDateControl.h"
#include "controls/CTimeControl.h"
#include "entries/CEntryListHooks.h"
#include "entries/CMonthDayList.h"
#include "entries/CNoteListBox.h"
#include "entries/CNoteListData.h"
#include "entries/CNoteView.h"
#include "entries/COperateOnEntry.h"
#include "entries/InstallEntryListHooks.h"
#include "platform/grid/XmLGrid.h"
#include "tests/platform/guisupport/form_place.h"
#include "tests/entries/list_rows.h"
#include "tests/platform/guisupport/layout_guard.h"
#include "tests/views/motif/window_fixture.h"
#include "ui/CListener.h"
#include "views/motif/CMonthFrame.h"
#include "views/motif/CMonthView.h"

namespace {

using window_fixture::AgendaWindowFixture;

// The dialog's OK, clicked with the pointer once the dialog is mapped.
void ClickOk(Widget ok) {
  ASSERT_TRUE(qv::WaitUntil([&] { return XtIsRealized(ok) && XtIsManaged(ok); }, 3000));
  Dimension w = 0, h = 0;
  XtVaGetValues(ok, XmNwidth, &w, XmNheight, &h, nullptr);
  ASSERT_TRUE(qv::ClickAt(ok, w / 2, h / 2));
}

// What the dialogs saw when shown.
struct Seen {
  std::string title;
  std::string shell;
};
Seen g_seen;

class OperateWindowTest : public AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    InstallEntryListHooks();
    g_seen = Seen();
  }
  void TearDown() override {
    COperateOnEntry::s_onShown = nullptr;
    COperateOnNote::s_onShown = nullptr;
    CEntryListHooks::Get() = CEntryListHooks();
    CAgendaFrame::SetNoteAreaFactory(nullptr);
    AgendaWindowFixture::TearDown();
  }
  VELAPI_EventInstance ServerInstance(const VELAPI_xInstanceId& id) {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    session_.Db()->EvInstGetById(id, &e, &i, nullptr);
    return i;
  }
  static std::string ShellTitle(Widget form) {
    char* title = nullptr;
    XtVaGetValues(XtParent(form), XmNtitle, &title, nullptr);
    return title != nullptr ? title : "";
  }
};

// A timer after the dialog is shown: the test's steps run inside its modal
// loop.
template <class D>
void After(D* dialog, void (*steps)(D*)) {
  struct Pending {
    D* dialog;
    void (*steps)(D*);
  };
  auto* p = new Pending{dialog, steps};
  XtAppAddTimeOut(qv::TestAppContext(), 200,
                  [](XtPointer client, XtIntervalId*) {
                    auto* q = static_cast<Pending*>(client);
                    q->steps(q->dialog);
                    delete q;
                  },
                  p);
}

TEST_F(OperateWindowTest, RescheduleOnANoteRowMovesItToTheChosenDaysMidnight) {
  const uint32_t wednesdayNoon = kSampleWeek + 2 * 1440 + 720;
  const VELAPI_xEvendId note = session_.Make(
      {kMarenId}, KDR_DateAndTime::LocalToUtc(wednesdayNoon), 60, "Water the plants", 3);
  CAgendaWindow* day = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(day->GoToDate(Date(2026, 12, 16)));
  qv::ProcessPending();
  auto* pane = dynamic_cast<CDayFrame*>(day->GetAgendaFrame())->GetNoteArea();
  CNoteListBox* list = dynamic_cast<CNoteView*>(pane->GetView())->GetNoteList(0);
  ASSERT_EQ(list->GetRowCount(), 1);
  XmLGridSelectRow(list->GetGridWidget(), 0, True);
  CAgendaObjectBase* row = day->GetCurrentObject();
  ASSERT_NE(dynamic_cast<CNoteListEventData*>(row), nullptr);
  ASSERT_TRUE(row->CanReschedule());

  COperateOnNote::s_onShown = [](COperateOnNote* d) {
    After<COperateOnNote>(d, [](COperateOnNote* dialog) {
      g_seen.shell = ShellTitle(dialog->GetForm());
      qv::ProcessPending();
      qv::SaveScreenshot(XtWindow(XtParent(dialog->GetForm())), "entries-move-note-dialog");
      dialog->DateControl()->SetMinutes(kSampleWeek + 3 * 1440);
      ClickOk(dialog->OkButton());
    });
  };
  CommandHooks::Get().viewOperation(row, ViewOp::kReschedule, 0, 0);
  EXPECT_EQ(g_seen.shell, "Move Daily Note");
  EXPECT_EQ(ServerInstance({note, 1}).start, KDR_DateAndTime::LocalToUtc(kSampleWeek + 3 * 1440));
  // The row left Wednesday's list with the notice.
  EXPECT_EQ(list->GetRowCount(), 0);
}

TEST_F(OperateWindowTest, DuplicateOnTheTimeGridsMeetingCopiesItToANewTime) {
  CAgendaWindow* day = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(day->GoToDate(Date(2026, 12, 14)));
  qv::ProcessPending();
  CAgendaView* view = day->GetAgendaFrame()->GetAgendaView();
  const auto& entries = view->GetGrid().GetEntries();
  int planning = -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].title == "Weekly planning") planning = static_cast<int>(i);
  ASSERT_GE(planning, 0);
  view->Select(planning);
  ASSERT_TRUE(view->CanDuplicate());

  COperateOnEntry::s_onShown = [](COperateOnEntry* d) {
    After<COperateOnEntry>(d, [](COperateOnEntry* dialog) {
      g_seen.shell = ShellTitle(dialog->GetForm());
      // The start moves to 13:00; the end follows it.
      dialog->StartControl()->SetTime(780);
      qv::ProcessPending();
      g_seen.title = std::to_string(dialog->EndControl()->GetTime());
      qv::SaveScreenshot(XtWindow(XtParent(dialog->GetForm())), "entries-duplicate-dialog");
      ClickOk(dialog->OkButton());
    });
  };
  CommandHooks::Get().viewOperation(view, ViewOp::kDuplicate, 0, 0);
  EXPECT_EQ(g_seen.shell, "Duplicate Meeting");
  EXPECT_EQ(g_seen.title, "840");  // 14:00, an hour after the new start
  // The copy is a second "Weekly planning" on the server, at 13:00.
  BK_LIST out = nullptr;
  const uint16_t monday = static_cast<uint16_t>(kSampleWeek / 1440 + 1);
  ASSERT_EQ(session_.Shared()->GetEventsOfItem(kMarenId, monday, monday, &out, 0), 0u);
  VELAPI_xEvInstAttId id;
  KDR_Event* e = nullptr;
  std::vector<uint32_t> starts;
  for (uint32_t rc = BK_ListGetFirst(out, &id, &e); rc == 0; rc = BK_ListGetNext(out, &id, &e))
    if (std::string(e->GetEvent().title) == "Weekly planning")
      starts.push_back(ServerInstance(e->GetInstId()).start);
  BK_ListDestroy(&out);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_NE(std::find(starts.begin(), starts.end(), KDR_DateAndTime::LocalToUtc(kSampleWeek + 780)),
            starts.end());
}

}  // namespace

namespace {

VELAPI_xEvendId g_gone{};
KDR_Database* g_db = nullptr;

// A failure of the server inside OK is reported, the dialog ends as Cancel
// and Run answers false; nothing is left open.
TEST_F(OperateWindowTest, AFailureInsideOkIsReportedAndEndsTheDialogAsCancel) {
  const VELAPI_xEvendId note = session_.Make(
      {kMarenId}, KDR_DateAndTime::LocalToUtc(kSampleWeek + 720), 60, "Gone soon", 3);
  g_gone = note;
  g_db = session_.Db();
  COperateOnNote::s_onShown = [](COperateOnNote* d) {
    After<COperateOnNote>(d, [](COperateOnNote* dialog) {
      // Another client deletes the note while the dialog is open.
      g_db->EventDeleteById(g_gone);
      dialog->DateControl()->SetMinutes(kSampleWeek + 2 * 1440);
      ClickOk(dialog->OkButton());
    });
  };
  // The report's box is answered with OK.
  AlertWatcher watcher(shell());
  watcher.Then({AlertAnswer::kActivate, 1, "", "entries-operate-failure"});
  EXPECT_FALSE(COperateOnNote::Run(shell(), nullptr, {note, 1}, kOperateMove));
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].message, "This data may have been deleted.");
}

}  // namespace

namespace {

// A widget's box in its parent.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  int Bottom() const { return y + height; }
  int Right() const { return x + width; }
};

Box BoxOf(Widget w) {
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
  return {x, y, width, height};
}

// What the Move dialog showed of its frame's form and its buttons.
struct MoveSeen {
  Box form1, ok, cancel, help;
  int dialogWidth = 0;
  std::vector<std::pair<std::string, Box>> rows;  // form1's widgets, in their order
  std::vector<std::string> faults;                // what the window cuts
  qv::FormPlace okPlace, cancelPlace, helpPlace;
  bool read = false;
};
MoveSeen g_move;

// The Move dialog of a meeting as it opens: its frame's form 380 x 202
// with the four rows and Suggest Another Date... whole inside it, nothing
// of the window cut, and OK, Cancel and Help at their per cents of the
// width, OK the default button without widening them or the dialog.
TEST_F(OperateWindowTest, MoveDialogFitsItsRowsInTheFormItsLayoutGives) {
  const VELAPI_xEvendId meeting =
      session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(kSampleWeek + 2 * 1440 + 600), 60,
                    "Budget review", 0);
  g_move = MoveSeen();
  COperateOnEntry::s_onShown = [](COperateOnEntry* d) {
    After<COperateOnEntry>(d, [](COperateOnEntry* dialog) {
      qv::ProcessPending();
      Widget form = dialog->GetForm();
      Widget form1 = XtNameToWidget(form, "frame.form1");
      g_move.form1 = BoxOf(form1);
      g_move.dialogWidth = BoxOf(form).width;
      g_move.ok = BoxOf(dialog->OkButton());
      g_move.cancel = BoxOf(dialog->CancelButton());
      g_move.help = BoxOf(XtNameToWidget(form, "btn_help"));
      g_move.okPlace = qv::ReadFormPlace(dialog->OkButton());
      g_move.cancelPlace = qv::ReadFormPlace(dialog->CancelButton());
      g_move.helpPlace = qv::ReadFormPlace(XtNameToWidget(form, "btn_help"));
      WidgetList children = nullptr;
      Cardinal count = 0;
      XtVaGetValues(form1, XmNchildren, &children, XmNnumChildren, &count, nullptr);
      for (Cardinal i = 0; i < count; ++i)
        if (XtIsManaged(children[i]))
          g_move.rows.push_back({XtName(children[i]), BoxOf(children[i])});
      g_move.faults = qv::LayoutFaults(XtParent(form));
      Widget def = nullptr;
      XtVaGetValues(form, XmNdefaultButton, &def, nullptr);
      g_move.read = def == dialog->OkButton();
      qv::SaveScreenshot(XtWindow(XtParent(form)), "entries-move-meeting-dialog");
      Dimension w = 0, h = 0;
      XtVaGetValues(dialog->CancelButton(), XmNwidth, &w, XmNheight, &h, nullptr);
      qv::ClickAt(dialog->CancelButton(), w / 2, h / 2);
    });
  };
  EXPECT_FALSE(COperateOnEntry::Run(shell(), nullptr, {meeting, 1}, kOperateMove));
  ASSERT_TRUE(g_move.read);
  EXPECT_EQ(g_move.form1.width, 380);
  EXPECT_EQ(g_move.form1.height, 202);
  // The rows and Suggest, each whole inside the form and below the one
  // before (a label beside its control).
  ASSERT_EQ(g_move.rows.size(), 9u);
  int above = 0;
  for (size_t i = 0; i < g_move.rows.size(); ++i) {
    const std::string& name = g_move.rows[i].first;
    const Box& b = g_move.rows[i].second;
    SCOPED_TRACE(name);
    EXPECT_GE(b.x, 0);
    EXPECT_GE(b.y, 0);
    EXPECT_LE(b.Right(), g_move.form1.width);
    EXPECT_LE(b.Bottom(), g_move.form1.height);
    // Controls and Suggest stand under what came before them.
    if (i % 2 == 1 || name == "btn_suggest") {
      EXPECT_GE(b.y, above);
      above = b.Bottom();
    }
  }
  EXPECT_EQ(g_move.rows.back().first, "btn_suggest");
  EXPECT_EQ(g_move.rows.back().second.width, 251);
  EXPECT_EQ(g_move.rows.back().second.height, 30);
  // The buttons at their per cents of the width, as wide as those give
  // and no wider: the default button's ring does not widen them, nor the
  // form through them.
  const struct {
    const char* name;
    const qv::FormPlace& place;
    const Box& box;
    int left, right;
  } buttons[] = {{"btn_ok", g_move.okPlace, g_move.ok, 2, 30},
                 {"btn_cancel", g_move.cancelPlace, g_move.cancel, 32, 60},
                 {"btn_help", g_move.helpPlace, g_move.help, 63, 90}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.place.left.Text(), "position " + std::to_string(b.left) + " +0");
    EXPECT_EQ(b.place.right.Text(), "position " + std::to_string(b.right) + " +0");
    EXPECT_EQ(b.box.height, 42);
    const int width = (b.right - b.left) * g_move.dialogWidth / 100;
    EXPECT_NEAR(b.box.width, width, 1);
  }
  std::string faults;
  for (const std::string& f : g_move.faults) faults += "  " + f + "\n";
  EXPECT_TRUE(g_move.faults.empty()) << faults;
}

}  // namespace

namespace {

// What a list's listeners had made of the deselection notice when it came,
// read while the move was still to be written.
struct AtNotice {
  int notices = 0;
  int selectedRows = -1;
  bool rowCurrent = true;
  int rowsInList = -1;
  uint32_t serverStart = 0;
};

// Hears a list's grid after the list's own listener: registered before it,
// it is told last (a broadcaster tells the listener registered last first).
class AfterTheListsListener : public CListener {
 public:
  std::function<void()> onNotice;
  void ListenToMessage(uint32_t message, uintptr_t param) override {
    if (message == 22 && param == 0 && onNotice) onNotice();
  }
};

class MoveNoticeTest : public OperateWindowTest {
 protected:
  void TearDown() override {
    CAgendaFrame::SetMonthFactory(nullptr);
    CMonthView::SetCellListFactory(nullptr);
    OperateWindowTest::TearDown();
  }
  // Puts `spy` on the list's grid before `listener`, which hears the grid
  // with the list as parameter.
  static void HearAfter(CNoteListBox* list, CListener* listener, CListener* spy) {
    list->GetGrid().RemoveListener(listener);
    list->GetGrid().AddListener(spy);
    list->AddListener(listener);
  }
  // The row of `list` whose text holds `part`, selected with a click of the
  // pointer: the window's selected object.
  static CAgendaObjectBase* ClickRow(CAgendaWindow* w, CNoteListBox* list, const char* part) {
    int row = -1;
    for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
      KDR_String text;
      list->GetGrid().GetCellText(r, 2, text);
      if (std::string(text.GetBuffer()).find(part) != std::string::npos) row = r;
    }
    int x = 0, y = 0;
    if (row < 0 || !entries_test::RowMiddle(list->GetGridWidget(), row, x, y)) return nullptr;
    qv::ClickAt(list->GetGridWidget(), x, y);
    qv::WaitUntil([&] { return XmLGridGetSelectedRowCount(list->GetGridWidget()) == 1; }, 3000);
    qv::ProcessPending();
    return w->GetCurrentObject();
  }
};

// Reschedule on a list's row: the Move dialog's OK first tells the list's
// listeners that the selection goes (22 with 0 through the row's grid), so
// the row is deselected and no longer the window's selected object while
// the entry still stands where it was; then the entry moves. A daily note
// in the day window's list (the note dialog) and a meeting in a month
// cell's list (the entry dialog).
TEST_F(MoveNoticeTest, TheListHearsTheDeselectionBeforeTheMove) {
  const uint32_t wednesdayNoon = kSampleWeek + 2 * 1440 + 720;
  const VELAPI_xEvendId note = session_.Make(
      {kMarenId}, KDR_DateAndTime::LocalToUtc(wednesdayNoon), 60, "Water the plants", 3);
  const VELAPI_xEvendId meeting = session_.Make(
      {kMarenId}, KDR_DateAndTime::LocalToUtc(wednesdayNoon - 300), 30, "Early call", 0);
  CMonthFrame::Install();
  CMonthView::SetCellListFactory(CMonthDayList::Make);

  struct Case {
    const char* name;
    uint32_t kind;
    VELAPI_xEvendId entry;
    const char* text;  // of its row
    uint32_t movedTo;  // local: Thursday, or 13:00 on the same day
  };
  const Case cases[] = {
      {"note", KDR_VIEW_DAY, note, "Water", kSampleWeek + 3 * 1440},
      {"meeting", KDR_VIEW_MONTH, meeting, "Early", kSampleWeek + 2 * 1440 + 780},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VELAPI_xInstanceId id{c.entry, 1};
    const uint32_t before = ServerInstance(id).start;
    CAgendaWindow* w = nullptr;
    CNoteListBox* list = nullptr;
    CListener* listener = nullptr;
    if (c.kind == KDR_VIEW_DAY) {
      w = Open(KDR_VIEW_DAY);
      ASSERT_TRUE(w->GoToDate(Date(2026, 12, 16)));
      qv::ProcessPending();
      auto* notes = dynamic_cast<CNoteView*>(
          dynamic_cast<CDayFrame*>(w->GetAgendaFrame())->GetNoteArea()->GetView());
      list = notes->GetNoteList(0);
      listener = notes;
    } else {
      WindowOpenArgs args;
      args.kind = KDR_VIEW_MONTH;
      args.owner = kMarenId;
      args.rect.width = 980;
      args.rect.height = 720;
      CWindow* shown = CommandHooks::Get().openAgendaWindow(args);
      w = CAgendaWindow::FromWidget(shown->GetMainForm());
      ASSERT_TRUE(qv::ShowAndWait(shown->GetShell()));
      qv::ProcessPending();
      CMonthView* view = dynamic_cast<CMonthFrame*>(w->GetAgendaFrame())->GetMonthView();
      CMonthDay* cell = view->GetDay(view->GetModel().CellOf(Date(2026, 12, 16)));
      auto* cellList = dynamic_cast<CMonthDayList*>(cell->GetList());
      list = cellList->GetNoteList();
      listener = cellList;
    }
    AfterTheListsListener spy;
    HearAfter(list, listener, &spy);
    CAgendaObjectBase* row = ClickRow(w, list, c.text);
    ASSERT_NE(dynamic_cast<CNoteListEventData*>(row), nullptr);
    ASSERT_TRUE(row->CanReschedule());
    const int rows = list->GetRowCount();
    AtNotice seen;
    spy.onNotice = [&] {
      ++seen.notices;
      seen.selectedRows = XmLGridGetSelectedRowCount(list->GetGridWidget());
      seen.rowCurrent = w->GetCurrentObject() == row;
      seen.rowsInList = list->GetRowCount();
      seen.serverStart = ServerInstance(id).start;
      XmUpdateDisplay(w->GetShell());
      qv::SaveScreenshot(None, std::string("entries-move-notice-") + c.name);
    };
    const uint32_t to = c.movedTo;
    if (c.kind == KDR_VIEW_DAY) {
      static uint32_t s_to = 0;
      s_to = to;
      COperateOnNote::s_onShown = [](COperateOnNote* d) {
        After<COperateOnNote>(d, [](COperateOnNote* dialog) {
          dialog->DateControl()->SetMinutes(s_to);
          qv::SaveScreenshot(None, "entries-move-notice-note-before-ok");
          ClickOk(dialog->OkButton());
        });
      };
    } else {
      static uint32_t s_to = 0;
      s_to = to % 1440;
      COperateOnEntry::s_onShown = [](COperateOnEntry* d) {
        After<COperateOnEntry>(d, [](COperateOnEntry* dialog) {
          dialog->StartControl()->SetTime(s_to);
          qv::ProcessPending();
          qv::SaveScreenshot(None, "entries-move-notice-meeting-before-ok");
          ClickOk(dialog->OkButton());
        });
      };
    }
    CommandHooks::Get().viewOperation(row, ViewOp::kReschedule, 0, 0);
    spy.onNotice = nullptr;
    EXPECT_EQ(seen.notices, 1);
    // The row deselected and the window's selection gone with it...
    EXPECT_EQ(seen.selectedRows, 0);
    EXPECT_FALSE(seen.rowCurrent);
    // ... while the entry still stood where it was.
    EXPECT_EQ(seen.rowsInList, rows);
    EXPECT_EQ(seen.serverStart, before);
    EXPECT_EQ(ServerInstance(id).start, KDR_DateAndTime::LocalToUtc(c.movedTo));
    list->GetGrid().RemoveListener(&spy);
  }
}

}  // namespace
