// The upload's two-bar progress window.
#include "ui/CDualProgressWindow.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "data/KDR_Upload.h"
#include "platform/grid/XmLProgress.h"
#include "ui/CAlert.h"
#include "ui/CUtils.h"
#include "ui/CWindowCore.h"
#include "ui/ProgressBars.h"

namespace {
constexpr uint16_t kMsgCancel = 4141;
constexpr uint16_t kTitleBlank = 1131;
constexpr int kDefaultNo = 1;
constexpr int kResultStopped = 3;

// The label starts out empty and gets its text later through SetLabelString. XmNlabelString is
// copied by the widget, so the string made here is freed straight after creation. `y` is the
// offset from the form's top edge: 21 for the upper pair, 98 for the lower.
Widget PairLabel(const char* name, Widget form, int y) {
  XmString empty = XmStringCreateLocalized(const_cast<char*>(""));
  Widget label = XtVaCreateManagedWidget(
      name, xmLabelWidgetClass, form, XmNlabelString, empty, XmNalignment,
      XmALIGNMENT_BEGINNING, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 20, XmNtopAttachment, XmATTACH_FORM,
      XmNtopOffset, y, nullptr);
  XmStringFree(empty);
  return label;
}

// The bar hangs 10 pixels below its label instead of at a fixed height, so it moves down with a
// label that grows taller. The label must therefore exist first.
Widget PairBar(const char* name, Widget form, Widget label) {
  // Exactly as many slots as there are settings below; another XtSetArg needs a larger array.
  Arg args[7];
  Cardinal n = 0;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET);
  ++n;
  XtSetArg(args[n], XmNtopWidget, label);
  ++n;
  XtSetArg(args[n], XmNtopOffset, 10);
  ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
  ++n;
  XtSetArg(args[n], XmNleftOffset, 20);
  ++n;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
  ++n;
  XtSetArg(args[n], XmNrightOffset, 20);
  ++n;
  Widget bar = CreateProgressBar(form, name, args, n);
  XtManageChild(bar);
  return bar;
}
}  // namespace

CDualProgressWindow::CDualProgressWindow(const char* name, Widget parent, uint16_t questionId,
                                         const char* title, KDR_Upload* owner)
    : BxUIComponent(name), CDialog(name, parent, true), m_owner(owner) {
  // The widgets must exist before SetTexts and the callbacks can use them, and `m_shell` comes
  // from the CDialog base, which is built before this body runs.
  create(m_shell);
  // The window manager's close goes to the Cancel handler alone. Sent to
  // the application as a close of this shell, it would also close every
  // box standing over the window, among them a cancel question still
  // waiting for its answer.
  XtVaSetValues(m_shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  Atom deleteWindow = XInternAtom(XtDisplay(m_shell), "WM_DELETE_WINDOW", False);
  // Motif finds the callback to remove by procedure and client data together. With two base
  // classes the CWindowCore part can lie at another address than `this`, hence the cast.
  XmRemoveWMProtocolCallback(m_shell, deleteWindow, DeleteWindowCallback,
                             static_cast<CWindowCore*>(this));
  XmAddWMProtocolCallback(m_shell, deleteWindow, CloseCallback, this);
  SetTexts(title, questionId);
}

CDualProgressWindow::~CDualProgressWindow() {
  // A window deleted while still shown gives back the modal loop that Show counted. After Hide the
  // flag is false, so the loop is not ended twice.
  if (m_shown) CWindowCore::EndModalLoop();
  // The shell may outlive this object (its destruction deferred inside a
  // callback): its close must not call back here.
  if (m_shell != nullptr) {
    Atom deleteWindow = XInternAtom(XtDisplay(m_shell), "WM_DELETE_WINDOW", False);
    XmRemoveWMProtocolCallback(m_shell, deleteWindow, CloseCallback, this);
  }
}

void CDualProgressWindow::create(Widget parent) {
  setDefaultResources(parent);
  // The form is created unmanaged and appears only when Show manages it. XmNautoUnmanage is off
  // because a bulletin board otherwise unmanages itself when one of its buttons is pressed, and
  // Cancel would take the form away while its question is still open.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNwidth, 404, XmNheight, 220,
                            XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True,
                            XmNautoUnmanage, False, nullptr);
  _w = m_form;
  installDestroyHandler();
  // Each label carries the name of the other pair.
  data_current = PairLabel("data_current", m_form, 21);
  TotalProgress = PairBar("TotalProgress", m_form, data_current);
  data_total = PairLabel("data_total", m_form, 98);
  CurrentProgress = PairBar("CurrentProgress", m_form, data_total);
  // XmNrecomputeSize is off so that the button keeps its 100 x 30 size whatever the length of the
  // loaded label. It ends at 180 + 30 = 210, which leaves 10 pixels of the form's 220 below it.
  btn_cancel = XtVaCreateManagedWidget(
      "btn_cancel", xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30,
      XmNrecomputeSize, False, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 154,
      XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 180, nullptr);
  ::SetLabelString(btn_cancel, KDR_String().LoadString(kMsgCancel));
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCallback, this);
  // This makes the Escape key activate the button, and so run CancelCallback too.
  XtVaSetValues(m_form, XmNcancelButton, btn_cancel, nullptr);
}

