// Node notifications, the node service, whole-record writes and the text
// query.
#include "lib/api/api_rnc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/api/api_gt_enum.h"
#include "lib/api/api_version.h"
#include "lib/base/errlog.h"
#include "lib/transport/tr_struct.h"

namespace {

// A null session gives a null handle instead of a crash. The session calls below test the session
// themselves first, so that their callers get API_NULL_SESSION and no request is started.
TRH Trh(BA_PTR session) { return session != nullptr ? session->trh : nullptr; }

// An RNC notification: (262 mode, 259 second, 263 node) and up to four
// typed runs (a tag of 0 ends them), then the result code and the value.
uint32_t Notify(TRH trh, const char* fn, uint32_t request, uint32_t mode, uint32_t second,
                uint16_t node, uint32_t* value, uint32_t t1 = 0, const void* p1 = nullptr,
                uint32_t t2 = 0, const void* p2 = nullptr, uint32_t t3 = 0,
                const void* p3 = nullptr, uint32_t t4 = 0, const void* p4 = nullptr) {
  TR_HEADER header = {request, 0, 0};
  // The closing 0 matters only when all four typed runs are in use. With fewer, the first
  // defaulted tag is already 0 and ends the argument list there, so the null pointers behind it
  // are not read as data.
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, S_NODE_ID,
                                 &node, t1, p1, t2, p2, t3, p3, t4, p4, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0, v = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &v, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  // The value is stored once the whole reply has been read, even when the result code is a
  // refusal. After a transport failure the caller's variable keeps what it held before.
  if (value != nullptr) *value = v;
  return result;
}

// A request answered by the result code alone.
uint32_t Plain(TRH trh, const char* fn, uint32_t request, uint32_t t1, const void* p1,
               uint32_t t2 = 0, const void* p2 = nullptr, uint32_t t3 = 0,
               const void* p3 = nullptr, uint32_t t4 = 0, const void* p4 = nullptr,
               uint32_t t5 = 0, const void* p5 = nullptr, uint32_t t6 = 0,
               const void* p6 = nullptr) {
  // Up to six runs go out in the order given, and the first tag of 0 ends them. The reply must
  // hold nothing but the result code; a request that also returns a value needs Notify or its own
  // reader.
  TR_HEADER header = {request, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, t1, p1, t2, p2, t3, p3, t4, p4, t5, p5, t6, p6, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  return result;
}

// Reads the response header and then the result code, in two steps.
uint32_t TwoStepReply(TRH trh, const char* fn, TR_HEADER* header) {
  // The header must be taken before any data of the reply can be read. Splitting the steps lets
  // the error report tell a missing reply from one whose result code could not be read.
  uint32_t rc = GetTrResponse(trh, header);
  if (rc != 0) return GtFail(fn, "GetTrResponse", rc);
  uint32_t result = 0;
  rc = GetTrDataF(trh, TR_S_APICODE, &result);
  if (rc != 0) return GtFail(fn, "GetTrDataF(apicode)", rc);
  return result;
}

// A null list counts as empty, so callers may leave out optional lists. The count is set to 0
// before the list is asked, and is therefore defined in the null case too.
uint32_t ListCount(BK_LIST list, uint32_t* count) {
  *count = 0;
  if (list == nullptr) return 0;
  return BK_ListGetElemNum(list, count);
}

}  // namespace

// Sends the three leading words alone: with no typed run given, the defaulted first tag ends the
// request directly after the node.
uint32_t RNC_NodeItemsGet(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                          uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_NodeItemsGet", 433, mode, second, node, value);
}
uint32_t RNC_EventCreated(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                          const VELAPI_xEvendId* id, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_EventCreated", 434, mode, second, node, value, 268, id);
}
uint32_t RNC_EventModified(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                           const VELAPI_xEvendId* id, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_EventModified", 437, mode, second, node, value, 268, id);
}
uint32_t RNC_AttendAdd(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                       const VELAPI_xEvInstAttId* id, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_AttendAdd", 438, mode, second, node, value, 285, id);
}
uint32_t RNC_InstanceAdded(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                           const VELAPI_xInstanceId* id, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_InstanceAdded", 439, mode, second, node, value, 284, id);
}
uint32_t RNC_InstanceModified(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                              const VELAPI_xInstanceId* id, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_InstanceModified", 440, mode, second, node, value, 284, id);
}
uint32_t RNC_EventAttend(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                         const VELAPI_xEvInstAttId* id, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_EventAttend", 441, mode, second, node, value, 285, id);
}
// Fills all four optional runs of Notify. The instance number and the word are sent from the
// addresses of this call's own parameters, which stay valid because Notify does not return before
// the reply is read or a step has failed.
uint32_t RNC_EventDeleted(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                          const VELAPI_xEvendId* id, uint16_t instance,
                          const VELAPI_xItemId* item, uint32_t word, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_EventDeleted", 442, mode, second, node, value, 268, id, 280,
                &instance, S_ITEM_ID, item, S_TIME, &word);
}
// Both items travel under the same structure tag, so only their order tells them apart: item
// first, then item2. Swapping them would still be a well-formed request with another meaning.
uint32_t RNC_ItemDeleted(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                         const VELAPI_xItemId* item, const VELAPI_xItemId* item2,
                         uint32_t word, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_ItemDeleted", 444, mode, second, node, value, S_ITEM_ID, item,
                S_ITEM_ID, item2, S_TIME, &word);
}
// Takes the transaction handle directly, for callers that have one but no session. The session
// variant below adds the null check and ends here, so both report errors under the same name.
uint32_t do_RNC_ServerKill(TRH trh, uint32_t mode, uint32_t second, uint16_t node,
                           uint32_t* value) {
  return Notify(trh, "RNC_ServerKill", 450, mode, second, node, value);
}
uint32_t RNC_ServerKill(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                        uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_RNC_ServerKill(Trh(s), mode, second, node, value);
}
uint32_t RNC_SecurityModified(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                              const VELAPI_SecurityKey* key, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_SecurityModified", 451, mode, second, node, value, 307, key);
}
uint32_t RNC_SecurityDeleted(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                             const VELAPI_SecurityKey* key, uint32_t word, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Notify(Trh(s), "RNC_SecurityDeleted", 452, mode, second, node, value, 307, key,
                S_TIME, &word);
}
uint32_t RNC_ForeignerDeleted(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                              const char* text33, const VELAPI_xItemId* item, uint32_t word,
                              uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  // At most 32 characters of the text are sent; a longer one is cut. The zero-filled buffer
  // supplies the terminator that strncpy leaves out when it cuts, and a null text goes out as an
  // empty one.
  char text[33] = {0};
  if (text33 != nullptr) strncpy(text, text33, sizeof text - 1);
  return Notify(Trh(s), "RNC_ForeignerDeleted", 453, mode, second, node, value, S_SYNC_KEY,
                text, S_ITEM_ID, item, S_TIME, &word);
}

