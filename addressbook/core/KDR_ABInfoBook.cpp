// The address-book information dialog's logic.
#include "addressbook/core/KDR_ABInfoBook.h"

#include <cstring>

#include "data/KDR_AutoSet.h"
#include "data/KDR_ErrorCodes.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_compare.h"

namespace {

// Holds the working record of one address book while the dialog is open and writes it to the store
// on request. Load runs first: it decides between a new and an existing book, fills the record and
// keeps a second copy of it. ReadPage and WritePage pass that record to and from the pages, so
// page edits stay in memory until Save, which checks the name for duplicates, then creates or
// updates the book.
const char kModule[] = "KDR_ABInfoBook";
constexpr uint32_t kNodeRightsAccess = 7;
constexpr uint32_t kPublicBookWrite = 0x20;
constexpr uint32_t kPublicBook = 1;
constexpr uint32_t kPersonalBook = 2;
// The user's own books and the public ones.
constexpr uint32_t kOwnAndPublic = 3;

void CopyText(const KDR_String& text, char* field) {
  // At most 63 characters, as the name field of the server takes them.
  text.CopyToBuffer(field, 64);
}

}  // namespace

// --- General page -------------------------------------------------------------------------------

void KDR_ABInfoPageGeneral::ReadBook(const VELAPI_AddressBook& record) {
  // One zeroed byte more than the field, so a name that fills the whole field still ends in a
  // null.
  char name[sizeof record.name + 1] = {};
  std::memcpy(name, record.name, sizeof record.name);
  m_name = name;
  m_security = record.type;
  m_entries = 0;
  // Only a stored book is counted; a new one shows 0 entries.
  if (!m_new && m_database != nullptr) m_entries = m_database->ABCountBookEntries(record.xAddressBookId);
  WriteControls();
}

bool KDR_ABInfoPageGeneral::AcceptName(const KDR_String& typed) {
  KDR_String name(typed);
  name.Trim();
  if (name.IsEmpty()) {
    ReportMissingName();
    return false;
  }
  m_name = name;
  return true;
}

bool KDR_ABInfoPageGeneral::WriteBook(VELAPI_AddressBook& record) {
  if (!ReadControls()) return false;
  m_name.Trim();
  // Shows the trimmed name, so that the controls match what goes into the record.
  WriteControls();
  // A book the user may not change keeps its name as read.
  if (m_editable) CopyText(m_name, record.name);
  record.type = m_security;
  return true;
}

// --- Labels page --------------------------------------------------------------------------------

void KDR_ABInfoPageLabels::ReadBook(const VELAPI_AddressBook& record) {
  for (int i = 0; i < 4; ++i) {
    char label[sizeof record.texts9[i] + 1] = {};
    std::memcpy(label, record.texts9[i], sizeof record.texts9[i]);
    m_labels[i] = label;
  }
  WriteControls();
}

bool KDR_ABInfoPageLabels::WriteBook(VELAPI_AddressBook& record) {
  if (!ReadControls()) return false;
  for (int i = 0; i < 4; ++i) CopyText(m_labels[i], record.texts9[i]);
  return true;
}

// --- The dialog's book --------------------------------------------------------------------------

