// The server-held profile and the session's time zones read from a running
// calserver, as the data layer reads them after sign-on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/KDR_DataServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_List.h"
#include "foundation/KDR_ServerProfile.h"
#include "foundation/KDR_TextProfile.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/api/api_srvprofile.h"
#include "lib/api/api_tz.h"
#include "lib/base/bk_text.h"
#include "services_support.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// The zone definitions and rules of an on-line session.
class ServerZones : public KDR_DataServices {
 public:
  explicit ServerZones(BA_PTR session)
      : session_(session), profile(SERVER_TZ_FILE, session) {
    KDR_SetDataServices(this);
  }
  ~ServerZones() override { KDR_SetDataServices(nullptr); }
  uint32_t GetServerTimeDiv60() override { return 0; }
  uint32_t TimeStampGetCurrent() override { return 0; }
  KDR_ProfileBase* GetTimeZoneProfile() override { return &profile; }
  KDR_TimeZones* GetTimeZones() override { return zones; }
  void TimeZoneRulesGet(const KDR_String& name, BK_TZRULES* out) override {
    BK_LIST* cell = static_cast<BK_LIST*>(BK_MemAlloc(sizeof(BK_LIST)));
    if (cell == nullptr) KDR_Except::MemoryException();
    *cell = nullptr;
    uint32_t code = ::TimeZoneRulesGet(session_, 0, cell, name.GetBuffer());
    if (code == 0 && *cell == nullptr) code = BK_TZ_NO_ZONE;
    if (code != 0) {
      BK_MemFree(cell);
      KDR_Except::ServiceException("KDR_Database", 571, code);
    }
    *out = cell;
  }
  void UserTimeZoneIndexUpdate(uint8_t) override {}

  BA_PTR session_;
  KDR_ServerProfile profile;
  KDR_TimeZones* zones = nullptr;
};

class ServerProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    ASSERT_EQ(0u, ConnectAndSignOn(&session, server.Profile(), kMaren,
                                   kMarenPassword));
  }
  void TearDown() override {
    if (session != nullptr) {
      BaseClose(session);
      SessionDisconnect(&session);
    }
    EXPECT_EQ(0, server.Stop()) << "calserver did not end cleanly";
  }
  TempHome home;
  RecordingServices app;
  CalServer server;
  BA_PTR session = nullptr;
};

std::string Get(KDR_ProfileBase& p, const char* key, const char* def) {
  KDR_String out;
  p.GetString(key, out, def);
  return out.GetBuffer();
}

}  // namespace

TEST_F(ServerProfileTest, ReadsWithDefaults) {
  KDR_ServerProfile p(SERVER_PROFILE_FILE, session);
  EXPECT_STREQ(SERVER_PROFILE_FILE, p.GetFileName());
  p.SetSection("TOPOLOGY");
  EXPECT_EQ(1u, p.GetULong("DefaultLoginNodeId", 9));
  EXPECT_EQ(1, p.GetUShort("DefaultLoginNodeId", 9));  // through the text
  EXPECT_EQ(9u, p.GetULong("absent", 9));
  p.SetSection("IPC");
  EXPECT_FALSE(p.GetBool("so_linger", true));
  EXPECT_TRUE(p.GetBool("absent", true));
  p.SetSection("1");
  EXPECT_EQ("main, central", Get(p, "aliases", "none"));
  EXPECT_EQ("none", Get(p, "absent", "none"));
  char small[5];  // a value that does not fit is a failed read
  p.ReadString("aliases", small, sizeof small, "none");
  EXPECT_STREQ("none", small);
  p.ReadString("localnodes", small, sizeof small, "none");
  EXPECT_STREQ("1", small);  // the session goes on
  p.SetSection("NoSuchSection");
  EXPECT_EQ("d", Get(p, "aliases", "d"));

  KDR_List sections;
  p.GetSectionList(sections);
  // IPC, TOPOLOGY, CLIENTLOGIN, LIMITS, TIMEZONE, LCK, 1, 2
  EXPECT_EQ(8u, sections.DoGetSize());

  KDR_ServerProfile unknown("/users/velden/misc/none.ini", session);
  unknown.SetSection("1");
  EXPECT_EQ("d", Get(unknown, "aliases", "d"));
  try {
    unknown.GetSectionList(sections);
    ADD_FAILURE() << "no throw";
  } catch (int kind) {
    EXPECT_EQ(1003, kind);
    EXPECT_STREQ("KDR_ServerProfile", KDR_Except::s_file);
    EXPECT_EQ(10, KDR_Except::s_line);
  }
}

