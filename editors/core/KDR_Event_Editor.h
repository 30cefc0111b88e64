// KDR_Event_Editor: the working copy of one calendar entry (a meeting, day
// event, daily note or holiday) behind the event window and the upload of
// dates added off-line. It holds the event record, the records of all
// instances, their attendances and the tasks linked to the acting user's
// attendances, the comment and the attachment of the instance it was
// opened on. Every edit is applied to the copy and kept in change lists;
// only Save talks to the server, replaying the net change in a fixed order
// (create, event record, instances, attendances, tasks, comment,
// attachment).
//
// Modes: 0 new, 1 edit, 2 reply, 3 view. Temporary instance and task
// numbers start at 32000 until the save gives them server ids.
//
// Failures are integer exceptions (KDR_Except). A labelled operation
// reports a service failure with ReportError("KDR_Event_Editor", its
// label, the code) and throws it on under its own label, so one failure is
// reported once by each labelled operation it leaves; memory, resource and
// validation failures end the operation quietly. Open catches everything,
// reports it and answers 0.
//
// Lists keep the order in which their elements were added (the order of the
// server's answer for what was loaded); adding an id a list holds changes
// nothing.
#ifndef QV_EDITORS_CORE_KDR_EVENT_EDITOR_H
#define QV_EDITORS_CORE_KDR_EVENT_EDITOR_H

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "data/KDR_EventEditorBase.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_task.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_date.h"
#include "lib/base/bk_list.h"

class KDR_Attachment;
class KDR_Database;
class KDR_Event;
class KDR_SharedData;

// A list in the order of addition, keyed by an id compared bytewise by
// its fields' compare function.
template <class K, class V>
class KDR_EditorList {
 public:
  typedef std::pair<K, V> Element;
  typedef typename std::vector<Element>::iterator iterator;
  typedef typename std::vector<Element>::const_iterator const_iterator;

  explicit KDR_EditorList(int (*compare)(const void*, const void*, uint32_t) = nullptr)
      : m_compare(compare) {}
  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  void clear() { m_items.clear(); }
  V* Find(const K& key) {
    for (Element& e : m_items)
      if (Equal(e.first, key)) return &e.second;
    return nullptr;
  }
  const V* Find(const K& key) const {
    for (const Element& e : m_items)
      if (Equal(e.first, key)) return &e.second;
    return nullptr;
  }
  bool Has(const K& key) const { return Find(key) != nullptr; }
  // Adds at the end; false (and nothing changed) when the key is there.
  bool Add(const K& key, const V& value) {
    if (Has(key)) return false;
    m_items.emplace_back(key, value);
    return true;
  }
  // Replaces the value, or adds it at the end.
  void Put(const K& key, const V& value) {
    if (V* v = Find(key)) *v = value;
    else m_items.emplace_back(key, value);
  }
  bool Remove(const K& key) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
      if (Equal(it->first, key)) {
        m_items.erase(it);
        return true;
      }
    return false;
  }
  // Gives the element keyed `from` the key `to`.
  bool Rekey(const K& from, const K& to) {
    for (Element& e : m_items)
      if (Equal(e.first, from)) {
        e.first = to;
        return true;
      }
    return false;
  }

 private:
  bool Equal(const K& a, const K& b) const {
    return m_compare != nullptr ? m_compare(&a, &b, 0) == 0 : std::memcmp(&a, &b, sizeof a) == 0;
  }
  int (*m_compare)(const void*, const void*, uint32_t);
  std::vector<Element> m_items;
};

// A linked task of an instance: the record, its comment and attachment
// (both owned by the editor, either may be null).
struct KDR_EditorTask {
  VELAPI_Task task;
  KDR_String* comment;
  KDR_Attachment* attachment;
};

// Zero-filled placeholder value of the lists that hold ids only.
struct KDR_EditorNone {};

