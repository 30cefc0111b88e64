// The reads that may reach entries on other server nodes. Each takes the
// arguments of its ordinary client-API call and returns its code; see
// KDR_LocalOrRemote.h for the retry rules.
#ifndef QV_DATA_KDR_LOCALORREMOTECALLS_H
#define QV_DATA_KDR_LOCALORREMOTECALLS_H

#include <cstdint>

#include "lib/api/api_attach.h"
#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_task.h"
#include "lib/base/bk_list.h"

uint32_t LocalOrRemote_EvInstAttGetById(BA_PTR session, const VELAPI_xEvInstAttId* id,
                                        VELAPI_Event* event, VELAPI_EventInstance* instance,
                                        VELAPI_EventAttendance* attendance);
uint32_t LocalOrRemote_EvInstGetById(BA_PTR session, const VELAPI_xInstanceId* id,
                                     VELAPI_Event* event, VELAPI_EventInstance* instance,
                                     BK_LIST* attendances);
uint32_t LocalOrRemote_EventGetById(BA_PTR session, const VELAPI_xEvendId* id,
                                    VELAPI_Event* event, BK_LIST* instances,
                                    BK_LIST* attendances);
// Always remote: the caller knows the item is on another connected node.
uint32_t LocalOrRemote_AttendSelectRemote(BA_PTR session, const VELAPI_xItemId* item,
                                          uint32_t status, uint32_t include, uint32_t exclude,
                                          uint32_t start, uint32_t end, uint32_t* set_id,
                                          uint32_t* count);
// Copy mode 0 copies the instance into a new event, 1 into its own event.
uint32_t LocalOrRemote_EvInstCreateCopy(BA_PTR session, VELAPI_xInstanceId* new_id,
                                        const VELAPI_xInstanceId* source, uint32_t start,
                                        uint32_t copyMode = 0);
uint32_t LocalOrRemote_EvInstAttachGet(BA_PTR session, const VELAPI_xInstanceId* id,
                                       VELAPI_Attachment* description, uint32_t* size,
                                       const char* path, int open_flags, int* sys_error,
                                       API_PROGRESS progress);
uint32_t LocalOrRemote_EvInstCommentGet(BA_PTR session, const VELAPI_xInstanceId* id,
                                        char* buffer, uint32_t size, uint32_t* length);
uint32_t LocalOrRemote_EvInstCommentSizeGet(BA_PTR session, const VELAPI_xInstanceId* id,
                                            uint32_t* size);
uint32_t LocalOrRemote_EvInstAttachSizeGet(BA_PTR session, const VELAPI_xInstanceId* id,
                                           uint32_t* size);

// Repeated while the server answers that the entry is being changed.
uint32_t LocalOrRemote_TaskCommentGet(BA_PTR session, const VELAPI_xTaskId* id, char* buffer,
                                      uint32_t size, uint32_t* length);
uint32_t LocalOrRemote_EvInstCommentGetRetry(BA_PTR session, const VELAPI_xInstanceId* id,
                                             char* buffer, uint32_t size, uint32_t* length);
uint32_t LocalOrRemote_RNCEvInstCommentGetRetry(BA_PTR session, uint32_t mode,
                                                const VELAPI_xInstanceId* id, char* buffer,
                                                uint32_t size, uint32_t* length);
// An address-book entry's stream, repeated the same way.
uint32_t LocalOrRemote_ABEntryStreamGet(BA_PTR session, uint32_t mode, uint32_t kind,
                                        const VELAPI_xFHId* id, char* buffer, uint32_t size,
                                        uint32_t* length);

#endif
