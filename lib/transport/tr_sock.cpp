// Whole-buffer socket reads and writes with per-wait time-outs.
#include "lib/transport/tr_sock.h"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include "lib/base/errlog.h"
#include "lib/transport/tr_logids.h"

namespace {

// Milliseconds for poll: -1 without limit, else rounded up.
int PollMillis(uint32_t seconds, uint32_t microseconds) {
  if (seconds == 0 && microseconds == 0) return -1;
  uint64_t ms = static_cast<uint64_t>(seconds) * 1000u + (microseconds + 999u) / 1000u;
  if (ms > INT_MAX) ms = INT_MAX;
  return static_cast<int>(ms);
}

// 1 ready, 0 timed out, -1 failed.
int WaitFor(int socket, short events, int millis) {
  for (;;) {
    struct pollfd p = {socket, events, 0};
    int n = poll(&p, 1, millis);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    return n == 0 ? 0 : 1;
  }
}

}  // namespace

uint32_t SocketRead(int socket, void* buffer, uint32_t* count, uint32_t seconds,
                    uint32_t microseconds) {
  uint32_t want = count ? *count : 0;
  uint32_t done = 0;
  uint8_t* b = static_cast<uint8_t*>(buffer);
  bool wait = !(seconds == SK_NO_WAIT_SECONDS && microseconds == 0);
  int millis = PollMillis(seconds, microseconds);
  uint32_t rc = 0;
  // Every read waits for readability first, each wait with the whole
  // time-out: a peer that falls silent times out after it, however much of
  // the block it sent before.
  while (done < want) {
    if (wait) {
      int w = WaitFor(socket, POLLIN, millis);
      if (w < 0) {
        WriteErrLog(TR_LOG_SOCKET, SK_SELECT, "SocketRead: select");
        rc = SK_SELECT;
        break;
      }
      if (w == 0) {
        rc = SK_READ_TIMEOUT;
        break;
      }
    }
    size_t chunk = want - done;
    if (chunk > SSIZE_MAX) chunk = SSIZE_MAX;
    ssize_t n = read(socket, b + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    // A socket without blocking that had nothing after all: wait again.
    if (n < 0 && wait && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n == 0) {
      rc = SK_EOF;
      break;
    }
    if (n < 0) {
      WriteErrLog(TR_LOG_SOCKET, SK_READ, "SocketRead: read");
      rc = SK_READ;
      break;
    }
    done += static_cast<uint32_t>(n);
  }
  if (count) *count = done;
  return rc;
}

uint32_t SocketWrite(int socket, const void* buffer, uint32_t* count,
                     uint32_t seconds, uint32_t microseconds) {
  uint32_t want = count ? *count : 0;
  uint32_t done = 0;
  const uint8_t* b = static_cast<const uint8_t*>(buffer);
  int millis = PollMillis(seconds, microseconds);
  uint32_t rc = 0;
  // The send is tried first; the wait comes only when the socket is full.
  bool ready = true;
  while (done < want) {
    if (!ready) {
      int w = WaitFor(socket, POLLOUT, millis);
      if (w < 0) {
        WriteErrLog(TR_LOG_SOCKET, SK_SELECT, "SocketWrite: select");
        rc = SK_SELECT;
        break;
      }
      if (w == 0) {
        rc = SK_WRITE_TIMEOUT;
        break;
      }
    }
    size_t chunk = want - done;
    if (chunk > SSIZE_MAX) chunk = SSIZE_MAX;
    // MSG_NOSIGNAL: a vanished peer is an error code, never a signal.
    ssize_t n = send(socket, b + done, chunk, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      ready = false;
      continue;
    }
    if (n < 0 && errno == ENOTSOCK) {
      // Not a socket: wait until it takes bytes, then a plain write.
      if (ready) {
        ready = false;
        continue;
      }
      n = write(socket, b + done, chunk);
    }
    if (n <= 0) {
      WriteErrLog(TR_LOG_SOCKET, SK_WRITE, "SocketWrite: write");
      rc = SK_WRITE;
      break;
    }
    done += static_cast<uint32_t>(n);
    ready = true;
  }
  if (count) *count = done;
  return rc;
}

uint32_t kdr_WaitTime(uint32_t seconds, uint32_t microseconds) {
  struct timespec t;
  t.tv_sec = static_cast<time_t>(seconds + microseconds / 1000000u);
  t.tv_nsec = static_cast<long>(microseconds % 1000000u) * 1000L;
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
  return 0;
}
