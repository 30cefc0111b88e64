// Attendance, event and instance selects and enumerations.
#include "lib/api/api_attend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "lib/api/api_batch.h"
#include "lib/api/api_frame.h"
#include "lib/api/lst_twins_items.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"

namespace {

// Asks for attendances, events or instances to be selected into a set, and reads such a set back
// into lists, batch by batch. A select that takes an id list checks it, writes its fixed values,
// the count and the ids, and gets back a set id and an entry count. That set id then goes to an
// enumeration, which fills up to three lists: events, instances and attendances. Several entry
// points test for a local session first and hand the call to an LST_ twin instead of using the
// transaction. AttendFetchInBatches repeats the enumeration until the set is exhausted, so a
// select has to come before it.
constexpr uint32_t kCount = TR_S_BINLEN;  // 130
constexpr uint32_t kFlag = TR_S_BYTE;     // 128
// Structure ids, not request codes. The two number ranges overlap: 269 is this record structure
// and also the request code sent by do_AttendSelect, and the two have nothing to do with each
// other.
constexpr uint32_t kEvent = 269;
constexpr uint32_t kTime = 273;
constexpr uint32_t kInstance = 274;
constexpr uint32_t kAttendance = 276;
constexpr uint32_t kInstanceId = 284;
constexpr uint32_t kWord = 289;

// Returns the code it was given, so a caller can log a failed step and leave in a single return
// statement.
uint32_t Fail(uint32_t rc, const std::string& step) {
  WriteErrLog(2, rc, step.c_str());
  return rc;
}

uint32_t NoTransaction(const char* name) {
  return Fail(API_NULL_TRANSACTION, std::string(name) + ": transaction handle NULL");
}

// The element count of an id list whose ids must be id_size bytes; no list
// counts 0.
uint32_t IdListCount(BK_LIST list, uint32_t id_size, uint32_t unreadable, uint32_t bad_size,
                     const char* name, uint32_t* count) {
  *count = 0;
  if (list == nullptr) return 0;
  uint32_t size = 0;
  // The two error codes come from the caller, so a bad item list and a bad instance list are
  // reported with different codes although the check is the same.
  if (BK_ListGetIdSize(list, &size) != 0 || BK_ListGetElemNum(list, count) != 0)
    return Fail(unreadable, std::string(name) + ": BK_ListGetElemNum");
  // PutIds sends each id as a fixed structure without looking at its size, so a list with another
  // id size has to be stopped here, before a request is started.
  if (size != id_size) return Fail(bad_size, std::string(name) + ": bad id size");
  return 0;
}

// Writes each id of the list as one record of structure sid.
uint32_t PutIds(TRH trh, BK_LIST list, uint32_t sid, const std::string& step) {
  if (list == nullptr) return 0;
  // Holds one id at a time, so an id type sent through this function must fit in 16 bytes. Callers
  // run IdListCount on the list first, which pins its id size to the expected type.
  uint8_t id[16];
  uint32_t w = BK_ListGetFirst(list, id, nullptr);
  for (; w == 0; w = BK_ListGetNext(list, id, nullptr)) {
    uint32_t rc = PutTrDataF(trh, sid, id);
    if (rc != 0) return Fail(rc, step);
  }
  // The end-of-list code is the normal way out of the loop. Any other code means the walk broke
  // off early, with fewer ids written than the count already sent.
  return w == BK_LIST_EOL ? 0 : Fail(w, step);
}

// The reply of a select: set id, count and, for some, a flag.
uint32_t ReadSelectReply(TRH trh, const std::string& name, bool with_flag, uint32_t* set_id,
                         uint32_t* count, uint8_t* flag) {
  TR_HEADER header = {0, 0, 0};
  uint32_t result = 0, set = 0, n = 0;
  uint8_t f = 0;
  // The argument list has to match the reply field by field and ends with 0u, so the flag needs a
  // call of its own. Without it f keeps its 0.
  uint32_t rc = with_flag ? GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_SET_ID, &set,
                                              kCount, &n, kFlag, &f, 0u)
                          : GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_SET_ID, &set,
                                              kCount, &n, 0u);
  if (rc != 0) return Fail(rc, name + ": GetTrResponseVarg");
  // The caller's variables are written only when the server reports success; on a transport error
  // or a non-zero result they keep their old values. Each address may be null.
  if (result == 0) {
    if (set_id != nullptr) *set_id = set;
    if (count != nullptr) *count = n;
    if (flag != nullptr) *flag = f;
  }
  return result;
}

