// Address books and address-book entry summaries in the agenda cache.
#include <cstring>

#include "data/CBusyCursor.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_SharedDataChanges.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_batch.h"
#include "lib/api/api_codes.h"
#include "lib/api/velapi_compare.h"

namespace {
// Keeps one shared object per address book and per entry summary, found by id in a hash list.
// Records from the server reads and set loads go through PutAddressBook or PutABEntry, which
// update the cached object or create a missing one; a creation or a noted change then goes on the
// matching change list. Readers step through that list with the First and Next calls. The remove
// and purge methods drop an object once the cache's own reference is the last one left.
const char kFile[] = "KDR_SharedData.cpp";

// The hash only picks the place in the list, and the full id goes along with each call. Ids with
// number 7, third 2 and number 5, third 4 both hash to 9 and are told apart by the id. Get, Add
// and Delete must use the same function, or a cached entry would not be found again.
uint32_t HashEntry(const VELAPI_xFHId& id) { return id.number + id.third; }
uint32_t HashBook(const VELAPI_xAddressBookId& id) { return id.number; }
}  // namespace

void KDR_SharedData::ConvertABEntry(const VELAPI_AddressBookEntry& full,
                                    VELAPI_ABEntryShort& out) {
  KDR_ABSubRec::Convert(full, out);
}

// The read goes through the database object, which reports failure by throwing, so the exception
// is turned back into a return code here. On failure the output stays null and the cache is
// untouched.
uint32_t KDR_SharedData::GetAddressBook(const VELAPI_xAddressBookId& id, KDR_AddressBook** out) {
  if (out != nullptr) *out = nullptr;
  VELAPI_AddressBook record;
  try {
    m_database->AddressBookGetById(0, id, record);
  } catch (int kind) {
    // Only a service exception leaves its code in s_code; every other kind belongs to the caller
    // and is passed on.
    if (kind != KDR_EXCEPT_SERVICE) throw;
    return Fail(2610, KDR_Except::s_code);
  }
  return PutAddressBook(record, out, 0);
}

// Success does not imply a book: with createMode 1 and an id that is not cached, the result is 0
// and the output stays null, so callers must test the pointer too. An update that finds nothing
// changed still hands out the cached book.
uint32_t KDR_SharedData::PutAddressBook(const VELAPI_AddressBook& record, KDR_AddressBook** out,
                                        uint32_t createMode) {
  if (out != nullptr) *out = nullptr;
  KDR_AddressBook* book = nullptr;
  const VELAPI_xAddressBookId& id = record.xAddressBookId;
  uint32_t code = m_lists[kBooks].Get(HashBook(id), &id, &book);
  if (code == 0) {
    code = UpdateAddressBook(record, book);
  } else if (code != BK_LIST_NOTFOUND) {
    return Fail(2630, code);
  } else {
    // Only the books already cached are refreshed in this mode.
    if (createMode == 1) return 0;
    code = CreateAddressBook(record, &book);
  }
  if (code == 0 && out != nullptr) *out = book;
  return code;
}

uint32_t KDR_SharedData::CreateAddressBook(const VELAPI_AddressBook& record,
                                           KDR_AddressBook** out) {
  *out = nullptr;
  const VELAPI_xAddressBookId& id = record.xAddressBookId;
  KDR_AddressBook* book = new KDR_AddressBook(record);
  book->SetFlags(KDR_CHANGE_ADDED);
  // This is the cache's own reference, taken before the list stores the pointer. If the Add fails,
  // the Release below gives it back, since no list then points at the book.
  book->AddRef();
  uint32_t code = m_lists[kBooks].Add(HashBook(id), &id, &book);
  if (code != 0) {
    book->Release();
    return Fail(2640, code);
  }
  code = ListChangedBook(book);
  if (code == 0) *out = book;
  return code;
}

uint32_t KDR_SharedData::UpdateAddressBook(const VELAPI_AddressBook& record,
                                           KDR_AddressBook* book) {
  VELAPI_AddressBook cached;
  book->GetRecord(cached);
  // What the client library holds equal (a new time stamp alone) is no change.
  if (AddressBookCompare(&cached, &record) == 0) return 0;
  book->SetRecord(record);
  // The new bit is added to those already set, so a book created and then updated before the
  // change list is cleared carries both the added and the updated flag.
  book->SetFlags(book->GetFlags() | KDR_CHANGE_UPDATED);
  return ListChangedBook(book);
}

