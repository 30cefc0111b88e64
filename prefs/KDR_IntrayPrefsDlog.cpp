/*
 * Moves the in-tray window settings between the profile, one process-wide block and a dialog's
 * working copy. Loading fills the block from the profile and then derives the windows in minutes;
 * applying saves the new values first, replaces the block, derives the windows again and only then
 * notifies the views. Pages store into the working copy, so the block keeps its values until OnOK.
 * LoadIntrayPrefs has to run before a dialog is built, as the constructor copies the block as it
 * stands.
 */
#include "prefs/KDR_IntrayPrefsDlog.h"

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_Profile.h"
#include "views/core/KDR_DataView.h"

namespace {
const char kSection[] = "INTRAYPREFS";

KDR_IntrayPrefs g_prefs;
bool g_loaded = false;

// A missing key counts as set, so a fresh profile has the custom windows on.
uint32_t Flag(KDR_Profile* profile, const char* key) { return profile->GetBool(key, true) ? 1 : 0; }
}  // namespace

KDR_IntrayPrefs* KDR_IntrayPrefsDlog::GetIntrayPrefs() { return &g_prefs; }

uint32_t KDR_IntrayPrefsDlog::PeriodToMinutes(uint16_t count, uint32_t period) {
  static const uint64_t kMinutes[] = {1440, 10080, 40320, 525600};
  if (period > KDR_PERIOD_YEARS) return 0;
  uint64_t minutes = uint64_t(count) * kMinutes[period];
  // Only years can pass the 32-bit limit: 8171 years give 4294677600 minutes and fit, while 8172
  // give 4295203200 and become "no end".
  return minutes > 0xFFFFFFFFu ? KDR_WINDOW_NO_END : static_cast<uint32_t>(minutes);
}

void KDR_IntrayPrefsDlog::ComputeWindows() {
  KDR_IntrayPrefs& p = g_prefs;
  p.AcceptWindow =
      p.AcceptShowCustom != 0 ? PeriodToMinutes(p.AcceptValue, p.AcceptPeriod) : KDR_WINDOW_NO_END;
  p.DeclineWindow = p.DeclineShowCustom != 0 ? PeriodToMinutes(p.DeclineValue, p.DeclinePeriod)
                                             : KDR_WINDOW_NO_END;
  if (p.SentShowCustom != 0) {
    p.SentFromMinutes = PeriodToMinutes(p.SentFromValue, p.SentFromPeriod);
    p.SentToMinutes = PeriodToMinutes(p.SentToValue, p.SentToPeriod);
  } else {
    // Without a custom window the pair becomes 0 and "no end", the widest values the two fields
    // can hold.
    p.SentFromMinutes = 0;
    p.SentToMinutes = KDR_WINDOW_NO_END;
  }
}

void KDR_IntrayPrefsDlog::LoadIntrayPrefs(KDR_Database* database) {
  KDR_Profile* profile = database->GetProfile();
  profile->SetSection(kSection);
  KDR_IntrayPrefs& p = g_prefs;
  p.AcceptShowCustom = Flag(profile, "AcceptShowCustom");
  // The defaults are 1 and period code 2, months: 1 x 40320 minutes, which is 28 days.
  p.AcceptValue = profile->GetUShort("AcceptValue", 1);
  p.AcceptPeriod = profile->GetUShort("AcceptPeriod", 2);
  p.DeclineShowCustom = Flag(profile, "DeclineShowCustom");
  p.DeclineValue = profile->GetUShort("DeclineValue", 1);
  p.DeclinePeriod = profile->GetUShort("DeclinePeriod", 2);
  p.SentShowCustom = Flag(profile, "SentShowCustom");
  p.SentFromValue = profile->GetUShort("SentFromValue", 1);
  p.SentFromPeriod = profile->GetUShort("SentFromPeriod", 2);
  p.SentToValue = profile->GetUShort("SentToValue", 1);
  p.SentToPeriod = profile->GetUShort("SentToPeriod", 2);
  ComputeWindows();
  g_loaded = true;
}

void KDR_IntrayPrefsDlog::SaveIntrayPrefs(KDR_Database* database, const KDR_IntrayPrefs& p) {
  KDR_Profile* profile = database->GetProfile();
  profile->SetSection(kSection);
  profile->SetBool("AcceptShowCustom", p.AcceptShowCustom != 0);
  profile->SetUShort("AcceptValue", p.AcceptValue);
  profile->SetUShort("AcceptPeriod", static_cast<uint16_t>(p.AcceptPeriod));
  profile->SetBool("DeclineShowCustom", p.DeclineShowCustom != 0);
  profile->SetUShort("DeclineValue", p.DeclineValue);
  profile->SetUShort("DeclinePeriod", static_cast<uint16_t>(p.DeclinePeriod));
  profile->SetBool("SentShowCustom", p.SentShowCustom != 0);
  profile->SetUShort("SentFromValue", p.SentFromValue);
  profile->SetUShort("SentFromPeriod", static_cast<uint16_t>(p.SentFromPeriod));
  profile->SetUShort("SentToValue", p.SentToValue);
  profile->SetUShort("SentToPeriod", static_cast<uint16_t>(p.SentToPeriod));
}

void KDR_IntrayPrefsDlog::ApplyIntrayPrefs(KDR_Database* database, const KDR_IntrayPrefs& prefs) {
  CBusyCursor busy;
  busy.Begin();
  KDR_SharedDataScope scope(database, 1, 0);
  // The copy is separate from g_prefs, so a caller may pass the block itself.
  KDR_IntrayPrefs copy = prefs;
  SaveIntrayPrefs(database, copy);
  busy.Poll();
  g_prefs = copy;
  // The window fields that came with the copy may be out of date, so they are computed before the
  // views are told.
  ComputeWindows();
  busy.Poll();
  KDR_DataView::BroadcastIntrayPrefsChanged();
}

KDR_IntrayPrefsDlog::KDR_IntrayPrefsDlog(KDR_Database* database)
    : m_database(database), m_profile(database->GetProfile()), m_prefs(g_prefs) {}

KDR_IntrayPrefsDlog::~KDR_IntrayPrefsDlog() = default;

void KDR_IntrayPrefsDlog::OnOK() {
  CBusyCursor busy;
  busy.Begin();
  ApplyIntrayPrefs(m_database, m_prefs);
}
