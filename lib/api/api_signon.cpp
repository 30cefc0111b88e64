// Base open, base close and sign-on.
#include "lib/api/api_signon.h"

#include <cstdlib>
#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/api_version.h"
#include "lib/api/lst_twins.h"
#include "lib/base/errlog.h"

// Opens and closes a base and signs an item on, by request and reply over the session's
// transaction or, for a local session, against the local store. What succeeds is remembered in the
// session: base_open (local sessions only), node_id and item_number. A server sign-on may first
// ask for the server's version and then for the session id that keys the password scrambling; both
// exchanges are finished before the sign-on request is started.
uint32_t BaseOpen(BA_PTR session, uint32_t mode, uint16_t* node) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    ApiStoreLock lock(session, false);
    if (lock.rc() != 0) return lock.rc();
    VELAPI_xItemId owner = {0, 0};
    uint32_t rc = LST_OwnerGet(session, &owner, nullptr, 0);
    if (rc != 0) {
      WriteErrLog(2, rc, "BaseOpen: LST_OwnerGet");
      return rc;
    }
    // Compared before the session is touched: with an owner on node 5 and *node 7, base_open and
    // node_id stay as they were.
    if (*node != owner.node) return API_WRONG_NODE;
    session->base_open = 1;
    session->node_id = *node;
    return 0;
  }
  TRH trh = session->trh;
  if (trh == nullptr) {
    WriteErrLog(2, API_NULL_TRANSACTION, "BaseOpen: transaction handle NULL");
    return API_NULL_TRANSACTION;
  }
  TR_HEADER header = {RQ_BASE_OPEN, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_NODE_ID, node, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "BaseOpen: PutTrRequestVarg");
    return rc;
  }
  uint32_t result = 0;
  // The reply lands in a local, so a transport failure leaves *node as the caller gave it.
  uint16_t answer = *node;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_NODE_ID, &answer, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "BaseOpen: GetTrResponseVarg");
    return rc;
  }
  *node = answer;
  // *node has already been replaced whatever the result; the session follows only on success.
  if (result == 0) session->node_id = answer;
  return result;
}

uint32_t BaseClose(BA_PTR session) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    // Only the flag is cleared; node_id keeps the value the open gave it.
    session->base_open = 0;
    return 0;
  }
  TRH trh = session->trh;
  if (trh == nullptr) return API_NOT_LOCAL_FORM;
  TR_HEADER header = {RQ_BASE_CLOSE, 0, 0};
  uint32_t rc = PutTrRequest(trh, &header);
  if (rc != 0) {
    WriteErrLog(2, rc, "BaseClose: PutTrRequest");
    return rc;
  }
  rc = GetTrResponse(trh, &header);
  if (rc != 0) {
    WriteErrLog(2, rc, "BaseClose: GetTrResponse");
    return rc;
  }
  uint32_t result = 0;
  rc = GetTrDataF(trh, TR_S_APICODE, &result);
  if (rc != 0) {
    WriteErrLog(2, rc, "BaseClose: GetTrDataF");
    return rc;
  }
  return result;
}

// Works on a bare transaction handle, so that do_SchedBaseOpenForItem can use it without a
// session.
uint32_t do_SessionIdGet(TRH trh, uint32_t mode, uint32_t* id) {
  if (trh == nullptr) {
    WriteErrLog(2, API_NULL_TRANSACTION, "do_SessionIdGet: transaction handle NULL");
    return API_NULL_TRANSACTION;
  }
  TR_HEADER header = {RQ_SESSION_ID, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_SessionIdGet: PutTrRequestVarg");
    return rc;
  }
  uint32_t result = 0, answer = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &answer, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_SessionIdGet: GetTrResponseVarg");
    return rc;
  }
  if (id != nullptr) *id = answer;
  return result;
}

uint32_t SessionIdGet(BA_PTR session, uint32_t mode, uint32_t* id) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_SessionIdGet(session->trh, mode, id);
}

