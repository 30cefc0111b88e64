// The local store operations that the client API hands a local session to.
// The local store implements them, and answers 0x13271 (not supported on a
// local session) itself for those it does not offer. This is their only
// declaration: the local store's headers include it.
#ifndef QV_LIB_API_LST_TWINS_H
#define QV_LIB_API_LST_TWINS_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_security.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

typedef int (*LS_CELLCMP)(const void* a, const void* b, uint32_t n);

// Opens a data file read-write, or read-only when it may not be written
// (never creates it). On a failed open the handle stays allocated with
// descriptor -1 for the caller to close. Codes: 0x1367B, 0x16400.
uint32_t LsFileOpen(const char* path, void** handle, LS_CELLCMP compare);
// Closes and frees the handle and nulls the variable. Codes: 0x16316, 0x16308.
uint32_t LsFileClose(void** handle);
// Compares two record keys (type, then the stream id of stream keys).
int LsCellKeyCompare(const void* a, const void* b, uint32_t n);
uint32_t KDR_NdxFileOpen(void** handle, uint32_t mode, const char* path,
                         uint32_t header_cache, uint32_t block_cache);
uint32_t KDR_NdxFileClose(void** handle, uint32_t flags);
uint32_t KDR_NdxCacheLimitSet(void* handle, uint32_t block_slots);
// Attaches an index file (turns free-cell reuse on); always 0.
uint32_t LsFreeCellHandlingInit(void* data_handle, void* index_handle);
// The store's lock around one operation of a local session (see
// lib/localstore/ls_lock.h): shared (exclusive 0) for a read, exclusive for
// a write; a session without open files is not locked. Codes: 0x16342,
// 0x16343, 0x16344, index codes (the caches could not be brought up to
// date). LST_StoreUnlock gives back what one successful LST_StoreLock took.
uint32_t LST_StoreLock(BA_PTR session, uint32_t exclusive);
void LST_StoreUnlock(BA_PTR session);
// At the connect: the store's lock file opened for the data file's handle
// without taking the lock, so that one the store may not use (not the
// user's own regular file) refuses the connect. Codes: 0x16344.
uint32_t LsLockAttach(void* data_handle);
// The store's lock taken by the data file's name, for work on the files
// themselves: shared to validate them, exclusive to rebuild, convert or
// install new files over them by rename (the change count is then raised,
// so that the handles of the old files find out at their next operation).
// A store that does not exist yet is not locked (*token stays null).
// Codes: 0x1367B, 0x16342, 0x16344.
uint32_t LST_StoreLockFiles(const char* data_path, uint32_t exclusive, void** token);
void LST_StoreUnlockFiles(void** token);
// At the connect: repairs the store when its last writer was killed
// half-way (lib/localstore/ls_recover.h); 0 when there was nothing to do.
// Codes: 0x16344, data-file scan codes (damage the repair cannot mend),
// index and read codes.
uint32_t LsRecoverCutWriter(const char* data_path, const char* index_path);
// A session's table of result sets.
uint32_t LsSetListCreate(BK_LIST* list);
uint32_t LsSetListDelete(BK_LIST* list);
// The in-memory key lists of a session.
uint32_t LST_IndexesCreate(BA_PTR session);
uint32_t LST_IndexesDestroy(BA_PTR session);

uint32_t LST_OwnerGet(BA_PTR session, VELAPI_xItemId* owner, char* host,
                      uint32_t host_size);
// The sign-on of an item to the open local base: LST_OwnerCheck
// (lib/localstore/ls_store.h).
uint32_t LST_SchedBaseOpenForItem(BA_PTR session, const VELAPI_xItemId* item,
                                  const char* password);
uint32_t LST_VelVersionGet(BA_PTR session, uint32_t mode, uint32_t product,
                           uint32_t* letter, uint32_t* first, uint32_t* second,
                           char* comment, char* text);
// Frees a result set.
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
// Only the entry's owner, and items 1 and 2, may delete it (0x13209).
uint32_t LST_ABEntryDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id);
uint32_t LST_ABEntryEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                         uint32_t maximum, BK_LIST* list, uint8_t* end);
uint32_t LST_ABEntryCopy(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id,
                         VELAPI_xFHId* copy);
// Stream kinds: 1 history, 2 bitmap, 3 personal notes, 4 other addresses,
// 5 other phone numbers, anything else general notes.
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

