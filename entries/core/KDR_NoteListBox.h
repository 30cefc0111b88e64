// KDR_NoteListBox: the logic of one day list of a note view (the daily
// notes, day events and holidays under a day column) or of a month cell
// (the day's entries, meetings included). It decides which entries of the
// frame's agenda belong in the list, keeps it current from the cache's
// change notices, builds each row with its text and icons, and moves or
// copies an entry dropped on it to its day.
//
// The list keeps its rows itself, in the order of KDR_NoteListData's
// Compare; each row owns its row object. The toolkit subclass mirrors the
// rows on the screen through the row hooks (OnRowInserted, OnRowRemoved,
// OnRowChanged, OnRowsCleared) and makes the Motif row objects.
//
// Icons: three columns per row; a day row shows its kind icon in column 0,
// a reminder row the alarm in column 0 and its kind icon in column 1.
//
// Failures: the date calls of SetDate raise service exceptions of module
// "KDR_NoteListBox" (labels 100 to 104; 103 is reported first); the data
// layer's failures in MoveEntryToDay and CopyEntryToDay pass out, and the
// cache is then not refreshed by the list.
#ifndef QV_ENTRIES_CORE_KDR_NOTELISTBOX_H
#define QV_ENTRIES_CORE_KDR_NOTELISTBOX_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data/KDR_ItemRights.h"
#include "entries/core/KDR_NoteListData.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_TSimpleSet.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_date.h"
#include "views/core/KDR_CalPrefsChanges.h"

class KDR_AgendaFrame;
class KDR_Event;
class KDR_Task;

// Icons of the application's icon table that the lists show.
enum : uint16_t {
  kNoteIconDeclined = 1046,
  kNoteIconAlarm = 1058,
  kNoteIconTask = 1059,
  kNoteIconDayEvent = 1060,
  kNoteIconMeetingReminder = 1061,
  kNoteIconNote = 1062,
  kNoteIconHoliday = 1063,
  kNoteIconHidden = 1097,
};

// The masks of the cache's change flags the lists test.
enum : uint32_t {
  kNoteEventFitMask = 0xA635,
  kNoteEventGoneMask = 0x60000,
  kNoteTaskMask = 0x20F00005,
};

// The change kinds of the mail notice to an entry's other attendees.
enum : uint32_t {
  KDR_NOTE_MAIL_DELETED = 1,
  KDR_NOTE_MAIL_MODIFIED = 4,
};

class KDR_NoteListBox {
 public:
  static constexpr uint16_t kIconColumns = 3;
  struct Row {
    KDR_NoteListData* data = nullptr;
    KDR_String text;
    uint16_t icons[kIconColumns] = {};
  };

  KDR_NoteListBox();
  virtual ~KDR_NoteListBox();
  KDR_NoteListBox(const KDR_NoteListBox&) = delete;
  KDR_NoteListBox& operator=(const KDR_NoteListBox&) = delete;

  virtual void Init(KDR_AgendaFrame* frame, const KDR_String& prefix, bool showOwner,
                    bool showDeclined, bool includeMeetings, bool showUnconfirmed,
                    const VELAPI_xItemId& owner);
  void SetDate(const BK_DATE& date);
  // The list's day into date (when not null); whether it is in range.
  bool GetDate(BK_DATE* date) const;
  KDR_AgendaFrame* GetFrame() const { return m_frame; }
  const KDR_String& GetPrefix() const { return m_prefix; }
  const VELAPI_xItemId& GetOwnerId() const { return m_owner; }
  uint32_t GetDayStart() const { return m_dayStart; }
  uint32_t GetDayEnd() const { return m_dayEnd; }
  bool IsShowOwner() const { return m_showOwner; }
  bool IsIncludeMeetings() const { return m_includeMeetings; }
  // dayStart <= t <= dayEnd: the last minute of the day belongs to it.
  bool IsInDay(uint32_t t) const { return m_dayStart <= t && t <= m_dayEnd; }

  // The list brought up to date for one entry instance or one task. With
  // restricted set (month cells) a later entry is never taken in, and a
  // row never changes between day row and reminder row.
  void OnEventChanged(KDR_Event* event, uint32_t flags, bool restricted);
  void OnTaskChanged(KDR_Task* task, uint32_t flags);
  void AddEventRow(KDR_Event* event, uint32_t reminder, KDD_EVENTPERMS perms);
  void AddTaskRow(KDR_Task* task, uint32_t isDue, KDD_TASKPERMS perms);
  virtual void RefreshRow(uint16_t row);

  // The rows, in order.
  uint16_t GetRowCount() const { return static_cast<uint16_t>(m_rows.size()); }
  const Row& GetRow(uint16_t row) const { return m_rows[row]; }
  KDR_NoteListData* GetRowData(uint16_t row) const { return m_rows[row].data; }
  void DeleteRow(uint16_t row);
  void DeleteAllRows();
  uint16_t GetCellIcon(uint16_t row, uint16_t column) const;
  void SetCellIcon(uint16_t row, uint16_t column, uint16_t icon);

