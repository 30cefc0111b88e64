// Field-holder requests, value lists and field-holder lists.
#include "lib/api/api_fholder.h"

#include <cstdlib>
#include <cstring>

#include "lib/api/api_ab_trail.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/api_frame.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/errlog.h"

namespace {

// The parent id travels by the record type's structure.
uint32_t ParentStruct(uint16_t type, const char* step, uint32_t* sid) {
  // For a type other than FH_REC_ENTRY sid comes out as 0, but the requests return on the code
  // before they use it.
  uint32_t rc = RecTypeToStructId(type, sid);
  if (rc != 0) WriteErrLog(2, rc, step);
  return rc;
}

// Reads one value (name, structure id, value) into the value list. On a
// failure the transaction is aborted by the caller.
uint32_t ReadValue(TRH trh, BK_LIST values, const char* who, const char* size_step,
                   const char* add_step) {
  // The buffers for name and text are allocated by GetTrDataFVarg and owned here, so each exit
  // below frees what has been read up to that point.
  char* name = nullptr;
  uint32_t rc = GetTrDataFVarg(trh, 4, &name, 0);
  if (rc != 0) return AbLog(rc, who);
  uint32_t sid = 0;
  rc = GetTrDataF(trh, S_FH_STRUCT, &sid);
  if (rc != 0) {
    free(name);
    return AbLog(rc, who);
  }
  void* value = nullptr;
  uint32_t length = 0;
  // The structure id read just before decides how the value is read. Text brings its own length,
  // counted without the final zero; other structures are read by their id into a buffer of the
  // size FullStructSizeGet gives.
  if (sid == FH_STRUCT_TEXT) {
    char* text = nullptr;
    rc = GetTrDataFVarg(trh, 4, &text, 0);
    value = text;
    length = text != nullptr ? static_cast<uint32_t>(strlen(text)) : 0;
  } else {
    uint32_t size = 0;
    rc = FullStructSizeGet(trh, sid, &size);
    if (rc != 0) {
      free(name);
      return AbLog(rc, size_step);
    }
    // At least one byte is asked for, because calloc of 0 bytes may return null and would then
    // pass for a lack of memory.
    value = calloc(size != 0 ? size : 1, 1);
    if (value == nullptr) {
      free(name);
      return AbLog(ABE_NO_MEMORY, who);
    }
    length = size;
    rc = GetTrDataF(trh, sid, value);
  }
  // Both branches meet here with rc from their last read; value may still be null, which free
  // accepts.
  if (rc != 0) {
    free(name);
    free(value);
    return AbLog(rc, who);
  }
  // The list takes its own copies of name and value, so both are freed below whether or not the
  // add worked. Null pointers are replaced by empty strings, so an empty text is stored with
  // length 0.
  rc = FieldHolderValListAddVal(values, name != nullptr ? name : "", sid,
                                value != nullptr ? value : "", length);
  free(name);
  free(value);
  // Whatever code the add gave, the caller sees API_LIST_ADD.
  if (rc != 0) return AbLog(API_LIST_ADD, add_step);
  return 0;
}

// The packed size of the values of a list, each after its structure id.
uint32_t ValuesSize(TRH trh, BK_LIST values, uint32_t* size, uint32_t* count,
                    const char* step) {
  *size = 0;
  *count = 0;
  // No list means no values: size and count stay 0 and the request carries a count of 0.
  if (values == nullptr) return 0;
  FH_VALSTRUCT v;
  // For a list of one text and one other structure, size becomes two structure ids plus the size
  // of the text plus the packed size of the structure, and count becomes 2.
  uint32_t w = BK_ListGetFirst(values, nullptr, &v);
  for (; w == 0; w = BK_ListGetNext(values, nullptr, &v)) {
    uint32_t n = 0;
    uint32_t rc = GetTrSizeOfDataFVarg(trh, &n, S_FH_STRUCT, 1u, 0);
    if (rc != 0) return AbLog(rc, step);
    *size += n;
    if (v.structure == FH_STRUCT_TEXT) {
      rc = GetTrSizeOfDataFVarg(trh, &n, 1u, static_cast<const char*>(v.value), 0);
    } else {
      // The packed size is what counts for the request; ReadValue uses FullStructSizeGet instead,
      // because it needs room for the structure in memory.
      rc = PackStructSizeGet(trh, v.structure, &n);
    }
    if (rc != 0) return AbLog(rc, step);
    *size += n;
    ++*count;
  }
  // BK_LIST_EOL is the normal end of the walk, for an empty list too; another code means the walk
  // broke off and the totals are incomplete.
  return w == BK_LIST_EOL ? 0 : AbLog(w, step);
}

// Sends the same pairs in the same order as ValuesSize counted them. The two walks must be changed
// together and the list must stay as it is between them, or the size in the request header no
// longer fits the data.
uint32_t PutValues(TRH trh, BK_LIST values, const char* step) {
  if (values == nullptr) return 0;
  FH_VALSTRUCT v;
  uint32_t w = BK_ListGetFirst(values, nullptr, &v);
  for (; w == 0; w = BK_ListGetNext(values, nullptr, &v)) {
    // The structure id goes first, since the reader needs it to know how to take the value that
    // follows, just as ReadValue does with a response.
    uint32_t rc = PutTrDataF(trh, S_FH_STRUCT, &v.structure);
    if (rc == 0) {
      if (v.structure == FH_STRUCT_TEXT)
        rc = PutTrDataFVarg(trh, 1u, static_cast<const char*>(v.value), 0);
      else
        rc = PutTrDataF(trh, v.structure, v.value);
    }
    if (rc != 0) return AbLog(rc, step);
  }
  return w == BK_LIST_EOL ? 0 : AbLog(w, step);
}

}  // namespace

