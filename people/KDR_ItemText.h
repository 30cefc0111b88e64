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

// The texts of the item's text block by number: 2 address (of a person) or
// location (of a resource), 3 employee number, 4 phone, 5 fax, 6
// extension, 7 job title, 8 resource name, 9 resource number, 10 capacity.
enum : int {
  kTextAddress = 2, kTextEmployee = 3, kTextPhone = 4, kTextFax = 5, kTextExtension = 6,
  kTextJobTitle = 7, kTextResourceName = 8, kTextResourceNumber = 9, kTextCapacity = 10
};
KDR_String Text(const VELAPI_Item& record, int text);
// Cut to the text's capacity; the address is cut before a CR LF pair that
// does not fit whole.
void SetText(VELAPI_Item& record, int text, const char* value);
// The capacity of a text in characters (its terminator not counted).
uint32_t Capacity(int text);

// Test and tool support: writes the fields (cut to their size).
void SetPersonName(VELAPI_Item& record, const char* given, const char* initials,
                   const char* surname);
void SetOrgUnit(VELAPI_Item& record, int unit, const char* text);
void SetResource(VELAPI_Item& record, const char* name, const char* number);

}  // namespace KDR_ItemText

#endif
