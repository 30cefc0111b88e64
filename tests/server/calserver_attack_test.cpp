// calserver against a hostile client on raw loopback sockets: lengths that
// point past the request, headers whose data never comes, more connections
// than descriptors, a flood of sign-ons, and what a killed save left behind.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/raw_request.h"
#include "tests/server/raw_socket.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kBadRequest = 0x13204;
constexpr uint32_t kNotSignedOn = 0x1321E;
constexpr uint32_t kBadPassword = 0x1320A;

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Opens the base of node 1 and signs on as item number:1.
bool SignOn(RawSocket& s, int port, uint16_t number, const std::string& password) {
  return s.Connect(port) && s.Handshake() && s.Request(256, U32(0) + U16(1)) == 0 &&
         s.Request(258, U16(number) + U16(1) + Str(password) + U32(0)) == 0;
}

// The instance of the sample's first event (event 1:1, instance 1).
std::string Instance() { return U32(0) + U32(1) + U16(1) + U16(1); }

TEST(CalServerAttack, LengthsPastTheRequestAreRefusedAtOnce) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  RawSocket maren;
  ASSERT_TRUE(SignOn(maren, server.port(), 300, "maren-sample"));
  RawSocket stranger;
  ASSERT_TRUE(stranger.Connect(server.port()) && stranger.Handshake());
  const uint32_t kHuge = 0xFFFFFFF0u;
  struct Case {
    const char* what;
    uint32_t code;
    std::string data;
  } cases[] = {
      {"comment of 4 GB", 281, Instance() + U32(kHuge)},
      {"attachment of 4 GB", 284, Instance() + std::string(275, '\0') + U32(kHuge)},
      {"event with a comment of 4 GB", 265,
       U32(0) + U16(0) + std::string(392, '\0') + U32(0) + U16(1) + U32(100) + U32(60) +
           U32(0) + U32(kHuge) + U32(kHuge)},
  };
  for (const Case& c : cases) {
    Clock::time_point t0 = Clock::now();
    EXPECT_EQ(maren.Request(c.code, c.data), kBadRequest) << c.what;
    EXPECT_EQ(stranger.Request(c.code, c.data), kNotSignedOn) << c.what;
    double seconds = SecondsSince(t0);
    EXPECT_LT(seconds, 2.0) << c.what;
    printf("%s: both refusals in %.3f s\n", c.what, seconds);
  }
  long kb = ResidentKb(server.pid());
  printf("server memory after the bad lengths: %ld MB\n", kb / 1024);
  EXPECT_LT(kb, 512 * 1024);
  // The signed-on session goes on working.
  EXPECT_EQ(maren.Request(483, U32(0)), 0u);
  EXPECT_EQ(server.Stop(), 0);
}

TEST(CalServerAttack, StalledRequestsHoldOnlyWhatArrived) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  long before = ResidentKb(server.pid());
  // Each announces 8 MB, sends its first block and stops.
  std::vector<RawSocket> stalled(200);
  for (RawSocket& s : stalled) {
    ASSERT_TRUE(s.Connect(server.port()) && s.Handshake(1024));
    ASSERT_TRUE(s.SendRequest(281, Instance() + U32(8u << 20) + std::string(1024 - 16, 'x'),
                              8u << 20));
  }
  // The server has taken every first block once it answers a newcomer,
  // which must not wait for them.
  Clock::time_point t0 = Clock::now();
  RawSocket tobin;
  ASSERT_TRUE(SignOn(tobin, server.port(), 301, "tobin-sample"));
  double sign_on = SecondsSince(t0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  long during = ResidentKb(server.pid());
  printf("server memory: %ld MB before, %ld MB with 200 stalled 8 MB requests; "
         "sign-on meanwhile %.3f s\n", before / 1024, during / 1024, sign_on);
  EXPECT_LT(during - before, 400 * 1024);
  EXPECT_LT(sign_on, 5.0);
  stalled.clear();
  EXPECT_EQ(server.Stop(), 0);
}