// ---- record types -------------------------------------------------------

uint32_t RecTypeToStructId(uint16_t type, uint32_t* structure) {
  // The output is optional, so a call with null just tests the type. A type other than
  // FH_REC_ENTRY sets it to 0 and returns FH_BAD_REC_TYPE.
  if (structure != nullptr) *structure = type == FH_REC_ENTRY ? static_cast<uint32_t>(S_BOOK_ID) : 0u;
  return type == FH_REC_ENTRY ? 0u : static_cast<uint32_t>(FH_BAD_REC_TYPE);
}
uint32_t RecTypeToIdSize(uint16_t type, uint32_t* size) {
  // The parent id of an FH_REC_ENTRY record takes 8 bytes; a new record type needs its own case
  // here, in RecTypeToStructId and in RecTypeToIdAlign alike.
  if (size != nullptr) *size = type == FH_REC_ENTRY ? 8 : 0;
  return type == FH_REC_ENTRY ? 0u : static_cast<uint32_t>(FH_BAD_REC_TYPE);
}
uint32_t RecTypeToIdAlign(uint16_t type, uint32_t* align) {
  // The answer goes with RecTypeToIdSize: an 8-byte id on an 8-byte boundary.
  if (align != nullptr) *align = type == FH_REC_ENTRY ? 8 : 0;
  return type == FH_REC_ENTRY ? 0u : static_cast<uint32_t>(FH_BAD_REC_TYPE);
}

// ---- value lists -----------------------------------------------------------

uint32_t FieldHolderValListCreate(BK_LIST* list) {
  if (list == nullptr) return FH_NULL_ARG;
  // Entries are FH_VALSTRUCT records keyed by the value's name in a text key of FH_NAME_SIZE
  // bytes. The records only hold pointers to name and value, so such a list has to go through
  // FieldHolderValListDestroy; BK_ListDestroy alone would leak both.
  return BK_ListCreate(list, FH_NAME_SIZE, sizeof(FH_VALSTRUCT),
                       BK_LIST_TEXTID | BK_LIST_NODUPS, nullptr, nullptr);
}

uint32_t FieldHolderValListDestroy(BK_LIST* list) {
  if (list == nullptr) return FH_NULL_ARG;
  // A handle that is already null is fine, so failure paths can call this without checking whether
  // the list was ever made.
  if (*list == nullptr) return 0;
  FH_VALSTRUCT v;
  for (uint32_t w = BK_ListGetFirst(*list, nullptr, &v); w == 0;
       w = BK_ListGetNext(*list, nullptr, &v)) {
    // From here the entries point at freed memory until BK_ListDestroy removes them, so nothing
    // may read the list in between.
    free(v.name);
    free(v.value);
  }
  return BK_ListDestroy(list);
}

