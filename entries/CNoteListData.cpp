/*
 * Lets note-list rows carry out their window's selection commands. The constructors turn the
 * installed hooks, and for entries the user's rights as well, into flag words. Later commands go
 * out to a hook, to the clipboard or back to the owning list. Hooks are looked up again at each
 * call, and an empty one makes the call do nothing or return false. When a row is destroyed it may
 * still have to give up the window's selection through its list, so the list must outlive its
 * rows.
 */
#include "entries/CNoteListData.h"

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "entries/CEntryListHooks.h"
#include "entries/CNoteListBox.h"
#include "ui/CBroadcaster.h"
#include "ui/CClipboard.h"
#include "ui/CPopupOwner.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"
#include "views/agenda/KDR_AgendaFrame.h"
#include "views/motif/CAgendaFrame.h"

namespace {
// The window whose selected object the row may be.
CWindow* WindowOf(CNoteListBox* list) {
  return list != nullptr ? dynamic_cast<CWindow*>(list->GetWindow()) : nullptr;
}

// A row going away must not stay its window's selected object.
void ReleaseSelection(CNoteListBox* list, CAgendaObjectBase* row) {
  // Called from the destructor bodies, while the row's own overrides can still be reached if the
  // window calls back into it. Another object's selection is left alone. The frame's main object
  // takes over, or null when the frame is not a CAgendaFrame; without this the window would keep a
  // pointer to a freed row.
  CWindow* window = WindowOf(list);
  if (window == nullptr || window->GetCurrentObject() != row) return;
  CAgendaObject* main = nullptr;
  if (auto* frame = dynamic_cast<CAgendaFrame*>(list->GetFrame())) main = frame->GetMainObject();
  window->SetCurrentObject(main);
}

// The list must not be null here, unlike in WindowOf; only a missing frame is tolerated.
KDR_Database* DatabaseOf(CNoteListBox* list) {
  return list->GetFrame() != nullptr ? list->GetFrame()->GetDatabase() : nullptr;
}
}  // namespace

CNoteListEventData::CNoteListEventData(CNoteListBox* list, uint32_t reminder, KDR_Event* event,
                                       Widget grid, CBroadcaster* broadcaster,
                                       KDD_EVENTPERMS perms)
    : KDR_NoteListEventData(list, reminder, event, perms),
      m_noteList(list),
      m_grid(grid),
      m_broadcaster(broadcaster) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  const bool full = IsFullyViewable();
  // Meetings and all other entries are moved and copied by different dialogs, so only the hook for
  // this entry's kind counts.
  const bool mayOperate = IsMeeting() ? static_cast<bool>(hooks.operateOnEntry)
                                      : static_cast<bool>(hooks.operateOnNote);
  // True when the user owns the entry or is looking at their own list. Without a frame there is no
  // user to compare, and duplicating stays off.
  bool ownsOrListOwner = false;
  if (list->GetFrame() != nullptr) {
    const VELAPI_xItemId user = list->GetFrame()->GetUserId();
    ownsOrListOwner = event->IsOwnedBy(user) || xItemIdIsEqual(&user, &list->GetOwnerId());
  }
  // A day row's own entry, with the multi-delete question and the
  // deletion both there.
  const bool mayDelete = hooks.askDeleteInstances && hooks.deleteInstances;
  SetDataWord(kWordDelete,
              mayDelete && !IsReminder() && IsEditable() && !IsHoliday() ? 1 : 0);
  // Duplicating does not ask for edit rights, since full view and ownership are enough. A meeting
  // in the user's own list that they can read in full but not edit gets 1 here, while rescheduling
  // below stays off.
  SetDataWord(kWordDuplicate, mayOperate && !IsHoliday() && full && ownsOrListOwner ? 1 : 0);
  SetDataWord(kWordOpen, full && hooks.openEntry ? 1 : 0);
  SetDataWord(kWordPrint, full && hooks.print ? 1 : 0);
  SetCanReschedule(mayOperate && IsEditable() && !IsHoliday());
}

CNoteListEventData::~CNoteListEventData() { ReleaseSelection(m_noteList, this); }

