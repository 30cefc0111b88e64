// Security records and designates.
#include "lib/api/api_security.h"

#include <cstring>
#include <string>
#include <vector>

#include "lib/api/api_frame.h"
#include "lib/api/lst_twins.h"
#include "lib/base/errlog.h"

namespace {

// Client calls for security records, which are keyed by grantor, grantee and access type, and for
// working as another user's designate. Creating, reading and updating run the local store's LST_
// twin under ApiLocked on a local session; otherwise a request goes out on the session's
// transaction. Calls answered by a result code alone share Plain and PlainTrh, while reading,
// selecting and enumerating unpack their own replies. SecuritySelect yields the set id that
// SecurityEnum then takes to fetch records in batches. A transport failure is logged and returned,
// whereas the server's own result is returned without a log entry.
constexpr uint32_t kLong = TR_S_BINLEN;
// Structure ids stand directly before the pointer to their value in the Varg calls. The compiler
// cannot check that pairing, so id and pointed-to type must be kept in step by hand.
constexpr uint32_t kRecord = 295;
constexpr uint32_t kKey = 307;
constexpr uint32_t kTime = 273;
constexpr uint32_t kGroupId = 292;

uint32_t Fail(uint32_t rc, const std::string& step) {
  WriteErrLog(2, rc, step.c_str());
  return rc;
}

// The key is zeroed first, so a null id leaves its number and node at 0: no grantor, grantee 7 on
// node 2 and type 1 give {0,0}, {7,2}, 1.
VELAPI_SecurityKey Key(const VELAPI_xItemId* grantor, const VELAPI_xItemId* grantee,
                       uint32_t type) {
  VELAPI_SecurityKey k;
  memset(&k, 0, sizeof k);
  if (grantor != nullptr) {
    k.grantor.number = grantor->number;
    k.grantor.node = grantor->node;
  }
  if (grantee != nullptr) {
    k.grantee.number = grantee->number;
    k.grantee.node = grantee->node;
  }
  k.access_type = type;
  return k;
}

// Sends the mode and one to three values, then reads the result code. A sid of 0 ends the values,
// as 0u ends the Varg list itself, so with sid2 at 0 a sid3 is not looked at.
uint32_t PlainTrh(TRH trh, uint32_t code, const char* fn, uint32_t mode, uint32_t sid1,
                  const void* v1, uint32_t sid2 = 0, const void* v2 = nullptr,
                  uint32_t sid3 = 0, const void* v3 = nullptr) {
  TR_HEADER header = {code, 0, 0};
  uint32_t rc = sid2 == 0   ? PutTrRequestVarg(trh, &header, S_MODE, &mode, sid1, v1, 0u)
                : sid3 == 0 ? PutTrRequestVarg(trh, &header, S_MODE, &mode, sid1, v1, sid2,
                                               v2, 0u)
                            : PutTrRequestVarg(trh, &header, S_MODE, &mode, sid1, v1, sid2,
                                               v2, sid3, v3, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": PutTrRequestVarg()");
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": GetTrResponseVarg()");
  return result;
}

// Uses the session's transaction without testing for a local session, so a caller with a local
// twin must branch on ApiIsLocal first.
uint32_t Plain(BA_PTR s, uint32_t code, const char* fn, uint32_t mode, uint32_t sid1,
               const void* v1, uint32_t sid2 = 0, const void* v2 = nullptr, uint32_t sid3 = 0,
               const void* v3 = nullptr) {
  if (s == nullptr) return API_NULL_SESSION;
  return PlainTrh(s->trh, code, fn, mode, sid1, v1, sid2, v2, sid3, v3);
}

}  // namespace

uint32_t SecurityListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_SecurityKey), sizeof(VELAPI_ItemSecurity), 8, nullptr,
                       nullptr);
}

uint32_t SecurityCreate(BA_PTR s, uint32_t mode, const VELAPI_ItemSecurity* record) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_SecurityCreate(s, mode, record); });
  return Plain(s, 314, "SecurityCreate", mode, kRecord, record);
}

