// Address-book requests.
#include "lib/api/api_abook.h"

#include <cstring>

#include "lib/api/api_ab_trail.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/api_fholder.h"
#include "lib/api/api_frame.h"
#include "lib/api/lst_twins.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"

// Carries address-book calls either to a server over a transaction or to the local store under a
// lock. The public call picks the route. The server route fills a TR_HEADER with the request
// number, sends the fields as structure id and pointer pairs closed by a 0, and reads a reply that
// begins with the result code. Transport failures are logged where they occur, while a non-zero
// result from the server is passed back unlogged. A selection yields a set id, and the enumeration
// takes a set id to fetch the books themselves.
uint32_t do_AddressBookCreate(TRH trh, uint32_t mode, VELAPI_xAddressBookId* id,
                              VELAPI_AddressBook* record) {
  if (AbNullTrh(trh, "do_AddressBookCreate: transaction handle NULL")) return API_NULL_TRANSACTION;
  if (record == nullptr) return AbLog(AB_NULL_RECORD, "");
  if (id == nullptr) return AbLog(AB_NULL_ID, "");
  // The reply fields land in this copy, so a reply with a non-zero result cannot touch the
  // caller's record.
  VELAPI_AddressBook work = *record;
  TR_HEADER header = {RQ_AB_CREATE, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_BOOK, &work, 0);
  if (rc != 0) return AbLog(rc, "do_AddressBookCreate: PutTrRequestVarg");
  uint32_t result = 0;
  // Only the book id, the two item ids and the creation time are read back; the other members of
  // the copy stay as the caller sent them.
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_BOOK_ID, &work.xAddressBookId,
                         S_ITEM_ID, &work.item, S_ITEM_ID, &work.owner, S_TIME, &work.created,
                         0);
  if (rc != 0) return AbLog(rc, "do_AddressBookCreate: GetTrResponseVarg");
  if (result == 0) {
    *id = work.xAddressBookId;
    *record = work;
  }
  return result;
}
uint32_t AddressBookCreate(BA_PTR session, uint32_t mode, VELAPI_xAddressBookId* id,
                           VELAPI_AddressBook* record) {
  if (session == nullptr) return API_NULL_SESSION;
  // Only the session is checked here: a null id or record reaches the local twin as it is, since
  // the null checks of the do_ form run on the server route alone. ApiLocked gets true for create
  // and delete, and false for select, enumerate and get.
  if (ApiIsLocal(session))
    return ApiLocked(session, true,
                     [&] { return LST_AddressBookCreate(session, mode, id, record); });
  return do_AddressBookCreate(session->trh, mode, id, record);
}

// The reply holds nothing but the result code, so a zero return is the only sign that the deletion
// was done.
uint32_t do_AddressBookDeleteById(TRH trh, uint32_t mode, const VELAPI_xAddressBookId* id) {
  if (AbNullTrh(trh, "do_AddressBookDeleteById: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  if (id == nullptr) return AbLog(AB_NULL_ID, "");
  TR_HEADER header = {RQ_AB_DELETE, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_BOOK_ID, id, 0);
  if (rc != 0) return AbLog(rc, "do_AddressBookDeleteById: PutTrRequestVarg");
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return AbLog(rc, "do_AddressBookDeleteById: GetTrResponseVarg");
  return result;
}
uint32_t AddressBookDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xAddressBookId* id) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, true, [&] { return LST_AddressBookDeleteById(session, mode, id); });
  return do_AddressBookDeleteById(session->trh, mode, id);
}

