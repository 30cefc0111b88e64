/*
 * Finds stream references inside an entry record, blanks its empty names and reads its book from
 * the server's field holder. The functions share no state and work directly on the caller's data.
 */
#include "data/KDR_ABEntryRecord.h"

#include <cstring>

#include "lib/api/api_abentry.h"
#include "lib/api/api_fholder.h"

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

void KDR_ABEntryBookFromHolder(BA_PTR session, const VELAPI_xFHId& id,
                               VELAPI_xAddressBookId& book) {
  FH_STRUCT holder;
  // The cleared holder lets the last step test the value list even after a failed read. The list
  // is released on both paths, while the book changes only when the call returns 0.
  std::memset(&holder, 0, sizeof holder);
  if (::FieldHolderGetById(session, 0, 0, FH_REC_ENTRY, &id, &holder) == 0) {
    book.number = holder.header.words[0];
    book.node = static_cast<uint16_t>(holder.header.words[1]);
  }
  if (holder.values != nullptr) ::FieldHolderValListDestroy(&holder.values);
}
