// Helpers shared by the time-stamp, node, request, group and task calls:
// the failure trail and the batch enumeration over one result set.
#ifndef QV_LIB_API_API_GT_ENUM_H
#define QV_LIB_API_API_GT_ENUM_H

#include <cstdint>

#include "lib/api/api_frame.h"
#include "lib/base/bk_list.h"

// Logs "<fn>: <step>" under log id 2 and returns code.
uint32_t GtFail(const char* fn, const char* step, uint32_t code);

// Structure ids used by these families beyond those of the frame.
enum : uint32_t {
  S_SRV_REQUEST_REC = 300,
  S_TIME_STAMP = 298,
  S_NODE_REC = 299,
  S_GROUP = 290,
  S_GROUP_MEMBER = 291,
  S_GROUP_ID = 292,
  S_WORD289 = 289,
  S_WORD288 = 288,
  S_TASK_ID = 305,
  S_TASK = 306,
  S_ATTEND_ID = 285,
  S_PROJECT_ID = 301,
  S_PROJECT = 302,
  S_AUX_ID = 296,
  S_ATTACHMENT = 287,
  S_STAMP_KIND = 309,
};

// One enumeration: request (262 step, 259 mode, 264 set id, 130 maximum),
// then the result code, the count, count records and the end flag.
struct GtEnumSpec {
  const char* fn;           // name in the failure trail
  uint32_t request;
  uint32_t record_struct;
  // Appends one received record (memory form) to the list; 0 or a code.
  uint32_t (*add)(TRH trh, BK_LIST list, void* record);
  uint32_t add_failure;     // code returned when add fails (0: add's own)
  bool abort_on_add;        // abort the transaction when add fails
};

// Sends the request and reads the batch into *list, which the caller has
// created or checked. Returns the result code, or a transport or add code.
uint32_t GtEnumRun(TRH trh, const GtEnumSpec& spec, uint32_t step, uint32_t mode,
                   uint32_t set_id, uint32_t maximum, BK_LIST list, uint8_t* end);

// After a failed enumeration: sets *end (when given) and destroys the list
// when the call created it.
void GtEnumDrop(bool created, BK_LIST* list, uint8_t* end);

// The reply of a selection request: result code, set id and count, handed
// to the outputs given. Returns the result code, or the transport code
// logged as "<fn>: <step>".
uint32_t GtSelectReply(TRH trh, TR_HEADER* header, const char* fn, const char* step,
                       uint32_t* set_id, uint32_t* count);

// The plain selection request (259 mode, two u32 words) and its reply.
// Returns the result code or a transport code, logged as
// "<fn>: PutTrRequestVarg" / "<fn>: GetTrResponseVarg".
uint32_t GtSelectPlain(TRH trh, const char* fn, uint32_t request, uint32_t mode, uint32_t w1,
                       uint32_t w2, uint32_t* set_id, uint32_t* count);

#endif
