/*
 * Keeps the sorted rows of one day's list in step with the cache. SetDate turns the local day into
 * the range m_dayStart to m_dayEnd, and the day and reminder tests measure against it, so it has
 * to run before change notices are handled. OnEventChanged and OnTaskChanged then add, convert,
 * refresh or delete rows. m_rowCounts mirrors m_rows by key and must change along with it, which
 * InsertSorted, DeleteRow, DeleteAllRows and RefreshRow see to. The drop and delete methods work
 * on the database, and a move or copy then refreshes the cache and has it send its change notices.
 */
#include "entries/core/KDR_NoteListBox.h"

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "views/agenda/KDR_AgendaFrame.h"

namespace {
constexpr const char kModule[] = "KDR_NoteListBox";

// Zero counts as success; another code leaves through a service exception whose label tells which
// call failed.
void Check(uint32_t code, int label) {
  if (code != 0) KDR_Except::ServiceException(kModule, label, code);
}

// Neither replied, or replied and attending.
bool AcceptsOrOpen(const KDR_Event* event) {
  return !event->IsConfirmed() || event->IsAttending();
}

// An entry without a reply is not declined, so this is the exact opposite of AcceptsOrOpen.
bool IsDeclined(const KDR_Event* event) { return event->IsConfirmed() && !event->IsAttending(); }
}  // namespace

KDR_NoteListBox::KDR_NoteListBox() = default;

KDR_NoteListBox::~KDR_NoteListBox() {
  // No row hook is called here: in a base destructor the subclass part is already gone, and its
  // overrides would not be reached.
  for (Row& row : m_rows) delete row.data;
  m_rows.clear();
}

void KDR_NoteListBox::Init(KDR_AgendaFrame* frame, const KDR_String& prefix, bool showOwner,
                           bool showDeclined, bool includeMeetings, bool showUnconfirmed,
                           const VELAPI_xItemId& owner) {
  m_frame = frame;
  m_prefix = prefix;
  m_showOwner = showOwner;
  m_showDeclined = showDeclined;
  m_includeMeetings = includeMeetings;
  m_showUnconfirmed = showUnconfirmed;
  m_owner = owner;
}

// The day's bounds come from two separate midnight conversions, not from adding 1440 minutes, so a
// day with a clock change gets its true length. With midnights at 10000 and 11440, m_dayStart is
// 10000 and m_dayEnd is 11439. OnDateRangeChanged runs before the bounds are set, so an override
// still sees those of the previous day.
void KDR_NoteListBox::SetDate(const BK_DATE& date) {
  BK_DATE work{};
  Check(BK_DateCopy(&work, &date), 100);
  Check(BK_DateCopy(&m_date, &date), 101);
  m_dateInRange = KDR_DateAndTime::IsDateInRange(date);
  OnDateRangeChanged(m_dateInRange);
  Check(KDR_DateAndTime::LocalDateToUtc(work, m_dayStart), 102);
  Check(BK_DateSetToNextDay(&work), 104);
  uint32_t next = 0;
  const uint32_t code = KDR_DateAndTime::LocalDateToUtc(work, next);
  if (code != 0) {
    ReportError(kModule, 103, code);
    KDR_Except::ServiceException(kModule, 103, code);
  }
  // One less than the next midnight, because IsInDay includes both ends; an entry at midnight
  // sharp then belongs to the following day only.
  m_dayEnd = next - 1;
}

bool KDR_NoteListBox::GetDate(BK_DATE* date) const {
  if (date != nullptr) *date = m_date;
  return m_dateInRange;
}

// For class 0 the order of the tests is the precedence: hidden beats reminder, and reminder beats
// declined. A declined meeting shown as a reminder thus gets 1061, not 1046. The other classes
// ignore the three flags.
uint16_t KDR_NoteListBox::KindIcon(uint16_t eventClass, bool reminder, bool declined,
                                   bool hidden) {
  switch (eventClass) {
    case 0:
      if (hidden) return kNoteIconHidden;
      if (reminder) return kNoteIconMeetingReminder;
      return declined ? kNoteIconDeclined : 0;
    case 1:
    case 2:
      return kNoteIconHoliday;
    case 3:
      return kNoteIconNote;
    case 4:
      return kNoteIconDayEvent;
    default:
      return 0;
  }
}

