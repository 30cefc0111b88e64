// The event editor model: the change lists of instances,
// attendances and tasks added, deleted and changed.
#include "editors/core/KDR_Event_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "data/KDR_Attachment.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "editors/core/KDR_Event_EditorSupport.h"
#include "editors/core/KDR_LabelledStep.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"

using namespace event_editor;

// Applies edits to the working copy and records them in change lists for the save. An instance,
// attendance or task that is added and then deleted drops out of the added list instead of
// entering the deleted one. For instances and attendances the changed lists keep the value from
// before the first change, while the task lists keep the latest record. An instance must exist
// before attendances can be added to it. Edits of instances also rebuild the start index, and
// single attendance edits keep a tally per attendee.
uint32_t KDR_Event_Editor::NextInstanceNumber() { return m_nextInstanceNumber++; }
uint32_t KDR_Event_Editor::NextTaskNumber() { return m_nextTaskNumber++; }

VELAPI_xInstanceId KDR_Event_Editor::AddInstance(VELAPI_EventInstance& record) {
  VELAPI_xInstanceId id = {m_event.xEventId, 0};
  Labelled(290, [&] {
    // The temporary number keeps the new id distinct until the save replaces it; the id is also
    // written into the caller's record.
    id.instance = static_cast<uint16_t>(NextInstanceNumber());
    record.xInstanceId = id;
    m_instances.Add(id, record);
    m_addedInstances.Add(id, KDR_EditorNone());
    // The empty list is needed even without attendees: AddAttendance fails with BK_LIST_NOTFOUND
    // for an instance that has none.
    m_attendances.Add(id, KDR_EditorAttendances(xEvInstAttIdCompare));
    BuildStartIndex();
  });
  return id;
}

void KDR_Event_Editor::DeleteInstance(const VELAPI_xInstanceId& id,
                                      VELAPI_EventInstance& record) {
  Labelled(300, [&] {
    const VELAPI_EventInstance* found = m_instances.Find(id);
    if (found == nullptr) Check(300, BK_LIST_NOTFOUND);
    // Copied out before the removal, because found points into the list's own storage.
    record = *found;
    m_instances.Remove(id);
    // Only an instance that was not added in this session is noted as deleted; an added one simply
    // vanishes from the added list.
    if (!m_addedInstances.Remove(id)) m_deletedInstances.Add(id, KDR_EditorNone());
    m_changedInstances.Remove(id);
    m_attendances.Remove(id);
    auto belongs = [&](const VELAPI_xEvInstAttId& a) { return SameInstance(a.xInstanceId, id); };
    // Ids are collected first and removed afterwards, since erasing from the underlying vector
    // inside the loop would invalidate its iterators.
    std::vector<VELAPI_xEvInstAttId> gone;
    for (const auto& e : m_addedAttendances)
      if (belongs(e.first)) gone.push_back(e.first);
    for (const auto& g : gone) m_addedAttendances.Remove(g);
    gone.clear();
    for (const auto& e : m_deletedAttendances)
      if (belongs(e.first)) gone.push_back(e.first);
    for (const auto& g : gone) m_deletedAttendances.Remove(g);
    gone.clear();
    for (const auto& e : m_changedAttendances)
      if (belongs(e.first)) gone.push_back(e.first);
    for (const auto& g : gone) m_changedAttendances.Remove(g);
    BuildStartIndex();
  });
}

