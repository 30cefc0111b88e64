// vCalendar 1.0: the parse tree, the flat item record and the result codes
// shared by the vCalendar reader, validation, conversions, writer, import and
// export.
//
// A file's content is held as a tree: a root (ParseTreeHandle), one node per
// VCALENDAR, one node per VEVENT or VTODO inside it, one node per property
// line. Between the tree and the agenda stands one flat record per item,
// PropertyParam, with the item's properties decoded (times in agenda minutes,
// always UTC; access level; priority; texts).
//
// Agenda minutes: unsigned 32-bit minutes since 1 January 1991 00:00 UTC.
// Every failing operation logs one record through WriteErrLog(2, code,
// "<name>: <step>") and returns the code; the end codes 0x1760B and 0x1760C
// are not logged where they end a walk or a read.
//
// Codes (module 0x176); client-library codes pass through unchanged:
//   0x17602 session missing (import, range and by-id exports)
//   0x17603 reader: unrecoverable structure fault (the tree so far is kept)
//   0x17604 CLASS value none of PUBLIC, PRIVATE, CONFIDENTIAL
//   0x17605 date-time text malformed
//   0x17606 day out of range or beyond the month's length
//   0x17607 reader: error-text out-pointer missing
//   0x17608 reader: the line reader handed out no line
//   0x17609 DestroyParseTree: no tree in the variable; writer: no calendar
//   0x1760B end of the byte source (also a byte sink's write failure)
//   0x1760C no further calendar, event or to-do
//   0x1760D by-id export: neither an event id nor a task id
//   0x1760F list out-pointer missing
//   0x17610 hour 24 or more
//   0x17612 minute above 59
//   0x17613 month out of range, or a date in December 2037
//   0x17614 item kind neither 2 (event) nor 3 (to-do)
//   0x17615 reader: no VCALENDAR ended; writer: no usable item; range
//           export: nothing exported
//   0x17616 reader: no VCALENDAR began
//   0x17617 a required pointer is missing
//   0x17618 out of memory
//   0x1761A range export: start after end
//   0x1761B the tree handle (or the address of the caller's variable) missing
//   0x1761C reader: read to the end, but error text was produced
//   0x1761D range export: kind not 1, 2 or 3
//   0x1761E progress callback without its count
//   0x17620 property text malformed (no ':', no value where one is needed)
//   0x17621 PropertyParam missing
//   0x17622 writer: a line to be written is null
//   0x17623 date buffer smaller than 16 bytes
//   0x17624 text pointer missing
//   0x17625 stream pointer missing; value text or prefix missing
//   0x17626 reader: next-byte function missing
//   0x17627 writer: byte-put callback missing
//   0x17628 property id is not a date property
//   0x17629 reader: the stream ended inside a VCALENDAR (tree kept)
//   0x1762B calendar node or its out-pointer missing
//   0x1762E version buffer, flag or text missing, too small or empty
//   0x17631 reader: warning-text out-pointer missing
//   0x17632 VERSION is not "1.0"
//   0x17633 export: agenda owner missing
//   0x17634 year outside 1991-2037 (also a local time before 1991 in UTC)
//   0x17635 creation from a filled record: its creation extras are missing
//   0x17636 a text or list would pass the 65,535 bytes its length is kept in
#ifndef QV_LIB_VOBJECT_VCAL_H
#define QV_LIB_VOBJECT_VCAL_H

#include <cstdint>

#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

// Xlib defines Status as a macro; it must not rename the field here.
#pragma push_macro("Status")
#undef Status

