// The General page of the task dialog.
#include "editors/core/KDR_TaskPageGeneral.h"

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/velapi_security.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"

namespace {
const char kFile[] = "KDR_TaskPageGeneral";
constexpr uint32_t kAccessTypeTasks = 2;
// Minutes in a day. The remainder is the time of day and the quotient the day number: 1530 is day
// 1 at 90 minutes, 01:30.
constexpr uint32_t kDay = 1440;
// A stored priority above this is reset to 0 by Init, in the record as well as on the page.
constexpr uint16_t kMaxPriority = 35;
}  // namespace

KDR_TaskPageGeneral::~KDR_TaskPageGeneral() = default;

// The bits do not follow the order of the level numbers (level 1 has the highest), so they cannot
// be had by shifting.
uint32_t KDR_TaskPageGeneral::ForbiddingBit(int32_t level) {
  switch (level) {
    case 0:
      return 0x40000;   // Normal
    case 2:
      return 0x80000;   // Personal
    case 3:
      return 0x100000;  // Confidential
    case 1:
      return 0x200000;  // Public
    default:
      return 0;
  }
}

// A set bit forbids: with rights 0x80000 level 2 is refused and level 0 allowed. A level without a
// bit, such as -1, is refused whatever the rights.
bool KDR_TaskPageGeneral::LevelAllowed(uint32_t rights, int32_t level) {
  const uint32_t bit = ForbiddingBit(level);
  return bit != 0 && (rights & bit) == 0;
}

// An existing task is loaded from the record and its widgets are filled later by OnShow. A new
// task takes start and due from the record, which must hold them by then, and priority and access
// level from the user's defaults.
void KDR_TaskPageGeneral::Init(KDR_TaskDialog* dialog) {
  m_dialog = dialog;
  const uint32_t localNow = KDR_DateAndTime::GetLocalNow();
  VELAPI_Task* task = dialog->GetTask();
  if (dialog->GetMode() != KDR_TASK_NEW) {
    // A stored time of 0 means the date is not set. The field then gets the present local time
    // with its toggle off, so ticking it starts from today. Completion passes no time pointer, as
    // it has no time of day on this page.
    auto load = [&](uint32_t utc, uint32_t& has, uint32_t& date, uint32_t* time) {
      has = utc != 0 ? 1 : 0;
      date = utc != 0 ? KDR_DateAndTime::UtcToLocal(utc) : localNow;
      if (time != nullptr) *time = date % kDay;
    };
    load(task->due_time, m_hasDue, m_dueDate, &m_dueTime);
    load(task->must_start_time, m_hasStart, m_startDate, &m_startTime);
    load(task->completion_time, m_hasCompletion, m_completionDate, nullptr);
    if (task->priority > kMaxPriority) task->priority = 0;
    m_priority = task->priority;
    const uint32_t level = task->security_level;
    // Any level other than 0, 1 and 3 is shown as 2, Personal.
    m_accessLevel = (level == 0 || level == 1 || level == 3) ? static_cast<int32_t>(level) : 2;
    m_percent = m_previousPercent = task->status;
    return;
  }
  m_hasDue = m_hasStart = 1;
  m_dueDate = KDR_DateAndTime::UtcToLocal(task->due_time);
  m_dueTime = m_dueDate % kDay;
  m_startDate = KDR_DateAndTime::UtcToLocal(task->must_start_time);
  m_startTime = m_startDate % kDay;
  m_hasCompletion = 0;
  m_completionDate = m_dueDate;
  m_percent = m_previousPercent = 0;
  const KDR_EntryDefaults* d = KDR_DefaultEntryPrefsDlog::GetDefaults();
  m_priority = static_cast<uint16_t>(d->TaskPriorityLevel);
  m_accessLevel = static_cast<int32_t>(d->TaskSecurityLevel);
  FillFields();
}

// The focus goes to the first ticked date in the order due, start, completion, and to the title
// when none is ticked. View mode leaves the focus alone.
int KDR_TaskPageGeneral::OnShow() {
  FillFields();
  if (m_dialog->GetMode() == KDR_TASK_VIEW) return 1;
  if (m_hasDue != 0) FocusDue();
  else if (m_hasStart != 0) FocusStart();
  else if (m_hasCompletion != 0) FocusCompletion();
  else m_dialog->FocusTitle();
  return 1;
}

