// The reminder engine: one frame of the signed-on user that ticks once a
// minute (the first tick 1000 ms after it opens), keeps an alarm for each
// pop-up reminder that has fallen due and was not cleared, and shows the
// reminder window while alarms wait, no snooze runs and nothing holds
// reminders back. Its view keeps the watch lists: the owner's entries and
// tasks whose pop-up reminders fall due within the look-ahead L (the
// server limit autocontrol) or fell due less than a day ago. Every L ticks
// the watch lists are selected again; on the other ticks the alarms are
// rebuilt from them without asking the server.
//
// The Motif side fills the timer and ShowWindow. Failures of the alarm
// list are shown with ReportError("KDR_ReminderFrame", location, code),
// those of the watch lists with module "KDR_ReminderView".
#ifndef QV_ENTRIES_CORE_KDR_REMINDERFRAME_H
#define QV_ENTRIES_CORE_KDR_REMINDERFRAME_H

#include <cstdint>
#include <vector>

#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"
#include "views/core/KDR_DataView.h"

class KDR_Event;
class KDR_Task;
class KDR_ReminderView;

// Alarm kinds.
enum : uint16_t {
  KDR_ALARM_MEETING = 0,
  KDR_ALARM_TASK_START = 1,
  KDR_ALARM_TASK_DUE = 2,
  KDR_ALARM_HOLIDAY = 3,
  KDR_ALARM_NOTE = 4,
  KDR_ALARM_DAY_EVENT = 5,
};

struct KDR_Alarm {
  // Every field zero.
  KDR_Alarm() : title(), location(), details() {}
  // An alarm about to be filled: its numbers and ids zero and its texts
  // empty, without clearing the texts' 226 bytes (the minute tick makes
  // hundreds of these).
  struct Unfilled {};
  explicit KDR_Alarm(Unfilled) { title[0] = location[0] = details[0] = '\0'; }

  uint16_t number = 0;
  uint16_t kind = 0;
  uint32_t start = 0;  // entry: instance start; task: must-start
  uint32_t end = 0;    // entry: instance end; task: due
  char title[64];
  char location[33];
  char details[129];
  uint32_t snoozed = 0;
  VELAPI_xInstanceId instanceId = {};
  uint32_t flags = 0;
  uint32_t lead = 0;
  VELAPI_xTaskId taskId = {};
  VELAPI_xEvInstAttId attendanceId = {};

  // The time of the reminder: the due time for a task's due reminder, else
  // the start.
  uint32_t Time() const { return kind == KDR_ALARM_TASK_DUE ? end : start; }
  bool IsTask() const { return kind == KDR_ALARM_TASK_START || kind == KDR_ALARM_TASK_DUE; }
};

class KDR_ReminderFrame : public KDR_DataFrame {
 public:
  KDR_ReminderFrame(KDR_Database* database, const VELAPI_xItemId& owner);
  ~KDR_ReminderFrame() override;

  // Makes the alarm list and the view, loads the watch lists and starts
  // the timer at 1000 ms.
  void Open();
  // The watch lists selected again, the cache's change lists then dropped
  // so that no view hears of that load.
  void Reload(uint32_t flags) override;
  void CreateViews() override;

  virtual uint32_t RebuildAlarms(BK_LIST events, BK_LIST tasks, uint32_t& unsnoozed);
  virtual void OnTimer();
  virtual void Close();
  virtual uint32_t ClearSnoozedFlags();
  virtual bool StartTimer(uint32_t ms) = 0;
  virtual bool RestartTimer() = 0;
  virtual bool StopTimer() = 0;
  virtual bool ShowWindow() = 0;
  virtual bool AddEventAlarm(const KDR_Event& entry);
  virtual bool AddTaskAlarms(const KDR_Task& task);
  virtual uint32_t FillAlarms(BK_LIST events, BK_LIST tasks);
  virtual uint32_t DestroyAlarmList();
  virtual uint32_t GetAlarmCount() const;
  virtual bool CreateAlarmList();
  virtual bool TakeOverSnoozed(KDR_Alarm& old);

  bool ShowReminders();
  bool IsAlarmStale(const KDR_Alarm& alarm) const;
  void SetSnoozeCountdown(uint32_t ticks) { m_snoozeCountdown = ticks; }
  void ClearSnoozeCountdown() { m_snoozeCountdown = 0; }
  uint32_t GetSnoozeCountdown() const { return m_snoozeCountdown; }
  uint16_t GetTickCounter() const { return m_tickCounter; }
  // The alarms in list order; null before Open and after Close.
  std::vector<KDR_Alarm>* GetAlarms() { return m_hasList ? &m_alarms : nullptr; }
  KDR_ReminderView* GetView() const { return m_view; }

  // The current UTC minute as the engine reads it.
  static uint32_t Now();

 private:
  // A new alarm at the list's end, numbered by its place.
  KDR_Alarm& NewAlarm();
  // The snoozed alarms of the list before a rebuild that are still due as
  // they were replace their fresh copies, moved to the end in their order.
  void TakeOverSnoozedAlarms(std::vector<KDR_Alarm>& previous);

  std::vector<KDR_Alarm> m_alarms;
  // The list before the last rebuild, kept so that every minute's rebuild
  // reuses the storage of the one before instead of allocating anew.
  std::vector<KDR_Alarm> m_previousAlarms;
  bool m_hasList = false;
  uint16_t m_tickCounter = 0;
  uint32_t m_snoozeCountdown = 0;
  bool m_firstTick = true;
  KDR_ReminderView* m_view = nullptr;
};

class KDR_ReminderView : public KDR_DataView {
 public:
  explicit KDR_ReminderView(KDR_ReminderFrame* frame);
  ~KDR_ReminderView() override;

  void OnPeriodicReload() override { Load(true); }
  void OnReloadAll() override { Load(false); }
  void OnMinuteTick() override;
  void OnEventsChanged(KDR_DataView* sender) override;
  void OnTasksChanged(KDR_DataView* sender) override;

  virtual bool Load(bool notify);
  virtual uint32_t DropEvents();
  virtual void ReleaseEvents();
  virtual uint32_t DropTasks();
  virtual void ReleaseTasks();
  virtual uint32_t RemoveTaskKey(const VELAPI_xTaskId& id);
  virtual void Sync(bool rebuild);
  virtual bool OnEventChanged(uint32_t flags, KDR_Event* entry);
  virtual bool HasEvent(KDR_Event* entry);
  virtual uint32_t AddEvent(KDR_Event* entry);
  virtual uint32_t RemoveEvent(KDR_Event* entry);
  virtual uint32_t UpdateEvent(KDR_Event* entry);
  virtual bool OnTaskChanged(uint32_t flags, KDR_Task* task);
  virtual bool HasTask(KDR_Task* task);
  virtual uint32_t AddTask(KDR_Task* task);
  virtual uint32_t RemoveTask(KDR_Task* task);
  virtual uint32_t UpdateTask(KDR_Task* task);
  // The watch test at the current minute.
  virtual bool IsInWindow(const VELAPI_ByteLong& reminder, uint32_t time);

  // The watch test itself: a pop-up reminder (flags neither 0 nor 8) whose
  // time less the lead is at most now + lookAhead and whose time is at
  // most a day back.
  static bool Watches(const VELAPI_ByteLong& reminder, uint32_t time, uint32_t now,
                      uint32_t lookAhead);

  BK_LIST GetEvents() const { return m_events; }
  BK_LIST GetTasks() const { return m_tasks; }

 private:
  KDR_ReminderFrame* m_frame;
  BK_LIST m_events = nullptr;
  BK_LIST m_tasks = nullptr;
};

#endif
