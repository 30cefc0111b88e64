// KDR_TimeZones: the one time-zone object of a session. It knows the zones
// that the time-zone definitions offer (a name and a numeric index per
// zone, the definitions being the data layer's time-zone profile with one
// section per zone and its key "index"), holds the conversion rules of the
// session's zone, converts between UTC and local minutes with them, and
// records the user's zone, also in the user's item record on the server.
//
// Time types: 10 standard time, 11 daylight time. A local time in the hour
// skipped when daylight time begins converts like the time one hour
// earlier taken as standard time (in the zone named "UCT": to itself, as
// daylight time); a local time in the repeated hour counts as daylight
// time unless the caller says otherwise.
//
// Library failures are thrown as KDR_Except::ServiceException
// ("KDR_TimeZones", label, code): 100 and 110 time type, 120 and 130 local
// to UTC, 140 UTC to local, 150 a user zone the definitions do not hold
// (code 0x15710; nothing is changed, nothing is written to the server).
#ifndef QV_FOUNDATION_KDR_TIMEZONES_H
#define QV_FOUNDATION_KDR_TIMEZONES_H

#include <cstdint>

#include "foundation/KDR_List.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_tzrules.h"

class KDR_DataServices;

enum : uint32_t {
  KDR_TZ_KEY_SIZE = 80,  // zone names are keyed by their first 79 characters
};

class KDR_TimeZones {
 public:
  // Reads the zone names of the definitions.
  explicit KDR_TimeZones(KDR_DataServices* database);
  ~KDR_TimeZones();
  KDR_TimeZones(const KDR_TimeZones&) = delete;
  KDR_TimeZones& operator=(const KDR_TimeZones&) = delete;

  // Zone name (80-byte text keys) to index (u32), completed first when it
  // does not hold every zone of the definitions.
  KDR_List& GetTimeZoneList();
  const KDR_String& GetTimeZone() const { return m_userZone; }
  const KDR_String& GetSessionTimeZone() const { return m_sessionZone; }
  // The session zone's name for people: the standard-time part of the
  // "name" its definition gives ("Middle European Time" of "Middle European
  // Time, Middle European Time Daylight Savings Time"); the zone's id when
  // the definition gives no name; empty without a session zone.
  KDR_String GetSessionZoneDisplayName();

  // Loads the zone's rules for the session and makes it the user's zone.
  void SetTimeZone(const KDR_String& name);
  // SetTimeZone, then stores the zone's index in the signed-on user's item
  // record. A zone the definitions do not hold is refused first (label
  // 150): the session, the user's zone and the record stay as they were.
  void SetUserTimeZone(const KDR_String& name);
  // Loads the zone's rules for the session; the user's zone is kept.
  void SetSessionTimeZone(const KDR_String& name);

  // The hint when it is not 0, else the type of the local time; 12 (a
  // repeated time) is answered as 11.
  uint32_t GetTimeType(uint32_t local, uint32_t hint);
  uint32_t LocalToUtc(uint32_t local, uint32_t timeType);
  uint32_t UtcToLocal(uint32_t utc, uint32_t* timeType);

  // True and the zone's name when a zone has that index; else name is
  // unchanged.
  bool GetZoneName(uint32_t index, KDR_String& name);

  void LoadZoneNames();
  void FreeRules();
  bool AddZoneIfMissing(const KDR_String& name);
  bool AddZoneToMap(const KDR_String& name, uint32_t& index);
  bool FindZoneByIndex(uint32_t index, KDR_String& name);
  void ReloadZoneMap();

  // 0 when equal with upper-case letters taken as lower case, else 1.
  static int StrEqualNoCase(const char* a, const char* b);
  // The number of non-zero values before the first 0; 0 for null.
  static uint32_t CountEntries(const uint32_t* values);

 private:
  // The map key of a name: its first 79 characters, zero-filled.
  static void MapKey(const KDR_String& name, char (&key)[KDR_TZ_KEY_SIZE]);
  bool InSectionList(const KDR_String& name) const;
  // Reads "index" of a section of the definitions.
  uint32_t ReadIndex(const char* section);
  bool IsUct() const { return m_sessionZone == "UCT"; }

  KDR_DataServices* m_database;
  BK_TZRULES m_rules;
  KDR_List m_zoneMap;
  KDR_String m_userZone;
  KDR_String m_sessionZone;
  KDR_List m_sectionList;
};

#endif
