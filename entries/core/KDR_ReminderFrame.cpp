/*
 * Keeps one owner's due reminders as a list of alarms and decides on timer ticks when to show
 * them. The view holds referenced events and tasks, loaded from the cache for a window of time and
 * then adjusted by change notifications. When these change, or a minute tick comes, Sync passes
 * both lists to the frame, which fills a new alarm list and carries unchanged snoozed alarms over
 * from the old one. The alarms are thus derived data: a lasting change belongs in the records
 * behind them. Times are unsigned UTC minutes, and an alarm's number is valid for one build of the
 * list.
 */
#include "entries/core/KDR_ReminderFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedDataScope.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_String.h"

namespace {
const char kFrame[] = "KDR_ReminderFrame";
const char kView[] = "KDR_ReminderView";
const uint32_t kDay = 1440;
const uint32_t kNotFound = 0x15090;
// Marks the view's references on events; AddRef and Release have to pass the same value.
enum : uint32_t { kHolderWatch = 6 };
const uint32_t kFirstInterval = 1000;

// The text cut to the field's size, always ended; one pass over the
// short texts of an alarm.
void Copy(char* out, size_t size, const char* text) {
  // The bound leaves room for the end mark: with size 4, "abcde" becomes "abc". The size must be
  // at least 1, since the end mark is written in any case.
  size_t n = 0;
  for (; n + 1 < size && text[n] != '\0'; ++n) out[n] = text[n];
  out[n] = '\0';
}

bool SameAlarmItem(const KDR_Alarm& a, const KDR_Alarm& b) {
  // The kind is part of the identity because one task can have both a start and a due alarm under
  // the same id.
  if (a.kind != b.kind) return false;
  if (a.IsTask()) return xTaskIdCompare(&a.taskId, &b.taskId) == 0;
  return xInstanceIdCompare(&a.instanceId, &b.instanceId) == 0;
}

// Stale covers both sides: not yet due, and more than a day past. With a time of 10000 and a lead
// of 15, the alarm stays from minute 9985 up to and including 11440.
bool StaleAt(const KDR_Alarm& alarm, uint32_t now) {
  const uint32_t t = alarm.Time();
  return now < t - alarm.lead || t < now - kDay;
}
}  // namespace

// --- KDR_ReminderFrame ---------------------------------------------------------------

KDR_ReminderFrame::KDR_ReminderFrame(KDR_Database* database, const VELAPI_xItemId& owner)
    : KDR_DataFrame(database, owner, 1, 8, false, false, false, nullptr) {}

KDR_ReminderFrame::~KDR_ReminderFrame() {
  delete m_view;
  m_view = nullptr;
}

uint32_t KDR_ReminderFrame::Now() {
  return KDR_DateAndTime::LocalToUtc(KDR_DateAndTime::GetLocalNow());
}

void KDR_ReminderFrame::Open() {
  // The list comes first so that whatever the base class sets off finds m_hasList true; the timer
  // starts last.
  CreateAlarmList();
  KDR_DataFrame::Open();
  StartTimer(kFirstInterval);
}

void KDR_ReminderFrame::Reload(uint32_t flags) {
  (void)flags;
  if (m_view != nullptr) m_view->Load(false);
  // The lists have just been read anew, so changes still waiting in the cache are dropped instead
  // of being applied on top. The alarms themselves follow at the next Sync.
  if (GetSharedData() != nullptr) GetSharedData()->DiscardChanges();
}

void KDR_ReminderFrame::CreateViews() {
  if (m_view == nullptr) m_view = new KDR_ReminderView(this);
}

void KDR_ReminderFrame::Close() {
  // Stopped before the list goes, so that ticks do not work on a closed frame.
  StopTimer();
  DestroyAlarmList();
}

// m_hasList tells an open, empty list from no list at all; the Add methods refuse to work without
// it.
bool KDR_ReminderFrame::CreateAlarmList() {
  m_alarms.clear();
  m_hasList = true;
  return true;
}

uint32_t KDR_ReminderFrame::DestroyAlarmList() {
  m_alarms.clear();
  m_hasList = false;
  return 0;
}

uint32_t KDR_ReminderFrame::GetAlarmCount() const {
  return m_hasList ? static_cast<uint32_t>(m_alarms.size()) : 0;
}

