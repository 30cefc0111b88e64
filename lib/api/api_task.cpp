// Task requests: records, selections, batches, comments and the new-task
// defaults.
#include "lib/api/api_task.h"

#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/api_gt_enum.h"
#include "lib/api/api_gt_twins.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_tstamp.h"
#include "lib/api/velapi_lists.h"

namespace {

// Gives the transport a null handle for a null session, so the pointer is not followed.
TRH Trh(BA_PTR session) { return session != nullptr ? session->trh : nullptr; }

// Sent by TaskSelectActive when the caller gives no start id, and the starting value of the id it
// returns.
const VELAPI_xTaskId kNullTask = {0, 0};

// An optional filter id of the task selections: all zero when not given.
template <typename Id>
Id OrZero(const Id* given) {
  Id id;
  // The memset clears padding along with the members, so a missing filter goes out as zero bytes
  // throughout.
  memset(&id, 0, sizeof id);
  if (given != nullptr) id = *given;
  return id;
}

// A request of fixed runs answered by the result code and, optionally, one
// value of structure reply_struct into reply.
uint32_t Simple(BA_PTR s, const char* fn, uint32_t request, uint32_t reply_struct, void* reply,
                uint32_t t1, const void* p1, uint32_t t2 = 0, const void* p2 = nullptr,
                uint32_t t3 = 0, const void* p3 = nullptr) {
  TR_HEADER header = {request, 0, 0};
  // Pairs that are not given have type 0, which the transport takes as the end of the list. With
  // two pairs, as in TaskDeleteById, t3 is that end and the arguments after it are not read.
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, t1, p1, t2, p2, t3, p3, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  uint32_t result = 0;
  // A reply_struct of 0 means the answer holds the result code alone; otherwise reply must point
  // to room for that structure.
  if (reply_struct != 0)
    rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, reply_struct, reply, 0);
  else
    rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  // The server's code is returned as it is. The reply value has been read by then even if the code
  // is not zero, so callers preset their reply variable.
  return result;
}

// Adder that GtEnumRun gets through the spec in TaskEnum. The task's own id serves as the list
// key, and the new entry goes to the end, which keeps the order of arrival.
uint32_t AddTaskLast(TRH, BK_LIST list, void* record) {
  VELAPI_Task* t = static_cast<VELAPI_Task*>(record);
  return BK_ListAddLast(list, &t->xTaskId, t);
}

}  // namespace

uint32_t TaskCreate(BA_PTR s, uint32_t mode, VELAPI_Task* task, VELAPI_xTaskId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  // Local sessions work on the store through the LST_ function under ApiLocked. In this file the
  // second argument is true for calls that change the store and false for those that read it.
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_TaskCreate(s, mode, task, id); });
  // Zero to the padding: ids are list keys compared byte for byte.
  VELAPI_xTaskId new_id;
  std::memset(&new_id, 0, sizeof new_id);
  uint32_t rc = Simple(s, "TaskCreate", 357, S_TASK_ID, &new_id, S_MODE, &mode, S_TASK, task);
  // Written whatever the code is; if the request could not be sent, the caller gets the zero id
  // and not an old value.
  if (id != nullptr) *id = new_id;
  return rc;
}

uint32_t TaskGetById(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id, VELAPI_Task* task) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s)) return ApiLocked(s, false, [&] { return LST_TaskGetById(s, mode, id, task); });
  VELAPI_Task record;
  memset(&record, 0, sizeof record);
  uint32_t rc = Simple(s, "TaskGetById", 360, S_TASK, &record, S_MODE, &mode, S_TASK_ID, id);
  // The caller's record is replaced on failure too: when the send fails it becomes all zero, so
  // the return code has to be checked before the record is used.
  if (task != nullptr) *task = record;
  return rc;
}

