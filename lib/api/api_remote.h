// Remote-node calls: reads of entries held on another server node, asked
// of the client's own node, which forwards them.
//
// Every request opens with the access mode (structure 262: 5 first attempt,
// 6 an attempt after the node answered busy and the caller waited, 7 the
// one closing call of a remote access whose attempts are used up) and a
// second word (structure 259: the ordinary request's mode, else 0); the
// exception is EventGetByXEvInstAttId (464), which sends the second word
// first. Most replies carry a position word after the result code, copied
// to the last, optional output. With access mode 7 the calls skip the work
// after the reply (no records are picked out of lists, no local file).
//
// Codes (besides transport codes and the node's result):
//   0x1321A, 0x1321B, 0x1321C  (node) the entry is held on another node, or
//            (0x1321C) the attendance does not exist
//   0x132A5, 0x132A6  (node) the remote node is busy: retried after a wait
//   0x1361B / 0x1361C  an attendance / instance list cannot be created
//   0x13628  a remote comment longer than the buffer (transaction aborted)
//   0x13660  no transaction (do_RNC_AttendSelectByXItemId, do_RNC_AttendEnum,
//            do_EventGetByIdOnBehalf, do_EventGetByXEvInstAttId)
//   and the file codes of lib/api/api_attach.h (RNC_EvInstAttachGet).
#ifndef QV_LIB_API_API_REMOTE_H
#define QV_LIB_API_API_REMOTE_H

#include <cstdint>

#include "lib/api/api_attach.h"
#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  RNC_FIRST = 5,    // first attempt
  RNC_RETRY = 6,    // attempt after a busy answer and a wait
  RNC_CLOSING = 7,  // closing call of an access whose attempts are used up
  API_REMOTE_BUSY2 = 0x132A6,
};

// The defaults of "remotemaxretry" (attempts in all) and "remotewait"
// (seconds).
enum : uint32_t { RNC_DEFAULT_ATTEMPTS = 5, RNC_DEFAULT_WAIT = 2 };

uint32_t RNC_AttendSelectByXItemId(BA_PTR session, uint32_t mode, uint32_t second,
                                   const VELAPI_xItemId* item, uint32_t a, uint32_t b, uint32_t c,
                                   uint32_t start, uint32_t end, uint32_t* set_id,
                                   uint32_t* count);
uint32_t do_RNC_AttendSelectByXItemId(TRH trh, uint32_t mode, uint32_t second,
                                      const VELAPI_xItemId* item, uint32_t a, uint32_t b,
                                      uint32_t c, uint32_t start, uint32_t end,
                                      uint32_t* set_id, uint32_t* count);
// mode 1 first batch, 2 next, 3 ends the remote enumeration (no lists, max
// 0). On 0x1323A every list passed is destroyed and its handle nulled; on
// another failure done is 1. The reply's minimum volume goes to the
// session's min_volume (0 after another failure).
uint32_t RNC_AttendEnum(BA_PTR session, uint32_t mode, uint32_t second, uint32_t max,
                        BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                        uint32_t* done);
uint32_t do_RNC_AttendEnum(BA_PTR session, uint32_t mode, uint32_t second, uint32_t max,
                           BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                           uint32_t* done);
uint32_t RNC_EventGetById(BA_PTR session, uint32_t mode, uint32_t second,
                          const VELAPI_xEvendId* id, VELAPI_Event* event, BK_LIST* instances,
                          BK_LIST* attendances, uint32_t* position);
uint32_t do_EventGetByIdOnBehalf(TRH trh, uint32_t mode, const VELAPI_xEvendId* id,
                                 const VELAPI_xItemId* item, VELAPI_Event* event,
                                 BK_LIST* instances, BK_LIST* attendances);
// Five want flags: event, instances, attendances, value A (the number of
// instances), value B. The position output is never written.
uint32_t EventGetByXEvInstAttId(BA_PTR session, uint32_t second, uint32_t mode,
                                const VELAPI_xEvInstAttId* id, const VELAPI_xItemId* item,
                                VELAPI_Event* event, BK_LIST* instances, BK_LIST* attendances,
                                uint32_t* value_a, uint32_t* value_b, uint32_t* position);
uint32_t do_EventGetByXEvInstAttId(TRH trh, uint32_t second, uint32_t mode,
                                   const VELAPI_xEvInstAttId* id, const VELAPI_xItemId* item,
                                   VELAPI_Event* event, BK_LIST* instances,
                                   BK_LIST* attendances, uint32_t* value_a, uint32_t* value_b,
                                   uint32_t* position);
