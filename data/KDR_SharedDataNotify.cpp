// Change lists, their broadcast to the views, and the purge of objects that
// nobody holds any more.
#include "data/CBusyCursor.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_Database.h"
#include "data/KDR_PrefsFormats.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_SharedDataChanges.h"
#include "foundation/KDR_AppServices.h"
#include "lib/api/api_task.h"

namespace {
const char kFile[] = "KDR_SharedData.cpp";
}

// RunNotify uses this mask twice: to tell the views which kinds changed, and to choose the lists
// to clear afterwards.
uint32_t KDR_SharedData::GetChangedKinds() const {
  uint32_t mask = 0, n = 0;
  m_lists[kChangedHandles].GetCount(&n);
  if (n != 0) mask |= KDR_KIND_EVENTS;
  m_lists[kChangedTasks].GetCount(&n);
  if (n != 0) mask |= KDR_KIND_TASKS;
  m_lists[kChangedABEntries].GetCount(&n);
  if (n != 0) mask |= KDR_KIND_ABENTRIES;
  m_lists[kChangedBooks].GetCount(&n);
  if (n != 0) mask |= KDR_KIND_ADDRESSBOOKS;
  return mask;
}

// Starts the walk that ChangedEventNext continues. With mode 1 each instance is reported once,
// whatever the number of its changed attendances, so the record of reported instances is emptied
// here and begins with this one.
uint32_t KDR_SharedData::ChangedEventFirst(uint32_t& flags, KDR_Event*& handle, uint32_t mode) {
  VELAPI_xEvInstAttId id;
  handle = nullptr;
  uint32_t code = m_lists[kChangedHandles].IterStart(&id, &handle);
  if (code != 0) return code;
  flags = handle->GetFlags();
  if (mode == 1) {
    BK_ListDeleteAll(m_reportedInstances);
    BK_ListAddTo(m_reportedInstances, &id.xInstanceId, nullptr);
  }
  return 0;
}

uint32_t KDR_SharedData::ChangedEventNext(uint32_t& flags, KDR_Event*& handle, uint32_t mode) {
  VELAPI_xEvInstAttId id;
  for (;;) {
    handle = nullptr;
    uint32_t code = m_lists[kChangedHandles].IterContinue(&id, &handle);
    if (code != 0) return code;
    flags = handle->GetFlags();
    if (mode != 1) return 0;
    // If two attendees of one instance have changed, the first handle is returned and its instance
    // noted; the second is found in the list and skipped. Another mode returns both.
    if (BK_ListGet(m_reportedInstances, &id.xInstanceId, nullptr) != 0) {
      BK_ListAddTo(m_reportedInstances, &id.xInstanceId, nullptr);
      return 0;
    }
  }
}

uint32_t KDR_SharedData::ChangedTaskFirst(uint32_t& flags, KDR_Task*& task) {
  return kdr_cache::ChangedStep<VELAPI_xTaskId>(m_lists[kChangedTasks], true, flags, task);
}

uint32_t KDR_SharedData::ChangedTaskNext(uint32_t& flags, KDR_Task*& task) {
  return kdr_cache::ChangedStep<VELAPI_xTaskId>(m_lists[kChangedTasks], false, flags, task);
}

uint32_t KDR_SharedData::RunNotify(KDR_ViewIdentity* sender, KDR_FrameIdentity* frame,
                                   bool toFrame, bool purgeOff) {
  // A call that arrives while the views are being told skips the broadcast and goes straight to
  // the purge test. ReloadAll sets the same flag to keep broadcasts out while it rebuilds the
  // views.
  if (m_notifying == 0) {
    m_notifying = 1;
    CBusyCursor busy;
    busy.Begin();
    // The mask is taken before the broadcast, so a kind that first changes while the views are
    // being told is not cleared and waits for the next call.
    uint32_t mask = GetChangedKinds();
    if (mask != 0) {
      KDR_ViewNotifier* views = KDR_GetViewNotifier();
      if (views != nullptr) {
        if (toFrame)
          views->NotifyOtherFrames(frame, mask);
        else
          views->NotifyAllViews(sender, mask);
      }
      // The lists may be cleared only after the broadcast, because ChangedEventFirst and its
      // companions read from them.
      ClearChangeLists(mask);
    }
    busy.End();
    m_notifying = 0;
  }
  // The purge drops entries that only the cache still holds. A caller that goes on using a handle
  // without its own reference must therefore pass purgeOff.
  if (purgeOff || m_purgeSuppressed != 0) return 0;
  PurgeEvents();
  PurgeTasks();
  PurgeABEntries();
  return PurgeAddressBooks();
}

uint32_t KDR_SharedData::NotifyChanges(KDR_ViewIdentity* sender, bool purgeOff) {
  return RunNotify(sender, nullptr, false, purgeOff);
}

uint32_t KDR_SharedData::NotifyChangesToFrame(KDR_FrameIdentity* frame, bool purgeOff) {
  return RunNotify(nullptr, frame, true, purgeOff);
}

