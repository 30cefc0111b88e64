/*
 * Pairs the columns of a delimited text file with address-book fields and picks the book that
 * takes the records. SetTransferType opens the file and makes a row for each column. The mapping
 * stands in m_ids by row number and again as each row's value, and m_settings points at that
 * array. A change of book relabels fields and works out m_entryLimit anew, which IsComplete tests
 * together with the mapping. Stepping through the records changes only the sample text, not the
 * mapping.
 */
#include "exchange/KDR_ImportABPage.h"

#include <algorithm>

#include "data/KDR_ABEntry.h"
#include "exchange/KDR_TransferDialog.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

const char KDR_ImportABPage::kSection[] = "IMPORTABOPTIONS";

namespace {
// The first line holds 32 ids, every further line 31.
const KDR_ABFields::OptionKeys kKeys = {KDR_ImportABPage::kSection, "ImportABId",
                                        "ImportABNodeId", "ImportABFieldsNumLines",
                                        "ImportABFields", 31};
}  // namespace

KDR_ImportABPage::KDR_ImportABPage(KDR_Database* database) : KDR_ImportPageBase(database) {
  // The settings share the array, so a change to m_ids shows in them at once; only fieldCount has
  // to be kept up separately.
  m_settings.fields = m_ids;
  LoadOptions();
}

KDR_ImportABPage::~KDR_ImportABPage() = default;

void KDR_ImportABPage::LoadOptions() {
  KDR_Database* db = GetDatabase();
  // Once loaded, a further call cannot overwrite the user's changes. Without a profile m_loaded
  // stays false, so a later call can still load.
  if (m_loaded || db == nullptr || db->GetProfile() == nullptr) return;
  std::vector<uint32_t> ids;
  bool saved = KDR_ABFields::LoadOptions(db, kKeys, m_settings.book, ids);
  m_settings.owner = db->GetItemId();
  // Cleared first so that a short saved list leaves no old ids behind it: after 10 saved ids,
  // m_ids[10] and those after it are 0.
  std::fill(std::begin(m_ids), std::end(m_ids), 0u);
  if (!saved) {
    // The field table's order: 81 positions, the last ten unmapped.
    for (uint32_t row = 1; row <= KDR_ABFields::kMaxPositions; ++row)
      m_ids[row - 1] = KDR_ABEntry::GetFieldIdAt(row);
    m_settings.fieldCount = KDR_ABFields::kMaxPositions;
  } else {
    std::copy(ids.begin(), ids.end(), m_ids);
    m_settings.fieldCount = static_cast<uint16_t>(ids.size());
  }
  m_loaded = true;
}

void KDR_ImportABPage::SaveOptions() {
  KDR_Database* db = GetDatabase();
  if (db == nullptr || db->GetProfile() == nullptr) return;
  KDR_ABFields::SaveOptions(db, kKeys, m_settings.book, m_ids, m_settings.fieldCount);
}

// ShowInputFields has to come before ShowRecord, which fills only rows that exist. A file without
// records returns before rows are made or the books are listed.
void KDR_ImportABPage::SetTransferType(const KDR_TransferType& type) {
  m_type = type;
  // Any kind other than the tab address book is split at commas.
  const char separator = type.kind == kKindTabAddressBook ? '\t' : ',';
  FreeInputFields();
  m_reader = std::make_unique<KDR_InputRecordFStream>(m_type.fileName.GetBuffer(), separator);
  if (m_reader->CountRecords() == 0) return;
  KDR_String record;
  if (m_reader->ReadFirst(record)) m_fieldCount = m_reader->SplitFields(record, m_fields);
  ShowInputFields();
  ShowRecord();
  FillAddressBooks();
  UpdateControls();
}

uint32_t KDR_ImportABPage::CountRecords() {
  return m_reader != nullptr ? m_reader->CountRecords() : 0;
}

void KDR_ImportABPage::FillAddressBooks() {
  KDR_ABChooser* chooser = GetAddressBookMenu();
  // When FillAddressBooks answers false the choice is made insensitive; CreateAddressBook turns it
  // on again once a book has been added.
  if (chooser == nullptr || GetDatabase() == nullptr) return;
  if (!KDR_ABFields::FillAddressBooks(GetDatabase(), *chooser, m_settings.book))
    DisableAddressBookChoice();
}

