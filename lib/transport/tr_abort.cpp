// Abandoning the transaction in progress, by its state.
#include "lib/base/errlog.h"
#include "lib/transport/tr_internal.h"
#include "lib/transport/tr_logids.h"

namespace {

uint32_t Ended(TRH h) {
  h->trcode = 0;
  h->datleft = h->datmore = h->bufleft = 0;
  return TR_ABORTED;
}

// Reads the block announced by a header just read, acknowledging with 1 when
// more would follow so that the sender stops.
uint32_t DrainBlock(TRH h) {
  uint32_t rc = TrReadDatbuf(h, TRACK_ABORT, "AbortTr");
  if (rc != 0) return rc;
  h->datleft = h->bufleft = 0;
  return 0;
}

}  // namespace

uint32_t AbortTr(TRH h) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "AbortTr: trh is NULL");
  if (h->trcode == 0) {
    if (h->sm_mode == TR_MASTER) return TR_ABORTED;
    return TrFail(h, TR_SLAVE_ABORT_NONE, "AbortTr: code is undefined and mode is SLAVE");
  }
  uint32_t rc;
  if (h->rw_mode == TR_WRITE) {
    if (h->datmore > 0) {
      // The peer knows of the message once a block has left; a SLAVE that
      // has sent nothing answers the waiting MASTER with an abort header.
      if (h->blocks > 0 || h->sm_mode == TR_SLAVE) {
        rc = TrWriteHeader(h, TRCODE_ABORT, 0, 0, "AbortTr");
        if (rc != 0) return rc;
      }
      return Ended(h);
    }
    if (h->sm_mode == TR_SLAVE) return Ended(h);
    TR_HEADER hdr;
    rc = TrReadHeader(h, &hdr, &h->recv_timeout, "AbortTr");
    if (rc != 0) return rc;
    if (hdr.code == TRCODE_ABORT) return Ended(h);
    if (hdr.code == TRCODE_RESPONSE) {
      h->rw_mode = TR_READ;
      h->datsiz = h->datleft = h->datmore = hdr.size;
      h->bufleft = 0;
      h->blocks = 0;
      if (hdr.size > 0) {
        rc = DrainBlock(h);
        if (rc != 0) return rc;
      }
      return Ended(h);
    }
    if (hdr.code == TRCODE_ERROR) {
      Ended(h);
      return TrFail(h, TR_ERROR_CODE, "AbortTr: TRCODE_ERROR response");
    }
    return TrFail(h, TR_BAD_RESPONSE, "AbortTr: undefined response code");
  }

  // READ mode.
  if (h->datmore > 0) {
    TR_HEADER hdr;
    rc = TrReadHeader(h, &hdr, &h->recv_timeout, "AbortTr");
    if (rc != 0) return rc;
    if (hdr.code == TRCODE_ABORT) return Ended(h);
    if (hdr.code != TRCODE_DATA) return TrFail(h, TR_BAD_CODE, "AbortTr: bad transaction code");
    rc = DrainBlock(h);
    if (rc != 0) return rc;
  }
  // A SLAVE that has read its whole request (no abort acknowledgement went
  // out) answers with an abort header, which ends the MASTER's wait.
  if (h->sm_mode == TR_SLAVE && h->datmore == 0) {
    rc = TrWriteHeader(h, TRCODE_ABORT, 0, 0, "AbortTr");
    if (rc != 0) return rc;
  }
  return Ended(h);
}