// Unlike the other notifications, the body holds a variable number of keys, so it is written piece
// by piece: size, header, fixed part with the key count, then the keys. Each step runs only while
// rc is still 0, so the first failure is the one returned, and all paths past the session check
// meet at the end where the value is stored.
uint32_t RNC_ItemModified(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                          const VELAPI_xItemId* item, BK_LIST keys, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "RNC_ItemModified";
  TRH trh = Trh(s);
  uint32_t v = 0;
  uint32_t count = 0;
  uint32_t rc = ListCount(keys, &count);
  if (rc != 0) {
    GtFail(fn, "BK_ListGetElemNum", rc);
  } else {
    uint32_t size = 0;
    // Here each tag is followed by a number of items, not by a pointer. With three keys the call
    // sizes one each of the five fixed fields and three of structure 307; the total must be known
    // now because the header that carries it is sent first.
    rc = GetTrSizeOfDataFVarg(trh, &size, S_ENUM_MODE, 1, S_MODE, 1, S_NODE_ID, 1, S_ITEM_ID,
                              1, TR_S_BINLEN, 1, 307, count, 0);
    if (rc != 0) GtFail(fn, "GetTrSizeOfDataFVarg", rc);
    TR_HEADER header = {443, 0, size};
    if (rc == 0 && (rc = PutTrRequest(trh, &header)) != 0) GtFail(fn, "PutTrRequest", rc);
    // The key count goes ahead of the keys. It is the same number the declared size was built
    // from, so the list must not change between the counting above and the walk below.
    if (rc == 0 && (rc = PutTrDataFVarg(trh, S_ENUM_MODE, &mode, S_MODE, &second, S_NODE_ID,
                                        &node, S_ITEM_ID, item, TR_S_BINLEN, &count, 0)) != 0)
      GtFail(fn, "PutTrDataFVarg", rc);
    if (rc == 0 && keys != nullptr) {
      VELAPI_SecurityKey key;
      uint8_t id[64];
      // The walk copies each element's list id into the local buffer and its data into key. Only
      // the data is sent; the id is needed for the list call alone.
      uint32_t walk = BK_ListGetFirst(keys, id, &key);
      while (walk == 0 && rc == 0) {
        if ((rc = PutTrDataF(trh, 307, &key)) != 0) GtFail(fn, "PutTrDataF(key)", rc);
        walk = BK_ListGetNext(keys, id, &key);
      }
      // A completed walk ends with BK_LIST_EOL, which is also what an empty list answers at once.
      // Any other code means that the keys sent may be fewer than the count announced, so the
      // reply is not waited for.
      if (rc == 0 && walk != BK_LIST_EOL) rc = GtFail(fn, "BK_ListGetNext", walk);
    }
    if (rc == 0) {
      uint32_t result = 0;
      rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &v, 0);
      if (rc != 0)
        GtFail(fn, "GetTrResponseVarg", rc);
      else
        rc = result;
    }
  }
  // Stored on failure as well: the caller then finds 0, whereas the calls that go through Notify
  // leave the variable alone after a transport failure.
  if (value != nullptr) *value = v;
  return rc;
}

