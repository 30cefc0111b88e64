// vCalendar export: agenda entries read through the client API into a parse
// tree — one occurrence or one task at a time, all entries of an owner in a
// range of minutes, or an event and a task chosen by id. The caller writes
// the tree with vCal_ParseTreeToStreamPutEx and frees it.
//
// Codes: 0x1762E version text missing or empty, 0x17632 version not "1.0",
// 0x17621 record missing, 0x1761B handle address missing, 0x17602 session
// missing, 0x17633 owner missing, 0x1761A range start after end, 0x1761D
// export kind not 1-3, 0x1761E progress without a count, 0x1760D neither an
// event nor a task id, 0x17615 nothing exported; client-library codes.
#ifndef QV_LIB_VOBJECT_VCAL_EXPORT_H
#define QV_LIB_VOBJECT_VCAL_EXPORT_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_task.h"
#include "lib/vobject/vcal.h"

// Export kinds of vCal_ExportAllEventTodoCB.
enum : uint32_t { VCAL_EXPORT_ALL = 1, VCAL_EXPORT_EVENTS = 2,
                  VCAL_EXPORT_TASKS = 3 };
// Instances exported by id when no maximum is given.
enum : uint32_t { VCAL_EXPORT_INSTANCE_MAX = 15 };

// Comments: a malloc'd text, or null when the entry has none.
uint32_t vCal_GetEventComment(char** text, BA_PTR session,
                              const VELAPI_xInstanceId* instance);
uint32_t vCal_GetTaskComment(char** text, BA_PTR session,
                             const VELAPI_xTaskId* task);

uint32_t PutEventDataIntoPropertyParam(PropertyParam* param, BA_PTR session,
                                       const VELAPI_Event* event,
                                       const VELAPI_EventInstance* instance,
                                       const char* attachment);
// The alarms of the signed-on item's own attendance of the instance; of
// the event's first attendance when that item does not attend it.
uint32_t PutReminderIntoPropertyParam(PropertyParam* param, BA_PTR session,
                                      const VELAPI_xInstanceId* instance);
uint32_t PutAttendeeIntoPropertyParam(PropertyParam* param, BA_PTR session,
                                      const VELAPI_xInstanceId* instance,
                                      const ItemGetByIdCallback* lookup);

// One occurrence as a VEVENT; the event is read by the instance's event id
// when event is null.
uint32_t vCal_PutInstanceIntoPtreeCB(ParseTreeHandle** handle, BA_PTR session,
                                     uint32_t unused, const VELAPI_Event* event,
                                     VELAPI_EventInstance instance,
                                     const char* attachment,
                                     const char* version, uint32_t passOn,
                                     const ItemGetByIdCallback* lookup);
uint32_t vCal_PutInstanceIntoPtree(ParseTreeHandle** handle, BA_PTR session,
                                   uint32_t unused, const VELAPI_Event* event,
                                   VELAPI_EventInstance instance,
                                   const char* attachment, const char* version,
                                   uint32_t passOn);
// One task as a VTODO.
uint32_t vCal_PutTaskIntoPTree(ParseTreeHandle** handle, BA_PTR session,
                               uint32_t unused, VELAPI_Task task,
                               const char* attachment, uint32_t unused2,
                               uint32_t unused3, const char* version,
                               uint32_t passOn);

// All events (through the owner's attendances) and tasks of an owner in
// [start, end]; always a new tree in *handle.
uint32_t vCal_ExportAllEventTodoCB(ParseTreeHandle** handle, BA_PTR session,
                                   const VELAPI_xItemId* owner, uint32_t start,
                                   uint32_t end, const char* attachment,
                                   uint32_t kind, vCalProgressNotify progress,
                                   uint32_t* count, const char* version,
                                   const ItemGetByIdCallback* lookup);
uint32_t vCal_ExportAllEventTodo(ParseTreeHandle** handle, BA_PTR session,
                                 const VELAPI_xItemId* owner, uint32_t start,
                                 uint32_t end, const char* attachment,
                                 uint32_t kind, vCalProgressNotify progress,
                                 uint32_t* count, const char* version);
uint32_t vCal_ExportEventInfoFromOmbrelCB(
    ParseTreeHandle** handle, BA_PTR session, const VELAPI_xItemId* owner,
    uint32_t start, uint32_t end, const char* attachment,
    vCalProgressNotify progress, float* position, float step,
    const char* version, const ItemGetByIdCallback* lookup);
// The same without the item look-up callback.
uint32_t vCal_ExportEventInfoFromOmbrel(ParseTreeHandle** handle, BA_PTR session,
                                        const VELAPI_xItemId* owner, uint32_t start,
                                        uint32_t end, const char* attachment,
                                        vCalProgressNotify progress, float* position,
                                        float step, const char* version);
uint32_t vCal_ExportTodoInfoFromOmbrel(ParseTreeHandle** handle,
                                       BA_PTR session,
                                       const VELAPI_xItemId* owner,
                                       uint32_t start, uint32_t end,
                                       const char* attachment,
                                       vCalProgressNotify progress,
                                       float* position, float step,
                                       const char* version);
// True when the task's must-start, completion or due time is in the range.
bool vCal_IsTaskInRange(const VELAPI_Task* task, uint32_t start, uint32_t end);

// An event's instances (at most *maximum, 15 without) and a task, added to
// the tree already in *handle.
uint32_t vCal_ExportThisEventTodoCB(ParseTreeHandle** handle, BA_PTR session,
                                    const VELAPI_xItemId* owner,
                                    const VELAPI_xEvendId* event,
                                    const uint32_t* maximum,
                                    const VELAPI_xTaskId* task,
                                    const uint32_t* maximum2,
                                    const char* attachment,
                                    const char* version,
                                    const ItemGetByIdCallback* lookup);
uint32_t vCal_ExportThisEventTodo(ParseTreeHandle** handle, BA_PTR session,
                                  const VELAPI_xItemId* owner,
                                  const VELAPI_xEvendId* event,
                                  const uint32_t* maximum,
                                  const VELAPI_xTaskId* task,
                                  const uint32_t* maximum2,
                                  const char* attachment, const char* version);
uint32_t vCal_ExportThisEventFromOmbrel(ParseTreeHandle** handle,
                                        BA_PTR session,
                                        const VELAPI_xEvendId* event,
                                        uint32_t maximum,
                                        const char* attachment,
                                        const char* version,
                                        const ItemGetByIdCallback* lookup);
uint32_t vCal_ExportThisTodoFromOmbrel(ParseTreeHandle** handle,
                                       BA_PTR session,
                                       const VELAPI_xItemId* owner,
                                       const VELAPI_xTaskId* task,
                                       const char* attachment,
                                       const char* version);

#endif
