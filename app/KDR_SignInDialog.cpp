/*
 * Carries a sign-in from the dialog's fields to an open session and records what was used in the
 * profile. OnOK picks the server path or the local store path; both check the fields, connect,
 * turn the typed name into an item id and meet in FinishSignIn. Failures travel as thrown ints: a
 * step that has already told the user throws the cancelled code, and HandleAttemptFailure closes
 * the connection and reports only what is still untold. Init has to run first, because it loads
 * the off-line text and the remembered server that later comparisons rely on.
 */
#include "app/KDR_SignInDialog.h"

#include <cstdio>

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "data/KDR_LocalConfig.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "people/KDR_ItemText.h"
#include "people/KDR_NameCtrl.h"
#include "ui/KDR_ErrorMotif.h"

namespace {

const char kModule[] = "KDR_SignInDialog";
const char kSection[] = "BKSCHED";

// Refusals allowed per dialog: the fourth leaves one attempt, the fifth ends the dialog through
// CountRefusal.
constexpr uint16_t kAttempts = 5;
// Wrong password, and a user the server does not know.
constexpr uint32_t kWrongPassword = 0x13209;
constexpr uint32_t kWrongPassword2 = 0x1320A;
constexpr uint32_t kUnknownUser = 0x13205;
constexpr uint32_t kUserIdNotUnique = 0x1320C;
// The store refuses an item that is not its owner (already shown).
constexpr uint32_t kNotStoreOwner = 0x13668;
// Connect stays silent on this code but still puts the focus on the server field.
constexpr uint32_t kSeveralNodes = 0x1324A;

// Leaves an attempt from any depth once the user has been told. It throws the cancelled code,
// which HandleAttemptFailure and OnSearch do not report, so no second box appears while the
// disconnect still happens. The label tells the throwing places apart.
[[noreturn]] void EndSilently(int label) {
  KDR_Except::ServiceException(kModule, label, KDR_CODE_CANCELLED);
}

// Selects the section on each read, so callers need not do it first. Without a profile or without
// the key the result is an empty string, which callers take as "nothing remembered".
KDR_String ReadString(KDR_Profile* profile, const char* key) {
  KDR_String value;
  if (profile == nullptr) return value;
  profile->SetSection(kSection);
  static_cast<KDR_ProfileBase*>(profile)->GetString(key, value, "");
  return value;
}

// "R:", "RE:" or "RES:" after leading blanks, in either case.
bool HasResourcePrefix(const KDR_String& name) {
  // Works on an upper-case copy: "  Res:Room" becomes "RES:ROOM" and matches the third form. The
  // colon belongs to each prefix, so a person called "Reed" does not match.
  KDR_String text = name;
  text.TrimLeft();
  text.MakeUpper();
  return text.ComparePartial("R:") == 0 || text.ComparePartial("RE:") == 0 ||
         text.ComparePartial("RES:") == 0;
}

}  // namespace

// Without a database there is no profile either, which is why the code that uses the profile
// checks it for null.
KDR_SignInDialog::KDR_SignInDialog(KDR_Database* database)
    : m_database(database), m_profile(database != nullptr ? database->GetProfile() : nullptr) {}

KDR_SignInDialog::~KDR_SignInDialog() = default;

bool KDR_SignInDialog::IsOffLineServer(const KDR_String& text) const {
  return text.CompareNoCase(m_offLineText) == 0;
}

// Only the first comma cuts: "alpha, 7, b" gives host "alpha" and node "7, b". Without a comma the
// whole text is the host and the node is empty.
void KDR_SignInDialog::SplitServer(const KDR_String& text, KDR_String& host, KDR_String& node) {
  uint32_t comma = 0;
  if (text.Find(',', comma)) {
    host = text.Left(comma);
    node = text.Mid(comma + 1);
  } else {
    host = text;
    node = "";
  }
  host.Trim();
  node.Trim();
}

KDR_String KDR_SignInDialog::JoinServer(const KDR_String& host, const KDR_String& node) {
  KDR_String text = host;
  if (!node.IsEmpty()) {
    text += ", ";
    text += node;
  }
  return text;
}

