// Connect, sign-on and disconnect against a running calserver, over TCP and
// over the local socket file.
#include <gtest/gtest.h>

#include <string>

#include "lib/api/api_frame.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// Drives the client calls that open, identify, sign on and close a session, against a calserver
// that each test starts in SetUp and stops in TearDown. The parameterised fixture runs one whole
// sequence over TCP and over the local socket; the plain one covers refusals, length limits and
// time-outs. A BA_PTR carries the state from call to call: connecting fills it, base open records
// the node, sign-on records the item, and disconnect sets it back to null. Stop must return 0, so
// a server that ends badly fails the test even when the client checks passed.
class ConnectTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }
  void TearDown() override { EXPECT_EQ(server_.Stop(), 0) << "calserver did not end cleanly"; }
  CalServer server_;
};

TEST_P(ConnectTest, WholeSequence) {
  bool local = GetParam();
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectToService(&s, 1, server_.Profile(local).c_str(), "BKSCHED", nullptr), 0u);
  ASSERT_NE(s->trh, nullptr);
  // This stays 0 over the socket file too; the kind of transport is asked of the descriptor behind
  // trh on the next line.
  EXPECT_EQ(s->local, 0u);
  EXPECT_EQ(TrnDescIsLocal(GetTrDesc(s->trh)), local ? 1u : 0u);

  // letter starts at 9 because the expected answer is 0: for "A.02.60" the three numbers are 0, 2
  // and 60.
  uint32_t letter = 9, first = 0, second = 0;
  char text[VERSION_TEXT_SIZE];
  ASSERT_EQ(VelVersionGet(s, 0, PRODUCT_SERVER, &letter, &first, &second, nullptr, text), 0u);
  EXPECT_STREQ(text, "A.02.60");
  EXPECT_EQ(letter, 0u);
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(second, 60u);
  EXPECT_EQ(ClientIdentifyToServer(s, 0, "tests", "Quorvane Calendar", ""), 0u);
  EXPECT_EQ(CurrentVersionAtLeastExt(s, 0, PRODUCT_SERVER, MIN_EXTENDED_VERSION), 0u);

  uint16_t node = 1;
  ASSERT_EQ(BaseOpen(s, 1, &node), 0u);
  EXPECT_EQ(node, 1u);
  EXPECT_EQ(s->node_id, 1u);
  ASSERT_EQ(SchedBaseOpenForItem(s, &kMaren, kMarenPassword, SIGNON_SCRAMBLE), 0u);
  EXPECT_EQ(s->item_number, 300u);

  // A result set, made by the plain item selection, is freed once.
  TR_HEADER header = {293, 0, 0};
  // The request and response lists below are pairs of field tag and pointer, closed by the 0.
  // result starts at 1, so an answer that never fills it fails the check.
  uint32_t mode = 0, w = 0, result = 1, set = 0, count = 0;
  ASSERT_EQ(PutTrRequestVarg(s->trh, &header, S_MODE, &mode, TR_S_BINLEN, &w, TR_S_BINLEN, &w,
                             0),
            0u);
  ASSERT_EQ(GetTrResponseVarg(s->trh, &header, TR_S_APICODE, &result, S_SET_ID, &set,
                              TR_S_BINLEN, &count, 0),
            0u);
  ASSERT_EQ(result, 0u);
  EXPECT_GT(count, 3u);
  EXPECT_EQ(SetDeleteById(s, 0, set), 0u);
  EXPECT_EQ(SetDeleteById(s, 0, set), 0x13210u);  // already freed

  EXPECT_EQ(BaseClose(s), 0u);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(s, nullptr);
}

// The generator turns the bool into a readable suffix: false gives a test name ending in
// WholeSequence/Tcp.
INSTANTIATE_TEST_SUITE_P(TcpAndLocalSocket, ConnectTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "LocalSocket" : "Tcp";
                         });

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }
  void TearDown() override { EXPECT_EQ(server_.Stop(), 0) << "calserver did not end cleanly"; }
  CalServer server_;
};

