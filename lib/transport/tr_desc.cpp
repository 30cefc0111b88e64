// Descriptor records: create, wrap, connect, listen, accept, read, write.
#include "lib/transport/tr_desc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "lib/base/errlog.h"
#include "lib/transport/tr_logids.h"
#include "lib/transport/tr_sock.h"

namespace {

// Logs and hands back the code, so that a failing check is a single return statement.
uint32_t Fail(uint32_t code, const char* message) {
  WriteErrLog(TR_LOG_SOCKET, code, message);
  return code;
}

// Every type but DESC_ISOCKET yields AF_UNIX, so the type must have been checked before.
int Family(uint32_t type) { return type == DESC_ISOCKET ? AF_INET : AF_UNIX; }

}  // namespace

// Socket-tier codes as descriptor codes.
uint32_t TrnMapSockCode(uint32_t code) {
  switch (code) {
    case SK_EOF: return TD_EOF;
    case SK_READ: return TD_READ;
    case SK_WRITE: return TD_WRITE;
    case SK_SELECT: return TD_SELECT;
    case 0x11405: return TD_SPARE_0F;
    case SK_FD_NOT_RECEIVED: return TD_FD_NOT_RECEIVED;
    case SK_FD_NOT_SENT: return TD_FD_NOT_SENT;
    case SK_NO_MEMORY: return TD_SOCK_NO_MEMORY;
    case SK_WRITE_TIMEOUT: return TD_WRITE_TIMEOUT;
    case SK_READ_TIMEOUT: return TD_READ_TIMEOUT;
    case 0x1140C: return TD_SPARE_14;
    // Codes without a counterpart pass through unchanged, and so does 0, which lets callers wrap a
    // socket call directly and still test for success.
    default: return code;
  }
}

void TrnSockOptDefaults(TRN_SOCKOPT* o) {
  if (o == nullptr) return;
  memset(o, 0, sizeof(*o));
  // The limit matters where a buffer size is left at 0: TrSysClientOpen then asks for block plus
  // header, and a block of 32768 is cut to 32767.
  o->maxbuf = 32767;
  o->minbuf = 512;
}

// The 0 for an unknown type doubles as the type check in connect, bind and address query.
uint32_t TrnAddrSize(uint32_t type) {
  if (type == DESC_ISOCKET) return sizeof(struct sockaddr_in);
  if (type == DESC_USOCKET) return sizeof(struct sockaddr_un);
  return 0;
}

uint32_t TrnAllocDescriptor(TRN_DESC** d) {
  TRN_DESC* n = static_cast<TRN_DESC*>(calloc(1, sizeof(TRN_DESC)));
  // Both failures share one path: free accepts null, and a record allocated for a null d is
  // released here.
  if (n == nullptr || d == nullptr) {
    free(n);
    return Fail(TD_NO_MEMORY, "TrnAllocDescriptor: can't allocate a new trn descriptor");
  }
  // calloc leaves 0, which is a valid file descriptor; without -1, TrnDescReset on a record with
  // no socket would close descriptor 0.
  n->sock = -1;
  *d = n;
  return 0;
}

// Frees the record only. An open socket must be closed first, which TrnDescDestroy does.
void TrnUnAllocDescriptor(TRN_DESC* d) { free(d); }

// On success the record owns the socket and TrnDescDestroy will close it; on failure the caller
// still owns it and must close it. A socket of -1 is accepted and gives a record to be filled in
// later, as TrnDescCreate does.
uint32_t TrnDescFromFileDescriptor(TRN_DESC** d, uint32_t type, int socket) {
  if (d == nullptr) return Fail(TD_INVALID, "TrnDescFromFileDescriptor: invalid descriptor");
  *d = nullptr;
  if (type != DESC_ISOCKET && type != DESC_USOCKET)
    return Fail(TD_CREATE, "TrnDescFromFileDescriptor: invalid type of descriptor");
  uint32_t rc = TrnAllocDescriptor(d);
  if (rc != 0) return rc;
  (*d)->type = type;
  (*d)->sock = socket;
  (*d)->creator_pid = static_cast<int32_t>(getpid());
  (*d)->parent_pid = static_cast<int32_t>(getppid());
  return 0;
}