KDR_String KDR_SignInDialog::GetUserText() {
  KDR_String user;
  if (m_nameCtrl != nullptr) m_nameCtrl->GetText(user);
  return user;
}

void KDR_SignInDialog::SetUserName(const KDR_String& name) {
  if (m_nameCtrl != nullptr) m_nameCtrl->SetText(name);
}

// A person with given name "Ann", initials "B" and surname "Lee" becomes "Ann B. Lee", or "Ann
// Lee" without initials. A resource "Room" with number "12" becomes "res:Room, 12", a prefix that
// HasResourcePrefix recognises.
void KDR_SignInDialog::SetUserItem(const VELAPI_Item& record) {
  KDR_String text;
  if (record.item_class == ITEM_CLASS_PERSON) {
    KDR_String given = KDR_ItemText::GivenName(record);
    KDR_String initials = KDR_ItemText::Initials(record);
    if (!given.IsEmpty()) {
      text += given;
      text += " ";
    }
    if (!initials.IsEmpty()) {
      text += initials;
      text += ". ";
    }
    text += KDR_ItemText::Surname(record);
  } else {
    text = "res:";
    text += KDR_ItemText::ResourceName(record);
    KDR_String number = KDR_ItemText::ResourceNumber(record);
    if (!number.IsEmpty()) {
      text += ", ";
      text += number;
    }
  }
  m_database->SetUserName(text);
}

void KDR_SignInDialog::ReportConnectionFailure(uint32_t code) { ReportConnectionError(code); }

void KDR_SignInDialog::ReportDirectoryFailure(uint32_t code) { ReportDirectoryError(code); }

// A service failure while reading the owner is swallowed, so the message still appears, with
// whatever name and host were filled in by then. Other kinds of failure pass on to the caller.
KDR_String KDR_SignInDialog::GetStoreOwnerMessage() {
  VELAPI_xItemId owner{};
  KDR_String host, name;
  try {
    m_database->LocalStoreOwnerGet(owner, host, name);
  } catch (int kind) {
    if (!IsServiceException(kind)) throw;
  }
  KDR_String text;
  text.FormatMessage(22392, name.GetBuffer(), host.GetBuffer());
  return text;
}

// --- Filling the dialog ---------------------------------------------------------------

void KDR_SignInDialog::Init(KDR_NameCtrl* nameCtrl) {
  m_nameCtrl = nameCtrl;
  if (m_nameCtrl != nullptr) m_nameCtrl->SetOptions(kNamePeople | kNameResources, 1, 1);
  m_attemptsLeft = kAttempts;
  // Needed before LoadServerList, which offers this text when the profile has no list.
  m_offLineText.LoadString(20003);
  KDR_String user = ReadString(m_profile, "UserName");
  SetUserName(user);
  LoadServerList();
  SetPassword(KDR_String());
  // With a remembered user only the password is left to type, so the focus starts there.
  SetFocusField(user.IsEmpty() ? kSignInFieldUser : kSignInFieldPassword);
}

void KDR_SignInDialog::LoadServerList() {
  std::vector<KDR_String> list;
  uint16_t count = 0;
  if (m_profile != nullptr) {
    m_profile->SetSection(kSection);
    count = m_profile->GetUShort("HostCount", 0);
  }
  // A count of zero or a missing profile offers the off-line text alone.
  if (count > 0) {
    // The counter is wider than the 16-bit count: with a count of 65535, a 16-bit counter would
    // wrap to 0 and the loop would not end.
    for (uint32_t i = 1; i <= count; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "Host%u", i);
      KDR_String value = ReadString(m_profile, key);
      if (!value.IsEmpty()) list.push_back(value);
    }
  } else {
    list.push_back(m_offLineText);
  }
  SetServerList(list);
  // Kept as the text ServerDiffers compares with; it is not updated after a sign-in.
  m_host = ReadString(m_profile, "HostServer");
  if (!m_host.IsEmpty()) SetServer(m_host);
}

