// InstallEditorHooks: fills what the agenda windows reach of the editors
// through their hooks, once at start-up (`main`):
//   CAgendaHooks::newTask: the task dialog for a new task in the window's
//     agenda (made current first), over the active shell, starting and due
//     on the window's current date at the present local time of day;
//   the Motif data object's event editor factory (InstallEventEditorHooks).
// The hooks set before are kept; only those of the editors are replaced.
#ifndef QV_EDITORS_EDITORHOOKS_H
#define QV_EDITORS_EDITORHOOKS_H

#include <cstdint>

#include "lib/base/bk_date.h"

class CAgendaWindow;

void InstallEditorHooks();

// The UTC minute at which a new task made on `date` starts and is due: the
// date at the present local time of day.
uint32_t NewTaskTimeOn(const BK_DATE& date);

#endif
