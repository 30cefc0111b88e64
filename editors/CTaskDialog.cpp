// The task dialog on Motif and its modal entry.
#include "editors/CTaskDialog.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <memory>
#include <new>

#include "app/CHelp.h"
#include "controls/CAttachment.h"
#include "controls/CTextField.h"
#include "data/KDR_Database.h"
#include "editors/CTaskPageDetails.h"
#include "editors/CTaskPageGeneral.h"
#include "editors/CTaskPageReminders.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_ids.h"
#include "platform/epak/epak.h"
#include "ui/CAlert.h"
#include "ui/CUtils.h"

namespace {
// Indexed by mode. SetDialogTitle falls back to the first entry for a mode outside 0 to 2, so that
// check must follow any change of the array's length.
constexpr uint16_t kShellTitles[3] = {22319, 22320, 22321};  // New, Edit, View Task
constexpr int kTitleColumns = 77;
constexpr int kTitleLength = 128;

// Help topics by tab (General, Details, Reminders) and mode.
constexpr uint16_t kHelpTopics[3][3] = {
    {10222, 10225, 10233},
    {10221, 10224, 10232},
    {10223, 10230, 10234},
};

// Reports a caught failure: a service failure with its module, label and
// code; the other kinds end the operation quietly.
void ReportFailure(int kind) {
  // The module, line and code are static members of KDR_Except, so they describe a single failure
  // at a time. They have to be read in the catch block, before other work can raise the next one.
  if (kind == KDR_EXCEPT_SERVICE)
    ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
}
}  // namespace

// Null unless set. EditTaskModal calls it between a successful Init and RunModal, so the callee
// sees a filled dialog that is not yet running.
void (*CTaskDialog::s_onCreated)(CTaskDialog* dialog) = nullptr;

// The CTabDialog base is constructed before the body runs, which is why m_shell can be used here.
// The widgets are built at once, but they hold no task until Init is called.
CTaskDialog::CTaskDialog(const char* name, Widget parent)
    : BxUIComponent(name),
      CTabDialog(name, parent),
      KDR_TaskDialog(KDR_Database::GetDatabase()),
      m_attachment(new CAttachment()) {
  Create(m_shell);
  m_attachment->SetParentWidget(m_shell);
}

CTaskDialog::~CTaskDialog() {
  // Taking the pages away makes the tab stack report new selections: no
  // page logic hears of them any more.
  m_closing = true;
  // From here on the page pointers go stale one after another. TabCB tests m_closing before
  // anything can compare a tab with them, so the flag has to be set before the first delete.
  delete m_general;
  delete m_details;
  delete m_reminders;
  delete m_title;
  delete m_attachment;
}

// Answers 0 for a tab or mode outside the table. For example, tab 2 in mode 1 gives 10232, the
// Reminders topic while editing.
uint16_t CTaskDialog::HelpTopic(int tab, int32_t mode) {
  if (tab < 0 || tab > 2 || mode < 0 || mode > 2) return 0;
  return kHelpTopics[tab][mode];
}

