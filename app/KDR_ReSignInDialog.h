// KDR_ReSignInDialog: the logic of the re-sign-in dialog, without the
// toolkit. When the switch between the server and the local store cannot
// sign on again with the kept password, it asks for the password once
// more (five attempts), signs the calendar session (or the personal
// address book's session on the local store) on, and remembers the server
// ("HostServer" in section "BKSCHED"). It also asks what to do with a
// local store that holds changes made off-line before working on-line.
//
// Message kinds of ShowMessage: 2 a password is required (3020), 3 none is
// required (2736, information), 4 wrong password (3021), 5 unknown user
// (3018), 6 five refusals on a server (22833), 7 five refusals off-line
// (22834).
//
// Failures: KDR_CODE_CANCELLED (already shown) is thrown as a service exception with
// the module "KDR_ReSignInDialog" and a label only to unwind; each
// attempt catches it and leaves the dialog open. Another service code is
// reported with ReportError and ends the dialog as failed. Prepare throws
// KDR_CODE_CANCELLED (label 666) when the address book's store cannot be used.
#ifndef QV_APP_KDR_RESIGNINDIALOG_H
#define QV_APP_KDR_RESIGNINDIALOG_H

#include <cstdint>

#include "data/KDR_DownloadFlags.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_types.h"

class KDR_Caption;
class KDR_Database;
class KDR_EditField;
class KDR_Profile;

enum : int {
  kReSignInPasswordRequired = 2,
  kReSignInNoPasswordRequired = 3,
  kReSignInWrongPassword = 4,
  kReSignInUnknownUser = 5,
  kReSignInServerAttemptsOut = 6,
  kReSignInOfflineAttemptsOut = 7,
};

class KDR_ReSignInDialog {
 public:
  explicit KDR_ReSignInDialog(KDR_Database* database);
  virtual ~KDR_ReSignInDialog();
  KDR_ReSignInDialog(const KDR_ReSignInDialog&) = delete;
  KDR_ReSignInDialog& operator=(const KDR_ReSignInDialog&) = delete;

  virtual void OnPrepared() {}
  virtual void EndSignedIn() = 0;
  virtual void EndFailed() = 0;
  virtual KDR_String GetPassword() = 0;
  virtual void ShowMessage(int kind) = 0;
  virtual bool RunDownload(const KDR_DownloadFlags& flags) = 0;
  // The boxes of the off-line check: the three-way question 22799 (0
  // Reconcile, 1 Cancel, 2 Download only) and a warning or error box of a
  // message. The defaults show them over the active shell.
  virtual int AskOfflineChanges();
  virtual void ShowStoreMessage(uint16_t messageId, bool error);

  // True when the dialog must be shown; false when no sign-on is needed
  // (the address book shares the calendar session on the local store) or,
  // with IsStoreRefused(), when the local store cannot be used.
  bool Prepare(bool toLocal, bool addressBook);
  bool IsStoreRefused() const { return m_storeRefused; }
  void OnOK();
  void SignInToServer(const KDR_String& serverText);
  void SignInToLocalStore();
  bool Connect(const KDR_String& host, const KDR_String& node);
  bool SignOn(const VELAPI_xItemId& itemId, const KDR_String& password);
  // Host: up to the first comma; node: after it; both trimmed.
  static void SplitServer(const KDR_String& text, KDR_String& host, KDR_String& node);
  void Remember();
  bool CheckOfflineChanges();

  uint16_t GetAttemptsLeft() const { return m_attemptsLeft; }
  void SetCaption(KDR_Caption* caption) { m_serverCaption = caption; }
  void SetPasswordField(KDR_EditField* field) { m_passwordField = field; }

 protected:
  KDR_Database* m_reSignInDatabase;
  KDR_Profile* m_profile = nullptr;
  uint16_t m_attemptsLeft = 0;
  KDR_Caption* m_serverCaption = nullptr;
  KDR_EditField* m_passwordField = nullptr;
  uint32_t m_toLocal = 0;
  uint32_t m_addressBook = 0;
  bool m_storeRefused = false;

 private:
  void FocusPassword();
  [[noreturn]] static void Unwind(int label);
  // The end of an attempt: reports and closes as the failure asks.
  void AttemptFailed(int kind, bool connected, bool local);
};

#endif
