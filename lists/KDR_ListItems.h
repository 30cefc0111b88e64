// The item types of the typed list boxes and the equality FindItem uses:
// the ids' own operator==, the numbers' ==, an attendee record compared
// byte for byte, an event instance by its instance id only.
#ifndef QV_LISTS_KDR_LISTITEMS_H
#define QV_LISTS_KDR_LISTITEMS_H

#include <cstdint>
#include <cstring>

#include "data/KDR_ClientIds.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"

// The 32-byte attendee record that list boxes may carry.
struct KDR_ATTENDEE_RECORD {
  VELAPI_xEvInstAttId xEvInstAttId;
  uint32_t words[4];
};
static_assert(sizeof(KDR_ATTENDEE_RECORD) == 32, "attendee record is 32 bytes");

template <typename T>
inline bool KDR_ItemEquals(const T& a, const T& b) {
  return a == b;
}

template <>
inline bool KDR_ItemEquals(const KDR_ATTENDEE_RECORD& a, const KDR_ATTENDEE_RECORD& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <>
inline bool KDR_ItemEquals(const VELAPI_EventInstance& a, const VELAPI_EventInstance& b) {
  return a.xInstanceId == b.xInstanceId;
}

#endif
