// InstallIntrayHooks: the in-tray window (OPENINTRAY and a restored
// window), the session's reminder and new-entries frames, the reminder
// timer of TOGGLEREMINDERS, the in-tray's FINDENTRY and reply commands
// (chained: other windows and codes go to the hooks set before), and the
// status bar's in-tray indicator, which runs the new-entries check.
#ifndef QV_ENTRIES_INSTALLINTRAYHOOKS_H
#define QV_ENTRIES_INSTALLINTRAYHOOKS_H

class CReminderFrame;
class CNewEntriesFrame;

void InstallIntrayHooks();

// The session's frames while a session runs, else null.
CReminderFrame* GetReminderFrame();
CNewEntriesFrame* GetNewEntriesFrame();

#endif
