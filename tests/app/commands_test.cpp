// The command layer of the application: the command table, key bindings
// through ProcessCommand and the query, ExecuteCommand, the per-command
// resources and the command-state records the operations send.
#include "tests/app/commands_fixture.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "app/CExecuteCommands.h"
#include "app/CommandTable.h"
#include "foundation/KDR_MessageTable.h"
#include "ui/CBaseMenu.h"
#include "ui/CMenuObject.h"
#include "ui/CToolbar.h"
#include "ui/CWindow.h"
#include "ui/Commands.h"

namespace {

using cmdtest::CommandWindow;
using cmdtest::Role;
using Commands = cmdtest::CommandTest;

}  // namespace

// The two lookups run in opposite directions: word to number for key bindings, number to resource
// name for widgets. Neither name can be computed from the other: number 12 is DATEBACK but
// cmd_back, and 80 is spelled Replay in one and Reply in the other, so both spellings are pinned
// here.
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
  // Names are compared exactly; unnamed numbers are never found.
  for (const char* name : {"exit", "Exit", "", "NOSUCHCOMMAND", "cmd_exit"})
    EXPECT_EQ(FindCommandByName(name), CMD_NOTFOUND) << name;
  // A number inside the table without a name gives an empty string, while one past its end gives
  // the fixed text. 135 is the first number tried past the end and 9999 one far beyond it.
  EXPECT_STREQ(GetCommandName(103).GetBuffer(), "");
  EXPECT_STREQ(GetCommandName(115).GetBuffer(), "");
  EXPECT_STREQ(GetCommandName(135).GetBuffer(), "command not found");
  EXPECT_STREQ(GetCommandName(9999).GetBuffer(), "command not found");
  // NULLQUARK is the quark Xrm uses for no name at all. It must give "not found", or a missing
  // name would select some row of the table.
  EXPECT_EQ(CommandTable::FindCommandByQuark(NULLQUARK), CMD_NOTFOUND);
}

// Every command of the table is one a user can find and run: its help topic
// is a text of the message catalogue and it reaches a handler; each item of
// the windows' menu bar has a label, and a tip for the status bar, in the
// program's app-defaults. The numbers the application answers with nothing
// are the status-bar fields and the window list's Calendar entry. A row or
// menu item added without a handler, label or tip fails here by name.
namespace {

// Walks the menu description depth first; a table ends at the entry whose name is null. Items of a
// submenu are appended before the entry that holds them, and that entry is appended too if it has
// a command of its own. Entries with command 0 are passed over. The collected pointers point into
// the tables, so those must outlive the vector.
void CollectMenuCommands(const MenuItemDesc* table, std::vector<const MenuItemDesc*>* items) {
  for (; table->name != nullptr; ++table) {
    if (table->subItems != nullptr) CollectMenuCommands(table->subItems, items);
    if (table->command != 0) items->push_back(table);
  }
}

}  // namespace

