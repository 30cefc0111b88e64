// Putting task records into the cache: a task not cached yet is created
// and flagged added; a cached one is updated, flagged with the groups of
// fields that changed so that the views redraw only what they must.
#include <cstring>
#include <new>

#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_compare.h"

namespace {
// The change bits of two task records; 0 when the client library holds
// them equal.
uint32_t TaskChanges(const VELAPI_Task& a, const VELAPI_Task& b) {
  if (TaskCompare(&a, &b) == 0) return 0;
  uint32_t bits = KDR_CHANGE_UPDATED;
  if (std::strncmp(a.title, b.title, TASK_TITLE_SIZE) != 0) bits |= KDR_CHANGE_TASK_TITLE;
  if (a.priority != b.priority) bits |= KDR_CHANGE_TASK_PRIORITY;
  if (a.completion_time != b.completion_time) bits |= KDR_CHANGE_TASK_COMPLETION_TIME;
  if (a.must_start_time != b.must_start_time) bits |= KDR_CHANGE_TASK_MUST_START;
  if (a.start_reminder.flags != b.start_reminder.flags ||
      a.start_reminder.value != b.start_reminder.value)
    bits |= KDR_CHANGE_TASK_START_REMINDER;
  if (a.due_time != b.due_time) bits |= KDR_CHANGE_TASK_DUE;
  if (a.due_reminder.flags != b.due_reminder.flags || a.due_reminder.value != b.due_reminder.value)
    bits |= KDR_CHANGE_TASK_DUE_REMINDER;
  if (a.byte30 != b.byte30) bits |= KDR_CHANGE_TASK_BYTE30;
  if (a.status != b.status) bits |= KDR_CHANGE_TASK_STATUS;
  if (a.byte32 != b.byte32) bits |= KDR_CHANGE_TASK_BYTE32;
  return bits;
}
}  // namespace

uint32_t KDR_SharedData::PutTask(const VELAPI_Task& task, KDR_Task** out, uint32_t createMode) {
  if (out != nullptr) *out = nullptr;
  KDR_Task* cached = nullptr;
  uint32_t code = FindTask(task.xTaskId, cached);
  if (code == 0) {
    code = UpdateTask(task, cached);
    if (code == 0 && out != nullptr) *out = cached;
    return code;
  }
  if (code != BK_LIST_NOTFOUND) return code;
  // Only the tasks already cached are refreshed in this mode.
  if (createMode == 1) return 0;
  return CreateTask(task, out);
}

uint32_t KDR_SharedData::CreateTask(const VELAPI_Task& record, KDR_Task** out) {
  KDR_Task* created = new (std::nothrow) KDR_Task(record);
  if (created == nullptr) KDR_Except::MemoryException();
  uint32_t code = m_lists[kTasks].Add(record.xTaskId.number, &record.xTaskId, &created);
  if (code != 0) {
    delete created;
    return code;
  }
  created->AddRef();
  code = FlagTask(created, 1, KDR_CHANGE_ADDED);
  if (code == 0 && out != nullptr) *out = created;
  return code;
}

uint32_t KDR_SharedData::UpdateTask(const VELAPI_Task& record, KDR_Task* task) {
  VELAPI_Task current;
  task->GetTask(current);
  uint32_t bits = TaskChanges(current, record);
  if (bits == 0) return 0;
  task->SetTask(record);
  return FlagTask(task, 0, bits);
}
