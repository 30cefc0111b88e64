// Reads of address-book entry streams, repeated while the entry is being
// changed.
#include "data/KDR_LocalOrRemote.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "lib/api/api_abentry.h"

uint32_t LocalOrRemote_ABEntryStreamGet(BA_PTR session, uint32_t mode, uint32_t kind,
                                        const VELAPI_xFHId* id, char* buffer, uint32_t size,
                                        uint32_t* length) {
  return LocalOrRemote_RetryWhileChanged(
      [&] { return ABEntryStreamGet(session, mode, kind, id, buffer, size, length); });
}
