/*
 * Carries command broadcasts over to real widgets and answers queries through the same record, so
 * the sender reads the reply from the CommandState it passed in. Derived classes supply only the
 * mapping from command to widget.
 */
#include "ui/CBaseMenu.h"

#include "ui/CUtils.h"
#include "ui/CWindow.h"
#include "ui/Commands.h"

CBaseMenu::CBaseMenu() { AddCommandListener(this); }

CBaseMenu::~CBaseMenu() { RemoveCommandListener(this); }

bool CBaseMenu::IsForOtherWindow(const CommandState& state, Widget widget) {
  return state.window != nullptr && CWindow::FromWidget(widget) != state.window;
}

void CBaseMenu::ApplyManaged(Widget widget, bool managed) {
  if (managed && !XtIsManaged(widget))
    XtManageChild(widget);
  else if (!managed && XtIsManaged(widget))
    XtUnmanageChild(widget);
}

void CBaseMenu::ListenToMessage(uint32_t message, uintptr_t param) {
  CommandState* state = reinterpret_cast<CommandState*>(param);
  if (state == nullptr) return;
  Widget widget = GetWidgetForCommand(state->command);
  if (widget == nullptr) {
    // When the record names a window it is left untouched, so a listener without the command
    // cannot overwrite an answer another listener gave.
    if (message == kCmdMsgQuery && state->window == nullptr)
      state->sensitive = 0;
    return;
  }
  if (IsForOtherWindow(*state, widget)) return;
  switch (message) {
    case kCmdMsgSetSensitive:
      XtSetSensitive(widget, state->sensitive != 0);
      break;
    case kCmdMsgSetLabel:
      if (state->label != nullptr) SetLabelString(widget, *state->label);
      break;
    case kCmdMsgShow:
      ApplyManaged(widget, state->managed != 0);
      break;
    case kCmdMsgQuery:
      // XtIsSensitive also looks at the ancestors: a sensitive item under an insensitive parent
      // answers 0.
      state->sensitive = XtIsSensitive(widget) ? 1 : 0;
      break;
    default:
      break;
  }
}
