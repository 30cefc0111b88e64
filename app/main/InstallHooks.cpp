/*
 * Connects the program's layers to dialogs and services built elsewhere. One function stores
 * function pointers and small lambdas in shared hook objects and calls the installers of the
 * blocks that bring their own hooks. Build flags, and for some blocks the presence of a header,
 * decide what is compiled in; a hook whose block is left out is not touched here. The preference
 * services must go in before the agenda window hooks, which pass on to them.
 */
#include "app/main/InstallHooks.h"

#include "app/CApplication.h"
#include "app/CChangePasswd.h"
#include "app/CHelp.h"
#include "app/CPrefsServices.h"
#include "app/CReSignIn.h"
#include "app/CStartupHooks.h"
#include "app/CVerifyPasswd.h"
#include "app/CommandHooks.h"
#include "data/KDR_Database.h"

#ifdef HAVE_QV_PREFS
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"
#endif
#ifdef HAVE_QV_PEOPLE
#include "people/CNameCtrl.h"
#include "people/KDR_UnableToInviteDialog.h"
#endif
#ifdef HAVE_QV_EDITORS
#include "editors/EditorHooks.h"
#endif
#ifdef HAVE_QV_EXCHANGE
#include "exchange/CExchangeServices.h"
#endif
#ifdef HAVE_QV_PREFDIALOGS
#include "prefdialogs/InstallPrefsDialogs.h"
#endif
#if defined(HAVE_QV_VIEWS_MOTIF) && __has_include("views/motif/AgendaWindowHooks.h")
#include "views/motif/AgendaWindowHooks.h"
#include "views/motif/CMonthFrame.h"
// Set only when the build flag is on and the header exists, so InstallHooks tests one name for
// both conditions.
#define QV_HAVE_AGENDA_WINDOW_HOOKS 1
#endif
#ifdef HAVE_QV_EDITORS
#include "editors/EditorHooks.h"
#endif
// The event window's dialogs of people and groups, where they are built.
#ifdef HAVE_QV_EDITORS
#include "editors/CEventWindowHooks.h"
#if __has_include("people/CSearchMany.h")
#include "people/CSearchMany.h"
#define QV_HAVE_SEARCH_MANY 1
#endif
#if __has_include("people/CSelectGroup.h")
#include "people/CSelectGroup.h"
#define QV_HAVE_SELECT_GROUP 1
#endif
#if __has_include("people/CShowUsers.h")
#include "people/CShowUsers.h"
#define QV_HAVE_SHOW_USERS 1
#endif
#endif

void InstallHooks() {
  // Taken by reference, as are the other hook objects below: assignments to a copy would be lost
  // when the function returns.
  CommandHooks& commands = CommandHooks::Get();
  commands.showHelp = ShowHelpForWidget;
  commands.askUploadOfflineChanges = CApplication::AskUploadOfflineChanges;
  SessionHelpHook() = ShowHelpForWidget;
  // The data layer opens these when a password has expired or a switch
  // between on-line and off-line needs a new sign-in.
  CChangePassword::RegisterChangePassword();
  CReSignIn::RegisterReSignIn();

  // The preference blocks' answers come first: the agenda windows' popup
  // services pass on to them.
  InstallPrefsServices();

  CStartupHooks& startup = CStartupHooks::Get();
#ifdef HAVE_QV_PREFS
  startup.loadGeneralPrefs = KDR_GenPrefsDlog::LoadGenPrefs;
  startup.loadIntrayPrefs = KDR_IntrayPrefsDlog::LoadIntrayPrefs;
  // This LoadGenPrefs belongs to the calendar dialog; the general dialog has a method of the same
  // name, so the class decides which preferences are loaded.
  startup.loadAgendaPrefs = KDR_CalPrefsDlog::LoadGenPrefs;
  startup.loadEntryDefaults = KDR_DefaultEntryPrefsDlog::LoadDefaults;
  startup.loadWorkingHours = KDR_SchedPrefsDlog::LoadWorkingHours;
#endif
#ifdef HAVE_QV_PEOPLE
  startup.registerNameCtrlActions = CNameCtrl::RegisterActions;
  // Reorders the arguments: the hook gives the owner first, SplitMapBy takes it last. The database
  // is fetched at each call, not when the hook is installed.
  commands.splitUninvitable = [](const VELAPI_xItemId& owner, KDR_ItemMap& members,
                                 KDR_ItemMap& refused) {
    KDR_UnableToInviteDialog::SplitMapBy(KDR_Database::GetDatabase(), members, refused, owner);
  };
#endif
#ifdef HAVE_QV_EXCHANGE
  InstallExchangeServices();
#endif
#ifdef QV_HAVE_AGENDA_WINDOW_HOOKS
  InstallAgendaWindowHooks();
  // The agenda windows' month view (View, Month).
  CMonthFrame::Install();
#endif
#ifdef HAVE_QV_EDITORS
  // The editors fill the agenda windows' hooks for new and stored tasks.
  InstallEditorHooks();
  CEventWindowHooks& eventWindows = CEventWindowHooks::Get();
#ifdef QV_HAVE_SEARCH_MANY
  // The hook passes plain ints, which are narrowed here: `kinds` keeps only its low 16 bits, and a
  // negative `first` or `last` wraps, so -1 arrives as 4294967295.
  eventWindows.searchMany = [](Widget parent, KDR_ItemMap& chosen, int first, int kinds,
                               int last) {
    return RunSearchMany(parent, chosen, static_cast<uint32_t>(first),
                         static_cast<uint16_t>(kinds), static_cast<uint32_t>(last));
  };
#endif
#ifdef QV_HAVE_SELECT_GROUP
  eventWindows.selectGroup = [](Widget parent, VELAPI_xGroupId& group) {
    return CSelectGroup::Run(parent, group);
  };
#endif
#ifdef QV_HAVE_SHOW_USERS
  eventWindows.showUsers = [](Widget parent, KDR_ItemMap& items, uint16_t titleId,
                              uint16_t textId) { CShowUsers::Run(parent, items, titleId, textId); };
#endif
  (void)eventWindows;
#endif
#ifdef HAVE_QV_PREFDIALOGS
  InstallPrefsDialogs();
#endif
}
