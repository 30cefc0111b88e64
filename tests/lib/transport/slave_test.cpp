// The SLAVE (server) end of transactions: a raw-byte client checks what
// the server end writes, and the two ends of the library talk to each other
// over real sockets.
#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lib/transport/transaction.h"
#include "tests/lib/transport/transport_support.h"

namespace {

// A listening descriptor of the library on a real socket.
struct ServerSocket {
  // The constructor puts the socket file in here. The destructor body runs before members are
  // destroyed, so the listener goes before this directory object does.
  TempDir dir;
  TRN_DESC* listener = nullptr;
  // Host byte order, read back after the bind; it stays 0 for a local socket.
  uint16_t port = 0;
  // Empty for TCP. RawConnect picks the address family by testing this, so the constructor sets it
  // just for the local wire.
  std::string path;

  explicit ServerSocket(Wire w) {
    TRN_ADDR a;
    memset(&a, 0, sizeof(a));
    if (w == Wire::kTcp) {
      a.in.sin_family = AF_INET;
      a.in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // The port is still zero from the memset, so the kernel picks a free one at bind time; that
      // is why the address is read back below.
      EXPECT_EQ(0u, TrnDescCreate(&listener, DESC_ISOCKET, &a, nullptr));
    } else {
      path = dir.path() + "/calserver.sck";
      a.un.sun_family = AF_UNIX;
      snprintf(a.un.sun_path, sizeof(a.un.sun_path), "%s", path.c_str());
      EXPECT_EQ(0u, TrnDescCreate(&listener, DESC_USOCKET, &a, nullptr));
    }
    // The socket listens before the constructor returns, so a client thread may connect before the
    // test reaches TrnDescAccept: the connection waits in the backlog.
    EXPECT_EQ(0u, TrnDescBindAndListen(listener));
    if (w == Wire::kTcp) {
      TRN_ADDR bound;
      EXPECT_EQ(0u, TrnDescReqAddr(&bound, listener));
      port = ntohs(bound.in.sin_port);
    }
  }
  ~ServerSocket() { TrnDescDestroy(&listener); }

  // A raw client connection.
  int RawConnect() const {
    // The caller owns and closes the returned descriptor; -1 means the connect failed.
    int s;
    if (path.empty()) {
      s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) return -1;
    } else {
      s = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      snprintf(a.sun_path, sizeof(a.sun_path), "%s", path.c_str());
      if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) return -1;
    }
    return s;
  }
};

// Short time-outs, so that a peer that stops talking makes the test fail instead of hang.
TR_SETTINGS ServerSettings() {
  TR_SETTINGS s;
  TrSettingsDefaults(&s);
  s.send_timeout = 2;
  s.recv_timeout = 2;
  return s;
}

class TrSlave : public ::testing::TestWithParam<Wire> {};

