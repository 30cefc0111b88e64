// Event, instance and attendance records.
//
// A calendar entry reaches the client as three fixed-layout records: the
// event holds what all occurrences share (owner, class, title, security
// level, priority, attachment), the instance holds one occurrence (start,
// duration, location, its own title and status), the attendance holds one
// attendee's part in one occurrence (reply, reminder). A repeating entry is
// one event with several instances; a meeting instance has one attendance
// per invited person or resource.
//
// Memory layouts keep the natural alignment of the members of the wire
// structures (event 269, instance 274, attendance 276, attachment 287), so
// that the transport packs them directly and the local store keeps them
// whole. Times are u32 minutes since 1 January 1991 00:00 UTC, durations and
// lead times u32 minutes. Texts are NUL-terminated inside their fields (a
// field of n bytes holds at most n - 1 characters). Members described as
// carried are filled by the server or the local store and passed back
// unchanged on a write; the client library does not read them.
//
// Calls:
//   EventSetNull, IdIsOnOtherNode, IdIsOnSessionNode, xEventIdCopy,
//   xInstanceIdCopy: always 0.
//   The rest are pure predicates and return no code.
#ifndef QV_LIB_API_VELAPI_EVENT_H
#define QV_LIB_API_VELAPI_EVENT_H

#include <cstddef>
#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"

// A flag byte followed by a u32 (a reminder: flags, lead time).
struct VELAPI_ByteLong {
  uint8_t flags;
  uint32_t value;
};

// Attachment description (structure 287: 275 bytes on the wire, 280 in
// memory). words[2] is non-zero when an attachment exists.
struct VELAPI_Attachment {
  uint32_t words[3];  // the first two carried
  uint8_t flag;       // carried
  uint32_t word4;     // carried
  char name[129];     // the attachment's name, at most 128 characters
  char text2[129];
};

// Event classes (member 11).
enum : uint16_t {
  EVENT_CLASS_NORMAL = 0,
  EVENT_CLASS_HOLIDAY = 1,
  EVENT_CLASS_HOLIDAY_ALL = 2,
  EVENT_CLASS_DAILY_NOTE = 3,
  EVENT_CLASS_DAY_EVENT = 4,
};

// Widths of the event and instance texts (terminator included).
enum : uint32_t {
  EVENT_TITLE_SIZE = 65,
  EVINST_LOCATION_SIZE = 33,
  EVINST_TITLE_SIZE = 65,
};

// The event (structure 269: 392 bytes on the wire, 404 in memory).
struct VELAPI_Event {
  VELAPI_xEvendId xEventId;  // key of event lists
  VELAPI_xItemId owner;      // the agenda the entry belongs to
  VELAPI_xItemId creator;    // the item that made the entry
  uint32_t comment_size;     // 0: the entry has no comment
  uint32_t word5;            // carried
  uint32_t word6;            // carried
  VELAPI_xItemId last_writer;
  uint32_t word8;            // carried
  uint32_t security_level;   // 0 normal .. 4 secret; 3 public
  uint16_t pair10[2];        // carried; 0 in a new event
  uint16_t event_class;      // EVENT_CLASS_*
  uint32_t word12;           // carried; 0 in a new event
  uint16_t priority;         // 0 highest .. 4 lowest
  uint8_t byte14;            // 1 or 2; EventSetNull sets 1
  uint8_t byte15;            // 0 to 24
  VELAPI_Attachment attachment;
  char title[EVENT_TITLE_SIZE];
};

// Status flag bit of an instance (member 4).
enum : uint8_t { EVINST_TENTATIVE = 1 };

// The instance (structure 274: 130 bytes on the wire, 136 in memory).
struct VELAPI_EventInstance {
  uint32_t word1;                    // carried
  VELAPI_xInstanceId xInstanceId;    // key of instance lists
  uint16_t word3;                    // carried
  uint8_t status_flags;              // EVINST_TENTATIVE
  uint8_t byte5;                     // carried
  uint32_t start;
  uint32_t duration;
  uint32_t attendees;                // more than 1: a multi-attendee meeting
  uint32_t word6_4;                  // carried; 0 in a new instance
  char location[EVINST_LOCATION_SIZE];
  char title[EVINST_TITLE_SIZE];
};

// Reply bytes of an attendance (member 10), each 0 or 1.
enum : uint32_t {
  EVATT_REPLY_CONFIRMED = 2,      // the attendee has answered
  EVATT_REPLY_ATTENDING = 3,      // the answer is yes
  EVATT_REPLY_TIME_ACCEPTED = 5,  // 0: the attendee prefers another time
  EVATT_REPLY_SIZE = 8,
};

// Reminder flag bit that makes a reminder due.
enum : uint8_t { EVATT_REMINDER_DUE_MASK = 8 };

// Bit 0 of the attendance's flag word (member 9): a new attendance.
enum : uint32_t { EVATT_FLAG_NEW = 1 };

