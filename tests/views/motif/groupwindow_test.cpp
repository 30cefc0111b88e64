// The group window under Xvfb with real Motif widgets, signed on to
// calserver as Maren: one column per member holding that member's entries
// of the day (the sample week's attendances), the member names over the
// columns, the caption after the steps, a click with the real pointer that
// selects in a member's column, and in-place renaming kept to her own
// entries.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "tests/ui/ui_fixture.h"
#include "views/motif/AgendaWindowHooks.h"
#include "tests/views/motif/views_session.h"
#include "tests/views/motif/window_fixture.h"
#include "ui/CCaption.h"
#include "ui/CPopupMenu.h"
#include "views/motif/CAgendaView.h"
#include "views/agenda/KDR_AgendaWindow.h"
#include "views/motif/CGroupWindow.h"
#include "ui/Commands.h"
#include "ui/CMenuObject.h"

namespace {

class GroupWindowTest : public UiTest {
 protected:
  void SetUp() override {
    // The program's resource lines: the time grid's translations, button 3
    // among them, come from there.
    static bool once = false;
    if (!once) qv::AddResourceLines(window_fixture::FallbackLines());
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    // The time grid's actions and the window's popup actions (button 3),
    // as the program registers them at start-up.
    if (!once) {
      CWindow::RegisterActions(app());
      CAgendaView::RegisterActions(app());
    }
    once = true;
    // The agenda windows' hooks and popup services, as main installs them.
    CommandHooks::Get().Clear();
    InstallAgendaWindowHooks();
    session_.Begin();
    window_fixture::LoadWindowPrefs(session_.Db());
  }
  void TearDown() override {
    delete window_;
    window_ = nullptr;
    qv::ProcessPending();
    CGroupWindow::SetChangeGroupHook(nullptr);
    CommandHooks::Get().Clear();
    session_.End();
    UiTest::TearDown();
  }
  void AddMember(KDR_ItemMap& map, const VELAPI_xItemId& id) {
    VELAPI_Item record;
    std::memset(&record, 0, sizeof record);
    session_.Db()->ItemGetById(id, record);
    map.AddTail(id, record);
  }
  void Open(std::initializer_list<VELAPI_xItemId> ids) {
    KDR_ItemMap members;
    for (const VELAPI_xItemId& id : ids) AddMember(members, id);
    WindowRect rect;
    rect.width = 900;
    rect.height = 600;
    window_ = new CGroupWindow("CAgendaWindow", members, kMarenId, 1, 0, true, rect);
    ASSERT_TRUE(qv::ShowAndWait(window_->GetShell()));
    ASSERT_TRUE(window_->GoToDate(Date(2026, 12, 15)));
    window_->GetGroupView()->ScrollToMinute(480);
    qv::ProcessPending();
  }
  // The titles of a column.
  std::set<std::string> Column(int column) {
    std::set<std::string> titles;
    for (const KDR_GridEntry& e : window_->GetGroupView()->GetGrid().GetEntries())
      if (e.column == column) titles.insert(e.title);
    return titles;
  }
  int Find(int column, const char* title) {
    const auto& entries = window_->GetGroupView()->GetGrid().GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].column == column && entries[i].title == title) return static_cast<int>(i);
    return -1;
  }
  std::string Caption() {
    KDR_String text;
    window_->GetCaption()->GetText(text);
    return text.GetBuffer();
  }
  static std::string LabelText(Widget label) {
    XmString s = nullptr;
    XtVaGetValues(label, XmNlabelString, &s, nullptr);
    char* text = nullptr;
    XmStringGetLtoR(s, XmFONTLIST_DEFAULT_TAG, &text);
    std::string out = text != nullptr ? text : "";
    XtFree(text);
    XmStringFree(s);
    return out;
  }

  ViewsSession session_;
  CGroupWindow* window_ = nullptr;
};

