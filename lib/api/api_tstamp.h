// Time stamps, the server clock, the server's request queue and the node
// table.
//
// A time stamp is kept by the server for one object named by a kind and an
// id (a task, an item, an event, an instance, an attendance, the agenda
// kept for an item, or a pair of items). Its key is a plain 16-byte field:
// the client packs the id into it itself (velapi_TimeStampPack) before the
// record goes out, and unpacks it after the record comes in.
//
// The server clock (TimeStampGetCurrent) is seconds since 1 January 1991
// 00:00 UTC; a local session reads the local clock instead. No other call
// here has a local form: on a local session they go to the transport, which
// refuses them for want of a transaction handle (0x11606), unless a call
// says otherwise.
//
// Codes of this family:
//   0x13205  no such item (ignored by the node operations' deletes)
//   0x13209, 0x13252, 0x132BC  node operations: returned without a log record
//   0x13256  no such request (ignored by request deletes and writes); the
//            paged count is not supported (the counts restart with page 0)
//   0x13265  NextUnServicedRequestGet: no request is waiting
//   0x13602  an enumerated record could not be added (transaction aborted)
//   0x13606  an enumeration's list cannot be created, or its id size read or
//            wrong (requests, nodes)
//   0x13620  TimeStampEnum: the list's ids are not 28 bytes
//   0x13643  NodeEnum: the list's data is smaller than 460 bytes
//   0x13648  RequestEnum: the list's data is smaller than 48 bytes
//   0x13660  null transaction handle (server forms, RequestSelectByKey,
//            RequestSelectExt)
// plus the server's result, transport codes and the packer's codes.
#ifndef QV_LIB_API_API_TSTAMP_H
#define QV_LIB_API_API_TSTAMP_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  TS_NO_SUCH_ITEM = 0x13205,
  TS_NOT_ALLOWED = 0x13209,
  TS_NODE_QUIET_1 = 0x13252,
  TS_NO_SUCH_REQUEST = 0x13256,
  TS_NO_REQUEST_WAITING = 0x13265,
  TS_NODE_QUIET_2 = 0x132BC,
  TS_LIST_ID_SIZE = 0x13620,
  TS_NODE_LIST_DATA = 0x13643,
  TS_REQUEST_LIST_DATA = 0x13648,
};

// Time-stamp kinds: what the key names.
enum : uint32_t {
  TSK_TASK = 1,        // structure 305
  TSK_ITEM = 2,        // 258
  TSK_EVENT = 3,       // 268
  TSK_INSTANCE = 4,    // 284
  TSK_ATTENDANCE = 5,  // 285
  TSK_AGENDA = 6,      // 310: an item id and two u32
  TSK_ITEM_PAIR = 7,   // 307: two item ids and a u32
};

// Time-stamp record (structure 298: 28 bytes in memory and on the wire).
struct VELAPI_TimeStamp {
  uint32_t stamp;
  uint32_t kind;
  uint32_t word;    // carried
  uint8_t key[16];  // the id, packed by the client; zero-filled
};
static_assert(sizeof(VELAPI_TimeStamp) == 28, "time stamp is 28 bytes");

// Server request record (structure 300: 46 bytes on the wire, 48 in memory).
struct VELAPI_ServerRequest {
  uint32_t id;
  uint16_t word1;
  uint32_t words[4];  // words[1] is the status
  VELAPI_xItemId items[2];
  uint32_t words2[4];
};
static_assert(sizeof(VELAPI_ServerRequest) == 48, "server request is 48 bytes");

// Node record (structure 299: 457 bytes on the wire, 460 in memory).
struct VELAPI_Node {
  uint16_t node;
  uint8_t byte;          // carried
  char x400_name[68];    // laid out as the item record's personal name
  char x400_org[235];    // laid out as the item record's organisation part
  uint32_t node_type;    // 1 and 2 are acted upon (RemoteNodeUpdate/Delete)
  char text[147];        // carried
};
static_assert(sizeof(VELAPI_Node) == 460, "node is 460 bytes");

// --- Time stamps -------------------------------------------------------------
// Convert the key in place between its memory form and its packed wire
// form, by the kind's structure; a kind outside 1 to 7 is left alone (0).
// Codes: structure-table and packer codes (logged).
uint32_t velapi_TimeStampPack(TRH trh, VELAPI_TimeStamp* record);
uint32_t velapi_TimeStampUnPack(TRH trh, VELAPI_TimeStamp* record);
// Request 349: the stamp of the object named by kind and id (the id in its
// memory form). *stamp is 0 unless the result is 0.
uint32_t TimeStampGet(BA_PTR session, uint32_t mode, const void* id, uint32_t kind,
                      uint32_t* stamp);
uint32_t do_TimeStampGet(TRH trh, uint32_t mode, const void* id, uint32_t kind,
                         uint32_t* stamp);
// Requests 347 and 348: the record is packed in place and stays packed.
uint32_t TimeStampAdd(BA_PTR session, uint32_t mode, VELAPI_TimeStamp* record);
uint32_t TimeStampUpdate(BA_PTR session, uint32_t mode, VELAPI_TimeStamp* record);
// Request 351: the stamps of a kind on a node.
uint32_t TimeStampSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                         uint32_t kind, uint16_t node, uint32_t* set_id, uint32_t* count);
// Request 352: records appended (unpacked) as 28-byte ids without data.
uint32_t TimeStampEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                       uint32_t maximum, BK_LIST* list, uint8_t* end);
// Request 353: seconds since 1 January 1991 UTC. Local twin: the local
// clock. Codes: 0x13203 null session, 0x13660, transport codes.
uint32_t TimeStampGetCurrent(BA_PTR session, uint32_t mode, uint32_t* seconds);
uint32_t do_TimeStampGetCurrent(TRH trh, uint32_t mode, uint32_t* seconds);