// The client thread plays the protocol byte by byte while the main thread runs the library's
// server end, so the expected bytes do not depend on the library's own client.
TEST_P(TrSlave, AnswersARawRequestWithExactBytes) {
  ServerSocket server(GetParam());
  std::thread client([&] {
    int fd = server.RawConnect();
    ASSERT_GE(fd, 0);
    Bytes proposal;
    Be32(proposal, 4096);
    ASSERT_TRUE(WriteAll(fd, proposal));
    Bytes answer;
    ASSERT_TRUE(ReadExact(fd, &answer, 4));
    EXPECT_EQ("00 00 10 00", Hex(answer));  // min(4096, 16384)
    Bytes body;
    Be32(body, 0);         // mode word
    // The length counts the closing null, so "abc" is sent as 4. With the mode word and the two
    // unread words the body is 4 + 2 + 4 + 4 = 14 bytes.
    Be16(body, 4);         // "abc"
    body.insert(body.end(), {'a', 'b', 'c', 0});
    Be16(body, 0x0102);    // item id, left unread by the server
    Be16(body, 0x0304);
    ASSERT_TRUE(RawWriteMessage(fd, 4096, 300, body));
    uint32_t code, size;
    Bytes reply;
    ASSERT_TRUE(RawReadMessage(fd, 4096, &code, &size, &reply));
    EXPECT_EQ(TRCODE_RESPONSE, code);
    // Four zero bytes are the api code, 00 03 is the length of "ok" with its null, then come the
    // three bytes themselves.
    EXPECT_EQ("00 00 00 00 00 03 6f 6b 00", Hex(reply));
    // The server's next GetTrRequest turns this message into 0x11601, an orderly close and not a
    // read error.
    ASSERT_TRUE(WriteAll(fd, Header(TRCODE_CLOSE, 0, 0)));
    close(fd);
  });
  TRN_DESC* conn = nullptr;
  ASSERT_EQ(0u, TrnDescAccept(&conn, server.listener));
  TR_SETTINGS s = ServerSettings();
  TRH h = nullptr;
  ASSERT_EQ(0u, OpenTr(&h, AppStructsGet, conn, GetParam() == Wire::kTcp ? 2u : 1u, &s, TR_SLAVE));
  EXPECT_EQ(4096u, GetTrBlockSize(h));
  TR_HEADER hdr;
  ASSERT_EQ(0u, GetTrRequest(h, &hdr));
  EXPECT_EQ(300u, hdr.code);
  // Preset to a value the client does not send, so the 0 checked below must have come from the
  // message.
  uint32_t mode = 9;
  char text[16];
  ASSERT_EQ(0u, GetTrDataFVarg(h, 259u, &mode, 1u, text, 16u, 0u));
  EXPECT_EQ(0u, mode);
  EXPECT_STREQ("abc", text);
  // Drops the two 16-bit words the client sent after the string, so that the request is finished
  // before the reply is written.
  ASSERT_EQ(0u, FlushTrData(h, 0));
  uint32_t api = 0;
  ASSERT_EQ(0u, PutTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 1u, "ok", 0u));
  EXPECT_EQ(0x11601u, GetTrRequest(h, &hdr));
  client.join();
  EXPECT_EQ(0u, CloseTr(&h));
  TrnDescDestroy(&conn);
}

TEST_P(TrSlave, RefusesAProposalBelowTheMinimum) {
  ServerSocket server(GetParam());
  std::thread client([&] {
    int fd = server.RawConnect();
    ASSERT_GE(fd, 0);
    Bytes proposal;
    Be32(proposal, 16);
    ASSERT_TRUE(WriteAll(fd, proposal));
    EXPECT_TRUE(SeesEof(fd));
    close(fd);
  });
  TRN_DESC* conn = nullptr;
  ASSERT_EQ(0u, TrnDescAccept(&conn, server.listener));
  TR_SETTINGS s = ServerSettings();
  TRH h = nullptr;
  // A refused open leaves the handle null and the connection with the caller, who still has to
  // destroy it.
  EXPECT_EQ(0x11605u, OpenTr(&h, AppStructsGet, conn, 1, &s, TR_SLAVE));
  EXPECT_EQ(nullptr, h);
  // Comes before the join because the client thread is waiting for end of file on this connection.
  TrnDescDestroy(&conn);
  client.join();
}

