// CReSignIn: the Motif re-sign-in dialog over KDR_ReSignInDialog, and the
// whole re-sign-in that the switch between server and local store runs
// when the kept password fails (Run).
//
// Widgets (names are resource names): the form "CReSignIn" with the
// labels `s_password` and `s_serverDescriptor`, the password field
// `edit_password`, the caption `cap_server` (the server, or "Off-line")
// and the push buttons `btn_ok` (default), `btn_cancel` (cancel button)
// and `btn_help`. The shell's title is the signed-on user's name.
//
// Run answers true when the session (or the personal address book) is
// signed on again or needed no new sign-on; false after Cancel, the fifth
// refusal, a reported failure, an unusable local store or a full sign-in
// that did not sign in. RegisterReSignIn makes the data layer's
// RunReSignIn run it.
#ifndef QV_APP_CRESIGNIN_H
#define QV_APP_CRESIGNIN_H

#include <X11/Intrinsic.h>

#include "app/KDR_ReSignInDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CCaption;
class CPasswordField;

class CReSignIn : public BxUIComponent, public CDialog, public KDR_ReSignInDialog {
 public:
  CReSignIn(const char* name, Widget parent);
  ~CReSignIn() override;

  static bool Run(Widget parent, bool toLocal, bool addressBook);
  static void RegisterReSignIn();
  // Test support: called with the dialog before its modal loop starts.
  static void (*s_onShown)(CReSignIn* dialog);

  // KDR_ReSignInDialog
  void EndSignedIn() override { SetResult(2); }
  void EndFailed() override { SetResult(3); }
  KDR_String GetPassword() override;
  void ShowMessage(int kind) override;
  bool RunDownload(const KDR_DownloadFlags& flags) override;

  const char* className() override { return "CReSignIn"; }
  virtual void create(Widget parent);
  void OnBeforePopup() override;

  Widget GetForm() const { return m_form; }
  CPasswordField* GetPasswordField() const { return edit_password; }
  CCaption* GetServerCaption() const { return cap_server; }

 protected:
  CPasswordField* edit_password = nullptr;
  CCaption* cap_server = nullptr;
  Widget m_form = nullptr;
  Widget btn_help = nullptr;
  Widget btn_cancel = nullptr;
  Widget s_serverDescriptor = nullptr;
  Widget btn_ok = nullptr;
  Widget s_password = nullptr;

 private:
  static void OkCallback(Widget, XtPointer, XtPointer);
  static void CancelCallback(Widget, XtPointer, XtPointer);
  static void HelpCallback(Widget, XtPointer, XtPointer);
};

#endif
