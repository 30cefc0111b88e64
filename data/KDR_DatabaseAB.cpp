// Address-book members of the data-access object. The personal address
// book lives in the local store in every mode of work: on-line the
// address-book session is a second, local session on the store's files,
// off-line it is the calendar session itself.
#include <cstring>
#include <vector>

#include "data/CBusyCursor.h"
#include "data/KDR_ABEntryRecord.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_item.h"
#include "lib/api/api_signon.h"
#include "lib/localstore/ls_ops.h"

namespace {
const char kFile[] = "KDR_DatabaseAB.cpp";
// The location tells which call failed; the pair goes to ServiceException, and callers such as
// ABReopenOnStore and ABCloseSession catch what is thrown as an int.
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
// A zero code passes silently, so the statements after a Check, which store ids, states and set
// handles, count on the call before it having succeeded.
void Check(int location, uint32_t code) {
  if (code != 0) Raise(location, code);
}

}  // namespace

// --- Session -------------------------------------------------------------------

void KDR_Database::ABConnectToLST() {
  // Connects to the store, then opens its base. The state moves up after each step that succeeds,
  // so that ABDisconnect knows how much there is to undo when a later step raises. Signing on is
  // left to ABSignOn.
  CBusyCursor busy;
  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  KDR_String data = GetDataFilePath(false);
  KDR_String index = GetIndexFilePath(false);
  Check(100, ::ConnectToLst(&m_abSession, 0, profileFile, "BKSCHED", data.GetBuffer(),
                            index.GetBuffer()));
  m_abState = KDR_STATE_CONNECTED;
  // The calendar's node is only the fallback: when the store can name its owner, the base is
  // opened with the owner's node. A failing owner query is no error here, and the host it fills in
  // is not used.
  uint16_t node = m_nodeId;
  VELAPI_xItemId owner = {0, 0};
  char host[65] = {};
  if (::LST_OwnerGet(m_abSession, &owner, host, sizeof host) == 0) node = owner.node;
  Check(104, ::BaseOpen(m_abSession, 1, &node));
  m_abState = KDR_STATE_BASE_OPEN;
}

// Needs the base already open on m_abSession, because the store itself is asked whether this user
// has a password.
void KDR_Database::ABSignOn(const VELAPI_xItemId& user, const KDR_String& password) {
  if (ABIsPasswordRequired(user)) {
    Check(300, ::SchedBaseOpenForItem(m_abSession, &user, password.GetBuffer(), 0));
    // Kept only after the store has accepted it; ABReopenOnStore tries it first. A sign-on that
    // needs no password leaves the earlier value in place.
    m_abPassword = password;
  } else {
    Check(300, ::SchedBaseOpenForItem(m_abSession, &user, "", 0));
  }
  m_abState = KDR_STATE_SIGNED_ON;
}

void KDR_Database::ABDisconnect() {
  // The calendar side owns a shared session, so only the address book's handle and state are
  // dropped; closing it here would end the calendar session too.
  if (m_abSession == m_session) {
    // Off-line the address book shares the calendar session.
    m_abSession = nullptr;
    m_abState = KDR_STATE_NONE;
    return;
  }
  // The states are walked down in order: signed on, base open, connected, none. Signing off has no
  // call of its own, so the first step only lowers the state and the base close below does the
  // work.
  if (m_abState == KDR_STATE_SIGNED_ON) m_abState = KDR_STATE_BASE_OPEN;
  uint32_t closeCode = 0;
  if (m_abState == KDR_STATE_BASE_OPEN) {
    closeCode = ::BaseClose(m_abSession);
    // A network error while closing the base does not stop the teardown, and the disconnect still
    // follows. Other errors raise here, with the handle and the base-open state still set.
    if (closeCode != 0 && !IsNetworkError(closeCode)) Raise(200, closeCode);
    m_abState = KDR_STATE_CONNECTED;
  }
  if (m_abState == KDR_STATE_CONNECTED) {
    uint32_t code = ::DisconnectFromLst(&m_abSession);
    // Handle and state are cleared before the code is examined, so even a failed disconnect leaves
    // no session behind when it raises.
    m_abSession = nullptr;
    m_abState = KDR_STATE_NONE;
    if (code != 0) Raise(201, code);
  }
  m_abState = KDR_STATE_NONE;
}

