// The limits the server imposes (section "LIMITS" of its profile), the
// refresh interval derived from them, and the password-age check.
#include "data/KDR_Database.h"
#include "data/KDR_LocalOrRemote.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_ProfileBase.h"

namespace {
// A 0 from the profile leaves the default in force for these keys.
uint32_t NonZeroOr(uint32_t value, uint32_t def) { return value == 0 ? def : value; }
}  // namespace

void KDR_Database::ComputeRefreshInterval() {
  // Takes the larger of m_autoControl and users per divisor. The defaults give 1200 / 60 = 20
  // against 15, so 20; with 300 users the quotient is 5 and 15 wins. A divisor of 0 counts as 1.
  uint16_t div = m_refreshDiv == 0 ? 1 : m_refreshDiv;
  uint16_t quotient = static_cast<uint16_t>(m_lckUsers / div);
  m_refreshInterval = m_autoControl <= quotient ? quotient : static_cast<uint16_t>(m_autoControl);
}

void KDR_Database::ReadRemoteSettings(KDR_ProfileBase* profile) {
  // Without a profile the retry settings stay as they are.
  if (profile == nullptr) return;
  profile->SetSection("LIMITS");
  LocalOrRemote_SetMaxRetry(profile->GetLong("remotemaxretry", 5));
  LocalOrRemote_SetWait(profile->GetLong("remotewait", 2));
}

void KDR_Database::ReadLimits(KDR_ProfileBase* profile) {
  if (profile == nullptr) return;
  profile->SetSection("LIMITS");
  m_maxRecur = NonZeroOr(profile->GetULong("maxrecur", 60), 60);
  m_maxMailDistr = NonZeroOr(profile->GetULong("maxmaildistr", 30), 30);
  m_maxRemLeadTime = NonZeroOr(profile->GetULong("maxremleadtime", 21), 21);
  // Read without NonZeroOr, so a 0 in the profile is kept as 0, unlike the three limits above.
  m_maxSearchResult = profile->GetULong("maxsearchresult", 100);
  m_resourceConflicts = profile->GetBool("resourceconflicts", true) ? 1 : 0;
  m_minCharSearch = profile->GetULong("mincharsearch", 0);
  m_autoControl = profile->GetULong("autocontrol", 15);
  // Mail notices go through the server; off-line there is none.
  m_mail = (m_online != 0 && profile->GetBool("mail", true)) ? 1 : 0;
  m_pubGroups = profile->GetBool("pubgroups", true) ? 1 : 0;
  m_maxWinOpen = NonZeroOr(profile->GetULong("maxwinopen", 7), 7);
  m_allowAttachments = profile->GetBool("allowattachments", false) ? 1 : 0;
  m_maxAttachmentSize =
      NonZeroOr(profile->GetULong("maxattachmentsize", 0xFFFFFFFFu), 0xFFFFFFFFu);
  m_setTimeZone = profile->GetBool("settimezone", false) ? 1 : 0;
  m_maxPasswordAge = profile->GetULong("maxpasswordage", 0xFFFFFFFFu);
  m_groupViewMax = profile->GetULong("groupviewmax", 100);
  m_pageForward = profile->GetBool("page-forward", GetDefaultPageForward()) ? 1 : 0;
  m_pageBackward = profile->GetBool("page-backward", GetDefaultPageBackward()) ? 1 : 0;
  m_maxPersABEntries = profile->GetULong("maxpersabentries", 2000);
  m_maxPublicABEntries = profile->GetULong("maxpublicabentries", 100000);
  m_refreshDiv = static_cast<uint16_t>(profile->GetULong("refreshdiv", 60));
  // The cast to 16 bits can yield 0 even from a non-zero entry, for example 65536, so the test
  // comes after it.
  if (m_refreshDiv == 0) m_refreshDiv = 1;
  m_agendaView = profile->GetUShort("agendaview", 0);

  profile->SetSection("LCK");
  // Must be read before the interval is computed, as must m_autoControl and m_refreshDiv above.
  m_lckUsers = profile->GetUShort("lck_users", 1200);
  ComputeRefreshInterval();

  // 0xFFFFFFFF means that no age limit applies. Otherwise the value is turned from days into
  // minutes, so 30 becomes 43200.
  if (m_maxPasswordAge != 0xFFFFFFFFu) {
    m_passwordAgeFlag = 1;
    m_maxPasswordAge *= 1440;
  } else {
    m_passwordAgeFlag = 0;
  }

  char foreign[151] = {0};
  // Still read from section "LCK"; the buffer holds 150 characters and the terminator.
  profile->ReadString("foreign", foreign, sizeof foreign, "");
  m_foreign = foreign;
}

// Answers 1 when the user may go on, and 0 only when the password is too old and RunChangePassword
// did not succeed.
uint32_t KDR_Database::CheckPasswordAge() {
  if (m_passwordAgeFlag == 0 || m_appProfile == nullptr) return 1;
  m_appProfile->SetSection("BKSCHED");
  uint32_t stored = m_appProfile->GetULong("PasswordAge", 0);
  uint32_t today = KDR_DateAndTime::GetTodayStart();
  // With no date stored yet, the age starts counting today, so this first check cannot find the
  // password too old.
  if (stored == 0) {
    m_appProfile->SetULong("PasswordAge", today);
    stored = today;
  }
  // The sum is made in 64 bits so that a large limit cannot wrap round. The test is strict: with a
  // limit of 43200, a password exactly 30 days old still passes.
  if (static_cast<uint64_t>(stored) + m_maxPasswordAge < today) {
    ShowWarning(22441);
    return RunChangePassword(1) ? 1 : 0;
  }
  return 1;
}
