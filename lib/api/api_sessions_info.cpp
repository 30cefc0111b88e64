// The server's list of connections.
#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/api_srvinfo.h"
#include "lib/base/errlog.h"

// Reads the server's connection count and then that many records, one by one, into a new list. A
// failure while the list is being filled destroys it, but a server result other than 0 comes back
// with the list kept, so the caller has to destroy it in that case too.
uint32_t SessionsInfoGet(BA_PTR session, uint32_t mode, BK_LIST* list) {
  if (list != nullptr) *list = nullptr;
  if (session == nullptr) return API_NULL_SESSION;
  TRH trh = session->trh;
  TR_HEADER header = {RQ_SESSIONS_INFO, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "SessionsInfoGet: PutTrRequestVarg");
    return rc;
  }
  uint32_t result = 0, count = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &count, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "SessionsInfoGet: GetTrResponseVarg");
    return rc;
  }
  rc = BK_ListCreate(list, sizeof(VELAPI_SessionInfo), 0, BK_LIST_PLAIN, nullptr, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "SessionsInfoGet: BK_ListCreate");
    // The count has been read but its records have not, so the rest of the reply is given up here.
    AbortTr(trh);
    return API_LIST_CREATE;
  }
  for (uint32_t i = 0; i < count; ++i) {
    VELAPI_SessionInfo info;
    memset(&info, 0, sizeof info);
    rc = GetTrDataF(trh, 308, &info);
    if (rc != 0) {
      WriteErrLog(2, rc, "SessionsInfoGet: GetTrDataF");
      break;
    }
    rc = BK_ListAddLast(*list, &info, nullptr);
    if (rc != 0) {
      WriteErrLog(2, rc, "SessionsInfoGet: BK_ListAddLast");
      AbortTr(trh);
      rc = API_LIST_ADD;
      break;
    }
  }
  if (rc != 0) {
    BK_ListDestroy(list);
    return rc;
  }
  return result;
}
