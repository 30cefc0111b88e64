// CStartupHooks: what the application object's constructor and start-up
// sequence (CApplication::Run) reach above app/: the action tables of the
// agenda views, the name control and the holiday field, the event-editor
// manager and the loaders of the preference blocks. There is one
// process-wide set (Get); `main` fills the hooks of the subsystems that
// exist. An empty hook does nothing (an action table is then not
// registered, a preference block keeps its built-in values).
//
// The windows the start-up opens (the agenda window of a resource, the
// restored windows) go through CommandHooks' window openers; help topics
// through CHelp.
#ifndef QV_APP_CSTARTUPHOOKS_H
#define QV_APP_CSTARTUPHOOKS_H

#include <X11/Intrinsic.h>

#include <functional>

class KDR_Database;

class CStartupHooks {
 public:
  // --- Action tables, registered by the constructor in this order ---
  // The eight actions of the time-grid agenda view (CAgendaViewButtonClick
  // ... CAgendaViewCmd).
  std::function<void(XtAppContext context)> registerAgendaViewActions;
  // CNameCtrlDoCheck of the name control.
  std::function<void(XtAppContext context)> registerNameCtrlActions;
  // CHolidaysDoCheck of the holiday field.
  std::function<void(XtAppContext context)> registerHolidaysActions;

  // --- The start-up sequence ---
  // Creates the event-editor manager (once; it lives to the end of the
  // process).
  std::function<void()> createEditorManager;
  // The preference blocks, each read from the data-access object. Run
  // loads the general and off-line blocks before the sign-in, then every
  // block in the order address book, general, off-line, in-tray, agenda,
  // entry defaults, working hours.
  std::function<void(KDR_Database* database)> loadAddrBookPrefs;
  std::function<void(KDR_Database* database)> loadGeneralPrefs;
  std::function<void(KDR_Database* database)> loadOfflinePrefs;
  std::function<void(KDR_Database* database)> loadIntrayPrefs;
  std::function<void(KDR_Database* database)> loadAgendaPrefs;
  std::function<void(KDR_Database* database)> loadEntryDefaults;
  std::function<void(KDR_Database* database)> loadWorkingHours;

  static CStartupHooks& Get();
  // Empties every hook (tests).
  void Clear() { *this = CStartupHooks(); }
};

#endif
