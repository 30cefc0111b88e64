// Starting messages on both ends and moving their data.
#include <cstring>
#include <string>

#include "lib/base/errlog.h"
#include "lib/transport/tr_internal.h"
#include "lib/transport/tr_logids.h"

namespace {

// A new outgoing message: the header waits in the head buffer for the first
// block, or goes out at once when there is no data.
uint32_t StartWrite(TRH h, uint32_t code, uint32_t modifier, uint32_t size,
                    const char* who) {
  h->trcode = code;
  h->modifier = modifier;
  h->rw_mode = TR_WRITE;
  // Three counters start equal and then part: datleft counts bytes the application has still to
  // supply, datmore counts bytes not yet sent, and datsiz keeps the total. For 10 bytes and a
  // block size of 4, packing 3 bytes gives datleft 7 while datmore is still 10.
  h->datsiz = h->datleft = h->datmore = size;
  h->bufleft = size < h->blocksiz ? size : h->blocksiz;
  h->cur = 0;
  h->blocks = 0;
  TR_STRUCTENTRY e;
  uint32_t rc = GetTrStructInfo(h, TR_S_HEADER, &e);
  if (rc != 0) return rc;
  // With no data there is no block to carry the header, and SendFull would never run, so it must
  // go out now.
  if (size == 0) return TrWriteHeader(h, code, modifier, 0, who);
  TR_HEADER hdr = {code, modifier, size};
  // TrWriteDatbuf packs a header itself only when blocks is above 0, so the first block depends on
  // the one left here.
  rc = TrPacker(h, 0, e.aligned, &hdr, h->headbuf, 1);
  if (rc != 0) return TrFail(h, rc, "TrPacker");
  return 0;
}

// A new incoming message after its header was read.
uint32_t StartRead(TRH h, const TR_HEADER* hdr, const char* who) {
  h->modifier = hdr->modifier;
  h->rw_mode = TR_READ;
  // On the reading side datleft counts bytes the application has not taken and datmore counts
  // bytes still to come from the socket.
  h->datsiz = h->datleft = h->datmore = hdr->size;
  h->bufleft = 0;
  h->cur = 0;
  h->blocks = 0;
  if (hdr->size == 0) return 0;
  // The first block follows the opening header directly, without a data header of its own, so it
  // is read here and not through TrNextBlock.
  return TrReadDatbuf(h, TRACK_CONTINUE, who);
}

// Sends full blocks; `excess` bytes packed past the block's end move to the
// start of the next block.
uint32_t SendFull(TRH h, uint32_t excess, const char* who) {
  // The loop is needed because the excess alone may complete the next block. With a block size of
  // 8, a 12-byte message and 6 bytes packed, a 6-byte record leaves 4 excess bytes: the first pass
  // sends 8, the excess fills the 4-byte final block, and the second pass sends it. The test on
  // datmore ends the loop after the last block, when bufleft stays 0.
  while (h->bufleft == 0 && h->datmore > 0) {
    uint32_t blen = h->datmore < h->blocksiz ? h->datmore : h->blocksiz;
    uint32_t rc = TrWriteDatbuf(h, who);
    if (rc != 0) return rc;
    if (excess > 0) {
      // This has to follow the send, since the start of the block holds unsent bytes until then.
      // The excess sits just past the bytes sent, at the offset blen taken before TrWriteDatbuf
      // changed datmore.
      memmove(h->data, h->data + blen, excess);
      h->cur = excess;
      h->bufleft -= excess;
      excess = 0;
    }
  }
  return 0;
}

uint32_t WriteChecks(TRH h, const char* who) {
  std::string w(who);
  if (h->trcode == 0) return TrFail(h, TR_NO_TRANSACTION, (w + ": code is undefined").c_str());
  if (h->rw_mode != TR_WRITE) return TrFail(h, TR_IS_READ, (w + ": mode is READ").c_str());
  return 0;
}

uint32_t ReadChecks(TRH h, const char* who) {
  std::string w(who);
  if (h->trcode == 0) return TrFail(h, TR_NO_TRANSACTION, (w + ": code is undefined").c_str());
  if (h->rw_mode != TR_READ) return TrFail(h, TR_IS_WRITE, (w + ": mode is WRITE").c_str());
  return 0;
}

}  // namespace