TEST_F(ServerTest, WrongPasswordAndUnknownItemRefused) {
  struct Case {
    VELAPI_xItemId item;
    const char* password;
    uint32_t flags;
    // With 0 the item's own node is opened. Item 300 of node 2 therefore signs on with 0, but gets
    // 0x13228 when node 1 is opened for it.
    uint16_t base_node;
    uint32_t code;
  } cases[] = {
      {kMaren, "wrong", SIGNON_SCRAMBLE, 0, 0x1320A},
      {kMaren, "wrong", 0, 0, 0x1320A},
      {kMaren, "", 0, 0, 0x1320A},
      {kMaren, "MAREN-SAMPLE", 0, 0, 0x1320A},
      {{399, 1}, "x", 0, 0, 0x1320A},  // no such item: answered as a wrong password
      {{300, 2}, "ruben-sample", 0, 1, 0x13228},  // an item of another node
      {{300, 2}, "ruben-sample", SIGNON_SCRAMBLE, 0, 0},  // on its own node
      {kMaren, kMarenPassword, 0, 0, 0},          // as given, also accepted
  };
  for (const Case& c : cases) {
    BA_PTR s = nullptr;
    EXPECT_EQ(ConnectAndSignOn(&s, server_.Profile(), c.item, c.password, c.flags, c.base_node),
              c.code)
        << c.password;
    if (c.code != 0) {
      // Refused sign-on: nothing but the connect sequence (and the directory
      // look-ups a sign-in makes) is served.
      uint32_t set = 0, count = 0;
      EXPECT_EQ(ItemSelectLocals(s, 0, 0, 0, &set, &count), 0x1321Eu);
    }
    // A refused sign-on leaves the session connected, so the disconnect is due in both outcomes.
    EXPECT_EQ(SessionDisconnect(&s), 0u);
  }
}

// Each pair of cases sits on a limit. "/tmp/" adds 5 characters, so 250 makes a path of 255, which
// passes, and 251 one of 256, which is refused; a section may have 31 characters and a host 99.
TEST_F(ServerTest, ConnectLimits) {
  std::string profile = server_.Profile();
  struct Case {
    std::string file;
    std::string section;
    std::string host;
    bool refused;
    uint32_t code;
  } cases[] = {
      {"/tmp/" + std::string(250, 'f'), "BKSCHED", "127.0.0.1", false, 0x13607},
      {"/tmp/" + std::string(251, 'f'), "BKSCHED", "127.0.0.1", true, 0x13607},
      {profile, std::string(31, 's'), "127.0.0.1", false, 0x13608},
      {profile, std::string(32, 's'), "127.0.0.1", true, 0x13608},
      {profile, "BKSCHED", std::string(99, 'h'), false, 0x1360C},
      {profile, "BKSCHED", std::string(100, 'h'), true, 0x1360C},
  };
  for (const Case& c : cases) {
    BA_PTR s = nullptr;
    uint32_t rc = ConnectToService(&s, -1, c.file.c_str(), c.section.c_str(), c.host.c_str());
    if (c.refused) {
      EXPECT_EQ(rc, c.code);
    } else {
      EXPECT_NE(rc, c.code);  // accepted; fails later or connects
    }
    // Whether a failed connect leaves a session is left open here; the guard is needed because
    // disconnecting a null pointer returns 0x13663.
    if (s != nullptr) {
      EXPECT_EQ(SessionDisconnect(&s), 0u);
    }
  }
}

