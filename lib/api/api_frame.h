// The request frame shared by the client-API calls, and the freeing of a
// server result set.
//
// A public call takes the session first. A local session (local flag set)
// is handed to the local store's twin of the call (LST_ and the call's
// name); a call without a twin refuses it with 0x13663. Otherwise the
// server form (do_ and the call's name) sends one request on the session's
// transaction handle and reads one response, whose first value is the
// server's result code; that code is returned. Transport failures are
// logged as "<function>: <step>" and their code returned.
//
// A call that needs a session checks for a null one first and answers
// 0x13203 (the directory, address-book copy and item-password calls keep
// their own 0x1361F); the calls that need none (item names and templates,
// the id tests, the record helpers) take a null one.
//
// Codes of the frame:
//   0x13203  null session
//   0x13602  a record could not be added to the caller's list
//   0x13606  the caller's list could not be created
//   0x13660  null transaction handle in a server form ("<function>:
//            transaction handle NULL")
//   0x13663  call not available on a local session
#ifndef QV_LIB_API_API_FRAME_H
#define QV_LIB_API_API_FRAME_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/lst_twins.h"

// Application structure ids of the values the session calls carry.
enum : uint32_t {
  S_ITEM = 256,
  S_ITEM_ID = 258,
  S_MODE = 259,
  S_ENUM_MODE = 262,
  S_NODE_ID = 263,
  S_SET_ID = 264,
  S_REQUEST_ID = 267,
  S_TIME = 273,
  S_SYNC_KEY = 312,
};

// Request codes of the session and server-information calls.
enum : uint32_t {
  RQ_BASE_OPEN = 256,
  RQ_BASE_CLOSE = 257,
  RQ_SIGN_ON = 258,
  RQ_SET_DELETE = 272,
  RQ_HOST_NAME = 324,
  RQ_ECHO = 325,
  RQ_VERSION = 326,
  RQ_VIRGIN_ON_OPEN = 328,
  RQ_PROFILE_BASIC = 329,
  RQ_PROFILE_STR = 330,
  RQ_PROFILE_SECTION = 331,
  RQ_PROFILE_SECTIONS = 332,
  RQ_SESSIONS_INFO = 333,
  RQ_TZ_RULES = 379,
  RQ_SYNC_KEY_GET = 385,
  RQ_SYNC_KEY_ADD = 386,
  RQ_SYNC_KEY_MOD = 387,
  RQ_SYNC_KEY_DEL = 388,
  RQ_SYNC_ITEM_ID_GET = 389,
  RQ_SYNC_ITEM_GET = 390,
  RQ_SYNC_ITEM_ADD = 391,
  RQ_SYNC_ITEM_MOD = 392,
  RQ_SYNC_ITEM_DEL = 393,
  RQ_TZ_FOR_ITEM = 395,
  RQ_MAIL_POST = 398,
  RQ_MAIL_GET = 399,
  RQ_CLIENT_IDENTIFY = 472,
  RQ_TZ_FOR_ITEM_EXT = 481,
  RQ_SESSION_ID = 483,
  RQ_TZ_TABLE = 484,
};

// 1 when the session is a local one (the record's local flag).
inline bool ApiIsLocal(BA_PTR session) { return session != nullptr && session->local != 0; }

// The store's lock held over one operation of a local session: shared for
// a read, exclusive for a write (LST_StoreLock). A lock that cannot be taken
// fails the operation with its code.
class ApiStoreLock {
 public:
  ApiStoreLock(BA_PTR session, bool exclusive)
      : session_(session), rc_(LST_StoreLock(session, exclusive ? 1 : 0)) {}
  ~ApiStoreLock() {
    if (rc_ == 0) LST_StoreUnlock(session_);
  }
  ApiStoreLock(const ApiStoreLock&) = delete;
  ApiStoreLock& operator=(const ApiStoreLock&) = delete;
  uint32_t rc() const { return rc_; }

 private:
  BA_PTR session_;
  uint32_t rc_;
};

// Runs a local store operation under the store's lock.
template <typename Call>
uint32_t ApiLocked(BA_PTR session, bool exclusive, Call call) {
  ApiStoreLock lock(session, exclusive);
  return lock.rc() != 0 ? lock.rc() : call();
}

// Frees a result set (request 272: mode word and set id). Local twin
// LST_SetDeleteById. Codes: 0x13203 null session, 0x13660, transport codes,
// the server's result.
uint32_t SetDeleteById(BA_PTR session, uint32_t mode, uint32_t set_id);
uint32_t do_SetDeleteById(TRH trh, uint32_t mode, uint32_t set_id);

#endif