uint32_t FieldHolderValListAddVal(BK_LIST list, const char* name, uint32_t structure,
                                  const void* value, uint32_t length) {
  if (list == nullptr) return FH_NULL_LIST;
  // The key is a full zeroed buffer of FH_NAME_SIZE bytes, the key size the list was created with.
  char key[FH_NAME_SIZE] = {0};
  FH_VALSTRUCT v = {nullptr, structure, nullptr, length};
  if (name != nullptr) {
    // The longest name has FH_NAME_SIZE - 1 characters, as strcpy also writes the final zero into
    // key. A longer name is refused, not cut.
    if (strlen(name) >= FH_NAME_SIZE) return ABE_BAD_FIELD;
    strcpy(key, name);
    // The name is kept twice: in the key for the lookup, and as a copy of its own that the getters
    // can hand out. A null name leaves v.name null and files the value under the empty key.
    v.name = strdup(name);
    if (v.name == nullptr) return AbLog(ABE_NO_MEMORY, "FieldHolderValListAddVal: (FieldName)malloc error");
  }
  // One byte more than length is allocated, so a text can be stored without its zero and still be
  // read as a C string. "abc" with length 3 takes 4 bytes, and length 0 still gives a valid
  // pointer to an empty string.
  v.value = malloc(static_cast<size_t>(length) + 1);
  if (v.value == nullptr) {
    free(v.name);
    return AbLog(ABE_NO_MEMORY, "FieldHolderValListAddVal: (Val)malloc error");
  }
  if (length != 0 && value != nullptr) memcpy(v.value, value, length);
  static_cast<char*>(v.value)[length] = '\0';
  uint32_t rc = BK_ListAddLast(list, key, &v);
  // When the add succeeds the entry owns both copies, and FieldHolderValListDestroy frees them;
  // when it fails no entry refers to them, so they are freed here.
  if (rc != 0) {
    free(v.name);
    free(v.value);
  }
  return rc;
}

uint32_t FieldHolderValListGetByName(BK_LIST list, FH_VALSTRUCT* value, const char* name) {
  if (list == nullptr) return FH_NULL_LIST;
  if (value == nullptr || name == nullptr) return FH_NULL_ARG;
  char key[FH_NAME_SIZE] = {0};
  // The last byte of key is never written and stays zero, so the key is terminated for a name of
  // whatever length.
  strncpy(key, name, FH_NAME_SIZE - 1);
  // The record is copied out, but its name and value pointers still belong to the list: the caller
  // must not free them or use them after the list is destroyed.
  return BK_ListGet(list, key, value);
}

uint32_t FieldHolderValListGetFirst(BK_LIST list, const char** name, FH_VALSTRUCT* value) {
  if (list == nullptr) return FH_NULL_LIST;
  // Either output may be null, but not both.
  if (name == nullptr && value == nullptr) return FH_BOTH_NULL;
  FH_VALSTRUCT v;
  uint32_t rc = BK_ListGetFirst(list, nullptr, &v);
  if (rc != 0) return rc;
  // The pointer leads into the list's own storage and lives as long as the entry. An entry stored
  // without a name shows up as an empty string, so a caller may use *name without a null check.
  if (name != nullptr) *name = v.name != nullptr ? v.name : "";
  if (value != nullptr) *value = v;
  return 0;
}

uint32_t FieldHolderValListGetNext(BK_LIST list, const char** name, FH_VALSTRUCT* value) {
  if (list == nullptr) return FH_NULL_LIST;
  if (name == nullptr && value == nullptr) return FH_NULL_LIST;
  FH_VALSTRUCT v;
  // Goes on from the list's current position, so FieldHolderValListGetFirst has to come first. The
  // end arrives as BK_LIST_EOL and leaves both outputs untouched.
  uint32_t rc = BK_ListGetNext(list, nullptr, &v);
  if (rc != 0) return rc;
  if (name != nullptr) *name = v.name != nullptr ? v.name : "";
  if (value != nullptr) *value = v;
  return 0;
}

// ---- field-holder lists ------------------------------------------------------

uint32_t FieldHolderListCreate(BK_LIST* list) {
  // Entries are FH_STRUCT records found by their VELAPI_xFHId, with xFHIdCompare as the order.
  // Each may hold a value list of its own, which the plain list knows nothing about.
  uint32_t rc = BK_ListCreate(list, sizeof(VELAPI_xFHId), sizeof(FH_STRUCT), BK_LIST_PLAIN,
                              xFHIdCompare, nullptr);
  if (rc != 0) WriteErrLog(2, rc, "FieldHolderListCreate: BK_ListCreate");
  return rc;
}

uint32_t FieldHolderListDestroy(BK_LIST* list) {
  if (list == nullptr) return FH_NULL_ARG;
  if (*list == nullptr) return 0;
  FH_STRUCT fh;
  // The nested value lists go first, because their handles are found only in the entries that
  // BK_ListDestroy removes. An entry without values has a null handle, which
  // FieldHolderValListDestroy accepts.
  for (uint32_t w = BK_ListGetFirst(*list, nullptr, &fh); w == 0;
       w = BK_ListGetNext(*list, nullptr, &fh))
    FieldHolderValListDestroy(&fh.values);
  return BK_ListDestroy(list);
}

uint32_t FieldHolderListGet(BK_LIST list, const VELAPI_xFHId* id, FH_STRUCT* fh) {
  if (list == nullptr) return FH_NULL_LIST;
  if (fh == nullptr || id == nullptr) return FH_NULL_OUT;
  // fh->values comes out as a handle the list still owns; destroying it through the copy would
  // make FieldHolderListDestroy free the same values again.
  return BK_ListGet(list, id, fh);
}

