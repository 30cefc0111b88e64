// Opening and closing transaction handles, the block-size handshake and
// the handle's small accessors.
#include <cstdlib>
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/transport/tr_internal.h"
#include "lib/transport/tr_logids.h"

// Builds a handle around a socket the caller supplies, agrees the block size with the peer, and
// tears the handle down again. OpenTr checks the settings, allocates the caches and the work
// buffer, runs the handshake and only then sizes the block buffer from the result. Failures are
// recorded by TrFail, which sorts out socket codes for GetTrSockErr and sets the error flag.
// CloseTr consults that flag and TrFinished to decide what to tell the peer before the memory is
// freed. The socket itself is not closed here.
bool TrIsSockCode(uint32_t code) {
  switch (code) {
    case TD_EOF:
    case TD_READ:
    case TD_WRITE:
    case TD_SELECT:
    case TD_FD_NOT_RECEIVED:
    case TD_FD_NOT_SENT:
    case TD_WRITE_TIMEOUT:
    case TD_READ_TIMEOUT:
      return true;
    default:
      return false;
  }
}

// Returns the code it was given so that callers can record and return in one statement. A close or
// an abort is an expected end and leaves the error flag alone; TR_SHORT sets it but is not logged.
// sockerr is rewritten on every call, so a later code that is not a socket code resets it to 0.
// The handle may be null, and then there is only the log entry.
uint32_t TrFail(TRH h, uint32_t code, const char* message) {
  bool quiet = code == TR_CLOSED || code == TR_ABORTED || code == TR_SHORT;
  if (h != nullptr) {
    if (code != TR_CLOSED && code != TR_ABORTED) h->error = 1;
    h->sockerr = TrIsSockCode(code) ? code : 0;
  }
  if (!quiet) WriteErrLog(TR_LOG_TRANS, code, message);
  return code;
}

// A master is done when it has taken the whole response, a slave when its whole response has gone
// out. The slave's test includes datmore because a failed send can leave bytes packed but unsent.
// The handle must not be null.
bool TrFinished(TRH h) {
  if (h->trcode == 0) return true;
  if (h->sm_mode == TR_MASTER) return h->rw_mode == TR_READ && h->datleft == 0;
  return h->rw_mode == TR_WRITE && h->datleft == 0 && h->datmore == 0;
}

void TrSettingsDefaults(TR_SETTINGS* s) {
  if (s == nullptr) return;
  // Fields not set below stay zero. For block_requested that means OpenTr proposes block_default.
  memset(s, 0, sizeof(*s));
  s->retry = 1;
  s->default_port = TR_DEFAULT_PORT;
  s->block_min = TR_BLOCK_MIN;
  s->block_max = TR_BLOCK_MAX;
  s->block_default = TR_BLOCK_DEFAULT;
  s->static_cache = 10;
  s->dynamic_cache = 5;
  TrnSockOptDefaults(&s->options);
  s->server_uid = TRN_NO_SERVER_UID;
}