uint32_t PutTrRequest(TRH h, TR_HEADER* hdr) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "PutTrRequest: trh is NULL");
  if (hdr == nullptr) return TrFail(h, TR_PTR_NULL, "PutTrRequest: pointer is null");
  if (h->sm_mode != TR_MASTER) return TrFail(h, TR_IS_SLAVE, "PutTrRequest: mode is SLAVE");
  // A new request clears the error of an earlier transaction, which would otherwise make CloseTr
  // skip its abort and closing header.
  h->error = 0;
  // An open transaction may be replaced only once its response has been read to the end. A message
  // still in write mode has had no response yet.
  if (h->trcode != 0) {
    if (h->rw_mode == TR_WRITE) return TrFail(h, TR_IS_WRITE, "PutTrRequest: mode is WRITE");
    if (h->datleft > 0) return TrFail(h, TR_DATA_LEFT, "PutTrRequest: data left to read");
  }
  if (hdr->code < TRCODE_CLOSE)
    return TrFail(h, TR_BAD_CODE, "PutTrRequest: undefined transaction code");
  if (hdr->code == TRCODE_CLOSE) {
    // Closing starts no transaction, so trcode is cleared and no data may follow. Success is
    // reported as the nonzero TR_CLOSED, not as 0.
    h->trcode = 0;
    uint32_t rc = TrWriteHeader(h, TRCODE_CLOSE, 0, 0, "PutTrRequest");
    return rc != 0 ? rc : TR_CLOSED;
  }
  return StartWrite(h, hdr->code, hdr->modifier, hdr->size, "PutTrRequest");
}

uint32_t PutTrResponse(TRH h, TR_HEADER* hdr) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "PutTrResponse: trh is NULL");
  if (hdr == nullptr) return TrFail(h, TR_PTR_NULL, "PutTrResponse: pointer is null");
  if (h->sm_mode != TR_SLAVE) return TrFail(h, TR_IS_MASTER, "PutTrResponse: mode is MASTER");
  if (h->trcode == 0) return TrFail(h, TR_NO_TRANSACTION, "PutTrResponse: code is undefined");
  if (h->rw_mode == TR_WRITE) return TrFail(h, TR_IS_WRITE, "PutTrResponse: mode is WRITE");
  if (h->datleft > 0) return TrFail(h, TR_DATA_LEFT, "PutTrResponse: data left to read");
  // A caller may leave the code at 0 to mean an ordinary response; the header it passed in is
  // updated to show the code sent.
  if (hdr->code == 0) hdr->code = TRCODE_RESPONSE;
  if (hdr->code == TRCODE_ERROR) {
    // An error response carries only its modifier: hdr->size is ignored and the header goes out at
    // once.
    uint32_t rc = StartWrite(h, TRCODE_ERROR, hdr->modifier, 0, "PutTrResponse");
    if (rc != 0) return rc;
    // Logged directly and not through TrFail, so h->error stays clear and the handle can serve the
    // next request. The caller still gets TR_ERROR_CODE although the response was sent.
    WriteErrLog(TR_LOG_TRANS, TR_ERROR_CODE, "PutTrResponse: TRCODE_ERROR response");
    return TR_ERROR_CODE;
  }
  if (hdr->code != TRCODE_RESPONSE)
    return TrFail(h, TR_BAD_CODE, "PutTrResponse: undefined transaction code");
  return StartWrite(h, TRCODE_RESPONSE, hdr->modifier, hdr->size, "PutTrResponse");
}

uint32_t GetTrResponse(TRH h, TR_HEADER* hdr) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "GetTrResponse: trh is NULL");
  if (hdr == nullptr) return TrFail(h, TR_PTR_NULL, "GetTrResponse: pointer is null");
  if (h->sm_mode != TR_MASTER) return TrFail(h, TR_IS_SLAVE, "GetTrResponse: mode is SLAVE");
  if (h->trcode == 0) return TrFail(h, TR_NO_TRANSACTION, "GetTrResponse: code is undefined");
  if (h->rw_mode == TR_READ) return TrFail(h, TR_IS_READ, "GetTrResponse: mode is READ");
  // The peer cannot be expected to answer a request it has not fully received, so both the
  // unpacked and the unsent counts must be 0.
  if (h->datleft > 0 || h->datmore > 0)
    return TrFail(h, TR_DATA_LEFT, "GetTrResponse: data left to write");
  TR_HEADER in;
  uint32_t rc = TrReadHeader(h, &in, &h->recv_timeout, "GetTrResponse");
  if (rc != 0) return rc;
  if (in.code == TRCODE_ABORT) {
    h->trcode = 0;
    return TR_ABORTED;
  }
  if (in.code == TRCODE_ERROR) {
    // An error response ends the transaction, so a new request may follow without reading anything
    // more.
    h->trcode = 0;
    return TrFail(h, TR_ERROR_CODE, "GetTrResponse: TRCODE_ERROR response");
  }
  if (in.code != TRCODE_RESPONSE)
    return TrFail(h, TR_BAD_RESPONSE, "GetTrResponse: undefined response code");
  *hdr = in;
  // trcode keeps the request's code while the response is read, which is what lets ReadChecks
  // pass.
  return StartRead(h, &in, "GetTrResponse");
}