uint32_t FieldHolderListGetFirst(BK_LIST list, FH_STRUCT* fh) {
  if (list == nullptr) return FH_NULL_LIST;
  if (fh == nullptr) return FH_NULL_OUT;
  // The values handle stays with the list here as well, and an empty list answers with
  // BK_LIST_EOL.
  return BK_ListGetFirst(list, nullptr, fh);
}

uint32_t FieldHolderListGetNext(BK_LIST list, FH_STRUCT* fh) {
  if (list == nullptr) return FH_NULL_LIST;
  if (fh == nullptr) return FH_NULL_OUT;
  uint32_t rc = BK_ListGetNext(list, nullptr, fh);
  return rc == BK_LIST_EOL ? 0 : rc;
}

uint32_t GetDXListElem(BK_LIST list, void* id, void* data, int* first, int* end) {
  if (list == nullptr) return FH_NULL_LIST;
  if (first == nullptr || end == nullptr) return FH_NULL_ARG;
  *end = 0;
  uint32_t rc;
  // The caller sets *first to 1 once, before its loop. The flag is cleared ahead of the read, so
  // the following call moves on even when this one fails.
  if (*first != 0) {
    *first = 0;
    rc = BK_ListGetFirst(list, id, data);
    if (rc != 0 && rc != BK_LIST_EOL) return AbLog(rc, "GetDXListElem: BK_ListGetFirst");
  } else {
    rc = BK_ListGetNext(list, id, data);
    if (rc != 0 && rc != BK_LIST_EOL) return AbLog(rc, "GetDXListElem: BK_ListGetNext");
  }
  // The end is not an error: the call returns 0 with *end set to 1, and id and data then hold no
  // new element. With an empty list this happens on the first call, so a loop has to test *end
  // before it uses the data.
  if (rc == BK_LIST_EOL) *end = 1;
  return 0;
}

// ---- requests ----------------------------------------------------------------

uint32_t do_FieldHolderCreate(TRH trh, uint32_t mode, uint16_t type, const void* parent,
                              uint16_t word, VELAPI_xFHId* id) {
  if (AbNullTrh(trh, "do_FieldHolderCreate: transaction handle NULL")) return API_NULL_TRANSACTION;
  uint32_t sid = 0;
  // The type is checked first because it gives the structure id under which the parent id is sent;
  // without it the bytes behind parent could not be packed.
  uint32_t rc = ParentStruct(type, "do_FieldHolderCreate: RecTypeToStructId", &sid);
  if (rc != 0) return rc;
  if (parent == nullptr) return FH_NULL_PARENT;
  if (id == nullptr) return FH_NULL_OUT;
  TR_HEADER header = {RQ_FH_CREATE, 0, 0};
  // The third header field can stay 0 with PutTrRequestVarg; the requests that carry a value list
  // fill it in themselves.
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_FH_RECTYPE, &type, sid, parent,
                        S_FH_WORD, &word, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderCreate: PutTrRequestVarg");
  uint32_t result = 0;
  // The new id is received in a local, so *id changes only when the result is 0.
  VELAPI_xFHId fresh = {0, 0, 0};
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_FH_ID, &fresh, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderCreate: GetTrResponseVarg");
  if (result == 0) *id = fresh;
  // A code from the transport has returned earlier; what is left is the result of the request
  // itself, 0 for success, which is passed on without logging.
  return result;
}

uint32_t FieldHolderCreate(BA_PTR session, uint32_t mode, uint16_t type, const void* parent,
                           uint16_t word, VELAPI_xFHId* id) {
  if (session == nullptr) return API_NULL_SESSION;
  // The calls that take a session only check it and pass on its transaction handle; a null handle
  // is then caught by the do_ function.
  return do_FieldHolderCreate(session->trh, mode, type, parent, word, id);
}

namespace {

// A request of mode, record type and id, answered with the result only.
uint32_t ById(TRH trh, uint32_t code, uint32_t mode, uint16_t type, const VELAPI_xFHId* id,
              const char* null_step, const char* type_step, const char* put_step,
              const char* get_step) {
  // The step texts come from the caller, so that the log names the public request and not this
  // shared helper.
  if (AbNullTrh(trh, null_step)) return API_NULL_TRANSACTION;
  uint32_t sid = 0;
  // The structure id is not used afterwards, as no parent travels here; the call serves to refuse
  // a bad record type before something is sent.
  uint32_t rc = ParentStruct(type, type_step, &sid);
  if (rc != 0) return rc;
  if (id == nullptr) return FH_NULL_OUT;
  TR_HEADER header = {code, 0, 0};
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_FH_RECTYPE, &type, S_FH_ID, id, 0);
  if (rc != 0) return AbLog(rc, put_step);
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return AbLog(rc, get_step);
  // The result of the request, not a transport code; nonzero means the exchange worked but the
  // request was refused.
  return result;
}

}  // namespace