void KDR_Database::ABReopenOnStore() {
  // Connecting happens once, outside the try: a refused sign-on leaves the base open, so the
  // second attempt can sign on over the same connection.
  ABConnectToLST();
  KDR_String password = m_abPassword.IsEmpty() ? m_password : m_abPassword;
  try {
    ABSignOn(m_itemId, password);
  } catch (int kind) {
    // The new store holds the hash of this run's calendar password.
    if (kind != KDR_EXCEPT_SERVICE || password.Compare(m_password) == 0) throw;
    // Tried only after a service error and only when the first password differed from the
    // calendar's; repeating the same one could not end differently. A failure here goes to the
    // caller.
    ABSignOn(m_itemId, m_password);
  }
}

// The bare 1 ties this test to the numeric order of the KDR_STATE values; renumbering them changes
// what counts as open.
bool KDR_Database::IsABOpen() { return m_abState > 1; }

void KDR_Database::ABUseCalendarSession() {
  // Handle and state are copied at this moment, so later changes to m_state do not reach
  // m_abState. ABDisconnect recognises the sharing by comparing the two handles.
  m_abSession = m_session;
  m_abState = m_state;
}

bool KDR_Database::ABOpenForCalendarSession() {
  // Must come first: the branches below overwrite m_abSession, and a separate store session still
  // held there would lose its only handle.
  ABCloseSession();
  if (IsOffline()) {
    ABUseCalendarSession();
    return true;
  }
  // On a server the book is the user's own store, opened silently with the
  // sign-in password; a store that is missing, another user's or refuses
  // the password leaves the session closed, and the first book command
  // asks for it.
  if (!IsOnline() || !DataFileExists() || !IndexFileExists()) return false;
  try {
    // The owner is checked before connecting, so another user's store is never opened as this
    // user's book.
    if (!IsLocalStoreOfUser(m_itemId, m_host, true)) return false;
    ABConnectToLST();
    ABSignOn(m_itemId, m_password);
    return true;
  } catch (int) {
    // The exception may come after the connect or the base open; closing here takes down whatever
    // part was reached, and the caller sees only false.
    ABCloseSession();
    return false;
  }
}

void KDR_Database::ABCloseSession() {
  try {
    ABDisconnect();
  } catch (int) {
    // A store session that fails to close is gone all the same.
  }
  // Repeated after ABDisconnect because that can raise before it has cleared the handle and the
  // state; on return both are empty in every case.
  m_abSession = nullptr;
  m_abState = KDR_STATE_NONE;
}

bool KDR_Database::ABIsPasswordRequired(const VELAPI_xItemId& item) {
  uint8_t required = 0;
  Check(502, ::ItemPassWordReqired(m_abSession, 0, item, &required));
  return required != 0;
}

void KDR_Database::GetABPassword(char* buffer, uint32_t size) const {
  m_abPassword.CopyToBuffer(buffer, size);
}

// --- Address books -----------------------------------------------------------------

void KDR_Database::AddressBookGetById(uint32_t mode, const VELAPI_xAddressBookId& id,
                                      VELAPI_AddressBook& record) {
  Check(1050, ::AddressBookGetById(m_abSession, mode, &id, &record));
}

void KDR_Database::AddressBookCreate(uint32_t mode, VELAPI_xAddressBookId& id,
                                     VELAPI_AddressBook& record) {
  Check(1060, ::AddressBookCreate(m_abSession, mode, &id, &record));
}

void KDR_Database::AddressBookUpdate(uint32_t mode, const VELAPI_AddressBook& record) {
  Check(1070, ::AddressBookUpdate(m_abSession, mode, &record));
}

void KDR_Database::AddressBookDeleteById(uint32_t mode, const VELAPI_xAddressBookId& id) {
  Check(1070, ::AddressBookDeleteById(m_abSession, mode, &id));
}

void KDR_Database::AddressBookSelect(uint32_t mode, uint16_t node, const KDR_String& name,
                                     uint32_t include, uint32_t exclude, uint32_t maximum,
                                     KDR_ABAutoSet& set, uint32_t& count, uint8_t& more) {
  char pattern[64];
  name.CopyToBuffer(pattern, sizeof pattern);
  uint32_t id = 0;
  uint8_t cut = 0;
  Check(1080, ::AddressBookSelect(m_abSession, mode, node, pattern, include, exclude, maximum,
                                  &id, &count, &cut));
  // Reached only on success, so after a failed selection the set and the more flag keep what they
  // held before.
  set.Reset(id);
  more = cut;
}