// Builds from the outside in. The creation line and the buttons come before the tab stack because
// it is attached to both, and the pages come after it because they are its children.
void CTaskDialog::Create(Widget parent) {
  // The class lines name the shell first ("<class>.<form>.dialogTitle").
  setDefaultResources(XtParent(parent), XtName(parent));
  // The form is created unmanaged. With XmNautoUnmanage left on, Motif would take the form down as
  // soon as a button in it is activated, even when OnOk refuses to finish. The fraction base of
  // 100 makes the button positions percentages.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNwidth, 580, XmNresizePolicy,
                            XmRESIZE_GROW, XmNautoUnmanage, False, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True,
                            XmNfractionBase, 100, nullptr);
  _w = m_form;
  installDestroyHandler();
  // The help key reaches the same handler as btn_help.
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);

  s_description = XtVaCreateManagedWidget("s_description", xmLabelWidgetClass, m_form,
                                          XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 14,
                                          XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                                          nullptr);
  m_title = new CTextField("edit_description");
  m_title->create(m_form);
  m_title->SetColumns(kTitleColumns);
  m_title->SetMaxLength(kTitleLength);
  XtVaSetValues(m_title->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, s_description,
                XmNleftOffset, 6, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                nullptr);
  m_title->manage();
  data_creationDate = XtVaCreateManagedWidget(
      "data_creationDate", xmLabelWidgetClass, m_form, XmNalignment, XmALIGNMENT_BEGINNING,
      XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m_title->baseWidget(), XmNtopOffset, 6,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 10, nullptr);

  // `left` is a percentage of the form's width. At 580 pixels, 17, 41 and 65 put the left edges
  // near 98, 237 and 377, so the 100-pixel buttons stand about 39 apart with roughly equal margins
  // outside.
  auto button = [&](const char* name, int left) {
    return XtVaCreateManagedWidget(
        name, xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30, XmNmultiClick,
        XmMULTICLICK_DISCARD, XmNrecomputeSize, False, XmNnavigationType, XmTAB_GROUP,
        XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 8, XmNleftAttachment,
        XmATTACH_POSITION, XmNleftPosition, left, nullptr);
  };
  btn_ok = button("btn_ok", 17);
  btn_cancel = button("btn_cancel", 41);
  btn_help = button("btn_help", 65);

  Arg args[6];
  Cardinal n = 0;
  // The increment stays outside the macro because XtSetArg evaluates its first argument twice. The
  // array has room for six entries.
  XtSetArg(args[n], XmNmarginWidth, 0), ++n;
  XtSetArg(args[n], XmNmarginHeight, 0), ++n;
  XtSetArg(args[n], const_cast<char*>("tabOffset"), 5), ++n;
  XtSetArg(args[n], const_cast<char*>("tabStyle"), xi::TabsBeveled), ++n;
  m_tabStack = XiCreateTabStack(m_form, "tabStack", args, n);
  XtVaSetValues(m_tabStack, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, data_creationDate,
                XmNtopOffset, 6, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 8, XmNbottomAttachment,
                XmATTACH_WIDGET, XmNbottomWidget, btn_ok, XmNbottomOffset, 10, nullptr);
  // Each page's base widget doubles as the identity of its tab: PageForTab compares the selected
  // widget with these three.
  m_general = new CTaskPageGeneral("tab_general");
  m_general->create(m_tabStack);
  m_general->manage();
  m_details = new CTaskPageDetails("tab_details");
  m_details->create(m_tabStack);
  m_details->manage();
  m_reminders = new CTaskPageReminders("tab_reminders");
  m_reminders->create(m_tabStack);
  m_reminders->manage();
  XtManageChild(m_tabStack);
  // As wide as the Reminders rows need in the fonts of the day, the tab
  // stack's sides with it.
  const Dimension rows = m_reminders->NeededWidth();
  // The 16 pixels are the tab stack's two side offsets of 8. Rows of 564 pixels just fit the
  // standard 580, while rows of 600 widen the form to 616; it is never made narrower.
  if (rows + 16 > 580) XtVaSetValues(m_form, XmNwidth, static_cast<Dimension>(rows + 16), nullptr);

  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // Added after all three pages exist, so a selection reported while they are being created cannot
  // reach PageForTab with a page pointer still null.
  XtAddCallback(m_tabStack, XmNtabSelectedCallback, TabCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// The base Init goes first, since the title and the pages ask the dialog for its mode. It may
// throw when the task cannot be read, and EditTaskModal catches that. In view mode the Reminders
// page is neither initialised nor managed.
int CTaskDialog::Init(int32_t mode, VELAPI_Task* task, uint32_t start, uint32_t due) {
  KDR_TaskDialog::Init(mode, task, start, due);
  SetDialogTitle();
  m_general->Init(this);
  m_details->Init(this);
  if (mode != KDR_TASK_VIEW) {
    m_reminders->Init(this);
    m_reminders->manage();
  } else {
    m_reminders->unmanage();
  }
  SetInitialTab(m_general->baseWidget());
  return 1;
}

void CTaskDialog::SetDialogTitle() {
  const int32_t mode = GetMode();
  KDR_String title;
  title.LoadString(kShellTitles[mode >= 0 && mode <= 2 ? mode : 0]);
  SetShellTitle(m_shell, title);
  m_title->SetEditable(mode != KDR_TASK_VIEW);
  FillHeader();
}

// Answers null for a widget that is none of the pages. Callers take that as "no page logic to
// ask", not as an error.
KDR_TaskPageBase* CTaskDialog::PageForTab(Widget tab) {
  if (tab == nullptr) return nullptr;
  if (tab == m_general->baseWidget()) return m_general;
  if (tab == m_reminders->baseWidget()) return m_reminders;
  if (tab == m_details->baseWidget()) return m_details;
  return nullptr;
}

// Also used by OnOk for the shown tab, so OK and a tab change pass the same check. A tab without
// page logic can be left freely. Failures are caught here because an exception must not unwind
// through the toolkit's C code that called in.
bool CTaskDialog::CanLeaveTab(Widget tab) {
  KDR_TaskPageBase* page = PageForTab(tab);
  if (page == nullptr) return true;
  try {
    return PageLeaving(page) != 0;
  } catch (int kind) {
    // A failure while checking the page keeps it shown.
    ReportFailure(kind);
    return false;
  }
}

void CTaskDialog::OnTabSelected(Widget tab) {
  if (KDR_TaskPageBase* page = PageForTab(tab)) PageShown(page);
}

void CTaskDialog::OnTabStackSelected(XtPointer callData) { OnTabChanged(callData); }

// The order matters: the page's check comes first, then the save, and the views are told only
// after a save that did not throw. Result 2 is the value EditTaskModal takes as success.
void CTaskDialog::OnOk() {
  if (!CanLeaveTab(GetCurrentTab())) return;
  try {
    Save();
    NotifyChanges();
  } catch (int kind) {
    // Nothing typed is lost: the dialog stays open for another OK or
    // Cancel.
    ReportFailure(kind);
    return;
  }
  SetResult(2);
}

void CTaskDialog::OnCancel() { SetResult(3); }

void CTaskDialog::OnHelp() {
  Widget current = GetCurrentTab();
  // General is the default, so it also serves when the current tab is neither of the other two.
  int tab = 0;
  if (current == m_details->baseWidget()) tab = 1;
  else if (current == m_reminders->baseWidget()) tab = 2;
  ShowHelpForWidget(m_form, HelpTopic(tab, GetMode()));
}

// Puts the focus in the title with its text selected, so typing replaces it straight away.
void CTaskDialog::OnBeforePopup() {
  XmProcessTraversal(m_title->GetTextWidget(), XmTRAVERSE_CURRENT);
  m_title->SelectAll();
}

// Returns 1 only for the two date-order questions, and only when AskQuestion answers 0. A plain
// error returns 0 after it is shown, and a code without a message returns 0 silently.
int CTaskDialog::ShowMessage(int code) {
  const uint16_t message = KDR_TaskMessageId(code);
  if (message == 0) return 0;
  if (code == KDR_TASKMSG_DUE_BEFORE_START || code == KDR_TASKMSG_COMPLETED_BEFORE_START)
    return CAlert::AskQuestion(m_shell, message, KDR_TASKMSG_TITLE, 0) == 0 ? 1 : 0;
  CAlert::ShowError(m_shell, message, KDR_TASKMSG_TITLE);
  return 0;
}

void CTaskDialog::GetTitle(KDR_String& title) { m_title->GetText(title); }

void CTaskDialog::SetTitle(const KDR_String& title) { m_title->SetText(title); }

void CTaskDialog::SetCreationLabel(const KDR_String& text) {
  SetLabelString(data_creationDate, text);
}

KDR_Attachment* CTaskDialog::GetAttachment() { return m_attachment; }

void CTaskDialog::FocusTitle() {
  XmProcessTraversal(m_title->GetTextWidget(), XmTRAVERSE_CURRENT);
  m_title->SelectAll();
}

// The client data must be registered as a CTaskDialog pointer, as Create does. The class has
// several bases, so a pointer to one of them could differ in address and this cast would be wrong.
void CTaskDialog::HelpCB(Widget, XtPointer self, XtPointer) {
  static_cast<CTaskDialog*>(self)->OnHelp();
}

void CTaskDialog::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CTaskDialog*>(self)->OnCancel();
}

