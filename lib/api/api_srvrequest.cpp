// The server's request queue.
#include <cstdio>
#include <cstring>

#include "lib/api/api_gt_enum.h"
#include "lib/api/api_tstamp.h"
#include "lib/api/api_version.h"
#include "lib/base/errlog.h"

namespace {

// Gives a null handle for a null session instead of reading through the pointer.
TRH Trh(BA_PTR session) { return session != nullptr ? session->trh : nullptr; }

// The callback RequestEnum puts into its GtEnumSpec. The record's own id becomes the list id,
// which is why that list must have 4-byte ids; the handle is there only for the signature.
uint32_t AddRequest(TRH, BK_LIST list, void* record) {
  VELAPI_ServerRequest* r = static_cast<VELAPI_ServerRequest*>(record);
  return BK_ListAddTo(list, &r->id, r);
}

// Enumerates a set of requests in batches and resets each batch. Steps are
// logged under the name RequestResetByStatus with the given number.
uint32_t ResetSet(BA_PTR session, uint32_t set_id, uint32_t batch, uint32_t new_status,
                  int number, uint32_t* total) {
  // Set by RequestEnum when the set is used up. If the server fills its batches, a set of 120 with
  // batch 50 is handled as 50, 50 and 20.
  uint8_t end = 0;
  uint32_t step = 1;
  uint32_t rc = 0;
  char text[80];
  while (end == 0) {
    // A fresh null list for each batch makes RequestEnum create one. Keeping the old list would
    // count and reset the earlier records again.
    BK_LIST list = nullptr;
    rc = RequestEnum(session, step, 0, set_id, batch, &list, &end);
    if (rc != 0) {
      snprintf(text, sizeof text, "RequestEnum(%d)", number);
      GtFail("RequestResetByStatus", text, rc);
      break;
    }
    // The first call enumerates with step 1, the ones after it with step 2.
    step = 2;
    uint32_t n = 0;
    rc = BK_ListGetElemNum(list, &n);
    if (rc != 0) {
      snprintf(text, sizeof text, "BK_ListGetElemNum(%d)", number);
      GtFail("RequestResetByStatus", text, rc);
      BK_ListDestroy(&list);
      break;
    }
    // Counts the requests enumerated, not those written: one that already has the new status is
    // included although ResetRequestsInList skips it.
    if (total != nullptr) *total += n;
    rc = ResetRequestsInList(session, list, new_status);
    // Destroyed before rc is looked at, so the failing path frees the batch too.
    BK_ListDestroy(&list);
    if (rc != 0) {
      snprintf(text, sizeof text, "ResetRequestsInList(%d)", number);
      GtFail("RequestResetByStatus", text, rc);
      break;
    }
    // An empty batch ends the loop even if end is still 0; without this a server that never sets
    // end would keep it running.
    if (n == 0) break;
  }
  return rc;
}

// The shared road of RequestQueueSizeGet (reset false) and
// RequestQueueStatusReset (reset true).
uint32_t QueueWalk(BA_PTR session, bool reset, uint32_t w2, uint32_t w3, uint16_t node,
                   uint32_t w4, uint32_t w5, uint32_t t1, uint32_t t2,
                   const VELAPI_xItemId* item_id, uint32_t new_status, uint32_t page,
                   uint32_t* count) {
  // Selects the matching requests page by page on a newer server, or all at once on an older one.
  // Counting adds up the numbers the selections report; resetting also runs each selected set
  // through ResetSet and then deletes it. The first error wins and is returned.
  const char* fn = reset ? "RequestQueueStatusReset" : "RequestQueueSizeGet";
  uint32_t total = 0;
  VELAPI_xItemId item = {0, 0};
  if (item_id != nullptr) item = *item_id;
  // Counting also passes a null place for the set id further down, so only a reset has a set to
  // delete.
  uint32_t mode = reset ? 0 : 1;
  uint32_t rc = CurrentVersionAtLeast(session, 0, PRODUCT_SERVER, "A.02.53");
  bool newer = rc == 0;
  // API_VERSION_OLDER is an answer and selects the older road; any other code ends the call. Codes
  // that IsApiErrorCode accepts are passed on without a GtFail entry here.
  if (rc != 0 && rc != API_VERSION_OLDER) {
    if (!IsApiErrorCode(rc)) GtFail(fn, "CurrentVersionAtLeast", rc);
    if (count != nullptr) *count = 0;
    return rc;
  }
  rc = 0;
  if (newer) {
    bool restarted = false;
    uint32_t start = 0;
    // Each turn takes one page, beginning at the id the previous reply gave. With page 100 and 250
    // matches, a server that fills its pages reports 100, 100 and 50, with cut set on the first
    // two, and the total is 250.
    for (;;) {
      uint32_t set = 0, n = 0, next = 0;
      uint8_t cut = 0;
      rc = RequestSelectExt(session, mode, 0, w2, w3, node, w4, w5, t1, t2, &item, start, page,
                            reset ? &set : nullptr, &n, &cut, &next);
      // Happens at most once, since restarted turns a second such answer into an ordinary failure.
      // The new pass begins at 0 without paging, so the pages counted so far are dropped from
      // total. Requests already reset in those pages keep their new status.
      if (rc == TS_NO_SUCH_REQUEST && !restarted) {
        restarted = true;
        WriteErrLogF(2, reset ? "RequestQueueStatusReset: reverting to one shot reset"
                              : "RequestQueueSizeGet: reverting to one shot count");
        start = 0;
        page = 0;
        total = 0;
        continue;
      }
      if (rc != 0) {
        if (!IsApiErrorCode(rc)) GtFail(fn, "RequestSelectExt", rc);
        break;
      }
      if (reset) {
        uint32_t seen = 0;
        // Page 0 stands for one shot in the selection, but the enumeration still needs a batch
        // size: page 0 gives batches of 50, page 20 gives batches of 20.
        if (n != 0) rc = ResetSet(session, set, page == 0 ? 50 : page, new_status, 1, &seen);
        // The set is deleted even when it is empty or ResetSet failed, so it is not left on the
        // server. The delete's own code counts only if nothing went wrong before it.
        uint32_t freed = SetDeleteById(session, 0, set);
        if (rc == 0 && freed != 0) {
          rc = freed;
          if (!IsApiErrorCode(rc)) GtFail(fn, "SetDeleteById(1)", rc);
        }
        total += seen;
        if (rc != 0) break;
      } else {
        total += n;
      }
      // Must be taken over before the next selection, or the same page would be selected again.
      start = next;
      if (cut == 0) break;
    }
  } else {
    uint32_t set = 0, n = 0;
    // The criteria go in another order than in RequestSelectExt: w4 and w5 stand before the times,
    // w2 and w3 behind the item. The names of the callee's parameters therefore do not match the
    // ones used here.
    rc = RequestSelectByKey(session, mode, 0, node, w4, w5, t1, t2, item, w2, w3,
                            reset ? &set : nullptr, &n);
    if (rc != 0) {
      if (!IsApiErrorCode(rc)) GtFail(fn, "RequestSelectByKey", rc);
    } else if (reset) {
      uint32_t seen = 0;
      // No paging on this road, so page serves only as the batch size. The number 2 tells these
      // log entries from those of the newer road.
      if (n != 0) rc = ResetSet(session, set, page == 0 ? 50 : page, new_status, 2, &seen);
      uint32_t freed = SetDeleteById(session, 0, set);
      if (rc == 0) rc = freed;
      total = seen;
    } else {
      total = n;
    }
  }
  // A failure reports 0 even if earlier pages were already reset, so a count of 0 with an error
  // does not mean that nothing was changed.
  if (rc != 0) total = 0;
  if (count != nullptr) *count = total;
  return rc;
}

}  // namespace