TEST_F(ServerTest, SecondConnectOnSamePointerAndMissingHost) {
  BA_PTR s = nullptr;
  std::string profile = server_.Profile();
  ASSERT_EQ(ConnectToService(&s, 1, profile.c_str(), "BKSCHED", nullptr), 0u);
  BA_PTR first = s;
  // Connecting needs a null pointer on entry. A pointer in use is refused and its session stays as
  // it was.
  EXPECT_EQ(ConnectToService(&s, 1, profile.c_str(), "BKSCHED", nullptr), 0x1360Du);
  EXPECT_EQ(s, first);
  char host[64];
  EXPECT_EQ(HostNameServerGet(s, host, sizeof host), 0u);  // still usable
  EXPECT_STREQ(host, "calserver");
  EXPECT_EQ(SessionDisconnect(&s), 0u);

  // No host key and no argument: an allocated session without transport.
  std::string nohost = server_.dir() + "/nohost.ini";
  FILE* f = fopen(nohost.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("[BKSCHED]\nerrlog = FALSE\n", f);
  fclose(f);
  EXPECT_EQ(ConnectToService(&s, 1, nohost.c_str(), "BKSCHED", nullptr), 0x13639u);
  // A connect that failed can still leave a session to release, so callers must look at the
  // pointer and not only at the code.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->trh, nullptr);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(SessionDisconnect(&s), 0x13663u);
}

TEST_F(ServerTest, TimeOutSettings) {
  struct Case {
    std::string lines;
    uint32_t recv, send;
  } cases[] = {
      {"tr_recv_timeout = 7\ntr_send_timeout = 9\n", 7, 9},
      {"tr_recv_timeout = 7\n", 7, 0},
  };
  // The launcher's profile sets tr_timeout = 20, which wins over the two.
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectToService(&s, 1,
                             server_.Profile(false, "tr_recv_timeout = 7\n", "both.ini").c_str(),
                             "BKSCHED", nullptr),
            0u);
  TR_TIMEOUT t;
  GetTrRecvTimeOut(s->trh, &t);
  EXPECT_EQ(t.seconds, 20u);
  GetTrSendTimeOut(s->trh, &t);
  EXPECT_EQ(t.seconds, 20u);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  // These profiles are written by hand because the launcher's own would bring tr_timeout along and
  // hide the two keys. In the second case the missing send key reads back as 0. The same path is
  // rewritten in each round, before the connect that reads it.
  for (const Case& c : cases) {
    std::string path = server_.dir() + "/t.ini";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "[BKSCHED]\nhost = 127.0.0.1\nservice = %d\nso_force_af_inet = TRUE\n"
               "errlog = FALSE\n%s",
            server_.port(), c.lines.c_str());
    fclose(f);
    ASSERT_EQ(ConnectToService(&s, 1, path.c_str(), "BKSCHED", nullptr), 0u);
    GetTrRecvTimeOut(s->trh, &t);
    EXPECT_EQ(t.seconds, c.recv);
    GetTrSendTimeOut(s->trh, &t);
    EXPECT_EQ(t.seconds, c.send);
    EXPECT_EQ(SessionDisconnect(&s), 0u);
  }
}

TEST_F(ServerTest, BeforeSignOnOnlyTheConnectSequenceIsServed) {
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectToService(&s, 1, server_.Profile().c_str(), "BKSCHED", nullptr), 0u);
  uint16_t node = 1;
  ASSERT_EQ(BaseOpen(s, 1, &node), 0u);
  // A request of a family outside the connect sequence and the directory
  // look-ups of a sign-in.
  uint32_t set = 0, count = 0;
  EXPECT_EQ(ItemSelectLocals(s, 0, 0, 0, &set, &count), 0x1321Eu);
  // An unknown request code: flushed and answered with the code alone.
  TR_HEADER header = {9999, 0, 0};
  uint32_t mode = 0, result = 0;
  ASSERT_EQ(PutTrRequestVarg(s->trh, &header, S_MODE, &mode, S_MODE, &mode, 0), 0u);
  ASSERT_EQ(GetTrResponseVarg(s->trh, &header, TR_S_APICODE, &result, 0), 0u);
  EXPECT_EQ(result, 0x13271u);
  EXPECT_EQ(header.size, 4u);
  // Base open on an unknown node keeps the node in the answer.
  node = 77;
  // This answer also shows that the connection is still in step after the unknown request: bytes
  // left over from it would be taken for the start of this one.
  EXPECT_EQ(BaseOpen(s, 1, &node), 0x13228u);
  EXPECT_EQ(node, 77u);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
}

}  // namespace
