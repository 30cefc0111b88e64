// The view-settings dialog's logic.
#include "addressbook/core/KDR_AddrBookSettingsBook.h"

namespace {
// Lets the user edit a private copy of the view settings page by page, then hands it back with
// flags for what changed. Entering a page fills its controls from the working block, and leaving
// it writes only that page's fields back, so the sorting page sees columns chosen just before. The
// window's own block stays untouched until Finish, which first brings the sort keys in line with
// the columns and compares the folder set-up.
constexpr uint16_t kNoneText = 21211;  // "(None)"
constexpr uint32_t kGroupable[] = {2, 3, 8, 15, 16, 17, 20, 21, 22, 24, 25};
}  // namespace

// Without a book, the name is looked up against a zeroed record.
KDR_String KDR_ABSettingsPageBase::Heading(uint32_t column) const {
  static const VELAPI_AddressBook kNoBook{};
  KDR_String text;
  KDR_AdBookPrefs::GetColumnName(text, column, m_book != nullptr ? *m_book : kNoBook);
  return text;
}

// --- Columns ------------------------------------------------------------------------------------

void KDR_ABSettingsPageColumns::ReadFromPrefs(const KDR_ADBOOK_PREFS& prefs) {
  KDR_ABSettingsPageBase::ReadFromPrefs(prefs);
  for (int i = 0; i < 3; ++i) GetColumnCombo(i)->DeleteAllItems();
  for (uint32_t id = 1; id <= KDR_ABCOL_LAST; ++id) {
    const KDR_String heading = Heading(id);
    for (int i = 0; i < 3; ++i) GetColumnCombo(i)->Add(heading, id);
  }
  for (int i = 0; i < 3; ++i) GetColumnCombo(i)->SelectValue(m_prefs.Columns[i]);
}

bool KDR_ABSettingsPageColumns::ReadControls() {
  for (int i = 0; i < 3; ++i) {
    uint32_t id = 0;
    // A combo box without a selection keeps its column.
    if (GetColumnCombo(i)->GetSelectedValue(id)) m_prefs.Columns[i] = id;
  }
  return true;
}

// Only the first three positions have combo boxes; the other three go back as ReadFromPrefs took
// them.
void KDR_ABSettingsPageColumns::WriteToPrefs(KDR_ADBOOK_PREFS& prefs) {
  ReadControls();
  for (int i = 0; i < 6; ++i) prefs.Columns[i] = m_prefs.Columns[i];
  prefs.NumColumns = m_prefs.NumColumns;
}

// --- Sorting ------------------------------------------------------------------------------------

void KDR_ABSettingsPageSorting::ReadFromPrefs(const KDR_ADBOOK_PREFS& prefs) {
  for (int k = 0; k < 3; ++k) m_prefs.SortKeys[k] = prefs.SortKeys[k];
  for (int i = 0; i < 6; ++i) m_prefs.Columns[i] = prefs.Columns[i];
  m_prefs.NumColumns = prefs.NumColumns;
  for (int k = 0; k < 3; ++k) {
    KDR_TPopupMenu<int>* combo = GetSortCombo(k);
    // Deletes from the end, so the indexes of the items still to go do not shift.
    for (uint16_t n = combo->GetItemCount(); n > 0; --n) combo->DeleteItem(n - 1);
  }
  KDR_String none;
  none.LoadString(kNoneText);
  // Added before the columns so that it sits at index 0, which UpdateTertiary relies on. The
  // primary key's combo box gets no such item.
  GetSortCombo(1)->Add(none, -1);
  GetSortCombo(2)->Add(none, -1);
  for (uint16_t i = 0; i < m_prefs.NumColumns && i < 6; ++i) {
    const KDR_String heading = Heading(m_prefs.Columns[i]);
    // The item's value is the display position, not the column id, because that is what SortKeys
    // holds.
    for (int k = 0; k < 3; ++k) GetSortCombo(k)->Add(heading, i);
  }
  for (int k = 0; k < 3; ++k) GetSortCombo(k)->SelectValue(m_prefs.SortKeys[k]);
  UpdateTertiary();
}

// The controls need no reading here: KeyChanged has already stored each choice.
void KDR_ABSettingsPageSorting::WriteToPrefs(KDR_ADBOOK_PREFS& prefs) {
  for (int k = 0; k < 3; ++k) prefs.SortKeys[k] = m_prefs.SortKeys[k];
}

void KDR_ABSettingsPageSorting::KeyChanged(int index) {
  if (index < 0 || index > 2) return;
  int value = 0;
  if (GetSortCombo(index)->GetSelectedValue(value))
    m_prefs.SortKeys[index] = static_cast<int16_t>(value);
  if (index == 1) UpdateTertiary();
}

void KDR_ABSettingsPageSorting::UpdateTertiary() {
  int value = 0;
  if (!GetSortCombo(1)->GetSelectedValue(value)) return;
  if (value == -1) {
    SetTertiarySensitive(false);
    // The key is also set directly, so the page's copy is right without waiting for a change
    // notification. Choosing a secondary key again enables the combo box but leaves the tertiary
    // key at none.
    GetSortCombo(2)->SelectIndex(0);
    m_prefs.SortKeys[2] = -1;
  } else {
    SetTertiarySensitive(true);
  }
}

// --- Folders ------------------------------------------------------------------------------------

