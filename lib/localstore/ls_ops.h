// The client API's operations on a local session: event, instance and
// attendance reads, creation, changes, copies and deletions; tasks; agenda
// and directory selections with their enumerations; address books and
// entries. Each takes the session record first, returns 0 or a code, and
// records every change in the change queues (lib/localstore/ls_queue.h).
// The operations the client library routes a local session to (reads,
// changes, copies and deletions of events, instances and attendances, their
// comments, address books and entries, access rights) are declared once, in
// lib/api/lst_twins.h, which this header includes; it declares the rest.
//
// Common codes: 0x13667 session not local, 0x13203 store not open, 0x13204
// mode or reserved word not allowed, 0x1320F enumeration mode not 1 or 2,
// 0x13230 maximum or batch size 0, 0x13271 not available locally.
// Records: 0x13205 item missing, 0x1321A event missing, 0x1321B instance
// missing, 0x1321C attendance missing, 0x1325D task missing, 0x1323C group
// missing, 0x132D2 entry missing, 0x132FB address book missing.
// Rights: 0x13209 not allowed (holiday, another owner's data, not
// attending); 0x1321E nobody signed on; 0x13214 reserved item number;
// 0x13244 the signed-on item is a resource.
// Checks: 0x1321D invalid event record or fixed field changed; 0x1321F owner
// item missing; 0x13220 no attendees; 0x13221 no instances; 0x13223 invalid
// instance in a creation; 0x13224 duplicate attendee; 0x1322B time overflow;
// 0x1322C start time 0; 0x1322E range reversed; 0x1329B reminder range
// reversed; 0x13233 instance rewrite refused; 0x13234 attendance rewrite
// refused; 0x13235 already an attendee; 0x13236 no comment or stream;
// 0x13226 stream missing; 0x13628 buffer smaller than the text; 0x16338
// stream cell inconsistent; 0x13272 no free instance number; 0x132C3
// attendees for a holiday of class 2; 0x1325E invalid task; 0x132C7 and
// 0x132C8 priority and percent bounds; 0x132CB link to another item's
// attendance; 0x13274 bad search string or resource search; 0x132C2 X.400
// field above 12; 0x13671 and 0x13672 resource patterns too long; 0x1323D
// group kind; 0x132D3 invalid entry; 0x132FC invalid address book; 0x132E9
// syntax error in an address-book expression; 0x132FA binary placeholder
// without a value; 0x13612, 0x13620 bad item list.
#ifndef QV_LIB_LOCALSTORE_LS_OPS_H
#define QV_LIB_LOCALSTORE_LS_OPS_H

#include <cstdint>

#include "lib/api/api_gt_twins.h"
#include "lib/api/api_session.h"
#include "lib/api/lst_twins.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_security.h"
#include "lib/api/velapi_task.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

// Codes of these operations beyond lib/localstore/ls_codes.h.
constexpr uint32_t LS_INCONSISTENT = 0x13201;
constexpr uint32_t LS_NOT_ALLOWED = 0x13209;
constexpr uint32_t LS_NO_SIGNON = 0x1321E;
constexpr uint32_t LS_BAD_EVENT = 0x1321D;
constexpr uint32_t LS_NO_OWNER = 0x1321F;
constexpr uint32_t LS_RESERVED_ITEM = 0x13214;
constexpr uint32_t LS_NO_ATTENDEES = 0x13220;
constexpr uint32_t LS_NO_INSTANCES = 0x13221;
constexpr uint32_t LS_BAD_INSTANCE = 0x13223;
constexpr uint32_t LS_DUP_ATTENDEE = 0x13224;
constexpr uint32_t LS_TIME_OVERFLOW = 0x1322B;
constexpr uint32_t LS_START_ZERO = 0x1322C;
constexpr uint32_t LS_BAD_RANGE = 0x1322E;
constexpr uint32_t LS_BATCH_ZERO = 0x13230;
constexpr uint32_t LS_INST_REFUSED = 0x13233;
constexpr uint32_t LS_ATT_REFUSED = 0x13234;
constexpr uint32_t LS_ATTENDING = 0x13235;
constexpr uint32_t LS_NO_COMMENT = 0x13236;
constexpr uint32_t LS_IS_RESOURCE = 0x13244;
constexpr uint32_t LS_BAD_TASK = 0x1325E;
constexpr uint32_t LS_NO_NUMBER = 0x13272;
constexpr uint32_t LS_BAD_SEARCH = 0x13274;
constexpr uint32_t LS_BAD_REMRANGE = 0x1329B;
constexpr uint32_t LS_BAD_X400_FIELD = 0x132C2;
constexpr uint32_t LS_HOLIDAY_ATTENDEES = 0x132C3;
constexpr uint32_t LS_BAD_PRIORITY = 0x132C7;
constexpr uint32_t LS_BAD_PERCENT = 0x132C8;
constexpr uint32_t LS_OTHER_ATTEND = 0x132CB;
constexpr uint32_t LS_BAD_ENTRY = 0x132D3;
constexpr uint32_t LS_AB_SYNTAX = 0x132E9;
constexpr uint32_t LS_AB_NO_BINARY = 0x132FA;
constexpr uint32_t LS_BAD_ADDBOOK = 0x132FC;
constexpr uint32_t LS_BAD_GROUP_KIND = 0x1323D;
constexpr uint32_t LS_SMALL_BUFFER = 0x13628;
constexpr uint32_t LS_NAME_TOO_LONG = 0x13671;
constexpr uint32_t LS_NUMBER_TOO_LONG = 0x13672;
constexpr uint32_t LS_LIST_SIZE = 0x13612;
constexpr uint32_t LS_LIST_SHAPE = 0x13620;