TEST_F(Commands, EveryCommandHasAHelpTopicAndAHandlerAndEveryMenuItemALabelAndATip) {
  const std::set<uint32_t> kNoHandler = {CMD_CALENDAR,      CMD_CURRENTDATE,
                                         CMD_CURRENTTIME,   CMD_EVENTTIME,
                                         CMD_INTRAYSTATUS,  CMD_ONLINESTATUS,
                                         CMD_REMINDERSTATUS};
  const uint32_t* ids = nullptr;
  const char* const* texts = nullptr;
  const uint32_t messages = KDR_MessageCatalogue(&ids, &texts);
  // The ids and texts are parallel arrays, searched from the front. The first entry with the id
  // decides, and one whose text is null or empty counts as missing.
  auto catalogued = [&](uint32_t id) {
    for (uint32_t i = 0; i < messages; ++i)
      if (ids[i] == id) return texts[i] != nullptr && texts[i][0] != '\0';
    return false;
  };
  uint32_t count = 0;
  const CommandEntry* rows = CommandTableEntries(&count);
  ASSERT_NE(rows, nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    const CommandEntry& row = rows[i];
    SCOPED_TRACE(row.name);
    // Zero stands for "no topic", as CMD_CUT shows in the HelpTopics test, so only other values
    // are looked up in the catalogue.
    if (row.helpId != 0) {
      EXPECT_TRUE(catalogued(row.helpId)) << "help topic " << row.helpId;
    }
    // Both sides are truth values, so the check works in both directions: a row outside the set
    // without a handler fails, and so does a row in the set that has gained one. Giving such a
    // command a handler means taking it out of kNoHandler.
    EXPECT_EQ(CExecute::FindBuiltinCommand(row.number) != nullptr,
              kNoHandler.count(row.number) == 0);
  }

  // "cmd_exit.labelString" -> "Exit", whatever the path before the name.
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  // Stops here if the resource file cannot be read; otherwise the map would stay empty and each
  // menu item would be reported as lacking both texts.
  ASSERT_TRUE(in.good());
  std::map<std::string, std::string> resources;
  // Any run of widget names, dots and stars may stand between the class name and the command. The
  // value must start with a character that is not blank, so a resource set to nothing counts as
  // missing. Lines that start with something else, such as "!" comments, do not match.
  static const std::regex kLine(
      R"(^QuorvaneCalendar[*.\w]*[*.](cmd_\w+)\.(labelString|documentationString):\s*(\S.*)$)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, kLine)) resources[m[1].str() + "." + m[2].str()] = m[3];
  }
  std::vector<const MenuItemDesc*> items;
  CollectMenuCommands(CMenuObject::WindowMenuTable(), &items);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(items.empty());
  for (const MenuItemDesc* item : items) {
    const std::string res = item->name;
    EXPECT_TRUE(resources.count(res + ".labelString")) << res << " has no label";
    EXPECT_TRUE(resources.count(res + ".documentationString")) << res << " has no tip";
  }
}

TEST_F(Commands, HelpTopics) {
  CommandWindow* plain = Open("CTaskWindow");
  CommandWindow* agenda = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  CommandWindow* book = Open("CAddrBookWindow", kWindowAddressBook, Role::kAddrBook);
  // A command of the table without a topic gives 0, while a number outside the table gives 9992.
  // The largest unsigned value is tried as well, since a bounds check done in signed numbers would
  // take it for -1.
  EXPECT_EQ(CommandTable::GetCommandHelpId(CMD_ACCESSRIGHTS, nullptr), 10004);
  EXPECT_EQ(CommandTable::GetCommandHelpId(CMD_CUT, nullptr), 0);
  EXPECT_EQ(CommandTable::GetCommandHelpId(135, nullptr), 9992);
  EXPECT_EQ(CommandTable::GetCommandHelpId(0xFFFFFFFFu, nullptr), 9992);
  // Both print commands take their topic from the kind of window: 10270 in the address book, 10011
  // in an agenda, and 10023 in a plain window or with no window.
  for (uint32_t print : {uint32_t(CMD_PRINT), uint32_t(CMD_PRINTSELECTION)}) {
    EXPECT_EQ(CommandTable::GetCommandHelpId(print, book), 10270);
    EXPECT_EQ(CommandTable::GetCommandHelpId(print, agenda), 10011);
    EXPECT_EQ(CommandTable::GetCommandHelpId(print, plain), 10023);
    EXPECT_EQ(CommandTable::GetCommandHelpId(print, nullptr), 10023);
  }

  // The help callback shows the topic of the command in the widget's
  // window; a command without a topic, or a widget in no window, shows
  // nothing.
  RecordHooks();
  // Five requests leave three records. Print in the address book and in the agenda give 10270 and
  // 10011; cut has no topic and the shell belongs to no window, so both are silent; CMD_CALENDAR
  // gives 10012, as a command can have a topic without having a handler.
  app_->ShowCommandHelp(book->GetFrame(), CMD_PRINT);
  app_->ShowCommandHelp(agenda->GetFrame(), CMD_PRINT);
  app_->ShowCommandHelp(agenda->GetFrame(), CMD_CUT);
  app_->ShowCommandHelp(shell(), CMD_PRINT);
  app_->ShowCommandHelp(plain->GetFrame(), CMD_CALENDAR);
  std::vector<cmdtest::HookCall> want = {
      {"showHelp", "10270"}, {"showHelp", "10011"}, {"showHelp", "10012"}};
  EXPECT_EQ(calls_, want);
}

