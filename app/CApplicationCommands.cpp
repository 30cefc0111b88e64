// The command broadcaster, the command-state operations and the running of
// commands.
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "app/CApplication.h"
#include "app/CExecuteCommands.h"
#include "app/CommandTable.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "ui/CClipboard.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"

namespace {

const char kModule[] = "CApplicationCommands";
constexpr int kExecuteLabel = 10;
// A failure already shown, or a choice the user cancelled.
std::function<void(int)>& ExitHandler() {
  // A function-local static is built on first use, so a handler can be set from other static
  // initialisers without depending on their order.
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

// The command broadcaster.

void CApplication::AddCommandListener(CListener* listener) {
  // Listeners are held as plain pointers here, and the matching RemoveCommandListener call takes
  // one out again.
  m_commandBroadcaster.AddListener(listener);
}

void CApplication::RemoveCommandListener(CListener* listener) {
  m_commandBroadcaster.RemoveListener(listener);
}

// The state lives on this stack frame and travels as an integer holding its address. A listener
// may read or write it during the broadcast but must not keep the pointer afterwards. The same
// holds for the other command-state methods below.
void CApplication::SetCommandSensitiveInWindow(CWindow* window,
                                               uint32_t command, bool flag) {
  CommandState state;
  state.command = command;
  state.window = window;
  state.sensitive = flag ? 1 : 0;
  m_commandBroadcaster.BroadcastMessage(kCmdMsgSetSensitive,
                                        reinterpret_cast<uintptr_t>(&state));
}

void CApplication::SetCommandLabelInWindow(CWindow* window, uint32_t command,
                                           const KDR_String& label,
                                           uint32_t targets) {
  CommandState state;
  state.command = command;
  state.window = window;
  state.targets = targets;
  // The state points at the caller's string and makes no copy, so the label has to outlive the
  // broadcast.
  state.label = &label;
  m_commandBroadcaster.BroadcastMessage(kCmdMsgSetLabel,
                                        reinterpret_cast<uintptr_t>(&state));
}

void CApplication::SetCommandToggleInWindow(CWindow* window, uint32_t command,
                                            bool flag) {
  CommandState state;
  state.command = command;
  state.window = window;
  // The toggle message also carries sensitive as 1, whichever way the flag goes.
  state.sensitive = 1;
  state.toggle = flag ? 1 : 0;
  m_commandBroadcaster.BroadcastMessage(kCmdMsgSetToggle,
                                        reinterpret_cast<uintptr_t>(&state));
}

void CApplication::ShowCommandInWindow(CWindow* window, uint32_t command,
                                       bool shown, uint32_t targets) {
  CommandState state;
  state.command = command;
  state.window = window;
  state.managed = shown ? 1 : 0;
  state.targets = targets;
  m_commandBroadcaster.BroadcastMessage(kCmdMsgShow,
                                        reinterpret_cast<uintptr_t>(&state));
}

void CApplication::SetCommandModeInWindow(CWindow* window, uint32_t command,
                                          uint32_t mode) {
  CommandState state;
  state.command = command;
  state.window = window;
  state.pictureMode = mode;
  m_commandBroadcaster.BroadcastMessage(kCmdMsgSetMode,
                                        reinterpret_cast<uintptr_t>(&state));
}

// Builds the label as verb, one space, noun, and for four verbs the text of string 4555 at the
// end. With verb 4771 loading as V and a noun N, the result is "V N" followed directly by that
// string; with verb 4773 it stays "V N".
void CApplication::SetCommandVerbLabel(uint32_t verbId, const KDR_String& noun,
                                       uint32_t command, CWindow* window,
                                       uint32_t targets) {
  KDR_String label;
  label.LoadString(static_cast<uint16_t>(verbId));
  label += " ";
  label += noun;
  if (verbId == 4771 || verbId == 4772 || verbId == 4778 || verbId == 4779) {
    KDR_String dots;
    label += dots.LoadString(4555);
  }
  SetCommandLabelInWindow(window, command, label, targets);
}

uint8_t CApplication::QueryCommand(uint32_t command, CWindow* window) {
  CommandState state;
  state.command = command;
  state.window = window;
  // Listeners answer by writing into this field during the broadcast. Starting from 0 means that a
  // command nobody answers for counts as insensitive, and ProcessCommand then does not run it.
  state.sensitive = 0;
  m_commandBroadcaster.BroadcastMessage(kCmdMsgQuery,
                                        reinterpret_cast<uintptr_t>(&state));
  return state.sensitive;
}

// Running commands.

void CApplication::ProcessCommand(Widget w, const char* name) {
  uint32_t command = CommandTable::FindCommandByName(name);
  if (command == CMD_NOTFOUND) return;
  // The sensitivity test is made here and not in ExecuteCommand, so code that calls ExecuteCommand
  // directly has to decide for itself whether the command may run.
  if (QueryCommand(command, CWindow::FromWidget(w)) == 1)
    ExecuteCommand(command, w);
}

// An empty handler removes the entry instead of storing it, which gives the command back to its
// built-in handler and keeps ExecuteCommand from calling an empty function.
void CApplication::SetCommandHandler(uint32_t command,
                                     CommandHandler handler) {
  if (handler)
    m_commandHandlers[command] = std::move(handler);
  else
    m_commandHandlers.erase(command);
}

void CApplication::ExecuteCommand(uint32_t command, Widget w) {
  // The tip goes before the range test, so it disappears even when the number is refused: 0 and
  // 135 both return on the next line, while 1 and 134 pass.
  RemoveCommandTip();
  if (command < 1 || command > 134) return;
  CWindow* window = CWindow::FromWidget(w);
  // Commands run from toolkit callbacks and actions: a failure is reported
  // here and never unwinds through the toolkit.
  try {
    // A handler set through SetCommandHandler replaces the built-in one completely, as the return
    // below skips the second lookup. A command with neither does nothing and reports nothing.
    auto found = m_commandHandlers.find(command);
    if (found != m_commandHandlers.end()) {
      // A copy: the handler may replace itself.
      CommandHandler handler = found->second;
      handler(window, w);
      return;
    }
    if (CExecute::Handler handler = CExecute::FindBuiltinCommand(command))
      handler(this, command, window, w);
  } catch (int kind) {
    // The thrown int tells just the kind of failure. For a service failure the details are read
    // from the static fields of KDR_Except, and a cancelled one ends silently.
    if (kind != KDR_EXCEPT_SERVICE)
      ReportInternalError(kModule, kExecuteLabel);
    else if (KDR_Except::s_code != KDR_CODE_CANCELLED)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
  }
}

KDR_String CApplication::GetCommandName(uint32_t command) {
  return CommandTable::GetCommandName(command);
}

uint32_t CApplication::FindCommandByName(const char* name) {
  return CommandTable::FindCommandByName(name);
}

// Exit.

void CApplication::SetExitHandler(std::function<void(int)> handler) {
  ExitHandler() = std::move(handler);
}

// With an exit handler set, this returns to its caller and none of the clean-up below is done, so
// callers cannot assume that the process has ended.
void CApplication::Exit(int status) {
  if (ExitHandler()) {
    ExitHandler()(status);
    return;
  }
  // The clipboard was set up on the invisible shell, so it is cleaned up while that shell still
  // exists. The shell in turn is destroyed through the application object, which therefore has to
  // be deleted last.
  ClipboardCleanup();
  if (CApplication* app = GetApplication()) {
    app->DestroyInvisibleShell();
    delete app;
  }
  std::exit(status);
}
