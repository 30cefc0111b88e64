// Directory requests: people and resources that the server keeps in its
// directory, searched, read and modified through the server.
//
// Each public form (om_ and the call's name) refuses a null session
// (0x1361F) and runs its server form (om_do_) on the session's transaction;
// a local session has none, so its server form answers 0x13660.
// xItemIdGetByUserId refuses a local session with 0x13271.
//
// Credentials and directory ids are byte blocks passed on unchanged; a null
// pointer with a length other than 0 is refused before anything is sent
// (0x1367F credentials, 0x13680 directory id).
//
// Codes: 0x1361F, 0x13271, 0x13660, 0x1367F, 0x13680; list codes;
// transport codes; else the server's result.
#ifndef QV_LIB_API_API_DIR_H
#define QV_LIB_API_API_DIR_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  RQ_DIR_ID_MODIFY = 489,
  RQ_DIR_ITEM_MODIFY = 490,
  RQ_DIR_SEARCH = 491,
  RQ_DIR_ENTRY_GET = 492,
  RQ_DIR_ITEM_ENUM = 497,
  RQ_DIR_ITEM_SELECT = 498,
  RQ_DIR_ITEM_UPDATE = 500,
  RQ_DIR_USER_ID = 530,
};

// A directory entry. The texts and the directory id are malloc'd.
struct DIR_ENTRY {
  char* text1;
  VELAPI_xItemId item;
  void* dir_id;
  uint32_t dir_id_length;
  char* text2;
};

// Frees the texts and the directory id and clears the pointers (null: 0).
uint32_t DirectoryEntryContentsFree(DIR_ENTRY* entry);
// Frees every entry's contents, then destroys the list (null: 0).
uint32_t DirectoryEntryListDestroy(BK_LIST* list);

// *entries: a new list of DIR_ENTRY ids (without data); the caller destroys
// it with DirectoryEntryListDestroy.
uint32_t om_DirectorySearch(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                            const void* credentials, uint32_t credentials_length,
                            const char* text1, uint32_t w1, const char* text2,
                            VELAPI_xItemId item2, uint32_t w2, uint32_t w3, uint32_t w4,
                            const char* text3, uint32_t* count, uint8_t* cut,
                            BK_LIST* entries);
uint32_t om_do_DirectorySearch(TRH trh, uint32_t mode, VELAPI_xItemId item,
                               const void* credentials, uint32_t credentials_length,
                               const char* text1, uint32_t w1, const char* text2,
                               VELAPI_xItemId item2, uint32_t w2, uint32_t w3, uint32_t w4,
                               const char* text3, uint32_t* count, uint8_t* cut,
                               BK_LIST* entries);
// entry null: the entry is read and dropped.
uint32_t om_DirectoryEntryGetByXItemId(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                       const void* credentials, uint32_t credentials_length,
                                       VELAPI_xItemId item2, const char* text,
                                       DIR_ENTRY* entry);
uint32_t om_do_DirectoryEntryGetByXItemId(TRH trh, uint32_t mode, VELAPI_xItemId item,
                                          const void* credentials,
                                          uint32_t credentials_length, VELAPI_xItemId item2,
                                          const char* text, DIR_ENTRY* entry);
uint32_t om_do_xItemIdModifyForDirectoryId(TRH trh, uint32_t mode, uint32_t word,
                                           VELAPI_xItemId item, const void* credentials,
                                           uint32_t credentials_length, const void* dir_id,
                                           uint32_t dir_id_length, VELAPI_xItemId item2);
// *new_id (malloc'd) and *new_length when asked for.
uint32_t om_ItemModifyInDirectory(BA_PTR session, uint32_t mode, uint32_t word,
                                  VELAPI_xItemId item, const void* credentials,
                                  uint32_t credentials_length, VELAPI_Item record,
                                  const void* dir_id, uint32_t dir_id_length, void** new_id,
                                  uint32_t* new_length);
uint32_t om_do_ItemModifyInDirectory(TRH trh, uint32_t mode, uint32_t word,
                                     VELAPI_xItemId item, const void* credentials,
                                     uint32_t credentials_length, const VELAPI_Item* record,
                                     const void* dir_id, uint32_t dir_id_length,
                                     void** new_id, uint32_t* new_length);
// *ids: a new list of 4-byte item ids, made only when the count is not 0.
uint32_t om_ItemSelectByNodeId(BA_PTR session, uint32_t mode, uint16_t node, uint32_t w1,
                               uint32_t w2, uint32_t w3, uint32_t* set_id, uint32_t* count,
                               uint8_t* cut, BK_LIST* ids);
uint32_t om_do_ItemSelectByNodeId(TRH trh, uint32_t mode, uint16_t node, uint32_t w1,
                                  uint32_t w2, uint32_t w3, uint32_t* set_id, uint32_t* count,
                                  uint8_t* cut, BK_LIST* ids);
// *items (item list) and *ids (4-byte ids), each made only when its count
// is not 0; a list without an out-parameter is read and destroyed.
uint32_t om_ItemEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                     uint32_t maximum, BK_LIST* items, BK_LIST* ids, uint8_t* end);
uint32_t om_do_ItemEnum(TRH trh, uint32_t step, uint32_t mode, uint32_t set_id,
                        uint32_t maximum, BK_LIST* items, BK_LIST* ids, uint8_t* end);
uint32_t om_ItemUpdateById(BA_PTR session, uint32_t mode, VELAPI_Item record);
uint32_t om_do_ItemUpdateById(TRH trh, uint32_t mode, const VELAPI_Item* record);
uint32_t xItemIdGetByUserId(BA_PTR session, uint32_t mode, const char* user_id,
                            VELAPI_xItemId* item);

#endif
