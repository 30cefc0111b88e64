// Value encodings of the vObject library: Base64, quoted-printable and the
// quoted-string form of values that were written between double quotes.
// Every output text is new (malloc) and NUL-terminated; the caller frees it.
//
// Codes: 0 success; 0x1850C out of memory (reported "Not enough core",
// nothing left allocated); 0x18580 stray characters skipped in Base64 text
// (the result is usable); 0x18581 a required argument was missing.
#ifndef QV_LIB_VOBJECT_VENCODING_H
#define QV_LIB_VOBJECT_VENCODING_H

#include <cstdint>

// Standard alphabet, "=" padding, no line breaks. Codes: 0, 0x1850C, 0x18581.
uint32_t VLIB_convertToBase64(const void* bytes, uint32_t length, char** text);
// Skips characters outside the alphabet; "=" or the end stops. The bytes are
// followed by a NUL not counted in *length. Codes: 0, 0x18580, 0x1850C,
// 0x18581.
uint32_t VLIB_convertFromBase64(const char* text, uint32_t* length,
                                char** bytes);
// Bytes 0x20-0x3C and 0x3E-0x7D are copied, all others become "=XX"; a soft
// break "=" CR LF (no blank: a blank after it would be content) follows any
// byte that takes the column above 71.
// *column: the column on entry, the column after on return.
// Codes: 0, 0x1850C, 0x18581.
uint32_t VLIB_convertToQuotedPrintable(const char* text, char** encoded,
                                       uint32_t* column);
// "=XX" with upper-case hexadecimal digits and a non-zero value becomes the
// byte; any other "=" is dropped. Codes: 0, 0x1850C, 0x18581.
uint32_t VLIB_convertFromQuotedPrintable(const char* text, char** decoded);
// The text between double quotes, with a backslash before , ; : \ and ",
// line breaks written as \n. Codes: 0, 0x1850C, 0x18581.
uint32_t VLIB_quoteText(const char* text, char** quoted, uint32_t* column);

#endif
