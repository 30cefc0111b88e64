// Event, instance and attendance requests and the calls composed of them.
#include "lib/api/api_event.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "lib/api/api_attend.h"
#include "lib/api/api_event_util.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_item.h"
#include "lib/api/lst_twins.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"

namespace {

// These structure codes tell the transaction calls how to pack or unpack a value. The code and the
// C type behind the pointer have to agree, as the variadic calls cannot check it: kByte goes with
// uint8_t, kShort with uint16_t, kLong with uint32_t.
constexpr uint32_t kByte = TR_S_BYTE;     // 128
constexpr uint32_t kShort = TR_S_STRLEN;  // 129: plain u16
constexpr uint32_t kLong = TR_S_BINLEN;   // 130: plain u32
constexpr uint32_t kEventId = 268;
constexpr uint32_t kEvent = 269;
constexpr uint32_t kTime = 273;
constexpr uint32_t kInstance = 274;
constexpr uint32_t kAttendance = 276;
constexpr uint32_t kDuration = 278;
constexpr uint32_t kInstanceNumber = 280;
constexpr uint32_t kInstanceId = 284;
constexpr uint32_t kAttendanceId = 285;
constexpr uint32_t kFlag286 = 286;
constexpr uint32_t kTimeAndMisc = 316;

// Logs the step and returns the same code, so an error exit fits in one return statement. When
// calls are nested, each level that uses it adds its own log line for one failure.
uint32_t Fail(uint32_t rc, const std::string& step) {
  WriteErrLog(2, rc, step.c_str());
  return rc;
}

// A time entry as it travels: the misc part cut to its tentative bit.
struct WireTime {
  // Three 32-bit fields in the order in which EventCreate fills them from a list key.
  uint32_t start, duration, misc;
};

// The element count of an attendee list (null: 0), checked for 4-byte ids.
uint32_t AttendeeCount(BK_LIST list, const char* fn, uint32_t* count) {
  *count = 0;
  // A null list is a valid way to say that there are no attendees.
  if (list == nullptr) return 0;
  if (BK_ListGetElemNum(list, count) != 0)
    return Fail(API_IDLIST_UNREADABLE, std::string(fn) + ": Bad item list");
  uint32_t size = 0;
  if (BK_ListGetIdSize(list, &size) != 0)
    return Fail(API_IDLIST_UNREADABLE, std::string(fn) + ": GetListIdSize: Bad item list ");
  // PutItemIds copies each id into a VELAPI_xItemId, so a list with larger ids would write past
  // that variable and one with smaller ids would leave part of it unset.
  if (size != sizeof(VELAPI_xItemId))
    return Fail(API_IDLIST_ID_SIZE, std::string(fn) + ": Item List bad id size");
  return 0;
}

// Gives the size of a structure as it travels. Request lengths are summed from this rather than
// from sizeof, which can include padding.
uint32_t Packed(TRH trh, uint32_t sid) {
  uint32_t size = 0;
  PackStructSizeGet(trh, sid, &size);
  return size;
}

// Writes each id of the list as a record of structure sid.
uint32_t PutItemIds(TRH trh, BK_LIST list, const std::string& fn) {
  if (list == nullptr) return 0;
  VELAPI_xItemId id;
  // An empty list reports BK_LIST_EOL here. The loop is then skipped and the function returns 0
  // without having written anything.
  uint32_t w = BK_ListGetFirst(list, &id, nullptr);
  if (w != 0 && w != BK_LIST_EOL) return Fail(w, fn + ": item list error on get first");
  for (; w == 0; w = BK_ListGetNext(list, &id, nullptr)) {
    uint32_t rc = PutTrDataF(trh, S_ITEM_ID, &id);
    if (rc != 0) return Fail(rc, fn + ": PutTrDataF( xItemId )");
  }
  // Only the end-of-list code counts as a finished walk. Other codes mean that fewer ids went out
  // than the count sent ahead of them promised.
  return w == BK_LIST_EOL ? 0 : Fail(w, fn + ": item list error on get next");
}

// Reads n records of structure sid, adding each to the list under the id
// found at id_offset.
uint32_t ReadInto(TRH trh, BK_LIST list, uint32_t sid, size_t record_size, size_t id_offset,
                  uint32_t n, const std::string& step) {
  // One buffer is used for all n records and zeroed before each read, so nothing from the previous
  // record can show through.
  std::vector<uint8_t> record(record_size);
  for (uint32_t k = 0; k < n; ++k) {
    std::fill(record.begin(), record.end(), 0);
    uint32_t rc = GetTrDataF(trh, sid, record.data());
    if (rc != 0) return Fail(rc, step);
    // The list gets the id from inside the record and the whole record as data. Instances keep
    // their id at the offset of xInstanceId, attendances at offset 0.
    if (BK_ListAddTo(list, record.data() + id_offset, record.data()) != 0) {
      // The remaining records are still unread when an add fails, so the transaction is aborted.
      AbortTr(trh);
      return Fail(API_LIST_ADD, step + " add");
    }
  }
  return 0;
}

// The attendance count of a reply and the records that follow it.
uint32_t ReadAttendanceRun(TRH trh, BK_LIST list, const std::string& fn) {
  // The attendance count is 32 bits wide, whereas do_EventGetById reads its instance count as 16
  // bits. Swapping the two would shift everything read after them.
  uint32_t na = 0;
  uint32_t rc = GetTrDataF(trh, kLong, &na);
  if (rc != 0) return Fail(rc, fn + ": GetTrDataF( NumAttend )");
  return ReadInto(trh, list, kAttendance, sizeof(VELAPI_EventAttendance), 0, na,
                  fn + ": GetTrDataF( EvAttend )");
}

// A get-by-id request (the id under structure id_sid, then the want flags)
// and the head of its reply, the result code.
uint32_t GetByIdHead(TRH trh, uint32_t code, uint32_t id_sid, const void* id,
                     const uint8_t* want, uint32_t* result, const std::string& fn) {
  // Code 2 introduces an array: 3 elements of kByte taken from want. The caller reads the parts of
  // the reply itself and must go by the same three flags, since a part that was not requested is
  // not read.
  TR_HEADER header = {code, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, id_sid, id, 2u, 3u, kByte, want, 0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  if ((rc = GetTrResponse(trh, &header)) != 0) return Fail(rc, fn + ": GetTrResponse");
  if ((rc = GetTrDataF(trh, TR_S_APICODE, result)) != 0)
    return Fail(rc, fn + ": GetTrDataF( apicode )");
  return 0;
}

// Sends a request made of the mode and one to four code and value pairs, and reads back a bare
// result code. A sid of 0 marks the end, so pairs have to be filled from the left without a gap.
// Transport errors are logged here; a result from the server is returned without a log line.
uint32_t Simple(TRH trh, uint32_t code, const std::string& fn, uint32_t mode, uint32_t sid1,
                const void* v1, uint32_t sid2 = 0, const void* v2 = nullptr, uint32_t sid3 = 0,
                const void* v3 = nullptr, uint32_t sid4 = 0, const void* v4 = nullptr) {
  TR_HEADER header = {code, 0, 0};
  uint32_t rc = 0;
  // The branches exist because the number of variadic arguments is fixed at each call: EventWrite
  // uses one pair, EventDeleteById three.
  if (sid2 == 0)
    rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, sid1, v1, 0u);
  else if (sid3 == 0)
    rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, sid1, v1, sid2, v2, 0u);
  else if (sid4 == 0)
    rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, sid1, v1, sid2, v2, sid3, v3, 0u);
  else
    rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, sid1, v1, sid2, v2, sid3, v3, sid4, v4,
                          0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0u);
  if (rc != 0) return Fail(rc, fn + ": GetTrResponseVarg");
  return result;
}

}  // namespace

