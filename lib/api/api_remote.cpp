// Remote-node calls and the remote access rule.
#include "lib/api/api_remote.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lib/api/api_attend.h"
#include "lib/api/api_event.h"
#include "lib/api/api_event_util.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_item.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"

namespace {

// Field identifiers for the transaction calls. In a Varg call each one is followed by the pointer
// it describes and a final 0u ends the list, so an identifier, its pointer and its place in the
// list have to change together.
constexpr uint32_t kByte = TR_S_BYTE;
constexpr uint32_t kLong = TR_S_BINLEN;
constexpr uint32_t kEventId = 268;
constexpr uint32_t kEvent = 269;
constexpr uint32_t kTime = 273;
constexpr uint32_t kInstance = 274;
constexpr uint32_t kAttendance = 276;
constexpr uint32_t kInstanceId = 284;
constexpr uint32_t kAttendanceId = 285;
constexpr uint32_t kAttachment = 287;

// Logs the step and hands the same code back, so a caller can log and return in one expression.
// Where buffers, lists or files still need releasing, callers ignore the returned value and let rc
// carry the failure down to the common cleanup.
uint32_t Fail(uint32_t rc, const std::string& step) {
  WriteErrLog(2, rc, step.c_str());
  return rc;
}

// Either code makes RncAccess wait and try the remote call again; any other result ends its loop.
bool IsBusy(uint32_t rc) { return rc == API_REMOTE_BUSY || rc == API_REMOTE_BUSY2; }
// Not finding the event, the instance or the attendance is what sends RncAccess on from the
// ordinary call to the remote one. Other errors of the ordinary call are final.
bool IsOtherNode(uint32_t rc) {
  return rc == API_NO_EVENT || rc == API_NO_INSTANCE || rc == API_NO_ATTENDANCE;
}

// The instance and attendance lists of an entry reply; when one cannot be
// made, neither stays.
uint32_t PrepareInstAtt(EvOutList* in, EvOutList* at, const std::string& fn) {
  // The instance list comes first, so a failure on the attendance list leaves just this one to
  // undo. Callers that prepared further lists of their own must drop those themselves, as
  // do_RNC_AttendEnum does with its event list.
  uint32_t rc = EvOutPrepare(in, EventInstanceListCreate, API_EVLIST_CREATE,
                             fn + ": Can't create instance list");
  if (rc == 0)
    rc = EvOutPrepare(at, EventAttendListCreate, API_ATTLIST_CREATE,
                      fn + ": Can't create attendance list");
  if (rc != 0) EvOutDrop(in);
  return rc;
}

// Reads n records of structure sid; each is added to the list when one is
// given, else dropped.
uint32_t ReadRun(TRH trh, BK_LIST* list, uint32_t sid, size_t size, size_t id_offset, uint32_t n,
                 const std::string& step) {
  // One buffer serves the whole run. It is cleared before each read so that nothing of the
  // previous record can show through in the next.
  std::vector<uint8_t> record(size);
  for (uint32_t k = 0; k < n; ++k) {
    std::fill(record.begin(), record.end(), 0);
    uint32_t rc = GetTrDataF(trh, sid, record.data());
    if (rc != 0) return Fail(rc, step);
    // A missing list skips only the adding; the record has already been read, which keeps the
    // transaction positioned for whatever follows. The key is the part of the record at id_offset:
    // offset 0 for events and attendances, the xInstanceId member for instances. Later BK_ListGet
    // lookups depend on that choice.
    if (list != nullptr && *list != nullptr &&
        BK_ListAddTo(*list, record.data() + id_offset, record.data()) != 0) {
      // A full or failing list stops the run while records may still be waiting in the
      // transaction, so the transaction is aborted rather than left half read.
      AbortTr(trh);
      return Fail(API_LIST_ADD, step + " add");
    }
  }
  return 0;
}

// The records that follow the counts of the entry replies.
uint32_t ReadEntries(TRH trh, uint32_t present, uint32_t ni, uint32_t na, VELAPI_Event* event,
                     BK_LIST* instances, BK_LIST* attendances, const std::string& fn) {
  uint32_t rc = 0;
  // The event record is in the reply only when present is nonzero. It is read into a local even if
  // the caller wants no event, because the instance records come after it. With present 0 the
  // caller's event stays as it was.
  if (present != 0) {
    VELAPI_Event e;
    memset(&e, 0, sizeof e);
    if ((rc = GetTrDataF(trh, kEvent, &e)) != 0) return Fail(rc, fn + ": GetTrDataF( Event )");
    if (event != nullptr) *event = e;
  }
  // The order event, instances, attendances is that of the reply, and the counts ni and na say
  // where one run ends and the next begins. An error in one run means the next is not attempted.
  rc = ReadRun(trh, instances, kInstance, sizeof(VELAPI_EventInstance),
               offsetof(VELAPI_EventInstance, xInstanceId), ni, fn + ": GetTrDataF( EvInst )");
  if (rc == 0)
    rc = ReadRun(trh, attendances, kAttendance, sizeof(VELAPI_EventAttendance), 0, na,
                 fn + ": GetTrDataF( EvAttend )");
  return rc;
}

// A request of the family whose reply is the position and one u32 value.
uint32_t PositionValue(BA_PTR s, uint32_t code, const char* fn, uint32_t mode, uint32_t second,
                       const VELAPI_xInstanceId* id, uint32_t* value, uint32_t* position) {
  // The two kinds of failure are kept apart here as in the other calls: rc is trouble with the
  // transaction itself, result is the code the server put into its reply. Value and position are
  // stored whenever the reply was read, even if result is not 0.
  if (s == nullptr) return API_NULL_SESSION;
  TR_HEADER header = {code, 0, 0};
  uint32_t rc = PutTrRequestVarg(s->trh, &header, S_ENUM_MODE, &mode, S_MODE, &second,
                                 kInstanceId, id, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": PutTrRequestVarg");
  uint32_t result = 0, pos = 0, v = 0;
  rc = GetTrResponseVarg(s->trh, &header, TR_S_APICODE, &result, kLong, &pos, kLong, &v, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": GetTrResponseVarg");
  if (value != nullptr) *value = v;
  if (position != nullptr) *position = pos;
  return result;
}

}  // namespace

