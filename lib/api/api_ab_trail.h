// The failure trail of the address-book, entry, field-holder and directory
// calls (internal to the library).
#ifndef QV_LIB_API_API_AB_TRAIL_H
#define QV_LIB_API_API_AB_TRAIL_H

#include <cstdint>

#include "lib/api/api_frame.h"

// Logs step under log id 2 with rc and returns rc.
uint32_t AbLog(uint32_t rc, const char* step);

// True, with step logged under the no-transaction code, when trh is null.
bool AbNullTrh(TRH trh, const char* step);

#endif