// Gives up the references of the change lists chosen by mask and empties them. Deleted entries
// without another holder leave the cache here; surviving events that are not deleted get their
// flags reset to 0.
uint32_t KDR_SharedData::ClearChangeLists(uint32_t mask) {
  if ((mask & KDR_KIND_EVENTS) != 0) {
    KDR_HashList& changed = m_lists[kChangedHandles];
    VELAPI_xEvInstAttId id;
    KDR_Event* handle = nullptr;
    uint32_t code = changed.IterStart(&id, &handle);
    while (code == 0) {
      // Two references: the handle list's and the change list's.
      if (IsEventDeleted(handle->GetFlags()) && handle->GetRefCount() == 2) {
        // This gives up the change list's reference, taking the count from 2 to 1; RemoveEvent
        // then gives up the handle list's, which is the last.
        handle->Release(KDR_HOLDER_CACHE);
        code = RemoveEvent(handle);
        if (code != 0) return code;
      } else {
        // A deleted entry that a view still holds stays cached, marked
        // deleted, until that view lets it go; the purge then drops it.
        if (IsEventDeleted(handle->GetFlags()))
          ReportInternalError(kFile, 4000);
        else
          handle->SetFlags(0);
        handle->Release(KDR_HOLDER_CACHE);
      }
      code = changed.IterContinue(&id, &handle);
    }
    if (code != BK_LIST_EOL) return code;
    // The entries are dropped only after a complete walk, when each handle's change-list reference
    // has been dealt with.
    code = changed.DeleteAll();
    if (code != 0) return code;
  }
  if ((mask & KDR_KIND_TASKS) != 0) {
    uint32_t code = kdr_cache::ClearChanged<VELAPI_xTaskId, KDR_Task>(
        m_lists[kChangedTasks], kFile, [this](KDR_Task* task) { return RemoveTask(task); });
    if (code != 0) return code;
  }
  if ((mask & KDR_KIND_ABENTRIES) != 0) {
    uint32_t code = ClearChangedABEntries();
    if (code != 0) return code;
  }
  if ((mask & KDR_KIND_ADDRESSBOOKS) != 0) return ClearChangedBooks();
  return 0;
}

uint32_t KDR_SharedData::RemoveEvent(KDR_Event* handle) {
  KDR_EventPart* eventPart = handle->GetEventPart();
  KDR_InstancePart* instancePart = handle->GetInstancePart();
  KDR_AttendancePart* attendancePart = handle->GetAttendancePart();
  // The id is copied because it is still needed as the key for the part lists after the handle has
  // been released.
  VELAPI_xEvInstAttId id = handle->GetAttId();
  uint32_t code = m_lists[kHandles].Delete(HashEvent(id.xInstanceId.xEventId), &id, nullptr);
  if (code != 0) return Fail(2060, code);
  // Parts that only their list still holds go with the handle.
  bool dropEvent = eventPart->GetRefCount() == 2;
  bool dropInstance = instancePart->GetRefCount() == 2;
  bool dropAttendance = attendancePart->GetRefCount() == 2;
  handle->Release(KDR_HOLDER_CACHE);
  if (dropAttendance) {
    m_lists[kAttendanceParts].Delete(HashAttendance(id), &id, nullptr);
    attendancePart->Release();
  }
  if (dropInstance) {
    m_lists[kInstanceParts].Delete(HashInstance(id.xInstanceId), &id.xInstanceId, nullptr);
    instancePart->Release();
  }
  if (dropEvent) {
    m_lists[kEventParts].Delete(HashEvent(id.xInstanceId.xEventId), &id.xInstanceId.xEventId,
                                nullptr);
    eventPart->Release();
  }
  return 0;
}

uint32_t KDR_SharedData::RemoveTask(KDR_Task* task) {
  // A task with further holders is left in the cache and is no error; PurgeTasks drops it once its
  // count is down to 1.
  if (task->GetRefCount() != 1) return 0;
  VELAPI_xTaskId id = task->GetTaskId();
  uint32_t code = m_lists[kTasks].Delete(id.number, &id, nullptr);
  if (code != 0) return Fail(2065, code);
  task->Release();
  return 0;
}