// Sends the selection and gets back two words, stored as set_id and count once the reply has been
// read, whatever result it carries. Either output may be null. The order of the fields after the
// header is the wire order, so a, b, c, start and end cannot be rearranged.
uint32_t do_RNC_AttendSelectByXItemId(TRH trh, uint32_t mode, uint32_t second,
                                      const VELAPI_xItemId* item, uint32_t a, uint32_t b,
                                      uint32_t c, uint32_t start, uint32_t end,
                                      uint32_t* set_id, uint32_t* count) {
  const std::string fn = "do_RNC_AttendSelectByXItemId";
  if (trh == nullptr) return Fail(API_NULL_TRANSACTION, fn + ": transaction handle NULL");
  TR_HEADER header = {429, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, S_ITEM_ID,
                                 item, kLong, &a, kLong, &b, kLong, &c, kTime, &start, kTime,
                                 &end, 0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  uint32_t result = 0, word = 0, n = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kLong, &word, kLong, &n, 0u);
  if (rc != 0) return Fail(rc, fn + ": GetTrResponseVarg");
  if (set_id != nullptr) *set_id = word;
  if (count != nullptr) *count = n;
  return result;
}

uint32_t RNC_AttendSelectByXItemId(BA_PTR s, uint32_t mode, uint32_t second,
                                   const VELAPI_xItemId* item, uint32_t a, uint32_t b, uint32_t c,
                                   uint32_t start, uint32_t end, uint32_t* set_id,
                                   uint32_t* count) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_RNC_AttendSelectByXItemId(s->trh, mode, second, item, a, b, c, start, end, set_id,
                                      count);
}

// Reads one batch of up to three kinds of records into the lists that were asked for. Each list
// pointer may be null. The lists are prepared before anything is sent, so that failing to make one
// costs no exchange with the server.
uint32_t do_RNC_AttendEnum(BA_PTR s, uint32_t mode, uint32_t second, uint32_t max,
                           BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                           uint32_t* done) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "do_RNC_AttendEnum";
  TRH trh = s->trh;
  if (trh == nullptr) return Fail(API_NULL_TRANSACTION, fn + ": transaction handle NULL");
  EvOutList ev = {events, false}, in = {instances, false}, at = {attendances, false};
  uint32_t rc = EvOutPrepare(&ev, EventListCreate, API_EVLIST_CREATE, fn + ": Can't create event list");
  // PrepareInstAtt cleans up only its own two lists, so the event list made just before has to be
  // dropped here.
  if (rc == 0 && (rc = PrepareInstAtt(&in, &at, fn)) != 0) EvOutDrop(&ev);
  if (rc != 0) return rc;
  // One flag byte for each output, 1 where the caller gave a pointer. Asking for events and
  // attendances but no instances sends 1, 0, 1. The array length and the 3u in the request must
  // agree.
  uint8_t want[3] = {static_cast<uint8_t>(events != nullptr), static_cast<uint8_t>(instances != nullptr),
                     static_cast<uint8_t>(attendances != nullptr)};
  TR_HEADER header = {430, 0, 0};
  uint32_t result = 0, ne = 0, ni = 0, na = 0, minimum = 0;
  uint8_t end = 0;
  rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, 2u, 3u, kByte, want,
                        kLong, &max, 0u);
  // There is no return at this point: the lists already exist, and the shared failure branch below
  // is what drops them.
  if (rc != 0) Fail(rc, fn + ": PutTrRequestVarg");
  if (rc == 0 && (rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kLong, &ne, kLong,
                                         &ni, kLong, &na, kLong, &minimum, kByte, &end, 0u)) != 0)
    Fail(rc, fn + ": GetTrResponseVarg");
  if (rc == 0) {
    // The three runs must be read in this order, each with its own count from the reply. A null
    // list still has its run read through, so a nonzero count for it does no harm to the next run.
    rc = ReadRun(trh, events, kEvent, sizeof(VELAPI_Event), 0, ne, fn + ": GetTrDataF( Event )");
    if (rc == 0)
      rc = ReadRun(trh, instances, kInstance, sizeof(VELAPI_EventInstance),
                   offsetof(VELAPI_EventInstance, xInstanceId), ni, fn + ": GetTrDataF( EvInst )");
    if (rc == 0)
      rc = ReadRun(trh, attendances, kAttendance, sizeof(VELAPI_EventAttendance), 0, na,
                   fn + ": GetTrDataF( EvAttend )");
  }
  // On a transaction failure the prepared lists are dropped and done is set to 1, so that a caller
  // looping until done does not go round again.
  if (rc != 0) {
    EvOutDrop(&ev);
    EvOutDrop(&in);
    EvOutDrop(&at);
    if (done != nullptr) *done = 1;
    return rc;
  }
  // This result is an invitation to ask again: the volume the server needs is kept in the session
  // and done is left alone, since the enumeration has not ended. The lists are destroyed and their
  // handles set to null, so a repeated call starts with fresh ones.
  if (result == API_BATCH_TOO_SMALL) {
    s->min_volume = minimum;
    for (BK_LIST* l : {events, instances, attendances})
      if (l != nullptr && *l != nullptr) BK_ListDestroy(l);
    for (BK_LIST* l : {events, instances, attendances})
      if (l != nullptr) *l = nullptr;
    return result;
  }
  // Any other server code ends the enumeration: done becomes 1 and the remembered minimum volume
  // is cleared.
  if (result != 0) {
    s->min_volume = 0;
    if (done != nullptr) *done = 1;
    return result;
  }
  // A good batch also refreshes the minimum volume, and done takes the end byte of the reply, so
  // it stays 0 while more batches are to come.
  s->min_volume = minimum;
  if (done != nullptr) *done = end;
  return 0;
}

