// The entry dialog's logic: loading and writing one entry.
#include "addressbook/core/KDR_AddrBookEntryBook.h"

#include <cstring>

#include "addressbook/core/KDR_ABDates.h"
#include "addressbook/core/KDR_ABMailHooks.h"
#include "addressbook/core/KDR_ABPageNotes.h"
#include "addressbook/core/KDR_ABPagePersonal.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"

namespace {

// Carries one address-book record between the dialog's pages, the linked agenda events and the
// database. SetPages comes first, then SetMode, which hands the pages the mode and the shared list
// of changed field names, then LoadEntry, which reads both. While the dialog is open, LeavePage
// and EnterPage pass m_record from page to page. SaveEntry collects the names, moves the linked
// events, writes the record, then its text streams, and finally refreshes the shared cache.
const char kModule[] = "KDR_AddrBookEntryBook";
// The server's answers for an entry, or an instance of it, that is gone.
constexpr uint32_t kNoSuchEntry = 0x1321A;
constexpr uint32_t kEntryDailyNote = 3;
constexpr uint32_t kChangeRescheduled = 2;

// Names compare as the data layer stores them: an empty one is one blank.
bool SameName(const char* a, const char* b) {
  // Only an empty string and exactly one blank are folded together: "" equals " ", while two
  // blanks remain a different name.
  auto stored = [](const char* s) { return (s[0] == 0 || (s[0] == ' ' && s[1] == 0)) ? "" : s; };
  return std::strcmp(stored(a), stored(b)) == 0;
}

}  // namespace

KDR_ABMailHooks& KDR_ABMailHooks::Get() {
  // One instance serves the whole process, created on the first call, so hooks set through Get()
  // are the ones MoveDateEntries finds.
  static KDR_ABMailHooks hooks;
  return hooks;
}

KDR_AddrBookEntryBook::KDR_AddrBookEntryBook()
    : m_mode(KDR_AB_MODE_EDIT), m_record(), m_pages{nullptr, nullptr, nullptr, nullptr},
      m_changed(nullptr) {
  // The list must exist before SetMode gives its address to the pages; a failure leaves the
  // constructor by exception.
  uint32_t code = FieldNameListCreate(&m_changed);
  if (code != 0) KDR_Except::ServiceException(kModule, 1, code);
}

KDR_AddrBookEntryBook::~KDR_AddrBookEntryBook() {
  if (m_changed != nullptr) {
    BK_ListDeleteAll(m_changed);
    BK_ListDestroy(&m_changed);
  }
}

// Each slot must hold the page type its index implies, because the personal and notes slots are
// cast back without a check. A null page is allowed and is skipped wherever the pages are used.
void KDR_AddrBookEntryBook::SetPages(KDR_ABPageBase* general, KDR_ABPageBase* business,
                                     KDR_ABPagePersonal* personal, KDR_ABPageNotes* notes) {
  m_pages[KDR_AB_PAGE_GENERAL] = general;
  m_pages[KDR_AB_PAGE_BUSINESS] = business;
  m_pages[KDR_AB_PAGE_PERSONAL] = personal;
  m_pages[KDR_AB_PAGE_NOTES] = notes;
}

void KDR_AddrBookEntryBook::SetMode(uint32_t mode) {
  m_mode = mode;
  for (KDR_ABPageBase* page : m_pages)
    if (page != nullptr) page->InitializePage(mode, &m_changed);
}

void KDR_AddrBookEntryBook::LoadEntry(const VELAPI_AddressBookEntry& record,
                                      const VELAPI_AddressBook& book) {
  m_record = record;
  auto* notes = static_cast<KDR_ABPageNotes*>(m_pages[KDR_AB_PAGE_NOTES]);
  auto* personal = static_cast<KDR_ABPagePersonal*>(m_pages[KDR_AB_PAGE_PERSONAL]);
  if (notes != nullptr) {
    KDR_String labels[4];
    // strnlen stops at the field size, so a label that fills its field without a terminating zero
    // is not read past its end.
    for (int i = 0; i < 4; ++i)
      labels[i] = KDR_String(book.texts9[i],
                             static_cast<uint32_t>(strnlen(book.texts9[i], ADDRBOOK_NAME_SIZE)));
    notes->SetUserLabels(labels[0], labels[1], labels[2], labels[3]);
  }
  // A new entry has no stored texts to read, so both loads are skipped in that mode.
  if (m_mode != KDR_AB_MODE_NEW) {
    if (notes != nullptr) notes->LoadNotes(m_record);
    if (personal != nullptr) personal->LoadNote(m_record);
  }
  RecordToNames();
}

bool KDR_AddrBookEntryBook::LeavePage(KDR_ABPageBase* page) {
  // A missing page counts as left successfully; otherwise the page's own SavePage decides.
  return page == nullptr || page->SavePage(m_record);
}

void KDR_AddrBookEntryBook::EnterPage(KDR_ABPageBase* page) {
  if (page != nullptr) page->LoadPage(m_record);
}

void KDR_AddrBookEntryBook::MarkChanged(const char* key) {
  // The buffer starts zeroed and the copy leaves out its last byte, so the name is terminated even
  // when the key is cut short. Counting first keeps a field marked twice in the list once.
  char name[VELAPI_FIELD_NAME_SIZE] = {};
  std::strncpy(name, key, sizeof name - 1);
  uint32_t count = 0;
  uint32_t code = BK_ListCountMembers(m_changed, name, nullptr, &count);
  if (code == 0 && count == 0) code = BK_ListAddTo(m_changed, name, nullptr);
  if (code != 0) ReportError(kModule, 20, code);
}