// Creates an event with its attendees, times, comment and attached file. A local session passes
// the work to its LST_ twin under the store lock. For a server the total length has to stand in
// the header, so lists, comment and file are measured first and then written in exactly the order
// in which they were added up.
uint32_t EventCreate(BA_PTR s, uint32_t mode, uint16_t notification, VELAPI_Event* event,
                     BK_LIST attendees, BK_LIST times, const char* comment, const char* path,
                     VELAPI_xEvendId* new_id, API_PROGRESS progress) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "EventCreate";
  if (ApiIsLocal(s)) {
    // The second argument is true here as in the other calls that change the store; the reading
    // calls pass false.
    ApiStoreLock lock(s, true);
    if (lock.rc() != 0) return lock.rc();
    uint32_t rc = LST_EventCreate(s, mode, notification, event, attendees, times, comment, path,
                                  new_id);
    if (rc != 0) Fail(rc, "EventCreate:LST_EventCreate");
    return rc;
  }
  // The argument checks come before PutTrRequest, so a refusal here leaves no half-written request
  // on the transaction.
  if (event == nullptr) return Fail(API_NO_EVENT_RECORD, fn + ": EventPtr is NULL");
  if (times == nullptr) return Fail(API_TIMES_MISSING, fn + ": TimeAndMisc list is NULL ");
  // The ending zero byte is counted: "abc" gives 4 and an empty comment 1, while 0 is kept for no
  // comment at all.
  size_t comment_length = comment != nullptr ? strlen(comment) + 1 : 0;
  if (comment_length > 0x7FFFFFFFu) return Fail(API_BUFFER_TOO_SMALL, fn + ": comment too long");
  uint32_t n_items = 0, n_times = 0;
  uint32_t rc = AttendeeCount(attendees, fn.c_str(), &n_items);
  if (rc != 0) return rc;
  // Unlike attendees, the list of times is required and must hold at least one entry.
  if (BK_ListGetElemNum(times, &n_times) != 0)
    return Fail(API_TIMES_MISSING, fn + ": Bad TimeAndMisc list");
  if (n_times > EVENT_MAX_TIMES) return Fail(API_TIMES_TOO_MANY, fn + ": TimeAndMisc list is too large");
  if (n_times == 0) return Fail(API_TIMES_EMPTY, fn + ": TimeAndMisc list is empty");
  uint32_t file_size = 0;
  if (path != nullptr) {
    rc = FileSizeGet(path, &file_size);
    // A file that cannot be opened is reported as missing; other size errors keep their own code.
    if (rc == API_SIZE_OPEN) return Fail(API_FILE_MISSING, fn + ": Attached file doesn't exist");
    if (rc != 0) return Fail(rc, fn + ": Can't get file size");
  }
  TRH trh = s->trh;
  // The sum follows the wire order, with each count ahead of its list and each length ahead of its
  // bytes. A field added to the writes below needs its term here too. The first operand and both
  // products are 64-bit, so a total beyond 32 bits is noticed by the next test instead of
  // wrapping.
  uint64_t size = uint64_t{Packed(trh, S_MODE)} + Packed(trh, kShort) + Packed(trh, kEvent) +
                  Packed(trh, kLong) + uint64_t{n_items} * Packed(trh, S_ITEM_ID) +
                  Packed(trh, kShort) + uint64_t{n_times} * Packed(trh, kTimeAndMisc) +
                  Packed(trh, kLong) + comment_length + Packed(trh, kLong) + file_size;
  if (size > 0xFFFFFFFFu) return Fail(API_FILE_READ, fn + ": request too large");
  // The third header field is the length of the request body. PutTrRequest takes it from here, as
  // the values are written one by one afterwards.
  TR_HEADER header = {265, 0, static_cast<uint32_t>(size)};
  if ((rc = PutTrRequest(trh, &header)) != 0) return Fail(rc, fn + ": Put request error");
  if ((rc = PutTrDataF(trh, S_MODE, &mode)) != 0) return Fail(rc, fn + ": PutTrDataF( Mode )");
  if ((rc = PutTrDataF(trh, kShort, &notification)) != 0)
    return Fail(rc, fn + ": PutTrDataF( Notification )");
  if ((rc = PutTrDataF(trh, kEvent, event)) != 0) return Fail(rc, fn + ": PutTrDataF( Event )");
  if ((rc = PutTrDataF(trh, kLong, &n_items)) != 0)
    return Fail(rc, fn + ": PutTrDataF( NumItemIds )");
  if ((rc = PutItemIds(trh, attendees, fn)) != 0) return rc;
  // The number of times travels as 16 bits, unlike the 32-bit attendee count, which is why it is
  // narrowed after the test against EVENT_MAX_TIMES.
  uint16_t n16 = static_cast<uint16_t>(n_times);
  if ((rc = PutTrDataF(trh, kShort, &n16)) != 0)
    return Fail(rc, fn + ": PutTrDataF( NumTimeAndMisc )");
  VELAPI_TimeAndMisc key;
  uint32_t w = BK_ListGetFirst(times, &key, nullptr);
  // The list was found to be non-empty above, so even an end-of-list code is an error at this
  // point.
  if (w != 0) return Fail(w, fn + ": TimeAndMisc list error on get first");
  for (; w == 0; w = BK_ListGetNext(times, &key, nullptr)) {
    // Only the lowest bit of misc1 is sent: 5 goes out as 1 and 4 as 0.
    WireTime t = {key.start, key.duration, static_cast<uint32_t>(key.misc1 & 1u)};
    if ((rc = PutTrDataF(trh, kTimeAndMisc, &t)) != 0)
      return Fail(rc, fn + ": PutTrDataF( TimeAndMisc )");
  }
  // A walk that ends early would leave fewer entries than the count already sent, so it is
  // reported instead of going on.
  if (w != BK_LIST_EOL) return Fail(w, fn + ": TimeAndMisc list error on get next");
  uint32_t cmt = static_cast<uint32_t>(comment_length);
  if ((rc = PutTrDataF(trh, kLong, &cmt)) != 0) return Fail(rc, fn + ": PutTrDataF( CmtLen )");
  if (cmt != 0) {
    // PutTrData takes its count by address, so it gets a copy of the length.
    uint32_t count = cmt;
    if ((rc = PutTrData(trh, comment, &count)) != 0)
      return Fail(rc, fn + ": PutTrData(CommentsPtr)");
  }
  // The length is sent even without a file, as 0, because the header's total includes this field.
  if ((rc = PutTrDataF(trh, kLong, &file_size)) != 0)
    return Fail(rc, fn + ": PutTrDataF( AttFileSize )");
  // The size measured earlier is passed along, so the transfer works with the same number that was
  // announced to the server.
  if (path != nullptr && (rc = KDR_TransmitFile(s, path, file_size, progress)) != 0)
    return Fail(rc, fn + ": Cant' transmit( AttachedFile ) ");
  if ((rc = GetTrResponse(trh, &header)) != 0) return Fail(rc, fn + ": GetTrResponse");
  uint32_t result = 0;
  if ((rc = GetTrDataF(trh, TR_S_APICODE, &result)) != 0)
    return Fail(rc, fn + ": GetTrDataF(apicode)");
  VELAPI_xEvendId id;
  memset(&id, 0, sizeof id);
  // The id is read whatever the result says, since the reply contains it in either case.
  if ((rc = GetTrDataF(trh, kEventId, &id)) != 0) return Fail(rc, fn + ": GetTrDataF EventId");
  // This also happens when the result is not 0, so the return value decides whether the id means
  // anything. do_EvInstAdd, by contrast, writes its id only on success.
  if (new_id != nullptr) *new_id = id;
  return result;
}

