// The command layer of the application: the command table, key bindings
// through ProcessCommand and the query, ExecuteCommand, the per-command
// resources and the command-state records the operations send.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app/CApplication.h"
#include "app/CommandTable.h"
#include "ui/CBaseMenu.h"
#include "ui/CMenuObject.h"
#include "ui/CWindow.h"
#include "ui/Commands.h"

namespace {

class CommandWindow : public CWindow {
 public:
  explicit CommandWindow(const char* name, uint32_t kind = kWindowNotSaved,
                         bool agenda = false)
      : CWindow(name), agenda_(agenda) {
    SetWindowKind(kind);
    create(m_parent);
  }
  CWindow* GetAgendaWindow() override { return agenda_ ? this : nullptr; }
  int cuts = 0, copies = 0, pastes = 0, toolbarToggles = 0, statusToggles = 0;
  void Cut() override { ++cuts; }
  void Copy() override { ++copies; }
  void Paste() override { ++pastes; }
  void ToggleMainToolbar() override { ++toolbarToggles; }
  void ToggleStatusBar() override { ++statusToggles; }

 private:
  bool agenda_;
};

// Records every command-state record it hears.
class Recorder : public CBaseMenu {
 public:
  Widget GetWidgetForCommand(uint32_t) override { return nullptr; }
  void RefreshHook() override {}
  void ListenToMessage(uint32_t message, uintptr_t param) override {
    CommandState* s = reinterpret_cast<CommandState*>(param);
    Seen seen{message, *s, s->label != nullptr ? s->label->GetBuffer() : ""};
    seen.state.label = nullptr;
    records.push_back(seen);
  }
  struct Seen {
    uint32_t message;
    CommandState state;
    std::string label;
  };
  std::vector<Seen> records;
};

class Commands : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    char dir[] = "/tmp/qvcmdXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
    setenv("HOME", home_.c_str(), 1);
    app_ = new CApplication(shell(), app(), 0, nullptr);
    CWindow::RegisterActions(app());
    CApplication::SetExitHandler([this](int status) { exits_.push_back(status); });
  }
  void TearDown() override {
    for (CommandWindow* w : windows_)
      if (CWindow::IsLiveWindow(w)) delete w;
    delete app_;
    CApplication::SetExitHandler(nullptr);
    qv::ProcessPending();
    GuiTest::TearDown();
    std::string cmd = "rm -rf '" + home_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
  CommandWindow* Open(const char* name, uint32_t kind = kWindowNotSaved,
                      bool agenda = false) {
    CommandWindow* w = new CommandWindow(name, kind, agenda);
    windows_.push_back(w);
    w->Show();
    EXPECT_TRUE(qv::ShowAndWait(w->GetShell()));
    // Without a signed-on person the window starts with REFRESH
    // insensitive; these tests start from it sensitive.
    SetCommandSensitiveInWindow(w, CMD_REFRESH, true);
    return w;
  }
  // Runs the ProcessCommand action on a widget as a key binding would.
  static void Process(Widget w, const char* name, Cardinal count = 1) {
    String params[2] = {const_cast<char*>(name), const_cast<char*>(name)};
    XtCallActionProc(w, "ProcessCommand", nullptr, params, count);
  }

  CApplication* app_ = nullptr;
  std::vector<CommandWindow*> windows_;
  std::vector<int> exits_;
  std::string home_;
};

}  // namespace