void KDR_AddrBookEntryBook::MoveDateEntries(VELAPI_AddressBookEntry& record) {
  auto* personal = static_cast<KDR_ABPagePersonal*>(m_pages[KDR_AB_PAGE_PERSONAL]);
  if (personal == nullptr) return;
  uint8_t mask = personal->GetChangedDates();
  KDR_Database* db = KDR_Database::GetDatabase();
  // Bit n of the mask stands for date n. A mask of 5 (binary 101) handles dates 0 and 2, skips 1,
  // and ends once no bits remain.
  for (uint32_t which = 0; mask != 0; ++which, mask >>= 1) {
    if ((mask & 1) == 0) continue;
    VELAPI_xEvInstAttId& link = KDR_ABPagePersonal::LinkOf(record, which);
    if (xEvInstAttIdIsNull(&link)) continue;
    // The try block sits inside the loop so that a failure on one date leaves the remaining dates
    // their turn.
    try {
      VELAPI_EventInstance instance;
      db->EvInstGetById(link.xInstanceId, nullptr, &instance, nullptr);
      uint32_t start = 0;
      uint32_t code =
          KDR_ABNextOccurrenceStart(KDR_ABPagePersonal::DateOf(record, which), start);
      if (code != 0) KDR_Except::ServiceException(kModule, 10, code);
      // An event already at the computed start is left alone, with no write and no question about
      // mail.
      if (start == instance.start) continue;
      db->EvInstSimpleTimeChg(link.xInstanceId, start, instance.duration);
      db->GetSharedData()->RefreshInstance(link.xInstanceId, 1);
      KDR_ABMailHooks& hooks = KDR_ABMailHooks::Get();
      // Mail needs more than one attendee and a hook that is set and agrees; an unset
      // askToSendMail means no mail.
      if (instance.attendees > 1 && hooks.askToSendMail &&
          hooks.askToSendMail(kEntryDailyNote, kChangeRescheduled)) {
        KDR_String subject;
        uint32_t recipients = hooks.getChangeSubject
                                  ? hooks.getChangeSubject(kChangeRescheduled, kEntryDailyNote,
                                                           1, subject)
                                  : 0;
        SendMail(link.xInstanceId, subject, recipients);
      }
    } catch (int kind) {
      if (kind == KDR_EXCEPT_SERVICE &&
          (KDR_Except::s_code == kNoSuchEntry || KDR_Except::s_code == LS_NO_INSTANCE)) {
        // The note was deleted: the entry keeps the date without the link.
        xEvInstAttIdSetNull(&link);
        // Marking the cleared link puts it among the changed fields that SaveEntry passes to the
        // update.
        MarkChanged(KDR_ABPagePersonal::LinkKey(which));
      } else {
        KDR_ABReportFailure(kModule, 10, kind);
      }
    }
  }
}

void KDR_AddrBookEntryBook::WriteStreams(bool created) {
  KDR_Database* db = KDR_Database::GetDatabase();
  auto* notes = static_cast<KDR_ABPageNotes*>(m_pages[KDR_AB_PAGE_NOTES]);
  auto* personal = static_cast<KDR_ABPagePersonal*>(m_pages[KDR_AB_PAGE_PERSONAL]);
  // Non-empty text replaces the stream. Empty text removes it and zeroes its reference, except on
  // a created entry, which has no stream to remove. Exceptions are caught for each stream, so a
  // failed general note does not keep the personal note from being tried.
  auto write = [&](uint32_t kind, const KDR_String& text, uint32_t& reference) {
    try {
      if (!text.IsEmpty()) {
        db->ABEntryStreamReplace(kind, m_record, text);
      } else if (!created) {
        db->ABEntryStreamRemove(kind, m_record.xABEntryId);
        reference = 0;
      }
    } catch (int kind) {
      KDR_ABReportFailure(kModule, 10, kind);
    }
  };
  if (notes != nullptr && (created || notes->IsNotesChanged()))
    write(AB_STREAM_GENERAL, notes->GetNotes(), m_record.general_notes);
  if (personal != nullptr && (created || personal->IsNoteChanged())) {
    KDR_String note = personal->GetNote();
    write(AB_STREAM_NOTE, note, m_record.personal.note);
  }
}

bool KDR_AddrBookEntryBook::SaveEntry() {
  char last[sizeof m_record.last_name];
  char first[sizeof m_record.first_name];
  // The old names are copied before NamesToRecord overwrites them, since the comparison below
  // needs both versions. View mode still transfers the names but returns before anything is marked
  // or written.
  std::memcpy(last, m_record.last_name, sizeof last);
  std::memcpy(first, m_record.first_name, sizeof first);
  NamesToRecord();
  if (m_mode == KDR_AB_MODE_VIEW) return true;
  if (!SameName(last, m_record.last_name)) MarkChanged("LASTNAME");
  if (!SameName(first, m_record.first_name)) MarkChanged("FIRSTNAME");
  KDR_Database* db = KDR_Database::GetDatabase();
  bool created = m_mode == KDR_AB_MODE_NEW;
  // This runs before the write because it can clear links in m_record and add their keys to
  // m_changed.
  MoveDateEntries(m_record);
  try {
    if (created) {
      VELAPI_xFHId id{};
      db->ABEntryCreate(0, m_record, id, m_changed);
    } else {
      db->ABEntryUpdate(0, m_record, m_changed);
    }
  } catch (int kind) {
    KDR_ABReportFailure(kModule, 10, kind);
    return false;
  }
  WriteStreams(created);
  KDR_SharedData* cache = db->GetSharedData();
  // The cache is refreshed only after the record and stream writes, and listeners are notified
  // last, so they look at the refreshed entry.
  cache->RefreshABEntry(m_record.xABEntryId, created ? 0 : 1);
  cache->NotifyChanges(nullptr, false);
  return true;
}
