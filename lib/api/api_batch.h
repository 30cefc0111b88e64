// The batch size of the enumerations that answer API_BATCH_TOO_SMALL when a
// batch cannot hold what comes next: the caller doubles the size and asks
// again, up to the point where a doubling would wrap.
#ifndef QV_LIB_API_API_BATCH_H
#define QV_LIB_API_API_BATCH_H

#include <cstdint>

// Doubles *size for the next request and answers true; answers false and
// leaves *size as it is when a doubling would pass 2^32 (and wrap to 0) or
// could not make it grow (0). The caller then gives up with
// API_BATCH_TOO_SMALL: a server that never finds a batch big enough is not
// asked for ever.
inline bool API_DoubleBatch(uint32_t* size) {
  if (*size == 0 || *size > 0x7FFFFFFFu) return false;
  *size *= 2;
  return true;
}

#endif