uint32_t TaskUpdate(BA_PTR s, uint32_t mode, VELAPI_Task* task) {
  if (s == nullptr) return API_NULL_SESSION;
  // Tested ahead of the local branch, so both kinds of session refuse a missing record with the
  // same code.
  if (task == nullptr) return GtFail("TaskUpdate", "TaskPtr is NULL", TASK_NULL_RECORD);
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_TaskUpdate(s, mode, task); });
  return Simple(s, "TaskUpdate", 358, 0, nullptr, S_MODE, &mode, S_TASK, task);
}

uint32_t TaskDeleteById(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_TaskDeleteById(s, mode, id); });
  return Simple(s, "TaskDeleteById", 359, 0, nullptr, S_MODE, &mode, S_TASK_ID, id);
}

// Has no local branch, so any session goes through Simple and its transaction handle. The id of
// the copy is handed out even on failure and is zero when nothing was received.
uint32_t TaskCopy(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id, VELAPI_xTaskId* new_id) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_xTaskId got = {0, 0};
  uint32_t rc = Simple(s, "TaskCopy", 411, S_TASK_ID, &got, S_MODE, &mode, S_TASK_ID, id);
  if (new_id != nullptr) *new_id = got;
  return rc;
}

uint32_t TaskDelegate(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id,
                      const VELAPI_xItemId* new_owner) {
  if (s == nullptr) return API_NULL_SESSION;
  // The three pairs use up all the slots of Simple; a request with more fields has to call
  // PutTrRequestVarg itself.
  return Simple(s, "TaskDelegate", 405, 0, nullptr, S_MODE, &mode, S_TASK_ID, id, S_ITEM_ID,
                new_owner);
}

uint32_t TaskTypeGet(BA_PTR s, uint32_t mode, VELAPI_xTaskId id, uint16_t* type) {
  if (s == nullptr) return API_NULL_SESSION;
  uint16_t got = 0;
  // The variable must stay 16 bits wide, as it is read as the length structure TR_S_STRLEN and
  // handed on through a uint16_t pointer.
  uint32_t rc = Simple(s, "TaskTypeGet", 412, TR_S_STRLEN, &got, S_MODE, &mode, S_TASK_ID, &id);
  if (type != nullptr) *type = got;
  return rc;
}

uint32_t TaskLinkToEvent(BA_PTR s, uint32_t mode, VELAPI_xTaskId id,
                         VELAPI_xEvInstAttId attend_id) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, true, [&] { return LST_TaskLinkToEvent(s, mode, id, attend_id); });
  // Both ids are by-value parameters, so their addresses stay valid until Simple returns.
  return Simple(s, "TaskLinkToEvent", 409, 0, nullptr, S_MODE, &mode, S_TASK_ID, &id,
                S_ATTEND_ID, &attend_id);
}

uint32_t TaskLinkToProject(BA_PTR s, uint32_t mode, VELAPI_xTaskId id,
                           VELAPI_xProjectId project_id) {
  if (s == nullptr) return API_NULL_SESSION;
  return Simple(s, "TaskLinkToProject", 473, 0, nullptr, S_MODE, &mode, S_TASK_ID, &id,
                S_PROJECT_ID, &project_id);
}

// Request 361 over the session's transaction handle, whatever the session.
static uint32_t SendTaskSelect(BA_PTR s, uint32_t mode, uint32_t w1, uint32_t w2,
                               const VELAPI_xItemId* owner, const VELAPI_xTaskId* task_id,
                               const VELAPI_xEvInstAttId* attend_id,
                               const VELAPI_xProjectId* project_id, const VELAPI_xAuxId* further,
                               uint32_t* set_id, uint32_t* count) {
  const char* fn = "TaskSelect";
  // Each filter has a fixed place in the request, so one that is not given is sent as a zero id
  // and not left out.
  VELAPI_xItemId o = OrZero(owner);
  VELAPI_xTaskId t = OrZero(task_id);
  VELAPI_xEvInstAttId a = OrZero(attend_id);
  VELAPI_xProjectId p = OrZero(project_id);
  VELAPI_xAuxId f = OrZero(further);
  TR_HEADER header = {361, 0, 0};
  // The words w1 and w2 have the same structure code and are told apart by position alone, so the
  // order of the pairs must not change.
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, TR_S_BINLEN, &w1, TR_S_BINLEN,
                                 &w2, S_ITEM_ID, &o, S_TASK_ID, &t, S_ATTEND_ID, &a,
                                 S_PROJECT_ID, &p, S_AUX_ID, &f, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  // The result code, set id and count are taken from the reply by GtSelectReply, which gets the
  // caller's pointers directly.
  return GtSelectReply(Trh(s), &header, fn, "GetTrResponseVarg( apicode )", set_id, count);
}