// ---- Rights and record checks ------------------------------------------

// 0 when the event exists and is not a holiday (class 1 or 2: 0x13209).
uint32_t LST_CanModifyEvent(BA_PTR session, VELAPI_xEvendId id, VELAPI_Event* event);
// 0 when the signed-on item may rewrite the attendance: its own, or one of
// an event it may modify.
uint32_t LST_CanModifyAttendee(BA_PTR session, VELAPI_xEvInstAttId id,
                               VELAPI_EventAttendance* attendance);
void EventRecPrepare(VELAPI_Event* event, uint32_t mode);
void InstanceRecPrepare(VELAPI_EventInstance* instance, uint32_t mode);
void AttendRecPrepare(VELAPI_EventAttendance* attendance, uint32_t mode);
int EventRecIsValid(const VELAPI_Event* event, uint32_t mode);
int InstanceRecIsValid(const VELAPI_EventInstance* instance, uint32_t mode);
int AttendRecIsValid(const VELAPI_EventAttendance* attendance, uint32_t mode);
int EventRecFixedSame(const VELAPI_Event* a, const VELAPI_Event* stored, uint32_t mode);
int InstanceRecFixedSame(const VELAPI_EventInstance* a, const VELAPI_EventInstance* stored,
                         uint32_t mode);
int AttendRecFixedSame(const VELAPI_EventAttendance* a, const VELAPI_EventAttendance* stored,
                       uint32_t mode);
int StrFieldTerminated(const char* field, uint32_t size);

// ---- Event reads and creation --------------------------------------------

// Internal steps shared by creation and copies.
uint32_t EventConstruct(BA_PTR session, VELAPI_Event* event, uint32_t attendee_count,
                        BK_LIST attendees, uint32_t instance_count, BK_LIST instances);
uint32_t InstanceAdd(BA_PTR session, const VELAPI_Event* event, VELAPI_EventInstance* instance,
                     uint32_t attendee_count, BK_LIST attendees);
uint32_t AttendeeListCheck(BA_PTR session, uint32_t count, BK_LIST attendees);
uint32_t NextInstanceIdGet(BA_PTR session, const VELAPI_xEvendId* id, uint16_t* number);
// A working attendee list (item id -> 64-byte attendance) from a list of
// item ids; 0x13224 for a duplicate.
uint32_t LsAttendeeListBuild(BK_LIST source, BK_LIST* out, uint32_t* count);

// ---- Instance copies and deletions ---------------------------------------

// Cascade steps; *op is lowered to 2 when an instance and to 1 when the
// event went with the attendance.
uint32_t LST_AllInstAllAtndDel(BA_PTR session, const VELAPI_xEvendId* id, uint32_t* op);
uint32_t LST_AnInstAllAtndDel(BA_PTR session, const VELAPI_xEvendId* id, uint16_t instance,
                              uint32_t* op);
uint32_t LST_AnInstAnAtndDel(BA_PTR session, const VELAPI_xEvendId* id, uint16_t instance,
                             const VELAPI_xItemId* item, uint32_t* op);
