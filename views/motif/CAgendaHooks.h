// CAgendaHooks: the commands of the agenda windows and views that later
// subsystems carry out (new entries and tasks, opening, deleting, duplicating,
// rescheduling and printing the selection, printing the agenda, changing
// a group window's group). Each is a named hook that `main` fills when the
// subsystem exists; while a hook is empty its command stays insensitive in
// the agenda windows and the view's operation does nothing.
#ifndef QV_VIEWS_MOTIF_CAGENDAHOOKS_H
#define QV_VIEWS_MOTIF_CAGENDAHOOKS_H

#include <cstdint>
#include <functional>
#include <string>

#include "lib/base/bk_date.h"

class CAgendaObject;
class CAgendaWindow;
class CPopupOwner;
class CWindow;

// Entry classes of NewEntry.
enum : uint16_t {
  kEntryMeeting = 0,
  kEntryDailyNote = 3,
  kEntryDayEvent = 4,
};

struct CAgendaHooks {
  // NEWEVENT, NEWNOTE, NEWDAYEVENT and a double click on free time of the
  // time grid: a new entry of the class on the window's agenda, starting
  // at the local agenda minute for the duration in minutes.
  std::function<void(CAgendaWindow* window, uint16_t entryClass, uint32_t localStart,
                     uint32_t duration)>
      newEntry;
  // The selection operations of the views (EDITSELECTION, DELETESELECTION,
  // DUPLICATESELECTION, RESCHEDULESELECTION, PRINTSELECTION); the window
  // may be null for a view outside a window.
  using SelectionHook = std::function<void(CPopupOwner* window, CAgendaObject* object)>;
  SelectionHook openSelection;
  SelectionHook deleteSelection;
  SelectionHook duplicateSelection;
  SelectionHook rescheduleSelection;
  SelectionHook printSelection;
  // A drag in the time grid: the selected entry moved to the local agenda
  // minute, its length kept, through the steps of RESCHEDULESELECTION
  // (conflicts, the write, the mail notice).
  std::function<void(CPopupOwner* window, CAgendaObject* object, uint32_t localStart)>
      moveSelection;
  // A title typed in place on a free slot of the time grid: a meeting with
  // that title on the window's agenda, saved at once; true when it was
  // saved.
  std::function<bool(CAgendaWindow* window, uint32_t localStart, uint32_t duration,
                     const std::string& title)>
      newEntryInPlace;
  // NEWTASK: the task dialog for a new task starting and due on the date
  // (the window's current date, when it lies between February 1991 and
  // November 2037).
  std::function<void(CAgendaWindow* window, const BK_DATE& date)> newTask;
  // PRINT: the agenda of an agenda or group window; CHANGEGROUP: a group
  // window's group.
  std::function<void(CWindow* window)> print;
  std::function<void(CAgendaWindow* window)> changeGroup;
};

// The installed hooks (all empty until set).
CAgendaHooks& GetAgendaHooks();
void SetAgendaHooks(const CAgendaHooks& hooks);

#endif
