// The fields of an address-book entry that other programs' cards carry in
// forms or under names of their own (vCard 3.0 and the extensions of
// desktop programs); for the reading of cards, not for callers.
#ifndef QV_LIB_VOBJECT_VCAB_OTHER_H
#define QV_LIB_VOBJECT_VCAB_OTHER_H

#include <string>

#include "lib/vobject/vcimpexp.h"

// A card's date: yyyymmdd (as written here) or yyyy-mm-dd (vCard 3.0),
// either alone or followed by "T" and a time of day, which is not kept.
// False, and the date as it was, for any other text.
bool vcParseCardDate(const char* text, VELAPI_Date* date);

// The fields that other programs write under names of their own: the
// nickname (NICKNAME, in place of the third name of N, which such cards
// use for middle names), and the spouse, the assistant and the anniversary
// of the desktop programs' extensions, each where the entry's own field is
// still empty. Answers whether any was found.
bool vcEntryFieldsFromOtherNames(vComponent* card,
                                 VELAPI_AddressBookEntry* entry);

// The text of the first NOTE that says nothing of which notes it holds (no
// X-KDR-TYPE parameter): another program's note, for the general notes.
// Its escapes are undone ("\n" giving a line break, CR LF; a double quote
// escaped as some programs write it); "" when the card has none.
std::string vcOtherProgramsNote(vComponent* card);

#endif