// Puts the chooser's book into m_settings.book. OnPageShown and OnNewAddressBook refresh the page
// only when this is true, OnChooserChanged in any case.
bool KDR_ImportABPage::TakeChosenBook() {
  return KDR_ABFields::ChosenBook(GetAddressBookMenu(), m_settings.book);
}

void KDR_ImportABPage::SelectAddressBook(const VELAPI_xAddressBookId& book) {
  KDR_ABChooser* chooser = GetAddressBookMenu();
  if (chooser != nullptr) chooser->SelectValue(book);
}

uint16_t KDR_ImportABPage::CollectFields() {
  KDR_FieldRows* rows = GetFieldList();
  uint16_t n = rows != nullptr ? rows->GetRowCount() : 0;
  // Keeps the writes inside m_ids: with 81 positions, a list of 100 rows gives 81 ids.
  n = static_cast<uint16_t>(std::min<uint32_t>(n, KDR_ABFields::kMaxPositions));
  for (uint16_t i = 0; i < n; ++i) m_ids[i] = rows->GetRowValue(i);
  return n;
}

bool KDR_ImportABPage::ReadControls() {
  // Without a file there are no rows: the mapping read stays.
  KDR_FieldRows* rows = GetFieldList();
  if (rows != nullptr && rows->GetRowCount() != 0) m_settings.fieldCount = CollectFields();
  return true;
}

bool KDR_ImportABPage::WriteControls() {
  UpdateControls();
  return true;
}

// The rows are read first, so the caller gets the mapping as shown. The pointer is to the page's
// own settings and lasts only as long as the page.
KDR_TransferABSettings* KDR_ImportABPage::GetSettings() {
  ReadControls();
  return &m_settings;
}

void KDR_ImportABPage::FreeInputFields() {
  m_fields.clear();
  m_fieldCount = 0;
}

void KDR_ImportABPage::ShowInputFields() {
  KDR_FieldRows* rows = GetFieldList();
  if (rows == nullptr) return;
  rows->Freeze();
  uint16_t n = static_cast<uint16_t>(std::min<uint32_t>(m_fieldCount, KDR_ABFields::kMaxPositions));
  // New rows go after those already in the list, so the position in the mapping is first + i, not
  // i.
  uint16_t first = rows->GetRowCount();
  for (uint16_t i = 0; i < n; ++i) {
    const KDR_String texts[2] = {m_fields[i] != nullptr ? *m_fields[i] : KDR_String(), KDR_String()};
    rows->InsertRow(rows->GetRowCount(), 0, texts, 2);
  }
  // A mapping saved for fewer positions leaves the others unmapped.
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t row = static_cast<uint16_t>(first + i);
    // With 5 ids saved and 8 columns in an empty list, rows 0 to 4 are mapped and rows 5 to 7 are
    // set to 0.
    uint32_t id = row < m_settings.fieldCount ? m_ids[row] : 0;
    if (id != 0) MapRow(row, id);
    else m_ids[row] = 0;
  }
  // The count now follows the rows, so a mapping saved for more columns than the file has is cut
  // to the file's width.
  m_settings.fieldCount = rows->GetRowCount();
  rows->Thaw();
  UpdateControls();
}

// Only the sample column is rewritten. A record of 3 fields in a list of 5 rows leaves the last
// two blank, and fields beyond the last row are not shown.
void KDR_ImportABPage::ShowRecord() {
  KDR_FieldRows* rows = GetFieldList();
  if (rows == nullptr || m_reader == nullptr) return;
  rows->Freeze();
  for (uint16_t i = 0; i < rows->GetRowCount(); ++i) {
    const bool has = i < m_fields.size() && m_fields[i] != nullptr;
    rows->SetRowText(i, 0, has ? *m_fields[i] : KDR_String());
  }
  KDR_String text;
  text.FormatMessage(22740, m_reader->GetCurrentRecordNumber(), m_reader->GetCurrRecordCount());
  SetRecordText(text);
  rows->Thaw();
}

void KDR_ImportABPage::ShowPreviousRecord() { ShowRecordBeside(false); }

void KDR_ImportABPage::ShowNextRecord() { ShowRecordBeside(true); }

void KDR_ImportABPage::ShowRecordBeside(bool next) {
  // The fields go before it is known whether there is another record; at either end of the file
  // the current record is therefore split again below.
  FreeInputFields();
  if (m_reader != nullptr) {
    KDR_String record;
    if (next ? m_reader->ReadNext(record) : m_reader->ReadPrevious(record)) {
      m_fieldCount = m_reader->SplitFields(record, m_fields);
      ShowRecord();
    } else if (m_reader->ReadRecord(m_reader->GetCurrentRecordNumber(), record)) {
      // The record shown stays with its fields.
      m_fieldCount = m_reader->SplitFields(record, m_fields);
    }
  }
  UpdateControls();
}