uint32_t TaskSelect(BA_PTR s, uint32_t mode, uint32_t w1, uint32_t w2,
                    const VELAPI_xItemId* owner, const VELAPI_xTaskId* task_id,
                    const VELAPI_xEvInstAttId* attend_id, const VELAPI_xProjectId* project_id,
                    const VELAPI_xAuxId* further, uint32_t* set_id, uint32_t* count) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s)) {
    // The lock object lives to the end of this block, so the selection below runs while the store
    // is locked for reading.
    ApiStoreLock lock(s, false);
    // A lock that was not obtained ends the call before the store is touched.
    if (lock.rc() != 0) return lock.rc();
    // The local side has only the extended selection, so the filters this call does not offer are
    // filled in as nothing: zero times and flags, no second task id, a zero w3 and no cut flag.
    uint32_t times[10] = {0};
    uint8_t flags[4] = {0};
    return LST_TaskSelectExt(s, mode, w1, w2, owner, task_id, nullptr, attend_id, project_id,
                             further, times, flags, 0, set_id, count, nullptr);
  }
  return SendTaskSelect(s, mode, w1, w2, owner, task_id, attend_id, project_id, further, set_id,
                        count);
}

uint32_t TaskSelectForOwner(BA_PTR s, uint32_t mode, uint32_t w1, uint32_t w2,
                            const VELAPI_xItemId* owner, uint32_t* set_id, uint32_t* count) {
  if (s == nullptr) return API_NULL_SESSION;
  // No local form, like the other calls without one: the request goes to
  // the session's transaction handle, which a local session does not have,
  // so the transport refuses it and nothing is sent anywhere.
  return SendTaskSelect(s, mode, w1, w2, owner, nullptr, nullptr, nullptr, nullptr, set_id, count);
}

