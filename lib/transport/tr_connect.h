// The client's connect and its signal handling.
//
// OpenClientSocket chooses between the server's local socket file and TCP,
// applies the socket options, retries the TCP connect and installs the
// client's signal handling until one connection has succeeded.
//
// Codes (log id 275, TR_LOG_NET), besides those of tr_names.h / tr_desc.h:
//   0x11302  "OpenClientSocket: bk_gethostbyname (2)" (this machine's name)
//   0x11307  "OpenClientSocket: KDR_Signal(SIGTERM,1)", "(SIGTERM,2)",
//            "OpenClientSocket: KDR_Signal(SIGPIPE)"
//   0x1130A  "OpenClientSocket: gethostname"
//   0x1130B  "OpenClientSocket: connect(AF_INET)", "connect(AF_UNIX)", and
//            a local server refused before or after connecting:
//            "OpenClientSocket: socket file is not a socket",
//            "OpenClientSocket: socket directory writable by others",
//            "OpenClientSocket: peer not accepted"
//   0x11321  "OpenClientSocket: no socket file specified",
//            "OpenClientSocket: socket file name too long" (92 or more)
// A failure also logs three information lines: host, service, socketfile.
//
// Signal codes (log id 274): 0x11201 "client: shutting down", 0x11203
// "client: received unexpected SIG...". Those texts are written straight to
// the standard error stream by the handler (see client_sighandler).
#ifndef QV_LIB_TRANSPORT_TR_CONNECT_H
#define QV_LIB_TRANSPORT_TR_CONNECT_H

#include <cstdint>

#include "lib/transport/tr_desc.h"

enum : uint32_t {
  SIG_SHUTTING_DOWN = 0x11201,
  SIG_UNEXPECTED = 0x11203,
};

// Kinds of client socket.
enum : uint32_t {
  TRN_KIND_NONE = 0,
  TRN_KIND_LOCAL = 1,     // the local socket file
  TRN_KIND_INTERNET = 2,  // TCP
};

// "No account named" for the server_uid argument.
constexpr int64_t TRN_NO_SERVER_UID = -1;

// Connects *descriptor (null on entry is not required; it is overwritten).
//   service       service name looked up for "tcp"
//   default_port  port (host order) used when the service is unknown (5730)
//   host          the server's host name or dotted address
//   socket_file   path of the server's local socket file (< 92 characters)
//   retry         TCP attempts = min(retry, 10) + 1, each on a new socket,
//                 with no pause between them; the first failure's errno is
//                 what the caller sees
//   options       the option words (applied to every socket)
//   server_uid    the server account's uid, or TRN_NO_SERVER_UID
//   kind          TRN_KIND_LOCAL, TRN_KIND_INTERNET, 0 after a failure
// Unless options->force_inet is set, a host whose address equals the first
// address of this machine's own name is reached through the socket file.
// The socket file is used only when it is a socket in a directory that
// others cannot write (or that is sticky), and only when the peer at the
// other end runs as root, as this user, or as server_uid.
uint32_t OpenClientSocket(TRN_DESC** descriptor, const char* service,
                          uint32_t default_port, const char* host,
                          const char* socket_file, uint32_t retry,
                          const TRN_SOCKOPT* options, int64_t server_uid,
                          uint32_t* kind);

// Connect attempts made by the last OpenClientSocket call of this process
// (for diagnostics).
uint32_t TrnLastConnectAttempts(void);

// Installs the client's signal handling unless a connection has already
// succeeded in this process: client_sighandler for SIGTERM (an
// application's own SIGTERM handler installed earlier is put back), SIGPIPE
// ignored. Codes: 0x11307.
uint32_t TrnClientSignalsInstall(void);
// Marks the signal set-up done (after the first successful connect).
void TrnClientSignalsDone(void);

// The handler installed for SIGTERM. It does only async-signal-safe work: a
// fixed text written to the standard error stream, then _exit(0) for
// SIGTERM, SIGINT and SIGUSR1 (converted to SIGTERM), _exit(0) at once for
// SIGUSR2, and abort() for any other signal. It never runs the shutdown hook
// (application code may not be safe inside a handler).
extern "C" void client_sighandler(int signal);

// A non-null hook is stored as the process's shutdown hook; a null argument
// runs the stored hook, if any.
typedef void (*TRN_SHUTDOWNHOOK)(void);
void ClientShutdownHook(TRN_SHUTDOWNHOOK hook);

#endif
