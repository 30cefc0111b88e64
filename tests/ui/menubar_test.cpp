// Menu bars: the windows' menu table as built, labels from resource lines,
// a pulldown driven by the pointer, the small tables of the edge cases, and
// the command broadcasts by window and targets with the query's answers.
#include "tests/ui/window_fixture.h"

#include <X11/IntrinsicP.h>
#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include "tests/ui/stream_capture.h"
#include "ui/CBaseMenu.h"
#include "ui/CMenuObject.h"
#include "ui/CUtils.h"
#include "ui/Commands.h"

namespace {

// Null when the window's menu has no item for the command, which some tests below expect.
Widget Item(CWindow* w, uint32_t command) {
  return w->GetMenuObject()->GetWidgetForCommand(command);
}

// Looks at the direct children, reading them from the widget record that IntrinsicP.h exposes. It
// therefore works on a pulldown pane as well as on the bar, but does not descend from one into the
// other. The match is on the widget name, not on the label shown.
Widget CascadeNamed(Widget menuBar, const char* name) {
  CompositeWidget c = reinterpret_cast<CompositeWidget>(menuBar);
  for (Cardinal i = 0; i < c->composite.num_children; ++i)
    if (std::string(XtName(c->composite.children[i])) == name)
      return c->composite.children[i];
  return nullptr;
}

// A status line: a label that shows command 103 of its window.
class StatusProbe : public CBaseMenu {
 public:
  explicit StatusProbe(Widget parent)
      : label_(XmCreateLabel(parent, const_cast<char*>("status"), nullptr,
                             0)) {
    // XmCreateLabel returns the label unmanaged, so it would not be laid out in the frame without
    // this call.
    XtManageChild(label_);
  }
  // Text sent for CMD_STATUSTEXT lands on the label because the probe names it as that command's
  // widget. For other commands it answers null, just as a menu does for a command it has no item
  // for.
  Widget GetWidgetForCommand(uint32_t command) override {
    return command == CMD_STATUSTEXT ? label_ : nullptr;
  }
  void RefreshHook() override {}
  Widget label() const { return label_; }

 private:
  Widget label_;
};

}  // namespace