// The library's client against the library's server: large runs both ways,
// a server-side abort, and the close.
TEST_P(TrSlave, LibraryClientAndServerCarryLargeMessagesAndAborts) {
  ServerSocket server(GetParam());
  Bytes big(100000);
  // 251 does not divide the block size, so blocks start at different values: offset 0 holds 0,
  // offset 1024 holds 20. A lost, repeated or swapped block therefore shows in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i % 251);
  std::thread slave([&] {
    TRN_DESC* conn = nullptr;
    ASSERT_EQ(0u, TrnDescAccept(&conn, server.listener));
    TR_SETTINGS s = ServerSettings();
    TRH h = nullptr;
    ASSERT_EQ(0u, OpenTr(&h, AppStructsGet, conn, 1, &s, TR_SLAVE));
    TR_HEADER hdr;
    // 1: echo a 100000-byte block back with a record after it.
    ASSERT_EQ(0u, GetTrRequest(h, &hdr));
    // Type 5 hands back a buffer the caller must free. It is freed after the response is written,
    // since the echo sends straight from it.
    void* got = nullptr;
    uint32_t len = 0;
    ASSERT_EQ(0u, GetTrDataFVarg(h, 5u, &got, &len, 0u));
    EXPECT_EQ(big.size(), len);
    uint32_t api = 0;
    uint16_t item[2] = {1, 2};
    ASSERT_EQ(0u, PutTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 3u, got, len, 258u, item, 0u));
    free(got);
    // 2: read one block of a large request, then give up.
    ASSERT_EQ(0u, GetTrRequest(h, &hdr));
    uint8_t first[10];
    uint32_t n = 10;
    // Takes ten of the 100000 bytes, so the request is far from read when AbortTr is called. The
    // client gets the same 0x11603 from its PutTrRequestVarg, and the connection still carries the
    // close that follows.
    ASSERT_EQ(0u, GetTrData(h, first, &n));
    EXPECT_EQ(0x11603u, AbortTr(h));
    // 3: the client closes.
    EXPECT_EQ(0x11601u, GetTrRequest(h, &hdr));
    EXPECT_EQ(0u, CloseTr(&h));
    TrnDescDestroy(&conn);
  });
  TR_SETTINGS s;
  TrSettingsDefaults(&s);
  // Smaller than the server's size, so the 100000-byte block has to be split into at least 98
  // pieces each way.
  s.block_requested = 1024;
  s.send_timeout = s.recv_timeout = 2;
  s.options.linger = 1;
  // The lookup of this name is meant to fail, which makes the client use default_port.
  snprintf(s.service, sizeof(s.service), "qv-test-no-such-service");
  if (GetParam() == Wire::kTcp) {
    s.options.force_inet = 1;
    s.default_port = server.port;
    snprintf(s.host, sizeof(s.host), "127.0.0.1");
  } else {
    // Naming this machine as the host, without force_inet, is what leads the client to the socket
    // file.
    gethostname(s.host, 64);
    snprintf(s.socket_file, sizeof(s.socket_file), "%s", server.path.c_str());
  }
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s, nullptr));
  TR_HEADER hdr = {310, 0, 0};
  ASSERT_EQ(0u, PutTrRequestVarg(h, &hdr, 3u, big.data(), static_cast<uint32_t>(big.size()), 0u));
  // Preset to a value other than the expected 0, so the check proves that the reply was stored.
  uint32_t api = 5;
  Bytes back(big.size());
  uint32_t blen = 0;
  uint16_t item[2] = {0, 0};
  ASSERT_EQ(0u, GetTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 3u, back.data(), &blen,
                                  static_cast<uint32_t>(back.size()), 258u, item, 0u));
  EXPECT_EQ(0u, api);
  EXPECT_TRUE(back == big);
  EXPECT_EQ(1, item[0]);
  EXPECT_EQ(2, item[1]);
  hdr = {311, 0, 0};
  EXPECT_EQ(0x11603u, PutTrRequestVarg(h, &hdr, 3u, big.data(), static_cast<uint32_t>(big.size()), 0u));
  // The slave thread is waiting in its third GetTrRequest; this close is what lets it finish, so
  // it must come before the join.
  EXPECT_EQ(0u, TrSysClientClose(&h));
  slave.join();
}

// Runs each TrSlave test once over TCP and once over a local socket, with the wire's name in the
// test name.
INSTANTIATE_TEST_SUITE_P(Wires, TrSlave, ::testing::Values(Wire::kTcp, Wire::kLocal),
                         [](const ::testing::TestParamInfo<Wire>& i) { return WireName(i.param); });

}  // namespace
