// Address-book entry comparisons and entry list creators.
//
//   ABEntryCompare       entry id, address-book id, item id; the three
//                        header words; last name (40), first name (32),
//                        alias (32), relationship type, salutation (128);
//                        the dates block (ABDatesCompare); time stamp,
//                        creation, modification, last modifier, bookmark,
//                        time zone, vCard time zone (8), user fields (32
//                        each); home then business address; company block;
//                        phones block; formatted-address, general-notes,
//                        history and bitmap references, bitmap type; web
//                        pages (128 each); X.400 name and organisation;
//                        the eight e-mail texts (64 each); e-mail type and
//                        the unknown-vCard-data reference.
//   ABEntryShortCompare  the fields of the short entry in its own order.
// Numbers give -1, 0 or 1; texts the difference of the first differing
// bytes (BK_CmpText over the count named).
//
//   ABEntryListCreate       12-byte ids, 3164-byte entries, flags 8
//   ABEntryShortListCreate  12-byte ids, 1068-byte short entries, flags 8
#ifndef QV_LIB_API_VELAPI_ABCOMPARE_H
#define QV_LIB_API_VELAPI_ABCOMPARE_H

#include <cstdint>

#include "lib/api/velapi_addrbook.h"
#include "lib/base/bk_list.h"

int ABPhoneCompare(const VELAPI_ABPhone* a, const VELAPI_ABPhone* b);
int ABAddressCompare(const VELAPI_ABAddress* a, const VELAPI_ABAddress* b);
int ABCompanyCompare(const VELAPI_ABCompany* a, const VELAPI_ABCompany* b);
int ABPhonesCompare(const VELAPI_ABPhones* a, const VELAPI_ABPhones* b);
int ABDatesCompare(const VELAPI_ABPersonalInfo* a, const VELAPI_ABPersonalInfo* b);

int ABEntryCompare(const void* a, const void* b, uint32_t size = 0);
int ABEntryShortCompare(const void* a, const void* b, uint32_t size = 0);

uint32_t ABEntryListCreate(BK_LIST* list);
uint32_t ABEntryShortListCreate(BK_LIST* list);

#endif
