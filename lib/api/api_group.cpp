// Group requests.
#include "lib/api/api_group.h"

#include <cstring>
#include <vector>

#include "lib/api/api_frame.h"
#include "lib/api/api_gt_enum.h"
#include "lib/api/api_gt_twins.h"
#include "lib/api/velapi_lists.h"

namespace {

// The calls below refuse a null session before they get here, so for them the handle is simply the
// session's own. A null handle inside a valid session passes through unchanged.
TRH Trh(BA_PTR session) { return session != nullptr ? session->trh : nullptr; }

// The add callback GroupEnum gives to GtEnumRun. The key is the id inside the record itself, and
// the list's own code is returned so that GtEnumRun can tell a refused record from an added one.
uint32_t AddGroup(TRH, BK_LIST list, void* record) {
  VELAPI_Group* g = static_cast<VELAPI_Group*>(record);
  return BK_ListAddTo(list, &g->xGroupId, g);
}

}  // namespace

// A read, so a local session takes the store lock shared. The set id received here is what
// GroupEnum takes to fetch the groups.
uint32_t GroupSelect(BA_PTR s, uint32_t mode, uint32_t w1, uint32_t w2, uint32_t* set_id,
                     uint32_t* count) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, false, [&] { return LST_GroupSelect(s, mode, w1, w2, set_id, count); });
  return GtSelectPlain(Trh(s), "GroupSelect", 301, mode, w1, w2, set_id, count);
}

// Unlike GroupSelect, w1 and w2 travel as structure 289 and only w3 as a plain length word. The
// order of the values in the request is fixed by the argument list and must stay as it is.
uint32_t GroupSelectByName(BA_PTR s, uint32_t mode, uint16_t node, const char* pattern,
                           uint32_t w1, uint32_t w2, uint32_t w3, uint32_t* set_id,
                           uint32_t* count, uint8_t* cut) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, false, [&] {
      return LST_GroupSelectByName(s, mode, node, pattern, w1, w2, w3, set_id, count, cut);
    });
  const char* fn = "GroupSelectByName";
  TR_HEADER header = {467, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_NODE_ID, &node, S_WORD289,
                                 &w1, S_WORD289, &w2, TR_S_BINLEN, &w3, 1, pattern, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  // The reply lands in locals first, so a transport failure leaves the caller's outputs untouched.
  // Once the reply is read they are written even when the server's result is an error, so callers
  // must test the result before using them.
  uint32_t result = 0, set = 0, n = 0;
  uint8_t flag = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_SET_ID, &set, TR_S_BINLEN,
                         &n, TR_S_BYTE, &flag, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  if (set_id != nullptr) *set_id = set;
  if (count != nullptr) *count = n;
  if (cut != nullptr) *cut = flag;
  return result;
}

// Fetches one batch into *list, making the list when the caller passes null. The created flag
// decides who cleans up: a list made here is destroyed on failure, while a caller's list is kept
// with the records added before the failure.
uint32_t GroupEnum(BA_PTR s, uint32_t step, uint32_t mode, uint32_t set_id, uint32_t maximum,
                   BK_LIST* list, uint8_t* end) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "GroupEnum";
  bool created = false;
  if (*list == nullptr) {
    if (GroupListCreate(list) != 0) {
      *list = nullptr;
      return GtFail(fn, "Can't create group list", API_LIST_CREATE);
    }
    created = true;
  } else {
    // AddGroup hands the list bare pointers without sizes, so a list built for other records must
    // be refused here, before any record is added.
    uint32_t ids = 0, data = 0;
    if (BK_ListGetIdSize(*list, &ids) != 0 || BK_ListGetDataSize(*list, &data) != 0)
      return GtFail(fn, "Bad group list", GROUP_LIST_UNREADABLE);
    if (ids != sizeof(VELAPI_xGroupId) || data != sizeof(VELAPI_Group))
      return GtFail(fn, "group list has bad sizes", GROUP_LIST_WRONG_SIZES);
  }
  uint32_t rc;
  if (ApiIsLocal(s)) {
    ApiStoreLock lock(s, false);
    if (lock.rc() != 0) return lock.rc();
    rc = LST_GroupEnum(s, step, mode, set_id, maximum, list, end);
  } else {
    // With these settings a failed add aborts the transaction and is reported as API_LIST_ADD; the
    // list's own code is neither returned nor logged.
    static const GtEnumSpec spec = {"GroupEnum", 302, S_GROUP, AddGroup, API_LIST_ADD, true};
    rc = GtEnumRun(Trh(s), spec, step, mode, set_id, maximum, *list, end);
  }
  // This also covers an error result from the server after a batch that was read in full. End is
  // set to 1 so that a caller looping until the end flag stops, having no list left to read.
  if (rc != 0 && created) {
    BK_ListDestroy(list);
    *list = nullptr;
    if (end != nullptr) *end = 1;
  }
  return rc;
}

