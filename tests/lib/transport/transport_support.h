// Helpers for the transport tests: a captured master log, and a raw-byte
// peer that speaks the wire protocol with plain socket calls (never with the
// packer under test), over real loopback TCP and local sockets.
#ifndef QV_TESTS_LIB_TRANSPORT_TRANSPORT_SUPPORT_H
#define QV_TESTS_LIB_TRANSPORT_TRANSPORT_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "lib/transport/transaction.h"

using Bytes = std::vector<uint8_t>;

// Routes the master log to a fresh file for one test.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::string Text() const;
  bool Contains(const std::string& needle) const;

 private:
  std::string path_;
};

// A private temporary directory (mode 0700), removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Big-endian byte builders.
void Be32(Bytes& b, uint32_t v);
void Be16(Bytes& b, uint16_t v);
Bytes Header(uint32_t code, uint32_t modifier, uint32_t size);
uint32_t GetBe32(const uint8_t* p);
std::string Hex(const Bytes& b);

// Raw socket helpers (all bounded by a time-out in milliseconds).
int ListenTcp(uint16_t* port);             // 127.0.0.1, ephemeral port
int ListenUnix(const std::string& path);   // a stream socket file
int AcceptWithin(int listener, int millis);  // -1 on time-out
bool ReadExact(int fd, Bytes* out, size_t n, int millis = 2000);
bool WriteAll(int fd, const Bytes& b);
// True when no byte arrives within millis (the peer is waiting for us).
bool NothingPending(int fd, int millis = 100);
// True when the peer has closed (EOF) within millis.
bool SeesEof(int fd, int millis = 2000);

// Which kind of real socket a test runs over.
enum class Wire { kTcp, kLocal };
const char* WireName(Wire w);

// A listening raw peer and client settings that reach it.
struct PeerSetup {
  Wire wire;
  TempDir dir;
  int listener = -1;
  uint16_t port = 0;
  std::string socket_file;
  TR_SETTINGS settings;

  explicit PeerSetup(Wire w, uint32_t block_requested = 0);
  ~PeerSetup();
  int Accept(int millis = 2000) { return AcceptWithin(listener, millis); }
};

// The raw peer's side of the handshake: reads the 4-byte proposal and
// answers. Returns the proposal (0xFFFFFFFF on failure).
uint32_t RawHandshake(int fd, uint32_t answer);

// Reads one whole message as the receiver: the header, every block,
// acknowledging each block but the last with 3. Returns false on a framing
// error. The header words and the data are reported.
bool RawReadMessage(int fd, uint32_t blocksize, uint32_t* code, uint32_t* size,
                    Bytes* data);
// Sends one message as the sender, reading an acknowledgement (expected 3)
// after every block but the last.
bool RawWriteMessage(int fd, uint32_t blocksize, uint32_t code, const Bytes& data);

#endif