typedef KDR_EditorList<VELAPI_xInstanceId, VELAPI_EventInstance> KDR_EditorInstances;
typedef KDR_EditorList<VELAPI_xInstanceId, KDR_EditorNone> KDR_EditorInstanceIds;
typedef KDR_EditorList<VELAPI_xInstanceId, uint16_t> KDR_EditorSelection;
typedef KDR_EditorList<VELAPI_xEvInstAttId, VELAPI_EventAttendance> KDR_EditorAttendances;
typedef KDR_EditorList<VELAPI_xEvInstAttId, KDR_EditorNone> KDR_EditorAttendanceIds;
typedef KDR_EditorList<VELAPI_xInstanceId, KDR_EditorAttendances> KDR_EditorAttendanceMap;
typedef KDR_EditorList<VELAPI_xTaskId, KDR_EditorTask> KDR_EditorTaskList;
typedef KDR_EditorList<VELAPI_xInstanceId, KDR_EditorTaskList> KDR_EditorTaskMap;
typedef KDR_EditorList<VELAPI_xTaskId, VELAPI_Task> KDR_EditorTaskRecords;
typedef KDR_EditorList<VELAPI_xInstanceId, KDR_EditorTaskRecords> KDR_EditorTaskChanges;
typedef KDR_EditorList<VELAPI_xItemId, uint16_t> KDR_EditorTally;
typedef std::multimap<uint32_t, VELAPI_xInstanceId> KDR_EditorStartIndex;

class KDR_Event_Editor : public KDR_EventEditorBase {
 public:
  KDR_Event_Editor();
  ~KDR_Event_Editor() override;
  KDR_Event_Editor(const KDR_Event_Editor&) = delete;
  KDR_Event_Editor& operator=(const KDR_Event_Editor&) = delete;

  // --- Opening --------------------------------------------------------------------------------
  int Open(VELAPI_xInstanceId& instance, VELAPI_xItemId ownerItem, VELAPI_xItemId userItem,
           VELAPI_xItemId agendaItem, int mode, uint16_t eventClass,
           const KDR_String* title = nullptr, uint32_t localStart = 0, uint32_t duration = 0,
           BK_LIST attendees = nullptr) override;
  virtual void ReleaseLists();
  virtual void BuildStartIndex();
  virtual void InitNewEvent(VELAPI_Event& event);
  virtual void InitNewInstance(VELAPI_EventInstance& instance);
  virtual void PrepareAttendance(const VELAPI_xEvInstAttId& id, VELAPI_EventAttendance& record);
  virtual void GetReminderDefaults(uint8_t& flags, uint32_t& lead);
  virtual void LoadAttendances(BK_LIST attendances);
  virtual void ReleaseAttendances();
  virtual void LoadTasks();
  virtual void ReleaseTasks();

