// KDR_Task: the reference-counted, shared copy of one task record that the
// agenda cache keeps and lends to the task lists, the task dialog, the
// reminder timer and printing.
#ifndef QV_DATA_KDR_TASK_H
#define QV_DATA_KDR_TASK_H

#include <cstdint>

#include "lib/api/velapi_task.h"

class KDR_SharedData;

// The 104-byte item summary the cache keeps per item: the item fields the
// lists and rights tests need without reading the whole record again.
struct KDR_ItemSummary {
  uint32_t field4;
  uint16_t kind;     // 1 a resource
  uint32_t field132;
  uint8_t block[92]; // the fields of item offsets 28 and 32, then 36-119
};
static_assert(sizeof(KDR_ItemSummary) == 104, "item summary is 104 bytes");

inline uint16_t ItemSummaryKind(const KDR_ItemSummary& s) { return s.kind; }
inline uint32_t ItemSummaryField132(const KDR_ItemSummary& s) { return s.field132; }
inline const uint8_t* ItemSummaryBlock(const KDR_ItemSummary& s) { return s.block; }

class KDR_Task {
 public:
  explicit KDR_Task(const VELAPI_Task& task);
  ~KDR_Task();
  KDR_Task(const KDR_Task&) = delete;
  KDR_Task& operator=(const KDR_Task&) = delete;

  void AddRef() { ++m_refCount; }
  void Release();
  int16_t GetRefCount() const { return m_refCount; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }

  void GetTask(VELAPI_Task& task) const { task = m_task; }
  void SetTask(const VELAPI_Task& task) { m_task = task; }
  void GetTaskIdTo(VELAPI_xTaskId& id) const { id = m_task.xTaskId; }
  const VELAPI_xTaskId& GetTaskId() const { return m_task.xTaskId; }
  const VELAPI_xItemId& GetOwnerId() const { return m_task.owner; }
  uint32_t GetDueTime() const { return m_task.due_time; }
  uint32_t GetMustStartTime() const { return m_task.must_start_time; }
  uint32_t GetSecurityLevel() const { return m_task.security_level; }
  operator const VELAPI_Task&() const { return m_task; }

  // Reminders: due when the flags share a bit with the mask and
  // time - lead <= t <= time (both ends included).
  bool IsStartReminderDue(uint32_t t, uint8_t mask) const;
  bool IsDueReminderDue(uint32_t t, uint8_t mask) const;
  bool IsReminderDue(uint32_t t, uint8_t mask) const;
  bool GetDueReminders(uint32_t t, bool& startDue, bool& dueDue) const;
  // `now` is the current UTC minute.
  bool HasActiveReminder(uint32_t now) const;

  // Whether the task shows on the day starting at `dayStart` (UTC minutes),
  // `now` being the current minute.
  bool IsShownOnDay(uint32_t dayStart, uint32_t now) const;

  // A new text the caller frees (delete[]); empty when there is no comment
  // or it is longer than maxLength; null after a failure, which is shown.
  char* GetComment(KDR_SharedData* cache, uint32_t maxLength, uint32_t& size) const;

  void GetAccessLevels(KDR_SharedData* cache, uint32_t mode, uint32_t& view,
                       uint32_t& owner) const;
  void GetAccessLevel(KDR_SharedData* cache, uint32_t& view, uint32_t& owner) const;
  // KDD_TASKPERMS of the user on the task.
  uint32_t GetPerms(KDR_SharedData* cache, const VELAPI_xItemId& user) const;

  // Due time ascending, then the higher priority value first, then status.
  static int CompareByDue(const void* a, const void* b, uint32_t size);

 private:
  VELAPI_Task m_task;
  uint32_t m_flags;
  int16_t m_refCount;
};

#endif
