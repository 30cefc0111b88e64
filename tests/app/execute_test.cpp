// ExecuteCommand per group of commands, under Xvfb with real windows that
// play the window kinds above app/ and recording hooks: each row checks
// the operation reached, its arguments and the command states broadcast.
#include "tests/app/commands_fixture.h"

#include <X11/keysym.h>
#include <fstream>

#include <string>
#include <vector>

#include "app/CAbout.h"
#include "app/CWindowListSession.h"
#include "foundation/CMotifProfile.h"

namespace {

using cmdtest::CommandWindow;
using cmdtest::HookCall;
using cmdtest::Role;
using Execute = cmdtest::CommandTest;

// Runs ExecuteCommand on frames of real windows and checks what comes out on three sides: the hook
// calls gathered in calls_, the call counts each window keeps in its own calls map, and the state
// messages a StateRecorder picks up. Op and Vop build the argument text as the hooks record it,
// and Records shortens state messages to strings, so expectations are plain comparisons. Both
// calls_ and recorder.records grow from command to command, so they are cleared before a step
// whose exact output matters. The answers windowOpAnswer_ and dialogAnswer_ have to be set before
// the command that uses them.
std::string Op(WindowOp op, int argument = 0) {
  return std::to_string(static_cast<int>(op)) + "," + std::to_string(argument);
}

// Both arguments are written even when they are 0, so Vop(ViewOp::kReply, 1, 0) ends in ",1,0". A
// shortened text would not match what the hook records.
std::string Vop(ViewOp op, int first = 0, int second = 0) {
  return std::to_string(static_cast<int>(op)) + "," + std::to_string(first) + "," +
         std::to_string(second);
}

// The records of one message, as "command:value" with the label or flag.
std::vector<std::string> Records(const cmdtest::StateRecorder& recorder, uint32_t message) {
  std::vector<std::string> out;
  // Records keep their order of arrival within one message. The order between different messages
  // is lost here, so no test can check it through this function.
  for (const auto& seen : recorder.records) {
    if (seen.message != message) continue;
    // The message decides which field of the record means something: 71 the label, 72 the toggle,
    // 74 the picture mode. The rest falls through to the sensitive flag, which the tests read with
    // message 70. Command 110 with its toggle off gives "110:0".
    std::string value = message == 71   ? seen.label
                        : message == 72 ? std::to_string(seen.state.toggle)
                        : message == 74 ? std::to_string(seen.state.pictureMode)
                                        : std::to_string(seen.state.sensitive);
    out.push_back(std::to_string(seen.state.command) + ":" + value);
  }
  return out;
}

// All the windows stay open through the whole table, so a row picks its target just by the frame
// it passes. The expected texts are literal numbers and not Op() calls, so a renumbered operation
// shows up here.
TEST_F(Execute, WindowKindsReachTheirOperations) {
  RecordHooks();
  CommandWindow* plain = Open("CTaskWindow");
  CommandWindow* agenda = Open("CAgendaWindow", kWindowWeek, Role::kAgenda);
  CommandWindow* group = Open("CGroupWindow", kWindowGroup, Role::kPlain);
  CommandWindow* book = Open("CAddrBookWindow", kWindowAddressBook, Role::kAddrBook);
  CommandWindow* event = Open("CEventWindow", kWindowNotSaved, Role::kEvent);
  CommandWindow* intray = Open("CIntrayWindow", kWindowIntray, Role::kIntray);
  struct Case {
    uint32_t command;
    CommandWindow* window;
    const char* operation;  // empty: nothing reached
  } cases[] = {
      {CMD_DATEBACK, agenda, "1,0"},
      {CMD_FORWARD, agenda, "1,1"},
      {CMD_FASTBACK, agenda, "1,2"},
      {CMD_FASTFORWARD, agenda, "1,3"},
      {CMD_TODAY, agenda, "2,0"},
      {CMD_SELECTDATE, agenda, "3,0"},
      {CMD_RESTOREGRID, agenda, "4,0"},
      {CMD_DECREASESPACING, agenda, "5,0"},
      {CMD_INCREASESPACING, agenda, "6,0"},
      {CMD_NEWEVENT, agenda, "7,0"},
      {CMD_NEWNOTE, agenda, "7,3"},
      {CMD_NEWDAYEVENT, agenda, "7,4"},
      {CMD_TOGGLENAVIGATIONTOOLBAR, agenda, "8,0"},
      {CMD_VIEWDAY, agenda, "9,3"},
      {CMD_VIEWWEEK, agenda, "9,4"},
      {CMD_VIEWMONTH, agenda, "9,5"},
      {CMD_CHANGEGROUP, group, "10,0"},
      {CMD_NEWADDRESSBOOKENTRY, book, "11,0"},
      {CMD_ABCLOSEALLFOLDERS, book, "12,0"},
      {CMD_ABOPENALLFOLDERS, book, "13,0"},
      {CMD_ABCOLUMNS, book, "14,3"},
      {CMD_ABFOLDERS, book, "14,4"},
      {CMD_ABSORT, book, "14,8"},
      {CMD_ABGOTONEXTBOOKMARK, book, "15,0"},
      {CMD_SETFILTER, book, "16,0"},
      {CMD_REMOVEFILTER, book, "17,0"},
      {CMD_WINEVENTATTACH, event, "24,0"},
      {CMD_WINEVENTDELETE, event, "25,0"},
      {CMD_WINEVENTNEWMSG, event, "26,0"},
      {CMD_WINEVENTSHOWATTACHMENTS, event, "27,0"},
      {CMD_WINEVENTSHOWATTENDEES, event, "28,0"},
      {CMD_WINEVENTSHOWOPTIONS, event, "29,0"},
      {CMD_WINEVENTRESOURCES, event, "31,0"},
      {CMD_FINDENTRY, intray, "34,0"},
      // In another kind of window, nothing.
      {CMD_TODAY, plain, ""},
      {CMD_VIEWDAY, book, ""},
      {CMD_CHANGEGROUP, agenda, ""},
      {CMD_SETFILTER, agenda, ""},
      {CMD_WINEVENTATTACH, book, ""},
      {CMD_FINDENTRY, plain, ""},
      // The status-bar fields and CALENDAR do nothing.
      {CMD_CALENDAR, agenda, ""},
      {CMD_CURRENTDATE, agenda, ""},
      {CMD_INTRAYSTATUS, intray, ""},
  };
  for (const Case& c : cases) {
    calls_.clear();
    ExecuteCommand(c.command, c.window->GetFrame());
    std::vector<HookCall> want;
    // An empty operation leaves want empty, and the comparison then demands that no hook was
    // called. Otherwise it demands exactly one windowOperation with nothing beside it.
    if (*c.operation) want.push_back({"windowOperation", c.operation});
    EXPECT_EQ(calls_, want) << "command " << c.command;
  }
  // Nothing reaches a window from a widget in none.
  calls_.clear();
  ExecuteCommand(CMD_TODAY, shell());
  EXPECT_TRUE(calls_.empty());

  // The window's own operations.
  struct Own {
    uint32_t command;
    const char* call;
  } own[] = {{CMD_TOGGLEMAINTOOLBAR, "ToggleMainToolbar"}, {CMD_HIDESTATUSBAR, "ToggleStatusBar"},
             {CMD_HELPOVERVIEW, "HelpOverview"},         {CMD_COPY, "Copy"},
             {CMD_CUT, "Cut"},                           {CMD_PASTE, "Paste"},
             {CMD_NEWTASK, "NewTask"},                   {CMD_PRINT, "Print"}};
  // These commands end in methods of the window object, counted by name, and not in a
  // windowOperation hook. No name occurs twice in the table, so a count of 1 belongs to the row
  // being run.
  for (const Own& o : own) {
    ExecuteCommand(o.command, plain->GetFrame());
    EXPECT_EQ(plain->calls[o.call], 1) << o.call;
  }
}

TEST_F(Execute, SelectionCommandsGoToTheActiveView) {
  RecordHooks();
  CommandWindow* agenda = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  CommandWindow* event = Open("CEventWindow", kWindowNotSaved, Role::kEvent);
  cmdtest::CountingView view;
  struct Case {
    uint32_t command;
    // Held by value because Vop returns a temporary string; a const char* into it would dangle
    // once the table is built.
    std::string operation;
  } cases[] = {
      {CMD_EDITSELECTION, Vop(ViewOp::kEdit)},
      {CMD_DUPLICATESELECTION, Vop(ViewOp::kDuplicate)},
      {CMD_PRINTSELECTION, Vop(ViewOp::kPrint)},
      {CMD_RESCHEDULESELECTION, Vop(ViewOp::kReschedule)},
      {CMD_ABBOOKMARKENTRY, Vop(ViewOp::kBookmark)},
      {CMD_ABUNBOOKMARKENTRY, Vop(ViewOp::kRemoveBookmark)},
      {CMD_POPUPREPLYWILLATT, Vop(ViewOp::kReply, 1, 1)},
      {CMD_POPUPREPLYWILLNOT, Vop(ViewOp::kReply, 1, 0)},
      {CMD_POPUPREPLAYWILLCONFIRM, Vop(ViewOp::kReply, 0, 0)},
      {CMD_TASKCOMPLETE, Vop(ViewOp::kSetCompletion, 1)},
      {CMD_TASKINCOMPLETE, Vop(ViewOp::kSetCompletion, 0)},
  };
  // Some rows share an operation and differ in the arguments alone: the reply commands send 1,1
  // for WILLATT, 1,0 for WILLNOT and 0,0 for WILLCONFIRM, and the two completion commands send 1
  // and 0.
  for (const auto& c : cases) {
    // Without an active view, nothing.
    calls_.clear();
    ExecuteCommand(c.command, agenda->GetFrame());
    EXPECT_TRUE(calls_.empty()) << c.command;
    agenda->view = &view;
    ExecuteCommand(c.command, agenda->GetFrame());
    EXPECT_EQ(calls_, (std::vector<HookCall>{{"viewOperation", c.operation}})) << c.command;
    // Back to null, or the first half of the next row would find this row's view and reach the
    // hook.
    agenda->view = nullptr;
  }
  // DELETESELECTION: the view's selection, but in an event window the
  // entry being edited.
  agenda->view = &view;
  event->view = &view;
  // Both windows have the same view, so its one counter tells the two routes apart: the agenda's
  // command raises deletions to 1, while the event window's leaves it at 1 and counts a
  // DeleteEntry on the window.
  ExecuteCommand(CMD_DELETESELECTION, agenda->GetFrame());
  EXPECT_EQ(view.deletions, 1);
  ExecuteCommand(CMD_DELETESELECTION, event->GetFrame());
  EXPECT_EQ(view.deletions, 1);
  EXPECT_EQ(event->calls["DeleteEntry"], 1);
  // The mail notice needs a selected entry.
  calls_.clear();
  // The agenda still has its view at this point, so a missing view is not what keeps the hook from
  // being called.
  ExecuteCommand(CMD_POPUPSENDMAIL, agenda->GetFrame());
  EXPECT_TRUE(calls_.empty());
  // The view is a local of this test while the windows belong to the fixture, so the pointers are
  // dropped before the view goes out of scope.
  agenda->view = nullptr;
  event->view = nullptr;
}

TEST_F(Execute, ToggleGroupsAndLabels) {
  RecordHooks();
  CommandWindow* tasks = Open("CTaskWindow", kWindowTaskList, Role::kTask);
  CommandWindow* event = Open("CEventWindow", kWindowNotSaved, Role::kEvent);
  CommandWindow* book = Open("CAddrBookWindow", kWindowAddressBook, Role::kAddrBook);
  cmdtest::StateRecorder recorder;

  // The sort group: its own toggle on, the four others off, for every
  // window; the show group is left alone.
  ExecuteCommand(CMD_SORTBYDUEDATE, tasks->GetFrame());
  // The sort argument packs two numbers as high * 16 + low. SORTBYDUEDATE gives 1 * 16 + 3 = 19,
  // so the recorded text ends in ",19".
  EXPECT_EQ(calls_, (std::vector<HookCall>{{"windowOperation", Op(WindowOp::kTaskSort, 16 + 3)}}));
  // The group is sent in command order and not with the chosen toggle first, and the comparison
  // holds it to that: 100 is on, in third place.
  EXPECT_EQ(Records(recorder, 72),
            (std::vector<std::string>{"98:0", "99:0", "100:1", "101:0", "102:0"}));
  // A null window marks a state meant for no particular window; the relabelling further down names
  // the event window instead.
  for (const auto& seen : recorder.records) EXPECT_EQ(seen.state.window, nullptr);
  recorder.records.clear();
  calls_.clear();
  ExecuteCommand(CMD_SHOWCOMPLETETASKS, tasks->GetFrame());
  EXPECT_EQ(calls_, (std::vector<HookCall>{{"windowOperation", Op(WindowOp::kTaskShow, 2)}}));
  // The records were cleared before this command, so equality also shows that none of the sort
  // toggles 98 to 102 was sent again.
  EXPECT_EQ(Records(recorder, 72), (std::vector<std::string>{"94:0", "95:0", "96:1", "97:0"}));
  struct Sort {
    uint32_t command;
    int argument;
  } sorts[] = {{CMD_SORTBYCOMPLETIONLEVEL, 4 * 16 + 4},
               {CMD_SORTBYDESCRIPTION, 0},
               {CMD_SORTBYSTARTDATE, 2 * 16 + 2},
               {CMD_SORTBYPRIORITY, 3 * 16 + 1}};
  // Due date (1 and 3, 19 in all) and priority (3 and 1, 49 in all) use the same two numbers the
  // other way round, so these commands catch swapped halves. Completion level (68) and start date
  // (34) have equal halves and could not.
  for (const Sort& s : sorts) {
    calls_.clear();
    ExecuteCommand(s.command, tasks->GetFrame());
    EXPECT_EQ(calls_,
              (std::vector<HookCall>{{"windowOperation", Op(WindowOp::kTaskSort, s.argument)}}));
  }

  // The event window's areas: relabelled after the new state.
  struct Area {
    uint32_t command;
    // What the operation answers: 1 when the area is now visible, 0 when it is now hidden. The
    // label offers the opposite action, so 1 goes with "Hide".
    int shown;
    const char* label;
    // The targets value expected in the state. It depends on the area: 3 for addressing and for
    // date and time, 2 for the dates list.
    uint32_t targets;
  } areas[] = {
      {CMD_TOGGLEADDRESSINGAREA, 1, "Hide Addressing Area", 3},
      {CMD_TOGGLEADDRESSINGAREA, 0, "Show Addressing Area", 3},
      {CMD_TOGGLEDATEANDTIME, 1, "Hide Date and Time", 3},
      {CMD_TOGGLEDATEANDTIME, 0, "Show Date and Time", 3},
      {CMD_TOGGLEDATESLIST, 1, "Hide Dates List", 2},
      {CMD_TOGGLEDATESLIST, 0, "Show Dates List", 2},
  };
  for (const Area& a : areas) {
    recorder.records.clear();
    // Set before the command runs, because the label is chosen from this answer: with
    // TOGGLEDATESLIST, 1 gives "Hide Dates List" and 0 gives "Show Dates List".
    windowOpAnswer_ = a.shown;
    ExecuteCommand(a.command, event->GetFrame());
    // An ASSERT, since the lines below index records[0]. The exact size also rules out a second
    // message of another kind beside the label.
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].message, 71u);
    EXPECT_EQ(recorder.records[0].label, a.label);
    EXPECT_EQ(recorder.records[0].state.window, event);
    EXPECT_EQ(recorder.records[0].state.targets, a.targets);
  }

  // The address-book details: shown, then hidden, with the button's
  // picture for that window.
  recorder.records.clear();
  calls_.clear();
  ExecuteCommand(CMD_ABTOGGLEDETAILS, book->GetFrame());
  ExecuteCommand(CMD_ABTOGGLEDETAILS, book->GetFrame());
  // The test changes nothing between the two runs, so the turn from show to hide comes from state
  // kept behind the command.
  EXPECT_EQ(calls_, (std::vector<HookCall>{{"windowOperation", Op(WindowOp::kABShowDetails)},
                                          {"windowOperation", Op(WindowOp::kABHideDetails)}}));
  EXPECT_EQ(Records(recorder, 74), (std::vector<std::string>{"9:1", "9:0"}));
  EXPECT_EQ(recorder.records[0].state.window, book);

  // A sent entry closes its window; one that was not sent stays.
  const uint64_t eventSerial = event->serial;
  windowOpAnswer_ = 0;
  ExecuteCommand(CMD_WINEVENTSEND, event->GetFrame());
  EXPECT_TRUE(IsOpen(eventSerial));
  windowOpAnswer_ = 1;
  ExecuteCommand(CMD_WINEVENTSEND, event->GetFrame());
  // Looked up by the serial copied beforehand: the window has been closed, so event must not be
  // followed from here on.
  EXPECT_FALSE(IsOpen(eventSerial));
}

