// The re-sign-in without the toolkit.
#include "app/KDR_ReSignInDialog.h"

#include <cstring>

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "controls/core/KDR_EditField.h"
#include "ui/CAlert.h"
#include "ui/KDR_Caption.h"
#include "ui/KDR_ErrorMotif.h"

namespace {
const char* const kModule = "KDR_ReSignInDialog";
constexpr uint16_t kOfflineText = 20003;
constexpr uint32_t kCodeNotAllowed = 0x13209;
constexpr uint32_t kCodeBadPassword = 0x1320A;
constexpr uint32_t kCodeUnknownItem = 0x13205;
constexpr uint32_t kCodeOtherUsersStore = 0x13668;

KDR_String OfflineText() { return KDR_String().LoadString(kOfflineText); }
}  // namespace

KDR_ReSignInDialog::KDR_ReSignInDialog(KDR_Database* database)
    : m_reSignInDatabase(database) {}

KDR_ReSignInDialog::~KDR_ReSignInDialog() = default;

int KDR_ReSignInDialog::AskOfflineChanges() {
  return AskThreeWay(4, 22799, 22800, 22605, 22801, 0, nullptr);
}

void KDR_ReSignInDialog::ShowStoreMessage(uint16_t messageId, bool error) {
  ShowMessageBox(error ? 2 : 1, messageId, 0, nullptr);
}

void KDR_ReSignInDialog::Unwind(int label) {
  KDR_Except::ServiceException(kModule, label, KDR_CODE_CANCELLED);
}

void KDR_ReSignInDialog::FocusPassword() {
  if (m_passwordField != nullptr) m_passwordField->SetFocus();
}

bool KDR_ReSignInDialog::Prepare(bool toLocal, bool addressBook) {
  KDR_Database* db = m_reSignInDatabase;
  KDR_String server = db->GetReSignInServerText();
  KDR_String offline = OfflineText();
  // An off-line calendar without a server text counts as the off-line choice, so that the
  // address-book test below can match it.
  if (server.IsEmpty() && db->IsOffline()) server = offline;
  if (addressBook && server == offline) {
    db->ABUseCalendarSession();
    return false;
  }
  // Checked before the state is set and before the Disconnect below, so a refused store never gets
  // as far as dropping the calendar session.
  if (!db->PrepareLocalStore(true)) {
    if (addressBook) Unwind(666);
    // The store cannot be used: nothing to sign on to, the dialog is not
    // shown and the re-sign-in fails.
    m_storeRefused = true;
    return false;
  }
  m_profile = db->GetProfile();
  m_toLocal = toLocal ? 1 : 0;
  m_addressBook = addressBook ? 1 : 0;
  if (m_serverCaption != nullptr) m_serverCaption->SetText(toLocal ? offline : server);
  // Sign-on refusals count this down 4, 3, 2, 1, 0, and the fifth ends the dialog. A failed
  // connection or a missing password does not count.
  m_attemptsLeft = 5;
  FocusPassword();
  // Only the calendar's own re-sign-in drops the current session here; the address book's leaves
  // it alone.
  if (!addressBook) db->Disconnect();
  OnPrepared();
  return true;
}

void KDR_ReSignInDialog::OnOK() {
  KDR_String text;
  if (m_serverCaption != nullptr) m_serverCaption->GetText(text);
  // The address book signs on to the local store whatever the caption says; the caption's text
  // matters only on the server path.
  if (m_toLocal != 0 || m_addressBook != 0)
    SignInToLocalStore();
  else
    SignInToServer(text);
}

// Called from the catch blocks of both sign-in methods. `connected` says whether this attempt
// opened a session that must be closed again, and `local` which path it took.
void KDR_ReSignInDialog::AttemptFailed(int kind, bool connected, bool local) {
  if (!IsServiceException(kind)) throw kind;
  uint32_t code = GetExceptionCode(kind);
  // A quiet failure gets no report and does not end the dialog, so the user can try again. Its
  // session is still closed below.
  bool quiet = code == KDR_CODE_CANCELLED || (local && code == kCodeOtherUsersStore);
  if (!quiet) ReportError(GetExceptionFile(kind), GetExceptionLine(kind), code);
  if (connected) {
    try {
      if (local && m_addressBook != 0)
        m_reSignInDatabase->ABDisconnect();
      else
        m_reSignInDatabase->Disconnect();
    } catch (int) {
      // Closing a session that failed: nothing more to tell the user.
    }
  }
  // When the attempts run out, EndFailed has already been called before Unwind. That unwinding is
  // quiet, so it is not called a second time here.
  if (!quiet) EndFailed();
}

void KDR_ReSignInDialog::SignInToServer(const KDR_String& serverText) {
  CBusyCursor busy;
  bool connected = false;
  try {
    KDR_String password = GetPassword();
    KDR_String host;
    KDR_String node;
    SplitServer(serverText, host, node);
    if (!Connect(host, node)) Unwind(100);
    // Set only once Connect has succeeded; until then AttemptFailed has no session to close.
    connected = true;
    KDR_Database* db = m_reSignInDatabase;
    bool required = db->ItemPassWordReqired(db->GetItemId());
    // A missing password stops the attempt before SignOn, so it uses up none of the five.
    if (required && password.IsEmpty()) {
      ShowMessage(kReSignInPasswordRequired);
      FocusPassword();
      Unwind(130);
    }
    // For information only: the sign-on goes ahead with the password as typed.
    if (!required && !password.IsEmpty()) ShowMessage(kReSignInNoPasswordRequired);
    if (!SignOn(db->GetItemId(), password)) {
      if (--m_attemptsLeft == 0) {
        ShowMessage(kReSignInServerAttemptsOut);
        EndFailed();
      }
      // Needed after EndFailed too: the throw skips Remember and EndSignedIn and lets the catch
      // block close the session.
      Unwind(120);
    }
    Remember();
    EndSignedIn();
  } catch (int kind) {
    AttemptFailed(kind, connected, false);
  }
}

