// The task dialog without the toolkit: the record, the page protocol and
// the OK step.
#include "editors/core/KDR_TaskDialog.h"

#include <cstring>

#include "data/CBusyCursor.h"
#include "data/KDR_Attachment.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "editors/core/KDR_TaskPageDetails.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/base/bk_date.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
const char kFile[] = "KDR_TaskDialog";
constexpr uint16_t kCreatedOn = 22317;
constexpr uint16_t kUntitled = 21132;
}  // namespace

uint16_t KDR_TaskMessageId(int code) {
  switch (code) {
    case KDR_TASKMSG_DUE_BEFORE_START:
      return 22415;
    case KDR_TASKMSG_COMPLETED_BEFORE_START:
      return 22413;
    case KDR_TASKMSG_ZERO_REMINDER:
      return 22428;
    case KDR_TASKMSG_ACCESS_LEVEL:
      return 22314;
    case KDR_TASKMSG_PAST_REMINDERS:
      return 22497;
    default:
      return 0;
  }
}

uint32_t& KDR_TaskDuration(VELAPI_Task& task) { return task.words20[0]; }
uint32_t& KDR_TaskCreationStamp(VELAPI_Task& task) { return task.words20[1]; }

namespace {
// The minute a creation stamp stands for. The stamp counts seconds; the
// local stores of earlier versions wrote minutes, which are told apart
// by lying below the first second of 1992 (no stamp is earlier).
uint32_t CreationMinute(uint32_t stamp) {
  const uint32_t kFirstSecondOf1992 = 365u * 86400u;
  return stamp < kFirstSecondOf1992 ? stamp : stamp / 60;
}
}  // namespace
uint32_t& KDR_TaskTimeSinceStart(VELAPI_Task& task) { return task.word33; }

KDR_TaskPageBase::~KDR_TaskPageBase() = default;

int KDR_TaskPageBase::OnShow() {
  FillFields();
  return 1;
}

int KDR_TaskPageBase::OnLeave() { return ReadFields(); }

KDR_TaskDialog::KDR_TaskDialog(KDR_Database* database) : m_database(database) {}

KDR_TaskDialog::~KDR_TaskDialog() = default;

int KDR_TaskDialog::Init(int32_t mode, VELAPI_Task* task, uint32_t start, uint32_t due) {
  m_mode = mode;
  m_task = task;
  m_created = false;
  if (mode == KDR_TASK_NEW) {
    const uint32_t now = KDR_DateAndTime::GetNow();
    uint32_t code = m_database->TaskSetNull(*task);
    if (code != 0) KDR_Except::ServiceException(kFile, 10, code);
    task->must_start_time = start;
    task->due_time = due;
    if (task->due_time == 0) task->due_time = now;
    if (task->must_start_time == 0) task->must_start_time = now;
    // The task belongs to the agenda it is made in: the grantor's while
    // the user acts as a designate.
    VELAPI_xItemId owner = m_database->GetItemId();
    KDR_SharedData* cache = m_database->GetSharedData();
    if (cache != nullptr) {
      VELAPI_xItemId acting = {0, 0};
      if (cache->GetActingItemId(acting, nullptr) == 0) owner = acting;
    }
    task->owner = owner;
    // The day it was made, for the creation line of later openings.
    KDR_TaskCreationStamp(*task) = now * 60;
  } else {
    const VELAPI_xTaskId id = task->xTaskId;
    m_database->TaskGetById(id, *task);
    m_comments = "";
    if (m_database->TaskCommentSizeGet(id) != 0) m_database->TaskCommentGet(id, m_comments);
    m_attachment = GetAttachment();
  }
  return 1;
}

void KDR_TaskDialog::FillHeader() {
  BK_DATE date{};
  KDR_String title;
  bool dated = true;
  if (m_mode == KDR_TASK_NEW) {
    KDR_DateAndTime::GetToday(date);
    title.LoadString(kUntitled);
  } else {
    title = m_task->title;
    // A record that was never stamped (or holds no time the zone rules
    // know) shows the line without a date.
    const uint32_t created = CreationMinute(KDR_TaskCreationStamp(*m_task));
    try {
      dated = created != 0 && KDR_DateAndTime::UtcToLocalDate(created, date) == 0;
    } catch (int) {
      dated = false;
    }
  }
  m_creationLine.LoadString(kCreatedOn);
  if (dated) {
    KDR_String day;
    KDR_GenPrefsDlog::FormatLongDate(date, day);
    m_creationLine += day;
  }
  SetTitle(title);
  SetCreationLabel(m_creationLine);
  if (m_mode != KDR_TASK_VIEW) FocusTitle();
}

