// CApplication: the one application object. It makes the toolkit's shells
// available to the window layer, owns the user's profile and the colour,
// icon and font tables, reads the "preferences" sub-resources, and is the
// application broadcaster (see ui/CApplicationBase.h). Constructing it
// installs it as the application and installs the Motif application
// services (alerts for questions and errors, the busy cursor through the
// window cores); destroying it undoes both.
#ifndef QV_APP_CAPPLICATION_H
#define QV_APP_CAPPLICATION_H

#include <X11/Intrinsic.h>

#include <functional>
#include <map>

#include "ui/CApplicationBase.h"

class CApplicationServices;
class CMotifProfile;
class KDR_Database;
class KDR_Event;

class CApplication : public CApplicationBase {
 public:
  // The toplevel shell and application context made by the toolkit's
  // initialisation (application class "QuorvaneCalendar").
  CApplication(Widget topLevel, XtAppContext appContext, int argc,
               char** argv);
  ~CApplication() override;

  static CApplication* GetApplication();
  // "Version 4.5.2" and the client identification string.
  static const char* GetVersionText();
  static const char* GetClientText();

  // The start-up sequence (CApplicationRun.cpp): profile, data object,
  // preference blocks, sign-in, node list, time zones, password age,
  // window restore and the upload question, then the toolkit's main loop.
  // Returns the process's exit status when it ends without Exit: 0 after a
  // cancelled sign-in, 2 after a failure that ends the program (the failure
  // shown in a box, or one line on standard error when no box can be
  // shown). A data-changed failure that reaches the main loop is shown, the
  // cache reloaded and the loop entered again, every time.
  int Run();
  // Creates the data object (CDatabase) with the version and client texts
  // and the profile; the memory failure when it cannot be allocated.
  void CreateDatabase();
  // The data object (null before Run made it).
  KDR_Database* GetDatabase() const;
  // What the sign-in answered (0: cancelled).
  uint32_t GetSignInResult() const { return m_signInResult; }
  // Asks whether to upload the changes made off-line, when working on a
  // server and the local store of this user on this host holds some; a
  // damaged store gives information box 22411 and the start-up goes on.
  static void AskUploadOfflineChanges();
  // Sets the splash window's text; no splash window is made, so nothing
  // shows.
  static void SetSplashText(const char* text);
  // The line written on standard error when a failure ends the program
  // before any box can be shown.
  static void ReportStartupFailure(const char* what);

  XtAppContext GetAppContext() override { return m_appContext; }
  Widget GetTopLevel() override { return m_topLevel; }
  Widget GetInvisibleShell() override;
  CMotifProfile* GetProfile() override { return m_profile; }
  const char* GetProfileFileName() override;
  CColorTable* GetColorTable() override { return m_colorTable; }
  CIconTable* GetIconTable() override { return m_iconTable; }
  CFontTable* GetFontTable() override { return m_fontTable; }
  XtTranslations GetGlobalTranslations() override;
  XtTranslations GetGlobalTextFieldTranslations() override;
  bool IsLowBandwidth() override;
  bool UseQuorvaneGUI() override;
  Dimension GetSmallIconButtonSize() override;
  void StopSessionServices() override;

  // The window broadcaster (CApplicationWindows.cpp).
  void RegisterWindow(CWindow* window, Widget pulldown) override;
  void UnregisterWindow(CWindow* window) override;
  void WindowTitleChanged(CWindow* window) override;
  void BroadcastToWindows(uint32_t message, uintptr_t param) override;
  uint32_t GetRegisteredWindowCount() override;
  void SaveWindowPositions() override;