// Reads an event and, on request, its instances and attendances. Null out-parameters are turned
// into want flags, and the reply then holds just the requested parts in a fixed order. If anything
// fails, both output lists go through EvOutDrop, so a partly filled list is not passed off as a
// result.
uint32_t do_EventGetById(TRH trh, const VELAPI_xEvendId* id, VELAPI_Event* event,
                         BK_LIST* instances, BK_LIST* attendances) {
  const std::string fn = "do_EventGetById";
  if (trh == nullptr) return Fail(API_NULL_TRANSACTION, fn + ": transaction handle NULL");
  EvOutList in = {instances, false}, at = {attendances, false};
  uint32_t rc = EvOutPrepare(&in, EventInstanceListCreate, API_EVLIST_CREATE,
                             fn + ": Can't Create Instance list");
  if (rc == 0) rc = EvOutPrepare(&at, EventAttendListCreate, API_ATTLIST_CREATE,
                                 fn + ": Can't Create Attendance list");
  if (rc != 0) {
    // Only the instance list needs dropping here: the attendance list either failed to be prepared
    // or was not attempted.
    EvOutDrop(&in);
    return rc;
  }
  // Asking for the event and the attendances without the instances gives 1, 0, 1; the reply then
  // goes from the event straight to the attendance count.
  uint8_t want[3] = {static_cast<uint8_t>(event != nullptr), static_cast<uint8_t>(instances != nullptr),
                     static_cast<uint8_t>(attendances != nullptr)};
  uint32_t result = 0;
  rc = GetByIdHead(trh, 266, kEventId, id, want, &result, fn);
  if (rc == 0 && result == 0) {
    // The parts have to be read as event, instances, attendances. Each read depends on rc still
    // being 0, so after an error the remaining parts are left alone.
    if (want[0] && (rc = GetTrDataF(trh, kEvent, event)) != 0) Fail(rc, fn + ": GetTrDataF( Event )");
    uint16_t ni = 0;
    if (rc == 0 && want[1]) {
      if ((rc = GetTrDataF(trh, kShort, &ni)) != 0) Fail(rc, fn + ": GetTrDataF( NumInst )");
      if (rc == 0)
        rc = ReadInto(trh, *instances, kInstance, sizeof(VELAPI_EventInstance),
                      offsetof(VELAPI_EventInstance, xInstanceId), ni, fn + ": GetTrDataF( EvInst )");
    }
    if (rc == 0 && want[2]) rc = ReadAttendanceRun(trh, *attendances, fn);
  } else if (rc == 0) {
    // A refusal brings none of the requested parts, so the rest of the reply is flushed and not
    // parsed.
    FlushTrData(trh, 0);
  }
  if (rc != 0 || result != 0) {
    EvOutDrop(&in);
    EvOutDrop(&at);
  }
  // A transport or list error takes precedence over the server's result.
  return rc != 0 ? rc : result;
}

