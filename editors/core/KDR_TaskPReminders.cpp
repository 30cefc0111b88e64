// The Reminders page of the task dialog.
#include "editors/core/KDR_TaskPReminders.h"

#include "controls/core/KDR_ReminderCtrl.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"

namespace {
// Minutes per unit on this page: a month is 28 days, a year 52 weeks.
constexpr uint32_t kUnitMinutes[6] = {1, 60, 1440, 10080, 40320, 524160};
// Index into kUnitMinutes, not a number of minutes. It is the unit shown for a zero lead and the
// smallest one a daily note may use.
constexpr int32_t kDays = 2;
}  // namespace

KDR_TaskPReminders::~KDR_TaskPReminders() = default;

// Tries the units from years down to days, so the largest exact one wins: 10080 gives 1 week, not
// 7 days. What no day divides falls to hours or minutes: 1500 gives 25 hours, 90 gives 90 minutes.
void KDR_TaskPReminders::SplitLeadTime(uint32_t lead, int32_t& unit, uint32_t& count) {
  // Zero divides evenly by each unit, so without this test the loop would answer 0 years.
  if (lead == 0) {
    unit = kDays;
    count = 0;
    return;
  }
  for (int32_t u = 5; u >= 2; --u) {
    if (lead % kUnitMinutes[u] == 0) {
      unit = u;
      count = lead / kUnitMinutes[u];
      return;
    }
  }
  if (lead % 60 != 0) {
    unit = 0;
    count = lead;
  } else {
    unit = 1;
    count = lead / 60;
  }
}

// Flags 1 and 3 both come out as type 3, so the stored flag cannot be recovered from the panel.
// The lead is split even when the flag is 0; Init then replaces those values by the user's
// defaults.
void KDR_TaskPReminders::DecodeReminder(uint8_t flag, uint32_t lead, uint32_t& on,
                                        int32_t& type, int32_t& unit, uint32_t& count) {
  if (flag == 0) {
    on = 0;
    type = 0;
  } else if (flag == 1 || flag == 3) {
    on = 1;
    type = 3;
  } else {
    // 8, the daily note; any other flag is kept as it is.
    on = 1;
    type = flag;
  }
  SplitLeadTime(lead, unit, count);
}

// The inverse of SplitLeadTime: a count of 2 with unit 3 gives 2 x 10080 = 20160 minutes.
uint32_t KDR_TaskPReminders::LeadTimeFromUnit(uint32_t count, int32_t unit) {
  if (unit < 0 || unit > 5) return 0;
  return count * kUnitMinutes[unit];
}

// Works on the split lead, not the raw minutes. 1440 is 1 day and fits, while 1441 divides by
// neither a day nor an hour, becomes 1441 minutes and passes the largest count. A flag of 0 can be
// shown whatever its lead.
bool KDR_TaskPReminders::CanShow(uint8_t flag, uint32_t lead) {
  if (flag != 0 && flag != 1 && flag != 3 && flag != 8) return false;
  if (flag == 0) return true;
  int32_t unit = 0;
  uint32_t count = 0;
  SplitLeadTime(lead, unit, count);
  // A daily note's unit list starts at days.
  if (flag == 8 && unit < kDays) return false;
  return count <= KDR_ReminderCtrl::kMaxCount;
}

// Must give the same values the page reads back from untouched widgets, because StoreOne compares
// the two with ==. If they differ, a kept reminder counts as changed and is overwritten. Types
// other than 8 become 1, and a panel that is off has type 0.
KDR_TaskPReminders::Panel KDR_TaskPReminders::Shown(const Panel& values) {
  Panel shown;
  const int32_t listType = values.type == 8 ? 8 : 1;
  shown.on = values.on != 0 ? 1 : 0;
  shown.type = shown.on != 0 ? listType : 0;
  shown.count = KDR_ReminderCtrl::ShownCount(values.count);
  shown.unit = KDR_ReminderCtrl::FitUnit(listType, values.unit);
  return shown;
}