// Writes the dialog's list as Host1, Host2 and so on, then the count. Keys left from a longer
// earlier list do no harm, since LoadServerList stops at HostCount.
void KDR_SignInDialog::SaveServerList() {
  std::vector<KDR_String> list;
  GetServerList(list);
  if (m_profile == nullptr) return;
  m_profile->SetSection(kSection);
  uint16_t n = 0;
  for (const KDR_String& entry : list) {
    char key[16];
    std::snprintf(key, sizeof key, "Host%hu", static_cast<uint16_t>(++n));
    m_profile->SetString(key, entry);
  }
  m_profile->SetUShort("HostCount", n);
}

// --- Attempts -----------------------------------------------------------------------------

void KDR_SignInDialog::OnOK() {
  KDR_String server;
  GetServer(server);
  if (IsOffLineServer(server)) {
    int declined = 0;
    if (m_database->CheckLocalStoreAtSignIn(false, &declined)) {
      SignInOffline();
    } else if (declined == 0 && CreateLocalStore()) {
      SignInOffline();
    }
    return;
  }
  SignInToServer(server);
}

// Compares the server field with the text remembered at Init, ignoring case.
bool KDR_SignInDialog::ServerDiffers() {
  KDR_String shown;
  GetServer(shown);
  return shown.CompareNoCase(m_host) != 0;
}

// Puts the server field into the form that Remember saves, so "alpha,7" is shown as "alpha, 7".
void KDR_SignInDialog::NormaliseServer(const KDR_String& host, const KDR_String& node) {
  if (m_nameCtrl != nullptr) m_nameCtrl->Invalidate();
  SetServer(JoinServer(host, node));
}

// Answers a failure with false, which callers turn into a silent end. Code 1 leaves the server
// field as typed and reports nothing; the several-nodes and cancelled codes also go unreported,
// but the field may be rewritten.
bool KDR_SignInDialog::Connect(const KDR_String& host, const KDR_String& node, bool openBase) {
  try {
    m_database->ConnectToService(host, node, openBase);
    return true;
  } catch (int kind) {
    const uint32_t code = IsServiceException(kind) ? GetExceptionCode(kind) : 0;
    if (code != 1) {
      if (code != kSeveralNodes && code != KDR_CODE_CANCELLED) ReportConnectionFailure(code);
      if (ServerDiffers()) SetServer(JoinServer(host, node));
    }
    SetFocusField(kSignInFieldServer);
    return false;
  }
}

// Resolves the name control's text to an item id. On a server a resolved name is enough; off-line
// the item must also own the local store. Directory errors are shown here and give false, while
// other failures are thrown on to the attempt's handler.
bool KDR_SignInDialog::FindUserItem(const KDR_String& host, bool offLine,
                                    VELAPI_xItemId& itemId) {
  try {
    if (m_nameCtrl == nullptr || m_nameCtrl->GetItemId(itemId) != 1) return false;
    if (!offLine) return true;
    VELAPI_Item record{};
    m_database->ItemGetById(itemId, record);
    if (record.id_pair.number == 1) {
      ShowMessage(kSignInNotForStore);
      EndSilently(111);
    }
    bool found = m_database->IsLocalStoreOfUser(itemId, host, true);
    if (!found) ShowMessage(kSignInNotStoreOwner);
    SetFocusField(kSignInFieldUser);
    return found;
  } catch (int kind) {
    if (!IsServiceException(kind) || !IsDirectoryError(GetExceptionCode(kind))) throw;
    const uint32_t code = GetExceptionCode(kind);
    if (code == KDR_NAME_NOT_FOUND && offLine)
      ShowMessage(kSignInNotStoreOwner);
    else
      ReportDirectoryFailure(code);
    SetFocusField(kSignInFieldUser);
    return false;
  }
}

// A missing but required password ends the attempt before SignOn, so it does not use up one of the
// attempts. A password typed for an item that needs none only brings a notice, and the sign-on
// goes ahead.
void KDR_SignInDialog::CheckPasswordRule(const VELAPI_xItemId& itemId,
                                         const KDR_String& password) {
  const bool required = m_database->ItemPassWordReqired(itemId);
  if (required && password.IsEmpty()) {
    ShowMessage(kSignInNeedPassword);
    SetFocusField(kSignInFieldPassword);
    EndSilently(130);
  }
  if (!required && !password.IsEmpty()) ShowMessage(kSignInNoPassword);
}

