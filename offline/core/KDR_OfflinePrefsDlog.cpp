// The process-wide off-line settings: loading, writing, storing.
#include "offline/core/KDR_OfflinePrefsDlog.h"

#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_String.h"
#include "offline/core/KDR_OPPageBase.h"
#include "foundation/CFile.h"

namespace {
KDR_OFFLINE_PREFS g_prefs;  // zero until the first load

const char kSection[] = "GENPREFS";
// Stands for an unlimited window and is also the ceiling of PeriodToMinutes, so a product too
// large for 32 bits reads as no limit.
constexpr uint32_t kNoWindow = 0xFFFFFFFFu;

uint32_t Flag(KDR_Profile* profile, const char* key, bool def) {
  return profile->GetBool(key, def) ? 1 : 0;
}
// The three keys that hold the negation of their field.
uint32_t Inverted(KDR_Profile* profile, const char* key) {
  // A missing key reads as false, so the field starts as 1. WriteOfflinePrefs negates the same
  // three fields again, and both sides must change together.
  return profile->GetBool(key, false) ? 0 : 1;
}
}  // namespace

// Callers get the live block. A change made through the pointer takes effect process-wide but is
// neither written to the profile nor handed to the data layer.
KDR_OFFLINE_PREFS* KDR_OfflinePrefsDlog::GetOfflinePrefs() { return &g_prefs; }

uint32_t KDR_OfflinePrefsDlog::PeriodToMinutes(uint16_t count, uint32_t period) {
  // A month counts as 28 days and a year as 365. Two weeks give 2 x 10080 = 20160. Only years can
  // pass 32 bits: 65535 months are 2642371200 minutes, while 8172 years are the first count to be
  // clamped.
  static const uint64_t kMinutes[] = {1440, 10080, 40320, 525600};
  if (period > 3) return 0;
  uint64_t minutes = uint64_t(count) * kMinutes[period];
  return minutes > 0xFFFFFFFFu ? kNoWindow : static_cast<uint32_t>(minutes);
}

// Must run again whenever DownloadCustom or one of the four window fields changes, since the
// minutes are derived from them. A count of 1 with period 2 gives 40320.
void KDR_OfflinePrefsDlog::ComputeMinutes(KDR_OFFLINE_PREFS& p) {
  if (p.DownloadCustom != 0) {
    p.FromMinutes = PeriodToMinutes(p.FromValue, p.FromPeriod);
    p.ToMinutes = PeriodToMinutes(p.ToValue, p.ToPeriod);
  } else {
    p.FromMinutes = p.ToMinutes = kNoWindow;
  }
}

// The data layer is given its own settings here, so edits in a dialog's copy do not reach it until
// they are stored.
void KDR_OfflinePrefsDlog::HandOver(KDR_Database* database, const KDR_OFFLINE_PREFS& p) {
  database->SetOfflinePath(KDR_String(p.OfflinePath));
  database->SetReconcileChoices(p.LocalDelHostClean != 0, p.LocalModHostMod != 0,
                                p.ConflictsIgnore != 0);
  database->SetDownloadAtExitChoices(p.DownloadOnExit != 0, p.PromptOnDownload != 0,
                                     p.NeverDownload != 0);
  database->SetDownloadOnUpload(p.DownloadOnUpload != 0);
}

void KDR_OfflinePrefsDlog::LoadOfflinePrefs(KDR_Database* database) {
  KDR_String home;
  CFile::GetUserDirectory(home);
  KDR_Profile* profile = database->GetProfile();
  profile->SetSection(kSection);
  KDR_OFFLINE_PREFS p;
  // Clears the whole record, including the path's tail, before the block is copied into g_prefs.
  std::memset(&p, 0, sizeof p);
  profile->GetString("OfflinePath", p.OfflinePath, sizeof p.OfflinePath, home.GetBuffer());
  p.MaxAttach = profile->GetULong("MaxAttach", 0);
  p.CreateDir = Flag(profile, "CreateDir", true);
  p.DownloadCustom = Flag(profile, "DownloadCustom", true);
  // The key's name differs in style from its neighbours, but WriteOfflinePrefs uses the same one;
  // renaming it on one side would lose the saved value.
  p.FromValue = profile->GetUShort("SentFromValue", 1);
  p.FromPeriod = profile->GetUShort("DownloadFromPeriod", 2);
  p.ToValue = profile->GetUShort("DownloadToValue", 1);
  p.ToPeriod = profile->GetUShort("DownloadToPeriod", 2);
  p.DownloadOnExit = Flag(profile, "DownloadOnExit", false);
  p.PromptOnDownload = Flag(profile, "PromptOnDownload", false);
  p.NeverDownload = Flag(profile, "NeverDownload", true);
  ComputeMinutes(p);
  p.LocalDelHostClean = Inverted(profile, "LocalDelHostClean");
  p.LocalModHostMod = Inverted(profile, "LocalModHostMod");
  p.ConflictsIgnore = Inverted(profile, "ConflictsIgnore");
  p.DownloadGroupsSel = profile->GetUShort("DownloadGroupsSel", 0);
  p.DownloadPrivGroups = Flag(profile, "DownloadPrivGroups", true);
  p.DownloadPubGroups = Flag(profile, "DownloadPubGroups", false);
  p.DownloadMembGroups = Flag(profile, "DownloadMembGroups", false);
  p.DownloadOnUpload = Flag(profile, "DownloadOnUpload", true);
  // The record is built locally and assigned whole, so an exception from a read above leaves the
  // earlier settings in place.
  g_prefs = p;
  HandOver(database, g_prefs);
}