// Only edit mode decodes the reminders of the record. The other modes take the defaults and clear
// the keep flags, so StoreOne then has nothing to preserve.
void KDR_TaskPReminders::Init(KDR_TaskDialog* dialog) {
  m_dialog = dialog;
  const KDR_EntryDefaults* d = KDR_DefaultEntryPrefsDlog::GetDefaults();
  VELAPI_Task* task = dialog->GetTask();
  const Panel startDefaults = {d->TaskStartReminderOn, static_cast<int32_t>(d->TaskStartReminder),
                               d->TaskStartRemLen, d->TaskStartRemLenIndex};
  const Panel dueDefaults = {d->TaskDueReminderOn, static_cast<int32_t>(d->TaskDueReminder),
                             d->TaskDueRemLen, d->TaskDueRemLenIndex};
  if (dialog->GetMode() == KDR_TASK_EDIT) {
    auto load = [](const VELAPI_ByteLong& stored, const Panel& defaults, Panel& panel) {
      DecodeReminder(stored.flags, stored.value, panel.on, panel.type, panel.unit, panel.count);
      if (stored.flags == 0) {
        // Off: switching it on offers the user's defaults.
        panel.type = defaults.type;
        panel.count = defaults.count;
        panel.unit = defaults.unit;
      }
    };
    load(task->start_reminder, startDefaults, m_start);
    load(task->due_reminder, dueDefaults, m_due);
    // The raw flag and lead are kept beside the decoded panel, because decoding and the panel's
    // limits lose detail that StoreOne needs to write them back exactly.
    m_storedStartFlag = task->start_reminder.flags;
    m_storedStartLead = task->start_reminder.value;
    m_storedDueFlag = task->due_reminder.flags;
    m_storedDueLead = task->due_reminder.value;
    m_keepStart = !CanShow(m_storedStartFlag, m_storedStartLead);
    m_keepDue = !CanShow(m_storedDueFlag, m_storedDueLead);
  } else {
    m_start = startDefaults;
    m_due = dueDefaults;
    m_keepStart = m_keepDue = false;
  }
  // Taken after the defaults have gone in, so that the comparison in StoreOne starts from what the
  // panels really receive.
  m_shownStart = Shown(m_start);
  m_shownDue = Shown(m_due);
  FillFields();
}

int KDR_TaskPReminders::OnShow() {
  FillFields();
  m_dialog->SetRemindersVisited(1);
  if (m_due.on != 0) FocusDueCount();
  else if (m_start.on != 0) FocusStartCount();
  else m_dialog->FocusTitle();
  return 1;
}

// Answers false only when the lead fails the limit check, and then leaves flag and lead as they
// were.
bool KDR_TaskPReminders::StoreOne(Panel& panel, bool keep, const Panel& shown,
                                  uint8_t storedFlag, uint32_t storedLead, uint32_t time,
                                  uint8_t& flag, uint32_t& lead) {
  // A reminder counts back from its date, so one without a date (time 0) is cleared as if it were
  // off.
  if (panel.on == 0 || time == 0) {
    flag = 0;
    lead = 0;
    return true;
  }
  // Comes before the limit check: an untouched reminder that the panel cannot show must be neither
  // tested nor replaced by the fitted count.
  if (keep && panel == shown) {
    // A stored reminder the panel cannot show, left as it was.
    flag = storedFlag;
    lead = storedLead;
    return true;
  }
  if (!KDR_ReminderCtrl::CheckLeadTime(m_dialog->GetDatabase(), panel.count, panel.unit))
    return false;
  flag = static_cast<uint8_t>(panel.type);
  lead = LeadTimeFromUnit(panel.count, panel.unit);
  return true;
}

// Reads the due and start times from the record, so the General page must have stored its dates
// first. The due reminder is handled before the start one; when the start lead fails, the due
// values are already in the record and the page stays.
int KDR_TaskPReminders::Store() {
  if (m_dialog->GetMode() == KDR_TASK_VIEW) return 1;
  ReadFields();
  VELAPI_Task* task = m_dialog->GetTask();
  if (!StoreOne(m_due, m_keepDue, m_shownDue, m_storedDueFlag, m_storedDueLead, task->due_time,
                task->due_reminder.flags, task->due_reminder.value)) {
    FillFields();
    FocusDueCount();
    return 0;
  }
  if (!StoreOne(m_start, m_keepStart, m_shownStart, m_storedStartFlag, m_storedStartLead,
                task->must_start_time, task->start_reminder.flags, task->start_reminder.value)) {
    FillFields();
    FocusStartCount();
    return 0;
  }
  return 1;
}
