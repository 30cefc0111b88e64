// The off-line preference pages of the settings block.
#include "offline/core/KDR_OPPages.h"

#include <cstdio>

#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "offline/core/KDR_LocalConfigDlg.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"

// The page borrows both pointers. A null database is accepted and leaves m_profile null; otherwise
// the profile is fetched once, here, and kept for the page's life.
KDR_OPPageBase::KDR_OPPageBase(KDR_Database* database)
    : m_database(database), m_profile(database != nullptr ? database->GetProfile() : nullptr) {}

KDR_OPPageBase::~KDR_OPPageBase() = default;

// --- Location ------------------------------------------------------------------------------

KDR_String KDR_OPPageLocation::DirectoryFromText(const KDR_String& text) {
  return KDR_LocalConfigDlg::AbsoluteDirectory(text);
}

void KDR_OPPageLocation::Load(KDR_OFFLINE_PREFS& prefs) {
  Directory = prefs.OfflinePath;
  // The limits are written into the copy itself, not just shown: 0, the default when the profile
  // has no MaxAttach, becomes 10 and 5000 becomes 1000. Saving the dialog afterwards stores the
  // corrected number.
  if (prefs.MaxAttach < 10) prefs.MaxAttach = 10;
  if (prefs.MaxAttach > 1000) prefs.MaxAttach = 1000;
  MaxAttach = prefs.MaxAttach;
  CreateDir = prefs.CreateDir;
  ShowControls();
}

bool KDR_OPPageLocation::Store(KDR_OFFLINE_PREFS& prefs) {
  ReadControls();
  // These two go into the copy before the directory is looked at, so they stay there even when the
  // move below refuses.
  prefs.MaxAttach = MaxAttach;
  prefs.CreateDir = CreateDir;
  if (Directory.Compare(prefs.OfflinePath) == 0) return true;
  try {
    // The directory the alert may have replaced is the one shown again.
    KDR_String directory = Directory;
    // MoveLocalStore works on a local string, so Directory keeps the typed text if the call
    // throws. A result of 0 means nothing was moved: the page shows the directory as the call left
    // it and stays open.
    const int moved = m_database->MoveLocalStore(directory, CreateDir != 0);
    Directory = directory;
    if (moved == 0) {
      ShowControls();
      return false;
    }
  } catch (int kind) {
    // A service failure carries its detail in s_code, reported under label 1; for other kinds the
    // thrown number is itself the code, under label 2.
    if (kind == KDR_EXCEPT_SERVICE)
      ::ReportError("KDR_OPPageLocation", 1, KDR_Except::s_code);
    else
      ::ReportError("KDR_OPPageLocation", 2, static_cast<uint32_t>(kind));
    return false;
  }
  // The path comes from the process-wide block, not from the typed text. SavePrefs later writes
  // the whole copy over that block, so the two must agree after a move.
  std::snprintf(prefs.OfflinePath, sizeof prefs.OfflinePath, "%s",
                KDR_OfflinePrefsDlog::GetOfflinePrefs()->OfflinePath);
  Directory = prefs.OfflinePath;
  return true;
}

// --- Download ------------------------------------------------------------------------------

void KDR_OPPageDownload::Load(KDR_OFFLINE_PREFS& prefs) {
  FromValue = prefs.FromValue;
  FromPeriod = prefs.FromPeriod;
  ToValue = prefs.ToValue;
  ToPeriod = prefs.ToPeriod;
  PromptOnDownload = prefs.PromptOnDownload;
  DownloadOnExit = prefs.DownloadOnExit;
  NeverDownload = prefs.NeverDownload;
  DownloadCustom = prefs.DownloadCustom;
  ShowControls();
  if (DownloadCustom != 0) FocusPeriod();
}

bool KDR_OPPageDownload::Store(KDR_OFFLINE_PREFS& prefs) {
  ReadControls();
  // While the window is not chosen, ReadControls leaves these four as Load set them, so the copy
  // gets its old window back unchanged.
  prefs.FromValue = FromValue;
  prefs.FromPeriod = FromPeriod;
  prefs.ToValue = ToValue;
  prefs.ToPeriod = ToPeriod;
  prefs.PromptOnDownload = PromptOnDownload;
  prefs.DownloadOnExit = DownloadOnExit;
  prefs.NeverDownload = NeverDownload;
  prefs.DownloadCustom = DownloadCustom;
  return true;
}

void KDR_OPPageDownload::OnPeriodChoice() {
  // Reading first keeps what the user has already entered; ShowControls alone would redraw from
  // the older fields.
  ReadControls();
  ShowControls();
}

// --- Reconcile -----------------------------------------------------------------------------

void KDR_OPPageReconcile::Load(KDR_OFFLINE_PREFS& prefs) {
  DownloadOnUpload = prefs.DownloadOnUpload;
  LocalDelHostClean = prefs.LocalDelHostClean;
  LocalModHostMod = prefs.LocalModHostMod;
  ConflictsIgnore = prefs.ConflictsIgnore;
  ShowControls();
}

bool KDR_OPPageReconcile::Store(KDR_OFFLINE_PREFS& prefs) {
  ReadControls();
  prefs.DownloadOnUpload = DownloadOnUpload;
  prefs.LocalDelHostClean = LocalDelHostClean;
  prefs.LocalModHostMod = LocalModHostMod;
  prefs.ConflictsIgnore = ConflictsIgnore;
  return true;
}

void KDR_OPPageReconcile::OnRedownloadChanged() {
  // The fields must be read before the test, which needs the toggle's new state.
  ReadControls();
  if (DownloadOnUpload == 0) ShowMessage(kMsgOfflineNoRedownload);
  ShowControls();
}

void KDR_OPPageReconcile::OnIgnoreConflictsChanged(bool set) {
  if (!set) return;
  ReadControls();
  ShowMessage(kMsgOfflineIgnoreConflicts);
  ShowControls();
}
