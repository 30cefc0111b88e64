// Item requests.
#include "lib/api/api_item.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "lib/api/api_frame.h"
#include "lib/api/lst_twins_items.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"

namespace {

// Structure ids of the values the item requests carry beyond the frame's.
constexpr uint32_t kCount = TR_S_BINLEN;  // 130
constexpr uint32_t kFlag = TR_S_BYTE;     // 128
constexpr uint32_t kClass = 261;
constexpr uint32_t kTime = 273;
// Carries a uint8_t just as kFlag does, but under another structure id. The two are not
// interchangeable: the cut and end flags use kFlag, the password calls use this one.
constexpr uint32_t kByte = 286;
// Goes with a uint32_t like kCount, again under its own id. One request can mix both:
// ResourceSelect sends w1 and w2 as kWord but w3 as kCount, and that choice is part of the
// request's layout.
constexpr uint32_t kWord = 289;
constexpr uint32_t kGroupId = 292;

// Offsets of the password text (t1) and of the organisational units in
// the item record's fields.
constexpr size_t kSurname = 0, kGiven = 41, kInitials = 58;
constexpr size_t kUnitSize = 33;
// The sum is the combined size of the texts in front of this one, so the field starts at byte 237
// of the block. A change to any earlier text size has to be repeated here.
constexpr size_t kResourceName = 16 + 129 + 11 + 21 + 21 + 6 + 33;  // t8 in the text block

uint32_t Fail(uint32_t rc, const std::string& step) {
  WriteErrLog(2, rc, step.c_str());
  return rc;
}

// The runs alternate a structure id and a pointer to the value of that kind. Nothing here checks
// that the two agree, so a wrong id makes the transfer layer read the value with the wrong layout.
// Text goes under the literal id 1u, followed by the characters themselves.
template <typename... Runs>
uint32_t Send(TRH trh, uint32_t code, const std::string& step, Runs... runs) {
  // The size stays 0 for requests sent in one call; those written piece by piece fill it in
  // beforehand. The 0u after the runs ends the argument list.
  TR_HEADER header = {code, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, runs..., 0u);
  return rc != 0 ? Fail(rc, step) : 0;
}

// Puts the API code in front of the caller's runs, so every reply read here starts with it. The
// return value tells only whether the transfer worked; the peer's own verdict lands in result, and
// callers have to look at both.
template <typename... Runs>
uint32_t Receive(TRH trh, uint32_t* result, const std::string& step, Runs... runs) {
  TR_HEADER header = {0, 0, 0};
  uint32_t rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, result, runs..., 0u);
  return rc != 0 ? Fail(rc, step) : 0;
}

// The reply of a selection: set id and count, with the cut flag and the
// next item id where the request has them.
struct SelectReply {
  // The zero defaults matter for the shorter reply shapes, which never fill cut or next.
  uint32_t set_id = 0, count = 0;
  uint8_t cut = 0;
  VELAPI_xItemId next = {0, 0};
};

// The shape has to fit the reply of the request just sent: 0 reads set id and count, 1 adds the
// cut flag, and any other value adds the cut flag and the next item id. Reading with the wrong
// shape would ask for more or fewer values than the reply holds.
uint32_t ReceiveSelect(TRH trh, const char* name, int shape, SelectReply* r) {
  uint32_t result = 0;
  std::string step = std::string(name) + ": GetTrResponseVarg()";
  uint32_t rc;
  if (shape == 0)
    rc = Receive(trh, &result, step, S_SET_ID, &r->set_id, kCount, &r->count);
  else if (shape == 1)
    rc = Receive(trh, &result, step, S_SET_ID, &r->set_id, kCount, &r->count, kFlag, &r->cut);
  else
    rc = Receive(trh, &result, step, S_SET_ID, &r->set_id, kCount, &r->count, kFlag, &r->cut,
                 S_ITEM_ID, &r->next);
  // A transfer error goes first, because the API code may not have been read at all in that case.
  return rc != 0 ? rc : result;
}

// Copies the reply out only on success, so a failed selection leaves the caller's variables as
// they were. Each output may be null if the caller has no use for it.
void GiveSelect(uint32_t rc, const SelectReply& r, uint32_t* set_id, uint32_t* count,
                uint8_t* cut = nullptr, VELAPI_xItemId* next = nullptr) {
  if (rc != 0) return;
  if (set_id != nullptr) *set_id = r.set_id;
  if (count != nullptr) *count = r.count;
  if (cut != nullptr) *cut = r.cut;
  if (next != nullptr) *next = r.next;
}

std::string PutStep(const char* name) { return std::string(name) + ": error in PutTrRequesVarg(...)"; }

// A plain selection of mode, w1 and w2 under a request code.
uint32_t SelectModeWords(TRH trh, uint32_t code, const char* name, uint32_t mode, uint32_t w1,
                         uint32_t w2, uint32_t* set_id, uint32_t* count) {
  uint32_t rc = Send(trh, code, PutStep(name), S_MODE, &mode, kCount, &w1, kCount, &w2);
  // After a failed send there is no reply to wait for, so the function leaves before reading.
  if (rc != 0) return rc;
  SelectReply r;
  rc = ReceiveSelect(trh, name, 0, &r);
  GiveSelect(rc, r, set_id, count);
  return rc;
}

// A null pattern means no restriction and passes. An empty one is refused, as is one longer than
// the limit: with a limit of 10, a text of 1 to 10 characters passes and one of 11 does not.
bool PatternBad(const char* pattern, size_t longest) {
  if (pattern == nullptr) return false;
  size_t n = strlen(pattern);
  return n == 0 || n > longest;
}

// A bounded text of a fixed field.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Appends to a buffer of size bytes, keeping it terminated.
void Append(char* buffer, uint16_t size, const std::string& text) {
  // The bounded length keeps a buffer without a terminator from being read past its end; used then
  // equals size and the next test returns.
  size_t used = strnlen(buffer, size);
  // Covers a full buffer as well as size 0. With size 8 and seven characters present, 7 + 1
  // reaches 8 and nothing is added. Past this test size is at least used + 2, so the subtraction
  // below cannot wrap.
  if (used + 1 >= size) return;
  // One byte is kept back for the terminator, and text that does not fit is cut silently. With
  // size 8 and "ABC" present, room is 4: of "VWXYZ" the part "VWXY" is copied and the NUL goes to
  // index 7.
  size_t room = size - 1 - used;
  size_t n = text.size() < room ? text.size() : room;
  memcpy(buffer + used, text.data(), n);
  buffer[used + n] = '\0';
}

// The password check of a local session: the store keeps no password
// text, only a hash of an item's password, so the given text is checked
// against that hash. An item that requires no password has the empty one.
uint32_t LocalPasswordMatches(BA_PTR session, const VELAPI_Item& record, const char* given,
                              bool* match) {
  if (record.password_required == 0) {
    *match = given[0] == '\0';
    return 0;
  }
  // If the check reports nothing found for the item, only an empty given text counts as a match,
  // even though the record asks for a password.
  uint32_t found = 0, matched = 0;
  uint32_t rc = LsPasswordCheck(static_cast<LS_FILE*>(session->lst_data), &record.ItemKey, given,
                                &found, &matched);
  // On this path match is not written, so a caller has to test the return code before it trusts
  // match.
  if (rc != 0) return rc;
  *match = found != 0 ? matched != 0 : given[0] == '\0';
  return 0;
}