void KDR_Event_Editor::WriteInstance(const VELAPI_xInstanceId& id,
                                     const VELAPI_EventInstance& record) {
  Labelled(310, [&] {
    VELAPI_EventInstance* current = m_instances.Find(id);
    if (current == nullptr) Check(310, BK_LIST_NOTFOUND);
    // Saved before the overwrite, because it becomes the reference value if this is the first
    // change.
    VELAPI_EventInstance kept = *current;
    *current = record;
    // Restores the key in case the caller's record carries another id, so that key and record
    // agree.
    current->xInstanceId = id;
    if (const VELAPI_EventInstance* stored = m_changedInstances.Find(id)) {
      // The stored value is the original, not the previous one. With titles A, B, C, A the first
      // write stores A, the second leaves it alone, and the third matches it and takes the
      // instance off the changed list.
      if (EventInstanceCompare(stored, current, sizeof *current) == 0) m_changedInstances.Remove(id);
    } else {
      m_changedInstances.Add(id, kept);
    }
    // A write may move the start, which is the key of the index.
    BuildStartIndex();
  });
}

void KDR_Event_Editor::AddAttendance(const VELAPI_xEvInstAttId& id,
                                     VELAPI_EventAttendance& record) {
  Labelled(320, [&] {
    KDR_EditorAttendances* list = m_attendances.Find(id.xInstanceId);
    if (list == nullptr) Check(320, BK_LIST_NOTFOUND);
    // A second add leaves the caller's record and the tally untouched; the return leaves only the
    // labelled step.
    if (list->Has(id)) return;
    // Adding back a deleted attendance restores its former record over the caller's. The copy has
    // to be made before the Remove below frees the entry.
    if (const VELAPI_EventAttendance* deleted = m_deletedAttendances.Find(id)) record = *deleted;
    record.xEvInstAttId = id;
    list->Add(id, record);
    if (!m_deletedAttendances.Remove(id)) {
      m_addedAttendances.Add(id, KDR_EditorNone());
      // The server makes a new attendance without a reminder: one that the
      // new attendance carries (the entry defaults') is written after it.
      if (record.reminder.flags != 0) {
        VELAPI_EventAttendance made = record;
        made.reminder.flags = 0;
        made.reminder.value = 0;
        // This is the reference value, not the wanted one: the attendance list keeps the reminder
        // while the copy here has zeros, so the two differ until a later write clears the
        // reminder.
        m_changedAttendances.Put(id, made);
      }
    }
    CountAttendeeIn(id);
  });
}

void KDR_Event_Editor::DeleteAttendance(const VELAPI_xEvInstAttId& id,
                                        VELAPI_EventAttendance& record) {
  Labelled(330, [&] {
    KDR_EditorAttendances* list = m_attendances.Find(id.xInstanceId);
    // A missing attendance is ignored here, and record then stays as the caller passed it;
    // WriteAttendance treats the same case as a failure.
    if (list == nullptr) return;
    const VELAPI_EventAttendance* found = list->Find(id);
    if (found == nullptr) return;
    record = *found;
    list->Remove(id);
    // The whole record is kept, not just the id, so that AddAttendance can bring it back.
    if (!m_addedAttendances.Remove(id)) m_deletedAttendances.Add(id, record);
    m_changedAttendances.Remove(id);
    CountAttendeeOut(id);
  });
}

void KDR_Event_Editor::WriteAttendance(const VELAPI_xEvInstAttId& id,
                                       const VELAPI_EventAttendance& record) {
  Labelled(340, [&] {
    KDR_EditorAttendances* list = m_attendances.Find(id.xInstanceId);
    VELAPI_EventAttendance* current = list != nullptr ? list->Find(id) : nullptr;
    if (current == nullptr) Check(340, BK_LIST_NOTFOUND);
    VELAPI_EventAttendance kept = *current;
    *current = record;
    current->xEvInstAttId = id;
    if (const VELAPI_EventAttendance* stored = m_changedAttendances.Find(id)) {
      // As with instances, a write that returns to the first value cancels the change.
      if (EventAttendCompare(stored, current, sizeof *current) == 0) m_changedAttendances.Remove(id);
    } else {
      m_changedAttendances.Add(id, kept);
    }
  });
}