uint32_t EventGetById(BA_PTR s, const VELAPI_xEvendId* id, VELAPI_Event* event,
                      BK_LIST* instances, BK_LIST* attendances) {
  if (s == nullptr) return API_NULL_SESSION;
  // A lookup does not change the store, so the lock is requested with false.
  if (ApiIsLocal(s))
    return ApiLocked(s, false,
                     [&] { return LST_EventGetById(s, id, event, instances, attendances); });
  return do_EventGetById(s->trh, id, event, instances, attendances);
}

// Works like do_EventGetById but starts from an instance id. The instance is therefore a single
// record without a count in front of it, and only the attendances need a list.
uint32_t EvInstGetById(BA_PTR s, const VELAPI_xInstanceId* id, VELAPI_Event* event,
                       VELAPI_EventInstance* instance, BK_LIST* attendances) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "EvInstGetById";
  if (ApiIsLocal(s))
    return ApiLocked(s, false,
                     [&] { return LST_EvInstGetById(s, id, event, instance, attendances); });
  TRH trh = s->trh;
  EvOutList at = {attendances, false};
  uint32_t rc = EvOutPrepare(&at, EventAttendListCreate, API_ATTLIST_CREATE,
                             fn + ": Can't Create Attendance list");
  if (rc != 0) return rc;
  uint8_t want[3] = {static_cast<uint8_t>(event != nullptr), static_cast<uint8_t>(instance != nullptr),
                     static_cast<uint8_t>(attendances != nullptr)};
  uint32_t result = 0;
  rc = GetByIdHead(trh, 275, kInstanceId, id, want, &result, fn);
  if (rc == 0 && result == 0) {
    // The event is read directly into the caller's record, so it may already be overwritten when a
    // later part fails.
    if (want[0] && (rc = GetTrDataF(trh, kEvent, event)) != 0) Fail(rc, fn + ": GetTrDataF( Event )");
    if (rc == 0 && want[1] && (rc = GetTrDataF(trh, kInstance, instance)) != 0)
      Fail(rc, fn + ": GetTrDataF( EvInst )");
    if (rc == 0 && want[2]) rc = ReadAttendanceRun(trh, *attendances, fn);
  } else if (rc == 0) {
    FlushTrData(trh, 0);
  }
  if (rc != 0 || result != 0) EvOutDrop(&at);
  return rc != 0 ? rc : result;
}

uint32_t EvInstAttGetById(BA_PTR s, const VELAPI_xEvInstAttId* id, VELAPI_Event* event,
                          VELAPI_EventInstance* instance, VELAPI_EventAttendance* attendance) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "EvInstAttGetById";
  if (ApiIsLocal(s))
    return ApiLocked(s, false,
                     [&] { return LST_EvInstAttGetById(s, id, event, instance, attendance); });
  // With nothing requested the server is not contacted, so a 0 from here does not prove that the
  // attendance exists. ItemIdxIsInvited passes a record for that reason.
  if (event == nullptr && instance == nullptr && attendance == nullptr) return 0;
  TRH trh = s->trh;
  uint8_t want[3] = {static_cast<uint8_t>(event != nullptr), static_cast<uint8_t>(instance != nullptr),
                     static_cast<uint8_t>(attendance != nullptr)};
  TR_HEADER header = {276, 0, 0};
  uint32_t result = 0;
  uint32_t rc = PutTrRequestVarg(trh, &header, kAttendanceId, id, 2u, 3u, kByte, want, 0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  if ((rc = GetTrResponse(trh, &header)) != 0) return Fail(rc, fn + ": GetTrResponse");
  if ((rc = GetTrDataF(trh, TR_S_APICODE, &result)) != 0)
    return Fail(rc, fn + ": GetTrDataF(apicode)");
  if (result != 0) {
    FlushTrData(trh, 0);
    return result;
  }
  // The requested records follow one another in this order without counts, so the sequence of
  // these reads must stay as it is.
  if (want[0] && (rc = GetTrDataF(trh, kEvent, event)) != 0) return Fail(rc, fn + ": GetTrDataF(event)");
  if (want[1] && (rc = GetTrDataF(trh, kInstance, instance)) != 0)
    return Fail(rc, fn + ": GetTrDataF(instance)");
  if (want[2] && (rc = GetTrDataF(trh, kAttendance, attendance)) != 0)
    return Fail(rc, fn + ": GetTrDataF(attend)");
  return 0;
}