namespace {

// Also works on a handle that is only partly built, since calloc left its pointers null and free
// accepts null. h->data is not freed because it points into headbuf.
void FreeHandle(TR_Handle* h) {
  if (h == nullptr) return;
  if (h->structs != nullptr) DisableStruct(&h->structs);
  free(h->headbuf);
  free(h->wrkbuf);
  free(h->scache);
  free(h->dcache);
  free(h);
}

// The master proposes a size and the slave answers with the smaller of that and its own. If the
// master offers 4096 and the slave's own is 2048, both end with 2048; an offer of 1024 would
// stand. The two roles must run the steps in opposite order, or both would wait to read.
uint32_t DoTrHandShake(TRH h, uint32_t own, uint32_t minimum) {
  TR_STRUCTENTRY e;
  uint32_t rc = GetTrStructInfo(h, TR_S_HANDSHAKE, &e);
  if (rc != 0) return TrFail(h, rc, "DoTrHandShake: GetTrStructInfo");
  uint32_t value = 0;
  uint32_t n = e.packsize;
  if (h->sm_mode == TR_MASTER) {
    value = own;
    rc = TrPacker(h, 0, e.aligned, &value, h->wrkbuf, 1);
    if (rc != 0) return TrFail(h, rc, "DoTrHandShake: TrPacker (MASTER: 1)");
    rc = TrnDescWrite(h->sfd, h->wrkbuf, &n, h->send_timeout.seconds,
                      h->send_timeout.microseconds);
    if (rc != 0) return TrFail(h, rc, "DoTrHandShake: TrnDescWrite (MASTER)");
    // n is passed by address, so the full size is set again before the next transfer.
    n = e.packsize;
    rc = TrnDescRead(h->sfd, h->wrkbuf, &n, h->recv_timeout.seconds,
                     h->recv_timeout.microseconds);
    if (rc != 0) return TrFail(h, rc, "DoTrHandShake: TrnDescRead (MASTER)");
    rc = TrPacker(h, 0, e.aligned, &value, h->wrkbuf, 0);
    if (rc != 0) return TrFail(h, rc, "DoTrHandShake: TrPacker (MASTER: 2)");
    // The answer must be one we can work with and no larger than we asked.
    if (value < minimum || value > own)
      return TrFail(h, TR_BAD_BLOCK_SIZE, "DoTrHandShake: bad block size");
    h->blocksiz = value;
    return 0;
  }
  rc = TrnDescRead(h->sfd, h->wrkbuf, &n, h->recv_timeout.seconds,
                   h->recv_timeout.microseconds);
  if (rc != 0) return TrFail(h, rc, "DoTrHandShake: TrnDescRead (SLAVE)");
  rc = TrPacker(h, 0, e.aligned, &value, h->wrkbuf, 0);
  if (rc != 0) return TrFail(h, rc, "DoTrHandShake: TrPacker (SLAVE: 1)");
  // A proposal below the minimum (0 would stall every block) is refused.
  if (value < minimum) return TrFail(h, TR_BAD_BLOCK_SIZE, "DoTrHandShake: bad block size");
  value = value < own ? value : own;
  rc = TrPacker(h, 0, e.aligned, &value, h->wrkbuf, 1);
  if (rc != 0) return TrFail(h, rc, "DoTrHandShake: TrPacker (SLAVE: 2)");
  n = e.packsize;
  rc = TrnDescWrite(h->sfd, h->wrkbuf, &n, h->send_timeout.seconds,
                    h->send_timeout.microseconds);
  if (rc != 0) return TrFail(h, rc, "DoTrHandShake: TrnDescWrite (SLAVE)");
  h->blocksiz = value;
  return 0;
}

}  // namespace