uint32_t RNC_AttendEnum(BA_PTR s, uint32_t mode, uint32_t second, uint32_t max,
                        BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                        uint32_t* done) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_RNC_AttendEnum(s, mode, second, max, events, instances, attendances, done);
}

// Fetches one event with its instances and attendances; event and both lists are optional. The
// lists survive only if both the transaction and the server's result are good, while position is
// stored whenever the reply was read completely.
uint32_t RNC_EventGetById(BA_PTR s, uint32_t mode, uint32_t second, const VELAPI_xEvendId* id,
                          VELAPI_Event* event, BK_LIST* instances, BK_LIST* attendances,
                          uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "RNC_EventGetById";
  TRH trh = s->trh;
  EvOutList in = {instances, false}, at = {attendances, false};
  uint32_t rc = PrepareInstAtt(&in, &at, fn);
  if (rc != 0) return rc;
  uint8_t want[3] = {static_cast<uint8_t>(event != nullptr), static_cast<uint8_t>(instances != nullptr),
                     static_cast<uint8_t>(attendances != nullptr)};
  TR_HEADER header = {457, 0, 0};
  uint32_t result = 0, pos = 0, present = 0, ni = 0, na = 0;
  // A failed send skips the reading steps through the rc tests and still reaches the cleanup
  // below.
  rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, kEventId, id, 2u, 3u,
                        kByte, want, 0u);
  if (rc != 0) Fail(rc, fn + ": PutTrRequestVarg");
  if (rc == 0 && (rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kLong, &pos, kLong,
                                         &present, kLong, &ni, kLong, &na, 0u)) != 0)
    Fail(rc, fn + ": GetTrResponseVarg");
  if (rc == 0) rc = ReadEntries(trh, present, ni, na, event, instances, attendances, fn);
  // The server can report an error in result although the transaction went well. The lists are
  // dropped in both cases, so a caller that gets a nonzero code has none of them to destroy.
  if (rc != 0 || result != 0) {
    EvOutDrop(&in);
    EvOutDrop(&at);
  }
  if (rc == 0 && position != nullptr) *position = pos;
  // A transaction error takes precedence, because result means something only once the reply has
  // arrived.
  return rc != 0 ? rc : result;
}

// Works like RNC_EventGetById with two differences on the wire: the request also carries an item,
// and it has one mode word instead of two. The reply has no position, so present follows the
// result code directly.
uint32_t do_EventGetByIdOnBehalf(TRH trh, uint32_t mode, const VELAPI_xEvendId* id,
                                 const VELAPI_xItemId* item, VELAPI_Event* event,
                                 BK_LIST* instances, BK_LIST* attendances) {
  const std::string fn = "do_EventGetByIdOnBehalf";
  if (trh == nullptr) return Fail(API_NULL_TRANSACTION, fn + ": transaction handle NULL");
  EvOutList in = {instances, false}, at = {attendances, false};
  uint32_t rc = PrepareInstAtt(&in, &at, fn);
  if (rc != 0) return rc;
  uint8_t want[3] = {static_cast<uint8_t>(event != nullptr), static_cast<uint8_t>(instances != nullptr),
                     static_cast<uint8_t>(attendances != nullptr)};
  TR_HEADER header = {458, 0, 0};
  uint32_t result = 0, present = 0, ni = 0, na = 0;
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, kEventId, id, S_ITEM_ID, item, 2u, 3u, kByte,
                        want, 0u);
  if (rc != 0) Fail(rc, fn + ": PutTrRequestVarg");
  if (rc == 0 && (rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kLong, &present,
                                         kLong, &ni, kLong, &na, 0u)) != 0)
    Fail(rc, fn + ": GetTrResponseVarg");
  if (rc == 0) rc = ReadEntries(trh, present, ni, na, event, instances, attendances, fn);
  if (rc != 0 || result != 0) {
    EvOutDrop(&in);
    EvOutDrop(&at);
  }
  return rc != 0 ? rc : result;
}