uint32_t do_SchedBaseOpenForItem(TRH trh, uint16_t* signed_on, const VELAPI_xItemId* item,
                                 const char* password, uint32_t flags) {
  if (trh == nullptr) {
    WriteErrLog(2, API_NULL_TRANSACTION, "do_SchedBaseOpenForItem: transaction handle NULL");
    return API_NULL_TRANSACTION;
  }
  // Stays null unless the password is really scrambled, which makes it the test for the cleanup
  // below.
  char* scrambled = nullptr;
  if (flags & SIGNON_SCRAMBLE) {
    uint32_t rc = do_CurrentVersionAtLeastExt(trh, 0, PRODUCT_SERVER, MIN_EXTENDED_VERSION);
    if (rc == API_VERSION_OLDER) {
      // The flags travel as the mode word, so the bit has to agree with the form in which the
      // password is sent: flags 3 become 2.
      flags &= ~static_cast<uint32_t>(SIGNON_SCRAMBLE);
    } else if (rc != 0) {
      WriteErrLog(2, rc, "do_SchedBaseOpenForItem: do_CurrentVersionAtLeastExt");
      return rc;
    } else {
      uint32_t id = 0;
      // The id is the key of the scrambling, so a non-zero server result stops the sign-on here
      // just as a transport failure does.
      rc = do_SessionIdGet(trh, 0, &id);
      if (rc != 0) {
        WriteErrLog(2, rc, "do_SchedBaseOpenForItem: do_SessionIdGet");
        return rc;
      }
      rc = PassWordEnCrypt(&scrambled, password, id);
      if (rc != 0) {
        WriteErrLog(2, rc, "do_SchedBaseOpenForItem: PassWordEnCrypt");
        return rc;
      }
    }
  }
  const char* sent = (flags & SIGNON_SCRAMBLE) ? scrambled : password;
  TR_HEADER header = {RQ_SIGN_ON, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_ITEM_ID, item, 1, sent, S_MODE, &flags, 0);
  // Wiped and freed ahead of the rc check, so a failed request releases it as well. After this
  // block sent may point to freed memory and must not be used.
  if (scrambled != nullptr) {
    memset(scrambled, 0, strlen(scrambled));
    free(scrambled);
  }
  if (rc != 0) {
    WriteErrLog(2, rc, "SchedBaseOpenForItem: PutTrRequestVarg");
    return rc;
  }
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "SchedBaseOpenForItem: GetTrResponseVarg");
    return rc;
  }
  // Through signed_on this reaches the item_number of the caller's session; a refused sign-on
  // leaves the earlier item in place.
  if (result == 0 && signed_on != nullptr) *signed_on = item->number;
  return result;
}

uint32_t SchedBaseOpenForItem(BA_PTR session, const VELAPI_xItemId* item,
                              const char* password, uint32_t flags) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    ApiStoreLock lock(session, false);
    if (lock.rc() != 0) return lock.rc();
    uint32_t rc = LST_SchedBaseOpenForItem(session, item, password);
    // The local form sets the node along with the item. The server form sets the item only, as its
    // node_id comes from BaseOpen.
    if (rc == 0) {
      session->item_number = item->number;
      session->node_id = item->node;
    }
    return rc;
  }
  return do_SchedBaseOpenForItem(session->trh, &session->item_number, item, password, flags);
}

uint32_t VirginOnOpenGet(BA_PTR session, uint32_t mode, uint8_t* flag) {
  if (session == nullptr) return API_NULL_SESSION;
  TRH trh = session->trh;
  TR_HEADER header = {RQ_VIRGIN_ON_OPEN, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "VirginOnOpenGet: PutTrRequestVarg");
    return rc;
  }
  uint32_t result = 0;
  uint8_t answer = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BYTE, &answer, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "VirginOnOpenGet: GetTrResponseVarg");
    return rc;
  }
  // Stored even when the result is not 0; a transport failure leaves *flag untouched.
  if (flag != nullptr) *flag = answer;
  return result;
}