uint32_t OpenTr(TRH* handle, TR_APPSTRUCTS app, TRN_DESC* socket, uint32_t protocol,
                const TR_SETTINGS* s, uint32_t mode) {
  if (handle == nullptr) return TrFail(nullptr, TR_NULL, "OpenTr: trh is NULL");
  if (*handle != nullptr) return TrFail(nullptr, TR_NOT_NULL, "OpenTr: trh is not TR_NULL");
  if (s == nullptr) return TrFail(nullptr, TR_BAD_SYSTEM_BLOCK, "OpenTr: bad system block size");
  BK_LIST list = nullptr;
  uint32_t overflow = 0;
  uint32_t rc = EnableStruct(app, &list, &overflow);
  if (rc != 0) return TrFail(nullptr, rc, "OpenTr: EnableStruct");
  // Until the handle exists the structure list has no other owner, so failures up to that point
  // must release it here.
  auto fail_list = [&](uint32_t code, const char* message) {
    DisableStruct(&list);
    return TrFail(nullptr, code, message);
  };
  // Requiring the largest record to fit the smallest block means a record can straddle one block
  // boundary at most, which SendFull and GetTrDataF depend on.
  if (!(s->block_min <= s->block_default && s->block_default <= s->block_max &&
        overflow <= s->block_min))
    return fail_list(TR_BAD_SYSTEM_BLOCK, "OpenTr: bad system block size");
  bool handshake = (mode & TR_NO_HANDSHAKE) == 0;
  uint32_t base = mode & ~static_cast<uint32_t>(TR_NO_HANDSHAKE);
  if (handshake) {
    if (s->block_requested != 0 &&
        (s->block_requested < s->block_min || s->block_requested > s->block_max))
      return fail_list(TR_BAD_BLOCK_SIZE, "OpenTr: bad block size");
  } else if (s->block_requested == 0) {
    // Without a handshake nothing is negotiated, so a size must be given, and both ends need the
    // same one because each works out block lengths for itself.
    return fail_list(TR_BAD_BLOCK_SIZE, "OpenTr: bad block size");
  }
  if (base != TR_MASTER && base != TR_SLAVE)
    return fail_list(TR_BAD_MODE, "OpenTr: bad MODE argument");

  TR_Handle* h = static_cast<TR_Handle*>(calloc(1, sizeof(TR_Handle)));
  if (h == nullptr) return fail_list(TR_NO_MEMORY, "OpenTr: malloc (trh)");
  // From here the handle owns the list, and failures go through the second helper, which frees
  // everything at once.
  h->structs = list;
  h->ovrflosiz = overflow;
  h->sm_mode = base;
  h->sfd = socket;
  h->protocol = protocol;
  h->send_timeout = TR_TIMEOUT{s->send_timeout, 0};
  h->recv_timeout = TR_TIMEOUT{s->recv_timeout, 0};
  auto fail = [&](uint32_t code, const char* message) {
    TrFail(nullptr, code, message);
    FreeHandle(h);
    return code;
  };
  h->scache_cap = s->static_cache;
  h->dcache_cap = s->dynamic_cache;
  // The extra entry keeps the size above zero for a capacity of 0, where calloc may return null
  // and look like a lack of memory.
  h->scache = static_cast<TR_STRUCTENTRY*>(calloc(h->scache_cap + 1u, sizeof(TR_STRUCTENTRY)));
  if (h->scache == nullptr) return fail(TR_NO_MEMORY, "OpenTr: calloc (static cache)");
  h->dcache = static_cast<TR_STRUCTENTRY*>(calloc(h->dcache_cap + 1u, sizeof(TR_STRUCTENTRY)));
  if (h->dcache == nullptr) return fail(TR_NO_MEMORY, "OpenTr: calloc (dynamic cache)");
  if ((rc = GetTrStructSiz(h, TR_S_ACK, &h->ack_size)) != 0 ||
      (rc = GetTrStructSiz(h, TR_S_HEADER, &h->hdr_size)) != 0 ||
      (rc = GetTrStructSiz(h, TR_S_HANDSHAKE, &h->hs_size)) != 0)
    return fail(rc, "OpenTr: GetTrStructSiz");
  // One buffer serves acknowledgements, headers and the handshake, so it takes the largest of the
  // three. It must exist before DoTrHandShake, which packs into it.
  uint32_t work = h->ack_size;
  if (h->hdr_size > work) work = h->hdr_size;
  if (h->hs_size > work) work = h->hs_size;
  h->wrkbuf = static_cast<uint8_t*>(malloc(work));
  if (h->wrkbuf == nullptr) return fail(TR_NO_MEMORY, "OpenTr: malloc (wrkbuf)");

  if (handshake) {
    uint32_t own = s->block_requested != 0 ? s->block_requested : s->block_default;
    rc = DoTrHandShake(h, own, s->block_min);
    if (rc != 0) return fail(rc, "OpenTr: DoTrHandShake");
  } else {
    h->blocksiz = s->block_requested;
  }
  // The layout is header, overflow space, block, overflow space. With a 12-byte header, 100 bytes
  // of overflow and a block of 4096, that is 4308 bytes with data at offset 112. The front space
  // takes the first part of a straddling record on reading, the back space the excess on writing.
  h->headbuf = static_cast<uint8_t*>(malloc(h->blocksiz + h->hdr_size + 2u * h->ovrflosiz));
  if (h->headbuf == nullptr) return fail(TR_NO_MEMORY, "OpenTr: malloc (headbuf)");
  h->data = h->headbuf + h->hdr_size + h->ovrflosiz;
  h->trcode = 0;
  h->error = 0;
  h->sockerr = 0;
  *handle = h;
  return 0;
}

// Frees the handle without any traffic to the peer. The caller's pointer becomes null, which
// OpenTr requires before it can be used again.
uint32_t CloseTrLite(TRH* handle) {
  if (handle == nullptr || *handle == nullptr)
    return TrFail(nullptr, TR_NULL, "CloseTrLite: *trh_ptr is TR_NULL");
  FreeHandle(*handle);
  *handle = nullptr;
  return 0;
}