// Note the parameter order: second comes before mode here, the reverse of the RNC calls, and the
// request sends them in that order too. Both are uint32_t, so the compiler will not notice if they
// are swapped.
uint32_t do_EventGetByXEvInstAttId(TRH trh, uint32_t second, uint32_t mode,
                                   const VELAPI_xEvInstAttId* id, const VELAPI_xItemId* item,
                                   VELAPI_Event* event, BK_LIST* instances,
                                   BK_LIST* attendances, uint32_t* value_a, uint32_t* value_b,
                                   uint32_t* position) {
  const std::string fn = "do_EventGetByXEvInstAttId";
  (void)position;  // the reply's sixth word is not passed on
  if (trh == nullptr) return Fail(API_NULL_TRANSACTION, fn + ": transaction handle NULL");
  EvOutList in = {instances, false}, at = {attendances, false};
  uint32_t rc = PrepareInstAtt(&in, &at, fn);
  if (rc != 0) return rc;
  // Five flags this time: the last two ask for the single values a and b. A caller wanting only a,
  // such as RNC_EventNumInstGet, sends 0, 0, 0, 1, 0 and gets no lists back.
  uint8_t want[5] = {static_cast<uint8_t>(event != nullptr), static_cast<uint8_t>(instances != nullptr),
                     static_cast<uint8_t>(attendances != nullptr),
                     static_cast<uint8_t>(value_a != nullptr), static_cast<uint8_t>(value_b != nullptr)};
  // The item field has a fixed place in the request, so a null item is sent as an all-zero id
  // instead of being left out.
  VELAPI_xItemId none = {0, 0};
  TR_HEADER header = {464, 0, 0};
  uint32_t result = 0, present = 0, ni = 0, na = 0, a = 0, b = 0, sixth = 0;
  rc = PutTrRequestVarg(trh, &header, S_MODE, &second, S_ENUM_MODE, &mode, kAttendanceId, id,
                        S_ITEM_ID, item != nullptr ? item : &none, 2u, 5u, kByte, want, 0u);
  if (rc != 0) Fail(rc, fn + ": PutTrRequestVarg");
  // All seven words are taken from the reply, the unused sixth included, because the event and
  // list records start right after them.
  if (rc == 0 && (rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kLong, &present,
                                         kLong, &ni, kLong, &na, kLong, &a, kLong, &b, kLong,
                                         &sixth, 0u)) != 0)
    Fail(rc, fn + ": GetTrResponseVarg");
  if (rc == 0) rc = ReadEntries(trh, present, ni, na, event, instances, attendances, fn);
  if (rc != 0 || result != 0) {
    EvOutDrop(&in);
    EvOutDrop(&at);
  }
  // The two values are passed on whenever the reply was read, unlike the lists, which also need a
  // zero result.
  if (rc == 0) {
    if (value_a != nullptr) *value_a = a;
    if (value_b != nullptr) *value_b = b;
  }
  return rc != 0 ? rc : result;
}

uint32_t EventGetByXEvInstAttId(BA_PTR s, uint32_t second, uint32_t mode,
                                const VELAPI_xEvInstAttId* id, const VELAPI_xItemId* item,
                                VELAPI_Event* event, BK_LIST* instances, BK_LIST* attendances,
                                uint32_t* value_a, uint32_t* value_b, uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_EventGetByXEvInstAttId(s->trh, second, mode, id, item, event, instances, attendances,
                                   value_a, value_b, position);
}

