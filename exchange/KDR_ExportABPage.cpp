/*
 * Keeps the ordered field list and the book of an address-book export, moving them between the
 * profile, the list and chooser on the page, and the settings record. Init loads the saved choice
 * and fills the chooser; SetModified then lists the fields, and from there the rows are the
 * working copy. ReadControls copies the rows and the chosen book back into the record, so the
 * fields must be listed first, or an empty list replaces the loaded ids. The add-menu, move and
 * delete operations finish in UpdateButtons, which also has the book check completeness again.
 */
#include "exchange/KDR_ExportABPage.h"

#include <algorithm>

#include "data/KDR_ABEntry.h"
#include "foundation/KDR_AppServices.h"

const char KDR_ExportABPage::kSection[] = "EXPORTABOPTIONS";

namespace {
// The first line holds 31 ids, every further line 30.
const KDR_ABFields::OptionKeys kKeys = {KDR_ExportABPage::kSection, "ExportABId",
                                        "ExportABNodeId", "ExportABFieldsNumLines",
                                        "ExportABFields", 30};
}  // namespace

KDR_ExportABPage::KDR_ExportABPage(KDR_Database* database) : KDR_EPageBase(database) {
  // The record points at the page's own array, so a write to m_ids shows in the record at once and
  // only fieldCount has to follow.
  m_settings.fields = m_ids;
}

KDR_ExportABPage::~KDR_ExportABPage() = default;

void KDR_ExportABPage::Init() {
  KDR_Database* db = GetDatabase();
  if (db != nullptr) m_settings.owner = db->GetItemId();
  m_settings.fieldCount = 0;
  m_type = KDR_TransferType();
  m_loaded = false;
  m_rowCount = 0;
  // The options come first because FillAddressBooks selects the book that LoadOptions put into the
  // settings.
  LoadOptions();
  FillAddressBooks();
}

void KDR_ExportABPage::LoadOptions() {
  KDR_Database* db = GetDatabase();
  // Once loaded, the ids are left alone until Init clears the flag. Without a profile the flag
  // stays off, so a later call can still load.
  if (m_loaded || db == nullptr || db->GetProfile() == nullptr) return;
  std::vector<uint32_t> read, ids;
  if (KDR_ABFields::LoadOptions(db, kKeys, m_settings.book, read)) {
    // A zero or a field already listed is skipped.
    for (uint32_t id : read)
      if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  } else {
    ids = KDR_ABFields::Catalog();
  }
  // At most 81 saved ids or the 71 of the catalogue arrive here, so the copy fits m_ids. Saved ids
  // 5, 0, 7, 5 become 5, 7 with a count of 2 and zeros behind them.
  std::fill(std::begin(m_ids), std::end(m_ids), 0u);
  std::copy(ids.begin(), ids.end(), m_ids);
  m_settings.fieldCount = static_cast<uint16_t>(ids.size());
  m_loaded = true;
}

void KDR_ExportABPage::SaveOptions() {
  KDR_Database* db = GetDatabase();
  if (db == nullptr || db->GetProfile() == nullptr) return;
  KDR_ABFields::SaveOptions(db, kKeys, m_settings.book, m_ids, m_settings.fieldCount);
}

bool KDR_ExportABPage::IsComplete() {
  KDR_FieldRows* rows = GetFieldList();
  if (rows == nullptr || rows->GetRowCount() == 0) return false;
  // A lookup that throws an int makes the page incomplete; exceptions of other types pass through
  // to the caller.
  try {
    VELAPI_AddressBook book = {};
    GetDatabase()->AddressBookGetById(0, m_settings.book, book);
  } catch (int) {
    return false;
  }
  return true;
}

void KDR_ExportABPage::SelectAddressBook(const VELAPI_xAddressBookId& book) {
  KDR_ABChooser* chooser = GetAddressBookMenu();
  if (chooser != nullptr && chooser->SelectValue(book)) m_settings.book = book;
}

void KDR_ExportABPage::FillAddressBooks() {
  KDR_ABChooser* chooser = GetAddressBookMenu();
  if (chooser == nullptr || GetDatabase() == nullptr) return;
  KDR_ABFields::FillAddressBooks(GetDatabase(), *chooser, m_settings.book);
}

bool KDR_ExportABPage::TakeChosenBook() {
  return KDR_ABFields::ChosenBook(GetAddressBookMenu(), m_settings.book);
}

uint16_t KDR_ExportABPage::CollectFields() {
  KDR_FieldRows* rows = GetFieldList();
  uint16_t n = rows != nullptr ? rows->GetRowCount() : 0;
  // Rows past the 81st are left out because m_ids has no room for them. Without a list the count
  // becomes 0, and ids beyond the count keep their old values.
  n = static_cast<uint16_t>(std::min<uint32_t>(n, KDR_ABFields::kMaxPositions));
  for (uint16_t i = 0; i < n; ++i) m_ids[i] = rows->GetRowValue(i);
  m_settings.fieldCount = n;
  return n;
}

bool KDR_ExportABPage::ReadControls() {
  CollectFields();
  TakeChosenBook();
  return true;
}

bool KDR_ExportABPage::WriteControls() {
  UpdateButtons();
  return true;
}

void KDR_ExportABPage::GetSettings(KDR_TransferABSettings& out) {
  ReadControls();
  // The copied record still points at m_ids, so it must not outlive the page, and a later
  // CollectFields changes the ids it shows.
  out = m_settings;
}

KDR_TransferABSettings* KDR_ExportABPage::GetSettings() {
  ReadControls();
  return &m_settings;
}

