// Checking and applying the socket-option words.
#include <sys/socket.h>

#include "lib/base/errlog.h"
#include "lib/transport/tr_desc.h"
#include "lib/transport/tr_logids.h"
#include "lib/transport/tr_names.h"

namespace {

// Logs and hands the code back, so a failed check is a single return.
uint32_t Fail(uint32_t code, const char* message) {
  WriteErrLog(TR_LOG_NET, code, message);
  return code;
}

bool Set(int socket, int option, const void* value, socklen_t size) {
  return setsockopt(socket, SOL_SOCKET, option, value, size) == 0;
}

}  // namespace

// Checks and setsockopt calls alternate, so a failure leaves the options before it already
// applied: a bad rcvbuf returns after SO_SNDBUF was set. For a kind other than 2 only the buffer
// limits are checked and the socket is not touched.
uint32_t SetSocketOpt(void* ignored, TRN_DESC* descriptor, uint32_t kind, int socket,
                      const TRN_SOCKOPT* o) {
  (void)ignored;
  (void)descriptor;
  if (o == nullptr) return Fail(TD_BAD_OPTION, "SetSocketOpt: invalid option");
  if (o->maxbuf < o->minbuf) return Fail(NET_MINBUF_MAXBUF, "SetSocketOpt: minbuf > maxbuf");
  bool inet = (kind == 2);
  if (inet) {
    if (o->linger > 1) return Fail(NET_BAD_LINGER, "SetSocketOpt: bad LINGER parameter");
    // Linger on with zero seconds makes close drop unsent data and reset a TCP connection. The
    // value 1 leaves the socket's setting alone.
    if (o->linger == 0) {
      struct linger l = {1, 0};
      if (!Set(socket, SO_LINGER, &l, sizeof(l)))
        return Fail(NET_SETSOCKOPT, "SetSocketOpt: setsockopt(SO_LINGER)");
    }
    if (o->keepalive > 1) return Fail(NET_BAD_KEEPALIVE, "SetSocketOpt: bad KEEPALIVE parameter");
    // Zero does not switch the option off; it leaves the socket as it is.
    if (o->keepalive == 1) {
      int on = 1;
      if (!Set(socket, SO_KEEPALIVE, &on, sizeof(on)))
        return Fail(NET_SETSOCKOPT, "SetSocketOpt: setsockopt(SO_KEEPALIVE)");
    }
    if (o->reuseaddr > 1) return Fail(NET_BAD_REUSEADDR, "SetSocketOpt: bad REUSEADDR parameter");
    // This affects only a later bind, so it has to be set before one.
    if (o->reuseaddr == 1) {
      int on = 1;
      if (!Set(socket, SO_REUSEADDR, &on, sizeof(on)))
        return Fail(NET_SETSOCKOPT, "SetSocketOpt: setsockopt(SO_REUSEADDR)");
    }
  }
  // Zero keeps the system's size and skips the check; both limits are inclusive. With minbuf 4096
  // and maxbuf 65536, 4096 passes and 2048 fails.
  if (o->sndbuf != 0 && (o->sndbuf < o->minbuf || o->sndbuf > o->maxbuf))
    return Fail(NET_BAD_BUFSIZE, "SetSocketOpt: bad SNDBUF parameter");
  if (inet && o->sndbuf != 0) {
    int v = static_cast<int>(o->sndbuf);
    if (!Set(socket, SO_SNDBUF, &v, sizeof(v)))
      return Fail(NET_SETSOCKOPT, "SetSocketOpt: setsockopt(SO_SNDBUF)");
  }
  if (o->rcvbuf != 0 && (o->rcvbuf < o->minbuf || o->rcvbuf > o->maxbuf))
    return Fail(NET_BAD_BUFSIZE, "SetSocketOpt: bad RCVBUF parameter");
  if (inet && o->rcvbuf != 0) {
    int v = static_cast<int>(o->rcvbuf);
    if (!Set(socket, SO_RCVBUF, &v, sizeof(v)))
      return Fail(NET_SETSOCKOPT, "SetSocketOpt: setsockopt(SO_RCVBUF)");
  }
  return 0;
}