uint32_t TasksUnLinkByXAttendeeId(BA_PTR session, const VELAPI_xEvInstAttId* id);

// ---- Tasks ---------------------------------------------------------------

// times: completion, must-start, due, due-reminder and start-reminder ranges
// (low, high; a high of 0 is no bound); bounds: priority low and high,
// percent low and high. task_b and project (further ids) are not available
// locally; further is not read.
uint32_t LST_TaskSelectExt(BA_PTR session, uint32_t mode, uint32_t include, uint32_t exclude,
                           const VELAPI_xItemId* owner, const VELAPI_xTaskId* task_a,
                           const VELAPI_xTaskId* task_b, const VELAPI_xEvInstAttId* attendance,
                           const VELAPI_xProjectId* project, const VELAPI_xAuxId* further,
                           const uint32_t* times, const uint8_t* bounds, uint32_t maximum,
                           uint32_t* set_id, uint32_t* count, uint8_t* more);
uint32_t LST_TaskSelectActive(BA_PTR session, uint32_t mode, uint32_t include, uint32_t exclude,
                              VELAPI_xItemId owner, uint32_t start, uint32_t end,
                              const VELAPI_xTaskId* last, uint32_t maximum, uint32_t* set_id,
                              uint32_t* count, uint8_t* more, VELAPI_xTaskId* last_out);
uint32_t LST_TaskEnum(BA_PTR session, uint32_t mode, uint32_t reserved, uint32_t set_id,
                      uint32_t maximum, BK_LIST* list, uint8_t* end);
uint32_t LST_TaskCreate(BA_PTR session, uint32_t mode, VELAPI_Task* task, VELAPI_xTaskId* id);
uint32_t LST_TaskUpdate(BA_PTR session, uint32_t mode, VELAPI_Task* task);
uint32_t LST_TaskLinkToEvent(BA_PTR session, uint32_t mode, VELAPI_xTaskId task,
                             VELAPI_xEvInstAttId attendance);
uint32_t LST_TaskDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* task);
uint32_t LST_TaskCommentSizeGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* task,
                                uint32_t* size);
uint32_t LST_TaskCommentGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* task,
                            char* buffer, uint32_t size, uint32_t* length);
uint32_t LST_TaskCommentReplace(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* task,
                                const char* text, uint32_t* stream_id);
uint32_t LST_TaskCommentRemove(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* task);
int TaskRecIsValid(const VELAPI_Task* task, uint32_t mode);
// The active-task test of the task selection (now and the range in minutes).
bool TaskIsActive(const VELAPI_Task* task, uint32_t include, uint32_t exclude,
                  const VELAPI_xItemId* owner, uint32_t now, uint32_t start, uint32_t end);
// The include / exclude condition test of both task selections.
bool TaskMaskPasses(const VELAPI_Task* task, uint32_t include, uint32_t exclude);

// ---- Agenda selections and enumerations ----------------------------------

uint32_t LST_AttendSelect(BA_PTR session, uint32_t mode, uint32_t flag_mask, uint32_t include,
                          uint32_t exclude, uint16_t node_keep, uint16_t node_drop,
                          uint32_t start, uint32_t end, uint32_t reminder_start,
                          uint32_t reminder_end, BK_LIST items, uint32_t* set_id,
                          uint32_t* count);
uint32_t LST_AttendSelectForValidEvInsts(BA_PTR session, uint32_t mode, BK_LIST instances,
                                         uint32_t a, uint32_t b, uint32_t c, uint32_t* set_id,
                                         uint32_t* count);
uint32_t LST_AttendSelectForEvInst(BA_PTR session, uint32_t mode, BK_LIST instances,
                                   uint32_t include, uint32_t exclude, uint32_t* set_id,
                                   uint32_t* count);
uint32_t LST_EventSelectForOwner(BA_PTR session, uint32_t mode, uint32_t include,
                                 uint32_t exclude, const VELAPI_xItemId* owner,
                                 uint32_t* set_id, uint32_t* count);
uint32_t LST_EvInstSelectForOwner(BA_PTR session, uint32_t mode, uint32_t include,
                                  uint32_t exclude, const VELAPI_xItemId* owner, uint32_t start,
                                  uint32_t end, const VELAPI_xInstanceId* after,
                                  uint32_t maximum, uint32_t* set_id, uint32_t* count,
                                  uint8_t* more, VELAPI_xInstanceId* last);