// No separate id is sent, so the record itself has to name the book. Nothing but the result code
// comes back, and the caller's record is not refreshed.
uint32_t do_AddressBookUpdate(TRH trh, uint32_t mode, const VELAPI_AddressBook* record) {
  if (AbNullTrh(trh, "do_AddressBookUpdate: transaction handle NULL")) return API_NULL_TRANSACTION;
  if (record == nullptr) return AbLog(AB_NULL_RECORD, "");
  TR_HEADER header = {RQ_AB_UPDATE, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_BOOK, record, 0);
  if (rc != 0) return AbLog(rc, "do_AddressBookUpdate: PutTrRequestVarg");
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return AbLog(rc, "do_AddressBookUpdate: GetTrResponseVarg");
  return result;
}
uint32_t AddressBookUpdate(BA_PTR session, uint32_t mode, const VELAPI_AddressBook* record) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    // The lock object stays in scope until the twin has returned. Its rc must be checked first,
    // because the store may be used only when the lock was obtained.
    ApiStoreLock lock(session, true);
    if (lock.rc() != 0) return lock.rc();
    if (record == nullptr) return AB_NULL_RECORD;
    // The twin works on a copy, so nothing it writes shows in the caller's const record. The copy
    // reads through the pointer, which is why the null check has to come before it.
    VELAPI_AddressBook work = *record;
    return LST_AddressBookUpdate(session, mode, &work);
  }
  return do_AddressBookUpdate(session->trh, mode, record);
}

uint32_t do_AddressBookSelect(TRH trh, uint32_t mode, uint16_t node, const char* pattern,
                              uint32_t include, uint32_t exclude, uint32_t maximum,
                              uint32_t* set_id, uint32_t* count, uint8_t* cut) {
  // Checked before anything else so that nothing is sent for it.
  if (pattern == nullptr || pattern[0] == '\0') return AB_NAME_PATTERN;
  if (AbNullTrh(trh, "do_AddressBookSelect: transaction handle NULL")) return API_NULL_TRANSACTION;
  TR_HEADER header = {RQ_AB_SELECT, 0, 0};
  // Structure 1 is a text, so the pattern pointer is passed directly, where the numbers before it
  // are passed by address. As an example for the masks, include 6 admits types 1 and 2, and
  // exclude 4 then drops type 2, leaving type 1.
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_NODE_ID, &node, S_MASK, &include,
                                 S_MASK, &exclude, S_COUNT, &maximum, 1u, pattern, 0);
  if (rc != 0) return AbLog(rc, "do_AddressBookSelect: PutTrRequestVarg");
  uint32_t result = 0, set = 0, number = 0;
  uint8_t flag = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_SET_ID, &set, S_COUNT, &number,
                         S_FLAG, &flag, 0);
  if (rc != 0) return AbLog(rc, "do_AddressBookSelect: GetTrResponseVarg");
  // The outputs are written only for a zero result, and each of them may be null when the caller
  // has no use for it.
  if (result == 0) {
    if (set_id != nullptr) *set_id = set;
    if (count != nullptr) *count = number;
    if (cut != nullptr) *cut = flag;
  }
  return result;
}
uint32_t AddressBookSelect(BA_PTR session, uint32_t mode, uint16_t node, const char* pattern,
                           uint32_t include, uint32_t exclude, uint32_t maximum,
                           uint32_t* set_id, uint32_t* count, uint8_t* cut) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_AddressBookSelect(session, mode, node, pattern, include, exclude, maximum, set_id,
                                   count, cut);
    });
  return do_AddressBookSelect(session->trh, mode, node, pattern, include, exclude, maximum,
                              set_id, count, cut);
}