// The length is both input and output: on entry the number of bytes to send and the room in the
// buffer, on return the number of bytes received. It must therefore not be null, and the buffer
// must hold at least as much as is sent.
uint32_t do_RNC_ServerEcho(TRH trh, uint32_t mode, uint32_t second, uint16_t node,
                           const void* data, void* buffer, uint32_t* length, uint32_t* value) {
  const char* fn = "RNC_ServerEcho";
  uint32_t sent = *length;
  TR_HEADER header = {432, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, S_NODE_ID,
                                 &node, 3, data, sent, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  uint32_t result = 0, v = 0, got = 0;
  // For tag 3 the reader takes three arguments: the buffer, where to put the received length, and
  // the limit. The limit is the sent size, since an echo has no reason to be longer.
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &v, 3, buffer, &got,
                         sent, 0);
  // A block that did not fit the limit is treated as an echo of the wrong size, not as a transport
  // failure, so the length and value are still handed back below.
  if (rc == TR_BLOCK_CUT) {
    rc = 0;
    result = API_ECHO_SIZE;
  }
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg", rc);
  // An echo may also come back short: 100 bytes sent and 60 received gives API_ECHO_SIZE although
  // the node answered 0. The closing call, mode 7, is exempt from this test. Only the lengths are
  // compared here, not the bytes.
  if (result == 0 && got != sent && mode != 7) result = API_ECHO_SIZE;
  *length = got;
  if (value != nullptr) *value = v;
  return result;
}

uint32_t RNC_ServerEcho(BA_PTR s, uint32_t mode, uint32_t second, uint16_t node,
                        const void* data, void* buffer, uint32_t* length, uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_RNC_ServerEcho(Trh(s), mode, second, node, data, buffer, length, value);
}

// The order on the wire differs from the parameter order: the two numbers a and b go before the
// two texts. All six runs of Plain are taken, so another field would need a wider helper.
uint32_t SNC_Configure(BA_PTR s, uint32_t mode, uint16_t node, const char* text1,
                       const char* text2, uint32_t a, uint32_t b) {
  if (s == nullptr) return API_NULL_SESSION;
  return Plain(Trh(s), "SNC_Configure", 455, S_MODE, &mode, S_NODE_ID, &node, TR_S_BINLEN, &a,
               TR_S_BINLEN, &b, 1, text1, 1, text2);
}

uint32_t SNC_ConnectionLifeSet(BA_PTR s, uint32_t mode, uint32_t value) {
  if (s == nullptr) return API_NULL_SESSION;
  return Plain(Trh(s), "SNC_ConnectionLifeSet", 456, S_MODE, &mode, TR_S_BINLEN, &value);
}

