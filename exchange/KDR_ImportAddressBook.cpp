/*
 * Turns the records of a delimited file into entries of one address book. Read settles how many
 * entries may be made, then gives control to a progress dialog, whose step callback calls
 * ImportNextRecord; that fetches a record through the subclass and hands it to StoreRecord. The
 * split columns in m_fields and m_fieldCount are replaced by the next read, so a record must be
 * stored before another is fetched. Open makes the reader and holds back refreshing, and Close
 * undoes both.
 */
#include "exchange/KDR_ImportAddressBook.h"

#include <algorithm>

#include "data/KDR_ABEntry.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_ProgressDlog.h"

KDR_ImportAddressBookBase::KDR_ImportAddressBookBase(KDR_Database* database,
                                                     const KDR_TransferABSettings* settings)
    : KDR_ImportBase(database), m_settings(settings) {}

KDR_ProgressDlog* KDR_ImportAddressBookBase::CreateProgress() {
  return KDR_ProgressDlog::CreateProgressDialog();
}

void KDR_ImportAddressBookBase::NotifyViews() {
  KDR_SharedData* shared = m_database != nullptr ? m_database->GetSharedData() : nullptr;
  if (shared != nullptr) shared->NotifyChanges(nullptr, false);
}

bool KDR_ImportAddressBookBase::Read() {
  if (m_settings == nullptr || m_database == nullptr) return false;
  try {
    // A limit set by the caller stands; otherwise the room of the book is asked for and kept in
    // m_entryLimit, where a later Read finds it.
    if (m_entryLimit == kLimitUnknown) {
      VELAPI_AddressBook book = {};
      m_database->AddressBookGetById(0, m_settings->book, book);
      uint32_t left = 0, maximum = 0;
      KDR_String kind;
      m_database->ABEntriesLeft(book, left, maximum, kind);
      m_entryLimit = left;
    }
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    return false;
  }
  // With no room the run ends before a dialog appears, and the false makes Import skip its later
  // steps.
  if (m_entryLimit == 0) return false;

  m_entriesAdded = 0;
  m_refused = 0;
  m_emptySkipped = 0;
  m_readAny = false;
  m_stopped = false;
  bool finished = true;
  try {
    KDR_ProgressDlog* progress = CreateProgress();
    if (progress != nullptr) {
      // The callback is a static function, so the importer travels as an integer and is cast back
      // in ImportWorkProc.
      progress->SetStepCallback(&ImportWorkProc, reinterpret_cast<uintptr_t>(this));
      progress->SetTitle(uint16_t{22746});
      progress->SetCaption(KDR_String());
      progress->SetQuestion(uint16_t{22748});
      progress->SetTotal(m_entryLimit);
      progress->SetPosition(0);
      progress->SetButtonLabel(uint16_t{22784});
      finished = progress->Run();  // deletes the dialog
    }
  } catch (int kind) {
    // The dialog is gone; the entries made stay.
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
  }
  // An exception leaves finished true, so m_stopped tells only of a run that the dialog itself
  // reported as unfinished.
  m_stopped = !finished;
  NotifyViews();
  uint32_t total = 0;
  try {
    total = CountAllRecords();
  } catch (int) {
  }
  // A record too long to be read came as an empty one: it was not added.
  const uint32_t unreadable = std::min(GetUnreadableCount(), m_emptySkipped);
  // For 10 records with 6 stored, 1 refused and 3 empty, 1 of them unreadable, taken is 6 + 3 - 1
  // = 8 and notAdded is 2. If counting threw, total is 0 and the refused records are told instead.
  uint32_t taken = m_entriesAdded + m_emptySkipped - unreadable;
  // A clean run ends without a word; records left out are told.
  const uint32_t notAdded = total > taken ? total - taken : m_refused;
  if (notAdded > 0) ShowSummary(m_entriesAdded, notAdded);
  return true;
}

int KDR_ImportAddressBookBase::ImportWorkProc(KDR_ProgressDlog* progress, uintptr_t importer) {
  auto* self = reinterpret_cast<KDR_ImportAddressBookBase*>(importer);
  for (uint32_t i = 0; i < kBatch; ++i) {
    if (!self->ImportNextRecord(progress)) return 2;
  }
  return 0;
}