  // --- Queries (the working copy only) --------------------------------------------------------
  virtual bool HasNoticeableChanges();
  virtual bool HasAdditions();
  virtual bool HasUpdates();
  virtual bool HasDeletions();
  virtual bool IsEventRecordChanged();
  bool HasInstanceStartingAt(uint32_t start) override;
  virtual bool HasInstanceWithoutAttendees();
  virtual bool IsAttending(const VELAPI_xItemId& item, const VELAPI_xInstanceId& instance);
  virtual bool AttendsAnyInstance(const VELAPI_xItemId& item);
  virtual bool AttendsAllInstances(const VELAPI_xItemId& item);
  virtual bool AttendsAnySelected(const VELAPI_xItemId& item);
  virtual bool AttendsAllSelected(const VELAPI_xItemId& item);
  virtual bool IsAddedAttendance(const VELAPI_xItemId& item, const VELAPI_xInstanceId& instance);
  virtual bool IsAddedTask(const VELAPI_xTaskId& task);
  virtual bool IsOwnReplyChanged();
  virtual bool FindOverlappingInstance(uint32_t& start);
  virtual bool HasPastInstance();
  virtual bool ClearPastReminders();
  virtual bool SelectionHasNewInstance();
  virtual void GetInstance(const VELAPI_xInstanceId& id, VELAPI_EventInstance& record);
  virtual void GetAttendance(const VELAPI_xEvInstAttId& id, VELAPI_EventAttendance& record);
  // The instance's attendances, or null.
  virtual KDR_EditorAttendances* GetAttendanceList(const VELAPI_xInstanceId& id);
  virtual KDR_EditorTaskList* GetTaskList(const VELAPI_xInstanceId& id);
  // The item lists are the caller's (ItemListCreate); a null list is left.
  virtual void GetAttendeeIds(const VELAPI_xInstanceId& id, BK_LIST items);
  virtual void GetAllAttendeeIds(BK_LIST items);
  virtual void GetNoticeRecipients(BK_LIST items);
  virtual void GetSelectedAttendeeIds(BK_LIST items);
  virtual uint32_t GetSelectedCount();
  virtual uint32_t GetInstanceCount();
  virtual uint32_t GetAddedInstanceCount();
  virtual uint32_t GetDeletedInstanceCount();
  virtual uint32_t GetChangedInstanceCount();
  virtual uint32_t GetAddedAttendanceCount();
  virtual uint32_t GetDeletedAttendanceCount();
  virtual uint32_t GetChangedAttendanceCount();
  virtual void CountRemoteItems(BK_LIST items, uint32_t& count);
  virtual void GetAttendeeNames(KDR_String& text, uint32_t maximum);
  // Scope 1: every instance; any other value: the selection.
  virtual bool GetCommonTitle(KDR_String& title, int scope);
  virtual bool GetCommonLocation(KDR_String& location, int scope);
  virtual bool GetCommonDate(uint32_t& date, int scope);
  virtual bool GetCommonStartTime(uint32_t& time, int scope);
  virtual bool GetCommonDuration(uint32_t& duration, int scope);
  virtual bool GetCommonEndTime(uint32_t& time, int scope);
  virtual bool GetCommonInstanceFlag(int& flag, int scope);
  virtual bool GetCommonReminderOn(int& on, int scope);
  virtual bool GetCommonReminderCount(uint32_t& count, int scope);
  virtual bool GetCommonReminderKind(int& kind, int scope);
  virtual bool GetCommonReminderUnit(int& unit, int scope);
  virtual bool GetCommonReply(int& attending, int& declined, int& undecided, int scope);
  virtual bool GetCommonStatusFlag(int& flag, int scope);
  virtual void SplitReminderLead(uint32_t minutes, uint32_t& count, int& unit);

  // --- Changes (the working copy only) ----------------------------------------------------------
  virtual void SetTitle(const KDR_String& title);
  virtual void UpdateLocationForResource(int change, const VELAPI_xItemId& item,
                                         const VELAPI_xInstanceId& instance);
  VELAPI_xInstanceId AddInstance(VELAPI_EventInstance& record) override;
  virtual void DeleteInstance(const VELAPI_xInstanceId& id, VELAPI_EventInstance& record);
  virtual void WriteInstance(const VELAPI_xInstanceId& id, const VELAPI_EventInstance& record);
  void AddAttendance(const VELAPI_xEvInstAttId& id, VELAPI_EventAttendance& record) override;
  virtual void DeleteAttendance(const VELAPI_xEvInstAttId& id, VELAPI_EventAttendance& record);
  void WriteAttendance(const VELAPI_xEvInstAttId& id,
                       const VELAPI_EventAttendance& record) override;
  virtual void AddTask(const VELAPI_xEvInstAttId& id, VELAPI_Task& record, KDR_String* comment,
                       KDR_Attachment* attachment);
  virtual void DeleteTask(const VELAPI_xInstanceId& instance, const VELAPI_xTaskId& task,
                          VELAPI_Task& record);
  virtual void UpdateTask(const VELAPI_xInstanceId& instance, const VELAPI_xTaskId& task,
                          const VELAPI_Task& record, KDR_String* comment,
                          KDR_Attachment* attachment);
  virtual void UnlinkTask(const VELAPI_xInstanceId& instance, const VELAPI_xTaskId& task,
                          VELAPI_Task& record);
  virtual bool AttachFile();
  virtual void RemoveAttachment();
  virtual void FetchAttachment();
  virtual void LaunchAttachment();
  virtual void CountAttendeeIn(const VELAPI_xEvInstAttId& id);
  virtual void CountAttendeeOut(const VELAPI_xEvInstAttId& id);

