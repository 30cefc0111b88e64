// The dates of other programs' cards (vCard 3.0 writes them with dashes);
// for the reading of cards, not for callers.
#ifndef QV_LIB_VOBJECT_VCAB_OTHER_H
#define QV_LIB_VOBJECT_VCAB_OTHER_H

#include <string>

#include "lib/vobject/vcimpexp.h"

// A card's date: yyyymmdd (as written here) or yyyy-mm-dd (vCard 3.0),
// either alone or followed by "T" and a time of day, which is not kept.
// False, and the date as it was, for any other text.
bool vcParseCardDate(const char* text, VELAPI_Date* date);

#endif
