// The node service's whole-event write (request 445) and its attendance
// write (367) against what calserver holds: what they add counts for an
// event maker the server holds, attendances are of items it holds, times
// are checked as request 277 checks them, and a write past the maker's
// bound is refused at the first record past it, with nothing kept and
// other users answered meanwhile. Real sockets, the server's address
// space limited.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/hostile_server.h"
#include "tests/server/node_records.h"
#include "tests/server/raw_request.h"
#include "tests/server/raw_socket.h"

namespace {

using namespace hostile;
using namespace noderec;

constexpr uint32_t kNoSuchItem = 0x13205;
constexpr uint32_t kNoEvent = 0x1321A;
constexpr uint32_t kBadStart = 0x1322C;  // a start of 0
constexpr uint32_t kBadEnd = 0x1322B;    // start plus duration past the last minute
constexpr uint32_t kStart = 20000000;

std::string EventId(uint32_t number) { return U32(number) + U16(1); }

// Whether the server holds the event (request 266 of its record).
uint32_t EventGet(RawSocket& s, const std::string& id) {
  return s.Request(266, id + std::string("\1\0\0", 3));
}

// A server of the sample data (with the lines given after it), and the
// system item, Maren and Tobin signed on.
struct Sessions {
  std::unique_ptr<CalServer> server = LimitedServer();
  RawSocket admin, maren, tobin;
  ::testing::AssertionResult Start(const std::string& more_data = "") {
    if (!more_data.empty())
      std::ofstream(server->DataFile())
          << ReadWholeFile(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data") + more_data;
    if (!server->Start()) return ::testing::AssertionFailure() << Log(*server);
    if (!SignOn(admin, server->port(), 1, "admin-sample") ||
        !SignOn(maren, server->port(), 300, "maren-sample") ||
        !SignOn(tobin, server->port(), 301, "tobin-sample"))
      return ::testing::AssertionFailure() << "sign-on failed";
    return ::testing::AssertionSuccess();
  }
};

// A maker the server does not hold is no one to count an event for: each
// invented maker is refused, with nothing kept, and so is an event of no
// maker; a maker it holds is counted. An attendance of an item it does not
// hold is refused too. Requests 320 and 447 name no invented maker either,
// and an event left by a maker no longer held takes no record more from
// 323, 448 or 367.
TEST(CalServerWholeEvent, WhatIsAddedCountsForAnItemTheServerHolds) {
  Sessions s;
  // Event 50:1 of Maren's, made by item 950, since gone.
  ASSERT_TRUE(s.Start(
      "event\tid=50:1\towner=300:1\tcreator=950:1\tclass=0\tlevel=0\tpriority=2\t"
      "title=Left behind\n"
      "instance\tevent=50:1\tnumber=1\tstart=20000000\tduration=60\tlocation=\n"));
  const std::string before = ReadWholeFile(s.server->DataFile());
  for (uint16_t k = 0; k < 12; ++k) {
    SCOPED_TRACE("invented maker " + std::to_string(900 + k));
    const std::string id = EventId(1000 + k);
    EXPECT_EQ(WriteWhole(s.admin, id, static_cast<uint16_t>(900 + k), {1, 2, 3}, kStart),
              kNoSuchItem);
    EXPECT_EQ(EventGet(s.admin, id), kNoEvent);
  }
  EXPECT_EQ(s.admin.Request(445, WholeData(EventRecord(EventId(1012), 0),
                                           {InstanceRecord(EventId(1012), 1, kStart, 60)}, {})),
            kNoSuchItem)
      << "no maker";
  // Maren's event with an attendance of an item no one has made.
  const std::string hers = EventId(1013);
  EXPECT_EQ(s.admin.Request(445, WholeData(EventRecord(hers, 300),
                                           {InstanceRecord(hers, 1, kStart, 60)},
                                           {AttendanceRecord(hers, 1, 300, kStart),
                                            AttendanceRecord(hers, 1, 950, kStart)})),
            kNoSuchItem)
      << "an attendance of item 950";
  // An event of an invented maker without instances, and Maren's planning
  // handed to one.
  EXPECT_EQ(Write320(s.admin, EventRecord(EventId(1014), 905)), kNoSuchItem);
  EXPECT_EQ(EventGet(s.admin, EventId(1014)), kNoEvent);
  EXPECT_EQ(Write447(s.admin, EventRecord(EventId(1), 905)), kNoSuchItem);
  // The event left behind: its records would count for no one.
  const std::string left = EventId(50);
  EXPECT_EQ(Write323(s.admin, InstanceRecord(left, 2, kStart, 60)), kNoSuchItem);
  EXPECT_EQ(Write448(s.admin, InstanceRecord(left, 3, kStart, 60)), kNoSuchItem);
  EXPECT_EQ(Write367(s.admin, AttendanceRecord(left, 1, 301, kStart)), kNoSuchItem);
  EXPECT_TRUE(Unchanged(*s.server, before)) << "nothing kept";
  // What adds nothing goes.
  EXPECT_EQ(Write323(s.admin, InstanceRecord(left, 1, kStart, 90, "Room Oak")), 0u);
  EXPECT_EQ(InstancesOf(s.maren, left), 1u);

  // Maren's event is hers to count, with attendances of people held.
  EXPECT_EQ(s.admin.Request(445, WholeData(EventRecord(hers, 300),
                                           {InstanceRecord(hers, 1, kStart, 60)},
                                           {AttendanceRecord(hers, 1, 300, kStart),
                                            AttendanceRecord(hers, 1, 301, kStart)})),
            0u);
  EXPECT_EQ(InstancesOf(s.maren, hers), 1u);
  EXPECT_EQ(AttendancesOf(s.maren, hers), 2u);
  ExpectAliveAndServing(*s.server);
  EXPECT_EQ(s.server->Stop(), 0);
}

// Requests 320 and 447 hand an event, and the records it holds, to the
// maker their record names: past that maker's bound they are refused with
// nothing changed, as request 445 is. Eight such rounds once left one user
// holding 31 MB against his 4 MB, his own small mail then refused.
TEST(CalServerWholeEvent, AnEventHandedToAnotherMakerCountsAgainstHisBound) {
  Sessions s;
  ASSERT_TRUE(s.Start());
  // 30,000 instances: 3.9 MB for their maker, within one bound.
  auto wholeOf = [](const std::string& id, uint16_t creator) {
    std::vector<std::string> instances;
    for (uint32_t k = 1; k <= 30000; ++k)
      instances.push_back(InstanceRecord(id, static_cast<uint16_t>(k), kStart + k, 60));
    return WholeData(EventRecord(id, creator), instances, {});
  };
  const std::string first = EventId(1300), second = EventId(1301);
  // Ilse's first event handed to Tobin, within his bound.
  ASSERT_EQ(Send(s.admin, 445, wholeOf(first, 302), 120000), 0u);
  ASSERT_EQ(Write447(s.admin, EventRecord(first, 301)), 0u);
  // Her second one, made with the room the first left her.
  ASSERT_EQ(Send(s.admin, 445, wholeOf(second, 302), 120000), 0u);
  const std::string before = ReadWholeFile(s.server->DataFile());
  struct Case {
    const char* what;
    uint32_t (*write)(RawSocket&, const std::string& record);
  } cases[] = {{"447", Write447}, {"320", Write320}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.write(s.admin, EventRecord(second, 301)), kRefused) << "Tobin past his 4 MB";
    EXPECT_TRUE(Unchanged(*s.server, before)) << "nothing kept";
    // Rewritten for the maker it has, it counts nothing new.
    EXPECT_EQ(c.write(s.admin, EventRecord(second, 302)), 0u);
  }
  EXPECT_NE(Log(*s.server).find("refused to keep"), std::string::npos);
  EXPECT_EQ(Send(s.tobin, 398, Mail(5)), 0u) << "his own mail still has room";
  // With the first event handed on to Maren, Tobin has the room again.
  EXPECT_EQ(Write320(s.admin, EventRecord(first, 300)), 0u);
  EXPECT_EQ(Write447(s.admin, EventRecord(second, 301)), 0u);
  EXPECT_EQ(InstancesOf(s.tobin, second), 30000u);
  ExpectAliveAndServing(*s.server);
  EXPECT_EQ(s.server->Stop(), 0);
}

// An owner the server does not hold (an invented item, or none) is refused
// by requests 445, 320 and 447 as an invented maker is, with nothing kept:
// the maker would no longer see his own event. An owner it holds is taken.
TEST(CalServerWholeEvent, AnOwnerTheServerDoesNotHoldIsRefused) {
  Sessions s;
  ASSERT_TRUE(s.Start());
  struct Case {
    const char* what;
    std::string id;
    uint32_t (*write)(RawSocket&, const std::string& record);
    uint32_t read;  // what Maren reads of the event when the request is refused
  } cases[] = {
      {"445 of a new event", EventId(1400),
       [](RawSocket& admin, const std::string& record) {
         const std::string id = record.substr(0, 6);
         return admin.Request(445, WholeData(record, {InstanceRecord(id, 1, kStart, 60)},
                                             {AttendanceRecord(id, 1, 300, kStart)}));
       },
       kNoEvent},
      {"320 of a new event", EventId(1401), Write320, kNoEvent},
      {"447 of Maren's planning", EventId(1), Write447, 0},
  };
  for (const Case& c : cases) {
    for (uint16_t owner : {950, 0}) {
      SCOPED_TRACE(std::string(c.what) + ", owner " + std::to_string(owner));
      const std::string before = ReadWholeFile(s.server->DataFile());
      EXPECT_EQ(c.write(s.admin, EventRecord(c.id, owner, 300)), kNoSuchItem);
      EXPECT_TRUE(Unchanged(*s.server, before)) << "nothing kept";
      EXPECT_EQ(EventGet(s.maren, c.id), c.read);
    }
    SCOPED_TRACE(std::string(c.what) + ", Maren the owner");
    EXPECT_EQ(c.write(s.admin, EventRecord(c.id, 300, 300)), 0u);
    EXPECT_EQ(EventGet(s.maren, c.id), 0u);
  }
  ExpectAliveAndServing(*s.server);
  EXPECT_EQ(s.server->Stop(), 0);
}

// A start of 0, a duration of 0 and an end past the last minute, in an
// instance or an attendance of 445 and in the attendance of 367 (rewritten
// or added): refused as request 277 refuses them, with nothing kept; the
// last minute is taken.
TEST(CalServerWholeEvent, TimesAreCheckedAsRequest277ChecksThem) {
  Sessions s;
  ASSERT_TRUE(s.Start());
  const std::string planning = EventId(1), review = EventId(2);  // hers, his
  const std::string whole = EventId(1100);
  struct Case {
    const char* what;
    uint32_t start, duration, result;
  } cases[] = {
      {"a start of 0", 0, 60, kBadStart},
      {"a duration of 0", kStart, 0, kRefused},
      {"an end past 2^32", 0xFFFFFFF0u, 0x20, kBadEnd},
      {"the last minute", 0xFFFFFFF0u, 0x0F, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = ReadWholeFile(s.server->DataFile());
    EXPECT_EQ(s.maren.Request(277, U32(0) + InstanceRecord(planning, 1, c.start, c.duration)),
              c.result)
        << "277";
    EXPECT_EQ(s.admin.Request(445, WholeData(EventRecord(whole, 300),
                                             {InstanceRecord(whole, 1, c.start, c.duration)},
                                             {AttendanceRecord(whole, 1, 300, kStart)})),
              c.result)
        << "445, the instance's times";
    EXPECT_EQ(s.admin.Request(445, WholeData(EventRecord(whole, 300),
                                             {InstanceRecord(whole, 1, kStart, 60)},
                                             {AttendanceRecord(whole, 1, 300, kStart),
                                              AttendanceRecord(whole, 1, 301, c.start,
                                                               c.duration)})),
              c.result)
        << "445, an attendance's times";
    EXPECT_EQ(Write367(s.admin, AttendanceRecord(planning, 1, 301, c.start, c.duration)),
              c.result)
        << "367 of an attendance held";
    EXPECT_EQ(Write367(s.admin, AttendanceRecord(review, 1, 302, c.start, c.duration)), c.result)
        << "367 of a new attendance";
    if (c.result != 0) {
      EXPECT_TRUE(Unchanged(*s.server, before)) << "nothing kept";
    }
  }
  EXPECT_EQ(AttendancesOf(s.maren, whole), 2u);
  EXPECT_EQ(AttendancesOf(s.tobin, review), 4u) << "Ilse's, added at the last minute";
  ExpectAliveAndServing(*s.server);
  EXPECT_EQ(s.server->Stop(), 0);
}

// Request 445 of Maren's event with 62,000 instances (near 8 MB), past her
// 4 MB: refused at the first record past the bound (a repeated instance
// number and a start of 0 further on are not reached), with nothing kept.
// Tobin, on another connection, is answered while it is refused; it is
// refused again when sent again at once, and both go on.
TEST(CalServerWholeEvent, ALargeWriteIsRefusedAtTheBoundWhileOthersAreAnswered) {
  Sessions s;
  ASSERT_TRUE(s.Start());
  const std::string id = EventId(1200);
  std::vector<std::string> instances;
  for (uint32_t k = 1; k <= 62000; ++k)
    instances.push_back(InstanceRecord(id, static_cast<uint16_t>(k), kStart + k, 60));
  instances[50000] = InstanceRecord(id, 1, kStart, 60);  // a number again
  instances[60000] = InstanceRecord(id, 60001, 0, 60);   // a start of 0
  const std::string data = WholeData(EventRecord(id, 300), instances, {});
  ASSERT_LT(data.size(), 8u * kMB);
  const uint32_t size = static_cast<uint32_t>(data.size());
  const std::string before = ReadWholeFile(s.server->DataFile());
  const double cpu0 = CpuSeconds(s.server->pid());
  ASSERT_TRUE(s.admin.SendLong(445, data, size, size, 60000));
  // The waits below only keep a stalled server from holding the test for
  // good: they are no measure of speed.
  EXPECT_EQ(s.tobin.Request(483, U32(0), nullptr, 120000), 0u) << "Tobin answered meanwhile";
  EXPECT_EQ(s.admin.Response(nullptr, 120000), kRefused);
  printf("a refused 445 of %u bytes: %.2f s of the server's processor\n", size,
         CpuSeconds(s.server->pid()) - cpu0);
  EXPECT_TRUE(Unchanged(*s.server, before)) << "nothing kept";
  EXPECT_NE(Log(*s.server).find("refused to keep"), std::string::npos);
  EXPECT_EQ(EventGet(s.admin, id), kNoEvent);

  // Sent again at once: refused again, Tobin answered again.
  ASSERT_TRUE(s.admin.SendLong(445, data, size, size, 60000));
  EXPECT_EQ(s.tobin.Request(483, U32(0), nullptr, 120000), 0u);
  EXPECT_EQ(s.admin.Response(nullptr, 120000), kRefused);
  EXPECT_TRUE(Unchanged(*s.server, before)) << "nothing kept";

  // Past the bound by attendances: 20,000 instances with three attendees
  // each, an attendance of an item no one has made at the end.
  std::vector<std::string> attendances;
  instances.resize(20000);
  for (uint32_t k = 1; k <= 20000; ++k)
    for (uint16_t who : {300, 301, 302})
      attendances.push_back(AttendanceRecord(id, static_cast<uint16_t>(k), who, kStart + k));
  attendances.push_back(AttendanceRecord(id, 1, 950, kStart + 1));
  EXPECT_EQ(Send(s.admin, 445, WholeData(EventRecord(id, 300), instances, attendances), 120000),
            kRefused);
  EXPECT_TRUE(Unchanged(*s.server, before)) << "nothing kept";

  // Both go on: a change of his, a whole event of hers within her bound.
  EXPECT_EQ(Send(s.tobin, 398, Mail(1000)), 0u);
  EXPECT_EQ(WriteWhole(s.admin, id, 300, {1, 2}, kStart), 0u);
  EXPECT_EQ(InstancesOf(s.maren, id), 2u);
  ExpectAliveAndServing(*s.server);
  EXPECT_EQ(s.server->Stop(), 0);
}

}  // namespace
