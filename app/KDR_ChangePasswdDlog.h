// KDR_ChangePasswdDlog: the logic of the password-change dialog, without
// the toolkit. It checks what the user typed, changes or removes the
// signed-on item's password through the data layer, and records the day
// of the change ("PasswordAge" in section "BKSCHED" of the application
// profile).
//
// While it exists the agenda cache works for the signed-on user's own
// agenda (a KDR_SharedDataScope on it).
//
// Error kinds of ShowError: 0 the confirmation differs (message 3571),
// 1 the new password is unacceptable (4810), 2 the old password is wrong
// (3570), 3 the new password equals the old one (4670); any other kind is
// an internal error. Focus fields: 0 the old password, 1 the new one.
//
// OnOK results: IsChanged() is true once the change or removal was
// accepted. A refusal is shown as its kind: 0x13209 (the wrong old
// password) as kind 2 on both paths, 0x1320A (the password refused) as
// kind 1 on the removal path. A failure that carries no service code is
// swallowed without a message. Any other service code (0x1320A on the
// change path among them) is reported with ReportError (module
// "KDR_ChangePasswdDlog", label 400 removal, 500 change) and thrown on as
// KDR_Except::ServiceException with the same module, label and code. The
// day is recorded after an accepted change and after a swallowed failure.
#ifndef QV_APP_KDR_CHANGEPASSWDDLOG_H
#define QV_APP_KDR_CHANGEPASSWDDLOG_H

#include <cstdint>

#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_types.h"

class KDR_Database;

enum : int {
  kPasswdErrorConfirm = 0,
  kPasswdErrorUnacceptable = 1,
  kPasswdErrorOldWrong = 2,
  kPasswdErrorSameAsOld = 3,
};

enum : int {
  kPasswdFieldOld = 0,
  kPasswdFieldNew = 1,
};

class KDR_ChangePasswdDlog {
 public:
  explicit KDR_ChangePasswdDlog(KDR_Database* database);
  virtual ~KDR_ChangePasswdDlog();
  KDR_ChangePasswdDlog(const KDR_ChangePasswdDlog&) = delete;
  KDR_ChangePasswdDlog& operator=(const KDR_ChangePasswdDlog&) = delete;

  virtual void GetOldPassword(KDR_String& text) = 0;
  virtual void GetNewPassword(KDR_String& text) = 0;
  virtual void SetFocusField(int field) = 0;
  // The retyped new password; false stops the change.
  virtual bool GetConfirmation(KDR_String& text) = 0;
  virtual void ShowError(int kind) = 0;

  // The signed-on item and whether it needs a password. A service failure
  // is reported (unless it was already shown, KDR_CODE_CANCELLED) and not thrown on;
  // the flag then stays as it was given. Answers the flag.
  static uint32_t QueryPasswordRequired(KDR_Database* database, VELAPI_xItemId& itemId,
                                        uint32_t& required);
  void Init(const VELAPI_xItemId& itemId, uint32_t required, uint32_t forced);
  // The whole change (see above).
  void OnOK();

  bool IsChanged() const { return m_changed != 0; }
  bool IsPasswordRequired() const { return m_passwordRequired != 0; }
  bool IsForced() const { return m_forced != 0; }
  KDR_Database* GetDatabaseObject() const { return m_logicDatabase; }

 protected:
  uint32_t m_changed = 0;
  KDR_Database* m_logicDatabase;
  KDR_SharedDataScope m_scope;
  VELAPI_xItemId m_itemId = {0, 0};
  uint32_t m_passwordRequired = 0;
  uint32_t m_forced = 0;

  // The server calls of the removal and the change, on the signed-on item.
  virtual void SendRemoval(const KDR_String& oldPassword);
  virtual void SendChange(const KDR_String& oldPassword, const KDR_String& newPassword);

 private:
  enum Outcome { kAccepted, kRefused, kSwallowed };
  // Runs one server call and sorts its end.
  template <class Call>
  Outcome Attempt(int label, Call call);
  void RecordChangeDay();
};

#endif