// The attendance selects over an item list: the fixed runs (given to both
// the size count and the write as (id, value) pairs of u32 and u16 values),
// then the count and the ids.
struct Fixed {
  uint32_t sid;
  // Also carries 16-bit values, widened. ItemListSelect narrows them again when is16 is set.
  uint32_t value;
  bool is16;
};

// Works in two passes over the same fixed table: the first adds up the packed sizes for the
// request header, the second writes the values. Both must cover the same fields, or the announced
// size no longer matches the data. log_name labels the size and request steps, while name labels
// the list, id and reply steps, so one select can appear in the log under two spellings, such as
// AtendSelect and AttendSelect.
uint32_t ItemListSelect(TRH trh, uint32_t code, const char* name, const char* log_name,
                        const Fixed* fixed, size_t n_fixed, BK_LIST items, bool with_flag,
                        uint32_t* set_id, uint32_t* count, uint8_t* flag) {
  uint32_t n = 0;
  uint32_t rc = IdListCount(items, sizeof(VELAPI_xItemId), API_IDLIST_UNREADABLE,
                            API_IDLIST_ID_SIZE, name, &n);
  if (rc != 0) return rc;
  std::string ln = log_name;
  uint32_t size = 0, one = 0;
  for (size_t k = 0; k < n_fixed; ++k) {
    rc = PackStructSizeGet(trh, fixed[k].sid, &one);
    if (rc != 0) return Fail(rc, ln + ": GetTrSizeOfDataFVarg");
    size += one;
  }
  if ((rc = PackStructSizeGet(trh, kCount, &one)) != 0) return Fail(rc, ln + ": GetTrSizeOfDataFVarg");
  size += one;
  if ((rc = PackStructSizeGet(trh, S_ITEM_ID, &one)) != 0) return Fail(rc, ln + ": GetTrSizeOfDataFVarg");
  // With 6 fixed values and 3 items the total is the six fixed sizes, one count size and three
  // item id sizes. A null list gives n = 0 and adds nothing, but its count is still sent.
  size += n * one;
  TR_HEADER header = {code, 0, size};
  if ((rc = PutTrRequest(trh, &header)) != 0) return Fail(rc, ln + ": PutTrRequest");
  for (size_t k = 0; k < n_fixed; ++k) {
    // The value is handed over by address, so a 16-bit structure needs a real 16-bit object; the
    // address of the 32-bit field would give the wrong half on a big-endian machine.
    uint16_t v16 = static_cast<uint16_t>(fixed[k].value);
    rc = fixed[k].is16 ? PutTrDataFVarg(trh, fixed[k].sid, &v16, 0u)
                       : PutTrDataFVarg(trh, fixed[k].sid, &fixed[k].value, 0u);
    if (rc != 0) return Fail(rc, ln + ": PutTrDataFVarg");
  }
  // The count goes out directly before the ids, because it is what tells the reader how many of
  // them follow.
  if ((rc = PutTrDataF(trh, kCount, &n)) != 0) return Fail(rc, ln + ": PutTrDataF( count )");
  rc = PutIds(trh, items, S_ITEM_ID, std::string(name) + ": PutTrDataF( xItemId )");
  if (rc != 0) return rc;
  return ReadSelectReply(trh, name, with_flag, set_id, count, flag);
}

// An enumeration's output list of one kind: not wanted (no address), an
// existing list of the right sizes, or a new one.
struct OutList {
  // Two levels of null matter: a null address means the caller does not want this kind, a null
  // list behind a valid address means a new list is to be made.
  BK_LIST* handle;
  // Set only by PrepareList, so that cleaning up after a failure can tell lists made by this call
  // from lists the caller brought along.
  bool created = false;
  uint32_t id_size, data_size;
};

// After success a wanted kind has a list behind its address whose sizes match id_size and
// data_size, which ReadRecords relies on. An existing list is checked but not emptied, so new
// records are added to what it holds.
uint32_t PrepareList(OutList* l, uint32_t (*create)(BK_LIST*), uint32_t create_code,
                     const std::string& name) {
  if (l->handle == nullptr) return 0;
  if (*l->handle == nullptr) {
    if (create(l->handle) != 0) return Fail(create_code, name + ": ListCreate");
    l->created = true;
    return 0;
  }
  uint32_t id = 0, data = 0;
  if (BK_ListGetIdSize(*l->handle, &id) != 0 || BK_ListGetDataSize(*l->handle, &data) != 0 ||
      id != l->id_size || data != l->data_size)
    return Fail(API_LIST_CREATE, name + ": bad list");
  return 0;
}

