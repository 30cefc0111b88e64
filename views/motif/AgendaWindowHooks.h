// InstallAgendaWindowHooks: fills what the application layer reaches of the
// agenda views through its hooks, once at start-up (`main`):
//   CommandHooks: openAgendaWindow (a new CAgendaWindow), windowOperation
//     for agenda windows (the step, today, date, grid, spacing, new-entry,
//     date-toolbar and view-kind operations; other windows and operations
//     go to the hook that was set before), goToDate, showEntryInAnyView
//     (owner kind 1) and isOwnFrameShown;
//   CStartupHooks: registerAgendaViewActions (the time grid's eight
//     actions);
//   CPopupServices: the agenda view of a time grid as its popup host (the
//     other answers are those of the services installed before, or none).
// No result codes.
#ifndef QV_VIEWS_MOTIF_AGENDAWINDOWHOOKS_H
#define QV_VIEWS_MOTIF_AGENDAWINDOWHOOKS_H

void InstallAgendaWindowHooks();

#endif
