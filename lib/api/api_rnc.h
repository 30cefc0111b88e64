// Node-to-node upkeep: notifications that an object changed on another
// node (RNC_ calls), echo and stop requests to a node, the server's node
// service (SNC_ calls: configuration, connection life, statistics), writes
// of whole records on behalf of another node, and a text query.
//
// The RNC notifications send (access mode 262, second word 259, node 263,
// the call's own values) and read the result code and one u32 value, which
// goes to the optional last output. None of these calls has a local form.
//
// Codes of this family:
//   0x13271  InstanceAddOrUpdate: no instance record given
//   0x13634  do_FullEventAddLite: instance and instance-value lists differ
//            in length
//   0x13640  do_RNC_ServerEcho: the echo differs in length from what was sent
//   0x13660  null transaction handle (the do_ forms that test it)
//   0x13661  do_FullEventAddLite: attendance and attendance-value lists
//            differ in length
//   0x13678  (version test) the server is older than A.02.53: SNC_StatsGet
//            uses the older record and request
// plus the server's result, list codes and transport codes.
#ifndef QV_LIB_API_API_RNC_H
#define QV_LIB_API_API_RNC_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_security.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  RNC_INSTANCE_LISTS = 0x13634,
  RNC_ATTEND_LISTS = 0x13661,
};

// Statistics record: 317 (servers of A.02.53 or later) or 313 (older).
struct SNC_Stats {
  uint32_t counters[13];
  char text1[65];
  char text2[65];
  uint32_t extra;  // 317 only
};
// Element of a statistics list: the record and its two pair lists.
struct SNC_StatsElem {
  SNC_Stats stats;
  BK_LIST pairs1;
  BK_LIST pairs2;
};

// --- RNC notifications -------------------------------------------------------
uint32_t RNC_NodeItemsGet(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                          uint32_t* value);                                           // 433
uint32_t RNC_EventCreated(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                          const VELAPI_xEvendId* event_id, uint32_t* value);          // 434
uint32_t RNC_EventModified(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                           const VELAPI_xEvendId* event_id, uint32_t* value);         // 437
uint32_t RNC_AttendAdd(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                       const VELAPI_xEvInstAttId* attend_id, uint32_t* value);        // 438
uint32_t RNC_InstanceAdded(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                           const VELAPI_xInstanceId* instance_id, uint32_t* value);   // 439
uint32_t RNC_InstanceModified(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                              const VELAPI_xInstanceId* instance_id, uint32_t* value); // 440
uint32_t RNC_EventAttend(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                         const VELAPI_xEvInstAttId* attend_id, uint32_t* value);      // 441
uint32_t RNC_EventDeleted(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                          const VELAPI_xEvendId* event_id, uint16_t instance,
                          const VELAPI_xItemId* item_id, uint32_t word,
                          uint32_t* value);                                           // 442
// 443: the security keys (12-byte data of the list, in list order) follow
// their count; the value output is written whatever the result.
uint32_t RNC_ItemModified(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                          const VELAPI_xItemId* item_id, BK_LIST keys, uint32_t* value);
uint32_t RNC_ItemDeleted(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                         const VELAPI_xItemId* item_id, const VELAPI_xItemId* item_id2,
                         uint32_t word, uint32_t* value);                             // 444
uint32_t RNC_ServerKill(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                        uint32_t* value);                                             // 450
uint32_t do_RNC_ServerKill(TRH trh, uint32_t mode, uint32_t second, uint16_t node,
                           uint32_t* value);
uint32_t RNC_SecurityModified(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                              const VELAPI_SecurityKey* key, uint32_t* value);        // 451
uint32_t RNC_SecurityDeleted(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                             const VELAPI_SecurityKey* key, uint32_t word,
                             uint32_t* value);                                        // 452
uint32_t RNC_ForeignerDeleted(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                              const char* text33, const VELAPI_xItemId* item_id,
                              uint32_t word, uint32_t* value);                        // 453