uint32_t EventDeleteById(BA_PTR s, uint32_t mode, const VELAPI_xEvendId* id, uint16_t instance,
                         const VELAPI_xItemId* item) {
  if (s == nullptr) return API_NULL_SESSION;
  // Stands in for a null item on both paths, so the request always has an item id in its last
  // position.
  VELAPI_xItemId none = {0, 0};
  if (ApiIsLocal(s))
    return ApiLocked(s, true, [&] {
      return LST_EventDeleteById(s, mode, id, instance, item != nullptr ? item : &none);
    });
  if (id == nullptr) return Fail(API_NO_EVENT_ID, "EventDeleteById: EventIdPtr is NULL");
  return Simple(s->trh, 267, "EventDeleteById", mode, kEventId, id, kInstanceNumber, &instance,
                S_ITEM_ID, item != nullptr ? item : &none);
}

uint32_t EventWrite(BA_PTR s, uint32_t mode, VELAPI_Event* event) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_EventWrite(s, mode, event); });
  if (event == nullptr) return Fail(API_NO_EVENT_RECORD, "EventWrite: EventPtr is NULL");
  return Simple(s->trh, 268, "EventWrite", mode, kEvent, event);
}

namespace {
// Shared by the two tests for a personal event. They differ in the request code, the kind of id
// and the structure code of the flag, which is read into a single byte either way.
uint32_t IsPersonal(BA_PTR s, uint32_t code, uint32_t id_sid, const void* id,
                    const VELAPI_xItemId* item, uint32_t flag_sid, uint8_t* flag,
                    const std::string& fn) {
  if (s == nullptr) return API_NULL_SESSION;
  TR_HEADER header = {code, 0, 0};
  VELAPI_xItemId none = {0, 0};
  uint32_t rc = PutTrRequestVarg(s->trh, &header, id_sid, id, S_ITEM_ID,
                                 item != nullptr ? item : &none, 0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  uint32_t result = 0;
  uint8_t f = 0;
  rc = GetTrResponseVarg(s->trh, &header, TR_S_APICODE, &result, flag_sid, &f, 0u);
  if (rc != 0) return Fail(rc, fn + ": GetTrResponseVarg");
  // Written whenever the reply could be read, even if the result is not 0, so callers have to look
  // at the return value first.
  if (flag != nullptr) *flag = f;
  return result;
}
}  // namespace

uint32_t EventIsPersonal(BA_PTR s, const VELAPI_xEvendId* id, const VELAPI_xItemId* item,
                         uint8_t* flag) {
  if (s == nullptr) return API_NULL_SESSION;
  return IsPersonal(s, 273, kEventId, id, item, kFlag286, flag, "EventIsPersonal");
}

uint32_t EvInstIsPersonal(BA_PTR s, const VELAPI_xInstanceId* id, const VELAPI_xItemId* item,
                          uint8_t* flag) {
  if (s == nullptr) return API_NULL_SESSION;
  return IsPersonal(s, 274, kInstanceId, id, item, kByte, flag, "EvInstIsPersonal");
}

uint32_t EvInstWrite(BA_PTR s, uint32_t mode, VELAPI_EventInstance* instance) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_EvInstWrite(s, mode, instance); });
  return Simple(s->trh, 277, "EvInstWrite", mode, kInstance, instance);
}

uint32_t EvInstAttWrite(BA_PTR s, uint32_t mode, VELAPI_EventAttendance* attendance) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, true, [&] { return LST_EvInstAttWrite(s, mode, attendance); });
  return Simple(s->trh, 278, "EvInstAttWrite", mode, kAttendance, attendance);
}

uint32_t EvInstAttAdd(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id,
                      const VELAPI_xItemId* item) {
  if (s == nullptr) return API_NULL_SESSION;
  // The local twin takes a signed mode, hence the cast; the server gets the unsigned value.
  if (ApiIsLocal(s))
    return ApiLocked(s, true,
                     [&] { return LST_EvInstAttAdd(s, static_cast<int32_t>(mode), id, item); });
  return Simple(s->trh, 279, "EvInstAttAdd", mode, kInstanceId, id, S_ITEM_ID, item);
}

uint32_t EvInstSimpleTimeChg(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id,
                             uint32_t start, uint32_t duration) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, true,
                     [&] { return LST_EvInstSimpleTimeChg(s, mode, id, start, duration); });
  // Start and duration are separate structures on the wire. The last value is a length of time,
  // not an end time.
  return Simple(s->trh, 292, "EvInstSimpleTimeChg", mode, kInstanceId, id, kTime, &start,
                kDuration, &duration);
}

