// The task window under Xvfb, signed on to calserver: OPENTASKS without
// the agenda choice opens the user's own tasks, active and by description;
// a description typed into "New:" and Return, or its check mark, makes a
// task; the "Due By"
// heading sorts by due date; a click on a row's state icon completes it;
// Delete asks first; the SHOW and SORT commands; "TASKPREFS" on close.
// Each result is read back from calserver.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <Xm/TextF.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "entries/CEntryListHooks.h"
#include "entries/CTaskWindow.h"
#include "entries/InstallEntryListHooks.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_Stream.h"
#include "print/dialogs/CDefaultPrint.h"
#include "print/options/KDR_PrintSetupDialog.h"
#include "people/CNameVariants.h"
#include "lib/api/api_codes.h"
#include "tests/data/report_recorder.h"
#include "platform/grid/XmLGrid.h"
#include "tests/platform/guisupport/fake_help_viewer.h"
#include "tests/platform/guisupport/form_place.h"
#include "tests/views/motif/window_fixture.h"
#include "ui/CColorTable.h"
#include "ui/CListener.h"
#include "ui/CClipboard.h"
#include "tests/ui/transfer_services_scope.h"
#include "ui/CTransferServices.h"
#include "ui/CommandState.h"

namespace {

using window_fixture::AgendaWindowFixture;

class TaskWindowTest : public AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // Return in "New:" (the program registers it at start-up).
    static bool once = false;
    if (!once) CNameCtrl::RegisterActions(app());
    once = true;
    InstallEntryListHooks();
  }
  void TearDown() override {
    for (CTaskWindow* w : windows_) delete w;
    windows_.clear();
    CEntryListHooks::Get() = CEntryListHooks();
    CAgendaFrame::SetNoteAreaFactory(nullptr);
    AgendaWindowFixture::TearDown();
  }
  CTaskWindow* OpenTasks(int16_t show = -1, int16_t sort = -1) {
    WindowOpenArgs args;
    args.kind = kWindowTaskList;
    args.owner = kMarenId;
    args.first = show;
    args.second = sort;
    args.show = true;
    CWindow* w = CommandHooks::Get().openTaskWindow(args);
    auto* tasks = dynamic_cast<CTaskWindow*>(w);
    EXPECT_NE(tasks, nullptr);
    if (tasks == nullptr) return nullptr;
    windows_.push_back(tasks);
    EXPECT_TRUE(qv::ShowAndWait(tasks->GetShell()));
    qv::ProcessPending();
    tasks->GetTree()->LayOutNow();
    qv::ProcessPending();
    return tasks;
  }
  // Two of Maren's tasks due today, "Call the bank" selected in her list;
  // the window, or null.
  CTaskWindow* OpenWithTheBankSelected() {
    const uint32_t today = KDR_DateAndTime::UtcToLocal(kClock) / 1440 * 1440;
    Add("Water plants", 0, today + 1000);
    Add("Call the bank", 40, today + 700);
    CTaskWindow* w = OpenTasks(0, -1);
    if (w == nullptr) return nullptr;
    const auto titles = Titles(w);
    const auto at = std::find(titles.begin(), titles.end(), "Call the bank");
    EXPECT_NE(at, titles.end());
    if (at == titles.end()) return nullptr;
    w->GetTree()->SelectRow(static_cast<uint16_t>(at - titles.begin()));
    qv::ProcessPending();
    return w;
  }
  void Close(CTaskWindow* w) {
    windows_.erase(std::find(windows_.begin(), windows_.end(), w));
    delete w;
    qv::ProcessPending();
  }
  VELAPI_xTaskId Add(const char* title, uint8_t completion, uint32_t localDue) {
    VELAPI_Task t;
    session_.Db()->TaskSetNull(t);
    t.owner = kMarenId;
    std::snprintf(t.title, sizeof t.title, "%s", title);
    t.status = completion;
    t.must_start_time = KDR_DateAndTime::LocalToUtc(localDue - 600);
    t.due_time = KDR_DateAndTime::LocalToUtc(localDue);
    return session_.Db()->TaskCreate(t);
  }
  static std::vector<std::string> Titles(CTaskWindow* w) {
    std::vector<std::string> out;
    CTaskListBox* tree = w->GetTree();
    for (uint16_t r = 0; r < tree->GetRowCount(); ++r)
      out.push_back(static_cast<const VELAPI_Task&>(
                        *static_cast<KDR_TaskFolder*>(tree->GetRowFolder(r))->GetTask())
                        .title);
    return out;
  }
  // The middle of a content row's cell in a column, in the grid's
  // coordinates; false when not shown.
  static bool CellAt(Widget grid, unsigned char rowType, int row, int column, int& x, int& y) {
    Dimension width = 0, height = 0;
    XtVaGetValues(grid, XmNwidth, &width, XmNheight, &height, nullptr);
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int yy = 0; yy < height; yy += 1)
      for (int xx = 0; xx < width; xx += 3) {
        unsigned char rt = 0, ct = 0;
        int r = -1, c = -1;
        if (XmLGridXYToRowColumn(grid, xx, yy, &rt, &r, &ct, &c) == 0 && rt == rowType &&
            r == row && c == column) {
          if (left < 0 || xx < left) left = xx;
          if (xx > right) right = xx;
          if (top < 0) top = yy;
          bottom = yy;
        }
      }
    if (left < 0) return false;
    x = (left + right) / 2;
    y = (top + bottom) / 2;
    return true;
  }
  VELAPI_Task ServerTask(const VELAPI_xTaskId& id) {
    VELAPI_Task t{};
    session_.Db()->TaskGetById(id, t);
    return t;
  }
  int ServerCount(const std::string& title) {
    BK_LIST out = nullptr;
    int n = 0;
    if (session_.Shared()->GetAllTasks(kMarenId, &out) == 0 && out != nullptr) {
      VELAPI_xTaskId id;
      KDR_Task* t = nullptr;
      for (uint32_t rc = BK_ListGetFirst(out, &id, &t); rc == 0; rc = BK_ListGetNext(out, &id, &t)) {
        VELAPI_Task record{};
        session_.Db()->TaskGetById(id, record);
        if (title == record.title) ++n;
      }
      BK_ListDestroy(&out);
    }
    return n;
  }

  std::vector<CTaskWindow*> windows_;
};

