/*
 * Turns the client library's id functions, which take pointers, into operators and null tests on
 * references. For the ids, equality and null come from the library's own tests and the order from
 * the sign of its three-way compare. Dates and phone numbers are compared by code of this module
 * instead: dates by their fields or a packed number, phone numbers part by part as text. No state
 * is kept between calls.
 */
#include "data/KDR_ClientIds.h"

#include <cstring>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_abcompare.h"

// Equality and order go through two different library calls, so code that sorts with < and tests
// with == relies on xItemIdCompare giving 0 exactly where xItemIdIsEqual is true.
bool operator==(const VELAPI_xItemId& a, const VELAPI_xItemId& b) { return xItemIdIsEqual(&a, &b); }
bool operator!=(const VELAPI_xItemId& a, const VELAPI_xItemId& b) { return !(a == b); }
bool operator<(const VELAPI_xItemId& a, const VELAPI_xItemId& b) { return xItemIdCompare(&a, &b) < 0; }
bool operator>(const VELAPI_xItemId& a, const VELAPI_xItemId& b) { return xItemIdCompare(&a, &b) > 0; }
bool IsNull(const VELAPI_xItemId& id) { return xItemIdIsNull(&id); }

bool operator==(const VELAPI_xEvendId& a, const VELAPI_xEvendId& b) { return xEventIdIsEqual(&a, &b); }
bool operator!=(const VELAPI_xEvendId& a, const VELAPI_xEvendId& b) { return !(a == b); }
bool operator<(const VELAPI_xEvendId& a, const VELAPI_xEvendId& b) { return xEventIdCompare(&a, &b) < 0; }
bool operator>(const VELAPI_xEvendId& a, const VELAPI_xEvendId& b) { return xEventIdCompare(&a, &b) > 0; }
bool IsNull(const VELAPI_xEvendId& id) { return xEventIdIsNull(&id); }

bool operator==(const VELAPI_xTaskId& a, const VELAPI_xTaskId& b) { return xTaskIdIsEqual(&a, &b); }
bool operator<(const VELAPI_xTaskId& a, const VELAPI_xTaskId& b) { return xTaskIdCompare(&a, &b) < 0; }
bool operator>(const VELAPI_xTaskId& a, const VELAPI_xTaskId& b) { return xTaskIdCompare(&a, &b) > 0; }
bool IsNull(const VELAPI_xTaskId& id) { return xTaskIdIsNull(&id); }

bool operator==(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b) {
  return xInstanceIdIsEqual(&a, &b);
}
bool operator!=(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b) { return !(a == b); }
bool operator<(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b) {
  return xInstanceIdCompare(&a, &b) < 0;
}
bool operator>(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b) {
  return xInstanceIdCompare(&a, &b) > 0;
}
bool IsNull(const VELAPI_xInstanceId& id) { return xInstanceIdIsNull(&id); }

bool operator==(const VELAPI_xEvInstAttId& a, const VELAPI_xEvInstAttId& b) {
  return xEvInstAttIdIsEqual(&a, &b);
}
bool operator<(const VELAPI_xEvInstAttId& a, const VELAPI_xEvInstAttId& b) {
  return xEvInstAttIdCompare(&a, &b) < 0;
}
bool operator>(const VELAPI_xEvInstAttId& a, const VELAPI_xEvInstAttId& b) {
  return xEvInstAttIdCompare(&a, &b) > 0;
}
bool IsNull(const VELAPI_xEvInstAttId& id) { return xEvInstAttIdIsNull(&id); }

bool operator==(const VELAPI_xGroupId& a, const VELAPI_xGroupId& b) { return xGroupIdIsEqual(&a, &b); }
bool operator<(const VELAPI_xGroupId& a, const VELAPI_xGroupId& b) { return xGroupIdCompare(&a, &b) < 0; }
bool operator>(const VELAPI_xGroupId& a, const VELAPI_xGroupId& b) { return xGroupIdCompare(&a, &b) > 0; }