TEST_F(Commands, KeyBindingRunsOnlyWhenTheWindowShowsTheCommandSensitive) {
  CommandWindow* a = Open("CAgendaWindow");
  CommandWindow* b = Open("CTaskWindow");
  std::vector<CWindow*> ran;
  // The handlers set here stand in for what the commands would otherwise do and only note the
  // window they were given, so the length of the list is the number of runs.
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
  // All five calls above were turned down, each for a different reason, so the count is still the
  // 2 from before.
  EXPECT_EQ(ran.size(), 2u);

  // A widget in no window: the earliest-registered menu decides (a's).
  Widget outside = XmCreatePushButton(shell(), const_cast<char*>("outside"),
                                      nullptr, 0);
  Process(outside, "REFRESH");
  EXPECT_EQ(ran.size(), 3u);
  // The command runs, but its handler gets a null window, because the widget lies in none.
  // Handlers reached this way must cope with that.
  EXPECT_EQ(ran.back(), nullptr);
  // The states are now swapped: a's item is insensitive and b's sensitive. The key still does
  // nothing, which shows that only the first registered menu is asked and that the search does not
  // go on to one that would allow the command.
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
  // The key is sent to the shell's window, but the translation sits on the main form. This call
  // makes Xt pass the shell's key events on to the form; without it the F5 binding would not be
  // reached.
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
  // A key that should do nothing leaves no event to wait for, so the test lets the program settle
  // and then checks that the count has not moved.
  qv::Settle();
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
  EXPECT_EQ(a->calls["Cut"], 1);
  EXPECT_EQ(a->calls["Copy"], 1);
  EXPECT_EQ(b->calls["Paste"], 1);
  EXPECT_EQ(b->calls["ToggleMainToolbar"], 1);
  EXPECT_EQ(a->calls["ToggleStatusBar"], 1);
  // Each command must reach only the window that holds the widget, so the counters of the other
  // window stay at zero.
  EXPECT_EQ(b->calls["Cut"] + b->calls["Copy"] + a->calls["Paste"], 0);

  // Numbers without a handler, outside the table, and widgets of no window.
  for (uint32_t n : {0u, 103u, 115u, 135u, 500u, uint32_t(CMD_TODAY)})
    ExecuteCommand(n, a->GetFrame());
  // Without a widget there is no window to cut in, so a's count stays at 1.
  ExecuteCommand(CMD_CUT, nullptr);
  EXPECT_EQ(a->calls["Cut"], 1);

  // CLOSEWINDOW deletes the window it was given in.
  const uint64_t aSerial = a->serial, bSerial = b->serial;
  // The serials were copied beforehand because this call deletes b, and its pointer must not be
  // used afterwards. IsOpen takes the number and so needs no access to the deleted window.
  ExecuteCommand(CMD_CLOSEWINDOW, b->GetFrame());
  EXPECT_FALSE(IsOpen(bSerial));
  EXPECT_TRUE(IsOpen(aSerial));
  ExecuteCommand(CMD_CLOSEWINDOW, nullptr);
  EXPECT_TRUE(IsOpen(aSerial));

  // EXIT saves and closes every window, then ends with status 1.
  ExecuteCommand(CMD_EXIT, a->GetFrame());
  EXPECT_FALSE(IsOpen(aSerial));
  // The exit status lands in exits_ instead of ending the process, which is why the test can go on
  // and check it.
  EXPECT_EQ(exits_, std::vector<int>{1});
}