TEST_F(ServerProfileTest, CopySectionToALocalFile) {
  KDR_ServerProfile p(SERVER_PROFILE_FILE, session);
  std::string path = home.Path() + "/OfflineParameters";
  CMotifTextProfile local(KDR_String(path.c_str()));
  local.CheckFile();
  p.CopySectionTo("1", local);
  EXPECT_STREQ("1", local.GetSection());
  CMotifTextProfile fresh(KDR_String(path.c_str()));
  fresh.SetSection("1");
  EXPECT_EQ("main, central", Get(fresh, "aliases", ""));
  EXPECT_EQ("1", Get(fresh, "localnodes", ""));
  try {
    p.CopySectionTo("NoSuchSection", local);
    ADD_FAILURE() << "no throw";
  } catch (int) {
    EXPECT_STREQ("KDR_ServerProfile", KDR_Except::s_file);
    EXPECT_EQ(11, KDR_Except::s_line);
  }
}

TEST_F(ServerProfileTest, SessionZoneFromTheServer) {
  ServerZones data(session);
  KDR_TimeZones zones(&data);
  data.zones = &zones;
  EXPECT_EQ(4u, zones.GetTimeZoneList().DoGetSize());
  zones.SetTimeZone("MET-1METDST");
  // 14 December 2026 (day 13132) 12:00 local is 11:00 UTC; 1 July 2026
  // (day 12966) 12:00 is 10:00.
  uint32_t winter = (13132u - 1) * 1440 + 12 * 60;
  EXPECT_EQ(winter - 60, KDR_DateAndTime::LocalToUtc(winter));
  uint32_t summer = (12966u - 1) * 1440 + 12 * 60;
  EXPECT_EQ(summer - 120, KDR_DateAndTime::LocalToUtc(summer));
  EXPECT_EQ(summer, KDR_DateAndTime::UtcToLocal(summer - 120));
}

namespace {

// Minutes since 1991 of a reading of the clock (month 1-12).
uint32_t At(uint16_t day, uint16_t month, uint16_t year, uint32_t hour, uint32_t minute) {
  BK_DATE d{};
  EXPECT_EQ(0u, BK_DateSet(&d, day, static_cast<uint16_t>(month - 1), year));
  uint16_t id = 0;
  BK_DateGetDayId(&d, &id);
  return (id - 1u) * 1440u + hour * 60 + minute;
}

}  // namespace