// The number is the count before the append, so a fill numbers from 0. The reference holds until
// the next append, which may move the vector's storage.
KDR_Alarm& KDR_ReminderFrame::NewAlarm() {
  const uint16_t number = static_cast<uint16_t>(GetAlarmCount());
  m_alarms.emplace_back(KDR_Alarm::Unfilled{});
  KDR_Alarm& alarm = m_alarms.back();
  alarm.number = number;
  return alarm;
}

bool KDR_ReminderFrame::AddEventAlarm(const KDR_Event& entry) {
  if (!m_hasList) {
    ReportError(kFrame, 90, 0);
    return false;
  }
  // Filled where it stays in the list.
  KDR_Alarm& a = NewAlarm();
  a.start = entry.GetStartTime();
  a.end = entry.GetEndTime();
  // The first test that fits decides; an entry that is none of the three becomes a note.
  if (entry.IsNormalEvent()) a.kind = KDR_ALARM_MEETING;
  else if (entry.IsDayEvent()) a.kind = KDR_ALARM_DAY_EVENT;
  else if (entry.IsHoliday()) a.kind = KDR_ALARM_HOLIDAY;
  else a.kind = KDR_ALARM_NOTE;
  const VELAPI_EventInstance& instance = entry.GetInstance();
  Copy(a.title, sizeof a.title, instance.title[0] != '\0' ? instance.title : entry.GetEvent().title);
  Copy(a.location, sizeof a.location, instance.location);
  // The comment is read only for an entry that says it has one.
  KDR_Database* db = GetDatabase();
  if (db != nullptr && entry.IsCommentAvailable()) {
    // A comment that cannot be read costs the alarm its details, not its place in the list.
    try {
      if (db->EvInstCommentSizeGet(entry.GetInstId()) != 0) {
        KDR_String text;
        db->EvInstCommentGet(entry.GetInstId(), text);
        Copy(a.details, sizeof a.details, text.GetBuffer());
      }
    } catch (int) {
      a.details[0] = '\0';
    }
  }
  a.instanceId = entry.GetInstId();
  a.flags = entry.GetAttendance().reminder.flags;
  a.lead = entry.GetAttendance().reminder.value;
  a.attendanceId = entry.GetAttId();
  a.snoozed = 0;
  return true;
}

bool KDR_ReminderFrame::AddTaskAlarms(const KDR_Task& task) {
  if (!m_hasList) {
    ReportError(kFrame, 100, 0);
    return false;
  }
  // Read in place: the task's record is not copied for its two alarms.
  const VELAPI_Task& record = task;
  auto add = [&](uint16_t kind, const VELAPI_ByteLong& reminder) {
    KDR_Alarm& a = NewAlarm();
    a.start = record.must_start_time;
    a.end = record.due_time;
    Copy(a.title, sizeof a.title, record.title);
    a.taskId = record.xTaskId;
    a.flags = reminder.flags;
    a.lead = reminder.value;
    a.kind = kind;
  };
  // Bit 0 of the flags must be set for an alarm. A task with both reminders gives two alarms with
  // the same times and id, told apart by their kind.
  if ((record.start_reminder.flags & 1) != 0) add(KDR_ALARM_TASK_START, record.start_reminder);
  if ((record.due_reminder.flags & 1) != 0) add(KDR_ALARM_TASK_DUE, record.due_reminder);
  return true;
}

bool KDR_ReminderFrame::IsAlarmStale(const KDR_Alarm& alarm) const {
  return StaleAt(alarm, Now());
}

