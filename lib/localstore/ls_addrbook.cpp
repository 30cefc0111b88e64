// Address books and their entries: create, read, rewrite, select, enumerate
// and delete books; create, rewrite and delete entries; the long-text
// streams of an entry.
#include <cstdio>
#include <cstring>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abentry_names.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_recio.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"

namespace {

// Keeps address books, their entries and the entries' long texts in the local data file of a
// session, found through indexes. A call first checks the session and mode, then reads the stored
// record, writes it back and, for entry changes and book rewrites, queues the change. The checksum
// for that queue item is fetched before the write, so it belongs to the state being replaced. An
// entry holds only the ids of its long texts, at offsets given by KindOf, so text and entry have
// to be kept in step. The table below describes the book record to the shared write routine.
const LS_RECTYPE kAddressBook = {
    "LST_AddressBookAddOrUpdate", LSTKEY_ADDBOOK, NDX_ADDBOOK_KEY, "NDX_ADDBOOK_KEY", 484, 8, 8,
    LST_AddressBookKeysUpdate, "LST_AddBookKeysUpdate(Old)",
    "xABIdFillPaddingWithZero (&NewABookPtr->xABId)", "LSTKEY_ADDBOOK", "AddBook",
    LS_NO_ADDBOOK, LS_NO_ADDBOOK, LS_NO_ADDBOOK, "LST_AddressBookAddOrUpdate: Wrong address book",
    true, false, 318};

// May the signed-on item change data owned by `owner`: its own, or any as
// item 1 or 2.
bool MayChange(BA_PTR session, const VELAPI_xItemId& owner) {
  // For items 1 and 2 the number alone decides and the node is not looked at, so item 1 of another
  // node passes as well.
  VELAPI_xItemId me = LsMe(session);
  return xItemIdIsEqual(&owner, &me) || me.number == 1 || me.number == 2;
}

// Ties a stream kind to its place in the entry, its code in the change queue and its name in log
// lines.
struct StreamKind {
  // Byte offset within VELAPI_AddressBookEntry of the 32-bit stream id; an id of 0 there means the
  // entry has no such stream.
  uint32_t offset;
  uint32_t code;
  const char* name;
};

// Kind 0 and every number above 5 fall to the default, so an unknown kind is treated as
// GeneralNotes and not refused: kind 9 gives offset 2060 and code 0x800000.
StreamKind KindOf(uint32_t kind) {
  switch (kind) {
    case 1: return {2064, 0x1000000, "History"};
    case 2: return {2068, 0x2000000, "Bitmap"};
    case 3: return {684, 0x4000000, "PersonalInfo.Notes"};
    // The change queue has no codes of their own for these two streams:
    // they are queued as a rewrite of the entry, which uploads it whole.
    case 4: return {1340, 0x400000, "OtherAddresses"};
    case 5: return {2056, 0x400000, "PhoneNumbers.Other"};
    default: return {2060, 0x800000, "GeneralNotes"};
  }
}

// Whole minutes, rounded down: 119 seconds give 1. The dates of an entry are kept in this unit.
uint32_t NowMinutes() { return LocalTimeSecondsGet() / 60; }

}  // namespace

// Finds a free id by looking up one candidate after another, but reserves nothing. The counter
// stays put on success, so the same id is offered again until a book is stored under it: once 4096
// is stored for the node, the next call finds it taken and returns 4097. The caller must therefore
// store its book before asking for another id.
uint32_t LST_AddressBookIdGetNext(BA_PTR session, uint16_t node, VELAPI_xAddressBookId* id) {
  // Process-wide; candidates already taken are skipped by probing.
  static uint32_t counter = 4096;
  for (;;) {
    // Zeroed whole: the id is a key of the index, padding included.
    VELAPI_xAddressBookId candidate;
    memset(&candidate, 0, sizeof candidate);
    candidate.number = counter;
    candidate.node = node;
    // The null record makes this a pure existence check; nothing is read from the data file.
    uint32_t rc = LST_AddressBookGetById(session, 0, &candidate, nullptr);
    // Not found is the wanted outcome here, while 0 means the id is taken and the loop goes on.
    if (rc == LS_NO_ADDBOOK) {
      *id = candidate;
      return 0;
    }
    if (rc != 0) {
      WriteErrLog(2, rc, "LST_AddressBookIdGetNext");
      return rc;
    }
    counter++;
  }
}

