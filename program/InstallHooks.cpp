#include "program/InstallHooks.h"

#include <vector>

#include "app/CApplication.h"
#include "app/CApplicationDialogs.h"
#include "app/CChangePasswd.h"
#include "app/CHelp.h"
#include "app/CPrefsServices.h"
#include "app/CReSignIn.h"
#include "app/CStartupHooks.h"
#include "app/CVerifyPasswd.h"
#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

#ifdef HAVE_QV_PREFS
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"
#endif
#ifdef HAVE_QV_PEOPLE
#include "people/CAccRights.h"
#include "people/CChooseGroup.h"
#include "people/CNameCtrl.h"
#include "people/CSelectItem.h"
#include "people/CSearchMany.h"
#include "people/CSelectNode.h"
#include "people/CShowUsers.h"
#include "people/KDR_UnableToInviteDialog.h"
#include "people/CUserInfo.h"
#include "people/PeopleDialogSupport.h"
#include "app/CSignIn.h"
#include "ui/CDatabaseHooks.h"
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
#ifdef HAVE_QV_PRINT_DIALOGS
#include "print/dialogs/CDefaultPrint.h"
#include "print/dialogs/InstallPrintHooks.h"
#include "print/options/KDR_PagesToPrint.h"
#endif
#if defined(HAVE_QV_VIEWS_MOTIF) && __has_include("views/motif/AgendaWindowHooks.h")
#include "views/core/KDR_DataView.h"
#include "views/motif/AgendaWindowHooks.h"
#include "views/motif/CMonthFrame.h"
#define QV_HAVE_AGENDA_WINDOW_HOOKS 1
#endif
#ifdef HAVE_QV_EDITORS
#include "editors/EditorHooks.h"
#endif
#ifdef HAVE_QV_ADDRESSBOOK
#include "addressbook/InstallAddrBookHooks.h"
#endif
#ifdef HAVE_QV_OFFLINE
#include "offline/CUploadConflict.h"
#include "offline/InstallOfflineHooks.h"
#endif
#ifdef HAVE_QV_GROUPS
#include "groups/CConflictFound.h"
#include "groups/InstallGroupsHooks.h"
#endif
#ifdef HAVE_QV_ENTRIES
#include "entries/CEntryListHooks.h"
#include "entries/COperateOnEntry.h"
#include "entries/InstallEntryListHooks.h"
#include "entries/InstallIntrayHooks.h"
#ifdef HAVE_QV_EDITORS
#include "editors/CTaskDialog.h"
#include "editors/core/KDR_Event_Editor_Mgr.h"
#endif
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
#ifdef HAVE_QV_SCHEDULING
#include "scheduling/CAvailableRoomsDialog.h"
#include "scheduling/CCheckConflictsDialog.h"
#include "scheduling/CConflictDetails.h"
#include "scheduling/CMailMessage.h"
#include "scheduling/CMultiDelete.h"
#include "scheduling/SchedulingLayout.h"
#include "scheduling/CRepeatingDateDialog.h"
#include "scheduling/CSuggestTime.h"
#include "scheduling/InstallSchedulingHooks.h"
#endif

