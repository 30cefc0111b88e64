// An off-line data layer for the time tests: the time-zone definitions and
// rules come from a zone file, the server clock is the local clock moved by
// a chosen number of seconds, and the user's item record keeps only its
// time-zone index.
#ifndef QV_TESTS_FOUNDATION_DATASERVICES_SUPPORT_H
#define QV_TESTS_FOUNDATION_DATASERVICES_SUPPORT_H

#include <string>

#include "foundation/KDR_DataServices.h"
#include "foundation/KDR_TextProfile.h"

// A zone file profile that counts the reads asked of it.
class CountingProfile : public CMotifTextProfile {
 public:
  explicit CountingProfile(const std::string& path);
  void ReadString(const char* key, char* buffer, uint32_t size,
                  const char* def) override;
  int reads = 0;
};

class FileDataServices : public KDR_DataServices {
 public:
  // Installs itself; the zone file's path.
  explicit FileDataServices(const std::string& zoneFile);
  ~FileDataServices() override;

  uint32_t GetServerTimeDiv60() override;
  uint32_t TimeStampGetCurrent() override;
  KDR_ProfileBase* GetTimeZoneProfile() override { return &profile; }
  KDR_TimeZones* GetTimeZones() override { return zones; }
  void TimeZoneRulesGet(const KDR_String& zoneName, BK_TZRULES* out) override;
  void UserTimeZoneIndexUpdate(uint8_t index) override;

  std::string file;
  CountingProfile profile;
  KDR_TimeZones* zones = nullptr;  // set by the test
  int32_t skewSeconds = 0;         // server clock minus local clock
  int clockFailures = 0;           // time stamps that fail before one works
  int clockAsks = 0;
  int serverAsks = 0;
  uint8_t itemZone = 0;            // the user's item record
  int itemUpdates = 0;
};

std::string ZoneFile();

#endif