uint32_t EventNumInstGet(BA_PTR s, uint32_t mode, const VELAPI_xEvendId* id, uint16_t limit,
                         uint16_t* count) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "EventNumInstGet";
  if (ApiIsLocal(s))
    return ApiLocked(s, false, [&] { return LST_EventNumInstGet(s, mode, id, limit, count); });
  TR_HEADER header = {363, 0, 0};
  uint32_t rc = PutTrRequestVarg(s->trh, &header, S_MODE, &mode, kEventId, id, kShort, &limit, 0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  uint32_t result = 0;
  // Stays 0 if the reply does not fill it. Once the reply is read, *count is set even when the
  // server's result is not 0.
  uint16_t n = 0;
  rc = GetTrResponseVarg(s->trh, &header, TR_S_APICODE, &result, kShort, &n, 0u);
  if (rc != 0) return Fail(rc, fn + ": GetTrResponseVarg");
  if (count != nullptr) *count = n;
  return result;
}

uint32_t EvInstCreateCopy(BA_PTR s, uint32_t mode, VELAPI_xInstanceId* new_id,
                          const VELAPI_xInstanceId* source, uint32_t start) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "EvInstCreateCopy";
  if (ApiIsLocal(s))
    return ApiLocked(s, true, [&] { return LST_EvInstCreateCopy(s, mode, new_id, source, start); });
  TR_HEADER header = {382, 0, 0};
  uint32_t rc = PutTrRequestVarg(s->trh, &header, S_MODE, &mode, kInstanceId, source, kTime,
                                 &start, 0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  uint32_t result = 0;
  VELAPI_xInstanceId id;
  // Zeroed because the id is copied out below whatever the result is.
  memset(&id, 0, sizeof id);
  rc = GetTrResponseVarg(s->trh, &header, TR_S_APICODE, &result, kInstanceId, &id, 0u);
  if (rc != 0) return Fail(rc, fn + ": GetTrResponseVarg");
  if (new_id != nullptr) *new_id = id;
  return result;
}

// Adds an instance to an existing event. The attendee list has a variable length, so the body is
// measured beforehand and written in two parts: the fixed fields including the count, then the
// ids.
uint32_t do_EvInstAdd(TRH trh, uint32_t mode, VELAPI_xEvendId event_id,
                      VELAPI_EventInstance instance, BK_LIST attendees,
                      VELAPI_xInstanceId* new_id) {
  const std::string fn = "do_EvInstAdd";
  uint32_t n = 0;
  uint32_t rc = AttendeeCount(attendees, fn.c_str(), &n);
  if (rc != 0) return rc;
  // With 3 attendees the body is the mode, the event id, the instance, the count and 3 packed item
  // ids, matching the writes below term by term.
  uint64_t size = uint64_t{Packed(trh, S_MODE)} + Packed(trh, kEventId) + Packed(trh, kInstance) +
                  Packed(trh, kLong) + uint64_t{n} * Packed(trh, S_ITEM_ID);
  TR_HEADER header = {488, 0, static_cast<uint32_t>(size)};
  if ((rc = PutTrRequest(trh, &header)) != 0) return Fail(rc, fn + ": PutTrRequest");
  if ((rc = PutTrDataFVarg(trh, S_MODE, &mode, kEventId, &event_id, kInstance, &instance, kLong,
                           &n, 0u)) != 0)
    return Fail(rc, fn + ": PutTrDataFVarg");
  if ((rc = PutItemIds(trh, attendees, fn)) != 0) return rc;
  uint32_t result = 0;
  VELAPI_xInstanceId id;
  memset(&id, 0, sizeof id);
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kInstanceId, &id, 0u);
  if (rc != 0) return Fail(rc, fn + ": GetTrResponseVarg");
  // A refused request leaves the caller's id as it was.
  if (result == 0 && new_id != nullptr) *new_id = id;
  return result;
}

uint32_t EvInstAdd(BA_PTR s, uint32_t mode, VELAPI_xEvendId event_id,
                   VELAPI_EventInstance instance, BK_LIST attendees, VELAPI_xInstanceId* new_id) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, true, [&] {
      // The twin takes the two halves of the event id as separate arguments.
      return LST_EvInstAdd(s, mode, event_id.number, event_id.node, instance, attendees, new_id);
    });
  return do_EvInstAdd(s->trh, mode, event_id, instance, attendees, new_id);
}

uint32_t do_EventResidueDeleteById(TRH trh, uint32_t mode, const VELAPI_xEvendId* id) {
  const std::string fn = "do_EventResidueDeleteById";
  // EventResidueDeleteById has no local branch, so a local session, whose handle is null, is
  // turned away here.
  if (trh == nullptr) return Fail(API_NULL_TRANSACTION, fn + ": transaction handle NULL");
  TR_HEADER header = {486, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, kEventId, id, 0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0u);
  if (rc != 0) return Fail(rc, fn + ": GetTrRequestVarg");
  return result;
}

uint32_t EventResidueDeleteById(BA_PTR s, uint32_t mode, const VELAPI_xEvendId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_EventResidueDeleteById(s->trh, mode, id);
}

// --- Composed calls ------------------------------------------------------------

uint32_t ItemIdxIsInvited(BA_PTR s, const VELAPI_xItemId* item, const VELAPI_xInstanceId* id,
                          uint8_t* flag) {
  if (s == nullptr) return API_NULL_SESSION;
  // An attendance is identified by the instance and the item together.
  VELAPI_xEvInstAttId att = EvAttId(id, item);
  VELAPI_EventAttendance a;
  uint32_t rc = EvInstAttGetById(s, &att, nullptr, nullptr, &a);
  // Only an attendance that was read makes the item invited: a failed read
  // grants nothing.
  if (flag != nullptr) *flag = rc == 0 ? 1 : 0;
  // A missing attendance is an ordinary answer, not an error: the call returns 0 with the flag at
  // 0 and logs nothing. A return of 0 alone therefore does not mean invited.
  if (rc == API_NO_ATTENDANCE) return 0;
  if (rc != 0) Fail(rc, "ItemIdxIsInvited: EvInstAttGetById");
  return rc;
}

