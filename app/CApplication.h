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

class CApplication : public CApplicationBase {
 public:
  // The toplevel shell and application context made by the toolkit's
  // initialisation (application class "QuorvaneCalendar").
  CApplication(Widget topLevel, XtAppContext appContext, int argc,
               char** argv);
  ~CApplication() override;

  static CApplication* GetApplication();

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

  // Takes ownership of the user's profile (the previous one is deleted).
  void SetProfile(CMotifProfile* profile);

 private:
  // Fill and free the three tables, in the order colours, icons, fonts
  // (defined in CApplicationTables.cpp).
  void CreateTables();
  void DeleteTables();

  Widget m_topLevel;
  XtAppContext m_appContext;
  Widget m_invisibleShell = nullptr;
  CMotifProfile* m_profile = nullptr;
  CColorTable* m_colorTable = nullptr;
  CFontTable* m_fontTable = nullptr;
  CIconTable* m_iconTable = nullptr;
  CMotifAppServices* m_services = nullptr;
};

#endif