uint32_t KDR_SharedData::ListChangedBook(KDR_AddressBook* book) {
  VELAPI_xAddressBookId id;
  book->GetAddressBookId(id);
  return Fail(2620, kdr_cache::ListChanged(m_lists[kChangedBooks], HashBook(id), id, book));
}

// Works like PutAddressBook, including the null output with success for an uncached id in
// createMode 1, but a cached entry is not compared with the new record first.
uint32_t KDR_SharedData::PutABEntry(const VELAPI_ABEntryShort& record, KDR_ABSubRec** out,
                                    uint32_t createMode) {
  if (out != nullptr) *out = nullptr;
  KDR_ABSubRec* entry = nullptr;
  const VELAPI_xFHId& id = record.xABEntryId;
  uint32_t code = m_lists[kABEntries].Get(HashEntry(id), &id, &entry);
  if (code == 0) {
    code = UpdateABEntry(record, entry);
  } else if (code != BK_LIST_NOTFOUND) {
    return Fail(2650, code);
  } else {
    if (createMode == 1) return 0;
    code = CreateABEntry(record, &entry);
  }
  if (code == 0 && out != nullptr) *out = entry;
  return code;
}

uint32_t KDR_SharedData::CreateABEntry(const VELAPI_ABEntryShort& record, KDR_ABSubRec** out) {
  *out = nullptr;
  const VELAPI_xFHId& id = record.xABEntryId;
  KDR_ABSubRec* entry = new KDR_ABSubRec(record);
  entry->SetFlags(KDR_CHANGE_ADDED);
  entry->AddRef();
  uint32_t code = m_lists[kABEntries].Add(HashEntry(id), &id, &entry);
  if (code != 0) {
    entry->Release();
    return Fail(2660, code);
  }
  code = ListChangedABEntry(entry);
  if (code == 0) *out = entry;
  return code;
}

uint32_t KDR_SharedData::UpdateABEntry(const VELAPI_ABEntryShort& record, KDR_ABSubRec* entry) {
  // A refreshed entry always reaches the address-book views, changed or not.
  entry->SetRecord(record);
  entry->SetFlags(entry->GetFlags() | KDR_CHANGE_UPDATED);
  return ListChangedABEntry(entry);
}

uint32_t KDR_SharedData::ListChangedABEntry(KDR_ABSubRec* entry) {
  VELAPI_xFHId id;
  entry->GetEntryId(id);
  return Fail(2670, kdr_cache::ListChanged(m_lists[kChangedABEntries], HashEntry(id), id, entry));
}

uint32_t KDR_SharedData::RefreshABEntryRecord(const VELAPI_AddressBookEntry& record,
                                              uint32_t mode) {
  VELAPI_ABEntryShort brief;
  ConvertABEntry(record, brief);
  KDR_ABSubRec* entry = nullptr;
  // Modes 0 and 2 both create a missing entry; only mode 1 leaves it out.
  uint32_t code = PutABEntry(brief, &entry, mode == 1 ? 1 : 0);
  if (code == 0 && mode == 2 && entry != nullptr) {
    // SetFlags replaces the whole mask. In mode 2 an uncached entry is first created as added and
    // listed, then ends with the deleted flag alone, so the change list does not announce it as
    // new.
    entry->SetFlags(KDR_CHANGE_DELETED);
    code = ListChangedABEntry(entry);
  }
  return Fail(3052, code);
}

uint32_t KDR_SharedData::RefreshABEntry(const VELAPI_xFHId& id, uint32_t mode) {
  VELAPI_AddressBookEntry record;
  memset(&record, 0, sizeof record);
  // The server's read keeps the ids the caller puts in the record.
  record.xABEntryId = id;
  uint32_t code = ::ABEntryGetById(ABSession(), 0, 0, &id, &record);
  if (code != 0) return Fail(3052, code);
  return RefreshABEntryRecord(record, mode);
}

