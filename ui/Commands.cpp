/*
 * Passes the command layer's free functions on to the single application object, which is fetched
 * afresh on each call, so this code holds no state. Calls that name no window go through their
 * window forms with null. The Xt callbacks first take the command number out of their client data,
 * then either run the command or ask the application for its documentation, help or tool tip. Key
 * bindings arrive through the action procedure, which passes a command name instead of a number.
 */
#include "ui/Commands.h"

#include "ui/CApplicationBase.h"

namespace {
CApplicationBase* App() { return CApplicationBase::GetApplication(); }
}  // namespace

void AddCommandListener(CListener* listener) {
  if (CApplicationBase* app = App()) app->AddCommandListener(listener);
}

void RemoveCommandListener(CListener* listener) {
  if (CApplicationBase* app = App()) app->RemoveCommandListener(listener);
}

void SetCommandSensitiveInWindow(CWindow* window, uint32_t command,
                                 bool flag) {
  if (CApplicationBase* app = App())
    app->SetCommandSensitiveInWindow(window, command, flag);
}

void SetCommandSensitive(uint32_t command, bool flag) {
  // Null addresses every window, so one call updates them all.
  SetCommandSensitiveInWindow(nullptr, command, flag);
}

void SetCommandLabelInWindow(CWindow* window, uint32_t command,
                             const KDR_String& label, uint32_t targets) {
  if (CApplicationBase* app = App())
    app->SetCommandLabelInWindow(window, command, label, targets);
}

void SetCommandLabel(uint32_t command, const KDR_String& label) {
  SetCommandLabelInWindow(nullptr, command, label, kTargetAll);
}

void SetCommandToggleInWindow(CWindow* window, uint32_t command, bool flag) {
  if (CApplicationBase* app = App())
    app->SetCommandToggleInWindow(window, command, flag);
}

void SetCommandToggle(uint32_t command, bool flag) {
  SetCommandToggleInWindow(nullptr, command, flag);
}

void ShowCommandInWindow(CWindow* window, uint32_t command, bool shown,
                         uint32_t targets) {
  if (CApplicationBase* app = App())
    app->ShowCommandInWindow(window, command, shown, targets);
}

void ShowCommand(uint32_t command, bool shown) {
  ShowCommandInWindow(nullptr, command, shown, kTargetAll);
}

void SetCommandModeInWindow(CWindow* window, uint32_t command,
                            uint32_t mode) {
  if (CApplicationBase* app = App())
    app->SetCommandModeInWindow(window, command, mode);
}

// The window follows the command here, while the other window forms take it first.
void SetCommandVerbLabel(uint32_t verbId, const KDR_String& noun,
                         uint32_t command, CWindow* window, uint32_t targets) {
  if (CApplicationBase* app = App())
    app->SetCommandVerbLabel(verbId, noun, command, window, targets);
}

uint8_t QueryCommand(uint32_t command, CWindow* window) {
  CApplicationBase* app = App();
  // Without an application the answer is 0, the same as a command that may not run.
  return app != nullptr ? app->QueryCommand(command, window) : 0;
}

void ExecuteCommand(uint32_t command, Widget widget) {
  if (CApplicationBase* app = App()) app->ExecuteCommand(command, widget);
}

KDR_String GetCommandResource(const char* resourceName, uint32_t command,
                              Widget widget) {
  CApplicationBase* app = App();
  if (app == nullptr) return KDR_String();
  return app->GetCommandResource(resourceName, command, widget);
}

KDR_String GetCommandName(uint32_t command) {
  CApplicationBase* app = App();
  if (app == nullptr) return KDR_String();
  return app->GetCommandName(command);
}

uint32_t FindCommandByName(const char* name) {
  CApplicationBase* app = App();
  // Answers 135 without an application, so callers have one value to test for failure. CMD_NONE
  // would not do, as it is a different number.
  return app != nullptr ? app->FindCommandByName(name) : CMD_NOTFOUND;
}

namespace {
uint32_t CommandOf(XtPointer clientData) {
  const CommandCallbackData* data =
      static_cast<const CommandCallbackData*>(clientData);
  // Missing client data becomes 0, a number no command uses, so the callbacks need no null test of
  // their own.
  return data != nullptr ? data->command : CMD_NONE;
}
}  // namespace

void CommandActivateCallback(Widget w, XtPointer clientData, XtPointer) {
  ExecuteCommand(CommandOf(clientData), w);
}

void CommandArmCallback(Widget w, XtPointer clientData, XtPointer) {
  // Arm and disarm call the same function and differ only in the last flag: true puts the
  // documentation up, false takes it away.
  if (CApplicationBase* app = App())
    app->ShowCommandDocumentation(w, CommandOf(clientData), true);
}

void CommandDisarmCallback(Widget w, XtPointer clientData, XtPointer) {
  if (CApplicationBase* app = App())
    app->ShowCommandDocumentation(w, CommandOf(clientData), false);
}

void CommandHelpCallback(Widget w, XtPointer clientData, XtPointer) {
  if (CApplicationBase* app = App())
    app->ShowCommandHelp(w, CommandOf(clientData));
}

void CommandTipStartCallback(Widget w, XtPointer clientData, XtPointer) {
  if (CApplicationBase* app = App())
    app->StartCommandTip(w, CommandOf(clientData));
}

void CommandTipStopCallback(Widget, XtPointer, XtPointer) {
  // Removal names neither widget nor command, so the callback's arguments go unused.
  if (CApplicationBase* app = App()) app->RemoveCommandTip();
}

void ProcessCommandAction(Widget w, XEvent*, String* params,
                          Cardinal* count) {
  // The count pointer is tested before it is read, and params[0] is touched only when exactly one
  // parameter exists. A binding with the single parameter CUT passes that name on; one with no
  // parameter or with two is ignored.
  if (count == nullptr || *count != 1 || params == nullptr) return;
  if (CApplicationBase* app = App()) app->ProcessCommand(w, params[0]);
}