uint32_t GetTrRequest(TRH h, TR_HEADER* hdr) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "GetTrRequest: trh is NULL");
  if (hdr == nullptr) return TrFail(h, TR_PTR_NULL, "GetTrRequest: pointer is null");
  if (h->sm_mode != TR_SLAVE) return TrFail(h, TR_IS_MASTER, "GetTrRequest: mode is MASTER");
  // A request that is still in read mode has not been answered, even when all its data was taken,
  // so it is refused here as well.
  if (!TrFinished(h)) {
    if (h->rw_mode == TR_READ) return TrFail(h, TR_IS_READ, "GetTrRequest: mode is READ");
    return TrFail(h, TR_DATA_LEFT, "GetTrRequest: data left to write");
  }
  h->error = 0;
  // Cleared before the read so that a failed read, a close or a bad code leaves no transaction
  // open. It is set again only after the code has been checked.
  h->trcode = 0;
  TR_HEADER in;
  TR_TIMEOUT forever = {0, 0};
  uint32_t rc = TrReadHeader(h, &in, &forever, "GetTrRequest");
  if (rc != 0) return rc;
  // The close is reported without touching *hdr.
  if (in.code == TRCODE_CLOSE) return TR_CLOSED;
  if (in.code < TRCODE_CLOSE)
    return TrFail(h, TR_BAD_CODE, "GetTrRequest: undefined transaction code");
  h->trcode = in.code;
  *hdr = in;
  return StartRead(h, &in, "GetTrRequest");
}

uint32_t PutTrData(TRH h, const void* bytes, uint32_t* count) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "PutTrData: trh is NULL");
  if (count == nullptr || (bytes == nullptr && *count > 0))
    return TrFail(h, TR_PTR_NULL, "PutTrData: pointer is null");
  uint32_t rc = WriteChecks(h, "PutTrData");
  if (rc != 0) return rc;
  if (*count > h->datleft) return TrFail(h, TR_NOT_ENOUGH_LEFT, "PutTrData: not enough left");
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  uint32_t done = 0;
  while (done < *count) {
    uint32_t n = *count - done;
    // A copy never crosses the block's end. With 5 bytes to store and bufleft 2, the first pass
    // copies 2, the block is sent, and the next pass copies the other 3 if the new block has room.
    if (n > h->bufleft) n = h->bufleft;
    memcpy(h->data + h->cur, b + done, n);
    h->cur += n;
    h->bufleft -= n;
    h->datleft -= n;
    done += n;
    // A block is sent as soon as it fills, the final one included, so no separate call is needed
    // to finish a message.
    rc = SendFull(h, 0, "PutTrData");
    if (rc != 0) return rc;
  }
  return 0;
}

uint32_t PutTrDataF(TRH h, uint32_t id, const void* record) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "PutTrDataF: trh is NULL");
  if (record == nullptr) return TrFail(h, TR_PTR_NULL, "PutTrDataF: pointer is null");
  uint32_t rc = WriteChecks(h, "PutTrDataF");
  if (rc != 0) return rc;
  TR_STRUCTENTRY e;
  rc = GetTrStructInfo(h, id, &e);
  if (rc != 0) return rc;
  // The space behind the block is ovrflosiz bytes long, so this limit keeps a record packed near
  // the block's end inside the buffer.
  if (e.packsize > h->ovrflosiz) return TrFail(h, TR_TOO_LARGE, "PutTrDataF: object too large");
  if (e.packsize > h->datleft) return TrFail(h, TR_NOT_ENOUGH_LEFT, "PutTrDataF: not enough left");
  // Packed straight into the block; it may run into the overflow space.
  rc = TrPacker(h, 0, e.aligned, const_cast<void*>(record), h->data + h->cur, 1);
  if (rc != 0) return TrFail(h, rc, "PutTrDataF: TrPacker");
  h->datleft -= e.packsize;
  uint32_t excess = 0;
  // An exact fit counts as full, with an excess of 0, so that SendFull sends the block now.
  if (e.packsize >= h->bufleft) {
    excess = e.packsize - h->bufleft;
    h->cur += h->bufleft;
    h->bufleft = 0;
  } else {
    h->cur += e.packsize;
    h->bufleft -= e.packsize;
  }
  return SendFull(h, excess, "PutTrDataF");
}