void KDR_Database::AddressBookEnumRaw(uint32_t set, bool first, BK_LIST* list, uint8_t& end,
                                      uint32_t count) {
  // Passes 1 to start an enumeration and 2 to go on with it: the caller sends first as true once,
  // then false for the following batches. The list goes to the caller as it comes.
  Check(1090, ::AddressBookEnum(m_abSession, first ? 1 : 2, 0, set, count, list, &end));
}

void KDR_Database::AddressBookEnum(uint32_t set, bool first, KDR_AddressBookMap& map,
                                   uint8_t& end, uint32_t count) {
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  uint32_t code = ::AddressBookEnum(m_abSession, first ? 1 : 2, 0, set, count, &list, &end);
  if (code != 0) Raise(1090, code);
  // A batch without a list leaves the map as it was. Once the map has the list, the local pointer
  // is cleared so that the holder declared on it has nothing left to release.
  if (list != nullptr) map.Attach(list, true);
  list = nullptr;
}

// --- Entries ----------------------------------------------------------------------------

void KDR_Database::ABEntryCreate(uint32_t mode, VELAPI_AddressBookEntry& record,
                                 VELAPI_xFHId& id, BK_LIST option) {
  // Works on the caller's own record, so the names blanked here are also seen by the caller
  // afterwards.
  KDR_ABBlankEmptyNames(record);
  Check(1100, ::ABEntryCreate(m_abSession, mode, &record, option, &id));
  // Stream calls address an entry by the id in its record, so the new id has to be written back
  // before the record is used with them.
  record.xABEntryId = id;
}

void KDR_Database::ABEntryUpdate(uint32_t mode, VELAPI_AddressBookEntry& record,
                                 BK_LIST option) {
  KDR_ABBlankEmptyNames(record);
  // With the set of changed fields, the store rewrites only those, as the
  // server does; without it, the whole record.
  if (option != nullptr && ApiIsLocal(m_abSession)) mode = 1;
  Check(1110, ::ABEntryUpdate(m_abSession, mode, &record, option));
}

// Copies an entry together with its streams: the bare record is created first, because a stream
// can only be stored under an existing entry id, then each text is read from the source entry and
// written to the new one. Source and buffer must be different objects; if they were the same, the
// zeroing would wipe the references that tell which streams to copy.
void KDR_Database::ABEntryCreateFull(uint32_t mode, VELAPI_AddressBookEntry& source,
                                     VELAPI_AddressBookEntry& buffer, VELAPI_xFHId& id) {
  static const uint32_t kOrder[6] = {AB_STREAM_GENERAL, AB_STREAM_NOTE,
                                     AB_STREAM_BITMAP,  AB_STREAM_OTHER_ADDRESSES,
                                     AB_STREAM_OTHER_PHONES, AB_STREAM_HISTORY};
  buffer = source;
  // The copied references belong to the source entry's streams. They are zeroed so that the new
  // record claims none until ABEntryStreamReplace fills in its own.
  for (uint32_t kind : kOrder) *KDR_ABStreamReference(buffer, kind) = 0;
  KDR_ABBlankEmptyNames(buffer);
  uint32_t code = ::ABEntryCreate(m_abSession, mode, &buffer, nullptr, &id);
  if (code != 0) Raise(1250, code);
  buffer.xABEntryId = id;
  for (uint32_t kind : kOrder) {
    uint32_t* value = KDR_ABStreamReference(source, kind);
    if (*value == 0) continue;
    // A reference alone does not prove there is text, so the size is asked as well. On size 0 the
    // stream is removed from the source entry and the reference in the caller's source is cleared;
    // the one in buffer is already 0.
    if (ABEntryStreamSizeGet(kind, source.xABEntryId) != 0) {
      KDR_String text;
      ABEntryStreamReadById(kind, source.xABEntryId, *value, text);
      ABEntryStreamReplace(kind, buffer, text);
    } else {
      // The record claims a stream that is empty: the claim goes.
      ABEntryStreamRemove(kind, source.xABEntryId);
      *value = 0;
    }
  }
}

void KDR_Database::ABEntryDeleteById(uint32_t mode, const VELAPI_xFHId& id) {
  Check(1120, ::ABEntryDeleteById(m_abSession, mode, &id));
}