TEST_F(Commands, TableNumbersNamesAndResourceNames) {
  struct Case {
    uint32_t number;
    const char* name;
    const char* resource;
  } cases[] = {
      {1, "ABBOOKMARKENTRY", "cmd_abBookmarkEntry"},
      {7, "ABUNBOOKMARKENTRY", "cmd_abUnbookmarkEntry"},
      {8, "ABSORT", "cmd_abSort"},
      {12, "DATEBACK", "cmd_back"},
      {16, "CLOSEWINDOW", "cmd_closeWindow"},
      {36, "EXIT", "cmd_exit"},
      {45, "HELPOVERVIEW", "cmd_helpoverview"},
      {80, "POPUPREPLAYWILLCONFIRM", "cmd_popupReplyWillConfirm"},
      {114, "HIDESTATUSBAR", "cmd_hideStatusbar"},
      {134, "WINEVENTRESOURCES", "cmd_wineventResources"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindCommandByName(c.name), c.number) << c.name;
    EXPECT_STREQ(GetCommandName(c.number).GetBuffer(), c.resource) << c.name;
  }
  uint32_t count = 0;
  CommandTableEntries(&count);
  EXPECT_EQ(count, 123u);  // 134 less 103, 115 and the nine sibling entries

  // Names are compared exactly; unnamed numbers are never found.
  for (const char* name : {"exit", "Exit", "", "NOSUCHCOMMAND", "cmd_exit"})
    EXPECT_EQ(FindCommandByName(name), CMD_NOTFOUND) << name;
  EXPECT_STREQ(GetCommandName(103).GetBuffer(), "");
  EXPECT_STREQ(GetCommandName(115).GetBuffer(), "");
  EXPECT_STREQ(GetCommandName(135).GetBuffer(), "command not found");
  EXPECT_STREQ(GetCommandName(9999).GetBuffer(), "command not found");
  EXPECT_EQ(CommandTable::FindCommandByQuark(NULLQUARK), CMD_NOTFOUND);
}

TEST_F(Commands, HelpTopics) {
  CommandWindow* plain = Open("CTaskWindow");
  CommandWindow* agenda = Open("CAgendaWindow", kWindowDay, true);
  EXPECT_EQ(CommandTable::GetCommandHelpId(CMD_ACCESSRIGHTS, nullptr), 10004);
  EXPECT_EQ(CommandTable::GetCommandHelpId(CMD_CUT, nullptr), 0);
  EXPECT_EQ(CommandTable::GetCommandHelpId(135, nullptr), 9992);
  EXPECT_EQ(CommandTable::GetCommandHelpId(CMD_PRINT, agenda), 10011);
  EXPECT_EQ(CommandTable::GetCommandHelpId(CMD_PRINTSELECTION, plain), 10023);
  EXPECT_EQ(CommandTable::GetCommandHelpId(CMD_PRINT, nullptr), 10023);
}

TEST_F(Commands, KeyBindingRunsOnlyWhenTheWindowShowsTheCommandSensitive) {
  CommandWindow* a = Open("CAgendaWindow");
  CommandWindow* b = Open("CTaskWindow");
  std::vector<CWindow*> ran;
  app_->SetCommandHandler(CMD_REFRESH,
                          [&](CWindow* w, Widget) { ran.push_back(w); });
  app_->SetCommandHandler(CMD_TODAY,
                          [&](CWindow* w, Widget) { ran.push_back(w); });

  Process(a->GetFrame(), "REFRESH");
  EXPECT_EQ(ran, std::vector<CWindow*>{a});
  // Insensitive in b only: b's key does nothing, a's still runs.
  SetCommandSensitiveInWindow(b, CMD_REFRESH, false);
  Process(b->GetFrame(), "REFRESH");
  EXPECT_EQ(ran.size(), 1u);
  Process(a->GetFrame(), "REFRESH");
  EXPECT_EQ(ran.size(), 2u);
  // Wrong case, unknown name, no menu item of the command, wrong count.
  Process(a->GetFrame(), "refresh");
  Process(a->GetFrame(), "NOSUCH");
  Process(a->GetFrame(), "TODAY");
  Process(a->GetFrame(), "REFRESH", 2);
  Process(a->GetFrame(), "REFRESH", 0);
  EXPECT_EQ(ran.size(), 2u);

  // A widget in no window: the earliest-registered menu decides (a's).
  Widget outside = XmCreatePushButton(shell(), const_cast<char*>("outside"),
                                      nullptr, 0);
  Process(outside, "REFRESH");
  EXPECT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran.back(), nullptr);
  SetCommandSensitiveInWindow(a, CMD_REFRESH, false);
  SetCommandSensitiveInWindow(b, CMD_REFRESH, true);
  Process(outside, "REFRESH");
  EXPECT_EQ(ran.size(), 3u);
  XtDestroyWidget(outside);
}

