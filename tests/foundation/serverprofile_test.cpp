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
  EXPECT_EQ(6u, sections.DoGetSize());  // IPC, TOPOLOGY, CLIENTLOGIN, LIMITS, 1, 2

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
  EXPECT_EQ(2u, zones.GetTimeZoneList().DoGetSize());
  zones.SetTimeZone("MET-1METDST");
  // 14 December 2026 (day 13132) 12:00 local is 11:00 UTC; 1 July 2026
  // (day 12966) 12:00 is 10:00.
  uint32_t winter = (13132u - 1) * 1440 + 12 * 60;
  EXPECT_EQ(winter - 60, KDR_DateAndTime::LocalToUtc(winter));
  uint32_t summer = (12966u - 1) * 1440 + 12 * 60;
  EXPECT_EQ(summer - 120, KDR_DateAndTime::LocalToUtc(summer));
  EXPECT_EQ(summer, KDR_DateAndTime::UtcToLocal(summer - 120));
}