// Converts a text made wholly of digits and returns 1, or stores 0 and returns 0. "123" gives 123,
// while "12x", "65536", an empty text and null give 0. A plain "0" also returns 0, so zero cannot
// be told from a bad text.
uint32_t U16FromDecimal(const char* text, uint16_t* out) {
  uint32_t v = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') {
      v = 0;
      break;
    }
    v = v * 10 + static_cast<uint32_t>(*p - '0');
    // Testing after every digit keeps the 32-bit sum from wrapping: v is at most 65535 before the
    // next step, which can then reach no more than 655359.
    if (v > 65535) {
      v = 0;
      break;
    }
  }
  *out = static_cast<uint16_t>(v);
  return v != 0 ? 1 : 0;
}

// Frees a list built by SNC_StatsGet. Each element owns up to two pair lists of which the outer
// list holds only the handles, so they must be destroyed first; destroying the outer list alone
// would leak them. A null pointer or null list is accepted and gives 0.
uint32_t StatsListDestroy(BK_LIST* list) {
  const char* fn = "StatsListDestroy";
  if (list == nullptr || *list == nullptr) return 0;
  // Must hold the largest element id in use: these lists are keyed either by 2 bytes or by a text
  // of 65.
  uint8_t id[80];
  SNC_StatsElem elem;
  uint32_t walk = BK_ListGetFirst(*list, id, &elem);
  if (walk != 0 && walk != BK_LIST_EOL) GtFail(fn, "first element", walk);
  while (walk == 0) {
    // The element is a local copy, so the handle cleared here is not the one stored in the list.
    // The stored one is stale from now on, and nothing may use the pair lists before the outer
    // list is gone. A failure here is reported but does not stop the clean-up.
    if (elem.pairs1 != nullptr) {
      uint32_t rc = BK_ListDestroy(&elem.pairs1);
      if (rc != 0) GtFail(fn, "first pair list", rc);
    }
    if (elem.pairs2 != nullptr) {
      uint32_t rc = BK_ListDestroy(&elem.pairs2);
      if (rc != 0) GtFail(fn, "second pair list", rc);
    }
    walk = BK_ListGetNext(*list, id, &elem);
    if (walk != 0 && walk != BK_LIST_EOL) GtFail(fn, "next element", walk);
  }
  // Reached even when the walk broke off with an error, so the outer list is still released. Only
  // a failure of this last step is returned to the caller.
  uint32_t rc = BK_ListDestroy(list);
  if (rc != 0) return GtFail(fn, "the list", rc);
  *list = nullptr;
  return 0;
}