// Sends the source instance and a start time and receives the id of the new instance. The id is
// received into a zeroed local, so a failed transaction leaves new_id and position untouched.
uint32_t RNC_EvInstCreateCopy(BA_PTR s, uint32_t mode, uint32_t second,
                              VELAPI_xInstanceId* new_id, const VELAPI_xInstanceId* source,
                              uint32_t start, uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "RNC_EvInstCreateCopy";
  TR_HEADER header = {465, 0, 0};
  uint32_t rc = PutTrRequestVarg(s->trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, kTime,
                                 &start, kInstanceId, source, 0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  uint32_t result = 0, pos = 0;
  VELAPI_xInstanceId id;
  memset(&id, 0, sizeof id);
  rc = GetTrResponseVarg(s->trh, &header, TR_S_APICODE, &result, kLong, &pos, kInstanceId, &id, 0u);
  if (rc != 0) return Fail(rc, fn + ": GetTrResponseVarg");
  if (new_id != nullptr) *new_id = id;
  if (position != nullptr) *position = pos;
  return result;
}

// Shares its whole exchange with RNC_EvInstAttachSizeGet through PositionValue; the request code
// and the name used in the log are what differ.
uint32_t RNC_EvInstCommentSizeGet(BA_PTR s, uint32_t mode, uint32_t second,
                                  const VELAPI_xInstanceId* id, uint32_t* size,
                                  uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  return PositionValue(s, 461, "RNC_EvInstCommentSizeGet", mode, second, id, size, position);
}

uint32_t RNC_EvInstAttachSizeGet(BA_PTR s, uint32_t mode, uint32_t second,
                                 const VELAPI_xInstanceId* id, uint32_t* size,
                                 uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  return PositionValue(s, 462, "RNC_EvInstAttachSizeGet", mode, second, id, size, position);
}

// Receives the text in two steps: first the reply words with its length n, then the n bytes
// themselves, but only after n has been checked against the caller's buffer.
uint32_t RNC_EvInstCommentGet(BA_PTR s, uint32_t mode, uint32_t second,
                              const VELAPI_xInstanceId* id, char* buffer, uint32_t size,
                              uint32_t* length, uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "RNC_EvInstCommentGet";
  TRH trh = s->trh;
  TR_HEADER header = {459, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, kInstanceId,
                                 id, 0u);
  if (rc != 0) return Fail(rc, fn + ": PutTrRequestVarg");
  uint32_t result = 0, pos = 0, n = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kLong, &pos, kLong, &n, 0u);
  if (rc != 0) return Fail(rc, fn + ": GetTrResponseVarg");
  if (position != nullptr) *position = pos;
  // With n 300 and size 256 nothing is copied. The text is still waiting in the transaction, which
  // is why it is aborted before returning. A null buffer is accepted only when there is no text.
  // Position has been stored by then.
  if (n > size || (n > 0 && buffer == nullptr)) {
    AbortTr(trh);
    return Fail(API_BUFFER_TOO_SMALL, fn + ": buffer too small");
  }
  // No data is fetched for an empty text, and the server's result is returned as it is.
  if (n == 0) return result;
  uint32_t count = n;
  if ((rc = GetTrData(trh, buffer, &count)) != 0) return Fail(rc, fn + ": GetTrData");
  ApiTerminateText(buffer, size, n);
  if (length != nullptr) *length = n;
  return result;
}

// Receives an attachment into a local file. The file and the transfer area are set up before the
// request goes out, so local trouble is reported without an exchange. From the open onward there
// is one way out for the file: area freed, descriptor closed, progress told of the end.
uint32_t RNC_EvInstAttachGet(BA_PTR s, uint32_t mode, uint32_t second,
                             const VELAPI_xInstanceId* id, VELAPI_Attachment* description,
                             uint32_t* size, const char* path, int open_flags, int* sys_error,
                             API_PROGRESS progress, uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  const std::string fn = "RNC_EvInstAttachGet";
  // The closing call made by RncAccess opens no file and allocates no area, but its request must
  // still be sent. That is why a null path returns early only for the other modes.
  bool closing = mode == RNC_CLOSING;
  if (path == nullptr && !closing) {
    if (position != nullptr) *position = 0;
    return 0;
  }
  int fd = -1;
  int error = 0;
  char* area = nullptr;
  uint32_t area_size = s->file_io_area_size != 0 ? s->file_io_area_size : BA_DEFAULT_FILE_IO_AREA;
  if (!closing) {
    // The permission bits matter only if open_flags creates the file, which then belongs to its
    // owner alone. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    fd = open(path, open_flags | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (sys_error != nullptr && errno != 0) *sys_error = errno;
      if (progress != nullptr) progress(s, PROGRESS_END, 0, 0);
      return Fail(API_LOCAL_FILE, fn + ": open");
    }
    uint32_t rc = 0;
    // The limit is tested on the session's own setting: 65535 passes, 65536 is refused. A setting
    // of 0 passes as well and has already been replaced by the default in area_size.
    if (s->file_io_area_size > 65535)
      rc = Fail(API_AREA_TOO_LARGE, "EvInstAttachGet: IO area size too large");
    else if ((area = static_cast<char*>(malloc(area_size))) == nullptr)
      rc = Fail(API_AREA_ALLOC, fn + ": malloc failure");
    // The descriptor is open by now and must be closed here, because this return does not reach
    // the cleanup at the end. Progress gets its end notice on this path too.
    if (rc != 0) {
      close(fd);
      if (progress != nullptr) progress(s, PROGRESS_END, 0, 0);
      return rc;
    }
  }
  TRH trh = s->trh;
  TR_HEADER header = {460, 0, 0};
  uint32_t result = 0, pos = 0, total = 0;
  VELAPI_Attachment d;
  memset(&d, 0, sizeof d);
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, kInstanceId,
                                 id, 0u);
  if (rc != 0) Fail(rc, fn + ": PutTrRequestVarg");
  // The reply is read piece by piece, each step running only if the one before succeeded, so the
  // log names the exact piece that failed and the first error code is the one kept.
  if (rc == 0 && (rc = GetTrResponse(trh, &header)) != 0) Fail(rc, fn + ": GetTrResponse");
  if (rc == 0 && (rc = GetTrDataF(trh, TR_S_APICODE, &result)) != 0) Fail(rc, fn + ": GetTrDataF(apicode)");
  if (rc == 0 && (rc = GetTrDataF(trh, kLong, &pos)) != 0) Fail(rc, fn + ": GetTrDataF(Position)");
  if (rc == 0 && (rc = GetTrDataFVarg(trh, kAttachment, &d, kLong, &total, 0u)) != 0)
    Fail(rc, fn + ": GetTrDataF()");
  if (rc == 0) {
    if (position != nullptr) *position = pos;
    if (closing) {
      // The closing call carries no file: whatever came is dropped.
      FlushTrData(trh, 0);
    } else {
      // Both text members are passed through ApiTerminateText with their full array size before
      // the description is copied out to the caller.
      ApiTerminateText(d.name, sizeof d.name, sizeof d.name);
      ApiTerminateText(d.text2, sizeof d.text2, sizeof d.text2);
      if (description != nullptr) *description = d;
      if (size != nullptr) *size = total;
      // The file bytes follow the description; total is how many to expect. A system error met on
      // the way comes back in error, and is given to the caller further down.
      rc = ApiReceiveFile(s, fn.c_str(), fd, total, area, area_size, &error, progress);
    }
  }
  if (!closing) {
    free(area);
    // A failing close can mean that written data did not reach the file, so it turns a good
    // transfer into an error. An earlier system error or rc is kept, being nearer to the cause.
    if (close(fd) != 0) {
      if (error == 0) error = errno;
      if (rc == 0) rc = Fail(API_FILE_CLOSE, fn + ": close");
    }
    if (progress != nullptr) progress(s, PROGRESS_END, 0, 0);
  }
  // The caller's sys_error is written only when the call fails and a system error is known.
  // Otherwise it keeps its old value.
  if (rc != 0) {
    if (error != 0 && sys_error != nullptr) *sys_error = error;
    return rc;
  }
  return result;
}

