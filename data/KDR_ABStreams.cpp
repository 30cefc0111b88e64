/*
 * Finds the field of a caller's entry record that holds a stream's reference, and fills empty
 * names before a write. The pointer returned leads into that same record, so writing through it
 * changes the entry and it lives no longer than the entry.
 */
#include "data/KDR_ABStreams.h"

#include <cstring>

#include "lib/api/api_abentry.h"

uint32_t* KDR_ABStreamReference(VELAPI_AddressBookEntry& entry, uint32_t kind) {
  switch (kind) {
    case AB_STREAM_GENERAL: return &entry.general_notes;
    case AB_STREAM_HISTORY: return &entry.history;
    case AB_STREAM_BITMAP: return &entry.bitmap;
    case AB_STREAM_NOTE: return &entry.personal.note;
    case AB_STREAM_OTHER_ADDRESSES: return &entry.formatted_address;
    case AB_STREAM_OTHER_PHONES: return &entry.phones.other;
    default: return nullptr;
  }
}

void KDR_ABBlankEmptyNames(VELAPI_AddressBookEntry& entry) {
  if (entry.last_name[0] == '\0') std::strcpy(entry.last_name, " ");
  if (entry.first_name[0] == '\0') std::strcpy(entry.first_name, " ");
}
