// The rights-record cache in front of the server's rights reads.
#include <cstring>

#include "data/KDR_SharedData.h"
#include "lib/api/api_security.h"

namespace {
const uint32_t kNoRecord = 0x1324B;
}

uint32_t KDR_SharedData::SecurityGet(const VELAPI_SecurityKey& key, VELAPI_ItemSecurity& out) {
  if (FindSecurity(key, out)) return 0;
  uint32_t code = ::SecurityGet(Session(), 0, &key.grantor, &key.grantee, key.access_type, &out);
  if (code == kNoRecord) {
    // The grantor's record for everybody applies; it is cached under the
    // grantee asked for, so the next look-up is a hit.
    VELAPI_xItemId everybody;
    xItemIdSetNull(&everybody);
    code = ::SecurityGet(Session(), 0, &key.grantor, &everybody, key.access_type, &out);
  }
  // No record at all is no failure: nothing was granted.
  if (code == kNoRecord) return code;
  if (code != 0) return Fail(3020, code);
  out.key = key;
  return Fail(3020, PutSecurity(out));
}

uint32_t KDR_SharedData::GetSecurityRecord(const VELAPI_xItemId& grantor,
                                           const VELAPI_xItemId& grantee,
                                           VELAPI_ItemSecurity& out, uint32_t accessType) {
  if (xItemIdIsEqual(&grantor, &grantee)) {
    std::memset(out.rights, 0, sizeof out.rights);
    return 0;
  }
  VELAPI_SecurityKey key = {grantor, grantee, accessType};
  return SecurityGet(key, out);
}
