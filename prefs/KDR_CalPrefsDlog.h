// KDR_CalPrefsDlog: the agenda preferences. Its static operations own the
// process-wide KDR_CalPrefs block: loading from the profile section
// "GENPREFS" and the user's item record, storing both, and applying a new
// block with the 19 change flags (KDR_CalPrefsChanges) sent to every open
// view. An object of the class is the logic of the agenda-preferences
// dialog: it copies the block when built and applies the copy on OK.
//
// A failed write of the item record is a service failure of the data
// layer (KDR_Database, 505 or 506): it passes out after the profile keys
// were written, with the block unchanged and no view told.
#ifndef QV_PREFS_KDR_CALPREFSDLOG_H
#define QV_PREFS_KDR_CALPREFSDLOG_H

#include "prefs/KDR_CalPrefs.h"
#include "views/core/KDR_CalPrefsChanges.h"

class KDR_CPPageBase;
class KDR_Database;
class KDR_Profile;

class KDR_CalPrefsDlog {
 public:
  explicit KDR_CalPrefsDlog(KDR_Database* database);
  virtual ~KDR_CalPrefsDlog();
  KDR_CalPrefsDlog(const KDR_CalPrefsDlog&) = delete;
  KDR_CalPrefsDlog& operator=(const KDR_CalPrefsDlog&) = delete;

  // Applies the working copy with the busy cursor on.
  virtual void OnOK();
  // The page's Load or Store with the working copy (no page: nothing,
  // and leaving is allowed).
  void LoadPage(KDR_CPPageBase* page);
  bool StorePage(KDR_CPPageBase* page);
  const KDR_CalPrefs& WorkingCopy() const { return m_prefs; }

  // Never null; all zero before the load.
  static KDR_CalPrefs* GetCalPrefs();
  static void LoadGenPrefs(KDR_Database* database);
  // The profile keys, then the whole item record (on every store).
  static void SaveGenPrefs(KDR_Database* database, const KDR_CalPrefs& prefs);
  // Stores, replaces the block and tells every view, even when nothing
  // changed.
  static void ApplyCalPrefs(KDR_Database* database, const KDR_CalPrefs& prefs);
  // TimeSlot when it is 5, 10, 15, 20, 30 or 60, else 0.
  static uint32_t GetTimeSlot();

 protected:
  KDR_Database* m_database;
  KDR_Profile* m_profile;
  KDR_CalPrefs m_prefs;  // the working copy
};

#endif