TEST_F(Execute, PreferenceTogglesAndTimeScale) {
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  bool icons = true;
  int ladder = 10;  // the slot length in minutes
  const int kLadder[] = {5, 10, 15, 20, 30, 60};
  auto index = [&]() {
    // Gives the position of the current slot length, or -1 for one that is not on the ladder, such
    // as 25. The hooks below rely on that -1 to refuse a move.
    for (int i = 0; i < 6; ++i)
      if (kLadder[i] == ladder) return i;
    return -1;
  };
  // The hooks live in a shared object, while the lambdas capture this test's locals by reference,
  // so they must not be called after the body has returned.
  CommandHooks& h = CommandHooks::Get();
  h.getShowIcons = [&] { return icons; };
  h.setShowIcons = [&](bool show) { icons = show; };
  h.stepTimeScale = [&](int step) {
    int i = index();
    // A step that would leave the ladder is dropped, not wrapped: from 60, index 5, a step of 1
    // gives 6 and the slot stays 60. The test for i >= 0 is needed as well, since for 25 minutes
    // -1 + 1 = 0 would otherwise pass and set the slot to 5.
    if (i >= 0 && i + step >= 0 && i + step < 6) ladder = kLadder[i + step];
  };
  h.canCompressTimeScale = [&] { return index() > 0; };
  // The lower bound has to be spelled out here, because -1 is below 5 and an off-ladder slot would
  // count as expandable. In the compress test above, index() > 0 already turns -1 away.
  h.canExpandTimeScale = [&] { return index() >= 0 && index() < 5; };
  cmdtest::StateRecorder recorder;

  // Icons shown: the label becomes "Show Icons" and the toggle goes off.
  ExecuteCommand(CMD_TOGGLEICONS, a->GetFrame());
  EXPECT_FALSE(icons);
  EXPECT_EQ(Records(recorder, 72), (std::vector<std::string>{"110:0"}));
  EXPECT_EQ(Records(recorder, 71), (std::vector<std::string>{"110:Show Icons"}));
  recorder.records.clear();
  ExecuteCommand(CMD_TOGGLEICONS, a->GetFrame());
  EXPECT_EQ(Records(recorder, 71), (std::vector<std::string>{"110:Hide Icons"}));

  // Reminders: on at start.
  EXPECT_TRUE(app_->AreRemindersOn());
  recorder.records.clear();
  calls_.clear();
  ExecuteCommand(CMD_TOGGLEREMINDERS, a->GetFrame());
  EXPECT_FALSE(app_->AreRemindersOn());
  ExecuteCommand(CMD_TOGGLEREMINDERS, a->GetFrame());
  EXPECT_TRUE(app_->AreRemindersOn());
  // The timer hook gets the new state, so switching off comes first as "0".
  EXPECT_EQ(calls_, (std::vector<HookCall>{{"setReminderTimer", "0"}, {"setReminderTimer", "1"}}));
  EXPECT_EQ(Records(recorder, 71),
            (std::vector<std::string>{"113:Turn Reminders On", "113:Turn Reminders Off"}));
  // Command 86 follows the reminders through message 70: insensitive while they are off, sensitive
  // once they are on again.
  EXPECT_EQ(Records(recorder, 70), (std::vector<std::string>{"86:0", "86:1"}));

  // The slot ladder: from 10 down to 5 (then compress is insensitive and
  // stays so), up to 60 and no further; off the ladder nothing moves.
  struct Step {
    uint32_t command;
    // Slot length set before the command and expected after it; equal values mean that the step
    // was refused.
    int before, after;
    // Sensitivity records in the order they are sent: the command just used comes first, its
    // opposite second.
    std::vector<std::string> states;
  } steps[] = {
      {CMD_TIMECOMPRESS, 10, 5, {"104:0", "105:1"}},
      {CMD_TIMECOMPRESS, 5, 5, {"104:0", "105:1"}},
      {CMD_TIMEEXPAND, 30, 60, {"105:0", "104:1"}},
      {CMD_TIMEEXPAND, 60, 60, {"105:0", "104:1"}},
      {CMD_TIMEEXPAND, 20, 30, {"105:1", "104:1"}},
      {CMD_TIMECOMPRESS, 25, 25, {"104:0", "105:1"}},
      {CMD_TIMEEXPAND, 25, 25, {"105:0", "104:1"}},
  };
  // The command used is reported by what its hook says, but its opposite comes out sensitive in
  // each row. At 25 minutes neither hook allows a move, and TIMECOMPRESS still gives 104:0 with
  // 105:1.
  for (const Step& s : steps) {
    ladder = s.before;
    recorder.records.clear();
    ExecuteCommand(s.command, a->GetFrame());
    EXPECT_EQ(ladder, s.after);
    EXPECT_EQ(Records(recorder, 70), s.states) << s.before;
  }
}