uint32_t LST_AttendEnum(BA_PTR session, uint32_t mode, uint32_t reserved, uint32_t set_id,
                        uint32_t batch, BK_LIST* events, BK_LIST* instances,
                        BK_LIST* attendances, uint8_t* end);
uint32_t LST_EventEnum(BA_PTR session, uint32_t mode, uint32_t reserved, uint32_t set_id,
                       uint32_t batch, BK_LIST* events, BK_LIST* instances,
                       BK_LIST* attendances, uint8_t* end);
uint32_t LST_EvInstEnum(BA_PTR session, uint32_t mode, uint32_t reserved, uint32_t set_id,
                        uint32_t batch, BK_LIST* events, BK_LIST* instances,
                        BK_LIST* attendances, uint32_t* unused, uint8_t* end);
uint32_t LST_GroupEnum(BA_PTR session, uint32_t mode, uint32_t unused, uint32_t set_id,
                       uint32_t batch, BK_LIST* groups, uint8_t* end);
uint32_t LST_ItemEnum(BA_PTR session, uint32_t mode, uint32_t unused, uint32_t set_id,
                      uint32_t batch, BK_LIST* items, uint8_t* end);
// Day number of a minute count: m / 1440 + 1.
inline uint32_t DayOfMinutes(uint32_t minutes) { return minutes / 1440 + 1; }

// ---- Directory -----------------------------------------------------------

uint32_t LST_ItemSelect(BA_PTR session, uint32_t mode, uint32_t include, uint32_t exclude,
                        uint32_t* set_id, uint32_t* count);
uint32_t LST_ItemSelectByXItemIdList(BA_PTR session, uint32_t mode, BK_LIST ids,
                                     uint32_t* set_id, uint32_t* count);
uint32_t LST_ItemSelectByGroupId(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* group,
                                 uint32_t include, uint32_t exclude, uint32_t* set_id,
                                 uint32_t* count);
uint32_t LST_GroupSelectByName(BA_PTR session, uint32_t mode, uint16_t node,
                               const char* pattern, uint32_t include, uint32_t exclude,
                               uint32_t maximum, uint32_t* set_id, uint32_t* count,
                               uint8_t* more);
uint32_t LST_GroupSelect(BA_PTR session, uint32_t mode, uint32_t include, uint32_t exclude,
                         uint32_t* set_id, uint32_t* count);
// nodes: BK list of 2-byte node ids (null or empty: every node).
uint32_t LST_ResourceSelectExt(BA_PTR session, uint32_t mode, BK_LIST nodes, const char* name,
                               const char* number, uint32_t include, uint32_t exclude,
                               uint32_t maximum, uint32_t kind, const VELAPI_xItemId* after,
                               uint32_t* set_id, uint32_t* count, uint8_t* more);
// LST_ResourceSelectExt on the one node, with both patterns (null or
// empty: "*"), w1 to w3 as include, exclude and maximum.
uint32_t LST_ResourceSelect(BA_PTR session, uint32_t mode, uint16_t node, const char* name,
                            const char* number, uint32_t include, uint32_t exclude,
                            uint32_t maximum, uint32_t* set_id, uint32_t* count,
                            uint8_t* more);
uint32_t LST_ItemSelectByX400Ext(BA_PTR session, uint32_t mode, const char* search,
                                 uint32_t exclude, uint32_t maximum, uint32_t field,
                                 const VELAPI_xItemId* after, uint32_t* set_id, uint32_t* count,
                                 uint8_t* more, VELAPI_xItemId* last);
uint32_t LST_ItemSelectByX400(BA_PTR session, uint32_t mode, const char* search,
                              uint32_t exclude, uint32_t maximum, uint32_t* set_id,
                              uint32_t* count, uint8_t* more);
// The parsed X.400 search: twelve criteria (S, G, I, X, OU1-4, O, C, A, P),
// the primary field (1 to 12) and whether it is matched exactly.
struct LS_X400KEY {
  char value[12][70];
  uint32_t primary;
  uint32_t exact;
};
uint32_t CheckX400SearchKey(const char* search, uint32_t requested, LS_X400KEY* key);
uint32_t LST_ItemAllocate(BA_PTR session, uint16_t item_class, VELAPI_xItemId* id);
uint32_t LST_ItemDeleteById(BA_PTR session, const VELAPI_xItemId* item,
                            const VELAPI_xItemId* new_owner, uint32_t unused,
                            uint32_t* events, uint32_t* attendances, uint32_t* third);