uint32_t KDR_SharedData::RefreshAddressBook(const VELAPI_xAddressBookId& id, uint32_t mode) {
  if (mode == 2) {
    // The book is gone already: its cached copy is marked deleted without
    // reading it again; a book never cached needs no notice.
    KDR_AddressBook* cached = nullptr;
    uint32_t code = m_lists[kBooks].Get(HashBook(id), &id, &cached);
    if (code == BK_LIST_NOTFOUND || (code == 0 && cached == nullptr)) return 0;
    if (code == 0) {
      // Any pending added or updated flag is overwritten here, leaving the deletion as the only
      // change to report.
      cached->SetFlags(KDR_CHANGE_DELETED);
      code = ListChangedBook(cached);
    }
    return Fail(3052, code);
  }
  VELAPI_AddressBook record;
  memset(&record, 0, sizeof record);
  uint32_t code = ::AddressBookGetById(ABSession(), 0, &id, &record);
  if (code != 0) return Fail(3052, code);
  KDR_AddressBook* book = nullptr;
  code = PutAddressBook(record, &book, mode == 1 ? 1 : 0);
  if (code == 0 && mode == 2 && book != nullptr) {
    book->SetFlags(KDR_CHANGE_DELETED);
    code = ListChangedBook(book);
  }
  return Fail(3052, code);
}

// Reads the set in batches until the server sets the end mark. A failure in the middle throws, but
// entries from earlier batches stay in the cache and in the map.
void KDR_SharedData::LoadABEntrySet(uint32_t set, KDR_ABEntryMap& map) {
  CBusyCursor busy;
  busy.Begin();
  // An entry met twice is not an error of the load.
  map.SetAttribute(BK_LIST_NODUPS, 0);
  uint32_t request = 20;
  bool first = true;
  uint8_t end = 0;
  while (end == 0) {
    BK_LIST list = nullptr;
    // The holder is bound while the list is still null, so its destructor runs on each way out of
    // the round: the retry, a throw or the normal end.
    KDR_AutoList holder(list);
    uint32_t code = ::ABEntryEnum(ABSession(), first ? 1 : 2, 0, set, request, &list, &end);
    // A batch that is too small is asked for again with a larger request, and the larger size is
    // kept for later rounds. Because first is cleared only after a success, a retry of the opening
    // call still passes 1 and not 2. When the request cannot grow further, the code falls through
    // and is thrown.
    if (code == API_BATCH_TOO_SMALL && API_DoubleBatch(&request)) continue;
    if (code != 0) KDR_Except::ServiceException(kFile, 2030, code);
    first = false;
    VELAPI_xFHId id;
    VELAPI_AddressBookEntry full;
    for (code = BK_ListGetFirst(list, &id, &full); code == 0;
         code = BK_ListGetNext(list, &id, &full)) {
      VELAPI_ABEntryShort brief;
      ConvertABEntry(full, brief);
      KDR_ABSubRec* entry = nullptr;
      uint32_t put = PutABEntry(brief, &entry, 0);
      if (put != 0) KDR_Except::ServiceException(kFile, 2031, put);
      // No reference is taken for the map here, so a caller that keeps an entry beyond the next
      // purge must add its own.
      map.AddTail(id, entry);
    }
    // The inner loop stops on any nonzero code; end of list is the normal one, and anything else
    // means the batch was not read completely.
    if (code != BK_LIST_EOL) KDR_Except::ServiceException(kFile, 2032, code);
  }
}

// The objects on a change list are held by it and stay until the notice.
// The entries no row holds any more go in one walk of the list (after a
// filter they are most of it), without an iteration's look-ups per step.
uint32_t KDR_SharedData::PurgeABEntries() {
  // The list stores pointers, so data points at a pointer and is dereferenced once more. A count
  // of 2 means somebody besides the cache holds the entry and it stays; at 1 the cache's reference
  // is released and true tells the list to drop the row.
  return Fail(600, m_lists[kABEntries].DeleteIf([](const void*, const void* data) {
    KDR_ABSubRec* entry = *static_cast<KDR_ABSubRec* const*>(data);
    if (entry->GetRefCount() > 1) return false;
    entry->Release();
    return true;
  }));
}

