// The password verify prompt.
#include "app/CVerifyPasswd.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "controls/CPasswordField.h"

namespace {
constexpr uint16_t kHelpTopic = 10175;
constexpr int kMaxPasswordLength = 15;
}  // namespace

// The local static is built at the first call, so the hook can be set at any point of start-up.
// Callers assign through the returned reference, and assigning an empty function switches help off
// again.
std::function<void(Widget w, uint16_t topic)>& SessionHelpHook() {
  static std::function<void(Widget, uint16_t)> hook;
  return hook;
}

// The test comes first because calling an empty std::function throws std::bad_function_call.
void ShowSessionHelp(Widget w, uint16_t topic) {
  if (SessionHelpHook()) SessionHelpHook()(w, topic);
}

void (*CPasswordVerify::s_onCreated)(CPasswordVerify* prompt) = nullptr;

// The bases are complete before the body runs, so m_shell can serve as the parent here. A virtual
// call in a constructor reaches this class's create, even when a subclass overrides it.
CPasswordVerify::CPasswordVerify(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, false) {
  create(m_shell);
}

CPasswordVerify::~CPasswordVerify() {
  // The form first, in one piece; the field's widget goes with it.
  destroyWidget();
  delete m_password;
}

// Builds the label and both buttons before the password field, because the field's attachments
// name them as neighbours.
void CPasswordVerify::create(Widget parent) {
  // The class lines name the shell first ("<class>.<form>.dialogTitle").
  setDefaultResources(XtParent(parent), XtName(parent));
  // The form is created unmanaged, so its children can be added before it is shown. With
  // XmNautoUnmanage off, a button press does not take the form down by itself; the result set by
  // OnOK or OnCancel decides.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                            XmNautoUnmanage, False, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCallback, this);

  s_verify_password = XtVaCreateManagedWidget(
      "s_verify_password", xmLabelWidgetClass, m_form, XmNalignment, XmALIGNMENT_BEGINNING,
      XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);

  btn_ok = XtVaCreateManagedWidget(
      "btn_ok", xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30, XmNx, 10,
      XmNrecomputeSize, False, XmNmultiClick, XmMULTICLICK_DISCARD, XmNnavigationType,
      XmTAB_GROUP, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 11, nullptr);
  btn_cancel = XtVaCreateManagedWidget(
      "btn_cancel", xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30, XmNx, 319,
      XmNy, 82, XmNrecomputeSize, False, XmNmultiClick, XmMULTICLICK_DISCARD,
      XmNnavigationType, XmTAB_GROUP, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 319,
      XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 11, nullptr);

  m_password = new CPasswordField("password");
  m_password->create(m_form);
  m_password->SetColumns(40);
  m_password->SetMaxLength(kMaxPasswordLength);
  Widget text = m_password->GetTextWidget();
  // Stretches the field between the label above and the OK button below, with its left edge on the
  // label's.
  XtVaSetValues(text, XmNheight, 36, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                s_verify_password, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                s_verify_password, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok,
                XmNbottomOffset, 19, nullptr);
  m_password->manage();

  XtAddCallback(btn_ok, XmNactivateCallback, OkCallback, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCallback, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel,
                XmNinitialFocus, text, nullptr);
}

// The text is fetched before the delete because it lives in the prompt's field. Only result 2
// counts as OK: a Cancel gives 3, so the answer stays 0 and `password` is not touched.
int CPasswordVerify::Run(Widget parent, KDR_String& password) {
  CPasswordVerify* prompt = new CPasswordVerify("CPasswordVerify", parent);
  if (s_onCreated != nullptr) s_onCreated(prompt);
  int result = prompt->RunModal(prompt);
  int answer = 0;
  if (result == 2) {
    prompt->GetPassword(password);
    answer = 1;
  }
  delete prompt;
  return answer;
}

// The values must match the test in Run, which takes 2 as OK.
void CPasswordVerify::OnOK() { SetResult(2); }
void CPasswordVerify::OnCancel() { SetResult(3); }
void CPasswordVerify::OnHelpRequest() { ShowSessionHelp(m_form, kHelpTopic); }

void CPasswordVerify::OnBeforePopup() { m_password->SetFocus(); }

void CPasswordVerify::GetPassword(KDR_String& password) const {
  m_password->GetPassword(password);
}

// `self` is the `this` that create registered as client data. The cast must name exactly
// CPasswordVerify: the class has several bases, and a void pointer cast straight to one of them
// could give a wrong address.
void CPasswordVerify::OkCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CPasswordVerify*>(self)->OnOK();
}
void CPasswordVerify::CancelCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CPasswordVerify*>(self)->OnCancel();
}
void CPasswordVerify::HelpCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CPasswordVerify*>(self)->OnHelpRequest();
}