// Reads the item's local record and tells whether given opens it. A failed
// read is logged without a step, a failed check as step.
uint32_t LocalPasswordRead(BA_PTR session, VELAPI_xItemId item, const char* given,
                           const char* step, VELAPI_Item* record, bool* match) {
  // Takes no lock of its own. Both callers hold a store lock across this read and their later
  // write of the same record, so the record that was checked is the one that is changed.
  uint32_t rc = LST_ItemGetById(session, &item, record);
  if (rc != 0) {
    WriteErrLog(2, rc, nullptr);
    return rc;
  }
  rc = LocalPasswordMatches(session, *record, given, match);
  return rc != 0 ? Fail(rc, step) : 0;
}

}  // namespace

// ---- selections -------------------------------------------------------------

uint32_t ItemSelectByGroupId(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* group,
                             uint32_t w1, uint32_t w2, uint32_t* set_id, uint32_t* count) {
  // The null test has to come first, since the remote path reads the transaction handle out of the
  // session.
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      // The false given to ApiLocked goes with operations that only read. Calls that change the
      // store, such as ItemAllocate and ItemDelete, pass true.
      return LST_ItemSelectByGroupId(session, mode, group, w1, w2, set_id, count);
    });
  // The request has a fixed place for the group id, so a null pointer travels as an id of zeros.
  // The local branch above hands the pointer on unchanged instead.
  VELAPI_xGroupId g = group != nullptr ? *group : VELAPI_xGroupId{0, 0};
  const char* name = "ItemSelectByGroupId";
  uint32_t rc = Send(session->trh, 300, PutStep(name), S_MODE, &mode, kGroupId, &g, kCount, &w1,
                     kCount, &w2);
  if (rc != 0) return rc;
  SelectReply r;
  rc = ReceiveSelect(session->trh, name, 0, &r);
  GiveSelect(rc, r, set_id, count);
  return rc;
}

// The do_ functions work on a bare transaction handle. They make no session test and no
// local/remote choice; the session-level function of the same name does that before calling them.
uint32_t do_ItemSelect(TRH trh, uint32_t mode, uint32_t w1, uint32_t w2, uint32_t* set_id,
                       uint32_t* count) {
  return SelectModeWords(trh, 293, "ItemSelect", mode, w1, w2, set_id, count);
}

uint32_t ItemSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2, uint32_t* set_id,
                    uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false,
                     [&] { return LST_ItemSelect(session, mode, w1, w2, set_id, count); });
  return do_ItemSelect(session->trh, mode, w1, w2, set_id, count);
}

uint32_t do_ItemSelectByNodeId(TRH trh, uint32_t mode, uint16_t node, uint32_t w1, uint32_t w2,
                               uint32_t* set_id, uint32_t* count) {
  const char* name = "ItemSelectByNodeId";
  uint32_t rc = Send(trh, 346, PutStep(name), S_MODE, &mode, S_NODE_ID, &node, kCount, &w1,
                     kCount, &w2);
  if (rc != 0) return rc;
  SelectReply r;
  rc = ReceiveSelect(trh, name, 0, &r);
  GiveSelect(rc, r, set_id, count);
  return rc;
}

uint32_t ItemSelectByNodeId(BA_PTR session, uint32_t mode, uint16_t node, uint32_t w1,
                            uint32_t w2, uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  // The first try adds the extended bit to the caller's mode. A peer that does not know the bit
  // refuses the mode, and the plain mode is then sent as a second, complete request.
  uint32_t rc = do_ItemSelectByNodeId(session->trh, mode | ITEM_MODE_EXTENDED, node, w1, w2,
                                      set_id, count);
  // Only a refused mode leads to the second try; success and every other error are final. The
  // first try has written no outputs in that case, as GiveSelect copies nothing on failure. If the
  // caller's mode already had the bit, both requests are the same.
  if (rc != API_BAD_MODE) return rc;
  return do_ItemSelectByNodeId(session->trh, mode, node, w1, w2, set_id, count);
}

uint32_t do_ItemSelectLocals(TRH trh, uint32_t mode, uint32_t w1, uint32_t w2,
                             uint32_t* set_id, uint32_t* count) {
  return SelectModeWords(trh, 394, "ItemSelectLocals", mode, w1, w2, set_id, count);
}

uint32_t ItemSelectLocals(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                          uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_ItemSelectLocals(session->trh, mode, w1, w2, set_id, count);
}

uint32_t ItemSelectByX400(BA_PTR session, uint32_t mode, const char* text, uint32_t w1,
                          uint32_t maximum, uint32_t* set_id, uint32_t* count, uint8_t* cut) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_ItemSelectByX400(session, mode, text, w1, maximum, set_id, count, cut);
    });
  const char* name = "ItemSelectByX400";
  // A null text is sent as an empty one, because the string has a fixed place in the request. The
  // local store gets the null pointer itself.
  uint32_t rc = Send(session->trh, 375, PutStep(name), S_MODE, &mode, 1u, text != nullptr ? text : "",
                     kCount, &w1, kCount, &maximum);
  if (rc != 0) return rc;
  SelectReply r;
  // This reply has the cut flag but no next item id, hence shape 1; ItemSelectByX400Ext needs
  // shape 2 for both.
  rc = ReceiveSelect(session->trh, name, 1, &r);
  GiveSelect(rc, r, set_id, count, cut);
  return rc;
}

uint32_t ItemSelectByX400Ext(BA_PTR session, uint32_t mode, const char* text, uint32_t w1,
                             uint32_t w2, uint32_t w3, const VELAPI_xItemId* start,
                             uint32_t* set_id, uint32_t* count, uint8_t* cut,
                             VELAPI_xItemId* next) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_ItemSelectByX400Ext(session, mode, text, w1, w2, w3, start, set_id, count, cut,
                                     next);
    });
  const char* name = "ItemSelectByX400Ext";
  // Without a start item the request carries an id of zeros in its place.
  VELAPI_xItemId from = start != nullptr ? *start : VELAPI_xItemId{0, 0};
  uint32_t rc = Send(session->trh, 468, PutStep(name), S_MODE, &mode, 1u,
                     text != nullptr ? text : "", kCount, &w1, kCount, &w2, kCount, &w3,
                     S_ITEM_ID, &from);
  if (rc != 0) return rc;
  SelectReply r;
  rc = ReceiveSelect(session->trh, name, 2, &r);
  GiveSelect(rc, r, set_id, count, cut, next);
  return rc;
}