// Appends the alarms of both lists and then removes the stale ones. BK_LIST_EOL is the normal end
// of a walk; another code returns at once, with the alarms added so far still in place and not yet
// checked for staleness.
uint32_t KDR_ReminderFrame::FillAlarms(BK_LIST events, BK_LIST tasks) {
  uint32_t code = 0;
  if (events != nullptr) {
    // One entry ahead: the records behind the next entry (its event with
    // the type and title, its instance) are asked for while this one is
    // filled, since each lives in a block of its own.
    VELAPI_xEvInstAttId key;
    KDR_Event* entry = nullptr;
    KDR_Event* next = nullptr;
    code = BK_ListGetFirst(events, &key, &entry);
    while (code == 0) {
      // The next entry is fetched before the current one is added, so the last entry is still
      // added when this call reports the end. The prefetches are hints and do not affect the
      // result.
      code = BK_ListGetNext(events, &key, &next);
      if (code == 0) {
        __builtin_prefetch(&next->GetEvent());
        __builtin_prefetch(next->GetEvent().title);
        __builtin_prefetch(&next->GetInstance());
      }
      AddEventAlarm(*entry);
      entry = next;
    }
    if (code != BK_LIST_EOL) return code;
    code = 0;
  }
  if (tasks != nullptr) {
    VELAPI_xTaskId key;
    KDR_Task* task = nullptr;
    for (code = BK_ListGetFirst(tasks, &key, &task); code == 0;
         code = BK_ListGetNext(tasks, &key, &task))
      AddTaskAlarms(*task);
    if (code != BK_LIST_EOL) return code;
    code = 0;
  }
  // One reading of the clock for the whole list.
  const uint32_t now = Now();
  // Runs after numbering and leaves gaps: of 0, 1 and 2 with 1 stale, 0 and 2 remain. Look an
  // alarm up by number and kind, not by using its number as an index.
  m_alarms.erase(std::remove_if(m_alarms.begin(), m_alarms.end(),
                                [now](const KDR_Alarm& a) { return StaleAt(a, now); }),
                 m_alarms.end());
  return 0;
}

// Gives the old alarm the number of its new counterpart, so the caller can find that one, and
// returns true if the snooze still applies. A meeting moved from 600 to 660 while snoozed returns
// false, so its new alarm stays unsnoozed.
bool KDR_ReminderFrame::TakeOverSnoozed(KDR_Alarm& old) {
  for (const KDR_Alarm& fresh : m_alarms) {
    if (!SameAlarmItem(fresh, old)) continue;
    old.number = fresh.number;
    if (fresh.lead == old.lead && fresh.start == old.start && fresh.end == old.end &&
        old.snoozed != 0)
      return true;
  }
  return false;
}

void KDR_ReminderFrame::TakeOverSnoozedAlarms(std::vector<KDR_Alarm>& previous) {
  // Only a snoozed alarm is ever taken over, so only those walk the list.
  for (KDR_Alarm& old : previous) {
    if (old.snoozed == 0 || !TakeOverSnoozed(old)) continue;
    // The snoozed record replaces its new counterpart and goes to the end, behind the alarms that
    // were not taken over. The loop must stop after the erase, which invalidates the iterator.
    for (auto it = m_alarms.begin(); it != m_alarms.end(); ++it)
      if (it->number == old.number && it->kind == old.kind) {
        m_alarms.erase(it);
        break;
      }
    m_alarms.push_back(old);
  }
}

uint32_t KDR_ReminderFrame::RebuildAlarms(BK_LIST events, BK_LIST tasks, uint32_t& unsnoozed) {
  unsnoozed = 0;
  std::vector<KDR_Alarm>& previous = m_previousAlarms;
  previous.clear();
  if (m_hasList && !m_alarms.empty()) {
    // The swap moves the old alarms aside without copying them, and the two vectors keep reusing
    // their storage from one rebuild to the next.
    previous.swap(m_alarms);
    DestroyAlarmList();
    CreateAlarmList();
    m_alarms.reserve(previous.size());
  }
  if (!m_hasList) CreateAlarmList();
  const uint32_t code = FillAlarms(events, tasks);
  // A failed fill is reported but does not stop the rebuild; snoozes are still carried over for
  // the alarms that were made.
  if (code != 0) ReportError(kFrame, 80, code);
  TakeOverSnoozedAlarms(previous);
  for (const KDR_Alarm& a : m_alarms)
    if (a.snoozed == 0) {
      unsnoozed = 1;
      break;
    }
  return code;
}

uint32_t KDR_ReminderFrame::ClearSnoozedFlags() {
  for (KDR_Alarm& a : m_alarms) a.snoozed = 0;
  return 0;
}