// Clears the caller's handle as well, so no dangling list is left behind and a second call for the
// same list does nothing.
void DestroyList(OutList* l) {
  if (l->handle != nullptr && *l->handle != nullptr) {
    BK_ListDestroy(l->handle);
    *l->handle = nullptr;
  }
}

// Reads a run of n records of one kind into its list (each under the id at
// the record's id offset).
uint32_t ReadRecords(TRH trh, OutList* l, uint32_t sid, size_t id_offset, uint32_t n,
                     const std::string& name, int which) {
  // One buffer serves the whole run. It is cleared before each record so that nothing of the
  // previous record can show through in the next one.
  std::vector<uint8_t> record(l->data_size);
  for (uint32_t k = 0; k < n; ++k) {
    std::fill(record.begin(), record.end(), 0);
    uint32_t rc = GetTrDataF(trh, sid, record.data());
    if (rc != 0) return Fail(rc, name + ": GetTrDataF( record )");
    // The id is not sent separately: it is part of the record, and id_offset says where. The list
    // therefore gets two pointers into the same buffer.
    if (BK_ListAddTo(*l->handle, record.data() + id_offset, record.data()) != 0) {
      // The rest of the reply is still unread at this point, so the transaction is aborted before
      // leaving.
      AbortTr(trh);
      return Fail(API_LIST_ADD, name + ": BK_ListAddTo(" + std::to_string(which) + ")");
    }
  }
  return 0;
}

// Bundles the three output lists of one enumeration with the want flags sent to the server. The
// order events, instances, attendances is the same in the flags, in the reply and in the list
// numbers 1 to 3 in the log.
struct EnumLists {
  OutList ev, in, at;
  // The want flags of the request: 1 for each kind the caller gave a place.
  uint8_t want[3];
  // The braces fill OutList by position, so a field added or moved there has to be matched here.
  EnumLists(BK_LIST* e, BK_LIST* i, BK_LIST* a)
      : ev{e, false, sizeof(VELAPI_xEvendId), sizeof(VELAPI_Event)},
        in{i, false, sizeof(VELAPI_xInstanceId), sizeof(VELAPI_EventInstance)},
        at{a, false, sizeof(VELAPI_xEvInstAttId), sizeof(VELAPI_EventAttendance)},
        want{static_cast<uint8_t>(e != nullptr), static_cast<uint8_t>(i != nullptr),
             static_cast<uint8_t>(a != nullptr)} {}
  // All or nothing for new lists: if events is created and instances then turns out to have wrong
  // sizes, the events list is destroyed again and its handle returns to null, while the caller's
  // instances list is left alone.
  uint32_t Prepare(const std::string& name) {
    uint32_t rc = PrepareList(&ev, EventListCreate, API_EVLIST_CREATE, name);
    if (rc == 0) rc = PrepareList(&in, EventInstanceListCreate, API_EVLIST_CREATE, name);
    if (rc == 0) rc = PrepareList(&at, EventAttendListCreate, API_ATTLIST_CREATE, name);
    if (rc != 0) DestroyCreated();
    return rc;
  }
  // Spares lists the caller supplied, though these may already hold records added before the
  // failure.
  void DestroyCreated() {
    for (OutList* l : {&ev, &in, &at})
      if (l->created) DestroyList(l);
  }
  // Also destroys lists the caller supplied and sets their handles to null, so the caller must not
  // use a saved copy of a handle afterwards.
  void DestroyAll() {
    for (OutList* l : {&ev, &in, &at}) DestroyList(l);
  }
};

