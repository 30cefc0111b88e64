// The day window's task list beside the time grid under Xvfb, signed on to
// calserver, as a user meets it by pointer: a task selected there after a
// note row becomes the window's selection (Print Selection, Copy, Task
// Complete, Task Incomplete and Delete act on the task, and the note row
// is no longer highlighted), button 3 over a task opens the task popup,
// the list takes calendar drops and draws its lines in colour 14. A task
// row of the note list copies its task. Results are read back from
// calserver.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <Xm/DragDrop.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "app/CommandHooks.h"
#include "data/KDR_Task.h"
#include "entries/CEntryListHooks.h"
#include "entries/CNoteListBox.h"
#include "entries/CNoteListData.h"
#include "entries/CNoteView.h"
#include "entries/CTaskListBox.h"
#include "entries/InstallEntryListHooks.h"
#include "platform/grid/XmLGrid.h"
#include "tests/entries/list_rows.h"
#include "tests/ui/transfer_services_scope.h"
#include "tests/views/motif/window_fixture.h"
#include "ui/CColorTable.h"
#include "ui/CPopupMenu.h"
#include "ui/CommandState.h"
#include "ui/Commands.h"

namespace {

using window_fixture::AgendaWindowFixture;

bool Viewable(Widget w) {
  if (w == nullptr || !XtIsRealized(w)) return false;
  XWindowAttributes a;
  return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) != 0 && a.map_state == IsViewable;
}

// The labels of a menu's managed items in order.
std::vector<std::string> MenuItems(Widget menu) {
  std::vector<std::string> out;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i)
    if (XtIsManaged(children[i]) && std::strcmp(XtName(children[i]), "Separator") != 0)
      out.push_back(qv::LabelText(children[i]));
  return out;
}