enum : uint32_t {
  VCAL_NO_SESSION = 0x17602,
  VCAL_CANNOT_RECOVER = 0x17603,
  VCAL_BAD_CLASS = 0x17604,
  VCAL_BAD_DATETIME = 0x17605,
  VCAL_BAD_DAY = 0x17606,
  VCAL_NO_ERRTEXT = 0x17607,
  VCAL_NO_LINE = 0x17608,
  VCAL_NO_TREE = 0x17609,
  VCAL_END_OF_STREAM = 0x1760B,
  VCAL_NO_MORE = 0x1760C,
  VCAL_NO_ID = 0x1760D,
  VCAL_NO_LIST = 0x1760F,
  VCAL_BAD_HOUR = 0x17610,
  VCAL_BAD_MINUTE = 0x17612,
  VCAL_BAD_MONTH = 0x17613,
  VCAL_BAD_KIND = 0x17614,
  VCAL_NOT_ENDED = 0x17615,  // also: no usable item / nothing exported
  VCAL_NOT_BEGUN = 0x17616,
  VCAL_NULL_ARG = 0x17617,
  VCAL_NO_MEMORY = 0x17618,
  VCAL_BAD_RANGE = 0x1761A,
  VCAL_NO_HANDLE = 0x1761B,
  VCAL_HAS_ERRORS = 0x1761C,
  VCAL_BAD_EXPORT_KIND = 0x1761D,
  VCAL_NO_COUNT = 0x1761E,
  VCAL_BAD_PROPERTY = 0x17620,
  VCAL_NO_PARAM = 0x17621,
  VCAL_NULL_LINE = 0x17622,
  VCAL_SMALL_BUFFER = 0x17623,
  VCAL_NO_TEXT = 0x17624,
  VCAL_NO_STREAM = 0x17625,
  VCAL_NO_GETFUNC = 0x17626,
  VCAL_NO_PUTFUNC = 0x17627,
  VCAL_NOT_DATE_PROPERTY = 0x17628,
  VCAL_ENDED_INSIDE = 0x17629,
  VCAL_NO_CALENDAR = 0x1762B,
  VCAL_BAD_VERSION_ARG = 0x1762E,
  VCAL_NO_WARNTEXT = 0x17631,
  VCAL_BAD_VERSION = 0x17632,
  VCAL_NO_OWNER = 0x17633,
  VCAL_BAD_YEAR = 0x17634,
  VCAL_NO_EXTRAS = 0x17635,
  VCAL_TOO_LONG = 0x17636,
};

// Client-library codes tested by value.
enum : uint32_t {
  VCAL_NO_COMMENT = 0x13236,     // the entry has no comment
  VCAL_BATCH_TOO_SMALL = 0x1323A,
};

// Property ids: position in vCal_PropertyNames plus one; 0 = none of them.
enum : uint16_t {
  VCAL_P_AALARM = 1, VCAL_P_ATTACH, VCAL_P_ATTENDEE, VCAL_P_CATEGORIES,
  VCAL_P_CLASS, VCAL_P_COMPLETED, VCAL_P_DALARM, VCAL_P_DAYLIGHT,
  VCAL_P_DCREATED, VCAL_P_DESCRIPTION, VCAL_P_DUE, VCAL_P_DTEND,
  VCAL_P_DTSTART, VCAL_P_EXDATE, VCAL_P_EXNUM, VCAL_P_GEO,
  VCAL_P_LAST_MODIFIED, VCAL_P_LOCATION, VCAL_P_MALARM, VCAL_P_PALARM,
  VCAL_P_PRIORITY, VCAL_P_PRODID, VCAL_P_RDATE, VCAL_P_RELATED_TO,
  VCAL_P_RESOURCES, VCAL_P_RNUM, VCAL_P_RRULE, VCAL_P_SEQUENCE,
  VCAL_P_STATUS, VCAL_P_SUMMARY, VCAL_P_TRANSP, VCAL_P_TZ, VCAL_P_UID,
  VCAL_P_URL, VCAL_P_VERSION, VCAL_P_EXRULE, VCAL_P_X,
  VCAL_P_COUNT = 37,
};

// The 37 property names in id order; matched as case-insensitive prefixes.
extern const char* const vCal_PropertyNames[VCAL_P_COUNT];