// The record for everybody counts only when the user has none. A record of the user's own that
// forbids the level is final, even if everybody's would allow it. With neither record the answer
// is no.
bool KDR_TaskPageGeneral::DesignateMayUse(const VELAPI_xItemId& owner) {
  KDR_Database* db = m_dialog->GetDatabase();
  VELAPI_xItemId user = {0, 0};
  db->SessionItemIdGet(user);
  VELAPI_ItemSecurity record = {};
  bool found = db->SecurityGet(owner, user, kAccessTypeTasks, record);
  if (!found) {
    // No record of the user's own: the owner's record for everybody.
    VELAPI_xItemId everybody = {0, 0};
    record = VELAPI_ItemSecurity{};
    found = db->SecurityGet(owner, everybody, kAccessTypeTasks, record);
  }
  return found && LevelAllowed(record.rights[0], m_accessLevel);
}

// Answers 0 to keep the page. After a refused access level the fields are still written into the
// record, so a result of 0 does not mean that the record is unchanged. The questions are asked
// only while the result is still 1, so at most one box appears for each attempt.
int KDR_TaskPageGeneral::Store() {
  int result = 1;
  if (ReadFields() == 0) return 0;
  KDR_Database* db = m_dialog->GetDatabase();
  VELAPI_xItemId owner = {0, 0};
  uint32_t agendaMode = 0;
  uint32_t code = db->GetSharedData()->GetCurrentAgenda(&owner, &agendaMode, nullptr);
  if (code != 0) {
    ReportError(kFile, 110, code);
    return 0;
  }
  const int32_t mode = m_dialog->GetMode();
  // Agenda mode 2 is the one in which the user acts as a designate; in the other modes the owner's
  // rights are not looked up.
  if (agendaMode == 2 && mode != KDR_TASK_VIEW && !DesignateMayUse(owner)) {
    result = 0;
    m_dialog->ShowMessage(KDR_TASKMSG_ACCESS_LEVEL);
  }
  VELAPI_Task* task = m_dialog->GetTask();
  if (mode != KDR_TASK_VIEW) {
    // An unticked date is stored as 0, which Init reads back as not set.
    const uint32_t start =
        m_hasStart != 0 ? KDR_DateAndTime::LocalToUtc(m_startDate + m_startTime) : 0;
    const uint32_t due = m_hasDue != 0 ? KDR_DateAndTime::LocalToUtc(m_dueDate + m_dueTime) : 0;
    task->must_start_time = start;
    task->due_time = due;
    if (m_hasDue != 0 && m_hasStart != 0 && start > due && result == 1)
      result = m_dialog->ShowMessage(KDR_TASKMSG_DUE_BEFORE_START);
    task->completion_time =
        m_hasCompletion != 0 ? KDR_DateAndTime::LocalToUtc(m_completionDate) : 0;
    // Compares whole days, because completion carries no time of day. A start at 144900 and a
    // completion at 144000 are both day 100, so nothing is asked.
    if (m_hasCompletion != 0 && m_hasStart != 0 &&
        m_startDate / kDay > m_completionDate / kDay && result == 1)
      result = m_dialog->ShowMessage(KDR_TASKMSG_COMPLETED_BEFORE_START);
    KDR_TaskTimeSinceStart(*task) = KDR_DateAndTime::GetNow() - start;
    KDR_TaskDuration(*task) = due - start;
    task->status = static_cast<uint8_t>(m_percent);
  }
  task->priority = static_cast<uint8_t>(m_priority);
  // -1 is stored as 0, Normal. Any other value outside 0 to 3 leaves the level in the record as it
  // was.
  if (m_accessLevel >= 0 && m_accessLevel <= 3)
    task->security_level = static_cast<uint32_t>(m_accessLevel);
  else if (m_accessLevel == -1)
    task->security_level = 0;
  return result;
}

// Keeps the earlier percentage for CompletionToggled: going from 40 to 100 ticks completion with
// the present time, and unticking it then brings back 40. Any value below 100 unticks completion.
void KDR_TaskPageGeneral::SetPercent(uint16_t value) {
  ReadFields();
  m_previousPercent = m_percent;
  m_percent = value;
  if (value == 100) {
    m_completionDate = KDR_DateAndTime::GetLocalNow();
    m_hasCompletion = 1;
    FocusCompletion();
  } else {
    m_hasCompletion = 0;
  }
  FillFields();
}

void KDR_TaskPageGeneral::CompletionToggled() {
  ReadFields();
  if (m_hasCompletion != 0) {
    m_previousPercent = m_percent;
    m_percent = 100;
  } else {
    // A task loaded at 100 has 100 as its previous value too. Restoring that would contradict the
    // unticked completion, so it becomes 0.
    m_percent = m_previousPercent == 100 ? 0 : m_previousPercent;
  }
  FillFields();
}

// Passes the new toggle state through the fields and back, so that the widgets are filled again to
// match it.
void KDR_TaskPageGeneral::DateToggled() {
  ReadFields();
  FillFields();
}