TEST_F(Commands, KeyBindingDrivenByTheKeyboard) {
  CommandWindow* a = Open("CAgendaWindow");
  int runs = 0;
  app_->SetCommandHandler(CMD_REFRESH, [&](CWindow*, Widget) { ++runs; });
  XtOverrideTranslations(a->GetMainForm(),
                         XtParseTranslationTable("<Key>F5: ProcessCommand(REFRESH)"));
  XtSetKeyboardFocus(a->GetShell(), a->GetMainForm());
  qv::ProcessPending();
  Dimension w = 0, h = 0;
  XtVaGetValues(a->GetFrame(), XmNwidth, &w, XmNheight, &h, nullptr);
  ASSERT_TRUE(qv::PointerTo(a->GetFrame(), w / 2, h / 2));
  ASSERT_TRUE(qv::Xdotool({"key", "--window",
                           std::to_string(XtWindow(a->GetShell())), "F5"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return runs == 1; }));
  SetCommandSensitiveInWindow(a, CMD_REFRESH, false);
  ASSERT_TRUE(qv::Xdotool({"key", "--window",
                           std::to_string(XtWindow(a->GetShell())), "F5"}));
  qv::WaitUntil([] { return false; }, 300);
  EXPECT_EQ(runs, 1);
}

TEST_F(Commands, ExecuteCommandRunsTheWindowCommands) {
  CommandWindow* a = Open("CAgendaWindow");
  CommandWindow* b = Open("CTaskWindow");
  ExecuteCommand(CMD_CUT, a->GetFrame());
  ExecuteCommand(CMD_COPY, a->GetFrame());
  ExecuteCommand(CMD_PASTE, b->GetFrame());
  ExecuteCommand(CMD_TOGGLEMAINTOOLBAR, b->GetFrame());
  ExecuteCommand(CMD_HIDESTATUSBAR, a->GetFrame());
  EXPECT_EQ(a->cuts, 1);
  EXPECT_EQ(a->copies, 1);
  EXPECT_EQ(b->pastes, 1);
  EXPECT_EQ(b->toolbarToggles, 1);
  EXPECT_EQ(a->statusToggles, 1);
  EXPECT_EQ(b->cuts + b->copies + a->pastes, 0);

  // Numbers without a handler, outside the table, and widgets of no window.
  for (uint32_t n : {0u, 103u, 115u, 135u, 500u, uint32_t(CMD_TODAY)})
    ExecuteCommand(n, a->GetFrame());
  ExecuteCommand(CMD_CUT, nullptr);
  EXPECT_EQ(a->cuts, 1);

  // CLOSEWINDOW deletes the window it was given in.
  ExecuteCommand(CMD_CLOSEWINDOW, b->GetFrame());
  EXPECT_FALSE(CWindow::IsLiveWindow(b));
  EXPECT_TRUE(CWindow::IsLiveWindow(a));
  ExecuteCommand(CMD_CLOSEWINDOW, nullptr);
  EXPECT_TRUE(CWindow::IsLiveWindow(a));

  // EXIT saves and closes every window, then ends with status 1.
  ExecuteCommand(CMD_EXIT, a->GetFrame());
  EXPECT_FALSE(CWindow::IsLiveWindow(a));
  EXPECT_EQ(exits_, std::vector<int>{1});
}