// The one way in this code to write a book. Callers pass mode 2 for a new book and mode 1 to write
// over a stored one; modes from 3 up are refused before the shared routine is reached.
uint32_t LST_AddressBookAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_AddressBook* record) {
  if (session == nullptr || !session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_AddressBookAddOrUpdate");
    return LS_NOT_LOCAL;
  }
  if (mode >= 3) return LS_BAD_MODE;
  return ls_AddOrUpdate(session, mode, record, &kAddressBook);
}

// Looks the id up in the key index, then reads the record from the address in the cell. With a
// null record it only tells whether the book exists.
uint32_t LST_AddressBookGetById(BA_PTR session, uint32_t mode, const VELAPI_xAddressBookId* id,
                                VELAPI_AddressBook* record) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  // A null id, by pointer or by value, is answered like an unknown book, without a log line.
  if (id == nullptr || xAddressBookIdIsNull(id)) return LS_NO_ADDBOOK;
  LS_CELLHDR cell;
  uint32_t found = 0;
  if ((rc = LsFind(session, NDX_ADDBOOK_KEY, id, &cell, &found)) != 0) {
    WriteErrLog(2, rc, "LST_AddressBookGetById: IndexGet");
    return rc;
  }
  // A missing key is reported through found and not through rc, so both have to be tested.
  if (!found) return LS_NO_ADDBOOK;
  if (record != nullptr &&
      (rc = LsEleReadByAddr(static_cast<LS_FILE*>(session->lst_data), &cell, 0, sizeof *record,
                            record)) != 0)
    WriteErrLog(2, rc, "LST_AddressBookGetById: IndexGet");
  return rc;
}

// Overwrites the identity fields of the caller's record: the id is newly drawn and both item and
// owner become the signed-on item, whatever the caller had put there.
uint32_t LST_AddressBookCreate(BA_PTR session, uint32_t mode, VELAPI_xAddressBookId* id,
                               VELAPI_AddressBook* record) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  // Types 0 to 2 can be created; LST_AddressBookUpdate also takes type 3.
  if (record->type > 2) return LS_BAD_ADDBOOK;
  LsWalk w;
  if ((rc = w.Open(session, NDX_ADDBOOK_KEY)) != 0) {
    WriteErrLog(2, rc, "LST_AddressBookCreate: Cant get index Name");
    return rc;
  }
  VELAPI_xAddressBookId new_id;
  if ((rc = LST_AddressBookIdGetNext(session, session->node_id, &new_id)) != 0) return rc;
  // Has to be zero, because LST_AddressBookUpdate refuses a book whose word is not.
  record->word = 0;
  record->item = LsMe(session);
  record->owner = record->item;
  record->xAddressBookId = new_id;
  // Handed out before the write, so the id counts only when the call returns 0.
  if (id != nullptr) *id = new_id;
  if ((rc = LST_AddressBookAddOrUpdate(session, 2, record)) != 0)
    WriteErrLog(2, rc, "LST_AddressBookCreate: LST_AddressBookAddOrUpdate( ADDBOOKID )");
  return rc;
}

// Writes the caller's record over the stored book as a whole and queues the change. The stored
// copy is read only to prove that the book exists; nothing is merged from it.
uint32_t LST_AddressBookUpdate(BA_PTR session, uint32_t mode, VELAPI_AddressBook* record) {
  // Passed to LsFail without a length, so the list must keep its closing 0.
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_BAD_MODE, LS_NOT_ALLOWED, LS_NO_ADDBOOK,
                                   LS_BAD_ADDBOOK, 0};
  const char* op = "LST_AddressBookUpdate";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  uint32_t checksum = 0;
  // A book without a checksum is accepted and leaves the value at 0; whether the book itself
  // exists is settled by the read that follows.
  if ((rc = LST_QAPI_ABCheckSumGet(session, 0, &record->xAddressBookId, &checksum)) != 0 &&
      rc != LS_NO_ADDBOOK)
    return LsFail(rc, quiet, op, "LST_QAPI_ABCheckSumGet");
  VELAPI_AddressBook stored;
  if ((rc = LST_AddressBookGetById(session, 0, &record->xAddressBookId, &stored)) != 0)
    return LsFail(rc, quiet, op, "LST_AddressBookGetById(1)");
  // No right is checked here: the server decides when the change is
  // uploaded.
  if (record->word != 0 || record->type >= 4) return LS_BAD_ADDBOOK;
  if ((rc = LST_AddressBookAddOrUpdate(session, 1, record)) != 0)
    return LsFail(rc, quiet, op, "LST_AddressBookAddOrUpdate");
  // Built from the checksum fetched above, since after the write the earlier state can no longer
  // be described.
  LS_QADDBOOK q{record->xAddressBookId, 0x20000000, checksum};
  rc = LST_QAPI_ABModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_ABModified");
}

