// vCalendar import: the usable VEVENTs and VTODOs of a parse tree created in
// one agenda through the client API — an event with its instances (one-day
// pieces of a long event, or the occurrences of a repeating one), reminders,
// location and status; a task, or one task per occurrence.
//
// A VEVENT that cannot be converted or created is logged and skipped; the
// import goes on and returns the first such code at its end. A repeating
// event whose every occurrence is excluded is skipped without a code. Out
// of memory and a progress callback's answer end the import at once.
// Every item that did not become an entry is in the result's notTaken list
// with its line, summary and reason (the reader's drops first merged in,
// the whole list in the order of the text), beside the values the reader
// left out of items it kept (itemKept); a calendar whose version is not
// "1.0" lists each of its items as "not a vCalendar 1.0 item".
//
// Codes: 0x1761B tree missing, 0x17602 session missing, 0x1762E version
// missing or empty (a version other than "1.0" imports nothing and answers
// 0), 0x17618, 0x17635 creation extras missing, client-library codes.
#ifndef QV_LIB_VOBJECT_VCAL_IMPORT_H
#define QV_LIB_VOBJECT_VCAL_IMPORT_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_task.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_nottaken.h"

// What the import made: task ids (8-byte keys), every instance of every
// event made (EventInstanceListCreate), and the attendee list handed to each
// event creation (the owner; made when empty). The caller owns all three.
struct AgendaAddResult {
  BK_LIST taskIds;
  BK_LIST instances;
  BK_LIST attendees;
  // Set by the import (the caller frees the list with vCal_FreeNotTaken; an
  // import frees a list the result still holds before it starts):
  vCalNotTaken* notTaken;  // the items (and values) not taken, in text order
  uint32_t created;        // VEVENTs and VTODOs that became entries
};

// The offset (minutes east of UTC) of local time at a local minute; lets
// each entry of a calendar without TZ use the offset of its own date.
typedef uint32_t (*vCalLocalOffset)(void* context, uint32_t localMinutes,
                                    int32_t* offset);

uint32_t vCal_AgendaFromParseTreeForXItemIdAddExt(
    ParseTreeHandle* tree, BA_PTR session, VELAPI_xItemId owner,
    uint32_t ignored, const int16_t* zoneOffset, const char* version,
    vCalProgressNotify progress, uint32_t passOn, AgendaAddResult* result);
// The same, with the local offset taken for each entry's own date when the
// calendar gives no usable TZ.
uint32_t vCal_AgendaFromParseTreeForXItemIdAddZone(
    ParseTreeHandle* tree, BA_PTR session, VELAPI_xItemId owner,
    vCalLocalOffset localOffset, void* context, const char* version,
    vCalProgressNotify progress, AgendaAddResult* result);
uint32_t vCal_AgendaFromParseTreeForXItemIdAdd(
    ParseTreeHandle* tree, BA_PTR session, VELAPI_xItemId owner,
    uint32_t ignored, const int16_t* zoneOffset, const char* version,
    vCalProgressNotify progress, uint32_t passOn);

uint32_t GetVEventFromPTreeExt(PropertyParam* param, BA_PTR session,
                               uint32_t passOn, VELAPI_xItemId owner,
                               AgendaAddResult* result);
uint32_t GetVTodoFromPTreeExt(PropertyParam* param, BA_PTR session,
                              uint32_t passOn, VELAPI_xItemId owner,
                              AgendaAddResult* result);
uint32_t GetSimpleEventFromPTreeExt(PropertyParam* param, BA_PTR session,
                                    VELAPI_xItemId owner,
                                    AgendaAddResult* result);
uint32_t GetRecurEventFromPTreeExt(PropertyParam* param, BA_PTR session,
                                   VELAPI_xItemId owner,
                                   AgendaAddResult* result);
uint32_t GetSimpleTodoFromPTreeExt(PropertyParam* param, BA_PTR session,
                                   AgendaAddResult* result);
uint32_t GetRecurTodoFromPTreeExt(PropertyParam* param, BA_PTR session,
                                  AgendaAddResult* result);
// The same six without a result record (the new entries are not listed).
uint32_t GetVEventFromPTree(PropertyParam* param, BA_PTR session, VELAPI_xItemId owner);
uint32_t GetVTodoFromPTree(PropertyParam* param, BA_PTR session);
uint32_t GetSimpleEventFromPTree(PropertyParam* param, BA_PTR session, VELAPI_xItemId owner);
uint32_t GetRecurEventFromPTree(PropertyParam* param, BA_PTR session, VELAPI_xItemId owner);
uint32_t GetSimpleTodoFromPTree(PropertyParam* param, BA_PTR session);
uint32_t GetRecurTodoFromPTree(PropertyParam* param, BA_PTR session);
uint32_t AddLocationReminderStatus(BA_PTR session,
                                   const VELAPI_xEvendId* event,
                                   PropertyParam* param, const char* location,
                                   bool recurring);
uint32_t AddReminder(BA_PTR session, const VELAPI_xInstanceId* instance,
                     uint32_t lead);

// Creation from a record filled elsewhere; the creation extras (slot 1 and
// CreateExtra) give the percentage, the due reminder, the event times or
// the task dates. result may be null except for a repeating to-do.
uint32_t vCal_PopulateEventRecord(PropertyParam* param, VELAPI_Event* event,
                                  BK_LIST* attendees, VELAPI_xItemId owner,
                                  char* location, char** comment,
                                  AgendaAddResult* result);
uint32_t vCal_PopulateTaskRecord(PropertyParam* param, char** comment,
                                 VELAPI_Task* task);
uint32_t vCal_CreateVEventFromPParam(PropertyParam* param, BA_PTR session,
                                     VELAPI_xItemId owner,
                                     AgendaAddResult* result);
uint32_t vCal_CreateSimpleEventFromPParam(PropertyParam* param, BA_PTR session,
                                          VELAPI_xItemId owner,
                                          AgendaAddResult* result);
uint32_t vCal_CreateRecurEventFromPParam(PropertyParam* param, BA_PTR session,
                                         VELAPI_xItemId owner,
                                         AgendaAddResult* result);
uint32_t vCal_CreateVTodoFromPParam(PropertyParam* param, BA_PTR session,
                                    AgendaAddResult* result);
uint32_t vCal_CreateSimpleTodoFromPParam(PropertyParam* param, BA_PTR session,
                                         AgendaAddResult* result);
uint32_t vCal_CreateRecurTodoFromPParam_OnEnddate(PropertyParam* param,
                                                  BA_PTR session,
                                                  AgendaAddResult* result);

#endif
