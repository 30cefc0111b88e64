/*
 * One hook set serves the whole process, replaced whole when set.
 */
#include "views/motif/CAgendaHooks.h"

CAgendaHooks& GetAgendaHooks() {
  static CAgendaHooks hooks;
  return hooks;
}

void SetAgendaHooks(const CAgendaHooks& hooks) { GetAgendaHooks() = hooks; }
