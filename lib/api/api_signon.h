// Base open and close, sign-on, and the password scrambling of the sign-on.
//
// Calling order of a server sign-on: ConnectToService, VelVersionGet (10),
// ClientIdentifyToServer, CurrentVersionAtLeastExt ("A.02.53"), BaseOpen on
// the user's node, SchedBaseOpenForItem. Closing: BaseClose, then
// SessionDisconnect.
//
// Codes:
//   0x13203  null session
//   0x13228  local BaseOpen on a node other than the local file owner's
//   0x13660  null transaction handle (server forms)
//   0x13663  BaseClose without a transaction
//   0x1367B  no memory for the scrambled password
// and the server's result (0x13205 no such item, 0x1320A wrong password,
// 0x13228 wrong node), local store and transport codes.
#ifndef QV_LIB_API_API_SIGNON_H
#define QV_LIB_API_API_SIGNON_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_types.h"

// Sign-on flag bit 0: the password may be sent scrambled.
enum : uint32_t { SIGNON_SCRAMBLE = 1 };

// The scrambling: each password byte is XORed with the next byte of a
// stream keyed by the session id (state = (id ^ seed) * 1103515245 + 12345
// per byte, bits 16 to 23 taken); a result of 0 or of the escape byte is
// written as the escape byte and 0x01 or 0x02.
enum : uint32_t {
  PW_SCRAMBLE_SEED = 0x5A17C3E9u,
  PW_SCRAMBLE_ESCAPE = 0x1B,
  PW_ESCAPED_ZERO = 0x01,
  PW_ESCAPED_ESCAPE = 0x02,
};

// Request 256: mode word and node id; the node the server answers replaces
// *node and, on result 0, becomes the session's node. Local session: the
// node must be that of the local file's owner (0x13228 otherwise, unlogged).
uint32_t BaseOpen(BA_PTR session, uint32_t mode, uint16_t* node);
// Request 257. Local session: clears the base-open flag.
uint32_t BaseClose(BA_PTR session);

// Request 258: item id, password, flags as the mode word. With flags bit 0
// on a server of "A.02.53" or later the password goes scrambled with the
// session id of request 483; an older server gets it as given (bit 0
// cleared). On success the item's number becomes the signed-on item. The
// password and the request are never logged.
uint32_t SchedBaseOpenForItem(BA_PTR session, const VELAPI_xItemId* item,
                              const char* password, uint32_t flags);
uint32_t do_SchedBaseOpenForItem(TRH trh, uint16_t* signed_on, const VELAPI_xItemId* item,
                                 const char* password, uint32_t flags);

// Request 328: mode word; a one-byte flag back.
uint32_t VirginOnOpenGet(BA_PTR session, uint32_t mode, uint8_t* flag);

// Request 483: the server's 32-bit session id, stored (when id is given)
// whatever the result.
uint32_t SessionIdGet(BA_PTR session, uint32_t mode, uint32_t* id);
uint32_t do_SessionIdGet(TRH trh, uint32_t mode, uint32_t* id);

// A new scrambled text (freed by the caller), at most twice the password's
// length plus the terminator, without zero bytes inside. A null password
// gives a null result and 0. Codes: 0x1367B.
uint32_t PassWordEnCrypt(char** scrambled, const char* password, uint32_t session_id);

#endif
