// The local store operations that the session and server-information calls
// hand a local session to. The local store implements them; until it is
// linked in, each answers 0x13271 (not supported on a local session).
#ifndef QV_LIB_API_LST_TWINS_H
#define QV_LIB_API_LST_TWINS_H

#include <cstdint>

#include "lib/api/api_session.h"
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

#endif