uint32_t do_FieldHolderDeleteById(TRH trh, uint32_t mode, uint16_t type,
                                  const VELAPI_xFHId* id) {
  // Differs from do_FieldHolderClear only in the request code and the step names, so a change to
  // the exchange belongs in ById.
  return ById(trh, RQ_FH_DELETE, mode, type, id,
              "do_FieldHolderDeleteById: transaction handle NULL",
              "do_FieldHolderDeleteById: RecTypeToStructId",
              "do_FieldHolderDeleteById: PutTrRequestVarg",
              "do_FieldHolderDeleteById: GetTrResponseVarg");
}
uint32_t FieldHolderDeleteById(BA_PTR session, uint32_t mode, uint16_t type,
                               const VELAPI_xFHId* id) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_FieldHolderDeleteById(session->trh, mode, type, id);
}

uint32_t do_FieldHolderClear(TRH trh, uint32_t mode, uint16_t type, const VELAPI_xFHId* id) {
  return ById(trh, RQ_FH_CLEAR, mode, type, id, "do_FieldHolderClear: transaction handle NULL",
              "do_FieldHolderClear: RecTypeToStructId", "do_FieldHolderClear: PutTrRequestVarg",
              "do_FieldHolderClear: GetTrResponseVarg");
}
uint32_t FieldHolderClear(BA_PTR session, uint32_t mode, uint16_t type,
                          const VELAPI_xFHId* id) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_FieldHolderClear(session->trh, mode, type, id);
}

uint32_t FieldHolderLinkToParent(BA_PTR session, uint32_t, uint16_t, const VELAPI_xFHId*,
                                 const void*, const void*, VELAPI_xFHId*) {
  if (session == nullptr) return API_NULL_SESSION;
  // Nothing is sent and the output id is not touched.
  return API_UNSUPPORTED;
}

uint32_t do_FieldHolderDeleteByParentId(TRH trh, uint32_t mode, uint16_t type,
                                        const void* parent) {
  if (AbNullTrh(trh, "do_FieldHolderDeleteByParentId: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  uint32_t sid = 0;
  uint32_t rc = ParentStruct(type, "do_FieldHolderDeleteByParentId: RecTypeToStructId", &sid);
  if (rc != 0) return rc;
  if (parent == nullptr) return FH_NULL_PARENT;
  TR_HEADER header = {RQ_FH_DELETE_BY_PARENT, 0, 0};
  // Unlike the requests made by ById, this one names the parent, so sid from the record type has
  // to stand directly before it.
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_FH_RECTYPE, &type, sid, parent, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderDeleteByParentId: PutTrRequestVarg");
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderDeleteByParentId: GetTrResponseVarg");
  return result;
}
uint32_t FieldHolderDeleteByParentId(BA_PTR session, uint32_t mode, uint16_t type,
                                     const void* parent) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_FieldHolderDeleteByParentId(session->trh, mode, type, parent);
}

uint32_t do_FieldHolderGetById(TRH trh, uint32_t mode, uint32_t view, uint16_t type,
                               const VELAPI_xFHId* id, FH_STRUCT* fh) {
  if (AbNullTrh(trh, "do_FieldHolderGetById: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  uint32_t sid = 0;
  uint32_t rc = ParentStruct(type, "do_FieldHolderGetById: RecTypeToStructId", &sid);
  if (rc != 0) return rc;
  if (id == nullptr || fh == nullptr) return FH_NULL_OUT;
  BK_LIST values = nullptr;
  // The list is made before the request is sent, so a failure here leaves no exchange half done.
  // From now on each failure path has to destroy it.
  rc = FieldHolderValListCreate(&values);
  if (rc != 0) return AbLog(rc, "do_FieldHolderGetById: FieldHolderValListCreate");
  TR_HEADER header = {RQ_FH_GET, 0, 0};
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_FH_VIEW, &view, S_FH_RECTYPE, &type,
                        S_FH_ID, id, 0);
  if (rc != 0) {
    FieldHolderValListDestroy(&values);
    return AbLog(rc, "do_FieldHolderGetById: PutTrRequestVarg");
  }
  uint32_t result = 0, count = 0;
  FH_HEADER head;
  memset(&head, 0, sizeof head);
  uint32_t time = 0;
  // This reads only the fixed start of the response. The count read last tells how many values
  // follow, and ReadValue takes them one by one.
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_FH_HEADER, &head, S_TIME,
                         &time, S_COUNT, &count, 0);
  if (rc != 0) {
    FieldHolderValListDestroy(&values);
    return AbLog(rc, "do_FieldHolderGetById: GetTrResponseVarg");
  }
  // The values are read even when result is nonzero, so the response is used up before the result
  // is looked at. The loop stops at the first failure, and a count of 0 leaves an empty list.
  for (uint32_t i = 0; i < count && rc == 0; ++i)
    rc = ReadValue(trh, values, "do_FieldHolderGetById: GetTrDataFVarg",
                   "do_FieldHolderGetById: FullStructSizeGet(StructId)",
                   "do_FieldHolderGetById: Can't add ValStruct to list");
  if (rc != 0) {
    // A failed read leaves part of the response unread, so the transaction is aborted before the
    // code goes back.
    AbortTr(trh);
    FieldHolderValListDestroy(&values);
    return rc;
  }
  if (result != 0) {
    FieldHolderValListDestroy(&values);
    return result;
  }
  // fh is written only now, so it keeps its old content on failure. The value list passes to the
  // caller, who has to free it with FieldHolderValListDestroy.
  fh->id = *id;
  fh->header = head;
  fh->time = time;
  fh->values = values;
  return 0;
}
uint32_t FieldHolderGetById(BA_PTR session, uint32_t mode, uint32_t view, uint16_t type,
                            const VELAPI_xFHId* id, FH_STRUCT* fh) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_FieldHolderGetById(session->trh, mode, view, type, id, fh);
}