uint32_t RNC_EvInstCreateCopy(BA_PTR session, uint32_t mode, uint32_t second,
                              VELAPI_xInstanceId* new_id, const VELAPI_xInstanceId* source,
                              uint32_t start, uint32_t* position);
uint32_t RNC_EvInstCommentSizeGet(BA_PTR session, uint32_t mode, uint32_t second,
                                  const VELAPI_xInstanceId* id, uint32_t* size,
                                  uint32_t* position);
uint32_t RNC_EvInstAttachSizeGet(BA_PTR session, uint32_t mode, uint32_t second,
                                 const VELAPI_xInstanceId* id, uint32_t* size,
                                 uint32_t* position);
uint32_t RNC_EvInstCommentGet(BA_PTR session, uint32_t mode, uint32_t second,
                              const VELAPI_xInstanceId* id, char* buffer, uint32_t size,
                              uint32_t* length, uint32_t* position);
uint32_t RNC_EvInstAttachGet(BA_PTR session, uint32_t mode, uint32_t second,
                             const VELAPI_xInstanceId* id, VELAPI_Attachment* description,
                             uint32_t* size, const char* path, int open_flags, int* sys_error,
                             API_PROGRESS progress, uint32_t* position);
// name and name2: 20 bytes each.
uint32_t RNC_TimeZoneForItemGet(BA_PTR session, uint32_t mode, uint32_t second,
                                const VELAPI_xItemId* item, char* name, char* name2,
                                uint32_t* value);
uint32_t do_RNC_TimeZoneForItemGet(TRH trh, uint32_t mode, uint32_t second,
                                   const VELAPI_xItemId* item, char* name, char* name2,
                                   uint32_t* value);

// Composed remote reads.
uint32_t RNC_EvInstGetById(BA_PTR session, uint32_t mode, uint32_t second,
                           const VELAPI_xInstanceId* id, VELAPI_Event* event,
                           VELAPI_EventInstance* instance, BK_LIST* attendances,
                           uint32_t* position);
uint32_t RNC_EvInstAttGetById(BA_PTR session, uint32_t mode, uint32_t second,
                              const VELAPI_xEvInstAttId* id, VELAPI_Event* event,
                              VELAPI_EventInstance* instance, VELAPI_EventAttendance* attendance,
                              uint32_t* position);
uint32_t RNC_EvInstAttExists(BA_PTR session, uint32_t mode, uint32_t second,
                             const VELAPI_xItemId* item, const VELAPI_xInstanceId* id,
                             uint8_t* exists, uint32_t* position);
uint32_t RNC_EvInstInfosGet(BA_PTR session, uint32_t mode, uint32_t second,
                            const VELAPI_xInstanceId* id, char* title, uint32_t* start,
                            uint32_t* duration, char* name, uint32_t name_size,
                            uint32_t* creator, uint16_t* priority, uint32_t* position);
uint32_t RNC_EventRightsGet(BA_PTR session, uint32_t mode, uint32_t second,
                            const VELAPI_xItemId* item, const VELAPI_xInstanceId* id,
                            uint8_t* view, uint8_t* modify, uint32_t* position);
uint32_t RNC_EvInstAttTimesGet(BA_PTR session, uint32_t mode, uint32_t second,
                               const VELAPI_xItemId* item, const VELAPI_xInstanceId* id,
                               uint32_t* start, uint32_t* end, uint32_t* duration,
                               uint32_t* position);
uint32_t RNC_EventNumInstGet(BA_PTR session, uint32_t mode, uint32_t second,
                             const VELAPI_xEvendId* id, uint32_t* count, uint32_t* position);
uint32_t RNC_EventIsRepeating(BA_PTR session, uint32_t mode, uint32_t second,
                              const VELAPI_xEvendId* id, uint8_t* flag, uint32_t* position);

// The remote access rule. ordinary is made first (may be null); when it
// answers 0x1321A, 0x1321B or 0x1321C (or when there is no ordinary call)
// remote is made with access mode 5. While the answer is 0x132A5 or
// 0x132A6 and attempts remain (attempts in all, 0 meaning the default 5),
// the rule waits wait_seconds and tries again with mode 6; when the last
// attempt was busy it makes the closing call with mode 7 (its code goes to
// *closing when given) and returns the last busy answer.
typedef uint32_t (*RNC_ORDINARY_CALL)(BA_PTR session, void* context);
typedef uint32_t (*RNC_REMOTE_CALL)(BA_PTR session, uint32_t access_mode, void* context);
uint32_t RncAccess(BA_PTR session, RNC_ORDINARY_CALL ordinary, RNC_REMOTE_CALL remote,
                   void* context, uint32_t attempts, uint32_t wait_seconds, uint32_t* closing);

#endif
