// Change flags: putting objects on their change lists and combining the
// change bits.
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"

namespace {
const char kFile[] = "KDR_SharedData.cpp";

// The combination rule shared by all kinds; true when an event handle
// had its time flagged twice before a notice.
uint32_t Combine(uint32_t flags, uint32_t mode, uint32_t mask) {
  switch (mode) {
    case 0:
      if ((flags & (KDR_CHANGE_DELETED | KDR_CHANGE_ADDED)) != 0) return flags;
      return flags | mask;
    case 1:
      return mask;
    default:
      return flags & (0xFFFFu - (mask & 0xFFFFu));
  }
}

// Calls flag on each handle of the hash bucket whose key matches; the first
// failing code, or the bucket's own failure; 0 at the bucket's end.
template <typename Match, typename Flag>
uint32_t FlagMatchingHandles(KDR_HashList& handles, uint32_t hash, Match match, Flag flag) {
  VELAPI_xEvInstAttId key;
  KDR_Event* handle = nullptr;
  uint32_t code = handles.IterStartBucket(hash, &key, &handle);
  while (code == 0) {
    if (match(key)) {
      code = flag(handle);
      if (code != 0) return code;
    }
    code = handles.IterContinueBucket(hash, &key, &handle);
  }
  return code == BK_LIST_EOL ? 0 : code;
}
}  // namespace

uint32_t KDR_SharedData::FlagEvent(KDR_Event* handle, uint32_t mode, uint32_t mask) {
  uint32_t flags = handle->GetFlags();
  if (flags == 0 && mask != 0 && mode <= 1) {
    const VELAPI_xEvInstAttId& id = handle->GetAttId();
    uint32_t code = m_lists[kChangedHandles].Add(HashAttendance(id), &id, &handle);
    if (code != 0) return Fail(1030, code);
    handle->AddRef(KDR_HOLDER_CACHE);
  }
  if (mode == 0 && (flags & KDR_CHANGE_INSTANCE_TIME) != 0 && (mask & KDR_CHANGE_INSTANCE_TIME) != 0)
    ReportInternalError(kFile, 1025);
  handle->SetFlags(Combine(flags, mode, mask));
  return 0;
}

uint32_t KDR_SharedData::FlagTask(KDR_Task* task, uint32_t mode, uint32_t mask) {
  uint32_t flags = task->GetFlags();
  if (flags == 0 && mask != 0 && mode <= 1) {
    const VELAPI_xTaskId& id = task->GetTaskId();
    uint32_t code = m_lists[kChangedTasks].Add(id.number, &id, &task);
    if (code != 0) return Fail(2040, code);
    task->AddRef();
  }
  task->SetFlags(Combine(flags, mode, mask));
  return 0;
}

uint32_t KDR_SharedData::FlagEventHandles(const VELAPI_xEvendId& id, uint32_t mode,
                                          uint32_t mask) {
  uint32_t code = FlagMatchingHandles(
      m_lists[kHandles], HashEvent(id),
      [&](const VELAPI_xEvInstAttId& key) {
        return xEventIdIsEqual(&key.xInstanceId.xEventId, &id);
      },
      [&](KDR_Event* handle) { return FlagEvent(handle, mode, mask); });
  return Fail(1017, code);
}

uint32_t KDR_SharedData::FlagInstanceHandles(const VELAPI_xInstanceId& id, uint32_t mode,
                                             uint32_t mask) {
  uint32_t code = FlagMatchingHandles(
      m_lists[kHandles], HashEvent(id.xEventId),
      [&](const VELAPI_xEvInstAttId& key) { return xInstanceIdIsEqual(&key.xInstanceId, &id); },
      [&](KDR_Event* handle) { return FlagEvent(handle, mode, mask); });
  return Fail(1020, code);
}