// A rule's switch time is read on the clock as it reads after the switch:
// the sample zones switch at 01:00 UTC on the last Sundays of March and
// October 2026 (29 March, 25 October), and the conversion, its inverse and
// the day boundaries agree on the minutes around each switch.
TEST_F(ServerProfileTest, SampleZonesSwitchWhereTheirRulesSay) {
  ServerZones data(session);
  KDR_TimeZones zones(&data);
  data.zones = &zones;
  struct ToLocal {
    const char* zone;
    uint32_t utc, local, type;
  } toLocal[] = {
      // Central Europe: 02:00 standard becomes 03:00 daylight time...
      {"MET-1METDST", At(29, 3, 2026, 0, 30), At(29, 3, 2026, 1, 30), 10},
      {"MET-1METDST", At(29, 3, 2026, 0, 59), At(29, 3, 2026, 1, 59), 10},
      {"MET-1METDST", At(29, 3, 2026, 1, 0), At(29, 3, 2026, 3, 0), 11},
      // ... and 03:00 daylight 02:00 standard time again.
      {"MET-1METDST", At(25, 10, 2026, 0, 30), At(25, 10, 2026, 2, 30), 11},
      {"MET-1METDST", At(25, 10, 2026, 0, 59), At(25, 10, 2026, 2, 59), 11},
      {"MET-1METDST", At(25, 10, 2026, 1, 0), At(25, 10, 2026, 2, 0), 10},
      {"MET-1METDST", At(25, 10, 2026, 1, 30), At(25, 10, 2026, 2, 30), 10},
      // Britain: 01:00 becomes 02:00, and 02:00 01:00 again.
      {"GMT0BST", At(29, 3, 2026, 0, 59), At(29, 3, 2026, 0, 59), 10},
      {"GMT0BST", At(29, 3, 2026, 1, 0), At(29, 3, 2026, 2, 0), 11},
      {"GMT0BST", At(25, 10, 2026, 0, 59), At(25, 10, 2026, 1, 59), 11},
      {"GMT0BST", At(25, 10, 2026, 1, 0), At(25, 10, 2026, 1, 0), 10},
  };
  for (const ToLocal& c : toLocal) {
    zones.SetTimeZone(c.zone);
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.utc));
    uint32_t type = 0;
    EXPECT_EQ(c.local, KDR_DateAndTime::UtcToLocal(c.utc, &type));
    EXPECT_EQ(c.type, type);
  }
  struct ToUtc {
    const char* zone;
    uint32_t local, hint, utc;
  } toUtc[] = {
      // The minute before the spring switch is still standard time.
      {"MET-1METDST", At(29, 3, 2026, 1, 30), 0, At(29, 3, 2026, 0, 30)},
      {"MET-1METDST", At(29, 3, 2026, 1, 59), 0, At(29, 3, 2026, 0, 59)},
      // The skipped hour is read as the hour before it in standard time.
      {"MET-1METDST", At(29, 3, 2026, 2, 30), 0, At(29, 3, 2026, 0, 30)},
      {"MET-1METDST", At(29, 3, 2026, 3, 0), 0, At(29, 3, 2026, 1, 0)},
      // The repeated hour: daylight time unless standard time is asked.
      {"MET-1METDST", At(25, 10, 2026, 1, 59), 0, At(24, 10, 2026, 23, 59)},
      {"MET-1METDST", At(25, 10, 2026, 2, 30), 0, At(25, 10, 2026, 0, 30)},
      {"MET-1METDST", At(25, 10, 2026, 2, 30), 10, At(25, 10, 2026, 1, 30)},
      {"MET-1METDST", At(25, 10, 2026, 3, 0), 0, At(25, 10, 2026, 2, 0)},
      {"GMT0BST", At(29, 3, 2026, 0, 59), 0, At(29, 3, 2026, 0, 59)},
      {"GMT0BST", At(29, 3, 2026, 1, 30), 0, At(29, 3, 2026, 0, 30)},
      {"GMT0BST", At(29, 3, 2026, 2, 0), 0, At(29, 3, 2026, 1, 0)},
      {"GMT0BST", At(25, 10, 2026, 1, 30), 0, At(25, 10, 2026, 0, 30)},
      {"GMT0BST", At(25, 10, 2026, 1, 30), 10, At(25, 10, 2026, 1, 30)},
      {"GMT0BST", At(25, 10, 2026, 2, 0), 0, At(25, 10, 2026, 2, 0)},
  };
  for (const ToUtc& c : toUtc) {
    zones.SetTimeZone(c.zone);
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.local));
    EXPECT_EQ(c.utc, KDR_DateAndTime::LocalToUtc(c.local, c.hint));
  }

  struct Zone {
    const char* id;
    int32_t standard;  // UTC minus standard time
  } zoneList[] = {{"MET-1METDST", -60}, {"GMT0BST", 0}};
  for (const Zone& z : zoneList) {
    zones.SetTimeZone(z.id);
    SCOPED_TRACE(z.id);
    // Every minute of the three hours around each switch: the inverse
    // gives the minute back, the clock moves by one minute except at the
    // switch, and the offset is one of the zone's two.
    const uint32_t spring = At(29, 3, 2026, 1, 0), autumn = At(25, 10, 2026, 1, 0);
    for (uint32_t sw : {spring, autumn}) {
      uint32_t before = 0;
      for (uint32_t utc = sw - 90; utc <= sw + 90; ++utc) {
        uint32_t type = 0;
        uint32_t local = KDR_DateAndTime::UtcToLocal(utc, &type);
        ASSERT_EQ(utc, KDR_DateAndTime::LocalToUtc(local, type)) << utc;
        int32_t offset = static_cast<int32_t>(utc - local);
        ASSERT_EQ(offset, type == 11 ? z.standard - 60 : z.standard) << utc;
        ASSERT_EQ(type, (utc < sw) == (sw == autumn) ? 11u : 10u) << utc;
        if (utc > sw - 90) {
          int32_t step = static_cast<int32_t>(local - before);
          ASSERT_EQ(step, utc != sw ? 1 : sw == spring ? 61 : -59) << utc;
        }
        before = local;
      }
    }
    // The switch days are 23 and 25 hours long, and their first and last
    // minutes fall on them.
    struct Day {
      uint16_t day, month;
      uint32_t length;
    } days[] = {{29, 3, 1380}, {25, 10, 1500}, {28, 3, 1440}};
    for (const Day& d : days) {
      BK_DATE date{}, next{}, seen{};
      BK_DateSet(&date, d.day, static_cast<uint16_t>(d.month - 1), 2026);
      next = date;
      BK_DateSetToNextDay(&next);
      uint32_t start = 0, end = 0;
      ASSERT_EQ(0u, KDR_DateAndTime::LocalDateToUtc(date, start));
      ASSERT_EQ(0u, KDR_DateAndTime::LocalDateToUtc(next, end));
      EXPECT_EQ(d.length, end - start) << d.day;
      KDR_DateAndTime::UtcToLocalDate(start, seen);
      EXPECT_EQ(d.day, seen.day);
      KDR_DateAndTime::UtcToLocalDate(end - 1, seen);
      EXPECT_EQ(d.day, seen.day);
      KDR_DateAndTime::UtcToLocalDate(end, seen);
      EXPECT_EQ(next.day, seen.day);
    }
  }
}

