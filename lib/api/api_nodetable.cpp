// The node table and the two compound node operations.
#include <cstring>

#include "lib/api/api_gt_enum.h"
#include "lib/api/api_rnc.h"
#include "lib/api/api_tstamp.h"
#include "lib/api/velapi_lists.h"

namespace {

TRH Trh(BA_PTR session) { return session != nullptr ? session->trh : nullptr; }

// GtEnumRun is given this to store each record it receives. The key is the node number, which is
// why the node lists must have an id size of 2.
uint32_t AddNode(TRH, BK_LIST list, void* record) {
  VELAPI_Node* n = static_cast<VELAPI_Node*>(record);
  return BK_ListAddTo(list, &n->node, n);
}

uint32_t AddItem(TRH, BK_LIST list, void* record) {
  VELAPI_Item* item = static_cast<VELAPI_Item*>(record);
  return BK_ListAddTo(list, &item->ItemKey, item);
}

// These codes still reach the caller as failures; they only bypass the log in NodeFail.
bool Quiet(uint32_t rc) {
  return rc == TS_NOT_ALLOWED || rc == TS_NODE_QUIET_1 || rc == TS_NODE_QUIET_2;
}

// Returns rc, logging it as "<fn>: <step>" unless it is one of the codes
// the node operations return quietly.
uint32_t NodeFail(const char* fn, const char* step, uint32_t rc) {
  if (!Quiet(rc)) GtFail(fn, step, rc);
  return rc;
}

// The item requests the removal of a node needs: the items of a node
// (346, extended mode), their batches (294) and the delete of one item
// (262, no mode word, the null new owner).
uint32_t ItemsOfNodeSelect(TRH trh, uint16_t node, uint32_t* set_id, uint32_t* count) {
  // The two zero words fill the remaining places of the request. A successful select leaves a set
  // on the server, which the caller has to release with SetDeleteById.
  uint32_t mode = 0x80000000u, w = 0;
  TR_HEADER header = {346, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_NODE_ID, &node, TR_S_BINLEN, &w,
                                 TR_S_BINLEN, &w, 0);
  if (rc != 0) return GtFail("do_ItemSelectByNodeId", "PutTrRequestVarg", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_SET_ID, set_id, TR_S_BINLEN,
                         count, 0);
  if (rc != 0) return GtFail("do_ItemSelectByNodeId", "GetTrResponseVarg()", rc);
  return result;
}

uint32_t ItemDeleteOne(TRH trh, VELAPI_xItemId item) {
  // The zero id stands for "no new owner" in the request.
  VELAPI_xItemId none = {0, 0};
  uint32_t flags = 0;
  TR_HEADER header = {262, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ITEM_ID, &item, S_ITEM_ID, &none, S_MODE,
                                 &flags, 0);
  if (rc != 0) return GtFail("ItemDelete", "PutTrRequestVarg", rc);
  // The three numbers after the result are read because they are part of the reply, then dropped.
  uint32_t result = 0, c1 = 0, c2 = 0, c3 = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &c1, TR_S_BINLEN, &c2,
                         TR_S_BINLEN, &c3, 0);
  if (rc != 0) return GtFail("ItemDelete", "GetTrResponseVarg", rc);
  return result;
}

}  // namespace

uint32_t NodeSelect(BA_PTR s, uint32_t mode, uint32_t w1, uint32_t w2, uint32_t* set_id,
                    uint32_t* count) {
  if (s == nullptr) return API_NULL_SESSION;
  return GtSelectPlain(Trh(s), "NodeSelect", 338, mode, w1, w2, set_id, count);
}

