/*
 * Reads, writes and filters a decimal number in a text field. All three steps take the separator
 * from KDR_DecimalSeparator(), so typing, parsing and formatting agree on it.
 */
#include "controls/CFloatField.h"

#include "controls/core/KDR_FieldRules.h"

CFloatField::CFloatField(const char* name) : CTextField(name) {}

const char* CFloatField::className() { return "CFloatField"; }

bool CFloatField::GetFloat(float& value) {
  KDR_String text;
  GetText(text);
  return KDR_ParseDecimal(text.GetBuffer(), KDR_DecimalSeparator(), value);
}

void CFloatField::SetFloat(float value) {
  SetText(KDR_FormatDecimal(value, KDR_DecimalSeparator()).c_str());
}

void CFloatField::FilterInput(const char* current, XmTextPosition start, XmTextPosition end,
                              const char* insert, char** kept) {
  // The filter gets the replaced range as well as the insertion, since whether a separator may
  // stay depends on the text around it.
  std::string keep = KDR_FilterDecimalInput(current, static_cast<uint32_t>(start),
                                            static_cast<uint32_t>(end), insert,
                                            KDR_DecimalSeparator());
  *kept = XtNewString(keep.c_str());
}