// Presence slots: 0 a validation failed; 1 CreateExtra holds a block;
// 2-6 calendar-level, 7-37 item-level properties met.
enum : uint32_t {
  VCAL_S_INVALID = 0, VCAL_S_EXTRA = 1, VCAL_S_DAYLIGHT = 2, VCAL_S_GEO = 3,
  VCAL_S_PRODID = 4, VCAL_S_TZ = 5, VCAL_S_VERSION = 6, VCAL_S_ATTACH = 7,
  VCAL_S_ATTENDEE = 8, VCAL_S_AALARM = 9, VCAL_S_CATEGORIES = 10,
  VCAL_S_CLASS = 11, VCAL_S_DALARM = 12, VCAL_S_DCREATED = 13,
  VCAL_S_DESCRIPTION = 14, VCAL_S_DTSTART = 15, VCAL_S_LAST_MODIFIED = 16,
  VCAL_S_LOCATION = 17, VCAL_S_MALARM = 18, VCAL_S_PRIORITY = 19,
  VCAL_S_PALARM = 20, VCAL_S_RELATED_TO = 21, VCAL_S_RESOURCES = 22,
  VCAL_S_SEQUENCE = 23, VCAL_S_STATUS = 24, VCAL_S_SUMMARY = 25,
  VCAL_S_TRANSP = 26, VCAL_S_URL = 27, VCAL_S_UID = 28, VCAL_S_X = 29,
  VCAL_S_EXDATE = 30, VCAL_S_EXRULE = 31, VCAL_S_RNUM = 32, VCAL_S_RDATE = 33,
  VCAL_S_RRULE = 34, VCAL_S_DTEND = 35, VCAL_S_COMPLETED = 36,
  VCAL_S_DUE = 37,
  VCAL_SLOTS = 38,
};

// The presence slot of a property id; 0 for EXNUM, VERSION and unknown ids
// (VERSION's slot 6 is kept by the reader itself).
uint32_t vCal_SlotOfProperty(uint16_t id);

// Each slot is 0 or 1.
struct PresenceBlock {
  uint8_t slot[VCAL_SLOTS];
};

// A tree read from a text keeps its property lines and its item and
// property nodes in block memory of its own, freed with the tree (see
// vcal_arena.h): the tree's frees below free only what lies outside it, so
// nodes and texts made with malloc may still be put into a read tree. Such
// nodes are made with the create functions below once the read is done; a
// read node's text is replaced with vCal_ReplacePropertyText, never freed or
// set by hand (DestroyParseTree looks for malloc'd nodes and texts among the
// items only when either was called since the read began); and no part of a
// read tree outlives DestroyParseTree.
struct PropertyNode {
  uint16_t id;         // 1-37 (0 in trees made from agenda records)
  char* text;          // the whole logical line, owned
  PropertyNode* next;
};

// One VEVENT or VTODO (the list that holds it tells which).
struct VEventNode {
  uint16_t lineCount;  // lines read between BEGIN and END
  uint32_t usable;     // 1 when made; walkers, writer and import skip 0
  PresenceBlock present;
  PropertyNode* properties;
  VEventNode* next;
  uint32_t line;       // line of its BEGIN line in the text read (0: none)
  // Which of its DTSTART, DTEND and DUE lines the reader found written as a
  // date without a time (VCAL_DATE_ONLY_*) and completed: an all-day item.
  uint8_t dateOnly;
  // 1 when the reader found it in a calendar that another program wrote:
  // its text may be UTF-8 (vcal_charset.h).
  uint8_t otherProgram;
};

enum : uint8_t {
  VCAL_DATE_ONLY_START = 1,
  VCAL_DATE_ONLY_END = 2,
  VCAL_DATE_ONLY_DUE = 4,
};

struct vCalNotTaken;  // vcal_nottaken.h
struct vCalArena;     // vcal_arena.h