// Reads a batch of a selected set into *list. A null *list is created here; a list passed in is
// checked first, since AddNode stores 2-byte ids and whole VELAPI_Node records and would not fit a
// list of other sizes.
uint32_t NodeEnum(BA_PTR s, uint32_t step, uint32_t mode, uint32_t set_id, uint32_t maximum,
                  BK_LIST* list, uint8_t* end) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "NodeEnum";
  bool created = false;
  if (*list == nullptr) {
    if (BK_ListCreate(list, 2, sizeof(VELAPI_Node), BK_LIST_PLAIN, nullptr, nullptr) != 0) {
      *list = nullptr;
      return GtFail(fn, "Cant create list", API_LIST_CREATE);
    }
    // Remembered so that the failure path can tell a list made by this call from one the caller
    // brought.
    created = true;
  } else {
    uint32_t ids = 0, data = 0;
    if (BK_ListGetIdSize(*list, &ids) != 0 || ids != 2)
      return GtFail(fn, "list id size Bad", API_LIST_CREATE);
    if (BK_ListGetDataSize(*list, &data) != 0 || data < sizeof(VELAPI_Node))
      return GtFail(fn, "list data size Bad", TS_NODE_LIST_DATA);
  }
  static const GtEnumSpec spec = {"NodeEnum", 339, S_NODE_REC, AddNode, API_LIST_ADD, true};
  uint32_t rc = GtEnumRun(Trh(s), spec, step, mode, set_id, maximum, *list, end);
  if (rc != 0) GtEnumDrop(created, list, end);
  return rc;
}

// Sends the same request 339 as NodeEnum but treats failure differently: the list is kept, even
// one created here, so the caller has to destroy it whenever *list is not null.
uint32_t CWSpecialNodeEnum(BA_PTR s, uint32_t step, uint32_t mode, uint32_t set_id,
                           uint32_t maximum, BK_LIST* list, uint8_t* end) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "CWSpecialNodeEnum";
  if (*list == nullptr &&
      BK_ListCreate(list, 2, sizeof(VELAPI_Node), BK_LIST_PLAIN, nullptr, nullptr) != 0) {
    *list = nullptr;
    return GtFail(fn, "Cant create list", API_LIST_CREATE);
  }
  uint32_t ids = 0, data = 0;
  if (BK_ListGetIdSize(*list, &ids) != 0 || ids != 2)
    return GtFail(fn, "list id size Bad", API_LIST_CREATE);
  if (BK_ListGetDataSize(*list, &data) != 0 || data < sizeof(VELAPI_Node))
    return GtFail(fn, "list data size Bad", TS_NODE_LIST_DATA);
  static const GtEnumSpec spec = {"CWSpecialNodeEnum", 339, S_NODE_REC, AddNode, API_LIST_ADD,
                                  true};
  uint32_t rc = GtEnumRun(Trh(s), spec, step, mode, set_id, maximum, *list, end);
  // Setting the end flag on failure makes a caller's loop on it stop.
  if (rc != 0 && end != nullptr) *end = 1;
  return rc;
}

uint32_t NodeGetById(BA_PTR s, uint32_t mode, uint16_t node, VELAPI_Node* record) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "NodeGetById";
  TR_HEADER header = {337, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_NODE_ID, &node, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  // The reply is read into a local record, so the caller's one changes only when both the
  // transport and the server report success.
  VELAPI_Node r;
  memset(&r, 0, sizeof r);
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_NODE_REC, &r, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  if (result == 0 && record != nullptr) *record = r;
  return result;
}

