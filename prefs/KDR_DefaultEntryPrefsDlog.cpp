/*
 * Moves the defaults for new entries between one process-wide block and two stores. The user's
 * item record keeps type and length of the meeting, task start and daily note reminders; the
 * profile keeps the rest, including the unit each length is shown in. LoadDefaults has to run
 * before the fillers for new entries give anything but zeros. An edit travels from a dialog
 * object's working copy through Save and ApplyDefaults into both stores, and then into the block.
 * Two free functions convert reminder lengths between minutes and counted units.
 */
#include "prefs/KDR_DefaultEntryPrefsDlog.h"

#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_Profile.h"

namespace {
const char kSection[] = "GENPREFS";

KDR_EntryDefaults g_defaults;
bool g_loaded = false;

// The item record's three default reminders.
enum : uint32_t { kMeetingReminder = 0, kTaskStartReminder = 1, kDailyNoteReminder = 2 };

// A note reminder starts in days (2) and other types in minutes (0), in line with
// ReminderUnitFromMinutes, which never counts a note in less than days.
int16_t UnitDefault(uint32_t type) { return type == KDR_REMINDER_NOTE ? 2 : 0; }

// Indexed by KDR_UNIT_MINUTES to KDR_UNIT_YEARS, so the order must follow that enum. A month is
// four weeks (28 days) and a year 52 weeks (364 days), not calendar lengths.
const uint32_t kUnitMinutes[] = {1, 60, 1440, 10080, 40320, 524160};
}  // namespace

// The address stays the same for the life of the process, but the contents change under the caller
// at each LoadDefaults or ApplyDefaults.
const KDR_EntryDefaults* KDR_DefaultEntryPrefsDlog::GetDefaults() { return &g_defaults; }

void KDR_DefaultEntryPrefsDlog::LoadDefaults(KDR_Database* database) {
  KDR_Profile* profile = database->GetProfile();
  // The key reads below apply to the section selected here, so this has to come first.
  profile->SetSection(kSection);
  const VELAPI_Item& item = database->GetItemRecord();
  KDR_EntryDefaults& d = g_defaults;

  const VELAPI_ItemReminder& meeting = item.reminders[kMeetingReminder];
  d.InvitationReminder = meeting.flags;
  // The on flag is not stored anywhere; it follows from a non-zero type. A reminder saved while
  // off therefore comes back with type 0.
  d.InvitationReminderOn = meeting.flags != 0 ? 1 : 0;
  d.InvitationRemLen = meeting.lead_minutes;
  // The record holds minutes only, and 1440 may have been entered as 1 day or 24 hours, so the
  // unit has its own key. The type must already be set, because it decides the unit used when the
  // key is absent.
  d.InvitationRemLenIndex =
      profile->GetShort("InvitationRemLenIndex", UnitDefault(d.InvitationReminder));
  d.InvitationImportanceLevel = profile->GetUShort("InvitationImportanceLevel", 2);
  d.InvitationSecurityLevel = profile->GetUShort("InvitationSecurityLevel", 0);

  const VELAPI_ItemReminder& start = item.reminders[kTaskStartReminder];
  d.TaskStartReminder = start.flags;
  d.TaskStartReminderOn = start.flags != 0 ? 1 : 0;
  d.TaskStartRemLen = start.lead_minutes;
  d.TaskStartRemLenIndex =
      profile->GetShort("TaskStartRemLenIndex", UnitDefault(d.TaskStartReminder));

  // The due reminder has no slot among the record's three, so its type and length are profile keys
  // too. The day event reminder below works the same way.
  d.TaskDueReminder = profile->GetUShort("TaskDueReminder", 0);
  d.TaskDueReminderOn = d.TaskDueReminder != 0 ? 1 : 0;
  d.TaskDueRemLen = profile->GetULong("TaskDueRemLen", 0);
  d.TaskDueRemLenIndex = profile->GetShort("TaskDueRemLenIndex", UnitDefault(d.TaskDueReminder));
  d.TaskPriorityLevel = profile->GetUShort("TaskPriorityLevel", 1);
  d.TaskSecurityLevel = profile->GetUShort("TaskSecurityLevel", 0);

  d.DayEventReminder = profile->GetUShort("DayEventReminder", 0);
  d.DayEventReminderOn = d.DayEventReminder != 0 ? 1 : 0;
  d.DayEventRemLen = profile->GetULong("DayEventRemLen", 0);
  d.DayEventRemLenIndex =
      profile->GetShort("DayEventRemLenIndex", UnitDefault(d.DayEventReminder));
  d.DayEventSecurityLevel = profile->GetUShort("DayEventSecurityLevel", 0);

  const VELAPI_ItemReminder& note = item.reminders[kDailyNoteReminder];
  d.DailyNoteReminder = note.flags;
  d.DailyNoteReminderOn = note.flags != 0 ? 1 : 0;
  d.DailyNoteRemLen = note.lead_minutes;
  d.DailyNoteRemLenIndex =
      profile->GetShort("DailyNoteRemLenIndex", UnitDefault(d.DailyNoteReminder));
  d.DailyNoteSecurityLevel = profile->GetUShort("DailyNoteSecurityLevel", 0);
  g_loaded = true;
}