uint32_t TaskSelectExt(BA_PTR s, uint32_t mode, uint32_t w1, uint32_t w2,
                       const VELAPI_xItemId* owner, const VELAPI_xTaskId* task_a,
                       const VELAPI_xTaskId* task_b, const VELAPI_xEvInstAttId* attend_id,
                       const VELAPI_xProjectId* project_id, const VELAPI_xAuxId* further,
                       const uint32_t* times, const uint8_t* flags, uint32_t w3,
                       uint32_t* set_id, uint32_t* count, uint8_t* cut) {
  if (s == nullptr) return API_NULL_SESSION;
  uint32_t t[10] = {0};
  uint8_t f4[4] = {0};
  // When given, times must point to ten words and flags to four bytes; both are copied in full.
  // When null, the zeros stand.
  if (times != nullptr) memcpy(t, times, sizeof t);
  if (flags != nullptr) memcpy(f4, flags, sizeof f4);
  if (ApiIsLocal(s))
    return ApiLocked(s, false, [&] {
      // The local function gets the id pointers as the caller gave them, null included, while the
      // request further down needs them replaced by zero ids. Times and flags are the local copies
      // on both paths.
      return LST_TaskSelectExt(s, mode, w1, w2, owner, task_a, task_b, attend_id, project_id,
                               further, t, f4, w3, set_id, count, cut);
    });
  const char* fn = "TaskSelectExt";
  VELAPI_xItemId o = OrZero(owner);
  VELAPI_xTaskId ta = OrZero(task_a), tb = OrZero(task_b);
  VELAPI_xEvInstAttId a = OrZero(attend_id);
  VELAPI_xProjectId p = OrZero(project_id);
  VELAPI_xAuxId f = OrZero(further);
  TR_HEADER header = {470, 0, 0};
  // The two task ids, ten times and four flag bytes repeat the same structure codes, so only their
  // position separates them. A new field or a changed order would shift the ones behind it.
  uint32_t rc = PutTrRequestVarg(
      Trh(s), &header, S_MODE, &mode, TR_S_BINLEN, &w1, TR_S_BINLEN, &w2, S_ITEM_ID, &o,
      S_TASK_ID, &ta, S_TASK_ID, &tb, S_ATTEND_ID, &a, S_PROJECT_ID, &p, S_AUX_ID, &f, S_TIME,
      &t[0], S_TIME, &t[1], S_TIME, &t[2], S_TIME, &t[3], S_TIME, &t[4], S_TIME, &t[5], S_TIME,
      &t[6], S_TIME, &t[7], S_TIME, &t[8], S_TIME, &t[9], TR_S_BYTE, &f4[0], TR_S_BYTE, &f4[1],
      TR_S_BYTE, &f4[2], TR_S_BYTE, &f4[3], TR_S_BINLEN, &w3, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  // The reply goes into local variables first, so a transport failure leaves the caller's set_id,
  // count and cut as they were.
  uint32_t result = 0, set = 0, n = 0;
  uint8_t flag = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_SET_ID, &set, TR_S_BINLEN,
                         &n, TR_S_BYTE, &flag, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  // These are written for a non-zero server result as well; each pointer may be null if the caller
  // does not want the value.
  if (set_id != nullptr) *set_id = set;
  if (count != nullptr) *count = n;
  if (cut != nullptr) *cut = flag;
  return result;
}

// Differs from TaskSelectExt in taking one time range and a start id, and in returning one more
// task id through next.
uint32_t TaskSelectActive(BA_PTR s, uint32_t mode, uint32_t w1, uint32_t w2,
                          VELAPI_xItemId owner, uint32_t from, uint32_t to,
                          const VELAPI_xTaskId* start, uint32_t w3, uint32_t* set_id,
                          uint32_t* count, uint8_t* cut, VELAPI_xTaskId* next) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, false, [&] {
      return LST_TaskSelectActive(s, mode, w1, w2, owner, from, to, start, w3, set_id, count, cut,
                                  next);
    });
  const char* fn = "TaskSelectActive";
  // Stops a non-local session without a handle here, with its own code, before the request is
  // built.
  if (Trh(s) == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  VELAPI_xTaskId st = start != nullptr ? *start : kNullTask;
  TR_HEADER header = {479, 0, 0};
  // Here w1 and w2 travel as S_WORD289, not as TR_S_BINLEN as in the other selections, while w3
  // keeps TR_S_BINLEN. The codes must not be made uniform.
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_WORD289, &w1, S_WORD289, &w2,
                                 S_ITEM_ID, &owner, S_TIME, &from, S_TIME, &to, S_TASK_ID, &st,
                                 TR_S_BINLEN, &w3, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  uint32_t result = 0, set = 0, n = 0;
  uint8_t flag = 0;
  VELAPI_xTaskId nx = kNullTask;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_SET_ID, &set, TR_S_BINLEN,
                         &n, TR_S_BYTE, &flag, S_TASK_ID, &nx, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  if (set_id != nullptr) *set_id = set;
  if (count != nullptr) *count = n;
  if (cut != nullptr) *cut = flag;
  if (next != nullptr) *next = nx;
  return result;
}