TEST_F(Execute, DialogsAndHelp) {
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  struct Case {
    uint32_t command;
    CommandDialog dialog;
  } cases[] = {
      {CMD_CHANGEPASSWORD, CommandDialog::kChangePassword},
      {CMD_COLORS, CommandDialog::kColors},
      {CMD_ENTRYDEFAULTS, CommandDialog::kEntryDefaults},
      {CMD_HOLIDAYS, CommandDialog::kHolidays},
      {CMD_INTRAYPREFS, CommandDialog::kIntrayPrefs},
      {CMD_SCHEDULING, CommandDialog::kScheduling},
      {CMD_OFFLINEPREFS, CommandDialog::kOfflinePrefs},
      {CMD_WHEREIS, CommandDialog::kWhereIs},
      {CMD_SEARCHDIRECTORY, CommandDialog::kSearchDirectory},
      {CMD_USERINFO, CommandDialog::kUserInfo},
      {CMD_EXPORTDATA, CommandDialog::kExportData},
      {CMD_IMPORTDATA, CommandDialog::kImportData},
      {CMD_LAUNCHMAIL, CommandDialog::kLaunchMail},
  };
  for (const Case& c : cases) {
    calls_.clear();
    ExecuteCommand(c.command, a->GetFrame());
    EXPECT_EQ(calls_, (std::vector<HookCall>{
                          {"runDialog", std::to_string(static_cast<int>(c.dialog))}}))
        << c.command;
  }

  // PRODUCTINFO opens the About dialog itself, not through the hook.
  calls_.clear();
  static int aboutShown;
  // Set on each run, because a static is initialised just once and a repeated run in the same
  // process would go on from the old count. It is static so that the lambda below can reach it
  // without a capture.
  aboutShown = 0;
  // Installed before the command, which does not return until the dialog is closed. The 50 ms
  // timer sits on the dialog's own application context, so its modal loop dispatches it; without
  // it the test would wait here for a user.
  CDlgAbout::s_onCreated = [](CDlgAbout* dialog) {
    ++aboutShown;
    // OK once its modal loop runs.
    XtAppAddTimeOut(
        XtWidgetToApplicationContext(dialog->GetForm()), 50,
        [](XtPointer d, XtIntervalId*) { static_cast<CDlgAbout*>(d)->OnOK(); }, dialog);
  };
  ExecuteCommand(CMD_PRODUCTINFO, a->GetFrame());
  // A static member outlives the test, and a later About dialog would be closed by this callback
  // too.
  CDlgAbout::s_onCreated = nullptr;
  EXPECT_EQ(aboutShown, 1);
  EXPECT_TRUE(calls_.empty());

  // The agenda preferences: on OK the icons toggle and the time-scale
  // commands follow the new block; on Cancel nothing is sent.
  cmdtest::StateRecorder recorder;
  CommandHooks::Get().getShowIcons = [] { return true; };
  CommandHooks::Get().canCompressTimeScale = [] { return true; };
  ExecuteCommand(CMD_AGENDAPREFS, a->GetFrame());
  // The states come from the hooks: getShowIcons gives 110:1 and canCompressTimeScale 104:1. The
  // test sets no canExpandTimeScale, and 105 comes out 0.
  EXPECT_EQ(Records(recorder, 72), (std::vector<std::string>{"110:1"}));
  EXPECT_EQ(Records(recorder, 70), (std::vector<std::string>{"104:1", "105:0"}));
  recorder.records.clear();
  dialogAnswer_ = false;
  ExecuteCommand(CMD_AGENDAPREFS, a->GetFrame());
  EXPECT_TRUE(recorder.records.empty());
  // The general preferences: LAUNCHMAIL follows the mail application.
  CommandHooks::Get().hasMailApp = [] { return true; };
  // dialogAnswer_ is still false from the Cancel above, and 55 is expected all the same, so this
  // broadcast does not depend on that answer.
  ExecuteCommand(CMD_GENERALPREFS, a->GetFrame());
  EXPECT_EQ(Records(recorder, 70), (std::vector<std::string>{"55:1"}));

  // Help topics.
  struct Topic {
    uint32_t command;
    const char* topic;
  } topics[] = {{CMD_CONTEXT, "9990"},  {CMD_OVERVIEW, "9991"}, {CMD_INDEX, "9992"},
                {CMD_KEYBOARD, "9993"}, {CMD_TUTORIAL, "9994"}, {CMD_USINGHELP, "9995"}};
  for (const Topic& t : topics) {
    calls_.clear();
    ExecuteCommand(t.command, a->GetFrame());
    EXPECT_EQ(calls_, (std::vector<HookCall>{{"showHelp", t.topic}}));
  }

  // Download and upload ask first, No by default; No runs nothing.
  calls_.clear();
  dialogAnswer_ = true;
  {
    // Answers are button numbers used in order: 2 is No for the first download, 1 is Yes for the
    // second. The single runDialog found afterwards therefore belongs to the second.
    cmdtest::AlertAnswerer answerer({2, 1});
    ExecuteCommand(CMD_DOWNLOADDATABASE, a->GetFrame());
    ExecuteCommand(CMD_DOWNLOADDATABASE, a->GetFrame());
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_EQ(answerer.seen[0].message,
              "You are about to start downloading your agenda data. \nWould you like to "
              "continue?");
    EXPECT_EQ(answerer.seen[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    // Buttons count from 1, so 2 is "No".
    EXPECT_EQ(answerer.seen[0].defaultButton, 2);
  }
  EXPECT_EQ(calls_, (std::vector<HookCall>{
                        {"runDialog", std::to_string(static_cast<int>(CommandDialog::kDownload))}}));
  {
    cmdtest::AlertAnswerer answerer({2});
    ExecuteCommand(CMD_UPLOADDATABASE, a->GetFrame());
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].message,
              "You are about to start uploading your agenda data. \nWould you like to continue?");
    EXPECT_EQ(answerer.seen[0].defaultButton, 2);
  }
}