// A value of the form "RD name" refers to another resource of the same command. For cmd_newNote,
// popupMenuLabelString leads to popupMenuLabelStringAlt, that to tipString, and the result is "New
// Note".
TEST_F(Commands, CommandResourcesFollowRedirects) {
  qv::AddResourceLines({
      "*cmd_newEvent.tipString: New Meeting",
      "*cmd_newEvent.popupMenuLabelString: RD tipString",
      "*cmd_newNote.popupMenuLabelString: RD popupMenuLabelStringAlt",
      "*cmd_newNote.popupMenuLabelStringAlt: RD tipString",
      "*cmd_newNote.tipString: New Note",
      "*cmd_today.labelString: RD labelString",
      "*cmd_back.tipString: Back",
      "*cmd_back.weekViewtipString: Previous Week",
      "*cmd_print.labelString: RD nothingThere",
      // A chain of eight references, and one of nine.
      "*cmd_cut.r0: RD r1", "*cmd_cut.r1: RD r2", "*cmd_cut.r2: RD r3",
      "*cmd_cut.r3: RD r4", "*cmd_cut.r4: RD r5", "*cmd_cut.r5: RD r6",
      "*cmd_cut.r6: RD r7", "*cmd_cut.r7: RD r8", "*cmd_cut.r8: RD end",
      "*cmd_cut.end: Eight deep",
      // Two that refer to each other.
      "*cmd_copy.a: RD b", "*cmd_copy.b: RD a",
  });
  CommandWindow* plain = Open("CTaskWindow");
  CommandWindow* week = Open("CAgendaWindow", kWindowWeek, Role::kAgenda);
  // An empty string is the answer to every failure: a reference to itself or to nothing, a
  // resource that is not set, a widget that is null or in no window, and a command outside the
  // table. Callers cannot tell these cases apart.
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
      // No view prefix here: that is the tip's and the documentation's.
      {"tipString", CMD_DATEBACK, week->GetFrame(), "Back"},
      {"tipString", CMD_NEWEVENT, nullptr, ""},
      {"tipString", CMD_NEWEVENT, shell(), ""},
      {"r1", CMD_CUT, plain->GetFrame(), "Eight deep"},
      {"r0", CMD_CUT, plain->GetFrame(), ""},
      {"a", CMD_COPY, plain->GetFrame(), ""},
      {"tipString", 135, plain->GetFrame(), ""},
  };
  // Eight references are the limit. From r1 the lookup passes r1 to r8 and reaches "Eight deep";
  // from r0 it would need a ninth and gives up with an empty string. The pair a and b never
  // reaches a text, so it ends the same way.
  for (const Case& c : cases) {
    // The returned string is a temporary that lives until the end of the whole statement, so its
    // buffer may be read inside the macro but not kept for later.
    EXPECT_STREQ(GetCommandResource(c.resource, c.command, c.widget).GetBuffer(), c.want)
        << c.resource << " of " << c.command;
  }
}

