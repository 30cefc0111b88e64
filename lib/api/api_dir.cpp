// Directory requests.
#include "lib/api/api_dir.h"

#include <cstdlib>
#include <cstring>

#include "lib/api/api_ab_trail.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/api_fholder.h"
#include "lib/api/api_frame.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"

namespace {

// An empty block still travels as a byte block (length 0).
const void* Block(const void* p) { return p != nullptr ? p : ""; }

// Clears the entry before reading, so that after a read that stops part-way the pointers not yet
// filled are null and DirectoryEntryContentsFree can be called on it. Code 5 takes two arguments,
// the block pointer and its length, where code 4 takes just the text pointer; the 0 ends the list.
uint32_t ReadEntry(TRH trh, DIR_ENTRY* e) {
  memset(e, 0, sizeof *e);
  return GetTrDataFVarg(trh, S_ITEM_ID, &e->item, 4u, &e->text1, 5u, &e->dir_id,
                        &e->dir_id_length, 4u, &e->text2, 0);
}

// The list holds bare 4-byte ids with a data size of 0, which is why the ids are added with a null
// data pointer.
uint32_t IdListCreate(BK_LIST* list) { return BK_ListCreate(list, 4, 0, BK_LIST_PLAIN, nullptr, nullptr); }

}  // namespace

// Frees what the entry points to, not the entry itself. Clearing the pointers makes a second call
// harmless, since free accepts null; item and dir_id_length keep their values.
uint32_t DirectoryEntryContentsFree(DIR_ENTRY* entry) {
  if (entry == nullptr) return 0;
  free(entry->text1);
  free(entry->dir_id);
  free(entry->text2);
  entry->text1 = nullptr;
  entry->dir_id = nullptr;
  entry->text2 = nullptr;
  return 0;
}

// The whole DIR_ENTRY is the list's id, so e receives a copy of it. Freeing through the copy
// leaves the list's own pointers stale, so the list has to be destroyed straight afterwards and
// not read again. The walk ends at the first code other than 0, which includes the end of the
// list.
uint32_t DirectoryEntryListDestroy(BK_LIST* list) {
  if (list == nullptr || *list == nullptr) return 0;
  DIR_ENTRY e;
  for (uint32_t w = BK_ListGetFirst(*list, &e, nullptr); w == 0;
       w = BK_ListGetNext(*list, &e, nullptr))
    DirectoryEntryContentsFree(&e);
  return BK_ListDestroy(list);
}