void CTaskDialog::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CTaskDialog*>(self)->OnOk();
}

void CTaskDialog::TabCB(Widget, XtPointer self, XtPointer callData) {
  CTaskDialog* dialog = static_cast<CTaskDialog*>(self);
  if (!dialog->m_closing) dialog->OnTabStackSelected(callData);
}

bool EditTaskModal(Widget parent, int32_t mode, VELAPI_xTaskId& id, uint32_t start,
                   uint32_t due) {
  std::unique_ptr<CTaskDialog> dialog(new (std::nothrow) CTaskDialog("CTaskDialog", parent));
  if (!dialog) KDR_Except::MemoryException();
  VELAPI_Task task{};
  // For a new task this is only the starting value; the id handed back to the caller is read from
  // `task` after the run.
  task.xTaskId = id;
  try {
    dialog->Init(mode, &task, start, due);
  } catch (int kind) {
    // A task deleted meanwhile, or a failed read: nothing to show.
    ReportFailure(kind);
    // The caller's id is left untouched, and the unique_ptr deletes the dialog without it having
    // run.
    return false;
  }
  if (CTaskDialog::s_onCreated != nullptr) CTaskDialog::s_onCreated(dialog.get());
  const int result = dialog->RunModal(dialog.get());
  dialog.reset();
  // A new task ended with 3 (Cancel) or 1 (window closed) yields the null id. A cancelled edit
  // keeps its id and differs from OK only in the false return.
  if (mode == KDR_TASK_NEW && result != 2) xTaskIdSetNull(&task.xTaskId);
  id = task.xTaskId;
  return result == 2;
}
