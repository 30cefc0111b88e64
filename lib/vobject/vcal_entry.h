// Agenda entries into flat item records for the vCalendar writer: an event
// occurrence (event, instance, its attendances and their people) or a task
// becomes a PropertyParam that vCal_AddxItemInfoToPTree turns into lines.
//
// List fields on this side: Attendee holds one piece per person, each
// followed by "*^?"; Resources holds resource names separated by ';'. Texts
// taken from the client-API records are read only within their fields.
//
// Codes: 0x17621 record missing, 0x17618, 0x17636 a field would pass 65,535
// bytes.
#ifndef QV_LIB_VOBJECT_VCAL_ENTRY_H
#define QV_LIB_VOBJECT_VCAL_ENTRY_H

#include <cstdint>

#include "lib/api/velapi_event.h"
#include "lib/api/velapi_task.h"
#include "lib/api/velapi_types.h"
#include "lib/vobject/vcal.h"

// The piece separator of the Attendee and Attach lists.
#define VCAL_PIECE_END "*^?"

// A new copy of text in *field (the old one freed).
uint32_t vCal_allocCopy2ndStrInFirst(char** field, const char* text);
// Appends text and "*^?".
uint32_t vCal_AppendString(char** field, const char* text);
// Appends text, with ';' before it when the field holds text already.
uint32_t vCal_AppendResourceString(char** field, const char* text);
// Appends ";ROLE=<role>;STATUS=<status>:<given name> <surname>" (at most
// 199 characters) to the attendee list.
uint32_t PutAttendeeData(char** attendees, const VELAPI_Item* item,
                         const char* role, const char* status);

// The task's fields (alarms, start, due, attachment, priority, status,
// completion, summary, class, UID "<owner number>-<owner node>-<task
// number>"); Present is replaced only on success.
uint32_t vCal_PutTaskDataIntoPropertyParam(PropertyParam* param,
                                           const VELAPI_Task* task,
                                           const char* attachment);

// The occurrence's own fields (start, end, category, attachment, priority
// + 1, TENTATIVE, location, summary, class, description from the comment
// given, UID "<signed-on number>-<node>-<event number>-<instance>");
// Present is replaced only on success.
uint32_t vCal_FillEventData(PropertyParam* param, const VELAPI_Event* event,
                            const VELAPI_EventInstance* instance,
                            const char* attachment, const char* comment,
                            const VELAPI_xItemId* signedOn);
// AALARM and DALARM from an attendance's reminder, when it is on and the
// record has a start.
void vCal_FillReminder(PropertyParam* param,
                       const VELAPI_EventAttendance* attendance);
// One attendance: a resource (item class 1) joins RESOURCES; a person an
// ATTENDEE piece with the role (OWNER, ORGANIZER when the event's creator
// differs from its owner, else ATTENDEE) and the status (SENT unless
// confirmed, then CONFIRMED or DECLINED).
uint32_t vCal_FillAttendee(PropertyParam* param, const VELAPI_Event* event,
                           const VELAPI_EventAttendance* attendance,
                           const VELAPI_Item* item);

#endif