// Packs the number into the top 32 bits, the node into the next 16 and the instance into the low
// 16. Number 5, node 2, instance 3 gives 0x0000000500020003.
uint64_t KDR_NoteListBox::InstanceKey(const VELAPI_xInstanceId& id) {
  return (uint64_t{id.xEventId.number} << 32) | (uint64_t{id.xEventId.node} << 16) | id.instance;
}

// Task keys never meet instance keys: instance numbers start at 1, a task
// key's low 16 bits are 0.
uint64_t KDR_NoteListBox::TaskKey(const VELAPI_xTaskId& id) {
  return (uint64_t{id.number} << 32) | (uint64_t{id.node} << 16);
}

// The key has to stay the same for the whole life of a row, since CountRow computes it once on
// insertion and again on removal. A row that is neither entry nor task gets 0.
uint64_t KDR_NoteListBox::RowKey(const KDR_NoteListData* data) {
  if (const KDR_NoteListEventData* e = data->GetEventData()) return InstanceKey(e->GetInstanceId());
  if (const KDR_NoteListTaskData* t = data->GetTaskData()) return TaskKey(t->GetTaskId());
  return 0;
}

// Call it once for each row put into or taken out of m_rows, while the row object still exists, as
// the key is read from it.
void KDR_NoteListBox::CountRow(const KDR_NoteListData* data, int delta) {
  const uint64_t key = RowKey(data);
  if (delta > 0) {
    ++m_rowCounts[key];
    return;
  }
  // An entry that falls to zero must be erased, because HasRows tests only whether the key is
  // there. A key that is not found is left alone, so the count cannot wrap below zero.
  auto at = m_rowCounts.find(key);
  if (at != m_rowCounts.end() && --at->second == 0) m_rowCounts.erase(at);
}

// Places the row and counts it, but does not call OnRowInserted: the caller first fills in the
// icons. The returned index holds only until the next insertion or removal.
uint16_t KDR_NoteListBox::InsertSorted(KDR_NoteListData* data, const KDR_String& text) {
  // A new row goes after the rows it compares equal to.
  size_t at = m_rows.size();
  // The first row that compares greater marks the place. With sort kinds 2, 4, 4, 6 a new row of
  // kind 4, equal to the others in the rest, goes to index 3.
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (KDR_NoteListData::Compare(data, m_rows[i].data) < 0) {
      at = i;
      break;
    }
  Row row;
  row.data = data;
  row.text = text;
  m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), row);
  CountRow(data, 1);
  return static_cast<uint16_t>(at);
}

// Takes the row object from CreateEventRow and owns it from then on. A null from there means no
// row and no hook call.
void KDR_NoteListBox::AddEventRow(KDR_Event* event, uint32_t reminder, KDD_EVENTPERMS perms) {
  KDR_NoteListEventData* data = CreateEventRow(event, reminder, perms);
  if (data == nullptr) return;
  const uint16_t icon = KindIcon(data->GetEventClass(), reminder != 0, IsDeclined(event),
                                 !data->IsFullyViewable());
  KDR_String text;
  data->GetText(m_showOwner, text);
  const uint16_t row = InsertSorted(data, text);
  if (reminder == 0) {
    m_rows[row].icons[0] = icon;
  } else {
    m_rows[row].icons[0] = kNoteIconAlarm;
    m_rows[row].icons[1] = icon;
  }
  // Called last, so that a subclass mirroring the row finds its text and icons complete.
  OnRowInserted(row);
}

// One task can have two rows, one for its start and one for its due time; isDue tells them apart.
void KDR_NoteListBox::AddTaskRow(KDR_Task* task, uint32_t isDue, KDD_TASKPERMS perms) {
  KDR_NoteListTaskData* data = CreateTaskRow(task, isDue, perms);
  if (data == nullptr) return;
  KDR_String text;
  data->GetText(m_showOwner, text);
  const uint16_t row = InsertSorted(data, text);
  m_rows[row].icons[0] = kNoteIconAlarm;
  m_rows[row].icons[1] = kNoteIconTask;
  OnRowInserted(row);
}