// AttendEnum and EventEnum: request 270 or 313, minimum volume after the
// result code.
uint32_t EntryEnum(BA_PTR session, uint32_t code, const char* name, bool attend, uint32_t mode,
                   uint32_t word, uint32_t set_id, uint32_t max, BK_LIST* events,
                   BK_LIST* instances, BK_LIST* attendances, uint32_t* done) {
  TRH trh = session->trh;
  std::string fn = name;
  if (attend && trh == nullptr) return NoTransaction(name);
  EnumLists lists(events, instances, attendances);
  uint32_t rc = lists.Prepare(fn);
  if (rc != 0) return rc;
  TR_HEADER header = {code, 0, 0};
  rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &word, S_SET_ID, &set_id,
                        kFlag, &lists.want[0], kFlag, &lists.want[1], kFlag, &lists.want[2],
                        kCount, &max, 0u);
  if (rc != 0) {
    lists.DestroyCreated();
    return Fail(rc, fn + ": PutTrRequestVarg");
  }
  uint32_t result = 0, minimum = 0, n = 0;
  uint8_t end = 0;
  // From here on an error is logged where it happens and kept in rc, which makes the later steps
  // skip themselves. The lists are then cleaned up in one place below.
  if ((rc = GetTrResponse(trh, &header)) != 0) Fail(rc, fn + ": GetTrResponse");
  if (rc == 0 && (rc = GetTrDataF(trh, TR_S_APICODE, &result)) != 0)
    Fail(rc, fn + ": GetTrDataF( apicode )");
  if (rc == 0 && (rc = GetTrDataF(trh, kCount, &minimum)) != 0)
    Fail(rc, fn + ": GetTrDataF( MinVolume )");
  // The table follows the order of the runs in the reply, so its rows cannot be rearranged freely.
  struct Run {
    OutList* list;
    uint32_t sid;
    size_t id_offset;
    const char* what;
  } runs[3] = {{&lists.ev, kEvent, offsetof(VELAPI_Event, xEventId), "NumEvent"},
               {&lists.in, kInstance, offsetof(VELAPI_EventInstance, xInstanceId), "NumInst"},
               {&lists.at, kAttendance, offsetof(VELAPI_EventAttendance, xEvInstAttId),
                "NumAtt"}};
  for (int k = 0; k < 3 && rc == 0; ++k) {
    // An unwanted kind has no count in this reply either, so both the count and the records are
    // skipped. EvInstEnum differs: its reply carries all three counts.
    if (lists.want[k] == 0) continue;
    if ((rc = GetTrDataF(trh, kCount, &n)) != 0) {
      Fail(rc, fn + ": GetTrDataF( " + runs[k].what + " )");
      break;
    }
    rc = ReadRecords(trh, runs[k].list, runs[k].sid, runs[k].id_offset, n, fn, k + 1);
  }
  if (rc == 0 && (rc = GetTrDataF(trh, kFlag, &end)) != 0) Fail(rc, fn + ": GetTrDataF( done )");
  // A failed transfer or list step removes only the lists made here, and *done keeps its old
  // value.
  if (rc != 0) {
    lists.DestroyCreated();
    return rc;
  }
  if (result == 0) {
    if (done != nullptr) *done = end;
    return 0;
  }
  // The volume the server asks for is kept in the session, and *done is left untouched so that a
  // caller looping on it goes round again. Any other error sets *done to 1, which ends such a
  // loop.
  if (result == API_BATCH_TOO_SMALL) {
    session->min_volume = minimum;
  } else if (done != nullptr) {
    *done = 1;
  }
  // Who owns the lists after an error result depends on the request. For AttendEnum a too small
  // batch destroys all of them, the caller's own included, while after any other result even new
  // lists stay with the caller, who has to destroy them. For EventEnum the lists made here are
  // destroyed and the caller's are kept.
  if (attend && result == API_BATCH_TOO_SMALL)
    lists.DestroyAll();
  else if (!attend)
    lists.DestroyCreated();
  return result;
}

}  // namespace

// ---- selects ---------------------------------------------------------------

uint32_t do_AttendSelect(TRH trh, uint32_t mode, uint32_t a, uint32_t b, uint32_t c,
                         uint32_t start, uint32_t end, BK_LIST items, uint32_t* set_id,
                         uint32_t* count) {
  if (trh == nullptr) return NoTransaction("do_AttendSelect");
  // The order of the rows is the order on the wire: mode, the three counts, then start and end.
  const Fixed fixed[] = {{S_MODE, mode, false}, {kCount, a, false}, {kCount, b, false},
                         {kCount, c, false},    {kTime, start, false}, {kTime, end, false}};
  return ItemListSelect(trh, 269, "AttendSelect", "AtendSelect", fixed, 6, items, false, set_id,
                        count, nullptr);
}