void CNoteListEventData::Print() {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (!hooks.print) return;
  const VELAPI_xInstanceId instance = GetInstanceId();
  // The last two arguments choose what is printed: an entry row fills the instance and leaves the
  // task null, a task row does the opposite. The pointer is to a local, good only during the call.
  hooks.print(CWindowCore::GetActiveShell(), &instance, nullptr);
}

// The dialogs tell the list's listeners through the grid's broadcaster
// that its selection goes before they move the entry.
bool CNoteListEventData::RunOperateOnNote(const VELAPI_xInstanceId& instance, uint32_t mode) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  return hooks.operateOnNote
             ? hooks.operateOnNote(CWindowCore::GetActiveShell(), m_broadcaster, instance, mode)
             : false;
}

bool CNoteListEventData::RunOperateOnEntry(const VELAPI_xInstanceId& instance, uint32_t mode) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  return hooks.operateOnEntry
             ? hooks.operateOnEntry(CWindowCore::GetActiveShell(), m_broadcaster, instance, mode)
             : false;
}

bool CNoteListEventData::OpenEntry(KDD_EVENTPERMS access) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  KDR_AgendaFrame* frame = m_noteList->GetFrame();
  // The frame supplies both the database and the user id, so a list without one cannot open
  // anything.
  if (!hooks.openEntry || frame == nullptr) return false;
  return hooks.openEntry(DatabaseOf(m_noteList), GetInstanceId(), GetEvent()->GetOwnerId(),
                         frame->GetUserId(), m_noteList->GetOwnerId(), static_cast<int>(access));
}

void CNoteListEventData::CopySelection() {
  if (KDR_Event* entry = GetEvent()) ClipboardCopyEntry(entry);
}

void CNoteListEventData::DeleteSelection() {
  // The deletion runs through the list's selection, not through this row's own entry.
  if (CanDelete()) m_noteList->DeleteSelected(false);
}

void CNoteListEventData::ClearSelection() {
  // The message goes out only when the list reports that it deselected this very row.
  if (m_noteList != nullptr && m_noteList->DeselectFirst(this) && m_broadcaster != nullptr)
    m_broadcaster->BroadcastMessage(kListButtonReleased, 0);
}

void CNoteListEventData::OpenSelection() {
  // Message 22 goes first, so that listeners let go of the selection before the entry opens.
  if (m_broadcaster != nullptr) m_broadcaster->BroadcastMessage(22, 0);
  Open();
}

CNoteListTaskData::CNoteListTaskData(CNoteListBox* list, KDR_Task* task, uint32_t isDue,
                                     Widget grid, CBroadcaster* broadcaster, KDD_TASKPERMS perms)
    : KDR_NoteListTaskData(list, task, isDue, perms),
      m_noteList(list),
      m_grid(grid),
      m_broadcaster(broadcaster) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  // Only the hooks decide these two words; the task permissions go to the base class.
  SetDataWord(kWordOpen, hooks.editTask ? 1 : 0);
  SetDataWord(kWordPrint, hooks.print ? 1 : 0);
}

CNoteListTaskData::~CNoteListTaskData() { ReleaseSelection(m_noteList, this); }

void CNoteListTaskData::Print() {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (!hooks.print) return;
  const VELAPI_xTaskId id = GetTaskId();
  hooks.print(m_grid, nullptr, &id);
}

bool CNoteListTaskData::EditTask(const VELAPI_xTaskId& id, bool viewOnly) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (!hooks.editTask) return false;
  // The hook gets a local copy, so the caller's id stays unchanged whatever the hook does with it.
  // Mode 2 asks for viewing, 1 for editing.
  VELAPI_xTaskId task = id;
  return hooks.editTask(CWindowCore::GetActiveShell(), viewOnly ? 2 : 1, task);
}

void CNoteListTaskData::CopySelection() {
  KDR_Task* task = GetTask();
  if (task == nullptr) return;
  // The clipboard call takes an array, so the single task is wrapped in one.
  KDR_TArray<KDR_Task*> tasks;
  tasks.Add(task);
  ClipboardCopyTasks(tasks);
}

void CNoteListTaskData::ClearSelection() {
  if (m_noteList != nullptr) m_noteList->DeselectFirst(this);
}

void CNoteListTaskData::OpenSelection() {
  if (m_broadcaster != nullptr) m_broadcaster->BroadcastMessage(22, 0);
  Open();
}