uint32_t do_FieldHolderEnum(TRH trh, uint32_t step, uint32_t mode, uint16_t type, uint16_t,
                            uint32_t maximum, uint32_t set_id, uint32_t view, BK_LIST* list,
                            uint8_t* end) {
  if (AbNullTrh(trh, "do_FieldHolderEnum: transaction handle NULL")) return API_NULL_TRANSACTION;
  uint32_t sid = 0;
  uint32_t rc = ParentStruct(type, "do_FieldHolderEnum: RecTypeToStructId", &sid);
  if (rc != 0) return rc;
  if (list == nullptr) return FH_NULL_LIST_PTR;
  bool created = false;
  // A list the caller brings is added to, so several calls can collect into one list; a null
  // handle gets a new one.
  if (*list == nullptr) {
    rc = FieldHolderListCreate(list);
    if (rc != 0) return API_LIST_CREATE;
    created = true;
  }
  // Destroys only a list made by this call. A list the caller brought stays, together with the
  // holders added to it before the failure.
  auto fail = [&](uint32_t code) {
    if (created) FieldHolderListDestroy(list);
    return code;
  };
  TR_HEADER header = {RQ_FH_ENUM, 0, 0};
  // The set id and the view are sent under the same structures in which
  // do_FieldHolderSelectByParentId and do_FieldHolderViewCreate receive theirs.
  rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &step, S_MODE, &mode, S_SET_ID, &set_id,
                        S_FH_VIEW, &view, S_COUNT, &maximum, 0);
  if (rc != 0) return fail(AbLog(rc, "do_FieldHolderEnum: PutTrRequestVarg"));
  rc = GetTrResponse(trh, &header);
  if (rc != 0) return fail(AbLog(rc, "do_FieldHolderEnum: GetTrResponse"));
  // The response is read piece by piece: result, number of holders, then for each holder its id,
  // its value count and its values, and at the end one flag. The order of the reads must stay as
  // it is.
  uint32_t result = 0, count = 0;
  rc = GetTrDataF(trh, TR_S_APICODE, &result);
  if (rc != 0) return fail(AbLog(rc, "do_FieldHolderEnum: GetTrDataF(apicode)"));
  rc = GetTrDataF(trh, S_COUNT, &count);
  if (rc != 0) {
    AbortTr(trh);
    WriteErrLog(2, rc, "do_FieldHolderEnum: GetTrDataF(num_fh)");
    // The transport code goes to the log only; the caller gets FH_COUNT_READ.
    return fail(FH_COUNT_READ);
  }
  for (uint32_t i = 0; i < count; ++i) {
    FH_STRUCT fh;
    // Just the id and the values arrive for each holder, so header and time in the list entries
    // stay zero; do_FieldHolderGetById is the call that fills them.
    memset(&fh, 0, sizeof fh);
    uint32_t values = 0;
    rc = GetTrDataF(trh, S_FH_ID, &fh.id);
    if (rc == 0) rc = GetTrDataF(trh, S_COUNT, &values);
    if (rc != 0) {
      AbortTr(trh);
      return fail(AbLog(rc, "do_FieldHolderEnum: GetTrDataF(fh)"));
    }
    rc = FieldHolderValListCreate(&fh.values);
    if (rc != 0) {
      AbortTr(trh);
      return fail(AbLog(rc, "do_FieldHolderEnum: FieldHolderValListCreate"));
    }
    for (uint32_t k = 0; k < values && rc == 0; ++k)
      rc = ReadValue(trh, fh.values, "do_FieldHolderEnum: GetTrDataFVarg",
                     "do_FieldHolderEnum: FullStructSizeGet(StructId)",
                     "do_FieldHolderEnum: Can't add ValStruct to list");
    // The add stores the record with its values handle, so on success the list owns the value list
    // and FieldHolderListDestroy will free it.
    if (rc == 0 && BK_ListAddLast(*list, &fh.id, &fh) != 0) {
      WriteErrLog(2, API_LIST_ADD, "do_FieldHolderEnum: Can't add FHStruct to list");
      rc = API_LIST_ADD;
    }
    if (rc != 0) {
      // This holder is not in the list yet, so fail would not reach its values; they have to be
      // destroyed separately.
      FieldHolderValListDestroy(&fh.values);
      AbortTr(trh);
      return fail(rc);
    }
  }
  uint8_t flag = 1;
  // The flag stands behind the last holder and can be read only when all the values before it have
  // been taken.
  rc = GetTrDataF(trh, S_FLAG, &flag);
  if (rc != 0) {
    AbortTr(trh);
    return fail(AbLog(rc, "do_FieldHolderEnum: GetTrDataF(endEnum)"));
  }
  // The flag is handed out before result is checked, so *end is set even when the call then
  // returns a nonzero result.
  if (end != nullptr) *end = flag;
  if (result != 0) return fail(result);
  return 0;
}
uint32_t FieldHolderEnum(BA_PTR session, uint32_t step, uint32_t mode, uint16_t type,
                         uint16_t word, uint32_t maximum, uint32_t set_id, uint32_t view,
                         BK_LIST* list, uint8_t* end) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_FieldHolderEnum(session->trh, step, mode, type, word, maximum, set_id, view, list,
                            end);
}