// Sends the search, then reads the reply's head and its run of entries into a new list. There are
// two counts: total is handed to the caller, while n tells how many entries follow in this reply.
// The list is made before the head is read, so a search without hits still yields an empty list,
// unlike om_do_ItemSelectByNodeId. The out-parameters are written only on success.
uint32_t om_do_DirectorySearch(TRH trh, uint32_t mode, VELAPI_xItemId item,
                               const void* credentials, uint32_t credentials_length,
                               const char* text1, uint32_t w1, const char* text2,
                               VELAPI_xItemId item2, uint32_t w2, uint32_t w3, uint32_t w4,
                               const char* text3, uint32_t* count, uint8_t* cut,
                               BK_LIST* entries) {
  if (AbNullTrh(trh, "om_do_DirectorySearch: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  // Null with length 0 is valid and means no credentials; Block then supplies a non-null pointer
  // for the empty block.
  if (credentials == nullptr && credentials_length != 0)
    return AbLog(DIR_CREDENTIALS, "credentials error");
  TR_HEADER header = {RQ_DIR_SEARCH, 0, 0};
  // The arguments are pairs of a structure code and a value, closed by 0, and their order is the
  // order on the wire. Code 3 takes a pointer and a length, code 1 a string. Null texts go out as
  // empty strings so that each position stays filled.
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_ITEM_ID, &item, 3u,
                                 Block(credentials), credentials_length, 1u,
                                 text1 != nullptr ? text1 : "", S_MASK, &w1, 1u,
                                 text2 != nullptr ? text2 : "", S_ITEM_ID, &item2, S_COUNT, &w2,
                                 S_COUNT, &w3, S_COUNT, &w4, 1u, text3 != nullptr ? text3 : "",
                                 0);
  if (rc != 0) return AbLog(rc, "om_do_DirectorySearch: PutTrRequestVarg");
  rc = GetTrResponse(trh, &header);
  if (rc != 0) return AbLog(rc, "om_do_DirectorySearch: GetTrResponse");
  BK_LIST list = nullptr;
  rc = BK_ListCreate(&list, sizeof(DIR_ENTRY), 0, BK_LIST_PLAIN, nullptr, nullptr);
  if (rc != 0) {
    // The reply has been announced but its contents are still unread, so the transaction is
    // aborted before leaving.
    AbortTr(trh);
    return AbLog(rc, "om_do_DirectorySearch: BK_ListCreate");
  }
  uint32_t result = 0, total = 0, n = 0;
  uint8_t flag = 0;
  rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, S_COUNT, &total, S_FLAG, &flag, S_COUNT, &n, 0);
  // The first failure stops the loop through rc, so a broken reply is not read further however
  // large n is.
  for (uint32_t i = 0; i < n && rc == 0; ++i) {
    DIR_ENTRY e;
    rc = ReadEntry(trh, &e);
    if (rc == 0 && BK_ListAddLast(list, &e, nullptr) != 0) rc = API_LIST_ADD;
    // A successful add passes the texts and the id block to the list; until then they belong to e.
    // If the third of three entries fails, it is freed here and the first two by
    // DirectoryEntryListDestroy below.
    if (rc != 0) DirectoryEntryContentsFree(&e);
  }
  if (rc != 0) {
    AbortTr(trh);
    DirectoryEntryListDestroy(&list);
    return AbLog(rc, "om_do_DirectorySearch: GetTrDataFVarg");
  }
  // The result code is looked at only after the announced entries have been read, so a refusal
  // leaves none of them waiting in the transaction.
  if (result != 0) {
    DirectoryEntryListDestroy(&list);
    return result;
  }
  if (count != nullptr) *count = total;
  if (cut != nullptr) *cut = flag;
  // The caller takes over the list, or it is destroyed with its entries when nobody asked for it.
  if (entries != nullptr)
    *entries = list;
  else
    DirectoryEntryListDestroy(&list);
  return 0;
}
uint32_t om_DirectorySearch(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                            const void* credentials, uint32_t credentials_length,
                            const char* text1, uint32_t w1, const char* text2,
                            VELAPI_xItemId item2, uint32_t w2, uint32_t w3, uint32_t w4,
                            const char* text3, uint32_t* count, uint8_t* cut,
                            BK_LIST* entries) {
  if (session == nullptr) return DIR_NULL_SESSION;
  return om_do_DirectorySearch(session->trh, mode, item, credentials, credentials_length, text1,
                               w1, text2, item2, w2, w3, w4, text3, count, cut, entries);
}

