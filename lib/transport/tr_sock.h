// Socket tier: whole-buffer reads and writes with time-outs, passing one
// open descriptor over a local socket, and a plain sleep.
//
// Time-outs are (seconds, microseconds) pairs, bounding each wait:
//   reading: (0, 0) waits without limit for readability; (65535, 0) reads
//            at once without waiting (a plain blocking read); any other pair
//            bounds each wait.
//   writing: (0, 0) waits without limit; any other pair bounds each wait.
//
// Codes (log id 276, TR_LOG_SOCKET):
//   0x11401  end of file (not logged)
//   0x11402  "SocketRead: read"
//   0x11403  "SocketWrite: write"
//   0x11404  "SocketRead: select", "SocketWrite: select" (the wait failed)
//   0x11407  "fd_SocketRecv: fd not received", "fd_SocketRecv: peer not
//            accepted", "fd_SocketRecv: SocketWrite"
//   0x11408  "fd_SocketSend: fd not sent", "fd_SocketSend: EOF returned by
//            SocketRead"
//   0x1140A  write time-out (not logged)
//   0x1140B  read time-out (not logged)
#ifndef QV_LIB_TRANSPORT_TR_SOCK_H
#define QV_LIB_TRANSPORT_TR_SOCK_H

#include <cstdint>

enum : uint32_t {
  SK_EOF = 0x11401,
  SK_READ = 0x11402,
  SK_WRITE = 0x11403,
  SK_SELECT = 0x11404,
  SK_FD_NOT_RECEIVED = 0x11407,
  SK_FD_NOT_SENT = 0x11408,
  SK_NO_MEMORY = 0x11409,
  SK_WRITE_TIMEOUT = 0x1140A,
  SK_READ_TIMEOUT = 0x1140B,
};

// The read time-out that means "block in read, do not wait first".
enum : uint32_t { SK_NO_WAIT_SECONDS = 65535 };

// Transfer exactly *count bytes unless an error, end of file or time-out
// stops them; *count is set to the bytes actually transferred. Writes never
// raise SIGPIPE. Codes: 0x11401, 0x11402, 0x11404, 0x1140B (read);
// 0x11403, 0x11404, 0x1140A (write).
uint32_t SocketRead(int socket, void* buffer, uint32_t* count, uint32_t seconds,
                    uint32_t microseconds);
uint32_t SocketWrite(int socket, const void* buffer, uint32_t* count,
                     uint32_t seconds, uint32_t microseconds);

// Pass one open descriptor with a one-byte type over a local socket. The
// sender first reads one go-ahead byte from the receiver. Type 0 sends no
// descriptor (the receiver gets -1).
//
// The receiver accepts a descriptor only from a peer running as root or as
// this process's user (checked with the socket's peer credentials), and
// only exactly one descriptor with a non-zero type; every descriptor that
// arrives otherwise is closed and 0x11407 returned. Received descriptors
// are close-on-exec.
// Codes: send 0x11408 and socket codes; receive 0x11407 and socket codes.
uint32_t fd_SocketSend(int socket, int descriptor, uint8_t type, uint32_t seconds,
                       uint32_t microseconds);
uint32_t fd_SocketRecv(int socket, int* descriptor, uint8_t* type,
                       uint32_t seconds, uint32_t microseconds);

// Sleeps for the given time. Always 0.
uint32_t kdr_WaitTime(uint32_t seconds, uint32_t microseconds);

#endif