// Handles go first, because each one released can bring its parts down to their list's single
// reference. The second stage then finds those parts with a count of 1 and drops them in the same
// call.
uint32_t KDR_SharedData::PurgeEvents() {
  if (m_purgeSuppressed != 0) return 0;
  KDR_HashList& handles = m_lists[kHandles];
  VELAPI_xEvInstAttId id;
  KDR_Event* handle = nullptr;
  uint32_t code = handles.IterStart(&id, &handle);
  while (code == 0) {
    if (handle->GetRefCount() == 1) {
      code = handles.IterDelete();
      if (code != 0) return Fail(2051, code);
      handle->Release(KDR_HOLDER_CACHE);
    }
    code = handles.IterContinue(&id, &handle);
  }
  if (code != BK_LIST_EOL) return Fail(2051, code);
  // Parts whose only holder is their own list.
  struct PartList {
    int list;
    int location;
  };
  const PartList parts[3] = {{kAttendanceParts, 2054}, {kInstanceParts, 2053},
                             {kEventParts, 2052}};
  for (const PartList& p : parts) {
    // The buffer must hold the longest of the three keys, the attendance id, which contains the
    // instance id, which in turn contains the event id.
    uint8_t key[16];
    void* part = nullptr;
    KDR_HashList& list = m_lists[p.list];
    code = list.IterStart(key, &part);
    while (code == 0) {
      // The walk yields untyped pointers, so the list number selects the right type, both for the
      // count here and for the release below.
      int16_t count = p.list == kEventParts ? static_cast<KDR_EventPart*>(part)->GetRefCount()
                      : p.list == kInstanceParts
                          ? static_cast<KDR_InstancePart*>(part)->GetRefCount()
                          : static_cast<KDR_AttendancePart*>(part)->GetRefCount();
      if (count == 1) {
        code = list.IterDelete();
        if (code != 0) return Fail(p.location, code);
        if (p.list == kEventParts) static_cast<KDR_EventPart*>(part)->Release();
        else if (p.list == kInstanceParts) static_cast<KDR_InstancePart*>(part)->Release();
        else static_cast<KDR_AttendancePart*>(part)->Release();
      }
      code = list.IterContinue(key, &part);
    }
    if (code != BK_LIST_EOL) return Fail(p.location, code);
  }
  return 0;
}

uint32_t KDR_SharedData::PurgeTasks() {
  if (m_purgeSuppressed != 0) return 0;
  KDR_HashList& tasks = m_lists[kTasks];
  VELAPI_xTaskId id;
  KDR_Task* task = nullptr;
  uint32_t code = tasks.IterStart(&id, &task);
  while (code == 0) {
    if (task->GetRefCount() == 1) {
      code = tasks.IterDelete();
      if (code != 0) return Fail(2055, code);
      task->Release();
    }
    code = tasks.IterContinue(&id, &task);
  }
  return code == BK_LIST_EOL ? 0 : Fail(2055, code);
}

// Unlike ClearChangeLists, this removes nothing from the cache: flags, a deleted mark included, go
// back to 0 and the change list's references are given up. A purge has to follow to drop what is
// then unused.
uint32_t KDR_SharedData::DiscardChanges() {
  KDR_HashList& changed = m_lists[kChangedHandles];
  VELAPI_xEvInstAttId id;
  KDR_Event* handle = nullptr;
  uint32_t code = changed.IterStart(&id, &handle);
  while (code == 0) {
    handle->SetFlags(0);
    handle->GetInstancePart()->m_prevStart = 0;
    handle->GetInstancePart()->m_prevDuration = 0;
    handle->Release(KDR_HOLDER_CACHE);
    code = changed.IterContinue(&id, &handle);
  }
  if (code != BK_LIST_EOL) return Fail(4020, code);
  changed.DeleteAll();
  code = kdr_cache::DiscardChanged<VELAPI_xTaskId, KDR_Task>(m_lists[kChangedTasks]);
  if (code == 0)
    code = kdr_cache::DiscardChanged<VELAPI_xFHId, KDR_ABSubRec>(m_lists[kChangedABEntries]);
  return Fail(4020, code);
}

uint32_t KDR_SharedData::ReloadAll() {
  CBusyCursor busy;
  busy.Begin();
  ClearSecurityCache();
  if (KDR_PrefsFormats* prefs = KDR_GetPrefsFormats()) prefs->FlushNameCaches();
  // While the views reload, entries may be without a holder for a moment; suppressing the purge
  // keeps them cached for the views that ask for them again.
  m_purgeSuppressed = 1;
  m_notifying = 1;
  KDR_ViewNotifier* views = KDR_GetViewNotifier();
  if (views != nullptr) {
    views->ReloadAllFrames();
    busy.Poll();
    views->RebuildAllViews();
    busy.Poll();
  }
  // This must be reset before the purges below, since PurgeEvents and PurgeTasks return at once
  // while it is set.
  m_purgeSuppressed = 0;
  m_notifying = 0;
  // The changes go before the purges, as a reference held by a change list would keep an otherwise
  // unused entry above the count of 1 that the purge looks for.
  uint32_t code = DiscardChanges();
  if (code == 0) code = PurgeEvents();
  if (code == 0) code = PurgeTasks();
  if (code == 0) code = PurgeAddressBooks();
  if (code == 0) code = PurgeABEntries();
  if (code != 0) ReportInternalError(kFile, 4015);
  return code;
}

uint32_t KDR_SharedData::RefreshTask(const VELAPI_xTaskId& id, uint32_t mode) {
  VELAPI_Task task;
  uint32_t code = TaskGetById(Session(), 0, &id, &task);
  if (code != 0) return Fail(3050, code);
  KDR_Task* cached = nullptr;
  code = PutTask(task, &cached, mode == 1 ? 1 : 0);
  // Mode 2 flags the task as deleted although its record was just read; if PutTask gave back no
  // handle, there is nothing to flag.
  if (code == 0 && mode == 2 && cached != nullptr) code = FlagTask(cached, 1, KDR_CHANGE_DELETED);
  return Fail(3050, code);
}
