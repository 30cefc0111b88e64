// CPasswordVerify: the small modal prompt that asks for a password a
// second time. It compares nothing; it only collects the text.
//
// Widgets (names are resource names): the form "CPasswordVerify" with the
// label `s_verify_password`, the password field `password` (at most 15
// characters, the first keyboard focus; Return in it is OK) and the push
// buttons `btn_ok` (default) and `btn_cancel` (cancel button; Escape).
//
// Run answers 1 after OK (the out string then holds the typed text, maybe
// empty) and 0 after Cancel or the window manager's close (the out string
// is left as it was).
#ifndef QV_APP_CVERIFYPASSWD_H
#define QV_APP_CVERIFYPASSWD_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>

#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CPasswordField;

// Where the help buttons and help callbacks of the session dialogs (the
// password prompts, the re-sign-in and the about dialogs) send their topic:
// the help viewer once the application sets it; empty does nothing.
std::function<void(Widget w, uint16_t topic)>& SessionHelpHook();
void ShowSessionHelp(Widget w, uint16_t topic);

class CPasswordVerify : public BxUIComponent, public CDialog {
 public:
  CPasswordVerify(const char* name, Widget parent);
  ~CPasswordVerify() override;

  static int Run(Widget parent, KDR_String& password);
  // A test may watch the prompt while it is up: called with the prompt
  // just after it was built, before its modal loop starts.
  static void (*s_onCreated)(CPasswordVerify* prompt);

  const char* className() override { return "CPasswordVerify"; }
  virtual void create(Widget parent);
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnHelpRequest();
  void OnBeforePopup() override;

  void GetPassword(KDR_String& password) const;
  CPasswordField* GetPasswordField() const { return m_password; }
  Widget GetForm() const { return m_form; }
  Widget GetOkButton() const { return btn_ok; }
  Widget GetCancelButton() const { return btn_cancel; }

 protected:
  CPasswordField* m_password = nullptr;
  Widget m_form = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_ok = nullptr;
  Widget s_verify_password = nullptr;

 private:
  static void OkCallback(Widget, XtPointer, XtPointer);
  static void CancelCallback(Widget, XtPointer, XtPointer);
  static void HelpCallback(Widget, XtPointer, XtPointer);
};

#endif