uint32_t do_FieldHolderUpdate(TRH trh, uint32_t mode, uint16_t type, const VELAPI_xFHId* id,
                              const char* text, BK_LIST values) {
  if (AbNullTrh(trh, "do_FieldHolderUpdate: transaction handle NULL")) return API_NULL_TRANSACTION;
  uint32_t sid = 0;
  uint32_t rc = ParentStruct(type, "do_FieldHolderUpdate: RecTypeToStructId", &sid);
  if (rc != 0) return rc;
  if (id == nullptr) return FH_NULL_OUT;
  // A null text is sent as an empty one, so the field is present in the request either way.
  if (text == nullptr) text = "";
  uint32_t fixed = 0, extra = 0, count = 0;
  // The total size goes into the header, ahead of the data, so everything is measured first. These
  // fields must match those of PutTrDataFVarg below one for one; a field added to one call belongs
  // in the other too.
  rc = GetTrSizeOfDataFVarg(trh, &fixed, S_MODE, 1u, S_FH_RECTYPE, 1u, S_FH_ID, 1u, 1u, text,
                            S_COUNT, 1u, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderUpdate: GetTrSizeOfDataFVarg");
  // Also yields the number of values, which has to be known before the fixed part is sent, because
  // the count stands in front of the values.
  rc = ValuesSize(trh, values, &extra, &count, "do_FieldHolderUpdate: PackStructSizeGet");
  if (rc != 0) return rc;
  // With fixed at 40 and extra at 25 the header announces 65 bytes.
  TR_HEADER header = {RQ_FH_UPDATE, 0, fixed + extra};
  rc = PutTrRequest(trh, &header);
  if (rc != 0) return AbLog(rc, "do_FieldHolderUpdate: PutTrRequest");
  rc = PutTrDataFVarg(trh, S_MODE, &mode, S_FH_RECTYPE, &type, S_FH_ID, id, 1u, text, S_COUNT,
                      &count, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderUpdate: PutTrDataFVarg");
  // The values must follow directly on their count; a null list sends nothing here, matching the
  // count of 0.
  rc = PutValues(trh, values, "do_FieldHolderUpdate: PutTrDataF (ValStruct.Val)");
  if (rc != 0) return rc;
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderUpdate: GetTrResponseVarg");
  return result;
}
uint32_t FieldHolderUpdate(BA_PTR session, uint32_t mode, uint16_t type,
                           const VELAPI_xFHId* id, const char* text, BK_LIST values) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_FieldHolderUpdate(session->trh, mode, type, id, text, values);
}

uint32_t do_FieldHolderViewCreate(TRH trh, uint32_t mode, uint16_t, uint32_t w1, uint32_t w2,
                                  uint32_t* view, const char* names) {
  if (AbNullTrh(trh, "do_FieldHolderViewCreate: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  if (view == nullptr) return FH_NULL_VIEW_OUT;
  TR_HEADER header = {RQ_FH_VIEW_CREATE, 0, 0};
  // Both masks travel under the same structure, so their order alone tells w1 from w2. Null names
  // are sent as an empty string.
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_MASK, &w1, S_MASK, &w2, 1u,
                                 names != nullptr ? names : "", 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderViewCreate: PutTrRequestVarg");
  uint32_t result = 0, fresh = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_FH_VIEW, &fresh, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderViewCreate: GetTrResponseVarg");
  // *view keeps its old value when the request is refused.
  if (result == 0) *view = fresh;
  return result;
}
uint32_t FieldHolderViewCreate(BA_PTR session, uint32_t mode, uint16_t type, uint32_t w1,
                               uint32_t w2, uint32_t* view, const char* names) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_FieldHolderViewCreate(session->trh, mode, type, w1, w2, view, names);
}

uint32_t do_FieldHolderSelectByParentId(TRH trh, uint32_t mode, uint32_t w1, uint32_t w2,
                                        uint16_t type, const void* parent, uint16_t word,
                                        const char* search, BK_LIST values,
                                        uint32_t maximum, uint32_t, uint32_t,
                                        uint32_t* set_id, uint32_t* count, uint8_t* cut) {
  if (AbNullTrh(trh, "do_FieldHolderSelectByParentId: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  uint32_t sid = 0;
  uint32_t rc = ParentStruct(type, "do_FieldHolderSelectByParentId: RecTypeToStructId", &sid);
  if (rc != 0) return rc;
  if (parent == nullptr) return FH_NULL_PARENT;
  // The set id is the one output that must be given; count and cut may be null.
  if (set_id == nullptr) return FH_NULL_SET_OUT;
  if (search == nullptr) search = "";
  uint32_t fixed = 0, extra = 0, n = 0;
  // The parent is measured by the structure id of its record type, and the list must mirror the
  // PutTrDataFVarg call below, including both masks and both counts.
  rc = GetTrSizeOfDataFVarg(trh, &fixed, S_MODE, 1u, S_MASK, 1u, S_MASK, 1u, S_FH_RECTYPE, 1u,
                            sid, 1u, S_FH_WORD, 1u, 1u, search, S_COUNT, 1u, S_COUNT, 1u, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderSelectByParentId: GetTrSizeOfDataFVarg");
  rc = ValuesSize(trh, values, &extra, &n, "do_FieldHolderSelectByParentId: PackStructSizeGet");
  if (rc != 0) return rc;
  TR_HEADER header = {RQ_FH_SELECT, 0, fixed + extra};
  rc = PutTrRequest(trh, &header);
  if (rc != 0) return AbLog(rc, "do_FieldHolderSelectByParentId: PutTrRequest");
  // Of the two counts the first is maximum and the second the number of values. They share one
  // structure, so swapping them would go unnoticed here, and n has to stay last, right before the
  // values it counts.
  rc = PutTrDataFVarg(trh, S_MODE, &mode, S_MASK, &w1, S_MASK, &w2, S_FH_RECTYPE, &type, sid,
                      parent, S_FH_WORD, &word, 1u, search, S_COUNT, &maximum, S_COUNT, &n, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderSelectByParentId: PutTrDataFVarg");
  rc = PutValues(trh, values, "do_FieldHolderSelectByParentId: PutTrDataF (ValStruct.Val)");
  if (rc != 0) return rc;
  uint32_t result = 0, set = 0, number = 0;
  uint8_t flag = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_SET_ID, &set, S_COUNT, &number,
                         S_FLAG, &flag, 0);
  if (rc != 0) return AbLog(rc, "do_FieldHolderSelectByParentId: GetTrResponseVarg");
  // The outputs are set together and only on success, so a refused request leaves the caller's
  // variables as they were.
  if (result == 0) {
    *set_id = set;
    if (count != nullptr) *count = number;
    if (cut != nullptr) *cut = flag;
  }
  return result;
}
uint32_t FieldHolderSelectByParentId(BA_PTR session, uint32_t mode, uint32_t w1,
                                     uint32_t w2, uint16_t type, const void* parent,
                                     uint16_t word, const char* search, BK_LIST values,
                                     uint32_t maximum, uint32_t* set_id, uint32_t* count,
                                     uint8_t* cut) {
  if (session == nullptr) return API_NULL_SESSION;
  // The two zeros fill the parameters that do_FieldHolderSelectByParentId leaves unnamed; they do
  // not travel.
  return do_FieldHolderSelectByParentId(session->trh, mode, w1, w2, type, parent, word, search,
                                        values, maximum, 0, 0, set_id, count, cut);
}
