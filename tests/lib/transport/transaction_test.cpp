// The MASTER end of transactions against a raw-byte peer: every byte the
// client sends is checked as written on the wire, every reply is built by
// hand, over real loopback TCP and a real local socket.
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lib/transport/tr_desc.h"
#include "lib/transport/transaction.h"
#include "tests/lib/transport/transport_support.h"

namespace {

// Runs the raw peer on the accepted connection in a thread.
class RawPeer {
 public:
  // Accepts and runs the body on a thread that starts here. The setup is captured by reference, so
  // it must be declared before the peer: the peer is then destroyed first, and its join ends
  // before the listener closes. A failed ASSERT in a body returns from that body only, so the
  // descriptor is still closed.
  RawPeer(PeerSetup& setup, std::function<void(int)> body)
      : thread_([&setup, body] {
          int fd = setup.Accept();
          if (fd < 0) {
            ADD_FAILURE() << "no connection";
            return;
          }
          body(fd);
          close(fd);
        }) {}
  ~RawPeer() { Join(); }
  // A second call does nothing, because a joined thread is no longer joinable. A test may
  // therefore join early to be sure the peer has closed, and the destructor can still call this.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// One big-endian word with no header. It serves both as the handshake answer (the block size) and
// as the acknowledgement of a block.
Bytes Ack(uint32_t code) {
  Bytes b;
  Be32(b, code);
  return b;
}

// Reads one block of n data bytes with its header and checks that the
// client then waits (nothing more on the wire before our acknowledgement).
void ExpectBlock(int fd, uint32_t code, uint32_t size, uint32_t n, Bytes* data) {
  // The caller goes on after a failed ASSERT here, since that only leaves this function. Data is
  // appended, so successive calls rebuild the whole message.
  Bytes h;
  ASSERT_TRUE(ReadExact(fd, &h, 12));
  EXPECT_EQ(code, GetBe32(h.data()));
  // Only the first header carries the size of the whole message, so n may be smaller than size.
  // For a TRCODE_DATA block the size argument is ignored, and callers pass 0.
  if (code != TRCODE_DATA) {
    EXPECT_EQ(size, GetBe32(h.data() + 8));
  }
  Bytes d;
  ASSERT_TRUE(ReadExact(fd, &d, n));
  data->insert(data->end(), d.begin(), d.end());
  EXPECT_TRUE(NothingPending(fd, 50)) << "more than one block before the acknowledgement";
}

// Reads a header without data and then the end of the stream, so a single extra byte after the
// close request fails the check.
void ExpectClose(int fd) {
  Bytes h;
  ASSERT_TRUE(ReadExact(fd, &h, 12));
  EXPECT_EQ(Hex(Header(TRCODE_CLOSE, 0, 0)), Hex(h));
  EXPECT_TRUE(SeesEof(fd));
}

// Values wrap at 256: index 0 gives 1, index 1 gives 8, index 36 gives 253 and index 37 gives 4.
// Neighbouring bytes differ, so a dropped or repeated byte shows up in the comparison.
Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

// The parameter picks the socket kind, so each TEST_P below runs over TCP and again over a local
// socket with the same expected bytes.
class TrMaster : public ::testing::TestWithParam<Wire> {};

// The setup leaves the requested block size at 0, and the client then proposes 16384 (00 00 40
// 00). The peer answers 8192, and the split of the request shows that the answer counts, not the
// proposal.
TEST_P(TrMaster, HandshakeProposes16384AndUsesTheServersAnswer) {
  PeerSetup s(GetParam());
  Bytes payload = Pattern(8996);
  RawPeer peer(s, [&](int fd) {
    Bytes p;
    ASSERT_TRUE(ReadExact(fd, &p, 4));
    EXPECT_EQ("00 00 40 00", Hex(p));
    ASSERT_TRUE(WriteAll(fd, Ack(8192)));
    // 9000 bytes in blocks of 8192: 12 + 8192, acknowledgement, 12 + 808.
    Bytes data;
    ExpectBlock(fd, 300, 9000, 8192, &data);
    ASSERT_TRUE(WriteAll(fd, Ack(TRACK_CONTINUE)));
    ExpectBlock(fd, TRCODE_DATA, 0, 808, &data);
    // 0x2324 is 8996: a byte block travels as a four-byte length followed by its data, which makes
    // the message 4 + 8996 = 9000 bytes.
    EXPECT_EQ(0x00002324u, GetBe32(data.data()));
    EXPECT_TRUE(Bytes(data.begin() + 4, data.end()) == payload);
    Bytes reply = Header(TRCODE_RESPONSE, 0, 4);
    Be32(reply, 0);
    ASSERT_TRUE(WriteAll(fd, reply));
    ExpectClose(fd);
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  EXPECT_EQ(8192u, GetTrBlockSize(h));
  TR_HEADER hdr = {300, 0, 0};
  // The arguments form runs that start with a type code; here 3 takes a pointer and a length. The
  // 0u ends the list and must be there. The header goes in with size 0, and the call fills in
  // 9000.
  EXPECT_EQ(0u, PutTrRequestVarg(h, &hdr, 3u, payload.data(), 8996u, 0u));
  EXPECT_EQ(9000u, hdr.size);
  // Starts at a value the peer doesn't send, so the 0 checked below must have come from the
  // response.
  uint32_t api = 99;
  EXPECT_EQ(0u, GetTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 0u));
  EXPECT_EQ(0u, api);
  EXPECT_EQ(0u, TrSysClientClose(&h));
  EXPECT_EQ(nullptr, h);
}

TEST_P(TrMaster, LargestBlockSizeConnectsWithDefaultBuffers) {
  PeerSetup s(GetParam());
  s.settings.block_requested = 32768;  // 12 + 32768 exceeds the 32767 limit
  RawPeer peer(s, [&](int fd) {
    Bytes p;
    ASSERT_TRUE(ReadExact(fd, &p, 4));
    EXPECT_EQ("00 00 80 00", Hex(p));
    ASSERT_TRUE(WriteAll(fd, Ack(32768)));
    ExpectClose(fd);
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  EXPECT_EQ(32768u, GetTrBlockSize(h));
  EXPECT_EQ(0u, TrSysClientClose(&h));
}

// The data is 4 + 2496 = 2500 bytes, split as 1024 + 1024 + 452. The last block gets no
// acknowledgement: the response itself follows it.
TEST_P(TrMaster, A2500ByteRequestGoesOutAsThreeBlocksOf1024) {
  PeerSetup s(GetParam(), 1024);
  Bytes payload = Pattern(2496);
  RawPeer peer(s, [&](int fd) {
    EXPECT_EQ(1024u, RawHandshake(fd, 1024));
    Bytes data;
    ExpectBlock(fd, 400, 2500, 1024, &data);
    ASSERT_TRUE(WriteAll(fd, Ack(TRACK_CONTINUE)));
    ExpectBlock(fd, TRCODE_DATA, 0, 1024, &data);
    ASSERT_TRUE(WriteAll(fd, Ack(TRACK_CONTINUE)));
    ExpectBlock(fd, TRCODE_DATA, 0, 452, &data);
    ASSERT_EQ(2500u, data.size());
    EXPECT_EQ("00 00 09 c0", Hex(Bytes(data.begin(), data.begin() + 4)));
    EXPECT_TRUE(Bytes(data.begin() + 4, data.end()) == payload);
    // The modifier 7 and the nonzero apicode are both passed to the caller as data. The call still
    // returns 0, since the transport itself did not fail.
    Bytes reply = Header(TRCODE_RESPONSE, 7, 4);
    Be32(reply, 0x13201);
    ASSERT_TRUE(WriteAll(fd, reply));
    ExpectClose(fd);
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  TR_HEADER hdr = {400, 0, 0};
  ASSERT_EQ(0u, PutTrRequestVarg(h, &hdr, 3u, payload.data(), 2496u, 0u));
  uint32_t api = 0;
  EXPECT_EQ(0u, GetTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 0u));
  EXPECT_EQ(0x13201u, api);
  EXPECT_EQ(7u, hdr.modifier);
  EXPECT_EQ(0u, TrSysClientClose(&h));
}

TEST_P(TrMaster, HandshakeAnswerOutsideMinimumAndProposalFailsTheOpen) {
  // The accepted range is 1024 to the proposed 16384. The values 1023 and 16385 lie just outside
  // its two ends. Each round needs its own setup, because a refused answer ends the connection.
  for (uint32_t answer : {0u, 512u, 1023u, 16385u, 32768u}) {
    SCOPED_TRACE(answer);
    PeerSetup s(GetParam());
    RawPeer peer(s, [&](int fd) {
      EXPECT_EQ(16384u, RawHandshake(fd, answer));
      // The end of the stream must come with no byte before it, so a failed open does not send a
      // close request. The handle stays null as well.
      EXPECT_TRUE(SeesEof(fd));
    });
    TRH h = nullptr;
    EXPECT_EQ(0x11605u, TrSysClientOpen(&h, &s.settings, nullptr));
    EXPECT_EQ(nullptr, h);
  }
  // A requested size below the minimum is refused before any byte is sent.
  PeerSetup s(GetParam(), 512);
  // The connection is still made, so the accept succeeds. The check fails if even one byte of a
  // proposal arrives before the end.
  RawPeer peer(s, [&](int fd) { EXPECT_TRUE(SeesEof(fd)); });
  LogCapture log;
  TRH h = nullptr;
  EXPECT_EQ(0x11605u, TrSysClientOpen(&h, &s.settings, nullptr));
  EXPECT_TRUE(log.Contains("OpenTr: bad block size"));
}

struct ItemId {
  uint16_t number, node;
};
// Takes six bytes on the wire, four for the number and two for the node. The struct in memory is
// usually padded to eight, so it has to be converted field by field and not copied whole.
struct EventId {
  uint32_t number;
  uint16_t node;
};

// Checks the encoding of each argument kind in one message, then decodes a hand-built response of
// mixed kinds. The request adds up to 6 + 2 + 7 + 4 + 4 + 4 = 27 bytes, with no padding or type
// codes between the fields.
TEST_P(TrMaster, ArgumentRunsHaveTheirExactWireBytes) {
  PeerSetup s(GetParam());
  RawPeer peer(s, [&](int fd) {
    RawHandshake(fd, 16384);
    uint32_t code = 0, size = 0;
    Bytes data;
    ASSERT_TRUE(RawReadMessage(fd, 16384, &code, &size, &data));
    EXPECT_EQ(0x190u, code);
    EXPECT_EQ(27u, size);
    EXPECT_EQ(
        "00 04 61 62 63 00 "      // "abc": length counts the NUL
        "00 00 "                  // null string
        "00 00 00 03 de ad be "   // byte block
        "12 34 56 78 "            // item id {SS}
        "01 02 03 04 "            // mode word
        "00 07 00 08",            // array of two node ids
        Hex(data));
    Bytes r = Header(TRCODE_RESPONSE, 0, 0);
    Bytes body;
    Be32(body, 0);                                 // apicode
    Be16(body, 6);                                 // "hello"
    for (char c : std::string("hello")) body.push_back(static_cast<uint8_t>(c));
    body.push_back(0);
    Be16(body, 0);                                 // null string
    Be32(body, 2);                                 // byte block
    body.push_back(0xCA);
    body.push_back(0xFE);
    Be32(body, 0x00010203);                        // event id {LS}
    Be16(body, 0x0405);
    body.push_back(1);                             // end flag
    ASSERT_TRUE(RawWriteMessage(fd, 16384, TRCODE_RESPONSE, body));
    ExpectClose(fd);
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  const uint8_t block[3] = {0xDE, 0xAD, 0xBE};
  ItemId item = {0x1234, 0x5678};
  uint32_t mode = 0x01020304;
  uint16_t nodes[2] = {7, 8};
  TR_HEADER hdr = {0x190, 0, 0};
  // The run 2u, 2u, 263u, nodes means an array of two elements of type 263. The expected bytes
  // hold just the two elements, so the count does not travel and the receiver has to know it.
  ASSERT_EQ(0u, PutTrRequestVarg(h, &hdr, 1u, "abc", 1u, static_cast<const char*>(nullptr),
                                 3u, block, 3u, 258u, &item, 259u, &mode, 2u, 2u, 263u,
                                 nodes, 0u));
  uint32_t api = 1;
  char hello[16];
  char keep[8] = "keep";
  uint8_t blk[8] = {0};
  uint32_t blen = 0;
  EventId ev = {0, 0};
  uint8_t flag = 0;
  // Each output needs its buffer size where the data could overrun it: 16 for hello, 8 for keep
  // and for blk. The nonzero result goes with the null string and does not stop the decoding, so
  // the arguments after it are filled too.
  EXPECT_EQ(0x1161Cu, GetTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 1u, hello, 16u, 1u,
                                        keep, 8u, 3u, blk, &blen, 8u, 268u, &ev, 128u,
                                        &flag, 0u));
  EXPECT_EQ(0u, api);
  EXPECT_STREQ("hello", hello);
  EXPECT_STREQ("keep", keep);  // a null string leaves the buffer alone
  EXPECT_EQ(2u, blen);
  EXPECT_EQ(0xCA, blk[0]);
  EXPECT_EQ(0xFE, blk[1]);
  EXPECT_EQ(0x00010203u, ev.number);
  EXPECT_EQ(0x0405u, ev.node);
  EXPECT_EQ(1u, flag);
  EXPECT_EQ(0u, TrSysClientClose(&h));
}

// The event id takes offsets 1020 to 1025 while a block ends after 1024 bytes. Its four-byte
// number is the end of the first block and its two-byte node is the whole of the second, in both
// directions.
TEST_P(TrMaster, RecordStraddlingTwoBlocksTravelsBothWays) {
  PeerSetup s(GetParam(), 1024);
  RawPeer peer(s, [&](int fd) {
    RawHandshake(fd, 1024);
    // Request: a 4 + 1016 byte block, then an event id at 1020..1025.
    Bytes data;
    ExpectBlock(fd, 500, 1026, 1024, &data);
    ASSERT_TRUE(WriteAll(fd, Ack(TRACK_CONTINUE)));
    ExpectBlock(fd, TRCODE_DATA, 0, 2, &data);
    EXPECT_EQ("a1 b2 c3 d4 e5 f6", Hex(Bytes(data.begin() + 1020, data.end())));
    // Response: apicode, a 4 + 1012 byte block, an event id at 1020..1025.
    Bytes body;
    Be32(body, 0);
    Be32(body, 1012);
    // The body holds 8 bytes at this point (apicode and length), so growing it to 1020 adds
    // exactly the 1012 bytes that the length announces.
    body.resize(1020, 0x5A);
    Be32(body, 0x0A0B0C0D);
    Be16(body, 0x0E0F);
    Bytes first = Header(TRCODE_RESPONSE, 0, 1026);
    first.insert(first.end(), body.begin(), body.begin() + 1024);
    ASSERT_TRUE(WriteAll(fd, first));
    Bytes ack;
    ASSERT_TRUE(ReadExact(fd, &ack, 4));
    EXPECT_EQ(TRACK_CONTINUE, GetBe32(ack.data()));
    // A continuation header has size 0 and not the rest of the message. The receiver must work out
    // the remaining 1026 - 1024 = 2 bytes from the first header.
    Bytes second = Header(TRCODE_DATA, 0, 0);
    second.insert(second.end(), body.begin() + 1024, body.end());
    ASSERT_TRUE(WriteAll(fd, second));
    ExpectClose(fd);
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  // With its four-byte length this fills offsets 0 to 1019, which puts the event id across the
  // block end. Another length would move it off the boundary.
  Bytes fill(1016, 0x33);
  EventId out = {0xA1B2C3D4, 0xE5F6};
  TR_HEADER hdr = {500, 0, 0};
  ASSERT_EQ(0u, PutTrRequestVarg(h, &hdr, 3u, fill.data(), 1016u, 268u, &out, 0u));
  uint32_t api = 1;
  Bytes got(1012);
  uint32_t glen = 0;
  EventId in = {0, 0};
  EXPECT_EQ(0u, GetTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 3u, got.data(), &glen,
                                  1012u, 268u, &in, 0u));
  EXPECT_EQ(1012u, glen);
  EXPECT_EQ(0x0A0B0C0Du, in.number);
  EXPECT_EQ(0x0E0Fu, in.node);
  EXPECT_EQ(0u, TrSysClientClose(&h));
}

TEST_P(TrMaster, StringOf65536BytesFailsBeforeAnythingIsWritten) {
  PeerSetup s(GetParam());
  // Holds back the second request until the peer has finished its 200 ms of watching. Without it
  // that request could arrive during the watch and look like output of the refused one.
  std::atomic<bool> checked(false);
  RawPeer peer(s, [&](int fd) {
    RawHandshake(fd, 16384);
    EXPECT_TRUE(NothingPending(fd, 200));
    checked = true;
    // The next request is the first thing on the wire: 65535 bytes with
    // the NUL are still sent.
    uint32_t code = 0, size = 0;
    Bytes data;
    ASSERT_TRUE(RawReadMessage(fd, 16384, &code, &size, &data));
    EXPECT_EQ(301u, code);
    // Two length bytes plus 65535 string bytes. With blocks of 16384 this takes four full blocks
    // and a fifth of one byte, which is the closing NUL.
    EXPECT_EQ(65537u, size);
    EXPECT_EQ("ff ff 41 41", Hex(Bytes(data.begin(), data.begin() + 4)));
    EXPECT_EQ(0, data.back());
    ASSERT_TRUE(WriteAll(fd, Header(TRCODE_RESPONSE, 0, 0)));
    ExpectClose(fd);
  });
  LogCapture log;
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  // 65535 characters and the NUL make 65536, one more than a 16-bit length can hold. The shorter
  // string below gives 65535, or ff ff, the largest length that fits.
  std::string big(65535, 'A');
  TR_HEADER hdr = {301, 0, 0};
  // The size of all arguments is worked out before the header is sent, so the failure leaves the
  // connection in step and the same handle can carry the next request.
  EXPECT_EQ(0x1161Bu, PutTrRequestVarg(h, &hdr, 1u, big.c_str(), 0u));
  EXPECT_TRUE(log.Contains("SizeofTrDataFVarg: string too big"));
  while (!checked) usleep(5000);
  big.resize(65534);
  hdr = {301, 0, 0};
  ASSERT_EQ(0u, PutTrRequestVarg(h, &hdr, 1u, big.c_str(), 0u));
  EXPECT_EQ(0u, GetTrResponse(h, &hdr));  // size 0: finished at once
  EXPECT_EQ(0u, TrSysClientClose(&h));
}

// A response built by hand from its body, sent as one block.
void Reply(int fd, const Bytes& body) {
  Bytes r = Header(TRCODE_RESPONSE, 0, static_cast<uint32_t>(body.size()));
  r.insert(r.end(), body.begin(), body.end());
  ASSERT_TRUE(WriteAll(fd, r));
}

// The length counts the NUL only when one is sent: "abcd" gives 5 with it and 4 without it. The
// second form builds a string that the receiver has to terminate itself.
void Str(Bytes& b, const std::string& s, bool nul = true) {
  Be16(b, static_cast<uint16_t>(s.size() + (nul ? 1 : 0)));
  for (char c : s) b.push_back(static_cast<uint8_t>(c));
  if (nul) b.push_back(0);
}

// Three exchanges on one connection. The first two return a code for a string that was cut or not
// terminated, and the handle stays usable; the third has a length that cannot be true, and it
// leaves the handle in error.
TEST_P(TrMaster, ReceivedStringsAreBoundedByTheCallersBuffer) {
  PeerSetup s(GetParam());
  RawPeer peer(s, [&](int fd) {
    RawHandshake(fd, 16384);
    uint32_t code, size;
    Bytes data;
    // 1: ten characters into five bytes, then a later run.
    ASSERT_TRUE(RawReadMessage(fd, 16384, &code, &size, &data));
    Bytes b;
    Be32(b, 0);
    Str(b, "0123456789");
    Be32(b, 0xCAFEBABE);
    Reply(fd, b);
    // 2: a string without its NUL, and one with an inner NUL.
    ASSERT_TRUE(RawReadMessage(fd, 16384, &code, &size, &data));
    b.clear();
    Be32(b, 0);
    Str(b, "abcd", false);
    Be16(b, 3);
    b.push_back('x');
    b.push_back(0);
    b.push_back('y');
    Reply(fd, b);
    // 3: lengths that run past the message (a hostile peer).
    ASSERT_TRUE(RawReadMessage(fd, 16384, &code, &size, &data));
    b.clear();
    Be32(b, 0);
    // The message holds 12 bytes in all. After the apicode and this length only four are left, far
    // fewer than the 0xFFFFFFF0 claimed.
    Be32(b, 0xFFFFFFF0u);
    Be32(b, 0);
    Reply(fd, b);
    EXPECT_TRUE(SeesEof(fd));
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  TR_HEADER hdr = {600, 0, 0};
  uint32_t api = 1, later = 0;
  char five[5];
  // Filled with a letter so that the NUL found at the end must have been written by the call.
  memset(five, 'z', sizeof(five));
  ASSERT_EQ(0u, PutTrRequestVarg(h, &hdr, 0u));
  // Eleven bytes arrive for a buffer of five: four characters and a NUL are kept. The other bytes
  // must still be skipped, or the next value would be read from the middle of the string and not
  // as 0xCAFEBABE.
  EXPECT_EQ(0x1161Bu, GetTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 1u, five, 5u,
                                        TR_S_BINLEN, &later, 0u));
  EXPECT_EQ(0, memcmp("0123", five, 5));
  EXPECT_EQ(0xCAFEBABEu, later);

  char four[4], mid[8];
  memset(four, 'z', sizeof(four));
  hdr = {600, 0, 0};
  ASSERT_EQ(0u, PutTrRequestVarg(h, &hdr, 0u));
  // Four characters without a NUL meet a buffer of four, so the last one gives way to the
  // terminator. In the second string all three bytes are taken, but a C string ends at the inner
  // NUL, which leaves "x".
  EXPECT_EQ(0x1161Du, GetTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 1u, four, 4u, 1u,
                                        mid, 8u, 0u));
  EXPECT_EQ(0, memcmp("abc", four, 4));  // still terminated inside the buffer
  EXPECT_STREQ("x", mid);

  void* block = nullptr;
  uint32_t blen = 0;
  hdr = {600, 0, 0};
  ASSERT_EQ(0u, PutTrRequestVarg(h, &hdr, 0u));
  // Type 5 takes the address of a pointer, through which the call can hand back a block. The
  // length is checked against what is left of the message before that, so the pointer stays null.
  EXPECT_EQ(0x11615u, GetTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 5u, &block, &blen, 0u));
  EXPECT_EQ(nullptr, block);  // nothing allocated for the claimed length
  EXPECT_EQ(0u, TrSysClientClose(&h));  // in error: nothing more is sent
}

// The 3000 bytes would need blocks of 1024, 1024 and 952. The client stops after 100 bytes, and
// its close has to end the response first so that the close request does not get mixed up with
// response data.
TEST_P(TrMaster, ClosingMidResponseAcknowledgesWith1ThenSendsClose) {
  PeerSetup s(GetParam(), 1024);
  RawPeer peer(s, [&](int fd) {
    RawHandshake(fd, 1024);
    Bytes h;
    ASSERT_TRUE(ReadExact(fd, &h, 12));  // request without data
    Bytes body = Pattern(3000);
    Bytes b1 = Header(TRCODE_RESPONSE, 0, 3000);
    b1.insert(b1.end(), body.begin(), body.begin() + 1024);
    ASSERT_TRUE(WriteAll(fd, b1));
    Bytes ack;
    ASSERT_TRUE(ReadExact(fd, &ack, 4));
    // The first block is acknowledged with 3 although the caller takes only 100 bytes of it. The
    // second block is therefore already due when the client closes, and has to be read before the
    // refusal can be sent.
    EXPECT_EQ("00 00 00 03", Hex(ack));
    Bytes b2 = Header(TRCODE_DATA, 0, 0);
    b2.insert(b2.end(), body.begin() + 1024, body.begin() + 2048);
    ASSERT_TRUE(WriteAll(fd, b2));
    ASSERT_TRUE(ReadExact(fd, &ack, 4));
    EXPECT_EQ("00 00 00 01", Hex(ack));  // abort: we send no third block
    ExpectClose(fd);
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  TR_HEADER hdr = {700, 0, 0};
  ASSERT_EQ(0u, PutTrRequest(h, &hdr));
  ASSERT_EQ(0u, GetTrResponse(h, &hdr));
  EXPECT_EQ(3000u, hdr.size);
  uint8_t some[100];
  uint32_t n = sizeof(some);
  EXPECT_EQ(0u, GetTrData(h, some, &n));
  // The close reports that a response was cut short, but it still sends the close request and
  // releases the connection. The code is not a failure to close.
  EXPECT_EQ(0x11603u, TrSysClientClose(&h));
}

// Each refused call below leaves the transaction where it was, so the correct call after it
// succeeds. The peer sees only requests 800, 801 and 803, with no trace of 127 or 802.
TEST_P(TrMaster, EmptyRequestIsOneHeaderAndMisuseIsRefused) {
  PeerSetup s(GetParam(), 1024);
  RawPeer peer(s, [&](int fd) {
    RawHandshake(fd, 1024);
    Bytes h;
    ASSERT_TRUE(ReadExact(fd, &h, 12));
    EXPECT_EQ(Hex(Header(800, 0, 0)), Hex(h));
    EXPECT_TRUE(NothingPending(fd, 50));  // no data, no acknowledgement
    ASSERT_TRUE(WriteAll(fd, Header(TRCODE_RESPONSE, 0, 0)));
    // Second request: 100 bytes announced, all of it sent.
    uint32_t code, size;
    Bytes data;
    ASSERT_TRUE(RawReadMessage(fd, 1024, &code, &size, &data));
    EXPECT_EQ(100u, size);
    Bytes b;
    Be32(b, 0);
    Be32(b, 5);
    Reply(fd, b);
    // A clean request after the refused calls clears the error state, so the
    // close request goes out again.
    ASSERT_TRUE(ReadExact(fd, &h, 12));
    EXPECT_EQ(Hex(Header(803, 0, 0)), Hex(h));
    ASSERT_TRUE(WriteAll(fd, Header(TRCODE_RESPONSE, 0, 0)));
    ExpectClose(fd);
  });
  LogCapture log;
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  TR_HEADER hdr = {800, 0, 0};
  ASSERT_EQ(0u, PutTrRequest(h, &hdr));
  ASSERT_EQ(0u, GetTrResponse(h, &hdr));
  EXPECT_EQ(0u, hdr.size);

  TR_HEADER low = {127, 0, 0};
  EXPECT_EQ(0x11607u, PutTrRequest(h, &low));
  // With PutTrRequest the caller announces the size itself and must then supply exactly that many
  // bytes through PutTrData before it asks for the response.
  hdr = {801, 0, 100};
  ASSERT_EQ(0u, PutTrRequest(h, &hdr));
  Bytes part = Pattern(60);
  uint32_t n = 60;
  ASSERT_EQ(0u, PutTrData(h, part.data(), &n));
  EXPECT_EQ(0x11611u, GetTrResponse(h, &hdr));
  EXPECT_TRUE(log.Contains("GetTrResponse: data left to write"));
  // After 60 of 100 bytes there are 40 left. A call with 41 is refused whole and takes nothing,
  // which is why the 40 bytes that follow still complete the request.
  n = 41;
  EXPECT_EQ(0x11616u, PutTrData(h, part.data(), &n));
  EXPECT_TRUE(log.Contains("PutTrData: not enough left"));
  n = 40;
  ASSERT_EQ(0u, PutTrData(h, part.data(), &n));
  ASSERT_EQ(0u, GetTrResponse(h, &hdr));
  uint32_t api = 9;
  // Takes four of the eight response bytes. The other four block the next request until they are
  // read below.
  ASSERT_EQ(0u, GetTrDataF(h, TR_S_APICODE, &api));
  TR_HEADER next = {802, 0, 0};
  EXPECT_EQ(0x11611u, PutTrRequest(h, &next));
  EXPECT_TRUE(log.Contains("PutTrRequest: data left to read"));
  uint32_t v = 0, rest = 8;
  uint8_t buf[8];
  ASSERT_EQ(0u, GetTrDataF(h, TR_S_BINLEN, &v));
  EXPECT_EQ(5u, v);
  // The count is both input and output: it goes in as the room in the buffer, 8, and comes back as
  // the bytes copied, 0.
  EXPECT_EQ(0x11615u, GetTrData(h, buf, &rest));  // nothing left: 0 copied
  EXPECT_EQ(0u, rest);
  next = {803, 0, 0};
  ASSERT_EQ(0u, PutTrRequest(h, &next));
  ASSERT_EQ(0u, GetTrResponse(h, &next));
  EXPECT_EQ(0u, TrSysClientClose(&h));
}

TEST_P(TrMaster, EndOfFileAndReadTimeOutGiveTheirCodes) {
  {
    PeerSetup s(GetParam());
    // One second, against the four seconds the peer stays silent, so it is the client that gives
    // up first.
    s.settings.recv_timeout = 1;
    RawPeer peer(s, [&](int fd) {
      RawHandshake(fd, 16384);
      Bytes h;
      ASSERT_TRUE(ReadExact(fd, &h, 12));
      // Silent until the client gives up; a handle in error sends nothing
      // more, not even the close request.
      EXPECT_TRUE(SeesEof(fd, 4000));
    });
    TRH h = nullptr;
    ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
    TR_HEADER hdr = {900, 0, 0};
    ASSERT_EQ(0u, PutTrRequest(h, &hdr));
    EXPECT_EQ(0x11913u, GetTrResponse(h, &hdr));
    EXPECT_EQ(0x11913u, GetTrSockErr(h));
    EXPECT_EQ(0u, TrSysClientClose(&h));
  }
  {
    PeerSetup s(GetParam());
    RawPeer peer(s, [&](int fd) {
      RawHandshake(fd, 16384);
      Bytes h;
      // The request is read in full before the body returns and the socket closes. Closing a TCP
      // socket with unread data can reset the connection, and the client would then get an error
      // in place of an end of file.
      ASSERT_TRUE(ReadExact(fd, &h, 12));
    });
    LogCapture log;
    TRH h = nullptr;
    ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
    TR_HEADER hdr = {901, 0, 0};
    ASSERT_EQ(0u, PutTrRequest(h, &hdr));
    // Waits until the peer has closed, so that the read below finds the end of the stream at once
    // and cannot run into its time-out.
    peer.Join();
    EXPECT_EQ(0x11910u, GetTrResponse(h, &hdr));
    EXPECT_EQ(0x11910u, GetTrSockErr(h));
    EXPECT_TRUE(log.Contains("ReadTrHeader: EOF returned by TrnDescRead"));
    TrSysClientClose(&h);
  }
}

// Covers the three states an abort can meet: part of the request sent, part of it only buffered,
// and the request complete with its response still to come. AbortTr returns 0x11603 in each, and
// the handle can be used again.
TEST_P(TrMaster, AbortSendsCode1OnlyAfterABlockLeftAndStopsAResponse) {
  PeerSetup s(GetParam(), 1024);
  RawPeer peer(s, [&](int fd) {
    RawHandshake(fd, 1024);
    Bytes data, h;
    // a: one block left, then the abort header.
    ExpectBlock(fd, 1000, 3000, 1024, &data);
    ASSERT_TRUE(WriteAll(fd, Ack(TRACK_CONTINUE)));
    ASSERT_TRUE(ReadExact(fd, &h, 12));
    EXPECT_EQ(Hex(Header(TRCODE_ABORT, 0, 0)), Hex(h));
    // b sends nothing at all: the next bytes are request c's header.
    ASSERT_TRUE(ReadExact(fd, &h, 12));
    EXPECT_EQ(Hex(Header(1002, 0, 0)), Hex(h));
    // c: the client aborts while waiting; it reads our first block and
    // answers with acknowledgement 1.
    Bytes b1 = Header(TRCODE_RESPONSE, 0, 3000);
    Bytes body = Pattern(1024);
    b1.insert(b1.end(), body.begin(), body.end());
    ASSERT_TRUE(WriteAll(fd, b1));
    Bytes ack;
    ASSERT_TRUE(ReadExact(fd, &ack, 4));
    EXPECT_EQ("00 00 00 01", Hex(ack));
    ExpectClose(fd);
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  Bytes part = Pattern(1100);
  TR_HEADER hdr = {1000, 0, 3000};
  ASSERT_EQ(0u, PutTrRequest(h, &hdr));
  uint32_t n = 1100;
  // Of the 1100 bytes, 1024 go out as the first block and 76 stay buffered. The abort drops those
  // 76: the peer finds the abort header right after its acknowledgement.
  ASSERT_EQ(0u, PutTrData(h, part.data(), &n));
  EXPECT_EQ(0x11603u, AbortTr(h));
  hdr = {1001, 0, 3000};
  ASSERT_EQ(0u, PutTrRequest(h, &hdr));
  // 500 bytes don't fill a block of 1024, so neither the header nor the data has left the client.
  // The abort only has to forget them.
  n = 500;
  ASSERT_EQ(0u, PutTrData(h, part.data(), &n));
  EXPECT_EQ(0x11603u, AbortTr(h));
  hdr = {1002, 0, 0};
  ASSERT_EQ(0u, PutTrRequest(h, &hdr));
  EXPECT_EQ(0x11603u, AbortTr(h));
  EXPECT_EQ(0u, TrSysClientClose(&h));
}

// The receive time-out bounds each wait, not the whole block: a block that
// comes a byte at a time, slower in all than the time-out, is read whole.
TEST_P(TrMaster, TimeOutBoundsEachWaitOfABlock) {
  PeerSetup s(GetParam());
  s.settings.recv_timeout = 1;
  RawPeer peer(s, [&](int fd) {
    RawHandshake(fd, 16384);
    Bytes h;
    ASSERT_TRUE(ReadExact(fd, &h, 12));
    ASSERT_TRUE(WriteAll(fd, Bytes{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 5}));
    // Five pauses of 400 ms take two seconds in all, twice the time-out of one second, while each
    // single wait stays well below it. A time-out counted over the whole block would fail here.
    for (uint8_t b = 1; b <= 5; ++b) {
      usleep(400000);
      ASSERT_TRUE(WriteAll(fd, Bytes{b}));
    }
    SeesEof(fd, 4000);  // the close request, then the end
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  TR_HEADER hdr = {900, 0, 0};
  ASSERT_EQ(0u, PutTrRequest(h, &hdr));
  ASSERT_EQ(0u, GetTrResponse(h, &hdr));
  uint8_t got[5] = {0};
  uint32_t n = sizeof got;
  EXPECT_EQ(0u, GetTrData(h, got, &n));
  EXPECT_EQ(5u, n);
  const uint8_t expect[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(0, memcmp(expect, got, 5));
  EXPECT_EQ(0u, TrSysClientClose(&h));
}

// The generator turns the parameter into the end of the test name, Tcp or Local, so a failure
// shows which socket kind it came from.
INSTANTIATE_TEST_SUITE_P(Wires, TrMaster, ::testing::Values(Wire::kTcp, Wire::kLocal),
                         [](const ::testing::TestParamInfo<Wire>& i) { return WireName(i.param); });

// Blocks and acknowledgements are written whole, so nothing is held back
// for coalescing on either end.
TEST(TrMasterTcp, ConnectionSendsWithoutNaglesDelay) {
  // Runs over TCP only, because TCP_NODELAY is an option of TCP and a local socket does not have
  // it.
  PeerSetup s(Wire::kTcp);
  RawPeer peer(s, [&](int fd) {
    RawHandshake(fd, 16384);
    // Keeps the connection open while the client reads its socket option. The wait ends as soon as
    // the client closes.
    SeesEof(fd, 4000);
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  int on = 0;
  socklen_t len = sizeof on;
  ASSERT_EQ(0, getsockopt(GetTrDesc(h)->sock, IPPROTO_TCP, TCP_NODELAY, &on, &len));
  EXPECT_NE(0, on);
  TrSysClientClose(&h);
}

TEST(TrMasterTcp, WriteTimeOutGivesItsCode) {
  PeerSetup s(Wire::kTcp, 32768);
  // The client sends at most one block, 12 + 32768 bytes, before it waits for an acknowledgement.
  // The buffers on both sides must be well below that: if the block fitted in them, the write
  // would finish and the wait would be for a reply instead.
  s.settings.options.sndbuf = 4096;
  s.settings.options.rcvbuf = 4096;
  s.settings.send_timeout = 1;
  int small = 2048;
  // Set on the listener so that it already applies when the connection is made; the peer sets it
  // again on the accepted socket.
  setsockopt(s.listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
  std::atomic<bool> done(false);
  RawPeer peer(s, [&](int fd) {
    int small = 2048;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    RawHandshake(fd, 32768);
    while (!done) usleep(10000);  // never reads the block
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  Bytes big = Pattern(4u << 20);
  TR_HEADER hdr = {950, 0, 0};
  EXPECT_EQ(0x11912u, PutTrRequestVarg(h, &hdr, 3u, big.data(), static_cast<uint32_t>(big.size()), 0u));
  EXPECT_EQ(0x11912u, GetTrSockErr(h));
  // Must come before the peer is destroyed. Its body loops until this flag is set, and the
  // destructor joins that thread.
  done = true;
  TrSysClientClose(&h);
}

}  // namespace
