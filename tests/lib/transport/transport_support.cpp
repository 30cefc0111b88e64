/*
 * Gives the transport tests a peer that builds and reads protocol bytes with plain socket calls,
 * and the settings for a client to reach it. A PeerSetup opens the listener for one socket kind;
 * the accepted descriptor then goes through RawHandshake before messages are read or written in
 * blocks of the agreed size. The message functions rest on ReadExact and WriteAll, which hide
 * partial transfers and report failure as false. The log capture is separate and works through the
 * process's master log.
 */
#include "tests/lib/transport/transport_support.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "lib/base/errlog.h"

// Only the file's name is kept: the descriptor is closed because the logger is given a path.
LogCapture::LogCapture() {
  char tmpl[] = "/tmp/qv-trlog-XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  path_ = tmpl;
  EnableLogging(nullptr);  // 0x10102 when already on: fine
  SetLog(ERRLOG_MASTER, 1, path_.c_str());
}

// The log is switched off before its file is removed.
LogCapture::~LogCapture() {
  SetLog(ERRLOG_MASTER, 0, nullptr);
  unlink(path_.c_str());
}

// Reads the file afresh on each call, so a check sees what has been logged up to that moment.
std::string LogCapture::Text() const {
  std::ifstream in(path_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool LogCapture::Contains(const std::string& needle) const {
  return Text().find(needle) != std::string::npos;
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/qvtr-XXXXXX";
  char* p = mkdtemp(tmpl);
  path_ = p ? p : "/tmp";
}

TempDir::~TempDir() {
  std::string cmd = "rm -rf '" + path_ + "'";
  // The path is "/tmp" itself when no directory could be made, and that must not be removed.
  if (path_ != "/tmp") {
    int rc = system(cmd.c_str());
    (void)rc;
  }
}

void Be32(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 24));
  b.push_back(static_cast<uint8_t>(v >> 16));
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

void Be16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

Bytes Header(uint32_t code, uint32_t modifier, uint32_t size) {
  Bytes b;
  Be32(b, code);
  Be32(b, modifier);
  Be32(b, size);
  return b;
}

uint32_t GetBe32(const uint8_t* p) {
  // The bytes are widened before the shift. A plain uint8_t would become a signed int, and a top
  // byte of 0x80 or more would not fit after a shift by 24.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

std::string Hex(const Bytes& b) {
  std::string s;
  char t[4];
  for (size_t i = 0; i < b.size(); ++i) {
    snprintf(t, sizeof(t), "%02x", b[i]);
    if (i) s += ' ';
    s += t;
  }
  return s;
}

// The port is left 0 in the cleared address, so the system picks a free one, and getsockname then
// tells which.
int ListenTcp(uint16_t* port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in a;
  memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(s, 16) != 0) {
    close(s);
    return -1;
  }
  socklen_t len = sizeof(a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return s;
}

int ListenUnix(const std::string& path) {
  int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_un a;
  memset(&a, 0, sizeof(a));
  a.sun_family = AF_UNIX;
  snprintf(a.sun_path, sizeof(a.sun_path), "%s", path.c_str());
  // bind fails if the path already exists, so an old socket file has to go first.
  unlink(path.c_str());
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(s, 16) != 0) {
    close(s);
    return -1;
  }
  return s;
}

int AcceptWithin(int listener, int millis) {
  struct pollfd p = {listener, POLLIN, 0};
  if (poll(&p, 1, millis) != 1) return -1;
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// The time-out applies to each wait and not to the whole read. An end of file before n bytes
// counts as failure, though the output already has its full length, padded with zeros.
bool ReadExact(int fd, Bytes* out, size_t n, int millis) {
  out->assign(n, 0);
  size_t got = 0;
  while (got < n) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, millis) != 1) return false;
    ssize_t r = read(fd, out->data() + got, n - got);
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool WriteAll(int fd, const Bytes& b) {
  size_t done = 0;
  while (done < b.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the whole test process.
    ssize_t r = send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

// A closed connection also counts as readable, so this returns false after the peer has closed.
bool NothingPending(int fd, int millis) {
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, millis) == 0;
}

// Takes one byte from the stream if data is waiting, and then returns false. A read error, such as
// a reset, counts as closed.
bool SeesEof(int fd, int millis) {
  struct pollfd p = {fd, POLLIN, 0};
  if (poll(&p, 1, millis) != 1) return false;
  char c;
  return read(fd, &c, 1) <= 0;
}

const char* WireName(Wire w) { return w == Wire::kTcp ? "Tcp" : "Local"; }

PeerSetup::PeerSetup(Wire w, uint32_t block_requested) : wire(w) {
  TrSettingsDefaults(&settings);
  settings.block_requested = block_requested;
  settings.send_timeout = 2;
  settings.recv_timeout = 2;
  settings.options.linger = 1;  // keep the system's close behaviour
  snprintf(settings.service, sizeof(settings.service), "%s", "qv-test-no-such-service");
  if (w == Wire::kTcp) {
    listener = ListenTcp(&port);
    settings.default_port = port;
    settings.options.force_inet = 1;
    snprintf(settings.host, sizeof(settings.host), "%s", "127.0.0.1");
  } else {
    socket_file = dir.path() + "/srv.sck";
    listener = ListenUnix(socket_file);
    settings.default_port = 1;  // never used: the socket file is
    // One byte more than gethostname may fill, so the name stays terminated even when it is cut.
    char me[65] = {0};
    gethostname(me, 64);
    snprintf(settings.host, sizeof(settings.host), "%s", me);
    snprintf(settings.socket_file, sizeof(settings.socket_file), "%s", socket_file.c_str());
  }
}

// The directory with the socket file is a member, so it is removed after this body has closed the
// listener.
PeerSetup::~PeerSetup() {
  if (listener >= 0) close(listener);
}

uint32_t RawHandshake(int fd, uint32_t answer) {
  Bytes p;
  if (!ReadExact(fd, &p, 4)) return 0xFFFFFFFFu;
  Bytes a;
  Be32(a, answer);
  if (!WriteAll(fd, a)) return 0xFFFFFFFFu;
  return GetBe32(p.data());
}

bool RawReadMessage(int fd, uint32_t blocksize, uint32_t* code, uint32_t* size,
                    Bytes* data) {
  Bytes h;
  if (!ReadExact(fd, &h, 12)) return false;
  *code = GetBe32(h.data());
  *size = GetBe32(h.data() + 8);
  data->clear();
  uint32_t left = *size;
  bool first = true;
  while (left > 0) {
    // The first header was read above to learn the size. A message of 2500 bytes in blocks of 1024
    // reads two more and sends two acknowledgements.
    if (!first) {
      if (!ReadExact(fd, &h, 12) || GetBe32(h.data()) != TRCODE_DATA) return false;
    }
    first = false;
    uint32_t n = left < blocksize ? left : blocksize;
    Bytes block;
    if (!ReadExact(fd, &block, n)) return false;
    data->insert(data->end(), block.begin(), block.end());
    left -= n;
    if (left > 0) {
      Bytes ack;
      Be32(ack, TRACK_CONTINUE);
      if (!WriteAll(fd, ack)) return false;
    }
  }
  return true;
}

bool RawWriteMessage(int fd, uint32_t blocksize, uint32_t code, const Bytes& data) {
  uint32_t size = static_cast<uint32_t>(data.size());
  uint32_t sent = 0;
  bool first = true;
  // The loop runs at least once, so that an empty message still sends its header.
  do {
    uint32_t n = size - sent < blocksize ? size - sent : blocksize;
    Bytes out = first ? Header(code, 0, size) : Header(TRCODE_DATA, 0, 0);
    out.insert(out.end(), data.begin() + sent, data.begin() + sent + n);
    if (!WriteAll(fd, out)) return false;
    sent += n;
    first = false;
    if (sent < size) {
      Bytes ack;
      if (!ReadExact(fd, &ack, 4) || GetBe32(ack.data()) != TRACK_CONTINUE) return false;
    }
  } while (sent < size);
  return true;
}
