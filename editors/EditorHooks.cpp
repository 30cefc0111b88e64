#include "editors/EditorHooks.h"

#include "editors/EventEditorHooks.h"
#include "editors/CTaskDialog.h"
#include "foundation/KDR_DateAndTime.h"
#include "ui/CWindowCore.h"
#include "views/motif/CAgendaFrame.h"
#include "views/motif/CAgendaHooks.h"
#include "views/motif/CAgendaWindow.h"

uint32_t NewTaskTimeOn(const BK_DATE& date) {
  uint32_t midnight = 0;
  KDR_DateAndTime::DateToMinutes(date, midnight);
  const uint32_t timeOfDay = KDR_DateAndTime::GetLocalNow() % 1440;
  return KDR_DateAndTime::LocalToUtc(midnight + timeOfDay);
}

void InstallEditorHooks() {
  InstallEventEditorHooks();
  CAgendaHooks hooks = GetAgendaHooks();
  hooks.newTask = [](CAgendaWindow* window, const BK_DATE& date) {
    // The task belongs to the agenda of the window it is made in.
    if (window != nullptr && window->GetAgendaFrame() != nullptr)
      window->GetAgendaFrame()->MakeAgendaCurrent();
    const uint32_t when = NewTaskTimeOn(date);
    VELAPI_xTaskId id = {0, 0};
    EditTaskModal(CWindowCore::GetActiveShell(), 0, id, when, when);
  };
  SetAgendaHooks(hooks);
}
