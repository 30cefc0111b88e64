// The handlers of the commands that act on the window they were given in,
// its views and selection, the dialogs, help and the preference toggles.
#include "app/CExecuteCommands.h"

#include <X11/Intrinsic.h>
#include <X11/cursorfont.h>
#include <Xm/Xm.h>

#include "app/CAbout.h"
#include "app/CApplication.h"
#include "app/CChangePasswd.h"
#include "app/CHelp.h"
#include "app/CWindowListSession.h"
#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_SharedDataScope.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "data/CAgendaObjectBase.h"
#include "ui/CAlert.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"
#include "ui/Commands.h"

namespace CExecute {
namespace {

// Any hook in this table may be unset, so the code below tests a hook before calling it and falls
// back to doing nothing, to a built-in action or to "no".
CommandHooks& Hooks() { return CommandHooks::Get(); }

// Answers 0 for a null window and for an unset hook as well as when the operation itself gives 0.
// Callers that read the result therefore take 0 as "not shown" or "not sent".
int WindowOperation(CWindow* window, WindowOp op, int argument = 0) {
  if (window == nullptr || !Hooks().windowOperation) return 0;
  return Hooks().windowOperation(window, op, argument);
}

// The dialog's parent is the active shell, which need not belong to `window`; the window is handed
// on separately. An unset hook answers false, the same as a dialog that reports false, so
// follow-up work tied to true is skipped.
bool RunDialog(CommandDialog dialog, CWindow* window) {
  if (!Hooks().runDialog) return false;
  return Hooks().runDialog(dialog, CWindowCore::GetActiveShell(), window);
}

// --- Windows, views and the session ---------------------------------------

void IconifyAll(CApplication* app, uint32_t command, CWindow*, Widget) {
  // One handler serves both commands: CMD_ICONIFYALL sends the iconify message and any other id
  // the deiconify one, so a further command must not be routed here without a test of its own.
  app->BroadcastToWindows(command == CMD_ICONIFYALL ? kWinMsgIconify : kWinMsgDeiconify, 0);
}

void Refresh(CApplication*, uint32_t, CWindow*, Widget) {
  KDR_Database* database = KDR_Database::GetDatabase();
  // Without a database, or before it has shared data, there is nothing to reload and the command
  // is silently ignored.
  if (database != nullptr && database->GetSharedData() != nullptr)
    database->GetSharedData()->ReloadAll();
}

// These commands go straight to methods of the window they were given in, without the
// windowOperation hook, so they work even when that hook is unset.
void WindowCommand(CApplication*, uint32_t command, CWindow* window, Widget) {
  if (window == nullptr) return;
  switch (command) {
    case CMD_TOGGLEMAINTOOLBAR:
      window->ToggleMainToolbar();
      break;
    case CMD_HIDESTATUSBAR:
      window->ToggleStatusBar();
      break;
    case CMD_HELPOVERVIEW:
      window->HelpOverview();
      break;
    case CMD_COPY:
      window->Copy();
      break;
    case CMD_CUT:
      window->Cut();
      break;
    case CMD_PASTE:
      window->Paste();
      break;
    case CMD_NEWTASK:
      window->NewTask();
      break;
    case CMD_PRINT:
      window->Print();
      break;
    default:
      break;
  }
}

// The click on a widget of the window with the question arrow, then the
// nearest help callback above the widget clicked.
void ContextHelp(CApplication*, uint32_t, CWindow* window, Widget) {
  if (window == nullptr || window->GetShell() == nullptr) return;
  Widget shell = window->GetShell();
  Display* display = XtDisplay(shell);
  Cursor cursor = XCreateFontCursor(display, XC_question_arrow);
  XEvent event;
  // XmTrackingEvent keeps the pointer with the question-arrow cursor until the user picks a
  // widget, and fills `event` with the event that ended it. A pick outside the shell gives null,
  // in which case the loop below does not run.
  Widget clicked = XmTrackingEvent(shell, cursor, True, &event);
  // The cursor is needed only while tracking runs. Freeing it here, before the search, covers the
  // paths with and without a help callback.
  XFreeCursor(display, cursor);
  for (Widget w = clicked; w != nullptr; w = XtParent(w)) {
    // XtHasCallbacks also tells a missing list from an empty one. Both are passed over, so a
    // widget with an empty help list does not stop the climb to its parent.
    if (XtHasCallbacks(w, XmNhelpCallback) != XtCallbackHasSome) continue;
    XmAnyCallbackStruct data;
    data.reason = XmCR_HELP;
    data.event = &event;
    XtCallCallbacks(w, XmNhelpCallback, &data);
    // Only the nearest widget with help answers; without this return each ancestor with a help
    // callback would open its own topic too.
    return;
  }
}

// --- Agenda and group windows ----------------------------------------------

void AgendaCommand(CApplication*, uint32_t command, CWindow* window, Widget) {
  // The command applies to the agenda window that the given window names, and it is ignored when
  // there is none. The operations below are sent to `agenda`, not to `window`.
  CWindow* agenda = window != nullptr ? window->GetAgendaWindow() : nullptr;
  if (agenda == nullptr) return;
  switch (command) {
    case CMD_DATEBACK:
      // The step argument combines two choices: 1 is added for forward and 2 for the fast step.
      // Back is 0, forward 1, fast back 2 and fast forward 2 + 1 = 3.
      WindowOperation(agenda, WindowOp::kStep, 0);
      break;
    case CMD_FORWARD:
      WindowOperation(agenda, WindowOp::kStep, 1);
      break;
    case CMD_FASTBACK:
      WindowOperation(agenda, WindowOp::kStep, 2);
      break;
    case CMD_FASTFORWARD:
      WindowOperation(agenda, WindowOp::kStep, 3);
      break;
    case CMD_TODAY:
      WindowOperation(agenda, WindowOp::kGoToToday);
      break;
    case CMD_SELECTDATE:
      WindowOperation(agenda, WindowOp::kSelectDate);
      break;
    case CMD_RESTOREGRID:
      WindowOperation(agenda, WindowOp::kRestoreGrid);
      break;
    case CMD_DECREASESPACING:
      WindowOperation(agenda, WindowOp::kDecreaseSpacing);
      break;
    case CMD_INCREASESPACING:
      WindowOperation(agenda, WindowOp::kIncreaseSpacing);
      break;
    case CMD_NEWEVENT:
      // The argument of kNewEntry tells the kind of entry to make: 0 for an event, 3 for a note
      // and 4 for a day event.
      WindowOperation(agenda, WindowOp::kNewEntry, 0);
      break;
    case CMD_NEWNOTE:
      WindowOperation(agenda, WindowOp::kNewEntry, 3);
      break;
    case CMD_NEWDAYEVENT:
      WindowOperation(agenda, WindowOp::kNewEntry, 4);
      break;
    case CMD_TOGGLENAVIGATIONTOOLBAR:
      WindowOperation(agenda, WindowOp::kToggleNavigationToolbar);
      break;
    case CMD_VIEWDAY:
      // The three view commands share one operation and differ only in the window kind passed as
      // its argument.
      WindowOperation(agenda, WindowOp::kSetViewKind, kWindowDay);
      break;
    case CMD_VIEWWEEK:
      WindowOperation(agenda, WindowOp::kSetViewKind, kWindowWeek);
      break;
    case CMD_VIEWMONTH:
      WindowOperation(agenda, WindowOp::kSetViewKind, kWindowMonth);
      break;
    default:
      break;
  }
}

void ChangeGroup(CApplication*, uint32_t, CWindow* window, Widget) {
  // The kind of the window itself is tested here, so the command does nothing in a window that is
  // not a group window, even if it is related to one.
  if (window == nullptr || window->GetWindowKind() != kWindowGroup) return;
  WindowOperation(window, WindowOp::kChangeGroup);
}

// --- The selection -----------------------------------------------------------

void SelectionCommand(CApplication*, uint32_t command, CWindow* window, Widget) {
  if (window == nullptr) return;
  // Deleting in an event window removes the entry that window shows. This must come before the
  // test for a current object, since an event window's delete does not depend on a selected view.
  if (command == CMD_DELETESELECTION && window->GetEventWindow() != nullptr) {
    window->GetEventWindow()->DeleteEntry();
    return;
  }
  CAgendaObjectBase* view = window->GetCurrentObject();
  if (view == nullptr) return;
  // Sends an operation to the view through the hook and drops it when the hook is unset.
  // Operations without arguments send 0 and 0. The lambda holds a copy of the `view` pointer and
  // is used only within this call.
  auto run = [view](ViewOp op, int first = 0, int second = 0) {
    if (Hooks().viewOperation) Hooks().viewOperation(view, op, first, second);
  };
  switch (command) {
    case CMD_DELETESELECTION:
      // Deletion is the one case here that calls the view directly, so it does not need the
      // viewOperation hook.
      view->DeleteSelection();
      break;
    case CMD_EDITSELECTION:
      run(ViewOp::kEdit);
      break;
    case CMD_DUPLICATESELECTION:
      run(ViewOp::kDuplicate);
      break;
    case CMD_PRINTSELECTION:
      run(ViewOp::kPrint);
      break;
    case CMD_RESCHEDULESELECTION:
      run(ViewOp::kReschedule);
      break;
    case CMD_ABBOOKMARKENTRY:
      run(ViewOp::kBookmark);
      break;
    case CMD_ABUNBOOKMARKENTRY:
      run(ViewOp::kRemoveBookmark);
      break;
    case CMD_POPUPREPLYWILLATT:
      // The three replies are told apart by the pair of arguments: 1, 1 for will attend, 1, 0 for
      // will not attend, and 0, 0 for will confirm later.
      run(ViewOp::kReply, 1, 1);
      break;
    case CMD_POPUPREPLYWILLNOT:
      run(ViewOp::kReply, 1, 0);
      break;
    case CMD_POPUPREPLAYWILLCONFIRM:
      run(ViewOp::kReply, 0, 0);
      break;
    case CMD_TASKCOMPLETE:
      // Both task commands use one operation, and its first argument is the new state: 1 marks the
      // task complete, 0 incomplete.
      run(ViewOp::kSetCompletion, 1);
      break;
    case CMD_TASKINCOMPLETE:
      run(ViewOp::kSetCompletion, 0);
      break;
    default:
      break;
  }
}

// The mail notice about the selected entry, only with reply or edit
// permission for the user the view works for.
void SendMail(CApplication*, uint32_t, CWindow* window, Widget) {
  if (window == nullptr) return;
  CAgendaObjectBase* view = window->GetCurrentObject();
  // The view may be absent, and a view may have no selected event; both end as a null entry, which
  // the test below turns into no action.
  KDR_Event* entry = view != nullptr ? view->GetSelectedEvent() : nullptr;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (entry == nullptr || database == nullptr) return;
  VELAPI_xItemId user = window->GetOwnerId();
  // An owner id with number and node both 0 counts as no owner. The permission is then checked for
  // the database's own item id instead, so the check below does not run with an empty id.
  if (user.number == 0 && user.node == 0) user = database->GetItemId();
  // A permission level of 0, 1 or 2 ends the command without a message; 3 and above goes on to the
  // dialog. The same user is passed in both user positions.
  if (entry->GetPerms(database->GetSharedData(), user, user, false) < 3) return;
  RunDialog(CommandDialog::kSendMail, window);
}

// --- Address-book windows -----------------------------------------------------

void AddrBookCommand(CApplication* app, uint32_t command, CWindow* window, Widget) {
  // As with the agenda commands, the target is the address-book window that the given window
  // names, and without one the command has no effect.
  CWindow* book = window != nullptr ? window->GetAddrBookWindow() : nullptr;
  if (book == nullptr) return;
  switch (command) {
    case CMD_NEWADDRESSBOOKENTRY:
      WindowOperation(book, WindowOp::kABNewEntry);
      break;
    case CMD_ABCLOSEALLFOLDERS:
      WindowOperation(book, WindowOp::kABCloseAllFolders);
      break;
    case CMD_ABOPENALLFOLDERS:
      WindowOperation(book, WindowOp::kABOpenAllFolders);
      break;
    case CMD_ABCOLUMNS:
    case CMD_ABFOLDERS:
    case CMD_ABSORT:
      // Columns, folders and sort open through the same operation. The command id itself travels
      // as the argument, which is how the receiver can tell which of the three was asked for.
      WindowOperation(book, WindowOp::kABOpenSettings, static_cast<int>(command));
      break;
    case CMD_ABGOTONEXTBOOKMARK:
      WindowOperation(book, WindowOp::kABGotoNextBookmark);
      break;
    case CMD_SETFILTER:
      WindowOperation(book, WindowOp::kABSetFilter);
      break;
    case CMD_REMOVEFILTER:
      WindowOperation(book, WindowOp::kABRemoveFilter);
      break;
    case CMD_ABTOGGLEDETAILS: {
      // This is a reference into the session, so the assignments below change the session's flag
      // and not a local copy. The flag decides the direction: when true the details are hidden and
      // the mode becomes 0, otherwise they are shown and the mode becomes 1.
      bool& details = CWindowListSession::Get().addrBookDetails;
      if (details) {
        WindowOperation(book, WindowOp::kABHideDetails);
        details = false;
        app->SetCommandModeInWindow(book, CMD_ABTOGGLEDETAILS, 0);
      } else {
        WindowOperation(book, WindowOp::kABShowDetails);
        details = true;
        app->SetCommandModeInWindow(book, CMD_ABTOGGLEDETAILS, 1);
      }
      break;
    }
    default:
      break;
  }
}

// --- Event windows ------------------------------------------------------------

void EventCommand(CApplication* app, uint32_t command, CWindow* window, Widget) {
  CWindow* event = window != nullptr ? window->GetEventWindow() : nullptr;
  if (event == nullptr) return;
  // One row per toggle: the operation to send, the string ids of the "hide" and "show" labels, and
  // the places where the label is replaced.
  struct Toggle {
    uint32_t command;
    WindowOp op;
    uint16_t hideId, showId;
    uint32_t targets;
  };
  static const Toggle kToggles[] = {
      {CMD_TOGGLEADDRESSINGAREA, WindowOp::kEventToggleAddressingArea, 4762, 4761, kTargetAll},
      {CMD_TOGGLEDATEANDTIME, WindowOp::kEventToggleDateAndTime, 4764, 4763, kTargetAll},
      {CMD_TOGGLEDATESLIST, WindowOp::kEventToggleDatesList, 4766, 4765, kTargetMenus},
  };
  for (const Toggle& t : kToggles) {
    if (t.command != command) continue;
    // The operation answers the state after the toggle, and the label names what the next click
    // will do. For CMD_TOGGLEDATEANDTIME a nonzero answer loads 4764, the hide label, and 0 loads
    // 4763, the show label.
    bool shown = WindowOperation(event, t.op) != 0;
    KDR_String label;
    label.LoadString(shown ? t.hideId : t.showId);
    app->SetCommandLabelInWindow(event, command, label, t.targets);
    // A toggle is finished here; the switch below handles only the event commands that are not in
    // the table.
    return;
  }
  switch (command) {
    case CMD_WINEVENTATTACH:
      WindowOperation(event, WindowOp::kEventAttach);
      break;
    case CMD_WINEVENTDELETE:
      WindowOperation(event, WindowOp::kEventDelete);
      break;
    case CMD_WINEVENTNEWMSG:
      WindowOperation(event, WindowOp::kEventNewMessage);
      break;
    case CMD_WINEVENTSHOWATTACHMENTS:
      WindowOperation(event, WindowOp::kEventShowAttachments);
      break;
    case CMD_WINEVENTSHOWATTENDEES:
      WindowOperation(event, WindowOp::kEventShowAttendees);
      break;
    case CMD_WINEVENTSHOWOPTIONS:
      WindowOperation(event, WindowOp::kEventShowOptions);
      break;
    case CMD_WINEVENTSEND:
      // The window closes only when the send reports nonzero. On 0, which is also the answer when
      // no hook is set, it stays open and the user keeps what was entered.
      if (WindowOperation(event, WindowOp::kEventSend) != 0) event->DeleteWindow();
      break;
    case CMD_WINEVENTRESOURCES:
      WindowOperation(event, WindowOp::kEventResources);
      break;
    default:
      break;
  }
}

// --- Task and in-tray windows -------------------------------------------------

void TaskCommand(CApplication* app, uint32_t command, CWindow* window, Widget) {
  CWindow* tasks = window != nullptr ? window->GetTaskWindow() : nullptr;
  if (tasks == nullptr) return;
  // The range test and the subtraction need the show commands to have consecutive ids with
  // CMD_SHOWACTIVETASKS first and CMD_SHOWINCOMPLETETASKS last. The argument is the offset from
  // the first, so active tasks send 0. Reordering the ids changes what is sent.
  if (command >= CMD_SHOWACTIVETASKS && command <= CMD_SHOWINCOMPLETETASKS) {
    WindowOperation(tasks, WindowOp::kTaskShow, static_cast<int>(command - CMD_SHOWACTIVETASKS));
    // The show commands behave like radio buttons: the loop turns on the toggle of the chosen one
    // and turns off the others in the range.
    for (uint32_t c = CMD_SHOWACTIVETASKS; c <= CMD_SHOWINCOMPLETETASKS; ++c)
      app->SetCommandToggleInWindow(nullptr, c, c == command);
    return;
  }
  // Sort key and column of each sort command.
  struct Sort {
    uint32_t command;
    int key, column;
  };
  static const Sort kSorts[] = {
      {CMD_SORTBYCOMPLETIONLEVEL, 4, 4}, {CMD_SORTBYDESCRIPTION, 0, 0},
      {CMD_SORTBYDUEDATE, 1, 3},         {CMD_SORTBYSTARTDATE, 2, 2},
      {CMD_SORTBYPRIORITY, 3, 1},
  };
  for (const Sort& s : kSorts) {
    if (s.command != command) continue;
    // Key and column are packed into one integer, the key above the low four bits, so a column
    // must stay below 16. Sorting by due date sends 1 * 16 + 3 = 19, and by priority 3 * 16 + 1 =
    // 49.
    WindowOperation(tasks, WindowOp::kTaskSort, s.key * 16 + s.column);
    // This loop walks ids, not table rows, so every sort command must have an id from
    // CMD_SORTBYCOMPLETIONLEVEL to CMD_SORTBYPRIORITY, or its toggle would not be updated.
    for (uint32_t c = CMD_SORTBYCOMPLETIONLEVEL; c <= CMD_SORTBYPRIORITY; ++c)
      app->SetCommandToggleInWindow(nullptr, c, c == command);
    return;
  }
}

// Works only where the given window names an in-tray window; elsewhere the command is ignored.
void FindEntry(CApplication*, uint32_t, CWindow* window, Widget) {
  CWindow* intray = window != nullptr ? window->GetIntrayWindow() : nullptr;
  if (intray != nullptr) WindowOperation(intray, WindowOp::kIntrayFindEntry);
}

// --- Dialogs -------------------------------------------------------------------

void Dialog(CApplication* app, uint32_t command, CWindow* window, Widget) {
  // May be null. Most cases do not use it, so the test is left to the cases that do instead of
  // ending the whole command here.
  KDR_Database* database = KDR_Database::GetDatabase();
  switch (command) {
    case CMD_ACCESSRIGHTS:
    case CMD_MANAGEGROUPS: {
      if (database == nullptr) return;
      // The scope object lives until the end of this block, so it spans the whole run of the
      // dialog and is released on return. The braces of the case are needed because later case
      // labels may not jump past its initialization.
      KDR_SharedDataScope scope(database, 1, 0);
      RunDialog(command == CMD_ACCESSRIGHTS ? CommandDialog::kAccessRights
                                            : CommandDialog::kManageGroups,
                window);
      return;
    }
    case CMD_AGENDAPREFS:
      // Only a true answer from the dialog refreshes the icon toggle and the time-scale commands,
      // which are read again from the hooks.
      if (RunDialog(CommandDialog::kAgendaPrefs, window)) {
        app->UpdateToggleIconsCommand();
        app->UpdateTimeScaleCommands();
      }
      return;
    case CMD_CHANGEPASSWORD:
      // A set runDialog hook takes over the password dialog completely; CChangePassword is used
      // only without one. The 0 means that the change is not forced.
      if (Hooks().runDialog)
        RunDialog(CommandDialog::kChangePassword, window);
      else
        CChangePassword::Run(CWindowCore::GetActiveShell(), 0);
      return;
    case CMD_COLORS:
      RunDialog(CommandDialog::kColors, window);
      return;
    case CMD_ENTRYDEFAULTS:
      RunDialog(CommandDialog::kEntryDefaults, window);
      return;
    case CMD_GENERALPREFS:
      RunDialog(CommandDialog::kGeneralPrefs, window);
      // Runs whatever the dialog answered, and leaves the mail command insensitive when the
      // hasMailApp hook is unset or answers false.
      app->SetCommandSensitiveInWindow(nullptr, CMD_LAUNCHMAIL,
                                       Hooks().hasMailApp && Hooks().hasMailApp());
      return;
    case CMD_HOLIDAYS:
      RunDialog(CommandDialog::kHolidays, window);
      return;
    case CMD_INTRAYPREFS:
      RunDialog(CommandDialog::kIntrayPrefs, window);
      return;
    case CMD_SCHEDULING:
      RunDialog(CommandDialog::kScheduling, window);
      return;
    case CMD_OFFLINEPREFS:
      RunDialog(CommandDialog::kOfflinePrefs, window);
      return;
    case CMD_WHEREIS:
      RunDialog(CommandDialog::kWhereIs, window);
      return;
    case CMD_SEARCHDIRECTORY:
      RunDialog(CommandDialog::kSearchDirectory, window);
      return;
    case CMD_USERINFO:
      RunDialog(CommandDialog::kUserInfo, window);
      return;
    case CMD_PRODUCTINFO:
      CDlgAbout::Show(CWindowCore::GetActiveShell());
      return;
    case CMD_EXPORTDATA:
      RunDialog(CommandDialog::kExportData, window);
      return;
    case CMD_IMPORTDATA:
      RunDialog(CommandDialog::kImportData, window);
      return;
    case CMD_LAUNCHMAIL:
      if (Hooks().runDialog)
        RunDialog(CommandDialog::kLaunchMail, window);
      else
        LaunchMailApplication();
      return;
    case CMD_DOWNLOADDATABASE:
      // Only the answer 0 to the question goes on; any other answer leaves the command without
      // effect. The upload below follows the same rule.
      if (CAlert::AskQuestion(CWindowCore::GetActiveShell(), 22729, 1131, 1) == 0)
        RunDialog(CommandDialog::kDownload, window);
      return;
    case CMD_UPLOADDATABASE:
      if (CAlert::AskQuestion(CWindowCore::GetActiveShell(), 22730, 1131, 1) == 0 &&
          database != nullptr)
        database->RunUpload();
      return;
    default:
      return;
  }
}

// --- Help ----------------------------------------------------------------------

void Help(CApplication*, uint32_t command, CWindow*, Widget widget) {
  // Each help command has its own topic number, from 9990 for CMD_CONTEXT to 9995 for
  // CMD_USINGHELP. An id outside the switch returns before any help is shown, so topic 0 is never
  // passed on.
  uint16_t topic = 0;
  switch (command) {
    case CMD_CONTEXT:
      topic = 9990;
      break;
    case CMD_OVERVIEW:
      topic = 9991;
      break;
    case CMD_INDEX:
      topic = 9992;
      break;
    case CMD_KEYBOARD:
      topic = 9993;
      break;
    case CMD_TUTORIAL:
      topic = 9994;
      break;
    case CMD_USINGHELP:
      topic = 9995;
      break;
    default:
      return;
  }
  // The showHelp hook replaces the built-in help when it is set; both get the same widget and
  // topic.
  if (Hooks().showHelp)
    Hooks().showHelp(widget, topic);
  else
    ShowHelpForWidget(widget, topic);
}

// --- Preference toggles --------------------------------------------------------

void ToggleIcons(CApplication* app, uint32_t, CWindow*, Widget) {
  // This is the state before the toggle, and an unset hook counts as not shown. The label is
  // chosen from this old value: 4757 when the icons were shown and are now being hidden, 4758 the
  // other way round.
  bool shown = Hooks().getShowIcons && Hooks().getShowIcons();
  KDR_String label;
  label.LoadString(shown ? 4757 : 4758);
  if (Hooks().setShowIcons) Hooks().setShowIcons(!shown);
  // Must follow setShowIcons, because it reads the state back through getShowIcons; called
  // earlier, it would put the old state in the toggle.
  app->UpdateToggleIconsCommand();
  app->SetCommandLabelInWindow(nullptr, CMD_TOGGLEICONS, label, kTargetAll);
}

void ToggleReminders(CApplication* app, uint32_t, CWindow*, Widget) {
  // A reference to the session's flag, so the flip below is at once what AreRemindersOn answers.
  // Unlike the icon toggle, the label here is chosen from the new value.
  bool& on = CWindowListSession::Get().remindersOn;
  on = !on;
  KDR_String label;
  label.LoadString(on ? 4468 : 4467);
  if (Hooks().setReminderTimer) Hooks().setReminderTimer(on);
  app->SetCommandLabelInWindow(nullptr, CMD_TOGGLEREMINDERS, label, kTargetAll);
  // The reminder status command can be used only while reminders are on, so it follows the flag at
  // each toggle.
  app->SetCommandSensitiveInWindow(nullptr, CMD_REMINDERSTATUS, on);
}

void TimeScale(CApplication* app, uint32_t command, CWindow*, Widget) {
  // The step comes first because the can-compress and can-expand answers below must describe the
  // new scale. Compress steps by -1, any other command by 1.
  if (Hooks().stepTimeScale) Hooks().stepTimeScale(command == CMD_TIMECOMPRESS ? -1 : 1);
  if (command == CMD_TIMECOMPRESS) {
    // Only the direction just taken can have reached its limit, so only that one is asked for; the
    // opposite command is simply enabled. If a compress reaches the tightest scale, compress goes
    // insensitive and expand stays usable. An unset hook counts as the limit.
    app->SetCommandSensitiveInWindow(
        nullptr, CMD_TIMECOMPRESS,
        Hooks().canCompressTimeScale && Hooks().canCompressTimeScale());
    app->SetCommandSensitiveInWindow(nullptr, CMD_TIMEEXPAND, true);
  } else {
    app->SetCommandSensitiveInWindow(nullptr, CMD_TIMEEXPAND,
                                     Hooks().canExpandTimeScale && Hooks().canExpandTimeScale());
    app->SetCommandSensitiveInWindow(nullptr, CMD_TIMECOMPRESS, true);
  }
}

// Ties a command id to its handler.
struct Row {
  uint32_t command;
  Handler handler;
};

// Many ids share a handler, which then switches on the id again. A new command for a shared
// handler therefore needs a row here and a case in the handler: without the row it is not found,
// and without the case it usually falls into a default that does nothing.
const Row kRows[] = {
    {CMD_ABBOOKMARKENTRY, SelectionCommand},
    {CMD_ABCLOSEALLFOLDERS, AddrBookCommand},
    {CMD_ABCOLUMNS, AddrBookCommand},
    {CMD_ABFOLDERS, AddrBookCommand},
    {CMD_ABGOTONEXTBOOKMARK, AddrBookCommand},
    {CMD_ABOPENALLFOLDERS, AddrBookCommand},
    {CMD_ABUNBOOKMARKENTRY, SelectionCommand},
    {CMD_ABSORT, AddrBookCommand},
    {CMD_ABTOGGLEDETAILS, AddrBookCommand},
    {CMD_ACCESSRIGHTS, Dialog},
    {CMD_AGENDAPREFS, Dialog},
    {CMD_DATEBACK, AgendaCommand},
    {CMD_CHANGEGROUP, ChangeGroup},
    {CMD_CHANGEPASSWORD, Dialog},
    {CMD_CLOSEWINDOW, CloseWindow},
    {CMD_COLORS, Dialog},
    {CMD_CONTEXT, Help},
    {CMD_CONTEXTHELPMODE, ContextHelp},
    {CMD_COPY, WindowCommand},
    {CMD_CUT, WindowCommand},
    {CMD_DECREASESPACING, AgendaCommand},
    {CMD_DEICONIFYALL, IconifyAll},
    {CMD_DELETEADDRESSBOOK, DeleteAddressBook},
    {CMD_DELETESELECTION, SelectionCommand},
    {CMD_DOWNLOADDATABASE, Dialog},
    {CMD_DUPLICATESELECTION, SelectionCommand},
    {CMD_EDITADDRESSBOOK, EditAddressBook},
    {CMD_EDITSELECTION, SelectionCommand},
    {CMD_ENTRYDEFAULTS, Dialog},
    {CMD_EXIT, Exit},
    {CMD_EXPORTDATA, Dialog},
    {CMD_FASTBACK, AgendaCommand},
    {CMD_FASTFORWARD, AgendaCommand},
    {CMD_FINDENTRY, FindEntry},
    {CMD_FORWARD, AgendaCommand},
    {CMD_GENERALPREFS, Dialog},
    {CMD_GROUPAGENDA, OpenGroupAgenda},
    {CMD_GROUPAGENDADESIGNATE, OpenDesignate},
    {CMD_HELPOVERVIEW, WindowCommand},
    {CMD_HOLIDAYS, Dialog},
    {CMD_ICONIFYALL, IconifyAll},
    {CMD_IMPORTDATA, Dialog},
    {CMD_INCREASESPACING, AgendaCommand},
    {CMD_INDEX, Help},
    {CMD_INTRAYPREFS, Dialog},
    {CMD_KEYBOARD, Help},
    {CMD_LAUNCHMAIL, Dialog},
    {CMD_MANAGEGROUPS, Dialog},
    {CMD_NEWADDRESSBOOK, NewAddressBook},
    {CMD_NEWADDRESSBOOKENTRY, AddrBookCommand},
    {CMD_NEWDAYEVENT, AgendaCommand},
    {CMD_NEWEVENT, AgendaCommand},
    {CMD_NEWNOTE, AgendaCommand},
    {CMD_NEWTASK, WindowCommand},
    {CMD_OFFLINEPREFS, Dialog},
    {CMD_OPENADDRESSBOOK, OpenAddressBook},
    {CMD_OPENANAGENDA, OpenAnAgenda},
    {CMD_OPENINTRAY, OpenIntray},
    {CMD_OPENTASKS, OpenTasks},
    {CMD_OPENTASKSDESIGNATE, OpenDesignate},
    {CMD_OVERVIEW, Help},
    {CMD_PASTE, WindowCommand},
    {CMD_POPUPREPLYWILLATT, SelectionCommand},
    {CMD_POPUPREPLYWILLNOT, SelectionCommand},
    {CMD_POPUPREPLAYWILLCONFIRM, SelectionCommand},
    {CMD_POPUPSENDMAIL, SendMail},
    {CMD_PRINT, WindowCommand},
    {CMD_PRINTSELECTION, SelectionCommand},
    {CMD_PRODUCTINFO, Dialog},
    {CMD_REFRESH, Refresh},
    {CMD_REMOVEFILTER, AddrBookCommand},
    {CMD_RESCHEDULESELECTION, SelectionCommand},
    {CMD_RESTOREGRID, AgendaCommand},
    {CMD_SCHEDULING, Dialog},
    {CMD_SEARCHDIRECTORY, Dialog},
    {CMD_SELECTDATE, AgendaCommand},
    {CMD_SETFILTER, AddrBookCommand},
    {CMD_SHOWACTIVETASKS, TaskCommand},
    {CMD_SHOWALLTASKS, TaskCommand},
    {CMD_SHOWCOMPLETETASKS, TaskCommand},
    {CMD_SHOWINCOMPLETETASKS, TaskCommand},
    {CMD_SORTBYCOMPLETIONLEVEL, TaskCommand},
    {CMD_SORTBYDESCRIPTION, TaskCommand},
    {CMD_SORTBYDUEDATE, TaskCommand},
    {CMD_SORTBYSTARTDATE, TaskCommand},
    {CMD_SORTBYPRIORITY, TaskCommand},
    {CMD_TIMECOMPRESS, TimeScale},
    {CMD_TIMEEXPAND, TimeScale},
    {CMD_TODAY, AgendaCommand},
    {CMD_TOGGLEADDRESSINGAREA, EventCommand},
    {CMD_TOGGLEDATEANDTIME, EventCommand},
    {CMD_TOGGLEDATESLIST, EventCommand},
    {CMD_TOGGLEICONS, ToggleIcons},
    {CMD_TOGGLEMAINTOOLBAR, WindowCommand},
    {CMD_TOGGLENAVIGATIONTOOLBAR, AgendaCommand},
    {CMD_TOGGLEREMINDERS, ToggleReminders},
    {CMD_HIDESTATUSBAR, WindowCommand},
    {CMD_TUTORIAL, Help},
    {CMD_UPLOADDATABASE, Dialog},
    {CMD_USERINFO, Dialog},
    {CMD_USINGHELP, Help},
    {CMD_VIEWDAY, AgendaCommand},
    {CMD_VIEWWEEK, AgendaCommand},
    {CMD_VIEWMONTH, AgendaCommand},
    {CMD_WORKOFFLINE, WorkOffline},
    {CMD_WHEREIS, Dialog},
    {CMD_TASKCOMPLETE, SelectionCommand},
    {CMD_TASKINCOMPLETE, SelectionCommand},
    {CMD_WINEVENTATTACH, EventCommand},
    {CMD_WINEVENTDELETE, EventCommand},
    {CMD_WINEVENTNEWMSG, EventCommand},
    {CMD_WINEVENTSHOWATTACHMENTS, EventCommand},
    {CMD_WINEVENTSHOWATTENDEES, EventCommand},
    {CMD_WINEVENTSHOWOPTIONS, EventCommand},
    {CMD_WINEVENTSEND, EventCommand},
    {CMD_WINEVENTRESOURCES, EventCommand},
};

}  // namespace

// Searches the table from the top, so the order of the rows does not matter as long as each id
// appears once; with a repeated id the first row would win. Answers null for an id without a row,
// which the caller must test before calling.
Handler FindBuiltinCommand(uint32_t command) {
  for (const Row& row : kRows)
    if (row.command == command) return row.handler;
  return nullptr;
}

}  // namespace CExecute

// Asks the hooks about both directions, unlike the TimeScale handler, because after a preferences
// change it is not known which way the scale moved. An unset hook leaves its command insensitive.
void CApplication::UpdateTimeScaleCommands() {
  CommandHooks& hooks = CommandHooks::Get();
  SetCommandSensitiveInWindow(nullptr, CMD_TIMECOMPRESS,
                              hooks.canCompressTimeScale && hooks.canCompressTimeScale());
  SetCommandSensitiveInWindow(nullptr, CMD_TIMEEXPAND,
                              hooks.canExpandTimeScale && hooks.canExpandTimeScale());
}

// Sets only the on or off state of the toggle from the current preference; the label text is set
// by the ToggleIcons handler.
void CApplication::UpdateToggleIconsCommand() {
  CommandHooks& hooks = CommandHooks::Get();
  SetCommandToggleInWindow(nullptr, CMD_TOGGLEICONS, hooks.getShowIcons && hooks.getShowIcons());
}

// Reads the flag that the ToggleReminders handler flips, so there is no second copy in the
// application to keep in step.
bool CApplication::AreRemindersOn() const { return CWindowListSession::Get().remindersOn; }
