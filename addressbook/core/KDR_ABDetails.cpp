// The details pane's logic.
#include "addressbook/core/KDR_ABDetails.h"

#include <cstring>

#include "addressbook/core/KDR_ABPageNotes.h"
#include "addressbook/core/KDR_ABPagePersonal.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"

namespace {

// Holds one entry in m_record, shows it on the pages and writes the edits back. Show and ShowNew
// load an entry; Gather pulls the pages' edits into m_record and tells whether something differs
// from what was loaded. Commit and SetBookmark gather, save, and only after a successful save
// empty the change list and the pages' modified marks, so a failed save can be tried again. MoveTo
// commits before it loads, which Show and ShowNew do not.
const char kModule[] = "KDR_ABDetails";

// The two bits of an entry's bookmark: set by its owner, by another user.
constexpr uint16_t kBookmarkByOwner = 1;
constexpr uint16_t kBookmarkByOther = 2;

// Names as the data layer stores them: an empty one is one blank.
const char* Stored(const char* s) { return (s[0] == 0 || (s[0] == ' ' && s[1] == 0)) ? "" : s; }

}  // namespace

void KDR_ABDetails::ClearChanged() {
  if (m_changed != nullptr) BK_ListDeleteAll(m_changed);
}

// m_created is left alone, so an entry created earlier can still be fetched with TakeCreated.
void KDR_ABDetails::Clear() {
  m_hasEntry = false;
  m_covered = false;
  ClearChanged();
  ::ABEntryClear(&m_record);
  ShowEntry();
}

void KDR_ABDetails::SetCovered(bool covered) {
  m_covered = covered;
  ShowEntry();
}

// `id` must not point into m_record, for instance at what GetEntryId returns: the record is
// cleared before the id is read.
bool KDR_ABDetails::Show(const VELAPI_xFHId* id, const VELAPI_AddressBook& book, bool writable) {
  m_book = book;
  m_writable = writable;
  m_hasEntry = false;
  ClearChanged();
  ::ABEntryClear(&m_record);
  if (id == nullptr || xABEntryIdIsNull(id)) {
    ShowEntry();
    return true;
  }
  // Reading into a local record keeps a failed read from leaving half an entry in m_record.
  VELAPI_AddressBookEntry record;
  ::ABEntryClear(&record);
  try {
    KDR_Database::GetDatabase()->ABEntryGetById(*id, record);
  } catch (int kind) {
    KDR_ABReportFailure(kModule, 10, kind);
    ShowEntry();
    return false;
  }
  SetMode(writable ? KDR_AB_MODE_EDIT : KDR_AB_MODE_VIEW);
  LoadEntry(record, book);
  for (uint32_t i = 0; i < KDR_AB_PAGE_COUNT; ++i)
    if (m_pages[i] != nullptr) m_pages[i]->LoadPage(m_record);
  m_hasEntry = true;
  ShowEntry();
  return true;
}

void KDR_ABDetails::ShowNew(const VELAPI_AddressBook& book, const VELAPI_xItemId& owner) {
  m_book = book;
  m_writable = true;
  m_hasEntry = false;
  ClearChanged();
  VELAPI_AddressBookEntry record;
  ::ABEntryClear(&record);
  // A new entry starts with nothing but its book and its owner.
  record.xAddressBookId = book.xAddressBookId;
  record.xItemId = owner;
  SetMode(KDR_AB_MODE_NEW);
  // The notes of the entry shown before are no notes of this one.
  auto* notes = static_cast<KDR_ABPageNotes*>(m_pages[KDR_AB_PAGE_NOTES]);
  auto* personal = static_cast<KDR_ABPagePersonal*>(m_pages[KDR_AB_PAGE_PERSONAL]);
  if (notes != nullptr) notes->LoadNotes(record);
  if (personal != nullptr) personal->LoadNote(record);
  LoadEntry(record, book);
  for (uint32_t i = 0; i < KDR_AB_PAGE_COUNT; ++i)
    if (m_pages[i] != nullptr) m_pages[i]->LoadPage(m_record);
  m_hasEntry = true;
  ShowEntry();
}

bool KDR_ABDetails::TakeCreated(VELAPI_xFHId& id) {
  if (!m_created) return false;
  id = m_createdId;
  m_created = false;
  return true;
}

