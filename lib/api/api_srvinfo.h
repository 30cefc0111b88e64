// The server's host name, the echo test and the client's identification.
//
// Codes: 0x13203 null session, 0x13640 echo of another size, 0x13660,
// 0x13663 no local form, transport codes and the server's result.
#ifndef QV_LIB_API_API_SRVINFO_H
#define QV_LIB_API_API_SRVINFO_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

#define LOCAL_HOST_NAME "Local Storage"

// Request 324; a local session answers "Local Storage". On failure or a
// result other than 0 the text is emptied.
uint32_t HostNameServerGet(BA_PTR session, char* text, uint32_t size);

// Request 325: size raw bytes out, the same number back into echo (which
// holds size bytes). An answer of another length gives 0x13640; at most
// size bytes are ever copied and the rest is discarded. A transport failure
// aborts the transaction. Local session: 0x13663.
uint32_t ServiceEcho(BA_PTR session, const void* data, void* echo, uint32_t size);

// Request 472 on servers of "A.02.53" or later (older ones are not asked and
// the call returns 0): mode, text1, text2, the client library's version
// text, text3. Local session: 0x13663.
uint32_t ClientIdentifyToServer(BA_PTR session, uint32_t mode, const char* text1,
                                const char* text2, const char* text3);

// One connection of the server (structure 308): four words (session id,
// connection kind 1 local or 2 TCP, base node, 1 when signed on), the
// client's identification text and the signed-on item's record.
struct VELAPI_SessionInfo {
  uint32_t words[4];
  char text[65];
  VELAPI_Item item;
};
static_assert(sizeof(VELAPI_SessionInfo) == 864, "session record is 864 bytes");

// Request 333: the server's connections into a new list whose ids are
// VELAPI_SessionInfo records (no data), in the server's order. On failure
// the list is destroyed and null.
uint32_t SessionsInfoGet(BA_PTR session, uint32_t mode, BK_LIST* list);

#endif