namespace {
// Shared by the grantee and grantor selections, whose requests differ only in code and log name.
// The item is passed by value and so needs no null handling. All four words travel as kWord, not
// as the kCount used by the plain selections.
uint32_t SelectByRights(BA_PTR session, uint32_t code, const char* name, uint32_t mode,
                        VELAPI_xItemId item, uint32_t w1, uint32_t w2, uint32_t w3,
                        uint32_t w4, uint32_t* set_id, uint32_t* count) {
  uint32_t rc = Send(session->trh, code, PutStep(name), S_MODE, &mode, S_ITEM_ID, &item, kWord,
                     &w1, kWord, &w2, kWord, &w3, kWord, &w4);
  if (rc != 0) return rc;
  SelectReply r;
  rc = ReceiveSelect(session->trh, name, 0, &r);
  GiveSelect(rc, r, set_id, count);
  return rc;
}
}  // namespace

uint32_t ItemSelectForGrantee(BA_PTR session, uint32_t mode, VELAPI_xItemId item, uint32_t w1,
                              uint32_t w2, uint32_t w3, uint32_t w4, uint32_t* set_id,
                              uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  return SelectByRights(session, 426, "ItemSelectForGrantee", mode, item, w1, w2, w3, w4,
                        set_id, count);
}

uint32_t ItemSelectForGrantor(BA_PTR session, uint32_t mode, VELAPI_xItemId item, uint32_t w1,
                              uint32_t w2, uint32_t w3, uint32_t w4, uint32_t* set_id,
                              uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  return SelectByRights(session, 474, "ItemSelectForGrantor", mode, item, w1, w2, w3, w4,
                        set_id, count);
}

uint32_t ResourceSelect(BA_PTR session, uint32_t mode, uint16_t node, const char* name,
                        const char* number, uint32_t w1, uint32_t w2, uint32_t w3,
                        uint32_t* set_id, uint32_t* count, uint8_t* cut) {
  if (session == nullptr) return API_NULL_SESSION;
  // Both patterns are tested before the local/remote split, so a bad one gets the same answer on
  // either kind of session and no request is sent for it.
  if (PatternBad(name, 32)) return API_PATTERN_NAME;
  if (PatternBad(number, 10)) return API_PATTERN_NUMBER;
  if (ApiIsLocal(session)) {
    // The store is asked through its list-based selection, so the single node is wrapped in a
    // temporary list; the extra w4 becomes 0 and the start item null. The lock object lives until
    // the end of this block and so covers the whole sequence.
    ApiStoreLock lock(session, false);
    if (lock.rc() != 0) return lock.rc();
    BK_LIST nodes = nullptr;
    // Each element is just an id the size of a node number, with a data size of 0.
    uint32_t rc = BK_ListCreate(&nodes, sizeof node, 0, BK_LIST_PLAIN, nullptr, nullptr);
    if (rc == 0) rc = BK_ListAddLast(nodes, &node, nullptr);
    if (rc == 0)
      rc = LST_ResourceSelectExt(session, mode, nodes, name, number, w1, w2, w3, 0, nullptr,
                                 set_id, count, cut);
    // Runs after success and failure alike, so the temporary list does not outlive the call. The
    // null test covers a create that gave no list.
    if (nodes != nullptr) BK_ListDestroy(&nodes);
    return rc;
  }
  const char* fn = "ResourceSelect";
  uint32_t rc = Send(session->trh, 466, PutStep(fn), S_MODE, &mode, S_NODE_ID, &node, kWord, &w1,
                     kWord, &w2, kCount, &w3, 1u, name, 1u, number);
  if (rc != 0) return rc;
  SelectReply r;
  rc = ReceiveSelect(session->trh, fn, 1, &r);
  GiveSelect(rc, r, set_id, count, cut);
  return rc;
}

uint32_t ResourceSelectExt(BA_PTR session, uint32_t mode, BK_LIST nodes, const char* name,
                           const char* number, uint32_t w1, uint32_t w2, uint32_t w3,
                           uint32_t w4, const VELAPI_xItemId* start, uint32_t* set_id,
                           uint32_t* count, uint8_t* cut) {
  if (session == nullptr) return API_NULL_SESSION;
  if (PatternBad(name, 32)) return API_PATTERN_NAME;
  if (PatternBad(number, 10)) return API_PATTERN_NUMBER;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_ResourceSelectExt(session, mode, nodes, name, number, w1, w2, w3, w4, start,
                                   set_id, count, cut);
    });
  TRH trh = session->trh;
  // A null node list counts as zero nodes: n is sent as 0 and the loop further down is skipped.
  uint32_t n = 0;
  if (nodes != nullptr) {
    uint32_t rc = BK_ListGetElemNum(nodes, &n);
    if (rc != 0) return Fail(rc, "ResourceSelectExt: BK_ListGetElemNum");
  }
  // The number of nodes varies, so the request is written in pieces and its size has to be known
  // before the header goes out. The counts must match what is written below: one mode, three
  // kCount words (w3, w4 and n), two kWord words (w1 and w2), one item id, n node ids and the two
  // texts. Anyone adding a field has to add it in both places.
  uint32_t size = 0;
  uint32_t rc = GetTrSizeOfDataFVarg(trh, &size, S_MODE, 1u, kCount, 3u, kWord, 2u, S_ITEM_ID, 1u,
                                     S_NODE_ID, n, 1u, name, 1u, number, 0u);
  if (rc != 0) return Fail(rc, "ResourceSelectExt: GetTrSizeOfDataFVarg");
  TR_HEADER header = {471, 0, size};
  rc = PutTrRequest(trh, &header);
  if (rc != 0) return Fail(rc, "ResourceSelectExt: PutTrRequest");
  VELAPI_xItemId from = start != nullptr ? *start : VELAPI_xItemId{0, 0};
  // The order on the wire is mode, w1, w2, w3, w4, start item, node count, the nodes and last the
  // two texts. The count has to precede the nodes, as it tells the reader how many follow.
  rc = PutTrDataFVarg(trh, S_MODE, &mode, kWord, &w1, kWord, &w2, kCount, &w3, kCount, &w4,
                      S_ITEM_ID, &from, kCount, &n, 0u);
  if (rc != 0) return Fail(rc, "ResourceSelectExt: PutTrDataFVarg");
  if (nodes != nullptr) {
    uint16_t node = 0;
    uint32_t w = BK_ListGetFirst(nodes, &node, nullptr);
    // The walk has to deliver exactly the n elements announced in the size and the count word, so
    // the list must not change between BK_ListGetElemNum and here.
    for (; w == 0; w = BK_ListGetNext(nodes, &node, nullptr)) {
      rc = PutTrDataF(trh, S_NODE_ID, &node);
      if (rc != 0) return Fail(rc, "ResourceSelectExt: PutTrDataF(NodeId)");
    }
    // Reaching the end of the list is reported as a code of its own; any other non-zero code means
    // that the walk broke off.
    if (w != BK_LIST_EOL) return Fail(w, "ResourceSelectExt: BK_ListGetNext");
  }
  rc = PutTrDataFVarg(trh, 1u, name, 1u, number, 0u);
  if (rc != 0) return Fail(rc, "ResourceSelectExt: PutTrDataFVarg(strings)");
  SelectReply r;
  rc = ReceiveSelect(trh, "ResourceSelectExt", 1, &r);
  GiveSelect(rc, r, set_id, count, cut);
  return rc;
}