void KDR_Database::ABEntrySelect(uint32_t mode, const VELAPI_xAddressBookId& book,
                                 uint32_t word, const KDR_String& expression, uint32_t maximum,
                                 uint32_t sortKey, KDR_ABAutoSet& set, uint32_t& count,
                                 uint8_t& more) {
  // The one-batch form: it passes no binaries and no starting cursor, and drops the position at
  // which the batch ended. Callers that continue a selection need the longer overload.
  VELAPI_xFHId last = {};
  ABEntrySelect(mode, book, word, nullptr, expression, maximum, sortKey, nullptr, &last, set,
                count, more);
}

void KDR_Database::ABEntrySelect(uint32_t mode, const VELAPI_xAddressBookId& book,
                                 uint32_t word, BK_LIST binaries, const KDR_String& expression,
                                 uint32_t maximum, uint32_t sortKey, const VELAPI_xFHId* cursorIn,
                                 VELAPI_xFHId* cursorOut, KDR_ABAutoSet& set, uint32_t& count,
                                 uint8_t& more) {
  // The call is given a writable buffer; the extra byte takes the terminating zero, so an empty
  // expression still yields a valid one-byte string.
  std::vector<char> text(expression.GetLength() + 1);
  std::memcpy(text.data(), expression.GetBuffer(), expression.GetLength() + 1);
  // A continued batch adds to the set the holder already has; the first
  // batch of a selection makes the set.
  uint32_t id = mode == 1 ? 0 : set.Get();
  uint8_t cut = 0;
  VELAPI_xFHId last = {};
  Check(1210, ::NewABEntrySelect(m_abSession, mode, book, word, text.data(), binaries, maximum,
                                 sortKey, cursorIn, &last, &id, &count, &cut));
  if (cursorOut != nullptr) *cursorOut = last;
  // In mode 1 the id sent is 0 and the one returned is not kept, so the holder stays untouched. In
  // other modes it changes only for a new id: a holder at 0 takes the set just made, while one at
  // 7 that gets 7 back is left alone.
  if (mode != 1 && id != set.Get()) set.Reset(id);
  // A cut batch counts the entry it stopped at, which the next batch
  // starts with: the count says what this batch added.
  if (cut != 0 && count > 0) --count;
  // When this is set, the count has been lowered: 51 reported with a cut becomes 50 added. A count
  // of 0 stays 0 instead of wrapping round.
  more = cut;
}

void KDR_Database::ABEntryEnum(uint32_t set, bool first, uint32_t maximum, BK_LIST* list,
                               uint8_t& end) {
  Check(1140, ::ABEntryEnum(m_abSession, first ? 1 : 2, 0, set, maximum, list, &end));
}

void KDR_Database::ABEntryGetById(const VELAPI_xFHId& id, VELAPI_AddressBookEntry& record) {
  Check(1190, ::ABEntryGetById(m_abSession, 0, 0, &id, &record));
}

uint32_t KDR_Database::ABEntryStreamSizeGet(uint32_t kind, const VELAPI_xFHId& id) {
  uint32_t size = 0;
  uint32_t code = ::ABEntryStreamSizeGet(m_abSession, 0, kind, &id, &size);
  // These two codes are answered as size 0 instead of being raised; ABEntryCreateFull and
  // ABEntryStreamReadById both treat that as a stream with nothing to read.
  if (code == 0x13209 || code == 0x13236) return 0;
  Check(1150, code);
  return size;
}

void KDR_Database::ABEntryStreamRead(uint32_t kind, const VELAPI_AddressBookEntry& record,
                                     KDR_String& text) {
  // The reference lookup needs a record it may modify, hence the copy of the const one. A kind
  // without a field in the record counts as reference 0 and so reads as empty text.
  VELAPI_AddressBookEntry copy = record;
  uint32_t* value = KDR_ABStreamReference(copy, kind);
  ABEntryStreamReadById(kind, record.xABEntryId, value != nullptr ? *value : 0, text);
}

