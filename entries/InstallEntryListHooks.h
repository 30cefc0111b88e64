// InstallEntryListHooks: puts the entry lists into the program, once at
// start-up (`main`): the note view as the agenda frames' note area, the
// compact task list of the day as the day frame's task area, a note list
// in each month cell (with the popup services' answer for those lists:
// a popup in a cell makes it the active cell), the task
// window (openTaskWindow, with its SHOW and SORT window operations), the
// Move and Duplicate dialogs for the note lists' rows and for the time
// grid's selected entry (DUPLICATESELECTION, RESCHEDULESELECTION), and
// the view operations DUPLICATESELECTION, RESCHEDULESELECTION and the task
// completion on a selected note-list row (chained: every other operation,
// and every other selected object, goes to the hook set before). No result
// codes.
#ifndef QV_ENTRIES_INSTALLENTRYLISTHOOKS_H
#define QV_ENTRIES_INSTALLENTRYLISTHOOKS_H

void InstallEntryListHooks();

#endif
