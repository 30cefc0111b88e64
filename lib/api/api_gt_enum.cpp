// The failure trail and the shared batch enumeration.
#include "lib/api/api_gt_enum.h"

#include <cstdio>

#include "lib/base/errlog.h"

// Returns the code it was given, so callers can log and leave in one statement. Text beyond 199
// characters is cut.
uint32_t GtFail(const char* fn, const char* step, uint32_t code) {
  char text[200];
  snprintf(text, sizeof text, "%s: %s", fn, step);
  WriteErrLog(2, code, text);
  return code;
}

// The reply is read strictly in order: result, count, records, end flag. An error result does not
// stop the reading; it is returned only after the rest has been consumed, and end is written only
// then.
uint32_t GtEnumRun(TRH trh, const GtEnumSpec& spec, uint32_t step, uint32_t mode,
                   uint32_t set_id, uint32_t maximum, BK_LIST list, uint8_t* end) {
  if (trh == nullptr) return GtFail(spec.fn, "transaction handle NULL", API_NULL_TRANSACTION);
  TR_HEADER header = {spec.request, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &step, S_MODE, &mode, S_SET_ID,
                                 &set_id, TR_S_BINLEN, &maximum, 0);
  if (rc != 0) return GtFail(spec.fn, "PutTrRequestVarg", rc);
  rc = GetTrResponse(trh, &header);
  if (rc != 0) return GtFail(spec.fn, "GetTrResponse", rc);
  uint32_t result = 0, count = 0;
  if ((rc = GetTrDataF(trh, TR_S_APICODE, &result)) != 0)
    return GtFail(spec.fn, "GetTrDataF(apicode)", rc);
  if ((rc = GetTrDataF(trh, TR_S_BINLEN, &count)) != 0)
    return GtFail(spec.fn, "GetTrDataF(numret)", rc);
  // Zeroed once: the unpacking writes the fields only, and the lists key
  // records by their ids' bytes, padding included.
  alignas(8) uint8_t record[1024] = {};
  for (uint32_t i = 0; i < count; ++i) {
    if ((rc = GetTrDataF(trh, spec.record_struct, record)) != 0)
      return GtFail(spec.fn, "GetTrDataF(record)", rc);
    // The same buffer serves every record, so add must not keep a pointer into it. If the third of
    // 5 records is refused, the first two stay in the list and the remaining two and the end flag
    // are left unread.
    rc = spec.add(trh, list, record);
    if (rc != 0) {
      if (spec.abort_on_add) AbortTr(trh);
      uint32_t code = spec.add_failure != 0 ? spec.add_failure : rc;
      return GtFail(spec.fn, "Cant add to list", code);
    }
  }
  uint8_t flag = 0;
  if ((rc = GetTrDataF(trh, TR_S_BYTE, &flag)) != 0)
    return GtFail(spec.fn, "GetTrDataF(EndOfEnum)", rc);
  if (end != nullptr) *end = flag;
  return result;
}

// Only the sending is done here; GtSelectReply reads the answer through the same header.
uint32_t GtSelectPlain(TRH trh, const char* fn, uint32_t request, uint32_t mode, uint32_t w1,
                       uint32_t w2, uint32_t* set_id, uint32_t* count) {
  TR_HEADER header = {request, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, TR_S_BINLEN, &w1, TR_S_BINLEN,
                                 &w2, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  return GtSelectReply(trh, &header, fn, "GetTrResponseVarg", set_id, count);
}

// Both outputs are filled even with an error result, but stay untouched when the transport fails.
uint32_t GtSelectReply(TRH trh, TR_HEADER* header, const char* fn, const char* step,
                       uint32_t* set_id, uint32_t* count) {
  uint32_t result = 0, set = 0, n = 0;
  uint32_t rc = GetTrResponseVarg(trh, header, TR_S_APICODE, &result, S_SET_ID, &set,
                                  TR_S_BINLEN, &n, 0);
  if (rc != 0) return GtFail(fn, step, rc);
  if (set_id != nullptr) *set_id = set;
  if (count != nullptr) *count = n;
  return result;
}

// End is set to 1 even when the list belongs to the caller and is kept, so a loop over batches
// stops either way. GroupEnum does its own cleanup and sets it only for a list it made.
void GtEnumDrop(bool created, BK_LIST* list, uint8_t* end) {
  if (created) {
    BK_ListDestroy(list);
    *list = nullptr;
  }
  if (end != nullptr) *end = 1;
}
