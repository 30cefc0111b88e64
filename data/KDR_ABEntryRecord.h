// Helpers over an address-book entry record: where it keeps the reference
// of each of its streams (general notes, history, bitmap, note, other
// addresses, other phones), the names it is written with, and the book a
// server names for it in its field holder.
#ifndef QV_DATA_KDR_ABENTRYRECORD_H
#define QV_DATA_KDR_ABENTRYRECORD_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_addrbook.h"

// The record's reference field of a stream kind (AB_STREAM_*); nullptr for
// any other kind.
uint32_t* KDR_ABStreamReference(VELAPI_AddressBookEntry& entry, uint32_t kind);

// An empty last or first name becomes a single blank, as an entry is
// written to the server or the store.
void KDR_ABBlankEmptyNames(VELAPI_AddressBookEntry& entry);

// A server keeps an entry's book in the entry's field holder, not in the
// entry record: `book` is set from the holder of entry `id` on `session`,
// and left as it is when the holder cannot be read.
void KDR_ABEntryBookFromHolder(BA_PTR session, const VELAPI_xFHId& id,
                               VELAPI_xAddressBookId& book);

#endif