bool KDR_ReminderFrame::ShowReminders() {
  KDR_SharedDataScope scope(static_cast<KDR_FrameIdentity*>(this));
  // The cache is set to this frame's owner and access mode before the window opens; the scope
  // object lives until ShowWindow has returned.
  if (GetSharedData() != nullptr)
    GetSharedData()->WorkAsDesignate(GetOwnerId(), GetAccessMode(), GetViewKind());
  return ShowWindow();
}

// Has the views brought up to date first and then looks at the alarms, because the broadcasts can
// rebuild the list and reset the snooze countdown.
void KDR_ReminderFrame::OnTimer() {
  if (m_firstTick) {
    RestartTimer();
    m_firstTick = false;
    m_tickCounter = 0;
  }
  if (m_tickCounter <= 65533) ++m_tickCounter;
  KDR_Database* db = GetDatabase();
  const uint32_t lookAhead = db != nullptr ? db->GetAutoControl() : 15;
  // With a look-ahead of 15, fourteen ticks send the minute tick and the fifteenth sends the
  // periodic reload and starts the count again.
  if (m_tickCounter >= lookAhead) {
    KDR_DataView::BroadcastPeriodicReload();
    m_tickCounter = 0;
  } else {
    KDR_DataView::BroadcastMinuteTick();
  }
  const bool due = db != nullptr && db->AreRemindersAllowed() && GetAlarmCount() > 0;
  // Checked before the countdown is lowered. From a countdown of 2, this tick leaves 1, the next
  // reaches 0 and clears the snoozed flags, and the one after that shows the window.
  if (due && m_snoozeCountdown == 0) ShowReminders();
  if (m_snoozeCountdown != 0) --m_snoozeCountdown;
  if (m_snoozeCountdown == 0 && GetAlarmCount() > 0) ClearSnoozedFlags();
}

// --- KDR_ReminderView ----------------------------------------------------------------

KDR_ReminderView::KDR_ReminderView(KDR_ReminderFrame* frame) : KDR_DataView(frame), m_frame(frame) {
  SetEventsInterest(true);
  SetTasksInterest(true);
}

KDR_ReminderView::~KDR_ReminderView() {
  DropEvents();
  DropTasks();
}

bool KDR_ReminderView::Watches(const VELAPI_ByteLong& reminder, uint32_t time, uint32_t now,
                               uint32_t lookAhead) {
  if (reminder.flags == 0 || reminder.flags == 8) return false;
  // Opens earlier than the staleness test by the look-ahead, so an item is held before its alarm
  // is due. With now 10000, look-ahead 15 and lead 30, times from 8560 to 10045 are watched; until
  // the lead is reached, FillAlarms keeps removing the alarm.
  return time - reminder.value <= now + lookAhead && time >= now - kDay;
}

bool KDR_ReminderView::IsInWindow(const VELAPI_ByteLong& reminder, uint32_t time) {
  KDR_Database* db = m_frame->GetDatabase();
  return Watches(reminder, time, KDR_ReminderFrame::Now(), db != nullptr ? db->GetAutoControl() : 15);
}

// Empties the list from the front, giving back the view's reference on each entry it takes out. A
// failed delete ends the loop, which would otherwise meet and release the same entry again.
void KDR_ReminderView::ReleaseEvents() {
  if (m_events == nullptr) return;
  VELAPI_xEvInstAttId key;
  KDR_Event* entry = nullptr;
  while (BK_ListGetFirst(m_events, &key, &entry) == 0) {
    entry->Release(kHolderWatch);
    const uint32_t code = BK_ListDeleteFrom(m_events, &key, nullptr);
    if (code != 0 && code != kNotFound) {
      ReportError(kView, 590, code);
      return;
    }
  }
}

uint32_t KDR_ReminderView::DropEvents() {
  // The list holds bare pointers, so the references have to be given back before it is destroyed.
  ReleaseEvents();
  if (m_events == nullptr) return 0;
  const uint32_t code = BK_ListDestroy(&m_events);
  if (code != 0) ReportError(kView, 580, code);
  m_events = nullptr;
  return code;
}