// The server's two forms of the sample zones, its zone records (read on
// line) and its time-zone file (copied for off-line use), give every minute
// of the switch days the same kind.
TEST_F(ServerProfileTest, SampleZoneRecordsAndZoneFileAgree) {
  std::string file = home.Path() + "/timezone.ini";
  ASSERT_EQ(0u, Server_ProfileDownload(session, 2, nullptr, SERVER_TZ_FILE, file.c_str()));
  BK_TZRULES fromFile = nullptr;
  ASSERT_EQ(0u, BK_TZRulesCreate(&fromFile, file.c_str(), nullptr));
  for (const char* zone : {"MET-1METDST", "GMT0BST"}) {
    BK_LIST records = nullptr;
    BK_TZRULES fromRecords = &records;
    ASSERT_EQ(0u, ::TimeZoneRulesGet(session, 0, fromRecords, zone));
    for (uint32_t day : {At(29, 3, 2026, 0, 0), At(25, 10, 2026, 0, 0)}) {
      for (uint32_t local = day; local < day + 1440; ++local) {
        uint32_t a = 0, b = 0;
        uint32_t codeA = BK_TZGetLocalType(fromRecords, zone, &a, local);
        uint32_t codeB = BK_TZGetLocalType(fromFile, zone, &b, local);
        ASSERT_EQ(codeA, codeB) << zone << " " << local;
        ASSERT_EQ(a, b) << zone << " " << local;
      }
    }
    BK_TZZoneListFree(&records);
  }
  BK_TZRulesFree(&fromFile);
}
