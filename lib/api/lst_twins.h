// The local store operations that the session and server-information calls
// hand a local session to. The local store implements them; until it is
// linked in, each answers 0x13271 (not supported on a local session).
#ifndef QV_LIB_API_LST_TWINS_H
#define QV_LIB_API_LST_TWINS_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_types.h"

typedef int (*LS_CELLCMP)(const void* a, const void* b, uint32_t n);

uint32_t LsFileOpen(const char* path, void** handle, LS_CELLCMP compare);
uint32_t LsFileClose(void** handle);
int LsCellKeyCompare(const void* a, const void* b, uint32_t n);
uint32_t KDR_NdxFileOpen(void** handle, uint32_t mode, const char* path,
                         uint32_t header_cache, uint32_t block_cache);
uint32_t KDR_NdxFileClose(void** handle, uint32_t flags);
uint32_t LsFreeCellHandlingInit(void* data_handle, void* index_handle);
uint32_t LsSetListCreate(BK_LIST* list);
uint32_t LsSetListDelete(BK_LIST* list);
uint32_t LST_IndexesCreate(BA_PTR session);
uint32_t LST_IndexesDestroy(BA_PTR session);

uint32_t LST_OwnerGet(BA_PTR session, VELAPI_xItemId* owner, char* host,
                      uint32_t host_size);
uint32_t LST_SchedBaseOpenForItem(BA_PTR session, const VELAPI_xItemId* item,
                                  const char* password);
uint32_t LST_VelVersionGet(BA_PTR session, uint32_t mode, uint32_t product,
                           uint32_t* letter, uint32_t* first, uint32_t* second,
                           char* comment, char* text);
uint32_t LST_SetDeleteById(BA_PTR session, uint32_t mode, uint32_t set_id);

// Address books and entries.
uint32_t LST_AddressBookCreate(BA_PTR session, uint32_t mode, VELAPI_xAddressBookId* id,
                               VELAPI_AddressBook* record);
uint32_t LST_AddressBookGetById(BA_PTR session, uint32_t mode, const VELAPI_xAddressBookId* id,
                                VELAPI_AddressBook* record);
uint32_t LST_AddressBookUpdate(BA_PTR session, uint32_t mode, VELAPI_AddressBook* record);
uint32_t LST_AddressBookSelect(BA_PTR session, uint32_t mode, uint16_t node,
                               const char* pattern, uint32_t include, uint32_t exclude,
                               uint32_t maximum, uint32_t* set_id, uint32_t* count,
                               uint8_t* more);
uint32_t LST_AddressBookEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                             uint32_t maximum, BK_LIST* list, uint8_t* end);
uint32_t LST_AddressBookDeleteById(BA_PTR session, uint32_t mode,
                                   const VELAPI_xAddressBookId* id);
uint32_t LST_ABEntryCreate(BA_PTR session, uint32_t mode, VELAPI_AddressBookEntry* record,
                           VELAPI_xFHId* id);
uint32_t LST_ABEntryGetById(BA_PTR session, uint32_t ignored, const VELAPI_xFHId* id,
                            VELAPI_AddressBookEntry* record);
uint32_t LST_ABEntryUpdate(BA_PTR session, uint32_t mode, VELAPI_AddressBookEntry* record);
uint32_t LST_ABEntryUpdatePartial(BA_PTR session, uint32_t mode,
                                  VELAPI_AddressBookEntry* record, BK_LIST names);
uint32_t LST_ABEntryDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id);
uint32_t LST_ABEntryEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                         uint32_t maximum, BK_LIST* list, uint8_t* end);
uint32_t LST_ABEntryCopy(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id,
                         VELAPI_xFHId* copy);
uint32_t LST_ABEntryStreamSizeGet(BA_PTR session, uint32_t mode, uint32_t kind,
                                  const VELAPI_xFHId* id, uint32_t* size);
uint32_t LST_ABEntryStreamGet(BA_PTR session, uint32_t mode, uint32_t kind,
                              const VELAPI_xFHId* id, char* buffer, uint32_t size,
                              uint32_t* length);
uint32_t LST_ABEntryStreamReplace(BA_PTR session, uint32_t mode, uint32_t kind,
                                  const VELAPI_xFHId* id, const char* text,
                                  uint32_t* stream_id);
uint32_t LST_ABEntryStreamRemove(BA_PTR session, uint32_t mode, uint32_t kind,
                                 const VELAPI_xFHId* id);
uint32_t NewLST_ABEntrySelect(BA_PTR session, uint32_t mode, VELAPI_xAddressBookId book,
                              uint32_t word, const char* expression, BK_LIST binaries,
                              uint32_t maximum, uint32_t sort_key, const VELAPI_xFHId* start,
                              VELAPI_xFHId* last, uint32_t* set_id, uint32_t* count,
                              uint8_t* more);

#endif
