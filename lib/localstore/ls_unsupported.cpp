// Client-API calls with a local twin that a local store does not offer: each
// answers 0x13271 (not available on a local session). A call routed to the
// local store whose operation is not built yet belongs here, so that no
// stand-in elsewhere can take the place of a real operation at link time.
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_ops.h"

// Partial rewrites and copies of entries are server requests only.
uint32_t LST_ABEntryUpdatePartial(BA_PTR, uint32_t, VELAPI_AddressBookEntry*, BK_LIST) {
  return LS_UNSUPPORTED;
}
uint32_t LST_ABEntryCopy(BA_PTR, uint32_t, const VELAPI_xFHId*, VELAPI_xFHId*) {
  return LS_UNSUPPORTED;
}