// Builds a list of statistics records, each with its own two pair lists, and hands it to the
// caller, who releases it with StatsListDestroy. A failure before the list is created leaves the
// outputs untouched; later ones set them to 0 and null.
uint32_t SNC_StatsGet(BA_PTR s, uint32_t selector, uint32_t* value1, uint32_t* value2,
                      BK_LIST* stats) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "SNC_StatsGet";
  TRH trh = Trh(s);
  uint32_t record_struct = 317, request = 475;
  // Servers older than A.02.53 are asked with request 454 and answer with structure 313; the
  // others get request 475 and structure 317. The request number and the record structure must
  // change together, since the reply is decoded by the latter.
  uint32_t rc = CurrentVersionAtLeast(s, 0, PRODUCT_SERVER, "A.02.53");
  if (rc == API_VERSION_OLDER) {
    record_struct = 313;
    request = 454;
  } else if (rc != 0) {
    return GtFail(fn, "CurrentVersionAtLeast", rc);
  }
  // The top bit of the selector is a local switch for the kind of list key and is removed before
  // sending: 0x80000003 asks for numeric keys and sends 3.
  bool numeric = (selector & 0x80000000u) != 0;
  selector &= 0x7FFFFFFFu;
  BK_LIST list = nullptr;
  // The id size has to match the key added further down: a 2-byte number, or a 65-byte text
  // including its terminator.
  rc = numeric ? BK_ListCreate(&list, 2, sizeof(SNC_StatsElem), BK_LIST_PLAIN, nullptr, nullptr)
               : BK_ListCreate(&list, 65, sizeof(SNC_StatsElem), BK_LIST_TEXTID, nullptr,
                               nullptr);
  if (rc != 0) return GtFail(fn, "BK_ListCreate(1)", rc);
  uint32_t v1 = 0, v2 = 0, count = 0, result = 0;
  TR_HEADER header = {request, 0, 0};
  rc = PutTrRequestVarg(trh, &header, TR_S_BINLEN, &selector, 0);
  if (rc != 0) GtFail(fn, "PutTrRequestVarg", rc);
  if (rc == 0 && (rc = GetTrResponse(trh, &header)) != 0) GtFail(fn, "GetTrResponse", rc);
  if (rc == 0 && (rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, TR_S_BINLEN, &v1, TR_S_BINLEN,
                                      &v2, TR_S_BINLEN, &count, 0)) != 0)
    GtFail(fn, "GetTrDataFVarg", rc);
  // Each record arrives as the statistics, then both pair counts, then the pairs of the first kind
  // and those of the second. The fields must be read in just this order, as the stream offers no
  // way to skip one.
  for (uint32_t i = 0; rc == 0 && i < count; ++i) {
    SNC_StatsElem elem;
    // Clearing the element makes both pair handles null, which is how the clean-up below and
    // StatsListDestroy recognise a pair list that was not created.
    memset(&elem, 0, sizeof elem);
    uint32_t n1 = 0, n2 = 0;
    if ((rc = GetTrDataF(trh, record_struct, &elem.stats)) != 0) {
      GtFail(fn, "GetTrDataF(Stats)", rc);
      break;
    }
    if ((rc = GetTrDataF(trh, TR_S_BINLEN, &n1)) != 0) {
      GtFail(fn, "GetTrDataF(NumStatsReq)", rc);
      break;
    }
    if ((rc = GetTrDataF(trh, TR_S_BINLEN, &n2)) != 0) {
      GtFail(fn, "GetTrDataF(NumStatsRes)", rc);
      break;
    }
    const uint32_t counts[2] = {n1, n2};
    BK_LIST* pairs[2] = {&elem.pairs1, &elem.pairs2};
    for (int k = 0; k < 2 && rc == 0; ++k) {
      // No list is made for a count of 0; its handle stays null, so readers of the result must
      // expect null as the form of an empty pair list.
      if (counts[k] == 0) continue;
      // A pair is stored as the element id itself: two 32-bit words make the 8 bytes, and there is
      // no data part. That is why the add below passes null for the data.
      rc = BK_ListCreate(pairs[k], 8, 0, BK_LIST_PLAIN | BK_LIST_NODATA, nullptr, nullptr);
      for (uint32_t j = 0; rc == 0 && j < counts[k]; ++j) {
        uint32_t pair[2];
        rc = GetTrDataF(trh, k == 0 ? 314 : 315, pair);
        if (rc == 0) rc = BK_ListAddTo(*pairs[k], pair, nullptr);
      }
      if (rc != 0) GtFail(fn, k == 0 ? "BK_ListAddTo(1)" : "BK_ListAddTo(2)", rc);
    }
    if (rc == 0) {
      if (numeric) {
        uint16_t key = 0;
        // The text field need not end in a NUL: read at most its 65 bytes.
        const char* text = elem.stats.text2;
        size_t size = strnlen(text, sizeof elem.stats.text2);
        // The numeric key is the text after the first comma, which must be digits to the end:
        // "abc,123" gives 123. Without a comma, or with anything U16FromDecimal refuses, the key
        // is 0.
        const char* comma = static_cast<const char*>(memchr(text, ',', size));
        if (comma != nullptr) {
          char digits[65] = {0};
          size_t from = static_cast<size_t>(comma - text) + 1;
          // At least the comma itself is left out, so no more than 64 of the 65 bytes are copied
          // and the last byte of digits remains the terminator.
          memcpy(digits, text + from, size - from);
          U16FromDecimal(digits, &key);
        }
        rc = BK_ListAddTo(list, &key, &elem);
      } else {
        char key[65] = {0};
        // Copying 64 bytes leaves the last byte of the key at 0, so the key is terminated even
        // when the source text fills its field.
        memcpy(key, elem.stats.text1, 64);
        rc = BK_ListAddTo(list, key, &elem);
      }
      if (rc != 0) GtFail(fn, "BK_ListAddTo(3)", rc);
    }
    // An element that failed on the way is not in the outer list, so StatsListDestroy would not
    // find its pair lists and they are released here. Once the add has succeeded they belong to
    // the outer list and must not be freed through elem.
    if (rc != 0) {
      if (elem.pairs1 != nullptr) BK_ListDestroy(&elem.pairs1);
      if (elem.pairs2 != nullptr) BK_ListDestroy(&elem.pairs2);
    }
  }
  // A refusal by the server is a failure too: the caller gets no list to
  // free.
  if (rc != 0 || result != 0) {
    v1 = v2 = 0;
    StatsListDestroy(&list);
  } else if (stats == nullptr) {
    StatsListDestroy(&list);
  }
  if (stats != nullptr) *stats = list;
  if (value1 != nullptr) *value1 = v1;
  if (value2 != nullptr) *value2 = v2;
  // A local or transport failure takes precedence, because the server's result may not have been
  // read in that case.
  return rc != 0 ? rc : result;
}

