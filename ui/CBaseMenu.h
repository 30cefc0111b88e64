// CBaseMenu: the listener half of the command-state protocol. A menu bar,
// tool bar or status bar derives from it, maps a command number to its own
// widget (GetWidgetForCommand) and applies the command broadcasts to it.
// The constructor adds it to the command broadcaster, the destructor
// removes it.
//
// Default handling of a CommandState record (ListenToMessage):
//   with a widget for the command, unless the record names a window and the
//   widget belongs to another window (CWindow::FromWidget):
//     70 XtSetSensitive; 71 SetLabelString; 73 manage / unmanage when the
//     state differs; 75 the record's sensitive byte = XtIsSensitive.
//   without a widget: 75 with a record naming no window answers 0.
//   The targets word is not consulted here; other messages are ignored.
#ifndef QV_UI_CBASEMENU_H
#define QV_UI_CBASEMENU_H

#include <X11/Intrinsic.h>

#include "ui/CListener.h"
#include "ui/CommandState.h"

class CBaseMenu : public CListener {
 public:
  CBaseMenu();
  ~CBaseMenu() override;

  // `param` is a CommandState*.
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  // This object's widget for the command, or null.
  virtual Widget GetWidgetForCommand(uint32_t command) = 0;
  virtual void RefreshHook() = 0;
  void Refresh() { RefreshHook(); }

 protected:
  // True when the record names a window other than the widget's.
  static bool IsForOtherWindow(const CommandState& state, Widget widget);
  static void ApplyManaged(Widget widget, bool managed);
};

#endif