// Rebuilds text and icons from the current state of the row object, then moves the row if its sort
// place changed. Callers that switch a row between day and reminder call SetReminder first. After
// a move, the index passed in may stand for another row.
void KDR_NoteListBox::RefreshRow(uint16_t row) {
  Row& r = m_rows[row];
  r.data->GetText(m_showOwner, r.text);
  const uint16_t icon0 = r.icons[0];
  if (!r.data->IsReminder()) {
    // The alarm in column 0 shows that the row was a reminder row until now. Its kind icon moves
    // back to the front: 1058, 1062 becomes 1062, 0.
    if (icon0 == kNoteIconAlarm) {
      r.icons[0] = r.icons[1];
      r.icons[1] = 0;
    }
    const KDR_NoteListEventData* e = r.data->GetEventData();
    if (e != nullptr && e->IsMeeting()) {
      const uint16_t column = GetStateIconColumn();
      const uint16_t want = IsDeclined(e->GetEvent()) ? kNoteIconDeclined : 0;
      // The state icon is written only over an empty cell or an earlier declined icon, so a
      // different icon in that column is kept.
      if (column < kIconColumns && r.icons[column] != want &&
          (r.icons[column] == 0 || r.icons[column] == kNoteIconDeclined))
        r.icons[column] = want;
    }
  } else if (icon0 != kNoteIconAlarm) {
    // The reverse step: the kind icon moves to column 1 to make room for the alarm, so 1062, 0
    // becomes 1058, 1062.
    r.icons[0] = kNoteIconAlarm;
    r.icons[1] = icon0;
  }
  // A row that became a day row or a reminder row takes its place again.
  const bool before = row > 0 && KDR_NoteListData::Compare(r.data, m_rows[row - 1].data) < 0;
  // Comparing with the two neighbours is enough, as the rest of the list is still in order. Equal
  // neighbours do not count as out of place, so a row does not wander among its equals.
  const bool after =
      row + 1u < m_rows.size() && KDR_NoteListData::Compare(r.data, m_rows[row + 1].data) > 0;
  if (!before && !after) {
    OnRowChanged(row);
    return;
  }
  // A copy is needed because r refers into m_rows and the erase below invalidates it. The row
  // object itself is kept; only its place changes.
  Row moved = r;
  // InsertSorted counts the row again, so it is uncounted here to keep the total right.
  CountRow(moved.data, -1);
  m_rows.erase(m_rows.begin() + row);
  OnRowRemoved(row);
  const uint16_t at = InsertSorted(moved.data, moved.text);
  for (uint16_t c = 0; c < kIconColumns; ++c) m_rows[at].icons[c] = moved.icons[c];
  OnRowInserted(at);
}

// The row object is deleted last: CountRow reads its key, and it still exists while OnRowRemoved
// runs, although it has already left the list.
void KDR_NoteListBox::DeleteRow(uint16_t row) {
  KDR_NoteListData* data = m_rows[row].data;
  CountRow(data, -1);
  m_rows.erase(m_rows.begin() + row);
  OnRowRemoved(row);
  delete data;
}

void KDR_NoteListBox::DeleteAllRows() {
  // The rows are swapped out first, so that OnRowsCleared finds an empty list while the row
  // objects still exist.
  std::vector<Row> rows;
  rows.swap(m_rows);
  m_rowCounts.clear();
  OnRowsCleared();
  for (Row& row : rows) delete row.data;
}

uint16_t KDR_NoteListBox::GetCellIcon(uint16_t row, uint16_t column) const {
  return column < kIconColumns ? m_rows[row].icons[column] : 0;
}

void KDR_NoteListBox::SetCellIcon(uint16_t row, uint16_t column, uint16_t icon) {
  if (column >= kIconColumns) return;
  m_rows[row].icons[column] = icon;
  OnRowChanged(row);
}

// The index comes from the subclass's selection, so it is checked against the rows; -1 or a stale
// index past the end gives null.
KDR_NoteListData* KDR_NoteListBox::GetSelectedData() const {
  const int row = GetFirstSelectedRow();
  return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[row].data : nullptr;
}

// Looks at the attendance of the frame's owner. Unanswered meetings follow m_showUnconfirmed,
// declined ones m_showDeclined, and accepted ones pass. The right needed is only "at least
// viewable", less than the full view asked of other entries.
bool KDR_NoteListBox::IsMeetingShown(KDR_Event* event, KDD_EVENTPERMS perms) const {
  if (m_frame == nullptr) return false;
  const VELAPI_xItemId frameOwner = m_frame->GetOwnerId();
  if (!event->IsAttendanceOf(frameOwner)) return false;
  bool shown = false;
  if (!event->IsConfirmed())
    shown = m_showUnconfirmed;
  else
    shown = event->IsAttending() ? true : m_showDeclined;
  if (!shown || event->GetEvClassId() != 0 || !IsInDay(event->GetStartTime())) return false;
  return IsEventAtLeastViewable(perms);
}