struct VCalendarNode {
  uint16_t eventCount;  // VEVENTs kept
  uint16_t todoCount;   // VTODOs kept
  PresenceBlock present;
  PropertyNode* properties;
  VEventNode* firstEvent;
  VEventNode* eventCursor;
  VEventNode* currentEvent;
  VEventNode* firstTodo;
  VEventNode* todoCursor;
  VEventNode* currentTodo;
  // The items last appended by the export, so that the next is linked on
  // without walking the list (null until the first append).
  VEventNode* lastEvent;
  VEventNode* lastTodo;
  VCalendarNode* next;
};

// The root. Counters stop at 65,535.
struct ParseTreeHandle {
  uint16_t calendarsBegun;
  uint16_t calendarsEnded;
  uint16_t eventsRead;
  uint16_t eventsKept;
  uint16_t todosRead;
  uint16_t todosKept;
  VCalendarNode* firstCalendar;
  VCalendarNode* calendarCursor;
  VCalendarNode* currentCalendar;
  // The items the reader dropped, with their reasons; freed with the tree.
  vCalNotTaken* notTaken;
  // The block memory of a read tree's lines and nodes (null: none).
  vCalArena* blocks;
};

struct AlarmTime {
  uint32_t runTime;
  uint16_t word1;  // copied with the alarm, no meaning here
  uint16_t word2;
  char* text;      // owned
};

// A list of times: a head cell whose time is unused; next starts the chain.
struct TimeCell {
  uint32_t minutes;
  TimeCell* next;
};

enum : uint16_t { VCAL_ITEM_CALENDAR = 1, VCAL_ITEM_EVENT = 2,
                  VCAL_ITEM_TODO = 3 };
enum : uint32_t { VCAL_STATUS_SIZE = 16 };

// One VEVENT or VTODO, decoded. A field is meaningful only when its Present
// slot is set; owned texts are malloc'd and NUL-terminated.
struct PropertyParam {
  PresenceBlock Present;
  uint16_t ItemType;      // 2 event, 3 to-do
  AlarmTime AAlarm;
  char* Attach;           // several ATTACH values joined by LF
  char* Attendee;         // several ATTENDEE values joined by LF
  uint16_t Category;      // 0 normal, 1 holiday, 3 daily note, 4 day event
  uint32_t Class;         // access level
  uint32_t Completed;
  AlarmTime DAlarm;
  uint32_t DCreated;
  char* Description;
  uint32_t Due;
  uint32_t DtEnd;
  uint32_t DtStart;
  TimeCell ExDate;
  char* Location;
  uint32_t Priority;
  TimeCell RDate;
  char* RelatedTo;
  char* Resources;        // one value per line
  uint32_t RNum;
  BK_LIST RRuleDates;     // dates of RRULE (BK_DATE data), destroyed on release
  char Status[VCAL_STATUS_SIZE];
  char* Summary;
  char* Uid;
  BK_LIST ExRuleDates;    // dates of EXRULE, destroyed on release
  void* CreateExtra;      // VCalCreateExtra, owned
  // Day number (1 = 1 January 1991) of the date written in DTSTART, 0 when
  // unknown: recurrences are laid on the written dates, so a local start
  // whose UTC time falls on another day keeps its own day.
  uint16_t StartDayWritten;
};

// The block that CreateExtra points to.
struct VCalCreateExtra {
  uint32_t percentGiven;
  uint32_t eventTimesGiven;
  uint32_t taskDatesGiven;
  uint32_t dueReminderGiven;
  uint8_t percent;
  BK_LIST eventTimes;   // VELAPI_TimeAndMisc keys
  BK_LIST taskDates;    // keys beginning {due time, start lead}
  uint32_t dueReminderLead;
};