uint32_t ItemSelectByXItemIdList(BA_PTR session, uint32_t mode, BK_LIST ids, uint32_t* set_id,
                                 uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  // Unlike the node list of ResourceSelectExt, a missing id list is an error here and is not taken
  // as an empty one.
  if (ids == nullptr) return API_NO_ID_LIST;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_ItemSelectByXItemIdList(session, mode, ids, set_id, count);
    });
  TRH trh = session->trh;
  uint32_t n = 0;
  uint32_t rc = BK_ListGetElemNum(ids, &n);
  if (rc != 0) return Fail(rc, "ItemSelectByXItemIdList: BK_ListGetElemNum");
  uint32_t size = 0;
  // Counts one mode, one word for n and n item ids. A list of three ids is thus sent as the mode,
  // the word 3 and three ids, with no texts after them.
  rc = GetTrSizeOfDataFVarg(trh, &size, S_MODE, 1u, kCount, 1u, S_ITEM_ID, n, 0u);
  if (rc != 0) return Fail(rc, "ItemSelectByXItemIdList: GetTrSizeOfDataFVarg");
  TR_HEADER header = {480, 0, size};
  rc = PutTrRequest(trh, &header);
  if (rc != 0) return Fail(rc, "ItemSelectByXItemIdList: PutTrRequest");
  rc = PutTrDataFVarg(trh, S_MODE, &mode, kCount, &n, 0u);
  if (rc != 0) return Fail(rc, "ItemSelectByXItemIdList: PutTrDataFVarg");
  VELAPI_xItemId id;
  uint32_t w = BK_ListGetFirst(ids, &id, nullptr);
  for (; w == 0; w = BK_ListGetNext(ids, &id, nullptr)) {
    rc = PutTrDataF(trh, S_ITEM_ID, &id);
    if (rc != 0) return Fail(rc, "ItemSelectByXItemIdList: PutTrDataF(xItemId)");
  }
  if (w != BK_LIST_EOL) return Fail(w, "ItemSelectByXItemIdList: BK_ListGetNext");
  SelectReply r;
  rc = ReceiveSelect(trh, "ItemSelectByXItemIdList", 0, &r);
  GiveSelect(rc, r, set_id, count);
  return rc;
}

// ---- enumeration --------------------------------------------------------------

namespace {
// Sends one enumeration step and appends the returned records to the list. A null list handle
// makes the function create the list; otherwise the caller's list is checked and extended, so
// repeated calls can collect into one list. After the request, every step runs only while rc is 0,
// which brings all outcomes to the shared clean-up at the end.
uint32_t EnumItems(TRH trh, uint32_t code, const char* name, const char* list_name,
                   uint32_t step, uint32_t mode, uint32_t set_id, uint32_t maximum,
                   BK_LIST* list, uint32_t* end) {
  std::string fn = name;
  bool created = false;
  if (*list == nullptr) {
    uint32_t rc = ItemListCreate(list);
    if (rc != 0) return Fail(API_LIST_CREATE, fn + ": ItemListCreate");
    created = true;
  } else {
    // The records are added below with an id and a data part of fixed sizes, so a list made for
    // other sizes has to be refused before anything is sent. These early returns leave end
    // untouched.
    uint32_t id_size = 0, data_size = 0;
    if (BK_ListGetIdSize(*list, &id_size) != 0)
      return Fail(API_LIST_CREATE, std::string(list_name) + ": GetListIdSize: Bad item List");
    if (id_size != sizeof(VELAPI_xItemId))
      return Fail(API_LIST_CREATE, std::string(list_name) + ": Item list has bad id size");
    if (BK_ListGetDataSize(*list, &data_size) != 0)
      return Fail(API_LIST_CREATE, std::string(list_name) + ": GetDataSize: Bad item List");
    // A wrong data size has its own code, unlike the other list faults, which share
    // API_LIST_CREATE.
    if (data_size != sizeof(VELAPI_Item))
      return Fail(API_ITEM_LIST_DATA, std::string(list_name) + ": Item list has bad data size");
  }
  uint32_t result = 0;
  uint32_t rc = Send(trh, code, fn + ": PutTrRequestVarg", S_ENUM_MODE, &step, S_MODE, &mode,
                     S_SET_ID, &set_id, kCount, &maximum);
  TR_HEADER header = {0, 0, 0};
  uint32_t count = 0;
  // Starts as 1 so that a transfer that fails before the flag arrives still reports the end, and a
  // caller looping on the flag stops.
  uint8_t flag = 1;
  if (rc == 0 && (rc = GetTrResponse(trh, &header)) != 0) Fail(rc, fn + ": GetTrResponse");
  if (rc == 0 && (rc = GetTrDataF(trh, TR_S_APICODE, &result)) != 0)
    Fail(rc, fn + ": GetTrDataF(apicode)");
  if (rc == 0 && (rc = GetTrDataF(trh, kCount, &count)) != 0) Fail(rc, fn + ": GetTrDataF(numret)");
  // The records are read even when the API code already signals an error, because count and end
  // flag are part of the reply either way. The code is looked at only after everything has been
  // taken in.
  for (uint32_t k = 0; rc == 0 && k < count; ++k) {
    VELAPI_Item item;
    memset(&item, 0, sizeof item);
    if ((rc = GetTrDataF(trh, S_ITEM, &item)) != 0) {
      Fail(rc, fn + ": GetTrDataF(Item)");
    } else if (BK_ListAddTo(*list, &item.ItemKey, &item) != 0) {
      // The rest of the records and the end flag are still unread at this point, so the
      // transaction is aborted rather than left half read.
      AbortTr(trh);
      rc = Fail(API_LIST_ADD, fn + ": Cant add to list");
    }
  }
  if (rc == 0 && (rc = GetTrDataF(trh, kFlag, &flag)) != 0) Fail(rc, fn + ": GetTrDataF(EndOfEnum)");
  // The API code counts only if the whole reply was read; a transfer or list error found earlier
  // is kept.
  if (rc == 0) rc = result;
  if (end != nullptr) *end = flag;
  // Only a list created by this call is destroyed. A list that came from the caller stays, along
  // with the records added before the failure.
  if (rc != 0 && created) {
    BK_ListDestroy(list);
    *list = nullptr;
    // Overrides what the peer sent. If it answers an error with flag 0, a caller that passed a
    // null handle gets a null list and end 1, while a caller with its own list sees end 0.
    if (end != nullptr) *end = 1;
  }
  return rc;
}
}  // namespace

uint32_t do_ItemEnum(TRH trh, uint32_t step, uint32_t mode, uint32_t set_id, uint32_t maximum,
                     BK_LIST* list, uint32_t* end) {
  return EnumItems(trh, 294, "ItemEnum", "ItemEnum", step, mode, set_id, maximum, list, end);
}