// The record is unpacked before the result is judged, so *record is overwritten even when the
// server answers with an error; test the return value before using it. On a transport failure
// *record keeps its old content.
uint32_t do_SecurityGet(TRH trh, uint32_t mode, const VELAPI_xItemId* grantor,
                        const VELAPI_xItemId* grantee, uint32_t type,
                        VELAPI_ItemSecurity* record) {
  VELAPI_SecurityKey key = Key(grantor, grantee, type);
  TR_HEADER header = {315, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, kKey, &key, 0u);
  if (rc != 0) return Fail(rc, "do_SecurityGet: PutTrRequestVarg()");
  if ((rc = GetTrResponse(trh, &header)) != 0) return Fail(rc, "do_SecurityGet: GetTrResponse()");
  uint32_t result = 0;
  if ((rc = GetTrDataF(trh, TR_S_APICODE, &result)) != 0)
    return Fail(rc, "do_SecurityGet: GetTrDataF(apicode)");
  VELAPI_ItemSecurity r;
  memset(&r, 0, sizeof r);
  if ((rc = GetTrDataF(trh, kRecord, &r)) != 0)
    return Fail(rc, "do_SecurityGet: GetTrDataF(record)");
  if (record != nullptr) *record = r;
  return result;
}

uint32_t SecurityGet(BA_PTR s, uint32_t mode, const VELAPI_xItemId* grantor,
                     const VELAPI_xItemId* grantee, uint32_t type, VELAPI_ItemSecurity* record) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, false,
                     [&] { return LST_SecurityGet(s, mode, grantor, grantee, type, record); });
  return do_SecurityGet(s->trh, mode, grantor, grantee, type, record);
}

uint32_t SecurityUpdate(BA_PTR s, uint32_t mode, const VELAPI_ItemSecurity* record) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_SecurityUpdate(s, mode, record); });
  return Plain(s, 316, "SecurityUpdate", mode, kRecord, record);
}

uint32_t do_SecurityDeleteByKey(TRH trh, uint32_t mode, const VELAPI_xItemId* grantor,
                                const VELAPI_xItemId* grantee, uint32_t type) {
  VELAPI_SecurityKey key = Key(grantor, grantee, type);
  return PlainTrh(trh, 317, "do_SecurityDeleteByKey", mode, kKey, &key);
}

uint32_t SecurityDeleteByKey(BA_PTR s, uint32_t mode, const VELAPI_xItemId* grantor,
                             const VELAPI_xItemId* grantee, uint32_t type) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_SecurityDeleteByKey(s->trh, mode, grantor, grantee, type);
}

// Sends the same key and mode as do_SecurityDeleteByKey; the request code alone tells the two
// apart.
uint32_t do_SecurityDeleted(TRH trh, uint32_t mode, const VELAPI_xItemId* grantor,
                            const VELAPI_xItemId* grantee, uint32_t type) {
  VELAPI_SecurityKey key = Key(grantor, grantee, type);
  return PlainTrh(trh, 377, "do_SecurityDeleted", mode, kKey, &key);
}

uint32_t SecurityDeleted(BA_PTR s, uint32_t mode, const VELAPI_xItemId* grantor,
                         const VELAPI_xItemId* grantee, uint32_t type) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_SecurityDeleted(s->trh, mode, grantor, grantee, type);
}

uint32_t SecuritySelect(BA_PTR s, uint32_t mode, uint32_t a, uint32_t b,
                        const VELAPI_xItemId* item, uint32_t* set_id, uint32_t* count) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_xItemId none = {0, 0};
  TR_HEADER header = {318, 0, 0};
  uint32_t rc = PutTrRequestVarg(s->trh, &header, S_MODE, &mode, kLong, &a, kLong, &b, S_ITEM_ID,
                                 item != nullptr ? item : &none, 0u);
  if (rc != 0) return Fail(rc, "SecuritySelect: error in PutTrRequesVarg(...)");
  uint32_t result = 0, set = 0, n = 0;
  rc = GetTrResponseVarg(s->trh, &header, TR_S_APICODE, &result, S_SET_ID, &set, kLong, &n, 0u);
  if (rc != 0) return Fail(rc, "SecuritySelect: error in GetTrResponseVarg(...)");
  // Outputs are written once the whole reply has been read, whatever the server's result; a
  // transport failure leaves them untouched.
  if (set_id != nullptr) *set_id = set;
  if (count != nullptr) *count = n;
  return result;
}

