// Client-API id records and their set, clear, null, equality and compare
// operations.
//
// Every record the client API reads or writes is named by a small id: a
// number plus the server node that owns it, sometimes nested (an instance is
// an event id plus an instance number; an attendance is an instance id plus
// the attendee's item id). Memory forms keep the natural alignment of their
// fields; the wire forms are packed by the transport from the structure
// descriptions named below. A null id has all components 0; nothing else
// marks an id as absent.
//
// All functions here are pure: no request, no allocation, no logging, no
// return codes. Setters take the target id first, then the node, then the
// number (and the further components). Compare functions are three-way
// (below 0: the first argument sorts first) and take the element size as a
// third argument so that they can be handed to BK lists; they ignore it.
//
// Orders:
//   item, event, task, project, instance, attendance ids: number first, then
//     node (an instance then its instance number, an attendance then its
//     attendee item id);
//   group and address-book ids: node first, then number;
//   entry (field-holder) ids: node, number, third component.
// Every compare answers -1, 0 or 1. xAddressBookIdCompare also takes null
// pointers: two nulls are equal, a null sorts before any id (the null id
// included).
#ifndef QV_LIB_API_VELAPI_IDS_H
#define QV_LIB_API_VELAPI_IDS_H

#include <cstddef>
#include <cstdint>

#include "lib/api/velapi_types.h"

// Event id (structure 268 "{LS}": 6 bytes on the wire, 8 in memory).
struct VELAPI_xEvendId {
  uint32_t number;
  uint16_t node;
};

// Task id (structure 305).
struct VELAPI_xTaskId {
  uint32_t number;
  uint16_t node;
};

// Group id (structure 292).
struct VELAPI_xGroupId {
  uint32_t number;
  uint16_t node;
};

// Project id (structure 301).
struct VELAPI_xProjectId {
  uint32_t number;
  uint16_t node;
};

// Further id of the task selections (structure 296).
struct VELAPI_xAuxId {
  uint32_t number;
  uint16_t node;
};

// Address-book id (structure 319).
struct VELAPI_xAddressBookId {
  uint32_t number;
  uint16_t node;
};

// Instance id (structure 284 "{{LS}S}": 8 bytes on the wire, 12 in memory).
struct VELAPI_xInstanceId {
  VELAPI_xEvendId xEventId;
  uint16_t instance;
};

// Attendance id (structure 285, also 266 inside address-book entries:
// 12 bytes on the wire, 16 in memory). The item id is the attendee.
struct VELAPI_xEvInstAttId {
  VELAPI_xInstanceId xInstanceId;
  VELAPI_xItemId xItemId;
};

// Address-book entry id, also the field-holder id (structure 321 "{SLL}":
// 10 bytes on the wire, 12 in memory). The third component has no meaning
// to the client; it only takes part in equality and order.
struct VELAPI_xFHId {
  uint16_t node;
  uint32_t number;
  uint32_t third;
};

// Time-and-misc key: the 12-byte key of the instance-time lists handed to
// event creation. Bit 0 of misc1 asks for a tentative instance.
struct VELAPI_TimeAndMisc {
  uint32_t start;     // minutes since 1 January 1991 00:00 UTC
  uint32_t duration;  // minutes
  uint16_t misc1;
  uint16_t misc2;
};

// Width of the synchronisation-key text (structure 312 "{[33]B}").
enum : uint32_t { VELAPI_TEXT33_SIZE = 33 };

static_assert(sizeof(VELAPI_xItemId) == 4, "item id is 4 bytes");
static_assert(sizeof(VELAPI_xEvendId) == 8, "event id is 8 bytes");
static_assert(sizeof(VELAPI_xTaskId) == 8, "task id is 8 bytes");
static_assert(sizeof(VELAPI_xGroupId) == 8, "group id is 8 bytes");
static_assert(sizeof(VELAPI_xProjectId) == 8, "project id is 8 bytes");
static_assert(sizeof(VELAPI_xAuxId) == 8, "further id is 8 bytes");
static_assert(sizeof(VELAPI_xAddressBookId) == 8, "address-book id is 8 bytes");
static_assert(sizeof(VELAPI_xInstanceId) == 12, "instance id is 12 bytes");
static_assert(offsetof(VELAPI_xInstanceId, instance) == 8, "instance number");
static_assert(sizeof(VELAPI_xEvInstAttId) == 16, "attendance id is 16 bytes");
static_assert(offsetof(VELAPI_xEvInstAttId, xItemId) == 12, "attendee id");
static_assert(sizeof(VELAPI_xFHId) == 12, "entry id is 12 bytes");
static_assert(offsetof(VELAPI_xFHId, number) == 4, "entry id number");
static_assert(sizeof(VELAPI_TimeAndMisc) == 12, "time-and-misc key is 12 bytes");

// 1 when a > b, -1 when a < b, 0 when equal (unsigned).
int U32Compare(uint32_t a, uint32_t b);

// --- Item ids --------------------------------------------------------------
void xItemIdSet(VELAPI_xItemId* id, uint16_t node, uint16_t number);
void xItemIdSetNull(VELAPI_xItemId* id);
VELAPI_xItemId xItemIdNull(void);
bool xItemIdIsNull(const VELAPI_xItemId* id);
bool xItemIdIsEqual(const VELAPI_xItemId* a, const VELAPI_xItemId* b);
int xItemIdCompare(const void* a, const void* b, uint32_t size = 0);
uint16_t xItemIdGetNumber(const VELAPI_xItemId* id);
uint16_t xItemIdGetNode(const VELAPI_xItemId* id);
// True for the server's administrative items: numbers 0 to 254.
bool xItemIdIsReserved(const VELAPI_xItemId* id);

