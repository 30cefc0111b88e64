/*
 * Moves a cursor over the alarm list owned by the frame and turns the alarm under it into the
 * texts of the window. m_position is the shown alarm's index plus one and m_current is a copy of
 * that alarm, so a rebuild of the frame's list does not pull it away. Clearing takes the alarm out
 * of the list, writes its reminder back with flags 0 and has the cache tell the views. SetSources
 * must come before the list is used; without a frame the count is 0 and the steps find nothing.
 */
#include "entries/core/KDR_ReminderDlog.h"

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
const char kModule[] = "KDR_ReminderDlog";
const uint32_t kNotFound = 0x15090;

void DateAndTime(uint32_t utc, KDR_String& date, KDR_String& time) {
  if (utc == 0) {
    date.LoadString(21211);
    time.LoadString(21211);
    return;
  }
  BK_DATE d;
  KDR_DateAndTime::UtcToLocalDate(utc, d);
  KDR_GenPrefsDlog::FormatShortDate(d, date);
  // The remainder is the time of day in minutes: 1530 local minutes give 90, which is 1:30.
  KDR_GenPrefsDlog::FormatTime(KDR_DateAndTime::UtcToLocal(utc) % 1440, time);
}

// Compared as local days, since two times on one UTC day can lie on different days here.
bool SameLocalDay(uint32_t a, uint32_t b) {
  BK_DATE da, db;
  KDR_DateAndTime::UtcToLocalDate(a, da);
  KDR_DateAndTime::UtcToLocalDate(b, db);
  return KDR_DateAndTime::IsSameDay(da, db);
}
}  // namespace

KDR_ReminderDlog::KDR_ReminderDlog() : m_database(KDR_Database::GetDatabase()) {}

KDR_ReminderDlog::~KDR_ReminderDlog() = default;

std::vector<KDR_Alarm>* KDR_ReminderDlog::List() {
  return m_frame != nullptr ? m_frame->GetAlarms() : nullptr;
}

uint32_t KDR_ReminderDlog::UnitMinutes(int32_t unit) {
  // A month counts as 28 days (28 x 1440 = 40320) and a year as 365, so a snooze of 2 months is
  // 80640 minutes.
  static const uint32_t kMinutes[] = {1, 60, 1440, 10080, 40320, 525600};
  return unit >= 0 && unit <= 5 ? kMinutes[unit] : 0;
}

void KDR_ReminderDlog::SetSources(KDR_ReminderFrame* frame, uint32_t* snoozeCell) {
  m_frame = frame;
  m_snoozeCell = snoozeCell;
  if (frame != nullptr && frame->GetDatabase() != nullptr) m_database = frame->GetDatabase();
}

uint16_t KDR_ReminderDlog::GetAlarmCount() {
  std::vector<KDR_Alarm>* list = List();
  return list != nullptr ? static_cast<uint16_t>(list->size()) : 0;
}

bool KDR_ReminderDlog::Start() {
  KDR_Alarm first;
  // BuildText ends in Display, so an empty list shows nothing new; the beep sounds either way.
  if (GetAlarmCount() > 0 && FirstAlarm(first)) BuildText(first);
  Beep();
  return true;
}

void KDR_ReminderDlog::Refresh() {
  ReadSnooze();
  Display();
}

bool KDR_ReminderDlog::FirstAlarm(KDR_Alarm& out) {
  std::vector<KDR_Alarm>* list = List();
  if (list == nullptr || list->empty()) return false;
  out = list->front();
  m_position = 1;
  m_current = out;
  SetCurrentNumber(out.number);
  return true;
}

bool KDR_ReminderDlog::NextAlarm(KDR_Alarm& out) {
  std::vector<KDR_Alarm>* list = List();
  if (list == nullptr || list->empty()) return false;
  // After the last alarm the walk starts over: with three alarms and m_position 3, the next one is
  // the first. The test also covers a list that has become shorter since.
  if (m_position >= list->size()) return FirstAlarm(out);
  out = (*list)[m_position];
  ++m_position;
  m_current = out;
  SetCurrentNumber(out.number);
  return true;
}

void KDR_ReminderDlog::Next() {
  KDR_Alarm next;
  if (GetAlarmCount() > 0 && NextAlarm(next)) {
    BuildText(next);
  }
}

uint32_t KDR_ReminderDlog::RemoveAlarm(const KDR_Alarm& record) {
  std::vector<KDR_Alarm>* list = List();
  if (list == nullptr) return kNotFound;
  for (auto it = list->begin(); it != list->end(); ++it)
    if (it->number == record.number && it->kind == record.kind) {
      list->erase(it);
      return 0;
    }
  return kNotFound;
}

// The record comes by value because its flags are zeroed for the write. It leaves the list before
// WriteBack, whose notification can rebuild that list; an alarm that is not found is not written.
uint32_t KDR_ReminderDlog::ClearOne(KDR_Alarm record) {
  const uint32_t code = RemoveAlarm(record);
  if (code != 0) return code;
  record.flags = 0;
  WriteBack(record);
  return 0;
}

void KDR_ReminderDlog::Clear() {
  const uint16_t n = GetAlarmCount();
  ClearOne(m_current);
  if (n >= 2) {
    // The erased alarm's successor has moved into its place, so the position steps back before
    // Next. With A, B, C and B shown, m_position goes from 2 to 1 and Next reads index 1, now C.
    // With C shown it goes from 3 to 2, the size of the shortened list, and Next wraps to A.
    if (m_position > 0) --m_position;
    Next();
  } else {
    RestartFrameTimer();
  }
}

