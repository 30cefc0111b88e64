// Requests of the synchronisation-key table.
#include <cstdio>
#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_synckey.h"
#include "lib/base/errlog.h"

namespace {

// A key as the 33-byte field of structure 312.
void KeyField(VELAPI_SyncKey* field, const char* key) {
  // The whole field is cleared first, so a null key goes out as zero bytes and no stack contents
  // follow a short key into the request.
  memset(field, 0, sizeof *field);
  // At most 32 characters are copied, so the last byte stays zero from the memset; a key of 40
  // characters is cut to its first 32.
  if (key != nullptr) strncpy(field->key, key, SYNC_KEY_SIZE - 1);
}

// Second half of the requests that are answered by a result code alone. The caller passes the put
// call itself as rc, so the request has already gone out when this body starts. The return value
// holds transport codes only; the server's own code comes back through result.
uint32_t Finish(TRH trh, const char* put_step, uint32_t rc, const char* get_step,
                TR_HEADER* header, uint32_t* result) {
  // After a failed put there is no reply to wait for, and result keeps the value the caller gave
  // it.
  if (rc != 0) {
    WriteErrLog(2, rc, put_step);
    return rc;
  }
  // The argument list is made of pairs of structure code and pointer and ends with a 0; this reply
  // has the single pair for the result code.
  rc = GetTrResponseVarg(trh, header, TR_S_APICODE, result, 0);
  if (rc != 0) WriteErrLog(2, rc, get_step);
  return rc;
}

}  // namespace

// Sends mode, key and value in that order and leaves the whole reply to ItemReplyRead, whose
// return value becomes the result of the call.
uint32_t SynchronizeItemGet(BA_PTR session, uint32_t mode, const char* key, VELAPI_Item* item,
                            uint32_t value) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_SyncKey field;
  KeyField(&field, key);
  TR_HEADER header = {RQ_SYNC_ITEM_GET, 0, 0};
  uint32_t rc = PutTrRequestVarg(session->trh, &header, S_MODE, &mode, S_SYNC_KEY, &field,
                                 TR_S_BINLEN, &value, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "SynchronizeItemGet: PutTrRequesVarg(...)");
    return rc;
  }
  return ItemReplyRead(session->trh, &header, item,
                       "SynchronizeItemGet: GetTrResponseVarg(...)");
}

// Asks for the key of an item id. A transport failure returns before key is touched.
uint32_t SyncKeyForxItemIdGet(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item_id,
                              char* key) {
  if (session == nullptr) return API_NULL_SESSION;
  TR_HEADER header = {RQ_SYNC_KEY_GET, 0, 0};
  uint32_t rc = PutTrRequestVarg(session->trh, &header, S_MODE, &mode, S_ITEM_ID, item_id, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "SyncKeyForxItemIdGet: PutTrRequesVarg(...)");
    return rc;
  }
  uint32_t result = 0;
  VELAPI_SyncKey field;
  // The field is copied out below whatever the result code is, so it must hold defined bytes
  // before the reply is read.
  memset(&field, 0, sizeof field);
  // Result code and key are read by one call; the order of the pairs must follow the order of the
  // fields in the reply.
  rc = GetTrResponseVarg(session->trh, &header, TR_S_APICODE, &result, S_SYNC_KEY, &field, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "SynchKeyforItemGet: GetTrResponseVarg(...)");
    return rc;
  }
  // The copy does not depend on the server's result, so the caller must check the return value
  // before using the key. The buffer needs room for 33 bytes: 32 from the memcpy and the
  // terminator.
  if (key != nullptr) {
    // The field need not hold a terminator; the caller's key always does.
    memcpy(key, field.key, SYNC_KEY_SIZE - 1);
    key[SYNC_KEY_SIZE - 1] = '\0';
  }
  return result;
}

// The reverse lookup of SyncKeyForxItemIdGet: the key goes out through KeyField and the item id
// comes back.
uint32_t XItemIdForSynchKeyGet(BA_PTR session, uint32_t mode, const char* key,
                               VELAPI_xItemId* item_id) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_SyncKey field;
  KeyField(&field, key);
  TR_HEADER header = {RQ_SYNC_ITEM_ID_GET, 0, 0};
  uint32_t rc =
      PutTrRequestVarg(session->trh, &header, S_MODE, &mode, S_SYNC_KEY, &field, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_XItemIdForSynchKeyGet: PutTrRequesVarg(...)");
    return rc;
  }
  uint32_t result = 0;
  VELAPI_xItemId id = {0, 0};
  rc = GetTrResponseVarg(session->trh, &header, TR_S_APICODE, &result, S_ITEM_ID, &id, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_XItemIdForSynchKeyGet: GetTrResponseVarg(...)");
    return rc;
  }
  // A transport failure has returned by now and left item_id alone. With a non-zero server result
  // it is still written, from an id that started as zero.
  if (item_id != nullptr) *item_id = id;
  return result;
}

