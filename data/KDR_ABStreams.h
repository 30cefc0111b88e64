// The streams of an address-book entry record (general notes, history,
// bitmap, note, other addresses, other phones): where the record keeps the
// reference of each, and the names an entry is written with.
#ifndef QV_DATA_KDR_ABSTREAMS_H
#define QV_DATA_KDR_ABSTREAMS_H

#include <cstdint>

#include "lib/api/velapi_addrbook.h"

// The record's reference field of a stream kind (AB_STREAM_*); nullptr for
// any other kind.
uint32_t* KDR_ABStreamReference(VELAPI_AddressBookEntry& entry, uint32_t kind);

// An empty last or first name becomes a single blank, as an entry is
// written to the server or the store.
void KDR_ABBlankEmptyNames(VELAPI_AddressBookEntry& entry);

#endif
