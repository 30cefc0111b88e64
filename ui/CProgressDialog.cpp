// The progress dialog and the runs of KDR_ProgressDlog through it.
#include "ui/CProgressDialog.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <new>

#include "platform/grid/XmLProgress.h"
#include "ui/CAlert.h"
#include "ui/CUtils.h"
#include "ui/CWindowCore.h"
#include "ui/ProgressBars.h"

namespace {
constexpr uint16_t kMsgCancel = 4141;

// Wakes the modal loop: the toolkit does not return from an event wait
// because a work procedure ended the job.
void Wake(XtPointer, XtIntervalId*) {}
}  // namespace

// The form is built unmanaged in the shell that CDialog provides. No step of the job runs yet:
// stepping starts only when the form is mapped, so total, texts and position can still be set
// first.
CProgressDialog::CProgressDialog(Widget parent)
    : BxUIComponent("CProgressDialog"), CDialog("CProgressDialog", parent, true) {
  create(m_shell);
  RemoveWindowManagerClose(m_shell);
}

// The work procedure carries this object's address as client data, so it must be gone before the
// object is.
CProgressDialog::~CProgressDialog() { RemoveWorkProc(); }

void CProgressDialog::create(Widget parent) {
  setDefaultResources(parent);
  // With XmNautoUnmanage left on, Motif would take the form down at the press of Cancel, before
  // the question is answered.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNresizePolicy, XmRESIZE_GROW,
                            XmNnoResize, True, XmNautoUnmanage, False, XmNwidth, 400, nullptr);
  _w = m_form;
  installDestroyHandler();
  XmString empty = XmStringCreateLocalized(const_cast<char*>(""));
  data_caption = XtVaCreateManagedWidget(
      "data_caption", xmLabelWidgetClass, m_form, XmNlabelString, empty, XmNalignment,
      XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 18, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 19, nullptr);
  // The label holds its own copy of the string by now.
  XmStringFree(empty);
  frame = XtVaCreateManagedWidget(
      "frame", xmFrameWidgetClass, m_form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
      data_caption, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 18,
      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 19, nullptr);
  Progress = CreateProgressBar(frame, "Progress", nullptr, 0);
  XtManageChild(Progress);
  // The positions are hundredths of the form's width: at 400 wide the button runs from 144 to 252.
  btn_cancel = XtVaCreateManagedWidget(
      "btn_cancel", xmPushButtonWidgetClass, m_form, XmNheight, 30, XmNrecomputeSize, False,
      XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame, XmNtopOffset, 10,
      XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, XmNleftAttachment,
      XmATTACH_POSITION, XmNleftPosition, 36, XmNrightAttachment, XmATTACH_POSITION,
      XmNrightPosition, 63, nullptr);
  ::SetLabelString(btn_cancel, KDR_String().LoadString(kMsgCancel));
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCallback, this);
  // As the form's cancel button it is also activated by the Escape key, so both ways lead to
  // OnCancel.
  XtVaSetValues(m_form, XmNcancelButton, btn_cancel, nullptr);
  XtAddCallback(m_form, XmNmapCallback, MapCallback, this);
}

void CProgressDialog::SetTotal(uint32_t total) {
  // Stored first, because SetProgress reads m_total and not the argument.
  KDR_ProgressDlog::SetTotal(total);
  SetProgress();
}

void CProgressDialog::SetPosition(uint32_t position) {
  KDR_ProgressDlog::SetPosition(position);
  SetProgress();
}

void CProgressDialog::SetTitle(const KDR_String& text) {
  KDR_ProgressDlog::SetTitle(text);
  SetShellTitle(m_shell, m_title);
}

void CProgressDialog::SetCaption(const KDR_String& text) {
  KDR_ProgressDlog::SetCaption(text);
  ::SetLabelString(data_caption, m_caption);
}

void CProgressDialog::SetButtonLabel(const KDR_String& text) {
  KDR_ProgressDlog::SetButtonLabel(text);
  ::SetLabelString(btn_cancel, m_buttonLabel);
}

// The maximum is set before the value so that the value is placed on the right scale. A position
// of 0 leaves the bar's value as it stands.
void CProgressDialog::SetProgress() {
  XtVaSetValues(Progress, xml::res::completeValue, ProgressBarMaximum(m_total), nullptr);
  if (m_position != 0)
    XtVaSetValues(Progress, xml::res::value, ProgressBarValue(m_position), nullptr);
}