// --- Server requests ---------------------------------------------------------
uint32_t RequestGetById(BA_PTR session, uint32_t mode, uint32_t request_id,
                        VELAPI_ServerRequest* record);                         // 342
uint32_t RequestWrite(BA_PTR session, uint32_t mode, const VELAPI_ServerRequest* record);  // 341
uint32_t RequestDelete(BA_PTR session, uint32_t mode, uint32_t request_id);      // 343
uint32_t RequestCreate(BA_PTR session, uint32_t mode, const VELAPI_ServerRequest* record,
                       uint32_t* request_id);                                  // 340
uint32_t RequestSelect(BA_PTR session, uint32_t mode, VELAPI_xItemId item_id, uint32_t w1,
                       uint32_t w2, uint16_t node, uint32_t w3, uint32_t* set_id,
                       uint32_t* count);                                       // 344
// 463: key 1 the requests of a node, key 4 those with the status w3.
uint32_t RequestSelectByKey(BA_PTR session, uint32_t mode, uint32_t key, uint16_t node,
                            uint32_t w2, uint32_t w3, uint32_t t1, uint32_t t2,
                            VELAPI_xItemId item_id, uint32_t w4, uint32_t w5,
                            uint32_t* set_id, uint32_t* count);
// 476: paged; the returned next id is the start of the next page.
uint32_t RequestSelectExt(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                          uint32_t w3, uint16_t node, uint32_t w4, uint32_t w5, uint32_t t1,
                          uint32_t t2, const VELAPI_xItemId* item_id, uint32_t start_id,
                          uint32_t page, uint32_t* set_id, uint32_t* count, uint8_t* cut,
                          uint32_t* next_id);
uint32_t RequestSelectAgendaOfItem(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                                   VELAPI_xItemId item_id, uint32_t* set_id,
                                   uint32_t* count);                           // 380
// 345: 4-byte ids and data of at least 48 bytes.
uint32_t RequestEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                     uint32_t maximum, BK_LIST* list, uint8_t* end);
// 369: 0x13265 (record's id set to 0) when nothing is waiting; otherwise
// the request is read with RequestGetById.
uint32_t NextUnServicedRequestGet(BA_PTR session, uint32_t mode, VELAPI_ServerRequest* record);
uint32_t ResetRequestsInList(BA_PTR session, BK_LIST list, uint32_t new_status);
uint32_t RequestResetByStatus(BA_PTR session, uint32_t mode, uint32_t status,
                              uint32_t new_status);
// The number of queued requests matching the criteria: paged selections
// (476) from server version A.02.53 on, one selection (463) before.
uint32_t RequestQueueSizeGet(BA_PTR session, uint32_t w2, uint32_t w3, uint16_t node,
                             uint32_t w4, uint32_t w5, uint32_t t1, uint32_t t2,
                             const VELAPI_xItemId* item_id, uint32_t page, uint32_t* count);
uint32_t RequestQueueStatusReset(BA_PTR session, uint32_t w2, uint32_t w3, uint16_t node,
                                 uint32_t w4, uint32_t w5, uint32_t t1, uint32_t t2,
                                 const VELAPI_xItemId* item_id, uint32_t new_status,
                                 uint32_t page, uint32_t* count);
// 368: a string into text (at most capacity bytes).
uint32_t SpecialInfoGet(TRH trh, uint32_t mode, char* text, uint32_t capacity);

// --- Nodes -------------------------------------------------------------------
uint32_t NodeSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2, uint32_t* set_id,
                    uint32_t* count);                                          // 338
// 339: 2-byte ids and data of at least 460 bytes.
uint32_t NodeEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                  uint32_t maximum, BK_LIST* list, uint8_t* end);
// 339 as well; creates the list itself (*list must be null).
uint32_t CWSpecialNodeEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                           uint32_t maximum, BK_LIST* list, uint8_t* end);
// 337: the record is copied out only when the result is 0.
uint32_t NodeGetById(BA_PTR session, uint32_t mode, uint16_t node, VELAPI_Node* record);
uint32_t NodeAdd(BA_PTR session, uint32_t mode, const VELAPI_Node* record);        // 334
uint32_t NodeUpdate(BA_PTR session, uint32_t mode, const VELAPI_Node* record);     // 335
uint32_t NodeDeleteById(BA_PTR session, uint32_t mode, uint16_t node);             // 336
uint32_t RemoteNodeItemsReq(BA_PTR session, uint32_t mode, uint16_t node,
                            uint32_t* request_id);                             // 355
uint32_t AgendaDelete(BA_PTR session, uint32_t mode, VELAPI_xItemId item_id,
                      uint32_t* count);                                        // 373
// Writes a node's new record; a change of type from 1 to 2 first deletes
// the agendas named by the node's kind-6 time stamps.
uint32_t RemoteNodeUpdate(BA_PTR session, uint32_t mode, const VELAPI_Node* record);
// Deletes a node's items, its server requests and the node; a node of type
// 2 then has the server reconfigure its node connections (SNC_Configure).
uint32_t RemoteNodeDeleteById(BA_PTR session, uint32_t mode, uint16_t node);

// --- Small functions ---------------------------------------------------------
bool IsApiErrorCode(uint32_t code);
bool RequestIdIsNull(const uint32_t* request_id);
uint32_t ApiConst777Get(void);

#endif