void KDR_Event_Editor::CountAttendeeIn(const VELAPI_xEvInstAttId& id) {
  // The tally counts instances per attendee: someone added to three instances stands at 3.
  if (uint16_t* count = m_attendeeTally.Find(id.xItemId)) ++*count;
  else m_attendeeTally.Add(id.xItemId, 1);
}

void KDR_Event_Editor::CountAttendeeOut(const VELAPI_xEvInstAttId& id) {
  uint16_t* count = m_attendeeTally.Find(id.xItemId);
  if (count == nullptr) return;
  // The entry goes when the count reaches zero, so the tally does not list people who no longer
  // attend.
  if (--*count == 0) m_attendeeTally.Remove(id.xItemId);
}

void KDR_Event_Editor::AddTask(const VELAPI_xEvInstAttId& id, VELAPI_Task& record,
                               KDR_String* comment, KDR_Attachment* attachment) {
  Labelled(350, [&] {
    record.xTaskId.number = NextTaskNumber();
    record.owner = id.xItemId;
    record.items[0] = id.xItemId;
    const VELAPI_xInstanceId& instance = id.xInstanceId;
    if (!m_tasks.Has(instance)) m_tasks.Add(instance, KDR_EditorTaskList(xTaskIdCompare));
    // The editor takes over comment and attachment here and deletes them later, so the caller must
    // not free them.
    m_tasks.Find(instance)->Add(record.xTaskId, KDR_EditorTask{record, comment, attachment});
    if (!m_addedTasks.Has(instance)) m_addedTasks.Add(instance, KDR_EditorTaskRecords(xTaskIdCompare));
    m_addedTasks.Find(instance)->Add(record.xTaskId, record);
  });
}

void KDR_Event_Editor::DeleteTask(const VELAPI_xInstanceId& instance, const VELAPI_xTaskId& task,
                                  VELAPI_Task& record) {
  Labelled(360, [&] {
    KDR_EditorTaskList* list = m_tasks.Find(instance);
    KDR_EditorTask* entry = list != nullptr ? list->Find(task) : nullptr;
    if (entry == nullptr) return;
    // Copies the pointers, not the objects; removing the entry frees neither, so both can be
    // deleted below.
    KDR_EditorTask kept = *entry;
    list->Remove(task);
    KDR_EditorTaskRecords* added = m_addedTasks.Find(instance);
    if (added == nullptr || !added->Remove(task)) {
      if (!m_deletedTasks.Has(instance))
        m_deletedTasks.Add(instance, KDR_EditorTaskRecords(xTaskIdCompare));
      m_deletedTasks.Find(instance)->Put(task, kept.task);
    }
    // A pending change or unlink of the task must not outlive it.
    if (KDR_EditorTaskRecords* changed = m_changedTasks.Find(instance)) changed->Remove(task);
    if (KDR_EditorTaskRecords* unlinked = m_unlinkedTasks.Find(instance)) unlinked->Remove(task);
    delete kept.comment;
    delete kept.attachment;
    record = kept.task;
  });
}

void KDR_Event_Editor::UpdateTask(const VELAPI_xInstanceId& instance, const VELAPI_xTaskId& task,
                                  const VELAPI_Task& record, KDR_String* comment,
                                  KDR_Attachment* attachment) {
  Labelled(370, [&] {
    KDR_EditorTaskList* list = m_tasks.Find(instance);
    KDR_EditorTask* entry = list != nullptr ? list->Find(task) : nullptr;
    if (entry == nullptr) Check(370, BK_LIST_NOTFOUND);
    // The caller may hand back the same object; deleting it then would leave the new entry with a
    // dangling pointer.
    if (entry->comment != comment) delete entry->comment;
    if (entry->attachment != attachment) delete entry->attachment;
    *entry = KDR_EditorTask{record, comment, attachment};
    KDR_EditorTaskRecords* added = m_addedTasks.Find(instance);
    if (added != nullptr && added->Has(task)) {
      // A task still waiting to be created just takes the new values in the added list and needs
      // no separate change entry.
      added->Put(task, record);
    } else {
      if (!m_changedTasks.Has(instance))
        m_changedTasks.Add(instance, KDR_EditorTaskRecords(xTaskIdCompare));
      m_changedTasks.Find(instance)->Put(task, record);
    }
  });
}