// Asks for a single entry. The reply carries the entry after the result code whatever that code
// is, so both are read before the result is judged.
uint32_t om_do_DirectoryEntryGetByXItemId(TRH trh, uint32_t mode, VELAPI_xItemId item,
                                          const void* credentials,
                                          uint32_t credentials_length, VELAPI_xItemId item2,
                                          const char* text, DIR_ENTRY* entry) {
  if (AbNullTrh(trh, "om_do_DirectoryEntryGetByXItemId: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  if (credentials == nullptr && credentials_length != 0)
    return AbLog(DIR_CREDENTIALS, "credentials error");
  TR_HEADER header = {RQ_DIR_ENTRY_GET, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_ITEM_ID, &item, 3u,
                                 Block(credentials), credentials_length, S_ITEM_ID, &item2, 1u,
                                 text != nullptr ? text : "", 0);
  if (rc != 0) return AbLog(rc, "om_do_DirectoryEntryGetByXItemId: PutTrRequestVarg");
  rc = GetTrResponse(trh, &header);
  if (rc != 0) return AbLog(rc, "om_do_DirectoryEntryGetByXItemId: GetTrResponse");
  uint32_t result = 0;
  rc = GetTrDataF(trh, TR_S_APICODE, &result);
  DIR_ENTRY own;
  // Without an entry from the caller the reply is read into a local one, because its bytes have to
  // be taken off the transaction all the same.
  DIR_ENTRY* e = entry != nullptr ? entry : &own;
  if (rc == 0) rc = ReadEntry(trh, e);
  if (rc != 0) {
    AbortTr(trh);
    DirectoryEntryContentsFree(e);
    return AbLog(rc, "om_do_DirectoryEntryGetByXItemId: GetTrDataFVarg");
  }
  // Frees the contents when the caller gave no entry or the server refused. In the second case the
  // caller's entry is left with null pointers, so there is nothing for it to free.
  if (entry == nullptr || result != 0) DirectoryEntryContentsFree(e);
  return result;
}
uint32_t om_DirectoryEntryGetByXItemId(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                       const void* credentials, uint32_t credentials_length,
                                       VELAPI_xItemId item2, const char* text,
                                       DIR_ENTRY* entry) {
  if (session == nullptr) return DIR_NULL_SESSION;
  return om_do_DirectoryEntryGetByXItemId(session->trh, mode, item, credentials,
                                          credentials_length, item2, text, entry);
}

// Sends two byte blocks, first the credentials and then the directory id, each with its own
// length. The reply is just a result code, so GetTrResponseVarg can fetch the response and the
// code in one call.
uint32_t om_do_xItemIdModifyForDirectoryId(TRH trh, uint32_t mode, uint32_t word,
                                           VELAPI_xItemId item, const void* credentials,
                                           uint32_t credentials_length, const void* dir_id,
                                           uint32_t dir_id_length, VELAPI_xItemId item2) {
  if (AbNullTrh(trh, "om_do_xItemIdModifyForDirectoryId: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  if (credentials == nullptr && credentials_length != 0)
    return AbLog(DIR_CREDENTIALS, "credentials error");
  // As with the credentials, null is accepted with length 0 and goes out as an empty block.
  if (dir_id == nullptr && dir_id_length != 0)
    return AbLog(DIR_NULL_DIRID, "void directory id pointer error");
  TR_HEADER header = {RQ_DIR_ID_MODIFY, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_ENUM_MODE, &word, S_ITEM_ID,
                                 &item, 3u, Block(credentials), credentials_length, 3u,
                                 Block(dir_id), dir_id_length, S_ITEM_ID, &item2, 0);
  if (rc != 0) return AbLog(rc, "om_do_xItemIdModifyForDirectoryId: PutTrRequestVarg");
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return AbLog(rc, "om_do_xItemIdModifyForDirectoryId: GetTrResponseVarg");
  return result;
}

// Sends a changed item together with its directory id and receives an id block in return. The
// block is allocated during the read, so each way out either frees it or passes it to the caller.
uint32_t om_do_ItemModifyInDirectory(TRH trh, uint32_t mode, uint32_t word,
                                     VELAPI_xItemId item, const void* credentials,
                                     uint32_t credentials_length, const VELAPI_Item* record,
                                     const void* dir_id, uint32_t dir_id_length,
                                     void** new_id, uint32_t* new_length) {
  if (AbNullTrh(trh, "om_do_ItemModifyInDirectory: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  if (credentials == nullptr && credentials_length != 0)
    return AbLog(DIR_CREDENTIALS, "credentials error");
  if (dir_id == nullptr && dir_id_length != 0)
    return AbLog(DIR_NULL_DIRID, "void directory id pointer error");
  TR_HEADER header = {RQ_DIR_ITEM_MODIFY, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_ENUM_MODE, &word, S_ITEM_ID,
                                 &item, 3u, Block(credentials), credentials_length, S_ITEM,
                                 record, 3u, Block(dir_id), dir_id_length, 0);
  if (rc != 0) return AbLog(rc, "om_do_ItemModifyInDirectory: PutTrRequestVarg");
  uint32_t result = 0, length = 0;
  void* block = nullptr;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 5u, &block, &length, 0);
  if (rc != 0) {
    // The read can fail after the block was allocated. If it failed earlier, block is still null
    // and the free does nothing.
    free(block);
    return AbLog(rc, "om_do_ItemModifyInDirectory: GetTrResponseVarg");
  }
  // On success the caller owns the block and must free it. After a refusal *new_id is left
  // untouched, so the result has to be checked before the pointer is used.
  if (result == 0 && new_id != nullptr)
    *new_id = block;
  else
    free(block);
  // Written after a refusal too, and also when the caller passed no new_id, so the length alone
  // does not show that a block was handed over.
  if (new_length != nullptr) *new_length = length;
  return result;
}
uint32_t om_ItemModifyInDirectory(BA_PTR session, uint32_t mode, uint32_t word,
                                  VELAPI_xItemId item, const void* credentials,
                                  uint32_t credentials_length, VELAPI_Item record,
                                  const void* dir_id, uint32_t dir_id_length, void** new_id,
                                  uint32_t* new_length) {
  if (session == nullptr) return DIR_NULL_SESSION;
  // The record arrived by value, so the address passed on is that of this call's own copy, which
  // lives until the server form returns.
  return om_do_ItemModifyInDirectory(session->trh, mode, word, item, credentials,
                                     credentials_length, &record, dir_id, dir_id_length, new_id,
                                     new_length);
}

// Runs a selection for one node and returns the set id, the total and the ids contained in this
// reply. om_do_ItemEnum takes a set id of the same S_SET_ID kind.
uint32_t om_do_ItemSelectByNodeId(TRH trh, uint32_t mode, uint16_t node, uint32_t w1,
                                  uint32_t w2, uint32_t w3, uint32_t* set_id, uint32_t* count,
                                  uint8_t* cut, BK_LIST* ids) {
  if (AbNullTrh(trh, "om_do_ItemSelectByNodeId: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  TR_HEADER header = {RQ_DIR_ITEM_SELECT, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_NODE_ID, &node, S_MASK, &w1,
                                 S_MASK, &w2, S_COUNT, &w3, 0);
  if (rc != 0) return AbLog(rc, "om_do_ItemSelectByNodeId: PutTrRequestVarg");
  rc = GetTrResponse(trh, &header);
  if (rc != 0) return AbLog(rc, "om_do_ItemSelectByNodeId: GetTrResponse");
  uint32_t result = 0, set = 0, total = 0, n = 0;
  uint8_t flag = 0;
  rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, S_SET_ID, &set, S_COUNT, &total, S_FLAG, &flag,
                      S_COUNT, &n, 0);
  BK_LIST list = nullptr;
  // With n at 0 no list is made and *ids is not written, so a caller should set it to null
  // beforehand to recognise an empty answer.
  if (rc == 0 && n != 0 && (rc = IdListCreate(&list)) != 0) {
    AbortTr(trh);
    return AbLog(rc, "om_do_ItemSelectByNodeId: BK_ListCreate");
  }
  for (uint32_t i = 0; i < n && rc == 0; ++i) {
    VELAPI_xItemId id = {0, 0};
    rc = GetTrDataF(trh, S_ITEM_ID, &id);
    if (rc == 0 && BK_ListAddLast(list, &id, nullptr) != 0) rc = API_LIST_ADD;
  }
  // Catches a failure of the head as well as of an id. The list may not exist yet, hence the test
  // before it is destroyed.
  if (rc != 0) {
    AbortTr(trh);
    if (list != nullptr) BK_ListDestroy(&list);
    return AbLog(rc, "om_do_ItemSelectByNodeId: GetTrDataF");
  }
  if (result != 0) {
    if (list != nullptr) BK_ListDestroy(&list);
    return result;
  }
  if (set_id != nullptr) *set_id = set;
  if (count != nullptr) *count = total;
  if (cut != nullptr) *cut = flag;
  if (list != nullptr) {
    if (ids != nullptr)
      *ids = list;
    else
      BK_ListDestroy(&list);
  }
  return 0;
}
uint32_t om_ItemSelectByNodeId(BA_PTR session, uint32_t mode, uint16_t node, uint32_t w1,
                               uint32_t w2, uint32_t w3, uint32_t* set_id, uint32_t* count,
                               uint8_t* cut, BK_LIST* ids) {
  if (session == nullptr) return DIR_NULL_SESSION;
  return om_do_ItemSelectByNodeId(session->trh, mode, node, w1, w2, w3, set_id, count, cut, ids);
}

// Fetches up to two runs from a set: full items, then bare ids. Both counts come before both runs,
// so the lists are made first and then filled in that order. Neither list reaches the caller
// unless the whole reply was read and the result is 0.
uint32_t om_do_ItemEnum(TRH trh, uint32_t step, uint32_t mode, uint32_t set_id,
                        uint32_t maximum, BK_LIST* items, BK_LIST* ids, uint8_t* end) {
  if (AbNullTrh(trh, "om_do_ItemEnum: transaction handle NULL")) return API_NULL_TRANSACTION;
  TR_HEADER header = {RQ_DIR_ITEM_ENUM, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &step, S_MODE, &mode, S_SET_ID,
                                 &set_id, S_COUNT, &maximum, 0);
  if (rc != 0) return AbLog(rc, "om_do_ItemEnum: PutTrRequestVarg");
  rc = GetTrResponse(trh, &header);
  if (rc != 0) return AbLog(rc, "om_do_ItemEnum: GetTrResponse");
  uint32_t result = 0, n1 = 0, n2 = 0;
  uint8_t flag = 1;
  rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, S_FLAG, &flag, S_COUNT, &n1, S_COUNT, &n2, 0);
  BK_LIST item_list = nullptr, id_list = nullptr;
  if (rc == 0 && n1 != 0) rc = ItemListCreate(&item_list);
  if (rc == 0 && n2 != 0) rc = IdListCreate(&id_list);
  // One zeroed heap record serves as the buffer for the items. If it cannot be allocated, rc takes
  // the error, both loops are skipped and the common error exit aborts the transaction.
  VELAPI_Item* record = static_cast<VELAPI_Item*>(calloc(1, sizeof(VELAPI_Item)));
  if (record == nullptr) rc = ABE_NO_MEMORY;
  for (uint32_t i = 0; i < n1 && rc == 0; ++i) {
    rc = GetTrDataF(trh, S_ITEM, record);
    // The item's ItemKey becomes the list id and the whole record its data.
    if (rc == 0 && BK_ListAddLast(item_list, &record->ItemKey, record) != 0) rc = API_LIST_ADD;
  }
  free(record);
  for (uint32_t i = 0; i < n2 && rc == 0; ++i) {
    VELAPI_xItemId id = {0, 0};
    rc = GetTrDataF(trh, S_ITEM_ID, &id);
    if (rc == 0 && BK_ListAddLast(id_list, &id, nullptr) != 0) rc = API_LIST_ADD;
  }
  // Both kinds of failure share the clean-up. Only a transport or list error aborts the
  // transaction, since after a plain refusal the reply has already been read to its end. With rc
  // at 0 the server's result is returned.
  if (rc != 0 || result != 0) {
    if (rc != 0) {
      AbortTr(trh);
      WriteErrLog(2, rc, "om_do_ItemEnum: GetTrDataF");
    }
    if (item_list != nullptr) BK_ListDestroy(&item_list);
    if (id_list != nullptr) BK_ListDestroy(&id_list);
    return rc != 0 ? rc : result;
  }
  // Reached only with a complete reply and a result of 0, so after an error *end keeps the value
  // the caller gave it.
  if (end != nullptr) *end = flag;
  if (item_list != nullptr) {
    if (items != nullptr)
      *items = item_list;
    else
      BK_ListDestroy(&item_list);
  }
  if (id_list != nullptr) {
    if (ids != nullptr)
      *ids = id_list;
    else
      BK_ListDestroy(&id_list);
  }
  return 0;
}
uint32_t om_ItemEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                     uint32_t maximum, BK_LIST* items, BK_LIST* ids, uint8_t* end) {
  if (session == nullptr) return DIR_NULL_SESSION;
  return om_do_ItemEnum(session->trh, step, mode, set_id, maximum, items, ids, end);
}

uint32_t om_do_ItemUpdateById(TRH trh, uint32_t mode, const VELAPI_Item* record) {
  if (AbNullTrh(trh, "om_do_ItemUpdateById: transaction handle NULL")) return API_NULL_TRANSACTION;
  TR_HEADER header = {RQ_DIR_ITEM_UPDATE, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_ITEM, record, 0);
  if (rc != 0) return AbLog(rc, "om_do_ItemUpdateById: PutTrRequestVarg");
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return AbLog(rc, "om_do_ItemUpdateById: GetTrResponseVarg");
  return result;
}
uint32_t om_ItemUpdateById(BA_PTR session, uint32_t mode, VELAPI_Item record) {
  if (session == nullptr) return DIR_NULL_SESSION;
  return om_do_ItemUpdateById(session->trh, mode, &record);
}

// Looks up the item for a user id directly on the session's transaction, without a separate server
// form. A null user id is sent as an empty string.
uint32_t xItemIdGetByUserId(BA_PTR session, uint32_t mode, const char* user_id,
                            VELAPI_xItemId* item) {
  if (session == nullptr) return DIR_NULL_SESSION;
  // Tested before the transaction handle, because a local session has a null handle and would
  // otherwise get API_NULL_TRANSACTION and a log entry instead of API_UNSUPPORTED.
  if (ApiIsLocal(session)) return API_UNSUPPORTED;
  if (AbNullTrh(session->trh, "xItemIdGetByUserId: transaction handle NULL"))
    return API_NULL_TRANSACTION;
  TR_HEADER header = {RQ_DIR_USER_ID, 0, 0};
  uint32_t rc = PutTrRequestVarg(session->trh, &header, S_MODE, &mode, 1u,
                                 user_id != nullptr ? user_id : "", 0);
  if (rc != 0) return AbLog(rc, "xItemIdGetByUserId: PutTrRequestVarg");
  uint32_t result = 0;
  VELAPI_xItemId id = {0, 0};
  rc = GetTrResponseVarg(session->trh, &header, TR_S_APICODE, &result, S_ITEM_ID, &id, 0);
  if (rc != 0) return AbLog(rc, "xItemIdGetByUserId: GetTrResponseVarg");
  // *item changes only on success, so a refused lookup cannot overwrite an id the caller already
  // holds.
  if (result == 0 && item != nullptr) *item = id;
  return result;
}