// False means a refusal that FinishSignIn counts: a wrong password or an unknown user. Any other
// failure is rethrown and costs no attempt.
bool KDR_SignInDialog::SignOn(const VELAPI_xItemId& itemId, const KDR_String& password) {
  try {
    m_database->SchedBaseOpenForItem(itemId, password);
    return true;
  } catch (int kind) {
    const uint32_t code = IsServiceException(kind) ? GetExceptionCode(kind) : 0;
    if (code == kWrongPassword || code == kWrongPassword2) {
      ShowMessage(kSignInWrongPassword);
      SetFocusField(kSignInFieldPassword);
      return false;
    }
    if (code == kUnknownUser) {
      ShowMessage(kSignInUnknownUser);
      SetFocusField(kSignInFieldUser);
      return false;
    }
    throw;
  }
}

// Does not return normally. Even after EndFailed it throws, so that the attempt's handler still
// disconnects; the cancelled code keeps that handler from calling EndFailed again.
void KDR_SignInDialog::CountRefusal(bool offLine) {
  // The check keeps the unsigned counter from wrapping to 65535 if a refusal comes after the last
  // attempt.
  if (m_attemptsLeft > 0) --m_attemptsLeft;
  if (m_attemptsLeft == 0) {
    ShowMessage(offLine ? kSignInTooManyOffline : kSignInTooManyServer);
    EndFailed();
  }
  EndSilently(120);
}

// Common end of a failed attempt. The disconnect comes before anything is thrown on or the dialog
// is ended, so no session outlives the failure. The store-owner refusal is skipped off-line
// because its message was already shown.
void KDR_SignInDialog::HandleAttemptFailure(int kind, bool offLine, bool connected) {
  bool reported = false;
  if (IsServiceException(kind)) {
    const uint32_t code = GetExceptionCode(kind);
    if (code != KDR_CODE_CANCELLED && !(offLine && code == kNotStoreOwner)) {
      reported = true;
      try {
        ReportError(GetExceptionFile(kind), GetExceptionLine(kind), code);
      } catch (...) {
        // If the report itself throws, the connection is closed first and that newer exception
        // goes on to the caller.
        if (connected) m_database->Disconnect();
        throw;
      }
    }
  }
  if (connected) m_database->Disconnect();
  if (!IsServiceException(kind)) throw kind;
  // Only a failure reported here closes the dialog; a silent end leaves it open for another try.
  if (reported) EndFailed();
}

void KDR_SignInDialog::SignInToServer(const KDR_String& serverText) {
  CBusyCursor busy;
  busy.Begin();
  bool connected = false;
  try {
    const KDR_String user = GetUserText();
    KDR_String password;
    GetPassword(password);
    if (KDR_NameCtrl::IsBlank(user)) {
      ShowMessage(kSignInNoUser);
      SetFocusField(kSignInFieldUser);
      return;
    }
    // The copy is trimmed so that a field holding only blanks counts as no server.
    KDR_String server = serverText;
    server.TrimLeft();
    if (server.IsEmpty()) {
      ShowMessage(kSignInNoServer);
      SetFocusField(kSignInFieldServer);
      return;
    }
    KDR_String host, node;
    SplitServer(server, host, node);
    if (!Connect(host, node, false)) EndSilently(100);

    VELAPI_xItemId itemId{};
    bool nodeFound = false;
    // With this feature the typed text is first tried as a user id, which yields both the item and
    // its node. If that fails with a service error, even for an id that is not unique, the sign-in
    // goes on with the typed node and the name lookup below.
    if (m_database->GetFeatureFlagA0290()) {
      try {
        VELAPI_xItemId found{};
        m_database->ItemIdGetByUserId(0, user, found);
        itemId = found;
        char text[8];
        // A 16-bit node has at most five digits, so it fits the buffer with its terminator.
        std::snprintf(text, sizeof text, "%hu", found.node);
        node = text;
        nodeFound = true;
      } catch (int kind) {
        if (!IsServiceException(kind)) throw;
        if (GetExceptionCode(kind) == kUserIdNotUnique) m_database->ShowMessageBox(22839, 2);
      }
    }
    m_database->BaseOpen(node);
    connected = true;
    // An id found above already names the item, so the name control is not asked again.
    if (!nodeFound) {
      if (ServerDiffers()) NormaliseServer(host, node);
      if (!FindUserItem(host, false, itemId)) EndSilently(110);
    }
    FinishSignIn(itemId, password, false);
  } catch (int kind) {
    HandleAttemptFailure(kind, false, connected);
  }
}