uint32_t ItemEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                  uint32_t maximum, BK_LIST* list, uint32_t* end) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    ApiStoreLock lock(session, false);
    if (lock.rc() != 0) return lock.rc();
    // The store writes a one-byte flag but the caller's variable is a uint32_t, so the value goes
    // through a local byte and is widened. It is copied whether or not the enumeration succeeded.
    uint8_t flag = 0;
    uint32_t rc = LST_ItemEnum(session, step, mode, set_id, maximum, list, &flag);
    if (end != nullptr) *end = flag;
    return rc;
  }
  return do_ItemEnum(session->trh, step, mode, set_id, maximum, list, end);
}

uint32_t ItemsEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                   uint32_t maximum, BK_LIST* list, uint32_t* end) {
  if (session == nullptr) return API_NULL_SESSION;
  // Same exchange as ItemEnum under another request code. The second name appears only in the
  // messages about an unsuitable list.
  return EnumItems(session->trh, 264, "ItemsEnum", "ItemsEnumerate", step, mode, set_id,
                   maximum, list, end);
}

// ---- reading and writing ----------------------------------------------------------

uint32_t ItemUpdateById(BA_PTR session, const VELAPI_Item* item) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    ApiStoreLock lock(session, true);
    if (lock.rc() != 0) return lock.rc();
    // The store works on a copy, so whatever it writes into the record does not reach the caller's
    // const item.
    VELAPI_Item copy = *item;
    return LST_ItemAddOrUpdate(session, 1, &copy);
  }
  TRH trh = session->trh;
  uint32_t size = 0;
  // The header needs the size of the record as packed for this connection, which need not equal
  // sizeof(VELAPI_Item).
  uint32_t rc = PackStructSizeGet(trh, S_ITEM, &size);
  if (rc != 0) return Fail(rc, "ItemUpdateById: PackStructSizeGet");
  TR_HEADER header = {263, 0, size};
  rc = PutTrRequest(trh, &header);
  if (rc != 0) return Fail(rc, "ItemUpdateById: PutTrRequest");
  rc = PutTrDataF(trh, S_ITEM, item);
  if (rc != 0) return Fail(rc, "ItemUpdateById: PutTrDataF(Item)");
  uint32_t result = 0;
  rc = Receive(trh, &result, "ItemUpdateById: GetTrResponseVarg");
  return rc != 0 ? rc : result;
}

uint32_t ItemAllocate(BA_PTR session, uint16_t item_class, VELAPI_xItemId* id) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, true, [&] { return LST_ItemAllocate(session, item_class, id); });
  TRH trh = session->trh;
  uint32_t size = 0;
  uint32_t rc = PackStructSizeGet(trh, kClass, &size);
  if (rc != 0) return Fail(rc, "ItemAllocate: PackStructSizeGet");
  TR_HEADER header = {260, 0, size};
  rc = PutTrRequest(trh, &header);
  if (rc != 0) return Fail(rc, "ItemAllocate: PutTrRequest");
  rc = PutTrDataF(trh, kClass, &item_class);
  if (rc != 0) return Fail(rc, "ItemAllocate: PutTrDataF(ClassId)");
  uint32_t result = 0;
  // The new id is read into a local first. It is handed out whenever the transfer worked, even
  // with a non-zero API code, so the id means something only when 0 is returned.
  VELAPI_xItemId got = {0, 0};
  rc = Receive(trh, &result, "ItemAllocate: GetTrResponseVarg", S_ITEM_ID, &got);
  if (rc != 0) return rc;
  if (id != nullptr) *id = got;
  return result;
}

uint32_t ItemCreate(BA_PTR session, VELAPI_Item* item) {
  if (session == nullptr) return API_NULL_SESSION;
  // The new key is written straight into the caller's record, because the update that follows
  // stores the record under its ItemKey. The item class must therefore be set before the call, and
  // the record keeps the key even if the update fails.
  uint32_t rc = ItemAllocate(session, item->item_class, &item->ItemKey);
  if (rc != 0) return Fail(rc, "ItemCreate: ItemAllocate");
  rc = ItemUpdateById(session, item);
  if (rc != 0) return Fail(rc, "ItemCreate: ItemUpdateById");
  return 0;
}

uint32_t do_ItemDelete(TRH trh, const VELAPI_xItemId* item, const VELAPI_xItemId* new_owner,
                       uint32_t flags, uint32_t* events, uint32_t* attendances,
                       uint32_t* third) {
  // Both ids always travel, and under the same structure id, so only their order tells them apart:
  // the item to delete first, the new owner second. A null pointer becomes an id of zeros.
  VELAPI_xItemId id = item != nullptr ? *item : VELAPI_xItemId{0, 0};
  VELAPI_xItemId heir = new_owner != nullptr ? *new_owner : VELAPI_xItemId{0, 0};
  uint32_t rc = Send(trh, 262, "ItemDelete: PutTrRequestVarg", S_ITEM_ID, &id, S_ITEM_ID, &heir,
                     S_MODE, &flags);
  if (rc != 0) return rc;
  uint32_t result = 0, n[3] = {0, 0, 0};
  rc = Receive(trh, &result, "ItemDelete: GetTrResponseVarg", kCount, &n[0], kCount, &n[1],
               kCount, &n[2]);
  if (rc != 0) return rc;
  // The three counts are passed on only when the deletion succeeded; otherwise the caller's
  // variables keep their values.
  if (result == 0) {
    if (events != nullptr) *events = n[0];
    if (attendances != nullptr) *attendances = n[1];
    if (third != nullptr) *third = n[2];
  }
  return result;
}

uint32_t ItemDelete(BA_PTR session, const VELAPI_xItemId* item, const VELAPI_xItemId* new_owner,
                    uint32_t flags, uint32_t* events, uint32_t* attendances, uint32_t* third) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, true, [&] {
      return LST_ItemDeleteById(session, item, new_owner, flags, events, attendances, third);
    });
  return do_ItemDelete(session->trh, item, new_owner, flags, events, attendances, third);
}

uint32_t ForeignerDeleteByIdLoc(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                VELAPI_xItemId* out) {
  if (session == nullptr) return API_NULL_SESSION;
  uint32_t rc = Send(session->trh, 396, "ForeignerDeleteByIdLoc: PutTrRequestVarg", S_MODE, &mode,
                     S_ITEM_ID, &item);
  if (rc != 0) return rc;
  uint32_t result = 0;
  VELAPI_xItemId got = {0, 0};
  rc = Receive(session->trh, &result, "ForeignerDeleteByIdLoc: GetTrResponseVarg( apicode )",
               S_ITEM_ID, &got);
  if (rc != 0) return rc;
  // The returned id reaches the caller only with API code 0, and out may be null.
  if (result == 0 && out != nullptr) *out = got;
  return result;
}

uint32_t do_ForeignerDeleteByIdRem(TRH trh, uint32_t mode, VELAPI_xItemId item,
                                   const VELAPI_Item* record, uint32_t time) {
  // Here the whole item record travels along with its id and a time, and the reply holds nothing
  // but the API code.
  uint32_t rc = Send(trh, 397, "ForeignerDeleteByIdRem: PutTrRequestVarg", S_MODE, &mode,
                     S_ITEM_ID, &item, S_ITEM, record, kTime, &time);
  if (rc != 0) return rc;
  uint32_t result = 0;
  rc = Receive(trh, &result, "ForeignerDeleteByIdRem: GetTrResponseVarg");
  return rc != 0 ? rc : result;
}

