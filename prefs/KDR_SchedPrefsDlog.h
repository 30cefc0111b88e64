// KDR_SchedPrefsDlog: the working hours. The static operations own the
// process-wide KDR_WorkingHours block: it is loaded from the user's item
// record (bytes 24 to 115) and written back into a copy of the whole
// record, which goes to the server. Nobody is told of a change: readers
// see the new hours at their next read.
//
// A failed write of the item record is a service failure of the data
// layer (KDR_Database, 505 or 506); the block is then left unchanged.
#ifndef QV_PREFS_KDR_SCHEDPREFSDLOG_H
#define QV_PREFS_KDR_SCHEDPREFSDLOG_H

#include "prefs/KDR_WorkingHours.h"

class KDR_Database;
class KDR_Profile;

// The values of one weekday shown in the dialog.
struct KDR_SchedEditRecord {
  uint16_t NormalStart;
  uint16_t NormalEnd;
  uint16_t ExtendedStart;
  uint16_t ExtendedEnd;
  uint16_t Day;  // the day last loaded, 0 Sunday
};

// An object of the class is the logic of the scheduling-preferences
// dialog: it copies the block when built, edits one weekday at a time and
// sets the copy on OK. A day whose four values are all 0 has no working
// hours and is kept as it is; every other day must have a normal start
// below its end, an extended start below its end, and normal hours within
// the extended ones.
class KDR_SchedPrefsDlog {
 public:
  explicit KDR_SchedPrefsDlog(KDR_Database* database);
  KDR_SchedPrefsDlog(const KDR_SchedPrefsDlog&) = delete;
  KDR_SchedPrefsDlog& operator=(const KDR_SchedPrefsDlog&) = delete;

  // SetWorkingHours of the working copy; failures pass out.
  virtual void OnOK();
  virtual ~KDR_SchedPrefsDlog();
  // The selected day's values into the edit record (an end of 1440 as
  // 1439), then ShowDay.
  virtual void LoadDay();
  // ReadDay and the checks; on success the values go into the day last
  // loaded. False after ShowError.
  virtual bool StoreDay();
  // StoreDay, then the values into all seven days.
  virtual bool ApplyToAll();
  virtual bool MinutesToHourMinute(uint16_t minutes, uint16_t& hour, uint16_t& minute);
  virtual bool HourMinuteToMinutes(uint16_t hour, uint16_t minute, uint16_t& minutes);
  // The weekday selected in the dialog, 0 Sunday (outside 0-6 counts as 0).
  virtual uint16_t GetSelectedDay() = 0;
  virtual void ShowDay() = 0;
  virtual bool ReadDay() = 0;
  virtual void ShowError(uint32_t messageId) = 0;

  const KDR_WorkingHours& WorkingCopy() const { return m_hours; }
  // The weekday remembered under "TABS", "CSchedPrefsDlog" (0 when absent
  // or outside 0-6), and writing it.
  static uint16_t ReadRememberedDay(KDR_Profile* profile);
  static void WriteRememberedDay(KDR_Profile* profile, uint16_t day);

  // Never null; all zero before the load.
  static KDR_WorkingHours* GetWorkingHours();
  static void LoadWorkingHours(KDR_Database* database);
  static void WriteWorkingHours(KDR_Database* database, const KDR_WorkingHours& hours);
  // WriteWorkingHours in a scope of the user's own agenda, then the block.
  static void SetWorkingHours(KDR_Database* database, const KDR_WorkingHours& hours);
  static void ResetLoaded();

 protected:
  KDR_Database* m_database;
  KDR_Profile* m_profile;
  KDR_WorkingHours m_hours;    // the working copy
  KDR_SchedEditRecord m_edit;  // the values shown
};

#endif
