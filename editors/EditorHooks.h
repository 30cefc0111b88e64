// InstallEditorHooks: fills what the agenda windows and the command layer
// reach of the editors through their hooks, once at start-up (`main`):
//   CStartupHooks::createEditorManager: the one event editor manager;
//   CAgendaHooks::newTask: the task dialog for a new task in the window's
//     agenda (made current first), over the active shell, starting and due
//     on the window's current date at the present local time of day;
//   CAgendaHooks::newEntry: a new entry's window (OpenNewEntry);
//   CAgendaHooks::newEntryInPlace: a meeting typed in the time grid,
//     saved without a window (SaveEntryInPlace);
//   CAgendaHooks::openSelection: the selected entry's window
//     (OpenSelectedEntry);
//   CommandHooks::windowOperation: the event windows' commands; other
//     windows and operations go to the hook set before;
//   CommandHooks::viewOperation: EDITSELECTION opens the active view's
//     selection; the other operations go to the hook set before;
//   the popup services: the entry detail tip (CEventWindowPopup), the
//     other answers from the services set before;
//   the Motif data object's event editor factory (InstallEventEditorHooks).
// The hooks set before are kept; only those of the editors are replaced.
#ifndef QV_EDITORS_EDITORHOOKS_H
#define QV_EDITORS_EDITORHOOKS_H

#include <cstdint>
#include <string>

#include "lib/base/bk_date.h"

class CAgendaObject;
class CAgendaWindow;
class CPopupOwner;

void InstallEditorHooks();

// The UTC minute at which a new task made on `date` starts and is due: the
// date at the present local time of day.
uint32_t NewTaskTimeOn(const BK_DATE& date);

// The access an entry is opened with from its permission: a holiday at
// most 3 (reply), nothing (0) below 2 (view).
int EditAccessFor(uint32_t perms, bool holiday);

// A new entry of the class in the window's agenda at the local start for
// the duration: the user is the frame's user, the agenda the window's
// owner, who is the one attendee when not the user.
void OpenNewEntry(CAgendaWindow* window, uint16_t entryClass, uint32_t localStart,
                  uint32_t duration);
// A meeting with the title on the window's agenda at the local start for
// the duration, made and saved at once as the event window's Save would;
// false when it was not saved (a failure is reported).
bool SaveEntryInPlace(CAgendaWindow* window, uint32_t localStart, uint32_t duration,
                      const std::string& title);
// The view's selected entry, for editing, answering or viewing as the
// user's rights allow.
void OpenSelectedEntry(CPopupOwner* window, CAgendaObject* object);

#endif
