// The Motif password-change dialog.
#include "app/CChangePasswd.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <new>

#include "app/CVerifyPasswd.h"
#include "controls/CPasswordField.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "ui/CAlert.h"
#include "ui/CDatabaseHooks.h"
#include "ui/CUtils.h"

namespace {
constexpr uint16_t kHelpTopic = 10013;
constexpr uint16_t kBlankTitle = 1131;
constexpr uint16_t kNoPasswordRequired = 4130;
constexpr uint16_t kOldPasswordLabel = 4131;
constexpr int kMaxPasswordLength = 15;

// The field comes back unmanaged, so the caller can set its form attachments before it is shown.
// The destructor of the dialog deletes it.
CPasswordField* MakeField(const char* name, Widget form) {
  CPasswordField* field = new CPasswordField(name);
  field->create(form);
  field->SetUserData(0);
  field->SetMaxLength(kMaxPasswordLength);
  return field;
}
}  // namespace

// When set, Run calls this with the finished dialog just before the modal loop starts.
void (*CChangePassword::s_onCreated)(CChangePassword* dialog) = nullptr;

CChangePassword::CChangePassword(const char* name, Widget parent, int forced)
    : BxUIComponent(name),
      CDialog(name, parent, true),
      KDR_ChangePasswdDlog(KDR_Database::GetDatabase()) {
  // The base class has to supply the shell before the form can be built in it, and Initialize
  // changes labels and fields that create makes.
  create(m_shell);
  Initialize(forced);
}

CChangePassword::~CChangePassword() {
  // The form first, in one piece; the fields' widgets go with it.
  destroyWidget();
  delete pwd_new;
  delete pwd_old;
}

void CChangePassword::create(Widget parent) {
  // The class lines name the shell first ("<class>.<form>.dialogTitle").
  setDefaultResources(XtParent(parent), XtName(parent));
  // With autoUnmanage off, Motif does not take the form down when a button is pressed. The dialog
  // can thus stay open after a failed OK, and closing it is left to SetResult.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNmarginWidth, 0,
                            XmNmarginHeight, 0, XmNwidth, 360, XmNheight, 208,
                            XmNautoUnmanage, False, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True,
                            XmNresizePolicy, XmRESIZE_NONE, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCallback, this);

  s_old = XtVaCreateManagedWidget("s_old", xmLabelWidgetClass, m_form, XmNx, 50, XmNy, 15,
                                  XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 15,
                                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 50,
                                  nullptr);
  // The left and right positions are percentages of the form and decide the final place and width.
  // The x values agree with them at the starting width of 360: 2, 34 and 66 per cent give about 7,
  // 122 and 238.
  auto button = [&](const char* name, int x, int left, int right) {
    return XtVaCreateManagedWidget(
        name, xmPushButtonWidgetClass, m_form, XmNx, x, XmNy, 160, XmNwidth, 100, XmNheight,
        30, XmNmultiClick, XmMULTICLICK_DISCARD, XmNnavigationType, XmTAB_GROUP,
        XmNrecomputeSize, False, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 8,
        XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left, XmNrightAttachment,
        XmATTACH_POSITION, XmNrightPosition, right, nullptr);
  };
  btn_help = button("btn_help", 238, 66, 97);
  btn_cancel = button("btn_cancel", 122, 34, 65);
  btn_ok = button("btn_ok", 7, 2, 33);

  // Made before the new-password field, which is attached below this label and needs the widget to
  // exist.
  s_new = XtVaCreateManagedWidget("s_new", xmLabelWidgetClass, m_form, XmNalignment,
                                  XmALIGNMENT_BEGINNING, XmNmarginWidth, 0, XmNx, 50, XmNy, 89,
                                  XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, 43,
                                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 50,
                                  nullptr);
  pwd_new = MakeField("pwd_new", m_form);
  // The attachments are set while the field is still unmanaged, so the form first lays it out with
  // its final constraints.
  XtVaSetValues(pwd_new->GetTextWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                s_new, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 50,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 51, nullptr);
  pwd_new->manage();
  pwd_old = MakeField("pwd_old", m_form);
  pwd_old->SetColumns(35);
  XtVaSetValues(pwd_old->GetTextWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                s_old, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 50,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 51, nullptr);
  pwd_old->manage();

  XtAddCallback(btn_ok, XmNactivateCallback, OkCallback, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCallback, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCallback, this);
  // Return in the dialog then presses OK and Escape presses Cancel. Both buttons have to exist by
  // now.
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

void CChangePassword::Initialize(int forced) {
  VELAPI_xItemId item = {0, 0};
  // When the question fails the old password stays asked for: the
  // server then decides.
  uint32_t required = 1;
  QueryPasswordRequired(m_logicDatabase, item, required);
  if (required == 0) {
    ::SetLabelString(s_old, KDR_String().LoadString(kNoPasswordRequired));
    // Whether this field is managed also serves as the record that an old password is wanted:
    // GetOldPassword and OnBeforePopup test it later.
    pwd_old->unmanage();
  } else {
    ::SetLabelString(s_old, KDR_String().LoadString(kOldPasswordLabel));
  }
  Init(item, required, static_cast<uint32_t>(forced));
}

