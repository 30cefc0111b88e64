/*
 * Turns a text field into a 16-bit number field: typed text is reduced to digits, and values are
 * parsed and printed as decimal.
 */
#include "controls/CNumberField.h"

#include <cstdio>

#include "controls/core/KDR_FieldRules.h"

CNumberField::CNumberField(const char* name) : CTextField(name) {}

const char* CNumberField::className() { return "CNumberField"; }

uint16_t CNumberField::GetValue() {
  KDR_String text;
  GetText(text);
  return KDR_NumberFieldValue(text.GetBuffer());
}

void CNumberField::SetValue(uint16_t value) {
  char buffer[16];
  // The largest value, 65535, takes five digits and a terminator.
  std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
  SetText(buffer);
}

void CNumberField::FilterInput(const char*, XmTextPosition, XmTextPosition, const char* insert,
                               char** kept) {
  *kept = XtNewString(KDR_KeepDigits(insert).c_str());
}
