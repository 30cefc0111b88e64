// Load on one stand-in server: 32 clients at once (one process each), each
// signing on as one of the sample people and, for a few rounds, creating,
// changing and reading meetings of its own, adding an occurrence to the
// meeting its person shares with the other clients of that person, and
// reading the sample agenda. Two more clients connect and stall: one in the
// middle of the handshake, one in the middle of a request header. After the
// load every change is there exactly once and new connections are served.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "lib/api/api_attend.h"
#include "lib/api/api_event.h"
#include "lib/api/api_frame.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

constexpr int kClients = 32;
constexpr int kRounds = 3;
constexpr uint32_t kClock = 18909180;  // the sample week's first meeting
constexpr int kChildSeconds = 60;

struct Person {
  VELAPI_xItemId id;
  const char* password;
};
const Person kPeople[] = {
    {{1, 1}, "admin-sample"},
    {{300, 1}, "maren-sample"},
    {{301, 1}, "tobin-sample"},
    {{302, 1}, "ilse-sample"},
};
constexpr int kPeopleCount = 4;

// The start of client k's round r: distinct for every change.
uint32_t StartOf(int client, int round) {
  return kClock + 1440 + static_cast<uint32_t>(client * kRounds + round) * 30;
}

std::string TitleOf(int client, int round, bool changed) {
  return "load " + std::to_string(client) + "." + std::to_string(round) +
         (changed ? " changed" : "");
}

BK_LIST OneTime(uint32_t start) {
  BK_LIST times = nullptr;
  if (TimeAndMiscListCreate(&times) != 0) return nullptr;
  VELAPI_TimeAndMisc t{start, 30, 0, 0};
  BK_ListAddLast(times, &t, nullptr);
  return times;
}

// The events of an owner by title (every batch of the enumeration).
uint32_t EventsOf(BA_PTR s, VELAPI_xItemId owner, std::map<std::string, int>* titles) {
  uint32_t set = 0, count = 0, done = 0;
  uint32_t rc = EventSelectForOwner(s, 0, 0, 0, owner, &set, &count);
  for (uint32_t step = 1; rc == 0 && !done && step < 100; step = 2) {
    BK_LIST events = nullptr;
    rc = EventEnum(s, step, 0, set, 100, &events, nullptr, nullptr, &done);
    if (rc != 0) break;
    VELAPI_xEvendId id;
    VELAPI_Event e;
    for (uint32_t r = BK_ListGetFirst(events, &id, &e); r == 0; r = BK_ListGetNext(events, &id, &e))
      (*titles)[e.title]++;
    BK_ListDestroy(&events);
  }
  SetDeleteById(s, 0, set);
  return rc;
}

// The starts of an event's occurrences.
uint32_t StartsOf(BA_PTR s, const VELAPI_xEvendId& id, std::map<uint32_t, int>* starts) {
  VELAPI_Event e;
  BK_LIST instances = nullptr;
  uint32_t rc = EventGetById(s, &id, &e, &instances, nullptr);
  if (rc != 0) return rc;
  uint8_t key[64];
  VELAPI_EventInstance i;
  for (uint32_t r = BK_ListGetFirst(instances, key, &i); r == 0;
       r = BK_ListGetNext(instances, key, &i))
    (*starts)[i.start]++;
  BK_ListDestroy(&instances);
  return 0;
}

// One client's work; the exit status names the step that failed.
int ClientWork(const std::string& profile, int client, const VELAPI_xEvendId& shared) {
  const Person& who = kPeople[client % kPeopleCount];
  BA_PTR s = nullptr;
  if (ConnectAndSignOn(&s, profile, who.id, who.password) != 0) return 10;
  for (int round = 0; round < kRounds; round++) {
    VELAPI_Event e;
    EventSetNull(s, &e);
    snprintf(e.title, sizeof e.title, "%s", TitleOf(client, round, false).c_str());
    BK_LIST times = OneTime(StartOf(client, round));
    VELAPI_xEvendId id{};
    uint32_t rc = EventCreate(s, 0, 0, &e, nullptr, times, nullptr, nullptr, &id, nullptr);
    BK_ListDestroy(&times);
    if (rc != 0) return 11;
    VELAPI_Event back;
    if (EventGetById(s, &id, &back, nullptr, nullptr) != 0) return 12;
    snprintf(back.title, sizeof back.title, "%s", TitleOf(client, round, true).c_str());
    if (EventWrite(s, 0, &back) != 0) return 13;
    VELAPI_Event again;
    if (EventGetById(s, &id, &again, nullptr, nullptr) != 0) return 14;
    if (TitleOf(client, round, true) != again.title) return 15;

    VELAPI_EventInstance occurrence;
    memset(&occurrence, 0, sizeof occurrence);
    occurrence.start = StartOf(client, round);
    occurrence.duration = 30;
    VELAPI_xInstanceId added{};
    if (EvInstAdd(s, 0, shared, occurrence, nullptr, &added) != 0) return 16;

    std::map<std::string, int> sample;
    if (EventsOf(s, kMaren, &sample) != 0 || sample.empty()) return 17;
  }
  SessionDisconnect(&s);
  return 0;
}

