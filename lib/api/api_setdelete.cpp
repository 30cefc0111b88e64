// Freeing a server result set.
#include "lib/api/api_frame.h"
#include "lib/api/lst_twins.h"
#include "lib/base/errlog.h"

// Sends a set id to the server for deletion and returns either a transport code, which is logged,
// or the server's own result, which is not; the session form below goes to the local store instead
// when the session is local.
uint32_t do_SetDeleteById(TRH trh, uint32_t mode, uint32_t set_id) {
  if (trh == nullptr) {
    WriteErrLog(2, API_NULL_TRANSACTION, "do_SetDeleteById: transaction handle NULL");
    return API_NULL_TRANSACTION;
  }
  TR_HEADER header = {RQ_SET_DELETE, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_SET_ID, &set_id, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_SetDeleteById: PutTrRequestVarg");
    return rc;
  }
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_SetDeleteById: GetTrResponseVarg");
    return rc;
  }
  return result;
}

uint32_t SetDeleteById(BA_PTR session, uint32_t mode, uint32_t set_id) {
  if (session == nullptr) return API_NULL_SESSION;
  // Decided before session->trh is used, so a local session never meets the null-handle check.
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] { return LST_SetDeleteById(session, mode, set_id); });
  return do_SetDeleteById(session->trh, mode, set_id);
}
