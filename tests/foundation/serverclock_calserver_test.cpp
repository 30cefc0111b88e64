// The foundation's server time taken from a running calserver, through a
// data-layer seam over the client library's time-stamp request.
#include <gtest/gtest.h>

#include <string>

#include "foundation/KDR_DataServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_tstamp.h"
#include "services_support.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

constexpr uint32_t kClockMinutes = 18912345;

// The clock part of the data layer: the server's time stamp, as the data
// layer's data-access object reads it.
class SessionClock : public KDR_DataServices {
 public:
  explicit SessionClock(BA_PTR session) : session_(session) { KDR_SetDataServices(this); }
  ~SessionClock() override { KDR_SetDataServices(nullptr); }
  uint32_t GetServerTimeDiv60() override { return TimeStampGetCurrent() / 60; }
  uint32_t TimeStampGetCurrent() override {
    ++asks;
    uint32_t seconds = 0;
    uint32_t code = ::TimeStampGetCurrent(session_, 0, &seconds);
    if (code != 0) KDR_Except::ServiceException("KDR_Database", 580, code);
    return seconds;
  }
  KDR_ProfileBase* GetTimeZoneProfile() override { return nullptr; }
  KDR_TimeZones* GetTimeZones() override { return nullptr; }
  void TimeZoneRulesGet(const KDR_String&, BK_TZRULES*) override {
    KDR_Except::ResourceException();
  }
  void UserTimeZoneIndexUpdate(uint8_t) override {}

  int asks = 0;

 private:
  BA_PTR session_;
};

TEST(ServerClockFromCalserver, NowFollowsTheServersFixedClock) {
  RecordingServices app;
  CalServer server({"--clock", std::to_string(kClockMinutes)});
  ASSERT_TRUE(server.Start());
  BA_PTR session = nullptr;
  ASSERT_EQ(0u, ConnectAndSignOn(&session, server.Profile(), kMaren, kMarenPassword));
  {
    SessionClock clock(session);
    // The offset is taken from the server's clock, which the knob holds at
    // a minute unlike the machine's.
    int32_t offset = KDR_DateAndTime::SyncWithServerClock();
    EXPECT_EQ(clock.asks, 1);
    EXPECT_EQ(static_cast<uint32_t>(offset + static_cast<int32_t>(
                                                 KDR_DateAndTime::GetUnixOffsetSeconds())) /
                  60,
              kClockMinutes);
    uint32_t now = KDR_DateAndTime::GetNow();
    EXPECT_GE(now, kClockMinutes);
    EXPECT_LE(now, kClockMinutes + 1);
    EXPECT_EQ(clock.asks, 1) << "the offset is used, the server not asked again";
    EXPECT_EQ(clock.GetServerTimeDiv60(), kClockMinutes);
  }
  BaseClose(session);
  SessionDisconnect(&session);
  EXPECT_EQ(server.Stop(), 0) << "calserver did not end cleanly";
}

}  // namespace