// Both name buffers must hold at least 20 bytes, since 20 are copied whatever the length of the
// name. They are written even if the exchange fails, whereas value is set only after a good one.
uint32_t do_RNC_TimeZoneForItemGet(TRH trh, uint32_t mode, uint32_t second,
                                   const VELAPI_xItemId* item, char* name, char* name2,
                                   uint32_t* value) {
  const std::string fn = "do_RNC_TimeZoneForItemGet";
  char n1[20] = {0}, n2[20] = {0};
  uint32_t result = 0, v = 0;
  TR_HEADER header = {482, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &mode, S_MODE, &second, S_ITEM_ID,
                                 item, 0u);
  if (rc != 0) {
    Fail(rc, fn + ": PutTrRequestVarg");
  } else {
    rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kLong, &v, 1u, n1, 20u, 1u, n2,
                           20u, 0u);
    if (rc == TR_EMPTY_STRING) rc = 0;  // an empty name is a missing one
    if (rc != 0) Fail(rc, fn + ": GetTrResponseVarg");
  }
  // A name that fills all 20 bytes is cut to 19 characters so that the copies always end in a
  // zero.
  n1[19] = n2[19] = '\0';
  if (name != nullptr) memcpy(name, n1, sizeof n1);
  if (name2 != nullptr) memcpy(name2, n2, sizeof n2);
  if (rc == 0 && value != nullptr) *value = v;
  return rc != 0 ? rc : result;
}

uint32_t RNC_TimeZoneForItemGet(BA_PTR s, uint32_t mode, uint32_t second,
                                const VELAPI_xItemId* item, char* name, char* name2,
                                uint32_t* value) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_RNC_TimeZoneForItemGet(s->trh, mode, second, item, name, name2, value);
}

// --- Composed remote reads ---------------------------------------------------

uint32_t RNC_EvInstGetById(BA_PTR s, uint32_t mode, uint32_t second, const VELAPI_xInstanceId* id,
                           VELAPI_Event* event, VELAPI_EventInstance* instance,
                           BK_LIST* attendances, uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  (void)position;
  // The id is built without an item, and second and mode change places in the call below to suit
  // EventGetByXEvInstAttId. The instance list is only a means to find the one record and is
  // destroyed before returning.
  VELAPI_xEvInstAttId att = EvAttId(id, nullptr);
  BK_LIST instances = nullptr;
  uint32_t rc = EventGetByXEvInstAttId(s, second, mode, &att, nullptr, event, &instances,
                                       attendances, nullptr, nullptr, nullptr);
  if (rc != 0) {
    Fail(rc, "RNC_EvInstGetById: EventGetByXEvInstAttId");
  } else if (mode != RNC_CLOSING && instance != nullptr) {
    // The lookup works because ReadRun stored the instances under their xInstanceId. A reply
    // without the wanted instance becomes API_NO_INSTANCE; the event, already filled by then,
    // stays filled. In the closing call there is nothing to look up.
    rc = BK_ListGet(instances, id, instance);
    if (rc != 0) rc = Fail(API_NO_INSTANCE, "RNC_EvInstGetById: BK_ListGet");
  }
  if (instances != nullptr) BK_ListDestroy(&instances);
  return rc;
}

