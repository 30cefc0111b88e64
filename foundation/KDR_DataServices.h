// What the foundation classes need from the data layer: the server clock,
// the time-zone definitions and rules, the session's time-zone object, and
// the time zone kept in the signed-on user's item record.
//
// The data layer's data-access object implements this interface and
// installs itself with KDR_SetDataServices once it is created; the time and
// time-zone functions throw KDR_Except::ResourceException when they are
// used before that. Failures of the data layer are thrown by it as
// KDR_Except::ServiceException with its own file name and locations.
#ifndef QV_FOUNDATION_KDR_DATASERVICES_H
#define QV_FOUNDATION_KDR_DATASERVICES_H

#include <cstdint>

#include "lib/base/bk_tzrules.h"

class KDR_ProfileBase;
class KDR_String;
class KDR_TimeZones;

class KDR_DataServices {
 public:
  virtual ~KDR_DataServices();

  // The server's current time in UTC minutes since 1991; asks every time.
  virtual uint32_t GetServerTimeDiv60() = 0;
  // The server's current time stamp in seconds since 1 January 1991
  // 00:00 UTC (the local clock during an off-line session).
  virtual uint32_t TimeStampGetCurrent() = 0;
  // The time-zone definitions: one section per zone with its key "index";
  // owned by the data layer.
  virtual KDR_ProfileBase* GetTimeZoneProfile() = 0;
  // The session's time-zone object, owned by the data layer.
  virtual KDR_TimeZones* GetTimeZones() = 0;
  // Loads the conversion rules of the named zone; the caller owns them and
  // releases them with BK_TZRulesFree. A missing zone is reported and
  // thrown.
  virtual void TimeZoneRulesGet(const KDR_String& zoneName,
                                BK_TZRULES* out) = 0;
  // Reads the signed-on user's item record, changes only its time-zone
  // index to `index` and writes the record back to the server.
  virtual void UserTimeZoneIndexUpdate(uint8_t index) = 0;
};

// The installed data layer, or null.
KDR_DataServices* KDR_GetDataServices();
// Installs `services` (not owned); null removes it.
void KDR_SetDataServices(KDR_DataServices* services);
// The installed data layer; KDR_Except::ResourceException when none is.
KDR_DataServices& KDR_RequireDataServices();

#endif
