// The context menu of the windows that show agenda entries (the agenda
// window's day, week and month views, the group window's grid), opened by
// button 3 through the popup actions: the window's CPopupMenu is set for
// the selection the press left in the window's current object and popped
// up at the press.
//
// The menu shows the items of `kind` (0 the time grids, 3 the entry lists
// and month cells) for one, several or no selected entries and the view
// kind (3 day, 4 week, 5 month, 6 group). Each item's sensitivity follows
// the selection's answers and, for a command the window's menu bar also
// holds, that item's state in this window, so the menu offers nothing the
// window would refuse. The reply items are offered for an entry the
// window's owner attends, with reply permission, while a view operation is
// installed that carries replies out. No result.
#ifndef QV_VIEWS_MOTIF_AGENDAPOPUP_H
#define QV_VIEWS_MOTIF_AGENDAPOPUP_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "lib/api/velapi_ids.h"

class CWindow;

void PopupAgendaMenu(CWindow* window, XEvent* event, uint32_t viewKind, uint32_t kind);

// The task item set for the window's current object when it is a task
// list with a task selected (or several): the completion items its rows
// allow, the labels and Edit or View from the permission of `user` on a
// single task. False, with nothing shown, when the current object is no
// task list or has no selected task.
bool PopupTaskListMenu(CWindow* window, XEvent* event, uint32_t viewKind,
                       const VELAPI_xItemId& user);

#endif