// OPENANAGENDA and OPENTASKS open what the dialog chose; the window limit
// stops them with 4515, but OPENINTRAY raises the open in-tray even there.
TEST_F(Execute, OpeningWindowsAndTheLimit) {
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  ExecuteCommand(CMD_OPENANAGENDA, a->GetFrame());
  ExecuteCommand(CMD_OPENTASKS, a->GetFrame());
  ExecuteCommand(CMD_OPENINTRAY, a->GetFrame());
  // An agenda and a task list leave two records each: the chooser, with 1 or 0 for the kind, then
  // the request for the chosen owner 301:1. The in-tray asks nothing first and goes out with owner
  // 0:0.
  std::vector<HookCall> want = {
      {"openAgendaOrTask", "1"},
      {"openAgendaWindow",
       "kind=3 owner=301:1 ownerKind=1 iconic=0 show=1 rect=0,0,0,0 state=-1,-1 key="},
      {"openAgendaOrTask", "0"},
      {"openTaskWindow",
       "kind=7 owner=301:1 ownerKind=1 iconic=0 show=1 rect=0,0,0,0 state=-1,-1 key="},
      {"openIntrayWindow",
       "kind=2 owner=0:0 ownerKind=1 iconic=0 show=1 rect=0,0,0,0 state=-1,-1 key="},
  };
  EXPECT_EQ(calls_, want);
  // The cast is unchecked and relies on the open hook having made a CommandWindow, as Open does.
  auto* intray = static_cast<CommandWindow*>(app_->GetIntrayWindow());
  ASSERT_NE(intray, nullptr);

  // Cancel opens nothing.
  calls_.clear();
  dialogAnswer_ = false;
  ExecuteCommand(CMD_OPENANAGENDA, a->GetFrame());
  EXPECT_EQ(calls_, (std::vector<HookCall>{{"openAgendaOrTask", "1"}}));
  dialogAnswer_ = true;

  // Up to the limit of seven.
  while (app_->GetRegisteredWindowCount() < 7) Open("CTaskWindow");
  calls_.clear();
  {
    cmdtest::AlertAnswerer answerer({1});
    ExecuteCommand(CMD_OPENANAGENDA, a->GetFrame());
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].message,
              "Maximum number of windows reached.  You will have to close a window before "
              "opening another one.");
  }
  // Not even openAgendaOrTask was recorded, so the limit is tested before the user is asked to
  // choose.
  EXPECT_TRUE(calls_.empty());
  // Iconified first so that there is something to undo. With seven windows open, the command has
  // to restore and raise this one, and the empty calls_ shows that no second in-tray was
  // requested.
  intray->Iconify();
  ExecuteCommand(CMD_OPENINTRAY, a->GetFrame());
  EXPECT_FALSE(intray->iconified);
  EXPECT_EQ(intray->calls["Raise"], 1);
  EXPECT_TRUE(calls_.empty());
}