uint32_t AttendSelect(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b, uint32_t c,
                      uint32_t start, uint32_t end, BK_LIST items, uint32_t* set_id,
                      uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      // The twin takes four values this call does not have, and they are passed as 0. The last two
      // are the d and e of AttendSelectByReminders, so the local result equals that call with both
      // at 0.
      return LST_AttendSelect(session, mode, a, b, c, 0, 0, start, end, 0, 0, items, set_id, count);
    });
  return do_AttendSelect(session->trh, mode, a, b, c, start, end, items, set_id, count);
}

uint32_t AttendSelectByReminders(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                                 uint32_t c, uint32_t start, uint32_t end, uint32_t d,
                                 uint32_t e, BK_LIST items, uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_AttendSelect(session, mode, a, b, c, 0, 0, start, end, d, e, items, set_id, count);
    });
  const Fixed fixed[] = {{S_MODE, mode, false}, {kCount, a, false},    {kCount, b, false},
                         {kCount, c, false},    {kTime, start, false}, {kTime, end, false},
                         {kTime, d, false},     {kTime, e, false}};
  return ItemListSelect(session->trh, 425, "AttendSelectByReminders", "AtendSelectByReminders",
                        fixed, 8, items, false, set_id, count, nullptr);
}

uint32_t AttendSelectExt(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b, uint32_t c,
                         uint16_t s1, uint16_t s2, uint32_t t1, uint32_t t2, uint32_t t3,
                         uint32_t t4, BK_LIST items, uint32_t x, uint32_t* set_id,
                         uint32_t* count, uint8_t* flag) {
  if (session == nullptr) return API_NULL_SESSION;
  if (session->trh == nullptr) return NoTransaction("AttendSelectExt");
  // The three words go out as kWord here, not as kCount as in AttendSelect. The final x is a
  // kCount directly followed by the item count, so the server sees two of them in a row, x first.
  const Fixed fixed[] = {{S_MODE, mode, false}, {kWord, a, false},  {kWord, b, false},
                         {kWord, c, false},     {S_NODE_ID, s1, true}, {S_NODE_ID, s2, true},
                         {kTime, t1, false},    {kTime, t2, false}, {kTime, t3, false},
                         {kTime, t4, false},    {kCount, x, false}};
  return ItemListSelect(session->trh, 469, "AttendSelectExt", "AttendSelectExt", fixed, 11,
                        items, true, set_id, count, flag);
}

uint32_t AttendSelectOnBehalf(BA_PTR session, uint32_t mode, VELAPI_xItemId item, uint32_t a,
                              uint32_t b, uint32_t c, uint16_t s1, uint16_t s2, uint32_t t1,
                              uint32_t t2, uint32_t t3, uint32_t t4, BK_LIST items,
                              uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  // Unlike the other selects, which accept a null set_id and drop the value, this one refuses it
  // before anything is sent.
  if (set_id == nullptr) return Fail(API_NO_SET_ADDRESS, "AttendSelectOnBehalf: set id NULL");
  if (session->trh == nullptr) return NoTransaction("AttendSelectOnBehalf");
  uint32_t item_word = 0;
  static_assert(sizeof item == sizeof item_word, "item id is one word");
  // Fixed can only carry a 32-bit value, so the id is copied byte for byte into one and later
  // written from that field's address. The bytes sent are those of the id, provided is16 stays
  // false for this row.
  memcpy(&item_word, &item, sizeof item);
  const Fixed fixed[] = {{S_MODE, mode, false},     {S_ITEM_ID, item_word, false},
                         {kWord, a, false},         {kWord, b, false},
                         {kWord, c, false},         {S_NODE_ID, s1, true},
                         {S_NODE_ID, s2, true},     {kTime, t1, false},
                         {kTime, t2, false},        {kTime, t3, false},
                         {kTime, t4, false}};
  return ItemListSelect(session->trh, 431, "AttendSelectOnBehalf", "AttendSelectOnBehalf", fixed,
                        11, items, false, set_id, count, nullptr);
}