void InstallHooks() {
  CommandHooks& commands = CommandHooks::Get();
  commands.showHelp = ShowHelpForWidget;
  commands.askUploadOfflineChanges = CApplication::AskUploadOfflineChanges;
  SessionHelpHook() = ShowHelpForWidget;
  // The data layer opens these when a password has expired or a switch
  // between on-line and off-line needs a new sign-in.
  CChangePassword::RegisterChangePassword();
  CReSignIn::RegisterReSignIn();
  // Options, Change Password... and Launch Mail on the chained dialogs.
  InstallApplicationDialogs();

  // The preference blocks' answers come first: the agenda windows' popup
  // services pass on to them.
  InstallPrefsServices();

  CStartupHooks& startup = CStartupHooks::Get();
#ifdef HAVE_QV_PREFS
  startup.loadGeneralPrefs = KDR_GenPrefsDlog::LoadGenPrefs;
  startup.loadIntrayPrefs = KDR_IntrayPrefsDlog::LoadIntrayPrefs;
  startup.loadAgendaPrefs = KDR_CalPrefsDlog::LoadGenPrefs;
  startup.loadEntryDefaults = KDR_DefaultEntryPrefsDlog::LoadDefaults;
  startup.loadWorkingHours = KDR_SchedPrefsDlog::LoadWorkingHours;
#endif
#ifdef HAVE_QV_PEOPLE
  startup.registerNameCtrlActions = CNameCtrl::RegisterActions;
  commands.splitUninvitable = [](const VELAPI_xItemId& owner, KDR_ItemMap& members,
                                 KDR_ItemMap& refused) {
    KDR_UnableToInviteDialog::SplitMapBy(KDR_Database::GetDatabase(), members, refused, owner);
  };
  commands.showUsers = CShowUsers::Run;
  PeopleHooks::Get().showHelp = ShowHelpForWidget;
  CNameCtrl::SetHelpHook(ShowHelpForWidget);
  CNameCtrl::SetSelectNameHook(
      [](Widget parent, int, KDR_ItemMap& items, VELAPI_xItemId& chosen) {
        return CSelectItem::Run(parent, 0, items, chosen) == 1;
      });
  CNameCtrl::SetChooseGroupHook(CChooseGroup::Run);
  CDatabaseHooks& database = CDatabaseHooks::Get();
  database.chooseNode = [](Widget parent, BK_LIST nodes, const KDR_String& nodeText,
                           uint16_t& node) {
    KDR_String text = nodeText;
    return CSelectNode::Run(parent, nodes, text, node) == 1;
  };
  database.showUsers = CShowUsers::RunWithSet;
  // Before sign-on the search covers the own node, people and resources.
  CSignIn::SetSearchUserHook([](Widget parent, VELAPI_xItemId& id) {
    return RunSearchOne(parent, id, 1, 1, 3) == 1;
  });
  // The people dialogs of the menu; every other dialog goes on to the hook
  // set before.
  auto previousDialog = commands.runDialog;
  commands.runDialog = [previousDialog](CommandDialog dialog, Widget parent,
                                        CWindow* window) -> bool {
    switch (dialog) {
      case CommandDialog::kAccessRights:
        CAccRights::Run(parent);
        return true;
      case CommandDialog::kSearchDirectory:
        return RunSearchDirectory(parent) == 1;
      case CommandDialog::kUserInfo: {
        VELAPI_Item own = KDR_Database::GetDatabase()->GetItemRecord();
        OpenUserInfo(parent, own);
        return true;
      }
      default:
        return previousDialog ? previousDialog(dialog, parent, window) : false;
    }
  };
#endif
#ifdef HAVE_QV_EXCHANGE
  InstallExchangeServices();
#endif
#ifdef QV_HAVE_AGENDA_WINDOW_HOOKS
  InstallAgendaWindowHooks();
  // The agenda cache's change notices reach the open views.
  KDR_DataView::InstallNotifier();
  // The agenda windows' month view (View, Month).
  CMonthFrame::Install();
#endif
#ifdef HAVE_QV_EDITORS
  // The editors fill the agenda windows' hooks for new and stored tasks.
  InstallEditorHooks();
  CEventWindowHooks& eventWindows = CEventWindowHooks::Get();
#ifdef QV_HAVE_SEARCH_MANY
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
#ifdef HAVE_QV_ADDRESSBOOK
  InstallAddrBookHooks();
#endif
#ifdef HAVE_QV_OFFLINE
  // The download, upload and reconciliation dialogs and the off-line
  // settings.
  InstallOfflineHooks();
#if defined(HAVE_QV_ENTRIES) && defined(HAVE_QV_SCHEDULING)
  // The upload conflict's Reschedule... (the move dialog) and Remove
  // Off-line Entry (the delete question for that one instance).
  CUploadConflict::SetMoveHook([](Widget parent, const VELAPI_xInstanceId& id) {
    return COperateOnEntry::Run(parent, nullptr, id, 1);
  });
  CUploadConflict::SetDeleteHook([](Widget parent, const VELAPI_xInstanceId& id) {
    KDR_InstanceSet answer;
    return CMultiDelete::Run(parent, id, answer, 1) == 1;
  });
#endif
#endif
#ifdef HAVE_QV_PRINT_DIALOGS
  // After the agenda windows' hooks: printing fills their print hooks.
  InstallPrintHooks();
#endif
#ifdef HAVE_QV_ENTRIES
  // The note lists under the day and week views and their row commands.
  InstallEntryListHooks();
  // The in-tray window, the reminder and new-entries frames, the in-tray's
  // commands and the status bar's in-tray indicator.
  InstallIntrayHooks();
#ifdef HAVE_QV_EDITORS
  CEntryListHooks::Get().editTask = [](Widget parent, int32_t mode, VELAPI_xTaskId& id) {
    return EditTaskModal(parent, mode, id, 0, 0);
  };
#ifdef HAVE_QV_PEOPLE
  // The people a copied or moved entry could not take along.
  CEntryListHooks::Get().showUninvitable = [](Widget parent, KDR_ItemMap& refused) {
    CShowUsers::Run(parent, refused, 4435, 4436);
  };
#endif
#ifdef HAVE_QV_PRINT_DIALOGS
  // A note-list row's entry or a task row's task in the print dialog.
  CEntryListHooks::Get().print = [](Widget parent, const VELAPI_xInstanceId* instance,
                                    const VELAPI_xTaskId* task) {
    VELAPI_xInstanceId meeting = instance != nullptr ? *instance : VELAPI_xInstanceId{};
    VELAPI_xTaskId one = task != nullptr ? *task : VELAPI_xTaskId{};
    KDR_PagesToPrint request;
    if (instance != nullptr)
      request.SetMeeting(&meeting);
    else if (task != nullptr)
      request.SetTask(&one);
    else
      return;
    try {
      CDefaultPrint::Print(parent, &request, 1);
    } catch (int kind) {
      if (kind == KDR_EXCEPT_SERVICE)
        ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    }
  };
  // The in-tray window's PRINT: the whole in-tray, the file named after
  // the window's title.
  CEntryListHooks::Get().printInTray = [](Widget parent, KDR_FolderListBox* tree,
                                          const char* title) {
    KDR_PagesToPrint request;
    request.SetInTray(tree);
    try {
      CDefaultPrint::PrintAs(parent, &request, KDR_String(title), 1);
    } catch (int kind) {
      if (kind == KDR_EXCEPT_SERVICE)
        ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    }
  };
#endif
  // A note-list row opens its entry in the event window (or raises the
  // window already open on it).
  CEntryListHooks::Get().openEntry = [](KDR_Database* database, const VELAPI_xInstanceId& instance,
                                        const VELAPI_xItemId& owner, const VELAPI_xItemId& user,
                                        const VELAPI_xItemId& agenda, int access) {
    KDR_Event_Editor_Mgr* manager = KDR_Event_Editor_Mgr::GetInstance();
    if (manager == nullptr || database == nullptr) return false;
    manager->OpenEditor(database, instance, owner, user, agenda, access, nullptr, 0, 0, 0,
                        nullptr);
    return true;
  };
#endif
#endif
#ifdef HAVE_QV_GROUPS
  // The agenda and group dialogs, the conflict question and Change Group.
  InstallGroupsHooks();
#ifdef HAVE_QV_SCHEDULING
  // The conflict question's View: the conflict details.
  CConflictFound::SetDetailsRunner([](Widget parent, KDR_Database* database,
                                      const VELAPI_xInstanceId* instance, BK_LIST attendees,
                                      uint32_t start, uint32_t duration) {
    return CConflictDetails::Run(parent, database, instance, &attendees, start, duration) == 1;
  });
#endif
#endif
#ifdef HAVE_QV_SCHEDULING
  // After the agenda windows', the editors' and the entry lists' own hooks:
  // Send Mail, the agenda views' delete, and the scheduling aids of the
  // event window and of the move and duplicate dialogs.
  InstallSchedulingHooks();
#ifdef HAVE_QV_EDITORS
  CEventWindowHooks& schedulingAids = CEventWindowHooks::Get();
  schedulingAids.notifyEntryChange = [](Widget parent, int change, uint16_t entryKind,
                                        const VELAPI_Event& event) {
    CMailMessage::NotifyEntryChange(parent, change, entryKind, &event.xEventId, nullptr);
  };
  schedulingAids.mailMessage = [](Widget parent, int, const VELAPI_xInstanceId& instance,
                                  const KDR_String& text, uint32_t recipients) {
    // The window's own mail command gives neither text nor mask.
    if (text.IsEmpty() && recipients == 0)
      SendMailAboutInstance(parent, instance);
    else
      CMailMessage::Run(parent, nullptr, &instance, &text, recipients);
    return 1;
  };
  schedulingAids.checkConflicts = [](Widget parent, BK_LIST rows, BK_LIST attendees,
                                     BK_LIST starts, BK_LIST durations) {
    return CCheckConflictsDialog::Run(parent, rows, attendees, starts, durations);
  };
  schedulingAids.availableRooms = [](Widget parent, BK_LIST times, BK_LIST& rooms) {
    return CAvailableRoomsDialog::Run(parent, times, &rooms);
  };
  schedulingAids.repeatingDates = [](Widget parent, uint32_t localStart, BK_LIST& dates,
                                     uint16_t rowCount) {
    return static_cast<int>(RunRepeatingDateDialog(parent, localStart, &dates, rowCount));
  };
  schedulingAids.suggestTime = [](Widget parent, KDR_Database* database, BK_LIST people,
                                  uint32_t& date, uint32_t rangeEnd, uint32_t& duration,
                                  uint32_t& start) {
    return CSuggestTime::Run(parent, database, people, date, rangeEnd, duration, start);
  };
#endif
#ifdef HAVE_QV_ENTRIES
  CEntryListHooks::Get().mailEntryChange = [](Widget parent, uint32_t change,
                                              const VELAPI_xInstanceId& instance,
                                              const VELAPI_Event& event, uint16_t entryKind) {
    CMailMessage::NotifyEntryChange(parent, static_cast<int>(change), entryKind,
                                    &event.xEventId, &instance);
  };
  // Delete on a note row: the dates to delete (the one instance only with
  // its question when singleOnly), then the deletion.
  CEntryListHooks::Get().askDeleteInstances = [](Widget parent, const VELAPI_xInstanceId& instance,
                                                 KDR_InstanceSet& set, bool singleOnly) {
    return CMultiDelete::Run(parent, instance, set, singleOnly ? 1 : 0) == 1;
  };
  CEntryListHooks::Get().deleteInstances = [](KDR_InstanceSet& set) {
    // A failure is reported here, never thrown through the toolkit.
    scheddlg::Guarded([&] { KDR_MultiDeleteDialog::DeleteInstances(set); });
  };
  // The in-tray's delete and its mail notice.
  CEntryListHooks::Get().chooseInstancesToDelete =
      [](Widget parent, KDR_Database* database, const std::vector<VELAPI_xInstanceId>& offered,
         std::vector<VELAPI_xInstanceId>& chosen) {
        KDR_InstanceSet answer;
        int result = 0;
        if (offered.size() == 1) {
          result = CMultiDelete::Run(parent, offered.front(), answer, 0);
        } else if (!offered.empty() && database != nullptr) {
          KDR_InstanceMap selected;
          for (const VELAPI_xInstanceId& id : offered) {
            VELAPI_Event event;
            VELAPI_EventInstance instance;
            scheddlg::Guarded([&] {
              database->EvInstGetByIdAnyNodeRaw(id, &event, &instance, nullptr);
              selected.Add(id, instance);
            });
          }
          result = CMultiDelete::Run(parent, selected, answer, 0);
        }
        chosen.clear();
        VELAPI_xInstanceId id{};
        for (bool more = answer.IterStart(id); more; more = answer.IterContinue(id))
          chosen.push_back(id);
        return result == 1;
      };
  CEntryListHooks::Get().deleteInstanceList = [](KDR_Database*,
                                                 const std::vector<VELAPI_xInstanceId>& ids) {
    KDR_InstanceSet set;
    for (const VELAPI_xInstanceId& id : ids) set.Add(id);
    scheddlg::Guarded([&] { KDR_MultiDeleteDialog::DeleteInstances(set); });
  };
  CEntryListHooks::Get().notifyInstancesChange = [](Widget parent, uint32_t change,
                                                    uint16_t eventClass,
                                                    const std::vector<VELAPI_xInstanceId>& ids,
                                                    bool singleOccurrence) {
    KDR_InstanceSet set;
    for (const VELAPI_xInstanceId& id : ids) set.Add(id);
    CMailMessage::NotifyInstancesChange(parent, static_cast<int>(change), eventClass,
                                        singleOccurrence ? 1 : 0, &set);
  };
  CEntryListHooks::Get().suggestTime = [](Widget parent, KDR_Database* database, BK_LIST items,
                                          uint32_t& day, uint32_t lastDay, uint32_t& duration,
                                          uint32_t& timeOfDay) {
    return CSuggestTime::Run(parent, database, items, day, lastDay, duration, timeOfDay) == 1;
  };
#endif
#endif
}
