// A calserver client on a bare loopback socket, for tests that send what no
// well-behaved client would: lengths past the end of a request, a header
// whose data never comes, more connections than the server takes. It speaks
// just enough of the transport: the block-size handshake, a request whose
// data fits in its first block, and a response read block by block.
#ifndef QV_TESTS_SERVER_RAW_SOCKET_H
#define QV_TESTS_SERVER_RAW_SOCKET_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

class RawSocket {
 public:
  RawSocket() = default;
  ~RawSocket() { Close(); }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;
  RawSocket(RawSocket&& o) noexcept : fd_(o.fd_), block_(o.block_) { o.fd_ = -1; }

  // Connects to the loopback port; true when the socket is connected.
  bool Connect(int port) {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  // Proposes a block size and takes the server's answer; false when the
  // server closed the connection or gave no answer within wait_ms.
  bool Handshake(uint32_t proposal = 16384, int wait_ms = 5000) {
    if (!Send(Be32(proposal))) return false;
    std::string answer;
    if (!Receive(4, &answer, wait_ms)) return false;
    block_ = FromBe32(answer, 0);
    return block_ > 0;
  }
  // Sends a request header announcing size bytes, followed by data (at most
  // one block of it).
  bool SendRequest(uint32_t code, const std::string& data, uint32_t size) {
    return Send(Be32(code) + Be32(0) + Be32(size) + data);
  }
  // Sends a request of size bytes ('x' after the given head) block by block
  // as the transport does, taking the receiver's acknowledgement before
  // each further block, and stops once sent bytes have gone (all of them:
  // the request is whole). False when the connection broke or the
  // receiver sent no acknowledgement within wait_ms.
  bool SendLong(uint32_t code, const std::string& head, uint32_t size, uint32_t sent,
                int wait_ms = 10000) {
    std::string block = head.substr(0, block_);
    block.resize(std::min<uint32_t>(std::min(block_, size), sent), 'x');
    if (!Send(Be32(code) + Be32(0) + Be32(size) + block)) return false;
    uint32_t done = static_cast<uint32_t>(block.size());
    while (done < sent && done < size) {
      std::string ack;
      if (!Receive(4, &ack, wait_ms)) return false;
      uint32_t n = std::min(std::min(block_, size - done), sent - done);
      std::string part = done < head.size() ? head.substr(done, n) : std::string();
      part.resize(n, 'x');
      if (!Send(Be32(3) + Be32(0) + Be32(0) + part)) return false;
      done += n;
    }
    return true;
  }
  // The response to a request already sent: the result code, the bytes
  // after it in *rest; 0xFFFFFFFF when the connection broke or wait_ms
  // passed.
  uint32_t Response(std::string* rest = nullptr, int wait_ms = 10000) {
    std::string header;
    if (!Receive(12, &header, wait_ms)) return 0xFFFFFFFFu;
    uint32_t size = FromBe32(header, 8);
    std::string bytes;
    while (bytes.size() < size) {
      if (!bytes.empty()) {
        // Another block follows: acknowledge, then read its header.
        if (!Send(Be32(3)) || !Receive(12, &header, wait_ms)) return 0xFFFFFFFFu;
      }
      std::string part;
      size_t n = std::min<size_t>(block_, size - bytes.size());
      if (!Receive(n, &part, wait_ms)) return 0xFFFFFFFFu;
      bytes += part;
    }
    if (bytes.size() < 4) return 0xFFFFFFFFu;
    if (rest != nullptr) *rest = bytes.substr(4);
    return FromBe32(bytes, 0);
  }
  // One request whose data fit in a block, and its whole response (as
  // Response gives it).
  uint32_t Request(uint32_t code, const std::string& data, std::string* rest = nullptr,
                   int wait_ms = 10000) {
    if (!SendRequest(code, data, static_cast<uint32_t>(data.size()))) return 0xFFFFFFFFu;
    return Response(rest, wait_ms);
  }
  // True when the peer closed the connection within wait_ms (any bytes
  // that came first are dropped).
  bool ClosedByPeer(int wait_ms) {
    char b[256];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, wait_ms) <= 0) return false;
      ssize_t n = recv(fd_, b, sizeof b, 0);
      if (n <= 0) return true;
    }
  }
  bool Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  bool Receive(size_t n, std::string* out, int wait_ms) {
    out->clear();
    while (out->size() < n) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, wait_ms) <= 0) return false;
      char b[65536];
      ssize_t got = recv(fd_, b, std::min(sizeof b, n - out->size()), 0);
      if (got <= 0) return false;
      out->append(b, static_cast<size_t>(got));
    }
    return true;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  uint32_t block() const { return block_; }

  static std::string Be32(uint32_t v) {
    char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 8), static_cast<char>(v)};
    return std::string(b, 4);
  }
  static uint32_t FromBe32(const std::string& s, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) |
           static_cast<uint8_t>(s[at + 3]);
  }

 private:
  int fd_ = -1;
  uint32_t block_ = 0;
};

// A process's resident memory in kilobytes (VmRSS of /proc), 0 when unknown.
inline long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
  return 0;
}

// The CPU time a process has used, in seconds (user and system, from
// /proc/<pid>/stat).
inline double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close_paren = text.rfind(')');
  if (close_paren == std::string::npos) return 0;
  std::istringstream fields(text.substr(close_paren + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  for (int k = 3; k <= 15 && fields >> f; ++k) {
    if (k == 14) utime = std::stoull(f);
    if (k == 15) stime = std::stoull(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

#endif