TEST_F(GroupWindowTest, EachMemberHasAColumnOfHisEntriesUnderHisName) {
  Open({kMarenId, kTobinId, kIlseId});
  EXPECT_EQ(window_->GetViewKind(), static_cast<uint32_t>(KDR_VIEW_GROUP));
  EXPECT_EQ(CGroupWindow::FromWidget(window_->GetGroupView()->GetCanvas()), window_);
  ASSERT_EQ(window_->GetMemberLabels().size(), 3u);
  EXPECT_NE(LabelText(window_->GetMemberLabels()[1]).find("Tobin"), std::string::npos);
  EXPECT_NE(LabelText(window_->GetMemberLabels()[2]).find("Ilse"), std::string::npos);
  EXPECT_EQ(window_->GetGroupFrame()->GetColumnCount(), 3u);
  // The member names are labels of their own: their exposures handled
  // before the picture is taken.
  qv::Settle();
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "agenda-group-window");

  // The sample week's attendances: Tuesday's design review and stand-up
  // are Maren's and Tobin's; Wednesday's travel booking Maren's and Ilse's.
  const struct {
    BK_DATE date;
    std::set<std::string> maren, tobin, ilse;
  } days[] = {
      {Date(2026, 12, 15), {"Stand-up", "Design review"}, {"Stand-up", "Design review"}, {}},
      {Date(2026, 12, 16), {"Travel booking"}, {}, {"Travel booking"}},
  };
  for (const auto& d : days) {
    SCOPED_TRACE(Text(d.date));
    ASSERT_TRUE(window_->GoToDate(d.date));
    EXPECT_EQ(Column(0), d.maren);
    EXPECT_EQ(Column(1), d.tobin);
    EXPECT_EQ(Column(2), d.ilse);
  }
  // Each label sits over its column.
  const auto& columns = window_->GetGroupFrame()->GetColumns();
  for (size_t i = 0; i < 3; ++i) {
    Position x = 0;
    Dimension width = 0;
    XtVaGetValues(window_->GetMemberLabels()[i], XmNx, &x, XmNwidth, &width, nullptr);
    EXPECT_EQ(x, static_cast<Position>(columns[i].GetStart()));
    EXPECT_EQ(width, columns[i].GetWidth());
  }
}

TEST_F(GroupWindowTest, StepsMoveTheDateAndTheCaptionFollows) {
  Open({kMarenId, kTobinId});
  const std::string tuesday = Caption();
  EXPECT_NE(tuesday.find("15"), std::string::npos);
  ASSERT_TRUE(window_->Step(true, false));
  EXPECT_NE(Caption(), tuesday);
  EXPECT_EQ(Text(window_->GetGroupFrame()->GetCurrentDate()), "2026-12-22");  // a week
  ASSERT_TRUE(window_->Step(false, false));
  EXPECT_EQ(Caption(), tuesday);
  ASSERT_TRUE(window_->GoToToday());
  // The title names the owner.
  char* title = nullptr;
  XtVaGetValues(window_->GetShell(), XmNtitle, &title, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_NE(std::string(title).find("Lindqvist"), std::string::npos);
}

TEST_F(GroupWindowTest, AClickSelectsInAMembersColumnAndOnlyHerOwnEntriesAreRenamed) {
  Open({kMarenId, kTobinId});
  CAgendaView* view = window_->GetGroupView();
  const int review = Find(1, "Design review");  // Tobin's meeting in Tobin's column
  ASSERT_GE(review, 0);
  KDR_GridBox b = view->GetGrid().Layout(view->GetRowHeight())[static_cast<size_t>(review)];
  ASSERT_TRUE(qv::ClickAt(view->GetCanvas(), b.x + 10, b.y + b.height - 4));
  ASSERT_TRUE(qv::WaitUntil([&] { return view->GetGrid().GetSelected() == review; }));
  ASSERT_TRUE(qv::Xdotool({"type", "x"}));
  qv::ProcessPending();
  EXPECT_FALSE(view->IsEditing());  // not hers

  const int standUp = Find(1, "Stand-up");  // hers, in Tobin's column
  ASSERT_GE(standUp, 0);
  b = view->GetGrid().Layout(view->GetRowHeight())[static_cast<size_t>(standUp)];
  ASSERT_TRUE(qv::ClickAt(view->GetCanvas(), b.x + 10, b.y + b.height - 4));
  ASSERT_TRUE(qv::WaitUntil([&] { return view->GetGrid().GetSelected() == standUp; }));
  ASSERT_TRUE(qv::Xdotool({"type", "y"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return view->IsEditing(); }));
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "agenda-group-window-editing");
  ASSERT_TRUE(qv::Xdotool({"key", "Escape"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return !view->IsEditing(); }));
  EXPECT_NE(Find(1, "Stand-up"), -1);
}