void KDR_ReSignInDialog::SignInToLocalStore() {
  CBusyCursor busy;
  bool connected = false;
  try {
    KDR_String password = GetPassword();
    KDR_Database* db = m_reSignInDatabase;
    // The session opened here decides which one AttemptFailed closes: ABDisconnect for the address
    // book, Disconnect for the calendar.
    if (m_addressBook != 0)
      db->ABConnectToLST();
    else
      db->ConnectToLST();
    connected = true;
    if (!SignOn(db->GetItemId(), password)) {
      if (--m_attemptsLeft == 0) {
        ShowMessage(kReSignInOfflineAttemptsOut);
        EndFailed();
      }
      Unwind(120);
    }
    Remember();
    EndSignedIn();
  } catch (int kind) {
    AttemptFailed(kind, connected, true);
  }
}

// Drops the old session before opening the new one and turns an int exception into false. Code 1
// gets no message; the caller unwinds in either case.
bool KDR_ReSignInDialog::Connect(const KDR_String& host, const KDR_String& node) {
  try {
    m_reSignInDatabase->Disconnect();
    m_reSignInDatabase->ConnectToService(host, node, true);
  } catch (int kind) {
    uint32_t code = GetExceptionCode(kind);
    if (code != 1) ReportConnectionError(code);
    return false;
  }
  return true;
}

// False means a refusal the user has been told about, which the caller counts as an attempt. Other
// failures are thrown on.
bool KDR_ReSignInDialog::SignOn(const VELAPI_xItemId& itemId, const KDR_String& password) {
  try {
    if (m_addressBook != 0)
      m_reSignInDatabase->ABSignOn(itemId, password);
    else
      m_reSignInDatabase->SchedBaseOpenForItem(itemId, password);
  } catch (int kind) {
    uint32_t code = GetExceptionCode(kind);
    if (code == kCodeNotAllowed || code == kCodeBadPassword) {
      ShowMessage(kReSignInWrongPassword);
    } else if (code == kCodeUnknownItem) {
      ShowMessage(kReSignInUnknownUser);
    } else {
      // Rethrows the same exception, so AttemptFailed can still read its code, file and line.
      throw;
    }
    FocusPassword();
    return false;
  }
  return true;
}

void KDR_ReSignInDialog::SplitServer(const KDR_String& text, KDR_String& host,
                                     KDR_String& node) {
  // "alpha, n1" gives host "alpha" and node "n1"; "alpha" alone gives an empty node; "a,b,c" gives
  // node "b,c".
  host = text.SpanExcluding(",");
  const char* comma = std::strchr(text.GetBuffer(), ',');
  node = comma != nullptr ? KDR_String(comma + 1) : KDR_String("");
  host.Trim();
  node.Trim();
}

void KDR_ReSignInDialog::Remember() {
  if (m_addressBook != 0 || m_profile == nullptr) return;
  KDR_Database* db = m_reSignInDatabase;
  KDR_String value;
  if (db->IsOnline()) {
    KDR_String host;
    KDR_String node;
    db->GetHostAndNode(host, node);
    // Written in the form SplitServer takes apart: host "alpha" and node "n1" become "alpha, n1",
    // and an empty node leaves "alpha" without a comma.
    value = host;
    if (!node.IsEmpty()) {
      value += ", ";
      value += node;
    }
  } else {
    value = OfflineText();
  }
  m_profile->SetSection("BKSCHED");
  m_profile->SetString("HostServer", value);
}

bool KDR_ReSignInDialog::CheckOfflineChanges() {
  KDR_DownloadFlags flags;
  flags.reserved = 0;
  flags.askAboutChanges = 1;
  flags.uploadFirst = 0;
  flags.askOtherOwner = 0;
  KDR_Database* db = m_reSignInDatabase;
  // A version error ends the check with a message, another header error has the store converted,
  // and a code that is no header error is passed over.
  uint32_t code = db->ValidateLocalStore(false);
  if (code != 0 && KDR_Database::IsLocalStoreHeaderError(code)) {
    if (KDR_Database::IsLocalStoreVersionError(code)) {
      ShowStoreMessage(22842, true);
      return false;
    }
    db->ConvertLocalStore(db->GetDataFilePath(false).GetBuffer(),
                          db->GetIndexFilePath(false).GetBuffer());
  }
  if (db->HasPendingUpload()) {
    // 0 uploads the changes first, 2 downloads without asking about them, and any other answer
    // stops with false before a download starts.
    int answer = AskOfflineChanges();
    if (answer == 0)
      flags.uploadFirst = 1;
    else if (answer == 2)
      flags.askAboutChanges = 0;
    else
      return false;
    return RunDownload(flags);
  }
  // Reached only with no upload pending, so the download runs with the flags as first set.
  if (db->IsSignedOnAsPerson()) {
    ShowStoreMessage(22802, false);
    return RunDownload(flags);
  }
  return true;
}
