// Pieces the event calls of the home node and of remote nodes share
// (internal to the library).
#ifndef QV_LIB_API_API_EVENT_UTIL_H
#define QV_LIB_API_API_EVENT_UTIL_H

#include <cstdint>
#include <string>

#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

// An output list: a null handle is filled with a new list, remembered so
// that a failure destroys only what this call made.
struct EvOutList {
  BK_LIST* handle;
  bool created;
};

// Fills a handle the caller left null with a list made by create; when
// that fails, logs step under code and returns code. Else 0.
uint32_t EvOutPrepare(EvOutList* out, uint32_t (*create)(BK_LIST*), uint32_t code,
                      const std::string& step);

// Destroys the list EvOutPrepare made, if any, and nulls its handle.
void EvOutDrop(EvOutList* out);

// The attendance id of an instance and an attendee; a null part stays zero.
VELAPI_xEvInstAttId EvAttId(const VELAPI_xInstanceId* id, const VELAPI_xItemId* item);

// Hands the parts of an instance's event and instance record to the
// outputs given (null ones are skipped); the name is the creator's name
// formatted into name_size bytes (at most 65535). Returns 0, or the code
// of ItemNameFormat, logged as "<fn>: ItemNameFormat".
uint32_t EvInstInfosFill(BA_PTR session, const VELAPI_Event& event,
                         const VELAPI_EventInstance& instance, char* title, uint32_t* start,
                         uint32_t* duration, char* name, uint32_t name_size, uint32_t* creator,
                         uint16_t* priority, const char* fn);

#endif