class TaskPaneTest : public AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    InstallEntryListHooks();
    CEntryListHooks& hooks = CEntryListHooks::Get();
    hooks.print = [this](Widget, const VELAPI_xInstanceId* instance, const VELAPI_xTaskId* task) {
      if (task != nullptr) calls_.push_back("print task " + std::to_string(task->number));
      if (instance != nullptr)
        calls_.push_back("print entry " + std::to_string(instance->xEventId.number));
    };
    hooks.editTask = [this](Widget, int32_t mode, VELAPI_xTaskId& id) {
      calls_.push_back("task " + std::to_string(mode) + " " + std::to_string(id.number));
      return false;
    };
    today_ = kSampleWeek;  // Monday of the sample week, local
    water_ = session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(today_ + 720), 60,
                           "Water the plants", 3);
    bank_ = AddTask("Call the bank", today_ + 540, today_ + 1020, 0);
  }
  void TearDown() override {
    CEntryListHooks::Get() = CEntryListHooks();
    CAgendaFrame::SetNoteAreaFactory(nullptr);
    CAgendaFrame::SetTaskAreaFactory(nullptr);
    AgendaWindowFixture::TearDown();
  }
  // A task of Maren's from the local start to the local due time; with a
  // lead, its due reminder marks it in the note lists that much earlier.
  VELAPI_xTaskId AddTask(const char* title, uint32_t localStart, uint32_t localDue,
                         uint32_t dueLead) {
    VELAPI_Task t;
    session_.Db()->TaskSetNull(t);
    t.owner = kMarenId;
    std::snprintf(t.title, sizeof t.title, "%s", title);
    t.must_start_time = KDR_DateAndTime::LocalToUtc(localStart);
    t.due_time = KDR_DateAndTime::LocalToUtc(localDue);
    if (dueLead != 0) t.due_reminder = {8, dueLead};
    return session_.Db()->TaskCreate(t);
  }
  // A day window on the sample week's Monday, its task list laid out.
  CAgendaWindow* OpenDay() {
    CAgendaWindow* w = Open(KDR_VIEW_DAY);
    EXPECT_TRUE(w->GoToDate(Date(2026, 12, 14)));
    qv::ProcessPending();
    if (CTaskListBox* pane = PaneOf(w)) pane->LayOutNow();
    qv::Settle();
    return w;
  }
  static CTaskListBox* PaneOf(CAgendaWindow* w) {
    auto* day = dynamic_cast<CDayFrame*>(w->GetAgendaFrame());
    CAgendaPane* pane = day != nullptr ? day->GetTaskArea() : nullptr;
    return pane != nullptr ? dynamic_cast<CTaskListBox*>(pane->GetView()) : nullptr;
  }
  static CNoteListBox* NotesOf(CAgendaWindow* w) {
    auto* day = dynamic_cast<CDayFrame*>(w->GetAgendaFrame());
    CAgendaPane* pane = day != nullptr ? day->GetNoteArea() : nullptr;
    auto* view = pane != nullptr ? dynamic_cast<CNoteView*>(pane->GetView()) : nullptr;
    return view != nullptr ? view->GetNoteList(0) : nullptr;
  }
  static int PaneRow(CTaskListBox* pane, const char* title) {
    for (uint32_t r = 0; r < pane->GetRowCount(); ++r) {
      auto* row = static_cast<KDR_TaskFolder*>(pane->GetRowFolder(r));
      if (std::string(static_cast<const VELAPI_Task&>(*row->GetTask()).title) == title)
        return static_cast<int>(r);
    }
    return -1;
  }
  static int NoteRow(CNoteListBox* list, const char* title) {
    for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
      KDR_String text;
      list->GetRowData(r)->GetTitle(text);
      if (std::string(text.GetBuffer()) == title) return r;
    }
    return -1;
  }
  // Button `button` over the middle of a row of the grid.
  static bool ClickRow(Widget grid, int row, int button = 1) {
    int x = 0, y = 0;
    if (row < 0 || !entries_test::RowMiddle(grid, row, x, y)) return false;
    if (!qv::PointerTo(grid, x, y)) return false;
    if (!qv::Xdotool({"click", std::to_string(button)})) return false;
    qv::Settle();
    return true;
  }
  static CAgendaObjectBase* AsObject(CTaskListBox* pane) {
    return static_cast<CAgendaObject*>(pane);
  }
  VELAPI_Task ServerTask(const VELAPI_xTaskId& id, uint32_t* code = nullptr) {
    VELAPI_Task t{};
    uint32_t rc = 0;
    try {
      session_.Db()->TaskGetById(id, t);
    } catch (int) {
      rc = 1;  // not on the server
    }
    if (code != nullptr) *code = rc;
    return t;
  }
  void Run(CAgendaWindow* w, uint32_t command) {
    application()->ExecuteCommand(command, w->GetFrame());
    qv::Settle();
  }

  uint32_t today_ = 0;
  VELAPI_xEvendId water_{};
  VELAPI_xTaskId bank_{};
  std::vector<std::string> calls_;
};

