// Popup hosting: the button-3 actions over grids of Maren's cached
// entries, driven by the real pointer and keyboard; the selection under the
// pointer; the entry popup opened with Ctrl and closed on release; and the
// calls that must do nothing.
#include "tests/ui/popup_fixture.h"

#include <Xm/Xm.h>

#include <cstring>

#include "platform/grid/XmLGrid.h"
#include "ui/CDrag.h"
#include "ui/CPopupMenu.h"
#include "ui/CPopupOwner.h"

using namespace popup;

namespace {

XEvent Press(Widget w, int x, int y) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xbutton.type = ButtonPress;
  e.xbutton.display = XtDisplay(w);
  e.xbutton.window = XtWindow(w);
  e.xbutton.button = 3;
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.x_root = 100;
  e.xbutton.y_root = 100;
  return e;
}

void Call(Widget w, const char* action, XEvent* e,
          std::vector<const char*> params) {
  XtCallActionProc(w, action, e, const_cast<String*>(params.data()),
                   static_cast<Cardinal>(params.size()));
}

bool MenuShown(CWindow* w) {
  Widget menu = w->GetPopupMenu()->GetMenuWidget();
  return XtIsManaged(menu);
}

void CloseMenu(CWindow* w) {
  XtUnmanageChild(w->GetPopupMenu()->GetMenuWidget());
  qv::ProcessPending();
}

}  // namespace

