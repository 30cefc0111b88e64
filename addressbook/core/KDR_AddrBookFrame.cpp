// The address-book frame's logic.
#include "addressbook/core/KDR_AddrBookFrame.h"

#include "data/KDR_ErrorCodes.h"
#include "data/KDR_Event.h"

#include <cstring>

#include "data/KDR_ABSubRec.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_security.h"

namespace {

// Ties a window to one shared address-book object and orders its entries. Construction looks the
// book up in the shared cache, takes a reference and works out write access; opening then copies
// the settings, points the filter at that book and loads the views. Later reloads swap the held
// reference for a fresh one, and destruction drops it. Sorting passes static callbacks to the map,
// which reach the frame's sort keys through a file-level pointer set just for the duration of the
// sort.
const char kModule[] = "KDR_AddrBookFrame";
constexpr uint32_t kNodeRightsAccess = 7;
constexpr uint32_t kPublicBookWrite = 0x20;

// The frame whose keys the list library's sort compares on.
const KDR_AddrBookFrame* g_sorting = nullptr;

// Reports a caught exception kind. A service exception carries its code in KDR_Except::s_code, and
// the cancelled code is passed over silently; other kinds go out as internal errors.
void Report(int kind) {
  if (kind == KDR_EXCEPT_SERVICE) {
    if (KDR_Except::s_code != KDR_CODE_CANCELLED) ReportError(kModule, 1, KDR_Except::s_code);
  } else {
    ReportInternalError(kModule, 1);
  }
}

// Compares fixed-size text fields without needing a terminator, since strnlen stops at the field's
// size. Bytes decide first, so case matters; on an equal prefix the shorter text comes first, so
// "Lee" sorts before "Leeds".
int CompareText(const char* a, size_t aSize, const char* b, size_t bSize) {
  size_t la = strnlen(a, aSize), lb = strnlen(b, bSize);
  size_t n = la < lb ? la : lb;
  int c = std::memcmp(a, b, n);
  if (c != 0) return c < 0 ? -1 : 1;
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

// Expects records named a and b in scope, and a field that is a char array: on a pointer, sizeof
// would give the pointer's size.
#define QV_TEXT_CMP(field) CompareText(a.field, sizeof a.field, b.field, sizeof b.field)

}  // namespace

KDR_AddrBookFrame::KDR_AddrBookFrame(KDR_Database* database, const VELAPI_xItemId& owner,
                                     uint32_t accessMode, const VELAPI_xAddressBookId& book,
                                     uint32_t viewKind, bool loadEvents, bool loadTasks,
                                     bool counted, const char* startDate)
    : KDR_DataFrame(database, owner, accessMode, viewKind, loadEvents, loadTasks, counted,
                    startDate),
      m_addressBook(nullptr),
      m_writable(0) {
  TakeBook(book);
}

// Starts from the constructor's state of no book and not writable, so each early return leaves the
// frame that way. The reference is taken before the rights lookup: if that lookup fails, the book
// stays held but is read-only.
void KDR_AddrBookFrame::TakeBook(const VELAPI_xAddressBookId& book) {
  KDR_Database* database = GetDatabase();
  KDR_SharedData* cache = GetSharedData();
  if (database == nullptr || cache == nullptr) return;
  try {
    KDR_AddressBook* found = nullptr;
    uint32_t code = cache->GetAddressBook(book, &found);
    if (code != 0) KDR_Except::ServiceException(kModule, 1, code);
    if (found == nullptr) return;
    found->AddRef();
    m_addressBook = found;
    // A book that is not public is writable without consulting the rights record.
    if (!found->IsPublic()) {
      m_writable = 1;
      return;
    }
    VELAPI_xItemId system{};
    database->NodeSystemItemIdGet(system);
    VELAPI_ItemSecurity rights{};
    code = cache->GetSecurityRecord(system, GetOwnerId(), rights, kNodeRightsAccess);
    if (code != 0) KDR_Except::ServiceException(kModule, 1, code);
    m_writable = (rights.rights[0] & kPublicBookWrite) != 0 ? 1 : 0;
  } catch (int kind) {
    Report(kind);
  }
}

// ReleaseAddressBook is virtual, but called from a destructor it resolves to this class's version,
// not to an override.
KDR_AddrBookFrame::~KDR_AddrBookFrame() { ReleaseAddressBook(); }

void KDR_AddrBookFrame::Open() {
  KDR_SharedDataScope scope(this);
  m_prefs = *KDR_AdBookPrefs::GetPrefs();
  // Must follow the copy of the settings, which would overwrite the book id in the filter.
  m_prefs.Filter.SetAddressBookId(GetAddressBookId());
  Reload(0);
  CreateViews();
  InitViews();
  SetTitles();
}

bool KDR_AddrBookFrame::IsAddressBookDeleted() const {
  return m_addressBook != nullptr && (m_addressBook->GetFlags() & KDR_CHANGE_DELETED) != 0;
}

const VELAPI_AddressBook& KDR_AddrBookFrame::GetAddressBookRecord() const {
  static const VELAPI_AddressBook kNone{};
  return m_addressBook != nullptr ? *m_addressBook->GetRecordRef() : kNone;
}

VELAPI_xAddressBookId KDR_AddrBookFrame::GetAddressBookId() const {
  return GetAddressBookRecord().xAddressBookId;
}

KDR_String KDR_AddrBookFrame::GetAddressBookName() const {
  KDR_String name;
  if (m_addressBook != nullptr) m_addressBook->GetName(name);
  return name;
}

// Moves a display position to the front and shifts the keys before it down one place. With keys
// {0, 2, -1}, position 2 gives {2, 0, -1}; position 4, not yet a key, pushes out the last one and
// gives {4, 0, 2}. Answers 0 when it was already first.
uint32_t KDR_AddrBookFrame::MakePrimarySortKey(uint32_t column) {
  int16_t c = static_cast<int16_t>(column);
  uint32_t at = 2;
  for (uint32_t k = 0; k < 3; ++k) {
    if (m_prefs.SortKeys[k] == c) {
      at = k;
      break;
    }
  }
  if (at == 0) return 0;
  for (uint32_t k = at; k > 0; --k) m_prefs.SortKeys[k] = m_prefs.SortKeys[k - 1];
  m_prefs.SortKeys[0] = c;
  return 1;
}

// Looks the held book up again by its id. If the lookup fails or finds nothing, the present book
// stays in place.
void KDR_AddrBookFrame::ReloadAddressBook() {
  KDR_SharedData* cache = GetSharedData();
  if (m_addressBook == nullptr || cache == nullptr) return;
  KDR_AddressBook* found = nullptr;
  if (cache->GetAddressBook(GetAddressBookId(), &found) == 0 && found != nullptr)
    SetAddressBook(found);
}

void KDR_AddrBookFrame::SetAddressBook(KDR_AddressBook* book) {
  // Adding the new reference before releasing the old one keeps the object alive when both are the
  // same book. Null just drops the present book.
  if (book != nullptr) book->AddRef();
  ReleaseAddressBook();
  m_addressBook = book;
  SetTitles();
}

void KDR_AddrBookFrame::ReleaseAddressBook() {
  if (m_addressBook == nullptr) return;
  KDR_AddressBook* book = m_addressBook;
  // Cleared before Release, so code that runs during the release already sees a frame without a
  // book.
  m_addressBook = nullptr;
  book->Release();
}

// Answers equal for any pair, so map keys never influence the order.
int KDR_AddrBookFrame::CompareKeys(const void*, const void*, uint32_t) { return 0; }

// The arguments point to the map's element pointers, hence the double indirection. A null element,
// or a call outside SortAddrBookEntries, compares equal.
int KDR_AddrBookFrame::CompareElements(const void* a, const void* b, uint32_t) {
  const KDR_ABSubRec* x = *static_cast<KDR_ABSubRec* const*>(a);
  const KDR_ABSubRec* y = *static_cast<KDR_ABSubRec* const*>(b);
  if (g_sorting == nullptr || x == nullptr || y == nullptr) return 0;
  return g_sorting->CompareAddrBookEntries(*const_cast<KDR_ABSubRec*>(x)->GetRecordRef(),
                                           *const_cast<KDR_ABSubRec*>(y)->GetRecordRef());
}

void KDR_AddrBookFrame::SortAddrBookEntries(KDR_ABEntryMap& map) {
  // The earlier pointer is put back on both the normal and the exception path, so a nested sort
  // does not disturb the outer one.
  const KDR_AddrBookFrame* before = g_sorting;
  g_sorting = this;
  try {
    map.QuickSort(&CompareKeys, &CompareElements);
  } catch (int) {
    g_sorting = before;
    throw;
  }
  g_sorting = before;
}

// A sort key is a display position, which Columns turns into a column id. With SortKeys {1, 0, -1}
// and Columns starting {3, 2}, last names decide, then first names, and the -1 ends the comparison
// with 0 for a tie.
int KDR_AddrBookFrame::CompareAddrBookEntries(const VELAPI_ABEntryShort& a,
                                              const VELAPI_ABEntryShort& b) const {
  int result = 0;
  for (uint32_t k = 0; k < 3 && result == 0; ++k) {
    int16_t key = m_prefs.SortKeys[k];
    // Ends at the first unused key and also keeps the index within the six columns.
    if (key < 0 || key >= 6) break;
    switch (m_prefs.Columns[key]) {
      case 1: result = KDR_AdBookPrefs::CompareFullNames(a, b); break;
      case 2: result = QV_TEXT_CMP(last_name); break;
      case 3: result = QV_TEXT_CMP(first_name); break;
      case 4:
        result = KDR_AdBookPrefs::CompareRelationships(a.relationship_type, b.relationship_type);
        break;
      case 5:
        if (a.birthday.year != b.birthday.year)
          result = a.birthday.year < b.birthday.year ? -1 : 1;
        else if (a.birthday.month != b.birthday.month)
          result = a.birthday.month < b.birthday.month ? -1 : 1;
        else if (a.birthday.day != b.birthday.day)
          result = a.birthday.day < b.birthday.day ? -1 : 1;
        break;
      case 6: result = QV_TEXT_CMP(email_addr[0]); break;
      case 7: result = QV_TEXT_CMP(email_addr[1]); break;
      case 8: result = QV_TEXT_CMP(company); break;
      case 9: result = QV_TEXT_CMP(account_no); break;
      case 14: result = QV_TEXT_CMP(business.street); break;
      case 15: result = QV_TEXT_CMP(business.city); break;
      case 16: result = QV_TEXT_CMP(business.state); break;
      case 17: result = QV_TEXT_CMP(business.country); break;
      case 18: result = QV_TEXT_CMP(business.zip); break;
      case 19: result = QV_TEXT_CMP(home.street); break;
      case 20: result = QV_TEXT_CMP(home.city); break;
      case 21: result = QV_TEXT_CMP(home.state); break;
      case 22: result = QV_TEXT_CMP(home.country); break;
      case 23: result = QV_TEXT_CMP(home.zip); break;
      // A column without a case, such as 24, counts as a tie and leaves the decision to the next
      // key.
      default: break;
    }
  }
  return result;
}
