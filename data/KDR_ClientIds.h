// Comparison operators and null tests over the client API's id records, so
// that ids serve as keys of maps and sets and read well in conditions; the
// map and set traits that bind the library's id compares; and the few date
// operators the class-based code uses.
#ifndef QV_DATA_KDR_CLIENTIDS_H
#define QV_DATA_KDR_CLIENTIDS_H

#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_TSimpleMap.h"
#include "foundation/KDR_TSimpleSet.h"
#include "lib/api/api_abentry.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"

bool operator==(const VELAPI_xItemId& a, const VELAPI_xItemId& b);
bool operator!=(const VELAPI_xItemId& a, const VELAPI_xItemId& b);
bool operator<(const VELAPI_xItemId& a, const VELAPI_xItemId& b);
bool operator>(const VELAPI_xItemId& a, const VELAPI_xItemId& b);
bool IsNull(const VELAPI_xItemId& id);

bool operator==(const VELAPI_xEvendId& a, const VELAPI_xEvendId& b);
bool operator!=(const VELAPI_xEvendId& a, const VELAPI_xEvendId& b);
bool operator<(const VELAPI_xEvendId& a, const VELAPI_xEvendId& b);
bool operator>(const VELAPI_xEvendId& a, const VELAPI_xEvendId& b);
bool IsNull(const VELAPI_xEvendId& id);

bool operator==(const VELAPI_xTaskId& a, const VELAPI_xTaskId& b);
bool operator<(const VELAPI_xTaskId& a, const VELAPI_xTaskId& b);
bool operator>(const VELAPI_xTaskId& a, const VELAPI_xTaskId& b);
bool IsNull(const VELAPI_xTaskId& id);

bool operator==(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b);
bool operator!=(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b);
bool operator<(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b);
bool operator>(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b);
bool IsNull(const VELAPI_xInstanceId& id);

bool operator==(const VELAPI_xEvInstAttId& a, const VELAPI_xEvInstAttId& b);
bool operator<(const VELAPI_xEvInstAttId& a, const VELAPI_xEvInstAttId& b);
bool operator>(const VELAPI_xEvInstAttId& a, const VELAPI_xEvInstAttId& b);
bool IsNull(const VELAPI_xEvInstAttId& id);

bool operator==(const VELAPI_xGroupId& a, const VELAPI_xGroupId& b);
bool operator<(const VELAPI_xGroupId& a, const VELAPI_xGroupId& b);
bool operator>(const VELAPI_xGroupId& a, const VELAPI_xGroupId& b);

bool operator==(const VELAPI_xAddressBookId& a, const VELAPI_xAddressBookId& b);
bool operator<(const VELAPI_xAddressBookId& a, const VELAPI_xAddressBookId& b);
bool operator>(const VELAPI_xAddressBookId& a, const VELAPI_xAddressBookId& b);

bool operator==(const VELAPI_xFHId& a, const VELAPI_xFHId& b);
bool operator<(const VELAPI_xFHId& a, const VELAPI_xFHId& b);
bool operator>(const VELAPI_xFHId& a, const VELAPI_xFHId& b);

bool operator==(const VELAPI_ABEntryShort& a, const VELAPI_ABEntryShort& b);
bool operator<(const VELAPI_ABEntryShort& a, const VELAPI_ABEntryShort& b);
bool operator>(const VELAPI_ABEntryShort& a, const VELAPI_ABEntryShort& b);

// Two instance records are equal when their instance ids are.
bool operator==(const VELAPI_EventInstance& a, const VELAPI_EventInstance& b);

bool operator==(const VELAPI_Date& a, const VELAPI_Date& b);
// Compares year * 65536 + month * 256 + day.
bool operator<(const VELAPI_Date& a, const VELAPI_Date& b);
// -1 when a < b, 0 when equal, 1 otherwise.
int CompareDates(const VELAPI_Date& a, const VELAPI_Date& b);

// Two phone numbers of the address book, part by part (country code, area
// code, number) as texts: sets bit 4 of differences when the country codes
// differ, 2 for the area codes, 1 for the numbers (the other bits are left
// alone); the result of the first part that differs, 0 when all are equal.
int ComparePhoneNumbers(VELAPI_ABPhone a, VELAPI_ABPhone b, uint32_t& differences);

bool operator<=(const BK_DATE& a, const BK_DATE& b);
bool operator>=(const BK_DATE& a, const BK_DATE& b);

// Maps and sets over the ids compare with the library's id compares.
#define KDR_ID_TRAITS(Id, compare)                                     \
  template <class V>                                                   \
  struct KDR_MapTraits<Id, V> {                                        \
    static KDR_CompareFunc KeyCompare() { return compare; }            \
    static KDR_CompareFunc DataCompare() { return nullptr; }           \
  };                                                                   \
  template <>                                                          \
  struct KDR_SetTraits<Id> {                                           \
    static KDR_CompareFunc KeyCompare() { return compare; }            \
  };

KDR_ID_TRAITS(VELAPI_xItemId, xItemIdCompare)
KDR_ID_TRAITS(VELAPI_xEvendId, xEventIdCompare)
KDR_ID_TRAITS(VELAPI_xTaskId, xTaskIdCompare)
KDR_ID_TRAITS(VELAPI_xInstanceId, xInstanceIdCompare)
KDR_ID_TRAITS(VELAPI_xEvInstAttId, xEvInstAttIdCompare)
KDR_ID_TRAITS(VELAPI_xGroupId, xGroupIdCompare)
KDR_ID_TRAITS(VELAPI_xAddressBookId, xAddressBookIdCompare)
KDR_ID_TRAITS(VELAPI_xFHId, xABEntryIdCompare)
#undef KDR_ID_TRAITS

#endif