// Events, instances, attendances and their comments. Attendee lists hold
// 4-byte item ids; time lists hold VELAPI_TimeAndMisc ids.
// Lists given with a null handle are created (instances keyed by instance id,
// attendances by attendance id).
uint32_t LST_EventGetById(BA_PTR session, const VELAPI_xEvendId* id, VELAPI_Event* event,
                          BK_LIST* instances, BK_LIST* attendances);
uint32_t LST_EvInstGetById(BA_PTR session, const VELAPI_xInstanceId* id, VELAPI_Event* event,
                           VELAPI_EventInstance* instance, BK_LIST* attendances);
uint32_t LST_EvInstAttGetById(BA_PTR session, const VELAPI_xEvInstAttId* id,
                              VELAPI_Event* event, VELAPI_EventInstance* instance,
                              VELAPI_EventAttendance* attendance);
uint32_t LST_EventNumInstGet(BA_PTR session, uint32_t ignored, const VELAPI_xEvendId* id,
                             uint16_t limit, uint16_t* count);
uint32_t LST_EventIsMultiInst(BA_PTR session, uint32_t ignored, const VELAPI_xEvendId* id,
                              uint8_t* flag);
// times: 12-byte VELAPI_TimeAndMisc ids (bit 0 of misc1: tentative). Bit 31
// of the mode is ignored.
uint32_t LST_EventCreate(BA_PTR session, uint32_t mode, uint32_t notification,
                         VELAPI_Event* event, BK_LIST attendees, BK_LIST times,
                         const char* comment, const char* attachment_path,
                         VELAPI_xEvendId* new_id);
uint32_t LST_EvInstAdd(BA_PTR session, uint32_t mode, uint32_t event_number,
                       uint16_t event_node, VELAPI_EventInstance instance,
                       BK_LIST attendees, VELAPI_xInstanceId* new_id);
uint32_t LST_EventWrite(BA_PTR session, uint32_t mode, VELAPI_Event* event);
uint32_t LST_EvInstWrite(BA_PTR session, uint32_t mode, VELAPI_EventInstance* instance);
uint32_t LST_EvInstAttWrite(BA_PTR session, uint32_t mode, VELAPI_EventAttendance* attendance);
uint32_t LST_EvInstAttAdd(BA_PTR session, int32_t mode, const VELAPI_xInstanceId* instance,
                          const VELAPI_xItemId* attendee);
uint32_t LST_EvInstSimpleTimeChg(BA_PTR session, uint32_t mode,
                                 const VELAPI_xInstanceId* instance, uint32_t start,
                                 uint32_t duration);
uint32_t LST_EvInstCommentSizeGet(BA_PTR session, uint32_t mode,
                                  const VELAPI_xInstanceId* instance, uint32_t* size);
uint32_t LST_EvInstCommentGet(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* instance,
                              char* buffer, uint32_t size, uint32_t* length);
uint32_t LST_EvInstCommentRemove(BA_PTR session, uint32_t mode,
                                 const VELAPI_xInstanceId* instance);
uint32_t LST_EvInstCommentReplace(BA_PTR session, uint32_t mode,
                                  const VELAPI_xInstanceId* instance, const char* text,
                                  uint32_t* stream_id);
uint32_t LST_EvInstCreateCopy(BA_PTR session, uint32_t mode, VELAPI_xInstanceId* new_id,
                              const VELAPI_xInstanceId* source, uint32_t start);
// Instance number 0 and a null item: the whole event; an instance number and
// a null item: the instance; both: one attendance. Mode 3 skips the right
// check (filling the store from the server).
uint32_t LST_EventDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xEvendId* id,
                             uint16_t instance, const VELAPI_xItemId* item);
// Access rights are not changed off-line: 0x13271 after the checks (for the
// creation, 0x13209 for a grantor equal to the grantee).
uint32_t LST_SecurityCreate(BA_PTR session, uint32_t mode, const VELAPI_ItemSecurity* record);
uint32_t LST_SecurityGet(BA_PTR session, uint32_t mode, const VELAPI_xItemId* grantor,
                         const VELAPI_xItemId* grantee, uint32_t kind,
                         VELAPI_ItemSecurity* record);
uint32_t LST_SecurityUpdate(BA_PTR session, uint32_t mode, const VELAPI_ItemSecurity* record);

#endif
