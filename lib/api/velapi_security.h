// Security key and security record.
//
// One security record per grantor (the owner of an agenda), grantee (another
// user, or the null item id for the default that applies to everyone) and
// access type, followed by four rights words. Memory layouts keep the
// natural alignment of the wire structures (key 307, record 295).
#ifndef QV_LIB_API_VELAPI_SECURITY_H
#define QV_LIB_API_VELAPI_SECURITY_H

#include <cstddef>
#include <cstdint>

#include "lib/api/velapi_types.h"

// Access types.
enum : uint32_t {
  SECURITY_ACCESS_ENTRIES = 1,    // rights on the grantor's agenda entries
  SECURITY_ACCESS_DESIGNATE = 2,  // rights of a designate of the grantor
};

// The key (structure 307: 12 bytes).
struct VELAPI_SecurityKey {
  VELAPI_xItemId grantor;
  VELAPI_xItemId grantee;  // null: the default record for every user
  uint32_t access_type;
};

// The record (structure 295: 28 bytes).
struct VELAPI_ItemSecurity {
  VELAPI_SecurityKey key;
  uint32_t rights[4];
};

static_assert(sizeof(VELAPI_SecurityKey) == 12, "security key is 12 bytes");
static_assert(sizeof(VELAPI_ItemSecurity) == 28, "security record is 28 bytes");
static_assert(offsetof(VELAPI_ItemSecurity, rights) == 12, "rights words");

#endif