uint32_t RequestGetById(BA_PTR session, uint32_t mode, uint32_t request_id,
                        VELAPI_ServerRequest* record) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "RequestGetById";
  TR_HEADER header = {342, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(session), &header, S_MODE, &mode, S_REQUEST_ID,
                                 &request_id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  // The reply is read into a cleared local, so the caller's record stays untouched if the
  // transport fails. With a complete reply it is overwritten even when the result is not 0, so
  // check the result before using it.
  VELAPI_ServerRequest r;
  memset(&r, 0, sizeof r);
  rc = GetTrResponseVarg(Trh(session), &header, TR_S_APICODE, &result, S_SRV_REQUEST_REC, &r, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  if (record != nullptr) *record = r;
  return result;
}

uint32_t RequestWrite(BA_PTR session, uint32_t mode, const VELAPI_ServerRequest* record) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "RequestWrite";
  TR_HEADER header = {341, 0, 0};
  // The whole record goes out, id included, so a caller who wants to change one word must start
  // from a complete record, as ResetRequestsInList does.
  uint32_t rc = PutTrRequestVarg(Trh(session), &header, S_MODE, &mode, S_SRV_REQUEST_REC,
                                 record, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(Trh(session), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  return result;
}

uint32_t RequestDelete(BA_PTR session, uint32_t mode, uint32_t request_id) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "RequestDelete";
  TR_HEADER header = {343, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(session), &header, S_MODE, &mode, S_REQUEST_ID,
                                 &request_id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(Trh(session), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  // The server's refusal is returned as it is; only failed transport steps go through GtFail.
  return result;
}

uint32_t RequestCreate(BA_PTR session, uint32_t mode, const VELAPI_ServerRequest* record,
                       uint32_t* request_id) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "RequestCreate";
  TR_HEADER header = {340, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(session), &header, S_MODE, &mode, S_SRV_REQUEST_REC,
                                 record, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequesVarg(...)", rc);
  uint32_t result = 0, id = 0;
  rc = GetTrResponseVarg(Trh(session), &header, TR_S_APICODE, &result, S_REQUEST_ID, &id, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg()", rc);
  // Stored whatever the result, so the id means something only when 0 is returned.
  if (request_id != nullptr) *request_id = id;
  return result;
}

uint32_t RequestSelect(BA_PTR session, uint32_t mode, VELAPI_xItemId item_id, uint32_t w1,
                       uint32_t w2, uint16_t node, uint32_t w3, uint32_t* set_id,
                       uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "RequestSelect";
  TR_HEADER header = {344, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(session), &header, S_MODE, &mode, S_ITEM_ID, &item_id,
                                 TR_S_BINLEN, &w1, TR_S_BINLEN, &w2, S_NODE_ID, &node,
                                 TR_S_BINLEN, &w3, 0);
  if (rc != 0) return GtFail(fn, "error in PutTrRequesVarg(...)", rc);
  // GtSelectReply reads the common reply of the selections, a result with set id and count. The
  // set stays on the server until SetDeleteById is called, as RequestResetByStatus shows.
  return GtSelectReply(Trh(session), &header, fn, "GetTrResponseVarg()", set_id, count);
}

uint32_t RequestSelectByKey(BA_PTR session, uint32_t mode, uint32_t key, uint16_t node,
                            uint32_t w2, uint32_t w3, uint32_t t1, uint32_t t2,
                            VELAPI_xItemId item_id, uint32_t w4, uint32_t w5,
                            uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "RequestSelectByKey";
  TRH trh = Trh(session);
  if (trh == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  TR_HEADER header = {463, 0, 0};
  // Type codes and pointers alternate and a 0 closes the list. The compiler cannot check the
  // pairs, so each code must fit the width of its variable: node has 16 bits, the words beside it
  // 32.
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, TR_S_BINLEN, &key, S_NODE_ID,
                                 &node, TR_S_BINLEN, &w2, TR_S_BINLEN, &w3, S_TIME, &t1,
                                 S_TIME, &t2, S_ITEM_ID, &item_id, TR_S_BINLEN, &w4,
                                 TR_S_BINLEN, &w5, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  return GtSelectReply(trh, &header, fn, "GetTrResponseVarg", set_id, count);
}

uint32_t RequestSelectExt(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                          uint32_t w3, uint16_t node, uint32_t w4, uint32_t w5, uint32_t t1,
                          uint32_t t2, const VELAPI_xItemId* item_id, uint32_t start_id,
                          uint32_t page, uint32_t* set_id, uint32_t* count, uint8_t* cut,
                          uint32_t* next_id) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "RequestSelectExt";
  TRH trh = Trh(session);
  if (trh == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  // A null item becomes {0, 0}, so the field list below always has a record to point to.
  VELAPI_xItemId item = {0, 0};
  if (item_id != nullptr) item = *item_id;
  TR_HEADER header = {476, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, TR_S_BINLEN, &w1, TR_S_BINLEN,
                                 &w2, TR_S_BINLEN, &w3, S_NODE_ID, &node, TR_S_BINLEN, &w4,
                                 TR_S_BINLEN, &w5, S_TIME, &t1, S_TIME, &t2, S_ITEM_ID, &item,
                                 S_REQUEST_ID, &start_id, TR_S_BINLEN, &page, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0, set = 0, n = 0, next = 0;
  uint8_t flag = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_SET_ID, &set, TR_S_BINLEN, &n,
                         TR_S_BYTE, &flag, S_REQUEST_ID, &next, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  // Each output may be null, and the ones given are filled even when the result is not 0.
  // QueueWalk therefore tests the return code before it uses any of them.
  if (set_id != nullptr) *set_id = set;
  if (count != nullptr) *count = n;
  if (cut != nullptr) *cut = flag;
  if (next_id != nullptr) *next_id = next;
  return result;
}

uint32_t RequestSelectAgendaOfItem(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                                   VELAPI_xItemId item_id, uint32_t* set_id,
                                   uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "RequestSelectAgendaOfItem";
  TR_HEADER header = {380, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(session), &header, S_MODE, &mode, TR_S_BINLEN, &w1,
                                 TR_S_BINLEN, &w2, S_ITEM_ID, &item_id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  // Same reply as the other selections, so the resulting set can be passed to RequestEnum and has
  // to be deleted afterwards.
  return GtSelectReply(Trh(session), &header, fn, "GetTrResponseVarg", set_id, count);
}

uint32_t RequestEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                     uint32_t maximum, BK_LIST* list, uint8_t* end) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "RequestEnum";
  // Remembers whether the list was made here, so that GtEnumDrop can tell it from one the caller
  // brought along.
  bool created = false;
  if (*list == nullptr) {
    if (BK_ListCreate(list, 4, sizeof(VELAPI_ServerRequest), BK_LIST_PLAIN, nullptr,
                      nullptr) != 0) {
      *list = nullptr;
      return GtFail(fn, "Cant create list", API_LIST_CREATE);
    }
    created = true;
  } else {
    // A list from the caller must have ids of exactly 4 bytes, while its data may be larger than
    // the record but not smaller, because AddRequest hands over a full VELAPI_ServerRequest.
    uint32_t ids = 0, data = 0;
    if (BK_ListGetIdSize(*list, &ids) != 0 || ids != 4)
      return GtFail(fn, "list id size Bad", API_LIST_CREATE);
    if (BK_ListGetDataSize(*list, &data) != 0 || data < sizeof(VELAPI_ServerRequest))
      return GtFail(fn, "list data size Bad", TS_REQUEST_LIST_DATA);
  }
  // Describes the enumeration to GtEnumRun: request 345, the record type of its elements and
  // AddRequest to put each of them into the list.
  static const GtEnumSpec spec = {"RequestEnum", 345, S_SRV_REQUEST_REC, AddRequest,
                                  API_LIST_ADD, true};
  uint32_t rc = GtEnumRun(Trh(session), spec, step, mode, set_id, maximum, *list, end);
  if (rc != 0) GtEnumDrop(created, list, end);
  return rc;
}

uint32_t NextUnServicedRequestGet(BA_PTR session, uint32_t mode, VELAPI_ServerRequest* record) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* fn = "NextUnServicedRequestGet";
  TR_HEADER header = {369, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(session), &header, S_MODE, &mode, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0, id = 0;
  rc = GetTrResponseVarg(Trh(session), &header, TR_S_APICODE, &result, S_REQUEST_ID, &id, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  if (result != 0) return result;
  // Result 0 with id 0 means an empty queue. Only the record's id is cleared then; its other
  // fields keep what the caller had in them.
  if (id == 0) {
    if (record != nullptr) record->id = 0;
    return TS_NO_REQUEST_WAITING;
  }
  // The first reply carries just the id, so the record itself takes a second exchange, whose code
  // becomes the answer of this call.
  return RequestGetById(session, 0, id, record);
}

uint32_t ResetRequestsInList(BA_PTR session, BK_LIST list, uint32_t new_status) {
  if (session == nullptr) return API_NULL_SESSION;
  uint32_t id = 0;
  VELAPI_ServerRequest r;
  uint32_t walk = BK_ListGetFirst(list, &id, &r);
  while (walk == 0) {
    // words[1] holds the status. Requests that already have the new one cost no exchange, and the
    // change is made in the local copy, not in the list.
    if (r.words[1] != new_status) {
      r.words[1] = new_status;
      uint32_t rc = RequestWrite(session, 0, &r);
      // A request that has vanished since it was enumerated needs no reset and is passed over. Any
      // other code stops the walk, and the requests written before it keep their new status.
      if (rc != 0 && rc != TS_NO_SUCH_REQUEST)
        return GtFail("ResetRequestsInList", "RequestWrite", rc);
    }
    walk = BK_ListGetNext(list, &id, &r);
  }
  // BK_LIST_EOL is the normal end. Another code means that the walk broke off and some requests
  // may not have been visited.
  if (walk != BK_LIST_EOL) return GtFail("ResetRequestsInList", "BK_ListGetNext", walk);
  return 0;
}

uint32_t RequestResetByStatus(BA_PTR session, uint32_t mode, uint32_t status,
                              uint32_t new_status) {
  if (session == nullptr) return API_NULL_SESSION;
  (void)mode;
  const char* fn = "RequestResetByStatus";
  uint32_t set = 0, n = 0;
  VELAPI_xItemId null_id = {0, 0};
  // The status looked for goes in as w3 under key 4; node, times, item and the remaining words are
  // all 0. QueueWalk calls the same function with key 0.
  uint32_t rc = RequestSelectByKey(session, 0, 4, 0, 0, status, 0, 0, null_id, 0, 0, &set, &n);
  if (rc != 0) return GtFail(fn, "RequestSelectByKey", rc);
  // ResetSet has logged its own failures, so its code is not passed through GtFail a second time.
  if (n != 0) rc = ResetSet(session, set, 50, new_status, 1, nullptr);
  // Runs for an empty set and after a failed reset too. The code of the delete is used only when
  // the reset went well, so the first error is the one returned.
  uint32_t freed = SetDeleteById(session, 0, set);
  if (rc == 0 && freed != 0) rc = GtFail(fn, "SetDeleteById", freed);
  return rc;
}

uint32_t RequestQueueSizeGet(BA_PTR session, uint32_t w2, uint32_t w3, uint16_t node,
                             uint32_t w4, uint32_t w5, uint32_t t1, uint32_t t2,
                             const VELAPI_xItemId* item_id, uint32_t page, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  // The 0 after item_id fills the place of new_status, which QueueWalk reads only when reset is
  // true.
  return QueueWalk(session, false, w2, w3, node, w4, w5, t1, t2, item_id, 0, page, count);
}

uint32_t RequestQueueStatusReset(BA_PTR session, uint32_t w2, uint32_t w3, uint16_t node,
                                 uint32_t w4, uint32_t w5, uint32_t t1, uint32_t t2,
                                 const VELAPI_xItemId* item_id, uint32_t new_status,
                                 uint32_t page, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  // On success count receives the number of requests gone through, including those that had the
  // new status already.
  return QueueWalk(session, true, w2, w3, node, w4, w5, t1, t2, item_id, new_status, page,
                   count);
}

uint32_t SpecialInfoGet(TRH trh, uint32_t mode, char* text, uint32_t capacity) {
  const char* fn = "SpecialInfoGet";
  TR_HEADER header = {368, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  // The reply is read straight into the caller's buffer and nothing is cleared here on failure, so
  // text may be relied on only when 0 is returned.
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 1, text, capacity, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  return result;
}