// Reads records of a selected set into a list. The pointer list itself must not be null, because
// *list is read on the remote path; *list may be null, and a new list is then made for the caller.
uint32_t TaskEnum(BA_PTR s, uint32_t step, uint32_t mode, uint32_t set_id, uint32_t maximum,
                  BK_LIST* list, uint8_t* end) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, false,
                     [&] { return LST_TaskEnum(s, step, mode, set_id, maximum, list, end); });
  const char* fn = "TaskEnum";
  bool created = false;
  if (*list == nullptr) {
    // The pointer is reset so that the caller does not see a half-made list after the failure.
    if (TaskListCreate(list) != 0) {
      *list = nullptr;
      return GtFail(fn, "Can't Create Task list", API_LIST_CREATE);
    }
    // Remembered because only a list made by this call is its own; one passed in belongs to the
    // caller and may already hold entries.
    created = true;
  }
  // Ties request 362 and the S_TASK record to AddTaskLast. The spec holds nothing of a particular
  // call, so one static constant serves all of them.
  static const GtEnumSpec spec = {"TaskEnum", 362, S_TASK, AddTaskLast, 0, true};
  uint32_t rc = GtEnumRun(Trh(s), spec, step, mode, set_id, maximum, *list, end);
  // Any non-zero code, from the transport or the server, takes this way; created lets the cleanup
  // tell the two kinds of list apart.
  if (rc != 0) GtEnumDrop(created, list, end);
  return rc;
}

uint32_t TaskCommentGet(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id, char* buffer,
                        uint32_t capacity, uint32_t* length) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, false,
                     [&] { return LST_TaskCommentGet(s, mode, id, buffer, capacity, length); });
  const char* fn = "TaskCommentGet";
  TRH trh = Trh(s);
  // Request 401 serves two calls, and bit 0 of mode chooses: clear asks for the text, set asks for
  // the length alone, as in TaskCommentSizeGet. A mode of 5 is sent as 4, so the caller's own bit
  // has no effect.
  mode &= ~1u;
  TR_HEADER header = {401, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_TASK_ID, id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  // The reply is read step by step and not by GetTrResponseVarg, because the size of the text is
  // known only after the length word has been read. The order is code, length, text.
  if ((rc = GetTrResponse(trh, &header)) != 0) return GtFail(fn, "GetTrResponse", rc);
  uint32_t result = 0, len = 0;
  if ((rc = GetTrDataF(trh, TR_S_APICODE, &result)) != 0)
    return GtFail(fn, "GetTrDataF( apicode )", rc);
  if ((rc = GetTrDataF(trh, TR_S_BINLEN, &len)) != 0)
    return GtFail(fn, "GetTrDataF( CmtLen )", rc);
  if (len > capacity) {
    // Read the text through the caller's buffer and drop it, so that the
    // transaction ends and the session stays usable.
    uint32_t left = len;
    // With 250 bytes waiting and a buffer of 100 the pieces are 100, 100 and 50. A capacity of 0
    // skips the loop, as no piece could be read.
    while (left > 0 && capacity > 0) {
      uint32_t piece = left < capacity ? left : capacity;
      if ((rc = GetTrData(trh, buffer, &piece)) != 0) return GtFail(fn, "GetTrData", rc);
      // The size is passed by address, so what is subtracted is the value after the call.
      left -= piece;
    }
    // Reached with bytes left when the buffer has no room at all; the rest is then dropped by the
    // transport.
    if (left > 0 && (rc = FlushTrData(trh, 0)) != 0) return GtFail(fn, "FlushTrData", rc);
    // The caller gets this code and not the server's result, and length is not set.
    // TaskCommentSizeGet tells beforehand how large the buffer must be.
    return GtFail(fn, "comment longer than the buffer", TASK_COMMENT_TOO_LONG);
  }
  // The buffer receives exactly len bytes and no terminator is added here. The length that
  // TaskCommentReplace sends counts the terminator as part of the text.
  if (len > 0) {
    uint32_t got = len;
    if ((rc = GetTrData(trh, buffer, &got)) != 0) return GtFail(fn, "GetTrData( Cmt )", rc);
  }
  // Unlike the selections, the length is handed out only when the server reports success.
  if (result == 0 && length != nullptr) *length = len;
  return result;
}

