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
#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"
#include "foundation/KDR_Profile.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"

namespace {
using kdr_lst::Check;
using kdr_lst::kFile;
using kdr_lst::Raise;

// The most records a selection of the store may answer with.
constexpr uint32_t kEveryRecord = 0x7FFFFFFF;

// The book with zero padding: the store's change check sums the whole
// record, so bytes between the fields must not differ from a fresh read.
VELAPI_AddressBook CleanBook(const VELAPI_AddressBook& record) {
  // A plain assignment could carry the padding of the source along. Zeroing first and copying
  // field by field leaves the gaps at zero, and a field added to the record has to be added here
  // too.
  VELAPI_AddressBook clean;
  std::memset(&clean, 0, sizeof clean);
  clean.word = record.word;
  clean.type = record.type;
  // Number and node are assigned separately so that padding inside the id stays zero as well.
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
  // A book the store already has is left as it is, even if the server's record differs.
  if (code == 0) return;
  if (code != LS_NO_ADDBOOK) {
    // A failed lookup is reported and this book is passed over, so the others can still be copied.
    // A failed write below is raised.
    ReportError(kFile, 1160, code);
    return;
  }
  VELAPI_AddressBook copy = CleanBook(record);
  code = ::LST_AddressBookAddOrUpdate(m_transferSession, 0, &copy);
  if (code != 0) Raise(1165, code);
}

void KDR_Database::TransferStoreABEntryAdd(const VELAPI_AddressBookEntry& record) {
  // The streams of the entry come from the server session here. The copy between two stores passes
  // its own source.
  TransferStoreABEntryCopy(m_session, record);
}

// Adds one entry with its text streams unless the store already has it. The source is the session
// the streams are read from; the entry and its streams are written to the transfer session.
void KDR_Database::TransferStoreABEntryCopy(BA_PTR source, const VELAPI_AddressBookEntry& record) {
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
    // This is a reference into the copy, so setting it to 0 further down changes the record that
    // will be written.
    uint32_t& reference = *KDR_ABStreamReference(copy, kind);
    if (reference == 0) continue;
    uint32_t size = 0;
    code = ::ABEntryStreamSizeGet(source, 0, kind, &record.xABEntryId, &size);
    std::vector<char> text;
    // A size of 1 is taken as a lone terminator and skipped. For a size of 12 the buffer has 13
    // zeroed bytes and the read may fill 12 of them, so the text always ends inside it.
    if (code == 0 && size > 1) {
      text.assign(size + 1, '\0');
      uint32_t length = 0;
      code = ::ABEntryStreamGet(source, 0, kind, &record.xABEntryId, text.data(), size, &length);
    }
    // A failed read, a stream with nothing in it and a text that starts with its terminator are
    // treated alike: the entry is stored without that stream.
    if (code != 0 || text.empty() || text[0] == '\0') {
      reference = 0;
      continue;
    }
    // The texts are held back until the entry itself is written. If that write fails and raises,
    // no streams are left in the store without their entry.
    streams.emplace_back(reference, KDR_String(text.data()));
  }
  code = ::LST_ABEntryAddOrUpdate(m_transferSession, 0, &copy);
  if (code != 0) Raise(1165, code);
  for (const auto& stream : streams) TransferStoreStreamPut(stream.first, stream.second);
}

// Opens the regular off-line files as a second connection and copies their address books and
// entries into the transfer session, which has to be open already. Books and entries present there
// are kept.
void KDR_Database::TransferStoreCopyStoreAddressBooks() {
  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  KDR_String data = GetDataFilePath(false);
  KDR_String index = GetIndexFilePath(false);
  BA_PTR source = nullptr;
  Check(1170, ::ConnectToLst(&source, 0, profileFile, "BKSCHED", data.GetBuffer(),
                             index.GetBuffer()));
  BK_LIST books = nullptr;
  BK_LIST entries = nullptr;
  // Used on the normal and on the failing way out. The lists are released before the connection,
  // and a list that was never made is left alone.
  auto close = [&] {
    if (books != nullptr) BK_ListDestroy(&books);
    if (entries != nullptr) BK_ListDestroy(&entries);
    ::DisconnectFromLst(&source);
  };
  try {
    VELAPI_xItemId owner = {0, 0};
    char host[65] = {};
    uint16_t node = m_nodeId;
    // The node of the store's owner is preferred. If the owner cannot be read, the session's own
    // node stands in.
    if (::LST_OwnerGet(source, &owner, host, sizeof host) == 0) node = owner.node;
    Check(1171, ::BaseOpen(source, 1, &node));
    uint32_t set = 0, count = 0;
    uint8_t cut = 0, end = 0;
    Check(1172, ::AddressBookSelect(source, 0, node, "*", 0, 0, kEveryRecord, &set, &count, &cut));
    // One call fetches the whole selection, with a limit one above the number selected: 12 books
    // give a limit of 13. An empty selection leaves the list null.
    if (count != 0) Check(1173, ::AddressBookEnum(source, 1, 0, set, count + 1, &books, &end));
    VELAPI_xAddressBookId bookId;
    VELAPI_AddressBook book;
    // Without a list the loop starts with 1, a value that is not success, so its body is skipped.
    for (uint32_t c = books != nullptr ? BK_ListGetFirst(books, &bookId, &book) : 1; c == 0;
         c = BK_ListGetNext(books, &bookId, &book)) {
      // The entries are gone through even when the book was already in the store, so entries
      // missing from an existing book are still added.
      TransferStoreAddressBookAdd(book);
      char all[] = "*";
      VELAPI_xFHId last = {};
      uint32_t entrySet = 0, entryCount = 0;
      Check(1174, ::NewABEntrySelect(source, 0, book.xAddressBookId, 0, all, nullptr,
                                     kEveryRecord, 0, nullptr, &last, &entrySet, &entryCount,
                                     &cut));
      if (entryCount == 0) continue;
      // The list of the previous book is released before the pointer is used again. The list of
      // the last book is released by close.
      if (entries != nullptr) BK_ListDestroy(&entries);
      Check(1175, ::ABEntryEnum(source, 1, 0, entrySet, entryCount + 1, &entries, &end));
      VELAPI_xFHId entryId;
      VELAPI_AddressBookEntry entry;
      for (uint32_t e = BK_ListGetFirst(entries, &entryId, &entry); e == 0;
           e = BK_ListGetNext(entries, &entryId, &entry))
        TransferStoreABEntryCopy(source, entry);
    }
  } catch (...) {
    // The second connection is local to this method, so it must be closed here before the failure
    // goes on to the caller.
    close();
    throw;
  }
  close();
}