TEST_F(TaskWindowTest, OpenTasksShowsTheActiveTasksByDescriptionWhateverTaskPrefsSaid) {
  KDR_Profile* profile = session_.Db()->GetProfile();
  profile->SetSection("TASKPREFS");
  profile->SetUShort("ShowType", 2);
  profile->SetUShort("SortType", 3);
  CTaskWindow* w = OpenTasks();
  ASSERT_NE(w, nullptr);
  KDR_TaskRoot* root = w->GetTree()->GetRoot();
  EXPECT_EQ(root->GetShowType(), kTaskShowActive);
  EXPECT_EQ(root->GetSortKey(0), kTaskSortDescription);
  EXPECT_EQ(w->GetTree()->GetSortColumn(), 0);
  KDR_String title;
  root->GetTitle(title);
  EXPECT_EQ(std::string(title.GetBuffer()).rfind("Tasks for ", 0), 0u);
  // A quick task is active at once.
  ASSERT_TRUE(qv::ClickAt(w->GetEntryField(), 10, 10));
  ASSERT_TRUE(qv::Xdotool({"type", "--delay", "20", "Buy milk"}));
  ASSERT_TRUE(qv::Xdotool({"key", "Return"}));
  EXPECT_TRUE(qv::WaitUntil(
      [&] {
        const auto titles = Titles(w);
        return std::find(titles.begin(), titles.end(), "Buy milk") != titles.end();
      },
      3000)) << ServerCount("Buy milk") << " rows " << Titles(w).size();
  qv::ProcessPending();
  qv::SaveScreenshot(XtWindow(w->GetShell()), "entries-task-window-active");
  // A restored window takes its saved show type and key.
  CTaskWindow* restored = OpenTasks(2, 3);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetTree()->GetRoot()->GetShowType(), kTaskShowCompleted);
  EXPECT_EQ(restored->GetTree()->GetSortColumn(), 1);  // "Priority"
  int16_t show = -9, sort = -9;
  restored->GetViewState(&show, &sort);
  EXPECT_EQ(show, 2);
  EXPECT_EQ(sort, 3);
}