TEST_F(WindowTest, WindowMenuTableAsBuilt) {
  TestWindow* w = Open("CAgendaWindow");
  CMenuObject* menu = w->GetMenuObject();
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->name(), "File");

  // The names are taken in child order, so this checks the order of the cascades as well as their
  // presence.
  std::vector<std::string> top;
  CompositeWidget bar = reinterpret_cast<CompositeWidget>(w->GetMenuBar());
  for (Cardinal i = 0; i < bar->composite.num_children; ++i)
    top.push_back(XtName(bar->composite.children[i]));
  EXPECT_EQ(top, (std::vector<std::string>{"File", "Edit", "View", "Options",
                                           "Tessaly", "Help"}));
  // Motif sets the cascade named by this resource apart at the end of the bar, so being last in
  // the table is not enough for Help.
  Widget help = nullptr;
  XtVaGetValues(w->GetMenuBar(), XmNmenuHelpWidget, &help, nullptr);
  EXPECT_EQ(help, CascadeNamed(w->GetMenuBar(), "Help"));

  // Items are compared by widget name, which is what resource lines such as
  // "*cmd_refresh.documentationString" refer to. A nested cascade appears as one item of its
  // parent, such as "New" in File, and its own pane has a row here.
  struct Pulldown {
    const char* name;
    std::vector<std::string> items;
  } pulldowns[] = {
      {"File",
       {"New", "Open Agenda", "Open Tasks", "cmd_openInTray",
        "cmd_editSelection", "--", "cmd_wineventSend", "cmd_wineventAttach",
        "cmd_downloadDatabase", "cmd_uploadDatabase", "cmd_workOffline", "--",
        "cmd_importData", "cmd_exportData", "--", "cmd_print",
        "cmd_printSelection", "--", "cmd_closeWindow", "cmd_exit"}},
      {"New", {"cmd_newEvent", "cmd_newNote", "cmd_newDayEvent", "cmd_newTask"}},
      {"Open Agenda",
       {"cmd_openAnAgenda", "cmd_groupAgenda", "cmd_groupAgendaDesignate"}},
      {"Open Tasks", {"cmd_openTasks", "cmd_openTasksDesignate"}},
      {"Edit",
       {"cmd_cut", "cmd_copy", "cmd_paste", "cmd_duplicateSelection",
        "cmd_rescheduleSelection", "cmd_deleteSelection", "--",
        "cmd_findEntry", "cmd_searchDirectory", "--", "Preferences"}},
      {"Preferences",
       {"cmd_agendaPrefs", "cmd_inTrayPrefs", "cmd_scheduling",
        "cmd_entryDefaults", "cmd_generalPrefs", "cmd_offlinePrefs"}},
      {"View",
       {"cmd_toggleMainToolbar", "cmd_toggleNavigationToolbar",
        "cmd_toggleAddressingArea", "cmd_toggleStatusbar",
        "cmd_toggleDateAndTime", "cmd_toggleDatesList", "cmd_toggleIcons", "--",
        "cmd_wineventShowAttachments", "cmd_wineventShowAttendees",
        "cmd_wineventShowOptions", "cmd_viewDay", "cmd_viewWeek",
        "cmd_viewMonth", "cmd_showAllTasks", "cmd_showIncompleteTasks",
        "cmd_showCompleteTasks", "cmd_showActiveTasks", "--",
        "cmd_sortByDescription", "cmd_sortByDueDate", "cmd_sortByStartDate",
        "cmd_sortByPriority", "cmd_sortByCompletionLevel", "--",
        "cmd_abColumns", "cmd_abSort", "cmd_abFolders", "cmd_setFilter",
        "cmd_removeFilter", "--", "cmd_abOpenAllFolders",
        "cmd_abCloseAllFolders", "cmd_abToggleDetails", "--",
        "cmd_abBookmarkEntry", "cmd_abUnbookmarkEntry",
        "cmd_abGotoNextBookmark", "--",
        "cmd_increaseSpacing", "cmd_decreaseSpacing", "--", "cmd_refresh"}},
      {"Options",
       {"cmd_whereIs", "--", "cmd_userInfo", "cmd_changePassword",
        "cmd_accessRights", "cmd_manageGroups", "cmd_holidays", "--",
        "cmd_toggleReminders", "cmd_colors"}},
      {"Tessaly", {"cmd_openAddressBook", "cmd_newAddressBook", "cmd_editAddressBook",
             "cmd_deleteAddressBook", "cmd_calendar", "--"}},
      {"Help",
       {"cmd_contextHelpMode", "cmd_helpoverview", "cmd_index", "--",
        "cmd_productInfo"}},
  };
  for (const Pulldown& p : pulldowns) {
    // The lookup also reaches nested panes: "New" and "Preferences" are found as directly as
    // "File".
    Widget pulldown = menu->FindPulldown(p.name);
    ASSERT_NE(pulldown, nullptr) << p.name;
    // The panes share this one widget name, so a pane can be told from another just by the name of
    // the cascade that opens it.
    EXPECT_STREQ(XtName(pulldown), "pulldown");
    // All items, also those the window's first command states hide.
    EXPECT_EQ(ItemNames(pulldown, false), p.items) << p.name;
  }

  // Item kinds and the commands the index holds.
  struct Kind {
    uint32_t command;
    WidgetClass cls;
    unsigned char indicator;  // toggles only
  } kinds[] = {
      {CMD_CUT, xmPushButtonWidgetClass, 0},
      {CMD_HIDESTATUSBAR, xmPushButtonWidgetClass, 0},
      {CMD_VIEWWEEK, xmToggleButtonWidgetClass, XmONE_OF_MANY},
      {CMD_SORTBYPRIORITY, xmToggleButtonWidgetClass, XmONE_OF_MANY},
      {CMD_PRODUCTINFO, xmPushButtonWidgetClass, 0},
  };
  for (const Kind& k : kinds) {
    Widget item = Item(w, k.command);
    ASSERT_NE(item, nullptr) << k.command;
    EXPECT_EQ(XtClass(item), k.cls) << k.command;
    // The static lookup, given just the menu bar widget, has to arrive at the same item as the
    // menu object's own index.
    EXPECT_EQ(CMenuObject::FindWidgetForCommand(w->GetMenuBar(), k.command),
              item);
    // A push button has no indicator to ask for, and its row holds 0.
    if (k.indicator != 0) {
      unsigned char indicator = 0;
      XtVaGetValues(item, XmNindicatorType, &indicator, nullptr);
      EXPECT_EQ(indicator, k.indicator);
    }
  }
  // The command's constant and the item's widget name do not correspond here. Code finds the item
  // by the number, resource lines by the name.
  EXPECT_STREQ(XtName(Item(w, CMD_HIDESTATUSBAR)), "cmd_toggleStatusbar");
  EXPECT_EQ(Item(w, CMD_TODAY), nullptr);
  // Every created item counts; the index holds every command item.
  EXPECT_EQ(menu->GetItemCount(), 116u);
  // Of the 116 items, 10 are cascades (six in the bar and four nested) and 17 are "--" rows.
  // Neither kind carries a command, which leaves 89.
  EXPECT_EQ(menu->GetCommandWidgetCount(), 89u);
  // LAUNCHMAIL is hidden by the window, but the table has no item for it;
  // ABTOGGLEDETAILS has one, which only an address-book window shows.
  EXPECT_EQ(Item(w, CMD_LAUNCHMAIL), nullptr);
  ASSERT_NE(Item(w, CMD_ABTOGGLEDETAILS), nullptr);
  EXPECT_STREQ(XtName(Item(w, CMD_ABTOGGLEDETAILS)), "cmd_abToggleDetails");
  // Hidden means unmanaged: the widget exists and keeps its place in the index, so it can be shown
  // later without building the menu again.
  EXPECT_FALSE(XtIsManaged(Item(w, CMD_ABTOGGLEDETAILS)));
}

