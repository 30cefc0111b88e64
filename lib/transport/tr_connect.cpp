// The client's connect: local socket file or TCP, options, retries.
#include "lib/transport/tr_connect.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/errlog.h"
#include "lib/transport/tr_logids.h"
#include "lib/transport/tr_names.h"

namespace {

// Set back to 0 by each OpenClientSocket call, so it stays 0 when the call fails before its first
// connect.
uint32_t g_attempts = 0;
int g_first_errno = 0;  // errno of the first failed attempt

constexpr size_t kMaxSocketFile = 92;  // the path must be shorter than this

uint32_t Fail(uint32_t code, const char* message) {
  WriteErrLog(TR_LOG_NET, code, message);
  return code;
}

const char* OrNotSpecified(const char* v) {
  return (v != nullptr && v[0] != '\0') ? v : "not specified";
}

// The socket file must be a socket (not a link to one) in a directory that
// others cannot write, unless the directory is sticky: otherwise anyone
// could put a server of their own in its place.
uint32_t CheckSocketFile(const char* path) {
  // lstat looks at the path itself, so a symbolic link fails the socket test even when it points
  // to a socket.
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISSOCK(st.st_mode))
    return Fail(NET_CONNECT, "OpenClientSocket: socket file is not a socket");
  // Cuts the path down to its directory: "/run/qv/s" gives "/run/qv", "/s" gives "/", and a bare
  // "s" gives ".".
  std::string dir(path);
  size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos) dir = ".";
  else if (slash == 0) dir = "/";
  else dir.resize(slash);
  if (stat(dir.c_str(), &st) != 0 ||
      ((st.st_mode & S_IWOTH) != 0 && (st.st_mode & S_ISVTX) == 0))
    return Fail(NET_CONNECT, "OpenClientSocket: socket directory writable by others");
  return 0;
}

// The local peer must run as root, as this user, or as the server account.
uint32_t CheckPeer(int socket, int64_t server_uid) {
  struct ucred cred;
  socklen_t len = sizeof(cred);
  // A failed getsockopt falls through to the refusal. The uid is compared as a 64-bit value after
  // the sign test, so a server_uid of -1 matches no account.
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
      (cred.uid == 0 || cred.uid == getuid() ||
       (server_uid >= 0 && static_cast<int64_t>(cred.uid) == server_uid)))
    return 0;
  return Fail(NET_CONNECT, "OpenClientSocket: peer not accepted");
}

