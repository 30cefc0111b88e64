// Entry field names: the 110 names of the fields of an address-book entry
// (all but its ids and header words), how a name is looked up, how an entry
// becomes field-holder text and values and back, which fields are set or
// changed, and the X.400 selection filter as field-holder text.
//
// Codes: 0x13685 a name not in the table; 0x13684 an X.400 filter piece
// without "=" or with a key outside S, G, I, X, OU1-OU4, O, C, A, P;
// 0x1368F a text field that the field-holder text cannot carry (not
// terminated inside its field, or holding a control character other than
// newline, carriage return and tab); 0x13690 a value whose structure or
// length does not fit the field of its name; 0x1367B no memory; list and
// text codes.
#ifndef QV_LIB_API_API_ABENTRY_NAMES_H
#define QV_LIB_API_API_ABENTRY_NAMES_H

#include <cstdint>

#include "lib/api/api_fholder.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/base/bk_list.h"
#include "lib/base/bk_text.h"

enum : uint32_t { AB_FIELD_COUNT = 110 };

// The field of one name: a text of at most max characters (structure 1),
// or a binary value of the structure with its memory size.
struct AB_FIELD_INFO {
  const char* name;
  uint32_t structure;  // 1 for a text
  uint32_t offset;     // in VELAPI_AddressBookEntry
  uint32_t size;       // field bytes (a text: max + 1)
};

// The table entry of an index (null beyond 109).
const AB_FIELD_INFO* ABEntryFieldInfo(uint32_t index);

// Case-blind lookup. 0x13685 when not found.
uint32_t GetIndexOfAddressBookEntryTag(const char* name, uint32_t* index);
// Stores one value into the field of its name, after checking that the
// value's structure is the field's and that it fits: a text of at most the
// field's characters, a binary value of exactly the field's size.
uint32_t valStructToAbEntryField(const FH_VALSTRUCT* value, VELAPI_AddressBookEntry* entry);
// Appends the fields (all 110 in table order without a list, else those of
// the list in list order) to the text, and the binary values to the value
// list.
uint32_t abEntryStructToStr(const VELAPI_AddressBookEntry* entry, BK_LIST names,
                            KDR_Extstr* text, BK_LIST values);
// Appends one text piece NAME="value": a quotation mark, a backslash, a
// newline, a carriage return and a tab in the value are escaped with a
// backslash, so that the value cannot end the piece or the line early.
uint32_t ABFieldTextAppend(KDR_Extstr* text, const char* name, const char* value);
// A new name list with the fields that are set / that differ.
uint32_t ABEntryFieldNamesGet(BK_LIST* list, const VELAPI_AddressBookEntry* entry);
uint32_t ABEntryChangedFieldNamesGet(BK_LIST* list, const VELAPI_AddressBookEntry* old_entry,
                                     const VELAPI_AddressBookEntry* new_entry);
// "S=Ok*/OU1=Sales": pieces separated by every "/", each key=value.
uint32_t x400FmtToSearchStr(const char* filter, KDR_Extstr* text);
uint32_t X400KeyToSearchStr(const char* key, const char* value, KDR_Extstr* text);

// A date compare: its two bytes, then its year.
int xDateCompare(const VELAPI_Date* a, const VELAPI_Date* b);

#endif
