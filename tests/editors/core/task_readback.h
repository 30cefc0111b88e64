// Tasks for the task dialog's tests: one made through the data layer, and
// one as another client reads it back from calserver (the record, its
// comment and the size of its attachment).
#ifndef QV_TESTS_EDITORS_CORE_TASK_READBACK_H
#define QV_TESTS_EDITORS_CORE_TASK_READBACK_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/KDR_Database.h"
#include "lib/api/api_task.h"

struct TaskReadBack {
  uint32_t code = 0;
  VELAPI_Task task{};
  std::string comment;
  uint32_t attachmentSize = 0;
};

// The task as the session `s` reads it.
inline TaskReadBack ReadTaskBack(BA_PTR s, const VELAPI_xTaskId& id) {
  TaskReadBack r;
  r.code = TaskGetById(s, 0, &id, &r.task);
  uint32_t size = 0;
  if (r.code == 0 && TaskCommentSizeGet(s, 0, &id, &size) == 0 && size > 0) {
    std::vector<char> buffer(size + 16, 0);
    uint32_t length = 0;
    if (TaskCommentGet(s, 0, &id, buffer.data(), static_cast<uint32_t>(buffer.size()),
                       &length) == 0)
      r.comment = buffer.data();
  }
  if (r.code == 0 && r.task.attachment.words[2] != 0)
    TaskAttachSizeGet(s, 0, &id, &r.attachmentSize);
  return r;
}

// A task of `owner`'s titled "Stored task", made through the data layer;
// `edit` fills it.
inline VELAPI_xTaskId MakeStoredTask(KDR_Database& db, const VELAPI_xItemId& owner,
                                     const std::function<void(VELAPI_Task&)>& edit) {
  VELAPI_Task t;
  db.TaskSetNull(t);
  t.owner = owner;
  std::strcpy(t.title, "Stored task");
  if (edit) edit(t);
  return db.TaskCreate(t);
}

#endif