  // The first selected row (-1 when none); the logic knows no selection.
  virtual int GetFirstSelectedRow() const { return -1; }
  KDR_NoteListData* GetSelectedData() const;

  // A dropped entry moved or copied to start (same duration). Answers
  // whether the server was changed.
  bool MoveEntryToDay(KDR_Event* event, uint32_t start, uint32_t duration);
  bool CopyEntryToDay(KDR_Event* event, uint32_t start, uint32_t duration);
  // The Delete command of the selected day row: asks which occurrences of
  // its entry go (every one may be offered unless singleOnly), sends the
  // mail notice when wanted, then deletes them. Without a selected event
  // row, or when the user cancels, nothing happens. Whether it deleted.
  bool DeleteSelected(bool singleOnly);
  // The start a dropped entry gets on this list's day: its own time of day.
  uint32_t GetDropStart(const KDR_Event* event) const;
  // Whether a dropped entry may be copied here: the Duplicate command's
  // right (not a holiday, full view, the frame's user owns the entry or
  // the list), so that a copy never hands over what the user may not see.
  bool MayCopyDrop(KDR_Event* event) const;
  // Whether it may be moved here: the user's own entry; a holiday with the
  // node-wide right on the list's owner.
  bool MayMoveDrop(KDR_Event* event) const;

  // Whether the keyboard focus is in the list; the logic has none.
  virtual bool IsFocused() const { return false; }

  // Notice hooks forwarded from the note view.
  // The logic takes the agenda preferences' ShowDeclined and
  // ShowUnconfirmed when they changed.
  virtual void OnPrefsChanged(const KDR_CalPrefsChanges& changes);
  virtual void OnDateRangeChanged(bool inRange) { (void)inRange; }
  virtual uint16_t GetStateIconColumn() const { return 0; }

  // The kind icon of an entry row.
  static uint16_t KindIcon(uint16_t eventClass, bool reminder, bool declined, bool hidden);

 protected:
  // The rows made for the list; the logic makes none.
  virtual KDR_NoteListEventData* CreateEventRow(KDR_Event* event, uint32_t reminder,
                                                KDD_EVENTPERMS perms) {
    (void)event, (void)reminder, (void)perms;
    return nullptr;
  }
  virtual KDR_NoteListTaskData* CreateTaskRow(KDR_Task* task, uint32_t isDue,
                                              KDD_TASKPERMS perms) {
    (void)task, (void)isDue, (void)perms;
    return nullptr;
  }
  // The row hooks of the toolkit side.
  virtual void OnRowInserted(uint16_t row) { (void)row; }
  virtual void OnRowRemoved(uint16_t row) { (void)row; }
  virtual void OnRowChanged(uint16_t row) { (void)row; }
  virtual void OnRowsCleared() {}
  // The mail notice to the other attendees of changed instances of one
  // entry (change 1 deleted, 4 modified); the logic sends none.
  virtual void MailInstancesChange(uint32_t change, uint16_t eventClass,
                                   KDR_TSimpleSet<VELAPI_xInstanceId>& instances) {
    (void)change, (void)eventClass, (void)instances;
  }
  // MailInstancesChange for one instance.
  void NotifyByMail(uint32_t change, uint16_t eventClass, const VELAPI_xInstanceId& instance);
  // The question which occurrences to delete, filling set; false when the
  // user cancels. The logic asks nothing and deletes nothing.
  virtual bool AskDeleteInstances(const VELAPI_xInstanceId& instance,
                                  KDR_TSimpleSet<VELAPI_xInstanceId>& set, bool singleOnly) {
    (void)instance, (void)set, (void)singleOnly;
    return false;
  }
  // Deletes the instances of the set and tells the views.
  virtual void DeleteInstances(KDR_TSimpleSet<VELAPI_xInstanceId>& set) { (void)set; }

 private:
  uint16_t InsertSorted(KDR_NoteListData* data, const KDR_String& text);
  // How many rows each instance and each task has, so that an entry or a
  // task without rows is answered without walking the rows.
  static uint64_t RowKey(const KDR_NoteListData* data);
  static uint64_t InstanceKey(const VELAPI_xInstanceId& id);
  static uint64_t TaskKey(const VELAPI_xTaskId& id);
  void CountRow(const KDR_NoteListData* data, int delta);
  bool HasRows(uint64_t key) const { return m_rowCounts.count(key) != 0; }
  bool IsMeetingShown(KDR_Event* event, KDD_EVENTPERMS perms) const;
  bool WantsMail(KDR_Event* event) const;

  std::vector<Row> m_rows;
  std::unordered_map<uint64_t, uint16_t> m_rowCounts;
  KDR_AgendaFrame* m_frame = nullptr;
  uint32_t m_dayStart = 0;
  uint32_t m_dayEnd = 0;
  KDR_String m_prefix;
  BK_DATE m_date{};
  bool m_dateInRange = false;
  bool m_showOwner = false;
  bool m_showDeclined = false;
  bool m_showUnconfirmed = false;
  bool m_includeMeetings = false;
  VELAPI_xItemId m_owner{};
};

#endif
