#include "app/CApplication.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include "foundation/CMotifProfile.h"

CApplication::CApplication(Widget topLevel, XtAppContext appContext, int,
                           char**)
    : m_topLevel(topLevel), m_appContext(appContext) {
  CreateTables();
}

CApplication::~CApplication() {
  delete m_profile;
  m_profile = nullptr;
  DeleteTables();
  DestroyInvisibleShell();
}

CApplication* CApplication::GetApplication() {
  return static_cast<CApplication*>(CApplicationBase::GetApplication());
}

Widget CApplication::GetInvisibleShell() { return m_invisibleShell; }

const char* CApplication::GetProfileFileName() {
  return m_profile != nullptr ? m_profile->GetFileName() : "";
}

XtTranslations CApplication::GetGlobalTranslations() { return nullptr; }
XtTranslations CApplication::GetGlobalTextFieldTranslations() {
  return nullptr;
}
bool CApplication::IsLowBandwidth() { return false; }
bool CApplication::UseQuorvaneGUI() { return true; }
Dimension CApplication::GetSmallIconButtonSize() { return 26; }
void CApplication::StopSessionServices() {}

void CApplication::CreateInvisibleShell() {
  if (m_invisibleShell != nullptr) return;
  m_invisibleShell = XtVaAppCreateShell(
      "invisible", "QuorvaneCalendar", applicationShellWidgetClass,
      XtDisplay(m_topLevel), XtNmappedWhenManaged, False, nullptr);
  XtRealizeWidget(m_invisibleShell);
}

void CApplication::DestroyInvisibleShell() {
  if (m_invisibleShell == nullptr) return;
  XtDestroyWidget(m_invisibleShell);
  m_invisibleShell = nullptr;
}

void CApplication::SetProfile(CMotifProfile* profile) {
  if (profile == m_profile) return;
  delete m_profile;
  m_profile = profile;
}