uint32_t ForeignerDeleteByIdRem(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                const VELAPI_Item* record, uint32_t time) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_ForeignerDeleteByIdRem(session->trh, mode, item, record, time);
}

// Tests the handle itself, which the other do_ functions leave to their callers. A session without
// a transaction handle thus ends in API_NULL_TRANSACTION and a log entry.
uint32_t do_ItemResidueDeleteById(TRH trh, uint32_t mode, VELAPI_xItemId item) {
  if (trh == nullptr)
    return Fail(API_NULL_TRANSACTION, "do_ItemResidueDeleteById: transaction handle NULL");
  uint32_t rc = Send(trh, 485, "do_ItemResidueDeleteById: PutTrRequestVarg", S_MODE, &mode,
                     S_ITEM_ID, &item);
  if (rc != 0) return rc;
  uint32_t result = 0;
  rc = Receive(trh, &result, "do_ItemResidueDeleteById: GetTrResponseVarg");
  return rc != 0 ? rc : result;
}

uint32_t ItemResidueDeleteById(BA_PTR session, uint32_t mode, VELAPI_xItemId item) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_ItemResidueDeleteById(session->trh, mode, item);
}

uint32_t ItemIdByUserNameGet(BA_PTR session, const char* user_name, VELAPI_xItemId* id,
                             uint32_t mode) {
  if (session == nullptr) return API_NULL_SESSION;
  TRH trh = session->trh;
  const char* text = user_name != nullptr ? user_name : "";
  // The length includes the terminating NUL, so a null or empty name is sent with length 1.
  size_t len = strlen(text) + 1;
  // The length travels in two bytes, which sets the limit: a name of 65534 characters plus its NUL
  // still fits.
  if (len > 65535) return Fail(TR_STRING_TOO_BIG, "ItemIdByUserNameGet: name too long");
  // The name (u16 length with its NUL, the bytes with the NUL) and the
  // mode word.
  TR_HEADER header = {259, 0, static_cast<uint32_t>(len + 2 + 4)};
  uint32_t rc = PutTrRequest(trh, &header);
  if (rc != 0) return Fail(rc, "ItemIdByUserNameGet: PutTrRequest");
  // The high byte goes first. For the name "abc" len is 4, the two bytes are 00 and 04, and the
  // request size is 4 + 2 + 4 = 10; a len of 300 gives 01 and 2C.
  uint8_t head[2] = {static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len)};
  uint32_t n = 2;
  if ((rc = PutTrData(trh, head, &n)) != 0) return Fail(rc, "ItemIdByUserNameGet: PutTrData");
  // PutTrData takes the byte count through a pointer, so the variable is set anew before the
  // second call.
  n = static_cast<uint32_t>(len);
  if ((rc = PutTrData(trh, text, &n)) != 0) return Fail(rc, "ItemIdByUserNameGet: PutTrData");
  if ((rc = PutTrDataF(trh, S_MODE, &mode)) != 0)
    return Fail(rc, "ItemIdByUserNameGet: PutTrDataF(mode)");
  rc = GetTrResponse(trh, &header);
  if (rc != 0) return Fail(rc, "ItemIdByUserNameGet: GetTrResponse");
  // The reply must consist of just the API code and one item id. The size is checked before
  // reading, so a reply of another form is not taken for an id.
  if (header.size != 8) {
    // Discards the data of the unexpected reply so that it is not left unread on the connection;
    // the caller then gets the plain code 1.
    FlushTrData(trh, 0);
    return Fail(1, "ItemIdByUserNameGet: Unexpected size");
  }
  uint32_t result = 0;
  VELAPI_xItemId got = {0, 0};
  rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, S_ITEM_ID, &got, 0u);
  if (rc != 0) return Fail(rc, "ItemIdByUserNameGet: GetTrDataFVarg");
  if (result == 0 && id != nullptr) *id = got;
  return result;
}

// ---- passwords ------------------------------------------------------------------------

uint32_t ItemPassWordReqired(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                             uint8_t* required) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    ApiStoreLock lock(session, false);
    if (lock.rc() != 0) return lock.rc();
    VELAPI_Item record;
    uint32_t rc = LST_ItemGetById(session, &item, &record);
    // Locally the answer comes straight from the item record, and mode has no influence on it.
    if (rc == 0 && required != nullptr) *required = record.password_required;
    return rc;
  }
  uint32_t rc = Send(session->trh, 288, "ItemPassWordReqired: PutTrRequestVarg", S_MODE, &mode,
                     S_ITEM_ID, &item);
  if (rc != 0) return rc;
  uint32_t result = 0;
  uint8_t flag = 0;
  rc = Receive(session->trh, &result, "ItemPassWordReqired: GetTrResponseVarg", kByte, &flag);
  if (rc != 0) return rc;
  if (result == 0 && required != nullptr) *required = flag;
  return result;
}

uint32_t ItemPassWordSetNotRequired(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                    const char* current) {
  // A missing session gets a different code here than in most calls of this file, and it is logged
  // too.
  if (session == nullptr)
    return Fail(API_ITEM_NO_SESSION, "ItemPassWordSetNotRequired: NULL baPTR");
  // A null password is treated as the empty text, which opens an item that has no password
  // locally.
  const char* given = current != nullptr ? current : "";
  if (ApiIsLocal(session)) {
    // The lock is taken for writing before the record is read, because reading, checking and
    // writing back have to form one step.
    ApiStoreLock lock(session, true);
    if (lock.rc() != 0) return lock.rc();
    VELAPI_Item record;
    bool match = false;
    uint32_t rc = LocalPasswordRead(session, item, given,
                                    "ItemPassWordSetNotRequired: LsPasswordCheck", &record,
                                    &match);
    if (rc != 0) return rc;
    if (!match) return API_NOT_ALLOWED;
    // The flag and the password text at the start of the text block are cleared together, and then
    // the whole record is written back. Without the clearing, old text could be stored along with
    // a record that asks for no password.
    record.password_required = 0;
    memset(record.texts, 0, ITEM_T_PASSWORD);
    return LST_ItemAddOrUpdate(session, 1, &record);
  }
  uint32_t rc = Send(session->trh, 289, "ItemPassWordSetNotRequired: PutTrRequestVarg", S_MODE,
                     &mode, S_ITEM_ID, &item, 1u, given);
  if (rc != 0) return rc;
  uint32_t result = 0;
  rc = Receive(session->trh, &result, "ItemPassWordSetNotRequired: GetTrResponseVarg");
  return rc != 0 ? rc : result;
}

