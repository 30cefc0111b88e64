// KDR_EntryDefaults: the defaults of new meetings, tasks, day events and
// daily notes (reminders, access levels, importance and priority), 26
// 32-bit words; one process-wide copy
// (KDR_DefaultEntryPrefsDlog::GetDefaults). A reminder's type is 0 whenever
// its on flag is 0. KDR_NewEntryDefaults is what a new entry of one kind
// takes from it.
#ifndef QV_PREFS_KDR_ENTRYDEFAULTS_H
#define QV_PREFS_KDR_ENTRYDEFAULTS_H

#include <cstdint>

// Reminder types and unit indices.
enum : uint32_t { KDR_REMINDER_NONE = 0, KDR_REMINDER_POPUP = 1, KDR_REMINDER_NOTE = 8 };
enum : int32_t {
  KDR_UNIT_NONE = -1,
  KDR_UNIT_MINUTES = 0,
  KDR_UNIT_HOURS = 1,
  KDR_UNIT_DAYS = 2,
  KDR_UNIT_WEEKS = 3,
  KDR_UNIT_MONTHS = 4,
  KDR_UNIT_YEARS = 5,
};
// Stored access levels.
enum : uint32_t { KDR_ACCESS_NORMAL = 0, KDR_ACCESS_PUBLIC = 1, KDR_ACCESS_PERSONAL = 2,
                  KDR_ACCESS_CONFIDENTIAL = 3 };
// Entry kinds of MapAccessLevel.
enum : uint32_t { KDR_KIND_DAILY_NOTE = 0, KDR_KIND_DAY_EVENT = 1, KDR_KIND_MEETING = 2,
                  KDR_KIND_TASK = 3 };

struct KDR_EntryDefaults {
  uint32_t InvitationReminderOn;
  uint32_t InvitationReminder;
  uint32_t InvitationRemLen;
  int32_t InvitationRemLenIndex;
  uint32_t InvitationSecurityLevel;
  uint32_t InvitationImportanceLevel;
  uint32_t TaskStartReminderOn;
  uint32_t TaskStartReminder;
  uint32_t TaskStartRemLen;
  int32_t TaskStartRemLenIndex;
  uint32_t TaskDueReminderOn;
  uint32_t TaskDueReminder;
  uint32_t TaskDueRemLen;
  int32_t TaskDueRemLenIndex;
  uint32_t TaskSecurityLevel;
  uint32_t TaskPriorityLevel;
  uint32_t DayEventReminderOn;
  uint32_t DayEventReminder;
  uint32_t DayEventRemLen;
  int32_t DayEventRemLenIndex;
  uint32_t DayEventSecurityLevel;
  uint32_t DailyNoteReminderOn;
  uint32_t DailyNoteReminder;
  uint32_t DailyNoteRemLen;
  int32_t DailyNoteRemLenIndex;
  uint32_t DailyNoteSecurityLevel;
};
static_assert(sizeof(KDR_EntryDefaults) == 26 * 4, "26 words");

struct KDR_NewEntryDefaults {
  uint8_t reminderType;       // the first reminder's type when it is on, else 0
  uint32_t reminderCount;     // its count, as stored
  uint8_t secondType;         // tasks: the due reminder's type; else 0
  uint32_t secondCount;       // tasks: the due reminder's count; else 0
  uint32_t accessLevel;       // the entry's access code (MapAccessLevel)
  uint16_t importance;        // meetings: importance; tasks: priority; else 0
};

#endif
