// The window broadcaster: the open windows, their lists, the window limit,
// the session's timers and the saving step at exit.
#include "app/CApplication.h"
#include "app/CWindowListSession.h"
#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "ui/CAlert.h"
#include "ui/CStatusBar.h"
#include "ui/CTimeOut.h"
#include "ui/CTimer.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"
#include "ui/Commands.h"

namespace {

// Close Window needs at least two windows: a count of 1 turns the command off, 2 turns it on. The
// count comes from CWindow and not from the broadcaster's listeners, which the window limit uses.
void UpdateCloseWindow(CApplication* app) {
  app->SetCommandSensitiveInWindow(nullptr, CMD_CLOSEWINDOW,
                                   CWindow::GetWindowCount() >= 2);
}

constexpr uint32_t kDefaultMaxWindows = 7;
constexpr unsigned long kRefreshOffMs = 15ul * 60ul * 1000ul;

void RefreshTimerCallback(XtPointer, XtIntervalId*) {
  // An Xt timeout fires once and its id is then dead. Clearing it first keeps ArmRefreshTimer from
  // removing an id that is no longer valid.
  CWindowListSession::Get().refreshTimer = 0;
  if (CApplication* app = CApplication::GetApplication()) app->ArmRefreshTimer(false);
}

}  // namespace

// One session record, built on first use, is shared by the timers, the in-tray pointer and the
// start-up code.
CWindowListSession& CWindowListSession::Get() {
  static CWindowListSession session;
  return session;
}


void CApplication::RegisterWindow(CWindow* window, Widget pulldown) {
  if (window == nullptr) return;
  // The window joins before the messages go out, so it is among the listeners they are sent to.
  m_windowBroadcaster.AddListener(window);
  if (pulldown != nullptr)
    m_windowBroadcaster.BroadcastMessage(kWinMsgListFor,
                                         reinterpret_cast<uintptr_t>(pulldown));
  m_windowBroadcaster.BroadcastMessage(kWinMsgAdded,
                                       reinterpret_cast<uintptr_t>(window));
  UpdateCloseWindow(this);
}

void CApplication::UnregisterWindow(CWindow* window) {
  if (window == nullptr) return;
  // The window leaves first, so the removal message goes to the remaining windows and not to the
  // one going away. The message still carries its address, which serves to identify it.
  m_windowBroadcaster.RemoveListener(window);
  // An in-tray window that goes away is forgotten, whether or not it
  // clears itself.
  if (window == CWindowListSession::Get().intrayWindow) ClearIntrayWindow();
  m_windowBroadcaster.BroadcastMessage(kWinMsgRemoved,
                                       reinterpret_cast<uintptr_t>(window));
  UpdateCloseWindow(this);
}

void CApplication::WindowTitleChanged(CWindow* window) {
  m_windowBroadcaster.BroadcastMessage(kWinMsgRetitled,
                                       reinterpret_cast<uintptr_t>(window));
}

void CApplication::BroadcastToWindows(uint32_t message, uintptr_t param) {
  m_windowBroadcaster.BroadcastMessage(message, param);
}

uint32_t CApplication::GetRegisteredWindowCount() {
  return m_windowBroadcaster.GetListenerCount();
}

// The timers and session frames stop before any window is told to close. Both counts are reset
// ahead of the save message, so the reset cannot overwrite what a window stores in answer to it,
// and saving comes before closing while the windows still exist.
void CApplication::SaveWindowPositions() {
  StopSessionServices();
  if (m_profile != nullptr) {
    m_profile->SetSection("Frame Pos (Motif)");
    m_profile->SetUShort("Count", 0);
    m_profile->SetSection("ABDETAILS");
    m_profile->SetUShort("Count", 0);
  }
  m_windowBroadcaster.BroadcastMessage(kWinMsgSave, 0);
  m_windowBroadcaster.BroadcastMessage(kWinMsgClose, 0);
}

// Returns true when no further window may be opened. Without a database the maximum is 7: six
// registered windows give false, seven give true.
bool CApplication::CheckWindowLimit(bool tell) {
  KDR_Database* database = KDR_Database::GetDatabase();
  uint32_t maximum = database != nullptr ? database->GetMaxWinOpen() : kDefaultMaxWindows;
  // At or above: windows opened without the test never lift the limit.
  if (GetRegisteredWindowCount() < maximum) return false;
  if (tell) CAlert::ShowError(CWindowCore::GetActiveShell(), 4515, 1131);
  return true;
}

// Arms the timer for one interval, and its callback calls back here with first false, which keeps
// the cycle going. The preferences are read again on each pass, so a changed setting takes effect
// at the next one. The first call just arms the timer and reloads nothing.
void CApplication::ArmRefreshTimer(bool first) {
  CWindowListSession& session = CWindowListSession::Get();
  bool autoRefresh = false;
  uint16_t minutes = 0;
  CommandHooks& hooks = CommandHooks::Get();
  if (hooks.getRefreshPrefs) hooks.getRefreshPrefs(autoRefresh, minutes);
  if (!first && autoRefresh) {
    KDR_Database* database = KDR_Database::GetDatabase();
    if (database != nullptr && database->GetSharedData() != nullptr)
      database->GetSharedData()->ReloadAll();
  }
  // Five minutes give 300000 ms. With refreshing off, or with minutes at 0, the timer still runs
  // at 900000 ms, so that a later change of the preference is noticed.
  unsigned long interval =
      autoRefresh && minutes != 0 ? static_cast<unsigned long>(minutes) * 60000ul : kRefreshOffMs;
  // A timer still pending is removed before its id is overwritten; otherwise two cycles would run
  // side by side.
  if (session.refreshTimer != 0) CTimeOut::Remove(session.refreshTimer);
  session.refreshIntervalMs = interval;
  session.refreshTimer = CTimeOut::Add(m_appContext, interval, RefreshTimerCallback, nullptr);
}

bool CApplication::IsRefreshTimerArmed() const {
  return CWindowListSession::Get().refreshTimer != 0;
}

// May be called again without harm to the state kept here: ids and pointers are cleared once
// released, and deleting a null timer does nothing.
void CApplication::StopSessionServices() {
  CWindowListSession& session = CWindowListSession::Get();
  if (session.refreshTimer != 0) {
    CTimeOut::Remove(session.refreshTimer);
    session.refreshTimer = 0;
  }
  CStatusBar::StopClock();
  if (session.framesStarted) {
    // Cleared before the hook runs, so a nested call does not stop the frames a second time.
    session.framesStarted = false;
    CommandHooks& hooks = CommandHooks::Get();
    if (hooks.stopSessionFrames) hooks.stopSessionFrames();
  }
  delete session.itemListTimer;
  session.itemListTimer = nullptr;
}

CWindow* CApplication::GetIntrayWindow() const {
  return CWindowListSession::Get().intrayWindow;
}

void CApplication::ClearIntrayWindow() { CWindowListSession::Get().intrayWindow = nullptr; }
