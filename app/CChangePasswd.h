// CChangePassword: the Motif password-change dialog over the logic of
// KDR_ChangePasswdDlog. OK asks for the new password a second time
// (CPasswordVerify) and runs the change; a refused change leaves the
// dialog open with the new password and its confirmation cleared.
//
// Widgets (names are resource names): the form "CChangePassword" with the
// label `s_old`, the password fields `pwd_old` (unmanaged when no password
// is required) and `pwd_new` (at most 15 characters each), the label
// `s_new` and the push buttons `btn_ok` (default), `btn_cancel` (cancel
// button) and `btn_help`.
//
// Run answers true when the dialog ended with OK (the password was changed
// or removed), false after Cancel or the window manager's close.
// RegisterChangePassword makes the data layer's RunChangePassword run it.
#ifndef QV_APP_CCHANGEPASSWD_H
#define QV_APP_CCHANGEPASSWD_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "app/KDR_ChangePasswdDlog.h"
#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CPasswordField;

class CChangePassword : public BxUIComponent, public CDialog, public KDR_ChangePasswdDlog {
 public:
  CChangePassword(const char* name, Widget parent, int forced);
  ~CChangePassword() override;

  static bool Run(Widget parent, int forced);
  // Fills the Motif data object's password-change hook with Run.
  static void RegisterChangePassword();
  // A test may watch the dialog: called once it is built, before its
  // modal loop starts.
  static void (*s_onCreated)(CChangePassword* dialog);

  // KDR_ChangePasswdDlog
  void GetOldPassword(KDR_String& text) override;
  void GetNewPassword(KDR_String& text) override;
  void SetFocusField(int field) override;
  bool GetConfirmation(KDR_String& text) override;
  void ShowError(int kind) override;

  const char* className() override { return "CChangePassword"; }
  virtual void create(Widget parent);
  void Initialize(int forced);
  // The OK button: the verify prompt, then the change.
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnHelp();
  void OnBeforePopup() override;

  CPasswordField* GetOldField() const { return pwd_old; }
  CPasswordField* GetNewField() const { return pwd_new; }
  Widget GetForm() const { return m_form; }
  Widget GetOldLabel() const { return s_old; }
  Widget GetOkButton() const { return btn_ok; }
  Widget GetCancelButton() const { return btn_cancel; }

 protected:
  CPasswordField* pwd_new = nullptr;
  CPasswordField* pwd_old = nullptr;
  Widget m_form = nullptr;
  Widget s_old = nullptr;
  Widget btn_help = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_ok = nullptr;
  Widget s_new = nullptr;
  KDR_String m_confirmation;

 private:
  static void OkCallback(Widget, XtPointer, XtPointer);
  static void CancelCallback(Widget, XtPointer, XtPointer);
  static void HelpCallback(Widget, XtPointer, XtPointer);
};

#endif
