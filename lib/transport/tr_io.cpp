// Headers, acknowledgements and blocks on the socket.
#include <cstring>
#include <string>

#include "lib/base/errlog.h"
#include "lib/transport/tr_internal.h"
#include "lib/transport/tr_logids.h"

namespace {

// Moves one wire unit at a time between a handle and its socket: a packed header, an
// acknowledgement or a data block. Headers and acknowledgements received from the socket pass
// through h->wrkbuf, while blocks go straight to and from h->data. The two ends run in lockstep:
// after every block but the last the reader sends an acknowledgement, and the writer waits for it
// before going on. The block functions also advance datmore, bufleft, cur and blocks, which the
// message functions rely on.
std::string Step(const char* who, const char* callee) {
  return std::string(who) + ": " + callee;
}

}  // namespace

uint32_t TrWriteHeader(TRH h, uint32_t code, uint32_t modifier, uint32_t size,
                       const char* who) {
  TR_STRUCTENTRY e;
  uint32_t rc = GetTrStructInfo(h, TR_S_HEADER, &e);
  if (rc != 0) return rc;
  TR_HEADER hdr = {code, modifier, size};
  rc = TrPacker(h, 0, e.aligned, &hdr, h->wrkbuf, 1);
  if (rc != 0) return TrFail(h, rc, Step(who, "TrPacker").c_str());
  uint32_t n = h->hdr_size;
  rc = TrnDescWrite(h->sfd, h->wrkbuf, &n, h->send_timeout.seconds,
                    h->send_timeout.microseconds);
  if (rc != 0) return TrFail(h, rc, Step(who, "TrnDescWrite").c_str());
  return 0;
}

// The timeout is a parameter because GetTrRequest waits with its own value instead of
// h->recv_timeout. Nothing is unpacked until the read succeeds, so a failed read leaves *hdr as it
// was.
uint32_t TrReadHeader(TRH h, TR_HEADER* hdr, const TR_TIMEOUT* t, const char* who) {
  uint32_t n = h->hdr_size;
  uint32_t rc = TrnDescRead(h->sfd, h->wrkbuf, &n, t->seconds, t->microseconds);
  if (rc == TD_EOF) {
    // End of input gets two log entries, the second naming the caller. Both calls pass the same
    // code, so sockerr still holds TD_EOF afterwards.
    TrFail(h, rc, "ReadTrHeader: EOF returned by TrnDescRead");
    return TrFail(h, rc, Step(who, "ReadTrHeader").c_str());
  }
  if (rc != 0) return TrFail(h, rc, Step(who, "ReadTrHeader").c_str());
  TR_STRUCTENTRY e;
  rc = GetTrStructInfo(h, TR_S_HEADER, &e);
  if (rc != 0) return rc;
  rc = TrPacker(h, 0, e.aligned, hdr, h->wrkbuf, 0);
  if (rc != 0) return TrFail(h, rc, Step(who, "TrPacker").c_str());
  return 0;
}

uint32_t TrWriteAck(TRH h, uint32_t ack, const char* who) {
  if (ack != TRACK_ABORT && ack != TRACK_CONTINUE && ack != TRACK_ERROR)
    return TrFail(h, TR_BAD_ACK, "WriteTrAck: undefined acknowledgment code");
  TR_STRUCTENTRY e;
  uint32_t rc = GetTrStructInfo(h, TR_S_ACK, &e);
  if (rc != 0) return rc;
  rc = TrPacker(h, 0, e.aligned, &ack, h->wrkbuf, 1);
  if (rc != 0) return TrFail(h, rc, Step(who, "TrPacker").c_str());
  uint32_t n = h->ack_size;
  rc = TrnDescWrite(h->sfd, h->wrkbuf, &n, h->send_timeout.seconds,
                    h->send_timeout.microseconds);
  if (rc != 0) return TrFail(h, rc, Step(who, "WriteTrAck").c_str());
  return 0;
}

uint32_t TrReadAck(TRH h, uint32_t* ack, const char* who) {
  uint32_t n = h->ack_size;
  uint32_t rc = TrnDescRead(h->sfd, h->wrkbuf, &n, h->recv_timeout.seconds,
                            h->recv_timeout.microseconds);
  if (rc == TD_EOF) {
    TrFail(h, rc, "ReadTrAck: EOF returned by TrnDescRead");
    return TrFail(h, rc, Step(who, "ReadTrAck").c_str());
  }
  if (rc != 0) return TrFail(h, rc, Step(who, "ReadTrAck").c_str());
  TR_STRUCTENTRY e;
  rc = GetTrStructInfo(h, TR_S_ACK, &e);
  if (rc != 0) return rc;
  // Unpacking into a local means *ack changes only on success.
  uint32_t value = 0;
  rc = TrPacker(h, 0, e.aligned, &value, h->wrkbuf, 0);
  if (rc != 0) return TrFail(h, rc, Step(who, "TrPacker").c_str());
  *ack = value;
  return 0;
}