uint32_t KDR_SharedData::PurgeAddressBooks() {
  VELAPI_xAddressBookId id;
  KDR_AddressBook* book = nullptr;
  uint32_t code = m_lists[kBooks].IterStart(&id, &book);
  while (code == 0) {
    if (book->GetRefCount() <= 1) {
      // The row goes before the reference, so the list never holds a pointer to a book that the
      // Release may have destroyed.
      m_lists[kBooks].IterDelete();
      book->Release();
    }
    code = m_lists[kBooks].IterContinue(&id, &book);
  }
  return code == BK_LIST_EOL ? 0 : Fail(600, code);
}

// An unknown id comes back as the not-found code with a null output, which is an ordinary answer
// and is not shown to the user. The pointer is lent: no reference is added for the caller.
uint32_t KDR_SharedData::FindABEntry(const VELAPI_xFHId& id, KDR_ABSubRec*& out) {
  out = nullptr;
  return Fail(2680, m_lists[kABEntries].Get(HashEntry(id), &id, &out));
}

uint32_t KDR_SharedData::FindAddressBook(const VELAPI_xAddressBookId& id, KDR_AddressBook*& out) {
  out = nullptr;
  return Fail(2690, m_lists[kBooks].Get(HashBook(id), &id, &out));
}

// An entry that others still hold is left alone and counts as success, so 0 does not prove that it
// was removed.
uint32_t KDR_SharedData::RemoveABEntry(KDR_ABSubRec* entry) {
  if (entry->GetRefCount() != 1) return 0;
  VELAPI_xFHId id;
  entry->GetEntryId(id);
  uint32_t code = m_lists[kABEntries].Delete(HashEntry(id), &id, nullptr);
  // If the row cannot be deleted the reference is kept, because the list still points at the
  // entry.
  if (code != 0) return Fail(2065, code);
  entry->Release();
  return 0;
}

uint32_t KDR_SharedData::RemoveAddressBook(KDR_AddressBook* book) {
  if (book->GetRefCount() != 1) return 0;
  VELAPI_xAddressBookId id;
  book->GetAddressBookId(id);
  uint32_t code = m_lists[kBooks].Delete(HashBook(id), &id, nullptr);
  if (code != 0) return Fail(2065, code);
  book->Release();
  return 0;
}

// RemoveABEntry is handed over as the removal step; its count test keeps an entry cached while a
// holder besides the cache remains.
uint32_t KDR_SharedData::ClearChangedABEntries() {
  return kdr_cache::ClearChanged<VELAPI_xFHId, KDR_ABSubRec>(
      m_lists[kChangedABEntries], kFile,
      [this](KDR_ABSubRec* entry) { return RemoveABEntry(entry); });
}

uint32_t KDR_SharedData::ClearChangedBooks() {
  return kdr_cache::ClearChanged<VELAPI_xAddressBookId, KDR_AddressBook>(
      m_lists[kChangedBooks], kFile,
      [this](KDR_AddressBook* book) { return RemoveAddressBook(book); });
}

// Starts the walk that ChangedABEntryNext continues. The caller gets no cursor, so the position is
// not its own: finish one walk before starting another over the same list.
uint32_t KDR_SharedData::ChangedABEntryFirst(uint32_t& flags, KDR_ABSubRec*& entry) {
  return kdr_cache::ChangedStep<VELAPI_xFHId>(m_lists[kChangedABEntries], true, flags, entry);
}

uint32_t KDR_SharedData::ChangedABEntryNext(uint32_t& flags, KDR_ABSubRec*& entry) {
  return kdr_cache::ChangedStep<VELAPI_xFHId>(m_lists[kChangedABEntries], false, flags, entry);
}

// Books are walked in the same way over their own change list, so a walk over changed entries uses
// a different list.
uint32_t KDR_SharedData::ChangedBookFirst(uint32_t& flags, KDR_AddressBook*& book) {
  return kdr_cache::ChangedStep<VELAPI_xAddressBookId>(m_lists[kChangedBooks], true, flags, book);
}

uint32_t KDR_SharedData::ChangedBookNext(uint32_t& flags, KDR_AddressBook*& book) {
  return kdr_cache::ChangedStep<VELAPI_xAddressBookId>(m_lists[kChangedBooks], false, flags,
                                                       book);
}