// Shared by NodeAdd and NodeUpdate, which differ only in request number and log name. Both check
// the session first, as Trh would turn a null one into a null handle.
static uint32_t NodeWrite(BA_PTR s, uint32_t request, const char* fn, uint32_t mode,
                          const VELAPI_Node* record) {
  TR_HEADER header = {request, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_NODE_REC, record, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  return result;
}

uint32_t NodeAdd(BA_PTR s, uint32_t mode, const VELAPI_Node* record) {
  if (s == nullptr) return API_NULL_SESSION;
  return NodeWrite(s, 334, "NodeAdd", mode, record);
}

uint32_t NodeUpdate(BA_PTR s, uint32_t mode, const VELAPI_Node* record) {
  if (s == nullptr) return API_NULL_SESSION;
  return NodeWrite(s, 335, "NodeUpdate", mode, record);
}

uint32_t NodeDeleteById(BA_PTR s, uint32_t mode, uint16_t node) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "NodeDeleteById";
  TR_HEADER header = {336, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_NODE_ID, &node, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  return result;
}

// The returned id is optional for the caller. When wanted, it is stored even if the server's
// result is not 0, so the result has to be checked before the id is used.
uint32_t RemoteNodeItemsReq(BA_PTR s, uint32_t mode, uint16_t node, uint32_t* request_id) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "RemoteNodeItemsReq";
  TR_HEADER header = {355, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_NODE_ID, &node, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0, id = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_REQUEST_ID, &id, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  if (request_id != nullptr) *request_id = id;
  return result;
}

// Here, too, count may be null, as RemoteNodeUpdate passes it, and is stored whatever the server's
// result.
uint32_t AgendaDelete(BA_PTR s, uint32_t mode, VELAPI_xItemId item_id, uint32_t* count) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "AgendaDelete";
  TR_HEADER header = {373, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_ITEM_ID, &item_id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0, n = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, TR_S_BINLEN, &n, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  if (count != nullptr) *count = n;
  return result;
}

uint32_t RemoteNodeUpdate(BA_PTR s, uint32_t mode, const VELAPI_Node* record) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "RemoteNodeUpdate";
  VELAPI_Node present;
  // The stored record is needed to see whether the type changes: only a step from 1 to 2 triggers
  // the agenda cleanup, and other updates go straight to NodeUpdate.
  uint32_t rc = NodeGetById(s, 0, record->node, &present);
  if (rc != 0) return NodeFail(fn, "NodeGetById", rc);
  if (present.node_type == 1 && record->node_type == 2) {
    // The node becomes a remote one: the agendas kept here for its items go.
    uint32_t set = 0, count = 0;
    rc = TimeStampSelect(s, 0, 0, 0, TSK_AGENDA, record->node, &set, &count);
    if (rc != 0) return NodeFail(fn, "TimeStampSelect", rc);
    uint32_t step = 1;
    uint8_t end = count == 0 ? 1 : 0;
    // Works through the set in batches of at most 50, lowering count by the entries walked: 120
    // stamps are asked for as 50, 50 and 20. The first call uses step 1 and later ones step 2.
    while (rc == 0 && end == 0 && count > 0) {
      BK_LIST list = nullptr;
      rc = TimeStampEnum(s, step, 0, set, count < 50 ? count : 50, &list, &end);
      if (rc != 0) {
        NodeFail(fn, "TimeStampEnum", rc);
        break;
      }
      step = 2;
      VELAPI_TimeStamp stamp;
      uint32_t n = 0;
      for (uint32_t w = BK_ListGetFirst(list, &stamp, nullptr); w == 0 && rc == 0;
           w = BK_ListGetNext(list, &stamp, nullptr)) {
        ++n;
        VELAPI_xItemId item;
        // The item id sits in the first bytes of the stamp's key; copying it bytewise makes no
        // demand on the key's alignment.
        memcpy(&item, stamp.key, sizeof item);
        rc = AgendaDelete(s, 0, item, nullptr);
        // An agenda that is already gone is as good as deleted, so a repeated run after a partial
        // failure can get past it.
        if (rc == TS_NO_SUCH_ITEM) rc = 0;
        if (rc != 0) NodeFail(fn, "AgendaDelete", rc);
      }
      BK_ListDestroy(&list);
      count = n < count ? count - n : 0;
      // An empty batch would leave count unchanged, so without this the loop could go on without
      // end.
      if (n == 0) break;
    }
    // The set is released even after a failed loop. Its own error counts only if nothing failed
    // earlier, so the first cause is what the caller sees.
    uint32_t freed = SetDeleteById(s, 0, set);
    if (rc == 0 && freed != 0) rc = NodeFail(fn, "SetDeleteById", freed);
    if (rc != 0) return rc;
  }
  // The record is written last: if the cleanup fails, the node keeps its old type, and a repeated
  // call takes the same path again.
  rc = NodeUpdate(s, mode, record);
  if (rc != 0) return NodeFail(fn, "NodeUpdate", rc);
  return 0;
}

