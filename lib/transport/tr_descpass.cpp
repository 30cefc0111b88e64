// Handing a whole descriptor record, with its open socket, to the process at
// the other end of a local socket.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "lib/base/errlog.h"
#include "lib/transport/tr_desc.h"
#include "lib/transport/tr_logids.h"

namespace {

// Moves a descriptor record between two processes as a fixed run of raw fields over a local
// socket: type byte, address, options, three state words, the open socket itself, then two process
// ids. TrnDescSend and TrnDescRecv must keep the same order and sizes, because nothing on the
// stream names a field. Each side logs a failure with its own step number, so the address is step
// 4 when sending but step 6 when receiving.
uint32_t SendFail(uint32_t code, int step) {
  char text[64];
  snprintf(text, sizeof(text), "TrnDescSend: socket sending error(%d)", step);
  WriteErrLog(TR_LOG_SOCKET, code, text);
  return code;
}

uint32_t RecvFail(uint32_t code, int step) {
  char text[64];
  snprintf(text, sizeof(text), "TrnDescRecv: socket receiving error(%d)", step);
  WriteErrLog(TR_LOG_SOCKET, code, text);
  return code;
}

uint32_t Put(TRN_DESC* peer, const void* p, uint32_t n, uint32_t s, uint32_t us) {
  // TrnDescWrite takes the count by address, so this copy lets callers pass a plain size such as
  // 4.
  uint32_t count = n;
  uint32_t rc = TrnDescWrite(peer, p, &count, s, us);
  return rc;
}

uint32_t Get(TRN_DESC* peer, void* p, uint32_t n, uint32_t s, uint32_t us) {
  uint32_t count = n;
  return TrnDescRead(peer, p, &count, s, us);
}

}  // namespace

uint32_t TrnDescSend(TRN_DESC* d, TRN_DESC* peer, uint32_t s, uint32_t us) {
  if (peer == nullptr || peer->type != DESC_USOCKET) return SendFail(TD_INVALID, 1);
  uint8_t type = d ? static_cast<uint8_t>(d->type) : 0;
  // Tests the full 32-bit type, because the byte above is already cut down: 257 would travel as 1.
  // A record of type 0 fails here too, so a zero byte on the stream stands only for a null record.
  if (d != nullptr && TrnAddrSize(d->type) == 0) return SendFail(TD_BAD_TYPE, 2);
  uint32_t rc = Put(peer, &type, 1, s, us);
  if (rc != 0) return SendFail(rc, 3);
  if (type == 0) return 0;
  if ((rc = Put(peer, &d->addr, TrnAddrSize(d->type), s, us)) != 0) return SendFail(rc, 4);
  if ((rc = Put(peer, &d->opt, sizeof(d->opt), s, us)) != 0) return SendFail(rc, 5);
  if ((rc = Put(peer, &d->listening, 4, s, us)) != 0) return SendFail(rc, 6);
  if ((rc = Put(peer, &d->word2, 4, s, us)) != 0) return SendFail(rc, 7);
  if ((rc = Put(peer, &d->ready, 4, s, us)) != 0) return SendFail(rc, 8);
  if ((rc = fd_DescSend(peer, d->sock, type, s, us)) != 0) return SendFail(rc, 9);
  // The socket has been handed over by now, so the record is marked as sent even if step 10 or 11
  // fails.
  d->listening = d->word2 = d->ready = 0;
  d->flag1 = 0;
  d->flag2 = 1;
  if ((rc = Put(peer, &d->parent_pid, 4, s, us)) != 0) return SendFail(rc, 10);
  if ((rc = Put(peer, &d->peer_pid, 4, s, us)) != 0) return SendFail(rc, 11);
  return 0;
}

uint32_t TrnDescRecv(TRN_DESC** out, TRN_DESC* peer, uint32_t s, uint32_t us) {
  if (out == nullptr) return RecvFail(TD_INVALID, 1);
  *out = nullptr;
  if (peer == nullptr || peer->type != DESC_USOCKET) return RecvFail(TD_INVALID, 2);
  uint8_t type = 0;
  uint32_t rc = Get(peer, &type, 1, s, us);
  if (rc != 0) return RecvFail(rc, 3);
  if (type == 0) return 0;
  if (type != DESC_ISOCKET && type != DESC_USOCKET) return RecvFail(TD_BAD_TYPE, 4);
  TRN_DESC* d = nullptr;
  // With -1 as the socket, a failure before step 11 leaves nothing to close. The creator's process
  // id is not sent; this call records the receiver's.
  rc = TrnDescFromFileDescriptor(&d, type, -1);
  if (rc != 0) return RecvFail(rc, 5);
  auto fail = [&](uint32_t code, int step) {
    TrnDescDestroy(&d);
    return RecvFail(code, step);
  };
  if ((rc = Get(peer, &d->addr, TrnAddrSize(type), s, us)) != 0) return fail(rc, 6);
  if (type == DESC_USOCKET) d->addr.un.sun_path[sizeof(d->addr.un.sun_path) - 1] = '\0';
  if ((rc = Get(peer, &d->opt, sizeof(d->opt), s, us)) != 0) return fail(rc, 7);
  if ((rc = Get(peer, &d->listening, 4, s, us)) != 0) return fail(rc, 8);
  if ((rc = Get(peer, &d->word2, 4, s, us)) != 0) return fail(rc, 9);
  if ((rc = Get(peer, &d->ready, 4, s, us)) != 0) return fail(rc, 10);
  int fd = -1;
  uint8_t fd_type = 0;
  if ((rc = fd_DescRecv(peer, &fd, &fd_type, s, us)) != 0) return fail(rc, 11);
  // Stored before the check, so that TrnDescDestroy in fail closes the received socket on this and
  // later errors.
  d->sock = fd;
  if (fd_type != type || fd < 0) return fail(TD_FD_NOT_RECEIVED, 12);
  if ((rc = Get(peer, &d->parent_pid, 4, s, us)) != 0) return fail(rc, 13);
  if ((rc = Get(peer, &d->peer_pid, 4, s, us)) != 0) return fail(rc, 14);
  d->listening = d->listening ? 1 : 0;
  *out = d;
  return 0;
}
