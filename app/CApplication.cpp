/*
 * Builds and takes down the application object and answers the window layer's questions about
 * shells, profile and preferences. The constructor's order matters: preferences are read first,
 * then the services are installed, the messages loaded and the command line parsed, and only then
 * come the actions and tables. The invisible shell and the profile are made later on request and
 * belong to this object. The destructor stops the data layer before it frees what was set up
 * around it.
 */
#include "app/CApplication.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/Xm.h>

#include <cstddef>
#include <cstdio>

#include "app/CApplicationServices.h"
#include "app/CStartupHooks.h"
#include "app/CommandLine.h"
#include "data/KDR_Database.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_StringMotif.h"
#include "ui/CClipboard.h"
#include "ui/CDrag.h"
#include "ui/CMotifAppServices.h"
#include "ui/CWindow.h"
#include "ui/CStatusBar.h"

namespace {

// Xt stores each value at this byte offset in the Preferences structure, so the type and size in
// an entry must agree with the field's declaration.
#define QV_PREF_OFFSET(field) offsetof(CApplication::Preferences, field)
// One entry for a translation table. The index must match the TranslationIndex enumeration: index
// 2 lands at the start of the array plus two pointers, which is where kGlobalTranslations reads.
// The immediate null default leaves the table null when the resource is not set.
#define QV_PREF_TRANSLATIONS(name, index)                                    \
  {const_cast<char*>(name), const_cast<char*>("Translations"),               \
   const_cast<char*>(XtRTranslationTable), sizeof(XtTranslations),           \
   static_cast<Cardinal>(QV_PREF_OFFSET(translations) +                      \
                         (index) * sizeof(XtTranslations)),                  \
   const_cast<char*>(XtRImmediate), nullptr}

// For XtRImmediate the default is the pointer value itself, here False. The two icon sizes have
// string defaults, which Xt converts to int, giving 26 and 42. A new translation entry needs an
// enumerator at the same position.
XtResource g_preferenceResources[] = {
    {const_cast<char*>("useQuorvaneGUI"), const_cast<char*>("UseQuorvaneGUI"),
     const_cast<char*>(XtRBoolean), sizeof(Boolean),
     QV_PREF_OFFSET(useQuorvaneGUI), const_cast<char*>(XtRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<char*>("lowBandwidth"), const_cast<char*>("LowBandwidth"),
     const_cast<char*>(XtRBoolean), sizeof(Boolean),
     QV_PREF_OFFSET(lowBandwidth), const_cast<char*>(XtRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<char*>("useSmallIcons"), const_cast<char*>("UseSmallIcons"),
     const_cast<char*>(XtRBoolean), sizeof(Boolean),
     QV_PREF_OFFSET(useSmallIcons), const_cast<char*>(XtRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<char*>("useDoubleBuffering"),
     const_cast<char*>("UseDoubleBuffering"), const_cast<char*>(XtRBoolean),
     sizeof(Boolean), QV_PREF_OFFSET(useDoubleBuffering),
     const_cast<char*>(XtRImmediate), reinterpret_cast<XtPointer>(False)},
    {const_cast<char*>("useExternalStringsFile"),
     const_cast<char*>("UseExternalStringsFile"),
     const_cast<char*>(XtRBoolean), sizeof(Boolean),
     QV_PREF_OFFSET(useExternalStringsFile), const_cast<char*>(XtRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<char*>("debugPreferences"),
     const_cast<char*>("DebugPreferences"), const_cast<char*>(XtRBoolean),
     sizeof(Boolean), QV_PREF_OFFSET(debugPreferences),
     const_cast<char*>(XtRImmediate), reinterpret_cast<XtPointer>(False)},
    {const_cast<char*>("smallIconButtonSize"),
     const_cast<char*>("SmallIconButtonSize"), const_cast<char*>(XtRInt),
     sizeof(int), QV_PREF_OFFSET(smallIconButtonSize),
     const_cast<char*>(XtRString), const_cast<char*>("26")},
    {const_cast<char*>("largeIconButtonSize"),
     const_cast<char*>("LargeIconButtonSize"), const_cast<char*>(XtRInt),
     sizeof(int), QV_PREF_OFFSET(largeIconButtonSize),
     const_cast<char*>(XtRString), const_cast<char*>("42")},
    QV_PREF_TRANSLATIONS("agendaViewTranslations", 0),
    QV_PREF_TRANSLATIONS("agendaViewInlineEditingTranslations", 1),
    QV_PREF_TRANSLATIONS("globalTranslations", 2),
    QV_PREF_TRANSLATIONS("globalTextFieldTranslations", 3),
    QV_PREF_TRANSLATIONS("intrayViewTranslations", 4),
    QV_PREF_TRANSLATIONS("monthViewTranslations", 5),
    QV_PREF_TRANSLATIONS("noteViewTranslations", 6),
    QV_PREF_TRANSLATIONS("singleLineEditingTranslations", 7),
    QV_PREF_TRANSLATIONS("taskViewTranslations", 8),
    QV_PREF_TRANSLATIONS("winEventInstanceListTranslations", 9),
    QV_PREF_TRANSLATIONS("addrBookViewTranslations", 10),
    QV_PREF_TRANSLATIONS("clipboardTextTranslations", 11),
};

#undef QV_PREF_TRANSLATIONS
#undef QV_PREF_OFFSET

const char kPreferences[] = "preferences";
const char kVersionText[] = "Version 4.5.2";
const char kClientText[] = "Linux 2.0 Motif Quorvane Calendar";

const char* TrueFalse(Boolean flag) { return flag ? "True" : "False"; }

}  // namespace

CApplication::CApplication(Widget topLevel, XtAppContext appContext, int argc,
                           char** argv)
    : m_topLevel(topLevel), m_appContext(appContext) {
  // The same word serves as the sub-resource's name and class, so a setting is found under the
  // top-level shell's path, for example "*preferences.lowBandwidth: True".
  XtGetSubresources(m_topLevel, &m_prefs, kPreferences, kPreferences,
                    g_preferenceResources,
                    XtNumber(g_preferenceResources), nullptr, 0);
  if (m_prefs.debugPreferences) PrintPreferences();
  // From here on UseQuorvaneGUI answers true whatever the resource says.
  m_prefs.useQuorvaneGUI = True;
  m_services = new CApplicationServices();
  // The flag is handed over and the services are installed before LoadStrings, which has to know
  // where the messages come from.
  m_services->SetUseExternalStringsFile(m_prefs.useExternalStringsFile != 0);
  KDR_SetAppServices(m_services);
  // The built-in messages, or the strings file when the resource asks for
  // it (a missing file ends the process there).
  KDR_StringMotif::LoadStrings();
  // Help, option errors and remote commands end the process here.
  ParseCommandLine(XtDisplay(m_topLevel), argc, argv);
  SetupDragAndDrop(m_appContext, XtDisplay(m_topLevel));
  RegisterActionTables();
  CreateTables();
  // Set last, when the messages, actions and tables are all in place.
  m_services->SetApplicationComplete(true);
}

// The data layer goes first because the data object was given the profile, which is deleted next.
// The flag is cleared before the call, so the shutdown is not started twice.
CApplication::~CApplication() {
  if (m_dataLayerStarted) {
    m_dataLayerStarted = false;
    KDR_Database::Shutdown();
  }
  delete m_profile;
  m_profile = nullptr;
  DeleteTables();
  KDR_StringMotif::UnloadStrings();
  DestroyInvisibleShell();
  // The services are withdrawn only if they are still the installed ones, so a set installed by
  // someone else stays. This comes before the delete, since otherwise the global pointer would
  // refer to a freed object.
  if (&KDR_GetAppServices() == m_services) KDR_SetAppServices(nullptr);
  delete m_services;
  m_services = nullptr;
}

// The action tables, in this order: the time-grid agenda view's eight,
// ProcessCommand and WindowUpdateMenu, the name control's check, the
// holiday field's check, then the clipboard's three text actions.
void CApplication::RegisterActionTables() {
  CStartupHooks& hooks = CStartupHooks::Get();
  // A hook that was not set tests false and is skipped, and its actions are then not registered
  // here.
  if (hooks.registerAgendaViewActions) hooks.registerAgendaViewActions(m_appContext);
  CWindow::RegisterActions(m_appContext);
  if (hooks.registerNameCtrlActions) hooks.registerNameCtrlActions(m_appContext);
  if (hooks.registerHolidaysActions) hooks.registerHolidaysActions(m_appContext);
  RegisterClipboardActions(m_appContext);
}

const char* CApplication::GetVersionText() { return kVersionText; }
const char* CApplication::GetClientText() { return kClientText; }

// The settings as read from the resources (useQuorvaneGUI before it is
// forced on).
void CApplication::PrintPreferences() const {
  printf(" Client:   %s\n\n", kClientText);
  printf(" Version:  %s\n", kVersionText);
  printf(" Using the following preference settings:\n");
  printf("    useSmallIcons       = %s\n", TrueFalse(m_prefs.useSmallIcons));
  printf("    useDoubleBuffering  = %s\n", TrueFalse(m_prefs.useDoubleBuffering));
  printf("    useExternalStringsFile  = %s\n",
         TrueFalse(m_prefs.useExternalStringsFile));
  printf("    debugPreferences    = %s\n", TrueFalse(m_prefs.debugPreferences));
  printf("    useQuorvaneGUI      = %s\n", TrueFalse(m_prefs.useQuorvaneGUI));
  printf("    lowBandwidth        = %s\n", TrueFalse(m_prefs.lowBandwidth));
  printf("    smallIconButtonSize = %d\n", m_prefs.smallIconButtonSize);
  printf("    largeIconButtonSize = %d\n", m_prefs.largeIconButtonSize);
  // Output to a pipe or a file is held in a buffer, so it is pushed out at once instead of when
  // the buffer fills.
  fflush(stdout);
}

CApplication* CApplication::GetApplication() {
  // The cast is not checked: it relies on the installed application object being a CApplication. A
  // null pointer stays null.
  return static_cast<CApplication*>(CApplicationBase::GetApplication());
}

Widget CApplication::GetInvisibleShell() { return m_invisibleShell; }

const char* CApplication::GetProfileFileName() {
  // Before a profile is set the answer is an empty string, not null.
  return m_profile != nullptr ? m_profile->GetFileName() : "";
}

XtTranslations CApplication::GetGlobalTranslations() {
  return m_prefs.translations[kGlobalTranslations];
}

XtTranslations CApplication::GetGlobalTextFieldTranslations() {
  return m_prefs.translations[kGlobalTextFieldTranslations];
}

bool CApplication::IsLowBandwidth() { return m_prefs.lowBandwidth != 0; }

bool CApplication::UseQuorvaneGUI() { return m_prefs.useQuorvaneGUI != 0; }

Dimension CApplication::GetSmallIconButtonSize() {
  // Dimension is an unsigned 16-bit type while the setting is an int, so only values from 0 to
  // 65535 come through unchanged.
  return static_cast<Dimension>(m_prefs.smallIconButtonSize);
}

// Later calls return the shell made by the first one, until DestroyInvisibleShell clears it; after
// that a new one is made.
Widget CApplication::CreateInvisibleShell() {
  if (m_invisibleShell != nullptr) return m_invisibleShell;
  // Realized and never popped up: its window is never mapped.
  m_invisibleShell = XtVaCreatePopupShell(
      "invisible", topLevelShellWidgetClass, m_topLevel, XmNdefaultPosition,
      True, nullptr);
  XtRealizeWidget(m_invisibleShell);
  return m_invisibleShell;
}

// Can be called repeatedly: Exit destroys the shell and then deletes the application, whose
// destructor calls this again and finds null. The member is cleared before the widget goes, so
// GetInvisibleShell no longer hands it out.
void CApplication::DestroyInvisibleShell() {
  if (m_invisibleShell == nullptr) return;
  Widget shell = m_invisibleShell;
  m_invisibleShell = nullptr;
  // The display is fetched while the widget is still valid, because it is needed for the flush
  // after the destruction.
  Display* display = XtDisplay(shell);
  XtUnrealizeWidget(shell);
  XtDestroyWidget(shell);
  // Sends the queued requests to the X server now, without relying on a later pass of the event
  // loop.
  XFlush(display);
}

void CApplication::CreateProfile() {
  SetProfile(CMotifProfile::CreateUserProfile());
  // Without a profile there is no file to check and no switch to write.
  if (m_profile == nullptr) return;
  m_profile->CheckFile();
  // The switch of the client library's error log.
  m_profile->SetSection("BKSCHED");
  // The value goes into the section selected just before, so the two calls must stay in this
  // order.
  m_profile->SetBool("errlog", false);
}

void CApplication::SetProfile(CMotifProfile* profile) {
  // Passing the current profile again must change nothing: without this test it would be deleted
  // and then kept as a dangling pointer. Null is accepted and simply drops the old profile.
  if (profile == m_profile) return;
  delete m_profile;
  m_profile = profile;
}
