// What calserver files beside what it was sent, and what the node
// service's instance writes add, against the bounds on what one item has
// kept: a holiday for all gives each person of the node an attendance of
// each date, counted for the holiday's creator; a person added later is
// refused where his holiday dates would take a creator past the bound;
// requests 323 and 448 add instances counted for the event's creator and
// have their times checked as every other request has. Each refusal keeps
// nothing, and other users are answered meanwhile. Real sockets, with the
// server's address space limited.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_rnc.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/hostile_server.h"
#include "tests/server/node_records.h"
#include "tests/server/raw_request.h"
#include "tests/server/raw_socket.h"

namespace {

using namespace hostile;
using namespace noderec;

constexpr uint32_t kBadStart = 0x1322C;  // a start of 0
constexpr uint32_t kBadEnd = 0x1322B;    // start plus duration past the last minute
constexpr uint64_t kBound = 4 * kMB;     // what one item may have kept

// The sample data with `extra` more people on node 1 (items 400 on): a
// holiday for all is filed for 3 + extra persons.
std::unique_ptr<CalServer> ServerWithPeople(int extra) {
  auto server = LimitedServer();
  std::string data = ReadWholeFile(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  for (int k = 0; k < extra; ++k)
    data += "item\tid=" + std::to_string(400 + k) + ":1\tclass=2\tsurname=Person" +
            std::to_string(k) + "\tzone=MET-1METDST\tzone_index=0\n";
  std::ofstream(server->DataFile()) << data;
  return server;
}

// Sends request 265 and gives its answer; *id gets the new event's id as
// the wire carries it (event number, node).
uint32_t Create(RawSocket& s, const std::string& data, std::string* id = nullptr) {
  const uint32_t size = static_cast<uint32_t>(data.size());
  if (!s.SendLong(265, data, size, size)) return kBroken;
  std::string rest;
  uint32_t code = s.Response(&rest, 120000);
  if (id != nullptr) *id = rest;
  return code;
}

// A holiday for all of n dates, made by one user of a node of 103 persons:
// its attendances count for him, whatever they come to, and past the
// bounds it is refused with nothing kept.
TEST(CalServerKeptBounds, AHolidayCountsEveryPersonsDatesForItsCreator) {
  auto server = ServerWithPeople(100);
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren, tobin;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  ASSERT_TRUE(SignOn(tobin, server->port(), 301, "tobin-sample"));
  struct Case {
    const char* what;
    RawSocket* who;
    uint16_t dates;
    uint32_t result;
  } cases[] = {
      {"32,000 dates: 3.3 million attendances", &maren, 32000, kRefused},
      {"1,000 dates: 103,000 attendances, past 65,536", &maren, 1000, kRefused},
      {"600 dates: 61,800 attendances, 3.6 MB", &maren, 600, 0},
      {"600 dates more: past her 4 MB", &maren, 600, kRefused},
      {"600 dates of another user, within his own 4 MB", &tobin, 600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = ReadWholeFile(server->DataFile());
    const long resident = ResidentKb(server->pid());
    std::string id;
    EXPECT_EQ(Create(*c.who, NewEvent(c.dates, 0, 0, true), &id), c.result);
    EXPECT_LT(ResidentKb(server->pid()) - resident, 64 * 1024);
    if (c.result != 0) {
      EXPECT_TRUE(Unchanged(*server, before)) << "nothing kept";
    } else {
      // Every person of the node has each date.
      ASSERT_EQ(id.size(), 6u);
      EXPECT_EQ(AttendancesOf(*c.who, id), c.dates * 103u);
    }
  }
  EXPECT_NE(Log(*server).find("refused to keep"), std::string::npos);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// A holiday of 32,000 dates on a node of 1,003 persons, with another
// user's request sent while it is on its way: he is answered, the holiday
// is refused, nothing is kept and the server serves on.
TEST(CalServerKeptBounds, AnotherUserIsAnsweredWhileAHugeHolidayIsRefused) {
  auto server = ServerWithPeople(1000);
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren, tobin;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  ASSERT_TRUE(SignOn(tobin, server->port(), 301, "tobin-sample"));
  const std::string before = ReadWholeFile(server->DataFile());
  const std::string holiday = NewEvent(32000, 0, 0, true);
  const uint32_t size = static_cast<uint32_t>(holiday.size());
  ASSERT_TRUE(maren.SendLong(265, holiday, size, size));
  // The waits below only keep a stalled server from holding the test for
  // good: they are no measure of speed.
  EXPECT_EQ(tobin.Request(483, U32(0), nullptr, 60000), 0u);
  EXPECT_EQ(maren.Response(nullptr, 60000), kRefused);
  EXPECT_TRUE(Unchanged(*server, before)) << "nothing kept";
  // Both go on: a change of his, a request of hers.
  EXPECT_EQ(Send(tobin, 398, Mail(1000)), 0u);
  EXPECT_EQ(maren.Request(483, U32(0)), 0u);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// A person added after a holiday for all is given its dates, counted for
// the holiday's creator: past the creator's bound the person is refused
// (requests 260 and 354), with nothing kept; once the holiday is gone the
// node takes people again.
TEST(CalServerKeptBounds, APersonAddedLaterIsRefusedPastTheHolidayCreatorsBound) {
  auto server = LimitedServer();
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren, admin;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  ASSERT_TRUE(SignOn(admin, server->port(), 1, "admin-sample"));
  BA_PTR lib = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&lib, server->Profile(), VELAPI_xItemId{1, 1}, "admin-sample"), 0u);
  // 10,000 dates for the sample's 3 persons: 3.0 MB of hers; each person
  // more adds 0.57 MB, so that the fifth fits and the sixth does not.
  std::string holiday;
  ASSERT_EQ(Create(maren, NewEvent(10000, 0, 0, true), &holiday), 0u);
  ASSERT_EQ(holiday.size(), 6u);
  VELAPI_Item record;
  ASSERT_EQ(ItemGetById(lib, &kMaren, &record), 0u);
  auto allocate = [&](uint16_t cls, std::string* id) { return admin.Request(260, U16(cls), id); };
  auto add = [&](uint16_t number) {
    record.ItemKey = VELAPI_xItemId{number, 1};
    return ItemAddOrUpdate(lib, 0, &record, 0, "");
  };
  std::string id;
  EXPECT_EQ(allocate(2, &id), 0u);
  EXPECT_EQ(add(500), 0u);
  EXPECT_EQ(AttendancesOf(maren, holiday), 50000u) << "five persons, 10,000 dates each";
  const std::string before = ReadWholeFile(server->DataFile());
  EXPECT_EQ(allocate(2, &id), kRefused);
  EXPECT_EQ(id, U16(0) + U16(0)) << "no item allocated";
  EXPECT_EQ(add(501), kRefused);
  EXPECT_TRUE(Unchanged(*server, before)) << "nothing kept";
  VELAPI_Item gone;
  EXPECT_NE(ItemGetById(lib, &record.ItemKey, &gone), 0u);
  EXPECT_EQ(AttendancesOf(maren, holiday), 50000u);
  // A resource takes no holidays.
  EXPECT_EQ(allocate(1, &id), 0u);
  // Without the holiday the node takes people again.
  EXPECT_EQ(maren.Request(267, U32(0) + holiday + U16(0) + U16(0) + U16(0)), 0u);
  EXPECT_EQ(allocate(2, &id), 0u);
  EXPECT_EQ(add(501), 0u);
  SessionDisconnect(&lib);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// The node service's writes count what they add for the event's creator,
// as request 488 does: requests 323 and 448 an instance, 367 an attendance
// and 445 a whole event, in place of the one it replaces. With her records
// within 32 bytes of her bound, an event she made takes no record more,
// whoever sends it; a rewrite that adds nothing goes, and another user's
// event takes its records.
TEST(CalServerKeptBounds, InstancesTheNodeServiceAddsCountForTheEventsCreator) {
  auto server = LimitedServer();
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren, admin;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  ASSERT_TRUE(SignOn(admin, server->port(), 1, "admin-sample"));
  std::string mine;
  ASSERT_EQ(Create(maren, NewEvent(1, 0, 0, false), &mine), 0u);
  ASSERT_EQ(mine.size(), 6u);
  // A comment of her whole bound is refused, and the refusal says what she
  // has kept; one that leaves her 32 bytes is taken.
  const std::string target = U32(0) + mine + U16(1);
  EXPECT_EQ(Send(maren, 281, target + U32(kBound) + std::string(kBound, 'c')), kRefused);
  const std::string log = Log(*server);
  const size_t at = log.rfind("it has ");
  ASSERT_NE(at, std::string::npos) << log;
  const uint64_t kept = std::stoull(log.substr(at + 7));
  ASSERT_LT(kept + 32, kBound);
  const uint32_t fill = static_cast<uint32_t>(kBound - kept - 32);
  ASSERT_EQ(Send(maren, 281, target + U32(fill) + std::string(fill, 'c')), 0u);
  const uint32_t start = 20000000;
  EXPECT_EQ(Write323(admin, InstanceRecord(mine, 2, start, 60)), kRefused);
  EXPECT_EQ(Write448(admin, InstanceRecord(mine, 3, start, 60)), kRefused);
  EXPECT_EQ(admin.Request(367, U32(0) + AttendanceRecord(mine, 1, 301, start) + U32(0)), kRefused);
  EXPECT_EQ(WriteWhole(admin, mine, 300, {1, 2}, start), kRefused);
  EXPECT_EQ(WriteWhole(admin, U32(900) + U16(1), 300, {1}, start), kRefused);
  EXPECT_EQ(InstancesOf(maren, mine), 1u) << "nothing added";
  EXPECT_EQ(AttendancesOf(maren, mine), 0u) << "nothing added";
  EXPECT_EQ(admin.Request(266, U32(900) + U16(1) + std::string("\1\0\0", 3)), 0x1321Au);
  EXPECT_EQ(Write323(admin, InstanceRecord(mine, 1, start, 60, "Room Oak")), 0u);
  EXPECT_EQ(Write448(admin, InstanceRecord(mine, 1, start, 90, "Room Elm")), 0u);
  // Tobin's event (2:1) is his to count, as is a whole one he made.
  const std::string his = U32(2) + U16(1);
  EXPECT_EQ(Write323(admin, InstanceRecord(his, 5, start, 60)), 0u);
  EXPECT_EQ(Write448(admin, InstanceRecord(his, 6, start, 60)), 0u);
  EXPECT_EQ(admin.Request(367, U32(0) + AttendanceRecord(his, 5, 302, start) + U32(0)), 0u);
  EXPECT_EQ(InstancesOf(maren, his), 3u);
  EXPECT_EQ(WriteWhole(admin, U32(901) + U16(1), 301, {1, 2}, start), 0u);
  EXPECT_EQ(InstancesOf(admin, U32(901) + U16(1)), 2u);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// A start of 0, a duration of 0 and an end past the last minute: 323 and
// 448 refuse them, for an instance rewritten or added, as request 277
// refuses them for an instance of the caller's own.
TEST(CalServerKeptBounds, NodeServiceInstanceTimesAreCheckedAsEveryRequestChecksThem) {
  auto server = LimitedServer();
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren, admin;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  ASSERT_TRUE(SignOn(admin, server->port(), 1, "admin-sample"));
  const std::string planning = U32(1) + U16(1);  // hers
  struct Case {
    const char* what;
    uint32_t start, duration, result;
  } cases[] = {
      {"a start of 0", 0, 60, kBadStart},
      {"a duration of 0", 20000000, 0, kRefused},
      {"an end past 2^32", 0xFFFFFFF0u, 0x20, kBadEnd},
      {"the last minute", 0xFFFFFFF0u, 0x0F, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = ReadWholeFile(server->DataFile());
    EXPECT_EQ(maren.Request(277, U32(0) + InstanceRecord(planning, 1, c.start, c.duration)),
              c.result)
        << "277";
    for (uint16_t number : {uint16_t{1}, uint16_t{9}}) {
      EXPECT_EQ(Write323(admin, InstanceRecord(planning, number, c.start, c.duration)), c.result)
          << "323 of instance " << number;
      EXPECT_EQ(Write448(admin, InstanceRecord(planning, number, c.start, c.duration)), c.result)
          << "448 of instance " << number;
    }
    if (c.result != 0) {
      EXPECT_TRUE(Unchanged(*server, before)) << "nothing kept";
    }
  }
  EXPECT_EQ(InstancesOf(maren, planning), 2u) << "instance 9, added with times that hold";
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

}  // namespace
