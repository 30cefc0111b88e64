// GetDesignateGrantors: the users who granted the grantee rights to act for
// them as a designate, filtered by the kind of designate work.
//
// The server's selection of grantors (kind 0x20 on servers "A.02.53" and
// later, else 2; flag 4 for selection 0, 8 for 1, 0 otherwise) is read into
// `grantors` (entries it held before stay), then every grantor whose
// security record for the grantee (access type 2, through the agenda
// cache) has all the bits of the mask set in its first rights word is
// removed. Masks: rights 0 -> 0xF00, 1 -> 0x3C0000, 2 -> both, any other
// -> 0 (every grantor removed). Data-layer failures are thrown as
// KDR_Except::ServiceException.
#ifndef QV_APP_CDESIGNATE_H
#define QV_APP_CDESIGNATE_H

#include <cstdint>

#include "data/KDR_Database.h"

uint32_t DesignateRightsMask(int rights);
uint32_t DesignateSelectionFlag(int selection);
void GetDesignateGrantors(const VELAPI_xItemId& grantee, KDR_Database* database,
                          KDR_ItemMap& grantors, int selection, int rights);

#endif