// Without rows for the instance, the entry may gain one, provided it was added or updated. With
// rows, each is deleted, turned into the other kind, refreshed or left alone, depending on flags
// and the entry's present time.
void KDR_NoteListBox::OnEventChanged(KDR_Event* event, uint32_t flags, bool restricted) {
  const VELAPI_xInstanceId instance = event->GetInstId();
  std::vector<uint16_t> found;
  // The count lookup spares the walk through the rows for the many notices about entries that are
  // not in this list.
  if (HasRows(InstanceKey(instance)))
    for (uint16_t i = 0; i < m_rows.size(); ++i) {
      const KDR_NoteListEventData* e = m_rows[i].data->GetEventData();
      if (e != nullptr && e->IsInstance(instance)) found.push_back(i);
    }
  const uint32_t start = event->GetStartTime();
  if (restricted && start > m_dayEnd && found.empty()) return;
  if (!event->IsAttendanceOf(m_owner)) return;
  const uint16_t cls = event->GetEvClassId();

  if (found.empty()) {
    if ((flags & (KDR_CHANGE_ADDED | KDR_CHANGE_UPDATED)) == 0 || m_frame == nullptr) return;
    // The rights are read only for an entry that may get a row.
    const bool dayRow = cls != 0 && IsInDay(start);
    const bool reminderRow = !m_includeMeetings && event->IsReminderDue(m_dayEnd);
    const bool meetingRow = m_includeMeetings && cls == 0 && IsInDay(start);
    if (!dayRow && !reminderRow && !meetingRow) return;
    KDR_SharedData* cache = m_frame->GetSharedData();
    const KDD_EVENTPERMS perms = static_cast<KDD_EVENTPERMS>(
        event->GetPerms(cache, m_frame->GetUserId(), m_owner, m_frame->HasNodeWideRight()));
    // Prevents a second row: an entry that already has its day row gets no reminder row, even if
    // its reminder is due.
    bool added = false;
    if (cls != 0 && AcceptsOrOpen(event) && IsInDay(start) && IsEventFullyViewable(perms)) {
      AddEventRow(event, 0, perms);
      added = true;
    }
    if (!m_includeMeetings) {
      if (!added && event->IsReminderDue(m_dayEnd) && IsEventFullyViewable(perms))
        AddEventRow(event, 1, perms);
    } else if (cls == 0 && IsMeetingShown(event, perms)) {
      AddEventRow(event, 0, perms);
    }
    return;
  }

  // Goes from the last row down, so that deleting a row does not shift the indexes still to be
  // visited.
  for (size_t k = found.size(); k-- > 0;) {
    const uint16_t row = found[k];
    KDR_NoteListData* data = m_rows[row].data;
    if ((flags & kNoteEventGoneMask) != 0) {
      DeleteRow(row);
      continue;
    }
    if ((flags & KDR_CHANGE_DELETED) != 0) {
      if (m_frame != nullptr && event->IsAttendanceOf(m_frame->GetUserId())) DeleteRow(row);
      continue;
    }
    if ((flags & kNoteEventFitMask) == 0) continue;
    const bool inDay = IsInDay(start);
    const bool due = event->IsReminderDue(m_dayEnd);
    // An entry whose start is in the day is a day row, even at the last
    // minute, where its reminder is still due.
    const bool fits = data->IsReminder() ? (!inDay && due) : inDay;
    if (!fits) {
      if (inDay && !restricted) {
        // A list without meetings has no day rows for class 0, so such a reminder row is deleted
        // once its start falls in the day, where a note would become a day row.
        if (cls == 0 && !m_includeMeetings) {
          DeleteRow(row);
        } else {
          data->SetReminder(0);
          RefreshRow(row);
        }
      } else if (!inDay && due && !restricted) {
        data->SetReminder(1);
        RefreshRow(row);
      } else {
        DeleteRow(row);
      }
      continue;
    }
    // Only a change of attendance can turn an entry into a declined one, so for other changes a
    // refresh is enough. After a decline, a reminder row stays, a meeting stays if m_showDeclined
    // is set, and a day row of another class goes.
    if ((flags & KDR_CHANGE_ATTENDANCE) == 0) {
      RefreshRow(row);
      continue;
    }
    if (AcceptsOrOpen(event) || (cls == 0 && m_showDeclined) || data->IsReminder())
      RefreshRow(row);
    else
      DeleteRow(row);
  }
}