void KDR_DefaultEntryPrefsDlog::StoreDefaults(KDR_Database* database, const KDR_EntryDefaults& d) {
  // Works on a copy of the whole record, so the fields not touched here go back with the values
  // they had.
  VELAPI_Item record = database->GetItemRecord();
  KDR_Profile* profile = database->GetProfile();
  profile->SetSection(kSection);
  // Switching a reminder off clears its type but keeps its length, so the length is still there
  // after the next load.
  auto put = [&record](uint32_t which, uint32_t on, uint32_t type, uint32_t length) {
    record.reminders[which].flags = on != 0 ? static_cast<uint8_t>(type) : 0;
    record.reminders[which].lead_minutes = length;
  };
  put(kMeetingReminder, d.InvitationReminderOn, d.InvitationReminder, d.InvitationRemLen);
  put(kTaskStartReminder, d.TaskStartReminderOn, d.TaskStartReminder, d.TaskStartRemLen);
  put(kDailyNoteReminder, d.DailyNoteReminderOn, d.DailyNoteReminder, d.DailyNoteRemLen);

  // The profile keys are 16 bits wide while the block uses 32-bit words. The signed form keeps a
  // unit index of -1 intact.
  auto u16 = [](uint32_t v) { return static_cast<uint16_t>(v); };
  auto s16 = [](int32_t v) { return static_cast<int16_t>(v); };
  profile->SetShort("InvitationRemLenIndex", s16(d.InvitationRemLenIndex));
  profile->SetUShort("InvitationImportanceLevel", u16(d.InvitationImportanceLevel));
  profile->SetUShort("InvitationSecurityLevel", u16(d.InvitationSecurityLevel));
  // Off is written as type 0, since LoadDefaults derives the on flag from this key alone.
  profile->SetUShort("TaskDueReminder", u16(d.TaskDueReminderOn != 0 ? d.TaskDueReminder : 0));
  profile->SetShort("TaskStartRemLenIndex", s16(d.TaskStartRemLenIndex));
  profile->SetULong("TaskDueRemLen", d.TaskDueRemLen);
  profile->SetShort("TaskDueRemLenIndex", s16(d.TaskDueRemLenIndex));
  profile->SetUShort("TaskPriorityLevel", u16(d.TaskPriorityLevel));
  profile->SetUShort("TaskSecurityLevel", u16(d.TaskSecurityLevel));
  profile->SetUShort("DayEventReminder", u16(d.DayEventReminderOn != 0 ? d.DayEventReminder : 0));
  profile->SetULong("DayEventRemLen", d.DayEventRemLen);
  profile->SetShort("DayEventRemLenIndex", s16(d.DayEventRemLenIndex));
  profile->SetUShort("DayEventSecurityLevel", u16(d.DayEventSecurityLevel));
  profile->SetShort("DailyNoteRemLenIndex", s16(d.DailyNoteRemLenIndex));
  profile->SetUShort("DailyNoteSecurityLevel", u16(d.DailyNoteSecurityLevel));
  // Until this call the reminder changes exist only in the local copy.
  database->ItemUpdateById(record);
}

void KDR_DefaultEntryPrefsDlog::ApplyDefaults(KDR_Database* database, const KDR_EntryDefaults& d) {
  // The scope spans both the store and the replacement of the block, and it ends by its destructor
  // even when the store throws.
  KDR_SharedDataScope scope(database, 1, 0);
  // One snapshot feeds both steps, so the stored values and the new block agree even if d refers
  // to data that changes during the store.
  KDR_EntryDefaults copy = d;
  StoreDefaults(database, copy);
  g_defaults = copy;
}

uint32_t KDR_DefaultEntryPrefsDlog::MapAccessLevel(int32_t level, uint32_t kind) {
  // Swaps 1 and 3 and leaves 0 and 2 alone: a stored 3 becomes 1 for an event.
  static const uint32_t kEventCodes[] = {0, 3, 2, 1};
  // The range test must come before the table lookup. A stored word too large for int32_t arrives
  // here as a negative level and gives 0.
  if (level < 0 || level > 3 || kind > KDR_KIND_TASK) return 0;
  return kind == KDR_KIND_TASK ? static_cast<uint32_t>(level) : kEventCodes[level];
}