void KDR_Database::ABEntryStreamReadById(uint32_t kind, const VELAPI_xFHId& id, uint32_t value,
                                         KDR_String& text) {
  // Emptied first, so each early return below, and a raised error too, leaves an empty text and
  // not the caller's old one.
  text = "";
  // The value only tells whether the record claims a stream; at 0 the session is not asked at all.
  // The reading itself goes by kind and entry id.
  if (value == 0) return;
  uint32_t size = ABEntryStreamSizeGet(kind, id);
  if (size == 0) return;
  std::vector<char> buffer(size + 1, '\0');
  uint32_t length = 0;
  uint32_t code =
      LocalOrRemote_ABEntryStreamGet(m_abSession, 0, kind, &id, buffer.data(), size, &length);
  // The same two codes are accepted again, since the read is a separate call after the size query
  // and can report them itself.
  if (code == 0x13209 || code == 0x13236) return;
  Check(1165, code);
  // The text ends at the first zero byte or at size, whichever comes first: a stream of 10 bytes
  // holding "abc" and then a zero gives 3 characters.
  text = KDR_String(buffer.data(), static_cast<uint32_t>(strnlen(buffer.data(), size)));
}

void KDR_Database::ABEntryStreamReplace(uint32_t kind, const VELAPI_xFHId& id,
                                        const KDR_String& text) {
  // The new reference is dropped in this form. Where the record will be written again as a whole,
  // use the overload that takes the record.
  uint32_t reference = 0;
  Check(1170, ::ABEntryStreamReplace(m_abSession, 0, kind, &id, text.GetBuffer(), &reference));
}

void KDR_Database::ABEntryStreamReplace(uint32_t kind, VELAPI_AddressBookEntry& record,
                                        const KDR_String& text) {
  uint32_t reference = 0;
  Check(1170, ::ABEntryStreamReplace(m_abSession, 0, kind, &record.xABEntryId, text.GetBuffer(),
                                     &reference));
  // The record now names the stream, so that a later whole-record write
  // keeps it.
  uint32_t* field = KDR_ABStreamReference(record, kind);
  if (field != nullptr) *field = reference;
}

void KDR_Database::ABEntryStreamRemove(uint32_t kind, const VELAPI_xFHId& id) {
  // Touches only the stored stream; a caller that still holds the record has to zero its reference
  // itself, as ABEntryCreateFull does.
  Check(510, ::ABEntryStreamRemove(m_abSession, 0, kind, &id));
}

uint32_t KDR_Database::ABCountTotalPersonalEntries(const VELAPI_xAddressBookId* book,
                                                   const VELAPI_xItemId* owner) {
  KDR_ABAutoSet holder(this);
  uint32_t count = 0;
  // The lock object lives to the end of the function, so the count runs under it, and its result
  // is checked before the store is read.
  ApiStoreLock lock(m_abSession, false);
  Check(1180, lock.rc());
  Check(1180, ::LST_ABCountTotalPersonalEntries(m_abSession, owner, book, &count));
  return count;
}

uint32_t KDR_Database::ABCountBookEntries(const VELAPI_xAddressBookId& book) {
  KDR_ABAutoSet holder(this);
  uint32_t count = 0;
  ApiStoreLock lock(m_abSession, false);
  Check(1180, lock.rc());
  Check(1180, ::LST_ABCountBookEntries(m_abSession, &book, &count));
  return count;
}

bool KDR_Database::ABEntriesLeft(const VELAPI_AddressBook& book, uint32_t& left,
                                 uint32_t& maximum, KDR_String& kind) {
  // The two kinds are measured differently: a personal book against the total over the personal
  // entries, any other book against its own entries alone.
  bool personal = book.type == 2;
  kind.LoadString(personal ? 22744 : 22745);
  maximum = personal ? GetMaxPersonalABEntries() : GetMaxPublicABEntries();
  // The kind text and the maximum are already set by now, so the caller has both even when the
  // answer is false.
  if (personal) return ABPersonalEntriesLeft(left);
  uint32_t count = ABCountBookEntries(book.xAddressBookId);
  // With a maximum of 500, a count of 480 leaves 20 and returns true; a count of 520 leaves 0 and
  // returns false.
  left = count >= maximum ? 0 : maximum - count;
  return left != 0;
}

bool KDR_Database::ABPersonalEntriesLeft(uint32_t& left) {
  // Called without a book or an owner, so the figure is not narrowed to the one book that
  // ABEntriesLeft was asked about.
  uint32_t count = ABCountTotalPersonalEntries();
  uint32_t limit = GetMaxPersonalABEntries();
  // A count at or above the limit leaves nothing (never an unsigned wrap).
  left = count >= limit ? 0 : limit - count;
  return left != 0;
}
