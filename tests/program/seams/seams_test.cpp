// Every seam of the program as its own installers leave it: InstallHooks
// runs as main runs it, then each hook of the hook sets, each hook and
// factory behind a setter and each dialog code of the chained dialog hook
// must be filled. A seam that stays empty on purpose is listed apart with
// the reason, so that a new empty one names itself in the failure.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "addressbook/CAddrBookPrintHooks.h"
#include "addressbook/core/KDR_ABMailHooks.h"
#include "app/CSignIn.h"
#include "app/CStartupHooks.h"
#include "app/CommandHooks.h"
#include "program/InstallHooks.h"
#include "data/KDR_PrefsFormats.h"
#include "editors/CEventWindowHooks.h"
#include "entries/CEntryListHooks.h"
#include "exchange/CTransferPages.h"
#include "groups/CConflictFound.h"
#include "offline/COfflinePrefs.h"
#include "offline/CUploadConflict.h"
#include "people/CNameCtrl.h"
#include "people/PeopleDialogSupport.h"
#include "print/dialogs/CDefaultPrint.h"
#include "scheduling/core/KDR_MailMsgDlog.h"
#include "ui/CDatabaseHooks.h"
#include "ui/CPrintHooks.h"
#include "views/motif/CAgendaFrame.h"
#include "views/motif/CAgendaHooks.h"
#include "views/motif/CGroupWindow.h"
#include "views/motif/CMonthView.h"