// ICONIFYALL then DEICONIFYALL, whichever window gave them.
TEST_F(Execute, IconifyAllThenDeiconifyAll) {
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  CommandWindow* b = Open("CTaskWindow", kWindowTaskList, Role::kTask);
  CommandWindow* c = Open("CIntrayWindow", kWindowIntray, Role::kIntray);
  ExecuteCommand(CMD_ICONIFYALL, b->GetFrame());
  for (CommandWindow* w : {a, b, c}) EXPECT_TRUE(w->iconified);
  ExecuteCommand(CMD_DEICONIFYALL, c->GetFrame());
  for (CommandWindow* w : {a, b, c}) {
    EXPECT_FALSE(w->iconified);
    // A count of 1 shows that each window was told once, including the one whose frame gave the
    // command.
    EXPECT_EQ(w->calls["Iconify"], 1);
    EXPECT_EQ(w->calls["Deiconify"], 1);
  }
}

// Alt+Q typed in a window saves every window's entry, closes them and ends
// with status 1; in an address-book window its details are committed
// first.
TEST_F(Execute, AltQExits) {
  RecordHooks();
  CommandWindow* a = Open("CAgendaWindow", kWindowWeek, Role::kAgenda);
  CommandWindow* book = Open("CAddrBookWindow", kWindowAddressBook, Role::kAddrBook);
  const uint64_t aSerial = a->serial, bookSerial = book->serial;
  // The profile file is there, as the program's start-up leaves it.
  std::ofstream(home_ + "/client.ini").close();
  // The exit saves the window records through the application's profile, so one must be in place
  // before the key is typed.
  app_->SetProfile(new CMotifProfile(KDR_String((home_ + "/client.ini").c_str())));
  XtOverrideTranslations(book->GetMainForm(),
                         XtParseTranslationTable("Alt<Key>q: ProcessCommand(EXIT)"));
  // Sends the shell's key events on to the main form, where the Alt+Q translation was just added.
  XtSetKeyboardFocus(book->GetShell(), book->GetMainForm());
  Dimension w = 0, h = 0;
  XtVaGetValues(book->GetFrame(), XmNwidth, &w, XmNheight, &h, nullptr);
  ASSERT_TRUE(qv::PointerTo(book->GetFrame(), w / 2, h / 2));
  ASSERT_TRUE(qv::Xdotool({"key", "--window", std::to_string(XtWindow(book->GetShell())),
                           "alt+q"}));
  // The exit status is collected in exits_ and the process goes on, which is what lets the test
  // look at the profile afterwards.
  ASSERT_TRUE(qv::WaitUntil([&] { return !exits_.empty(); }));
  EXPECT_EQ(exits_, std::vector<int>{1});
  // Just the first record is checked; which hooks the exit calls after the commit is left open.
  EXPECT_EQ(calls_.front(), (HookCall{"windowOperation", Op(WindowOp::kABCommitDetails)}));
  EXPECT_FALSE(IsOpen(aSerial));
  EXPECT_FALSE(IsOpen(bookSerial));
  CMotifProfile* profile = app_->GetProfile();
  // Chooses the section that the Count below is read from. A missing Count would give the default
  // 0, which cannot pass for 2.
  profile->SetSection("Frame Pos (Motif)");
  EXPECT_EQ(profile->GetUShort("Count", 0), 2);
  std::vector<uint32_t> kinds;
  for (const char* key : {"Window0", "Window1"}) {
    uint32_t kind = 0;
    // Only the kind matters here, so the other outputs are passed as null.
    CWindow::ReadWindowRecord(profile, "Frame Pos (Motif)", key, &kind, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr);
    kinds.push_back(kind);
  }
  // The last window opened hears the broadcast first.
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kWindowAddressBook, kWindowWeek}));
}

}  // namespace
