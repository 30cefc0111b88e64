// The command broadcaster, the command-state operations and the running of
// commands.
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "app/CApplication.h"
#include "app/CommandTable.h"
#include "data/KDR_Database.h"
#include "ui/CClipboard.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"

namespace {

std::function<void(int)>& ExitHandler() {
  static std::function<void(int)> handler;
  return handler;
}

// "RD <name>" chains longer than this are taken as a loop.
constexpr int kMaxResourceRedirects = 16;

// The view prefix of the widget's window: an agenda window's view kind.
const char* ViewPrefix(CWindow* window) {
  if (window == nullptr || window->GetAgendaWindow() == nullptr) return "";
  switch (window->GetAgendaWindow()->GetWindowKind()) {
    case kWindowDay:
      return "dayView";
    case kWindowWeek:
      return "weekView";
    case kWindowMonth:
      return "monthView";
    case kWindowGroup:
      return "groupView";
    default:
      return "";
  }
}

// One string sub-resource of the command below the window's main form;
// false when it has no value.
bool ReadCommandString(CWindow* window, uint32_t command, const char* name,
                       std::string* out) {
  Widget base = window->GetMainForm();
  KDR_String subName = CommandTable::GetCommandName(command);
  if (base == nullptr || subName.IsEmpty() || name == nullptr || !*name)
    return false;
  // Xt keeps the resource and class names of a compiled resource list for
  // good, so they are handed over as quark strings, which live as long.
  std::string resClass(name);
  resClass[0] = static_cast<char>(
      std::toupper(static_cast<unsigned char>(resClass[0])));
  String value = nullptr;
  XtResource resource = {XrmQuarkToString(XrmStringToQuark(name)),
                         XrmQuarkToString(XrmStringToQuark(resClass.c_str())),
                         const_cast<char*>(XtRString),
                         sizeof(String),
                         0,
                         const_cast<char*>(XtRString),
                         nullptr};
  XtGetSubresources(base, &value, subName.GetBuffer(), "KDRCommand",
                    &resource, 1, nullptr, 0);
  if (value == nullptr) return false;
  *out = value;
  return true;
}

KDR_String ResourceFollowingRedirects(CWindow* window, uint32_t command,
                                      const char* name, int depth) {
  std::string value;
  if (depth > kMaxResourceRedirects ||
      !ReadCommandString(window, command, name, &value))
    return KDR_String();
  if (value.size() >= 2 && value[0] == 'R' && value[1] == 'D') {
    std::string target = value.size() > 3 ? value.substr(3) : std::string();
    return ResourceFollowingRedirects(window, command, target.c_str(),
                                      depth + 1);
  }
  return KDR_String(value.c_str());
}

}  // namespace

// The command broadcaster.

void CApplication::AddCommandListener(CListener* listener) {
  m_commandBroadcaster.AddListener(listener);
}

void CApplication::RemoveCommandListener(CListener* listener) {
  m_commandBroadcaster.RemoveListener(listener);
}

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
  state.label = &label;
  m_commandBroadcaster.BroadcastMessage(kCmdMsgSetLabel,
                                        reinterpret_cast<uintptr_t>(&state));
}

void CApplication::SetCommandToggleInWindow(CWindow* window, uint32_t command,
                                            bool flag) {
  CommandState state;
  state.command = command;
  state.window = window;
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
  state.sensitive = 0;
  m_commandBroadcaster.BroadcastMessage(kCmdMsgQuery,
                                        reinterpret_cast<uintptr_t>(&state));
  return state.sensitive;
}

// Running commands.

void CApplication::ProcessCommand(Widget w, const char* name) {
  uint32_t command = CommandTable::FindCommandByName(name);
  if (command == CMD_NOTFOUND) return;
  if (QueryCommand(command, CWindow::FromWidget(w)) == 1)
    ExecuteCommand(command, w);
}

void CApplication::SetCommandHandler(uint32_t command,
                                     CommandHandler handler) {
  if (handler)
    m_commandHandlers[command] = std::move(handler);
  else
    m_commandHandlers.erase(command);
}

