// The local store operations that the time-stamp, group and task calls hand
// a local session to. The local store implements every one of them and
// answers 0x13271 (not supported on a local session) itself for the
// criteria it does not offer.
#ifndef QV_LIB_API_API_GT_TWINS_H
#define QV_LIB_API_API_GT_TWINS_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_task.h"
#include "lib/base/bk_list.h"

// Declares the counterparts of the time-stamp, group and task calls that work on a session's local
// store. Each function takes the session first and answers a uint32_t code, so results travel
// through pointers. The selections yield a set id and a count, and an enumeration takes a set id
// and a maximum together with the address of a list handle. Task comments are read, replaced and
// removed by calls of their own, which take the task id rather than the task record.
uint32_t LST_TimeStampGetCurrent(BA_PTR session, uint32_t ignored, uint32_t* stamp);

uint32_t LST_GroupSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                         uint32_t* set_id, uint32_t* count);
uint32_t LST_GroupSelectByName(BA_PTR session, uint32_t mode, uint16_t node,
                               const char* pattern, uint32_t w1, uint32_t w2, uint32_t w3,
                               uint32_t* set_id, uint32_t* count, uint8_t* cut);
// The list goes in by address here but by value in LST_GroupAddTo, so only the enumeration can
// change the caller's handle. The end flag is one byte wide; a caller with a wider flag needs a
// byte of its own in between.
uint32_t LST_GroupEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                       uint32_t maximum, BK_LIST* list, uint8_t* end);
uint32_t LST_GroupGetById(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                          VELAPI_Group* record);
uint32_t LST_GroupCreate(BA_PTR session, uint32_t mode, VELAPI_Group* record,
                         VELAPI_xGroupId* id);
uint32_t LST_GroupAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Group* record);
uint32_t LST_GroupDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id);
uint32_t LST_GroupAddTo(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                        BK_LIST members);

uint32_t LST_TaskCreate(BA_PTR session, uint32_t mode, VELAPI_Task* record,
                        VELAPI_xTaskId* id);
uint32_t LST_TaskGetById(BA_PTR session, uint32_t ignored, const VELAPI_xTaskId* id,
                         VELAPI_Task* record);
uint32_t LST_TaskUpdate(BA_PTR session, uint32_t mode, VELAPI_Task* record);
uint32_t LST_TaskDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id);
// Both ids are passed by value, so there is no null id to allow for, unlike the pointer ids of the
// calls around it.
uint32_t LST_TaskLinkToEvent(BA_PTR session, uint32_t mode, VELAPI_xTaskId task_id,
                             VELAPI_xEvInstAttId attend_id);
uint32_t LST_TaskSelectExt(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                           const VELAPI_xItemId* owner, const VELAPI_xTaskId* task_a,
                           const VELAPI_xTaskId* task_b, const VELAPI_xEvInstAttId* attend,
                           const VELAPI_xProjectId* project, const VELAPI_xAuxId* further,
                           const uint32_t* times, const uint8_t* flags, uint32_t w3,
                           uint32_t* set_id, uint32_t* count, uint8_t* cut);
// Besides set id, count and cut flag this selection has an output for a task id, which
// LST_TaskSelectExt lacks.
uint32_t LST_TaskSelectActive(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                              VELAPI_xItemId owner, uint32_t from, uint32_t to,
                              const VELAPI_xTaskId* start, uint32_t w3, uint32_t* set_id,
                              uint32_t* count, uint8_t* cut, VELAPI_xTaskId* next);
uint32_t LST_TaskEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                      uint32_t maximum, BK_LIST* list, uint8_t* end);
// The text goes into caller storage of the given capacity; LST_TaskCommentSizeGet takes the same
// mode and id without a buffer and gives only a length.
uint32_t LST_TaskCommentGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                            char* buffer, uint32_t capacity, uint32_t* length);
uint32_t LST_TaskCommentSizeGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                                uint32_t* length);
uint32_t LST_TaskCommentReplace(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                                const char* text, uint32_t* word);
uint32_t LST_TaskCommentRemove(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id);

#endif