TEST_F(TaskWindowTest, TheFieldHeadingsStateIconAndDeleteWorkWithThePointer) {
  const uint32_t today = KDR_DateAndTime::UtcToLocal(kClock) / 1440 * 1440;
  Add("Water plants", 0, today + 1000);
  const VELAPI_xTaskId bank = Add("Call the bank", 40, today + 700);
  CTaskWindow* w = OpenTasks(0, -1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Titles(w), (std::vector<std::string>{"Call the bank", "Prepare the planning notes",
                                                 "Water plants"}));

  // A description and Return: a task; the field empties.
  Widget field = w->GetEntryField();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(qv::ClickAt(field, 10, 10));
  ASSERT_TRUE(qv::Xdotool({"type", "--delay", "20", "Buy milk"}));
  ASSERT_TRUE(qv::Xdotool({"key", "Return"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return Titles(w).size() == 4; }, 3000));
  char* left = XmTextFieldGetString(field);
  EXPECT_STREQ(left, "");
  XtFree(left);
  EXPECT_EQ(ServerCount("Buy milk"), 1);
  // Return on the empty field makes nothing.
  ASSERT_TRUE(qv::Xdotool({"key", "Return"}));
  qv::ProcessPending();
  EXPECT_EQ(Titles(w).size(), 4u);

  // "Due By" sorts by the due date.
  Widget grid = w->GetTree()->GetGrid();
  int x = 0, y = 0;
  ASSERT_TRUE(CellAt(grid, xml::Heading, 0, 3, x, y));
  ASSERT_TRUE(qv::ClickAt(grid, x, y));
  ASSERT_TRUE(qv::WaitUntil([&] { return w->GetTree()->GetRoot()->GetSortKey(0) == 1; }, 2000));
  EXPECT_EQ(w->GetTree()->GetSortColumn(), 3);
  qv::SaveScreenshot(XtWindow(w->GetShell()), "entries-task-window");

  // The state icon of "Call the bank" completes it.
  uint16_t row = 0;
  for (; row < w->GetTree()->GetRowCount(); ++row)
    if (Titles(w)[row] == "Call the bank") break;
  ASSERT_TRUE(CellAt(grid, xml::Content, row, 0, x, y));
  ASSERT_TRUE(qv::ClickAt(grid, 10, y));
  ASSERT_TRUE(qv::WaitUntil([&] { return ServerTask(bank).status == 100; }, 3000));
  EXPECT_EQ(ServerTask(bank).completion_time, KDR_DateAndTime::GetTodayStart());

  // Delete asks first; No keeps the task, Yes deletes it.
  w->GetTree()->SelectRow(row);
  qv::ProcessPending();
  ASSERT_EQ(w->GetCurrentObject(), static_cast<CAgendaObjectBase*>(
                                        static_cast<CAgendaObject*>(w->GetTree())));
  {
    AlertWatcher watcher(shell());
    watcher.Then({AlertAnswer::kActivate, 2, "", "entries-task-delete-question"});
    w->GetCurrentObject()->DeleteSelection();
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].message, std::string("Are you sure you want to delete the Task ") +
                                           KDR_String::GetOpenQuote() + "Call the bank" +
                                           KDR_String::GetCloseQuote() + "?");
  }
  EXPECT_EQ(ServerCount("Call the bank"), 1);
  {
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    w->GetCurrentObject()->DeleteSelection();
  }
  EXPECT_EQ(ServerCount("Call the bank"), 0);
  EXPECT_EQ(Titles(w).size(), 3u);
}

// The selected tasks of the task list are the window's PRIMARY text, as
// calendar text, one task after the other in row order.
TEST_F(TaskWindowTest, TheSelectedTasksAreThePrimarySelection) {
  TitleTransferStandIn writer;
  ScopedTransferServices scope(&writer);
  CTaskWindow* w = OpenWithTheBankSelected();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->GetCurrentObject(), static_cast<CAgendaObjectBase*>(
                                        static_cast<CAgendaObject*>(w->GetTree())));
  Atom selection = XA_PRIMARY, target = XA_STRING, type = 0;
  XtPointer value = nullptr;
  unsigned long length = 0;
  int format = 0;
  ASSERT_TRUE(CWindow::ConvertPrimary(w->GetMainForm(), &selection, &target, &type, &value,
                                      &length, &format));
  const std::string text(static_cast<const char*>(value), length);
  XtFree(static_cast<char*>(value));
  EXPECT_EQ(type, XA_STRING);
  EXPECT_EQ(format, 8);
  EXPECT_NE(text.find("BEGIN:VTODO"), std::string::npos) << text;
  EXPECT_NE(text.find("Call the bank"), std::string::npos) << text;
  EXPECT_EQ(text.find("Water plants"), std::string::npos) << text;
}