namespace {

struct Seam {
  const char* name;
  std::function<bool()> filled;
};

#define MEMBER(set, member) \
  Seam { #set "." #member, [] { return static_cast<bool>(set.member); } }
#define GETTER(getter) \
  Seam { #getter, [] { return static_cast<bool>(getter()); } }

// Seams that stay empty in the program, each with what says so.
const std::set<std::string> kEmptyByDesign = {
    // "Override. The splash window's text": without it the application
    // object writes the splash text itself.
    "CommandHooks::Get().setSplashText",
    // "Override. The users who granted the signed-on user designate
    // rights": without it the application reads the rights itself.
    "CommandHooks::Get().getDesignateGrantors",
    // Change Group acts in a group window only, through the group window's
    // own hook; an agenda window leaves the command dimmed.
    "GetAgendaHooks().changeGroup",
    // The event window's conflict details: "the logic does not call it".
    "CEventWindowHooks::Get().conflictDetails",
};

std::vector<Seam> AllSeams() {
  return {
      // The commands' hooks.
      MEMBER(CommandHooks::Get(), openAgendaWindow),
      MEMBER(CommandHooks::Get(), openIntrayWindow),
      MEMBER(CommandHooks::Get(), openTaskWindow),
      MEMBER(CommandHooks::Get(), openGroupWindow),
      MEMBER(CommandHooks::Get(), openAddrBookWindow),
      MEMBER(CommandHooks::Get(), windowOperation),
      MEMBER(CommandHooks::Get(), viewOperation),
      MEMBER(CommandHooks::Get(), goToDate),
      MEMBER(CommandHooks::Get(), showEntryInAnyView),
      MEMBER(CommandHooks::Get(), isOwnFrameShown),
      MEMBER(CommandHooks::Get(), startSessionFrames),
      MEMBER(CommandHooks::Get(), stopSessionFrames),
      MEMBER(CommandHooks::Get(), setReminderTimer),
      MEMBER(CommandHooks::Get(), askUploadOfflineChanges),
      MEMBER(CommandHooks::Get(), setSplashText),
      MEMBER(CommandHooks::Get(), getRefreshPrefs),
      MEMBER(CommandHooks::Get(), getShowIcons),
      MEMBER(CommandHooks::Get(), setShowIcons),
      MEMBER(CommandHooks::Get(), stepTimeScale),
      MEMBER(CommandHooks::Get(), canCompressTimeScale),
      MEMBER(CommandHooks::Get(), canExpandTimeScale),
      MEMBER(CommandHooks::Get(), hasMailApp),
      MEMBER(CommandHooks::Get(), showHelp),
      MEMBER(CommandHooks::Get(), runDialog),
      MEMBER(CommandHooks::Get(), openAgendaOrTask),
      MEMBER(CommandHooks::Get(), openGroupOrDesignate),
      MEMBER(CommandHooks::Get(), splitUninvitable),
      MEMBER(CommandHooks::Get(), showUsers),
      MEMBER(CommandHooks::Get(), getDesignateGrantors),
      MEMBER(CommandHooks::Get(), selectDesignate),
      MEMBER(CommandHooks::Get(), chooseAddressBook),
      MEMBER(CommandHooks::Get(), addressBookInfo),
      // The start-up.
      MEMBER(CStartupHooks::Get(), registerAgendaViewActions),
      MEMBER(CStartupHooks::Get(), registerNameCtrlActions),
      MEMBER(CStartupHooks::Get(), registerHolidaysActions),
      MEMBER(CStartupHooks::Get(), createEditorManager),
      MEMBER(CStartupHooks::Get(), loadAddrBookPrefs),
      MEMBER(CStartupHooks::Get(), loadGeneralPrefs),
      MEMBER(CStartupHooks::Get(), loadOfflinePrefs),
      MEMBER(CStartupHooks::Get(), loadIntrayPrefs),
      MEMBER(CStartupHooks::Get(), loadAgendaPrefs),
      MEMBER(CStartupHooks::Get(), loadEntryDefaults),
      MEMBER(CStartupHooks::Get(), loadWorkingHours),
      // The data layer's dialogs.
      MEMBER(CDatabaseHooks::Get(), runDownload),
      MEMBER(CDatabaseHooks::Get(), runUpload),
      MEMBER(CDatabaseHooks::Get(), askConflicts),
      MEMBER(CDatabaseHooks::Get(), runChangePassword),
      MEMBER(CDatabaseHooks::Get(), chooseNode),
      MEMBER(CDatabaseHooks::Get(), showUsers),
      MEMBER(CDatabaseHooks::Get(), runUploadReconcile),
      MEMBER(CDatabaseHooks::Get(), runUploadConflict),
      MEMBER(CDatabaseHooks::Get(), runReSignIn),
      MEMBER(CDatabaseHooks::Get(), runOfflineFileAlert),
      MEMBER(CDatabaseHooks::Get(), storeOfflinePrefs),
      MEMBER(CDatabaseHooks::Get(), createEventEditor),
      // The event window.
      MEMBER(CEventWindowHooks::Get(), searchMany),
      MEMBER(CEventWindowHooks::Get(), selectGroup),
      MEMBER(CEventWindowHooks::Get(), showUsers),
      MEMBER(CEventWindowHooks::Get(), notifyEntryChange),
      MEMBER(CEventWindowHooks::Get(), mailMessage),
      MEMBER(CEventWindowHooks::Get(), conflictDetails),
      MEMBER(CEventWindowHooks::Get(), checkConflicts),
      MEMBER(CEventWindowHooks::Get(), availableRooms),
      MEMBER(CEventWindowHooks::Get(), repeatingDates),
      MEMBER(CEventWindowHooks::Get(), suggestTime),
      // The note lists, task lists and the in-tray.
      MEMBER(CEntryListHooks::Get(), openEntry),
      MEMBER(CEntryListHooks::Get(), editTask),
      MEMBER(CEntryListHooks::Get(), operateOnEntry),
      MEMBER(CEntryListHooks::Get(), operateOnNote),
      MEMBER(CEntryListHooks::Get(), print),
      MEMBER(CEntryListHooks::Get(), mailEntryChange),
      MEMBER(CEntryListHooks::Get(), showUninvitable),
      MEMBER(CEntryListHooks::Get(), suggestTime),
      MEMBER(CEntryListHooks::Get(), askDeleteInstances),
      MEMBER(CEntryListHooks::Get(), deleteInstances),
      MEMBER(CEntryListHooks::Get(), chooseInstancesToDelete),
      MEMBER(CEntryListHooks::Get(), deleteInstanceList),
      MEMBER(CEntryListHooks::Get(), notifyInstancesChange),
      MEMBER(CEntryListHooks::Get(), printInTray),
      // The agenda views.
      MEMBER(GetAgendaHooks(), newEntry),
      MEMBER(GetAgendaHooks(), openSelection),
      MEMBER(GetAgendaHooks(), deleteSelection),
      MEMBER(GetAgendaHooks(), duplicateSelection),
      MEMBER(GetAgendaHooks(), rescheduleSelection),
      MEMBER(GetAgendaHooks(), printSelection),
      MEMBER(GetAgendaHooks(), newTask),
      MEMBER(GetAgendaHooks(), print),
      MEMBER(GetAgendaHooks(), changeGroup),
      // People, printing and the address book.
      MEMBER(PeopleHooks::Get(), showHelp),
      MEMBER(CPrintHooks::Get(), printItems),
      MEMBER(CAddrBookPrintHooks::Get(), printView),
      MEMBER(CAddrBookPrintHooks::Get(), printEntries),
      MEMBER(KDR_ABMailHooks::Get(), askToSendMail),
      MEMBER(KDR_ABMailHooks::Get(), getChangeSubject),
      MEMBER(KDR_ABMailHooks::Get(), sendMail),
      // Hooks and factories behind setters.
      GETTER(CSignIn::GetSearchUserHook),
      GETTER(CSignIn::GetLocalConfigHook),
      GETTER(CNameCtrl::GetSelectNameHook),
      GETTER(CNameCtrl::GetChooseGroupHook),
      GETTER(CNameCtrl::GetHelpHook),
      GETTER(CConflictFound::GetDetailsRunner),
      GETTER(CGroupWindow::GetChangeGroupHook),
      GETTER(CAgendaFrame::GetMonthFactory),
      GETTER(CAgendaFrame::GetNoteAreaFactory),
      GETTER(CAgendaFrame::GetTaskAreaFactory),
      GETTER(CMonthView::GetCellListFactory),
      GETTER(CDefaultPrint::GetPreviewHook),
      GETTER(CDefaultPrint::GetOptionsHook),
      GETTER(COPPagePeople::GetSearchManyHook),
      GETTER(COPPagePeople::GetSelectGroupHook),
      GETTER(CUploadConflict::GetMoveHook),
      GETTER(CUploadConflict::GetDeleteHook),
      GETTER(CExportCalendar::GetSearchHook),
      GETTER(CExportCalendar::GetGroupHook),
      GETTER(KDR_GetPrefsFormats),
      Seam{"KDR_MailMsgDlog::s_askQuestion",
           [] { return static_cast<bool>(KDR_MailMsgDlog::s_askQuestion); }},
  };
}

void InstallOnce() {
  static bool done = false;
  if (!done) InstallHooks();
  done = true;
}

TEST(Seams, EveryHookSetterAndFactoryIsFilledByTheProgramsInstallers) {
  InstallOnce();
  std::vector<std::string> empty, filledButListedEmpty;
  for (const Seam& seam : AllSeams()) {
    const bool filled = seam.filled();
    if (kEmptyByDesign.count(seam.name) != 0) {
      if (filled) filledButListedEmpty.push_back(seam.name);
    } else if (!filled) {
      empty.push_back(seam.name);
    }
  }
  std::string names;
  for (const std::string& n : empty)
    names += "\n  " + n;
  EXPECT_TRUE(empty.empty()) << "empty after the program's installers:" << names;
  names.clear();
  for (const std::string& n : filledButListedEmpty) names += "\n  " + n;
  EXPECT_TRUE(filledButListedEmpty.empty()) << "filled, but listed as empty by design:" << names;
}

// --- The dialog codes of the chained dialog hook ------------------------------------------------

// Whether the chain answers `dialog`, found in a child process of its own:
// the bottom of the chain ends the child with status 3; a dialog's modal
// loop runs the child's timer, which ends it with 0; a dialog that returns
// at once, or fails without a database, also answered.
bool Answers(CommandDialog dialog) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    int argc = 1;
    char name[] = "QuorvaneCalendar";
    char* argv[] = {name, nullptr};
    XtAppContext context = nullptr;
    Widget top = XtVaAppInitialize(&context, "QuorvaneCalendar", nullptr, 0, &argc, argv, nullptr,
                                   XtNwidth, 10, XtNheight, 10, nullptr);
    CommandHooks::Get().Clear();
    CommandHooks::Get().runDialog = [](CommandDialog, Widget, CWindow*) -> bool { _exit(3); };
    InstallHooks();
    XtRealizeWidget(top);
    XtAppAddTimeOut(context, 1500, [](XtPointer, XtIntervalId*) { _exit(0); }, nullptr);
    CommandHooks::Get().runDialog(dialog, top, nullptr);
    _exit(0);
  }
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return true;  // still in something of its own: answered
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 3);
}

