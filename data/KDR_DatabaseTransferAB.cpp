// Copies of the server's address books and entries into the local store,
// through the transfer session. Only what the store does not have yet is
// written; the writes queue no upload change.
#include <cstring>
#include <vector>

#include "data/KDR_ABEntryRecord.h"
#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"

namespace {
using kdr_lst::kFile;
using kdr_lst::Raise;

// The book with zero padding: the store's change check sums the whole
// record, so bytes between the fields must not differ from a fresh read.
VELAPI_AddressBook CleanBook(const VELAPI_AddressBook& record) {
  VELAPI_AddressBook clean;
  std::memset(&clean, 0, sizeof clean);
  clean.word = record.word;
  clean.type = record.type;
  clean.xAddressBookId.number = record.xAddressBookId.number;
  clean.xAddressBookId.node = record.xAddressBookId.node;
  clean.item = record.item;
  clean.owner = record.owner;
  clean.created = record.created;
  std::memcpy(clean.name, record.name, sizeof clean.name);
  std::memcpy(clean.text8, record.text8, sizeof clean.text8);
  std::memcpy(clean.texts9, record.texts9, sizeof clean.texts9);
  return clean;
}
}  // namespace

void KDR_Database::TransferStoreAddressBookAdd(const VELAPI_AddressBook& record) {
  VELAPI_AddressBook stored;
  uint32_t code = ::AddressBookGetById(m_transferSession, 0, &record.xAddressBookId, &stored);
  if (code == 0) return;
  if (code != LS_NO_ADDBOOK) {
    ReportError(kFile, 1160, code);
    return;
  }
  VELAPI_AddressBook copy = CleanBook(record);
  code = ::LST_AddressBookAddOrUpdate(m_transferSession, 0, &copy);
  if (code != 0) Raise(1165, code);
}

void KDR_Database::TransferStoreABEntryAdd(const VELAPI_AddressBookEntry& record) {
  VELAPI_AddressBookEntry stored;
  uint32_t code = ::ABEntryGetById(m_transferSession, 0, 0, &record.xABEntryId, &stored);
  if (code == 0) return;
  if (code != LS_NO_ABENTRY) {
    ReportError(kFile, 1160, code);
    return;
  }
  // The streams the server gives go with the entry under their references;
  // a reference whose stream cannot be read would point at nothing in the
  // store, so it is dropped from the copy.
  VELAPI_AddressBookEntry copy = record;
  std::vector<std::pair<uint32_t, KDR_String>> streams;
  for (uint32_t kind = AB_STREAM_GENERAL; kind <= AB_STREAM_OTHER_PHONES; ++kind) {
    uint32_t& reference = *KDR_ABStreamReference(copy, kind);
    if (reference == 0) continue;
    uint32_t size = 0;
    code = ::ABEntryStreamSizeGet(m_session, 0, kind, &record.xABEntryId, &size);
    std::vector<char> text;
    if (code == 0 && size > 1) {
      text.assign(size + 1, '\0');
      uint32_t length = 0;
      code = ::ABEntryStreamGet(m_session, 0, kind, &record.xABEntryId, text.data(), size,
                                &length);
    }
    if (code != 0 || text.empty() || text[0] == '\0') {
      reference = 0;
      continue;
    }
    streams.emplace_back(reference, KDR_String(text.data()));
  }
  code = ::LST_ABEntryAddOrUpdate(m_transferSession, 0, &copy);
  if (code != 0) Raise(1165, code);
  for (const auto& stream : streams) TransferStoreStreamPut(stream.first, stream.second);
}
