// Helpers shared by the units of the vObject library; not for callers.
#ifndef QV_LIB_VOBJECT_VLIB_INTERNAL_H
#define QV_LIB_VOBJECT_VLIB_INTERNAL_H

#include <cstddef>
#include <cstdint>

// A malloc'd copy of the text ("" for null), or null when memory runs out.
char* VLIB_dupText(const char* text);
// A malloc'd copy of n bytes followed by a NUL, or null.
char* VLIB_dupBytes(const void* bytes, size_t n);
// ASCII upper case of one byte.
char VLIB_upper(char c);
// Case-insensitive equality of two texts (ASCII).
bool VLIB_equalNoCase(const char* a, const char* b);

#endif