uint32_t SecurityEnum(BA_PTR s, uint32_t mode, uint32_t second, uint32_t set_id, uint32_t max,
                      BK_LIST* list, uint32_t* done) {
  if (s == nullptr) return API_NULL_SESSION;
  bool created = false;
  // Common failure exit. Only a list made here is destroyed; a caller's list stays, with the
  // records already added to it. Setting done to 1 stops a caller that loops until done.
  auto failed = [&](uint32_t rc) {
    if (created && *list != nullptr) BK_ListDestroy(list);
    if (created) *list = nullptr;
    if (done != nullptr) *done = 1;
    return rc;
  };
  if (*list == nullptr) {
    if (SecurityListCreate(list) != 0) return failed(Fail(API_LIST_CREATE, "SecurityEnum: ListCreate"));
    // Set only after the create succeeded, so failed() does not touch the handle when there is no
    // new list.
    created = true;
  } else {
    // A caller's list is checked before anything is sent, so a bad one costs no request. The id
    // size must match exactly, while the data size may be larger than the record.
    uint32_t id = 0, data = 0;
    if (BK_ListGetIdSize(*list, &id) != 0)
      return failed(Fail(API_LIST_CREATE, "SecurityEnum: GetListIdSize: Bad security List"));
    if (id != sizeof(VELAPI_SecurityKey))
      return failed(Fail(API_LIST_CREATE, "SecurityEnum: list id size Bad"));
    if (BK_ListGetDataSize(*list, &data) != 0)
      return failed(Fail(API_LIST_CREATE, "SecurityEnum: GetListDataSize: Bad security List"));
    if (data < sizeof(VELAPI_ItemSecurity))
      return failed(Fail(API_SECLIST_DATA_SIZE, "SecurityEnum: list data size Bad"));
  }
  TRH trh = s->trh;
  TR_HEADER header = {319, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, S_SET_ID,
                                 &set_id, kLong, &max, 0u);
  if (rc != 0) return failed(Fail(rc, "SecurityEnum: PutTrRequestVarg()"));
  if ((rc = GetTrResponse(trh, &header)) != 0) return failed(Fail(rc, "SecurityEnum: GetTrResponse()"));
  uint32_t result = 0, n = 0;
  if ((rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, kLong, &n, 0u)) != 0)
    return failed(Fail(rc, "SecurityEnum: GetTrDataF(apicode)"));
  for (uint32_t k = 0; k < n; ++k) {
    VELAPI_ItemSecurity r;
    memset(&r, 0, sizeof r);
    if ((rc = GetTrDataF(trh, kRecord, &r)) != 0) return failed(Fail(rc, "SecurityEnum: GetTrDataF(record)"));
    // A list handed in may carry more data than the record: zero the rest.
    uint32_t size = sizeof r;
    BK_ListGetDataSize(*list, &size);
    // With a data size of 40 the buffer has 40 bytes, 28 from the record and 12 zero. It is never
    // smaller than the record, which keeps the memcpy within bounds.
    std::vector<uint8_t> data(size < sizeof r ? sizeof r : size, 0);
    memcpy(data.data(), &r, sizeof r);
    if (BK_ListAddTo(*list, &r.key, data.data()) != 0) {
      // Further records and the end byte may still be unread at this point, so the transaction is
      // aborted rather than left in the middle of a reply.
      AbortTr(trh);
      return failed(Fail(API_LIST_ADD, "SecurityEnum: Cant add to list"));
    }
  }
  // The end byte follows the last record, so it can be read only after all n records have been
  // taken.
  uint8_t end = 0;
  if ((rc = GetTrDataF(trh, TR_S_BYTE, &end)) != 0)
    return failed(Fail(rc, "SecurityEnum: GetTrDataF(EndOfEnum)"));
  if (done != nullptr) *done = end;
  // A server error with a new list destroys that list and replaces the end byte just stored in
  // done with 1. With a caller's list, both the records and the server's end byte stand.
  if (result != 0 && created) failed(result);
  return result;
}

// A null grantor is sent as the id {0, 0}, so the request has the same shape either way.
uint32_t WorkAsDesignate(BA_PTR s, uint32_t mode, const VELAPI_xItemId* grantor) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_xItemId none = {0, 0};
  return Plain(s, 370, "WorkAsDesignate", mode, S_ITEM_ID, grantor != nullptr ? grantor : &none);
}

// Ends designate work by naming the session's own signed-on item as the grantor, with mode 0.
uint32_t WorkAsSelf(BA_PTR s) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_xItemId self = {s->item_number, s->node_id};
  return WorkAsDesignate(s, 0, &self);
}

// The two times travel in the order a, b under the same structure id, so swapping them would go
// unnoticed here. A null item is not replaced by a zero id as in WorkAsDesignate.
uint32_t ItemAgendaGet(BA_PTR s, uint32_t mode, const VELAPI_xItemId* item, uint32_t a,
                       uint32_t b) {
  if (s == nullptr) return API_NULL_SESSION;
  return Plain(s, 371, "ItemAgendaGet", mode, S_ITEM_ID, item, kTime, &a, kTime, &b);
}

uint32_t SecuritySetForGroup(BA_PTR s, uint32_t mode, const VELAPI_ItemSecurity* record,
                             const VELAPI_xGroupId* group) {
  if (s == nullptr) return API_NULL_SESSION;
  return Plain(s, 381, "SecuritySetForGroup", mode, kRecord, record, kGroupId, group);
}