uint32_t do_AddressBookEnum(TRH trh, uint32_t step, uint32_t mode, uint32_t set_id,
                            uint32_t maximum, BK_LIST* list, uint8_t* end) {
  if (AbNullTrh(trh, "do_AddressBookEnum: transaction handle NULL")) return API_NULL_TRANSACTION;
  if (list == nullptr) return AbLog(API_LIST_CREATE, "do_AddressBookEnum: AddressBookListCreate");
  bool created = false;
  uint32_t rc;
  // A list the caller brings is checked before anything is sent, and new books are appended to
  // what it already holds.
  if (*list == nullptr) {
    if (AddressBookListCreate(list) != 0) {
      *list = nullptr;
      return AbLog(API_LIST_CREATE, "do_AddressBookEnum: AddressBookListCreate");
    }
    created = true;
  } else {
    rc = AddressBookListValidate(*list);
    if (rc != 0) return AbLog(rc, "do_AddressBookEnum: AddressBookListValidate");
  }
  // Each exit after this point goes through here, so a list made by this call never outlives a
  // failure. A list the caller passed in is left alone and keeps the books added before the
  // failure.
  auto finish = [&](uint32_t code) {
    if (code != 0 && created) {
      BK_ListDestroy(list);
      *list = nullptr;
    }
    return code;
  };
  TR_HEADER header = {RQ_AB_ENUM, 0, 0};
  rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &step, S_MODE, &mode, S_SET_ID, &set_id,
                        S_COUNT, &maximum, 0);
  if (rc != 0) return finish(AbLog(rc, "do_AddressBookEnum: PutTrRequestVarg"));
  // The reply is read field by field because its length depends on the count inside it: result
  // code, count, that many books, end flag. With a count of 2 the order is code, 2, book, book,
  // flag.
  rc = GetTrResponse(trh, &header);
  if (rc != 0) return finish(AbLog(rc, "do_AddressBookEnum: GetTrResponse"));
  uint32_t result = 0, count = 0;
  rc = GetTrDataF(trh, TR_S_APICODE, &result);
  if (rc != 0) return finish(AbLog(rc, "do_AddressBookEnum: GetTrDataF(apiCode)"));
  rc = GetTrDataF(trh, S_COUNT, &count);
  if (rc != 0) return finish(AbLog(rc, "do_AddressBookEnum: GetTrDataF NumberReturned"));
  for (uint32_t i = 0; i < count; ++i) {
    VELAPI_AddressBook book;
    // Cleared for each book, so that a member the read does not fill is zero and not left over
    // from the stack.
    memset(&book, 0, sizeof book);
    rc = GetTrDataF(trh, S_BOOK, &book);
    if (rc != 0) {
      AbortTr(trh);
      return finish(AbLog(rc, "do_AddressBookEnum: GetTrDataF(AddBookRec)"));
    }
    if (AddressBookListAdd(*list, &book) != 0) {
      // Here the transport still works but the remaining books and the end flag are unread, so the
      // transaction is aborted and not left in the middle of a reply.
      AbortTr(trh);
      return finish(AbLog(API_LIST_ADD, "do_AddressBookEnum: Cant add to list"));
    }
  }
  uint8_t flag = 1;
  rc = GetTrDataF(trh, S_FLAG, &flag);
  if (rc != 0) {
    AbortTr(trh);
    return finish(AbLog(rc, "do_AddressBookEnum: GetTrDataF(endEnum)"));
  }
  if (end != nullptr) *end = flag;
  // A non-zero server result also counts as a failure for the list: one made here is destroyed
  // even though the whole reply was read. The end flag has been stored by then.
  return finish(result);
}
uint32_t AddressBookEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                         uint32_t maximum, BK_LIST* list, uint8_t* end) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      // The twin receives the list pointer as the caller gave it; the validation and clean-up in
      // the do_ form belong to the server route.
      return LST_AddressBookEnum(session, step, mode, set_id, maximum, list, end);
    });
  return do_AddressBookEnum(session->trh, step, mode, set_id, maximum, list, end);
}

uint32_t do_AddressBookGetById(TRH trh, uint32_t mode, const VELAPI_xAddressBookId* id,
                               VELAPI_AddressBook* record) {
  if (AbNullTrh(trh, "do_AddressBookGetById: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  if (id == nullptr) return AbLog(AB_NULL_ID, "");
  if (record == nullptr) return AbLog(AB_NULL_RECORD, "");
  TR_HEADER header = {RQ_AB_GET, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_BOOK_ID, id, 0);
  if (rc != 0) return AbLog(rc, "do_AddressBookGetById: PutTrRequestVarg");
  uint32_t result = 0;
  // The book is read straight into the caller's record, without the working copy that create uses,
  // so its contents may be relied on only when the return is zero.
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_BOOK, record, 0);
  if (rc != 0) return AbLog(rc, "do_AddressBookGetById: GetTrResponseVarg(apicode)");
  return result;
}
uint32_t AddressBookGetById(BA_PTR session, uint32_t mode, const VELAPI_xAddressBookId* id,
                            VELAPI_AddressBook* record) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false,
                     [&] { return LST_AddressBookGetById(session, mode, id, record); });
  return do_AddressBookGetById(session->trh, mode, id, record);
}

// The null test comes first so that the members are read only from a real record. The requests
// above do not call this check.
bool AddressBookIsValid(const VELAPI_AddressBook* record, uint32_t mode) {
  return record != nullptr && (mode == 1 || mode == 2) && record->word == 0 && record->type < 4;
}