uint32_t LST_GroupCreate(BA_PTR session, uint32_t mode, VELAPI_Group* group,
                         VELAPI_xGroupId* id);
uint32_t LST_GroupIdGetNext(BA_PTR session, uint16_t node, VELAPI_xGroupId* id);

// ---- Address books and entries -------------------------------------------

uint32_t LST_AddressBookIdGetNext(BA_PTR session, uint16_t node, VELAPI_xAddressBookId* id);
uint32_t LST_AddressBookAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_AddressBook* record);
int ABEntryIsValid(const VELAPI_AddressBookEntry* record, uint32_t mode);

// ---- Address-book search language and entry selection --------------------

// A caller's binary value: the data of an element of a binary value list.
struct LS_ABBINARY {
  uint32_t kind;
  const void* bytes;
  uint32_t length;
};
// One condition of a parsed expression.
struct LS_ABCOND {
  uint16_t field;
  uint16_t op;            // 0 none, 1 ~, 2 ==, 3 <>, 4 >, 5 <, 6 >=, 7 <=
  uint16_t field2;        // a second identifier
  uint32_t value_kind;    // 1 string
  const void* value;      // null: no value
  uint32_t length;
  uint32_t wildcard;
  uint32_t presence;
  uint32_t negation;
  uint32_t stop;
};
struct LS_ABLEX;  // lexical context
uint32_t LST_AB_LexicalContextCreate(LS_ABLEX** context, uint32_t trace);
uint32_t LST_AB_LexicalContextBinaryAdd(LS_ABLEX* context, uint32_t kind, const void* bytes,
                                        uint32_t length);
uint32_t LST_AB_LexicalTokenListBuild(LS_ABLEX* context, const char* expression);
uint32_t LST_AB_LexicalContextDestroy(LS_ABLEX** context);
// The condition list: a BK list of LS_ABCOND records, in expression order.
uint32_t LST_AB_SyntaxConditionListBuild(BK_LIST* list, LS_ABLEX* context);
// An assignment of an assignment list: field = value.
struct LS_ABASSIGN {
  uint16_t field;
  uint32_t value_kind;
  const void* value;
  uint32_t length;
  uint32_t wildcard;
};
// { identifier = value } and { identifier }: BK lists of LS_ABASSIGN and of
// u16 field ids.
uint32_t LST_AB_SyntaxAssignListBuild(BK_LIST* list, LS_ABLEX* context);
uint32_t LST_AB_SyntaxIdentifierListBuild(BK_LIST* list, LS_ABLEX* context);
// Evaluates the conditions against an entry record: 1 when all hold. cut:
// values came from index keys and text is compared over at most that many
// characters (0: whole values). *go_on is 0 when a stop-flagged condition
// failed.
int AB_ConditionListEvaluate(BK_LIST conditions, const VELAPI_AddressBookEntry* entry,
                             uint32_t* go_on, uint32_t cut = 0);
uint32_t ABEntryPassesSearchString(const char* expression, BK_LIST binaries,
                                   const VELAPI_AddressBookEntry* entry, uint32_t* passes);
// A search expression with its binaries (a list of LS_ABBINARY, or none)
// parsed into a new lexical context and condition list; *step names the last
// step taken. LsABConditionsDone destroys both, also after a failure, and
// logs a failure "op: step" to log 309 unless it is LS_NOT_OPEN, LS_BAD_MODE,
// LS_NO_ITEM or LS_NOT_LOCAL; it returns rc.
uint32_t LsABConditionsParse(const char* expression, BK_LIST binaries, LS_ABLEX** cx,
                             BK_LIST* conditions, const char** step);
uint32_t LsABConditionsDone(uint32_t rc, const char* op, const char* step, LS_ABLEX** cx,
                            BK_LIST* conditions);
uint32_t LST_ABCountTotalPersonalEntries(BA_PTR session, const VELAPI_xItemId* owner,
                                         const VELAPI_xAddressBookId* book, uint32_t* count);
// The number of entries the book holds, whoever owns them.
uint32_t LST_ABCountBookEntries(BA_PTR session, const VELAPI_xAddressBookId* book,
                                uint32_t* count);

#endif