  // The command broadcaster and the command layer
  // (CApplicationCommands.cpp).
  void AddCommandListener(CListener* listener) override;
  void RemoveCommandListener(CListener* listener) override;
  void SetCommandSensitiveInWindow(CWindow* window, uint32_t command,
                                   bool flag) override;
  void SetCommandLabelInWindow(CWindow* window, uint32_t command,
                               const KDR_String& label,
                               uint32_t targets) override;
  void SetCommandToggleInWindow(CWindow* window, uint32_t command,
                                bool flag) override;
  void ShowCommandInWindow(CWindow* window, uint32_t command, bool shown,
                           uint32_t targets) override;
  void SetCommandModeInWindow(CWindow* window, uint32_t command,
                              uint32_t mode) override;
  void SetCommandVerbLabel(uint32_t verbId, const KDR_String& noun,
                           uint32_t command, CWindow* window,
                           uint32_t targets) override;
  uint8_t QueryCommand(uint32_t command, CWindow* window) override;
  // With exactly one name: the command runs when the query for it in the
  // widget's window answers 1. An unknown name does nothing.
  void ProcessCommand(Widget w, const char* name) override;
  // Removes the tool tip, then runs the command in the widget's window: a
  // handler registered with SetCommandHandler, else the application's own
  // (see CExecuteCommands.h). Numbers outside 1..134 do nothing.
  void ExecuteCommand(uint32_t command, Widget w) override;
  KDR_String GetCommandResource(const char* resourceName, uint32_t command,
                                Widget w) override;
  KDR_String GetCommandName(uint32_t command) override;
  uint32_t FindCommandByName(const char* name) override;
  void ShowCommandDocumentation(Widget w, uint32_t command,
                                bool arm) override;
  void ShowCommandHelp(Widget w, uint32_t command) override;
  void StartCommandTip(Widget w, uint32_t command) override;
  void RemoveCommandTip() override;

  // A handler that replaces the application's own for one command (the
  // window it was given in, or null, and the invoking widget); an empty
  // handler removes it.
  using CommandHandler = std::function<void(CWindow* window, Widget widget)>;
  void SetCommandHandler(uint32_t command, CommandHandler handler);
  // The documentation string of a command for the widget's window: the
  // view's own ("dayViewdocumentationString") first; " " when none.
  KDR_String GetCommandDocumentationString(uint32_t command, Widget w);

  // The tool-tip text and the documentation line of a command for the
  // widget's window and a view prefix ("dayView"; empty for none): the
  // prefixed resource first, then the plain one; no "RD" references.
  // Empty when none (the documentation: " ").
  KDR_String GetCommandTipString(uint32_t command, Widget w, const char* prefix);
  KDR_String GetCommandDocumentationString(uint32_t command, Widget w,
                                           const char* prefix);
  // The view prefix of the widget's agenda window ("dayView", "weekView",
  // "monthView", "groupView"); "" otherwise.
  static const char* GetViewPrefix(Widget w);
  // TIMECOMPRESS and TIMEEXPAND sensitive as the time-slot ladder allows;
  // TOGGLEICONS toggled as the show-icons preference says.
  void UpdateTimeScaleCommands();
  void UpdateToggleIconsCommand();

  // The window list and the session (CApplicationWindows.cpp,
  // CRestoreWindows.cpp). CheckWindowLimit: true when the number of
  // registered windows is at or above the session's "maxwinopen" (default
  // 7); with `tell`, error box 4515 first.
  bool CheckWindowLimit(bool tell);
  // Starts the session objects and the refresh timer, reopens the saved
  // windows (not with skipSaved), adds the in-tray and the own agenda when
  // missing, then shows every window.
  void RestoreWindows(bool skipSaved);
  // Shows the entry in an open view, else in a new agenda window.
  void OpenEntryInAgenda(KDR_Event& entry, uint32_t ownerKind);
  // 3, 4 or 5 from the session's "agendaview" limit.
  uint32_t GetDefaultViewKind();
  // The periodic refresh: the preference's interval, 15 minutes when it is
  // off or 0; the time-out re-arms itself (first false: reload when on).
  void ArmRefreshTimer(bool first);
  bool IsRefreshTimerArmed() const;
  // The remembered in-tray window (null when none); the window forgets
  // itself with ClearIntrayWindow.
  CWindow* GetIntrayWindow() const;
  void ClearIntrayWindow();

  // Command execution (CExecute*.cpp). Reminders are on at start.
  bool AreRemindersOn() const;
  // The switch between server and local store.
  void ToggleWorkOffline();

  // The exit sequence: the windows are saved and closed, the display is
  // synchronised, then Exit(1). Does not return.
  void ExitApplication();
  // The orderly end of the process: the invisible shell is destroyed, the
  // application object deleted, then exit(status). A handler set with
  // SetExitHandler runs instead (and the process goes on).
  static void Exit(int status);
  static void SetExitHandler(std::function<void(int status)> handler);

  // The unmapped toplevel shell "invisible"; made once.
  Widget CreateInvisibleShell();
  void DestroyInvisibleShell();