void KDR_OfflinePrefsDlog::WriteOfflinePrefs(KDR_Database* database, const KDR_OFFLINE_PREFS& p) {
  KDR_Profile* profile = database->GetProfile();
  profile->SetSection(kSection);
  // The source is const and its path might fill all 1024 bytes without a terminator. The local
  // copy forces one, at the cost of the last byte.
  char path[KDR_OFFLINE_PATH_SIZE];
  std::memcpy(path, p.OfflinePath, sizeof path);
  path[sizeof path - 1] = '\0';
  profile->SetString("OfflinePath", path);
  // Written whole: a size above 65535 must read back as it was stored.
  profile->SetULong("MaxAttach", p.MaxAttach);
  profile->SetBool("CreateDir", p.CreateDir != 0);
  profile->SetBool("DownloadCustom", p.DownloadCustom != 0);
  profile->SetUShort("SentFromValue", p.FromValue);
  // The narrowing loses nothing for the defined period codes 0 to 3, nor below for the group
  // selection's 0 to 2.
  profile->SetUShort("DownloadFromPeriod", static_cast<uint16_t>(p.FromPeriod));
  profile->SetUShort("DownloadToValue", p.ToValue);
  profile->SetUShort("DownloadToPeriod", static_cast<uint16_t>(p.ToPeriod));
  profile->SetBool("DownloadOnExit", p.DownloadOnExit != 0);
  profile->SetBool("PromptOnDownload", p.PromptOnDownload != 0);
  profile->SetBool("NeverDownload", p.NeverDownload != 0);
  // The key is true when the field is 0: a field of 0 is written as true, and Inverted turns that
  // back into 0.
  profile->SetBool("LocalDelHostClean", p.LocalDelHostClean == 0);
  profile->SetBool("LocalModHostMod", p.LocalModHostMod == 0);
  profile->SetBool("ConflictsIgnore", p.ConflictsIgnore == 0);
  profile->SetUShort("DownloadGroupsSel", static_cast<uint16_t>(p.DownloadGroupsSel));
  profile->SetBool("DownloadPubGroups", p.DownloadPubGroups != 0);
  profile->SetBool("DownloadPrivGroups", p.DownloadPrivGroups != 0);
  profile->SetBool("DownloadMembGroups", p.DownloadMembGroups != 0);
  profile->SetBool("DownloadOnUpload", p.DownloadOnUpload != 0);
}

void KDR_OfflinePrefsDlog::StoreOfflinePrefs(KDR_Database* database, const KDR_OFFLINE_PREFS& p) {
  // The scope object lives until the function returns, so it covers the profile writes and the
  // hand-over alike.
  KDR_SharedDataScope scope(database, 1, 0);
  WriteOfflinePrefs(database, p);
  g_prefs = p;
  // The minutes in `p` may date from before the window was edited, so they are computed anew. Only
  // the process-wide block gets them; the caller's copy keeps its old ones.
  ComputeMinutes(g_prefs);
  HandOver(database, g_prefs);
}

// The settings should be loaded before a dialog is made: the copy is taken here, a later load does
// not refresh it, and SavePrefs replaces the whole block with it.
KDR_OfflinePrefsDlog::KDR_OfflinePrefsDlog(KDR_Database* database)
    : m_database(database), m_prefs(g_prefs) {}

KDR_OfflinePrefsDlog::~KDR_OfflinePrefsDlog() = default;

void KDR_OfflinePrefsDlog::SavePrefs() { StoreOfflinePrefs(m_database, m_prefs); }

void KDR_OfflinePrefsDlog::LoadPage(KDR_OPPageBase* page) {
  if (page != nullptr) page->Load(m_prefs);
}

// Without a page there is nothing to refuse, so the tab may be left.
bool KDR_OfflinePrefsDlog::StorePage(KDR_OPPageBase* page) {
  return page == nullptr || page->Store(m_prefs);
}