uint32_t AttendSelectForEvInst(BA_PTR session, uint32_t mode, BK_LIST instances, uint32_t a,
                               uint32_t b, uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  const char* name = "AttendSelectForEvInst";
  uint32_t n = 0;
  uint32_t rc = IdListCount(instances, sizeof(VELAPI_xInstanceId), API_INSTLIST_UNREADABLE,
                            API_INSTLIST_ID_SIZE, name, &n);
  if (rc != 0) return rc;
  // A null list counts as 0 and ends here too. The check stands before the local branch, so both
  // paths refuse an empty list alike.
  if (n == 0) return Fail(API_INSTLIST_EMPTY, std::string(name) + ": empty instance list");
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_AttendSelectForEvInst(session, mode, instances, a, b, set_id, count);
    });
  TRH trh = session->trh;
  uint32_t size = 0;
  // The arguments are pairs of a structure and how often it occurs. The three kCount values are a,
  // b and the number of instances, so 5 instances give one mode, three counts and five instance
  // ids.
  rc = GetTrSizeOfDataFVarg(trh, &size, S_MODE, 1u, kCount, 3u, kInstanceId, n, 0u);
  if (rc != 0) return Fail(rc, std::string(name) + ": GetTrSizeOfDataFVarg");
  TR_HEADER header = {271, 0, size};
  if ((rc = PutTrRequest(trh, &header)) != 0) return Fail(rc, std::string(name) + ": PutTrRequest");
  rc = PutTrDataFVarg(trh, S_MODE, &mode, kCount, &a, kCount, &b, kCount, &n, 0u);
  if (rc != 0) return Fail(rc, std::string(name) + ": PutTrDataFVarg");
  rc = PutIds(trh, instances, kInstanceId, std::string(name) + ": PutTrDataF( xInstanceId )");
  if (rc != 0) return rc;
  return ReadSelectReply(trh, name, false, set_id, count, nullptr);
}

uint32_t AttendSelectForValidEvInsts(BA_PTR session, uint32_t mode, BK_LIST instances,
                                     uint32_t a, uint32_t b, uint32_t c, uint32_t* set_id,
                                     uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  // This select exists only as a local twin; any other session gets API_NOT_LOCAL without a
  // request being sent.
  if (!ApiIsLocal(session)) return API_NOT_LOCAL;
  return ApiLocked(session, false, [&] {
    return LST_AttendSelectForValidEvInsts(session, mode, instances, a, b, c, set_id, count);
  });
}

namespace {
// Shared by requests 310, 312 and 374, which differ only in code and log name. There is no id list
// to count, so the whole request goes out in one call.
uint32_t OwnerSelect(TRH trh, uint32_t code, const char* name, uint32_t mode, uint32_t a,
                     uint32_t b, VELAPI_xItemId owner, uint32_t* set_id, uint32_t* count) {
  TR_HEADER header = {code, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, kCount, &a, kCount, &b, S_ITEM_ID,
                                 &owner, 0u);
  if (rc != 0) return Fail(rc, std::string(name) + ": PutTrRequestVarg");
  return ReadSelectReply(trh, name, false, set_id, count, nullptr);
}
}  // namespace

uint32_t AttendSelectForOwner(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                              VELAPI_xItemId owner, uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  return OwnerSelect(session->trh, 310, "AttendSelectForOwner", mode, a, b, owner, set_id, count);
}

uint32_t EventSelectForOwner(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                             VELAPI_xItemId owner, uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_EventSelectForOwner(session, mode, a, b, &owner, set_id, count);
    });
  return OwnerSelect(session->trh, 312, "EventSelectForOwner", mode, a, b, owner, set_id, count);
}

uint32_t FullRemEventSelectForItem(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                                   VELAPI_xItemId item, uint32_t* set_id, uint32_t* count) {
  if (session == nullptr) return API_NULL_SESSION;
  return OwnerSelect(session->trh, 374, "FullRemEventSelectForItem", mode, a, b, item, set_id,
                     count);
}