TEST_F(Commands, CommandResourcesFollowRedirectsAndViews) {
  qv::AddResourceLines({
      "*cmd_newEvent.tipString: New Meeting",
      "*cmd_newEvent.popupMenuLabelString: RD tipString",
      "*cmd_newNote.popupMenuLabelString: RD popupMenuLabelStringAlt",
      "*cmd_newNote.popupMenuLabelStringAlt: RD tipString",
      "*cmd_newNote.tipString: New Note",
      "*cmd_today.labelString: RD labelString",
      "*cmd_back.tipString: Back",
      "*cmd_back.weekViewtipString: Previous Week",
      "*cmd_back.dayViewtipString: Previous Day",
      "*cmd_print.labelString: RD nothingThere",
  });
  CommandWindow* plain = Open("CTaskWindow");
  CommandWindow* week = Open("CAgendaWindow", kWindowWeek, true);
  CommandWindow* day = Open("CAgendaWindow", kWindowDay, true);
  struct Case {
    const char* resource;
    uint32_t command;
    Widget widget;
    const char* want;
  } cases[] = {
      {"tipString", CMD_NEWEVENT, plain->GetFrame(), "New Meeting"},
      {"popupMenuLabelString", CMD_NEWEVENT, plain->GetFrame(), "New Meeting"},
      {"popupMenuLabelString", CMD_NEWNOTE, plain->GetFrame(), "New Note"},
      {"labelString", CMD_TODAY, plain->GetFrame(), ""},  // refers to itself
      {"labelString", CMD_PRINT, plain->GetFrame(), ""},
      {"mnemonic", CMD_NEWEVENT, plain->GetFrame(), ""},
      {"tipString", CMD_DATEBACK, plain->GetFrame(), "Back"},
      {"tipString", CMD_DATEBACK, week->GetFrame(), "Previous Week"},
      {"tipString", CMD_DATEBACK, day->GetFrame(), "Previous Day"},
      {"tipString", CMD_NEWEVENT, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GetCommandResource(c.resource, c.command, c.widget).GetBuffer(),
                 c.want)
        << c.resource << " of " << c.command;
  }
}

TEST_F(Commands, StateOperationsSendTheirRecords) {
  CommandWindow* a = Open("CAgendaWindow");
  Recorder recorder;
  KDR_String label("Label");
  SetCommandSensitiveInWindow(a, CMD_CUT, true);
  SetCommandLabel(CMD_COPY, label);
  SetCommandLabelInWindow(a, CMD_COPY, label, 1);
  SetCommandToggleInWindow(a, CMD_VIEWDAY, true);
  ShowCommandInWindow(a, CMD_PASTE, false, 2);
  ShowCommand(CMD_PASTE, true);
  SetCommandModeInWindow(nullptr, CMD_NEWEVENT, kPictureSmall);
  SetCommandVerbLabel(4771, "Meetings", CMD_EDITSELECTION, a, 3);
  SetCommandVerbLabel(4776, "Meetings", CMD_COPY, a, 2);
  SetCommandVerbLabel(4779, "Selection", CMD_PRINTSELECTION, nullptr, 3);

  struct Want {
    uint32_t message, command;
    CWindow* window;
    uint8_t sensitive, toggle, managed;
    uint32_t targets, mode;
    const char* label;
  } wants[] = {
      {70, CMD_CUT, a, 1, 0, 0, 0, 0, ""},
      {71, CMD_COPY, nullptr, 0, 0, 0, 3, 0, "Label"},
      {71, CMD_COPY, a, 0, 0, 0, 1, 0, "Label"},
      {72, CMD_VIEWDAY, a, 1, 1, 0, 0, 0, ""},
      {73, CMD_PASTE, a, 0, 0, 0, 2, 0, ""},
      {73, CMD_PASTE, nullptr, 0, 0, 1, 3, 0, ""},
      {74, CMD_NEWEVENT, nullptr, 0, 0, 0, 0, 1, ""},
      {71, CMD_EDITSELECTION, a, 0, 0, 0, 3, 0, "Edit Meetings..."},
      {71, CMD_COPY, a, 0, 0, 0, 2, 0, "Copy Meetings"},
      {71, CMD_PRINTSELECTION, nullptr, 0, 0, 0, 3, 0, "Print Selection..."},
  };
  ASSERT_EQ(recorder.records.size(), sizeof wants / sizeof wants[0]);
  for (size_t i = 0; i < recorder.records.size(); ++i) {
    const Recorder::Seen& got = recorder.records[i];
    const Want& w = wants[i];
    EXPECT_EQ(got.message, w.message) << i;
    EXPECT_EQ(got.state.command, w.command) << i;
    EXPECT_EQ(got.state.window, w.window) << i;
    EXPECT_EQ(got.state.sensitive, w.sensitive) << i;
    EXPECT_EQ(got.state.toggle, w.toggle) << i;
    EXPECT_EQ(got.state.managed, w.managed) << i;
    EXPECT_EQ(got.state.targets, w.targets) << i;
    EXPECT_EQ(got.state.pictureMode, w.mode) << i;
    EXPECT_EQ(got.label, w.label) << i;
  }
}