// A raw loopback connection that sends a few bytes and then nothing.
int Stall(int port, const void* bytes, size_t n) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  if (write(fd, bytes, n) != static_cast<ssize_t>(n)) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST(Load, ThirtyTwoClientsAndTwoStalledOnes) {
  CalServer server({"--clock", std::to_string(kClock)});
  ASSERT_TRUE(server.Start());
  const std::string profile = server.Profile();

  // Each person's shared meeting, made before the load.
  VELAPI_xEvendId shared[kPeopleCount];
  for (int p = 0; p < kPeopleCount; p++) {
    BA_PTR s = nullptr;
    ASSERT_EQ(ConnectAndSignOn(&s, profile, kPeople[p].id, kPeople[p].password), 0u) << p;
    VELAPI_Event e;
    EventSetNull(s, &e);
    snprintf(e.title, sizeof e.title, "shared %d", p);
    BK_LIST times = OneTime(kClock + 60);
    ASSERT_EQ(EventCreate(s, 0, 0, &e, nullptr, times, nullptr, nullptr, &shared[p], nullptr),
              0u);
    BK_ListDestroy(&times);
    SessionDisconnect(&s);
  }

  // The stalled clients: half a handshake, and a handshake followed by
  // half a request header.
  const uint8_t half_handshake[2] = {0, 0};
  int stalled_early = Stall(server.port(), half_handshake, sizeof half_handshake);
  ASSERT_GE(stalled_early, 0);
  const uint32_t proposal = htonl(16384);
  int stalled_late = Stall(server.port(), &proposal, sizeof proposal);
  ASSERT_GE(stalled_late, 0);
  uint32_t agreed = 0;
  ASSERT_EQ(read(stalled_late, &agreed, sizeof agreed), static_cast<ssize_t>(sizeof agreed));
  EXPECT_EQ(16384u, ntohl(agreed)) << "the handshake was answered";
  const uint8_t half_header[6] = {0, 0, 1, 0x44, 0, 0};
  ASSERT_EQ(write(stalled_late, half_header, sizeof half_header),
            static_cast<ssize_t>(sizeof half_header));

  std::vector<pid_t> children;
  for (int k = 0; k < kClients; k++) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(kChildSeconds);  // a client that hangs ends, and fails
      _exit(ClientWork(profile, k, shared[k % kPeopleCount]));
    }
    children.push_back(pid);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kChildSeconds + 5);
  for (size_t k = 0; k < children.size(); k++) {
    int status = -1;
    while (waitpid(children[k], &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(children[k], SIGKILL);
        waitpid(children[k], &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "client " << k << " status " << status;
  }

  // Every change exactly once, through new connections.
  for (int p = 0; p < kPeopleCount; p++) {
    BA_PTR s = nullptr;
    ASSERT_EQ(ConnectAndSignOn(&s, profile, kPeople[p].id, kPeople[p].password), 0u) << p;
    std::map<std::string, int> titles;
    ASSERT_EQ(EventsOf(s, kPeople[p].id, &titles), 0u);
    std::map<uint32_t, int> starts;
    ASSERT_EQ(StartsOf(s, shared[p], &starts), 0u);
    for (int k = p; k < kClients; k += kPeopleCount) {
      for (int r = 0; r < kRounds; r++) {
        EXPECT_EQ(1, titles[TitleOf(k, r, true)]) << TitleOf(k, r, true);
        EXPECT_EQ(0, titles[TitleOf(k, r, false)]) << TitleOf(k, r, false);
        EXPECT_EQ(1, starts[StartOf(k, r)]) << "occurrence of client " << k << " round " << r;
      }
    }
    EXPECT_EQ(1 + kClients / kPeopleCount * kRounds, static_cast<int>(starts.size()));
    SessionDisconnect(&s);
  }
  // The server ends cleanly with the stalled connections still open.
  EXPECT_EQ(server.Stop(), 0);
  close(stalled_early);
  close(stalled_late);
}

}  // namespace