void CApplication::ExecuteCommand(uint32_t command, Widget w) {
  RemoveCommandTip();
  if (command < 1 || command > 134) return;
  CWindow* window = CWindow::FromWidget(w);
  switch (command) {
    case CMD_CLOSEWINDOW: {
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
      return;
    }
    case CMD_EXIT:
      ExitApplication();
      return;
    case CMD_CUT:
      if (window != nullptr) window->Cut();
      return;
    case CMD_COPY:
      if (window != nullptr) window->Copy();
      return;
    case CMD_PASTE:
      if (window != nullptr) window->Paste();
      return;
    case CMD_TOGGLEMAINTOOLBAR:
      if (window != nullptr) window->ToggleMainToolbar();
      return;
    case CMD_HIDESTATUSBAR:
      if (window != nullptr) window->ToggleStatusBar();
      return;
    default:
      break;
  }
  auto found = m_commandHandlers.find(command);
  if (found == m_commandHandlers.end()) return;
  // A copy: the handler may replace itself.
  CommandHandler handler = found->second;
  handler(window, w);
}

KDR_String CApplication::GetCommandResource(const char* resourceName,
                                            uint32_t command, Widget w) {
  CWindow* window = CWindow::FromWidget(w);
  if (window == nullptr || resourceName == nullptr) return KDR_String();
  const char* prefix = ViewPrefix(window);
  if (*prefix != '\0') {
    std::string viewName = std::string(prefix) + resourceName;
    KDR_String value =
        ResourceFollowingRedirects(window, command, viewName.c_str(), 0);
    if (!value.IsEmpty()) return value;
  }
  return ResourceFollowingRedirects(window, command, resourceName, 0);
}

KDR_String CApplication::GetCommandName(uint32_t command) {
  return CommandTable::GetCommandName(command);
}

uint32_t CApplication::FindCommandByName(const char* name) {
  return CommandTable::FindCommandByName(name);
}

KDR_String CApplication::GetCommandDocumentationString(uint32_t command,
                                                       Widget w) {
  CWindow* window = CWindow::FromWidget(w);
  std::string value;
  if (window != nullptr) {
    const char* prefix = ViewPrefix(window);
    if (*prefix != '\0' &&
        ReadCommandString(window, command,
                          (std::string(prefix) + "documentationString").c_str(),
                          &value))
      return KDR_String(value.c_str());
    if (ReadCommandString(window, command, "documentationString", &value))
      return KDR_String(value.c_str());
  }
  return KDR_String(" ");
}

void CApplication::ShowCommandDocumentation(Widget w, uint32_t command,
                                            bool arm) {
  CWindow* window = CWindow::FromWidget(w);
  if (window == nullptr) return;
  KDR_String text;
  if (arm) text = GetCommandDocumentationString(command, w);
  SetCommandLabelInWindow(window, CMD_STATUSTEXT, text, kTargetAll);
}

// Help topics and tool tips are shown by the help viewer, which this
// program does not have yet.
void CApplication::ShowCommandHelp(Widget, uint32_t) {}
void CApplication::StartCommandTip(Widget, uint32_t) {}
void CApplication::RemoveCommandTip() {}

// Exit.

void CApplication::ExitApplication() {
  SaveWindowPositions();
  Widget shell = CWindowCore::GetActiveShell();
  if (shell != nullptr) {
    XFlush(XtDisplay(shell));
    XSync(XtDisplay(shell), True);
  }
  Exit(1);
}

void CApplication::SetExitHandler(std::function<void(int)> handler) {
  ExitHandler() = std::move(handler);
}

void CApplication::Exit(int status) {
  if (ExitHandler()) {
    ExitHandler()(status);
    return;
  }
  ClipboardCleanup();
  if (CApplication* app = GetApplication()) {
    app->DestroyInvisibleShell();
    delete app;
  }
  std::exit(status);
}
