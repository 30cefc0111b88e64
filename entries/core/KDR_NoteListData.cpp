/*
 * Supplies the row objects of a note list: their sort order, their text, and the actions of
 * opening, duplicating and moving. An entry row or task row holds a counted reference to its cache
 * object from constructor to destructor, so text and order are read live from that object, while
 * the id is a copy kept in the row. The list sorts by Compare and asks GetText again on each
 * refresh. Database access goes through DatabaseOf, which prefers the database of the list's
 * frame.
 */
#include "entries/core/KDR_NoteListData.h"

#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "entries/core/KDR_NoteListBox.h"
#include "foundation/KDR_DateAndTime.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "views/agenda/KDR_AgendaFrame.h"

namespace {
// A fixed-size text field as a string (the field need not end in a zero).
KDR_String Field(const char* text, size_t size) {
  return KDR_String(text, static_cast<uint32_t>(strnlen(text, size)));
}

// Falls back to the general database when the list, its frame or the frame's database is missing.
// The callers still test the result for null.
KDR_Database* DatabaseOf(const KDR_NoteListBox* list) {
  if (list != nullptr && list->GetFrame() != nullptr && list->GetFrame()->GetDatabase() != nullptr)
    return list->GetFrame()->GetDatabase();
  return KDR_Database::GetDatabase();
}
}  // namespace

KDR_NoteListData::KDR_NoteListData(KDR_NoteListBox* list, uint32_t reminder)
    : m_list(list), m_reminder(reminder) {}

KDR_NoteListData::~KDR_NoteListData() = default;