TEST(Seams, EveryDialogCodeIsAnsweredByTheProgramsInstallers) {
  struct Code {
    CommandDialog dialog;
    const char* name;
  } codes[] = {
      {CommandDialog::kAccessRights, "kAccessRights"},
      {CommandDialog::kAgendaPrefs, "kAgendaPrefs"},
      {CommandDialog::kChangePassword, "kChangePassword"},
      {CommandDialog::kColors, "kColors"},
      {CommandDialog::kEntryDefaults, "kEntryDefaults"},
      {CommandDialog::kGeneralPrefs, "kGeneralPrefs"},
      {CommandDialog::kHolidays, "kHolidays"},
      {CommandDialog::kIntrayPrefs, "kIntrayPrefs"},
      {CommandDialog::kScheduling, "kScheduling"},
      {CommandDialog::kOfflinePrefs, "kOfflinePrefs"},
      {CommandDialog::kManageGroups, "kManageGroups"},
      {CommandDialog::kWhereIs, "kWhereIs"},
      {CommandDialog::kSearchDirectory, "kSearchDirectory"},
      {CommandDialog::kUserInfo, "kUserInfo"},
      {CommandDialog::kExportData, "kExportData"},
      {CommandDialog::kImportData, "kImportData"},
      {CommandDialog::kLaunchMail, "kLaunchMail"},
      {CommandDialog::kDownload, "kDownload"},
      {CommandDialog::kSendMail, "kSendMail"},
      // kProductInfo is not listed: Help, Product Information runs the
      // About dialog itself and never asks the hook.
  };
  std::string unanswered;
  for (const Code& c : codes)
    if (!Answers(c.dialog)) unanswered += std::string("\n  CommandDialog::") + c.name;
  EXPECT_TRUE(unanswered.empty()) << "no installer answers:" << unanswered;
}

}  // namespace