uint32_t TaskCommentSizeGet(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id,
                            uint32_t* length) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, false, [&] { return LST_TaskCommentSizeGet(s, mode, id, length); });
  // Setting bit 0 turns request 401 into the length-only form, whose reply has no text and can
  // therefore be read by Simple.
  mode |= 1u;
  uint32_t len = 0;
  uint32_t rc = Simple(s, "TaskCommentSizeGet", 401, TR_S_BINLEN, &len, S_MODE, &mode,
                       S_TASK_ID, id);
  if (length != nullptr) *length = len;
  return rc;
}

uint32_t TaskCommentReplace(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id,
                            const char* text, uint32_t* word) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, true, [&] { return LST_TaskCommentReplace(s, mode, id, text, word); });
  const char* fn = "TaskCommentReplace";
  TRH trh = Trh(s);
  // Clear bit 0 marks request 402 as a replacement that carries a text; TaskCommentRemove sets it.
  mode &= ~1u;
  const char* comment = text != nullptr ? text : "";
  // The terminator is counted and sent with the text, so "abc" gives a length of 4.
  size_t length = strlen(comment) + 1;
  uint32_t fixed = 0;
  // Asks the transport for the size of one mode, one task id and one length word. This list must
  // match the fields put below, or the size announced in the header would be wrong.
  uint32_t rc = GetTrSizeOfDataFVarg(trh, &fixed, S_MODE, 1, S_TASK_ID, 1, TR_S_BINLEN, 1, 0);
  if (rc != 0) return GtFail(fn, "GetTrSizeOfDataFVarg", rc);
  // The message size is a u32: a comment that would not fit is refused.
  if (length > 0xFFFFFFFFu - fixed) return GtFail(fn, "comment too long", TR_TOO_LARGE);
  // The check above has shown that the length fits, so the cast loses nothing, and neither does
  // the sum in the header.
  uint32_t len = static_cast<uint32_t>(length);
  // The total size must be known before the first byte goes out, as the text is sent in a step of
  // its own.
  TR_HEADER header = {402, 0, fixed + len};
  if ((rc = PutTrRequest(trh, &header)) != 0) return GtFail(fn, "PutTrRequest", rc);
  if ((rc = PutTrDataFVarg(trh, S_MODE, &mode, S_TASK_ID, id, TR_S_BINLEN, &len, 0)) != 0) {
    // The request is already open with its size announced. A failure from here on leaves it
    // incomplete, so it is aborted before returning.
    AbortTr(trh);
    return GtFail(fn, "PutTrDataF( CmtLen )", rc);
  }
  // PutTrData takes the size by address, so it gets a variable of its own.
  uint32_t count = len;
  if ((rc = PutTrData(trh, comment, &count)) != 0) {
    AbortTr(trh);
    return GtFail(fn, "PutTrData( Cmt )", rc);
  }
  uint32_t result = 0, w = 0;
  // The reply is read only after the fixed fields and the whole text have been put.
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_WORD288, &w, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  if (word != nullptr) *word = w;
  return result;
}

uint32_t TaskCommentRemove(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s)) return ApiLocked(s, true, [&] { return LST_TaskCommentRemove(s, mode, id); });
  // Bit 0 makes request 402 a removal; neither length nor text follows the task id.
  mode |= 1u;
  // The reply carries this word as it does for a replacement, so it has to be read, but the caller
  // is not given it.
  uint32_t w = 0;
  return Simple(s, "TaskCommentRemove", 402, S_WORD288, &w, S_MODE, &mode, S_TASK_ID, id);
}