// Runs the dialog to its end and owns it throughout. OnOK sets result 2 and OnCancel sets 3, so
// true means that the password was changed.
bool CChangePassword::Run(Widget parent, int forced) {
  CChangePassword* dialog = new (std::nothrow) CChangePassword("CChangePassword", parent, forced);
  if (dialog == nullptr) KDR_Except::MemoryException();
  if (s_onCreated != nullptr) s_onCreated(dialog);
  // The result is taken before the delete, as the dialog holds it.
  int result = dialog->RunModal(dialog);
  delete dialog;
  return result == 2;
}

void CChangePassword::RegisterChangePassword() {
  // The hook's number is passed on as the forced argument. The assignment replaces any handler set
  // before and does not chain to it.
  CDatabaseHooks::Get().runChangePassword = [](Widget parent, uint32_t argument) {
    return Run(parent, static_cast<int>(argument));
  };
}

void CChangePassword::GetOldPassword(KDR_String& text) {
  // The text is emptied first, so the caller gets an empty string, not its earlier contents, when
  // the old-password field has been taken away.
  text = "";
  if (XtIsManaged(pwd_old->GetTextWidget())) pwd_old->GetPassword(text);
}

void CChangePassword::GetNewPassword(KDR_String& text) { pwd_new->GetPassword(text); }

void CChangePassword::SetFocusField(int field) {
  if (field == kPasswdFieldOld)
    pwd_old->SetFocus();
  else if (field == kPasswdFieldNew)
    pwd_new->SetFocus();
}

// Asks nothing itself: it hands back what OnOK collected before the logic was started, which is
// why it can always return true.
bool CChangePassword::GetConfirmation(KDR_String& text) {
  text = m_confirmation;
  return true;
}

// Each known kind shows one alert and then clears the field that has to be typed again. A wrong
// old password clears the old field; a failed confirmation or an unchanged password clears the new
// one; an unacceptable password leaves both as they are.
void CChangePassword::ShowError(int kind) {
  uint16_t message = 0;
  switch (kind) {
    case kPasswdErrorConfirm:
      message = 3571;
      break;
    case kPasswdErrorUnacceptable:
      message = 4810;
      break;
    case kPasswdErrorOldWrong:
      message = 3570;
      break;
    case kPasswdErrorSameAsOld:
      message = 4670;
      break;
    default:
      // An unknown kind has no message of its own, so it is reported as an internal error and both
      // fields are emptied.
      ReportInternalError("CChangePassword", 100);
      pwd_old->Clear();
      pwd_new->Clear();
      return;
  }
  CAlert::ShowError(m_form, message, kBlankTitle);
  if (kind == kPasswdErrorConfirm || kind == kPasswdErrorSameAsOld) pwd_new->Clear();
  if (kind == kPasswdErrorOldWrong) pwd_old->Clear();
}

void CChangePassword::OnOK() {
  // The confirmation is asked for first, because the logic's OnOK has no other source for it than
  // GetConfirmation. A result of 0 stops here, with the dialog open and its fields untouched.
  if (CPasswordVerify::Run(m_shell, m_confirmation) == 0) return;
  KDR_ChangePasswdDlog::OnOK();
  // Success is read from the logic's state, not from a return value. Without a change the dialog
  // stays open for another try, with the confirmation and the new password blanked below.
  if (IsChanged()) {
    SetResult(2);
    return;
  }
  m_confirmation = "";
  pwd_new->SetPassword(KDR_String(""));
}

// Result 3 makes Run return false.
void CChangePassword::OnCancel() { SetResult(3); }
void CChangePassword::OnHelp() { ShowSessionHelp(m_form, kHelpTopic); }

// Focus goes to the first field the user can fill in: the old password when it is asked for,
// otherwise the new one.
void CChangePassword::OnBeforePopup() {
  if (XtIsManaged(pwd_old->GetTextWidget()))
    pwd_old->SetFocus();
  else
    pwd_new->SetFocus();
}

void CChangePassword::OkCallback(Widget, XtPointer self, XtPointer) {
  // The client data is the pointer given to XtAddCallback in create, so the cast back must name
  // exactly this class.
  CChangePassword* dialog = static_cast<CChangePassword*>(self);
  try {
    dialog->OnOK();
  } catch (int) {
    // Already reported by the logic; a failure must not unwind through
    // the toolkit. The dialog stays open.
  }
}
void CChangePassword::CancelCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CChangePassword*>(self)->OnCancel();
}
void CChangePassword::HelpCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CChangePassword*>(self)->OnHelp();
}
