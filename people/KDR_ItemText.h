// The name and resource fields of an item record as texts: the fixed-size,
// possibly unterminated fields of VELAPI_Item read up to their first NUL.
#ifndef QV_PEOPLE_KDR_ITEMTEXT_H
#define QV_PEOPLE_KDR_ITEMTEXT_H

#include "foundation/KDR_String.h"
#include "lib/api/velapi_types.h"

namespace KDR_ItemText {

KDR_String Surname(const VELAPI_Item& record);
KDR_String GivenName(const VELAPI_Item& record);
KDR_String Initials(const VELAPI_Item& record);
// unit 1 to 4; any other number gives the empty text.
KDR_String OrgUnit(const VELAPI_Item& record, int unit);
KDR_String ResourceName(const VELAPI_Item& record);
KDR_String ResourceNumber(const VELAPI_Item& record);

// Test and tool support: writes the fields (cut to their size).
void SetPersonName(VELAPI_Item& record, const char* given, const char* initials,
                   const char* surname);
void SetOrgUnit(VELAPI_Item& record, int unit, const char* text);
void SetResource(VELAPI_Item& record, const char* name, const char* number);

}  // namespace KDR_ItemText

#endif