void CDualProgressWindow::SetTexts(const char* title, uint16_t questionId) {
  // A null title leaves the present one standing, while the question is replaced in either case.
  if (title != nullptr) SetShellTitle(m_shell, KDR_String(title));
  m_question = questionId;
}

void CDualProgressWindow::Show() {
  manage();
  XtPopup(m_shell, XtGrabExclusive);
  // The flag keeps the count balanced: a second Show without a Hide between them begins no second
  // loop, and a Hide without a Show ends none.
  if (!m_shown) CWindowCore::BeginModalLoop();
  m_shown = true;
}

void CDualProgressWindow::Hide() {
  if (m_shown) CWindowCore::EndModalLoop();
  m_shown = false;
  XtPopdown(m_shell);
  unmanage();
}

void CDualProgressWindow::SetProgress(uint32_t totalValue, uint32_t totalMaximum,
                                      const char* totalText, uint32_t currentValue,
                                      uint32_t currentMaximum, const char* currentText) {
  XtVaSetValues(TotalProgress, xml::res::completeValue, ProgressBarMaximum(totalMaximum),
                xml::res::value, ProgressBarValue(totalValue), nullptr);
  if (totalText != nullptr) ::SetLabelString(data_current, KDR_String(totalText));
  XtVaSetValues(CurrentProgress, xml::res::completeValue, ProgressBarMaximum(currentMaximum),
                xml::res::value, ProgressBarValue(currentValue), nullptr);
  if (currentText != nullptr) ::SetLabelString(data_total, KDR_String(currentText));
  // XSync waits until the server has handled the drawing requests; False keeps the events already
  // queued, so the loop below can deal with them.
  XSync(XtDisplay(m_shell), False);
  // Timers and other input sources are served here besides X events. A Cancel click may be among
  // them, so OnCancel, question included, can run before SetProgress returns, and the caller
  // should look at its cancelled state afterwards.
  XtAppContext app = XtWidgetToApplicationContext(m_shell);
  while (XtAppPending(app) != 0) XtAppProcessEvent(app, XtIMAll);
}

void CDualProgressWindow::SetBar(Widget bar, Widget label, uint32_t maximum, uint32_t value,
                                 const char* text) {
  // The new maximum and the value 0 go in together, so a value left from the previous run is never
  // set against a smaller maximum. After 80 of 100, a call with maximum 20 and value 5 sets 0 of
  // 20, then 5 of 20. Unlike SetProgress, this processes no events.
  XtVaSetValues(bar, xml::res::completeValue, ProgressBarMaximum(maximum), xml::res::value, 0,
                nullptr);
  if (value != 0) XtVaSetValues(bar, xml::res::value, ProgressBarValue(value), nullptr);
  if (text != nullptr) ::SetLabelString(label, KDR_String(text));
}

void CDualProgressWindow::SetTotal(uint32_t, uint32_t maximum, uint32_t value, const char* text) {
  SetBar(TotalProgress, data_current, maximum, value, text);
}

void CDualProgressWindow::SetCurrent(uint32_t, uint32_t maximum, uint32_t value,
                                     const char* text) {
  SetBar(CurrentProgress, data_total, maximum, value, text);
}

void CDualProgressWindow::OnCancel() {
  // Asked on every call: a close that comes while the question is up asks
  // again over it, and each question keeps its own answer.
  bool stop = CAlert::AskQuestion(m_shell, m_question, kTitleBlank, kDefaultNo, false) == 0;
  // Only answer 0 (Yes) goes on; anything else leaves the window and its owner as they were. The
  // owner is read after the question returns, so the window must live until then.
  if (!stop) return;
  if (m_owner != nullptr)
    m_owner->SetCancelled(true);
  else
    SetResult(kResultStopped);
}

CDualProgressWindow* CDualProgressWindow::Run(Widget parent, uint16_t questionId,
                                              const char* title) {
  CDualProgressWindow* window =
      new CDualProgressWindow("CDualProgressWindow", parent, questionId, title, nullptr);
  // With no owner, a confirmed Cancel reaches SetResult, so the result is then kResultStopped (3).
  // The window is returned still alive.
  window->RunModal(window);
  return window;
}

void CDualProgressWindow::CancelCallback(Widget, XtPointer clientData, XtPointer) {
  // The client data must be the pointer registered as CDualProgressWindow*; a pointer to one of
  // the bases would be cast to a wrong address.
  static_cast<CDualProgressWindow*>(clientData)->OnCancel();
}

void CDualProgressWindow::CloseCallback(Widget, XtPointer clientData, XtPointer) {
  static_cast<CDualProgressWindow*>(clientData)->OnCancel();
}
