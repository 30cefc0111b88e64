// The window broadcaster: the open windows, their lists and the saving
// step at exit.
#include "app/CApplication.h"
#include "foundation/CMotifProfile.h"
#include "ui/CWindow.h"
#include "ui/Commands.h"

namespace {

void UpdateCloseWindow(CApplication* app) {
  app->SetCommandSensitiveInWindow(nullptr, CMD_CLOSEWINDOW,
                                   CWindow::GetWindowCount() >= 2);
}

}  // namespace

void CApplication::RegisterWindow(CWindow* window, Widget pulldown) {
  if (window == nullptr) return;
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
  m_windowBroadcaster.RemoveListener(window);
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