uint32_t TrReadDatbuf(TRH h, uint32_t ack, const char* who) {
  // The block length is not sent along: each end works it out from datmore and blocksiz. With 10
  // bytes to come and a block size of 4, the blocks are 4, 4 and 2 bytes.
  uint32_t blen = h->datmore < h->blocksiz ? h->datmore : h->blocksiz;
  uint32_t n = blen;
  uint32_t rc = TrnDescRead(h->sfd, h->data, &n, h->recv_timeout.seconds,
                            h->recv_timeout.microseconds);
  if (rc == TD_EOF) {
    TrFail(h, rc, "ReadTrDatbuf: EOF returned by TrnDescRead");
    return TrFail(h, rc, Step(who, "ReadTrDatbuf").c_str());
  }
  if (rc != 0) return TrFail(h, rc, Step(who, "ReadTrDatbuf").c_str());
  h->bufleft = blen;
  h->cur = 0;
  h->datmore -= blen;
  ++h->blocks;
  // The last block is not acknowledged, because the writer returns without waiting once its own
  // datmore is 0.
  if (h->datmore > 0) {
    rc = TrWriteAck(h, ack, "ReadTrDatbuf");
    if (rc != 0) return TrFail(h, rc, Step(who, "ReadTrDatbuf").c_str());
  }
  return 0;
}

uint32_t TrWriteDatbuf(TRH h, const char* who) {
  uint32_t blen = h->datmore < h->blocksiz ? h->datmore : h->blocksiz;
  uint32_t rc;
  if (h->blocks > 0) {
    // Every block after the first carries a data header.
    TR_STRUCTENTRY e;
    rc = GetTrStructInfo(h, TR_S_HEADER, &e);
    if (rc != 0) return rc;
    // The size stays 0 here, since the message's first header gave the total and TrNextBlock looks
    // only at the code.
    TR_HEADER hdr = {TRCODE_DATA, 0, 0};
    rc = TrPacker(h, 0, e.aligned, &hdr, h->headbuf, 1);
    if (rc != 0) return TrFail(h, rc, Step(who, "TrPacker").c_str());
  }
  // The header is put directly in front of the block so that both leave in one write. Source and
  // target can overlap when the overflow space is smaller than a header, hence memmove.
  memmove(h->data - h->hdr_size, h->headbuf, h->hdr_size);
  uint32_t n = h->hdr_size + blen;
  rc = TrnDescWrite(h->sfd, h->data - h->hdr_size, &n, h->send_timeout.seconds,
                    h->send_timeout.microseconds);
  if (rc != 0) {
    TrFail(h, rc, "WriteTrDatbuf: TrnDescWrite");
    return TrFail(h, rc, Step(who, "WriteTrDatbuf").c_str());
  }
  h->datmore -= blen;
  ++h->blocks;
  h->cur = 0;
  h->bufleft = h->datmore < h->blocksiz ? h->datmore : h->blocksiz;
  if (h->datmore == 0) return 0;
  uint32_t ack = 0;
  rc = TrReadAck(h, &ack, "WriteTrDatbuf");
  if (rc != 0) return TrFail(h, rc, Step(who, "WriteTrDatbuf").c_str());
  if (ack == TRACK_CONTINUE) return 0;
  if (ack == TRACK_ABORT) {
    // Clearing trcode makes TrFinished report true, so an aborted message does not block the next
    // one or trigger a second abort in CloseTr.
    h->trcode = 0;
    h->datleft = h->datmore = h->bufleft = 0;
    return TR_ABORTED;
  }
  if (ack == TRACK_ERROR) return TrFail(h, TR_ERROR_CODE, "WriteTrDatbuf: ERROR acknowledge code");
  return TrFail(h, TR_BAD_ACK, "ReadTrAck: undefined acknowledgment code");
}

uint32_t TrNextBlock(TRH h, const char* who) {
  TR_HEADER hdr;
  uint32_t rc = TrReadHeader(h, &hdr, &h->recv_timeout, who);
  if (rc != 0) return rc;
  if (hdr.code == TRCODE_DATA) return TrReadDatbuf(h, TRACK_CONTINUE, who);
  if (hdr.code == TRCODE_ABORT) {
    h->trcode = 0;
    h->datleft = h->datmore = h->bufleft = 0;
    return TR_ABORTED;
  }
  return TrFail(h, TR_BAD_CODE, Step(who, "bad transaction code").c_str());
}
