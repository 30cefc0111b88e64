// Synchronisation keys: the key by which an item is matched across systems,
// and the requests that read and change the key table on the server.
//
// A key (structure 312) is a text of up to 32 characters in a 33-byte
// field, made of two parts of up to 16 characters: the first part filled up
// to 16 characters with the byte 0x16, then the second part.
//
// Request codes: 385 key for an item id, 386 to 388 add, change and delete
// the key of an item id, 389 item id for a key, 390 to 393 get, add, change
// and delete the item record of a key. None has a local form: on a local
// session they go to the transport, which refuses them (0x11606).
//
// Codes of the requests: 0x13203 null session, transport codes, and the
// server's result: 0x13205 no such key or item, 0x13277 the item has no key
// (385; a template prints nothing for it), 0x13209 not allowed (only
// the item itself, its designate or the node's system item may change its
// key; a key already in use), 0x1321E not signed on.
#ifndef QV_LIB_API_API_SYNCKEY_H
#define QV_LIB_API_API_SYNCKEY_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_types.h"

enum : uint32_t { SYNC_KEY_SIZE = 33, SYNC_PART_SIZE = 17 };
constexpr char SYNC_FILL = 0x16;

struct VELAPI_SyncKey {
  char key[SYNC_KEY_SIZE];
};
struct VELAPI_SyncKeyParts {
  char part1[SYNC_PART_SIZE];
  char part2[SYNC_PART_SIZE];
};

// Key to parts. Result 1 for a missing argument or a key that fills all 33
// bytes without a terminator; else 0. A part never takes more than 16
// characters.
uint32_t SyncKeySplit(VELAPI_SyncKeyParts* parts, const char* key);
// Parts to key. Result 1 for a missing argument or a part that fills its 17
// bytes without a terminator; else 0.
uint32_t SyncKeyJoin(char* key, const VELAPI_SyncKeyParts* parts);

// The requests return the server's result code or a transport code.
// A null key pointer of SyncKeyForxItemIdGet reads the key and drops it.
uint32_t SynchronizeItemGet(BA_PTR session, uint32_t mode, const char* key,
                            VELAPI_Item* item, uint32_t value);
uint32_t SyncKeyForxItemIdGet(BA_PTR session, uint32_t mode,
                              const VELAPI_xItemId* item_id, char* key);
uint32_t XItemIdForSynchKeyGet(BA_PTR session, uint32_t mode, const char* key,
                               VELAPI_xItemId* item_id);
uint32_t SynchronizeItemAdd(BA_PTR session, uint32_t mode, const char* key,
                            uint32_t value);
uint32_t SynchronizeItemMod(BA_PTR session, uint32_t mode, const char* key,
                            const VELAPI_Item* item, uint32_t value);
uint32_t SynchronizeItemDel(BA_PTR session, uint32_t mode, const char* key,
                            uint32_t value);
uint32_t SynchKeyForxItemIdAdd(BA_PTR session, uint32_t mode,
                               const VELAPI_xItemId* item_id, const char* key);
uint32_t SynchKeyForxItemIdMod(BA_PTR session, uint32_t mode,
                               const VELAPI_xItemId* item_id, const char* key);
uint32_t SynchKeyForxItemIdDel(BA_PTR session, uint32_t mode,
                               const VELAPI_xItemId* item_id);

#endif
