// KDR_GenPrefsDlog: the general preferences. Its static operations own the
// process-wide KDR_GenPrefs block (load, store, apply, the derived format
// texts), format person and resource names through six bounded name caches,
// and format dates, times and durations in the user's way. An object of
// the class is the logic of the general-preferences dialog: it copies the
// block when it is built and applies the copy on OK.
//
// Failures are thrown as KDR_Except kinds (ints): a failed write of the
// user's item record and a failed read or name expansion of a record are
// service failures raised by the data layer (KDR_Database, 505, 506, 520
// and those of ItemGetById).
#ifndef QV_PREFS_KDR_GENPREFSDLOG_H
#define QV_PREFS_KDR_GENPREFSDLOG_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_types.h"
#include "prefs/KDR_GenPrefs.h"

struct BK_DATE;
class KDR_Database;
class KDR_GPPageBase;
class KDR_Profile;
class KDR_TimeZones;

class KDR_GenPrefsDlog {
 public:
  // Copies the process-wide block; the zone name is the session zone's.
  explicit KDR_GenPrefsDlog(KDR_Database* database);
  virtual ~KDR_GenPrefsDlog();
  KDR_GenPrefsDlog(const KDR_GenPrefsDlog&) = delete;
  KDR_GenPrefsDlog& operator=(const KDR_GenPrefsDlog&) = delete;

  // Applies the working copy (busy cursor on); when the zone name differs
  // from the session zone, switches the zone (for good when the permanence
  // flag is set, else for this session), tells every frame and reloads
  // the agenda cache. Failures pass out.
  virtual void OnOK();
  // The page's Load or Store with the working copy, zone and flag.
  void LoadPage(KDR_GPPageBase* page);
  bool StorePage(KDR_GPPageBase* page);
  const KDR_GenPrefs& WorkingCopy() const { return m_prefs; }
  const KDR_String& WorkingZone() const { return m_zoneName; }
  uint32_t WorkingPermanent() const { return m_permanent; }

  // --- The block ---------------------------------------------------------------
  // Never null; all zero before the first load.
  static KDR_GenPrefs* GetGenPrefs();
  // From the profile section "GENPREFS" and byte 127 of the user's item
  // record; then the format texts. Never fails for want of a key.
  static void LoadGenPrefs(KDR_Database* database);
  // The profile keys, then the item record with its clock byte (1 for 24
  // hours, else 2), written on every store.
  static void StoreGenPrefs(KDR_Database* database, const KDR_GenPrefs& prefs);
  // Stores the block, makes it the process-wide block, empties the person
  // name caches when the name settings changed and tells every open view
  // (five flags: names, resources, short date, long date, time). A failed
  // store leaves block, caches and views as they were.
  static void ApplyGenPrefs(KDR_Database* database, const KDR_GenPrefs& prefs);
  static void BuildFormats();
  static void BuildShortDateFormat(KDR_GenPrefs& prefs);
  static void BuildLongDateFormat(KDR_GenPrefs& prefs);
  static void BuildTimeFormat(KDR_GenPrefs& prefs);
  static void ResetLoaded();

  // --- Names (all results into `result`) -------------------------------------
  // Display name: person pattern with organisation parts and node suffix,
  // or resource pattern with node suffix and the location's first line.
  // Any other kind leaves the result as it was.
  static void GetItemDisplayName(const VELAPI_xItemId& id, KDR_Database* database,
                                 KDR_String& result);
  static void FormatItemDisplayName(const VELAPI_Item& record, KDR_Database* database,
                                    KDR_String& result);
  static void FormatDisplayName(const VELAPI_Item& record, KDR_Database* database,
                                KDR_String& result, const KDR_GenPrefs& prefs);
  // The pattern alone, by the user's settings.
  static void GetOrgName(const VELAPI_xItemId& id, KDR_Database* database, KDR_String& result);
  static void FormatOrgName(const VELAPI_Item& record, KDR_Database* database,
                            KDR_String& result);
  // The pattern alone, by fixed settings (NameFormat 1, ResFormat 1).
  static void GetFullOrgName(const VELAPI_xItemId& id, KDR_Database* database,
                             KDR_String& result);
  static void FormatFullOrgName(const VELAPI_Item& record, KDR_Database* database,
                                KDR_String& result);
  static void FormatPlainName(const VELAPI_Item& record, KDR_Database* database,
                              KDR_String& result, const KDR_GenPrefs& prefs);
  // "%re" for a resource, "%gn %sn" otherwise.
  static void GetShortName(const VELAPI_xItemId& id, KDR_Database* database,
                           KDR_String& result);
  static void FormatShortName(const VELAPI_Item& record, KDR_Database* database,
                              KDR_String& result);
  static void FormatInitials(const VELAPI_Item& record, KDR_String& result);
  // Given name and surname in the order of NameFormat, read through the
  // program's data-access object.
  static void GetPersonName(const VELAPI_xItemId& id, KDR_String& result);
  static void FormatPersonName(const KDR_String& given, const KDR_String& surname,
                               KDR_String& result);
  static void FlushNameCaches();
  static void ForgetName(const VELAPI_xItemId& id);

  // --- Dates and times ----------------------------------------------------------
  static void FormatShortDate(const BK_DATE& date, KDR_String& result);
  static void FormatShortDate(const BK_DATE& date, KDR_String& result, const KDR_GenPrefs& prefs);
  static void FormatLongDate(const BK_DATE& date, KDR_String& result);
  static void FormatLongDate(const BK_DATE& date, KDR_String& result, const KDR_GenPrefs& prefs);
  static void FormatShortDateDMY(const VELAPI_Date& date, KDR_String& result);
  static void FormatShortDateDMY(const VELAPI_Date& date, KDR_String& result,
                                 const KDR_GenPrefs& prefs);
  static void FormatLongDateDMY(const VELAPI_Date& date, KDR_String& result);
  static void FormatLongDateDMY(const VELAPI_Date& date, KDR_String& result,
                                const KDR_GenPrefs& prefs);
  static void FormatMonthYear(const BK_DATE& date, KDR_String& result);
  // Weekday, day and month followed by " to ".
  static void FormatRangeStart(const BK_DATE& date, KDR_String& result);
  // Local minutes; no time-zone shift.
  static void FormatTime(uint32_t minutes, KDR_String& result);
  static void FormatTime(uint32_t minutes, KDR_String& result, const KDR_GenPrefs& prefs);
  static void FormatTimeRange(uint32_t start, uint32_t end, KDR_String& result);
  static void FormatTimeRange(uint32_t start, uint32_t end, KDR_String& result,
                              const KDR_GenPrefs& prefs);
  static void FormatDateTime(uint32_t minutes, KDR_String& result);
  static void FormatDateTime(uint32_t minutes, KDR_String& result, const KDR_GenPrefs& prefs);
  static void FormatDuration(uint32_t minutes, KDR_String& result);
  // " - " and the session zone's name for people, or an empty text.
  static void GetTimeZoneSuffix(KDR_Database* database, KDR_String& result);

  // Makes the data layer's long dates, times and full names follow the
  // block and its reload empty the name caches.
  static void InstallDataFormats();

 protected:
  KDR_Database* m_database;
  KDR_TimeZones* m_timeZones;
  KDR_Profile* m_profile;
  KDR_GenPrefs m_prefs;       // the working copy
  KDR_String m_zoneName;      // the zone chosen on the time-zone page
  uint32_t m_permanent;       // the chosen zone becomes the user's stored zone
};

// Starts the mail application of the block (see KDR_MailLauncher.h).
void LaunchMailApplication();

#endif
