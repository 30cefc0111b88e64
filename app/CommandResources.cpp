// The per-command string resources (name and class below the window's main
// form, sub-resource name the command's resource name, class "KDRCommand"),
// the view prefixes, the documentation line and the help topic of a
// command.
#include <X11/Intrinsic.h>

#include <cctype>
#include <string>

#include "app/CApplication.h"
#include "app/CHelp.h"
#include "app/CommandHooks.h"
#include "app/CommandTable.h"
#include "ui/CWindow.h"

namespace {

// "RD <name>" references followed at most this deep; a deeper or looping
// chain gives the empty text.
constexpr int kMaxResourceRedirects = 8;

// One string sub-resource of the command below the window's main form;
// false when it has no value.
bool ReadCommandString(CWindow* window, uint32_t command, const std::string& name,
                       std::string* out) {
  if (window == nullptr || name.empty()) return false;
  Widget base = window->GetMainForm();
  KDR_String subName = CommandTable::GetCommandName(command);
  if (base == nullptr || subName.IsEmpty() || command >= kCommandCount) return false;
  // Xt keeps the resource and class names of a compiled resource list for
  // good, so they are handed over as quark strings, which live as long.
  std::string resClass(name);
  resClass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(resClass[0])));
  String value = nullptr;
  XtResource resource = {XrmQuarkToString(XrmStringToQuark(name.c_str())),
                         XrmQuarkToString(XrmStringToQuark(resClass.c_str())),
                         const_cast<char*>(XtRString),
                         sizeof(String),
                         0,
                         const_cast<char*>(XtRString),
                         nullptr};
  XtGetSubresources(base, &value, subName.GetBuffer(), "KDRCommand", &resource, 1, nullptr, 0);
  if (value == nullptr) return false;
  *out = value;
  return true;
}

// The prefixed resource first, then the plain one.
bool ReadWithPrefix(CWindow* window, uint32_t command, const char* prefix, const char* name,
                    std::string* out) {
  if (prefix != nullptr && *prefix != '\0' &&
      ReadCommandString(window, command, std::string(prefix) + name, out))
    return true;
  return ReadCommandString(window, command, name, out);
}

}  // namespace

const char* CApplication::GetViewPrefix(Widget w) {
  CWindow* window = CWindow::FromWidget(w);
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

KDR_String CApplication::GetCommandResource(const char* resourceName, uint32_t command,
                                            Widget w) {
  CWindow* window = CWindow::FromWidget(w);
  if (window == nullptr || resourceName == nullptr) return KDR_String();
  std::string name = resourceName;
  for (int depth = 0; depth <= kMaxResourceRedirects; ++depth) {
    std::string value;
    if (!ReadCommandString(window, command, name, &value)) return KDR_String();
    if (value.compare(0, 2, "RD") != 0) return KDR_String(value.c_str());
    name = value.size() > 3 ? value.substr(3) : std::string();
  }
  return KDR_String();
}

KDR_String CApplication::GetCommandTipString(uint32_t command, Widget w, const char* prefix) {
  std::string value;
  if (ReadWithPrefix(CWindow::FromWidget(w), command, prefix, "tipString", &value))
    return KDR_String(value.c_str());
  return KDR_String();
}

KDR_String CApplication::GetCommandDocumentationString(uint32_t command, Widget w,
                                                       const char* prefix) {
  std::string value;
  if (ReadWithPrefix(CWindow::FromWidget(w), command, prefix, "documentationString", &value))
    return KDR_String(value.c_str());
  return KDR_String(" ");
}

KDR_String CApplication::GetCommandDocumentationString(uint32_t command, Widget w) {
  return GetCommandDocumentationString(command, w, GetViewPrefix(w));
}

void CApplication::ShowCommandDocumentation(Widget w, uint32_t command, bool arm) {
  CWindow* window = CWindow::FromWidget(w);
  if (window == nullptr) return;
  KDR_String text;
  if (arm) text = GetCommandDocumentationString(command, w);
  SetCommandLabelInWindow(window, CMD_STATUSTEXT, text, kTargetAll);
}

void CApplication::ShowCommandHelp(Widget w, uint32_t command) {
  CWindow* window = CWindow::FromWidget(w);
  if (window == nullptr) return;
  uint16_t topic = CommandTable::GetCommandHelpId(command, window);
  if (topic == 0) return;
  CommandHooks& hooks = CommandHooks::Get();
  if (hooks.showHelp)
    hooks.showHelp(w, topic);
  else
    ShowHelpForWidget(w, topic);
}
