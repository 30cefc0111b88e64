// The command layer as the window layer calls it. Each call forwards to the
// application object (CApplicationBase), which owns the command table and
// the command broadcaster; without an application every call does nothing
// (queries answer empty or 0).
//
// State operations (broadcasts on the command broadcaster, see
// CommandState.h); a null window means every window:
//   SetCommandSensitiveInWindow (window, command, flag)       message 70
//   SetCommandLabelInWindow (window, command, label, targets) message 71
//   SetCommandLabel (command, label): every window, targets 3
//   SetCommandToggleInWindow (window, command, flag)          message 72
//   ShowCommandInWindow (window, command, shown, targets)     message 73
//   ShowCommand (command, flag): every window, targets 3
//   SetCommandModeInWindow (window, command, mode)            message 74
//   SetCommandVerbLabel (verb id, noun, command, window, targets): the verb's
//     catalogue text, a blank and the noun, then "..." (4555) after the
//     verbs 4771, 4772, 4778 and 4779; sent as message 71.
// None has a result.
#ifndef QV_UI_COMMANDS_H
#define QV_UI_COMMANDS_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "foundation/KDR_String.h"
#include "ui/CommandState.h"

class CListener;
class CWindow;

void AddCommandListener(CListener* listener);
void RemoveCommandListener(CListener* listener);

void SetCommandSensitiveInWindow(CWindow* window, uint32_t command, bool flag);
void SetCommandSensitive(uint32_t command, bool flag);
void SetCommandLabelInWindow(CWindow* window, uint32_t command,
                             const KDR_String& label, uint32_t targets);
void SetCommandLabel(uint32_t command, const KDR_String& label);
void SetCommandToggleInWindow(CWindow* window, uint32_t command, bool flag);
void SetCommandToggle(uint32_t command, bool flag);
void ShowCommandInWindow(CWindow* window, uint32_t command, bool shown,
                         uint32_t targets);
void ShowCommand(uint32_t command, bool shown);
void SetCommandModeInWindow(CWindow* window, uint32_t command, uint32_t mode);
void SetCommandVerbLabel(uint32_t verbId, const KDR_String& noun,
                         uint32_t command, CWindow* window, uint32_t targets);

// Broadcasts message 75 for the command and the window (sensitive 0) and
// answers the byte the listeners left: 1 when the command may run there.
uint8_t QueryCommand(uint32_t command, CWindow* window);

// Runs a user command in the window of `widget` (its own checks and
// dialogs); no result.
void ExecuteCommand(uint32_t command, Widget widget);

// The command's string resource `resourceName` ("labelString",
// "tipString", ...) below the window of `widget`, sub-resource name the
// command's resource name, class "KDRCommand"; a value "RD <name>" is
// followed to the resource <name>. Empty when absent or when the widget is
// in no window.
KDR_String GetCommandResource(const char* resourceName, uint32_t command,
                              Widget widget);
// The command's resource name ("cmd_cut"); "command not found" for a
// number outside 0..134.
KDR_String GetCommandName(uint32_t command);
// The command whose upper-case name is `name` ("CUT"); 135 when none.
uint32_t FindCommandByName(const char* name);

// Client data of the command callbacks: one record per item, alive as long
// as the item.
struct CommandCallbackData {
  void* owner;
  uint32_t command;
};

// Xt callbacks of menu items, popup items and tool-bar buttons; the client
// data is a CommandCallbackData*.
//   CommandActivateCallback: ExecuteCommand (command, the calling widget),
//     without the query (an insensitive item cannot be activated).
//   CommandArmCallback: the command's documentation string (the view's own
//     first) in the window's status line (command 103, that window,
//     targets 3). CommandDisarmCallback: an empty status line.
//   CommandHelpCallback: the command's help topic (none shown yet).
//   CommandTipStartCallback / CommandTipStopCallback: the tool tip of a
//     tool-bar button (start, remove).
void CommandActivateCallback(Widget w, XtPointer clientData, XtPointer callData);
void CommandArmCallback(Widget w, XtPointer clientData, XtPointer callData);
void CommandDisarmCallback(Widget w, XtPointer clientData, XtPointer callData);
void CommandHelpCallback(Widget w, XtPointer clientData, XtPointer callData);
void CommandTipStartCallback(Widget w, XtPointer clientData, XtPointer callData);
void CommandTipStopCallback(Widget w, XtPointer clientData, XtPointer callData);

// The "ProcessCommand" action: with exactly one parameter, the command of
// that upper-case name runs in the widget's window when the query (75)
// answers 1. Registered by CWindow::RegisterActions.
void ProcessCommandAction(Widget w, XEvent* event, String* params,
                          Cardinal* count);

#endif