bool CProgressDialog::WorkStep() {
  // Answering false keeps the procedure installed while the question's own loop runs, so after a
  // No it is enough to clear m_inCancel for the steps to go on.
  if (m_inCancel != 0) return false;
  int answer = 0;
  try {
    answer = DoStep();
  } catch (...) {
    // A failure must not unwind through the toolkit: the loop ends and
    // Run throws it on once the dialog is gone.
    m_failure = std::current_exception();
    // The toolkit drops a procedure that returns True. The id is forgotten here so that
    // RemoveWorkProc does not remove it a second time.
    m_workProc = 0;
    Finish(kResultCancelled);
    return true;
  }
  // Answers 1 and 2 both end the job with kResultFinished, and Run then looks at m_cancelled as
  // well. Any other answer, such as 0, asks for another call.
  if (answer != 1 && answer != 2) return false;
  m_workProc = 0;
  Finish(kResultFinished);
  return true;
}

// A press is ignored while the question is up or once a result is set. After a Yes m_inCancel
// stays 1, so no later call can step or ask again.
void CProgressDialog::OnCancel() {
  if (m_inCancel != 0 || m_result != 0) return;
  m_inCancel = 1;
  if (AskCancel()) {
    RemoveWorkProc();
    SetResult(kResultCancelled);
    return;
  }
  m_inCancel = 0;
}

// Hands the failure over and clears it; the caller's pointer keeps the exception alive after the
// dialog is deleted.
std::exception_ptr CProgressDialog::TakeFailure() {
  std::exception_ptr failure = m_failure;
  m_failure = nullptr;
  return failure;
}

void CProgressDialog::RemoveWorkProc() {
  if (m_workProc == 0) return;
  XtRemoveWorkProc(m_workProc);
  m_workProc = 0;
}

// Ends the job from inside the work procedure. The time-out of 0 is due at once and gives the
// waiting loop an event to return from, so that it sees the result.
void CProgressDialog::Finish(int result) {
  unmanage();
  SetResult(result);
  XtAppAddTimeOut(XtWidgetToApplicationContext(m_shell), 0, Wake, nullptr);
}

Boolean CProgressDialog::WorkProc(XtPointer clientData) {
  return static_cast<CProgressDialog*>(clientData)->WorkStep() ? True : False;
}

void CProgressDialog::MapCallback(Widget w, XtPointer clientData, XtPointer) {
  CProgressDialog* dialog = static_cast<CProgressDialog*>(clientData);
  // A form can be mapped more than once. Without this test a second procedure would step the same
  // job, or a finished job would start again.
  if (dialog->m_workProc != 0 || dialog->m_result != 0) return;
  dialog->m_workProc = XtAppAddWorkProc(XtWidgetToApplicationContext(w), WorkProc, dialog);
}

void CProgressDialog::CancelCallback(Widget, XtPointer clientData, XtPointer) {
  static_cast<CProgressDialog*>(clientData)->OnCancel();
}

// --- KDR_ProgressDlog's runs -------------------------------------------------------------

bool CProgressDialog::Run() {
  CProgressDialog* dialog = this;
  int result = dialog->RunModal(dialog);
  // This object is part of the dialog: read what is needed before it goes.
  bool finished = result == CProgressDialog::kResultFinished && m_cancelled == 0;
  // Taken before the delete, which would destroy m_failure with the dialog.
  std::exception_ptr failure = dialog->TakeFailure();
  // The dialog is this object, so from here on only locals may be used, and the object must have
  // come from new.
  delete dialog;
  if (failure) std::rethrow_exception(failure);
  return finished;
}

bool CProgressDialog::ConfirmCancel() {
  // Kind 3 is the Yes/No question over the active window; it answers 1
  // for No or a closed box.
  return ShowMessageBox(3, m_question, static_cast<uint16_t>(0)) == 0;
}

// Blocks until the job ends. False means that it was cancelled or that no dialog could be
// allocated; a failure thrown by a step reaches the caller as an exception.
bool KDR_ProgressDlog::RunProgressDialog(KDR_ProgressStep step, uintptr_t argument,
                                         const KDR_String& title, const KDR_String& caption,
                                         const KDR_String& question, uint32_t total,
                                         uint32_t position) {
  KDR_ProgressDlog* progress = CreateProgressDialog();
  if (progress == nullptr) return false;
  // Setup must come before Run, since the first step can be called as soon as the form is mapped.
  // Run deletes the object, so the pointer is dead after it.
  progress->Setup(step, argument, title, caption, question, total, position);
  return progress->Run();
}

KDR_ProgressDlog* KDR_ProgressDlog::CreateProgressDialog() {
  CProgressDialog* dialog = new (std::nothrow) CProgressDialog(CWindowCore::GetActiveShell());
  return dialog;
}