void KDR_ReminderView::ReleaseTasks() {
  if (m_tasks == nullptr) return;
  VELAPI_xTaskId key;
  KDR_Task* task = nullptr;
  while (BK_ListGetFirst(m_tasks, &key, &task) == 0) {
    task->Release();
    const uint32_t code = BK_ListDeleteFrom(m_tasks, &key, nullptr);
    if (code != 0 && code != kNotFound) {
      ReportError(kView, 600, code);
      return;
    }
  }
}

uint32_t KDR_ReminderView::DropTasks() {
  ReleaseTasks();
  if (m_tasks == nullptr) return 0;
  const uint32_t code = BK_ListDestroy(&m_tasks);
  if (code != 0) ReportError(kView, 640, code);
  m_tasks = nullptr;
  return code;
}

uint32_t KDR_ReminderView::RemoveTaskKey(const VELAPI_xTaskId& id) {
  if (m_tasks == nullptr) return 0;
  const uint32_t code = BK_ListDeleteFrom(m_tasks, &id, nullptr);
  if (code != 0 && code != kNotFound) {
    ReportError(kView, 670, code);
    return code;
  }
  return 0;
}

// Replaces both lists with what the cache has for the window and takes a reference on each entry.
// If the tasks fail, the new events stay. The alarms are not rebuilt here.
bool KDR_ReminderView::Load(bool notify) {
  CBusyCursor busy;
  busy.Begin();
  KDR_Database* db = m_frame->GetDatabase();
  if (db == nullptr || db->GetSharedData() == nullptr) return false;
  KDR_SharedData* cache = db->GetSharedData();
  const VELAPI_xItemId owner = m_frame->GetOwnerId();
  const uint32_t until = KDR_ReminderFrame::Now() + db->GetAutoControl();
  if (m_events != nullptr && DropEvents() != 0) return false;
  uint32_t code = cache->GetEventsBefore(owner, until, kDay, &m_events);
  if (code != 0) {
    ReportError(kView, 560, code);
    // Destroyed directly, without DropEvents, because the view has not yet taken references on
    // these entries.
    if (m_events != nullptr) BK_ListDestroy(&m_events);
    m_events = nullptr;
    return false;
  }
  if (m_events != nullptr) {
    VELAPI_xEvInstAttId key;
    KDR_Event* entry = nullptr;
    for (uint32_t r = BK_ListGetFirst(m_events, &key, &entry); r == 0;
         r = BK_ListGetNext(m_events, &key, &entry))
      entry->AddRef(kHolderWatch);
  }
  if (m_tasks != nullptr) DropTasks();
  code = cache->GetTasksWithReminders(owner, until, kDay, &m_tasks);
  if (code != 0) {
    ReportError(kView, 570, code);
    if (m_tasks != nullptr) BK_ListDestroy(&m_tasks);
    m_tasks = nullptr;
    return false;
  }
  if (m_tasks != nullptr) {
    VELAPI_xTaskId key;
    KDR_Task* task = nullptr;
    for (uint32_t r = BK_ListGetFirst(m_tasks, &key, &task); r == 0;
         r = BK_ListGetNext(m_tasks, &key, &task))
      task->AddRef();
  }
  if (notify) cache->NotifyChanges(nullptr, true);
  return true;
}

void KDR_ReminderView::Sync(bool rebuild) {
  if (!rebuild) return;
  uint32_t unsnoozed = 0;
  m_frame->RebuildAlarms(m_events, m_tasks, unsnoozed);
  // One unsnoozed alarm ends the waiting for the whole list: with the countdown at 0, the next
  // timer check can show the window.
  if (unsnoozed != 0) m_frame->ClearSnoozeCountdown();
}

void KDR_ReminderView::OnMinuteTick() {
  uint32_t n = 0, m = 0;
  if (m_events != nullptr) BK_ListGetElemNum(m_events, &n);
  if (m_tasks != nullptr) BK_ListGetElemNum(m_tasks, &m);
  // Rebuilds even when no record has changed, because passing time alone makes alarms due or
  // stale.
  Sync(n + m > 0);
}

bool KDR_ReminderView::HasEvent(KDR_Event* entry) {
  KDR_Event* found = nullptr;
  return m_events != nullptr && BK_ListGet(m_events, &entry->GetAttId(), &found) == 0;
}

