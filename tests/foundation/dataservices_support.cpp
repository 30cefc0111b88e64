/*
 * Serves the time tests from a zone file and the local clock, counting requests and failing on
 * demand. Creating the object registers it as the global data layer and destroying it clears that
 * entry, so it must outlive the time code that uses it.
 */
#include "dataservices_support.h"

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"

CountingProfile::CountingProfile(const std::string& path)
    : CMotifTextProfile(KDR_String(path.c_str())) {}

void CountingProfile::ReadString(const char* key, char* buffer, uint32_t size,
                                 const char* def) {
  ++reads;
  CMotifTextProfile::ReadString(key, buffer, size, def);
}

FileDataServices::FileDataServices(const std::string& zoneFile)
    : file(zoneFile), profile(zoneFile) {
  KDR_SetDataServices(this);
}

FileDataServices::~FileDataServices() { KDR_SetDataServices(nullptr); }

uint32_t FileDataServices::TimeStampGetCurrent() {
  ++clockAsks;
  // The count drops before the error is raised, so with 2 set, two calls fail and the third
  // returns a time.
  if (clockFailures > 0) {
    --clockFailures;
    KDR_Except::ServiceException("KDR_Database", 580, 0x13F01);
  }
  // A negative skew wraps in the cast and the unsigned sum wraps back: -60 gives the clock less
  // 60.
  return KDR_DateAndTime::GetUnixOffsetSeconds() +
         static_cast<uint32_t>(skewSeconds);
}

uint32_t FileDataServices::GetServerTimeDiv60() {
  ++serverAsks;
  return (KDR_DateAndTime::GetUnixOffsetSeconds() +
          static_cast<uint32_t>(skewSeconds)) /
         60;
}

void FileDataServices::TimeZoneRulesGet(const KDR_String& zoneName,
                                        BK_TZRULES* out) {
  // The rules are read by path, not through profile, so its read count stays unchanged.
  uint32_t code = BK_TZRulesCreate(out, file.c_str(), zoneName.GetBuffer());
  if (code != 0) {
    ReportError("KDR_Database", 570, code);
    KDR_Except::ServiceException("KDR_Database", 570, code);
  }
}

void FileDataServices::UserTimeZoneIndexUpdate(uint8_t index) {
  itemZone = index;
  ++itemUpdates;
}

std::string ZoneFile() { return std::string(QV_TEST_DATA_DIR) + "/timezone.ini"; }