// The view's prefix is put in front of the resource name, as in weekView + tipString, and the
// plain name is the fallback. Tip and documentation fall back separately: the month view has its
// own documentation but uses the common tip "Back", and the day view is the other way round.
TEST_F(Commands, TipAndDocumentationStringsByView) {
  qv::AddResourceLines({
      "*cmd_back.tipString: Back",
      "*cmd_back.weekViewtipString: Previous Week",
      "*cmd_back.dayViewtipString: Previous Day",
      "*cmd_back.documentationString: Go back",
      "*cmd_back.monthViewdocumentationString: Go back six months",
      "*cmd_newTask.tipString: RD documentationString",
  });
  CommandWindow* plain = Open("CTaskWindow");
  CommandWindow* day = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  CommandWindow* week = Open("CAgendaWindow", kWindowWeek, Role::kAgenda);
  CommandWindow* month = Open("CAgendaWindow", kWindowMonth, Role::kAgenda);
  CommandWindow* group = Open("CGroupWindow", kWindowGroup, Role::kAgenda);
  struct Case {
    CommandWindow* window;
    const char* prefix;
    uint32_t command;
    const char* tip;
    const char* documentation;
  } cases[] = {
      {plain, "", CMD_DATEBACK, "Back", "Go back"},
      {day, "dayView", CMD_DATEBACK, "Previous Day", "Go back"},
      {week, "weekView", CMD_DATEBACK, "Previous Week", "Go back"},
      {month, "monthView", CMD_DATEBACK, "Back", "Go back six months"},
      {group, "groupView", CMD_DATEBACK, "Back", "Go back"},
      // Neither follows references; no value: empty tip, blank line.
      {plain, "", CMD_NEWTASK, "RD documentationString", " "},
      {plain, "", CMD_TODAY, "", " "},
  };
  for (const Case& c : cases) {
    Widget w = c.window->GetFrame();
    // The tip lookup is handed the prefix, while the documentation lookup works it out from the
    // widget, so the prefix found for the widget is checked first.
    EXPECT_STREQ(CApplication::GetViewPrefix(w), c.prefix);
    EXPECT_STREQ(app_->GetCommandTipString(c.command, w, c.prefix).GetBuffer(), c.tip);
    EXPECT_STREQ(app_->GetCommandDocumentationString(c.command, w).GetBuffer(),
                 c.documentation);
  }
  // Without a widget the answer is the same single blank that stands for "no documentation", not
  // an empty string.
  EXPECT_STREQ(app_->GetCommandDocumentationString(CMD_DATEBACK, nullptr).GetBuffer(), " ");

  // The documentation line: the armed item's text as the label of 103 for
  // that window only, an empty one when disarmed.
  cmdtest::StateRecorder recorder;
  // Three calls give two records, since the shell is in no window and sends nothing. Arming sends
  // the month view's text and disarming an empty label, which clears the line.
  app_->ShowCommandDocumentation(month->GetFrame(), CMD_DATEBACK, true);
  app_->ShowCommandDocumentation(month->GetFrame(), CMD_DATEBACK, false);
  app_->ShowCommandDocumentation(shell(), CMD_DATEBACK, true);
  ASSERT_EQ(recorder.records.size(), 2u);
  for (const auto& seen : recorder.records) {
    EXPECT_EQ(seen.message, 71u);
    EXPECT_EQ(seen.state.command, CMD_STATUSTEXT);
    EXPECT_EQ(seen.state.window, month);
    EXPECT_EQ(seen.state.targets, 3u);
  }
  EXPECT_EQ(recorder.records[0].label, "Go back six months");
  EXPECT_EQ(recorder.records[1].label, "");
}