TEST(CalServerAttack, AtTheDescriptorLimitNewcomersAreClosedAndTheServerRests) {
  // The server inherits a limit of 64 descriptors.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  CalServer server;
  bool started = server.Start();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_TRUE(started);

  RawSocket worker;
  ASSERT_TRUE(SignOn(worker, server.port(), 300, "maren-sample"));
  std::vector<RawSocket> idle(100);
  for (RawSocket& s : idle) ASSERT_TRUE(s.Connect(server.port()));
  // Past the limit a newcomer is closed at once, whoever it is.
  EXPECT_TRUE(idle.back().ClosedByPeer(5000));
  double cpu0 = CpuSeconds(server.pid());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  double cpu = CpuSeconds(server.pid()) - cpu0;
  printf("server CPU over 2 s with 100 connections at a limit of 64 descriptors: %.2f s\n", cpu);
  EXPECT_LT(cpu, 0.5);
  // Those connected are served.
  Clock::time_point t0 = Clock::now();
  EXPECT_EQ(worker.Request(483, U32(0)), 0u);
  EXPECT_LT(SecondsSince(t0), 2.0);
  // Once connections go, newcomers are served again: as soon as the
  // server has seen them close (a newcomer before that is closed at once).
  idle.clear();
  bool served = false;
  const Clock::time_point until = Clock::now() + std::chrono::seconds(30);
  while (!served && Clock::now() < until) {
    RawSocket later;
    served = SignOn(later, server.port(), 301, "tobin-sample");
    if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(served);
  EXPECT_EQ(server.Stop(), 0);
}

TEST(CalServerAttack, ASignOnFloodDoesNotHoldUpOtherClients) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  // How long one password check takes here.
  RawSocket probe;
  ASSERT_TRUE(probe.Connect(server.port()) && probe.Handshake() &&
              probe.Request(256, U32(0) + U16(1)) == 0);
  const std::string wrong = U16(300) + U16(1) + Str("not-the-password") + U32(0);
  Clock::time_point t0 = Clock::now();
  for (int k = 0; k < 3; ++k) ASSERT_EQ(probe.Request(258, wrong), kBadPassword);
  double check = SecondsSince(t0) / 3;

  RawSocket worker;
  ASSERT_TRUE(SignOn(worker, server.port(), 301, "tobin-sample"));
  std::atomic<bool> stop{false};
  std::vector<std::thread> flood;
  for (int t = 0; t < 8; ++t)
    flood.emplace_back([&] {
      RawSocket s;
      if (!s.Connect(server.port()) || !s.Handshake() || s.Request(256, U32(0) + U16(1)) != 0)
        return;
      for (int k = 0; k < 200 && !stop; ++k) s.Request(258, wrong);
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<double> waits;
  for (int k = 0; k < 20; ++k) {
    Clock::time_point t = Clock::now();
    EXPECT_EQ(worker.Request(483, U32(0)), 0u);
    waits.push_back(SecondsSince(t));
  }
  stop = true;
  for (std::thread& t : flood) t.join();
  std::sort(waits.begin(), waits.end());
  double median = waits[waits.size() / 2];
  printf("one password check %.3f s; another client's request during a flood of eight: "
         "median %.3f s, longest %.3f s\n", check, median, waits.back());
  EXPECT_LT(median, check);
  EXPECT_EQ(server.Stop(), 0);
}

TEST(CalServerAttack, SampleRoomsSignOnOnlyWithTheirPasswords) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  struct Case {
    uint16_t item;
    const char* password;
    uint32_t result;
  } cases[] = {
      {310, "", kBadPassword},
      {310, "anything", kBadPassword},
      {310, "birch-sample", 0},
      {311, "", kBadPassword},
      {311, "projector-sample", 0},
  };
  for (const Case& c : cases) {
    RawSocket s;
    ASSERT_TRUE(s.Connect(server.port()) && s.Handshake() &&
                s.Request(256, U32(0) + U16(1)) == 0);
    EXPECT_EQ(s.Request(258, U16(c.item) + U16(1) + Str(c.password) + U32(0)), c.result)
        << c.item << " " << c.password;
  }
  EXPECT_EQ(server.Stop(), 0);
}

TEST(CalServerAttack, TemporariesOfAKilledSaveGoAtStart) {
  CalServer server;
  const std::string base = server.DataFile();
  auto make = [](const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0) << path;
    if (fd >= 0) close(fd);
  };
  struct Case {
    std::string path;
    bool removed;
  } cases[] = {
      {base + ".tmpAb12Cd", true},
      {base + ".tmpzzzzzz", true},
      {base + ".tmp12345", false},     // five letters
      {base + ".tmp1234567", false},   // seven
      {base + ".tmpAB_12c", false},    // not a letter or digit
      {base + ".old", false},
      {server.dir() + "/other.data.tmpAb12Cd", false},
  };
  for (const Case& c : cases) make(c.path);
  // A save in progress holds its file locked: it stays.
  const std::string busy = base + ".tmpBusy01";
  int held = open(busy.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  // A directory of the pattern is not a file.
  const std::string dir = base + ".tmpDir001";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);

  ASSERT_TRUE(server.Start());
  for (const Case& c : cases)
    EXPECT_EQ(access(c.path.c_str(), F_OK) != 0, c.removed) << c.path;
  EXPECT_EQ(access(busy.c_str(), F_OK), 0);
  EXPECT_EQ(access(dir.c_str(), F_OK), 0);
  close(held);
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