void KDR_ImportABPage::MapRow(uint16_t row, uint32_t fieldId) {
  KDR_FieldRows* rows = GetFieldList();
  // A row outside the list or outside m_ids is ignored, which also keeps the array accesses below
  // in range.
  if (rows == nullptr || row >= rows->GetRowCount() || row >= KDR_ABFields::kMaxPositions) return;
  rows->Freeze();
  // The field this row gives up can be chosen again, and the new one is disabled at the end, so
  // the menu follows the mapping.
  if (m_ids[row] != 0 && m_ids[row] != fieldId) EnableFieldMenuItem(m_ids[row]);
  m_ids[row] = fieldId;
  KDR_String label = KDR_ABFields::Label(GetDatabase(), m_settings.book, fieldId);
  rows->SetRowText(row, 1, label);
  rows->SetRowValue(row, fieldId);
  std::vector<uint16_t> selected = rows->GetSelectedRows();
  // The selection moves down one row, so neighbouring columns can be mapped by one menu choice
  // after another; on the last row it stays.
  if (row + 1 < rows->GetRowCount() &&
      std::find(selected.begin(), selected.end(), row) != selected.end()) {
    rows->SetRowSelected(row, false);
    rows->SetRowSelected(static_cast<uint16_t>(row + 1), true);
  }
  rows->Thaw();
  DisableFieldMenuItem(fieldId);
}

void KDR_ImportABPage::OnMapToMenuItem(uint32_t fieldId) {
  KDR_FieldRows* rows = GetFieldList();
  if (rows == nullptr) return;
  std::vector<uint16_t> selected = rows->GetSelectedRows();
  if (selected.empty()) return;
  // A field stands at one position at a time.
  for (uint16_t i = 0; i < rows->GetRowCount(); ++i) {
    if (i != selected.front() && rows->GetRowValue(i) == fieldId) {
      // A field held by another row leaves both rows unchanged; that row must be reset or mapped
      // to another field first.
      UpdateControls();
      return;
    }
  }
  MapRow(selected.front(), fieldId);
  UpdateControls();
}

// Clears both copies of the mapping. If the row value stayed, CollectFields would bring the old id
// back into m_ids.
void KDR_ImportABPage::ResetSelectedRows() {
  KDR_FieldRows* rows = GetFieldList();
  if (rows == nullptr) return;
  rows->Freeze();
  for (uint16_t row : rows->GetSelectedRows()) {
    if (row < KDR_ABFields::kMaxPositions && m_ids[row] != 0) {
      EnableFieldMenuItem(m_ids[row]);
      m_ids[row] = 0;
    }
    rows->SetRowText(row, 1, KDR_String());
    rows->SetRowValue(row, 0);
  }
  rows->Thaw();
  UpdateControls();
}

void KDR_ImportABPage::UpdateControls() {
  KDR_FieldRows* rows = GetFieldList();
  size_t selected = rows != nullptr ? rows->GetSelectedRows().size() : 0;
  // Reset takes any number of rows, but Map To needs exactly one, because a field belongs to a
  // single position.
  if (selected == 0) {
    DisableReset();
    DisableMapTo();
  } else if (selected == 1) {
    EnableReset();
    EnableMapTo();
  } else {
    EnableReset();
    DisableMapTo();
  }
  if (m_reader == nullptr || m_reader->GetCurrRecordCount() == 0) {
    DisablePrevious();
    DisableNext();
  } else {
    if (m_reader->IsFirstRecord()) DisablePrevious(); else EnablePrevious();
    if (m_reader->IsLastRecord()) DisableNext(); else EnableNext();
  }
  // Comes last, so the dialog tests the page after its own controls are settled.
  UpdateBook();
}

// False means the room is unknown, whatever the reason; the callers then leave left and maximum
// unused.
bool KDR_ImportABPage::GetRoom(uint32_t& left, uint32_t& maximum, KDR_String& kind) {
  KDR_Database* db = GetDatabase();
  try {
    VELAPI_AddressBook book = {};
    db->AddressBookGetById(0, m_settings.book, book);
    db->ABEntriesLeft(book, left, maximum, kind);
  } catch (int) {
    return false;
  }
  return true;
}