// The record is unpacked into a zeroed local and copied out only after the whole reply has
// arrived. With a result such as GROUP_NOT_FOUND the caller's record is still overwritten, so its
// content counts only when 0 is returned.
uint32_t GroupGetById(BA_PTR s, uint32_t mode, const VELAPI_xGroupId* id, VELAPI_Group* record) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, false, [&] { return LST_GroupGetById(s, mode, id, record); });
  const char* fn = "GroupGetById";
  TR_HEADER header = {297, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_GROUP_ID, id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  VELAPI_Group g;
  memset(&g, 0, sizeof g);
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_GROUP, &g, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  if (record != nullptr) *record = g;
  return result;
}

// A write, so a local session takes the store lock exclusively. The new id comes back through id
// alone; on the server path the caller's record is not updated with it.
uint32_t GroupCreate(BA_PTR s, uint32_t mode, VELAPI_Group* record, VELAPI_xGroupId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, true, [&] { return LST_GroupCreate(s, mode, record, id); });
  const char* fn = "GroupCreate";
  TR_HEADER header = {295, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_GROUP, record, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  VELAPI_xGroupId new_id = {0, 0};
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_GROUP_ID, &new_id, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  if (id != nullptr) *id = new_id;
  return result;
}

uint32_t GroupWrite(BA_PTR s, uint32_t mode, VELAPI_Group* record) {
  if (s == nullptr) return API_NULL_SESSION;
  // The local twin gets a fixed 1 in place of mode, so mode has an effect on the server path only.
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_GroupAddOrUpdate(s, 1, record); });
  const char* fn = "GroupWrite";
  TR_HEADER header = {299, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_GROUP, record, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  return result;
}

uint32_t GroupDelete(BA_PTR s, uint32_t mode, const VELAPI_xGroupId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_GroupDeleteById(s, mode, id); });
  const char* fn = "GroupDelete";
  TR_HEADER header = {298, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_GROUP_ID, id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  return result;
}

// Sends the member list in one request, streaming the members one by one after a fixed head. The
// list and the add mode are checked before routing, so local and server sessions refuse bad input
// with the same codes.
uint32_t GroupAddTo(BA_PTR s, uint32_t add_mode, const VELAPI_xGroupId* id, BK_LIST members) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "GroupAddTo";
  uint32_t count = 0, data = 0;
  if (members == nullptr) return GtFail(fn, "no member list", GROUP_NO_MEMBER_LIST);
  if (BK_ListGetElemNum(members, &count) != 0 || BK_ListGetDataSize(members, &data) != 0)
    return GtFail(fn, "Bad member list", GROUP_NO_MEMBER_LIST);
  if (data != sizeof(VELAPI_GroupMember))
    return GtFail(fn, "member list has bad data size", GROUP_MEMBER_SIZE);
  if (add_mode != GROUP_ADD_MEMBERS && add_mode != GROUP_REPLACE_MEMBERS)
    return GtFail(fn, "bad add mode", GROUP_ADD_MODE);
  if (ApiIsLocal(s))
    return ApiLocked(s, true, [&] { return LST_GroupAddTo(s, add_mode, id, members); });
  TRH trh = Trh(s);
  uint32_t size = 0;
  // The full size must be known before the header goes out, because the members follow separately.
  // With 3 members it is 4 + 6 + 4 + 3 × 18 = 68 bytes; an empty list gives 14.
  uint32_t rc = GetTrSizeOfDataFVarg(trh, &size, S_MODE, 1, S_GROUP_ID, 1, TR_S_BINLEN, 1,
                                     S_GROUP_MEMBER, count, 0);
  if (rc != 0) return GtFail(fn, "GetTrSizeOfDataFVarg", rc);
  TR_HEADER header = {296, 0, size};
  if ((rc = PutTrRequest(trh, &header)) != 0) return GtFail(fn, "PutTrRequest", rc);
  rc = PutTrDataFVarg(trh, S_MODE, &add_mode, S_GROUP_ID, id, TR_S_BINLEN, &count, 0);
  if (rc != 0) return GtFail(fn, "PutTrDataFVarg", rc);
  uint32_t id_size = 0;
  BK_ListGetIdSize(members, &id_size);
  // The walk needs room for each element's id, though only the member data is sent. The extra byte
  // keeps the buffer non-empty when the id size is 0.
  std::vector<uint8_t> key(id_size + 1);
  VELAPI_GroupMember member;
  uint32_t walk = BK_ListGetFirst(members, key.data(), &member);
  while (walk == 0) {
    // The header has already announced the size for count members, so a request that stops partway
    // is aborted rather than left half sent.
    if ((rc = PutTrDataF(trh, S_GROUP_MEMBER, &member)) != 0) {
      AbortTr(trh);
      return GtFail(fn, "PutTrDataF( Member )", rc);
    }
    walk = BK_ListGetNext(members, key.data(), &member);
  }
  // Only BK_LIST_EOL means that every member was sent. Any other code ended the walk early, and
  // the request is aborted before a reply is awaited.
  if (walk != BK_LIST_EOL) {
    AbortTr(trh);
    return GtFail(fn, "BK_ListGetNext", walk);
  }
  rc = GetTrResponse(trh, &header);
  if (rc != 0) return GtFail(fn, "GetTrResponse", rc);
  uint32_t result = 0;
  rc = GetTrDataF(trh, TR_S_APICODE, &result);
  if (rc != 0) return GtFail(fn, "GetTrDataF(apicode)", rc);
  return result;
}