// Button 3 on a member's meeting opens the group window's context menu
// for it: the time grids' items without a new task and without the view
// kinds, the selection's verbs and noun on its items.
TEST_F(GroupWindowTest, ButtonThreeOnAMeetingOpensTheContextMenu) {
  Open({kMarenId, kTobinId});
  CAgendaView* view = window_->GetGroupView();
  const int review = Find(1, "Design review");
  ASSERT_GE(review, 0);
  KDR_GridBox b = view->GetGrid().Layout(view->GetRowHeight())[static_cast<size_t>(review)];
  Widget menu = window_->GetPopupMenu()->GetMenuWidget();
  auto posted = [&] {
    Widget shell = XtParent(menu);
    XWindowAttributes a{};
    return XtIsManaged(menu) && XtIsRealized(shell) &&
           XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a) != 0 &&
           a.map_state == IsViewable;
  };
  ASSERT_TRUE(qv::PointerTo(view->GetCanvas(), b.x + 10, b.y + b.height / 2));
  ASSERT_TRUE(qv::Xdotool({"mousedown", "3"}));
  ASSERT_TRUE(qv::WaitUntil(posted));
  EXPECT_EQ(view->GetGrid().GetSelected(), review);
  std::vector<uint32_t> shown;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    XtPointer data = nullptr;
    XtVaGetValues(children[i], XmNuserData, &data, nullptr);
    if (XtIsManaged(children[i]) && data != nullptr)
      shown.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
  }
  const std::vector<uint32_t> expected = {
      CMD_CUT,           CMD_COPY,        CMD_DELETESELECTION, CMD_EDITSELECTION,
      CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION, CMD_PRINTSELECTION, CMD_NEWEVENT,
      CMD_NEWNOTE,       CMD_NEWDAYEVENT, CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
      CMD_POPUPREPLAYWILLCONFIRM, CMD_POPUPSENDMAIL};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(LabelText(window_->GetPopupMenu()->GetItemWidget(CMD_CUT)), "Cut Meeting");
  EXPECT_EQ(window_->GetPopupMenu()->GetViewKind(), 6u);
  qv::SaveScreenshot(DefaultRootWindow(XtDisplay(menu)), "agenda-group-popup-menu");
  ASSERT_TRUE(qv::Xdotool({"key", "Escape"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return !posted(); }));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  qv::ProcessPending();
}

TEST_F(GroupWindowTest, ChangeGroupTakesTheHooksMembers) {
  Open({kMarenId, kTobinId});
  window_->ChangeGroup();  // no hook: nothing changes
  EXPECT_EQ(window_->GetMemberLabels().size(), 2u);
  CGroupWindow::SetChangeGroupHook([this](CGroupWindow*, KDR_ItemMap& members) {
    AddMember(members, kIlseId);
    return true;
  });
  window_->ChangeGroup();
  ASSERT_EQ(window_->GetMemberLabels().size(), 1u);
  EXPECT_NE(LabelText(window_->GetMemberLabels()[0]).find("Ilse"), std::string::npos);
  ASSERT_TRUE(window_->GoToDate(Date(2026, 12, 16)));
  EXPECT_EQ(Column(0), (std::set<std::string>{"Travel booking"}));
}

}  // namespace