TEST_F(WindowTest, PulldownDrivenByThePointerRunsTheCommand) {
  // Labels and mnemonic have to be in the resource database before the window opens, because
  // widgets read their resources when they are created.
  AddMenuLabels();
  qv::AddResourceLines({"*menuBar.File.mnemonic: F"});
  TestWindow* w = Open("CAgendaWindow");
  // Without a signed-on person the window starts with it insensitive.
  SetCommandSensitiveInWindow(w, CMD_OPENINTRAY, true);
  // The handler notes the window it is called for, so that both the number of runs and the window
  // can be checked.
  std::vector<CWindow*> ran;
  application()->SetCommandHandler(
      CMD_OPENINTRAY, [&](CWindow* window, Widget) { ran.push_back(window); });
  Widget file = CascadeNamed(w->GetMenuBar(), "File");
  Widget intray = Item(w, CMD_OPENINTRAY);
  EXPECT_EQ(LabelText(file), "File");
  EXPECT_EQ(LabelText(intray), "Intray...");
  EXPECT_EQ(LabelText(Item(w, CMD_EXIT)), "Exit");
  XmString accel = nullptr;
  // Motif hands out a copy of the string, which the caller frees. The test asks just that an
  // accelerator text is present, not what it says.
  XtVaGetValues(intray, XmNacceleratorText, &accel, nullptr);
  ASSERT_NE(accel, nullptr);
  XmStringFree(accel);

  Dimension fw = 0, fh = 0;
  XtVaGetValues(file, XmNwidth, &fw, XmNheight, &fh, nullptr);
  ASSERT_TRUE(qv::ClickAt(file, fw / 2, fh / 2));
  Widget pulldown = w->GetMenuObject()->FindPulldown("File");
  // The pane's parent is the menu shell that gets mapped. Its window is tested for zero before its
  // attributes are asked for, because asking about no window is an X error. A click sent before
  // the shell is viewable would miss the item.
  ASSERT_TRUE(qv::WaitUntil([&] {
    return XtWindow(XtParent(pulldown)) != 0 && XtIsRealized(intray) &&
           XtIsManaged(pulldown) && XtWindow(intray) != 0 &&
           [&] {
             XWindowAttributes a;
             XGetWindowAttributes(display(), XtWindow(XtParent(pulldown)), &a);
             return a.map_state == IsViewable;
           }();
  }));
  qv::SaveScreenshot(None, "menu_file_pulldown");
  Dimension iw = 0, ih = 0;
  XtVaGetValues(intray, XmNwidth, &iw, XmNheight, &ih, nullptr);
  ASSERT_TRUE(qv::ClickAt(intray, iw / 2, ih / 2));
  EXPECT_TRUE(qv::WaitUntil([&] { return !ran.empty(); }));
  // Comparing the whole list checks for a single run as well as for the right window.
  EXPECT_EQ(ran, std::vector<CWindow*>{w});

  // An insensitive item does nothing when chosen.
  SetCommandSensitiveInWindow(w, CMD_OPENINTRAY, false);
  ASSERT_TRUE(qv::ClickAt(file, fw / 2, fh / 2));
  qv::WaitUntil([&] {
    XWindowAttributes a;
    return XtWindow(XtParent(pulldown)) != 0 &&
           XGetWindowAttributes(display(), XtWindow(XtParent(pulldown)), &a) &&
           a.map_state == IsViewable;
  });
  ASSERT_TRUE(qv::ClickAt(intray, iw / 2, ih / 2));
  qv::ProcessPending();
  // Escape takes the pane down in case the click on the insensitive item left it posted, so that
  // no menu stays open when the test ends.
  qv::Xdotool({"key", "Escape"});
  qv::ProcessPending();
  // The one run is that of the first click, when the item was sensitive.
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(WindowTest, MenuTableEdgeCases) {
  Widget bar = XmCreateMenuBar(shell(), const_cast<char*>("bar"), nullptr, 0);
  {
    // A row with a null name ends a table, so this one is empty and not malformed.
    static const MenuItemDesc kEmpty[] = {{nullptr, 0, nullptr, 0, 0, nullptr}};
    // This menu object goes at the end of the block while the bar stays. The second menu is built
    // on the same bar, which therefore has to be without children here.
    CMenuObject empty(bar, kEmpty);
    EXPECT_EQ(reinterpret_cast<CompositeWidget>(bar)->composite.num_children,
              0u);
    EXPECT_EQ(empty.GetItemCount(), 0u);
  }
  static const MenuItemDesc kSub[] = {
      {"cmd_cut", kMenuPush, nullptr, CMD_CUT, 0, nullptr},
      {nullptr, 0, nullptr, 0, 0, nullptr},
  };
  // The rows stand for separate cases: a "Help" that is a plain push item, a cascade, a command
  // already used in the sub table, an unknown kind, a caption without a command, and a check item.
  static const MenuItemDesc kTable[] = {
      {"Help", kMenuPush, nullptr, CMD_INDEX, 0, nullptr},
      {"Edit", kMenuCascade, kSub, 0, 0, nullptr},
      {"cmd_copy", kMenuPush, nullptr, CMD_CUT, 0, nullptr},  // duplicate
      {"strange", 9, nullptr, CMD_COPY, 0, nullptr},          // makes nothing
      {"caption", kMenuLabel, nullptr, 0, 0, nullptr},
      {"check", kMenuCheck, nullptr, CMD_TOGGLEICONS, 0, nullptr},
      {nullptr, 0, nullptr, 0, 0, nullptr},
  };
  // The capture on descriptor 2 has to be in place before the menu is built, since the constructor
  // prints the message.
  qv::StreamCapture err(2);
  CMenuObject menu(bar, kTable);
  // (Motif also warns about the separator and label in a menu bar.)
  std::string printed = err.Take();
  const std::string line =
      "tried to insert same menu command more than once into the same "
      "CMenuObject\n";
  size_t at = printed.find(line);
  ASSERT_NE(at, std::string::npos) << printed;
  // Searching again from one character further on shows that the message was printed once.
  EXPECT_EQ(printed.find(line, at + 1), std::string::npos);
  // The first widget keeps the command.
  EXPECT_STREQ(XtName(menu.GetWidgetForCommand(CMD_CUT)), "cmd_cut");
  // Nothing carries CMD_COPY: the row named cmd_copy holds CMD_CUT, and the row that does hold
  // CMD_COPY is of the unknown kind and made no widget.
  EXPECT_EQ(menu.GetWidgetForCommand(CMD_COPY), nullptr);
  Widget help = nullptr;
  XtVaGetValues(bar, XmNmenuHelpWidget, &help, nullptr);
  EXPECT_EQ(help, nullptr);  // a "Help" that is no cascade
  // The lookup goes by cascades, so the push item named "Help" is not found. Names must also match
  // in case, as "edit" shows below.
  EXPECT_EQ(menu.FindPulldown("Help"), nullptr);
  EXPECT_NE(menu.FindPulldown("Edit"), nullptr);
  EXPECT_EQ(menu.FindPulldown("edit"), nullptr);
  unsigned char indicator = 0;
  XtVaGetValues(menu.GetWidgetForCommand(CMD_TOGGLEICONS), XmNindicatorType,
                &indicator, nullptr);
  // A check item gets the indicator of independent choices, unlike the view and sort items, which
  // are XmONE_OF_MANY.
  EXPECT_EQ(indicator, XmN_OF_MANY);
  // Help, Edit, cut, cmd_copy, caption, check.
  EXPECT_EQ(menu.GetItemCount(), 6u);
  // The widgets go first here, and the menu object follows at the end of the test. The opposite
  // order has a test of its own further down.
  XtDestroyWidget(bar);
}

TEST_F(WindowTest, CommandStatesByWindowAndTargets) {
  TestWindow* a = Open("CAgendaWindow");
  TestWindow* b = Open("CTaskWindow");
  KDR_String label("Renamed");

  // Each case starts from fresh windows' states (restored after it).
  struct Case {
    const char* what;
    // For menu items, targets of 1 change nothing, while 2 and 3 take effect. A null window
    // addresses both windows.
    std::function<void()> send;
    uint32_t command;
    // What each window's item shows afterwards.
    bool sensitiveA, sensitiveB;
    bool managedA, managedB;
    bool relabelledA, relabelledB;
  } cases[] = {
      {"70 to window a", [&] { SetCommandSensitiveInWindow(a, CMD_CUT, false); },
       CMD_CUT, false, true, true, true, false, false},
      {"70 to every window",
       [&] { SetCommandSensitiveInWindow(nullptr, CMD_CUT, false); }, CMD_CUT,
       false, false, true, true, false, false},
      {"71 with targets 1 (tool bars)",
       [&] { SetCommandLabelInWindow(nullptr, CMD_COPY, label, 1); }, CMD_COPY,
       true, true, true, true, false, false},
      {"71 with targets 2 to window b",
       [&] { SetCommandLabelInWindow(b, CMD_COPY, label, 2); }, CMD_COPY, true,
       true, true, true, false, true},
      {"73 hide with targets 1", [&] { ShowCommandInWindow(nullptr, CMD_PASTE, false, 1); },
       CMD_PASTE, true, true, true, true, false, false},
      {"73 hide with targets 3 to window a",
       [&] { ShowCommandInWindow(a, CMD_PASTE, false, 3); }, CMD_PASTE, true,
       true, false, true, false, false},
  };
  for (const Case& c : cases) {
    Widget itemA = Item(a, c.command);
    Widget itemB = Item(b, c.command);
    // Windows open with command states of their own and an earlier case may have renamed an item,
    // so both items are first made sensitive, shown and labelled "Original". Without this a result
    // could be left over from before the send.
    SetCommandSensitiveInWindow(nullptr, c.command, true);
    ShowCommandInWindow(nullptr, c.command, true, 3);
    SetLabelString(itemA, "Original");
    SetLabelString(itemB, "Original");
    c.send();
    // Xt returns a Boolean that is not a C++ bool. The comparison with 0 makes it one before it is
    // compared.
    EXPECT_EQ(XtIsSensitive(itemA) != 0, c.sensitiveA) << c.what;
    EXPECT_EQ(XtIsSensitive(itemB) != 0, c.sensitiveB) << c.what;
    EXPECT_EQ(XtIsManaged(itemA) != 0, c.managedA) << c.what;
    EXPECT_EQ(XtIsManaged(itemB) != 0, c.managedB) << c.what;
    EXPECT_EQ(LabelText(itemA) == "Renamed", c.relabelledA) << c.what;
    EXPECT_EQ(LabelText(itemB) == "Renamed", c.relabelledB) << c.what;
    // State and visibility are put back for both windows. The labels are not, since the next case
    // writes them again and nothing after the loop reads them.
    SetCommandSensitiveInWindow(nullptr, c.command, true);
    ShowCommandInWindow(nullptr, c.command, true, 3);
  }

  // 72 reaches menus whatever the targets: the toggle record carries none.
  SetCommandToggleInWindow(b, CMD_VIEWWEEK, true);
  EXPECT_FALSE(XmToggleButtonGetState(Item(a, CMD_VIEWWEEK)));
  EXPECT_TRUE(XmToggleButtonGetState(Item(b, CMD_VIEWWEEK)));
  // Without a window the toggle goes to both menus, so the item in window a, untouched by the call
  // for window b, is now set too.
  SetCommandToggle(CMD_VIEWWEEK, true);
  EXPECT_TRUE(XmToggleButtonGetState(Item(a, CMD_VIEWWEEK)));
  SetCommandToggle(CMD_VIEWWEEK, false);
  EXPECT_FALSE(XmToggleButtonGetState(Item(b, CMD_VIEWWEEK)));
}

// Message 73 manages or unmanages the command's own item only: a cascade
// whose items are all hidden stays (its pane then empty), in its window as
// in another.
TEST_F(WindowTest, ShowAndHideReachOnlyTheCommandsOwnItem) {
  TestWindow* a = Open("CAgendaWindow");
  TestWindow* b = Open("CTaskWindow");
  // The pane is not a child of the bar, so it is taken from the File cascade's XmNsubMenuId. The
  // "New" cascade is then looked up among the pane's own children.
  auto newCascade = [](CWindow* w) {
    Widget file = CascadeNamed(w->GetMenuBar(), "File");
    Widget pulldown = nullptr;
    XtVaGetValues(file, XmNsubMenuId, &pulldown, nullptr);
    return CascadeNamed(pulldown, "New");
  };
  ASSERT_NE(newCascade(a), nullptr);
  const uint32_t items[] = {CMD_NEWEVENT, CMD_NEWDAYEVENT, CMD_NEWNOTE, CMD_NEWTASK};
  for (uint32_t c : items) ShowCommandInWindow(a, c, false, 3);
  for (uint32_t c : items) EXPECT_FALSE(XtIsManaged(Item(a, c))) << c;
  EXPECT_TRUE(XtIsManaged(newCascade(a)));
  EXPECT_TRUE(XtIsManaged(newCascade(b)));
  for (uint32_t c : items) EXPECT_TRUE(XtIsManaged(Item(b, c))) << c;
  // Hidden from the tool bars only, an item stays in the menu.
  ShowCommandInWindow(b, CMD_NEWEVENT, false, 1);
  EXPECT_TRUE(XtIsManaged(Item(b, CMD_NEWEVENT)));

  // Showing one of the four brings back that item and leaves its neighbours hidden, so each
  // command's visibility stands by itself.
  ShowCommandInWindow(a, CMD_NEWTASK, true, 3);
  EXPECT_TRUE(XtIsManaged(Item(a, CMD_NEWTASK)));
  EXPECT_FALSE(XtIsManaged(Item(a, CMD_NEWEVENT)));
  EXPECT_TRUE(XtIsManaged(newCascade(a)));
  // A null window restores the items in both windows. For those already shown the call changes
  // nothing.
  for (uint32_t c : items) ShowCommandInWindow(nullptr, c, true, 3);
  for (uint32_t c : items) EXPECT_TRUE(XtIsManaged(Item(a, c))) << c;
}

TEST_F(WindowTest, QueryAnswers) {
  TestWindow* a = Open("CAgendaWindow");
  TestWindow* b = Open("CTaskWindow");
  SetCommandSensitive(CMD_REFRESH, true);
  // The two windows now disagree about the same command, so an answer taken from the wrong window
  // would show up in the cases.
  SetCommandSensitiveInWindow(b, CMD_REFRESH, false);
  struct Case {
    const char* what;
    uint32_t command;
    CWindow* window;
    uint8_t want;
  } cases[] = {
      {"sensitive item of the window", CMD_REFRESH, a, 1},
      {"insensitive item of the window", CMD_REFRESH, b, 0},
      // No window: the earliest-registered menu (a's) decides.
      {"no window, earliest menu sensitive", CMD_REFRESH, nullptr, 1},
      {"command no menu holds, no window", CMD_TODAY, nullptr, 0},
      {"command no menu holds, a window", CMD_TODAY, a, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QueryCommand(c.command, c.window), c.want) << c.what;

  SetCommandSensitiveInWindow(a, CMD_REFRESH, false);
  SetCommandSensitiveInWindow(b, CMD_REFRESH, true);
  // With the states swapped the answer turns to 0 although window b's item is sensitive. The first
  // menu decides alone, and the answer is not a search for some window that allows the command.
  EXPECT_EQ(QueryCommand(CMD_REFRESH, nullptr), 0);
}

// A command that closes its own window lets the menu object go while the
// toolkit still holds the item (it destroys widgets once the event is
// dispatched) and calls the item's disarm callback after the activation.
TEST_F(WindowTest, ItemCallbacksAfterTheMenuObjectWentFindNoCommand) {
  Widget bar = XmCreateMenuBar(shell(), const_cast<char*>("bar"), nullptr, 0);
  static const MenuItemDesc kTable[] = {
      {"cmd_refresh", kMenuPush, nullptr, CMD_REFRESH, 0, nullptr},
      {nullptr, 0, nullptr, 0, 0, nullptr},
  };
  // Created on the heap so that it can be deleted while the bar and its item live on.
  auto* menu = new CMenuObject(bar, kTable);
  Widget item = menu->GetWidgetForCommand(CMD_REFRESH);
  ASSERT_NE(item, nullptr);
  delete menu;
  // The callbacks stay attached to the item after the delete, and calling them by hand stands in
  // for the toolkit. There is no value to compare: the test is that both calls return normally.
  XtCallCallbacks(item, XmNdisarmCallback, nullptr);
  XtCallCallbacks(item, XmNarmCallback, nullptr);
  XtDestroyWidget(bar);
}

TEST_F(WindowTest, ArmedItemShowsItsDocumentationInItsWindowOnly) {
  qv::AddResourceLines({
      "*cmd_refresh.documentationString: Reload every agenda",
      "*cmd_viewDay.documentationString: Show one day",
      "*cmd_viewDay.weekViewdocumentationString: not for this view",
      "*cmd_viewDay.dayViewdocumentationString: Show the chosen day",
  });
  TestWindow* a = Open("CTaskWindow");
  TestWindow::Options agenda;
  agenda.agenda = true;
  // The window's kind decides which view's string applies: for a day window it is the one with the
  // dayView prefix, and the weekView one is ignored.
  agenda.kind = kWindowDay;
  TestWindow* b = Open("CAgendaWindow", agenda);
  // The parent is the one thing a probe is given, so its place inside a window's frame is what
  // ties it to that window.
  StatusProbe statusA(a->GetFrame());
  StatusProbe statusB(b->GetFrame());

  XtCallCallbacks(Item(a, CMD_REFRESH), XmNarmCallback, nullptr);
  EXPECT_EQ(LabelText(statusA.label()), "Reload every agenda");
  // A Motif label without a text of its own shows its widget name, so the untouched probe is not
  // empty. That is why the check is for a different text and not for "".
  EXPECT_NE(LabelText(statusB.label()), "Reload every agenda");
  XtCallCallbacks(Item(a, CMD_REFRESH), XmNdisarmCallback, nullptr);
  // Disarming leaves an empty text, which is not the single blank that a command without
  // documentation shows when armed.
  EXPECT_EQ(LabelText(statusA.label()), "");

  // The view's own string first; a command without one shows a blank.
  XtCallCallbacks(Item(b, CMD_VIEWDAY), XmNarmCallback, nullptr);
  EXPECT_EQ(LabelText(statusB.label()), "Show the chosen day");
  // This window is not opened as a day view, so the same command falls back to its plain
  // documentation string.
  XtCallCallbacks(Item(a, CMD_VIEWDAY), XmNarmCallback, nullptr);
  EXPECT_EQ(LabelText(statusA.label()), "Show one day");
  // No documentation line was added for this command. The blank replaces the text of the item
  // armed before, which would otherwise stay on show.
  XtCallCallbacks(Item(a, CMD_COLORS), XmNarmCallback, nullptr);
  EXPECT_EQ(LabelText(statusA.label()), " ");
}