void KDR_ReminderDlog::ClearAllAlarms() {
  CBusyCursor busy;
  busy.Begin();
  // Each write-back rebuilds the list: work on the alarms as they were
  // when Clear All was pressed, and write every one of them off.
  std::vector<KDR_Alarm>* list = List();
  if (list == nullptr) return;
  const std::vector<KDR_Alarm> pressed = *list;
  for (KDR_Alarm record : pressed) {
    // The result is left unused: the reminder is written off even if a rebuild has already dropped
    // the alarm.
    RemoveAlarm(record);
    record.flags = 0;
    try {
      WriteBack(record);
    } catch (int) {
      // Shown by the write-back; the others are still written off.
    }
  }
}

void KDR_ReminderDlog::ClearAll() {
  ClearAllAlarms();
  RestartFrameTimer();
}

// Sets the flag on the list's own entry, because the record passed in is a copy; the frame reads
// the flag there when it rebuilds.
uint32_t KDR_ReminderDlog::MarkSnoozed(const KDR_Alarm& record) {
  if (record.snoozed != 0) return 0;
  std::vector<KDR_Alarm>* list = List();
  if (list != nullptr)
    for (KDR_Alarm& a : *list)
      if (a.number == record.number && a.kind == record.kind) {
        a.snoozed = 1;
        return 0;
      }
  ReportError(kModule, 151, kNotFound);
  return kNotFound;
}

// The walk uses the shared cursor, so it ends with the last alarm as the current one.
void KDR_ReminderDlog::SnoozeAll() {
  const uint16_t n = GetAlarmCount();
  KDR_Alarm record;
  if (n == 0 || !FirstAlarm(record)) return;
  MarkSnoozed(record);
  for (uint16_t i = 1; i < n; ++i)
    if (NextAlarm(record)) MarkSnoozed(record);
}

void KDR_ReminderDlog::Snooze() {
  ReadSnooze();
  SnoozeAll();
  RestartFrameTimer();
}

void KDR_ReminderDlog::WriteBack(const KDR_Alarm& record) {
  if (m_database == nullptr) return;
  KDR_SharedData* cache = m_database->GetSharedData();
  try {
    if (!record.IsTask()) {
      m_database->EvInstAttReminderForItemSet(record.instanceId, record.attendanceId.xItemId,
                                              static_cast<uint8_t>(record.flags), record.lead);
      if (cache != nullptr) cache->RefreshAttendance(record.attendanceId, 1);
    } else {
      // A task is updated as a whole record, so it is read first and one of its two reminders is
      // changed; the other keeps its value.
      VELAPI_Task task;
      m_database->TaskGetById(record.taskId, task);
      VELAPI_ByteLong& reminder =
          record.kind == KDR_ALARM_TASK_START ? task.start_reminder : task.due_reminder;
      reminder.flags = static_cast<uint8_t>(record.flags);
      reminder.value = record.lead;
      m_database->TaskUpdate(task);
      if (cache != nullptr) cache->RefreshTask(record.taskId, 1);
    }
    m_changed = true;
    if (cache != nullptr) cache->NotifyChanges(nullptr, true);
  } catch (int kind) {
    // Other exceptions, and a service exception without a code, end here without a message, and
    // m_changed is not set by this call.
    if (kind != KDR_EXCEPT_SERVICE || KDR_Except::s_code == 0) return;
    const uint32_t code = KDR_Except::s_code;
    ReportError(kModule, 104, code);
    KDR_Except::ServiceException(kModule, 104, code);
  }
}

void KDR_ReminderDlog::BuildText(const KDR_Alarm& r) {
  DateAndTime(r.start, startDate, startTime);
  DateAndTime(r.end, endDate, endTime);
  title = KDR_String(r.title);
  location = KDR_String(r.location);
  details = KDR_String(r.details);
  startTimeLabel.LoadString(22361);
  // The texts are members that outlive one alarm, so labels a kind does not use are emptied first.
  endTimeLabel = KDR_String("");
  endDateLabel = KDR_String("");
  switch (r.kind) {
    case KDR_ALARM_MEETING: {
      description.LoadString(22355);
      endTimeLabel.LoadString(22362);
      // A meeting within one local day shows a single date; one from 23:00 to 01:00 gets separate
      // start and end dates.
      if (SameLocalDay(r.start, r.end)) {
        startDateLabel.LoadString(22308);
        endDate = KDR_String("");
      } else {
        startDateLabel.LoadString(22364);
        endDateLabel.LoadString(22365);
      }
      break;
    }
    case KDR_ALARM_TASK_START:
    case KDR_ALARM_TASK_DUE:
      description.LoadString(r.kind == KDR_ALARM_TASK_START ? 22359 : 22360);
      startDateLabel.LoadString(22364);
      endDateLabel.LoadString(22366);
      endTimeLabel.LoadString(22363);
      break;
    default:
      description.LoadString(r.kind == KDR_ALARM_HOLIDAY ? 22357
                             : r.kind == KDR_ALARM_NOTE  ? 22358
                                                         : 22356);
      startDateLabel.LoadString(22308);
      startTimeLabel = KDR_String("");
      startTime = KDR_String("");
      endTime = KDR_String("");
      endDate = KDR_String("");
      break;
  }
  // Reads the cursor, so FirstAlarm or NextAlarm has to run before BuildText.
  alarmNumber.FormatMessage(22367, static_cast<unsigned>(m_position),
                            static_cast<unsigned>(GetAlarmCount()));
  Display();
}