// Walks the name index, tests each book against pattern and masks, and collects the cells of the
// matches in a new set, which LST_AddressBookEnum can read later. A null or empty pattern matches
// every name.
uint32_t LST_AddressBookSelect(BA_PTR session, uint32_t mode, uint16_t node,
                               const char* pattern, uint32_t include, uint32_t exclude,
                               uint32_t maximum, uint32_t* set_id, uint32_t* count,
                               uint8_t* more) {
  const char* op = "LST_AddressBookSelect";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  LsWalk w;
  if ((rc = w.Open(session, NDX_AB_NAME_KEY)) != 0) {
    WriteErrLog(309, rc, "LST_AddressBookSelect: Cant get index Name");
    return rc;
  }
  if (mode != 0) return LS_BAD_MODE;
  if (maximum == 0) return LS_BATCH_ZERO;
  // The default is a lone star, which becomes an empty prefix below and so fits all names.
  char cut[66] = "*";
  if (pattern != nullptr && pattern[0] != '\0') {
    // Clearing all 66 bytes and copying at most 65 keeps the text terminated even when the pattern
    // is longer.
    memset(cut, 0, sizeof cut);
    strncpy(cut, pattern, 65);
  }
  // Only the first star counts, and what follows it is dropped: "Sm*th" searches for names
  // starting with "Sm". Without a star the whole name must match, in either case regardless of
  // upper and lower case.
  char* star = strchr(cut, '*');
  bool prefix = star != nullptr;
  if (star != nullptr) *star = '\0';
  uint32_t set = 0;
  if ((rc = ls_SetCreate(session->lst_sets, &set, nullptr)) != 0)
    return LsFail(rc, nullptr, op, "ls_SetCreate", 309);
  VELAPI_xItemId me = LsMe(session);
  uint32_t n = 0;
  uint8_t over = 0;
  // Starts the walk at the prefix, or at the full name when there was no star. The loop does not
  // stop when the names no longer fit; name_ok refuses those up to the end of the index.
  if ((rc = w.First(cut, NDX_AB_NAME_KEY)) != 0) LsLog(309, rc, op, "ls_KeyPositionFirst");
  while (rc == 0 && w.more) {
    VELAPI_AddressBook b;
    if ((rc = w.Read(&b, sizeof b)) != 0) {
      LsLog(309, rc, op, "LseleReadByAddr");
      break;
    }
    bool name_ok = prefix ? StrNCmpNoCase(b.name, cut, static_cast<uint32_t>(strlen(cut))) == 0
                          : StrCmpNoCase(b.name, cut) == 0;
    // Collects what is true of the book as bits. Include 0 asks for nothing, otherwise one common
    // bit is enough, and one common bit with exclude refuses. An own book of type 0 holds 1 | 4 =
    // 5: include 4 takes it, include 2 does not, and exclude 1 refuses it in both cases.
    uint32_t h = 0;
    if (xItemIdIsEqual(&b.owner, &me)) h |= 1;
    if (b.type == 1) h |= 2;
    if (b.type == 0) h |= 4;
    if (b.type == 2) h |= 8;
    if (b.type == 3) h |= 16;
    // This bit comes on top of the type bit, so a type 1 book of item 1 on the given node holds at
    // least 2 | 32 = 34.
    if (b.type == 1 && b.owner.number == 1 && b.owner.node == node) h |= 32;
    if (name_ok && (include == 0 || (h & include) != 0) && (h & exclude) == 0) {
      // Tested only once a further match turns up, so over means that something was really left
      // out: with maximum 10, exactly ten matches leave it 0 and the eleventh sets it to 1 without
      // being added.
      if (n == maximum) {
        over = 1;
        break;
      }
      n++;
      if ((rc = SetAddTo(session->lst_sets, set, &w.cell)) != 0) {
        LsLog(309, rc, op, "SetAddTo");
        break;
      }
    }
    if ((rc = w.Next()) != 0) LsLog(309, rc, op, "ls_KeyPositionNext");
  }
  // Failures inside the walk also end here, so that the set and the results are settled in one
  // place.
  return LsSelectionDone(session, rc, set, n, set_id, count, more, over);
}