// The last steps of an attempt on a server or on the local store: the
// password rule, the sign-on (a refusal counts and throws), the profile
// and the end of the dialog.
void KDR_SignInDialog::FinishSignIn(const VELAPI_xItemId& itemId, const KDR_String& password,
                                    bool offLine) {
  CheckPasswordRule(itemId, password);
  if (!SignOn(itemId, password)) CountRefusal(offLine);
  // Runs only after the sign-on succeeded, so refused names and servers do not reach the profile.
  Remember();
  EndSignedIn();
}

void KDR_SignInDialog::SignInOffline() {
  CBusyCursor busy;
  busy.Begin();
  bool connected = false;
  try {
    const KDR_String user = GetUserText();
    KDR_String password;
    GetPassword(password);
    if (KDR_NameCtrl::IsBlank(user)) {
      ShowMessage(kSignInNoUser);
      SetFocusField(kSignInFieldUser);
      return;
    }
    // The blank-name return comes before this call, so it has no connection to undo.
    m_database->ConnectToLST();
    connected = true;
    if (ServerDiffers()) {
      if (m_nameCtrl != nullptr) m_nameCtrl->Invalidate();
      SetServer(m_offLineText);
    }
    // Resources are turned away by their prefix before any lookup; FindUserItem makes a second
    // check on the item record for names typed without one.
    if (HasResourcePrefix(user)) {
      SetFocusField(kSignInFieldUser);
      ShowMessage(kSignInNotForStore);
      EndSilently(111);
    }
    VELAPI_xItemId itemId{};
    if (!FindUserItem(m_offLineText, true, itemId)) EndSilently(110);
    FinishSignIn(itemId, password, true);
  } catch (int kind) {
    HandleAttemptFailure(kind, true, connected);
  }
}

bool KDR_SignInDialog::CreateLocalStore() {
  lsConfig config;
  config.directory = m_database->GetOfflinePath();
  KDR_String user = GetUserText();
  user.Trim();
  uint32_t first = 0, last = 0;
  // Splits at the first and last blank. "Ann B Lee" has them at 3 and 5, giving "Ann", "B" and
  // "Lee"; "Ann Lee" has one blank at 3 and no middle part. A single word is taken as the given
  // name. The trim above keeps the last blank from being the end of the text, which would leave
  // the surname empty.
  KDR_String firstWord = user, lastWord, middle;
  if (user.FindOneOf(" \t", first)) {
    last = first;
    for (uint32_t i = first; i < user.GetLength(); ++i)
      if (KDR_String::IsSpace(user.GetAt(i))) last = i;
    firstWord = user.Left(first);
    lastWord = user.Mid(last + 1);
    if (last > first + 1) {
      middle = user.Mid(first + 1, last - first - 1);
      middle.Trim();
    }
  }
  KDR_String surname = lastWord, given = firstWord, initials = middle;
  surname.CopyToBuffer(config.surname, sizeof config.surname);
  given.CopyToBuffer(config.givenName, sizeof config.givenName);
  initials.CopyToBuffer(config.initials, 5);
  // The split is only a proposal: the configuration dialog may change each part, so the name is
  // rebuilt from config afterwards.
  if (!RunLocalConfig(config)) return false;

  // Each part is converted on its own before joining, so the separating blanks added below stay
  // blanks.
  KDR_String g = KDR_NameCtrl::BlanksToCarets(KDR_String(config.givenName));
  KDR_String m = KDR_NameCtrl::BlanksToCarets(KDR_String(config.initials));
  KDR_String s = KDR_NameCtrl::BlanksToCarets(KDR_String(config.surname));
  KDR_String shown = g;
  shown += " ";
  shown += m;
  shown += " ";
  shown += s;
  SetUserName(shown);
  // The path is set before the store is created, because the creation call is handed only the name
  // block.
  if (!config.directory.IsEmpty()) m_database->SetOfflinePath(config.directory);
  m_database->CreateOfflineStore(config.NameBlock());
  return m_database->PrepareLocalStore(false);
}

