/*
 * Tracks the current selection owner in one shared pointer, without owning it.
 */
#include "data/CAgendaObjectBase.h"

namespace {
CAgendaObjectBase* g_current = nullptr;
}  // namespace

CAgendaObjectBase::~CAgendaObjectBase() { Forget(this); }

CAgendaObjectBase* CAgendaObjectBase::GetCurrent() { return g_current; }

void CAgendaObjectBase::SetCurrent(CAgendaObjectBase* object) { g_current = object; }

void CAgendaObjectBase::Forget(CAgendaObjectBase* object) {
  if (object != nullptr && g_current == object) g_current = nullptr;
}

void CAgendaObjectBase::CutSelection() {
  // Copying comes first because it needs the selection that DeleteSelection removes.
  CopySelection();
  DeleteSelection();
}
