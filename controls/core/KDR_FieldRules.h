// The text rules of the number, decimal and file-name fields: what typed
// or pasted text they keep, how they read their text and how they write a
// value. Plain functions; nothing here depends on the process locale.
#ifndef QV_CONTROLS_CORE_KDR_FIELDRULES_H
#define QV_CONTROLS_CORE_KDR_FIELDRULES_H

#include <cstdint>
#include <string>

#include "foundation/KDR_String.h"

// The value of the text's leading decimal digits; 0 for an empty text or
// one that starts with no digit; a value above 65535 reads as 65535.
uint16_t KDR_NumberFieldValue(const char* text);

// The digits of `text`, in order.
std::string KDR_KeepDigits(const char* text);

// The decimal separator: the first character of message 4359.
char KDR_DecimalSeparator();

// What a decimal field keeps of `insert` typed or pasted over positions
// [start, end) of `current`: digits, and one separator when the text
// outside that range holds none.
std::string KDR_FilterDecimalInput(const char* current, uint32_t start, uint32_t end,
                                   const char* insert, char separator);

// Reads a decimal text: false for an empty text and for any character
// other than digits and one separator; otherwise true with the value
// (".5" and "5." are read).
bool KDR_ParseDecimal(const char* text, char separator, float& value);

// The value with three decimals and `separator` ("%.3f" in the C locale).
std::string KDR_FormatDecimal(float value, char separator);

// The text of a file-name field: trimmed at both ends. In directory mode
// (mode 2) the text ends in "/" (one is added) and its directory part is
// returned; an empty text gives "./".
void KDR_FileFieldText(const KDR_String& shown, uint32_t mode, KDR_String& text);

#endif
