// KDR_IntrayPrefsDlog: the in-tray preferences. Its static operations own
// the process-wide KDR_IntrayPrefs block: loading from and storing to the
// profile section "INTRAYPREFS" (nothing goes to the server), computing
// the windows in minutes, and applying a new block, after which every open
// view hears of it. An object of the class is the logic of the in-tray
// preferences dialog: it copies the block when built and applies the copy
// on OK.
#ifndef QV_PREFS_KDR_INTRAYPREFSDLOG_H
#define QV_PREFS_KDR_INTRAYPREFSDLOG_H

#include <cstdint>

#include "prefs/KDR_IntrayPrefs.h"

class KDR_Database;
class KDR_IPPageBase;
class KDR_Profile;

class KDR_IntrayPrefsDlog {
 public:
  explicit KDR_IntrayPrefsDlog(KDR_Database* database);
  virtual ~KDR_IntrayPrefsDlog();
  KDR_IntrayPrefsDlog(const KDR_IntrayPrefsDlog&) = delete;
  KDR_IntrayPrefsDlog& operator=(const KDR_IntrayPrefsDlog&) = delete;

  // Applies the working copy with the busy cursor on.
  virtual void OnOK();
  // The page's Load or Store with the working copy.
  void LoadPage(KDR_IPPageBase* page);
  bool StorePage(KDR_IPPageBase* page);
  const KDR_IntrayPrefs& WorkingCopy() const { return m_prefs; }

  // Never null; all zero before the load.
  static KDR_IntrayPrefs* GetIntrayPrefs();
  static void LoadIntrayPrefs(KDR_Database* database);
  // Writes the eleven keys.
  static void SaveIntrayPrefs(KDR_Database* database, const KDR_IntrayPrefs& prefs);
  // Stores, replaces the block, computes its windows and tells every view;
  // nothing is compared. A failure of a view's notice passes out after the
  // block was stored and replaced.
  static void ApplyIntrayPrefs(KDR_Database* database, const KDR_IntrayPrefs& prefs);
  static void ComputeWindows();
  // count x the period's minutes (1440, 10080, 40320, 525600), computed in
  // 64 bits: a product above 0xFFFFFFFF gives 0xFFFFFFFF ("no end"). 0 for a
  // code outside 0 to 3.
  static uint32_t PeriodToMinutes(uint16_t count, uint32_t period);

 protected:
  KDR_Database* m_database;
  KDR_Profile* m_profile;
  KDR_IntrayPrefs m_prefs;  // the working copy
};

#endif