// Reads the next books of a set into the list, at most maximum per call. Mode 1 starts at the
// first element; later calls go on from the position kept with the set.
uint32_t LST_AddressBookEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                             uint32_t maximum, BK_LIST* list, uint8_t* end) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_BAD_MODE, LS_BAD_BIT, 0x13210, LS_NO_SET,
                                   0x1322F,     LS_BATCH_ZERO, 0x1323A, 0};
  const char* op = "LST_AddressBookEnum";
  if (end != nullptr) *end = 0;
  uint32_t rc = 0;
  // A missing list is created before the other checks, so a refused call can leave the caller with
  // an empty list of its own to destroy.
  if (list != nullptr && *list == nullptr && (rc = AddressBookListCreate(list)) != 0) return rc;
  if ((rc = LsEnumCheck(session, mode, word, maximum)) != 0) return rc;
  bool first = mode == 1;
  for (uint32_t n = 0; n < maximum; n++) {
    LS_CELLHDR cell;
    rc = LsEnumNext(session, set_id, mode, &first, &cell, end, quiet, op);
    // Running out of elements is a normal end and becomes 0; the books added so far stay in the
    // list.
    if (rc != 0) return rc == BK_LIST_EOL ? 0 : rc;
    VELAPI_AddressBook b;
    if ((rc = LsEleReadByAddr(static_cast<LS_FILE*>(session->lst_data), &cell, 0, sizeof b,
                              &b)) != 0)
      return LsFail(rc, quiet, op, "LseleReadByAddr");
    // Without a list the elements are still read and passed over, which moves the position in the
    // set.
    if (list != nullptr && (rc = BK_ListAddLast(*list, &b.xAddressBookId, &b)) != 0)
      return LsFail(rc, quiet, op, "BK_ListAddTo");
  }
  return 0;
}

// Removes the record, then its index keys, then the entries of the book.
uint32_t LST_AddressBookDeleteById(BA_PTR session, uint32_t mode,
                                   const VELAPI_xAddressBookId* id) {
  const char* op = "LST_AddressBookDeleteById";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  if (id == nullptr || xAddressBookIdIsNull(id)) return LS_NO_ADDBOOK;
  LS_CELLHDR cell;
  uint32_t found = 0;
  if ((rc = LsFind(session, NDX_ADDBOOK_KEY, id, &cell, &found)) != 0)
    return LsFail(rc, nullptr, op, "BK_ListGet Cell by ABookId");
  if (!found) return LS_NO_ADDBOOK;
  LS_FILE* data = static_cast<LS_FILE*>(session->lst_data);
  VELAPI_AddressBook book;
  // Read before the deletion, because the key update needs the old contents to know which keys to
  // take out.
  if ((rc = LsEleReadByAddr(data, &cell, 0, sizeof book, &book)) != 0)
    return LsFail(rc, nullptr, op, "LseleReadByAddr(ABook)");
  // Any user of the store may delete a book; the deletion is not queued.
  if ((rc = LsEleDelete(data, 0, &cell)) != 0) return LsFail(rc, nullptr, op, "LsEleDelete");
  // The old record with a null new one makes this a removal of keys and not a replacement.
  if ((rc = LST_AddressBookKeysUpdate(session->lst_index, &book, &cell, nullptr, nullptr)) != 0)
    return LsFail(rc, nullptr, op, "LST_AddressBookKeysUpdate");
  rc = AddressBookEntriesDeleteAll(session, id);
  return LsFail(rc, nullptr, op, "AddressBookEntriesDeleteAll");
}

// Modes 1 (create) and 2 (rewrite) are held to the same rules: the low byte of header2 is 0,
// header1 is at most 4, and each text tested below has its terminator inside its field. Any other
// mode makes the entry invalid.
int ABEntryIsValid(const VELAPI_AddressBookEntry* r, uint32_t mode) {
  if (r == nullptr || (mode != 1 && mode != 2)) return 0;
  if ((r->header2 & 0xFF) != 0 || r->header1 > 4) return 0;
  return StrFieldTerminated(r->last_name, sizeof r->last_name) &&
         StrFieldTerminated(r->first_name, sizeof r->first_name) &&
         StrFieldTerminated(r->alias_name, sizeof r->alias_name) &&
         StrFieldTerminated(r->salutation, sizeof r->salutation) &&
         StrFieldTerminated(r->vcard_time_zone, sizeof r->vcard_time_zone) &&
         StrFieldTerminated(r->personal.date1_info, sizeof r->personal.date1_info) &&
         StrFieldTerminated(r->personal.date2_info, sizeof r->personal.date2_info) &&
         StrFieldTerminated(r->personal.spouse_name, sizeof r->personal.spouse_name);
}

