/*
 * Connects the in-tray window, the reminder and new-entries frames and the status bar's check to
 * the program's hook table. The two frames live in file-level pointers: startSessionFrames makes
 * them, StopFrames deletes them and sets the pointers back to null, and the accessors and the
 * timer hook read them, so null there means there is no frame. The window and view operations are
 * chained to the hook set before, so the hook installed last is asked first.
 */
#include "entries/InstallIntrayHooks.h"

#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "entries/CIntrayWindow.h"
#include "entries/CReminderWindow.h"
#include "entries/core/KDR_NewEntriesView.h"
#include "ui/CStatusBar.h"
#include "ui/CWindow.h"
#include "views/core/CAgendaObject.h"

namespace {
CReminderFrame* g_reminders = nullptr;
CNewEntriesFrame* g_newEntries = nullptr;

class NewEntriesServices : public CStatusBarServices {
 public:
  void RunNewEntriesCheck() override { KDR_NewEntriesView::CheckNow(); }
};

void StopFrames() {
  delete g_reminders;
  g_reminders = nullptr;
  delete g_newEntries;
  g_newEntries = nullptr;
}
}  // namespace

CReminderFrame* GetReminderFrame() { return g_reminders; }
CNewEntriesFrame* GetNewEntriesFrame() { return g_newEntries; }

void InstallIntrayHooks() {
  CommandHooks& hooks = CommandHooks::Get();
  hooks.openIntrayWindow = [](const WindowOpenArgs& args) -> CWindow* {
    try {
      return new CIntrayWindow("CIntrayWindow", args.iconic, args.show, args.rect);
    } catch (int) {
      return nullptr;
    }
  };
  hooks.startSessionFrames = []() -> bool {
    KDR_Database* db = KDR_Database::GetDatabase();
    if (db == nullptr) return false;
    // Frames left from an earlier start go first, so a second start neither leaks nor doubles
    // them.
    StopFrames();
    try {
      g_reminders = new CReminderFrame(db, db->GetItemId());
      g_reminders->Open();
      VELAPI_xItemId self = {0, 0};
      db->SessionItemIdGet(self);
      g_newEntries = new CNewEntriesFrame(db, self);
      g_newEntries->Open();
      g_newEntries->CheckNowIfView();
    } catch (int) {
      return false;
    }
    return true;
  };
  hooks.stopSessionFrames = [] { StopFrames(); };
  hooks.setReminderTimer = [](bool on) {
    if (g_reminders == nullptr) return;
    if (on) g_reminders->RestartTimer();
    else g_reminders->StopTimer();
  };

  // Taken before the assignment below, which would otherwise overwrite the hook this one falls
  // back on.
  auto windows = hooks.windowOperation;
  hooks.windowOperation = [windows](CWindow* window, WindowOp op, int argument) -> int {
    CIntrayWindow* intray = window != nullptr && CWindow::IsLiveWindow(window)
                                ? dynamic_cast<CIntrayWindow*>(window->GetIntrayWindow())
                                : nullptr;
    if (intray != nullptr && op == WindowOp::kIntrayFindEntry) {
      intray->FindEntry();
      return 0;
    }
    return windows ? windows(window, op, argument) : 0;
  };
  auto views = hooks.viewOperation;
  hooks.viewOperation = [views](CAgendaObjectBase* view, ViewOp op, int first, int second) {
    auto* object = dynamic_cast<CAgendaObject*>(view);
    if (object != nullptr && op == ViewOp::kReply) {
      object->Reply(first, second);
      return;
    }
    if (views) views(view, op, first, second);
  };

  // Static because the status bar is given its address and may use it after this function returns.
  static NewEntriesServices services;
  CStatusBar::SetServices(&services);
}