uint32_t Connect(TRN_DESC** d, const char* service, uint32_t default_port,
                 const char* host, const char* socket_file, uint32_t retry,
                 const TRN_SOCKOPT* options, int64_t server_uid, uint32_t* kind) {
  uint32_t rc = TrnClientSignalsInstall();
  if (rc != 0) return rc;

  // Kept in network byte order: it is compared with the resolver's address bytes and stored in
  // s_addr without conversion.
  uint32_t server = 0;
  rc = bk_gethostinetaddr(host, &server);
  if (rc != 0) return Fail(rc, "OpenClientSocket: bk_gethostinetaddr");
  uint16_t port = 0;
  rc = bk_getservport(service, default_port, &port);
  if (rc != 0) return Fail(rc, "OpenClientSocket: bk_getservport");

  bool local = false;
  // With force_inet set, this machine's own name is never looked up, so a failing look-up of it
  // cannot stop the connect.
  if (options == nullptr || options->force_inet == 0) {
    char me[65];
    // gethostname may leave a cut-off name unterminated; the zeroed 65th byte, beyond the 64 it is
    // given, ends the string.
    memset(me, 0, sizeof(me));
    if (gethostname(me, 64) != 0) return Fail(NET_NO_HOST, "OpenClientSocket: gethostname");
    struct hostent* h = bk_gethostbyname(me);
    if (h == nullptr) return Fail(NET_HOST_LOOKUP, "OpenClientSocket: bk_gethostbyname (2)");
    local = memcmp(h->h_addr_list[0], &server, 4) == 0;
  }

  TRN_ADDR addr;
  memset(&addr, 0, sizeof(addr));
  if (local) {
    if (socket_file == nullptr || socket_file[0] == '\0')
      return Fail(NET_SOCKET_FILE, "OpenClientSocket: no socket file specified");
    if (strlen(socket_file) >= kMaxSocketFile)
      return Fail(NET_SOCKET_FILE, "OpenClientSocket: socket file name too long");
    addr.un.sun_family = AF_UNIX;
    // The length check above limits the path to 91 characters, so with its terminator it fits
    // sun_path.
    memcpy(addr.un.sun_path, socket_file, strlen(socket_file) + 1);
    rc = CheckSocketFile(socket_file);
    if (rc != 0) return rc;
  } else {
    addr.in.sin_family = AF_INET;
    addr.in.sin_port = port;
    addr.in.sin_addr.s_addr = server;
  }

  uint32_t type = local ? DESC_USOCKET : DESC_ISOCKET;
  // A retry of 3 gives 4 attempts and 50 gives 11; the local socket gets one. Limiting retry
  // before adding 1 also keeps the largest value from wrapping to 0, so the loop runs at least
  // once.
  uint32_t attempts = local ? 1 : (retry < 10 ? retry : 10) + 1;
  int first_errno = 0;
  for (uint32_t i = 0; i < attempts; ++i) {
    // A socket whose connect failed is in an unspecified state: every
    // attempt gets a new one.
    rc = TrnDescCreate(d, type, &addr, options);
    if (rc != 0)
      return Fail(rc, local ? "OpenClientSocket: TrnDescCreate(DESC_USOCKET)"
                            : "OpenClientSocket: TrnDescCreate(DESC_ISOCKET)");
    if (options != nullptr) {
      // Options go on before the connect, on each new socket. A failure here ends the whole call
      // and is not retried.
      rc = TrnDescSetOpt(*d, options);
      if (rc != 0) {
        TrnDescDestroy(d);
        return Fail(rc, "OpenClientSocket: TrnSetDescOpt");
      }
    }
    ++g_attempts;
    rc = TrnDescConnect(*d, &addr);
    if (rc == 0) break;
    // errno is read before TrnDescDestroy, whose close may change it. Later failures do not
    // replace the first value.
    if (first_errno == 0) first_errno = g_first_errno = errno;
    TrnDescDestroy(d);
  }
  // Reached with a nonzero rc only when every attempt failed, and by then each socket has been
  // destroyed and *d is null.
  if (rc != 0) {
    errno = first_errno;
    return Fail(NET_CONNECT, local ? "OpenClientSocket: connect(AF_UNIX)"
                                   : "OpenClientSocket: connect(AF_INET)");
  }
  if (local) {
    // The credentials belong to the connected socket, so this check has to follow the connect. TCP
    // peers carry none and are not checked.
    rc = CheckPeer((*d)->sock, server_uid);
    if (rc != 0) {
      TrnDescDestroy(d);
      return rc;
    }
  }
  *kind = local ? TRN_KIND_LOCAL : TRN_KIND_INTERNET;
  return 0;
}

}  // namespace

uint32_t OpenClientSocket(TRN_DESC** d, const char* service, uint32_t default_port,
                          const char* host, const char* socket_file, uint32_t retry,
                          const TRN_SOCKOPT* options, int64_t server_uid,
                          uint32_t* kind) {
  g_attempts = 0;
  g_first_errno = 0;
  uint32_t k = TRN_KIND_NONE;
  // Connect works on this local pointer, so the caller's *d receives either a connected descriptor
  // or null, never one in between.
  TRN_DESC* made = nullptr;
  uint32_t rc = d == nullptr ? TD_INVALID
                             : Connect(&made, service, default_port, host, socket_file,
                                       retry, options, server_uid, &k);
  if (kind) *kind = rc == 0 ? k : TRN_KIND_NONE;
  if (rc != 0) {
    if (made != nullptr) TrnDescDestroy(&made);
    if (d) *d = nullptr;
    // Logging may change errno, so it is kept aside. The first connect failure takes precedence;
    // the saved value serves failures outside the connect, such as a refused peer.
    int saved = errno;
    WriteErrLogF(TR_LOG_NET, "OpenClientSocket: host = \"%s\"\nservice = \"%s\"\nsocketfile = \"%s\"",
                 OrNotSpecified(host), OrNotSpecified(service), OrNotSpecified(socket_file));
    errno = g_first_errno != 0 ? g_first_errno : saved;
    return rc;
  }
  *d = made;
  errno = 0;
  // Reached only after a successful connect, so a failed open leaves the signal set-up to be done
  // again by the next one.
  TrnClientSignalsDone();
  return 0;
}

uint32_t TrnLastConnectAttempts(void) { return g_attempts; }