uint32_t SynchronizeItemAdd(BA_PTR session, uint32_t mode, const char* key, uint32_t value) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_SyncKey field;
  KeyField(&field, key);
  TR_HEADER header = {RQ_SYNC_ITEM_ADD, 0, 0};
  uint32_t result = 0;
  // The put is evaluated as an argument, before Finish runs, so header and field are complete at
  // that point and header can then serve the response.
  uint32_t rc = Finish(session->trh, "SynchronizeItemAdd: PutTrRequesVarg(...)",
                       PutTrRequestVarg(session->trh, &header, S_MODE, &mode, S_SYNC_KEY,
                                        &field, TR_S_BINLEN, &value, 0),
                       "SynchronizeItemAdd: GetTrResponseVarg(...)", &header, &result);
  // A transport code takes precedence; result means something only when the exchange itself
  // succeeded.
  return rc != 0 ? rc : result;
}

// Same course as SynchronizeItemAdd, with the item record placed between the key and the value.
// The item pointer is handed to the transport unchecked, so the caller must supply a record.
uint32_t SynchronizeItemMod(BA_PTR session, uint32_t mode, const char* key,
                            const VELAPI_Item* item, uint32_t value) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_SyncKey field;
  KeyField(&field, key);
  TR_HEADER header = {RQ_SYNC_ITEM_MOD, 0, 0};
  uint32_t result = 0;
  uint32_t rc = Finish(session->trh, "SynchronizeItemMod: PutTrRequesVarg(...)",
                       PutTrRequestVarg(session->trh, &header, S_MODE, &mode, S_SYNC_KEY,
                                        &field, S_ITEM, item, TR_S_BINLEN, &value, 0),
                       "SynchronizeItemMod: GetTrResponseVarg(...)", &header, &result);
  return rc != 0 ? rc : result;
}

// Sends the same fields as SynchronizeItemAdd; only the request code tells the server to delete.
uint32_t SynchronizeItemDel(BA_PTR session, uint32_t mode, const char* key, uint32_t value) {
  if (session == nullptr) return API_NULL_SESSION;
  VELAPI_SyncKey field;
  KeyField(&field, key);
  TR_HEADER header = {RQ_SYNC_ITEM_DEL, 0, 0};
  uint32_t result = 0;
  uint32_t rc = Finish(session->trh, "SynchronizeItemDel: PutTrRequesVarg(...)",
                       PutTrRequestVarg(session->trh, &header, S_MODE, &mode, S_SYNC_KEY,
                                        &field, TR_S_BINLEN, &value, 0),
                       "SynchronizeItemDel: GetTrResponseVarg(...)", &header, &result);
  return rc != 0 ? rc : result;
}

namespace {
// Shared body of the three requests that change the key of an item id. A null key selects the
// short form of the request, without a key field, so callers that need the field must pass a
// non-null pointer.
uint32_t KeyForItem(BA_PTR session, uint32_t code, const char* name, uint32_t mode,
                    const VELAPI_xItemId* item_id, const char* key) {
  if (session == nullptr) return API_NULL_SESSION;
  // The longest step text made here has 45 characters, 21 for a name such as SynchKeyForxItemIdAdd
  // and 24 for the suffix; a longer name would be cut by snprintf, not overrun the array.
  char put_step[64], get_step[64];
  snprintf(put_step, sizeof put_step, "%s: PutTrRequesVarg(...)", name);
  snprintf(get_step, sizeof get_step, "%s: GetTrResponseVarg(...)", name);
  TR_HEADER header = {code, 0, 0};
  uint32_t result = 0, rc;
  if (key != nullptr) {
    // The field lives only inside this block, which is enough because the put call that reads it
    // is in the same block.
    VELAPI_SyncKey field;
    KeyField(&field, key);
    rc = PutTrRequestVarg(session->trh, &header, S_MODE, &mode, S_ITEM_ID, item_id,
                          S_SYNC_KEY, &field, 0);
  } else {
    rc = PutTrRequestVarg(session->trh, &header, S_MODE, &mode, S_ITEM_ID, item_id, 0);
  }
  rc = Finish(session->trh, put_step, rc, get_step, &header, &result);
  return rc != 0 ? rc : result;
}
}  // namespace

uint32_t SynchKeyForxItemIdAdd(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item_id,
                               const char* key) {
  if (session == nullptr) return API_NULL_SESSION;
  // A null key is replaced before the call, because KeyForItem would take null as the sign to
  // leave the key field out, which is the form of the delete request.
  return KeyForItem(session, RQ_SYNC_KEY_ADD, "SynchKeyForxItemIdAdd", mode, item_id,
                    key != nullptr ? key : "");
}
uint32_t SynchKeyForxItemIdMod(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item_id,
                               const char* key) {
  if (session == nullptr) return API_NULL_SESSION;
  return KeyForItem(session, RQ_SYNC_KEY_MOD, "SynchKeyForxItemIdMod", mode, item_id,
                    key != nullptr ? key : "");
}
uint32_t SynchKeyForxItemIdDel(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item_id) {
  if (session == nullptr) return API_NULL_SESSION;
  // The null key makes KeyForItem send just the mode and the item id.
  return KeyForItem(session, RQ_SYNC_KEY_DEL, "SynchKeyForxItemIdDel", mode, item_id, nullptr);
}
