// Exit, the closing of one window and the switch between server and local
// store.
#include <X11/Intrinsic.h>

#include "app/CApplication.h"
#include "app/CExecuteCommands.h"
#include "app/CWindowListSession.h"
#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "ui/CAlert.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"

namespace {

// The local store belongs to another user.
constexpr uint32_t kStoreOfAnotherUser = 0x13668;
// A failure already shown, or a choice the user cancelled.
const char kModule[] = "CMenu";
constexpr int kSwitchLabel = 20;

void FlushDisplay() {
  Widget shell = CWindowCore::GetActiveShell();
  if (shell == nullptr) return;
  XFlush(XtDisplay(shell));
  XSync(XtDisplay(shell), True);
}

// A failure of the switch, reported unless already shown.
void ReportSwitchFailure(int kind) {
  if (kind == KDR_EXCEPT_SERVICE) {
    if (KDR_Except::s_code != KDR_CODE_CANCELLED)
      ReportError(kModule, kSwitchLabel, KDR_Except::s_code);
  } else {
    ReportInternalError(kModule, kSwitchLabel);
  }
}

// One hold on reminder pop-ups, released once whichever way the command
// ends: normally, after a failure it reported, or by a failure that goes on
// to the caller (a lost connection is thrown on after its report).
class ReminderHold {
 public:
  explicit ReminderHold(KDR_Database* database) : database_(database) {}
  ~ReminderHold() {
    if (held_) database_->HoldReminders(1);
  }
  ReminderHold(const ReminderHold&) = delete;
  ReminderHold& operator=(const ReminderHold&) = delete;
  void Take() {
    if (held_) return;
    database_->HoldReminders(0);
    held_ = true;
  }

 private:
  KDR_Database* database_;
  bool held_ = false;
};

}  // namespace

namespace CExecute {

void Exit(CApplication* app, uint32_t, CWindow* window, Widget) {
  if (window != nullptr && window->GetAddrBookWindow() != nullptr) {
    CommandHooks& hooks = CommandHooks::Get();
    if (hooks.windowOperation)
      hooks.windowOperation(window->GetAddrBookWindow(), WindowOp::kABCommitDetails, 0);
  }
  app->ExitApplication();
}

void CloseWindow(CApplication*, uint32_t, CWindow* window, Widget) {
  if (window == nullptr) return;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database != nullptr) {
    database->HoldRefresh(0);
    database->HoldReminders(0);
  }
  window->DeleteWindow();
  if (database != nullptr) {
    database->HoldRefresh(1);
    database->HoldReminders(1);
  }
}

void WorkOffline(CApplication* app, uint32_t, CWindow*, Widget) { app->ToggleWorkOffline(); }

}  // namespace CExecute

void CApplication::ExitApplication() {
  SaveWindowPositions();
  FlushDisplay();
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database != nullptr && database->IsOnlineAsPerson()) {
    try {
      database->DownloadOnExit();
    } catch (int kind) {
      // The download reports its own failures; the exit goes on.
      (void)kind;
    }
  }
  Exit(1);
}

// The windows are saved and closed and the session switched; once it has
// switched, the nodes are read on a server and the changes made off-line
// are offered for upload; then the windows are reopened on the new
// session, also after the refusal of another user's store. Any other
// failure is reported and the windows stay closed. The reminder hold taken
// for the switch is released on every way out.
void CApplication::ToggleWorkOffline() {
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return;
  ReminderHold hold(database);
  try {
    SaveWindowPositions();
    FlushDisplay();
    if (AreRemindersOn()) hold.Take();
    // The address book's session follows the switch: closed before it,
    // opened again for the mode the switch leaves (off-line shared).
    database->ABCloseSession();
    bool switched = true;
    try {
      database->SwitchOnlineOffline(database->IsOnline());
    } catch (int kind) {
      if (kind != KDR_EXCEPT_SERVICE || KDR_Except::s_code != kStoreOfAnotherUser) throw;
      switched = false;
      VELAPI_xItemId owner{};
      KDR_String host, name;
      database->LocalStoreOwnerGet(owner, host, name);
      KDR_String text;
      text.FormatMessage(22392, name.GetBuffer(), host.GetBuffer());
      CAlert::ShowError(CWindowCore::GetActiveShell(), text, 1131);
    }
    database->ABOpenForCalendarSession();
    if (switched) {
      if (database->IsOnline()) database->NodeListLoad();
      CommandHooks& hooks = CommandHooks::Get();
      if (hooks.askUploadOfflineChanges)
        hooks.askUploadOfflineChanges();
      else
        AskUploadOfflineChanges();
    }
    RestoreWindows(false);
  } catch (int kind) {
    ReportSwitchFailure(kind);
  }
}
