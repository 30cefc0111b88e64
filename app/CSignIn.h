// CSignIn: the sign-in dialog, the first window of every run. The user
// types a user name and a password and chooses a server or the local store
// ("Off-line"); each OK is one attempt of the logic (KDR_SignInDialog). The
// dialog opens centred on the screen and runs in a nested modal loop.
//
// Widgets (also the resource names): the form "CSignIn" in the dialog shell
// "CSignIn", holding "fields" (labels "s_user", "s_password",
// "s_serverName"; the name control "edit_name", the password field
// "edit_password", the server box "combo_server"), the buttons "btn_ok",
// "btn_cancel", "btn_help" and the logo "s_logo".
//
// Results of RunModal: 1 closed by the window manager, 2 signed in, 3
// cancelled or failed.
#ifndef QV_APP_CSIGNIN_H
#define QV_APP_CSIGNIN_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>

#include "app/KDR_SignInDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CNameSignIn;
class CPasswordField;
class CU32ComboBox;

class CSignIn : public BxUIComponent, public CDialog, public KDR_SignInDialog {
 public:
  // Runs the dialog over `parent`: 1 when the user signed in (the changed
  // flag of the logic is then copied into `changed`), 0 for Cancel, a
  // failed sign-in or a dialog closed by the window manager.
  static int Run(Widget parent, uint32_t* changed);

  // The directory search for one person or resource (over the dialog's
  // shell; true and the id on OK) and the off-line configuration dialog
  // (true on OK), which live above this layer; without a hook they answer
  // Cancel.
  using SearchUserHook = std::function<bool(Widget parent, VELAPI_xItemId& itemId)>;
  using LocalConfigHook =
      std::function<bool(Widget parent, KDR_Database* database, lsConfig& config)>;
  static void SetSearchUserHook(SearchUserHook hook);
  static const SearchUserHook& GetSearchUserHook();
  static void SetLocalConfigHook(LocalConfigHook hook);
  static const LocalConfigHook& GetLocalConfigHook();

  // Builds the widgets, fills the fields from the profile and starts
  // listening to the server box and the name control.
  CSignIn(const char* name, Widget parent);
  // The bases only, without widgets.
  explicit CSignIn(const char* name);
  ~CSignIn() override;

  const char* className() override;
  virtual void create(Widget parent);
  int RunModal(BxUIComponent* component) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  bool IsSignedIn() const { return m_signedIn != 0; }
  static bool FileExists(const char* path);

  // The buttons.
  virtual void OnHelp();
  virtual void OnCancel();
  virtual void OnOK();
  virtual void OnHelpRequest();

  // The logic's operations on the widgets.
  void GetPassword(KDR_String& password) override;
  void GetServer(KDR_String& server) override;
  void GetServerList(std::vector<KDR_String>& list) override;
  void SetPassword(const KDR_String& password) override;
  void SetServer(const KDR_String& server) override;
  void SetServerList(const std::vector<KDR_String>& list) override;
  void AddServer(const KDR_String& server) override;
  void EndSignedIn() override;
  void EndFailed() override;
  void SetFocusField(int field) override;
  void ShowMessage(int kind) override;
  bool AskQuestion(uint16_t messageId) override;
  bool SearchUser(VELAPI_xItemId& itemId) override;
  bool RunLocalConfig(lsConfig& config) override;

  // Whether OK is sensitive (for the tests).
  bool IsOKSensitive() const;
  CNameSignIn* GetNameControl() const { return m_nameCtrl; }

 private:
  void Close() override;
  static KDR_Database* GetDatabaseOf(CDialog* dialog);
  static void OkCallback(Widget, XtPointer, XtPointer);
  static void CancelCallback(Widget, XtPointer, XtPointer);
  static void HelpCallback(Widget, XtPointer, XtPointer);
  static void HelpRequestCallback(Widget, XtPointer, XtPointer);

  CNameSignIn* m_nameCtrl = nullptr;
  CPasswordField* m_passwordField = nullptr;
  CU32ComboBox* m_serverBox = nullptr;
  Widget m_fields = nullptr;
  Widget m_labelUser = nullptr;
  Widget m_labelPassword = nullptr;
  Widget m_labelServer = nullptr;
  Widget m_okButton = nullptr;
  Widget m_cancelButton = nullptr;
  Widget m_helpButton = nullptr;
  Widget m_logo = nullptr;
  uint32_t m_signedIn = 0;
  Pixmap m_logoPixmap = 0;
};

#endif