// The attendance (structure 276: 57 bytes on the wire, 64 in memory).
struct VELAPI_EventAttendance {
  VELAPI_xEvInstAttId xEvInstAttId;  // key of attendance lists; attendee
  uint32_t word2;                    // carried; 0 in a new attendance
  uint32_t word3;                    // 0, 1 or 2
  VELAPI_xItemId items4[2];          // carried; null in a new attendance
  uint32_t start;                    // the occurrence's start for this attendee
  uint32_t duration;                 // recorded with start
  VELAPI_ByteLong reminder;          // flags, lead time
  uint32_t word8;                    // carried
  uint32_t flags9;                   // 14-bit flag word; EVATT_FLAG_NEW
  uint8_t reply[EVATT_REPLY_SIZE];   // EVATT_REPLY_*
};

static_assert(sizeof(VELAPI_ByteLong) == 8, "flag and long are 8 bytes");
static_assert(sizeof(VELAPI_Attachment) == 280, "attachment is 280 bytes");
static_assert(offsetof(VELAPI_Attachment, name) == 20, "attachment name");
static_assert(sizeof(VELAPI_Event) == 404, "event is 404 bytes");
static_assert(offsetof(VELAPI_Event, owner) == 8, "event owner");
static_assert(offsetof(VELAPI_Event, creator) == 12, "event creator");
static_assert(offsetof(VELAPI_Event, comment_size) == 16, "event comment");
static_assert(offsetof(VELAPI_Event, last_writer) == 28, "event last writer");
static_assert(offsetof(VELAPI_Event, security_level) == 36, "event level");
static_assert(offsetof(VELAPI_Event, pair10) == 40, "event member 10");
static_assert(offsetof(VELAPI_Event, event_class) == 44, "event class");
static_assert(offsetof(VELAPI_Event, word12) == 48, "event member 12");
static_assert(offsetof(VELAPI_Event, priority) == 52, "event priority");
static_assert(offsetof(VELAPI_Event, byte14) == 54, "event member 14");
static_assert(offsetof(VELAPI_Event, byte15) == 55, "event member 15");
static_assert(offsetof(VELAPI_Event, attachment) == 56, "event attachment");
static_assert(offsetof(VELAPI_Event, title) == 336, "event title");
static_assert(sizeof(VELAPI_EventInstance) == 136, "instance is 136 bytes");
static_assert(offsetof(VELAPI_EventInstance, xInstanceId) == 4, "instance id");
static_assert(offsetof(VELAPI_EventInstance, status_flags) == 18, "flags");
static_assert(offsetof(VELAPI_EventInstance, start) == 20, "instance start");
static_assert(offsetof(VELAPI_EventInstance, duration) == 24, "duration");
static_assert(offsetof(VELAPI_EventInstance, attendees) == 28, "attendees");
static_assert(offsetof(VELAPI_EventInstance, word6_4) == 32, "member 6.4");
static_assert(offsetof(VELAPI_EventInstance, location) == 36, "location");
static_assert(offsetof(VELAPI_EventInstance, title) == 69, "instance title");
static_assert(sizeof(VELAPI_EventAttendance) == 64, "attendance is 64 bytes");
static_assert(offsetof(VELAPI_EventAttendance, word2) == 16, "member 2");
static_assert(offsetof(VELAPI_EventAttendance, word3) == 20, "member 3");
static_assert(offsetof(VELAPI_EventAttendance, items4) == 24, "member 4");
static_assert(offsetof(VELAPI_EventAttendance, start) == 32, "att start");
static_assert(offsetof(VELAPI_EventAttendance, duration) == 36, "att duration");
static_assert(offsetof(VELAPI_EventAttendance, reminder) == 40, "reminder");
static_assert(offsetof(VELAPI_EventAttendance, flags9) == 52, "member 9");
static_assert(offsetof(VELAPI_EventAttendance, reply) == 56, "reply bytes");

// Fills all 404 bytes with 0, then sets member 14 to 1. The session is not
// used. Always 0.
uint32_t EventSetNull(BA_PTR session, VELAPI_Event* event);
// Fills the 280 bytes of an attachment description with 0.
void AttachmentSetNull(VELAPI_Attachment* attachment);

// Compare the node of an event-style id (a u32 number, then a u16 node) with
// the node of the session's base: *flag = 1 when it differs (respectively is
// the same), else 0. Always 0.
uint32_t IdIsOnOtherNode(BA_PTR session, const VELAPI_xEvendId* id, uint32_t* flag);
uint32_t IdIsOnSessionNode(BA_PTR session, const VELAPI_xEvendId* id,
                           uint32_t* flag);
// Copy an event id / an instance id. Always 0.
uint32_t xEventIdCopy(VELAPI_xEvendId* destination, const VELAPI_xEvendId* source);
uint32_t xInstanceIdCopy(VELAPI_xInstanceId* destination,
                         const VELAPI_xInstanceId* source);
// Always 14.
uint32_t EventApiConstantGet(void);

// True when the attachment description names an existing attachment.
bool AttachmentIsAvailable(const VELAPI_Attachment* attachment);
// True when bit 0 of the instance's status flags is set.
bool EvInstIsTentative(const VELAPI_EventInstance* instance);
// True when the instance has more than one attendee.
bool EvInstIsMultiAttendee(const VELAPI_EventInstance* instance);
// True when the attendance's reminder is due at minute t: its flag byte has
// EVATT_REMINDER_DUE_MASK and start - lead < t <= start (a lead longer than
// the start counts from before minute 0).
bool EvInstAttReminderIsDue(const VELAPI_EventAttendance* attendance, uint32_t t);

#endif
