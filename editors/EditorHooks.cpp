/*
 * Connects the agenda windows and the command layer to the event and task editors by storing
 * functions in their hook tables. A command on an event window is tried here first and passed to
 * the previously stored function when it is not handled, so installation has to read each old
 * command hook before replacing it. The entry functions share one path: make the frame's agenda
 * current, work out user and agenda owner, then hand both to the editor manager or to a local
 * editor. An attendee list built on the way belongs to the function that asked for it and is
 * destroyed there.
 */
#include "editors/EditorHooks.h"

#include "app/CStartupHooks.h"
#include "app/CommandHooks.h"
#include "data/KDR_Event.h"
#include "editors/CEventEditor.h"
#include "editors/CEventEditorMgr.h"
#include "editors/CEventWindow.h"
#include "editors/CEventWindowPopup.h"
#include "editors/CEventWindowHooks.h"
#include "editors/CTaskDialog.h"
#include "editors/EventEditorHooks.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/velapi_lists.h"
#include "ui/CPopupServices.h"
#include "ui/CWindowCore.h"
#include "views/core/CAgendaObject.h"
#include "views/motif/CAgendaFrame.h"
#include "views/motif/CAgendaHooks.h"
#include "views/motif/CAgendaWindow.h"

// The one instance is built on the first call and shared by later callers.
CEventWindowHooks& CEventWindowHooks::Get() {
  static CEventWindowHooks hooks;
  return hooks;
}

// The time of day is added while both values are local, and only the sum is converted, so the UTC
// offset is applied once. At 14:30 local time the remainder is 870 minutes, which is added to the
// date's midnight.
uint32_t NewTaskTimeOn(const BK_DATE& date) {
  uint32_t midnight = 0;
  KDR_DateAndTime::DateToMinutes(date, midnight);
  const uint32_t timeOfDay = KDR_DateAndTime::GetLocalNow() % 1440;
  return KDR_DateAndTime::LocalToUtc(midnight + timeOfDay);
}

// The holiday cap comes before the range checks, so a permission of 5 gives 3 for a holiday and 4
// otherwise, while 1 gives 0 in both cases. A value too large for int turns negative in the usual
// conversion and also ends as 0.
int EditAccessFor(uint32_t perms, bool holiday) {
  int access = static_cast<int>(perms);
  if (holiday && access > 3) access = 3;
  if (access < 2) return 0;
  return access > 4 ? 4 : access;
}

