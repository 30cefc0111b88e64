// KDR_TaskDialog: the task dialog without the toolkit. It holds the task
// record being created (mode 0), changed (1) or viewed (2), drives the
// three pages through PageShown / PageLeaving, and on OK writes the task,
// its comment and its attachment through the data layer, refreshes the
// agenda cache and tells the views.
//
// KDR_TaskPageBase: the base of the page logics (General, Details,
// Reminders). Only the page being left stores its fields into the record.
//
// Failures: the data layer's service failures leave Init and Save at the
// failing step (the Motif dialog catches them). Save may run again after a
// failure: a task it already created is not created a second time.
#ifndef QV_EDITORS_CORE_KDR_TASKDIALOG_H
#define QV_EDITORS_CORE_KDR_TASKDIALOG_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_task.h"

class KDR_Attachment;
class KDR_Database;
class KDR_TaskDialog;
class KDR_TaskPageDetails;

enum : int32_t {
  KDR_TASK_NEW = 0,
  KDR_TASK_EDIT = 1,
  KDR_TASK_VIEW = 2,
};

// ShowMessage codes.
enum : int {
  KDR_TASKMSG_DUE_BEFORE_START = 0,       // 22415, Yes / No
  KDR_TASKMSG_COMPLETED_BEFORE_START = 1, // 22413, Yes / No
  KDR_TASKMSG_ZERO_REMINDER = 2,          // 22428, error
  KDR_TASKMSG_ACCESS_LEVEL = 3,           // 22314, error
  KDR_TASKMSG_PAST_REMINDERS = 4,         // 22497, error
};

// The message of a ShowMessage code (0 for an unknown code); every box
// has the title message 1131.
uint16_t KDR_TaskMessageId(int code);
enum : uint16_t { KDR_TASKMSG_TITLE = 1131 };

// The members of the task record that hold the duration, the creation
// stamp (seconds) and the time since the start.
uint32_t& KDR_TaskDuration(VELAPI_Task& task);
uint32_t& KDR_TaskCreationStamp(VELAPI_Task& task);
uint32_t& KDR_TaskTimeSinceStart(VELAPI_Task& task);

class KDR_TaskPageBase {
 public:
  KDR_TaskPageBase() = default;
  virtual ~KDR_TaskPageBase();
  KDR_TaskPageBase(const KDR_TaskPageBase&) = delete;
  KDR_TaskPageBase& operator=(const KDR_TaskPageBase&) = delete;

  // Each page's Init overrides this slot and stores the dialog first.
  virtual void SetDialog(KDR_TaskDialog* dialog) { m_dialog = dialog; }
  virtual int OnShow();
  // Non-zero: the page may be left.
  virtual int OnLeave();
  // Widgets into the page's fields; answers 1.
  virtual int ReadFields() = 0;
  // The page's fields into the widgets.
  virtual void FillFields() = 0;

  KDR_TaskDialog* GetDialog() const { return m_dialog; }

 protected:
  KDR_TaskDialog* m_dialog = nullptr;
};

class KDR_TaskDialog {
 public:
  explicit KDR_TaskDialog(KDR_Database* database);

  // Mode 0: the record is cleared and made the acting agenda's new task
  // with the start and due given (UTC minutes, 0 for now). Modes 1 and 2:
  // the record is read again by its id, with its comment. Answers 1.
  virtual int Init(int32_t mode, VELAPI_Task* task, uint32_t start, uint32_t due);
  // Every data view hears of the changed task.
  virtual void NotifyChanges();
  virtual ~KDR_TaskDialog();
  KDR_TaskDialog(const KDR_TaskDialog&) = delete;
  KDR_TaskDialog& operator=(const KDR_TaskDialog&) = delete;

  // Codes 0 and 1 answer 1 for Yes, 0 for No; the others 0.
  virtual int ShowMessage(int code) = 0;
  virtual void GetTitle(KDR_String& title) = 0;
  virtual void SetTitle(const KDR_String& title) = 0;
  virtual void SetCreationLabel(const KDR_String& text) = 0;
  virtual int PageShown(KDR_TaskPageBase* page);
  virtual int PageLeaving(KDR_TaskPageBase* page);
  virtual void SetDetailsPage(KDR_TaskPageDetails* page);
  virtual void SetRemindersVisited(uint32_t flag);
  virtual KDR_Attachment* GetAttachment() = 0;
  virtual void FocusTitle() = 0;
  // The OK step, after the current page stored its fields.
  virtual void Save();

  VELAPI_Task* GetTask() const { return m_task; }
  int32_t GetMode() const { return m_mode; }
  KDR_Database* GetDatabase() const { return m_database; }
  void GetComments(KDR_String& text) const { text = m_comments; }
  const KDR_String& GetCreationLine() const { return m_creationLine; }
  uint32_t GetRemindersVisited() const { return m_remindersVisited; }
  KDR_TaskPageDetails* GetDetailsPage() const { return m_detailsPage; }
  // The creation line and the title for the mode, then the focus.
  void FillHeader();

 private:
  void ClearPastReminders();
  void ApplyReminderDefaults();
  void SaveDetails(bool created);

  KDR_TaskPageDetails* m_detailsPage = nullptr;
  uint32_t m_remindersVisited = 0;
  KDR_Database* m_database;
  int32_t m_mode = 0;
  VELAPI_Task* m_task = nullptr;
  KDR_String m_comments;
  KDR_Attachment* m_attachment = nullptr;
  KDR_String m_creationLine;
  // Set once Save created the task: a retried OK does not create it again.
  bool m_created = false;
};

#endif
