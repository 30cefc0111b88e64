#include "people/KDR_ItemText.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr size_t kSurname = 0, kSurnameSize = 41;
constexpr size_t kGiven = 41, kGivenSize = 17;
constexpr size_t kInitials = 58, kInitialsSize = 6;
constexpr size_t kUnitSize = 33;
// The resource name and number are the eighth and ninth text of the item's
// text block.
constexpr size_t kResourceName = ITEM_T_PASSWORD + ITEM_T_ADDRESS + ITEM_T_EMPLOYEE +
                                 ITEM_T_PHONE + ITEM_T_FAX + ITEM_T_EXTENSION +
                                 ITEM_T_JOB_TITLE;
constexpr size_t kResourceNumber = kResourceName + ITEM_T_RESOURCE_NAME;

KDR_String Field(const char* p, size_t size) {
  size_t n = 0;
  while (n < size && p[n] != '\0') ++n;
  return KDR_String(p, static_cast<uint32_t>(n));
}

void Put(char* p, size_t size, const char* text) {
  std::memset(p, 0, size);
  if (text != nullptr) std::strncpy(p, text, size - 1);
}

}  // namespace

namespace KDR_ItemText {

KDR_String Surname(const VELAPI_Item& r) { return Field(r.x400_name + kSurname, kSurnameSize); }
KDR_String GivenName(const VELAPI_Item& r) { return Field(r.x400_name + kGiven, kGivenSize); }
KDR_String Initials(const VELAPI_Item& r) {
  return Field(r.x400_name + kInitials, kInitialsSize);
}
KDR_String OrgUnit(const VELAPI_Item& r, int unit) {
  if (unit < 1 || unit > 4) return KDR_String();
  return Field(r.x400_org + (unit - 1) * kUnitSize, kUnitSize);
}
KDR_String ResourceName(const VELAPI_Item& r) {
  return Field(r.texts + kResourceName, ITEM_T_RESOURCE_NAME);
}
KDR_String ResourceNumber(const VELAPI_Item& r) {
  return Field(r.texts + kResourceNumber, ITEM_T_RESOURCE_NUMBER);
}

void SetPersonName(VELAPI_Item& r, const char* given, const char* initials,
                   const char* surname) {
  Put(r.x400_name + kGiven, kGivenSize, given);
  Put(r.x400_name + kInitials, kInitialsSize, initials);
  Put(r.x400_name + kSurname, kSurnameSize, surname);
}

void SetOrgUnit(VELAPI_Item& r, int unit, const char* text) {
  if (unit < 1 || unit > 4) return;
  Put(r.x400_org + (unit - 1) * kUnitSize, kUnitSize, text);
}

void SetResource(VELAPI_Item& r, const char* name, const char* number) {
  Put(r.texts + kResourceName, ITEM_T_RESOURCE_NAME, name);
  Put(r.texts + kResourceNumber, ITEM_T_RESOURCE_NUMBER, number);
}

}  // namespace KDR_ItemText
