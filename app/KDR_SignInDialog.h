// KDR_SignInDialog: the portable logic of the sign-in dialog. It decides
// which servers are offered and what is pre-filled, runs each sign-in
// attempt against the data layer (a calendar server, or the local store
// through the off-line text), counts refused attempts, tells the user what
// went wrong and, after success, remembers the user, the server and the
// server list in the profile. It makes no toolkit call: the dialog's
// fields, lists, boxes and focus are reached through the pure operations,
// which the Motif dialog (CSignIn) fills.
//
// Profile, section "BKSCHED": "UserName" (as typed), "HostServer" (the
// server text or the off-line text), "HostCount" and "Host1".."HostN" (the
// server list in order; empty values are skipped when read).
//
// A server text is a host, optionally followed by a comma and a node number
// ("host , 7"); it is remembered as "host, 7".
//
// Results: OnOK and OnSearch return nothing. An attempt ends in one of
// three ways: EndSignedIn (signed on; the data layer keeps the session),
// EndFailed (attempts used up, or an unexpected failure that was reported),
// or the dialog stays open (missing fields, a connection failure, a name
// that does not resolve, a refused password). Memory, resource and
// validation failures (1000-1002) pass on to the caller after the data
// layer was disconnected.
#ifndef QV_APP_KDR_SIGNINDIALOG_H
#define QV_APP_KDR_SIGNINDIALOG_H

#include <cstdint>
#include <vector>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_types.h"

class KDR_Database;
class KDR_Profile;
class KDR_NameCtrl;
struct lsConfig;

// The kinds of ShowMessage.
enum : int {
  kSignInNoUser = 0,          // 3012
  kSignInNoServer = 1,        // 3013
  kSignInNeedPassword = 2,    // 3020
  kSignInNoPassword = 3,      // 2736, information
  kSignInWrongPassword = 4,   // 3021
  kSignInUnknownUser = 5,     // 3018
  kSignInTooManyServer = 6,   // 22833
  kSignInTooManyOffline = 7,  // 22834
  kSignInNotOffline = 8,      // 1182
  kSignInNotStoreOwner = 9,   // 22392 with the store owner's name and host
  kSignInNotForStore = 10,    // 22392 likewise: resources may not work off-line
};

// The fields of SetFocusField.
enum : int { kSignInFieldUser = 0, kSignInFieldPassword = 1, kSignInFieldServer = 2 };

class KDR_SignInDialog {
 public:
  // Keeps the database and its application profile (neither owned); the
  // changed flag starts at 1.
  explicit KDR_SignInDialog(KDR_Database* database);
  virtual ~KDR_SignInDialog();
  KDR_SignInDialog(const KDR_SignInDialog&) = delete;
  KDR_SignInDialog& operator=(const KDR_SignInDialog&) = delete;

  // Once, after the widgets exist: the name control (people and resources,
  // own node, no foreign nodes), 5 attempts, the remembered user and
  // server list, an empty password and the first focus.
  void Init(KDR_NameCtrl* nameCtrl);
  // One sign-in attempt with the shown server (or the local store).
  void OnOK();
  // The name control's search button: the directory search on the server.
  void OnSearch();

  void GetChanged(uint32_t& changed) const { changed = m_changed; }
  KDR_Database* GetDatabase() const { return m_database; }
  KDR_NameCtrl* GetNameCtrl() const { return m_nameCtrl; }
  uint16_t GetAttemptsLeft() const { return m_attemptsLeft; }
  const KDR_String& GetOffLineText() const { return m_offLineText; }
  // The text equals the off-line text, ignoring case.
  bool IsOffLineServer(const KDR_String& text) const;
  // Cuts a server text at its first comma; both parts trimmed.
  static void SplitServer(const KDR_String& text, KDR_String& host, KDR_String& node);
  // The text Remember writes back: "host" or "host, node".
  static KDR_String JoinServer(const KDR_String& host, const KDR_String& node);

  // --- What the dialog class supplies ---
  virtual void GetPassword(KDR_String& password) = 0;
  virtual void GetServer(KDR_String& server) = 0;
  virtual void GetServerList(std::vector<KDR_String>& list) = 0;
  // Writes the text into the name control.
  virtual void SetUserName(const KDR_String& name);
  // Keeps the item's display name as the database's sign-in name.
  virtual void SetUserItem(const VELAPI_Item& record);
  virtual void SetPassword(const KDR_String& password) = 0;
  virtual void SetServer(const KDR_String& server) = 0;
  virtual void SetServerList(const std::vector<KDR_String>& list) = 0;
  // Puts the text first in the list, removing an entry of the same text.
  virtual void AddServer(const KDR_String& server) = 0;
  virtual void EndSignedIn() = 0;
  virtual void EndFailed() = 0;
  virtual void SetFocusField(int field) = 0;
  virtual void ShowMessage(int kind) = 0;
  virtual bool AskQuestion(uint16_t messageId) = 0;
  // The single-selection search for a person or resource; true and the id
  // when one was chosen.
  virtual bool SearchUser(VELAPI_xItemId& itemId) = 0;
  // The off-line configuration dialog; true on OK.
  virtual bool RunLocalConfig(lsConfig& config) = 0;

  // The message text of kinds 9 and 10: 22392 with the owner of the local
  // store (name and host), for the dialog's ShowMessage.
  KDR_String GetStoreOwnerMessage();

 protected:
  // The error reports of an attempt; the dialog class shows the boxes.
  virtual void ReportConnectionFailure(uint32_t code);
  virtual void ReportDirectoryFailure(uint32_t code);

 private:
  void LoadServerList();
  void SaveServerList();
  void SignInToServer(const KDR_String& server);
  void SignInOffline();
  bool CreateLocalStore();
  bool Connect(const KDR_String& host, const KDR_String& node, bool openBase);
  bool FindUserItem(const KDR_String& host, bool offLine, VELAPI_xItemId& itemId);
  void CheckPasswordRule(const VELAPI_xItemId& itemId, const KDR_String& password);
  bool SignOn(const VELAPI_xItemId& itemId, const KDR_String& password);
  void CountRefusal(bool offLine);
  void FinishSignIn(const VELAPI_xItemId& itemId, const KDR_String& password, bool offLine);
  void Remember();
  uint32_t HasSessionChanged();
  bool ServerDiffers();
  void NormaliseServer(const KDR_String& host, const KDR_String& node);
  void HandleAttemptFailure(int kind, bool offLine, bool connected);
  KDR_String GetUserText();

  KDR_Database* m_database;
  KDR_Profile* m_profile;
  KDR_NameCtrl* m_nameCtrl = nullptr;
  KDR_String m_host;
  KDR_String m_offLineText;
  uint16_t m_attemptsLeft = 0;
  uint32_t m_changed = 1;
};

#endif
