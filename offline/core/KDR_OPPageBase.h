// KDR_OPPageBase: a page of the off-line preferences dialog, as logic. The
// dialog hands every page its working copy of the settings: Load when the
// page's tab is entered, Store when it is left (false keeps the tab
// shown), Save when the dialog ends with OK, Init once when it opens.
#ifndef QV_OFFLINE_CORE_KDR_OPPAGEBASE_H
#define QV_OFFLINE_CORE_KDR_OPPAGEBASE_H

#include "offline/core/KDR_OfflinePrefs.h"

class KDR_Database;
class KDR_Profile;

class KDR_OPPageBase {
 public:
  explicit KDR_OPPageBase(KDR_Database* database);
  KDR_OPPageBase(const KDR_OPPageBase&) = delete;
  KDR_OPPageBase& operator=(const KDR_OPPageBase&) = delete;

  // Takes the page's values from the copy and shows them; a page may
  // correct the copy on the way.
  virtual void Load(KDR_OFFLINE_PREFS& prefs) = 0;
  // Reads and checks the controls and copies the page's values into the
  // copy; false refuses.
  virtual bool Store(KDR_OFFLINE_PREFS& prefs) = 0;
  // Writes the page's own profile section; most pages have none.
  virtual void Save() {}
  virtual void Init() { m_initialised = true; }
  virtual ~KDR_OPPageBase();

  bool IsInitialised() const { return m_initialised; }

 protected:
  KDR_Database* m_database;
  KDR_Profile* m_profile;
  bool m_initialised = false;
};

#endif
