// Stand-ins for the local store operations that the local store does not
// provide yet. Weak, so that the store's own definitions take their place
// once it has them (the store is linked before this library). Each refuses
// the call with 0x13271.
#include "lib/api/lst_twins.h"

#define QV_WEAK __attribute__((weak))

QV_WEAK uint32_t LST_SchedBaseOpenForItem(BA_PTR, const VELAPI_xItemId*, const char*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_VelVersionGet(BA_PTR, uint32_t, uint32_t, uint32_t*, uint32_t*,
                                   uint32_t*, char*, char*) {
  return API_UNSUPPORTED;
}
