// vCalendar items into agenda records: the parts of the import that need
// nothing but the records — titles, locations, comments, one-day pieces of
// long events, reminder leads, instance status — and the converters of
// encoded line breaks.
//
// Codes: 0x17618 out of memory, list codes.
#ifndef QV_LIB_VOBJECT_VCAL_IMPORT_FILL_H
#define QV_LIB_VOBJECT_VCAL_IMPORT_FILL_H

#include <cstdint>

#include "lib/api/velapi_event.h"
#include "lib/api/velapi_task.h"
#include "lib/vobject/vcal.h"

enum : uint32_t {
  VCAL_TITLE_SIZE = 64,          // event titles (at most 63 characters)
  VCAL_TASK_TITLE_SIZE = 128,    // task titles (at most 127)
  VCAL_LOCATION_SIZE = 32,       // instance locations (at most 31)
  VCAL_COMMENT_MAX = 32766,      // characters of a comment text
  VCAL_TASK_PRIORITY_MAX = 35,
  VCAL_EVENT_PRIORITY_MAX = 4,
};

// Copies source into a field of size bytes without CR and LF (they still
// count); a source longer than size - 1 keeps size - 5 characters and "...".
void CopyLimitedText(char* target, const char* source, uint32_t size);
// "(Holiday) " before a title of at most 53 characters, else before its
// first 49 and "...".
void AddHolidayPrefix(char* title);

// The comment text of an entry (malloc'd, at most 32,766 characters): the
// description when it is not the title already, then blocks for the
// attendees, location, resources, attachment and related entry. *text is
// left unchanged when there is nothing to say. Codes: 0x17618.
uint32_t GetAllEventComment(const PropertyParam* param, char** text);
uint32_t GetAllTodoComment(const PropertyParam* param, char** text);

// Title, class id, security level and capped priority of an event (whose
// record the caller has set to null), and the location cut to 32 bytes
// into location (empty when there is none). A location that fits whole is
// released from the record so that the comment does not repeat it.
void vCal_FillImportEvent(PropertyParam* param, VELAPI_Event* event,
                          char* location);
// The task's fields from the record (whose record the caller has set to
// null): reminders, class, completion, due, start, capped priority, title.
void vCal_FillImportTask(PropertyParam* param, VELAPI_Task* task);
// The reminder lead of an event: the earlier alarm's distance before the
// start (0 when it is not before it); *any is set when an alarm is present.
uint32_t vCal_EventReminderLead(const PropertyParam* param, bool* any);
// STATUS on an instance: TENTATIVE sets the tentative bit, NEEDS ACTION
// keeps it, any other word clears the whole status byte.
void vCal_ApplyInstanceStatus(const PropertyParam* param,
                              VELAPI_EventInstance* instance);
// The instance keys of an event without recurrence: one-day pieces from the
// start to the end into the time list (12-byte keys, no data).
uint32_t vCal_AddEventPieces(BK_LIST times, uint32_t start, uint32_t end);

// "=0D=0A" (D and A in either case) replaced by a line feed in the texts of
// the record. Codes: 0x17618 (the text is then released and left empty).
uint32_t vCal_ConvertAllFormattedLineBreak(PropertyParam* param);
uint32_t vCal_ConvertFormattedLineBreak(char** text);
// On a QUOTED-PRINTABLE property line, every "=0D=0A=" is replaced in place
// by five blanks, CR and LF.
void FindEncodingParam(char* line);
void ReplaceQPLineBreaks(char* line, uint32_t position);

#endif