// Fills a new record with defaults from the current time and from the item of the session. No task
// is created; the caller passes the record to TaskCreate afterwards. The task pointer must not be
// null.
uint32_t TaskSetNull(BA_PTR s, uint32_t mode, VELAPI_Task* task) {
  if (s == nullptr) return API_NULL_SESSION;
  // Every field not set below stays zero.
  memset(task, 0, sizeof *task);
  task->word8 = 1;
  task->word10 = 0;
  task->word11 = 0;
  task->byte30 = 0;
  task->byte32 = 1;
  uint32_t seconds = 0;
  uint32_t rc = TimeStampGetCurrent(s, mode, &seconds);
  if (rc != 0) return GtFail("TaskSetNull", "TimeStampGetCurrent(t)", rc);
  // The due time counts whole minutes and the clock gives seconds, so 125 seconds become 2. The
  // remainder is dropped.
  task->due_time = seconds / 60;
  // The session's own item number and node id form the id of the item whose reminder settings are
  // taken over.
  VELAPI_xItemId me = {s->item_number, s->node_id};
  VELAPI_Item item;
  memset(&item, 0, sizeof item);
  rc = ItemGetById(s, &me, &item);
  // On this path the record is already partly filled, with the due time set but no reminder, so it
  // should not be used after an error.
  if (rc != 0) return GtFail("TaskSetNull", "ItemGetById", rc);
  // Entry 1 of the item's reminders provides the default for the due reminder of a task.
  task->due_reminder.flags = item.reminders[1].flags;
  task->due_reminder.value = item.reminders[1].lead_minutes;
  return 0;
}

uint32_t TaskAssign(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id,
                    const VELAPI_xItemId* item_id) {
  if (s == nullptr) return API_NULL_SESSION;
  return Simple(s, "TaskAssign", 408, 0, nullptr, S_MODE, &mode, S_TASK_ID, id, S_ITEM_ID,
                item_id);
}

uint32_t TaskAssignTask(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id,
                        const VELAPI_xTaskId* other) {
  if (s == nullptr) return API_NULL_SESSION;
  // Both ids are task ids with the same structure code, so the first is the task named by id and
  // the second the other one, by position alone.
  return Simple(s, "TaskAssign", 406, 0, nullptr, S_MODE, &mode, S_TASK_ID, id, S_TASK_ID,
                other);
}

uint32_t TaskDetach(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  return Simple(s, "TaskDetach", 407, 0, nullptr, S_MODE, &mode, S_TASK_ID, id);
}

uint32_t TaskOwnerStatusChange(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id,
                               uint32_t value) {
  if (s == nullptr) return API_NULL_SESSION;
  // The value is a by-value parameter sent as a 32-bit word after the task id.
  return Simple(s, "TaskOwnerStatusChange", 410, 0, nullptr, S_MODE, &mode, S_TASK_ID, id,
                TR_S_BINLEN, &value);
}

// There is no separate request for the reminder: the record is read, changed and written back
// whole. Both steps choose between local store and server themselves, so no branch is needed here.
uint32_t TaskReminderSet(BA_PTR s, const VELAPI_xTaskId* id, const uint8_t* flags,
                         const uint32_t* lead) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_Task task;
  uint32_t rc = TaskGetById(s, 0, id, &task);
  // Stopping here matters, since TaskGetById may have left a zeroed record that must not be
  // written back over the task.
  if (rc != 0) return GtFail("TaskReminderSet", "TaskGetById", rc);
  // A null pointer keeps the stored value, so flags and lead time can be changed separately.
  if (flags != nullptr) task.due_reminder.flags = *flags;
  if (lead != nullptr) task.due_reminder.value = *lead;
  rc = TaskUpdate(s, 0, &task);
  if (rc != 0) return GtFail("TaskReminderSet", "TaskUpdate", rc);
  return 0;
}

uint32_t TaskReminderGet(BA_PTR s, const VELAPI_xTaskId* id, uint8_t* flags, uint32_t* lead) {
  if (s == nullptr) return API_NULL_SESSION;
  VELAPI_Task task;
  uint32_t rc = TaskGetById(s, 0, id, &task);
  // The outputs are set only after a successful read, so on an error the caller's variables keep
  // their values.
  if (rc != 0) return GtFail("TaskReminderGet", "TaskGetById", rc);
  if (flags != nullptr) *flags = task.due_reminder.flags;
  if (lead != nullptr) *lead = task.due_reminder.value;
  return 0;
}