// Works like OnEventChanged, but the rows are reminder rows and the task must belong to the list's
// owner to gain any.
void KDR_NoteListBox::OnTaskChanged(KDR_Task* task, uint32_t flags) {
  const VELAPI_xTaskId id = task->GetTaskId();
  std::vector<uint16_t> found;
  if (HasRows(TaskKey(id)))
    for (uint16_t i = 0; i < m_rows.size(); ++i) {
      const KDR_NoteListTaskData* t = m_rows[i].data->GetTaskData();
      if (t != nullptr && t->IsTask(id)) found.push_back(i);
    }
  if (found.empty()) {
    if ((flags & (KDR_CHANGE_ADDED | KDR_CHANGE_UPDATED)) == 0 || m_frame == nullptr) return;
    if (!xItemIdIsEqual(&task->GetOwnerId(), &m_owner)) return;
    bool startDue = false, dueDue = false;
    if (!task->GetDueReminders(m_dayEnd, startDue, dueDue)) return;
    const KDD_TASKPERMS perms = static_cast<KDD_TASKPERMS>(
        task->GetPerms(m_frame->GetSharedData(), m_frame->GetUserId()));
    if (!IsTaskViewable(perms)) return;
    if (startDue) AddTaskRow(task, 0, perms);
    if (dueDue) AddTaskRow(task, 1, perms);
    return;
  }
  for (size_t k = found.size(); k-- > 0;) {
    const uint16_t row = found[k];
    if ((flags & KDR_CHANGE_DELETED) != 0) {
      DeleteRow(row);
      continue;
    }
    if ((flags & kNoteTaskMask) == 0) continue;
    bool startDue = false, dueDue = false;
    const bool anyDue = task->GetDueReminders(m_dayEnd, startDue, dueDue);
    // A row goes when no reminder is due any more or when both times lie before the day. With
    // m_dayStart at 10000, times 9000 and 9500 remove it, while 9000 and 10500 keep it if a
    // reminder is due.
    if ((task->GetDueTime() < m_dayStart && task->GetMustStartTime() < m_dayStart) || !anyDue)
      DeleteRow(row);
    else
      RefreshRow(row);
  }
}

// Only the stored settings change here; rows already in the list are not judged again.
void KDR_NoteListBox::OnPrefsChanged(const KDR_CalPrefsChanges& changes) {
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  if (prefs == nullptr) return;
  if (changes[KDR_CPC_SHOW_DECLINED] != 0) m_showDeclined = prefs->ShowDeclined != 0;
  if (changes[KDR_CPC_SHOW_UNCONFIRMED] != 0) m_showUnconfirmed = prefs->ShowUnconfirmed != 0;
}

uint32_t KDR_NoteListBox::GetDropStart(const KDR_Event* event) const {
  const uint32_t start = event->GetStartTime();
  BK_DATE day{};
  uint32_t midnight = 0;
  uint32_t code = KDR_DateAndTime::UtcToLocalDate(start, day);
  if (code == 0) code = KDR_DateAndTime::LocalDateToUtc(day, midnight);
  if (code != 0) KDR_Except::ServiceException("CNoteListBox", 100, code);
  // Carries over the minutes since the entry's own local midnight. An entry 540 minutes after its
  // midnight, dropped on a day starting at 20000, gets 20540.
  return m_dayStart + (start - midnight);
}

bool KDR_NoteListBox::MayCopyDrop(KDR_Event* event) const {
  if (m_frame == nullptr || event->IsHoliday()) return false;
  const VELAPI_xItemId user = m_frame->GetUserId();
  const KDD_EVENTPERMS perms = static_cast<KDD_EVENTPERMS>(
      event->GetPerms(m_frame->GetSharedData(), user, m_owner, m_frame->HasNodeWideRight()));
  return IsEventFullyViewable(perms) &&
         (event->IsOwnedBy(user) || xItemIdIsEqual(&user, &m_owner));
}

bool KDR_NoteListBox::MayMoveDrop(KDR_Event* event) const {
  if (m_frame == nullptr) return false;
  if (event->IsHoliday()) {
    KDR_Database* db = m_frame->GetDatabase();
    return db != nullptr && db->HasNodeWideRight(m_owner);
  }
  uint32_t view = 0, owner = 0;
  event->GetAccessLevel(m_frame->GetSharedData(), view, owner);
  return owner == 1;
}

