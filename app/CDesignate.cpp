// The designate grantors of a user.
#include "app/CDesignate.h"

#include <vector>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"

uint32_t DesignateRightsMask(int rights) {
  switch (rights) {
    case 0: return 0xF00;
    case 1: return 0x3C0000;
    case 2: return 0xF00 | 0x3C0000;
    default: return 0;
  }
}

uint32_t DesignateSelectionFlag(int selection) {
  switch (selection) {
    case 0: return 4;
    case 1: return 8;
    default: return 0;
  }
}

void GetDesignateGrantors(const VELAPI_xItemId& grantee, KDR_Database* database,
                          KDR_ItemMap& grantors, int selection, int rights) {
  // The selection is read into this set first, and with a count of 0 the function returns below
  // with `grantors` untouched and no busy cursor.
  KDR_AutoSet set(database);
  uint32_t kind = database->IsServerA0253OrLater() ? 0x20 : 2;
  uint32_t count = 0;
  database->ItemSelectForGrantee(grantee, set, count, kind, DesignateSelectionFlag(selection),
                                 1);
  if (count == 0) return;
  CBusyCursor busy;
  uint32_t end = 0;
  database->ItemEnum(set.Get(), true, grantors, end, count);
  uint32_t mask = DesignateRightsMask(rights);
  KDR_SharedData* cache = database->GetSharedData();
  std::vector<VELAPI_xItemId> removed;
  VELAPI_xItemId id;
  VELAPI_Item item;
  // The ids to drop are only collected here and deleted after the walk, so the map does not change
  // under IterStart and IterContinue.
  for (bool more = grantors.IterStart(id, item); more; more = grantors.IterContinue(id, item)) {
    VELAPI_ItemSecurity record = {};
    uint32_t code = cache->GetSecurityRecord(id, grantee, record, 2);
    if (code != 0) KDR_Except::ServiceException("CDesignate", 10, code);
    // All bits of the mask must be set: with mask 0xF00 a rights word of 0x700 gives 0x700 and the
    // grantor stays, while 0xF00 or 0xFFF gives 0xF00 and it goes.
    if ((record.rights[0] & mask) == mask) removed.push_back(id);
    busy.Poll();
  }
  for (const VELAPI_xItemId& r : removed) grantors.Delete(r);
}
