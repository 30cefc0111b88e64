// What calserver acknowledges it keeps: a change whose save fails (a full
// disk, a folder that cannot be written) is answered with a failure and
// undone, and a save under memory pressure never leaves the data file cut
// short. After each, the data file loads and holds exactly what was
// acknowledged.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "server/srv_data.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/hostile_server.h"
#include "tests/server/raw_request.h"
#include "tests/server/raw_socket.h"

namespace {

using namespace hostile;

constexpr uint32_t kNoSuchItem = 0x13205;

// Posts a mail of size bytes to Tobin: its answer, and the request id its
// reply carries.
uint32_t PostMail(RawSocket& s, uint32_t size, uint32_t* request_id) {
  const std::string data = Mail(size);
  std::string rest;
  uint32_t answer = s.SendLong(398, data, static_cast<uint32_t>(data.size()),
                               static_cast<uint32_t>(data.size()))
                        ? s.Response(&rest)
                        : kBroken;
  *request_id = rest.size() == 4 ? RawSocket::FromBe32(rest, 0) : 0;
  return answer;
}

// Reads a mail back (request 399): its answer.
uint32_t ReadMail(RawSocket& s, uint32_t request_id) {
  return s.Request(399, U32(0) + U32(request_id));
}

// The data file as the server would load it: false when it does not load.
bool LoadDataFile(const CalServer& server, calserver::Data* data, std::string* error) {
  return data->Load(server.DataFile(), error);
}

// A change whose save fails is answered as by a full server and undone:
// it cannot be read back, it is not in the data file, and it is not there
// after a restart; the next change, once saves work again, is kept.
TEST(CalServerSaves, AChangeThatCannotBeSavedIsUndone) {
  struct Case {
    const char* what;
    // Makes the next save fail; false when it cannot be made here.
    std::function<bool(const CalServer&)> block;
    std::function<void(const CalServer&)> unblock;
  } cases[] = {
      {"a full disk",
       [](const CalServer& server) {
         // Room for the file as it is and a little more: no room for the mail.
         struct stat st{};
         if (stat(server.DataFile().c_str(), &st) != 0) return false;
         rlimit limit{static_cast<rlim_t>(st.st_size) + 4096, RLIM_INFINITY};
         return prlimit(server.pid(), RLIMIT_FSIZE, &limit, nullptr) == 0;
       },
       [](const CalServer& server) {
         rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
         prlimit(server.pid(), RLIMIT_FSIZE, &limit, nullptr);
       }},
      {"a folder that cannot be written",
       [](const CalServer& server) {
         // Whoever may write any folder (root) is not stopped by its mode.
         return chmod(server.dir().c_str(), 0500) == 0 && access(server.dir().c_str(), W_OK) != 0;
       },
       [](const CalServer& server) { chmod(server.dir().c_str(), 0700); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = LimitedServer();
    ASSERT_TRUE(server->Start()) << Log(*server);
    RawSocket maren;
    ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
    uint32_t kept = 0;
    ASSERT_EQ(PostMail(maren, 1000, &kept), 0u);
    if (!c.block(*server)) {
      c.unblock(*server);
      printf("%s: cannot be made for this user; not tried\n", c.what);
      continue;
    }
    uint32_t lost = 0;
    uint32_t answer = PostMail(maren, 64 * 1024, &lost);
    uint32_t read_back = ReadMail(maren, lost);
    c.unblock(*server);
    printf("%s: a mail answered 0x%X, read back 0x%X\n", c.what, answer, read_back);
    EXPECT_EQ(answer, kServerFull);
    EXPECT_EQ(read_back, kNoSuchItem);
    EXPECT_NE(Log(*server).find("its change is not kept"), std::string::npos) << Log(*server);
    // Saves work again: the next change is kept.
    uint32_t next = 0;
    EXPECT_EQ(PostMail(maren, 1000, &next), 0u);
    EXPECT_EQ(ReadMail(maren, kept), 0u);
    calserver::Data data;
    std::string error;
    ASSERT_TRUE(LoadDataFile(*server, &data, &error)) << error;
    EXPECT_NE(data.FindMail(kept), nullptr);
    EXPECT_NE(data.FindMail(next), nullptr);
    if (lost != next) { EXPECT_EQ(data.FindMail(lost), nullptr); }
    ExpectAliveAndServing(*server);
    EXPECT_EQ(server->Stop(), 0);
    // What was acknowledged is there after a restart; what was refused is not.
    ASSERT_TRUE(server->Start()) << Log(*server);
    RawSocket again;
    ASSERT_TRUE(SignOn(again, server->port(), 300, "maren-sample"));
    EXPECT_EQ(ReadMail(again, kept), 0u);
    EXPECT_EQ(ReadMail(again, next), 0u);
    if (lost != next) { EXPECT_EQ(ReadMail(again, lost), kNoSuchItem); }
    EXPECT_EQ(server->Stop(), 0);
  }
}

// The data grows to some 18 MB of file; then, with no address space left
// beside what the server holds, a change either is acknowledged and in the
// data file, or is refused (or its connection ends) and is not in it: the
// file is whole and loads every time, and after a restart. (Built whole in
// memory, the file was cut short at 16 MB and the change acknowledged.)
TEST(CalServerSaves, ASaveWithNoMemoryLeftLeavesAWholeFile) {
  auto server = LimitedServer({"--user-store", std::to_string(1u << 30)});
  server->SetStartWait(60000);
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  const std::string event = NewEvent(65535, 0, 0, false);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(Send(maren, 265, event), 0u) << Log(*server);
  calserver::Data data;
  std::string error;
  // The events in the file now: one line each.
  size_t events = 0;
  {
    std::ifstream in(server->DataFile());
    for (std::string line; std::getline(in, line);) events += line.rfind("event\t", 0) == 0;
  }
  struct stat st{};
  ASSERT_EQ(stat(server->DataFile().c_str(), &st), 0);
  printf("a data file of %lld MB\n", static_cast<long long>(st.st_size >> 20));
  struct Case {
    const char* what;
    uint32_t margin;  // MB of address space left
    uint32_t code;
    std::string data;
  } cases[] = {
      {"a mail, nothing left", 0, 398, Mail(1000)},
      // Some 256 MB of comments: more than the server has anywhere.
      {"an event of 65,535 instances of 4 KB, nothing left", 0, 265,
       NewEvent(65535, 4096, 0, false)},
  };
  std::vector<uint32_t> mails;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    long kb = AddressSpaceKb(server->pid());
    ASSERT_GT(kb, 0);
    ASSERT_TRUE(SetAddressLimitOf(server->pid(), (rlim_t(kb) << 10) + c.margin * kMB));
    const uint32_t size = static_cast<uint32_t>(c.data.size());
    std::string rest;
    uint32_t answer = maren.SendLong(c.code, c.data, size, size) ? maren.Response(&rest) : kBroken;
    ASSERT_TRUE(SetAddressLimitOf(server->pid(), kAddressLimit));
    bool loads = LoadDataFile(*server, &data, &error);
    printf("%s: answered 0x%X; the data file %s\n", c.what, answer,
           loads ? "loads" : error.c_str());
    ASSERT_TRUE(loads) << error;
    // Every event made is whole in it; one more only when acknowledged.
    size_t instances = 0;
    for (const calserver::Event& e : data.events) instances += e.instances.size();
    EXPECT_GE(instances, 3u * 65535);
    const bool event_kept = data.events.size() > events;
    events = data.events.size();
    if (c.code == 265) { EXPECT_EQ(event_kept, answer == 0); }
    if (c.code == 398 && answer == 0) {
      ASSERT_EQ(rest.size(), 4u);
      mails.push_back(RawSocket::FromBe32(rest, 0));
      EXPECT_NE(data.FindMail(mails.back()), nullptr);
    }
    if (answer != 0) { EXPECT_TRUE(answer == kServerFull || answer == kBroken) << answer; }
    if (c.data.size() > event.size()) {
      // Refused whole and its change undone. When the server had not even the
      // memory to take the request in, the connection goes instead of an answer;
      // either way nothing is acknowledged.
      EXPECT_FALSE(event_kept);
      if (answer != kBroken) {
        EXPECT_EQ(answer, kServerFull);
        EXPECT_NE(Log(*server).find("out of memory in a request"), std::string::npos);
      }
    }
    if (answer == kBroken) { ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample")); }
    // With its memory back the server takes changes again.
    uint32_t next = 0;
    ASSERT_EQ(PostMail(maren, 1000, &next), 0u) << Log(*server);
    mails.push_back(next);
  }
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket again;
  ASSERT_TRUE(SignOn(again, server->port(), 300, "maren-sample"));
  for (uint32_t id : mails) EXPECT_EQ(ReadMail(again, id), 0u) << id;
  EXPECT_EQ(server->Stop(), 0);
}

}  // namespace