// Stamps the caller's record with id, owner and dates, stores it and queues it as new. The record
// is changed in place, so the caller sees the stamped values afterwards.
uint32_t LST_ABEntryCreate(BA_PTR session, uint32_t mode, VELAPI_AddressBookEntry* record,
                           VELAPI_xFHId* id) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,  LS_BAD_MODE,    LS_NOT_ALLOWED, LS_RESERVED_ITEM,
                                   LS_NO_SIGNON, LS_IS_RESOURCE, 0x13264,        LS_BAD_ENTRY, 0};
  const char* op = "LST_ABEntryCreate";
  // Cleared first, so that after a failure the caller holds a null id and not an old one.
  if (id != nullptr) xABEntryIdSetNull(id);
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  if ((rc = LsSignedOnCheck(session)) != 0) return rc;
  if (!ABEntryIsValid(record, 1)) return LS_BAD_ENTRY;
  VELAPI_xItemId me = LsMe(session);
  record->creation_date = NowMinutes();
  record->modification_date = record->creation_date;
  record->xItemId = me;
  record->last_modifier = me;
  // The node has to be set along with the number, as ABEntryIdGetNext draws the number for that
  // node.
  record->xABEntryId.node = me.node;
  record->xABEntryId.third = 0;
  if ((rc = ABEntryIdGetNext(session, &record->xABEntryId.number, me.node)) != 0) {
    LsLog(2, rc, "ABEntryOnCreationSet", "ABEntryIdGetNext");
    return LsFail(rc, quiet, op, "ABEntryOnCreationSet");
  }
  if ((rc = LST_ABEntryAddOrUpdate(session, 2, record)) != 0)
    return LsFail(rc, quiet, op, "LST_ABEntryAddOrUpdate");
  // A new entry has no earlier state, hence the checksum 0.
  LS_QABENTRY q{record->xABEntryId, 0x100000, 0};
  if ((rc = LST_QAPI_ABEntryModified(session, 0, &q)) != 0)
    return LsFail(rc, quiet, op, "LST_QAPI_ABEntryModified");
  if (id != nullptr) *id = record->xABEntryId;
  return 0;
}

namespace {

// The start of an update: the entry's checksum as it is stored (none yet is
// no fault), the stored entry itself, and the right to change it (the
// entry's owner, or item 1 or 2, the same right as for a deletion).
uint32_t LoadEntryToUpdate(BA_PTR session, const VELAPI_xFHId& id, const uint32_t* quiet,
                           const char* op, uint32_t* checksum, VELAPI_AddressBookEntry* stored) {
  // On LS_NO_ABENTRY the checksum keeps the 0 the callers gave it, and the read below decides
  // whether the entry exists.
  uint32_t rc = LST_QAPI_ABEntryCheckSumGet(session, 0, &id, checksum);
  if (rc != 0 && rc != LS_NO_ABENTRY)
    return LsFail(rc, quiet, op, "LST_QAPI_ABEntryCheckSumGet");
  if ((rc = LST_ABEntryGetById(session, 0, &id, stored)) != 0)
    return LsFail(rc, quiet, op, "LST_ABEntryGetById(1)");
  // Any user of the store may rewrite any entry; the server decides when
  // the change is uploaded.
  return 0;
}

// The end of an update: writes the entry over the stored one and tells the
// queue it was modified, with the checksum read before.
uint32_t StoreUpdatedEntry(BA_PTR session, VELAPI_AddressBookEntry* entry, uint32_t checksum,
                           const uint32_t* quiet, const char* op) {
  // Mode 1 writes over an entry already stored; the callers have made sure of that through
  // LoadEntryToUpdate.
  uint32_t rc = LST_ABEntryAddOrUpdate(session, 1, entry);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_ABEntryAddOrUpdate");
  LS_QABENTRY q{entry->xABEntryId, 0x400000, checksum};
  rc = LST_QAPI_ABEntryModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_ABEntryModified");
}

}  // namespace

// Replaces the whole entry. Only the modification date and last modifier are set here; all other
// fields, owner and creation date included, are stored as the caller passes them.
uint32_t LST_ABEntryUpdate(BA_PTR session, uint32_t mode, VELAPI_AddressBookEntry* record) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_BAD_MODE, LS_NOT_ALLOWED, LS_NO_ABENTRY,
                                   LS_BAD_ENTRY, 0};
  const char* op = "LST_ABEntryUpdate";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  uint32_t checksum = 0;
  VELAPI_AddressBookEntry stored;
  if ((rc = LoadEntryToUpdate(session, record->xABEntryId, quiet, op, &checksum, &stored)) != 0)
    return rc;
  record->modification_date = NowMinutes();
  record->last_modifier = LsMe(session);
  if (!ABEntryIsValid(record, 2)) return LS_BAD_ENTRY;
  return StoreUpdatedEntry(session, record, checksum, quiet, op);
}

