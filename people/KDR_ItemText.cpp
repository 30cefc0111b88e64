/*
 * Reads and writes the fixed-size character fields packed into the x400_name, x400_org and texts
 * blocks of an item record. Each field is located by an offset and a size. Reads go through Field,
 * which stops at a NUL or at the field's end; writes go through Put, which clears the whole field
 * first. Unit and text numbers count from 1 and are range-checked before an offset is formed from
 * them.
 */
#include "people/KDR_ItemText.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

// The fields lie back to back: 0 + 41 = 41 is the given name's offset, 41 + 17 = 58 that of the
// initials.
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

// At most size - 1 characters are copied over the zeros, so the last byte stays NUL and a long
// text is cut. A null text leaves the field empty.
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

namespace {
const uint32_t kWidths[10] = {ITEM_T_PASSWORD,  ITEM_T_ADDRESS,     ITEM_T_EMPLOYEE,
                              ITEM_T_PHONE,     ITEM_T_FAX,         ITEM_T_EXTENSION,
                              ITEM_T_JOB_TITLE, ITEM_T_RESOURCE_NAME, ITEM_T_RESOURCE_NUMBER,
                              ITEM_T_FURTHER};
// Adds up the widths of the texts before this one: text 3 starts at ITEM_T_PASSWORD +
// ITEM_T_ADDRESS. Callers must have checked the range 1 to 10.
size_t Offset(int text) {
  size_t at = 0;
  for (int i = 1; i < text; ++i) at += kWidths[i - 1];
  return at;
}
}  // namespace

KDR_String Text(const VELAPI_Item& r, int text) {
  if (text < 1 || text > 10) return KDR_String();
  return Field(r.texts + Offset(text), kWidths[text - 1]);
}

uint32_t Capacity(int text) { return text < 1 || text > 10 ? 0 : kWidths[text - 1] - 1; }

void SetText(VELAPI_Item& r, int text, const char* value) {
  if (text < 1 || text > 10) return;
  // The value is copied before Put clears the field, so it may point into the record itself.
  std::string v = value != nullptr ? value : "";
  const size_t capacity = Capacity(text);
  if (v.size() > capacity) {
    v.resize(capacity);
    // A line end is not cut in two.
    if (text == kTextAddress && !v.empty() && v.back() == '\r') v.pop_back();
  }
  Put(r.texts + Offset(text), kWidths[text - 1], v.c_str());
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
