// The password change without the toolkit: the checks, the server calls
// and the day of the change.
#include "app/KDR_ChangePasswdDlog.h"

#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"

namespace {
const char* const kModule = "KDR_ChangePasswdDlog";
constexpr int kLabelRemove = 400;
constexpr int kLabelChange = 500;
constexpr uint32_t kCodeWrongPassword = 0x13209;
constexpr uint32_t kCodeUnacceptable = 0x1320A;
}  // namespace

KDR_ChangePasswdDlog::KDR_ChangePasswdDlog(KDR_Database* database)
    : m_logicDatabase(database), m_scope(database, 1, 0) {}

KDR_ChangePasswdDlog::~KDR_ChangePasswdDlog() = default;

// `required` is assigned only when both database calls succeed, so the caller must set it
// beforehand: given 1 and a service failure, the answer is 1. An int exception that is no service
// exception passes through to the caller.
uint32_t KDR_ChangePasswdDlog::QueryPasswordRequired(KDR_Database* database,
                                                     VELAPI_xItemId& itemId,
                                                     uint32_t& required) {
  try {
    database->SessionItemIdGet(itemId);
    required = database->ItemPassWordReqired(itemId) ? 1 : 0;
  } catch (int kind) {
    if (!IsServiceException(kind)) throw;
    uint32_t code = GetExceptionCode(kind);
    if (code != KDR_CODE_CANCELLED)
      ReportError(GetExceptionFile(kind), GetExceptionLine(kind), code);
  }
  return required;
}

void KDR_ChangePasswdDlog::Init(const VELAPI_xItemId& itemId, uint32_t required,
                                uint32_t forced) {
  m_itemId = itemId;
  m_passwordRequired = required;
  m_forced = forced;
}

void KDR_ChangePasswdDlog::SendRemoval(const KDR_String& oldPassword) {
  m_logicDatabase->ItemPassWordSetNotRequired(m_itemId, oldPassword);
}

void KDR_ChangePasswdDlog::SendChange(const KDR_String& oldPassword,
                                      const KDR_String& newPassword) {
  m_logicDatabase->ItemPassWordChange(m_itemId, oldPassword, newPassword);
}

// Turns the end of one server call into an Outcome, so that OnOK treats removal and change alike.
// `label` does double duty: it tags the report and tells the removal path from the change path.
template <class Call>
KDR_ChangePasswdDlog::Outcome KDR_ChangePasswdDlog::Attempt(int label, Call call) {
  try {
    call();
    return kAccepted;
  } catch (int kind) {
    // A failure that carries no service code is swallowed without a word.
    if (!IsServiceException(kind)) return kSwallowed;
    const uint32_t code = GetExceptionCode(kind);
    if (code == kCodeWrongPassword) {
      ShowError(kPasswdErrorOldWrong);
      SetFocusField(kPasswdFieldOld);
      return kRefused;
    }
    if (code == kCodeUnacceptable && label == kLabelRemove) {
      ShowError(kPasswdErrorUnacceptable);
      SetFocusField(kPasswdFieldOld);
      return kRefused;
    }
    ReportError(kModule, label, code);
    // This has to throw, since no Outcome is returned past this point. OnOK then ends without
    // setting the flag or recording the day.
    KDR_Except::ServiceException(kModule, label, code);
  }
}

void KDR_ChangePasswdDlog::RecordChangeDay() {
  KDR_Profile* profile = m_logicDatabase->GetProfile();
  if (profile == nullptr) return;
  // SetULong names only the key, so the section has to be selected first.
  profile->SetSection("BKSCHED");
  profile->SetULong("PasswordAge", KDR_DateAndTime::GetTodayStart());
}

void KDR_ChangePasswdDlog::OnOK() {
  // Cleared first, so that a second try that fails does not keep an earlier success.
  m_changed = 0;
  KDR_String confirm;
  if (!GetConfirmation(confirm)) return;
  KDR_String newPassword;
  KDR_String oldPassword;
  GetNewPassword(newPassword);
  GetOldPassword(oldPassword);
  // This comparison also stops two empty entries, so a removal is reached only with a non-empty
  // old password. Old "abc" with the new password and the confirmation both empty passes both
  // checks and removes the password.
  if (newPassword == oldPassword) {
    ShowError(kPasswdErrorSameAsOld);
    SetFocusField(kPasswdFieldNew);
    return;
  }
  if (!(confirm == newPassword)) {
    ShowError(kPasswdErrorConfirm);
    SetFocusField(kPasswdFieldNew);
    return;
  }
  const Outcome outcome =
      newPassword.IsEmpty()
          ? Attempt(kLabelRemove, [&] { SendRemoval(oldPassword); })
          : Attempt(kLabelChange, [&] { SendChange(oldPassword, newPassword); });
  // A swallowed failure leaves the flag at 0 although the day is still recorded below.
  if (outcome == kAccepted) m_changed = 1;
  // A refusal the user is shown leaves the day alone: typing a wrong old
  // password must not restart the age of an expired password.
  if (outcome != kRefused) RecordChangeDay();
}
