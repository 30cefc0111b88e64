// What the data layer needs of the user's preferences, which live in a
// layer above it: the long date, the time of day and a person's or
// resource's full name in the user's formats, and the emptying of the name
// caches at a reload of all cached data. The preferences install their
// object with KDR_SetPrefsFormats; without one the data-access object's
// built-in formats stay and there are no name caches to empty.
#ifndef QV_DATA_KDR_PREFSFORMATS_H
#define QV_DATA_KDR_PREFSFORMATS_H

#include <cstdint>

#include "lib/api/velapi_types.h"

struct BK_DATE;
class KDR_Database;
class KDR_String;

class KDR_PrefsFormats {
 public:
  virtual ~KDR_PrefsFormats();
  // A local date in the user's long-date format.
  virtual void FormatLongDate(const BK_DATE& date, KDR_String& text) = 0;
  // Local minutes as a time of day in the user's time format.
  virtual void FormatTime(uint32_t minutes, KDR_String& text) = 0;
  // The record's name by fixed settings (given name, initials, surname;
  // resource name then number). Failures of the name expansion are thrown
  // as service failures.
  virtual void FormatFullOrgName(KDR_Database* database, const VELAPI_Item& record,
                                 KDR_String& name) = 0;
  // Empties every name cache.
  virtual void FlushNameCaches() = 0;
};

// The installed object, or null.
KDR_PrefsFormats* KDR_GetPrefsFormats();
// Installs the object (not owned); null removes it.
void KDR_SetPrefsFormats(KDR_PrefsFormats* formats);

#endif
