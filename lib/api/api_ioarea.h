// The size of the session's transfer area ("FileIoAreaSize"), which a
// caller asks after an enumeration answered that its buffer is too small.
//
// Codes: 0x13203 null session.
#ifndef QV_LIB_API_API_IOAREA_H
#define QV_LIB_API_API_IOAREA_H

#include <cstdint>

#include "lib/api/api_session.h"

// The session's file I/O area size in bytes; 0 for a local session.
uint32_t SessionIoAreaSizeGet(BA_PTR session, uint32_t* size);

#endif
