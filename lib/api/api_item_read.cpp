// Item record reads.
#include "lib/api/api_item_read.h"

#include <cstring>

#include "lib/api/api_abook_codes.h"
#include "lib/api/api_frame.h"
#include "lib/base/errlog.h"

// Fetches one item record by its id through two requests: 261, whose reply is read piece by piece,
// and 499, whose reply is taken in one call. The session functions check the session and hand its
// transaction to the do_ functions, which build and send the request; ItemReplyRead then decodes
// the answer to 499. Transport failures are logged and returned, while a nonzero server result is
// passed back without a log entry.
uint32_t do_ItemGetById(TRH trh, const VELAPI_xItemId* item_id, VELAPI_Item* item) {
  if (trh == nullptr) {
    WriteErrLog(2, API_NULL_TRANSACTION, "do_ItemGetById: transaction handle NULL");
    return API_NULL_TRANSACTION;
  }
  TR_HEADER header = {261, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ITEM_ID, item_id, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_ItemGetById: PutTrRequestVarg");
    return rc;
  }
  rc = GetTrResponse(trh, &header);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_ItemGetById: GetTrResponse");
    return rc;
  }
  uint32_t result = 0;
  rc = GetTrDataF(trh, TR_S_APICODE, &result);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_ItemGetById: GetTrDataF(apicode)");
    return rc;
  }
  // No record follows a nonzero result, so reading must stop here.
  if (result != 0) return result;
  // Decodes straight into the caller's record, so a wrong id found below leaves it already
  // overwritten; its contents count only when 0 is returned.
  rc = GetTrDataF(trh, S_ITEM, item);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_ItemGetById: GetTrDataF(item)");
    return rc;
  }
  if (item->ItemKey.number != item_id->number || item->ItemKey.node != item_id->node) {
    WriteErrLog(2, API_ITEM_OTHER_ID, "do_ItemGetById: wrong item id");
    return API_ITEM_OTHER_ID;
  }
  return 0;
}

uint32_t ItemGetById(BA_PTR session, const VELAPI_xItemId* item_id, VELAPI_Item* item) {
  if (session == nullptr) return API_NULL_SESSION;
  // Must branch before session->trh is used, because a local session has no transaction.
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] { return LST_ItemGetById(session, item_id, item); });
  return do_ItemGetById(session->trh, item_id, item);
}

uint32_t om_do_ItemGetById(TRH trh, uint32_t mode, VELAPI_xItemId item_id, VELAPI_Item* item) {
  if (trh == nullptr) {
    WriteErrLog(2, API_NULL_TRANSACTION, "om_do_ItemGetById: transaction handle NULL");
    return API_NULL_TRANSACTION;
  }
  TR_HEADER header = {499, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_ITEM_ID, &item_id, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "om_do_ItemGetById: PutTrRequestVarg");
    return rc;
  }
  return ItemReplyRead(trh, &header, item, "om_do_ItemGetById: GetTrResponseVarg");
}

uint32_t om_ItemGetById(BA_PTR session, uint32_t mode, VELAPI_xItemId item_id,
                        VELAPI_Item* item) {
  if (session == nullptr) return DIR_NULL_SESSION;
  // A local session has no transaction: the server form refuses it.
  return om_do_ItemGetById(session->trh, mode, item_id, item);
}

uint32_t ItemReplyRead(TRH trh, TR_HEADER* header, VELAPI_Item* item, const char* step) {
  uint32_t result = 0;
  // Request 499 brings a record even with a nonzero result, so it is received here first and the
  // caller's item stays untouched on failure.
  VELAPI_Item record;
  memset(&record, 0, sizeof record);
  uint32_t rc = GetTrResponseVarg(trh, header, TR_S_APICODE, &result, S_ITEM, &record, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, step);
    return rc;
  }
  if (result == 0 && item != nullptr) *item = record;
  return result;
}
