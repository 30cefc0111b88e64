// The pages of the off-line preferences dialog that edit only fields of
// the settings block: Location (the store's directory, moved at once when
// it changes), Download (what happens at exit, the download's window) and
// Reconcile (how an upload treats entries changed on both sides). The
// Motif pages read and show the controls.
#ifndef QV_OFFLINE_CORE_KDR_OPPAGES_H
#define QV_OFFLINE_CORE_KDR_OPPAGES_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "offline/core/KDR_OPPageBase.h"

class KDR_OPPageLocation : public KDR_OPPageBase {
 public:
  using KDR_OPPageBase::KDR_OPPageBase;
  // The copy's MaxAttach is kept within 10 to 1000.
  void Load(KDR_OFFLINE_PREFS& prefs) override;
  // A changed directory moves the store before the page is left; a move
  // that does not happen refuses.
  bool Store(KDR_OFFLINE_PREFS& prefs) override;

  virtual bool ReadControls() = 0;
  virtual void ShowControls() = 0;

  // The directory as the page holds it: a typed text made absolute, with
  // its trailing '/' ("" and "./" name the working directory).
  static KDR_String DirectoryFromText(const KDR_String& text);

  KDR_String Directory;
  uint32_t MaxAttach = 0;
  uint32_t CreateDir = 0;
};

class KDR_OPPageDownload : public KDR_OPPageBase {
 public:
  using KDR_OPPageBase::KDR_OPPageBase;
  void Load(KDR_OFFLINE_PREFS& prefs) override;
  bool Store(KDR_OFFLINE_PREFS& prefs) override;
  // Either period choice changed.
  void OnPeriodChoice();

  virtual void FocusPeriod() = 0;
  // Reads the window's four values only while the window is chosen.
  virtual bool ReadControls() = 0;
  virtual void ShowControls() = 0;

  uint16_t FromValue = 0;
  uint32_t FromPeriod = 0;
  uint16_t ToValue = 0;
  uint32_t ToPeriod = 0;
  uint32_t PromptOnDownload = 0;
  uint32_t DownloadOnExit = 0;
  uint32_t NeverDownload = 0;
  uint32_t DownloadCustom = 0;
};

enum : uint16_t { kMsgOfflineIgnoreConflicts = 22439, kMsgOfflineNoRedownload = 22440 };

class KDR_OPPageReconcile : public KDR_OPPageBase {
 public:
  using KDR_OPPageBase::KDR_OPPageBase;
  void Load(KDR_OFFLINE_PREFS& prefs) override;
  bool Store(KDR_OFFLINE_PREFS& prefs) override;
  // "Update Off-line Agenda from Server after Upload" toggled: clearing it
  // warns.
  void OnRedownloadChanged();
  // "Ignore Conflicts when Uploading" toggled: setting it warns.
  void OnIgnoreConflictsChanged(bool set);

  virtual void ShowMessage(uint16_t id) = 0;
  virtual bool ReadControls() = 0;
  virtual void ShowControls() = 0;

  uint32_t DownloadOnUpload = 0;
  uint32_t LocalDelHostClean = 0;
  uint32_t LocalModHostMod = 0;
  uint32_t ConflictsIgnore = 0;
};

#endif