// 432: sends length bytes of data, reads the echo into buffer (at most the
// length sent); *length gets the length received. 0x13640 when the echo's
// length differs (except with access mode 7).
uint32_t RNC_ServerEcho(BA_PTR session, uint32_t mode, uint32_t second, uint16_t node,
                        const void* data, void* buffer, uint32_t* length, uint32_t* value);
uint32_t do_RNC_ServerEcho(TRH trh, uint32_t mode, uint32_t second, uint16_t node,
                           const void* data, void* buffer, uint32_t* length, uint32_t* value);

// --- Server-node service -----------------------------------------------------
uint32_t SNC_Configure(BA_PTR session, uint32_t mode, uint16_t node, const char* text1,
                       const char* text2, uint32_t a, uint32_t b);                    // 455
uint32_t SNC_ConnectionLifeSet(BA_PTR session, uint32_t mode, uint32_t value);        // 456
// 475 (454 for servers older than A.02.53). Bit 31 of the selector keys the
// list by the number after the first comma of each record's second text
// (and is cleared before sending); otherwise by the first text. On any
// failure, the server's refusal included, both values are 0 and no list is
// handed out.
uint32_t SNC_StatsGet(BA_PTR session, uint32_t selector, uint32_t* value1, uint32_t* value2,
                      BK_LIST* stats);
// Destroys a statistics list with the pair lists of its elements.
uint32_t StatsListDestroy(BK_LIST* list);
// Decimal digits to a u16; 1 when the value is not 0, else 0 (a non-digit or
// a value above 65535 gives 0).
uint32_t U16FromDecimal(const char* text, uint16_t* out);

// --- Whole-record writes -----------------------------------------------------
uint32_t do_FullEventAddLite(TRH trh, uint32_t mode, VELAPI_Event event, uint32_t a,
                             uint32_t b, BK_LIST words, BK_LIST instances,
                             BK_LIST instance_values, BK_LIST attendances,
                             BK_LIST attendance_values, VELAPI_xEvInstAttId attend_id);  // 445
uint32_t do_EventModifiedLite(TRH trh, uint32_t mode, VELAPI_Event event, uint32_t a,
                              uint32_t b, uint32_t c);                                // 447
uint32_t do_AttendUpdate(TRH trh, uint32_t mode, const VELAPI_EventAttendance* attendance,
                         uint32_t a);                                                 // 367
uint32_t ItemAddOrUpdate(BA_PTR session, uint32_t mode, const VELAPI_Item* item, uint32_t a,
                         const char* text33);
uint32_t do_ItemAddOrUpdate(TRH trh, uint32_t mode, const VELAPI_Item* item, uint32_t a,
                            const char* text33);                                      // 354
uint32_t SecurityAddOrUpdate(BA_PTR session, uint32_t mode, const VELAPI_ItemSecurity* record,
                             uint32_t a);
uint32_t do_SecurityAddOrUpdate(TRH trh, uint32_t mode, const VELAPI_ItemSecurity* record,
                                uint32_t a);                                          // 376
uint32_t do_InstanceModifiedLite(TRH trh, uint32_t mode, VELAPI_EventInstance instance,
                                 uint32_t a, uint32_t b);                             // 448
uint32_t do_RemoteEventDeleteById(TRH trh, uint32_t mode, VELAPI_xEvendId event_id,
                                  uint16_t instance, VELAPI_xItemId item_id,
                                  uint32_t a);                                        // 449
uint32_t EventAddOrUpdate(BA_PTR session, uint32_t mode, const VELAPI_Event* event,
                          uint32_t a);                                                // 320
// 323: mode, the instance record under structure 281 (packed here by its
// own description, the layout of the instance record 274), time; the
// server adds the instance to its event or rewrites it. The session's
// transaction is used without testing it; the reply is the apicode only.
uint32_t InstanceAddOrUpdate(BA_PTR session, uint32_t mode, const VELAPI_EventInstance* record,
                             uint32_t a);                                             // 323

// 327: two texts; one string of at most size bytes comes back.
uint32_t ServerTextGet(BA_PTR session, const char* text1, const char* text2, char* buffer,
                       uint32_t size);

#endif