namespace {

// Copies the field of a table index from one entry into another: a text cut
// to its field and terminated, any other field as it is.
void CopyEntryField(const AB_FIELD_INFO& f, const VELAPI_AddressBookEntry* from,
                    VELAPI_AddressBookEntry* to) {
  const char* src = reinterpret_cast<const char*>(from) + f.offset;
  char* dst = reinterpret_cast<char*>(to) + f.offset;
  // Structure 1 marks a text. In a field of 10 bytes "Smith" gives n = 5, so five bytes are copied
  // and five cleared, and nothing of a longer old text remains. A source without terminator is cut
  // to 9 bytes. The size must be at least 1, or size - 1 would wrap.
  if (f.structure == 1) {
    size_t n = strnlen(src, f.size - 1);
    memcpy(dst, src, n);
    memset(dst + n, 0, f.size - n);
  } else {
    memcpy(dst, src, f.size);
  }
}

}  // namespace

// Merges the named fields into the stored entry and writes that, so fields not named keep their
// stored values. It takes mode 1, unlike LST_ABEntryUpdate, which takes 0.
uint32_t LST_ABEntryUpdatePartial(BA_PTR session, uint32_t mode,
                                  VELAPI_AddressBookEntry* record, BK_LIST names) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NO_ABENTRY, LS_BAD_ENTRY, LS_NOT_ALLOWED,
                                   LS_BAD_MODE, 0};
  const char* op = "LST_ABEntryUpdate";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 1) return LS_BAD_MODE;
  if (record == nullptr) return LS_BAD_ENTRY;
  uint32_t checksum = 0;
  VELAPI_AddressBookEntry stored;
  if ((rc = LoadEntryToUpdate(session, record->xABEntryId, quiet, op, &checksum, &stored)) != 0)
    return rc;
  // Only the named fields are taken from the caller's entry (without a
  // list, all of them).
  if (names == nullptr) {
    for (uint32_t i = 0; i < AB_FIELD_COUNT; ++i)
      CopyEntryField(*ABEntryFieldInfo(i), record, &stored);
  } else {
    char name[VELAPI_FIELD_NAME_SIZE];
    // The state of the walk is kept apart from rc, so that the end of the list is not mistaken for
    // a failure.
    uint32_t walk = BK_ListGetFirst(names, name, nullptr);
    for (; walk == 0; walk = BK_ListGetNext(names, name, nullptr)) {
      uint32_t index = 0;
      // An unknown name ends the call with nothing written, since the fields copied so far went
      // only into the local copy.
      if ((rc = GetIndexOfAddressBookEntryTag(name, &index)) != 0)
        return LsFail(rc, quiet, "LST_ABEntryUpdatePartial", "GetIndexOfAddressBookEntryTag");
      CopyEntryField(*ABEntryFieldInfo(index), record, &stored);
    }
    if (walk != BK_LIST_EOL) return LsFail(walk, quiet, op, "BK_ListGetNext");
  }
  // Set after the copying, which could otherwise bring in the caller's own values for these two
  // fields.
  stored.modification_date = NowMinutes();
  stored.last_modifier = LsMe(session);
  if (!ABEntryIsValid(record, 2)) return LS_BAD_ENTRY;
  return StoreUpdatedEntry(session, &stored, checksum, quiet, op);
}