// Copy with a task selected puts that task on the clipboard as calendar
// text; the window offers Paste once the clipboard holds calendar text.
TEST_F(TaskWindowTest, CopyPutsTheSelectedTasksOnTheClipboard) {
  TitleTransferStandIn writer;
  ScopedTransferServices scope(&writer);
  ClipboardInit(shell());
  CTaskWindow* w = OpenWithTheBankSelected();
  ASSERT_NE(w, nullptr);
  w->Copy();
  const std::string copied = ClipboardText();
  EXPECT_NE(copied.find("BEGIN:VTODO"), std::string::npos) << copied;
  EXPECT_NE(copied.find("Call the bank"), std::string::npos) << copied;
  EXPECT_EQ(copied.find("Water plants"), std::string::npos) << copied;
}

// The task window's Print proposes a file named after a copy of the
// window's title (zone suffix and all, made a file name by the print
// dialog); the window answers PASTE as every window does, whatever the
// clipboard holds.
TEST_F(TaskWindowTest, PrintProposesAFileNamedAfterTheWindowsTitle) {
  CTaskWindow* w = OpenTasks();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->CanPaste());
  static std::string proposed;
  proposed.clear();
  CDefaultPrint::s_onCreated = [](CDefaultPrint* dialog) {
    proposed = dialog->GetFileName().GetBuffer();
    // Cancel as soon as the dialog waits.
    XtAppAddTimeOut(XtWidgetToApplicationContext(dialog->GetShell()), 100,
                    [](XtPointer d, XtIntervalId*) { static_cast<CDefaultPrint*>(d)->SetResult(3); },
                    dialog);
  };
  w->Print();
  CDefaultPrint::s_onCreated = nullptr;
  const std::string title = w->GetTitle().GetBuffer();
  EXPECT_NE(title.find(" - MET-1METDST"), std::string::npos) << title;
  char expected[512];
  KDR_MakePrintFileName(title.c_str(), expected, sizeof expected);
  EXPECT_EQ(proposed, expected);
  EXPECT_EQ(proposed, "TasksforLindqvistMarenML-MET-1METDST.ps");
}

// "New:" is the name control with the check mark alone: a description
// typed there and the check mark pressed with the pointer make the task
// on the server; the field empties and the check mark goes insensitive.
TEST_F(TaskWindowTest, TheCheckMarkOfNewMakesTheTask) {
  CTaskWindow* w = OpenTasks(0, -1);
  ASSERT_NE(w, nullptr);
  CEntryCtrl* entry = w->GetEntryCtrl();
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(XtName(entry->baseWidget()), "title");
  ASSERT_NE(entry->GetCheckMarkButton(), nullptr);
  EXPECT_EQ(entry->GetGroupsButton(), nullptr);
  EXPECT_EQ(entry->GetSearchButton(), nullptr);
  Widget check = entry->GetCheckMarkButton();
  EXPECT_FALSE(XtIsSensitive(check));
  ASSERT_TRUE(qv::ClickAt(w->GetEntryField(), 10, 10));
  ASSERT_TRUE(qv::Xdotool({"type", "--delay", "20", "Renew the permit"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return XtIsSensitive(check) != False; }));
  ASSERT_TRUE(qv::WaitUntil([&] {
    KDR_String typed;
    entry->GetText(typed);
    return std::string(typed.GetBuffer()) == "Renew the permit";
  }));
  qv::ProcessPending();
  qv::SaveScreenshot(XtWindow(w->GetShell()), "entries-task-window-new-control");
  Dimension width = 0, height = 0;
  XtVaGetValues(check, XmNwidth, &width, XmNheight, &height, nullptr);
  ASSERT_TRUE(qv::ClickAt(check, width / 2, height / 2));
  ASSERT_TRUE(qv::WaitUntil([&] { return ServerCount("Renew the permit") == 1; }, 3000));
  ASSERT_TRUE(qv::WaitUntil([&] {
    const auto titles = Titles(w);
    return std::find(titles.begin(), titles.end(), "Renew the permit") != titles.end();
  }));
  char* left = XmTextFieldGetString(w->GetEntryField());
  EXPECT_STREQ(left, "");
  XtFree(left);
  EXPECT_FALSE(XtIsSensitive(check));
}