// Removes what hangs on the node before the node itself: its items, then its server requests, then
// the record. A failure stops the sequence, so the node record still exists and the call can be
// repeated.
uint32_t RemoteNodeDeleteById(BA_PTR s, uint32_t mode, uint16_t node) {
  if (s == nullptr) return API_NULL_SESSION;
  (void)mode;
  const char* fn = "RemoteNodeDeleteById";
  VELAPI_Node present;
  // Read up front because the node type is needed at the end, when the record is already deleted.
  // It also ends the call early if the node cannot be read.
  uint32_t rc = NodeGetById(s, 0, node, &present);
  if (rc != 0) return NodeFail(fn, "NodeGetById", rc);

  // The node's items.
  uint32_t set = 0, count = 0;
  rc = ItemsOfNodeSelect(Trh(s), node, &set, &count);
  if (rc != 0) return NodeFail(fn, "do_ItemSelectByNodeId", rc);
  uint32_t step = 1;
  uint8_t end = 0;
  static const GtEnumSpec items_spec = {"ItemEnum", 294, S_ITEM, AddItem, API_LIST_ADD, true};
  // Unlike the loop in RemoteNodeUpdate, count is not lowered here; it only skips an empty set.
  // The end flag, an error or an empty batch finishes the loop.
  while (rc == 0 && end == 0 && count > 0) {
    BK_LIST list = nullptr;
    if (ItemListCreate(&list) != 0) {
      rc = GtFail(fn, "ItemListCreate", API_LIST_CREATE);
      break;
    }
    rc = GtEnumRun(Trh(s), items_spec, step, 0x80000000u, set, 50, list, &end);
    step = 2;
    if (rc != 0) NodeFail(fn, "ItemEnum", rc);
    VELAPI_xItemId id;
    VELAPI_Item item;
    uint32_t n = 0;
    // After a failed batch the walk starts at its end, so control still reaches BK_ListDestroy for
    // the list made above.
    for (uint32_t w = rc == 0 ? BK_ListGetFirst(list, &id, &item) : BK_LIST_EOL;
         w == 0 && rc == 0; w = BK_ListGetNext(list, &id, &item)) {
      ++n;
      rc = ItemDeleteOne(Trh(s), id);
      // An item that has vanished since the select does not stop the removal.
      if (rc == TS_NO_SUCH_ITEM) rc = 0;
      if (rc != 0) NodeFail(fn, "ItemDelete", rc);
    }
    BK_ListDestroy(&list);
    if (n == 0) break;
  }
  uint32_t freed = SetDeleteById(s, 0, set);
  if (rc == 0 && freed != 0) rc = NodeFail(fn, "SetDeleteById(1)", freed);
  if (rc != 0) return rc;

  // The node's server requests.
  VELAPI_xItemId none = {0, 0};
  // set and count are reused for the requests, which is why the item set had to be released before
  // this point.
  rc = RequestSelectByKey(s, 0, 1, node, 0, 0, 0, 0, none, 0, 0, &set, &count);
  if (rc != 0) return NodeFail(fn, "RequestSelectByKey", rc);
  step = 1;
  end = 0;
  while (rc == 0 && end == 0 && count > 0) {
    BK_LIST list = nullptr;
    rc = RequestEnum(s, step, 0, set, 100, &list, &end);
    step = 2;
    if (rc != 0) {
      NodeFail(fn, "RequestEnum", rc);
      break;
    }
    uint32_t id = 0;
    VELAPI_ServerRequest r;
    uint32_t n = 0;
    for (uint32_t w = BK_ListGetFirst(list, &id, &r); w == 0 && rc == 0;
         w = BK_ListGetNext(list, &id, &r)) {
      ++n;
      rc = RequestDelete(s, 0, id);
      // As with the items, a request that no longer exists counts as deleted.
      if (rc == TS_NO_SUCH_REQUEST) rc = 0;
      if (rc != 0) NodeFail(fn, "RequestDelete", rc);
    }
    BK_ListDestroy(&list);
    if (n == 0) break;
  }
  freed = SetDeleteById(s, 0, set);
  if (rc == 0 && freed != 0) rc = NodeFail(fn, "SetDeleteById(2)", freed);
  if (rc != 0) return rc;

  rc = NodeDeleteById(s, 0, node);
  if (rc != 0) return NodeFail(fn, "NodeDeleteById", rc);
  // Only the removal of a type 2 node is followed by SNC_Configure. If that fails, its code is
  // returned although the node is already deleted, so a repeated call would not get this far
  // again.
  if (present.node_type == 2) {
    rc = SNC_Configure(s, 1, 0, nullptr, nullptr, 0, 0);
    if (rc != 0) return NodeFail(fn, "SNC_Configure", rc);
  }
  return 0;
}
