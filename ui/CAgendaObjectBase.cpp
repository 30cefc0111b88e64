/*
 * Cuts by copying the selection before deleting it, and has CWindow forget an object that is being
 * destroyed.
 */
#include "ui/CAgendaObjectBase.h"

#include "ui/CWindow.h"

CAgendaObjectBase::~CAgendaObjectBase() { CWindow::ForgetCurrentObject(this); }

void CAgendaObjectBase::CutSelection() {
  CopySelection();
  DeleteSelection();
}
