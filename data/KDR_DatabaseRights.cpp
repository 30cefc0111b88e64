// The node-wide right: access type 7 from the node's system item.
#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_security.h"

namespace {
const uint32_t kNodeWide = 7;
// SecurityGet reports this code as false, not as an error.
const uint32_t kNoRecord = 0x1324B;
}  // namespace

bool KDR_Database::HasNodeWideRight(const VELAPI_xItemId& itemId) {
  // Older servers are not asked at all; the right counts as missing.
  if (IsServerOlderThanA0253()) return false;
  VELAPI_xItemId system;
  NodeSystemItemIdGet(system);
  VELAPI_ItemSecurity record;
  bool found = SecurityGet(system, itemId, kNodeWide, record);
  // The null id stands for everybody and is tried only without a record for the item itself, so an
  // own record that lacks the right is final.
  if (!found) {
    VELAPI_xItemId everybody;
    xItemIdSetNull(&everybody);
    found = SecurityGet(system, everybody, kNodeWide, record);
  }
  // Tests one bit: 24 passes, 8 does not.
  return found && (record.rights[0] & 16) != 0;
}

bool KDR_Database::SecurityGet(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee,
                               uint32_t accessType, VELAPI_ItemSecurity& record) {
  uint32_t code = ::SecurityGet(m_session, 0, &grantor, &grantee, accessType, &record);
  if (code == kNoRecord) return false;
  if (code != 0) KDR_Except::ServiceException("KDR_Database", 750, code);
  return true;
}