// A task window over tasks the user may not read (Tobin's, opened by
// Maren without his rights) is not made: the refusal is reported by the
// window, not shown as an empty list.
TEST_F(TaskWindowTest, ARefusedListIsReportedAndNoWindowIsMade) {
  ReportRecorder recorder;
  WindowOpenArgs args;
  args.kind = kWindowTaskList;
  args.owner = kTobinId;
  args.first = 0;
  args.second = -1;
  args.show = true;
  EXPECT_EQ(CommandHooks::Get().openTaskWindow(args), nullptr);
  qv::ProcessPending();
  bool reported = false;
  for (const RecordedReport& r : recorder.reports)
    reported = reported || (r.file == "CTaskWindow" && r.label == 1200 &&
                            r.code == static_cast<uint32_t>(API_NOT_ALLOWED));
  EXPECT_TRUE(reported);
  // Nothing of it is left among the views the cache tells: her own list
  // loads and tells them.
  EXPECT_NE(OpenTasks(), nullptr);
}

TEST_F(TaskWindowTest, TheShowAndSortCommandsReachTheWindowAndTaskPrefsKeepsThem) {
  const uint32_t today = KDR_DateAndTime::UtcToLocal(kClock) / 1440 * 1440;
  Add("Finished", 100, today + 100);
  Add("Almost", 99, today + 200);
  CTaskWindow* w = OpenTasks();
  ASSERT_NE(w, nullptr);
  auto& hooks = CommandHooks::Get();
  const struct {
    int argument;  // SHOWACTIVETASKS + argument
    std::vector<std::string> has, hasNot;
  } cases[] = {
      {1, {"Finished", "Almost"}, {}},
      {2, {"Finished"}, {"Almost"}},
      {3, {"Almost"}, {"Finished"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    hooks.windowOperation(w, WindowOp::kTaskShow, c.argument);
    const std::vector<std::string> titles = Titles(w);
    for (const auto& t : c.has)
      EXPECT_NE(std::find(titles.begin(), titles.end(), t), titles.end()) << t;
    for (const auto& t : c.hasNot)
      EXPECT_EQ(std::find(titles.begin(), titles.end(), t), titles.end()) << t;
  }
  hooks.windowOperation(w, WindowOp::kTaskSort, 3 * 16 + 1);  // SORTBYPRIORITY
  EXPECT_EQ(w->GetTree()->GetRoot()->GetSortKey(0), kTaskSortPriority);
  EXPECT_EQ(w->GetTree()->GetSortColumn(), 1);
  Close(w);
  KDR_Profile* profile = session_.Db()->GetProfile();
  profile->SetSection("TASKPREFS");
  EXPECT_EQ(profile->GetUShort("ShowType", 9), 1);
  EXPECT_EQ(profile->GetUShort("SortType", 9), 3);
}

// The window's shell shows icon 188 and the Show Icons toggle is set as
// the window is made; the question arrow on the window's own area (the
// margin round the list) asks the help viewer for the task view's topic,
// on the list as well; the list draws its lines in colour 14 and takes
// calendar drops.
TEST_F(TaskWindowTest, TheWindowsIconIconsToggleHelpAndListLines) {
  CommandHooks::Get().getShowIcons = [] { return true; };
  struct ToggleRecorder : CListener {
    void ListenToMessage(uint32_t message, uintptr_t param) override {
      auto* state = reinterpret_cast<CommandState*>(param);
      if (message == kCmdMsgSetToggle && state->command == CMD_TOGGLEICONS)
        states.push_back(state->toggle);
    }
    std::vector<int> states;
  } toggles;
  application()->AddCommandListener(&toggles);
  CTaskWindow* w = OpenTasks();
  application()->RemoveCommandListener(&toggles);
  ASSERT_NE(w, nullptr);
  Pixmap icon = None;
  XtVaGetValues(w->GetShell(), XmNiconPixmap, &icon, nullptr);
  EXPECT_NE(icon, static_cast<Pixmap>(None));
  EXPECT_NE(icon, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_EQ(toggles.states, (std::vector<int>{1}));

  Widget grid = w->GetTree()->GetGrid();
  const Pixel fourteen = application()->GetColorTable()->GetColorByNumber(14);
  Pixel lines = 0, boxes = 0;
  XtVaGetValues(grid, xml::res::connectingLineColor, &lines, xml::res::plusMinusColor, &boxes,
                nullptr);
  EXPECT_EQ(lines, fourteen);
  EXPECT_EQ(boxes, fourteen);

  ASSERT_TRUE(qv::FakeHelpViewer::Built()) << "no fake help viewer in " << FAKES_DIR;
  // One viewer for both questions: the topic is asked once, then twice.
  const std::string log = "/tmp/qvtaskhelp-" + std::to_string(getpid()) + ".log";
  unlink(log.c_str());
  qv::FakeHelpViewer viewer(log);
  application()->CreateInvisibleShell();
  auto asked = [&] {
    const std::string text = viewer.Log();
    const std::string topic = "HelpGo \"The_Task_View\"";
    size_t n = 0;
    for (size_t at = text.find(topic); at != std::string::npos; at = text.find(topic, at + 1)) ++n;
    return n;
  };
  size_t times = 0;
  for (const bool onList : {false, true}) {
    SCOPED_TRACE(onList ? "the list" : "the window's margin");
    Widget at = onList ? grid : w->GetFrame();
    Dimension width = 0, height = 0;
    XtVaGetValues(at, XmNwidth, &width, XmNheight, &height, nullptr);
    Position x = 0, y = 0;
    XtTranslateCoords(at, onList ? width / 2 : 2, onList ? height / 2 : height - 2, &x, &y);
    qv::ClickDuringGrab clicker(at, x, y);
    application()->ExecuteCommand(CMD_CONTEXTHELPMODE, w->GetFrame());
    clicker.Join();
    EXPECT_TRUE(clicker.Grabbed()) << "the help mode never held the pointer";
    ++times;
    EXPECT_TRUE(qv::WaitUntil([&] { return asked() == times; })) << viewer.Log();
  }
  unlink(log.c_str());
}

// The entry row "New:" stands at 2, 2 with its own width of 396 pixels
// (growing only when its field asks): a wider window widens the list, not
// the row; the label and the field sit in the row, the list 5 pixels below.
TEST_F(TaskWindowTest, TheEntryRowKeepsItsPlaceAndWidthAboveTheList) {
  CTaskWindow* w = OpenTasks();
  ASSERT_NE(w, nullptr);
  Widget row = XtNameToWidget(w->GetFrame(), "form");
  ASSERT_NE(row, nullptr);
  Widget label = XtNameToWidget(row, "s_new");
  ASSERT_NE(label, nullptr);
  Widget grid = w->GetTree()->GetGrid();
  Widget field = XtParent(w->GetEntryField());
  while (field != nullptr && XtParent(field) != row) field = XtParent(field);
  ASSERT_NE(field, nullptr);
  EXPECT_STREQ(XtName(field), "title");

  unsigned char policy = 0;
  Position x = -1, y = -1;
  Dimension width = 0;
  XtVaGetValues(row, XmNresizePolicy, &policy, XmNx, &x, XmNy, &y, XmNwidth, &width, nullptr);
  EXPECT_EQ(policy, XmRESIZE_GROW);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(width, 396);
  struct Expected {
    Widget widget;
    const char* place;
  };
  for (const Expected& e : std::vector<Expected>{
           {row, "top form +2, left form +2, right none +0, bottom none +0"},
           {label, "top form +17, left form +5, right none +0, bottom none +0"},
           {field, "top form +5, left widget s_new +5, right form +5, bottom none +0"},
           {grid, "top widget form +5, left form +5, right form +5, bottom form +5"},
       })
    EXPECT_EQ(qv::ReadFormPlace(e.widget).Text(), e.place) << XtName(e.widget);

  // The window 200 pixels wider: the list follows, the row keeps its width.
  Dimension shellWidth = 0, gridWidth = 0, gridWider = 0;
  XtVaGetValues(w->GetShell(), XmNwidth, &shellWidth, nullptr);
  XtVaGetValues(grid, XmNwidth, &gridWidth, nullptr);
  XtVaSetValues(w->GetShell(), XmNwidth, static_cast<Dimension>(shellWidth + 200), nullptr);
  EXPECT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    XtVaGetValues(grid, XmNwidth, &gridWider, nullptr);
    return gridWider == gridWidth + 200;
  })) << gridWidth << " then " << gridWider;
  XtVaGetValues(row, XmNx, &x, XmNy, &y, XmNwidth, &width, nullptr);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(width, 396);
  qv::Settle();
  qv::SaveScreenshot(XtWindow(w->GetShell()), "entries-task-window-entry-row");
}

}  // namespace
