// CTaskPageReminders: the Reminders page of the task dialog on Motif, over
// KDR_TaskPReminders: the due reminder panel `rem_due` ("Reminder for Due
// Time", "before due time") above the start reminder panel `rem_start`
// ("Reminder for Start Time", "before start time"), in the form
// `tab_reminders`. A panel is disabled while the task has no such time.
#ifndef QV_EDITORS_CTASKPAGEREMINDERS_H
#define QV_EDITORS_CTASKPAGEREMINDERS_H

#include <X11/Intrinsic.h>

#include "editors/core/KDR_TaskPReminders.h"
#include "platform/bx/bx.h"

class CReminder;

class CTaskPageReminders : public BxUIComponent, public KDR_TaskPReminders {
 public:
  explicit CTaskPageReminders(const char* name);
  ~CTaskPageReminders() override;
  const char* className() override { return "CTaskPageReminders"; }
  virtual void create(Widget parent);

  int ReadFields() override;
  void FillFields() override;
  void FocusDueCount() override;
  void FocusStartCount() override;
  // The width the page needs for its wider row, with its margins.
  Dimension NeededWidth() const;

  CReminder* GetStartPanel() const { return rem_start; }
  CReminder* GetDuePanel() const { return rem_due; }

 private:
  CReminder* rem_due = nullptr;
  CReminder* rem_start = nullptr;
};

#endif