void KDR_DefaultEntryPrefsDlog::GetEntryDefaults(KDR_NewEntryDefaults& out) {
  const KDR_EntryDefaults& d = g_defaults;
  // The count is filled in even when the type is 0, so the type alone tells a caller whether there
  // is a reminder.
  out.reminderType = static_cast<uint8_t>(d.InvitationReminderOn != 0 ? d.InvitationReminder : 0);
  out.reminderCount = d.InvitationRemLen;
  out.secondType = 0;
  out.secondCount = 0;
  out.accessLevel =
      MapAccessLevel(static_cast<int32_t>(d.InvitationSecurityLevel), KDR_KIND_MEETING);
  out.importance = static_cast<uint16_t>(d.InvitationImportanceLevel);
}

void KDR_DefaultEntryPrefsDlog::GetTaskDefaults(KDR_NewEntryDefaults& out) {
  const KDR_EntryDefaults& d = g_defaults;
  out.reminderType = static_cast<uint8_t>(d.TaskStartReminderOn != 0 ? d.TaskStartReminder : 0);
  out.reminderCount = d.TaskStartRemLen;
  // Tasks are the one kind that fills the second slot: the start reminder goes first and the due
  // reminder second.
  out.secondType = static_cast<uint8_t>(d.TaskDueReminder);
  out.secondCount = d.TaskDueRemLen;
  out.accessLevel = MapAccessLevel(static_cast<int32_t>(d.TaskSecurityLevel), KDR_KIND_TASK);
  out.importance = static_cast<uint16_t>(d.TaskPriorityLevel);
}

void KDR_DefaultEntryPrefsDlog::GetDayEventDefaults(KDR_NewEntryDefaults& out) {
  const KDR_EntryDefaults& d = g_defaults;
  out.reminderType = static_cast<uint8_t>(d.DayEventReminderOn != 0 ? d.DayEventReminder : 0);
  out.reminderCount = d.DayEventRemLen;
  out.secondType = 0;
  out.secondCount = 0;
  out.accessLevel =
      MapAccessLevel(static_cast<int32_t>(d.DayEventSecurityLevel), KDR_KIND_DAY_EVENT);
  out.importance = 0;
}

void KDR_DefaultEntryPrefsDlog::GetDailyNoteDefaults(KDR_NewEntryDefaults& out) {
  const KDR_EntryDefaults& d = g_defaults;
  out.reminderType = static_cast<uint8_t>(d.DailyNoteReminderOn != 0 ? d.DailyNoteReminder : 0);
  out.reminderCount = d.DailyNoteRemLen;
  out.secondType = 0;
  out.secondCount = 0;
  // Daily notes use the event codes, so a stored 1 is handed out as 3.
  out.accessLevel =
      MapAccessLevel(static_cast<int32_t>(d.DailyNoteSecurityLevel), KDR_KIND_DAILY_NOTE);
  out.importance = 0;
}

// With unit -1, 90 minutes gives hours and a count of 1. The rest is dropped, so converting back
// yields 60 minutes, not 90.
uint32_t ReminderUnitFromMinutes(uint32_t type, int32_t& unit, uint32_t minutes) {
  if (unit < KDR_UNIT_NONE || unit > KDR_UNIT_YEARS) unit = KDR_UNIT_NONE;
  if (unit == KDR_UNIT_NONE) {
    unit = minutes < 60      ? KDR_UNIT_MINUTES
           : minutes < 1440  ? KDR_UNIT_HOURS
           : minutes < 10080 ? KDR_UNIT_DAYS
           : minutes < 40320 ? KDR_UNIT_WEEKS
           : minutes < 524160 ? KDR_UNIT_MONTHS
                              : KDR_UNIT_YEARS;
  }
  // Comes after the choice above so that it also overrides a unit the caller asked for: a note of
  // 2880 minutes passed with hours comes back as 2 days.
  if (type == KDR_REMINDER_NOTE && unit < KDR_UNIT_DAYS) unit = KDR_UNIT_DAYS;
  return minutes / kUnitMinutes[unit];
}

uint32_t MinutesFromReminderUnit(int32_t unit, uint32_t count) {
  if (unit < KDR_UNIT_MINUTES || unit > KDR_UNIT_YEARS) return 0;
  // The product wraps at 32 bits; 8194 is the largest count of years that fits.
  return count * kUnitMinutes[unit];
}

// The database must not be null, since its profile is fetched at once. Changes made to the block
// after this point do not reach the working copy.
KDR_DefaultEntryPrefsDlog::KDR_DefaultEntryPrefsDlog(KDR_Database* database)
    : m_database(database), m_profile(database->GetProfile()), m_defaults(g_defaults) {}

KDR_DefaultEntryPrefsDlog::~KDR_DefaultEntryPrefsDlog() = default;

// Replaces the whole block, including fields the user did not edit, with the values copied at
// construction.
void KDR_DefaultEntryPrefsDlog::Save() { ApplyDefaults(m_database, m_defaults); }
