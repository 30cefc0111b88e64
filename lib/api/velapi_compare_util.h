// Field comparisons shared by the record compares (internal to the library).
#ifndef QV_LIB_API_VELAPI_COMPARE_UTIL_H
#define QV_LIB_API_VELAPI_COMPARE_UTIL_H

#include <cstdint>

// The flag byte, then the u32.
int CmpByteLong(uint8_t a_flags, uint32_t a_value, uint8_t b_flags,
                uint32_t b_value);

// Texts laid one after another in a block, each widths[i] bytes wide
// (terminator included), each compared over widths[i] - 1 bytes.
int CmpTexts(const char* a, const char* b, const uint32_t* widths, uint32_t count);

#endif