uint32_t ItemPassWordChange(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                            const char* old_password, const char* new_password) {
  // A null new password means removal, so the work goes to the function that clears the
  // requirement. An empty string is different: it is set as a password and the requirement stays
  // on.
  if (new_password == nullptr)
    return ItemPassWordSetNotRequired(session, mode, item, old_password);
  if (ApiIsLocal(session)) {
    ApiStoreLock lock(session, true);
    if (lock.rc() != 0) return lock.rc();
    VELAPI_Item record;
    bool match = false;
    uint32_t rc = LocalPasswordRead(session, item, old_password != nullptr ? old_password : "",
                                    "ItemPassWordChange: LsPasswordCheck", &record, &match);
    if (rc != 0) return rc;
    // A wrong old password ends the call before the record is touched.
    if (!match) {
      WriteErrLog(2, API_NOT_ALLOWED, nullptr);
      return API_NOT_ALLOWED;
    }
    record.password_required = 1;
    // The field is zeroed first and strncpy copies at most one byte less than its size, so the
    // last byte remains NUL. A longer password is cut at that length without an error.
    memset(record.texts, 0, ITEM_T_PASSWORD);
    strncpy(record.texts, new_password, ITEM_T_PASSWORD - 1);
    rc = LST_ItemAddOrUpdate(session, 1, &record);
    // The plain password is wiped from the local record before the function leaves, whether or not
    // the write succeeded.
    memset(record.texts, 0, ITEM_T_PASSWORD);
    return rc;
  }
  // Both strings always travel; without an old password the fixed
  // placeholder takes its place.
  uint32_t rc = Send(session->trh, 286, "ItemPassWordChange: PutTrRequestVarg", S_MODE, &mode,
                     S_ITEM_ID, &item, 1u,
                     old_password != nullptr ? old_password : ITEM_PW_PLACEHOLDER,
                     1u, new_password);
  if (rc != 0) return rc;
  uint32_t result = 0;
  rc = Receive(session->trh, &result, "ItemPassWordChange: GetTrResponseVarg");
  return rc != 0 ? rc : result;
}

uint32_t ItemPassWordChgSysopCanGet(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                    uint8_t* may) {
  if (session == nullptr) return API_NULL_SESSION;
  uint32_t rc = Send(session->trh, 290, "ItemPassWordChgSysopCanGet: PutTrRequestVarg", S_MODE,
                     &mode, S_ITEM_ID, &item);
  if (rc != 0) return rc;
  uint32_t result = 0;
  uint8_t flag = 0;
  rc = Receive(session->trh, &result, "ItemPassWordChgSysopCanGet: GetTrResponseVarg", kByte,
               &flag);
  if (rc != 0) return rc;
  // The flag is handed out only with API code 0, so on a refusal may keeps its earlier value.
  if (result == 0 && may != nullptr) *may = flag;
  return result;
}

uint32_t ItemPassWordChgSysopCanSet(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                    uint8_t may) {
  if (session == nullptr) return API_NULL_SESSION;
  uint32_t rc = Send(session->trh, 290, "ItemPassWordChgSysopCanSet: PutTrRequestVarg(...)",
                     S_MODE, &mode, S_ITEM_ID, &item, kByte, &may);
  if (rc != 0) return rc;
  uint32_t result = 0;
  rc = Receive(session->trh, &result, "ItemPassWordChgSysopCanSet:GetTrResponseVarg(...)");
  return rc != 0 ? rc : result;
}

uint32_t ItemPassWordValid(BA_PTR session, uint32_t mode, VELAPI_xItemId item, uint8_t* valid) {
  if (session == nullptr) return API_NULL_SESSION;
  uint32_t rc = Send(session->trh, 287, "ItemPassWordChange: GetTrRequestVarg", S_MODE, &mode,
                     S_ITEM_ID, &item);
  if (rc != 0) return rc;
  uint32_t result = 0;
  uint8_t flag = 0;
  rc = Receive(session->trh, &result, "ItemPassWordValid: GetTrResponse(...)", kByte, &flag);
  if (rc != 0) return rc;
  // As with the other password queries, valid is written only on success; the return code has to
  // be checked before the flag is used.
  if (result == 0 && valid != nullptr) *valid = flag;
  return result;
}

// ---- session-relative tests and accessors ----------------------------------------------

uint32_t SessionItemIdGet(BA_PTR session, VELAPI_xItemId* item) {
  // The id is put together from fields of the session, so no request is sent and the store is not
  // read.
  if (session == nullptr) return API_NULL_SESSION;
  *item = VELAPI_xItemId{session->item_number, session->node_id};
  return 0;
}

uint32_t SessionNodeIdGet(BA_PTR session, uint16_t* node) {
  if (session == nullptr) return API_NULL_SESSION;
  *node = session->node_id;
  return 0;
}

// Gives item number 1 on the session's own node; NodeSecondItemIdGet does the same with number 2.
// Neither checks that such an item exists.
uint32_t NodeSystemItemIdGet(BA_PTR session, VELAPI_xItemId* item) {
  if (session == nullptr) return API_NULL_SESSION;
  *item = VELAPI_xItemId{1, session->node_id};
  return 0;
}

uint32_t NodeSecondItemIdGet(BA_PTR session, VELAPI_xItemId* item) {
  if (session == nullptr) return API_NULL_SESSION;
  *item = VELAPI_xItemId{2, session->node_id};
  return 0;
}

// The session plays no part and may be null. Both ends of the node range count as foreign.
uint32_t ItemIsForeign(BA_PTR, const VELAPI_xItemId* item, uint32_t* flag) {
  *flag = item->node >= NODE_FOREIGN_FIRST && item->node <= NODE_FOREIGN_LAST ? 1 : 0;
  return 0;
}

// Without a session the own node is 0, as for the templates' markers.
uint32_t ItemIsRemote(BA_PTR session, const VELAPI_xItemId* item, uint32_t* flag) {
  // An item on a foreign node is never reported as remote, so the range is tested first. With own
  // node 5, an item on node 5 gives 0 and one on node 7, if 7 lies outside the foreign range,
  // gives 1.
  uint32_t foreign = 0;
  ItemIsForeign(session, item, &foreign);
  uint16_t own = session != nullptr ? session->node_id : 0;
  *flag = foreign == 0 && item->node != own ? 1 : 0;
  return 0;
}

// Not the exact opposite of ItemIsRemote: for an item on a foreign node that is not the session's
// own, both answer 0.
uint32_t ItemIsOnSessionNode(BA_PTR session, const VELAPI_xItemId* item, uint32_t* flag) {
  if (session == nullptr) return API_NULL_SESSION;
  *flag = item->node == session->node_id ? 1 : 0;
  return 0;
}

uint32_t ItemMember8Get(BA_PTR session, const VELAPI_xItemId* item, uint32_t* value) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_Item record;
  uint32_t rc = ItemGetById(session, item, &record);
  // The complete item record is read to get one member, and value stays untouched if that read
  // fails.
  if (rc == 0) *value = record.notification;
  return rc;
}