// Sends a whole event in one request: the event, a list of words, the instances and the
// attendances. Instances and attendances each come with a parallel list of values, the nth value
// belonging to the nth record, so both lists of a pair must be in the same order.
uint32_t do_FullEventAddLite(TRH trh, uint32_t mode, VELAPI_Event event, uint32_t a,
                             uint32_t b, BK_LIST words, BK_LIST instances,
                             BK_LIST instance_values, BK_LIST attendances,
                             BK_LIST attendance_values, VELAPI_xEvInstAttId attend_id) {
  const char* fn = "do_FullEventAddLite";
  if (trh == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  BK_LIST lists[5] = {words, instances, instance_values, attendances, attendance_values};
  uint32_t n[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    uint32_t rc = ListCount(lists[i], &n[i]);
    if (rc != 0) {
      char step[40];
      snprintf(step, sizeof step, "BK_ListGetElemNum(%d)", i);
      return GtFail(fn, step, rc);
    }
  }
  // Only one count is sent for each record and value pair, so lists of different length could not
  // be described to the server. The test stands before PutTrRequest, so a mismatch is refused
  // without a request having been started.
  if (n[1] != n[2]) return GtFail(fn, "instance lists differ", RNC_INSTANCE_LISTS);
  if (n[3] != n[4]) return GtFail(fn, "attendance lists differ", RNC_ATTEND_LISTS);
  uint32_t size = 0;
  // A tag may appear more than once and its amounts add up. With 2 words, 1 instance and 3
  // attendances, S_WORD288 is counted 1 + 2 times and S_TIME 1 + 1 + 3 times; the three
  // TR_S_BINLEN are the counts. A field added to the body must be added here as well.
  uint32_t rc = GetTrSizeOfDataFVarg(trh, &size, S_MODE, 1, 269, 1, S_TIME, 1, S_WORD288, 1,
                                     S_ATTEND_ID, 1, TR_S_BINLEN, 3, S_WORD288, n[0], 274, n[1],
                                     S_TIME, n[1], 276, n[3], S_TIME, n[3], 0);
  if (rc != 0) return GtFail(fn, "GetTrSizeOfDataFVarg", rc);
  TR_HEADER header = {445, 0, size};
  if ((rc = PutTrRequest(trh, &header)) != 0) return GtFail(fn, "PutTrRequest", rc);
  rc = PutTrDataFVarg(trh, S_MODE, &mode, 269, &event, S_TIME, &a, S_WORD288, &b, S_ATTEND_ID,
                      &attend_id, TR_S_BINLEN, &n[0], TR_S_BINLEN, &n[1], TR_S_BINLEN, &n[3], 0);
  if (rc != 0) return GtFail(fn, "PutTrDataFVarg", rc);
  // The words, then each instance with its value, then each attendance with
  // its value; the lists' ends end the loops.
  if (words != nullptr) {
    uint32_t word = 0;
    // The words are the ids of their list, not its data, hence the null data pointer. The value
    // lists below are read in the same way.
    for (uint32_t w = BK_ListGetFirst(words, &word, nullptr); w == 0 && rc == 0;
         w = BK_ListGetNext(words, &word, nullptr))
      rc = PutTrDataF(trh, S_WORD288, &word);
    if (rc != 0) return GtFail(fn, "PutTrDataF(word)", rc);
  }
  for (int pass = 0; pass < 2; ++pass) {
    BK_LIST records = pass == 0 ? instances : attendances;
    BK_LIST values = pass == 0 ? instance_values : attendance_values;
    // Skipping the values too loses nothing: a null record list counts 0, and the test above has
    // already required its value list to be empty.
    if (records == nullptr) continue;
    alignas(8) uint8_t id[32];
    // One buffer serves both passes. The sum of the two record sizes is more than either needs,
    // and the alignment suits the record structures the list call copies into it.
    alignas(8) uint8_t record[sizeof(VELAPI_EventInstance) + sizeof(VELAPI_EventAttendance)];
    uint32_t value = 0;
    uint32_t wr = BK_ListGetFirst(records, id, record);
    uint32_t wv = BK_ListGetFirst(values, &value, nullptr);
    // Each record is followed directly by its value, so the two lists advance together and both
    // walks are fetched anew after every pair.
    while (wr == 0 && wv == 0 && rc == 0) {
      rc = PutTrDataF(trh, pass == 0 ? 274 : 276, record);
      if (rc == 0) rc = PutTrDataF(trh, S_TIME, &value);
      wr = BK_ListGetNext(records, id, record);
      wv = BK_ListGetNext(values, &value, nullptr);
    }
    if (rc != 0) return GtFail(fn, "PutTrDataF(record)", rc);
  }
  return TwoStepReply(trh, fn, &header);
}

// The event is passed by value, so the address given to Plain is that of a private copy. The words
// b and c share one structure tag and are told apart by their order alone.
uint32_t do_EventModifiedLite(TRH trh, uint32_t mode, VELAPI_Event event, uint32_t a,
                              uint32_t b, uint32_t c) {
  const char* fn = "do_EventModifiedLite";
  if (trh == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  return Plain(trh, fn, 447, S_MODE, &mode, 269, &event, S_TIME, &a, S_WORD288, &b, S_WORD288,
               &c);
}

uint32_t do_AttendUpdate(TRH trh, uint32_t mode, const VELAPI_EventAttendance* attendance,
                         uint32_t a) {
  return Plain(trh, "AttendUpdate", 367, S_MODE, &mode, 276, attendance, S_TIME, &a);
}

// The text is limited to 32 characters and a null one becomes empty, as in RNC_ForeignerDeleted.
// The record itself is passed on unchecked by this function, so the caller must supply it.
uint32_t do_ItemAddOrUpdate(TRH trh, uint32_t mode, const VELAPI_Item* item, uint32_t a,
                            const char* text33) {
  char text[33] = {0};
  if (text33 != nullptr) strncpy(text, text33, sizeof text - 1);
  const char* fn = "do_ItemAddOrUpdate";
  TR_HEADER header = {354, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_ITEM, item, S_TIME, &a,
                                 S_SYNC_KEY, text, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  return TwoStepReply(trh, fn, &header);
}

uint32_t ItemAddOrUpdate(BA_PTR s, uint32_t mode, const VELAPI_Item* item, uint32_t a,
                         const char* text33) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_ItemAddOrUpdate(Trh(s), mode, item, a, text33);
}

uint32_t do_SecurityAddOrUpdate(TRH trh, uint32_t mode, const VELAPI_ItemSecurity* record,
                                uint32_t a) {
  const char* fn = "do_SecurityAddOrUpdate";
  TR_HEADER header = {376, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 295, record, S_TIME, &a, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  return TwoStepReply(trh, fn, &header);
}

uint32_t SecurityAddOrUpdate(BA_PTR s, uint32_t mode, const VELAPI_ItemSecurity* record,
                             uint32_t a) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_SecurityAddOrUpdate(Trh(s), mode, record, a);
}

uint32_t do_InstanceModifiedLite(TRH trh, uint32_t mode, VELAPI_EventInstance instance,
                                 uint32_t a, uint32_t b) {
  const char* fn = "do_InstanceModifiedLite";
  if (trh == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  return Plain(trh, fn, 448, S_MODE, &mode, 274, &instance, S_TIME, &a, S_WORD288, &b);
}

// The identifiers are taken by value and sent from these copies, in the order event, instance,
// item, time word. A null handle is refused before anything is sent.
uint32_t do_RemoteEventDeleteById(TRH trh, uint32_t mode, VELAPI_xEvendId event_id,
                                  uint16_t instance, VELAPI_xItemId item_id, uint32_t a) {
  const char* fn = "do_RemoteEventDeleteById";
  if (trh == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  return Plain(trh, fn, 449, S_MODE, &mode, 268, &event_id, 280, &instance, S_ITEM_ID, &item_id,
               S_TIME, &a);
}

uint32_t EventAddOrUpdate(BA_PTR s, uint32_t mode, const VELAPI_Event* event, uint32_t a) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "EventAddOrUpdate";
  TRH trh = Trh(s);
  TR_HEADER header = {320, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 269, event, S_TIME, &a, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg", rc);
  return TwoStepReply(trh, fn, &header);
}

namespace {

// The record of request 323 goes under structure 281, which the transport's
// tables do not hold: an instance record, laid out as the instance record of
// structure 274 (130 bytes on the wire).
const char kInstanceRecord281[] = "{L{{LS}S}SBB[4]L[98]B}";

// Packs an instance record by the description of structure 281.
uint32_t PackInstanceRecord(TRH trh, const VELAPI_EventInstance* record,
                            std::vector<uint8_t>* wire) {
  char* aligned = nullptr;
  // In the description a count stands before the type it repeats, with L as 4 bytes, S as 2 and B
  // as 1: 4 + 6 + 2 + 2 + 1 + 1 + 16 + 98 gives the 130 bytes on the wire.
  uint32_t rc = Aligner(kInstanceRecord281, &aligned);
  uint32_t alignment = 0, packed = 0, memory = 0;
  if (rc == 0) rc = Spaceof(aligned, &alignment, &packed, &memory);
  // The packer finds the fields by the description, not by the C++ type. If the structure's size
  // in memory no longer agrees with it, fields would be read from wrong offsets, so a change to
  // VELAPI_EventInstance must be matched in the description.
  if (rc == 0 && memory != sizeof(VELAPI_EventInstance)) rc = API_UNSUPPORTED;
  if (rc == 0) {
    VELAPI_EventInstance copy = *record;
    // The vector must have its full packed size before its storage is passed on, because the
    // packer writes through a bare pointer and cannot make it grow.
    wire->assign(packed, 0);
    rc = TrPacker(trh, packed, aligned, &copy, wire->data(), SD_PACK);
  }
  // Aligner allocates the aligned description and the caller frees it. This runs on the failure
  // paths too, where a pointer still null is harmless to free.
  free(aligned);
  return rc;
}

}  // namespace

uint32_t InstanceAddOrUpdate(BA_PTR s, uint32_t mode, const VELAPI_EventInstance* record,
                             uint32_t a) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "InstanceAddOrUpdate";
  if (record == nullptr) return GtFail(fn, "no instance record", API_UNSUPPORTED);
  TRH trh = Trh(s);
  std::vector<uint8_t> wire;
  // Packing comes before PutTrRequest, so a record that cannot be packed is refused with no
  // request begun, and the packed size is known for the header.
  uint32_t rc = PackInstanceRecord(trh, record, &wire);
  if (rc != 0) return GtFail(fn, "pack record (281)", rc);
  uint32_t size = 0;
  rc = GetTrSizeOfDataFVarg(trh, &size, S_MODE, 1u, S_TIME, 1u, 0u);
  if (rc != 0) return GtFail(fn, "GetTrSizeOfDataFVarg", rc);
  // The declared size has two parts: the mode and time word measured by their structures, plus the
  // bytes of the record packed by hand, which the sizing call cannot know.
  TR_HEADER header = {323, 0, size + static_cast<uint32_t>(wire.size())};
  if ((rc = PutTrRequest(trh, &header)) != 0) return GtFail(fn, "PutTrRequest", rc);
  if ((rc = PutTrDataFVarg(trh, S_MODE, &mode, 0u)) != 0)
    return GtFail(fn, "PutTrDataFVarg(mode)", rc);
  uint32_t count = static_cast<uint32_t>(wire.size());
  // The record goes out as raw bytes between the mode and the time word. The three writes have to
  // keep this order, since the request carries no tags the record could be found by other than its
  // place.
  if ((rc = PutTrData(trh, wire.data(), &count)) != 0) return GtFail(fn, "PutTrData(record)", rc);
  if ((rc = PutTrDataFVarg(trh, S_TIME, &a, 0u)) != 0)
    return GtFail(fn, "PutTrDataFVarg(time)", rc);
  return TwoStepReply(trh, fn, &header);
}

// Sends two texts and reads one back into the buffer, with size as the limit given to the reader.
// Failures are returned as they are, without the GtFail report that the other calls make.
uint32_t ServerTextGet(BA_PTR s, const char* text1, const char* text2, char* buffer,
                       uint32_t size) {
  if (s == nullptr) return API_NULL_SESSION;
  TRH trh = Trh(s);
  TR_HEADER header = {327, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, 1, text1, 1, text2, 0);
  if (rc != 0) return rc;
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 1, buffer, size, 0);
  if (rc != 0) return rc;
  return result;
}