  // --- Saving ---------------------------------------------------------------------------------
  void Save() override;
  virtual void CreateEvent();
  virtual void WriteEventRecord();
  virtual void BeforeInstances() {}
  virtual void SaveInstances();
  virtual void BeforeAttendances() {}
  virtual void SaveAttendances();
  virtual void SaveTasks();
  virtual void SaveComment();
  virtual void SaveAttachment();
  virtual void SaveFinish();
  virtual void SaveAddedInstances();
  virtual void SaveDeletedInstances();
  virtual void SaveChangedInstances();
  virtual void SaveAddedAttendances();
  virtual void SaveDeletedAttendances();
  virtual void SaveChangedAttendances();
  virtual void SaveAddedTasks();
  virtual void SaveDeletedTasks();
  virtual void SaveChangedTasks();
  virtual void SaveUnlinkedTasks();
  virtual void UnifyTitles(VELAPI_Event& event);
  virtual void UnifyLocations();
  virtual void UnifyInstanceFlag();
  virtual VELAPI_xInstanceId AddInstanceByCopy(VELAPI_EventInstance& record);
  virtual uint32_t NextInstanceNumber();
  virtual uint32_t NextTaskNumber();
  // Fills the caller's item list (made when the handle is null).
  virtual void GetTypicalAttendees(BK_LIST& items);
  virtual void TakeAddedInstanceTimes(BK_LIST& times);
  virtual void DropAttendeesFromAdded(BK_LIST items);
  virtual void AdoptCreatedInstances(const VELAPI_xEvendId& id);
  virtual void RenameInstance(const VELAPI_xInstanceId& from, const VELAPI_xInstanceId& to);
  virtual void RenameInstanceRecord(const VELAPI_xInstanceId& from, const VELAPI_xInstanceId& to);
  virtual void RenameInstanceAttendances(const VELAPI_xInstanceId& from,
                                         const VELAPI_xInstanceId& to);
  virtual void RenameInstanceTasks(const VELAPI_xInstanceId& from, const VELAPI_xInstanceId& to);
  virtual void SetAttendeeCount(uint32_t count);
  virtual void SetRemoteAttendeeCount(uint32_t count);

  // --- What the Motif side fills ------------------------------------------------------------------
  virtual KDR_Attachment* CreateAttachment() = 0;
  virtual void CommentLoaded(KDR_String& text) = 0;
  virtual void CommentToStore(KDR_String& text) = 0;

  // --- Plain accessors ------------------------------------------------------------------------
  int GetMode() const { return m_mode; }
  uint16_t& GetEventClass() { return m_eventClass; }
  const VELAPI_xItemId& GetActingItem() const { return m_actingItem; }
  const VELAPI_xItemId& GetOwnerItem() const { return m_ownerItem; }
  const VELAPI_xItemId& GetUserItem() const { return m_userItem; }
  const VELAPI_xItemId& GetAgendaItem() const { return m_agendaItem; }
  const VELAPI_xInstanceId& GetCurrentInstanceId() const { return m_currentInstance; }
  KDR_Database* GetDatabase() const { return m_database; }
  VELAPI_Event& GetEventRecord() { return m_event; }
  const VELAPI_Event& GetEventRecordConst() const { return m_event; }
  const VELAPI_xItemId& GetOwner() const { return m_event.owner; }
  void GetOwnerName(KDR_String& name);
  const VELAPI_xItemId& GetCreator() const { return m_event.creator; }
  void GetCreatorName(KDR_String& name);
  KDR_EditorInstances& GetInstanceList() { return m_instances; }
  KDR_EditorSelection& GetSelection() { return m_selection; }
  KDR_EditorStartIndex& GetStartIndex() { return m_startIndex; }
  KDR_String& GetComment() { return m_comment; }
  void SetCommentChanged(bool changed) { m_commentChanged = changed; }
  bool ShowsInstanceList() const { return m_showsInstanceList; }
  void SetShowsInstanceList(bool shows) { m_showsInstanceList = shows; }
  bool ActingUserAttends() const { return m_actingUserAttends; }
  int GetAttachmentState() const { return m_attachmentState; }
  int IsAttachmentChanged() const { return m_attachmentChanged; }
  KDR_String GetAttachmentName() const;
  uint8_t GetAttachmentTypeByte() const;
  uint32_t GetAttachmentTypeWord1() const;
  uint32_t GetAttachmentTypeWord2() const;
  KDR_Attachment* GetAttachment() const { return m_attachment; }
  bool CanAttach() const;
  bool IsEventCreated() const { return m_eventCreated; }
  bool IsSaveFinished() const { return m_saveFinished; }
  bool IsUnsaved() const { return m_unsaved; }