TEST_F(PopupTest, RightPressKeepsAMultipleSelectionOrSelectsTheRowUnderIt) {
  PopupWindow* w = OpenKind("CIntrayWindow", PopupWindow::Kind{false, true});
  w->popupKind = kPopupKindIntray;
  GridOwner* owner = AddOwner(w, {Entry(1), Entry(2), Entry(3), Entry(4)}, {},
                              kIntrayTranslations);
  owner->Select({0, 2});
  ASSERT_EQ(w->GetCurrentObject(), owner);

  // On a row of the selection: the whole selection stays, several selected.
  int x = 0, y = 0;
  owner->RowPoint(2, &x, &y);
  ASSERT_TRUE(qv::ClickAt(owner->grid(), x, y, 3));
  ASSERT_TRUE(qv::WaitUntil([&] { return MenuShown(w); }));
  EXPECT_EQ(owner->SelectedRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(owner->clears, 0);
  EXPECT_EQ(w->GetPopupMenu()->GetSelectionState(), kPopupSeveralSelected);
  EXPECT_EQ(LabelText(w->GetPopupMenu()->GetItemWidget(CMD_COPY)),
            "Copy Entries");
  ASSERT_TRUE(qv::Xdotool({"key", "Escape"}));
  qv::WaitUntil([&] { return !MenuShown(w); }, 2000);
  CloseMenu(w);

  // On another row: the current object is cleared (its selection dropped)
  // and only that row is selected, through its selection callback.
  owner->RowPoint(3, &x, &y);
  ASSERT_TRUE(qv::ClickAt(owner->grid(), x, y, 3));
  ASSERT_TRUE(qv::WaitUntil([&] { return MenuShown(w); }));
  EXPECT_EQ(owner->SelectedRows(), std::vector<int>{3});
  EXPECT_GE(owner->clears, 1);
  EXPECT_EQ(w->GetCurrentObject(), owner);
  EXPECT_EQ(w->GetPopupMenu()->GetSelectionState(), kPopupOneSelected);
  EXPECT_EQ(LabelText(w->GetPopupMenu()->GetItemWidget(CMD_EDITSELECTION)),
            "Edit Meeting...");
  ASSERT_TRUE(qv::Xdotool({"key", "Escape"}));
  qv::WaitUntil([&] { return !MenuShown(w); }, 2000);
  CloseMenu(w);

  // Below the last row: the selection is dropped and nothing selected.
  Dimension height = 0;
  XtVaGetValues(owner->grid(), XmNheight, &height, nullptr);
  XEvent e = Press(owner->grid(), x, height - 3);
  Call(owner->grid(), "CWindowDoBeforePopup", &e, {"Intray"});
  EXPECT_TRUE(owner->SelectedRows().empty());
  EXPECT_EQ(w->GetCurrentObject(), nullptr);
  EXPECT_EQ(w->sources, (std::vector<uint32_t>{2, 2, 2}));
}

TEST_F(PopupTest, CtrlRightPressShowsTheEntryPopupUntilRelease) {
  PopupWindow* w = OpenKind("CAgendaWindow", PopupWindow::Kind{});
  GridOwner* owner =
      AddOwner(w, {Entry(1), Entry(4)}, {}, kAgendaTranslations);
  // The time grid's userData is the agenda view, whose host part the
  // services give.
  int view = 0;
  XtVaSetValues(owner->grid(), XmNuserData, &view, nullptr);
  services_.agendaViews[&view] = owner;
  owner->Select({1});

  int x = 0, y = 0;
  owner->RowPoint(1, &x, &y);
  ASSERT_TRUE(qv::PointerTo(owner->grid(), x, y));
  ASSERT_TRUE(qv::Xdotool({"keydown", "ctrl"}));
  ASSERT_TRUE(qv::Xdotool({"mousedown", "3"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return services_.open.size() == 1; }));
  EXPECT_EQ(services_.open[0].second, "Harbour call");
  EXPECT_EQ(CWindow::GetModalDepth(), 1);
  EXPECT_NE(w->GetEventPopup(), nullptr);
  EXPECT_FALSE(MenuShown(w));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  ASSERT_TRUE(qv::Xdotool({"keyup", "ctrl"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return services_.closed == 1; }));
  EXPECT_TRUE(services_.open.empty());
  EXPECT_EQ(w->GetEventPopup(), nullptr);
  EXPECT_EQ(CWindow::GetModalDepth(), 0);
  EXPECT_EQ(w->sources, std::vector<uint32_t>{kPopupSourceAgendaView});

  // Without Ctrl the same press opens the context menu.
  ASSERT_TRUE(qv::Xdotool({"mousedown", "3"}));
  Widget menu = w->GetPopupMenu()->GetMenuWidget();
  EXPECT_TRUE(qv::WaitUntil([&] {
    XWindowAttributes a;
    return XtIsRealized(menu) &&
           XGetWindowAttributes(XtDisplay(menu), XtWindow(menu), &a) != 0 &&
           a.map_state == IsViewable;
  }));
  EXPECT_EQ(w->popups, 1);
  EXPECT_EQ(LabelText(w->GetPopupMenu()->GetItemWidget(CMD_EDITSELECTION)),
            "Edit Meeting...");
  qv::Settle();
  qv::SaveScreenshot(None, "popup_context_menu_agenda");
  ASSERT_TRUE(qv::Xdotool({"key", "Escape"}));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  CloseMenu(w);
}

TEST_F(PopupTest, ANewEntryPopupClosesTheOneStillShown) {
  PopupWindow* w = OpenKind("CAgendaWindow", PopupWindow::Kind{});
  GridOwner* owner = AddOwner(w, {Entry(1), Entry(4)}, {},
                              kNoteViewTranslations);
  owner->Select({0});
  XEvent e = Press(owner->grid(), 5, 5);
  w->ShowEventPopup(&e);
  owner->Select({1});
  w->ShowEventPopup(&e);
  EXPECT_EQ(services_.shown, 2);
  EXPECT_EQ(services_.closed, 1);
  ASSERT_EQ(services_.open.size(), 1u);
  EXPECT_EQ(CWindow::GetModalDepth(), 1);
  // The release closes the second one; a release without a popup does
  // nothing.
  Call(owner->grid(), "CEventWindowPopdown", &e, {"NoteView"});
  Call(owner->grid(), "CEventWindowPopdown", &e, {"NoteView"});
  EXPECT_EQ(services_.closed, 2);
  EXPECT_EQ(CWindow::GetModalDepth(), 0);

  // A popup still shown when its window goes is closed with it.
  w->ShowEventPopup(&e);
  ASSERT_EQ(services_.open.size(), 1u);
  delete owner;
  owners_.clear();
  delete w;
  EXPECT_TRUE(services_.open.empty());
  EXPECT_EQ(CWindow::GetModalDepth(), 0);
}

TEST_F(PopupTest, EntryPopupOnlyForAnEditableNonHolidaySelection) {
  PopupWindow* w = OpenKind("CAgendaWindow", PopupWindow::Kind{});
  PopupWindow* refusing = OpenKind(
      "CAgendaWindow", PopupWindow::Kind{false, false, false, false, true,
                                         false});
  GridOwner* owner = AddOwner(w, {Entry(1)});
  GridOwner* other = AddOwner(refusing, {Entry(1)});
  KDR_Event* entry = Entry(1);
  VELAPI_Event& record = entry->GetEventPart()->m_record;
  const uint16_t saved = record.event_class;
  XEvent e = Press(owner->grid(), 5, 5);

  struct Case {
    const char* what;
    bool select, canEdit, blocks, holiday, services, refusingWindow;
  } cases[] = {
      {"no selection", false, true, false, false, true, false},
      {"cannot edit", true, false, false, false, true, false},
      {"blocked by the in-tray", true, true, true, false, true, false},
      {"a holiday", true, true, false, true, true, false},
      {"nothing installed", true, true, false, false, false, false},
      {"the window refuses", true, true, false, false, true, true},
  };
  for (const Case& c : cases) {
    GridOwner* o = c.refusingWindow ? other : owner;
    PopupWindow* win = c.refusingWindow ? refusing : w;
    XmLGridDeselectAllRows(o->grid(), False);
    if (c.select) o->Select({0});
    else win->SetCurrentObject(o);
    o->SetCanEdit(c.canEdit);
    o->blocks = c.blocks;
    record.event_class =
        c.holiday ? static_cast<uint16_t>(EVENT_CLASS_HOLIDAY) : saved;
    SetPopupServices(c.services ? &services_ : nullptr);
    win->ShowEventPopup(&e);
    EXPECT_EQ(services_.shown, 0) << c.what;
    EXPECT_EQ(win->GetEventPopup(), nullptr) << c.what;
  }
  record.event_class = saved;
  SetPopupServices(&services_);
  owner->SetCanEdit(true);
  owner->blocks = false;
  owner->Select({0});
  w->ShowEventPopup(&e);
  EXPECT_EQ(services_.shown, 1);
  w->CloseEventPopup();
  EXPECT_EQ(services_.closed, 1);
}

TEST_F(PopupTest, ActionsWithWrongCallsDoNothing) {
  PopupWindow* w = OpenKind("CAgendaWindow", PopupWindow::Kind{});
  GridOwner* owner = AddOwner(w, {Entry(1), Entry(2)});
  owner->Select({0});
  XEvent e = Press(owner->grid(), 5, 5);
  struct Case {
    const char* action;
    std::vector<const char*> params;
  } cases[] = {
      {"CWindowDoPopup", {"Intray"}},
      {"CWindowDoPopup", {"Intray", "Normal", "Extra"}},
      {"CWindowDoPopup", {"Calendar", "Normal"}},
      {"CWindowDoPopup", {"Intray", "Sideways"}},
      {"CWindowDoPopup", {"intray", "Normal"}},
      {"CWindowDoBeforePopup", {}},
      {"CWindowDoBeforePopup", {"Intray", "Normal"}},
      {"CWindowDoBeforePopup", {"Calendar"}},
      // The agenda view kind reads the grid's userData as a view that the
      // services do not know.
      {"CWindowDoPopup", {"AgendaView", "Normal"}},
      {"CWindowDoBeforePopup", {"AgendaView"}},
  };
  for (const Case& c : cases) {
    Call(owner->grid(), c.action, &e, c.params);
    EXPECT_EQ(w->popups, 0) << c.action << " " << c.params.size();
    EXPECT_EQ(owner->SelectedRows(), std::vector<int>{0}) << c.action;
    EXPECT_TRUE(w->sources.empty()) << c.action;
  }
  EXPECT_FALSE(MenuShown(w));

  // A popup is shown; AddrBook does not close it, Task does.
  w->ShowEventPopup(&e);
  ASSERT_EQ(services_.open.size(), 1u);
  Call(owner->grid(), "CEventWindowPopdown", &e, {"AddrBook"});
  Call(owner->grid(), "CEventWindowPopdown", &e, {});
  Call(owner->grid(), "CEventWindowPopdown", &e, {"Task", "Task"});
  EXPECT_EQ(services_.closed, 0);
  Call(owner->grid(), "CEventWindowPopdown", &e, {"Task"});
  EXPECT_EQ(services_.closed, 1);

  // A host without a window, and one whose window is gone.
  owner->SetWindow(nullptr);
  Call(owner->grid(), "CWindowDoPopup", &e, {"Intray", "Normal"});
  EXPECT_EQ(w->popups, 0);
  PopupWindow* gone = OpenKind("CAgendaWindow", PopupWindow::Kind{});
  owner->SetWindow(gone);
  kinds_.pop_back();
  delete gone;
  Call(owner->grid(), "CWindowDoPopup", &e, {"Intray", "Normal"});
  Call(owner->grid(), "CWindowDoBeforePopup", &e, {"Intray"});
  EXPECT_EQ(owner->SelectedRows(), std::vector<int>{0});
  owner->SetWindow(w);
  Call(owner->grid(), "CWindowDoPopup", &e, {"Intray", "Normal"});
  EXPECT_EQ(w->popups, 1);
  CloseMenu(w);
}

TEST_F(PopupTest, SourcesAndTheMonthDayNoteList) {
  PopupWindow* w = OpenKind("CAgendaWindow", PopupWindow::Kind{});
  GridOwner* notes = AddOwner(w, {Entry(1), Entry(2)});
  GridOwner* tasks = AddOwner(w, {}, Tasks(), kTaskTranslations);
  notes->Select({0});
  XEvent e = Press(notes->grid(), 5, 5);
  for (const char* kind : {"Intray", "NoteView", "Task", "DayFrame", "AddrBook"})
    Call(notes->grid(), "CWindowDoBeforePopup", &e, {kind});
  EXPECT_EQ(w->sources, (std::vector<uint32_t>{2, 3, 4}));

  // A note list of a month-view day cell becomes the active list first.
  services_.monthDayLists.push_back(notes);
  Call(notes->grid(), "CWindowDoPopup", &e, {"NoteView", "Normal"});
  EXPECT_EQ(services_.activated, std::vector<CPopupHost*>{notes});
  EXPECT_EQ(w->popups, 1);
  CloseMenu(w);
  Call(notes->grid(), "CWindowDoPopup", &e, {"DayFrame", "Normal"});
  EXPECT_EQ(services_.activated.size(), 1u);
  CloseMenu(w);

  // In the task list a plain release runs the popdown with the kind
  // NoteView, which finds the window through the task list's host.
  notes->Select({0});
  w->ShowEventPopup(&e);
  ASSERT_EQ(services_.open.size(), 1u);
  int x = 0, y = 0;
  tasks->RowPoint(0, &x, &y);
  qv::SendButtonRelease(tasks->grid(), x, y, 3);
  EXPECT_TRUE(qv::WaitUntil([&] { return services_.closed == 1; }));
}

// A drag source is a popup host: with its grid's userData the source, the
// middle button's CWindowDoBeforePopup finds the window and selects the row
// under the pointer before StartDrag asks for the objects.
TEST_F(PopupTest, MiddlePressSelectsTheRowBeforeTheDragSourceIsAsked) {
  class RowSource : public CDrag {
   public:
    explicit RowSource(GridOwner* owner) : owner_(owner) {}
    KDR_DragObject* GetDragObject() override { return nullptr; }
    DragObjectList* GetDragObjectList() override {
      rowsAsked.push_back(owner_->SelectedRows());
      return nullptr;  // nothing to drag: no drag starts
    }
    const char* GetDragTypeName() override { return "NOTELB"; }
    std::vector<std::vector<int>> rowsAsked;

   private:
    GridOwner* owner_;
  };
  SetupDragAndDrop(app(), display());
  PopupWindow* w = OpenKind("CAgendaWindow", PopupWindow::Kind{});
  GridOwner* notes = AddOwner(w, {Entry(1), Entry(2), Entry(3)});
  RowSource source(notes);
  source.SetWindow(w);
  XtVaSetValues(notes->grid(), XmNuserData, static_cast<CDrag*>(&source), nullptr);
  XtOverrideTranslations(notes->grid(), XtParseTranslationTable(
      "<Btn2Down>: CWindowDoBeforePopup(NoteView) StartDrag()"));
  notes->Select({0});

  int x = 0, y = 0;
  notes->RowPoint(2, &x, &y);
  ASSERT_TRUE(qv::ClickAt(notes->grid(), x, y, 2));
  ASSERT_TRUE(qv::WaitUntil([&] { return !source.rowsAsked.empty(); }));
  EXPECT_EQ(source.rowsAsked.front(), std::vector<int>{2});
  EXPECT_EQ(w->sources, std::vector<uint32_t>{kPopupSourceNoteView});
  EXPECT_EQ(CDrag::GetDropPolicy(), kDropPolicyNone);
}