namespace {

// The group window's PRINT is off while the print hook is empty and runs
// the hook with the window once there is one; the title is the agenda
// window's, naming no group.
TEST_F(GroupWindowTest, PrintFollowsItsHook) {
  SetAgendaHooks(CAgendaHooks());
  Open({kMarenId, kTobinId});
  CApplicationBase* app = CApplicationBase::GetApplication();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->QueryCommand(CMD_PRINT, window_), 0);
  KDR_String title;
  KDR_AgendaWindow::FormatTitle(session_.Db(), window_->GetOwnerId(), window_->GetAccessMode(),
                                title);
  EXPECT_STREQ(window_->GetTitle().GetBuffer(), title.GetBuffer());
  std::vector<CWindow*> printed;
  CAgendaHooks hooks;
  hooks.print = [&](CWindow* window) { printed.push_back(window); };
  SetAgendaHooks(hooks);
  window_->Print();
  EXPECT_EQ(printed, std::vector<CWindow*>{window_});
  SetAgendaHooks(CAgendaHooks());
}

// The group view makes no entries of its own: the new-entry commands are
// dimmed, with their hooks set; the selection commands follow the group's
// grid (nothing selected yet), the view kinds are the agenda windows'; the
// date tool bar hides and shows again and the rows' spacing changes
// through the command layer.
TEST_F(GroupWindowTest, NewEntriesDimmedSelectionFollowsTheGridAndTheDateBarToggles) {
  CAgendaHooks hooks;
  hooks.newEntry = [](CAgendaWindow*, uint16_t, uint32_t, uint32_t) {};
  hooks.newTask = [](CAgendaWindow*, const BK_DATE&) {};
  hooks.openSelection = [](CPopupOwner*, CAgendaObject*) {};
  hooks.duplicateSelection = [](CPopupOwner*, CAgendaObject*) {};
  SetAgendaHooks(hooks);
  Open({kMarenId, kTobinId});
  CMenuObject* menus = window_->GetMenuObject();
  for (uint32_t c : {CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, CMD_NEWTASK, CMD_EDITSELECTION,
                     CMD_DUPLICATESELECTION, CMD_VIEWWEEK, CMD_VIEWMONTH}) {
    SCOPED_TRACE(c);
    Widget item = menus->GetWidgetForCommand(c);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(XtIsSensitive(item));
  }
  EXPECT_EQ(window_->GetCurrentObject(),
            static_cast<CAgendaObjectBase*>(window_->GetGroupView()));
  ASSERT_TRUE(window_->IsNavigationToolbarShown());
  EXPECT_EQ(CommandHooks::Get().windowOperation(window_, WindowOp::kToggleNavigationToolbar, 0),
            0);
  EXPECT_FALSE(window_->IsNavigationToolbarShown());
  qv::ProcessPending();
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "agenda-group-window-no-date-bar");
  EXPECT_EQ(CommandHooks::Get().windowOperation(window_, WindowOp::kToggleNavigationToolbar, 0),
            1);
  EXPECT_TRUE(window_->IsNavigationToolbarShown());
  // The rows a step higher, then back.
  const int rows = window_->GetGroupView()->GetRowHeight();
  EXPECT_EQ(CommandHooks::Get().windowOperation(window_, WindowOp::kIncreaseSpacing, 0), 1);
  EXPECT_GT(window_->GetGroupView()->GetRowHeight(), rows);
  EXPECT_EQ(CommandHooks::Get().windowOperation(window_, WindowOp::kDecreaseSpacing, 0), 1);
  EXPECT_EQ(window_->GetGroupView()->GetRowHeight(), rows);
  SetAgendaHooks(CAgendaHooks());
}

}  // namespace
