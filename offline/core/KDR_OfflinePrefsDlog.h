// KDR_OfflinePrefsDlog: the owner of the process-wide off-line settings,
// and the logic of "Off-line Preferences", which edits a copy of them
// taken when the dialog is made. Its static operations read them from the profile section "GENPREFS",
// write a copy back, and make a stored copy the process-wide one. Every
// load and store also hands the settings' choices to the data layer (the
// store's directory, the reconcile choices, the download at exit and after
// an upload).
#ifndef QV_OFFLINE_CORE_KDR_OFFLINEPREFSDLOG_H
#define QV_OFFLINE_CORE_KDR_OFFLINEPREFSDLOG_H

#include <cstdint>

#include "offline/core/KDR_OfflinePrefs.h"

class KDR_Database;
class KDR_OPPageBase;

class KDR_OfflinePrefsDlog {
 public:
  explicit KDR_OfflinePrefsDlog(KDR_Database* database);
  // Stores the copy as the process-wide settings.
  virtual void SavePrefs();
  virtual ~KDR_OfflinePrefsDlog();
  KDR_OfflinePrefsDlog(const KDR_OfflinePrefsDlog&) = delete;
  KDR_OfflinePrefsDlog& operator=(const KDR_OfflinePrefsDlog&) = delete;

  // The page's Load and Store with the copy; a missing page stores.
  void LoadPage(KDR_OPPageBase* page);
  bool StorePage(KDR_OPPageBase* page);
  KDR_OFFLINE_PREFS& GetCopy() { return m_prefs; }

  // Never null; all zero before the first load.
  static KDR_OFFLINE_PREFS* GetOfflinePrefs();
  static void LoadOfflinePrefs(KDR_Database* database);
  // Writes every stored field of `prefs`; the process-wide block stays.
  static void WriteOfflinePrefs(KDR_Database* database, const KDR_OFFLINE_PREFS& prefs);
  // Writes `prefs` (for the signed-on user's own agenda), makes it the
  // process-wide block and computes its window minutes.
  static void StoreOfflinePrefs(KDR_Database* database, const KDR_OFFLINE_PREFS& prefs);
  // count x the period's minutes (1440, 10080, 40320, 525600), computed in
  // 64 bits: a product above 0xFFFFFFFF gives 0xFFFFFFFF. 0 for a code
  // outside 0 to 3.
  static uint32_t PeriodToMinutes(uint16_t count, uint32_t period);

 protected:
  KDR_Database* m_database;
  KDR_OFFLINE_PREFS m_prefs;

 private:
  static void ComputeMinutes(KDR_OFFLINE_PREFS& prefs);
  static void HandOver(KDR_Database* database, const KDR_OFFLINE_PREFS& prefs);
};

#endif