void KDR_ExportABPage::AddField(uint32_t fieldId) {
  KDR_FieldRows* rows = GetFieldList();
  if (fieldId == 0 || rows == nullptr) return;
  KDR_String label = KDR_ABFields::Label(GetDatabase(), m_settings.book, fieldId);
  uint16_t count = rows->GetRowCount();
  for (uint16_t i = 0; i < count; ++i)
    if (rows->GetRowValue(i) == fieldId) return;
  if (count >= KDR_ABFields::kMaxPositions) return;
  std::vector<uint16_t> selected = rows->GetSelectedRows();
  if (!selected.empty()) {
    for (uint16_t row : selected) rows->SetRowSelected(row, false);
    // With rows 1 and 3 selected, the field goes in at 3 and the old row 3, now 4, stays as the
    // only selection. The next field then lands at 4, below the one just added, so a series of
    // additions keeps its order.
    uint16_t at = selected.back();
    rows->InsertRow(at, fieldId, &label, 1);
    rows->SetRowSelected(static_cast<uint16_t>(at + 1), true);
  } else {
    rows->InsertRow(count, fieldId, &label, 1);
  }
  ++m_rowCount;
  EnableFieldMenuItem(fieldId, false);
}

void KDR_ExportABPage::AddAllFields() {
  KDR_FieldRows* rows = GetFieldList();
  if (rows == nullptr) return;
  rows->Freeze();
  for (uint32_t id : KDR_ABFields::Catalog()) AddField(id);
  rows->Thaw();
  UpdateButtons();
}

void KDR_ExportABPage::DeleteSelectedFields() {
  KDR_FieldRows* rows = GetFieldList();
  if (rows == nullptr) return;
  rows->Freeze();
  // Each deletion shifts the rows below it, so the selection is asked for anew instead of walking
  // a list of outdated row numbers.
  for (std::vector<uint16_t> selected = rows->GetSelectedRows(); !selected.empty();
       selected = rows->GetSelectedRows()) {
    uint16_t row = selected.front();
    uint32_t id = rows->GetRowValue(row);
    rows->DeleteRow(row);
    EnableFieldMenuItem(id, true);
    if (m_rowCount > 0) --m_rowCount;
  }
  rows->Thaw();
  UpdateButtons();
}

void KDR_ExportABPage::MoveUp() {
  KDR_FieldRows* rows = GetFieldList();
  if (rows == nullptr) return;
  std::vector<uint16_t> selected = rows->GetSelectedRows();
  if (selected.empty() || selected.front() == 0) return;
  rows->Freeze();
  // Ascending order lets a block move as one: with 2 and 3 selected, row 2 goes to 1 and then 3 to
  // 2, while the old row 1 ends at 3. The other way round, clearing row 2 would undo the selection
  // just set there.
  for (uint16_t row : selected) {
    rows->SwapRows(static_cast<uint16_t>(row - 1), row);
    rows->SetRowSelected(row, false);
    rows->SetRowSelected(static_cast<uint16_t>(row - 1), true);
  }
  rows->Thaw();
  UpdateButtons();
}

void KDR_ExportABPage::MoveDown() {
  KDR_FieldRows* rows = GetFieldList();
  if (rows == nullptr) return;
  std::vector<uint16_t> selected = rows->GetSelectedRows();
  if (selected.empty() || selected.back() + 1 >= rows->GetRowCount()) return;
  rows->Freeze();
  // Walks from the bottom for the same reason: with 2 and 3 selected, 3 must leave its place
  // before 2 moves into it.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    rows->SwapRows(*it, static_cast<uint16_t>(*it + 1));
    rows->SetRowSelected(*it, false);
    rows->SetRowSelected(static_cast<uint16_t>(*it + 1), true);
  }
  rows->Thaw();
  UpdateButtons();
}

void KDR_ExportABPage::UpdateButtons() {
  KDR_FieldRows* rows = GetFieldList();
  std::vector<uint16_t> selected;
  if (rows != nullptr) selected = rows->GetSelectedRows();
  if (!selected.empty()) {
    if (selected.front() == 0) DisableUp(); else EnableUp();
    if (selected.back() + 1 >= rows->GetRowCount()) DisableDown(); else EnableDown();
    EnableDelete();
  } else {
    DisableUp();
    DisableDown();
    DisableDelete();
  }
  UpdateBook();
}

// Works on a copy of the ids, so the loop does not depend on m_ids, which CollectFields
// overwrites.
void KDR_ExportABPage::ShowFieldList() {
  KDR_FieldRows* rows = GetFieldList();
  if (rows != nullptr) rows->Freeze();
  // AddField changes nothing for a field listed already.
  std::vector<uint32_t> ids(m_ids, m_ids + m_settings.fieldCount);
  for (uint32_t id : ids) AddField(id);
  if (rows != nullptr) rows->Thaw();
}

void KDR_ExportABPage::SetModified(bool modified) {
  KDR_EPageBase::SetModified(modified);
  WriteControls();
  ShowFieldList();
  // The labels were made for the book in the settings; the chooser may hold another, so its book
  // is taken before the user fields are relabelled.
  TakeChosenBook();
  OnAddressBookChanged();
}

void KDR_ExportABPage::RelabelUserFields() {
  KDR_ABFields::RelabelUserFields(
      GetDatabase(), m_settings.book, GetFieldList(), 0,
      [this](uint32_t id, const KDR_String& label) { SetFieldMenuLabel(id, label); });
}

void KDR_ExportABPage::OnAddressBookChanged() {
  RelabelUserFields();
  UpdateBook();
}

void KDR_ExportABPage::OnAddMenuItem(uint32_t fieldId) {
  AddField(fieldId);
  UpdateButtons();
}

void KDR_ExportABPage::OnChooserChanged() {
  TakeChosenBook();
  OnAddressBookChanged();
  UpdateButtons();
}