uint32_t RNC_EvInstAttGetById(BA_PTR s, uint32_t mode, uint32_t second,
                              const VELAPI_xEvInstAttId* id, VELAPI_Event* event,
                              VELAPI_EventInstance* instance, VELAPI_EventAttendance* attendance,
                              uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  (void)position;
  // With no output wanted there is nothing to ask the server, except in the closing call, which
  // has to be sent regardless.
  if (event == nullptr && instance == nullptr && attendance == nullptr && mode != RNC_CLOSING)
    return 0;
  BK_LIST instances = nullptr, attendances = nullptr;
  uint32_t rc = EventGetByXEvInstAttId(s, second, mode, id, nullptr, event, &instances,
                                       &attendances, nullptr, nullptr, nullptr);
  if (rc != 0) {
    Fail(rc, "RNC_EvInstAttGetById: EventGetByXEvInstAttId");
  } else if (mode != RNC_CLOSING) {
    VELAPI_EventAttendance a;
    VELAPI_EventInstance in;
    // The attendance is looked up first, so if both are missing the code is API_NO_ATTENDANCE.
    // Attendance and instance are handed out only when both were found; the event is filled
    // directly by the request.
    if (BK_ListGet(attendances, id, &a) != 0)
      rc = API_NO_ATTENDANCE;
    else if (BK_ListGet(instances, &id->xInstanceId, &in) != 0)
      rc = API_NO_INSTANCE;
    if (rc == 0 && attendance != nullptr) *attendance = a;
    if (rc == 0 && instance != nullptr) *instance = in;
  }
  if (instances != nullptr) BK_ListDestroy(&instances);
  if (attendances != nullptr) BK_ListDestroy(&attendances);
  return rc;
}

// Turns the missing-attendance code into a normal answer: exists 0 and return value 0.
uint32_t RNC_EvInstAttExists(BA_PTR s, uint32_t mode, uint32_t second, const VELAPI_xItemId* item,
                             const VELAPI_xInstanceId* id, uint8_t* exists, uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_xEvInstAttId att = EvAttId(id, item);
  VELAPI_EventAttendance a;
  if (position != nullptr) *position = 0;
  // The attendance is requested into a local that is not looked at. It has to be passed all the
  // same, because RNC_EvInstAttGetById returns 0 without asking the server when all three outputs
  // are null.
  uint32_t rc = RNC_EvInstAttGetById(s, mode, second, &att, nullptr, nullptr, &a, nullptr);
  // The closing call answers nothing about the attendance, so its code goes back unchanged and
  // exists is not written.
  if (mode == RNC_CLOSING) return rc;
  if (rc == API_NO_ATTENDANCE) {
    if (exists != nullptr) *exists = 0;
    return 0;
  }
  if (exists != nullptr) *exists = 1;
  return rc;
}

// Fetches the event and the instance together and lets EvInstInfosFill spread them over the single
// outputs. After a failure or in the closing call the fill is skipped and the outputs other than
// position are left as they were.
uint32_t RNC_EvInstInfosGet(BA_PTR s, uint32_t mode, uint32_t second,
                            const VELAPI_xInstanceId* id, char* title, uint32_t* start,
                            uint32_t* duration, char* name, uint32_t name_size,
                            uint32_t* creator, uint16_t* priority, uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  if (position != nullptr) *position = 0;
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  memset(&event, 0, sizeof event);
  memset(&instance, 0, sizeof instance);
  uint32_t rc = RNC_EvInstGetById(s, mode, second, id, &event, &instance, nullptr, nullptr);
  if (rc != 0) return Fail(rc, "RNC_EvInstInfosGet: RNC_EvInstGetById");
  if (mode == RNC_CLOSING) return 0;
  return EvInstInfosFill(s, event, instance, title, start, duration, name, name_size, creator,
                         priority, "RNC_EvInstInfosGet");
}

// Works out the rights from the event itself. The owner may view and modify; security level 3 lets
// others view; at other levels viewing needs an attendance of the item in this instance. Both
// answers start at 0, so a failure or a closing call grants nothing.
uint32_t RNC_EventRightsGet(BA_PTR s, uint32_t mode, uint32_t second, const VELAPI_xItemId* item,
                            const VELAPI_xInstanceId* id, uint8_t* view, uint8_t* modify,
                            uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  if (view != nullptr) *view = 0;
  if (modify != nullptr) *modify = 0;
  VELAPI_Event event;
  memset(&event, 0, sizeof event);
  BK_LIST attendances = nullptr;
  uint32_t rc = RNC_EventGetById(s, mode, second, &id->xEventId, &event, nullptr, &attendances,
                                 position);
  if (rc != 0) {
    Fail(rc, "RNC_EventRightsGet: RNC_EventGetById");
  } else if (mode != RNC_CLOSING) {
    // Number and node must both match, since the same number on another node is a different item.
    if (event.owner.number == item->number && event.owner.node == item->node) {
      if (view != nullptr) *view = 1;
      if (modify != nullptr) *modify = 1;
    } else if (event.security_level == 3) {
      if (view != nullptr) *view = 1;
    } else {
      VELAPI_xEvInstAttId att = EvAttId(id, item);
      VELAPI_EventAttendance a;
      if (view != nullptr) *view = BK_ListGet(attendances, &att, &a) == 0 ? 1 : 0;
    }
  }
  if (attendances != nullptr) BK_ListDestroy(&attendances);
  return rc;
}