uint32_t EvInstSelectForOwner(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                              VELAPI_xItemId owner, uint32_t start, uint32_t end,
                              const VELAPI_xInstanceId* resume, uint32_t max, uint32_t* set_id,
                              uint32_t* count, uint8_t* more, VELAPI_xInstanceId* next) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_EvInstSelectForOwner(session, mode, a, b, &owner, start, end, resume, max, set_id,
                                      count, more, next);
    });
  const char* name = "EvInstSelectForOwner";
  TRH trh = session->trh;
  if (trh == nullptr) return NoTransaction(name);
  // The request has a fixed place for this id, so a null resume is sent as an id of zero bytes
  // rather than left out.
  VELAPI_xInstanceId from;
  memset(&from, 0, sizeof from);
  if (resume != nullptr) from = *resume;
  TR_HEADER header = {477, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, kWord, &a, kWord, &b, S_ITEM_ID,
                                 &owner, kTime, &start, kTime, &end, kInstanceId, &from, kCount,
                                 &max, 0u);
  if (rc != 0) return Fail(rc, std::string(name) + ": PutTrRequestVarg");
  uint32_t result = 0, set = 0, n = 0;
  uint8_t m = 0;
  VELAPI_xInstanceId after;
  memset(&after, 0, sizeof after);
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_SET_ID, &set, kCount, &n, kFlag,
                         &m, kInstanceId, &after, 0u);
  if (rc != 0) return Fail(rc, std::string(name) + ": GetTrResponseVarg");
  // The reply is read into locals first, so an error leaves all four outputs as they were. next
  // has the same type as resume, so it can be handed to a following call.
  if (result == 0) {
    if (set_id != nullptr) *set_id = set;
    if (count != nullptr) *count = n;
    if (more != nullptr) *more = m;
    if (next != nullptr) *next = after;
  }
  return result;
}

// ---- enumerations ----------------------------------------------------------

uint32_t do_AttendEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                       uint32_t max, BK_LIST* events, BK_LIST* instances,
                       BK_LIST* attendances, uint32_t* done) {
  if (session == nullptr) return API_NULL_SESSION;
  // Goes to the transaction without testing for a local session. Failures are logged as
  // do_AttendEnum also when the call came through AttendEnum.
  return EntryEnum(session, 270, "do_AttendEnum", true, mode, word, set_id, max, events,
                   instances, attendances, done);
}

uint32_t AttendEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                    uint32_t max, BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                    uint32_t* done) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    ApiStoreLock lock(session, false);
    if (lock.rc() != 0) return lock.rc();
    // The twin reports a byte while done is 32 bits wide, hence the local variable. It is copied
    // whatever the twin returned, unlike the remote path, which leaves *done alone when the batch
    // is too small.
    uint8_t flag = 0;
    uint32_t rc = LST_AttendEnum(session, mode, word, set_id, max, events, instances,
                                 attendances, &flag);
    if (done != nullptr) *done = flag;
    return rc;
  }
  return do_AttendEnum(session, mode, word, set_id, max, events, instances, attendances, done);
}

uint32_t EventEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id, uint32_t max,
                   BK_LIST* events, BK_LIST* instances, BK_LIST* attendances, uint32_t* done) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    ApiStoreLock lock(session, false);
    if (lock.rc() != 0) return lock.rc();
    uint8_t flag = 0;
    uint32_t rc = LST_EventEnum(session, mode, word, set_id, max, events, instances,
                                attendances, &flag);
    if (done != nullptr) *done = flag;
    return rc;
  }
  // The false selects the EventEnum rules for the lists: after an error result those made by the
  // call are destroyed, and the caller's are kept.
  return EntryEnum(session, 313, "EventEnum", false, mode, word, set_id, max, events, instances,
                   attendances, done);
}

