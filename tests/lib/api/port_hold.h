// Keeps a stopped server's loopback port dead for as long as a test needs it.
//
// Once a server has ended, its port is free: while the test programs run in
// parallel, any other server asking for a free port may be given it, and a
// client of the stopped one would then reach (and sign on to) a stranger,
// as every test server starts from the same sample data. A released port is
// no identity. A PortHold binds a socket to the port and never listens on
// it: a connection to the port is refused at once, and the kernel's pick of
// a free port (port 0, as every test server asks) never gives it away.
//
// The hold binds without SO_REUSEADDR, so that no socket can be bound to the
// port by name either. That bind is refused while connections the server
// closed first wait out their TIME_WAIT on the port; then the port is held
// with SO_REUSEADDR, which the pick of a free port still keeps away from.
#ifndef QV_TESTS_LIB_API_PORT_HOLD_H
#define QV_TESTS_LIB_API_PORT_HOLD_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class PortHold {
 public:
  PortHold() = default;
  ~PortHold() { Release(); }
  PortHold(const PortHold&) = delete;
  PortHold& operator=(const PortHold&) = delete;

  // Holds TCP port `port` of 127.0.0.1 (any held before is released first);
  // false when it could not be bound, i.e. something else has it already.
  bool Hold(int port) {
    Release();
    if (port <= 0 || port > 65535) return false;
    for (int reuse = 0; reuse <= 1 && fd_ < 0; ++reuse) {
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return false;
      if (reuse) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        fd_ = fd;
        port_ = port;
      } else {
        close(fd);
      }
    }
    return fd_ >= 0;
  }

  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    port_ = 0;
  }

  bool held() const { return fd_ >= 0; }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

#endif