// A note row, then a task of the task list beside the grid, both chosen
// with the pointer: the task list becomes the window's selection and the
// note row is no longer highlighted. Print Selection, Copy, Task Complete,
// Task Incomplete and Delete (answered Yes) then act on the task, and the
// note stays on the server. A note row chosen again takes the selection
// back, and the task list's row goes.
TEST_F(TaskPaneTest, ATaskChosenAfterANoteIsWhatTheSelectionCommandsActOn) {
  TitleTransferStandIn writer;
  ScopedTransferServices scope(&writer);
  ClipboardInit(shell());
  CAgendaWindow* day = OpenDay();
  CTaskListBox* pane = PaneOf(day);
  CNoteListBox* notes = NotesOf(day);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(notes, nullptr);
  pane->LayOutNow();
  qv::Settle();

  ASSERT_TRUE(ClickRow(notes->GetGridWidget(), NoteRow(notes, "Water the plants")));
  ASSERT_NE(dynamic_cast<CNoteListEventData*>(day->GetCurrentObject()), nullptr);
  ASSERT_TRUE(ClickRow(pane->GetGrid(), PaneRow(pane, "Call the bank")));
  ASSERT_EQ(day->GetCurrentObject(), AsObject(pane));
  EXPECT_EQ(notes->GetFirstSelectedRow(), -1) << "the note row stays highlighted";
  qv::SaveScreenshot(XtWindow(day->GetShell()), "entries-task-pane-selected");

  Run(day, CMD_PRINTSELECTION);
  EXPECT_EQ(calls_, std::vector<std::string>{"print task " + std::to_string(bank_.number)});
  // Edit (the editors' view operation opens the selection): the task
  // dialog on the task, to edit.
  calls_.clear();
  static_cast<CAgendaObject*>(pane)->OpenSelection();
  EXPECT_EQ(calls_, std::vector<std::string>{"task 1 " + std::to_string(bank_.number)});

  Run(day, CMD_COPY);
  const std::string copied = ClipboardText();
  EXPECT_NE(copied.find("Call the bank"), std::string::npos) << copied;
  EXPECT_EQ(copied.find("Water the plants"), std::string::npos) << copied;

  Run(day, CMD_TASKCOMPLETE);
  EXPECT_EQ(ServerTask(bank_).status, 100);
  Run(day, CMD_TASKINCOMPLETE);
  EXPECT_EQ(ServerTask(bank_).status, 0);

  {
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    Run(day, CMD_DELETESELECTION);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_NE(watcher.seen[0].message.find("Call the bank"), std::string::npos);
  }
  uint32_t code = 0;
  ServerTask(bank_, &code);
  EXPECT_NE(code, 0u) << "the task is still on the server";
  VELAPI_Event note{};
  VELAPI_EventInstance instance{};
  EXPECT_EQ(session_.Db()->EvInstGetByIdNoThrow({water_, 1}, &note, &instance, nullptr), 0u);
  EXPECT_STREQ(note.title, "Water the plants");
  EXPECT_EQ(PaneRow(pane, "Call the bank"), -1);

  // Another task chosen, then the note again: the note row is the
  // selection and the task row is no longer highlighted.
  AddTask("Book the train", today_ + 600, today_ + 900, 0);
  pane->Reload();
  qv::Settle();
  ASSERT_TRUE(ClickRow(pane->GetGrid(), PaneRow(pane, "Book the train")));
  ASSERT_EQ(day->GetCurrentObject(), AsObject(pane));
  ASSERT_TRUE(ClickRow(notes->GetGridWidget(), NoteRow(notes, "Water the plants")));
  EXPECT_NE(dynamic_cast<CNoteListEventData*>(day->GetCurrentObject()), nullptr);
  EXPECT_EQ(pane->GetSelectedFolder(), nullptr);
}

// Button 3 over a task of the list beside the grid selects it and opens
// the task popup; its completion item, chosen with the pointer as the
// button is let go, marks the task done on the server.
TEST_F(TaskPaneTest, ButtonThreeOverATaskOpensItsPopup) {
  CAgendaWindow* day = OpenDay();
  CTaskListBox* pane = PaneOf(day);
  ASSERT_NE(pane, nullptr);
  pane->LayOutNow();
  qv::Settle();
  CPopupMenu* popup = day->GetPopupMenu();
  ASSERT_NE(popup, nullptr);
  Widget menu = popup->GetMenuWidget();
  int x = 0, y = 0;
  ASSERT_TRUE(entries_test::RowMiddle(pane->GetGrid(), PaneRow(pane, "Call the bank"), x, y));
  ASSERT_TRUE(qv::PointerTo(pane->GetGrid(), x, y));
  ASSERT_TRUE(qv::Xdotool({"mousedown", "3"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(menu); }, 3000));
  qv::Settle();
  EXPECT_EQ(day->GetCurrentObject(), AsObject(pane));
  EXPECT_EQ(popup->GetKind(), static_cast<uint32_t>(kPopupKindTasks));
  const std::vector<std::string> items = MenuItems(menu);
  for (const char* item : {"Copy Task", "Delete Task", "Edit Task...", "Print Task..."})
    EXPECT_NE(std::find(items.begin(), items.end(), item), items.end()) << item;
  Widget complete = popup->GetItemWidget(CMD_TASKCOMPLETE);
  ASSERT_NE(complete, nullptr);
  EXPECT_TRUE(XtIsManaged(complete));
  EXPECT_FALSE(XtIsManaged(popup->GetItemWidget(CMD_TASKINCOMPLETE)));
  qv::SaveScreenshot(None, "entries-task-pane-popup");
  Position ix = 0, iy = 0;
  Dimension iw = 0, ih = 0;
  XtVaGetValues(complete, XmNx, &ix, XmNy, &iy, XmNwidth, &iw, XmNheight, &ih, nullptr);
  ASSERT_TRUE(qv::PointerTo(menu, ix + iw / 2, iy + ih / 2));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return !Viewable(menu); }));
  EXPECT_TRUE(qv::WaitUntil([&] { return ServerTask(bank_).status == 100; }, 3000));
}

