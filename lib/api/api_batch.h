// The batch size of the enumerations that answer API_BATCH_TOO_SMALL when a
// batch cannot hold what comes next: the caller grows the size and asks
// again, up to a bound, so that a server that is never satisfied is not
// asked for ever.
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

// For an enumeration that grows its batch by a fixed step: adds step to
// *size while the batch is smaller than the set's count (records), which a
// batch that size always holds; past it, doubles it as API_DoubleBatch
// does, for a server that asks for more than the set holds. Answers false,
// leaving *size as it is, when it cannot grow; the caller then gives up
// with API_BATCH_TOO_SMALL. A server that never finds a batch big enough
// is thus asked at most count / step + 32 times, not for ever.
inline bool API_StepBatch(uint32_t* size, uint32_t step, uint32_t count) {
  if (*size < count && step != 0 && *size <= 0xFFFFFFFFu - step) {
    *size += step;
    return true;
  }
  return API_DoubleBatch(size);
}

#endif