  // Creates the user's profile over its usual path, checks its file (see
  // CMotifProfile::CheckFile) and switches the client library's error log
  // off ("errlog" of section "BKSCHED").
  void CreateProfile();
  // Takes ownership of the user's profile (the previous one is deleted).
  void SetProfile(CMotifProfile* profile);

  // The other "preferences" sub-resources.
  bool UseSmallIcons() const { return m_prefs.useSmallIcons != 0; }
  bool UseDoubleBuffering() const { return m_prefs.useDoubleBuffering != 0; }
  bool UseExternalStringsFile() const {
    return m_prefs.useExternalStringsFile != 0;
  }
  int GetLargeIconButtonSize() const { return m_prefs.largeIconButtonSize; }
  // The translation tables of the "preferences" sub-resources, in this
  // order (null when the resource is not set).
  enum TranslationIndex {
    kAgendaViewTranslations,
    kAgendaViewInlineEditingTranslations,
    kGlobalTranslations,
    kGlobalTextFieldTranslations,
    kIntrayViewTranslations,
    kMonthViewTranslations,
    kNoteViewTranslations,
    kSingleLineEditingTranslations,
    kTaskViewTranslations,
    kWinEventInstanceListTranslations,
    kAddrBookViewTranslations,
    kClipboardTextTranslations,
    kTranslationCount
  };
  XtTranslations GetTranslations(TranslationIndex index) const {
    return m_prefs.translations[index];
  }
  XtTranslations GetAgendaViewTranslations() const {
    return GetTranslations(kAgendaViewTranslations);
  }
  XtTranslations GetAgendaViewInlineEditingTranslations() const {
    return GetTranslations(kAgendaViewInlineEditingTranslations);
  }
  XtTranslations GetIntrayViewTranslations() const {
    return GetTranslations(kIntrayViewTranslations);
  }
  XtTranslations GetMonthViewTranslations() const {
    return GetTranslations(kMonthViewTranslations);
  }
  XtTranslations GetNoteViewTranslations() const {
    return GetTranslations(kNoteViewTranslations);
  }
  XtTranslations GetSingleLineEditingTranslations() const {
    return GetTranslations(kSingleLineEditingTranslations);
  }
  XtTranslations GetTaskViewTranslations() const {
    return GetTranslations(kTaskViewTranslations);
  }
  XtTranslations GetWinEventInstanceListTranslations() const {
    return GetTranslations(kWinEventInstanceListTranslations);
  }
  XtTranslations GetAddrBookViewTranslations() const {
    return GetTranslations(kAddrBookViewTranslations);
  }
  XtTranslations GetClipboardTextTranslations() const {
    return GetTranslations(kClipboardTextTranslations);
  }

  // The "preferences" sub-resources as read by the constructor.
  struct Preferences {
    Boolean useQuorvaneGUI;
    Boolean lowBandwidth;
    Boolean useSmallIcons;
    Boolean useDoubleBuffering;
    Boolean useExternalStringsFile;
    Boolean debugPreferences;
    int smallIconButtonSize;
    int largeIconButtonSize;
    XtTranslations translations[kTranslationCount];
  };

 private:
  // Fill and free the three tables, in the order colours, icons, fonts
  // (defined in CApplicationTables.cpp).
  void CreateTables();
  void DeleteTables();
  // Run's last start-up step for a resource, and its failure handler.
  void OpenResourceAgenda();
  bool HandleRunFailure(int kind);
  // The action tables of the start-up (constructor).
  void RegisterActionTables();
  // The "debugPreferences" dump on standard output.
  void PrintPreferences() const;

  Widget m_topLevel;
  XtAppContext m_appContext;
  Widget m_invisibleShell = nullptr;
  CMotifProfile* m_profile = nullptr;
  CColorTable* m_colorTable = nullptr;
  CFontTable* m_fontTable = nullptr;
  CIconTable* m_iconTable = nullptr;
  CApplicationServices* m_services = nullptr;
  Preferences m_prefs{};
  uint32_t m_signInResult = 0;
  bool m_dataLayerStarted = false;
  CBroadcaster m_windowBroadcaster;
  CBroadcaster m_commandBroadcaster;
  std::map<uint32_t, CommandHandler> m_commandHandlers;
};

#endif