void KDR_ImportABPage::UpdateLimitWarning() {
  uint32_t left = 0, maximum = 0;
  KDR_String kind;
  if (!GetRoom(left, maximum, kind)) {
    // A limit of 0 makes IsComplete false, so an unreadable book keeps the page incomplete.
    m_entryLimit = 0;
    ClearLimitWarning();
    UpdateControls();
    return;
  }
  // With 500 records and room for 120, the limit is 120 and the warning names 120. With no room
  // the limit is 0, the other message appears and the page is incomplete.
  m_entryLimit = left;
  uint32_t records = CountRecords();
  if (left < records) {
    KDR_String text;
    if (left == 0) text.FormatMessage(22742, kind.GetBuffer(), maximum);
    else text.FormatMessage(22743, left);
    SetLimitWarning(text);
  } else {
    ClearLimitWarning();
  }
  UpdateControls();
}

// Sets the limit to the smaller of the records and the room: 80 records with room for 120 give 80
// without a question, 500 records give 120 and the user decides.
bool KDR_ImportABPage::ConfirmEntryLimit() {
  uint32_t records = CountRecords();
  uint32_t left = 0, maximum = 0;
  KDR_String kind;
  if (!GetRoom(left, maximum, kind)) {
    m_entryLimit = 0;
    return true;  // the book's own check reports it
  }
  if (left >= records) {
    m_entryLimit = records;
    return true;
  }
  // Stored before the question, so it stands even when the user declines.
  m_entryLimit = left;
  KDR_String text;
  text.FormatMessage(22741, records, maximum, kind.GetBuffer(), left);
  return AskQuestion(text);
}

// Needs a limit other than 0, at least one mapped position and a book that can be read. The
// database is asked last, only when the two local tests pass.
bool KDR_ImportABPage::IsComplete() {
  if (m_entryLimit == 0) return false;
  bool mapped = false;
  for (uint16_t i = 0; i < m_settings.fieldCount && i < KDR_ABFields::kMaxPositions; ++i)
    mapped = mapped || m_ids[i] != 0;
  if (!mapped) return false;
  try {
    // The record itself is not used; what counts is whether the lookup throws.
    VELAPI_AddressBook book = {};
    GetDatabase()->AddressBookGetById(0, m_settings.book, book);
  } catch (int) {
    return false;
  }
  return true;
}

void KDR_ImportABPage::CreateAddressBook() {
  KDR_ABChooser* chooser = GetAddressBookMenu();
  if (chooser == nullptr) return;
  // The count before the insertion is the index of the new entry: with 3 books listed, the new one
  // is inserted and selected at 3.
  uint16_t n = chooser->GetItemCount();
  VELAPI_xAddressBookId id = {};
  if (!RunAddressBookDialog(id)) return;
  try {
    VELAPI_AddressBook book = {};
    // The dialog answers only an id, so the name for the menu is read from the database. If that
    // fails, the chooser keeps its entries and its selection.
    GetDatabase()->AddressBookGetById(0, id, book);
    chooser->Insert(n, KDR_String(book.name), id);
    chooser->SelectIndex(n);
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    return;
  }
  EnableAddressBookChoice();
  UpdateControls();
}

void KDR_ImportABPage::OnNewAddressBook() {
  CreateAddressBook();
  // Runs after a cancelled dialog too, when the chooser still stands on the earlier book.
  if (TakeChosenBook()) OnAddressBookChanged();
}

void KDR_ImportABPage::RelabelUserFields(const VELAPI_xAddressBookId& id) {
  // The labels in column 1 of the list and those in the field menu are renewed in one pass, so the
  // two agree.
  KDR_ABFields::RelabelUserFields(
      GetDatabase(), id, GetFieldList(), 1,
      [this](uint32_t fieldId, const KDR_String& label) { SetFieldMenuLabel(fieldId, label); });
}

// Works from m_settings.book, so TakeChosenBook has to run first; otherwise the labels and the
// limit would be those of the previous book.
void KDR_ImportABPage::OnAddressBookChanged() {
  RelabelUserFields(m_settings.book);
  UpdateLimitWarning();
}

void KDR_ImportABPage::OnPageShown() {
  if (TakeChosenBook()) OnAddressBookChanged();
  // Runs whether or not a book was taken, so the buttons are right each time the page appears.
  WriteControls();
}

void KDR_ImportABPage::OnChooserChanged() {
  TakeChosenBook();
  OnAddressBookChanged();
  UpdateControls();
}