// Works out what an item may do with an event, from the cheapest test to the dearest: the owner
// may view and modify, security level 3 lets others view, and otherwise an attendance on this
// instance allows viewing. Modify is granted to the owner alone.
uint32_t EventRightsGet(BA_PTR s, const VELAPI_xItemId* item, const VELAPI_xInstanceId* id,
                        uint8_t* view, uint8_t* modify) {
  if (s == nullptr) return API_NULL_SESSION;
  // Both rights are cleared first, so an error further down leaves the caller with none.
  if (view != nullptr) *view = 0;
  if (modify != nullptr) *modify = 0;
  VELAPI_Event event;
  memset(&event, 0, sizeof event);
  uint32_t rc = EventGetById(s, &id->xEventId, &event, nullptr, nullptr);
  if (rc != 0) return Fail(rc, "EventRightsGet: EventGetById");
  // Both halves of the id must match: item 5 on node 1 is not item 5 on node 2.
  if (event.owner.number == item->number && event.owner.node == item->node) {
    if (view != nullptr) *view = 1;
    if (modify != nullptr) *modify = 1;
    return 0;
  }
  if (event.security_level == 3) {
    if (view != nullptr) *view = 1;
    return 0;
  }
  uint8_t invited = 0;
  // Ownership and level belong to the event, but the invitation is checked for the given instance,
  // so the answer can differ between instances of one event.
  rc = ItemIdxIsInvited(s, item, id, &invited);
  if (rc != 0) return Fail(rc, "EventRightsGet: ItemIdxIsInvited");
  if (view != nullptr) *view = invited;
  return 0;
}

namespace {
// Reads one attendance for the calls below, which change or report single fields of it. A missing
// attendance counts as a failure here and is logged under the caller's name, unlike in
// ItemIdxIsInvited.
uint32_t ReadAttendance(BA_PTR s, const VELAPI_xInstanceId* id, const VELAPI_xItemId* item,
                        VELAPI_EventAttendance* a, const char* fn) {
  VELAPI_xEvInstAttId att = EvAttId(id, item);
  memset(a, 0, sizeof *a);
  uint32_t rc = EvInstAttGetById(s, &att, nullptr, nullptr, a);
  if (rc != 0) Fail(rc, std::string(fn) + ": EvInstAttGetById");
  return rc;
}
}  // namespace

// Reads the whole attendance, replaces the given fields and writes it all back. A null pointer
// keeps the stored value, so flags and lead can be set independently.
uint32_t EvInstAttReminderForItemSet(BA_PTR s, const VELAPI_xInstanceId* id,
                                     const VELAPI_xItemId* item, const uint8_t* flags,
                                     const uint32_t* lead) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "EvInstAttReminderForItemSet";
  VELAPI_EventAttendance a;
  uint32_t rc = ReadAttendance(s, id, item, &a, fn);
  if (rc != 0) return rc;
  if (flags != nullptr) a.reminder.flags = *flags;
  if (lead != nullptr) a.reminder.value = *lead;
  // The full record is written, which is why it has to be read first: a record built from scratch
  // would wipe the other fields.
  rc = EvInstAttWrite(s, 0, &a);
  if (rc != 0) Fail(rc, std::string(fn) + ": EvInstAttWrite");
  return rc;
}

uint32_t EvInstAttReminderForItemGet(BA_PTR s, const VELAPI_xInstanceId* id,
                                     const VELAPI_xItemId* item, uint8_t* flags,
                                     uint32_t* lead) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_EventAttendance a;
  uint32_t rc = ReadAttendance(s, id, item, &a, "EvInstAttReminderForItemGet");
  // The out-parameters are left untouched when the attendance cannot be read.
  if (rc != 0) return rc;
  if (flags != nullptr) *flags = a.reminder.flags;
  if (lead != nullptr) *lead = a.reminder.value;
  return 0;
}

// The general form of the read, change and write-back cycle; EventAttendTimesSet goes through it
// as well. Each null pointer leaves its field unchanged.
uint32_t EventAttendInfosSet(BA_PTR s, const VELAPI_xInstanceId* id, const VELAPI_xItemId* item,
                             const VELAPI_xItemId* item4, const uint32_t* start,
                             const uint32_t* duration, const uint8_t* reply4,
                             const uint8_t* reply6, const uint8_t* reply3, const uint32_t* flags9,
                             const void* ignored, const uint8_t* reply1, const uint8_t* reply2,
                             const uint8_t* reminder_flags, const uint32_t* reminder_lead) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "EventAttendInfosSet";
  (void)ignored;
  VELAPI_EventAttendance a;
  uint32_t rc = ReadAttendance(s, id, item, &a, fn);
  if (rc != 0) return rc;
  if (item4 != nullptr) a.items4[0] = *item4;
  if (start != nullptr) a.start = *start;
  if (duration != nullptr) a.duration = *duration;
  // The parameter names count from 1 and the array from 0, so reply4 is reply[3] and reply6 is
  // reply[5].
  if (reply4 != nullptr) a.reply[3] = *reply4;
  if (reply6 != nullptr) a.reply[5] = *reply6;
  if (reply3 != nullptr) a.reply[2] = *reply3;
  if (flags9 != nullptr) a.flags9 = *flags9;
  if (reply1 != nullptr) a.reply[0] = *reply1;
  if (reply2 != nullptr) a.reply[1] = *reply2;
  if (reminder_flags != nullptr) a.reminder.flags = *reminder_flags;
  if (reminder_lead != nullptr) a.reminder.value = *reminder_lead;
  rc = EvInstAttWrite(s, 0, &a);
  if (rc != 0) Fail(rc, std::string(fn) + ": EvInstAttWrite");
  return rc;
}