uint32_t GetTrData(TRH h, void* bytes, uint32_t* count) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "GetTrData: trh is NULL");
  if (count == nullptr || (bytes == nullptr && *count > 0))
    return TrFail(h, TR_PTR_NULL, "GetTrData: pointer is null");
  uint32_t rc = ReadChecks(h, "GetTrData");
  if (rc != 0) return rc;
  uint32_t want = *count;
  // A request for more than is left is cut down, not refused: asking for 10 bytes with 6 left
  // copies 6, sets *count to 6 and returns TR_SHORT. The handle's error flag is not set.
  bool short_read = want > h->datleft;
  if (short_read) want = h->datleft;
  uint8_t* b = static_cast<uint8_t*>(bytes);
  uint32_t done = 0;
  while (done < want) {
    // The next block is fetched only when a byte of it is needed, and on failure *count tells how
    // much was copied before it.
    if (h->bufleft == 0) {
      rc = TrNextBlock(h, "GetTrData");
      if (rc != 0) {
        *count = done;
        return rc;
      }
    }
    uint32_t n = want - done;
    if (n > h->bufleft) n = h->bufleft;
    memcpy(b + done, h->data + h->cur, n);
    h->cur += n;
    h->bufleft -= n;
    h->datleft -= n;
    done += n;
  }
  *count = done;
  return short_read ? static_cast<uint32_t>(TR_SHORT) : 0u;
}

uint32_t GetTrDataF(TRH h, uint32_t id, void* record) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "GetTrDataF: trh is NULL");
  if (record == nullptr) return TrFail(h, TR_PTR_NULL, "GetTrDataF: pointer is null");
  uint32_t rc = ReadChecks(h, "GetTrDataF");
  if (rc != 0) return rc;
  TR_STRUCTENTRY e;
  rc = GetTrStructInfo(h, id, &e);
  if (rc != 0) return rc;
  uint32_t p = e.packsize;
  if (p > h->ovrflosiz) return TrFail(h, TR_TOO_LARGE, "GetTrDataF: object too large");
  if (p > h->datleft) {
    // TrFail does not log TR_SHORT, so the entry is written here. Unlike GetTrData, this takes no
    // bytes and does set h->error.
    WriteErrLog(TR_LOG_TRANS, TR_SHORT, "GetTrDataF: record runs past the message");
    return TrFail(h, TR_SHORT, "");
  }
  if (h->bufleft == 0) {
    rc = TrNextBlock(h, "GetTrDataF: ReadTrHeader(1)");
    if (rc != 0) return rc;
  }
  const uint8_t* wire = h->data + h->cur;
  if (p <= h->bufleft) {
    h->cur += p;
    h->bufleft -= p;
  } else {
    // The record straddles the block's end: join its first part in front of
    // the next block.
    uint32_t r = h->bufleft;
    // The part fits in front of the block because it is shorter than the record, which is at most
    // ovrflosiz. It survives the next read because the header goes to wrkbuf and the block starts
    // at h->data.
    memmove(h->data - r, h->data + h->cur, r);
    h->bufleft = 0;
    rc = TrNextBlock(h, "GetTrDataF: ReadTrHeader(2)");
    if (rc != 0) return rc;
    wire = h->data - r;
    // The rest of the record is taken from the new block. With 2 bytes left and a 6-byte record,
    // the wire image starts 2 bytes before h->data and cur becomes 4.
    h->cur = p - r;
    h->bufleft -= p - r;
  }
  h->datleft -= p;
  rc = TrPacker(h, 0, e.aligned, record, const_cast<uint8_t*>(wire), 0);
  if (rc != 0) return TrFail(h, rc, "GetTrDataF: TrPacker(2)");
  return 0;
}

uint32_t FlushTrData(TRH h, uint32_t count) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "FlushTrData: trh is NULL");
  uint32_t rc = ReadChecks(h, "FlushTrData");
  if (rc != 0) return rc;
  bool short_read = false;
  // A count of 0 means everything that is left, so it never returns TR_SHORT.
  if (count == 0) {
    count = h->datleft;
  } else if (count > h->datleft) {
    count = h->datleft;
    short_read = true;
  }
  while (count > 0) {
    // Skipped data must still be read and acknowledged block by block, because the writer waits
    // for each acknowledgement before it sends more.
    if (h->bufleft == 0) {
      rc = TrNextBlock(h, "FlushTrData");
      if (rc != 0) return rc;
    }
    uint32_t n = count < h->bufleft ? count : h->bufleft;
    h->cur += n;
    h->bufleft -= n;
    h->datleft -= n;
    count -= n;
  }
  return short_read ? static_cast<uint32_t>(TR_SHORT) : 0u;
}