uint32_t EvInstEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                    uint32_t max, BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                    uint32_t* value, uint32_t* done) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    ApiStoreLock lock(session, false);
    if (lock.rc() != 0) return lock.rc();
    uint8_t flag = 0;
    uint32_t rc = LST_EvInstEnum(session, mode, word, set_id, max, events, instances,
                                 attendances, value, &flag);
    // Here done is written only on success, as on the remote path below; AttendEnum and EventEnum
    // write it in their local branch even after an error.
    if (rc == 0 && done != nullptr) *done = flag;
    return rc;
  }
  const char* name = "EvInstEnum";
  std::string fn = name;
  TRH trh = session->trh;
  if (trh == nullptr) return NoTransaction(name);
  EnumLists lists(events, instances, attendances);
  uint32_t rc = lists.Prepare(fn);
  if (rc != 0) return rc;
  TR_HEADER header = {478, 0, 0};
  // The maximum comes before the three want flags here, whereas EntryEnum sends it after them.
  rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &word, S_SET_ID, &set_id,
                        kCount, &max, kFlag, &lists.want[0], kFlag, &lists.want[1], kFlag,
                        &lists.want[2], 0u);
  if (rc != 0) {
    lists.DestroyCreated();
    return Fail(rc, fn + ": PutTrRequestVarg");
  }
  uint32_t result = 0, v = 0, n[3] = {0, 0, 0};
  uint8_t end = 0;
  rc = GetTrResponse(trh, &header);
  if (rc != 0) Fail(rc, fn + ": GetTrResponse");
  if (rc == 0) {
    // The end flag, the value and all three counts arrive ahead of the records, wanted or not.
    // Only the records of wanted kinds are read afterwards.
    rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, kFlag, &end, kCount, &v, kCount, &n[0],
                        kCount, &n[1], kCount, &n[2], 0u);
    if (rc != 0) Fail(rc, fn + ": GetTrDataFVarg");
  }
  const uint32_t sids[3] = {kEvent, kInstance, kAttendance};
  const size_t offsets[3] = {offsetof(VELAPI_Event, xEventId),
                             offsetof(VELAPI_EventInstance, xInstanceId),
                             offsetof(VELAPI_EventAttendance, xEvInstAttId)};
  OutList* outs[3] = {&lists.ev, &lists.in, &lists.at};
  for (int k = 0; k < 3 && rc == 0; ++k)
    if (lists.want[k] != 0)
      rc = ReadRecords(trh, outs[k], sids[k], offsets[k], n[k], fn, k + 1);
  // The server's result is looked at only after the records have been read, so an error result
  // does not leave announced records behind in the reply.
  if (rc == 0) rc = result;
  if (rc != 0) {
    lists.DestroyCreated();
    return rc;
  }
  if (value != nullptr) *value = v;
  if (done != nullptr) *done = end;
  return 0;
}

// ---- the agenda loads' helpers ---------------------------------------------

void AttendRangeClamp(uint32_t* start, uint32_t* end) {
  // A bound of 0 is kept as 0 and never raised to the first allowed time. With both bounds
  // non-zero but before ATTEND_RANGE_FIRST, both become ATTEND_RANGE_FIRST. An end past
  // ATTEND_RANGE_LAST is lowered only when start is not 0: with start 0 it passes unchanged.
  // Nothing here puts start and end in order.
  uint32_t s = *start, e = *end;
  if (s != 0 && s < ATTEND_RANGE_FIRST) s = ATTEND_RANGE_FIRST;
  if (e != 0 && e < ATTEND_RANGE_FIRST) e = ATTEND_RANGE_FIRST;
  if (s > ATTEND_RANGE_LAST) s = ATTEND_RANGE_LAST;
  if (s != 0 && e > ATTEND_RANGE_LAST) e = ATTEND_RANGE_LAST;
  *start = s;
  *end = e;
}

// Reads a whole set and hands it on one batch at a time. The callback borrows the lists: they are
// emptied as soon as it returns and destroyed at the end, so it must copy what it wants to keep.
uint32_t AttendFetchInBatches(BA_PTR session, uint32_t set_id, ATTEND_BATCH_FN on_batch,
                              void* context) {
  if (session == nullptr) return API_NULL_SESSION;
  BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
  uint32_t mode = 1, size = ATTEND_FIRST_BATCH, done = 0, rc = 0;
  while (done == 0) {
    // On a too small batch the loop repeats with a larger size and the same mode, so a first batch
    // that did not fit is asked for again with mode 1. The larger size then stays in force for the
    // later batches.
    rc = AttendEnum(session, mode, 0, set_id, size, &events, &instances, &attendances, &done);
    // The lists are gone; a doubled batch makes new ones.
    if (rc == API_BATCH_TOO_SMALL && API_DoubleBatch(&size)) continue;
    // Also reached for a too small batch when API_DoubleBatch declines to go on; that code is then
    // what the caller gets.
    if (rc != 0) break;
    if (on_batch != nullptr) on_batch(context, events, instances, attendances);
    // The next round passes the same lists in again and records are added to them, so without this
    // the callback would see earlier batches a second time.
    for (BK_LIST l : {events, instances, attendances})
      if (l != nullptr) BK_ListDeleteAll(l);
    // Set only after a batch has been delivered: 1 asks for the first batch, 2 for each one after
    // it.
    mode = 2;
  }
  // Runs after errors as well, since AttendEnum can leave lists with its caller. Handles it has
  // already cleared are null and are skipped.
  for (BK_LIST* l : {&events, &instances, &attendances})
    if (*l != nullptr) BK_ListDestroy(l);
  return rc;
}
