// The entry-defaults pages' logic.
#include "prefs/KDR_DEPPages.h"

#include "controls/core/KDR_ReminderCtrl.h"
#include "data/KDR_Database.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"

// The profile is taken from m_database, which is declared first and so already set. Both are null
// when there is no database.
KDR_DEPPageBase::KDR_DEPPageBase()
    : m_database(KDR_Database::GetDatabase()),
      m_profile(m_database ? m_database->GetProfile() : nullptr) {}

KDR_DEPPageBase::~KDR_DEPPageBase() = default;

bool KDR_DEPPageBase::CheckReminder(KDR_DEPReminder& r) {
  // A reminder that is off is not checked, so its count and unit are stored as they stand, even
  // above the limit. For one that is on, only Count and Unit are handed over for lowering; On and
  // Type stay.
  if (!r.On) return true;
  return KDR_ReminderCtrl::CheckLeadTime(m_database, r.Count, r.Unit);
}

uint16_t KDR_PriorityToIndex(uint32_t priority) {
  // Zero is caught before the subtraction, which would wrap around for an unsigned value.
  // Priorities 0 and 1 both give 0, 35 gives 34, and 40 also gives 34.
  if (priority < 1) return 0;
  if (priority > 35) return 34;
  return static_cast<uint16_t>(priority - 1);
}

void KDR_DEPPageEntries::Load(const KDR_EntryDefaults& d) {
  ImportanceLevel = d.InvitationImportanceLevel;
  SecurityLevel = d.InvitationSecurityLevel;
  Reminder.On = d.InvitationReminderOn;
  Reminder.Type = d.InvitationReminder;
  Reminder.Count = d.InvitationRemLen;
  Reminder.Unit = d.InvitationRemLenIndex;
  WriteControls();
  // Focus goes to the reminder only when it is on, and after its controls have been filled.
  if (Reminder.On) FocusReminder();
}

bool KDR_DEPPageEntries::Save(KDR_EntryDefaults& d) {
  if (!ReadControls()) return false;
  if (!CheckReminder(Reminder)) {
    // CheckReminder has lowered the page's own copy, so writing the controls shows the user the
    // new value. The block is not changed; the next Save reads the lowered value back and can
    // pass.
    WriteControls();
    return false;
  }
  d.InvitationImportanceLevel = ImportanceLevel;
  d.InvitationSecurityLevel = SecurityLevel;
  d.InvitationReminderOn = Reminder.On;
  d.InvitationReminder = Reminder.Type;
  d.InvitationRemLen = Reminder.Count;
  d.InvitationRemLenIndex = Reminder.Unit;
  return true;
}

// Shared by the day-event and daily-note pages, which differ only in the block fields they pass
// in.
void KDR_DEPPageSimple::LoadFields(uint32_t security, uint32_t on, uint32_t type, uint32_t count,
                                   int32_t unit) {
  SecurityLevel = security;
  Reminder.On = on;
  Reminder.Type = type;
  Reminder.Count = count;
  Reminder.Unit = unit;
  WriteControls();
  if (Reminder.On) FocusReminder();
}

// The references are bound to fields of the dialog's block, so they are assigned only after the
// controls were read and the reminder passed. A refusal leaves the block as it was.
bool KDR_DEPPageSimple::SaveFields(uint32_t& security, uint32_t& on, uint32_t& type,
                                   uint32_t& count, int32_t& unit) {
  if (!ReadControls()) return false;
  if (!CheckReminder(Reminder)) {
    WriteControls();
    return false;
  }
  security = SecurityLevel;
  on = Reminder.On;
  type = Reminder.Type;
  count = Reminder.Count;
  unit = Reminder.Unit;
  return true;
}

void KDR_DEPPageDayEvent::Load(const KDR_EntryDefaults& d) {
  LoadFields(d.DayEventSecurityLevel, d.DayEventReminderOn, d.DayEventReminder,
             d.DayEventRemLen, d.DayEventRemLenIndex);
}

bool KDR_DEPPageDayEvent::Save(KDR_EntryDefaults& d) {
  return SaveFields(d.DayEventSecurityLevel, d.DayEventReminderOn, d.DayEventReminder,
                    d.DayEventRemLen, d.DayEventRemLenIndex);
}

void KDR_DEPPageDailyNote::Load(const KDR_EntryDefaults& d) {
  LoadFields(d.DailyNoteSecurityLevel, d.DailyNoteReminderOn, d.DailyNoteReminder,
             d.DailyNoteRemLen, d.DailyNoteRemLenIndex);
}

bool KDR_DEPPageDailyNote::Save(KDR_EntryDefaults& d) {
  return SaveFields(d.DailyNoteSecurityLevel, d.DailyNoteReminderOn, d.DailyNoteReminder,
                    d.DailyNoteRemLen, d.DailyNoteRemLenIndex);
}

void KDR_DEPPageTasks::Load(const KDR_EntryDefaults& d) {
  PriorityLevel = static_cast<uint16_t>(d.TaskPriorityLevel);
  SecurityLevel = d.TaskSecurityLevel;
  // The braces follow the member order of KDR_DEPReminder: On, Type, Count, Unit. Reordering that
  // struct would mix up the values here.
  Start = {d.TaskStartReminderOn, d.TaskStartReminder, d.TaskStartRemLen, d.TaskStartRemLenIndex};
  Due = {d.TaskDueReminderOn, d.TaskDueReminder, d.TaskDueRemLen, d.TaskDueRemLenIndex};
  WriteControls();
  if (Start.On) FocusStartReminder();
  // With both reminders on, both focus calls are made, the one for the due reminder last.
  if (Due.On) FocusDueReminder();
}

bool KDR_DEPPageTasks::Save(KDR_EntryDefaults& d) {
  if (!ReadControls()) return false;
  // The test stops at the first failure, so one Save lowers at most one reminder. If both are too
  // long, the first Save lowers Due, the second lowers Start, and the third stores the page,
  // provided the user leaves the shown values alone.
  if (!CheckReminder(Due) || !CheckReminder(Start)) {
    WriteControls();
    return false;
  }
  d.TaskPriorityLevel = PriorityLevel;
  d.TaskSecurityLevel = SecurityLevel;
  d.TaskStartReminderOn = Start.On;
  d.TaskStartReminder = Start.Type;
  d.TaskStartRemLen = Start.Count;
  d.TaskStartRemLenIndex = Start.Unit;
  d.TaskDueReminderOn = Due.On;
  d.TaskDueReminder = Due.Type;
  d.TaskDueRemLen = Due.Count;
  d.TaskDueRemLenIndex = Due.Unit;
  return true;
}

void KDR_DefaultEntryPrefsDlog::LoadPage(KDR_DEPPageBase* page) {
  // Pages read from and save into m_defaults, so values saved on one page are there when another
  // is loaded.
  if (page) page->Load(m_defaults);
}

bool KDR_DefaultEntryPrefsDlog::StorePage(KDR_DEPPageBase* page) {
  // Without a page there is nothing to refuse, so the answer is true.
  return page ? page->Save(m_defaults) : true;
}