uint32_t TrnDescCreate(TRN_DESC** d, uint32_t type, const void* address,
                       const TRN_SOCKOPT* options) {
  // This call also rejects unknown types, which Family below would take for AF_UNIX.
  uint32_t rc = TrnDescFromFileDescriptor(d, type, -1);
  if (rc != 0) return rc;
  TRN_DESC* n = *d;
  // Close-on-exec: child programs (printer, mail, browser) must not inherit
  // the connection to the server.
  n->sock = socket(Family(type), SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (n->sock < 0) {
    TrnUnAllocDescriptor(n);
    *d = nullptr;
    return Fail(TD_CREATE, "TrnDescCreate: can't create the socket");
  }
  // The address must hold at least the number of bytes that TrnAddrSize gives for the type.
  if (address != nullptr) memcpy(&n->addr, address, TrnAddrSize(type));
  // Written for both types through the in member, which relies on the two address forms sharing
  // their family field. The family is thus right even when no address was given.
  n->addr.in.sin_family = static_cast<sa_family_t>(Family(type));
  // The options are only noted in the record; TrnDescSetOpt is what applies them to the socket.
  if (options != nullptr) n->opt = *options;
  return 0;
}

// Closes the socket but keeps the record. Setting sock to -1 makes a second call harmless, since
// the number may by then belong to another open file.
uint32_t TrnDescReset(TRN_DESC** d) {
  if (d == nullptr || *d == nullptr) return Fail(TD_INVALID, "TrnDescReset: invalid descriptor");
  if ((*d)->sock >= 0) {
    close((*d)->sock);
    (*d)->sock = -1;
  }
  return 0;
}

// Only the pointer passed in is nulled; any other copy of it dangles afterwards. TrSysClientClose
// therefore takes its copy from the handle and destroys the descriptor after CloseTr.
uint32_t TrnDescDestroy(TRN_DESC** d) {
  if (d == nullptr || *d == nullptr) return Fail(TD_INVALID, "TrnDescDestroy: invalid descriptor");
  TrnDescReset(d);
  TrnUnAllocDescriptor(*d);
  *d = nullptr;
  return 0;
}

uint32_t TrnDescSetOpt(TRN_DESC* d, const TRN_SOCKOPT* options) {
  if (d == nullptr) return Fail(TD_INVALID, "TrnDescSetOpt: invalid descriptor");
  if (options == nullptr) return Fail(TD_BAD_OPTION, "TrnDescSetOpt: invalid option");
  // Stored before they are applied, so the record shows the requested options even when
  // SetSocketOpt fails.
  d->opt = *options;
  return SetSocketOpt(nullptr, d, d->type == DESC_ISOCKET ? 2 : 1, d->sock, options);
}

uint32_t TrnDescSetLingerOn(TRN_DESC* d) {
  if (d == nullptr) return Fail(TD_INVALID, "TrnDescSetLingerOn: invalid descriptor");
  if (d->type != DESC_ISOCKET) return 0;
  // Linger switched on with a time of 0 makes close drop unsent data and reset the TCP connection
  // instead of ending it in the normal way. Local sockets are left alone and count as success.
  struct linger l = {1, 0};
  if (setsockopt(d->sock, SOL_SOCKET, SO_LINGER, &l, sizeof(l)) != 0) {
    WriteErrLog(TR_LOG_NET, 0x1130C, "TrnDescSetLingerOn: TrnDescSetLingerOn fail(AF_INET)");
    return 0x1130C;
  }
  return 0;
}

uint32_t TrnDescIsLocal(const TRN_DESC* d) {
  return (d != nullptr && d->type == DESC_USOCKET) ? 1 : 0;
}

// The number is only lent: the record keeps it and will still close it, so the caller must not.
uint32_t TrnDescAsFileDescriptor(const TRN_DESC* d, int* fd) {
  if (d == nullptr) return Fail(TD_INVALID, "TrnDescAsFileDescriptor: invalid descriptor");
  if (d->type != DESC_ISOCKET && d->type != DESC_USOCKET)
    return Fail(TD_BAD_TYPE, "TrnDescAsFileDescriptor: invalid type of descriptor");
  if (fd) *fd = d->sock;
  return 0;
}

namespace {

// Each block goes out in one write; Nagle's wait would only delay the small
// acknowledgements and headers.
void NoDelay(const TRN_DESC* d) {
  if (d->type != DESC_ISOCKET || d->sock < 0) return;
  int on = 1;
  // The result is ignored because a failure costs only speed, not correctness.
  setsockopt(d->sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

uint32_t TrnDescConnect(TRN_DESC* d, const void* address) {
  if (d == nullptr) return Fail(TD_INVALID, "TrnDescConnect: invalid descriptor");
  if (address == nullptr) return Fail(TD_INVALID, "TrnDescConnect: invalid address");
  uint32_t size = TrnAddrSize(d->type);
  if (size == 0) return Fail(TD_BAD_TYPE, "TrnDescConnect: invalid type of descriptor");
  memcpy(&d->addr, address, size);
  int rc;
  do {
    rc = connect(d->sock, reinterpret_cast<const struct sockaddr*>(&d->addr), size);
  } while (rc != 0 && errno == EINTR);
  // Returned without a log line, unlike the other failures here, since OpenClientSocket may try
  // again. errno is left as connect set it, and the caller reads it right after the return.
  if (rc != 0) {
    d->peer_pid = 0;
    return TD_CONNECT;
  }
  NoDelay(d);
  // The kernel reports a peer process only for local sockets. When the query fails, the connect
  // still succeeds and peer_pid keeps its earlier value.
  if (d->type == DESC_USOCKET) {
    struct ucred cred;
    socklen_t len = sizeof(cred);
    if (getsockopt(d->sock, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0)
      d->peer_pid = cred.pid;
  }
  return 0;
}

uint32_t TrnDescBindAndListen(TRN_DESC* d) {
  if (d == nullptr) return Fail(TD_INVALID, "TrnDescBindAndListen: invalid descriptor");
  uint32_t size = TrnAddrSize(d->type);
  if (size == 0) return Fail(TD_BAD_TYPE, "TrnDescBindAndListen: invalid type of descriptor");
  // Binds to the address stored in the record, so it has to be filled in beforehand, as by
  // TrnDescCreate. A failure leaves the socket open for the owner to destroy.
  if (bind(d->sock, reinterpret_cast<const struct sockaddr*>(&d->addr), size) != 0)
    return Fail(TD_BIND, "TrnDescBindAndListen: bind");
  if (listen(d->sock, 128) != 0) return Fail(TD_LISTEN, "TrnDescBindAndListen: listen");
  // Set only once both bind and listen have succeeded.
  d->listening = 1;
  return 0;
}

uint32_t TrnDescAccept(TRN_DESC** nd, TRN_DESC* l) {
  if (nd == nullptr || l == nullptr) return Fail(TD_INVALID, "TrnDescAccept: invalid descriptor");
  *nd = nullptr;
  TRN_ADDR peer;
  memset(&peer, 0, sizeof(peer));
  socklen_t len = sizeof(peer);
  int s;
  do {
    // The close-on-exec flag is not inherited from the listening socket, so it is asked for again
    // with each accepted one.
    s = accept4(l->sock, reinterpret_cast<struct sockaddr*>(&peer), &len, SOCK_CLOEXEC);
  } while (s < 0 && errno == EINTR);
  if (s < 0) return Fail(TD_ACCEPT, "TrnDescAccept: accept");
  uint32_t rc = TrnDescFromFileDescriptor(nd, l->type, s);
  // No record owns the new socket at this point, so it must be closed by hand or it would leak.
  if (rc != 0) {
    close(s);
    return rc;
  }
  (*nd)->addr = peer;
  (*nd)->opt = l->opt;
  NoDelay(*nd);
  // The listener's type decides, as the accepted socket is of the same family. A failed query
  // leaves peer_pid at the 0 it was allocated with.
  if (l->type == DESC_USOCKET) {
    struct ucred cred;
    socklen_t cl = sizeof(cred);
    if (getsockopt(s, SOL_SOCKET, SO_PEERCRED, &cred, &cl) == 0) (*nd)->peer_pid = cred.pid;
  }
  return 0;
}

// Asks the kernel for the socket's own address, not the peer's, so a port chosen by the system
// after binding to port 0 shows up here. The caller's buffer must have room for the address size
// of the type.
uint32_t TrnDescReqAddr(void* address, const TRN_DESC* d) {
  if (d == nullptr || address == nullptr) return Fail(TD_INVALID, "TrnDescReqAddr: invalid descriptor");
  uint32_t size = TrnAddrSize(d->type);
  if (size == 0) return Fail(TD_BAD_TYPE, "TrnDescReqAddr: invalid type of descriptor");
  TRN_ADDR a;
  // A local address may come back shorter than its structure; the zeroed buffer keeps the rest of
  // the copied bytes defined.
  memset(&a, 0, sizeof(a));
  socklen_t len = sizeof(a);
  if (getsockname(d->sock, reinterpret_cast<struct sockaddr*>(&a), &len) != 0)
    return Fail(TD_INVALID, "TrnDescReqAddr: invalid descriptor");
  memcpy(address, &a, size);
  return 0;
}

uint32_t TrnDescPair(uint32_t type, uint32_t style, TRN_DESC* pair[2]) {
  if (pair == nullptr) return Fail(TD_PAIR, "TrnDescPair: invalid family type");
  pair[0] = pair[1] = nullptr;
  if (type == DESC_ISOCKET) return Fail(TD_PAIR, "TrnDescPair: inet pair not supported");
  if (type != DESC_USOCKET) return Fail(TD_PAIR, "TrnDescPair: invalid family type");
  // Style 1 makes a stream pair and style 2 a datagram pair.
  if (style != 1 && style != 2) return Fail(TD_PAIR, "TrnDescPair: invalid family type");
  int fds[2];
  int kind = (style == 1 ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC;
  if (socketpair(AF_UNIX, kind, 0, fds) != 0) return Fail(TD_PAIR, "TrnDescPair: socketpair");
  uint32_t rc = TrnDescFromFileDescriptor(&pair[0], type, fds[0]);
  if (rc == 0) rc = TrnDescFromFileDescriptor(&pair[1], type, fds[1]);
  // If the second record failed, the first already owns fds[0], and destroying it closes that
  // socket; if the first failed, fds[0] is closed directly. fds[1] has no owner in either case.
  // Neither pointer is left set.
  if (rc != 0) {
    if (pair[0]) TrnDescDestroy(&pair[0]);
    else close(fds[0]);
    close(fds[1]);
    return rc;
  }
  pair[0]->addr.un.sun_family = AF_UNIX;
  pair[1]->addr.un.sun_family = AF_UNIX;
  return 0;
}

uint32_t TrnDescRead(TRN_DESC* d, void* buffer, uint32_t* count, uint32_t seconds,
                     uint32_t microseconds) {
  if (d == nullptr) {
    if (count) *count = 0;
    return Fail(TD_INVALID, "TrnDescRead: invalid descriptor");
  }
  uint32_t rc = TrnMapSockCode(SocketRead(d->sock, buffer, count, seconds, microseconds));
  // End of file and timeout are ordinary outcomes that the caller has to handle, so they are
  // returned without a log line.
  if (rc != 0 && rc != TD_EOF && rc != TD_READ_TIMEOUT)
    WriteErrLog(TR_LOG_SOCKET, rc, "TrnDescRead: SocketRead");
  return rc;
}

uint32_t TrnDescWrite(TRN_DESC* d, const void* buffer, uint32_t* count,
                      uint32_t seconds, uint32_t microseconds) {
  if (d == nullptr) {
    if (count) *count = 0;
    return Fail(TD_INVALID, "TrnDescWrite: invalid descriptor");
  }
  uint32_t rc = TrnMapSockCode(SocketWrite(d->sock, buffer, count, seconds, microseconds));
  // Only a timeout goes unlogged when writing.
  if (rc != 0 && rc != TD_WRITE_TIMEOUT) WriteErrLog(TR_LOG_SOCKET, rc, "TrnDescWrite: SocketWrite");
  return rc;
}

// Waits on up to three lists with poll and shrinks each one in place to its ready descriptors. The
// lists are therefore used up by the call and must be filled again before the next one. Null lists
// are skipped.
uint32_t TrnDescSelect(uint32_t* ready_count, TRN_DESCLIST* r1, TRN_DESCLIST* w,
                       TRN_DESCLIST* r2, const struct timeval* timeout) {
  if (ready_count) *ready_count = 0;
  TRN_DESCLIST* lists[3] = {r1, w, r2};
  short events[3] = {POLLIN, POLLOUT, POLLIN};
  uint32_t total = 0;
  for (TRN_DESCLIST* l : lists)
    if (l != nullptr) {
      if (l->count > TRN_SELECT_MAX) l->count = TRN_SELECT_MAX;
      total += l->count;
    }
  // calloc of 0 elements may return null, which would look like a lack of memory, so at least one
  // slot is requested.
  struct pollfd* p = static_cast<struct pollfd*>(calloc(total ? total : 1, sizeof(struct pollfd)));
  if (p == nullptr) return Fail(TD_SELECT, "TrnDescSelect: select fail");
  uint32_t k = 0;
  for (int i = 0; i < 3; ++i) {
    if (lists[i] == nullptr) continue;
    for (uint32_t j = 0; j < lists[i]->count; ++j) {
      TRN_DESC* d = lists[i]->desc[j];
      // poll ignores negative descriptors, so a null entry or a closed socket still takes its slot
      // but is never ready. This keeps slots and list positions in step.
      p[k].fd = d ? d->sock : -1;
      p[k].events = events[i];
      ++k;
    }
  }
  // A null timeout stays at -1, which waits without limit. Microseconds are rounded up: 2 s and
  // 500 us give 2001 ms, and 1 us gives 1 ms instead of a poll that does not wait.
  int millis = -1;
  if (timeout != nullptr)
    millis = static_cast<int>(timeout->tv_sec * 1000 + (timeout->tv_usec + 999) / 1000);
  int n;
  do {
    n = poll(p, total, millis);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    free(p);
    return Fail(TD_SELECT, "TrnDescSelect: select fail");
  }
  // The second walk must visit the lists in the same order as the first, with k advancing for null
  // entries too, so that p[k] belongs to the descriptor at hand.
  k = 0;
  uint32_t ready = 0;
  for (int i = 0; i < 3; ++i) {
    if (lists[i] == nullptr) continue;
    uint32_t kept = 0;
    uint32_t count = lists[i]->count;
    for (uint32_t j = 0; j < count; ++j, ++k) {
      TRN_DESC* d = lists[i]->desc[j];
      // Hang-up and error count as ready in every list, so the caller's next read or write meets
      // the condition instead of waiting on.
      if (d != nullptr && (p[k].revents & (events[i] | POLLHUP | POLLERR)) != 0) {
        // The mark is set here but not cleared for descriptors that were not ready.
        d->ready = 1;
        // kept never exceeds j, so no unread entry is overwritten. With a and c ready, the list a
        // b c becomes a c with a count of 2.
        lists[i]->desc[kept++] = d;
      }
    }
    lists[i]->count = kept;
    // A descriptor that is ready in two lists counts twice.
    ready += kept;
  }
  free(p);
  if (ready_count) *ready_count = ready;
  return 0;
}

uint32_t fd_DescSend(TRN_DESC* peer, int descriptor, uint8_t type, uint32_t seconds,
                     uint32_t microseconds) {
  if (peer == nullptr) return Fail(TD_INVALID, "fd_DescSend: invalid descriptor");
  // The code is translated but not logged at this level, unlike in TrnDescWrite.
  return TrnMapSockCode(fd_SocketSend(peer->sock, descriptor, type, seconds, microseconds));
}

// Counterpart of fd_DescSend, with the same translation of codes; only the null peer is logged
// here.
uint32_t fd_DescRecv(TRN_DESC* peer, int* descriptor, uint8_t* type, uint32_t seconds,
                     uint32_t microseconds) {
  if (peer == nullptr) return Fail(TD_INVALID, "fd_DescRecv: invalid descriptor");
  return TrnMapSockCode(fd_SocketRecv(peer->sock, descriptor, type, seconds, microseconds));
}
