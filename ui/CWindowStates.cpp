// Command states of a window and the routing of the selection commands.
#include "ui/CAgendaObjectBase.h"
#include "ui/CWindow.h"

void CWindow::InitCommandStates() {}

void CWindow::SetCurrentObject(CAgendaObjectBase* object) {
  CAgendaObjectBase* old = GetCurrentObject();
  if (old != nullptr && old != object) {
    StopListening();
    old->ClearSelection();
    StartListening();
  }
  SetCurrentState(object, this);
}

void CWindow::SetFocusTextWidget(Widget text) { m_focusText = text; }

void CWindow::UpdateTextCommands() {}

void CWindow::Cut() {
  if (CAgendaObjectBase* object = GetCurrentObject()) object->CutSelection();
}

void CWindow::Copy() {
  if (CAgendaObjectBase* object = GetCurrentObject()) object->CopySelection();
}

void CWindow::Paste() {}

void CWindow::ToggleStatusBar() {}

void CWindow::ToggleMainToolbar() {}

void CWindow::ShowEventPopup(XEvent*) {}

Boolean CWindow::ConvertPrimary(Widget, Atom*, Atom*, Atom*, XtPointer*,
                                unsigned long*, int*) {
  return False;
}
