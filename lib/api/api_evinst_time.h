// Moving one occurrence: for everybody, or for one attendee only.
#ifndef QV_LIB_API_API_EVINST_TIME_H
#define QV_LIB_API_API_EVINST_TIME_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"

// With a null (or absent) item id the occurrence's start and duration change
// for everybody (EvInstSimpleTimeChg); otherwise only that attendee's
// attendance gets the new start and duration (read, set, written back).
// Codes: those of EvInstSimpleTimeChg, EvInstAttGetById and EvInstAttWrite
// (0x1321C when the item does not attend the occurrence).
uint32_t EvInstUpdateTimeDuration(BA_PTR session, const VELAPI_xInstanceId* instance,
                                  const VELAPI_xItemId* item, uint32_t start,
                                  uint32_t duration);

#endif
