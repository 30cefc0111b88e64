// Helpers shared by the units of the vCard layer; not for callers.
#ifndef QV_LIB_VOBJECT_VCARD_INTERNAL_H
#define QV_LIB_VOBJECT_VCARD_INTERNAL_H

#include <cstdint>

#include "lib/vobject/vcard.h"

// Reports under the trace flag only; the message is a printf format with at
// most one unsigned argument.
void VCARD_traceReport(const VCARD_Context* context, const char* function,
                       uint32_t status, const char* format, uint32_t value);
// The trace record of a function's entry, under the trace flag.
void VCARD_traceEntry(const VCARD_Context* context, const char* function);
// Whether the code belongs to the class (2 properties, 3 parameters, ...).
bool VCARD_isClass(uint32_t code, uint32_t tokenClass);

#endif