// Uses a connection of its own that is closed again whether or not someone was chosen; OnOK
// connects anew. Errors are reported here without counting an attempt or ending the dialog.
void KDR_SignInDialog::OnSearch() {
  CBusyCursor busy;
  busy.Begin();
  bool connected = false;
  try {
    KDR_String server;
    GetServer(server);
    if (IsOffLineServer(server)) {
      ShowMessage(kSignInNotOffline);
      SetFocusField(kSignInFieldServer);
      return;
    }
    if (server.IsEmpty()) {
      ShowMessage(kSignInNoServer);
      SetFocusField(kSignInFieldServer);
      return;
    }
    KDR_String host, node;
    SplitServer(server, host, node);
    if (!Connect(host, node, true)) EndSilently(300);
    connected = true;
    if (ServerDiffers()) NormaliseServer(host, node);
    VELAPI_xItemId chosen{};
    if (SearchUser(chosen)) {
      VELAPI_Item record{};
      m_database->ItemGetById(chosen, record);
      if (m_nameCtrl != nullptr) m_nameCtrl->SetItem(record);
      SetUserItem(record);
    }
    m_database->Disconnect();
    connected = false;
  } catch (int kind) {
    if (connected) m_database->Disconnect();
    if (!IsServiceException(kind)) throw;
    if (GetExceptionCode(kind) != KDR_CODE_CANCELLED)
      ReportError(GetExceptionFile(kind), GetExceptionLine(kind), GetExceptionCode(kind));
  }
}

// --- After success -------------------------------------------------------------------------

uint32_t KDR_SignInDialog::HasSessionChanged() {
  const KDR_String user = GetUserText();
  const KDR_String savedUser = ReadString(m_profile, "UserName");
  KDR_String savedHost, savedNode;
  SplitServer(ReadString(m_profile, "HostServer"), savedHost, savedNode);
  KDR_String currentHost, currentNode;
  m_database->GetHostAndNode(currentHost, currentNode);
  bool changed = user != savedUser || currentHost != savedHost || currentNode != savedNode;
  // The owner is looked up only when the hosts differ and a store exists, since nothing else could
  // turn the result back to unchanged.
  if (changed && currentHost != savedHost && m_database->LocalStoreFilesExist()) {
    VELAPI_xItemId owner{};
    KDR_String ownerHost, ownerName;
    m_database->LocalStoreOwnerGet(owner, ownerHost, ownerName);
    if (IsOffLineServer(currentHost)) {
      changed = user != savedUser || ownerHost != savedHost || currentNode != savedNode;
    } else if (IsOffLineServer(savedHost)) {
      changed = user != savedUser || ownerHost != currentHost || currentNode != savedNode;
    }
  }
  return changed ? 1 : 0;
}

void KDR_SignInDialog::Remember() {
  // Has to come first: the writes below replace the saved values it compares with.
  m_changed = HasSessionChanged();
  const KDR_String user = GetUserText();
  m_database->SetUserName(user);
  if (m_profile != nullptr) {
    m_profile->SetSection(kSection);
    m_profile->SetString("UserName", user);
  }
  KDR_String text = m_offLineText;
  // On-line, the host and node come from the session and not from the field, so a node found
  // through the user id is remembered too.
  if (m_database->IsOnline()) {
    KDR_String host, node;
    m_database->GetHostAndNode(host, node);
    text = JoinServer(host, node);
  }
  if (m_profile != nullptr) {
    m_profile->SetSection(kSection);
    m_profile->SetString("HostServer", text);
  }
  // Goes before the save, because SaveServerList reads the list back from the dialog.
  AddServer(text);
  SaveServerList();
}