// Orders by sort kind, then by start time if both rows are entries, then by title without regard
// to case. An entry and a task of equal kind are compared by title alone. Zero means equal rank,
// not the same row.
int KDR_NoteListData::Compare(const KDR_NoteListData* a, const KDR_NoteListData* b) {
  // Widened to 64 bits because the kinds are unsigned: in 32 bits, 2 - 5 would wrap to 4294967293
  // and sort the wrong way round.
  const int64_t kinds = static_cast<int64_t>(a->GetSortKind()) - b->GetSortKind();
  if (kinds != 0) return kinds < 0 ? -1 : 1;
  const KDR_NoteListEventData* ea = a->GetEventData();
  const KDR_NoteListEventData* eb = b->GetEventData();
  if (ea != nullptr && eb != nullptr) {
    // Read from the event itself, not from a copy in the row, so a changed start shows up as a new
    // sort place at the next refresh.
    const uint32_t sa = ea->GetEvent()->GetStartTime();
    const uint32_t sb = eb->GetEvent()->GetStartTime();
    if (sa != sb) return sa < sb ? -1 : 1;
  }
  KDR_String ta, tb;
  a->GetTitle(ta);
  b->GetTitle(tb);
  const int c = ta.CompareNoCase(tb);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// --- Entry rows ----------------------------------------------------------------------------

KDR_NoteListEventData::KDR_NoteListEventData(KDR_NoteListBox* list, uint32_t reminder,
                                             KDR_Event* event, KDD_EVENTPERMS perms)
    : KDR_NoteListData(list, reminder),
      m_event(event),
      m_instance(event->GetInstId()),
      m_eventClass(event->GetEvClassId()),
      m_perms(perms) {
  // The destructor releases under the same holder value; the two must stay paired.
  m_event->AddRef(KDR_HOLDER_NOTE_LIST);
  KDR_Database* db = DatabaseOf(list);
  // Offline, a fully viewable holiday keeps at most the reply right. A lower right is left as it
  // is, so this can only reduce.
  if (IsEventFullyViewable(m_perms) && IsHoliday() && db != nullptr && db->IsOffline() &&
      m_perms > KDD_EVENT_REPLY)
    m_perms = KDD_EVENT_REPLY;
}

KDR_NoteListEventData::~KDR_NoteListEventData() { m_event->Release(KDR_HOLDER_NOTE_LIST); }

// The class picks the base kind, with unlisted classes ranking as meetings. Day rows get
// kNoteSortDayRow on top, so changing the reminder state changes the place in the list, which is
// why RefreshRow compares again.
uint32_t KDR_NoteListEventData::GetSortKind() const {
  uint32_t kind = kNoteSortMeeting;
  switch (m_eventClass) {
    case 1:
    case 2:
      kind = kNoteSortHoliday;
      break;
    case 3:
      kind = kNoteSortNote;
      break;
    case 4:
      kind = kNoteSortDayEvent;
      break;
    default:
      break;
  }
  return IsReminder() ? kind : kind + kNoteSortDayRow;
}

// A title set on the single instance takes precedence over the title of the whole event.
void KDR_NoteListEventData::GetTitle(KDR_String& out) const {
  const VELAPI_EventInstance& inst = m_event->GetInstance();
  if (inst.title[0] != '\0')
    out = Field(inst.title, sizeof inst.title);
  else
    out = Field(m_event->GetEvent().title, sizeof m_event->GetEvent().title);
}

// When the instance has no location, out keeps what it held, so the caller should pass in an empty
// string.
void KDR_NoteListEventData::GetLocation(KDR_String& out) const {
  const VELAPI_EventInstance& inst = m_event->GetInstance();
  if (inst.location[0] != '\0') out = Field(inst.location, sizeof inst.location);
}

bool KDR_NoteListEventData::IsInstance(const VELAPI_xInstanceId& id) const {
  return xInstanceIdIsEqual(&id, &m_instance);
}

// A reminder row names its date, since its entry lies on another day than the list's; a day row
// leaves the date out. Meetings add times, and other classes show the title. For a class above 4,
// out is not changed.
void KDR_NoteListEventData::GetText(bool showOwner, KDR_String& out) {
  m_scratch = "";
  if (m_eventClass > 4) return;
  KDR_String title;
  GetTitle(title);
  const uint32_t localStart = KDR_DateAndTime::UtcToLocal(m_event->GetStartTime());
  const uint32_t localEnd = KDR_DateAndTime::UtcToLocal(m_event->GetEndTime());
  const char* prefix = m_list != nullptr ? m_list->GetPrefix().GetBuffer() : "";
  KDR_String date;
  if (IsReminder()) {
    BK_DATE day{};
    KDR_DateAndTime::MinutesToDate(localStart, day);
    KDR_GenPrefsDlog::FormatLongDate(day, date);
  }
  if (IsMeeting()) {
    KDR_String range;
    KDR_GenPrefsDlog::FormatTimeRange(localStart, localEnd, range);
    if (IsReminder()) {
      out.FormatMessage(20169, prefix, title.GetBuffer(), date.GetBuffer(), range.GetBuffer());
    } else if (IsTimeOnlyViewable()) {
      // With the right to see times only, the title is withheld and the range stands alone.
      out = range;
    } else {
      KDR_String time;
      KDR_GenPrefsDlog::FormatTime(localStart, time);
      out.FormatMessage(m_event->IsTentative() ? 20172 : 20171, time.GetBuffer(),
                        title.GetBuffer());
    }
    return;
  }
  if (IsReminder()) {
    out.FormatMessage(20168, prefix, title.GetBuffer(), date.GetBuffer());
    return;
  }
  out = title;
  if (IsHoliday() || !showOwner) return;
  const VELAPI_xItemId& owner = m_event->GetOwnerId();
  // The owner's name is added only if it differs from the attendee this row belongs to; otherwise
  // it would repeat whose agenda is shown.
  if (xItemIdIsEqual(&owner, &m_event->GetAttendance().xEvInstAttId.xItemId)) return;
  KDR_Database* db = DatabaseOf(m_list);
  if (db == nullptr) return;
  VELAPI_Item record;
  std::memset(&record, 0, sizeof record);
  db->ItemGetById(owner, record);
  KDR_GenPrefsDlog::FormatFullOrgName(record, db, m_scratch);
  out += " (";
  out += m_scratch;
  out += ")";
}

bool KDR_NoteListEventData::Open() {
  if (!IsFullyViewable()) return false;
  KDD_EVENTPERMS access = m_perms;
  // Applies to holidays online as well, where the constructor has not lowered the right. Lower
  // rights pass through unchanged.
  if (IsHoliday() && access > KDD_EVENT_REPLY) access = KDD_EVENT_REPLY;
  return OpenEntry(access);
}

bool KDR_NoteListEventData::Duplicate() {
  return IsMeeting() ? RunOperateOnEntry(m_instance, 0) : RunOperateOnNote(m_instance, 0);
}

bool KDR_NoteListEventData::Move() {
  return IsMeeting() ? RunOperateOnEntry(m_instance, 1) : RunOperateOnNote(m_instance, 1);
}

// --- Task rows -----------------------------------------------------------------------------

KDR_NoteListTaskData::KDR_NoteListTaskData(KDR_NoteListBox* list, KDR_Task* task,
                                           uint32_t isDue, KDD_TASKPERMS perms)
    : KDR_NoteListData(list, 1),
      m_task(task),
      m_taskId(task->GetTaskId()),
      m_isDue(isDue),
      m_perms(perms) {
  // Keeps the task alive for the row's lifetime; the destructor gives the reference back. The base
  // gets reminder 1, so a task row starts out as a reminder row.
  m_task->AddRef();
}

KDR_NoteListTaskData::~KDR_NoteListTaskData() { m_task->Release(); }

void KDR_NoteListTaskData::GetTitle(KDR_String& out) const {
  const VELAPI_Task& t = *m_task;
  out = Field(t.title, sizeof t.title);
}

bool KDR_NoteListTaskData::IsTask(const VELAPI_xTaskId& id) const {
  return id.number == m_taskId.number && id.node == m_taskId.node;
}

void KDR_NoteListTaskData::GetText(bool showOwner, KDR_String& out) {
  (void)showOwner;
  m_scratch = "";
  KDR_String title;
  GetTitle(title);
  // The same task may have a row for each of its two times, and m_isDue selects both the time and
  // the message used.
  const uint32_t utc = m_isDue != 0 ? m_task->GetDueTime() : m_task->GetMustStartTime();
  char date[51];
  KDR_DateAndTime::FormatMinutes(KDR_DateAndTime::UtcToLocal(utc), 20108, date, sizeof date);
  const char* prefix = m_list != nullptr ? m_list->GetPrefix().GetBuffer() : "";
  out.FormatMessage(m_isDue != 0 ? 20179 : 20178, prefix, title.GetBuffer(), date);
}

bool KDR_NoteListTaskData::Open() { return EditTask(m_taskId, !IsEditable()); }

bool KDR_NoteListTaskData::Duplicate() {
  KDR_Database* db = DatabaseOf(m_list);
  if (db == nullptr) return false;
  VELAPI_Task record;
  m_task->GetTask(record);
  const VELAPI_xTaskId copy = db->TaskCreate(record);
  // The comment is stored apart from the task record, so TaskCreate does not carry it over. It is
  // written afterwards because the copy's id is needed, and an empty one is skipped.
  if (db->TaskCommentSizeGet(m_taskId) != 0) {
    KDR_String comment;
    db->TaskCommentGet(m_taskId, comment);
    if (!comment.IsEmpty()) db->TaskCommentReplace(copy, comment);
  }
  if (KDR_SharedData* cache = db->GetSharedData()) {
    // The cache takes in the new task before the notices go out, so that the views can find it.
    cache->RefreshTask(copy, 0);
    cache->NotifyChanges(nullptr, true);
  }
  return true;
}