bool operator==(const VELAPI_xAddressBookId& a, const VELAPI_xAddressBookId& b) {
  return xAddressBookIdIsEqual(&a, &b);
}
bool operator<(const VELAPI_xAddressBookId& a, const VELAPI_xAddressBookId& b) {
  return xAddressBookIdCompare(&a, &b) < 0;
}
bool operator>(const VELAPI_xAddressBookId& a, const VELAPI_xAddressBookId& b) {
  return xAddressBookIdCompare(&a, &b) > 0;
}

// The address-book entry compare serves this id type, the same one that KDR_ID_TRAITS binds for
// maps and sets.
bool operator==(const VELAPI_xFHId& a, const VELAPI_xFHId& b) { return xABEntryIdIsEqual(&a, &b); }
bool operator<(const VELAPI_xFHId& a, const VELAPI_xFHId& b) { return xABEntryIdCompare(&a, &b) < 0; }
bool operator>(const VELAPI_xFHId& a, const VELAPI_xFHId& b) { return xABEntryIdCompare(&a, &b) > 0; }

// All three operators for this record read the sign of the one compare, so exactly one of ==, <
// and > holds for a pair.
bool operator==(const VELAPI_ABEntryShort& a, const VELAPI_ABEntryShort& b) {
  return ABEntryShortCompare(&a, &b) == 0;
}
bool operator<(const VELAPI_ABEntryShort& a, const VELAPI_ABEntryShort& b) {
  return ABEntryShortCompare(&a, &b) < 0;
}
bool operator>(const VELAPI_ABEntryShort& a, const VELAPI_ABEntryShort& b) {
  return ABEntryShortCompare(&a, &b) > 0;
}

// Only the ids are read: two copies of one instance with different contents are still equal, so
// this operator cannot detect a change.
bool operator==(const VELAPI_EventInstance& a, const VELAPI_EventInstance& b) {
  return xInstanceIdIsEqual(&a.xInstanceId, &b.xInstanceId);
}

namespace {
// Packs a date so that one integer comparison orders it by year, then month, then day; this holds
// while month and day stay below 256. For 15 March 2024 the key is 132644864 + 768 + 15 =
// 132645647, and 1 April gives 132645889, which is larger although its day is smaller.
uint32_t DateKey(const VELAPI_Date& d) {
  return static_cast<uint32_t>(d.year) * 65536u + static_cast<uint32_t>(d.month) * 256u + d.day;
}
}  // namespace

bool operator==(const VELAPI_Date& a, const VELAPI_Date& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}
bool operator<(const VELAPI_Date& a, const VELAPI_Date& b) { return DateKey(a) < DateKey(b); }
int CompareDates(const VELAPI_Date& a, const VELAPI_Date& b) {
  if (a < b) return -1;
  if (a == b) return 0;
  return 1;
}

// Every part is compared even after a difference, because the caller wants all the bits. With
// equal country codes but different area codes and numbers, differences gains 2 and 1, and the
// result is that of the area codes. Bits are only added, so the caller must clear differences
// first to read them as the outcome of this call.
int ComparePhoneNumbers(VELAPI_ABPhone a, VELAPI_ABPhone b, uint32_t& differences) {
  // A part written to its full size without a terminator is cut there.
  auto part = [](const char* text, size_t size) {
    // At most size - 1 characters are taken, so an 8-byte field yields up to 7 and its last byte
    // is never looked at.
    return KDR_String(text, static_cast<uint32_t>(strnlen(text, size - 1)));
  };
  // The order of the rows sets the precedence of the result: country, then area, then number.
  const struct {
    KDR_String x, y;
    uint32_t bit;
  } parts[3] = {{part(a.country, sizeof a.country), part(b.country, sizeof b.country), 4},
                {part(a.area, sizeof a.area), part(b.area, sizeof b.area), 2},
                {part(a.number, sizeof a.number), part(b.number, sizeof b.number), 1}};
  int result = 0;
  for (const auto& p : parts) {
    int c = p.x.Compare(p.y);
    if (c == 0) continue;
    differences |= p.bit;
    // Kept from the first differing part only; later parts add their bit but cannot change the
    // order.
    if (result == 0) result = c;
  }
  return result;
}

// Both operators negate the opposite strict compare, so equal dates satisfy each of them.
bool operator<=(const BK_DATE& a, const BK_DATE& b) { return !(a > b); }
bool operator>=(const BK_DATE& a, const BK_DATE& b) { return !(a < b); }
