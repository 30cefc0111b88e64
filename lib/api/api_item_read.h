// Reading one item record by its id.
//
// Codes: 0x13203 null session, 0x13605 the record received carries another
// id, 0x13660 null transaction handle, the server's result (0x13205 no such
// item, 0x13228 an item of another node), local store and transport codes.
#ifndef QV_LIB_API_API_ITEM_READ_H
#define QV_LIB_API_API_ITEM_READ_H

#include <cstdint>

#include "lib/api/api_frame.h"
#include "lib/api/api_session.h"
#include "lib/api/velapi_types.h"

enum : uint32_t { API_ITEM_OTHER_ID = 0x13605 };

// Request 261: the item id (no mode word); the record comes back only when
// the result is 0. Local twin LST_ItemGetById.
uint32_t ItemGetById(BA_PTR session, const VELAPI_xItemId* item_id, VELAPI_Item* item);
uint32_t do_ItemGetById(TRH trh, const VELAPI_xItemId* item_id, VELAPI_Item* item);
// Request 499: mode word and item id; the record always comes back. No
// local form: 0x1361F without a session, 0x13660 without a transaction (a
// local session included).
uint32_t om_ItemGetById(BA_PTR session, uint32_t mode, VELAPI_xItemId item_id,
                        VELAPI_Item* item);
uint32_t om_do_ItemGetById(TRH trh, uint32_t mode, VELAPI_xItemId item_id, VELAPI_Item* item);

// The reply of a request for one item: the result code and the record,
// handed out only when the result is 0. A transport failure is logged as
// step and returned.
uint32_t ItemReplyRead(TRH trh, TR_HEADER* header, VELAPI_Item* item, const char* step);

uint32_t LST_ItemGetById(BA_PTR session, const VELAPI_xItemId* item_id, VELAPI_Item* item);

#endif