// Duplicates an entry together with its streams. Copying the record alone would leave two entries
// pointing to the same stream ids, and deleting one would take the texts from the other.
uint32_t LST_ABEntryCopy(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id,
                         VELAPI_xFHId* copy) {
  const char* op = "LST_ABEntryCopy";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  VELAPI_AddressBookEntry entry;
  if ((rc = LST_ABEntryGetById(session, 0, id, &entry)) != 0)
    return LsFail(rc, nullptr, op, "LST_ABEntryGetById failed");
  // Each stream the entry has gets a copy of its own, in this order.
  static const uint32_t order[] = {0, 3, 2, 4, 5, 1};
  // Runs parallel to order: position 2 is kind 2, the bitmap. The two arrays must be changed
  // together.
  static const char* const names[] = {"GeneralNotes", "PersonalInfo.Notes", "BitmapStream",
                                      "OtherAddresses", "PhoneNumbers.Other", "History"};
  // Remembers the new stream ids so they can be removed again if a later step fails; 0 means
  // nothing was made at that place.
  uint32_t copied[6] = {0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < 6 && rc == 0; ++i) {
    StreamKind k = KindOf(order[i]);
    uint32_t source = LsAt<uint32_t>(&entry, k.offset);
    if (source == 0) continue;
    uint32_t fresh = 0;
    rc = LST_StreamCopy(session, 0, source, &fresh);
    if (rc != 0) {
      char step[80];
      snprintf(step, sizeof step, "LST_StreamCopy failed for %s", names[i]);
      LsLog(2, rc, op, step);
      fresh = 0;
    }
    // Changes only the local entry; the stored original keeps its own stream ids.
    LsPut<uint32_t>(&entry, k.offset, fresh);
    copied[i] = fresh;
  }
  if (rc == 0) {
    VELAPI_xFHId made;
    xABEntryIdSetNull(&made);
    rc = ABEntryCreate(session, 0, &entry, nullptr, &made);
    if (rc != 0)
      LsLog(2, rc, op, "ABEntryCreate failed");
    else if (copy != nullptr)
      *copy = made;
  }
  // No stored entry refers to the new streams after a failure, so they are deleted here or would
  // be left behind.
  if (rc != 0)
    for (uint32_t sid : copied)
      if (sid != 0) LST_StreamDel(session, 0, sid);
  return rc;
}

// Deletes the streams, then the entry, then queues the deletion. Of the operations on entries
// here, this one alone tests with MayChange who is asking.
uint32_t LST_ABEntryDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_BAD_MODE, LS_NOT_ALLOWED, LS_NO_ABENTRY, 0};
  const char* op = "LST_ABEntryDeleteById";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  uint32_t checksum = 0;
  // Unlike in an update, LS_NO_ABENTRY is not passed over here: without a checksum the deletion
  // stops.
  if ((rc = LST_QAPI_ABEntryCheckSumGet(session, 0, id, &checksum)) != 0)
    return LsFail(rc, quiet, op, "LST_QAPI_ABEntryCheckSumGet");
  VELAPI_AddressBookEntry e;
  if ((rc = LST_ABEntryGetById(session, 0, id, &e)) != 0)
    return LsFail(rc, quiet, op, "ABEntryGetById");
  if (!MayChange(session, e.xItemId)) return LS_NOT_ALLOWED;
  static const uint32_t order[] = {5, 4, 0, 1, 2, 3};
  // The streams go first, because their ids are known only from the entry. The first failure ends
  // the call with the entry still stored.
  for (uint32_t kind : order) {
    StreamKind k = KindOf(kind);
    uint32_t sid = LsAt<uint32_t>(&e, k.offset);
    if (sid == 0) continue;
    if ((rc = LST_StreamDel(session, 0, sid)) != 0) {
      char step[64];
      snprintf(step, sizeof step, "LST_StreamDel(%s)", k.name);
      return LsFail(rc, quiet, op, step);
    }
  }
  if ((rc = LST_ABEntryDel(session, 0, id)) != 0) return LsFail(rc, quiet, op, "LST_ABEntryDel");
  LS_QABENTRY q{*id, 0x200000, checksum};
  rc = LST_QAPI_ABEntryModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_ABEntryModified");
}

namespace {

uint32_t EntryStreamCell(BA_PTR session, uint32_t mode, uint32_t kind, const VELAPI_xFHId* id,
                         const char* op, LS_CELLHDR* cell) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  VELAPI_AddressBookEntry e;
  if ((rc = LST_ABEntryGetById(session, 0, id, &e)) != 0) return rc;
  uint32_t sid = LsAt<uint32_t>(&e, KindOf(kind).offset);
  // An entry without this stream is reported as LS_NO_COMMENT, which sets it apart from a missing
  // entry.
  if (sid == 0) return LS_NO_COMMENT;
  return LsStreamCell(session, sid, cell, op, true);
}

// The entry whose stream changes and the entry's checksum before the change.
uint32_t EntryForStreamChange(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id,
                              const char* op, VELAPI_AddressBookEntry* e, uint32_t* checksum) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  if ((rc = LST_ABEntryGetById(session, 0, id, e)) != 0)
    return LsFail(rc, nullptr, op, "LST_ABEntryGetById");
  if ((rc = LST_QAPI_ABEntryCheckSumGet(session, 0, id, checksum)) != 0)
    return LsFail(rc, nullptr, op, "LST_QAPI_ABEntryCheckSumGet");
  return 0;
}