// Reads the attendance and derives the end from it: start 1000 with duration 60 gives end 1060.
// All three times are set to 0 if the call fails or is the closing one, so callers must check the
// return value before using them.
uint32_t RNC_EvInstAttTimesGet(BA_PTR s, uint32_t mode, uint32_t second,
                               const VELAPI_xItemId* item, const VELAPI_xInstanceId* id,
                               uint32_t* start, uint32_t* end, uint32_t* duration,
                               uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_xEvInstAttId att = EvAttId(id, item);
  VELAPI_EventAttendance a;
  memset(&a, 0, sizeof a);
  uint32_t rc = RNC_EvInstAttGetById(s, mode, second, &att, nullptr, nullptr, &a, nullptr);
  if (rc != 0 || mode == RNC_CLOSING) memset(&a, 0, sizeof a);
  if (rc == 0 && position != nullptr) *position = 0;
  if (start != nullptr) *start = a.start;
  if (end != nullptr) *end = a.start + a.duration;
  if (duration != nullptr) *duration = a.duration;
  return rc;
}

// Only the event part of the id is filled, the rest stays zero. The count arrives as the first
// single value of EventGetByXEvInstAttId, so no records need to be transferred for it.
uint32_t RNC_EventNumInstGet(BA_PTR s, uint32_t mode, uint32_t second, const VELAPI_xEvendId* id,
                             uint32_t* count, uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  (void)position;
  VELAPI_xEvInstAttId att;
  memset(&att, 0, sizeof att);
  att.xInstanceId.xEventId = *id;
  uint32_t rc = EventGetByXEvInstAttId(s, second, mode, &att, nullptr, nullptr, nullptr, nullptr,
                                       count, nullptr, nullptr);
  if (rc != 0) Fail(rc, "RNC_EventNumInstGet: EventGetByXEvInstAttId");
  return rc;
}

uint32_t RNC_EventIsRepeating(BA_PTR s, uint32_t mode, uint32_t second, const VELAPI_xEvendId* id,
                              uint8_t* flag, uint32_t* position) {
  if (s == nullptr) return API_NULL_SESSION;
  uint32_t count = 0;
  uint32_t rc = RNC_EventNumInstGet(s, mode, second, id, &count, position);
  if (rc != 0) return Fail(rc, "RNC_EventIsRepeating: RNC_EventNumInstGet");
  // A count of 1 gives 0 and a count of 2 gives 1. The closing call has no count to judge, so flag
  // is left alone.
  if (mode != RNC_CLOSING && flag != nullptr) *flag = count > 1 ? 1 : 0;
  return 0;
}

// Tries the ordinary call first and goes to the remote node only when that reports the entry as
// not found. Without an ordinary call it starts remotely. The remote function is called without a
// null test, so it must be given. The same context goes to every call.
uint32_t RncAccess(BA_PTR s, RNC_ORDINARY_CALL ordinary, RNC_REMOTE_CALL remote, void* context,
                   uint32_t attempts, uint32_t wait_seconds, uint32_t* closing) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ordinary != nullptr) {
    uint32_t rc = ordinary(s, context);
    if (!IsOtherNode(rc)) return rc;
  }
  // Zero attempts stands for the default number, so the remote call is made at least once.
  if (attempts == 0) attempts = RNC_DEFAULT_ATTEMPTS;
  uint32_t rc = remote(s, RNC_FIRST, context);
  // The variable made counts remote tries, the first included. With attempts 3 and a node that
  // stays busy, the calls are first, retry, retry, with a wait before each retry, and then the
  // closing call.
  for (uint32_t made = 1; IsBusy(rc); ++made) {
    if (made >= attempts) {
      // Giving up is announced to the remote side by a closing call. Its own code is logged and
      // offered through closing, but the caller gets the busy code, which is the reason for the
      // failure. When a try ends with any other code, no closing call is made.
      uint32_t last = remote(s, RNC_CLOSING, context);
      if (last != 0) Fail(last, "RncAccess: closing call");
      if (closing != nullptr) *closing = last;
      return rc;
    }
    // This blocks the calling thread for the full wait, so with n attempts the caller may be held
    // for up to n - 1 waits on top of the calls themselves.
    std::this_thread::sleep_for(std::chrono::seconds(wait_seconds));
    rc = remote(s, RNC_RETRY, context);
  }
  return rc;
}