// Callbacks. A stream pointer or context passes through untouched.
// Next byte: 0 with a byte, 0x1760B at the end, another code ends the read.
typedef uint32_t (*vCalStreamNextByteGet)(void* stream, uint8_t* byte);
// Byte sink: the byte arrives as a signed char widened to int; 0 = success.
typedef uint32_t (*vCalStreamNextBytePut)(void* stream, int byte);
// Progress (0, 3, stage, percent); non-zero ends the operation with it.
typedef uint32_t (*vCalProgressNotify)(uint32_t zero, uint32_t three,
                                       uint32_t stage, uint32_t percent);
// Attendee lookup that replaces ItemGetById when given.
struct ItemGetByIdCallback {
  void* context;
  uint32_t (*function)(void* context, const VELAPI_xItemId* id,
                       VELAPI_Item* item);
};

// --- Node creation (0 or 0x17618; the out-parameter null on failure) ---
uint32_t vCal_CreateVCalendarNode(VCalendarNode** node);
uint32_t vCal_CreateVEventNode(VEventNode** node);
uint32_t vCal_CreateVTodoNode(VEventNode** node);
uint32_t vCal_CreatePropertyNode(PropertyNode** node);
// A new handle with every counter and pointer 0. Codes: 0x17618.
uint32_t vCal_CreateParseTreeHandle(ParseTreeHandle** handle);

// --- Freeing (each clears the caller's head variable before walking) ---
// Codes: 0x1761B null address, 0x17609 the variable holds null.
uint32_t DestroyParseTree(ParseTreeHandle** handle);
// Codes: 0x17617 null address.
uint32_t DestroyVCalendarList(VCalendarNode** first);
uint32_t vCal_DestroyVEventList(VEventNode** first);
uint32_t vCal_DestroyVTodoList(VEventNode** first);
uint32_t vCal_DestroyPropertyList(PropertyNode** first);
// Puts a malloc'd text in place of the node's text, which is freed unless
// it lies in a read tree's block memory. Codes: 0x17617 no node.
uint32_t vCal_ReplacePropertyText(PropertyNode* node, char* text);

// --- Calendar walk --------------------------------------------------------
// Codes: 0x1761B, 0x1762B (logged), 0x1760C at the end (not logged).
uint32_t vCal_GetFirstCalendar(ParseTreeHandle* handle,
                               VCalendarNode** calendar);
uint32_t vCal_GetNextCalendar(ParseTreeHandle* handle,
                              VCalendarNode** calendar);

// --- Item access ------------------------------------------------------------
// The first VERSION value (letters, digits, '.'; at most 7) into a cleared
// buffer of at least 8 bytes. Codes: 0x1762B, 0x1762E.
uint32_t vCal_GetThisCalendarVersion(VCalendarNode* calendar, char* buffer,
                                     uint32_t size, uint32_t* found);
// The date token of the first line of a date property (ids 6, 9, 11, 12, 13,
// 17), cut to fit the buffer with its terminator.
// Codes: 0x17614, 0x17628, 0x17623, 0x17617, 0x17624.
uint32_t vCal_GetOriginalDateString(VEventNode* item, uint16_t kind,
                                    uint16_t id, char* buffer, uint32_t size,
                                    uint32_t* found);
// True when some VEVENT or VTODO of some calendar is usable.
bool vCal_TreeHasUsableItem(const ParseTreeHandle* handle);

// --- PropertyParam upkeep -------------------------------------------------
// Empties every field after Present (frees nothing).
void vCal_ClearPropertyParam(PropertyParam* param);
// Frees every owned part (texts, time cells, rule-date lists, extras).
void vCal_ReleasePropertyParam(PropertyParam* param);
void vCal_ClearPresenceBlock(PresenceBlock* block);
void vCal_FreeTimeCells(TimeCell* head);
void vCal_ClearCreateExtra(VCalCreateExtra* extra);
void vCal_ReleaseCreateExtra(VCalCreateExtra* extra);

#pragma pop_macro("Status")

#endif
