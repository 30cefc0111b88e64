/*
 * Answers questions about one stored task record: whether a reminder is due, whether the task
 * belongs on a given day, how it sorts and what its comment says. Times are whole minutes, and 0
 * stands for a time that is not set. The reminder and day tests work on the stored copy alone,
 * while GetComment asks the database session for the text by task id. Lifetime goes by the count
 * that AddRef and Release keep.
 */
#include "data/KDR_Task.h"

#include <cstring>
#include <new>

#include "data/KDR_Database.h"
#include "data/KDR_LocalOrRemote.h"
#include "foundation/KDR_AppServices.h"
#include "lib/api/api_task.h"

namespace {
const char kFile[] = "KDR_Task";
const uint8_t kDone = 'd';

// The subtraction is done in 64 bits so that a lead longer than the time cannot wrap. With time
// 600 and lead 15 the range is 585 to 600; with time 10 and lead 15 it starts at -5, so each
// minute from 0 to 10 matches.
bool Due(uint32_t t, uint8_t flags, uint32_t time, uint32_t lead, uint8_t mask) {
  if ((flags & mask) == 0) return false;
  int64_t from = static_cast<int64_t>(time) - lead;
  return from <= static_cast<int64_t>(t) && t <= time;
}

bool Within(uint32_t t, uint32_t dayStart) { return t >= dayStart && t <= dayStart + 1439; }

// Allocated rather than a literal, because the caller frees whatever GetComment returns with
// delete[].
char* EmptyText() {
  char* text = new (std::nothrow) char[1];
  if (text == nullptr) {
    ReportInternalError(kFile, 205);
    return nullptr;
  }
  text[0] = '\0';
  return text;
}
}  // namespace

// The count starts at 0, so a holder must call AddRef before its matching Release.
KDR_Task::KDR_Task(const VELAPI_Task& task) : m_task(task), m_flags(0), m_refCount(0) {}

KDR_Task::~KDR_Task() {
  if (m_refCount > 0) ReportInternalError(kFile, 200);
}

void KDR_Task::Release() {
  // The object may be gone after this line, so neither this method nor the caller may touch it
  // again.
  if (--m_refCount < 1) delete this;
}

bool KDR_Task::IsStartReminderDue(uint32_t t, uint8_t mask) const {
  return Due(t, m_task.start_reminder.flags, m_task.must_start_time,
             m_task.start_reminder.value, mask);
}

bool KDR_Task::IsDueReminderDue(uint32_t t, uint8_t mask) const {
  return Due(t, m_task.due_reminder.flags, m_task.due_time, m_task.due_reminder.value, mask);
}

bool KDR_Task::IsReminderDue(uint32_t t, uint8_t mask) const {
  return IsStartReminderDue(t, mask) || IsDueReminderDue(t, mask);
}

// Both tests run, unlike in IsReminderDue, which stops at the first hit, because the caller wants
// each answer.
bool KDR_Task::GetDueReminders(uint32_t t, bool& startDue, bool& dueDue) const {
  startDue = IsStartReminderDue(t, 8);
  dueDue = IsDueReminderDue(t, 8);
  return startDue || dueDue;
}

// A reminder with bit 8 counts whatever its time; one with other bits counts until its time is
// over 1440 minutes old. At now 10000, time 8560 still counts and 8559 does not.
bool KDR_Task::HasActiveReminder(uint32_t now) const {
  int64_t dayAgo = static_cast<int64_t>(now) - 1440;
  auto counts = [&](uint8_t flags, uint32_t time) {
    return flags != 0 && ((flags & 8) != 0 || static_cast<int64_t>(time) >= dayAgo);
  };
  if (counts(m_task.start_reminder.flags, m_task.must_start_time)) return true;
  return counts(m_task.due_reminder.flags, m_task.due_time);
}

bool KDR_Task::IsShownOnDay(uint32_t dayStart, uint32_t now) const {
  uint32_t mustStart = m_task.must_start_time;
  uint32_t due = m_task.due_time;
  uint32_t dayEnd = dayStart + 1439;
  if (m_task.status == kDone)
    return (due != 0 && Within(due, dayStart)) ||
           (m_task.completion_time != 0 && Within(m_task.completion_time, dayStart));
  if (mustStart == 0 && due == 0) return true;
  // Late or already started tasks are carried forward up to the current day, not onto days still
  // to come.
  bool upToToday = dayStart <= now;
  if (mustStart != 0 && (Within(mustStart, dayStart) || (mustStart < dayStart && upToToday)))
    return true;
  if (due != 0 && Within(due, dayStart)) return true;
  // Without a start time the task shows from today until its due day. With now 3000 and due 6000,
  // the days from 2880 and 4320 match here, and the due day from 5760 was matched above.
  if (mustStart == 0 && due != 0 && dayEnd >= now && dayEnd <= due) return true;
  if (due != 0 && due < dayStart && upToToday) return true;
  return false;
}

char* KDR_Task::GetComment(KDR_SharedData*, uint32_t maxLength, uint32_t& size) const {
  KDR_Database* db = KDR_Database::GetDatabase();
  BA_PTR session = db != nullptr ? db->GetSession() : nullptr;
  uint32_t length = 0;
  uint32_t code = TaskCommentSizeGet(session, 0, &m_task.xTaskId, &length);
  // The size is passed out even when the text proves longer than maxLength, so the caller can tell
  // that from no comment.
  if (code == 0) size = length;
  if (code == 0x13209 || code == 0x13236 || (code == 0 && length > maxLength)) return EmptyText();
  if (code != 0) {
    ReportError(kFile, 210, code);
    return nullptr;
  }
  // Rounding up leaves at least one spare byte, which the clearing below turns into the
  // terminator: length 0 gives 1024, and length 1024 gives 2048.
  uint32_t capacity = (length / 1024 + 1) * 1024;
  char* buffer = new (std::nothrow) char[capacity];
  if (buffer == nullptr) {
    ReportInternalError(kFile, 225);
    return nullptr;
  }
  std::memset(buffer, 0, capacity);
  uint32_t read = 0;
  code = LocalOrRemote_RetryWhileChanged(
      [&] { return TaskCommentGet(session, 0, &m_task.xTaskId, buffer, capacity, &read); });
  if (code != 0) {
    ReportError(kFile, 220, code);
    delete[] buffer;
    return nullptr;
  }
  return buffer;
}

// The arguments point to array elements that are themselves task pointers, hence the double
// indirection. A task without a due time has 0 there and sorts first.
int KDR_Task::CompareByDue(const void* a, const void* b, uint32_t) {
  const KDR_Task* x = *static_cast<const KDR_Task* const*>(a);
  const KDR_Task* y = *static_cast<const KDR_Task* const*>(b);
  if (x->m_task.due_time != y->m_task.due_time)
    return x->m_task.due_time < y->m_task.due_time ? -1 : 1;
  if (x->m_task.priority != y->m_task.priority)
    return x->m_task.priority > y->m_task.priority ? -1 : 1;
  if (x->m_task.status != y->m_task.status) return x->m_task.status < y->m_task.status ? -1 : 1;
  return 0;
}