// Each operation sends one record, and the expected rows stand in the order of the calls. The
// message tells the kind: 70 sensitivity, 71 label, 72 toggle, 73 shown or hidden, 74 picture
// mode. Operations not tied to a window carry a null one.
TEST_F(Commands, StateOperationsSendTheirRecords) {
  CommandWindow* a = Open("CAgendaWindow");
  cmdtest::StateRecorder recorder;
  KDR_String label("Label");
  SetCommandSensitiveInWindow(a, CMD_CUT, true);
  // Called without a window, the label and show operations take no targets argument and send 3.
  // The forms for one window pass on the value they are given, here 1 and 2.
  SetCommandLabel(CMD_COPY, label);
  SetCommandLabelInWindow(a, CMD_COPY, label, 1);
  // The record of a toggle has its sensitive field set to 1 as well, though the call says nothing
  // about sensitivity.
  SetCommandToggleInWindow(a, CMD_VIEWDAY, true);
  ShowCommandInWindow(a, CMD_PASTE, false, 2);
  ShowCommand(CMD_PASTE, true);
  SetCommandModeInWindow(nullptr, CMD_NEWEVENT, kPictureSmall);
  // The first number picks a message with a place for the noun: 4771 with "Meetings" becomes "Edit
  // Meetings...", 4776 becomes "Copy Meetings". The finished text goes out as an ordinary label
  // record, message 71.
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
  // The counts must agree before the loop, which runs over the records and uses the same index for
  // the expected rows; a surplus record would read past the end of wants.
  ASSERT_EQ(recorder.records.size(), sizeof wants / sizeof wants[0]);
  for (size_t i = 0; i < recorder.records.size(); ++i) {
    const cmdtest::StateRecorder::Seen& got = recorder.records[i];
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

namespace {

// Returns the tip only while it can be seen. The widget may exist before it has a window, hence
// the test for being realized, and a window that is not mapped counts as no tip. The tests can
// therefore poll this for both the appearance and the removal.
Widget FindTip(Widget parent) {
  Widget tip = XtNameToWidget(parent, "tipShell");
  if (tip == nullptr || !XtIsRealized(tip)) return nullptr;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(XtDisplay(tip), XtWindow(tip), &attributes)) return nullptr;
  return attributes.map_state == IsViewable ? tip : nullptr;
}

// A rectangle in pixels, with its corner measured from the top left of the root window so that
// boxes of different widgets can be compared.
struct Box {
  int x, y, width, height;
};

// A widget's own x and y are relative to its parent, so the corner is translated to the root
// window. Width and height leave out the border.
Box RootBox(Widget w) {
  Position x = 0, y = 0;
  XtTranslateCoords(w, 0, 0, &x, &y);
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  return {x, y, width, height};
}

// A shell's x and y are already root coordinates, so they are read directly.
Box TipBox(Widget tip) {
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(tip, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
  return {x, y, width, height};
}

}  // namespace

// The pointer on a tool button shows its tip half a second later, below
// the button's middle; leaving the button takes it away.
TEST_F(Commands, ToolTipFollowsThePointer) {
  // The two commands differ on purpose: the in-tray has a common tip, the agenda button only one
  // for the week view. No tip is added for print, which serves below as the button without one.
  qv::AddResourceLines({"*cmd_openInTray.tipString: Open the In-tray",
                        "*cmd_openAnAgenda.weekViewtipString: Open Another Agenda"});
  CommandWindow* a = Open("CAgendaWindow", kWindowWeek, Role::kAgenda);
  ASSERT_NE(a->GetMainToolbar(), nullptr);
  Widget intray = a->GetMainToolbar()->GetWidgetForCommand(CMD_OPENINTRAY);
  Widget print = a->GetMainToolbar()->GetWidgetForCommand(CMD_PRINT);
  ASSERT_NE(intray, nullptr);
  ASSERT_NE(print, nullptr);
  // Xt does not deliver enter and leave events to insensitive widgets, so the buttons must be
  // sensitive for the pointer to have an effect.
  SetCommandSensitiveInWindow(a, CMD_OPENINTRAY, true);
  SetCommandSensitiveInWindow(a, CMD_PRINT, true);
  Box button = RootBox(intray);

  ASSERT_TRUE(qv::PointerTo(intray, button.width / 2, button.height / 2));
  // Not at once.
  qv::Settle();
  EXPECT_EQ(FindTip(shell()), nullptr);
  ASSERT_TRUE(qv::WaitUntil([&] { return FindTip(shell()) != nullptr; }));
  Widget tip = FindTip(shell());
  Widget label = XtNameToWidget(tip, "tipLabel");
  ASSERT_NE(label, nullptr);
  // Getting the label string from a Motif label yields a copy the caller owns, and unparsing it
  // allocates a second buffer. Each is released with its own function, XmStringFree and XtFree.
  XmString text = nullptr;
  XtVaGetValues(label, XmNlabelString, &text, nullptr);
  char* plain = static_cast<char*>(XmStringUnparse(text, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT,
                                                   nullptr, 0, XmOUTPUT_ALL));
  EXPECT_STREQ(plain, "Open the In-tray");
  XtFree(plain);
  XmStringFree(text);
  Box box = TipBox(tip);
  // For a button at 40,30 that is 24 by 24 pixels, the tip's corner is at x 40 + 12 = 52 and y 30
  // + 24 + 5 = 59.
  EXPECT_EQ(box.x, button.x + button.width / 2);
  EXPECT_EQ(box.y, button.y + button.height + 5);
  qv::ProcessPending();
  qv::SaveScreenshot(None, "tooltip");

  // Leaving the button removes the tip; a button without a tip shows none.
  ASSERT_TRUE(qv::PointerTo(print, 2, 2));
  EXPECT_TRUE(qv::WaitUntil([&] { return FindTip(shell()) == nullptr; }));
  // The watch of 800 must outlast the half-second delay, or a tip that was wrongly started for the
  // print button would come up after the check.
  qv::SettleThenWatch(800);
  EXPECT_EQ(FindTip(shell()), nullptr);

  // A command removes a pending tip before it runs.
  app_->StartCommandTip(intray, CMD_OPENINTRAY);
  app_->ExecuteCommand(CMD_REFRESH, a->GetFrame());
  qv::SettleThenWatch(800);
  EXPECT_EQ(FindTip(shell()), nullptr);

  // The week view's own tip text.
  Widget agenda = a->GetMainToolbar()->GetWidgetForCommand(CMD_OPENANAGENDA);
  // As this command has only a week view text, a tip appears only if the view's prefix was used in
  // the lookup.
  app_->StartCommandTip(agenda, CMD_OPENANAGENDA);
  ASSERT_TRUE(qv::WaitUntil([&] { return FindTip(shell()) != nullptr; }));
  app_->RemoveCommandTip();
  // Removal takes effect at once here, so there is no waiting before the check.
  EXPECT_EQ(FindTip(shell()), nullptr);
}

// Near the screen's bottom right corner the tip goes above the button and
// is shifted left to stay on the screen.
TEST_F(Commands, ToolTipStaysOnTheScreen) {
  // The text is long so that the tip is too wide to fit between the button's middle and the
  // screen's edge.
  qv::AddResourceLines({"*cmd_print.tipString: Print what this window shows, page by page"});
  CommandWindow* a = Open("CTaskWindow");
  Widget print = a->GetMainToolbar()->GetWidgetForCommand(CMD_PRINT);
  ASSERT_NE(print, nullptr);
  Screen* screen = XtScreen(print);
  Box button = RootBox(print);
  Box frame = RootBox(a->GetShell());
  // The distances that bring the button's lower right corner to 2 pixels from the screen's. On a
  // screen 1280 wide with the button's right edge at 300, dx is 1280 - 2 - 300 = 978, and the edge
  // lands at 1278.
  int dx = WidthOfScreen(screen) - 2 - (button.x + button.width);
  int dy = HeightOfScreen(screen) - 2 - (button.y + button.height);
  XMoveWindow(XtDisplay(print), XtWindow(a->GetShell()), frame.x + dx, frame.y + dy);
  // The window is moved behind Xt's back. The server must carry out the move and Xt must then
  // process the resulting events before the button's position is read again.
  XSync(XtDisplay(print), False);
  qv::ProcessPending();
  button = RootBox(print);
  // The positions expected below hold only if the window really went where it was sent, so the
  // test stops here if it did not.
  ASSERT_EQ(button.x + button.width, WidthOfScreen(screen) - 2);

  app_->StartCommandTip(print, CMD_PRINT);
  ASSERT_TRUE(qv::WaitUntil([&] { return FindTip(shell()) != nullptr; }));
  Box box = TipBox(FindTip(shell()));
  // The tip ends exactly at the right edge: 200 wide on a screen of 1280, it starts at 1080. Below
  // the button only 2 pixels are left, less than the gap of 5 alone, so the tip sits above it with
  // the same gap.
  EXPECT_EQ(box.x, WidthOfScreen(screen) - box.width);
  EXPECT_EQ(box.y, button.y - box.height - 5);
  app_->RemoveCommandTip();
}