// The mirror of EventAttendInfosSet. Both must use the same mapping of names to array positions,
// or a value set through one would come back under another name.
uint32_t EventAttendInfosGet(BA_PTR s, const VELAPI_xInstanceId* id, const VELAPI_xItemId* item,
                             VELAPI_xItemId* item4, uint32_t* start, uint32_t* duration,
                             uint8_t* reply4, uint8_t* reply6, uint8_t* reply3, uint32_t* flags9,
                             void* ignored, uint8_t* reply1, uint8_t* reply2,
                             uint8_t* reminder_flags, uint32_t* reminder_lead) {
  if (s == nullptr) return API_NULL_SESSION;
  (void)ignored;
  VELAPI_EventAttendance a;
  uint32_t rc = ReadAttendance(s, id, item, &a, "EventAttendInfosGet");
  if (rc != 0) return rc;
  if (item4 != nullptr) *item4 = a.items4[0];
  if (start != nullptr) *start = a.start;
  if (duration != nullptr) *duration = a.duration;
  if (reply4 != nullptr) *reply4 = a.reply[3];
  if (reply6 != nullptr) *reply6 = a.reply[5];
  if (reply3 != nullptr) *reply3 = a.reply[2];
  if (flags9 != nullptr) *flags9 = a.flags9;
  if (reply1 != nullptr) *reply1 = a.reply[0];
  if (reply2 != nullptr) *reply2 = a.reply[1];
  if (reminder_flags != nullptr) *reminder_flags = a.reminder.flags;
  if (reminder_lead != nullptr) *reminder_lead = a.reminder.value;
  return 0;
}

uint32_t EventAttendTimesSet(BA_PTR s, const VELAPI_xInstanceId* id, const VELAPI_xItemId* item,
                             uint32_t start, uint32_t duration) {
  if (s == nullptr) return API_NULL_SESSION;
  // Just the two times are passed by address; the nulls keep the rest of the attendance as stored,
  // although the whole record is written back.
  return EventAttendInfosSet(s, id, item, nullptr, &start, &duration, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

uint32_t EventAttendTimesGet(BA_PTR s, const VELAPI_xInstanceId* id, const VELAPI_xItemId* item,
                             uint32_t* start, uint32_t* duration) {
  if (s == nullptr) return API_NULL_SESSION;
  return EventAttendInfosGet(s, id, item, nullptr, start, duration, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

uint32_t EvInstAttTimesGet(BA_PTR s, const VELAPI_xInstanceId* id, const VELAPI_xItemId* item,
                           uint32_t* start, uint32_t* end, uint32_t* duration) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_EventAttendance a;
  uint32_t rc = ReadAttendance(s, id, item, &a, "EvInstAttTimesGet");
  // After a failed read the outputs are set to 0, whereas EventAttendTimesGet leaves them as they
  // were. The error code is still returned.
  if (rc != 0) memset(&a, 0, sizeof a);
  if (start != nullptr) *start = a.start;
  // The end is computed, not stored: start 1000 with duration 60 gives 1060.
  if (end != nullptr) *end = a.start + a.duration;
  if (duration != nullptr) *duration = a.duration;
  return rc;
}

uint32_t EvInstAttAttendingGet(BA_PTR s, const VELAPI_xInstanceId* id, const VELAPI_xItemId* item,
                               uint8_t* flag) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_EventAttendance a;
  uint32_t rc = ReadAttendance(s, id, item, &a, "EvInstAttAttendingGet");
  // This is the value that EventAttendInfosGet returns as reply4, passed on as stored rather than
  // reduced to 0 or 1. A failed read gives 0.
  if (flag != nullptr) *flag = rc == 0 ? a.reply[3] : 0;
  return rc;
}

uint32_t EvInstInfosGet(BA_PTR s, const VELAPI_xInstanceId* id, char* title, uint32_t* start,
                        uint32_t* duration, char* name, uint32_t name_size, uint32_t* creator,
                        uint16_t* priority) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  memset(&event, 0, sizeof event);
  memset(&instance, 0, sizeof instance);
  // Event and instance come from a single lookup. The null for the attendances keeps them out of
  // the reply, and EvInstInfosFill then sets the outputs from both records.
  uint32_t rc = EvInstGetById(s, id, &event, &instance, nullptr);
  if (rc != 0) return Fail(rc, "EvInstInfosGet: EvInstGetById");
  return EvInstInfosFill(s, event, instance, title, start, duration, name, name_size, creator,
                         priority, "EvInstInfosGet");
}

uint32_t EventIsRepeating(BA_PTR s, uint32_t mode, const VELAPI_xEvendId* id, uint8_t* flag) {
  if (s == nullptr) return API_NULL_SESSION;
  uint16_t count = 0;
  // A limit of 2 is enough, because the question is just whether there is more than one instance:
  // a count of 1 gives 0 and a count of 2 gives 1. On an error *flag is not written.
  uint32_t rc = EventNumInstGet(s, mode, id, 2, &count);
  if (rc != 0) return Fail(rc, "EventIsRepeating: EventNumInstGet");
  if (flag != nullptr) *flag = count > 1 ? 1 : 0;
  return 0;
}
