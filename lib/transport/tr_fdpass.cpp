// Passing an open descriptor inside a transaction over a local socket.
#include "lib/base/errlog.h"
#include "lib/transport/tr_internal.h"
#include "lib/transport/tr_logids.h"

// Lets the slave of a transaction hand an open descriptor to the master. PutTrData_fd runs on the
// slave in write mode and GetTrData_fd on the master in read mode. Both require a local socket and
// no data left over, because the descriptor travels on the same stream as the data blocks.
uint32_t PutTrData_fd(TRH h, int descriptor) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "PutTrData_fd: trh is NULL");
  if (!TrnDescIsLocal(h->sfd))
    return TrFail(h, TD_BAD_TYPE, "PutTrData_fd: socket address family is not AF_UNIX");
  if (h->sm_mode != TR_SLAVE) return TrFail(h, TR_IS_MASTER, "PutTrData_fd: mode is MASTER");
  if (h->rw_mode != TR_WRITE) return TrFail(h, TR_IS_READ, "PutTrData_fd: mode is READ");
  if (h->datleft > 0 || h->datmore > 0)
    return TrFail(h, TR_DATA_LEFT, "PutTrData_fd: data left to write");
  // The type only has to be non-zero here: fd_SocketSend attaches no descriptor to type 0.
  uint32_t rc = fd_DescSend(h->sfd, descriptor, 1, h->send_timeout.seconds,
                            h->send_timeout.microseconds);
  if (rc != 0) return TrFail(h, rc, "PutTrData_fd: fd_DescSend");
  return 0;
}

uint32_t GetTrData_fd(TRH h, int* descriptor) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "GetTrData_fd: trh is NULL");
  if (descriptor == nullptr) return TrFail(h, TR_PTR_NULL, "GetTrData_fd: pointer is null");
  *descriptor = -1;
  if (!TrnDescIsLocal(h->sfd))
    return TrFail(h, TD_BAD_TYPE, "GetTrData_fd: socket address family is not AF_UNIX");
  if (h->sm_mode != TR_MASTER) return TrFail(h, TR_IS_SLAVE, "GetTrData_fd: mode is SLAVE");
  if (h->rw_mode != TR_READ) return TrFail(h, TR_IS_WRITE, "GetTrData_fd: mode is WRITE");
  // The caller has to take the remaining data first. *descriptor is already -1, on this failure as
  // on the earlier mode checks.
  if (h->datleft > 0) return TrFail(h, TR_DATA_LEFT, "GetTrData_fd: data left to read");
  uint8_t type = 0;
  uint32_t rc = fd_DescRecv(h->sfd, descriptor, &type, h->recv_timeout.seconds,
                            h->recv_timeout.microseconds);
  if (rc != 0) return TrFail(h, rc, "GetTrData_fd: fd_DescRecv");
  return 0;
}