namespace {

// The pointer is checked against the live windows before it is dereferenced, as a command may name
// a window that is already gone. Null also comes back when the window has no event window of this
// type.
CEventWindow* AsEventWindow(CWindow* window) {
  if (window == nullptr || !CWindow::IsLiveWindow(window)) return nullptr;
  return dynamic_cast<CEventWindow*>(window->GetEventWindow());
}

// Runs an event-window operation; false when `op` is not one.
bool RunEventOperation(CEventWindow* w, WindowOp op, int* answer) {
  *answer = 0;
  // The return value says whether the operation was handled, and the answer is separate:
  // operations without a result leave it at 0 and still return true, so they are not passed on to
  // the older hook.
  switch (op) {
    case WindowOp::kEventToggleAddressingArea:
      *answer = w->ToggleAddressingArea();
      return true;
    case WindowOp::kEventToggleDateAndTime:
      *answer = w->ToggleDateAndTime();
      return true;
    case WindowOp::kEventToggleDatesList:
      *answer = w->ToggleDatesListCommand();
      return true;
    case WindowOp::kEventAttach:
      w->OnAttach();
      return true;
    case WindowOp::kEventDelete:
      w->OnDeleteInstances();
      return true;
    case WindowOp::kEventNewMessage:
      w->OnNewMessage();
      return true;
    case WindowOp::kEventShowAttachments:
      w->ShowAttachmentTab();
      return true;
    case WindowOp::kEventShowAttendees:
      w->ShowAttendeeTab();
      return true;
    case WindowOp::kEventShowOptions:
      w->ShowOptionTab();
      return true;
    case WindowOp::kEventSend:
      *answer = w->OnSend() != 0 ? 1 : 0;
      return true;
    case WindowOp::kEventResources:
      w->OnResources();
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace {
// The attendee list of a new entry on the window's agenda: its owner when
// that is not the user (null otherwise); the caller destroys it.
BK_LIST OwnerAsAttendee(const VELAPI_xItemId& owner, const VELAPI_xItemId& user) {
  // The list stays null when the owner is null, is the user, or the list cannot be created, so
  // callers test it before destroying it.
  BK_LIST attendees = nullptr;
  if (!xItemIdIsNull(&owner) && !xItemIdIsEqual(&owner, &user) &&
      ItemListCreate(&attendees) == 0 && attendees != nullptr) {
    VELAPI_Item record = {};
    record.ItemKey = owner;
    BK_ListAddLast(attendees, &owner, &record);
  }
  return attendees;
}
}  // namespace

void OpenNewEntry(CAgendaWindow* window, uint16_t entryClass, uint32_t localStart,
                  uint32_t duration) {
  KDR_Event_Editor_Mgr* manager = KDR_Event_Editor_Mgr::GetInstance();
  if (manager == nullptr || window == nullptr || window->GetAgendaFrame() == nullptr) return;
  CAgendaFrame* frame = window->GetAgendaFrame();
  frame->MakeAgendaCurrent();
  const VELAPI_xItemId user = frame->GetUserId();
  const VELAPI_xItemId owner = window->GetOwnerId();
  BK_LIST attendees = OwnerAsAttendee(owner, user);
  VELAPI_xInstanceId none = {{0, 0}, 0};
  // The null instance id marks a new entry. The attendee list is destroyed as soon as OpenEditor
  // returns, so the editor must not keep the pointer.
  manager->OpenEditor(frame->GetDatabase(), none, user, user, owner, 5, nullptr, entryClass,
                      localStart, duration, attendees);
  if (attendees != nullptr) BK_ListDestroy(&attendees);
}

bool SaveEntryInPlace(CAgendaWindow* window, uint32_t localStart, uint32_t duration,
                      const std::string& title) {
  if (window == nullptr || window->GetAgendaFrame() == nullptr || title.empty()) return false;
  CAgendaFrame* frame = window->GetAgendaFrame();
  frame->MakeAgendaCurrent();
  const VELAPI_xItemId user = frame->GetUserId();
  const VELAPI_xItemId owner = window->GetOwnerId();
  BK_LIST attendees = OwnerAsAttendee(owner, user);
  // The editor is given the address of this string, so it is declared outside the editor's block
  // and outlives it.
  const KDR_String text(title.c_str());
  VELAPI_xInstanceId none = {{0, 0}, 0};
  bool saved = false;
  {
    // The editor tells the views when it goes.
    CEventEditor editor;
    try {
      // An Open that answers 0 skips the save, and an int thrown by either step leaves the result
      // false. Success is taken from IsSaveFinished, not from Save having returned.
      if (editor.Open(none, user, user, owner, 0, kEntryMeeting, &text, localStart, duration,
                      attendees) != 0) {
        editor.Save();
        saved = editor.IsSaveFinished();
      }
    } catch (int) {
      // Reported by the editor's labelled step.
    }
  }
  if (attendees != nullptr) BK_ListDestroy(&attendees);
  return saved;
}

// The owner need not be an agenda window. Without a frame the global database is used and its item
// id serves as the user; without a window that user's own agenda is taken.
void OpenSelectedEntry(CPopupOwner* owner, CAgendaObject* object) {
  KDR_Event_Editor_Mgr* manager = KDR_Event_Editor_Mgr::GetInstance();
  KDR_Event* entry = object != nullptr ? object->GetSelectedEvent() : nullptr;
  if (manager == nullptr || entry == nullptr) return;
  CAgendaWindow* window = dynamic_cast<CAgendaWindow*>(owner);
  CAgendaFrame* frame = window != nullptr ? window->GetAgendaFrame() : nullptr;
  KDR_Database* database = frame != nullptr ? frame->GetDatabase() : KDR_Database::GetDatabase();
  if (database == nullptr) return;
  const VELAPI_xItemId user = frame != nullptr ? frame->GetUserId() : database->GetItemId();
  VELAPI_xItemId agenda = window != nullptr ? window->GetOwnerId() : user;
  // In a group view the entry is opened in the agenda of its column's
  // member, the attendee the box stands for.
  if (window != nullptr && window->GetWindowKind() == kWindowGroup)
    agenda = entry->GetAttId().xItemId;
  if (xItemIdIsNull(&agenda)) agenda = user;
  // The agenda is made current before the permission is read, since the rights depend on the user
  // and this agenda.
  if (frame != nullptr) frame->MakeAgendaCurrent();
  const int access =
      EditAccessFor(entry->GetPerms(database->GetSharedData(), user, agenda, false),
                    entry->IsHoliday());
  // Without at least viewing rights no window opens, and nothing is reported here.
  if (access == 0) return;
  const VELAPI_xInstanceId instance = entry->GetInstId();
  const VELAPI_xItemId entryOwner = entry->GetOwnerId();
  // Start, duration and attendees are passed empty because the instance id names an existing
  // entry.
  manager->OpenEditor(database, instance, entryOwner, user, agenda, access, nullptr,
                      entry->GetEvClassId(), 0, 0, nullptr);
}

void InstallEditorHooks() {
  InstallEventEditorHooks();
  CStartupHooks::Get().createEditorManager = [] {
    // A manager is made only while GetInstance finds none, so the hook may be called repeatedly.
    if (KDR_Event_Editor_Mgr::GetInstance() == nullptr) new CEventEditorMgr();
  };
  // The table is copied, changed and set back as a whole, which keeps the members not assigned
  // here.
  CAgendaHooks hooks = GetAgendaHooks();
  hooks.newTask = [](CAgendaWindow* window, const BK_DATE& date) {
    // The task belongs to the agenda of the window it is made in.
    if (window != nullptr && window->GetAgendaFrame() != nullptr)
      window->GetAgendaFrame()->MakeAgendaCurrent();
    // One value serves as both start and due time, so the two cannot fall in different minutes.
    const uint32_t when = NewTaskTimeOn(date);
    VELAPI_xTaskId id = {0, 0};
    EditTaskModal(CWindowCore::GetActiveShell(), 0, id, when, when);
  };
  hooks.newEntry = OpenNewEntry;
  hooks.newEntryInPlace = SaveEntryInPlace;
  hooks.openSelection = OpenSelectedEntry;
  SetAgendaHooks(hooks);

  CommandHooks& commands = CommandHooks::Get();
  // The old function is copied into the lambda before the hook is overwritten; reading the hook at
  // call time would make the lambda call itself.
  auto previousWindowOp = commands.windowOperation;
  commands.windowOperation = [previousWindowOp](CWindow* window, WindowOp op,
                                                int argument) -> int {
    int answer = 0;
    if (CEventWindow* event = AsEventWindow(window))
      if (RunEventOperation(event, op, &answer)) return answer;
    return previousWindowOp ? previousWindowOp(window, op, argument) : 0;
  };
  // The entry detail tip, a link before the popup services set so far.
  static CPopupServices* tipServices = nullptr;
  // A repeated installation adds no second link while this one is still in front. If other
  // services were set since, a new link is put before them.
  if (tipServices == nullptr || GetPopupServices() != tipServices) {
    tipServices = CEventWindowPopup::MakeServices(GetPopupServices());
    SetPopupServices(tipServices);
  }
  auto previousViewOp = commands.viewOperation;
  commands.viewOperation = [previousViewOp](CAgendaObjectBase* view, ViewOp op, int first,
                                            int second) {
    if (op == ViewOp::kEdit) {
      // An edit operation ends here even when the view is no CAgendaObject; it is then dropped,
      // not passed on.
      if (CAgendaObject* object = dynamic_cast<CAgendaObject*>(view)) object->OpenSelection();
      return;
    }
    if (previousViewOp) previousViewOp(view, op, first, second);
  };
}