bool KDR_ABSettingsPageGrouping::IsGroupableColumn(uint32_t column) {
  for (uint32_t id : kGroupable)
    if (id == column) return true;
  return false;
}

void KDR_ABSettingsPageGrouping::ReadFromPrefs(const KDR_ADBOOK_PREFS& prefs) {
  KDR_ABSettingsPageBase::ReadFromPrefs(prefs);
  FillControls();
}

void KDR_ABSettingsPageGrouping::FillControls() {
  KDR_TPopupMenu<uint32_t>* combo = GetColumnCombo();
  combo->DeleteAllItems();
  for (uint32_t id = 1; id <= KDR_ABCOL_LAST; ++id)
    if (IsGroupableColumn(id)) combo->Add(Heading(id), id);
  uint32_t letters = 0;
  const uint32_t groups = m_prefs.Grouping.GetGroupCount();
  // Recovers the letters from the group count, leaving out "Other": 26 groups give 1, 13 give 2
  // and 9 give 3. Dividing 26 instead would give 2 for 9 groups. Requiring more than one group
  // avoids a division by zero.
  if (m_prefs.UseFolders != 0 && groups > 1) letters = 28 / (groups - 1);
  if (letters > 3) letters = 3;
  SetLettersChoice(letters);
  // A column that is not groupable, such as the default 0, falls back to the first item.
  if (!combo->SelectValue(m_prefs.Grouping.GetInfo()->column) && combo->GetItemCount() != 0)
    combo->SelectIndex(0);
}

bool KDR_ABSettingsPageGrouping::ReadControls() {
  KDR_TPopupMenu<uint32_t>* combo = GetColumnCombo();
  uint32_t column = 0;
  if (!combo->GetSelectedValue(column)) combo->GetValue(0, column);
  const uint32_t letters = GetLettersChoice();
  if (letters == 0) {
    // The grouping is kept, so its column is still selected if folders are turned on again.
    m_prefs.UseFolders = 0;
  } else {
    m_prefs.UseFolders = 1;
    // Constructing the grouping anew rebuilds its group list for the chosen column and letters.
    m_prefs.Grouping = KDR_AddrBookGrouping(column, letters);
  }
  return true;
}

void KDR_ABSettingsPageGrouping::WriteToPrefs(KDR_ADBOOK_PREFS& prefs) {
  prefs.UseFolders = m_prefs.UseFolders;
  prefs.Grouping = m_prefs.Grouping;
}

void KDR_ABSettingsPageGrouping::ControlChanged() {
  ReadControls();
  PageShown();
}

// --- The dialog's book --------------------------------------------------------------------------

void KDR_AddrBookSettingsBook::SetPages(KDR_ABSettingsPageBase* columns,
                                        KDR_ABSettingsPageBase* sorting,
                                        KDR_ABSettingsPageBase* folders) {
  m_columns = columns;
  m_sorting = sorting;
  m_folders = folders;
}

// SetPages must come first, or the pages do not receive the book. Only the pointer is kept, so the
// record must outlive its use by the dialog.
void KDR_AddrBookSettingsBook::Init(const KDR_ADBOOK_PREFS& prefs, const VELAPI_AddressBook* book) {
  m_working = prefs;
  m_book = book;
  for (KDR_ABSettingsPageBase* page : {m_columns, m_sorting, m_folders})
    if (page != nullptr) page->SetAddressBook(book);
}

void KDR_AddrBookSettingsBook::EnterPage(KDR_ABSettingsPageBase* page) {
  if (page == nullptr) return;
  page->ReadFromPrefs(m_working);
  page->PageShown();
}

bool KDR_AddrBookSettingsBook::LeavePage(KDR_ABSettingsPageBase* page) {
  if (page == nullptr) return true;
  const bool ok = page->ReadControls();
  page->WriteToPrefs(m_working);
  return ok;
}

// Works from the last key to the first, so a key that moves up has already been checked. With
// three columns, {4, 1, 5} first becomes {4, 1, -1} and then {1, -1, -1}. If no key survives, the
// primary becomes 0.
void KDR_AddrBookSettingsBook::RepairSortKeys(KDR_ADBOOK_PREFS& prefs) {
  const int n = prefs.NumColumns;
  int16_t* k = prefs.SortKeys;
  if (k[2] >= n) k[2] = -1;
  if (k[1] >= n) {
    k[1] = k[2];
    k[2] = -1;
  }
  if (k[0] >= n) {
    k[0] = k[1];
    k[1] = k[2];
    k[2] = -1;
  }
  if (k[0] == -1) k[0] = 0;
}

void KDR_AddrBookSettingsBook::Finish(KDR_ADBOOK_PREFS& prefs, KDR_ADBOOK_PREFSFLAGS& flags) {
  RepairSortKeys(m_working);
  m_flags = KDR_ADBOOK_PREFSFLAGS();
  m_flags.Flags[kFlagTexts] = 1;
  m_flags.Flags[kFlagOrder] = 1;
  const KDR_ABGroupingInfo* now = m_working.Grouping.GetInfo();
  const KDR_ABGroupingInfo* before = prefs.Grouping.GetInfo();
  // Must be decided before prefs is overwritten, since `before` points into it. Column and letters
  // are enough to compare, as the groups are built from them.
  m_flags.Flags[kFlagFolders] = (m_working.UseFolders != prefs.UseFolders || now->column != before->column ||
                      now->letters != before->letters)
                         ? 1
                         : 0;
  prefs = m_working;
  flags = m_flags;
}
