#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "dataservices_support.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_TimeZones.h"
#include "services_support.h"

namespace {

// The clock offset is process-wide and taken once, so these checks run in a
// fresh process; each failed check sets a bit of the exit status.
int ClockChecks() {
  int failures = 0;
  {
    RecordingServices app;
    try {
      KDR_DateAndTime::GetNow();  // no data layer yet
      failures |= 1;
    } catch (int kind) {
      if (kind != 1001) failures |= 1;
    }

    FileDataServices data(ZoneFile());
    KDR_TimeZones zones(&data);
    data.zones = &zones;
    zones.SetTimeZone("MEZ-1MESZ");
    data.skewSeconds = 7200;  // the server's clock is two hours ahead
    data.clockFailures = 1;

    try {
      KDR_DateAndTime::GetNow();  // the server cannot be reached
      failures |= 2;
    } catch (int kind) {
      if (kind != 1003 || strcmp(KDR_Except::s_file, "KDR_Database") != 0 ||
          KDR_Except::s_line != 580)
        failures |= 2;
    }
    uint32_t local = KDR_DateAndTime::GetUnixOffsetSeconds() / 60;
    uint32_t now = KDR_DateAndTime::GetNow();  // asks again
    if (data.clockAsks != 2) failures |= 4;
    if (now < local + 120 || now > local + 121) failures |= 8;
    KDR_DateAndTime::GetNow();
    KDR_DateAndTime::GetLocalNow();
    if (data.clockAsks != 2) failures |= 16;  // never asked again

    uint32_t serverLocal = KDR_DateAndTime::GetServerLocalNow();
    KDR_DateAndTime::GetServerLocalNow();
    if (data.serverAsks != 2) failures |= 32;  // asked every time
    uint32_t expected = KDR_DateAndTime::UtcToLocal(now);
    if (serverLocal + 1 < expected || serverLocal > expected + 1)
      failures |= 64;

    BK_DATE today;
    if (KDR_DateAndTime::GetToday(today) != 0) failures |= 128;
    uint32_t start = KDR_DateAndTime::GetTodayStart();
    if (start > now || now - start > 1500) failures |= 128;
    if (KDR_DateAndTime::SyncWithServerClock() < 7199) failures |= 256;
  }
  return failures;
}

}  // namespace

TEST(ServerClock, OffsetTakenOnFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit(ClockChecks()), ::testing::ExitedWithCode(0), "");
}
