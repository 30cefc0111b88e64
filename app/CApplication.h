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

#include "ui/CApplicationBase.h"

class CMotifAppServices;
class CMotifProfile;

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

  // The unmapped toplevel shell "invisible"; made once.
  void CreateInvisibleShell();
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
  // The "debugPreferences" dump on standard output.
  void PrintPreferences() const;

  Widget m_topLevel;
  XtAppContext m_appContext;
  Widget m_invisibleShell = nullptr;
  CMotifProfile* m_profile = nullptr;
  CColorTable* m_colorTable = nullptr;
  CFontTable* m_fontTable = nullptr;
  CIconTable* m_iconTable = nullptr;
  CMotifAppServices* m_services = nullptr;
  Preferences m_prefs{};
};

#endif