// An entry with several attendees qualifies outright. One with a single attendee qualifies only if
// the database's own item is not that attendee.
bool KDR_NoteListBox::WantsMail(KDR_Event* event) const {
  if (event->IsMultiAttendee()) return true;
  KDR_Database* db = m_frame != nullptr ? m_frame->GetDatabase() : nullptr;
  if (db == nullptr) return false;
  return !event->IsAttendanceOf(db->GetItemId());
}

// Answers false without touching the server when nothing would change or the conflict check of a
// meeting refuses. The instance, class and mail answer are taken before the change, and event is
// not used once the cache is refreshed.
bool KDR_NoteListBox::MoveEntryToDay(KDR_Event* event, uint32_t start, uint32_t duration) {
  if (start == event->GetStartTime() && duration == event->GetDuration()) return false;
  KDR_Database* db = m_frame != nullptr ? m_frame->GetDatabase() : nullptr;
  if (db == nullptr) return false;
  const VELAPI_xInstanceId instance = event->GetInstId();
  const uint16_t cls = event->GetEvClassId();
  if (cls == 0 && !db->CheckMoveConflicts(instance, start, duration, false)) return false;
  const bool mail = WantsMail(event);
  {
    // The block ends the life of the busy cursor with the server call, also when that call throws.
    CBusyCursor busy;
    busy.Begin();
    db->EvInstSimpleTimeChg(instance, start, duration);
  }
  if (KDR_SharedData* cache = db->GetSharedData()) {
    cache->RefreshInstance(instance, 1);
    cache->NotifyChanges(nullptr, true);
  }
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  // Comes after the move, so a move that throws sends no mail. Classes 1 and 2, the holidays, are
  // left out.
  if (mail && cls != 1 && cls != 2 && db->GetMailEnabled() != 0 && prefs != nullptr &&
      prefs->MailOnModify != 0)
    NotifyByMail(KDR_NOTE_MAIL_MODIFIED, cls, instance);
  return true;
}

void KDR_NoteListBox::NotifyByMail(uint32_t change, uint16_t eventClass,
                                   const VELAPI_xInstanceId& instance) {
  KDR_TSimpleSet<VELAPI_xInstanceId> set(true, xInstanceIdCompare);
  set.Add(instance);
  MailInstancesChange(change, eventClass, set);
}

bool KDR_NoteListBox::DeleteSelected(bool singleOnly) {
  KDR_NoteListData* data = GetSelectedData();
  KDR_NoteListEventData* row = data != nullptr ? data->GetEventData() : nullptr;
  if (row == nullptr) return false;
  KDR_Event* event = row->GetEvent();
  const VELAPI_xInstanceId instance = row->GetInstanceId();
  KDR_TSimpleSet<VELAPI_xInstanceId> set(true, xInstanceIdCompare);
  // An empty set counts as a cancel, so neither mail nor deletion starts without an instance.
  if (!AskDeleteInstances(instance, set, singleOnly) || set.GetSize() == 0) return false;
  KDR_Database* db = m_frame != nullptr ? m_frame->GetDatabase() : nullptr;
  const uint16_t cls = row->GetEventClass();
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  // The mail goes out while the entry still exists. The row and event pointers are not used after
  // DeleteInstances, which may lead to the row being removed.
  if (db != nullptr && db->GetMailEnabled() != 0 && prefs != nullptr && prefs->MailOnDelete != 0 &&
      WantsMail(event) && cls != 1 && cls != 2)
    MailInstancesChange(KDR_NOTE_MAIL_DELETED, cls, set);
  DeleteInstances(set);
  return true;
}

// Here duration serves the conflict check only; EvInstCreateCopy is given the source instance and
// the new start, but no length.
bool KDR_NoteListBox::CopyEntryToDay(KDR_Event* event, uint32_t start, uint32_t duration) {
  KDR_Database* db = m_frame != nullptr ? m_frame->GetDatabase() : nullptr;
  if (db == nullptr) return false;
  const VELAPI_xInstanceId instance = event->GetInstId();
  if (event->GetEvClassId() == 0 && !db->CheckMoveConflicts(instance, start, duration, true))
    return false;
  const uint32_t flags = db->IsServerA0253OrLater() ? 0x80000000u : 0u;
  const VELAPI_xInstanceId copy = db->EvInstCreateCopy(instance, start, flags);
  if (KDR_SharedData* cache = db->GetSharedData()) {
    cache->RefreshInstance(copy, 0);
    cache->NotifyChanges(nullptr, true);
  }
  return true;
}
