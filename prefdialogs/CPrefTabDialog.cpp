// The common part of the preference tab dialogs.
#include "prefdialogs/CPrefTabDialog.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include "app/CHelp.h"
#include "platform/epak/epak.h"
#include "prefdialogs/PrefDialogSupport.h"

// Builds the frame that the preference tab dialogs share and routes its button, help and tab
// callbacks to virtual methods. A derived dialog calls BuildFrame first and then creates its pages
// into tabStack. OK passes through CanLeaveTab, ApplyWorkingCopy and AfterApply before the result
// is set, and each of the first two can keep the dialog open. StopTabReports has to run before the
// pages are deleted.
CPrefTabDialog::CPrefTabDialog(const char* name, Widget parent)
    : BxUIComponent(name), CTabDialog(name, parent) {}

CPrefTabDialog::~CPrefTabDialog() = default;

void CPrefTabDialog::BuildFrame(Widget shell, int width, int height, bool uniformTabs,
                                const char* stackName) {
  setDefaultResources(XtParent(shell), XtName(shell));
  // With autoUnmanage on, Motif would take the form down after a button press; off, the dialog can
  // stay up when OK is refused.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, shell, XmNautoUnmanage, False,
                            XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNwidth, width,
                            XmNheight, height, XmNresizePolicy, XmRESIZE_GROW, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  // The buttons come before the tab stack, whose bottom edge is attached to btn_ok.
  btn_help = prefdlg::BottomButton(m_form, "btn_help", 70, 90);
  btn_cancel = prefdlg::BottomButton(m_form, "btn_cancel", 40, 60);
  btn_ok = prefdlg::BottomButton(m_form, "btn_ok", 10, 30);
  Arg args[12];
  Cardinal n = 0;
  // The count is raised outside XtSetArg, because the macro evaluates its first argument twice.
  XtSetArg(args[n], const_cast<char*>("uniformTabSize"), uniformTabs ? True : False), ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNtopOffset, 5), ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNleftOffset, 5), ++n;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNrightOffset, 5), ++n;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_WIDGET), ++n;
  XtSetArg(args[n], XmNbottomWidget, btn_ok), ++n;
  XtSetArg(args[n], XmNbottomOffset, 20), ++n;
  tabStack = XiCreateTabStack(m_form, stackName, args, n);
  XtManageChild(tabStack);
  // The pointer travels as void*, so it is converted to the CTabDialog base here. StopTabReports
  // has to pass the same procedure and the same pointer, or Xt finds no callback to remove.
  XtAddCallback(tabStack, "tabSelectedCallback", CTabDialog::TabChangedCallback,
                static_cast<CTabDialog*>(this));
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

void CPrefTabDialog::StopTabReports() {
  if (tabStack != nullptr)
    XtRemoveCallback(tabStack, "tabSelectedCallback", CTabDialog::TabChangedCallback,
                     static_cast<CTabDialog*>(this));
  // With no current tab, OnOkButton skips CanLeaveTab and OnHelp finds no topic.
  m_currentTab = nullptr;
}

// The form is left unmanaged; the page manages it once its children are made.
Widget MakePageForm(const char* name, Widget tabStack) {
  return XtVaCreateWidget(name, xmFormWidgetClass, tabStack, nullptr);
}

// Only the current tab is asked to store. A failure thrown as int is reported and leaves the
// result unset; AfterApply therefore runs only after a successful apply, and result 2 stands for
// OK.
void CPrefTabDialog::OnOkButton() {
  if (m_currentTab != nullptr && !CanLeaveTab(m_currentTab)) return;
  try {
    ApplyWorkingCopy();
  } catch (int kind) {
    prefdlg::ReportFailure(kind);
    return;
  }
  AfterApply();
  SetResult(2);
}

// Without a current tab, or with topic 0, nothing is shown.
void CPrefTabDialog::OnHelp() {
  uint16_t topic = m_currentTab != nullptr ? HelpTopic(m_currentTab) : 0;
  if (topic != 0) ShowHelpForWidget(m_form, topic);
}

void CPrefTabDialog::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CPrefTabDialog*>(self)->OnOkButton();
}
void CPrefTabDialog::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CPrefTabDialog*>(self)->OnCancel();
}
void CPrefTabDialog::HelpCB(Widget, XtPointer self, XtPointer) {
  static_cast<CPrefTabDialog*>(self)->OnHelp();
}