bool KDR_ABDetails::Gather() {
  bool pending = false;
  for (uint32_t i = 0; i < KDR_AB_PAGE_COUNT; ++i) {
    KDR_ABPageBase* page = m_pages[i];
    if (page == nullptr) continue;
    if (!page->SavePage(m_record)) return false;
    if (page->IsModified()) pending = true;
  }
  // The typed names are not yet in m_record, so comparing the two shows whether they were edited.
  // An empty last name equals a stored single blank and does not count as a change.
  KDR_String last, first;
  GetNames(last, first);
  if (std::strcmp(Stored(last.GetBuffer()), Stored(m_record.last_name)) != 0 ||
      std::strcmp(first.GetBuffer(), m_record.first_name) != 0)
    pending = true;
  uint32_t count = 0;
  if (m_changed != nullptr && BK_ListGetElemNum(m_changed, &count) == 0 && count != 0)
    pending = true;
  auto* notes = static_cast<KDR_ABPageNotes*>(m_pages[KDR_AB_PAGE_NOTES]);
  auto* personal = static_cast<KDR_ABPagePersonal*>(m_pages[KDR_AB_PAGE_PERSONAL]);
  if (notes != nullptr && notes->IsNotesChanged()) pending = true;
  if (personal != nullptr && personal->IsNoteChanged()) pending = true;
  return pending;
}

// The test has a side effect: Gather stores the pages' edits in m_record. It is not run without an
// entry or in view mode.
bool KDR_ABDetails::HasPendingEdit() {
  return m_hasEntry && m_mode != KDR_AB_MODE_VIEW && Gather();
}

bool KDR_ABDetails::CopyTypedNew(VELAPI_AddressBookEntry& record) {
  if (!IsNew()) return false;
  // The result is ignored, as the copy is wanted even when nothing was typed.
  Gather();
  // The names go into the copy only: the pane's record keeps the names it
  // showed, so that what is typed stays pending.
  char last[sizeof m_record.last_name];
  char first[sizeof m_record.first_name];
  std::memcpy(last, m_record.last_name, sizeof last);
  std::memcpy(first, m_record.first_name, sizeof first);
  NamesToRecord();
  record = m_record;
  std::memcpy(m_record.last_name, last, sizeof last);
  std::memcpy(m_record.first_name, first, sizeof first);
  return true;
}

bool KDR_ABDetails::Commit() {
  if (!HasPendingEdit()) return true;
  // Noted before the save, so the test below does not depend on what saving does to the mode.
  const bool creating = m_mode == KDR_AB_MODE_NEW;
  if (!SaveEntry()) return false;
  ClearChanged();
  for (uint32_t i = 0; i < KDR_AB_PAGE_COUNT; ++i)
    if (m_pages[i] != nullptr) m_pages[i]->ClearModified();
  if (creating) {
    // The entry exists now: a later edit of it is an update, never a
    // second entry.
    m_created = true;
    // The id is taken out of m_record because Show clears that record.
    m_createdId = m_record.xABEntryId;
    const VELAPI_xFHId id = m_createdId;
    // Reloads the entry in the mode for stored entries. Should this read fail, Commit still
    // answers true, since the write succeeded.
    Show(&id, m_book, m_writable);
  }
  return true;
}

// A new entry is refused: it has to be created by Commit before it can be bookmarked.
bool KDR_ABDetails::SetBookmark(bool on, const VELAPI_xItemId& user) {
  if (!m_hasEntry || m_mode != KDR_AB_MODE_EDIT) return false;
  Gather();
  const uint16_t bit = xItemIdCompare(&user, &m_record.xItemId) == 0 ? kBookmarkByOwner
                                                                     : kBookmarkByOther;
  // Only the user's own bit changes: with both set (3), another user clearing the mark leaves 3 &
  // ~2 = 1, the owner's.
  m_record.bookmark =
      static_cast<uint16_t>(on ? (m_record.bookmark | bit) : (m_record.bookmark & ~bit));
  // The attribute must be on the change list before SaveEntry, which writes only what is marked as
  // changed.
  MarkChanged("BOOKMARK");
  if (!SaveEntry()) return false;
  ClearChanged();
  for (uint32_t i = 0; i < KDR_AB_PAGE_COUNT; ++i)
    if (m_pages[i] != nullptr) m_pages[i]->ClearModified();
  return true;
}

bool KDR_ABDetails::MoveTo(const VELAPI_xFHId* id, const VELAPI_AddressBook& book,
                           bool writable) {
  if (!Commit()) return false;
  // The same entry again (its row was selected anew): read what was written.
  return Show(id, book, writable);
}