uint32_t KDR_ReminderView::AddEvent(KDR_Event* entry) {
  uint32_t code = 0;
  if (m_events == nullptr)
    code = BK_ListCreate(&m_events, sizeof(VELAPI_xEvInstAttId), sizeof(KDR_Event*), 0,
                         xEvInstAttIdCompare, nullptr);
  if (code == 0) code = BK_ListAddTo(m_events, &entry->GetAttId(), &entry);
  if (code != 0) {
    ReportError(kView, 500, code);
    return code;
  }
  // Taken after the insert has succeeded, so a failed add leaves no reference behind.
  entry->AddRef(kHolderWatch);
  return 0;
}

uint32_t KDR_ReminderView::RemoveEvent(KDR_Event* entry) {
  KDR_Event* held = nullptr;
  uint32_t code = m_events != nullptr ? BK_ListGet(m_events, &entry->GetAttId(), &held) : kNotFound;
  if (code == 0) code = BK_ListDeleteFrom(m_events, &entry->GetAttId(), nullptr);
  if (code != 0) {
    ReportError(kView, 510, code);
    return code;
  }
  // Releases the handle the list held, which can be a different object from the one passed in
  // although the id is the same.
  held->Release(kHolderWatch);
  return 0;
}

uint32_t KDR_ReminderView::UpdateEvent(KDR_Event* entry) {
  KDR_Event* held = nullptr;
  uint32_t code = m_events != nullptr ? BK_ListGet(m_events, &entry->GetAttId(), &held) : kNotFound;
  if (code == 0 && held != entry) {
    // The list keeps one reference on whatever handle it stores.
    code = BK_ListDeleteFrom(m_events, &entry->GetAttId(), nullptr);
    if (code == 0) code = BK_ListAddTo(m_events, &entry->GetAttId(), &entry);
    if (code == 0) {
      entry->AddRef(kHolderWatch);
      held->Release(kHolderWatch);
    }
  }
  if (code != 0) ReportError(kView, 520, code);
  return code;
}

// Adjusts the watched events to one change and returns whether the alarms need a rebuild. The
// flags can be combined, so the tests run one after another and HasEvent is asked anew in each.
bool KDR_ReminderView::OnEventChanged(uint32_t flags, KDR_Event* entry) {
  const bool mine = entry->IsAttendanceOf(m_frame->GetOwnerId());
  const bool watched = IsInWindow(entry->GetAttendance().reminder, entry->GetStartTime());
  bool changed = false;
  if ((flags & KDR_CHANGE_ADDED) != 0 && mine && watched && !HasEvent(entry)) {
    AddEvent(entry);
    changed = true;
  }
  if ((flags & KDR_CHANGE_DELETED) != 0 && mine && (flags & KDR_CHANGE_WHOLE_INSTANCE) != 0 &&
      HasEvent(entry)) {
    // Gone from the agenda: out of the list whatever the window says.
    RemoveEvent(entry);
    changed = true;
  }
  if ((flags & KDR_CHANGE_UPDATED) != 0 && mine) {
    if ((flags & KDR_CHANGE_INSTANCE) != 0 && watched &&
        (flags & (KDR_CHANGE_INSTANCE_TIME | KDR_CHANGE_INSTANCE_TITLE)) != 0 && HasEvent(entry)) {
      UpdateEvent(entry);
      changed = true;
    }
    // The reminder itself may have changed, so the window decides: a held event is updated inside
    // it and removed outside it, and one not held is added inside it. A reminder cleared to flags
    // 0 is not watched, so its event leaves the list here.
    if ((flags & KDR_CHANGE_ATTENDANCE) != 0) {
      if (HasEvent(entry)) {
        if (watched) UpdateEvent(entry);
        else RemoveEvent(entry);
        changed = true;
      } else if (watched) {
        AddEvent(entry);
        changed = true;
      }
    }
  }
  return changed;
}

bool KDR_ReminderView::HasTask(KDR_Task* task) {
  KDR_Task* found = nullptr;
  return m_tasks != nullptr && BK_ListGet(m_tasks, &task->GetTaskId(), &found) == 0;
}

