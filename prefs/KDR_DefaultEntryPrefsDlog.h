// KDR_DefaultEntryPrefsDlog: the entry defaults. Its static operations own
// the process-wide KDR_EntryDefaults block: loading from the profile
// section "GENPREFS" and the three default reminders of the user's item
// record, storing both, applying (store, then replace the block; nobody is
// told), the per-kind fillers for new entries and the access-level
// mapping. An object of the class is the logic of the entry-defaults
// dialog: it copies the block when built and applies the copy in Save.
//
// A failed write of the item record is a service failure of the data
// layer (KDR_Database, 505 or 506): the profile keys stay written and the
// block keeps its old values.
#ifndef QV_PREFS_KDR_DEFAULTENTRYPREFSDLOG_H
#define QV_PREFS_KDR_DEFAULTENTRYPREFSDLOG_H

#include <cstdint>

#include "prefs/KDR_EntryDefaults.h"

class KDR_Database;
class KDR_DEPPageBase;
class KDR_Profile;

class KDR_DefaultEntryPrefsDlog {
 public:
  explicit KDR_DefaultEntryPrefsDlog(KDR_Database* database);
  virtual ~KDR_DefaultEntryPrefsDlog();
  KDR_DefaultEntryPrefsDlog(const KDR_DefaultEntryPrefsDlog&) = delete;
  KDR_DefaultEntryPrefsDlog& operator=(const KDR_DefaultEntryPrefsDlog&) = delete;

  // ApplyDefaults of the working copy.
  virtual void Save();
  // Shows the error of a refused reminder value (the dialog fills it).
  virtual void ShowReminderError(uint32_t code) = 0;
  // The page's Load or Save with the working copy.
  void LoadPage(KDR_DEPPageBase* page);
  bool StorePage(KDR_DEPPageBase* page);
  const KDR_EntryDefaults& WorkingCopy() const { return m_defaults; }

  // Never null; all zero before the load.
  static const KDR_EntryDefaults* GetDefaults();
  static void LoadDefaults(KDR_Database* database);
  static void StoreDefaults(KDR_Database* database, const KDR_EntryDefaults& defaults);
  static void ApplyDefaults(KDR_Database* database, const KDR_EntryDefaults& defaults);

  static void GetEntryDefaults(KDR_NewEntryDefaults& out);
  static void GetTaskDefaults(KDR_NewEntryDefaults& out);
  static void GetDayEventDefaults(KDR_NewEntryDefaults& out);
  static void GetDailyNoteDefaults(KDR_NewEntryDefaults& out);

  // A stored access level (0 Normal, 1 Public, 2 Personal, 3 Confidential)
  // as the access code of an entry of the kind (KDR_KIND_*): events code
  // 0 Normal, 1 Confidential, 2 Personal, 3 Public; tasks keep the stored
  // code. A level or kind outside 0 to 3 gives 0.
  static uint32_t MapAccessLevel(int32_t level, uint32_t kind);

 protected:
  KDR_Database* m_database;
  KDR_Profile* m_profile;
  KDR_EntryDefaults m_defaults;  // the working copy
};

// A reminder length in minutes as a count of units. With unit -1 (or any
// value outside -1 to 5, which counts as -1) the unit is chosen from the
// length, the boundary taking the larger unit; a type 8 reminder counts at
// least in days. Returns the length divided by the unit's minutes (1, 60,
// 1440, 10080, 40320, 524160), rounded down, and writes the unit.
uint32_t ReminderUnitFromMinutes(uint32_t type, int32_t& unit, uint32_t minutes);
// count x the unit's minutes (unsigned 32-bit); 0 for the unit -1 and for
// any unit outside 0 to 5.
uint32_t MinutesFromReminderUnit(int32_t unit, uint32_t count);

#endif