// The list beside the grid takes vCalendar and plain text dropped into
// the owner's agenda, and draws its connecting lines and expander boxes in
// colour 14 of the colour table, as the task window's list does.
TEST_F(TaskPaneTest, TheListTakesCalendarDropsAndDrawsItsLinesInColourFourteen) {
  CAgendaWindow* day = OpenDay();
  CTaskListBox* pane = PaneOf(day);
  ASSERT_NE(pane, nullptr);
  Widget grid = pane->GetGrid();
  unsigned char activity = XmDROP_SITE_INACTIVE;
  Atom* targets = nullptr;
  Cardinal count = 0;
  Arg args[3];
  XtSetArg(args[0], XmNdropSiteActivity, &activity);
  XtSetArg(args[1], XmNimportTargets, &targets);
  XtSetArg(args[2], XmNnumImportTargets, &count);
  XmDropSiteRetrieve(grid, args, 3);
  EXPECT_EQ(activity, XmDROP_SITE_ACTIVE);
  std::vector<std::string> names;
  for (Cardinal i = 0; i < count; ++i) {
    char* name = XGetAtomName(XtDisplay(grid), targets[i]);
    names.push_back(name != nullptr ? name : "");
    if (name != nullptr) XFree(name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"STRING", "VCAL"}));

  const Pixel fourteen = application()->GetColorTable()->GetColorByNumber(14);
  Pixel lines = 0, boxes = 0;
  XtVaGetValues(grid, xml::res::connectingLineColor, &lines, xml::res::plusMinusColor, &boxes,
                nullptr);
  EXPECT_EQ(lines, fourteen);
  EXPECT_EQ(boxes, fourteen);
  EXPECT_NE(fourteen, application()->GetColorTable()->GetColorByNumber(1));
}

// A task row of the note list (its due reminder falls due today): Copy
// puts that task on the clipboard as calendar text.
TEST_F(TaskPaneTest, CopyOnATaskRowOfTheNoteListCopiesTheTask) {
  TitleTransferStandIn writer;
  ScopedTransferServices scope(&writer);
  ClipboardInit(shell());
  AddTask("Send the invoice", today_ + 1440 + 540, today_ + 1440 + 720, 1440);
  CAgendaWindow* day = OpenDay();
  CNoteListBox* notes = NotesOf(day);
  ASSERT_NE(notes, nullptr);
  const int row = NoteRow(notes, "Send the invoice");
  ASSERT_GE(row, 0);
  ASSERT_NE(notes->GetRowData(static_cast<uint16_t>(row))->GetTaskData(), nullptr);
  ASSERT_TRUE(ClickRow(notes->GetGridWidget(), row));
  ASSERT_NE(dynamic_cast<CNoteListTaskData*>(day->GetCurrentObject()), nullptr);
  Run(day, CMD_COPY);
  const std::string copied = ClipboardText();
  EXPECT_NE(copied.find("BEGIN:VTODO"), std::string::npos) << copied;
  EXPECT_NE(copied.find("Send the invoice"), std::string::npos) << copied;
}

}  // namespace