  // The change lists (what Save will send).
  const KDR_EditorInstanceIds& GetAddedInstances() const { return m_addedInstances; }
  const KDR_EditorInstanceIds& GetDeletedInstances() const { return m_deletedInstances; }
  const KDR_EditorInstances& GetChangedInstances() const { return m_changedInstances; }
  const KDR_EditorAttendanceIds& GetAddedAttendances() const { return m_addedAttendances; }
  const KDR_EditorAttendances& GetDeletedAttendances() const { return m_deletedAttendances; }
  const KDR_EditorAttendances& GetChangedAttendances() const { return m_changedAttendances; }
  const KDR_EditorTally& GetAttendeeTally() const { return m_attendeeTally; }

  static bool HasReminderMark(const KDR_Event& entry);
  static int CompareStart(uint32_t a, uint32_t b);
  static int CompareDates(const BK_DATE& a, const BK_DATE& b);

 protected:
  // Runs `step` under the label: a service failure is reported and thrown
  // on with the label; the other kinds end the step quietly.
  template <class Step>
  void Labelled(int label, Step step);
  // Throws the service failure of a non-zero list or library code.
  static void Check(int label, uint32_t code);
  // The instances of a scope, in list order (1 all, else the selection).
  std::vector<VELAPI_xInstanceId> Scope(int scope);
  const VELAPI_EventAttendance* ActingAttendance(const VELAPI_xInstanceId& instance);
  uint32_t SaveFlags() const;
  // Updates the cached copies of an instance whose times alone changed,
  // and the times of its attendances in the working copy.
  void PutMovedInstance(const VELAPI_EventInstance& instance);
  // The item is a resource (item class 1).
  bool IsResource(const VELAPI_xItemId& item);
  // Another session may have written the entry since it was opened: each
  // changed instance's working record becomes the server's record as it is
  // now with this editor's changes on it, and that server record is what
  // the write is compared with. The same for the event record.
  void RebaseChangedInstances();
  void RebaseEventRecord();

  KDR_Database* m_database;
  KDR_SharedData* m_cache;
  bool m_unsaved;
  int m_mode;
  uint16_t m_eventClass;
  VELAPI_xItemId m_actingItem;
  VELAPI_xItemId m_ownerItem;
  VELAPI_xItemId m_userItem;
  VELAPI_xItemId m_agendaItem;
  VELAPI_xInstanceId m_currentInstance;
  VELAPI_Event m_openedEvent;
  VELAPI_Event m_event;
  KDR_String m_comment;
  bool m_commentChanged;
  bool m_commentExisted;
  KDR_Attachment* m_attachment;
  int m_attachmentChanged;
  int m_attachmentState;
  KDR_EditorSelection m_selection;
  KDR_EditorInstances m_instances;
  KDR_EditorInstanceIds m_addedInstances;
  KDR_EditorInstanceIds m_deletedInstances;
  KDR_EditorInstances m_changedInstances;
  KDR_EditorAttendanceMap m_attendances;
  KDR_EditorAttendanceIds m_addedAttendances;
  KDR_EditorAttendances m_deletedAttendances;
  KDR_EditorAttendances m_changedAttendances;
  KDR_EditorTaskMap m_tasks;
  KDR_EditorTaskChanges m_addedTasks;
  KDR_EditorTaskChanges m_deletedTasks;
  KDR_EditorTaskChanges m_changedTasks;
  KDR_EditorTaskChanges m_unlinkedTasks;
  KDR_EditorStartIndex m_startIndex;
  KDR_EditorTally m_attendeeTally;
  uint32_t m_nextInstanceNumber;
  uint32_t m_nextTaskNumber;
  bool m_eventCreated;
  bool m_eventWritten;
  bool m_saveFinished;
  bool m_showsInstanceList;
  bool m_actingUserAttends;
};

#endif