// --- Event ids -------------------------------------------------------------
void xEventIdSet(VELAPI_xEvendId* id, uint16_t node, uint32_t number);
void xEventIdSetNull(VELAPI_xEvendId* id);
bool xEventIdIsNull(const VELAPI_xEvendId* id);
bool xEventIdIsEqual(const VELAPI_xEvendId* a, const VELAPI_xEvendId* b);
int xEventIdCompare(const void* a, const void* b, uint32_t size = 0);

// --- Task ids --------------------------------------------------------------
void xTaskIdSet(VELAPI_xTaskId* id, uint16_t node, uint32_t number);
void xTaskIdSetNull(VELAPI_xTaskId* id);
bool xTaskIdIsNull(const VELAPI_xTaskId* id);
bool xTaskIdIsEqual(const VELAPI_xTaskId* a, const VELAPI_xTaskId* b);
int xTaskIdCompare(const void* a, const void* b, uint32_t size = 0);

// --- Group ids (node first) ------------------------------------------------
void xGroupIdSet(VELAPI_xGroupId* id, uint16_t node, uint32_t number);
void xGroupIdSetNull(VELAPI_xGroupId* id);
VELAPI_xGroupId xGroupIdNull(void);
bool xGroupIdIsNull(const VELAPI_xGroupId* id);
bool xGroupIdIsEqual(const VELAPI_xGroupId* a, const VELAPI_xGroupId* b);
int xGroupIdCompare(const void* a, const void* b, uint32_t size = 0);
// Number first, then node: the order of the group member records.
int xGroupIdCompareByNumber(const void* a, const void* b, uint32_t size = 0);

// --- Project ids and the task selections' further id -----------------------
void xProjectIdSet(VELAPI_xProjectId* id, uint16_t node, uint32_t number);
void xProjectIdSetNull(VELAPI_xProjectId* id);
int xProjectIdCompare(const void* a, const void* b, uint32_t size = 0);
void xAuxIdSet(VELAPI_xAuxId* id, uint16_t node, uint32_t number);
void xAuxIdSetNull(VELAPI_xAuxId* id);

// --- Address-book ids (node first; null pointers first) --------------------
void xAddressBookIdSet(VELAPI_xAddressBookId* id, uint16_t node, uint32_t number);
void xAddressBookIdSetNull(VELAPI_xAddressBookId* id);
bool xAddressBookIdIsNull(const VELAPI_xAddressBookId* id);
bool xAddressBookIdIsEqual(const VELAPI_xAddressBookId* a,
                           const VELAPI_xAddressBookId* b);
int xAddressBookIdCompare(const void* a, const void* b, uint32_t size = 0);

// --- Instance ids ----------------------------------------------------------
void xInstanceIdSet(VELAPI_xInstanceId* id, uint16_t node, uint32_t number,
                    uint16_t instance);
void xInstanceIdSetNull(VELAPI_xInstanceId* id);
VELAPI_xInstanceId xInstanceIdNull(void);
bool xInstanceIdIsNull(const VELAPI_xInstanceId* id);
bool xInstanceIdIsEqual(const VELAPI_xInstanceId* a, const VELAPI_xInstanceId* b);
int xInstanceIdCompare(const void* a, const void* b, uint32_t size = 0);

// --- Attendance ids --------------------------------------------------------
void xEvInstAttIdSet(VELAPI_xEvInstAttId* id, uint16_t node, uint32_t number,
                     uint16_t instance, VELAPI_xItemId attendee);
void xEvInstAttIdSetNull(VELAPI_xEvInstAttId* id);
VELAPI_xEvInstAttId xEvInstAttIdNull(void);
bool xEvInstAttIdIsNull(const VELAPI_xEvInstAttId* id);
bool xEvInstAttIdIsEqual(const VELAPI_xEvInstAttId* a,
                         const VELAPI_xEvInstAttId* b);
int xEvInstAttIdCompare(const void* a, const void* b, uint32_t size = 0);

// --- Entry and field-holder ids --------------------------------------------
// xFHIdSet and xFHIdSetNull do nothing for a null id pointer.
void xFHIdSet(VELAPI_xFHId* id, uint16_t node, uint32_t number, uint32_t third);
void xFHIdSetNull(VELAPI_xFHId* id);
bool xFHIdIsNull(VELAPI_xFHId id);
bool xFHIdIsEqual(const VELAPI_xFHId* a, const VELAPI_xFHId* b);
int xFHIdCompare(const void* a, const void* b, uint32_t size = 0);
void xABEntryIdSet(VELAPI_xFHId* id, uint16_t node, uint32_t number,
                   uint32_t third);
void xABEntryIdSetNull(VELAPI_xFHId* id);
bool xABEntryIdIsNull(const VELAPI_xFHId* id);
bool xABEntryIdIsEqual(const VELAPI_xFHId* a, const VELAPI_xFHId* b);
int xABEntryIdCompare(const void* a, const void* b, uint32_t size = 0);

// --- Small records -----------------------------------------------------------
// Clears the two misc fields of a time-and-misc key.
void MiscInfoSetNull(VELAPI_TimeAndMisc* key);
// Clears a 33-byte text buffer.
void xText33SetNull(char* text);

#endif