uint32_t ItemMember7Get(BA_PTR session, const VELAPI_xItemId* item, uint32_t values[3]) {
  if (session == nullptr) return API_NULL_SESSION;
  // The three words are copied as raw bytes, so the structure must be exactly 3 * 4 = 12 bytes; a
  // changed structure stops the build instead of overrunning values.
  static_assert(sizeof(VELAPI_ItemAgenda) == 12, "member 7 is three words");
  VELAPI_Item record;
  uint32_t rc = ItemGetById(session, item, &record);
  if (rc == 0) memcpy(values, &record.agenda, sizeof record.agenda);
  return rc;
}

uint32_t ItemMember7Set(BA_PTR session, const VELAPI_xItemId* item, const uint32_t values[3]) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_Item record;
  // The update writes a complete record, so the current one is read first and only this member is
  // replaced. Sending a record with nothing but the member set would overwrite the item's other
  // data.
  uint32_t rc = ItemGetById(session, item, &record);
  if (rc != 0) return rc;
  memcpy(&record.agenda, values, sizeof record.agenda);
  return ItemUpdateById(session, &record);
}

uint32_t ItemMember5Get(BA_PTR session, const VELAPI_xItemId* item, uint16_t* flag,
                        uint16_t* interval) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_Item record;
  uint32_t rc = ItemGetById(session, item, &record);
  if (rc != 0) return rc;
  *flag = record.new_entries_check.flag;
  *interval = record.new_entries_check.interval;
  return 0;
}

uint32_t ItemMember5Set(BA_PTR session, const VELAPI_xItemId* item, uint16_t flag,
                        uint16_t interval) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_Item record;
  // Reads the record for the same reason as ItemMember7Set: both fields are replaced in a full
  // copy, which is then written back.
  uint32_t rc = ItemGetById(session, item, &record);
  if (rc != 0) return rc;
  record.new_entries_check.flag = flag;
  record.new_entries_check.interval = interval;
  return ItemUpdateById(session, &record);
}

uint32_t ItemMember4Get(BA_PTR session, const VELAPI_xItemId* item, uint32_t* value) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_Item record;
  uint32_t rc = ItemGetById(session, item, &record);
  if (rc == 0) *value = record.word;
  return rc;
}

uint32_t ItemMember3Get(BA_PTR session, const VELAPI_xItemId* item, uint16_t* value) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_Item record;
  uint32_t rc = ItemGetById(session, item, &record);
  if (rc == 0) *value = record.item_class;
  return rc;
}

uint32_t ItemPassWordRemove(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                            const char* current) {
  uint32_t rc = ItemPassWordChange(session, mode, item, current, nullptr);
  // Only the bad-password answer is translated, to tell the caller that the removal did not
  // happen; any other code passes unchanged.
  return rc == API_BAD_PASSWORD ? API_PW_NOT_REMOVED : rc;
}

uint32_t ItemExistsGet(BA_PTR session, uint32_t, const VELAPI_xItemId* item, uint32_t* exists) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_Item record;
  // Every failed read gives exists 0, not just a missing item. The code is returned as well, so a
  // caller who needs to tell absence from another error has to look at it.
  uint32_t rc = ItemGetById(session, item, &record);
  *exists = rc == 0 ? 1 : 0;
  return rc;
}

// The same two constants go to every caller; the session is not looked at and may be null.
uint32_t ItemLimitsGet(BA_PTR, uint32_t, uint16_t* a, uint16_t* b) {
  *a = 10;
  *b = 10;
  return 0;
}

uint32_t ApiConst18Get(void) { return 18; }
uint32_t ApiConst42Get(void) { return 42; }
uint32_t ApiConst43Get(void) { return 43; }

// Builds a display name by appending parts to the caller's buffer, cutting off whatever does not
// fit. Format 1 gives the id in hexadecimal and ignores the class. The other formats give the
// resource or person name, to which 2 adds a person's organisational units and 4 a mark for remote
// items.
uint32_t ItemNameGet(BA_PTR session, const VELAPI_Item* item, char* buffer, uint16_t size,
                     uint32_t format) {
  if (item == nullptr || buffer == nullptr) return API_ITEM_NULL_RECORD;
  if (format > 4) return API_BAD_MODE;
  // With size 0 there is no room even for a terminator, so this test must come before the first
  // write to the buffer.
  if (size == 0) return 0;
  // Prints node and number in upper-case hexadecimal: node 18 with number 58 gives "12-3A". The
  // text is made in a local buffer first, so that Append can cut it to the caller's size.
  if (format == 1) {
    char text[16];
    snprintf(text, sizeof text, "%X-%X", item->ItemKey.node, item->ItemKey.number);
    buffer[0] = '\0';
    Append(buffer, size, text);
    return 0;
  }
  if (item->item_class == ITEM_CLASS_RESOURCE) {
    // Append looks for the end of the existing text, so the buffer has to be emptied before the
    // first part goes in.
    buffer[0] = '\0';
    Append(buffer, size, FieldText(item->texts + kResourceName, ITEM_T_RESOURCE_NAME));
  } else if (item->item_class == ITEM_CLASS_PERSON) {
    buffer[0] = '\0';
    // The widths follow from the offsets: the surname takes 41 bytes from 0, the given name 17
    // from 41, and the initials start at 41 + 17 = 58. A field filled to its full width has no
    // terminator, which FieldText allows for.
    Append(buffer, size, FieldText(item->x400_name + kSurname, 41));
    Append(buffer, size, ", ");
    Append(buffer, size, FieldText(item->x400_name + kGiven, 17));
    Append(buffer, size, " ");
    Append(buffer, size, FieldText(item->x400_name + kInitials, 6));
    std::string unit1 = FieldText(item->x400_org, kUnitSize);
    if (format == 2 && !unit1.empty()) {
      Append(buffer, size, "(");
      Append(buffer, size, unit1);
      for (size_t k = 1; k < 4; ++k) {
        std::string unit = FieldText(item->x400_org + k * kUnitSize, kUnitSize);
        if (!unit.empty()) Append(buffer, size, "/" + unit);
      }
      Append(buffer, size, ")");
    }
  } else {
    return 0;  // another class: the buffer is left as it was
  }
  // Applies to resources and persons alike. A null session counts as node 0 in ItemIsRemote, so an
  // item on any other non-foreign node then gets the mark.
  if (format == 4) {
    uint32_t remote = 0;
    ItemIsRemote(session, &item->ItemKey, &remote);
    if (remote != 0) Append(buffer, size, " (R)");
  }
  return 0;
}

uint32_t ItemNameFormat(BA_PTR session, const VELAPI_xItemId* item, char* buffer,
                        uint16_t size, uint32_t format) {
  if (buffer == nullptr) return API_ITEM_NULL_RECORD;
  // Emptied up front so that the early exits and a failed read leave an empty text. It also gives
  // an empty name for item classes where ItemNameGet does not touch the buffer.
  if (size > 0) buffer[0] = '\0';
  // A missing or null id is no error: the name is simply empty and no record is read.
  if (item == nullptr || xItemIdIsNull(item)) return 0;
  VELAPI_Item record;
  uint32_t rc = ItemGetById(session, item, &record);
  if (rc != 0) return rc;
  return ItemNameGet(session, &record, buffer, size, format);
}
