/*
 * Exercises time-zone handling over a file of zone definitions: conversion between UTC and local
 * minutes, the zone list, display names, and what stays in place after a failure. The fixture ties
 * a file-backed data service and a KDR_TimeZones object together, and each test sets a zone before
 * it converts. Some checks go through the zones object and others through the static
 * KDR_DateAndTime calls, which are expected to follow the zone set on that object. Failures arrive
 * as a thrown int with the details left in KDR_Except's statics, which a helper turns into a value
 * to compare.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dataservices_support.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_TimeZones.h"
#include "services_support.h"

namespace {

// Minutes since 1991 of a wall-clock reading (month 1-12).
uint32_t At(uint16_t day, uint16_t month, uint16_t year, uint32_t hour,
            uint32_t minute) {
  BK_DATE d;
  memset(&d, 0, sizeof d);
  // BK_DateSet counts months from 0, so the readable 1-12 month is lowered by one here.
  EXPECT_EQ(0u, BK_DateSet(&d, day, static_cast<uint16_t>(month - 1), year));
  uint16_t id = 0;
  BK_DateGetDayId(&d, &id);
  // Day ids start at 1, so one is taken off before scaling to minutes; the first day at 01:30
  // gives 0 * 1440 + 60 + 30 = 90.
  return (id - 1u) * 1440u + hour * 60 + minute;
}

struct Failure {
  std::string file;
  int32_t line;
  uint32_t code;
};

// Runs f and returns the place and code of the failure it raises. The statics are copied at once,
// because a later failure would overwrite them. If f throws nothing, the test is marked failed and
// an empty Failure is returned, so the caller's comparisons still run.
template <typename F>
Failure ServiceFailure(F f) {
  try {
    f();
  } catch (int kind) {
    EXPECT_EQ(1003, kind);
    return {KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code};
  }
  ADD_FAILURE() << "nothing thrown";
  return {"", 0, 0};
}

class TimeZonesTest : public ::testing::Test {
 protected:
  // Member order matters: zones takes the address of data, so data must be declared, and thus
  // built, first. The link back from data to zones can only be set in the body, once both exist.
  TimeZonesTest() : data(ZoneFile()), zones(&data) { data.zones = &zones; }
  RecordingServices app;
  FileDataServices data;
  KDR_TimeZones zones;
};

}  // namespace

TEST_F(TimeZonesTest, ConversionsAcrossBothSwitchDays) {
  zones.SetTimeZone("MEZ-1MESZ");
  EXPECT_EQ("MEZ-1MESZ", std::string(zones.GetTimeZone().GetBuffer()));
  EXPECT_EQ("MEZ-1MESZ", std::string(zones.GetSessionTimeZone().GetBuffer()));
  // 1998: daylight time from Sunday 29 March (02:00 skipped) to Sunday
  // 25 October (02:00-02:59 twice).
  struct {
    uint32_t utc, local, type;
  } toLocal[] = {
      {At(29, 3, 1998, 0, 59), At(29, 3, 1998, 1, 59), 10},
      {At(29, 3, 1998, 1, 0), At(29, 3, 1998, 3, 0), 11},
      {At(25, 10, 1998, 0, 30), At(25, 10, 1998, 2, 30), 11},
      {At(25, 10, 1998, 1, 30), At(25, 10, 1998, 2, 30), 10},
      {At(1, 7, 1998, 10, 0), At(1, 7, 1998, 12, 0), 11},
      {At(1, 12, 1998, 11, 0), At(1, 12, 1998, 12, 0), 10},
  };
  for (const auto& c : toLocal) {
    uint32_t type = 0;
    EXPECT_EQ(c.local, KDR_DateAndTime::UtcToLocal(c.utc, &type)) << c.utc;
    EXPECT_EQ(c.type, type) << c.utc;
  }
  struct {
    // A hint of 0 leaves the choice to the rules, while 10 asks for standard time. The skipped
    // 02:30 counts as 01:30 standard time, which is 00:30 UTC.
    uint32_t local, hint, type, utc;
  } toUtc[] = {
      // The skipped hour: like one hour earlier in standard time.
      {At(29, 3, 1998, 2, 30), 0, 10, At(29, 3, 1998, 0, 30)},
      {At(29, 3, 1998, 1, 59), 0, 10, At(29, 3, 1998, 0, 59)},
      {At(29, 3, 1998, 3, 0), 0, 11, At(29, 3, 1998, 1, 0)},
      // The repeated hour: daylight time unless told otherwise.
      {At(25, 10, 1998, 2, 30), 0, 11, At(25, 10, 1998, 0, 30)},
      {At(25, 10, 1998, 2, 30), 10, 10, At(25, 10, 1998, 1, 30)},
      {At(25, 10, 1998, 3, 0), 0, 10, At(25, 10, 1998, 2, 0)},
      {At(1, 7, 1998, 12, 0), 0, 11, At(1, 7, 1998, 10, 0)},
  };
  for (const auto& c : toUtc) {
    EXPECT_EQ(c.type, zones.GetTimeType(c.local, c.hint)) << c.local;
    // The caller's hint is passed on, not the type just found, so GetTimeType and LocalToUtc must
    // settle a skipped or repeated hour the same way.
    EXPECT_EQ(c.utc, KDR_DateAndTime::LocalToUtc(c.local, c.hint)) << c.local;
  }
}

TEST_F(TimeZonesTest, UctMapsASkippedTimeToItself) {
  zones.SetTimeZone("UCT");
  uint32_t skipped = At(25, 10, 1998, 0, 30);  // the rules call it skipped
  BK_TZRULES rules = nullptr;
  // A second set of rules is loaded directly, to show that the library itself answers this time
  // with a status code, while the calls on zones below return a usable type and time.
  ASSERT_EQ(0u, BK_TZRulesCreate(&rules, ZoneFile().c_str(), "UCT"));
  uint32_t type = 0;
  EXPECT_EQ(0x15704u, BK_TZGetLocalType(rules, "UCT", &type, skipped));
  BK_TZRulesFree(&rules);
  EXPECT_EQ(11u, zones.GetTimeType(skipped, 0));
  EXPECT_EQ(skipped, zones.LocalToUtc(skipped, 11));
  EXPECT_EQ(skipped, KDR_DateAndTime::LocalToUtc(skipped));
}

TEST_F(TimeZonesTest, ZoneListIsReadOnce) {
  // Reads are compared with this starting count, so whatever the fixture's setup has read does not
  // matter.
  int before = data.profile.reads;
  KDR_List& list = zones.GetTimeZoneList();
  EXPECT_EQ(7u, list.DoGetSize());
  EXPECT_EQ(7, data.profile.reads - before);
  EXPECT_EQ(7, app.busyPolls);  // under a busy cursor, polled per zone
  EXPECT_EQ(0, app.busyDepth);
  // The second call must add no reads: the difference stays at 7.
  zones.GetTimeZoneList();
  EXPECT_EQ(7, data.profile.reads - before);
  EXPECT_EQ(nullptr, data.profile.GetSection());  // left as it was

  char key[KDR_TZ_KEY_SIZE] = "GMT0BST";
  uint32_t index = 0;
  list.DoGetValueAt(key, &index);
  // The stored value is the zone's own index, not its position: the list has only seven entries,
  // yet this one holds 300.
  EXPECT_EQ(300u, index);
}

TEST_F(TimeZonesTest, ZoneNamesByIndex) {
  KDR_String name("unchanged");
  EXPECT_TRUE(zones.GetZoneName(4, name));
  EXPECT_EQ("EST+5EDT", std::string(name.GetBuffer()));
  EXPECT_TRUE(zones.GetZoneName(300, name));
  EXPECT_EQ("GMT0BST", std::string(name.GetBuffer()));
  // The name is reset because it still holds GMT0BST; only then does the check below show that a
  // failed lookup leaves the output alone.
  name = "unchanged";
  EXPECT_FALSE(zones.GetZoneName(77, name));
  EXPECT_EQ("unchanged", std::string(name.GetBuffer()));
  uint32_t index = 0;
  EXPECT_FALSE(zones.AddZoneToMap("Nowhere", index));
  EXPECT_TRUE(zones.AddZoneIfMissing("UCT"));
}

// The name a window's title shows: the standard-time part of the zone's
// "name", the zone's id when it has none, nothing without a session zone.
TEST_F(TimeZonesTest, SessionZoneDisplayName) {
  EXPECT_EQ("", std::string(zones.GetSessionZoneDisplayName().GetBuffer()));
  struct Case {
    const char* zone;
    const char* shown;
  };
  const Case cases[] = {
      {"MEZ-1MESZ", "Central European Time"},
      {"TWO-2TWODST", "Two Standard Time"},
      {"NONAME-3", "NONAME-3"},
  };
  for (const Case& c : cases) {
    zones.SetSessionTimeZone(c.zone);
    EXPECT_EQ(c.shown, std::string(zones.GetSessionZoneDisplayName().GetBuffer())) << c.zone;
  }
}

TEST_F(TimeZonesTest, UserZoneIsStoredInTheItemRecord) {
  zones.SetTimeZone("MEZ-1MESZ");
  // A starting value that differs from the expected one makes the write visible: 300 & 0xFF is 44,
  // not 1.
  data.itemZone = 1;
  zones.SetUserTimeZone("GMT0BST");
  EXPECT_EQ(1, data.itemUpdates);
  EXPECT_EQ(300 & 0xFF, data.itemZone);  // the index's low byte
  EXPECT_EQ("GMT0BST", std::string(zones.GetTimeZone().GetBuffer()));

  // A zone the definitions do not hold is never written to the record.
  Failure f = ServiceFailure([&] { zones.SetUserTimeZone("Atlantis"); });
  // SetUserTimeZone reports an unknown zone from KDR_TimeZones itself, whereas SetTimeZone with
  // the same name reports KDR_Database in the next test.
  EXPECT_EQ("KDR_TimeZones", f.file);
  EXPECT_EQ(150, f.line);
  EXPECT_EQ(0x15710u, f.code);
  EXPECT_EQ(1, data.itemUpdates);
  EXPECT_EQ(300 & 0xFF, data.itemZone);
  EXPECT_EQ("GMT0BST", std::string(zones.GetTimeZone().GetBuffer()));
  EXPECT_EQ("GMT0BST", std::string(zones.GetSessionTimeZone().GetBuffer()));
}

TEST_F(TimeZonesTest, FailuresKeepTheLoadedRules) {
  zones.SetTimeZone("MEZ-1MESZ");
  Failure f = ServiceFailure([&] { zones.SetTimeZone("Atlantis"); });
  EXPECT_EQ("KDR_Database", f.file);
  EXPECT_EQ(570, f.line);
  EXPECT_EQ("MEZ-1MESZ", std::string(zones.GetSessionTimeZone().GetBuffer()));
  // Still two hours ahead in July, so the rules in use, and not just the zone's name, survived the
  // failed change. The type pointer may be null when the caller does not need it.
  EXPECT_EQ(At(1, 7, 1998, 12, 0), zones.UtcToLocal(At(1, 7, 1998, 10, 0),
                                                     nullptr));

  zones.SetSessionTimeZone("NOEND-1");  // the user's zone is kept
  EXPECT_EQ("MEZ-1MESZ", std::string(zones.GetTimeZone().GetBuffer()));
  // This zone can be set, but converting with it fails. The differing line values, 140, 110 and
  // 130, identify which of the three calls raised the failure.
  f = ServiceFailure([&] { zones.UtcToLocal(At(1, 7, 1998, 10, 0), nullptr); });
  EXPECT_EQ("KDR_TimeZones", f.file);
  EXPECT_EQ(140, f.line);
  EXPECT_EQ(0x15709u, f.code);
  f = ServiceFailure([&] { zones.GetTimeType(At(1, 7, 1998, 10, 0), 0); });
  EXPECT_EQ(110, f.line);
  f = ServiceFailure([&] { zones.LocalToUtc(At(1, 7, 1998, 10, 0), 11); });
  EXPECT_EQ(130, f.line);
}

TEST(TimeZonesStatic, Helpers) {
  // Despite the name, 0 means equal and 1 means different, so the result must not be used as a
  // boolean for equality.
  EXPECT_EQ(0, KDR_TimeZones::StrEqualNoCase("Uct", "uCT"));
  EXPECT_EQ(1, KDR_TimeZones::StrEqualNoCase("Uct", "uCTx"));
  // Counting stops at the first 0, so the 7 behind it is not counted and the result is 2; a null
  // array counts as empty.
  const uint32_t values[] = {4, 9, 0, 7};
  EXPECT_EQ(2u, KDR_TimeZones::CountEntries(values));
  EXPECT_EQ(0u, KDR_TimeZones::CountEntries(nullptr));
}