// Queues the change of the entry's stream.
uint32_t EntryStreamQueued(BA_PTR session, const VELAPI_xFHId* id, uint32_t code,
                           uint32_t checksum, const char* op) {
  LS_QABENTRY q{*id, code, checksum};
  uint32_t rc = LST_QAPI_ABEntryModified(session, 0, &q);
  return LsFail(rc, nullptr, op, "LST_QAPI_ABEntryModified");
}

}  // namespace

// The length comes from the cell header, so the text itself is not read. With a null size the call
// only tells whether the stream can be found.
uint32_t LST_ABEntryStreamSizeGet(BA_PTR session, uint32_t mode, uint32_t kind,
                                  const VELAPI_xFHId* id, uint32_t* size) {
  LS_CELLHDR cell;
  uint32_t rc = EntryStreamCell(session, mode, kind, id, "LST_ABEntryStreamSizeGet", &cell);
  if (rc == 0 && size != nullptr) *size = cell.length;
  return rc;
}

uint32_t LST_ABEntryStreamGet(BA_PTR session, uint32_t mode, uint32_t kind,
                              const VELAPI_xFHId* id, char* buffer, uint32_t size,
                              uint32_t* length) {
  const char* op = "LST_ABEntryStreamGet";
  LS_CELLHDR cell;
  uint32_t rc = EntryStreamCell(session, mode, kind, id, op, &cell);
  if (rc != 0) return rc;
  return LsCellTextGet(session, cell, buffer, size, length, op);
}

// Writes over the existing stream or makes a first one. The entry is rewritten only when it
// receives a new stream id; otherwise the id it holds stays valid.
uint32_t LST_ABEntryStreamReplace(BA_PTR session, uint32_t mode, uint32_t kind,
                                  const VELAPI_xFHId* id, const char* text,
                                  uint32_t* stream_id) {
  const char* op = "LST_ABEntryStreamReplace";
  VELAPI_AddressBookEntry e;
  uint32_t checksum = 0;
  uint32_t rc = EntryForStreamChange(session, mode, id, op, &e, &checksum);
  if (rc != 0) return rc;
  StreamKind k = KindOf(kind);
  uint32_t sid = LsAt<uint32_t>(&e, k.offset);
  bool fresh = sid == 0;
  if (fresh && (rc = StreamIdFreeGet(session, &sid)) != 0)
    return LsFail(rc, nullptr, op, "StreamIdFreeGet");
  // A null text is stored as an empty stream, which is not a removal. The stream is written before
  // the entry, so that no stored entry names an id without a text behind it.
  if ((rc = LST_StreamAddOrUpdate(session, fresh ? 2 : 1, sid, text != nullptr ? text : "")) != 0)
    return LsFail(rc, nullptr, op, "LST_StreamAddOrUpdate");
  if (fresh) {
    LsPut<uint32_t>(&e, k.offset, sid);
    if ((rc = LST_ABEntryAddOrUpdate(session, 1, &e)) != 0)
      return LsFail(rc, nullptr, op, "LST_ABEntryAddOrUpdate");
  }
  if (stream_id != nullptr) *stream_id = sid;
  return EntryStreamQueued(session, id, k.code, checksum, op);
}

// Deletes the stream and sets its id in the entry to 0. If there was none, nothing is written, but
// the change is queued all the same.
uint32_t LST_ABEntryStreamRemove(BA_PTR session, uint32_t mode, uint32_t kind,
                                 const VELAPI_xFHId* id) {
  const char* op = "LST_ABEntryStreamRemove";
  VELAPI_AddressBookEntry e;
  uint32_t checksum = 0;
  uint32_t rc = EntryForStreamChange(session, mode, id, op, &e, &checksum);
  if (rc != 0) return rc;
  StreamKind k = KindOf(kind);
  uint32_t sid = LsAt<uint32_t>(&e, k.offset);
  if (sid != 0) {
    if ((rc = LST_StreamDel(session, 0, sid)) != 0) return LsFail(rc, nullptr, op, "LST_StreamDel");
    LsPut<uint32_t>(&e, k.offset, 0);
    if ((rc = LST_ABEntryAddOrUpdate(session, 1, &e)) != 0)
      return LsFail(rc, nullptr, op, "LST_ABEntryAddOrUpdate");
  }
  return EntryStreamQueued(session, id, k.code, checksum, op);
}
