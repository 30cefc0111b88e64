// The transaction receive path on arbitrary peer bytes: a MASTER reading
// responses and a SLAVE reading requests. The harness writes the peer's
// bytes into one end of a local socket pair and shuts that end for writing,
// so the library, reading the other end, always meets the end of the bytes
// and never waits for more; time-outs are short in case it would.
//
// Input: byte 0 chooses the end (bit 0: 0 MASTER, 1 SLAVE) and, in its
// other bits, the size of a byte block that each request (MASTER) or
// response (SLAVE) carries, in steps of 128 bytes: a message of more than
// one block makes the library read the peer's acknowledgements too. Bytes
// 1 to 8 choose the argument runs read after each header (0 ends the list);
// the rest is what the peer sends, handshake first.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/transport/transaction.h"

namespace {

constexpr int kRuns = 8;
constexpr int kMaxMessages = 4;

void Fail(const char* what) {
  fprintf(stderr, "fuzz_transaction: %s\n", what);
  abort();
}

std::vector<uint32_t> AppIds() {
  const uint32_t* ids = nullptr;
  uint32_t count = 0;
  AppStructsGet(&ids, nullptr, &count);
  return std::vector<uint32_t>(ids, ids + count);
}

// Reads one argument run chosen by `choice` into bounded buffers; frees
// what the library allocated. Returns the library's code.
uint32_t ReadRun(TRH h, uint8_t choice) {
  static const std::vector<uint32_t> ids = AppIds();
  uint32_t id = ids[(choice >> 3) % ids.size()];
  TR_STRUCTENTRY e;
  if (GetTrStructInfo(h, id, &e) != 0) Fail("GetTrStructInfo");
  switch (choice & 7u) {
    case 0:
      return 0;
    case 1: {  // a string into a buffer of 1 to 32 bytes
      char text[32];
      uint32_t size = 1u + (choice >> 3);
      return GetTrDataFVarg(h, 1u, text, size, 0u);
    }
    case 2: {  // a byte block into a buffer of 0 to 31 bytes
      uint8_t bytes[31];
      uint32_t length = 0;
      uint32_t rc = GetTrDataFVarg(h, 3u, bytes, &length, static_cast<uint32_t>(choice >> 3), 0u);
      if (rc == 0 && length > (choice >> 3)) Fail("byte block longer than its buffer");
      return rc;
    }
    case 3: {  // a string allocated for us
      char* text = nullptr;
      uint32_t rc = GetTrDataFVarg(h, 4u, &text, 0u);
      free(text);
      return rc;
    }
    case 4: {  // a byte block allocated for us
      void* block = nullptr;
      uint32_t length = 0;
      uint32_t rc = GetTrDataFVarg(h, 5u, &block, &length, 0u);
      free(block);
      return rc;
    }
    case 5: {  // an array of 1 to 3 records
      uint32_t count = 1u + (choice >> 6);
      std::vector<uint64_t> array((static_cast<size_t>(e.memsize) * count) / 8 + 1);
      return GetTrDataFVarg(h, 2u, count, id, array.data(), 0u);
    }
    case 6: {  // one record
      std::vector<uint64_t> record(e.memsize / 8 + 1);
      return GetTrDataFVarg(h, id, record.data(), 0u);
    }
    default: {  // plain bytes
      uint8_t bytes[64];
      uint32_t count = choice >> 2;
      return GetTrData(h, bytes, &count);
    }
  }
}

void ReadRuns(TRH h, const uint8_t* runs) {
  for (int i = 0; i < kRuns && runs[i] != 0; ++i) {
    uint32_t rc = ReadRun(h, runs[i]);
    // Noted codes leave the message readable; anything else ends it.
    if (rc != 0 && rc != TR_EMPTY_STRING && rc != TR_BAD_STRING &&
        rc != TR_STRING_TOO_BIG && rc != TR_BLOCK_CUT && rc != TR_SHORT)
      return;
  }
}

const std::vector<uint8_t>& Payload() {
  static const std::vector<uint8_t> bytes(255u * 128u, 0xA5);
  return bytes;
}

void RunMaster(TRH h, const uint8_t* runs, uint32_t outgoing) {
  for (int m = 0; m < kMaxMessages; ++m) {
    TR_HEADER header = {256u + static_cast<uint32_t>(m), 0, 0};
    if (PutTrRequestVarg(h, &header, 1u, "fuzz", 3u, Payload().data(), outgoing, 0u) != 0)
      return;
    uint32_t apicode = 0;
    if (GetTrResponseVarg(h, &header, TR_S_APICODE, &apicode, 0u) != 0) return;
    ReadRuns(h, runs);
    if (FlushTrData(h, 0) != 0) return;
  }
}

void RunSlave(TRH h, const uint8_t* runs, uint32_t outgoing) {
  for (int m = 0; m < kMaxMessages; ++m) {
    TR_HEADER header = {0, 0, 0};
    if (GetTrRequest(h, &header) != 0) return;
    ReadRuns(h, runs);
    if (FlushTrData(h, 0) != 0) return;
    header.code = TRCODE_RESPONSE;
    header.modifier = 0;
    header.size = 0;
    uint32_t apicode = 0;
    if (PutTrResponseVarg(h, &header, TR_S_APICODE, &apicode, 3u, Payload().data(),
                          outgoing, 0u) != 0)
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  signal(SIGPIPE, SIG_IGN);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 + kRuns) return 0;
  bool slave = (data[0] & 1u) != 0;
  uint32_t outgoing = (data[0] >> 1) * 128u;
  uint8_t runs[kRuns];
  memcpy(runs, data + 1, kRuns);
  const uint8_t* peer = data + 1 + kRuns;
  size_t peer_size = size - 1 - kRuns;

  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) Fail("socketpair");
  // Everything the peer says is in the socket before the library reads;
  // what does not fit the socket buffer is left out.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  size_t sent = 0;
  while (sent < peer_size) {
    ssize_t n = write(fds[0], peer + sent, peer_size - sent);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  shutdown(fds[0], SHUT_WR);

  TRN_DESC* desc = nullptr;
  if (TrnDescFromFileDescriptor(&desc, DESC_USOCKET, fds[1]) != 0) Fail("descriptor");
  TR_SETTINGS settings;
  TrSettingsDefaults(&settings);
  settings.send_timeout = 1;
  settings.recv_timeout = 1;
  if (!slave) settings.block_requested = TR_BLOCK_MAX;
  TRH h = nullptr;
  if (OpenTr(&h, AppStructsGet, desc, 1, &settings, slave ? TR_SLAVE : TR_MASTER) == 0) {
    SetTrRecvTimeOut(h, 0, 200000);
    SetTrSendTimeOut(h, 0, 200000);
    if (slave)
      RunSlave(h, runs, outgoing);
    else
      RunMaster(h, runs, outgoing);
    CloseTr(&h);
  }
  if (h != nullptr) Fail("handle left open");
  TrnDescDestroy(&desc);
  close(fds[0]);
  return 0;
}
