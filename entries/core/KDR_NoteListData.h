// KDR_NoteListData: the object behind one row of a note list. A row stands
// for one instance of an entry (KDR_NoteListEventData) or for the start or
// due reminder of a task (KDR_NoteListTaskData), and answers the list's
// questions: its sort kind, title and text, the user's rights on it, and
// the commands that act on it (open, print, duplicate, move). A day row
// (reminder flag 0) is an entry of the list's day; a reminder row (flag 1)
// an entry of a later day whose reminder is due by the end of the list's
// day, or a task reminder. The toolkit side fills the pure operations.
//
// Failures: the data layer's service exceptions pass out of Duplicate of a
// task row (a copy made before the failure stays).
#ifndef QV_ENTRIES_CORE_KDR_NOTELISTDATA_H
#define QV_ENTRIES_CORE_KDR_NOTELISTDATA_H

#include <cstdint>

#include "data/KDR_ItemRights.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_ids.h"

class KDR_Event;
class KDR_NoteListBox;
class KDR_NoteListEventData;
class KDR_NoteListTaskData;
class KDR_Task;

// Sort kinds: the rows of a list come as reminders of meetings, of tasks,
// of daily notes, of day events and of holidays, then the day's meetings,
// daily notes, day events and holidays.
enum : uint32_t {
  kNoteSortMeeting = 0,
  kNoteSortTask = 1,
  kNoteSortNote = 2,
  kNoteSortDayEvent = 3,
  kNoteSortHoliday = 4,
  kNoteSortDayRow = 256,
};

class KDR_NoteListData {
 public:
  KDR_NoteListData(KDR_NoteListBox* list, uint32_t reminder);
  virtual ~KDR_NoteListData();
  KDR_NoteListData(const KDR_NoteListData&) = delete;
  KDR_NoteListData& operator=(const KDR_NoteListData&) = delete;

  virtual uint32_t GetSortKind() const = 0;
  virtual void GetTitle(KDR_String& out) const = 0;
  virtual bool IsTimeOnlyViewable() const { return false; }
  virtual bool IsAtLeastViewable() const { return false; }
  virtual bool IsFullyViewable() const { return false; }
  virtual bool IsReplyable() const { return false; }
  virtual bool IsEditable() const { return false; }
  virtual void GetText(bool showOwner, KDR_String& out) = 0;
  virtual bool Open() = 0;
  virtual void Print() = 0;
  virtual bool Duplicate() = 0;
  virtual KDR_NoteListEventData* GetEventData() { return nullptr; }
  virtual const KDR_NoteListEventData* GetEventData() const { return nullptr; }
  virtual KDR_NoteListTaskData* GetTaskData() { return nullptr; }
  virtual const KDR_NoteListTaskData* GetTaskData() const { return nullptr; }

  bool IsReminder() const { return m_reminder != 0; }
  void SetReminder(uint32_t flag) { m_reminder = flag; }
  KDR_NoteListBox* GetList() const { return m_list; }

  // The list's order: sort kinds, then (two entry rows) the start times,
  // then the titles without regard to case.
  static int Compare(const KDR_NoteListData* a, const KDR_NoteListData* b);

 protected:
  KDR_NoteListBox* m_list;
  uint32_t m_reminder;
  KDR_String m_scratch;
};

class KDR_NoteListEventData : public KDR_NoteListData {
 public:
  // Takes a reference on the entry (holder 5). A fully viewable holiday is
  // given reply rights at most while the data layer works off-line.
  KDR_NoteListEventData(KDR_NoteListBox* list, uint32_t reminder, KDR_Event* event,
                        KDD_EVENTPERMS perms);
  ~KDR_NoteListEventData() override;

  uint32_t GetSortKind() const override;
  void GetTitle(KDR_String& out) const override;
  bool IsTimeOnlyViewable() const override { return IsEventTimeOnlyViewable(m_perms); }
  bool IsAtLeastViewable() const override { return IsEventAtLeastViewable(m_perms); }
  bool IsFullyViewable() const override { return IsEventFullyViewable(m_perms); }
  bool IsReplyable() const override { return IsEventReplyable(m_perms); }
  bool IsEditable() const override { return IsEventEditable(m_perms); }
  void GetText(bool showOwner, KDR_String& out) override;
  // Opens the entry in an editor through OpenEntry; nothing (false) when
  // the rights do not allow full view. A holiday opens with reply rights
  // at most.
  bool Open() override;
  bool Duplicate() override;
  KDR_NoteListEventData* GetEventData() override { return this; }
  const KDR_NoteListEventData* GetEventData() const override { return this; }

  // The instance's location; out is left alone when it has none.
  virtual void GetLocation(KDR_String& out) const;
  virtual bool Move();
  // Mode 0 duplicates, 1 moves.
  virtual bool RunOperateOnNote(const VELAPI_xInstanceId& instance, uint32_t mode) = 0;
  virtual bool RunOperateOnEntry(const VELAPI_xInstanceId& instance, uint32_t mode) = 0;
  // The editor opening behind Open, with the access asked for.
  virtual bool OpenEntry(KDD_EVENTPERMS access) = 0;

  KDR_Event* GetEvent() const { return m_event; }
  const VELAPI_xInstanceId& GetInstanceId() const { return m_instance; }
  uint16_t GetEventClass() const { return m_eventClass; }
  KDD_EVENTPERMS GetPerms() const { return m_perms; }
  bool IsInstance(const VELAPI_xInstanceId& id) const;
  bool IsMeeting() const { return m_eventClass == 0; }
  bool IsHoliday() const { return m_eventClass == 1 || m_eventClass == 2; }

 private:
  KDR_Event* m_event;
  VELAPI_xInstanceId m_instance;
  uint16_t m_eventClass;
  KDD_EVENTPERMS m_perms;
};

class KDR_NoteListTaskData : public KDR_NoteListData {
 public:
  // Always a reminder row; isDue 0 the must-start reminder, 1 the due one.
  KDR_NoteListTaskData(KDR_NoteListBox* list, KDR_Task* task, uint32_t isDue,
                       KDD_TASKPERMS perms);
  ~KDR_NoteListTaskData() override;

  uint32_t GetSortKind() const override { return kNoteSortTask; }
  void GetTitle(KDR_String& out) const override;
  bool IsFullyViewable() const override { return IsTaskViewable(m_perms); }
  bool IsEditable() const override { return IsTaskEditable(m_perms); }
  void GetText(bool showOwner, KDR_String& out) override;
  // EditTask, view only when the task may not be changed.
  bool Open() override;
  // Copies the task at once: the record, then its comment; the cache
  // reads the copy and the views are told.
  bool Duplicate() override;
  KDR_NoteListTaskData* GetTaskData() override { return this; }
  const KDR_NoteListTaskData* GetTaskData() const override { return this; }

  virtual bool EditTask(const VELAPI_xTaskId& id, bool viewOnly) = 0;

  KDR_Task* GetTask() const { return m_task; }
  const VELAPI_xTaskId& GetTaskId() const { return m_taskId; }
  uint32_t IsDue() const { return m_isDue; }
  bool IsTask(const VELAPI_xTaskId& id) const;

 private:
  KDR_Task* m_task;
  VELAPI_xTaskId m_taskId;
  uint32_t m_isDue;
  KDD_TASKPERMS m_perms;
};

#endif
