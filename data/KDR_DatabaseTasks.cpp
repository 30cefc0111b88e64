// Task operations of the data-access object.
#include <cstring>
#include <new>

#include "data/KDR_Database.h"
#include "data/KDR_LocalOrRemote.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_task.h"

namespace {
const char kFile[] = "KDR_Database";
// Turns a failed service call into the service exception. The location number tells the operations
// apart, 756 for a create and 757 for an update, while the file name stays the same.
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
// Two codes say that a task has no comment. The size read and the text read both take them as an
// empty answer and not as a failure.
bool NoComment(uint32_t code) { return code == 0x13209 || code == 0x13236; }
}  // namespace

VELAPI_xTaskId KDR_Database::TaskCreate(const VELAPI_Task& task) {
  // The service call gets a writable copy, so the caller's const record is not touched whatever
  // the call does with its argument.
  VELAPI_Task copy = task;
  VELAPI_xTaskId id;
  std::memset(&id, 0, sizeof id);
  uint32_t code = ::TaskCreate(m_session, 0, &copy, &id);
  if (code != 0) Raise(756, code);
  return id;
}

void KDR_Database::TaskUpdate(const VELAPI_Task& task) {
  VELAPI_Task copy = task;
  uint32_t code = ::TaskUpdate(m_session, 0, &copy);
  if (code != 0) Raise(757, code);
}

void KDR_Database::TaskDeleteById(const VELAPI_xTaskId& id) {
  uint32_t code = ::TaskDeleteById(m_session, 0, &id);
  if (code != 0) Raise(806, code);
}

void KDR_Database::TaskGetById(const VELAPI_xTaskId& id, VELAPI_Task& task) {
  uint32_t code = ::TaskGetById(m_session, 0, &id, &task);
  if (code != 0) Raise(800, code);
}

// Returns 0 for a task without a comment. Failures other than the two no-comment codes are raised.
uint32_t KDR_Database::TaskCommentSizeGet(const VELAPI_xTaskId& id) {
  uint32_t size = 0;
  uint32_t code = ::TaskCommentSizeGet(m_session, 0, &id, &size);
  if (NoComment(code)) return 0;
  if (code != 0) Raise(760, code);
  return size;
}

// Reads the size first, allocates for it and then fetches the text. The result is emptied at the
// start, so a task without a comment gives an empty text.
void KDR_Database::TaskCommentGet(const VELAPI_xTaskId& id, KDR_String& text) {
  text = "";
  uint32_t size = 0;
  uint32_t code = ::TaskCommentSizeGet(m_session, 0, &id, &size);
  if (NoComment(code)) return;
  if (code != 0) Raise(761, code);
  // Rounds up to the next multiple of 1024 and leaves at least one byte for the terminator: a size
  // of 1023 gives 1024 bytes, a size of 1024 gives 2048.
  uint32_t capacity = (size / 1024 + 1) * 1024;
  char* buffer = new (std::nothrow) char[capacity];
  if (buffer == nullptr) KDR_Except::MemoryException();
  buffer[0] = '\0';
  uint32_t length = 0;
  code = LocalOrRemote_RetryWhileChanged(
      [&] { return ::TaskCommentGet(m_session, 0, &id, buffer, capacity, &length); });
  // The comment can disappear between the two reads, so a no-comment code here still means an
  // empty text. The buffer is freed before the raise, which leaves the method ahead of the delete
  // at its end.
  if (code != 0 && !NoComment(code)) {
    delete[] buffer;
    Raise(761, code);
  }
  buffer[capacity - 1] = '\0';
  if (code == 0) text = buffer;
  delete[] buffer;
}

void KDR_Database::TaskCommentReplace(const VELAPI_xTaskId& id, const KDR_String& text) {
  uint32_t word = 0;
  uint32_t code = ::TaskCommentReplace(m_session, 0, &id, text.GetBuffer(), &word);
  if (code != 0) Raise(759, code);
}

void KDR_Database::TaskCommentRemove(const VELAPI_xTaskId& id) {
  uint32_t code = ::TaskCommentRemove(m_session, 0, &id);
  if (code != 0) Raise(758, code);
}

// On a server session one call copies the whole task. On a local session the copy is put together
// from this class's own read, create and comment methods.
void KDR_Database::TaskCopyFull(const VELAPI_xTaskId& id, VELAPI_xTaskId& newId) {
  if (!ApiIsLocal(m_session)) {
    uint32_t code = ::TaskCopy(m_session, 0, &id, &newId);
    if (code != 0) Raise(756, code);
    return;
  }
  VELAPI_Task task;
  TaskGetById(id, task);
  bool hasComment = task.word18 != 0;
  newId = TaskCreate(task);
  // A nonzero word18 marks a task with a comment. Without one the new task is complete at this
  // point.
  if (!hasComment) return;
  KDR_String comment;
  TaskCommentGet(id, comment);
  if (!comment.IsEmpty()) TaskCommentReplace(newId, comment);
}

uint32_t KDR_Database::TaskSetNull(VELAPI_Task& task) { return ::TaskSetNull(m_session, 0, &task); }
