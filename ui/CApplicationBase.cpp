/*
 * Keeps a global pointer to the current application object and gives the window and command layer
 * neutral defaults. Construction sets the pointer, GetApplication hands it out and destruction
 * withdraws it. The busy and close-shell broadcasts are turned into BroadcastMessage calls with a
 * message id and one value. The remaining methods do nothing or return an empty answer, so they
 * can be called on an application that does not override them.
 */
#include "ui/CApplicationBase.h"

namespace {
// Null before the first application is built and after the current one is destroyed.
CApplicationBase* g_application = nullptr;
}

CApplicationBase* CApplicationBase::GetApplication() { return g_application; }

// Set before a derived constructor's body runs, so GetApplication already answers there. A later
// object replaces an earlier one.
CApplicationBase::CApplicationBase() { g_application = this; }

CApplicationBase::~CApplicationBase() {
  // An object that has been replaced must not clear its successor's pointer.
  if (g_application == this) g_application = nullptr;
}

void CApplicationBase::BroadcastBusyOn() { BroadcastMessage(kAppMsgBusyOn, 0); }

void CApplicationBase::BroadcastBusyOff() {
  BroadcastMessage(kAppMsgBusyOff, 0);
}

void CApplicationBase::BroadcastCloseShell(Widget shell) {
  // The widget pointer travels as an integer, so a receiver has to cast it back to Widget.
  BroadcastMessage(kAppMsgCloseShell, reinterpret_cast<uintptr_t>(shell));
}

// The window and command layer; the application overrides it.
void CApplicationBase::RegisterWindow(CWindow*, Widget) {}
void CApplicationBase::UnregisterWindow(CWindow*) {}
void CApplicationBase::WindowTitleChanged(CWindow*) {}
void CApplicationBase::BroadcastToWindows(uint32_t, uintptr_t) {}
uint32_t CApplicationBase::GetRegisteredWindowCount() { return 0; }
void CApplicationBase::SaveWindowPositions() {}
void CApplicationBase::AddCommandListener(CListener*) {}
void CApplicationBase::RemoveCommandListener(CListener*) {}
void CApplicationBase::SetCommandSensitiveInWindow(CWindow*, uint32_t, bool) {}
void CApplicationBase::SetCommandLabelInWindow(CWindow*, uint32_t,
                                               const KDR_String&, uint32_t) {}
void CApplicationBase::SetCommandToggleInWindow(CWindow*, uint32_t, bool) {}
void CApplicationBase::ShowCommandInWindow(CWindow*, uint32_t, bool,
                                           uint32_t) {}
void CApplicationBase::SetCommandModeInWindow(CWindow*, uint32_t, uint32_t) {}
void CApplicationBase::SetCommandVerbLabel(uint32_t, const KDR_String&,
                                           uint32_t, CWindow*, uint32_t) {}
uint8_t CApplicationBase::QueryCommand(uint32_t, CWindow*) { return 0; }
void CApplicationBase::ProcessCommand(Widget, const char*) {}
void CApplicationBase::ExecuteCommand(uint32_t, Widget) {}
KDR_String CApplicationBase::GetCommandResource(const char*, uint32_t,
                                                Widget) {
  return KDR_String();
}
KDR_String CApplicationBase::GetCommandName(uint32_t) { return KDR_String(); }
uint32_t CApplicationBase::FindCommandByName(const char*) {
  // A lookup without a command table finds nothing, and says so with the marker instead of an id.
  return CMD_NOTFOUND;
}
void CApplicationBase::ShowCommandDocumentation(Widget, uint32_t, bool) {}
void CApplicationBase::ShowCommandHelp(Widget, uint32_t) {}
void CApplicationBase::StartCommandTip(Widget, uint32_t) {}
void CApplicationBase::RemoveCommandTip() {}
