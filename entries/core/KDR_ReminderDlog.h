// KDR_ReminderDlog: the logic of the reminder window. It shows the
// reminder frame's alarms one at a time (n/x), steps through them with
// wrap-around, snoozes all of them, and clears the shown one or all of
// them, writing each cleared reminder off on the server. The Motif window
// fills the four UI operations.
//
// A failed write-back is shown as ReportError("KDR_ReminderDlog", 104,
// code) and thrown on as a service exception with that location; list
// failures are shown at 40 and 151.
#ifndef QV_ENTRIES_CORE_KDR_REMINDERDLOG_H
#define QV_ENTRIES_CORE_KDR_REMINDERDLOG_H

#include <cstdint>

#include "entries/core/KDR_ReminderFrame.h"
#include "foundation/KDR_String.h"

class KDR_Database;

class KDR_ReminderDlog {
 public:
  KDR_ReminderDlog();
  virtual ~KDR_ReminderDlog();
  KDR_ReminderDlog(const KDR_ReminderDlog&) = delete;
  KDR_ReminderDlog& operator=(const KDR_ReminderDlog&) = delete;

  // Snooze count and unit from the window; the snooze cell := count x the
  // unit's minutes when a unit is chosen.
  virtual void ReadSnooze() = 0;
  virtual void Display() = 0;
  virtual void RestartFrameTimer() = 0;
  virtual void Beep() = 0;

  virtual bool Start();
  virtual void SetSources(KDR_ReminderFrame* frame, uint32_t* snoozeCell);
  virtual void Refresh();
  virtual void Snooze();
  virtual void Clear();
  virtual void ClearAll();
  virtual void Next();
  virtual uint16_t GetAlarmCount();
  virtual bool FirstAlarm(KDR_Alarm& out);
  virtual bool NextAlarm(KDR_Alarm& out);
  virtual uint32_t ClearOne(KDR_Alarm record);
  virtual void ClearAllAlarms();
  virtual uint32_t MarkSnoozed(const KDR_Alarm& record);
  virtual void WriteBack(const KDR_Alarm& record);
  virtual const KDR_Alarm& GetCurrentAlarm() const { return m_current; }
  virtual void BuildText(const KDR_Alarm& record);
  virtual void SetCurrentNumber(uint16_t number) { m_current.number = number; }
  virtual void SnoozeAll();
  virtual uint32_t RemoveAlarm(const KDR_Alarm& record);

  // Minutes of the snooze units 0-5 (minute to year); 0 for another unit.
  static uint32_t UnitMinutes(int32_t unit);

  // The texts of the shown alarm.
  KDR_String description, title, startTimeLabel, startTime, endTimeLabel, endTime,
      startDateLabel, startDate, endDateLabel, endDate, alarmNumber, location, details;

 protected:
  KDR_Database* m_database;
  uint16_t m_position = 0;
  KDR_Alarm m_current;
  bool m_changed = false;
  KDR_ReminderFrame* m_frame = nullptr;
  uint32_t* m_snoozeCell = nullptr;
  uint32_t m_snoozeCount = 15;
  int32_t m_snoozeUnit = 0;

 private:
  std::vector<KDR_Alarm>* List();
};

#endif
