// calserver against floods of clients, under an address-space limit: a
// flood of wrong passwords beside the right one, a password checked with no
// memory left for its hash, clients that never sign on and send all the
// request data they may, and signed-on clients that never read their
// replies. Each must leave others served.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/hostile_server.h"
#include "tests/server/raw_request.h"
#include "tests/server/raw_socket.h"

namespace {

using namespace hostile;

// The sign-on of item number:1 with a password.
std::string SignOnData(uint16_t number, const std::string& password) {
  return U16(number) + U16(1) + Str(password) + U32(0);
}

// Many connections send a wrong password at once, then one the right one:
// the hashes take their turns (some 16 MB each), the right password signs
// on, and every wrong one is answered as wrong (not as a busy server).
TEST(CalServerFlood, TheRightPasswordSignsOnDuringAFloodOfWrongOnes) {
  // Room for a few dozen hashes at once beside the server's own memory.
  auto server = LimitedServer({}, rlim_t{640} << 20);
  ASSERT_TRUE(server->Start()) << Log(*server);
  const int kFlood = 100;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<RawSocket> flood(kFlood);
    for (RawSocket& s : flood)
      ASSERT_TRUE(s.Connect(server->port()) && s.Handshake() &&
                  s.Request(256, U32(0) + U16(1)) == 0);
    RawSocket right;
    ASSERT_TRUE(right.Connect(server->port()) && right.Handshake() &&
                right.Request(256, U32(0) + U16(1)) == 0);
    const std::string wrong = SignOnData(300, "guess");
    for (RawSocket& s : flood)
      ASSERT_TRUE(s.SendRequest(258, wrong, static_cast<uint32_t>(wrong.size())));
    const std::string data = SignOnData(301, "tobin-sample");
    Clock::time_point t0 = Clock::now();
    ASSERT_TRUE(right.SendRequest(258, data, static_cast<uint32_t>(data.size())));
    uint32_t answer = right.Response(nullptr, 120000);
    double seconds = SecondsSince(t0);
    int wrong_answers = 0, busy = 0;
    for (RawSocket& s : flood) {
      uint32_t a = s.Response(nullptr, 120000);
      if (a == kBadPassword) ++wrong_answers;
      if (a == kServerFull) ++busy;
    }
    printf("beside %d wrong passwords the right one was answered 0x%X in %.1f s; "
           "%d answered as wrong, %d as busy\n",
           kFlood, answer, seconds, wrong_answers, busy);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(wrong_answers, kFlood);
    // Signed on: a request that needs it is served (a mail that is not
    // there is looked for).
    EXPECT_NE(right.Request(399, U32(0) + U32(0)), kNotSignedOn);
  }
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// With no memory left for a hash, a sign-on is answered as by a busy
// server (and the server notes why), never as a wrong password; once
// memory is back the same password signs on.
TEST(CalServerFlood, APasswordThatCannotBeCheckedIsAnsweredBusy) {
  auto server = LimitedServer();
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket s;
  ASSERT_TRUE(s.Connect(server->port()) && s.Handshake() && s.Request(256, U32(0) + U16(1)) == 0);
  // A few megabytes more than the server holds now: a hash needs some 16.
  long kb = AddressSpaceKb(server->pid());
  ASSERT_GT(kb, 0);
  ASSERT_TRUE(SetAddressLimitOf(server->pid(), (rlim_t(kb) << 10) + 4 * kMB));
  uint32_t answer = s.Request(258, SignOnData(300, "maren-sample"));
  uint32_t stranger = s.Request(258, SignOnData(999, "maren-sample"));
  ASSERT_TRUE(SetAddressLimitOf(server->pid(), kAddressLimit));
  printf("the right password with no memory for its hash: 0x%X; an unknown id: 0x%X\n", answer,
         stranger);
  EXPECT_EQ(answer, kServerFull);
  EXPECT_EQ(stranger, kServerFull);
  EXPECT_NE(Log(*server).find("no memory for its hash"), std::string::npos) << Log(*server);
  EXPECT_EQ(s.Request(258, SignOnData(300, "maren-sample")), 0u);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// Request 281: a comment of n bytes on the sample's first instance (Maren's).
std::string Comment(uint32_t n) { return Instance() + U32(n) + std::string(n, 'c'); }

// Clients that never sign on each send most of a request just under the
// per-request limit and stop. Before sign-on a connection holds no more
// than a sign-on needs, so a signed-on user's large request is still
// served.
TEST(CalServerFlood, ClientsThatNeverSignOnLeaveTheBudgetToUsers) {
  auto server = LimitedServer();
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  long before = ResidentKb(server->pid());
  const uint32_t size = 8 * kMB;
  std::vector<RawSocket> stalled(33);
  int cut = 0;
  for (RawSocket& s : stalled)
    if (!s.Connect(server->port()) || !s.Handshake(32768) ||
        s.Request(256, U32(0) + U16(1)) != 0 ||
        !s.SendLong(281, Instance() + U32(size - 16), size, size - 16 * 1024))
      ++cut;
  long during = ResidentKb(server->pid());
  Clock::time_point t0 = Clock::now();
  uint32_t answer = Send(maren, 281, Comment(kMB));
  printf("33 clients not signed on, each with most of an 8 MB request: %ld MB more resident, "
         "%d cut off; a signed-on user's 1 MB comment answered 0x%X in %.3f s\n",
         (during - before) / 1024, cut, answer, SecondsSince(t0));
  EXPECT_EQ(answer, 0u);
  EXPECT_LT(during - before, 64 * 1024);
  // A request of its size before sign-on is read and dropped, and answered.
  RawSocket whole;
  ASSERT_TRUE(whole.Connect(server->port()) && whole.Handshake(32768) &&
              whole.Request(256, U32(0) + U16(1)) == 0);
  EXPECT_EQ(Send(whole, 281, Comment(size - 16)), kNotSignedOn);
  EXPECT_EQ(whole.Request(483, U32(0)), 0u);  // the connection goes on
  EXPECT_NE(Log(*server).find("a large request before sign-on"), std::string::npos);
  ExpectAliveAndServing(*server);
  EXPECT_EQ(server->Stop(), 0);
}

// Signed-on clients ask for a reply of some 8.5 MB (an event of 65,535
// instances) and never read it: the replies held count against the request
// budget, and past it a request is answered as by a full server.
TEST(CalServerFlood, UnreadRepliesAreHeldWithinTheBudget) {
  const uint64_t kBudget = 64 * kMB;
  auto server = LimitedServer({"--request-budget", std::to_string(kBudget), "--user-store",
                               std::to_string(64 * kMB)});
  ASSERT_TRUE(server->Start()) << Log(*server);
  RawSocket maren;
  ASSERT_TRUE(SignOn(maren, server->port(), 300, "maren-sample"));
  const std::string event = NewEvent(65535, 0, 0, false);
  ASSERT_TRUE(maren.SendLong(265, event, static_cast<uint32_t>(event.size()),
                             static_cast<uint32_t>(event.size())));
  std::string id;
  ASSERT_EQ(maren.Response(&id), 0u);
  ASSERT_EQ(id.size(), 6u);
  const int kReaders = 24;
  std::vector<RawSocket> readers(kReaders);
  for (RawSocket& s : readers) ASSERT_TRUE(SignOn(s, server->port(), 300, "maren-sample"));
  long before = ResidentKb(server->pid());
  // The event with its instances (request 266), never read past the first block.
  const std::string get = id + std::string("\1\1\0", 3);
  for (RawSocket& s : readers) ASSERT_TRUE(s.SendRequest(266, get, static_cast<uint32_t>(get.size())));
  // Each answer begins: whole when refused, a first block when held.
  int refused = 0, held = 0;
  for (RawSocket& s : readers) {
    std::string header;
    ASSERT_TRUE(s.Receive(12, &header, 60000));
    uint32_t size = RawSocket::FromBe32(header, 8);
    std::string first;
    ASSERT_TRUE(s.Receive(std::min<uint32_t>(size, 4), &first, 60000));
    if (size == 4 && RawSocket::FromBe32(first, 0) == kServerFull) ++refused;
    if (size > 8 * kMB) ++held;
  }
  long during = ResidentKb(server->pid());
  printf("%d readers that do not read: %d replies held, %d refused; %ld MB more resident\n",
         kReaders, held, refused, (during - before) / 1024);
  EXPECT_EQ(held + refused, kReaders);
  EXPECT_GT(refused, 0);
  EXPECT_LT(during - before, static_cast<long>(kBudget / 1024) + 32 * 1024);
  EXPECT_NE(Log(*server).find("replies past the budget"), std::string::npos);
  ExpectAliveAndServing(*server);
  readers.clear();
  EXPECT_EQ(server->Stop(), 0);
}

}  // namespace
