// Passing one open descriptor with a type byte over a local socket.
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include "lib/base/errlog.h"
#include "lib/transport/tr_logids.h"
#include "lib/transport/tr_sock.h"

namespace {

// Passes one descriptor and a type byte between processes, with the receiver setting the pace.
// fd_SocketRecv first writes a single go byte, and fd_SocketSend waits for it before sending the
// type byte with the descriptor attached as control data. The descriptor is thus sent only once
// the receiver has reached this step; a plain read taking that byte would lose it. Both sides must
// therefore call their half at the same point in the stream.
uint32_t Fail(uint32_t code, const char* message) {
  WriteErrLog(TR_LOG_SOCKET, code, message);
  return code;
}

// Waits for the socket; 0 ready, else the time-out or failure code.
uint32_t Wait(int socket, short events, uint32_t seconds, uint32_t microseconds,
              uint32_t timeout_code) {
  // Both parts zero means wait without limit. Microseconds round up, so 2 s and 1 us give 2001 ms,
  // and 1 us alone gives 1 ms instead of a poll that returns at once.
  int millis = (seconds == 0 && microseconds == 0)
                   ? -1
                   : static_cast<int>(seconds * 1000u + (microseconds + 999u) / 1000u);
  for (;;) {
    struct pollfd p = {socket, events, 0};
    int n = poll(&p, 1, millis);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SK_SELECT;
    return n == 0 ? timeout_code : 0;
  }
}

// Descriptors from a peer we trust: root or our own user.
bool PeerAccepted(int socket) {
  struct ucred cred;
  socklen_t len = sizeof(cred);
  // On a local socket the kernel supplies these credentials, so they do not depend on anything the
  // peer writes.
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == 0 || cred.uid == geteuid();
}

}  // namespace

uint32_t fd_SocketSend(int socket, int descriptor, uint8_t type, uint32_t seconds,
                       uint32_t microseconds) {
  uint8_t go = 0;
  uint32_t n = 1;
  uint32_t rc = SocketRead(socket, &go, &n, seconds, microseconds);
  // The peer closed before asking for the descriptor, so this is reported as not sent and not as
  // end of file.
  if (rc == SK_EOF) return Fail(SK_FD_NOT_SENT, "fd_SocketSend: EOF returned by SocketRead");
  if (rc != 0) return Fail(rc, "fd_SocketSend: SocketRead");
  rc = Wait(socket, POLLOUT, seconds, microseconds, SK_WRITE_TIMEOUT);
  if (rc == SK_SELECT) return Fail(rc, "fd_SocketSend: select");
  if (rc != 0) return rc;

  struct iovec iov;
  iov.iov_base = &type;
  iov.iov_len = 1;
  struct msghdr msg;
  memset(&msg, 0, sizeof(msg));
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  // Type 0 sends the bare byte without control data, and the descriptor argument is ignored.
  if (type != 0) {
    memset(control, 0, sizeof(control));
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    struct cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    memcpy(CMSG_DATA(c), &descriptor, sizeof(int));
  }
  ssize_t sent;
  do {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
    // process.
    sent = sendmsg(socket, &msg, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent != 1) return Fail(SK_FD_NOT_SENT, "fd_SocketSend: fd not sent");
  return 0;
}

uint32_t fd_SocketRecv(int socket, int* descriptor, uint8_t* type,
                       uint32_t seconds, uint32_t microseconds) {
  if (descriptor) *descriptor = -1;
  uint8_t go = 0;
  uint32_t n = 1;
  uint32_t rc = SocketWrite(socket, &go, &n, seconds, microseconds);
  if (rc != 0) {
    if (rc != SK_WRITE_TIMEOUT) WriteErrLog(TR_LOG_SOCKET, rc, "fd_SocketRecv: SocketWrite");
    return rc;
  }
  rc = Wait(socket, POLLIN, seconds, microseconds, SK_READ_TIMEOUT);
  if (rc == SK_SELECT) return Fail(rc, "fd_SocketRecv: select");
  if (rc != 0) return rc;

  uint8_t t = 0;
  struct iovec iov;
  iov.iov_base = &t;
  iov.iov_len = 1;
  // Room for more than one descriptor, so that extras can be seen and closed.
  alignas(struct cmsghdr) char control[CMSG_SPACE(8 * sizeof(int))];
  struct msghdr msg;
  memset(&msg, 0, sizeof(msg));
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof(control);
  ssize_t got;
  do {
    // Sets close-on-exec as the descriptors arrive, leaving no gap in which another thread's fork
    // and exec could inherit them.
    got = recvmsg(socket, &msg, MSG_CMSG_CLOEXEC);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return SK_EOF;
  if (got < 0) return Fail(SK_READ, "fd_SocketRecv: recvmsg");

  int fds[8];
  int nfds = 0;
  for (struct cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // The header length is taken off before dividing: on 64-bit Linux one descriptor gives (20 -
    // 16) / 4 = 1.
    size_t k = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < k && nfds < 8; ++i)
      memcpy(&fds[nfds++], CMSG_DATA(c) + i * sizeof(int), sizeof(int));
  }
  auto close_all = [&]() {
    for (int i = 0; i < nfds; ++i) close(fds[i]);
  };
  if (type) *type = t;
  // Type 0 announces no descriptor, so any that came along are closed and the call fails.
  if (t == 0) {
    close_all();
    if (nfds != 0) return Fail(SK_FD_NOT_RECEIVED, "fd_SocketRecv: fd not received");
    return 0;
  }
  // Exactly one descriptor must have arrived. MSG_CTRUNC means the control data did not fit, so
  // the list may be incomplete. Received descriptors are already open in this process and would
  // leak if not closed on each failing path.
  if (nfds != 1 || (msg.msg_flags & MSG_CTRUNC) != 0) {
    close_all();
    return Fail(SK_FD_NOT_RECEIVED, "fd_SocketRecv: fd not received");
  }
  if (!PeerAccepted(socket)) {
    close_all();
    return Fail(SK_FD_NOT_RECEIVED, "fd_SocketRecv: peer not accepted");
  }
  if (descriptor) {
    *descriptor = fds[0];
  } else {
    // A caller that passes null does not want the descriptor, so it is closed here.
    close(fds[0]);
  }
  return 0;
}