int KDR_TaskDialog::PageShown(KDR_TaskPageBase* page) { return page->OnShow(); }

int KDR_TaskDialog::PageLeaving(KDR_TaskPageBase* page) { return page->OnLeave(); }

void KDR_TaskDialog::SetDetailsPage(KDR_TaskPageDetails* page) { m_detailsPage = page; }

void KDR_TaskDialog::SetRemindersVisited(uint32_t flag) { m_remindersVisited = flag; }

void KDR_TaskDialog::NotifyChanges() {
  CBusyCursor busy;
  busy.Begin();
  if (KDR_SharedData* cache = m_database->GetSharedData()) cache->NotifyChanges(nullptr, true);
  busy.End();
}

// Reminders of a start or due up to today's local midnight are switched
// off; the user is told once.
void KDR_TaskDialog::ClearPastReminders() {
  const uint32_t todayStart = KDR_DateAndTime::GetTodayStart();
  bool cleared = false;
  auto clear = [&](uint32_t time, VELAPI_ByteLong& reminder) {
    if (time == 0) {
      reminder.flags = 0;
      reminder.value = 0;
    } else if (time <= todayStart && reminder.flags != 0) {
      reminder.flags = 0;
      reminder.value = 0;
      cleared = true;
    }
  };
  clear(m_task->must_start_time, m_task->start_reminder);
  clear(m_task->due_time, m_task->due_reminder);
  if (cleared) ShowMessage(KDR_TASKMSG_PAST_REMINDERS);
}

void KDR_TaskDialog::ApplyReminderDefaults() {
  const KDR_EntryDefaults* d = KDR_DefaultEntryPrefsDlog::GetDefaults();
  if (m_task->must_start_time != 0) {
    m_task->start_reminder.value =
        MinutesFromReminderUnit(d->TaskStartRemLenIndex, d->TaskStartRemLen);
    m_task->start_reminder.flags =
        static_cast<uint8_t>(d->TaskStartReminderOn != 0 ? d->TaskStartReminder : 0);
  }
  if (m_task->due_time != 0) {
    m_task->due_reminder.value = MinutesFromReminderUnit(d->TaskDueRemLenIndex, d->TaskDueRemLen);
    m_task->due_reminder.flags =
        static_cast<uint8_t>(d->TaskDueReminderOn != 0 ? d->TaskDueReminder : 0);
  }
}

// The comment and the attachment of the saved task.
void KDR_TaskDialog::SaveDetails(bool created) {
  if (m_detailsPage == nullptr) return;
  const VELAPI_xTaskId id = m_task->xTaskId;
  KDR_String text;
  if (m_detailsPage->HasComments()) {
    m_detailsPage->GetCommentsText(text);
    m_database->TaskCommentReplace(id, text);
  } else if (!created) {
    m_database->TaskCommentRemove(id);
  }
  KDR_Attachment* attachment = m_detailsPage->GetAttachment();
  if (attachment != nullptr && attachment->IsSent()) {
    m_detailsPage->SaveAttachment(id, true);
  } else if (!created && attachment != nullptr &&
             m_detailsPage->GetAttachmentState() == KDR_TASK_NO_ATTACHMENT &&
             m_detailsPage->IsAttachmentChanged()) {
    attachment->Remove();
  }
}

void KDR_TaskDialog::Save() {
  KDR_String title;
  GetTitle(title);
  title.TruncateToSize(TASK_TITLE_SIZE);
  std::memset(m_task->title, 0, sizeof m_task->title);
  title.CopyToBuffer(m_task->title, sizeof m_task->title);
  if (m_mode == KDR_TASK_VIEW) return;

  ClearPastReminders();
  KDR_SharedData* cache = m_database->GetSharedData();
  if (m_mode == KDR_TASK_EDIT) {
    m_database->TaskUpdate(*m_task);
    SaveDetails(false);
    if (cache != nullptr) cache->RefreshTask(m_task->xTaskId, 1);
    return;
  }
  if (m_remindersVisited == 0) ApplyReminderDefaults();
  if (m_created) {
    // An earlier OK created the task and failed after it.
    m_database->TaskUpdate(*m_task);
  } else {
    m_task->xTaskId = m_database->TaskCreate(*m_task);
    m_created = true;
  }
  SaveDetails(true);
  if (cache != nullptr) cache->RefreshTask(m_task->xTaskId, 0);
}
