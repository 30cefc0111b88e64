/*
 * Connects the mail and delete dialogs to application-wide hooks. Installing wraps the existing
 * command dialog handler, fills the delete hook if it is empty and sets the callback that asks the
 * mail question. When a hook runs, it takes the selected entry from a window or view, copies the
 * ids it needs and passes them to the dialogs. Failures thrown as int inside Guarded are reported
 * there and do not reach the hook's caller.
 */
#include "scheduling/InstallSchedulingHooks.h"

#include <X11/Intrinsic.h>

#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "scheduling/CCheckConflictsDialog.h"
#include "scheduling/CMailMessage.h"
#include "scheduling/CMultiDelete.h"
#include "scheduling/SchedulingLayout.h"
#include "scheduling/core/KDR_DeleteNotice.h"
#include "scheduling/core/KDR_MailMsgDlog.h"
#include "ui/CAlert.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"
#include "views/core/CAgendaObject.h"
#include "views/motif/CAgendaHooks.h"

namespace {

// "Message regarding:" about the entry selected in the window's view.
bool SendMailAboutSelection(Widget parent, CWindow* window) {
  CAgendaObjectBase* view = window != nullptr ? window->GetCurrentObject() : nullptr;
  KDR_Event* entry = view != nullptr ? view->GetSelectedEvent() : nullptr;
  // A missing window, view or selection all end here, and the Send Mail command then answers
  // false.
  if (entry == nullptr) return false;
  const VELAPI_xInstanceId instance = entry->GetInstId();
  const VELAPI_xEvendId event = instance.xEventId;
  KDR_String subject;
  const uint32_t mask = KDR_MailMsgDlog::GetChangeSubject(5, entry->GetEvClassId(), 1, subject);
  CMailMessage::Run(parent, &event, &instance, &subject, mask);
  return true;
}

}  // namespace

void SendMailAboutInstance(Widget parent, const VELAPI_xInstanceId& instance) {
  scheddlg::Guarded([&] {
    VELAPI_Event event;
    VELAPI_EventInstance record;
    KDR_AttendanceMap attendances;
    // Only the event class is used afterwards, to choose the subject; the record and attendances
    // are filled because the call returns them too.
    KDR_Database::GetDatabase()->EvInstGetByIdAnyNode(instance, event, record, attendances);
    KDR_String subject;
    const uint32_t mask = KDR_MailMsgDlog::GetChangeSubject(5, event.event_class, 1, subject);
    CMailMessage::Run(parent, nullptr, &instance, &subject, mask);
  });
}

void DeleteSelectedEntry(CPopupOwner* owner, CAgendaObject* object) {
  KDR_Event* entry = object != nullptr ? object->GetSelectedEvent() : nullptr;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (entry == nullptr || database == nullptr) return;
  // The entry may be purged by the deletion: what is needed is copied.
  const VELAPI_xInstanceId instance = entry->GetInstId();
  const uint16_t entryKind = entry->GetEvClassId();
  CWindow* window = dynamic_cast<CWindow*>(owner);
  // Stays zero-initialised when the owner is not a CWindow.
  VELAPI_xItemId agenda{};
  if (window != nullptr) agenda = window->GetOwnerId();
  // Rights that cannot be read offer no notice; the deletion reports
  // what fails.
  bool notice = false;
  try {
    // Asked before the dialog and the deletion because it reads the entry itself, which may be
    // gone later.
    notice = KDR_OffersDeleteNotice(database, entry, agenda);
  } catch (int) {
  }
  Widget parent = CWindowCore::GetActiveShell();
  KDR_InstanceSet answer;
  // Any answer but 1 abandons the operation: no mail is sent and nothing is deleted.
  if (CMultiDelete::Run(parent, instance, answer, 0) != 1) return;
  if (notice) CMailMessage::NotifyInstancesChange(parent, 1, entryKind, 1, &answer);
  scheddlg::Guarded([&] { KDR_MultiDeleteDialog::DeleteInstances(answer); });
}

void InstallSchedulingHooks() {
  CommandHooks& commands = CommandHooks::Get();
  // Copied before the hook is replaced, so the new handler can pass other dialogs on without
  // calling itself. Each further installation would add another layer.
  auto previousDialog = commands.runDialog;
  commands.runDialog = [previousDialog](CommandDialog dialog, Widget parent,
                                        CWindow* window) -> bool {
    if (dialog == CommandDialog::kSendMail) {
      bool done = false;
      // If the work throws, done keeps its false and the command answers false after the report.
      scheddlg::Guarded([&] { done = SendMailAboutSelection(parent, window); });
      return done;
    }
    return previousDialog ? previousDialog(dialog, parent, window) : false;
  };

  CAgendaHooks& agenda = GetAgendaHooks();
  if (!agenda.deleteSelection) agenda.deleteSelection = DeleteSelectedEntry;

  // The mail question titled with what changed ("Rescheduled Meeting").
  KDR_MailMsgDlog::s_askQuestion = [](const KDR_String& message, const KDR_String& title) {
    return CAlert::AskQuestion(CWindowCore::GetActiveShell(), message, title);
  };
}
