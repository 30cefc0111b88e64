// What the tests of calserver against hostile clients share: the server
// built for an address-space limit, run under it (2 GB unless said), its
// standard error in a file, raw clients that sign on, and the check every
// case ends with (the server alive, and a newcomer signed on within a
// second).
#ifndef QV_TESTS_SERVER_HOSTILE_SERVER_H
#define QV_TESTS_SERVER_HOSTILE_SERVER_H

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/raw_request.h"
#include "tests/server/raw_socket.h"

namespace hostile {

using Clock = std::chrono::steady_clock;

constexpr rlim_t kAddressLimit = rlim_t{2} << 30;
constexpr uint32_t kServerFull = 0x13225;
constexpr uint32_t kRefused = 0x13204;
constexpr uint32_t kBadPassword = 0x1320A;
constexpr uint32_t kNotSignedOn = 0x1321E;
constexpr uint32_t kNoSuchSet = 0x13210;
constexpr uint32_t kBroken = 0xFFFFFFFFu;
constexpr uint32_t kMB = 1u << 20;

inline double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Opens the base of node 1 and signs on as item number:1.
inline bool SignOn(RawSocket& s, int port, uint16_t number, const std::string& password) {
  return s.Connect(port) && s.Handshake() && s.Request(256, U32(0) + U16(1)) == 0 &&
         s.Request(258, U16(number) + U16(1) + Str(password) + U32(0)) == 0;
}

// The server program built for the address-space limit, under that limit.
inline std::unique_ptr<CalServer> LimitedServer(std::vector<std::string> knobs = {},
                                                rlim_t limit = kAddressLimit) {
  auto server = std::make_unique<CalServer>(std::move(knobs));
  server->SetProgram(CALSERVER_LIMITED_PATH);
  server->SetAddressLimit(limit);
  server->SetLogFile(server->dir() + "/stderr.log");
  return server;
}

inline bool Alive(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

// What every case ends with: the server alive, and a newcomer signed on.
// A server held up by what came before would keep him waiting for good;
// the bound is that of a stall, far above a password check on a busy
// machine (how fast a sign-on is belongs to the benchmarks).
inline void ExpectAliveAndServing(const CalServer& server) {
  ASSERT_TRUE(Alive(server.pid())) << "calserver died";
  Clock::time_point t0 = Clock::now();
  RawSocket newcomer;
  EXPECT_TRUE(SignOn(newcomer, server.port(), 301, "tobin-sample"));
  double seconds = SecondsSince(t0);
  EXPECT_LT(seconds, 15.0);
  printf("a newcomer signed on in %.3f s\n", seconds);
}

// Waits (up to ten seconds) for the server's resident memory to fall to
// at most kb; the memory last read.
inline long ResidentFallsTo(pid_t pid, long kb) {
  long now = ResidentKb(pid);
  for (Clock::time_point t0 = Clock::now(); now > kb && SecondsSince(t0) < 10;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    now = ResidentKb(pid);
  }
  return now;
}

inline std::string Log(const CalServer& server) {
  return ReadWholeFile(server.dir() + "/stderr.log");
}

// The instance of the sample's first event (event 1:1, instance 1).
inline std::string Instance() { return U32(0) + U32(1) + U16(1) + U16(1); }

// Request 265: an event of n instances with a comment and a file, which
// each instance would keep; class 2 without an owner is a holiday for the
// whole node. The attendees are items 300 and 301 in turn.
inline std::string NewEvent(uint16_t instances, uint32_t comment, uint32_t file, bool holiday,
                            uint32_t attendees = 0) {
  std::string event(392, '\0');
  if (holiday) event[43] = 2;
  std::string data = U32(0) + U16(0) + event + U32(attendees);
  for (uint32_t k = 0; k < attendees; ++k) data += U16(300 + k % 2) + U16(1);
  data += U16(instances);
  for (uint32_t k = 0; k < instances; ++k) data += U32(20000000 + 1440 * k) + U32(60) + U32(0);
  data += U32(comment) + std::string(comment, 'c') + U32(file) + std::string(file, 'f');
  return data;
}

// Sends a request of any size whole and reads its answer.
inline uint32_t Send(RawSocket& s, uint32_t code, const std::string& data, int wait_ms = 10000) {
  const uint32_t size = static_cast<uint32_t>(data.size());
  return s.SendLong(code, data, size, size, wait_ms) ? s.Response(nullptr, wait_ms) : kBroken;
}

// Request 398: a mail of the given size to item 301, or to that many
// recipients (items 300 and 301 in turn).
inline std::string Mail(uint32_t size, uint16_t recipients = 1) {
  std::string data = U32(0) + U16(recipients) + U32(size) + Str("subject") + Str("");
  for (uint32_t k = 0; k < recipients; ++k)
    data += U16(static_cast<uint16_t>(recipients == 1 ? 301 : 300 + k % 2)) + U16(1);
  return data + std::string(size, 'm');
}

// The process's address space in kilobytes (VmSize of /proc), 0 when
// unknown.
inline long AddressSpaceKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 7, "VmSize:") == 0) return std::stol(line.substr(7));
  return 0;
}

// Sets the address-space limit of a running process (the soft limit:
// under the hard one the launcher set, it may rise again).
inline bool SetAddressLimitOf(pid_t pid, rlim_t bytes) {
  rlimit old{};
  if (prlimit(pid, RLIMIT_AS, nullptr, &old) != 0) return false;
  rlimit now{bytes, old.rlim_max};
  return prlimit(pid, RLIMIT_AS, &now, nullptr) == 0;
}

}  // namespace hostile

#endif