void KDR_ABInfoBook::Load(const VELAPI_xAddressBookId& id) {
  m_id = id;
  m_loaded = false;
  std::memset(&m_record, 0, sizeof m_record);
  if (id.number == 0 && id.node == 0) {
    m_new = true;
    m_editable = true;
    KDR_String text;
    CopyText(text.LoadString(21132), m_record.name);
    for (uint16_t i = 0; i < 4; ++i) CopyText(text.LoadString(25069 + i), m_record.texts9[i]);
    m_record.type = kPersonalBook;
    m_loaded_record = m_record;
    m_loaded = true;
    return;
  }
  m_new = false;
  // Stays false until the read succeeds, so a failed read leaves the book neither editable nor
  // loaded.
  m_editable = false;
  try {
    m_database->AddressBookGetById(0, id, m_record);
    m_loaded_record = m_record;
    m_editable = true;
    if (m_record.type == kPublicBook) {
      VELAPI_xItemId system{};
      m_database->NodeSystemItemIdGet(system);
      VELAPI_ItemSecurity rights{};
      // A public book needs both a successful rights query and the bit: a mask of 0x21 allows
      // editing, 0x01 does not. Other types skip the query.
      m_editable = m_database->SecurityGet(system, m_database->GetItemId(), kNodeRightsAccess,
                                           rights) &&
                   (rights.rights[0] & kPublicBookWrite) != 0;
    }
    m_loaded = true;
  } catch (int kind) {
    // The exception ends here, so the caller learns of a failure only from IsLoaded.
    if (kind == KDR_EXCEPT_SERVICE) {
      if (KDR_Except::s_code != KDR_CODE_CANCELLED) ReportError(kModule, 100, KDR_Except::s_code);
    } else {
      ReportInternalError(kModule, 100);
    }
  }
}

void KDR_ABInfoBook::ReadPage(KDR_ABInfoPageBase* page) {
  if (page != nullptr) page->ReadBook(m_record);
}

bool KDR_ABInfoBook::WritePage(KDR_ABInfoPageBase* page) {
  // A null page counts as written and does not hold up the others.
  return page == nullptr || page->WriteBook(m_record);
}

bool KDR_ABInfoBook::FindNameTaken(const char* name, const VELAPI_xAddressBookId& self) {
  VELAPI_xItemId me{};
  m_database->SessionItemIdGet(me);
  const uint32_t maximum = m_database->GetMaxSearchResult();
  KDR_ABAutoSet set(m_database);
  uint32_t count = 0;
  uint8_t more = 0;
  KDR_String pattern(name);
  // The selection by name only gathers candidates; the exact comparison below decides.
  m_database->AddressBookSelect(0, me.node, pattern, kOwnAndPublic, 0, maximum, set, count,
                                more);
  if (count == 0) return false;
  // Every book of the selection, batch by batch.
  bool first = true;
  uint8_t end = 0;
  while (end == 0) {
    KDR_AddressBookMap found;
    m_database->AddressBookEnum(set.Get(), first, found, end, maximum);
    first = false;
    // An empty batch ends the loop even if the end flag is still 0, which would otherwise repeat
    // forever.
    if (found.GetSize() == 0) break;
    VELAPI_xAddressBookId id{};
    VELAPI_AddressBook book{};
    for (bool next = found.IterStart(id, book); next; next = found.IterContinue(id, book)) {
      if (std::strncmp(book.name, name, sizeof book.name) != 0) continue;
      // The book being renamed is passed over, or it would count as its own duplicate.
      if (!xAddressBookIdIsEqual(&book.xAddressBookId, &self)) return true;
    }
  }
  return false;
}

bool KDR_ABInfoBook::Save() {
  if (m_new) {
    if (FindNameTaken(m_record.name, VELAPI_xAddressBookId{})) {
      KDR_String message;
      message.FormatMessage(22793, m_record.name);
      ShowMessage(2, message);
      return false;
    }
    VELAPI_xAddressBookId id{};
    m_database->AddressBookCreate(0, id, m_record);
    // Kept so that GetId gives the id of the created book.
    m_id = id;
    return true;
  }
  // An unchanged or read-only book counts as saved, so the dialog can close without a write.
  if (!m_editable || AddressBookCompare(&m_record, &m_loaded_record) == 0) return true;
  if (FindNameTaken(m_record.name, m_record.xAddressBookId)) {
    KDR_String message;
    message.FormatMessage(22793, m_record.name);
    if (ShowMessage(3, message) != 0) return false;
  }
  m_database->AddressBookUpdate(0, m_record);
  // The stored state becomes the new base, so a second Save without edits writes nothing.
  m_loaded_record = m_record;
  if (KDR_SharedData* cache = m_database->GetSharedData()) {
    cache->RefreshAddressBook(m_record.xAddressBookId, 1);
    cache->NotifyChanges(nullptr, false);
  }
  return true;
}