bool KDR_ImportAddressBookBase::ImportNextRecord(KDR_ProgressDlog* progress) {
  // Only stored entries count against the limit; refused and blank records use up no room.
  if (m_entriesAdded >= m_entryLimit) return false;
  for (;;) {
    bool read = m_readAny ? ReadNextRecord() : ReadFirstRecord();
    m_readAny = true;
    if (!read) return false;
    if (GetRecordFieldCount() != 0) break;
    ++m_emptySkipped;  // a blank record is no entry, and not the end
  }
  bool stored = false;
  // An int exception counts as a refusal, so one bad record does not end the run.
  try {
    stored = StoreRecord();
  } catch (int) {
    stored = false;
  }
  if (!stored) {
    ++m_refused;
    return true;
  }
  ++m_entriesAdded;
  if (m_entriesAdded % 10 == 0 && progress != nullptr) {
    progress->SetPosition(m_entriesAdded);
    KDR_String caption;
    caption.FormatMessage(22818, m_entriesAdded);
    progress->SetCaption(caption);
  }
  // Refused records have returned above, so the views are not notified again while the count rests
  // at a multiple of 100.
  if (m_entriesAdded % 100 == 0) NotifyViews();
  return true;
}

KDR_ImportAB::KDR_ImportAB(KDR_Database* database, const char* fileName, char separator,
                           const KDR_TransferABSettings* settings)
    : KDR_ImportAddressBookBase(database, settings), m_fileName(fileName),
      m_separator(separator) {}

// Gives up the refresh hold even when an exception kept Import from reaching its own Close.
KDR_ImportAB::~KDR_ImportAB() { Close(); }

bool KDR_ImportAB::Open() {
  // m_holding pairs each HoldRefresh(0) with one HoldRefresh(1), however often Open or Close is
  // called.
  if (m_database != nullptr && !m_holding) {
    m_database->HoldRefresh(0);
    m_holding = true;
  }
  m_reader = std::make_unique<KDR_InputRecordFStream>(m_fileName, m_separator);
  return true;
}

void KDR_ImportAB::Close() {
  FreeFields();
  m_reader.reset();
  if (m_holding) {
    m_holding = false;
    m_database->HoldRefresh(1);
  }
}

uint32_t KDR_ImportAB::CountRecords(const char* fileName, char separator) {
  KDR_InputRecordFStream reader(fileName, separator);
  return reader.CountRecords();
}

uint32_t KDR_ImportAB::GetUnreadableCount() const {
  return m_reader != nullptr ? m_reader->GetSkippedCount() : 0;
}

uint32_t KDR_ImportAB::CountAllRecords() {
  return m_reader != nullptr ? m_reader->CountRecords() : 0;
}

void KDR_ImportAB::FreeFields() {
  m_fields.clear();
  m_fieldCount = 0;
}

bool KDR_ImportAB::Take(bool read, const KDR_String& record) {
  if (!read) return false;
  KDR_String copy(record);
  m_fieldCount = m_reader->SplitFields(copy, m_fields);
  return true;
}

bool KDR_ImportAB::ReadFirstRecord() {
  FreeFields();
  if (m_reader == nullptr) return false;
  KDR_String record;
  return Take(m_reader->ReadFirst(record), record);
}

bool KDR_ImportAB::ReadNextRecord() {
  FreeFields();
  if (m_reader == nullptr) return false;
  KDR_String record;
  return Take(m_reader->ReadNext(record), record);
}

void KDR_ImportAB::MapFields(const KDR_FieldTable& fields, uint32_t fieldCount,
                             const KDR_TransferABSettings& settings, const char* texts[]) {
  std::fill(texts, texts + KDR_ABFIELD_COUNT, nullptr);
  uint32_t n = std::min<uint32_t>(fieldCount, settings.fieldCount);
  n = std::min<uint32_t>(n, static_cast<uint32_t>(fields.size()));
  for (uint32_t i = 0; i < n; ++i) {
    // Column i goes to the field settings.fields[i]. FindField numbers rows from 1 and gives 0 for
    // an unknown id, hence row - 1 as the index. With 5 columns and 3 settings only the first 3
    // are looked at. The pointers stored lead into the fields' own buffers and last only as long
    // as those.
    uint32_t id = settings.fields != nullptr ? settings.fields[i] : 0;
    uint32_t row = id != 0 ? KDR_ABEntry::FindField(id) : 0;
    if (row != 0 && fields[i] != nullptr) texts[row - 1] = fields[i]->GetBuffer();
  }
}

bool KDR_ImportAB::StoreRecord() {
  const char* texts[KDR_ABFIELD_COUNT];
  MapFields(m_fields, m_fieldCount, *m_settings, texts);
  try {
    // Constructing the object is what makes the entry; the object itself is not needed afterwards.
    KDR_ABEntry entry(m_settings->book, 0, m_database, texts);
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    return false;
  }
  return true;
}