uint32_t KDR_ReminderView::AddTask(KDR_Task* task) {
  uint32_t code = 0;
  if (m_tasks == nullptr)
    code = BK_ListCreate(&m_tasks, sizeof(VELAPI_xTaskId), sizeof(KDR_Task*), BK_LIST_PLAIN,
                         nullptr, nullptr);
  // Tasks are appended in the order they arrive; unlike the event list, this one is created
  // without a compare function.
  if (code == 0) code = BK_ListAddLast(m_tasks, &task->GetTaskId(), &task);
  if (code != 0) {
    ReportError(kView, 530, code);
    return code;
  }
  task->AddRef();
  return 0;
}

uint32_t KDR_ReminderView::RemoveTask(KDR_Task* task) {
  KDR_Task* held = nullptr;
  uint32_t code = m_tasks != nullptr ? BK_ListGet(m_tasks, &task->GetTaskId(), &held) : kNotFound;
  if (code == 0) code = BK_ListDeleteFrom(m_tasks, &task->GetTaskId(), nullptr);
  if (code != 0) {
    ReportError(kView, 540, code);
    return code;
  }
  held->Release();
  return 0;
}

uint32_t KDR_ReminderView::UpdateTask(KDR_Task* task) {
  KDR_Task* held = nullptr;
  uint32_t code = m_tasks != nullptr ? BK_ListGet(m_tasks, &task->GetTaskId(), &held) : kNotFound;
  // The same handle needs no work, since the list points at the changed object already. A
  // different one is removed and added again, which puts the task at the end.
  if (code == 0 && held != task) {
    code = RemoveTask(held);
    if (code == 0) code = AddTask(task);
  }
  if (code != 0) ReportError(kView, 550, code);
  return code;
}

bool KDR_ReminderView::OnTaskChanged(uint32_t flags, KDR_Task* task) {
  const VELAPI_xItemId owner = m_frame->GetOwnerId();
  if (!xItemIdIsEqual(&task->GetOwnerId(), &owner)) return false;
  VELAPI_Task record;
  task->GetTask(record);
  // One reminder in the window is enough to hold the task, even if the other is long past or
  // switched off.
  const bool watched = IsInWindow(record.start_reminder, record.must_start_time) ||
                       IsInWindow(record.due_reminder, record.due_time);
  bool changed = false;
  if ((flags & KDR_CHANGE_ADDED) != 0 && watched && !HasTask(task)) {
    AddTask(task);
    changed = true;
  }
  if ((flags & KDR_CHANGE_DELETED) != 0 && HasTask(task)) {
    RemoveTask(task);
    changed = true;
  }
  // Deletion wins over an update reported with it; otherwise a task removed just above could be
  // added again as watched.
  if ((flags & KDR_CHANGE_UPDATED) != 0 && (flags & KDR_CHANGE_DELETED) == 0) {
    if (HasTask(task)) {
      if (watched) UpdateTask(task);
      else RemoveTask(task);
      changed = true;
    } else if (watched) {
      AddTask(task);
      changed = true;
    }
  }
  return changed;
}

void KDR_ReminderView::OnEventsChanged(KDR_DataView* sender) {
  (void)sender;
  KDR_SharedData* cache = m_frame->GetSharedData();
  if (cache == nullptr) return;
  uint32_t flags = 0;
  KDR_Event* entry = nullptr;
  bool changed = false;
  // The whole batch is applied before one Sync, so ten changed events cost a single rebuild, and a
  // batch that touches nothing watched costs none.
  for (uint32_t code = cache->ChangedEventFirst(flags, entry, 0); code == 0;
       code = cache->ChangedEventNext(flags, entry, 0))
    if (OnEventChanged(flags, entry)) changed = true;
  Sync(changed);
}

void KDR_ReminderView::OnTasksChanged(KDR_DataView* sender) {
  (void)sender;
  KDR_SharedData* cache = m_frame->GetSharedData();
  if (cache == nullptr) return;
  uint32_t flags = 0;
  KDR_Task* task = nullptr;
  bool changed = false;
  // Works like the event walk; Sync passes both lists on, so a change in the tasks also renews the
  // event alarms.
  for (uint32_t code = cache->ChangedTaskFirst(flags, task); code == 0;
       code = cache->ChangedTaskNext(flags, task))
    if (OnTaskChanged(flags, task)) changed = true;
  Sync(changed);
}