void KDR_Event_Editor::UnlinkTask(const VELAPI_xInstanceId& instance, const VELAPI_xTaskId& task,
                                  VELAPI_Task& record) {
  Labelled(380, [&] {
    KDR_EditorTaskList* list = m_tasks.Find(instance);
    if (list == nullptr) return;
    KDR_EditorTask* entry = list->Find(task);
    if (entry == nullptr) Check(380, BK_LIST_NOTFOUND);
    KDR_EditorTask kept = *entry;
    list->Remove(task);
    if (!m_unlinkedTasks.Has(instance))
      m_unlinkedTasks.Add(instance, KDR_EditorTaskRecords(xTaskIdCompare));
    m_unlinkedTasks.Find(instance)->Put(task, kept.task);
    delete kept.comment;
    delete kept.attachment;
    record = kept.task;
  });
}

void KDR_Event_Editor::SetTitle(const KDR_String& title) {
  Labelled(270, [&] {
    VELAPI_EventInstance record;
    GetInstance(m_currentInstance, record);
    PutText(record.title, sizeof record.title, title.GetBuffer(), 64);
    // Going through WriteInstance, rather than altering the list directly, gets the title recorded
    // as a change.
    WriteInstance(m_currentInstance, record);
  });
}

void KDR_Event_Editor::UpdateLocationForResource(int change, const VELAPI_xItemId& item,
                                                 const VELAPI_xInstanceId& instance) {
  Labelled(280, [&] {
    if (m_eventClass != 0 || (change != 1 && change != 2)) return;
    if (!IsResource(item)) return;
    KDR_String name;
    KDR_GenPrefsDlog::GetItemDisplayName(item, m_database, name);
    char shortName[32];
    PutText(shortName, sizeof shortName, name.GetBuffer(), 31);
    // The display name may end in the blank of an empty part of the name
    // format; the location is the name alone.
    for (size_t n = std::strlen(shortName); n > 0 && shortName[n - 1] == ' '; --n)
      shortName[n - 1] = '\0';
    VELAPI_EventInstance inst;
    GetInstance(instance, inst);
    // Change 1 fills only an empty location, and change 2 clears only one equal to the name. "Room
    // 5" is thus cleared, but "Room 5, rear" stays.
    if (change == 1 && inst.location[0] == '\0') {
      PutText(inst.location, sizeof inst.location, shortName, 32);
      WriteInstance(instance, inst);
    } else if (change == 2 && std::strcmp(inst.location, shortName) == 0) {
      std::memset(inst.location, 0, sizeof inst.location);
      WriteInstance(instance, inst);
    }
  });
}

bool KDR_Event_Editor::AttachFile() {
  // If no file is chosen, state and change mark stay as they were.
  if (m_attachment == nullptr || !m_attachment->SelectFile(0)) return false;
  m_attachment->SetSent(1);
  m_attachmentState = 1;
  m_attachmentChanged = 1;
  return true;
}

void KDR_Event_Editor::RemoveAttachment() {
  // The object is only marked, not deleted, because AttachFile needs it to select another file.
  if (m_attachment != nullptr) m_attachment->SetSent(0);
  m_attachmentState = 2;
  m_attachmentChanged = 1;
}

void KDR_Event_Editor::FetchAttachment() {
  if (m_attachment == nullptr) return;
  // ShowSize is asked only for a large attachment, and a false answer stops the saving.
  if (m_attachment->IsLarge() && !m_attachment->ShowSize()) return;
  m_attachment->SaveAs();
}

void KDR_Event_Editor::LaunchAttachment() {
  if (m_attachment != nullptr) m_attachment->Open();
}