uint32_t CloseTr(TRH* handle) {
  if (handle == nullptr || *handle == nullptr)
    return TrFail(nullptr, TR_NULL, "CloseTr: *trh_ptr is TR_NULL");
  TRH h = *handle;
  uint32_t first = 0;
  bool aborted = false;
  // After an error nothing more is sent, since the peer may no longer be in step; the handle is
  // just freed.
  if (!h->error && !TrFinished(h)) {
    uint32_t rc = AbortTr(h);
    if (rc == TR_ABORTED) aborted = true;
    else if (rc != 0) first = TrFail(h, rc, "CloseTr: AbortTr");
  }
  // The flag is tested again because a failed abort sets it. Only the master announces a close; a
  // slave learns of it in GetTrRequest.
  if (!h->error && h->sm_mode == TR_MASTER) {
    uint32_t rc = TrWriteHeader(h, TRCODE_CLOSE, 0, 0, "CloseTr");
    if (rc != 0 && first == 0) first = rc;
  }
  // The handle is released whatever happened above, so the caller must not use it even when an
  // error is returned. The first failure takes precedence over TR_ABORTED.
  CloseTrLite(handle);
  if (first != 0) return first;
  return aborted ? static_cast<uint32_t>(TR_ABORTED) : 0u;
}

// The value is stored unchecked and applies from the next write, since the timeouts are read from
// the handle at each transfer.
uint32_t SetTrSendTimeOut(TRH h, uint32_t seconds, uint32_t microseconds) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "SetTrSendTimeOut: trh is NULL");
  h->send_timeout = TR_TIMEOUT{seconds, microseconds};
  return 0;
}

uint32_t SetTrRecvTimeOut(TRH h, uint32_t seconds, uint32_t microseconds) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "SetTrRecvTimeOut: trh is NULL");
  h->recv_timeout = TR_TIMEOUT{seconds, microseconds};
  return 0;
}

uint32_t GetTrSendTimeOut(TRH h, TR_TIMEOUT* t) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "GetTrSendTimeOut: trh is NULL");
  if (t) *t = h->send_timeout;
  return 0;
}

uint32_t GetTrRecvTimeOut(TRH h, TR_TIMEOUT* t) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "GetTrRecvTimeOut: trh is NULL");
  if (t) *t = h->recv_timeout;
  return 0;
}

// A null handle gives TR_NULL and no log entry, so the result is not always a socket code.
uint32_t GetTrSockErr(TRH h) { return h == nullptr ? TR_NULL : h->sockerr; }

uint32_t GetTrBlockSize(TRH h) { return h == nullptr ? 0 : h->blocksiz; }

TRN_DESC* GetTrDesc(TRH h) { return h == nullptr ? nullptr : h->sfd; }

uint32_t TrVersionGet(char* text) {
  // The 8 bytes are seven characters and the terminating zero, so the caller's buffer must hold at
  // least 8.
  if (text != nullptr) memcpy(text, "A.01.08", 8);
  return 0;
}

uint32_t TrDump(TRH h) {
  if (h == nullptr) return TrFail(nullptr, TR_NULL, "TrDump: trh is NULL");
  WriteErrLogF(ERRLOG_MASTER, "error %u", h->error);
  WriteErrLogF(ERRLOG_MASTER, "datsiz %u", h->datsiz);
  WriteErrLogF(ERRLOG_MASTER, "blocksiz %u", h->blocksiz);
  WriteErrLogF(ERRLOG_MASTER, "ovrflosiz %u", h->ovrflosiz);
  WriteErrLogF(ERRLOG_MASTER, "modifier %u", h->modifier);
  WriteErrLogF(ERRLOG_MASTER, "datleft %u", h->datleft);
  WriteErrLogF(ERRLOG_MASTER, "bufleft %u", h->bufleft);
  WriteErrLogF(ERRLOG_MASTER, "datmore %u", h->datmore);
  WriteErrLogF(ERRLOG_MASTER, "rw_mode %u", h->rw_mode);
  WriteErrLogF(ERRLOG_MASTER, "sm_mode %u", h->sm_mode);
  // A handle without a descriptor is shown as 0.
  WriteErrLogF(ERRLOG_MASTER, "sfd %u", h->sfd ? static_cast<uint32_t>(h->sfd->sock) : 0u);
  WriteErrLogF(ERRLOG_MASTER, "trcode %u", h->trcode);
  WriteErrLogF(ERRLOG_MASTER, "protocol %u", h->protocol);
  WriteErrLogF(ERRLOG_MASTER, "apphandle %u", h->apphandle);
  WriteErrLogF(ERRLOG_MASTER, "sockerr %u", h->sockerr);
  // Only the whole seconds are shown, so a timeout of half a second appears as 0.
  WriteErrLogF(ERRLOG_MASTER, "send_timeout %u", h->send_timeout.seconds);
  WriteErrLogF(ERRLOG_MASTER, "recv_timeout %u", h->recv_timeout.seconds);
  return 0;
}
