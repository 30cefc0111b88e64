// CTaskDialog: the modal New, Edit and View Task dialog: the title field
// `edit_description` (label `s_description`) and the creation line
// `data_creationDate` above the tab stack `tabStack` with the pages
// `tab_general`, `tab_details` and `tab_reminders` (not shown in view
// mode), and the buttons `btn_ok`, `btn_cancel`, `btn_help` below.
// The dialog always opens on General. A page that refuses to be left keeps
// its tab and keeps OK from going on.
//
// OK stores the shown page, saves and tells the views, and ends the modal
// run with 2; Cancel ends it with 3, the window manager's close with 1. A
// failure of the data layer during OK is reported; the dialog stays open
// with everything typed, and OK may be pressed again or Cancel.
//
// EditTaskModal opens the dialog: mode 0 a new task (start and due in UTC
// minutes, 0 for now), 1 edit and 2 view the stored task `id`. It answers
// true when the user ended with OK; `id` then holds the task's id (a new
// task's), and the null id after a cancelled new task. A stored task that
// cannot be read is reported and the dialog is not shown (false).
#ifndef QV_EDITORS_CTASKDIALOG_H
#define QV_EDITORS_CTASKDIALOG_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "editors/core/KDR_TaskDialog.h"
#include "lib/api/velapi_ids.h"
#include "platform/bx/bx.h"
#include "ui/CTabDialog.h"

class CAttachment;
class CTaskPageDetails;
class CTaskPageGeneral;
class CTaskPageReminders;
class CTextField;

class CTaskDialog : public BxUIComponent, public CTabDialog, public KDR_TaskDialog {
 public:
  CTaskDialog(const char* name, Widget parent);
  ~CTaskDialog() override;
  const char* className() override { return "CTaskDialog"; }
  virtual void Create(Widget parent);

  // The help topic (a message id) of a tab (0 General, 1 Details,
  // 2 Reminders) in a mode.
  static uint16_t HelpTopic(int tab, int32_t mode);

  virtual void OnHelp();
  virtual void OnCancel();
  virtual void OnOk();
  virtual void OnTabStackSelected(XtPointer callData);

  // CTabDialog
  void OnBeforePopup() override;
  bool CanLeaveTab(Widget tab) override;
  void OnTabSelected(Widget tab) override;

  // KDR_TaskDialog
  int Init(int32_t mode, VELAPI_Task* task, uint32_t start, uint32_t due) override;
  int ShowMessage(int code) override;
  void GetTitle(KDR_String& title) override;
  void SetTitle(const KDR_String& title) override;
  void SetCreationLabel(const KDR_String& text) override;
  KDR_Attachment* GetAttachment() override;
  void FocusTitle() override;

  CTaskPageGeneral* GetGeneralPage() const { return m_general; }
  CTaskPageDetails* GetDetailsPageComponent() const { return m_details; }
  CTaskPageReminders* GetRemindersPage() const { return m_reminders; }
  CTextField* GetTitleField() const { return m_title; }
  Widget GetTabStack() const { return m_tabStack; }
  Widget GetOkButton() const { return btn_ok; }
  Widget GetCancelButton() const { return btn_cancel; }
  Widget GetHelpButton() const { return btn_help; }
  Widget GetCreationLabel() const { return data_creationDate; }

  // A test may watch the dialog: called once it is initialised, before
  // its modal run starts.
  static void (*s_onCreated)(CTaskDialog* dialog);

 private:
  void SetDialogTitle();
  // The page logic of a tab widget, or null.
  KDR_TaskPageBase* PageForTab(Widget tab);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void TabCB(Widget, XtPointer, XtPointer);

  CTaskPageGeneral* m_general = nullptr;
  CTaskPageDetails* m_details = nullptr;
  CTaskPageReminders* m_reminders = nullptr;
  CTextField* m_title = nullptr;
  Widget m_form = nullptr;
  Widget btn_help = nullptr, btn_cancel = nullptr, btn_ok = nullptr;
  Widget m_tabStack = nullptr;
  Widget data_creationDate = nullptr;
  Widget s_description = nullptr;
  CAttachment* m_attachment = nullptr;
  bool m_closing = false;
};

bool EditTaskModal(Widget parent, int32_t mode, VELAPI_xTaskId& id, uint32_t start,
                   uint32_t due);

#endif
