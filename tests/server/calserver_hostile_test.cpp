// calserver against hostile clients on raw loopback sockets, each run with
// the server's address space limited to 2 GB: request data held on many
// connections, result sets piled up before sign-on, one request that
// multiplies its bytes by its instances, idle connections by the hundred,
// sign-ons that probe for ids, and one user filling the data file. After
// each the server must be alive and sign a newcomer on.
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lib/api/api_session.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/hostile_server.h"
#include "tests/server/raw_request.h"
#include "tests/server/raw_socket.h"

namespace {

using namespace hostile;

// Opens a connection of 32 KB blocks and signs on as Maren.
bool SignOnWithLargeBlocks(RawSocket& s, int port) {
  return s.Connect(port) && s.Handshake(32768) && s.Request(256, U32(0) + U16(1)) == 0 &&
         s.Request(258, U16(300) + U16(1) + Str("maren-sample") + U32(0)) == 0;
}

// Many signed-on connections each send most of an 8 MB comment and stop;
// then one sends a whole one. Past the budget of all connections together
// a request is refused as by a full server (its bytes read and dropped);
// where the memory runs out before the budget, only the connection that
// met it ends.
TEST(CalServerHostile, RequestDataIsHeldWithinABudget) {
  struct Case {
    const char* what;
    std::vector<std::string> knobs;
    rlim_t limit;
    bool refused_as_full;  // else: some connection ended by the server
  } cases[] = {
      {"the default budget", {}, kAddressLimit, true},
      {"a budget past the memory", {"--request-budget", "4000000000"}, 400u << 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = LimitedServer(c.knobs, c.limit);
    ASSERT_TRUE(server->Start()) << Log(*server);
    long before = ResidentKb(server->pid());
    const uint32_t size = 8 * kMB;
    const std::string head = Instance() + U32(size - 14);
    // Every connection signs on before any sends: the memory runs out on
    // request data, not on a thread, and no stalled request is given up on
    // for silence while the others sign on.
    std::vector<RawSocket> stalled(48);
    for (RawSocket& s : stalled) ASSERT_TRUE(SignOnWithLargeBlocks(s, server->port()));
    RawSocket whole;
    ASSERT_TRUE(SignOnWithLargeBlocks(whole, server->port()));
    int cut = 0;  // connections the server ended
    for (RawSocket& s : stalled)
      if (!s.SendLong(281, head, size, size - 16 * 1024)) ++cut;
    uint32_t answer = whole.SendLong(281, head, size, size) ? whole.Response() : kBroken;
    long during = ResidentKb(server->pid());
    printf("%s: %ld MB before, %ld MB with 48 stalled 8 MB requests; %d cut off; "
           "a whole one answered 0x%X\n",
           c.what, before / 1024, during / 1024, cut, answer);
    if (c.refused_as_full) {
      // Refused as by a full server, or at the user's own bound first.
      EXPECT_TRUE(answer == kServerFull || answer == kRefused) << answer;
      // Its bytes were read to the end: the connection goes on.
      EXPECT_EQ(whole.Request(483, U32(0)), 0u);
      EXPECT_EQ(cut, 0);
      EXPECT_LT(during - before, 320 * 1024);
    } else if (answer != kRefused) {
      // Unless the whole one was refused at the user's own bound before the
      // memory ran out, the server ran out and ended connections, and said so.
      EXPECT_GT(cut + (answer == kBroken ? 1 : 0), 0);
      EXPECT_NE(Log(*server).find("out of memory"), std::string::npos) << Log(*server);
    }
    stalled.clear();
    whole.Close();
    long after = ResidentFallsTo(server->pid(), before + 64 * 1024);
    printf("%s: %ld MB once they closed\n", c.what, after / 1024);
    EXPECT_LT(after - before, 64 * 1024);
    ExpectAliveAndServing(*server);
    EXPECT_EQ(server->Stop(), 0);
  }
}

// A connection selects again and again: it holds a few sets before
// sign-on and more after, the oldest going first.
TEST(CalServerHostile, AConnectionHoldsBoundedResultSets) {
  auto server = LimitedServer();
  ASSERT_TRUE(server->Start()) << Log(*server);
  struct Case {
    const char* what;
    bool signed_on;
    uint32_t code;
    std::string data;
    int held;
  } cases[] = {
      {"X.400 search", false, 375, U32(0) + Str("") + U32(0) + U32(10), 4},
      {"paged X.400 search", false, 468,
       U32(0) + Str("") + U32(0) + U32(10) + U32(0) + U16(0) + U16(0), 4},
      {"resource search", false, 466,
       U32(0) + U16(1) + U32(0) + U32(0) + U32(0) + Str("*") + Str("*"), 4},
      {"group search", false, 467, U32(0) + U16(0) + U32(0) + U32(0) + U32(0) + Str("*"), 4},
      {"X.400 search signed on", true, 375, U32(0) + Str("") + U32(0) + U32(10), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawSocket s;
    if (c.signed_on)
      ASSERT_TRUE(SignOn(s, server->port(), 300, "maren-sample"));
    else
      ASSERT_TRUE(s.Connect(server->port()) && s.Handshake() &&
                  s.Request(256, U32(0) + U16(1)) == 0);
    std::vector<uint32_t> sets;
    for (int k = 0; k < c.held + 1; ++k) {
      std::string rest;
      ASSERT_EQ(s.Request(c.code, c.data, &rest), 0u);
      ASSERT_GE(rest.size(), 4u);
      sets.push_back(RawSocket::FromBe32(rest, 0));
    }
    // The first is gone, the next and the last are held.
    EXPECT_EQ(s.Request(272, U32(0) + U32(sets[0])), kNoSuchSet);
    EXPECT_EQ(s.Request(272, U32(0) + U32(sets[1])), 0u);
    EXPECT_EQ(s.Request(272, U32(0) + U32(sets.back())), 0u);
  }
  // Eight thousand searches before sign-on (some 53 MB of sets, were they
  // all kept) leave the memory where it was.
  RawSocket s;
  ASSERT_TRUE(s.Connect(server->port()) && s.Handshake() && s.Request(256, U32(0) + U16(1)) == 0);
  long before = ResidentKb(server->pid());
  Clock::time_point t0 = Clock::now();
  for (int k = 0; k < 8000; ++k)
    ASSERT_EQ(s.Request(375, U32(0) + Str("") + U32(0) + U32(10)), 0u);
  long after = ResidentKb(server->pid());
  printf("8,000 searches before sign-on in %.1f s: %ld MB before, %ld MB after\n",
         SecondsSince(t0), before / 1024, after / 1024);
  EXPECT_LT(after - before, 16 * 1024);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

TEST(CalServerHostile, ARequestMultipliesItsBytesWithinBounds) {
  auto server = LimitedServer();
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  const uint32_t kHalf = 480 * 1024;
  struct Case {
    const char* what;
    std::string data;
    uint32_t result;
  } cases[] = {
      {"100 instances of 0.96 MB", NewEvent(100, kHalf, kHalf, false), kRefused},
      {"3,000 holiday instances of 0.96 MB", NewEvent(3000, kHalf, kHalf, true), kRefused},
      {"65,535 instances of 40 attendees", NewEvent(65535, 0, 0, false, 40), kRefused},
      {"10 instances of 100 KB", NewEvent(10, 50 * 1024, 50 * 1024, false), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    long before = ResidentKb(server->pid());
    Clock::time_point t0 = Clock::now();
    const uint32_t size = static_cast<uint32_t>(c.data.size());
    ASSERT_TRUE(maren.SendLong(265, c.data, size, size));
    EXPECT_EQ(maren.Response(), c.result);
    long after = ResidentKb(server->pid());
    struct stat st{};
    ASSERT_EQ(stat(server->DataFile().c_str(), &st), 0);
    printf("%s: answered in %.3f s; %ld MB more resident, a data file of %lld KB\n", c.what,
           SecondsSince(t0), (after - before) / 1024, static_cast<long long>(st.st_size / 1024));
    EXPECT_LT(after - before, 64 * 1024);
    EXPECT_LT(st.st_size, 8 * 1024 * 1024);
  }
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// Hundreds of connections that only shake hands and wait: a newcomer is
// still served; a connection refused for any reason leaves a note.
TEST(CalServerHostile, IdleConnectionsLockNoOneOut) {
  struct Case {
    const char* what;
    std::vector<std::string> knobs;
    rlim_t limit;
    const char* note;  // expected on standard error; null: none
  } cases[] = {
      {"400 idle connections", {}, kAddressLimit, nullptr},
      {"past the connection limit", {"--max-connections", "100"}, kAddressLimit,
       "too many connections"},
      {"past the memory for threads", {}, 200u << 20, "no thread to serve it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = LimitedServer(c.knobs, c.limit);
    ASSERT_TRUE(server->Start()) << Log(*server);
    std::vector<RawSocket> idle(400);
    int shaken = 0;
    for (RawSocket& s : idle)
      if (s.Connect(server->port()) && s.Handshake(16384, 500)) ++shaken;
    printf("%s: %d of 400 shook hands\n", c.what, shaken);
    if (c.note == nullptr) {
      EXPECT_EQ(shaken, 400);
      ExpectAliveAndServing(*server);
    } else {
      EXPECT_LT(shaken, 400);
      EXPECT_NE(Log(*server).find(c.note), std::string::npos) << Log(*server);
    }
    idle.clear();
    // Once they are gone, newcomers are served again as soon as the server
    // has seen them close.
    bool served = false;
    for (Clock::time_point t0 = Clock::now(); !served && SecondsSince(t0) < 10;) {
      RawSocket later;
      served = SignOn(later, server->port(), 301, "tobin-sample");
      if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(served);
    ExpectAliveAndServing(*server);
    EXPECT_EQ(server->Stop(), 0);
  }
}

// A connection silent past the idle time is closed, whether it only shook
// hands or signed on; one that keeps asking stays.
TEST(CalServerHostile, SilentConnectionsAreClosed) {
  auto server = LimitedServer({"--idle-timeout", "1"});
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket shaken, signed_on, busy;
  ASSERT_TRUE(shaken.Connect(server->port()) && shaken.Handshake());
  ASSERT_TRUE(SignOn(signed_on, server->port(), 300, "maren-sample"));
  ASSERT_TRUE(SignOn(busy, server->port(), 301, "tobin-sample"));
  Clock::time_point t0 = Clock::now();
  while (SecondsSince(t0) < 2.5) {
    ASSERT_EQ(busy.Request(483, U32(0)), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  EXPECT_TRUE(shaken.ClosedByPeer(5000));
  EXPECT_TRUE(signed_on.ClosedByPeer(5000));
  EXPECT_EQ(busy.Request(483, U32(0)), 0u);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// The descriptor of a session's connection.
int SessionSocket(BA_PTR s) {
  int fd = -1;
  TrnDescAsFileDescriptor(GetTrDesc(s->trh), &fd);
  return fd;
}

// The client library meets a connection closed for idleness as it meets
// one dropped by a stopped server, and signs on again.
TEST(CalServerHostile, AClientSeesAnIdleCloseAsADroppedConnection) {
  auto limited = LimitedServer({"--idle-timeout", "1"});
  CalServer& idle = *limited;
  CalServer stopped;
  ASSERT_TRUE(idle.Start());
  ASSERT_TRUE(stopped.Start());
  BA_PTR a = nullptr, b = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&a, idle.Profile(), kMaren, kMarenPassword), 0u);
  ASSERT_EQ(ConnectAndSignOn(&b, stopped.Profile(), kMaren, kMarenPassword), 0u);
  pollfd p{SessionSocket(a), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);  // the server closed it
  ASSERT_EQ(stopped.Stop(), 0);
  std::string rest;
  uint32_t after_idle = RawRequest(a, 483, U32(0), &rest);
  uint32_t after_drop = RawRequest(b, 483, U32(0), &rest);
  printf("a request after the idle close: 0x%X; after the server stopped: 0x%X\n", after_idle,
         after_drop);
  EXPECT_NE(after_idle, 0u);
  EXPECT_EQ(after_idle, after_drop);
  SessionDisconnect(&a);
  SessionDisconnect(&b);
  ASSERT_EQ(ConnectAndSignOn(&a, idle.Profile(), kMaren, kMarenPassword), 0u);
  EXPECT_EQ(RawRequest(a, 483, U32(0), &rest), 0u);
  EXPECT_EQ(SessionDisconnect(&a), 0u);
  EXPECT_EQ(idle.Stop(), 0);
}

// An id the node does not hold and a wrong password: one answer, in as
// long.
TEST(CalServerHostile, AStrangerIsAnsweredAsAWrongPassword) {
  auto server = LimitedServer();
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket s;
  ASSERT_TRUE(s.Connect(server->port()) && s.Handshake() && s.Request(256, U32(0) + U16(1)) == 0);
  struct Case {
    const char* what;
    uint16_t item;
    std::vector<double> seconds;
  } cases[] = {{"wrong password", 300, {}}, {"unknown id", 999, {}}};
  for (int round = 0; round < 7; ++round)
    for (Case& c : cases) {
      Clock::time_point t0 = Clock::now();
      EXPECT_EQ(s.Request(258, U16(c.item) + U16(1) + Str("guess") + U32(0)), kBadPassword)
          << c.what;
      c.seconds.push_back(SecondsSince(t0));
    }
  double median[2];
  for (int k = 0; k < 2; ++k) {
    std::sort(cases[k].seconds.begin(), cases[k].seconds.end());
    median[k] = cases[k].seconds[cases[k].seconds.size() / 2];
  }
  printf("median answer: wrong password %.4f s, unknown id %.4f s\n", median[0], median[1]);
  EXPECT_GT(median[1], median[0] * 0.5);
  EXPECT_LT(median[1], median[0] * 2.0);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// Request 284: an attached file of the given size on the sample's first
// instance.
std::string Attach(uint32_t size) {
  std::string desc(275, '\0');
  desc[11] = 1;
  return Instance() + desc + U32(size) + std::string(size, 'a');
}

// One user posts mail and files until the bound: past it his requests are
// refused, and everyone's changes stay quick.
TEST(CalServerHostile, WhatOneUserHasKeptIsBounded) {
  // Room for 4 MB beside what the sample holds.
  auto server = LimitedServer({"--user-store", std::to_string(4 * kMB + 64 * 1024)});
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren, tobin;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  ASSERT_TRUE(SignOn(tobin, server->port(), 301, "tobin-sample"));
  // The first event is hers: a file of 1 MB, replaced by one as large.
  EXPECT_EQ(Send(maren, 284, Attach(kMB)), 0u);
  EXPECT_EQ(Send(maren, 284, Attach(kMB)), 0u);
  int posted = 0;
  uint32_t last = 0;
  while (posted < 10 && (last = Send(maren, 398, Mail(kMB))) == 0) ++posted;
  printf("mails of 1 MB posted beside a file of 1 MB: %d, then 0x%X\n", posted, last);
  EXPECT_EQ(posted, 3);
  EXPECT_EQ(last, kRefused);
  // A larger file is refused too; a smaller one is taken.
  EXPECT_EQ(Send(maren, 284, Attach(kMB + 128 * 1024)), kRefused);
  EXPECT_EQ(Send(maren, 284, Attach(kMB / 2)), 0u);
  EXPECT_NE(Log(*server).find("refused to keep"), std::string::npos);
  // Another user's changes are taken and quick.
  Clock::time_point t0 = Clock::now();
  EXPECT_EQ(Send(tobin, 398, Mail(1000)), 0u);
  double change = SecondsSince(t0);
  printf("another user's change with hers at the bound: %.3f s\n", change);
  EXPECT_LT(change, 1.0);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
  // What was acknowledged is in the data file when the server starts again.
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket again;
  ASSERT_TRUE(SignOn(again, server->port(), 300, "maren-sample"));
  std::string rest;
  ASSERT_EQ(again.Request(309, Instance(), &rest), 0u);
  ASSERT_EQ(rest.size(), 4u);
  EXPECT_EQ(RawSocket::FromBe32(rest, 0), kMB / 2);
  EXPECT_EQ(server->Stop(), 0);
}

// One user's records count in what he may have kept, not only his bytes
// of text: an event of 65,535 instances, or mail to 65,535 recipients
// again and again, is refused at the bound.
TEST(CalServerHostile, WhatOneUserHasKeptCountsHisRecords) {
  auto server = LimitedServer();
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  // 65,535 instances of 130 bytes each pass the 4 MB of the bound.
  EXPECT_EQ(Send(maren, 265, NewEvent(65535, 0, 0, false)), kRefused);
  // 20,000 pass half of it: once, not twice.
  EXPECT_EQ(Send(maren, 265, NewEvent(20000, 0, 0, false)), 0u);
  EXPECT_EQ(Send(maren, 265, NewEvent(20000, 0, 0, false)), kRefused);
  // The rest goes in recipients of 4 bytes each.
  int posted = 0;
  uint32_t last = 0;
  while (posted < 16 && (last = Send(maren, 398, Mail(10, 65535))) == 0) ++posted;
  printf("mails to 65,535 recipients beside 20,000 instances: %d, then 0x%X\n", posted, last);
  EXPECT_LT(posted, 16);
  EXPECT_EQ(last, kRefused);
  EXPECT_NE(Log(*server).find("refused to keep"), std::string::npos);
  // Another user is not held to hers.
  RawSocket tobin;
  ASSERT_TRUE(SignOn(tobin, server->port(), 301, "tobin-sample"));
  EXPECT_EQ(Send(tobin, 265, NewEvent(1000, 0, 0, false)), 0u);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// Request 429 (the remote-node attendance select) of an agenda with one
// event of 65,535 instances, and its enumeration (430) in one batch: work
// in proportion to the instances, not to their square. The server's
// processor time is the measure: a bound that only work growing with the
// square of the instances passes.
TEST(CalServerHostile, ALargeEventIsSelectedInLinearWork) {
  auto server = LimitedServer({"--user-store", std::to_string(64 * kMB)});
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  // Maren attends each of the 65,535 instances.
  ASSERT_EQ(Send(maren, 265, NewEvent(65535, 0, 0, false, 1)), 0u);
  double cpu0 = CpuSeconds(server->pid());
  Clock::time_point t0 = Clock::now();
  std::string rest;
  // Mode 5, second word, Maren, filter words a, b, c, the whole time range.
  ASSERT_EQ(maren.Request(429, U32(5) + U32(0) + U16(300) + U16(1) + U32(0) + U32(0) + U32(0) +
                                   U32(0) + U32(0),
                          &rest, 120000),
            0u);
  ASSERT_EQ(rest.size(), 8u);
  const uint32_t count = RawSocket::FromBe32(rest, 4);
  double select = SecondsSince(t0);
  // Mode 1, second word, every record wanted, a batch of them all.
  uint32_t answer = maren.Request(430, U32(1) + U32(0) + std::string("\1\1\1", 3) + U32(count),
                                  &rest, 120000);
  double cpu = CpuSeconds(server->pid()) - cpu0;
  printf("request 429 of 65,535 instances: %u selected in %.3f s; the enumeration answered "
         "0x%X; %.2f s of the server's processor\n",
         count, select, answer, cpu);
  EXPECT_GE(count, 65535u);
  EXPECT_EQ(answer, 0u);
  ASSERT_GE(rest.size(), 17u);
  EXPECT_GE(RawSocket::FromBe32(rest, 4), 65535u);  // instances, each once
  EXPECT_EQ(RawSocket::FromBe32(rest, 8), count);   // attendances
  EXPECT_LT(cpu, 10.0);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

}  // namespace
