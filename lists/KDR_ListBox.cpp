/*
 * Builds searching, selection and row handling out of operations on single rows, such as
 * DoIsRowSelected and DoSetRowSelected. No selection is stored here: each question scans the rows
 * from 0 upwards, so the selected row is the lowest one selected. Freeze and Thaw work as a nested
 * pair around changes to the rows, with m_rememberedRow carrying the selection across.
 */
#include "lists/KDR_ListBox.h"

#include <new>

#include "foundation/KDR_Except.h"

KDR_ListBox::KDR_ListBox(bool multiple) : m_multiple(multiple) {}

KDR_ListBox::~KDR_ListBox() = default;

// Takes the first row that matches regardless of case; without a match, row is left as it was.
bool KDR_ListBox::FindString(const KDR_String& text, uint16_t& row) {
  const uint16_t count = GetRowCount();
  KDR_String rowText;
  for (uint16_t r = 0; r < count; ++r) {
    GetRowString(r, rowText);
    if (rowText.CompareNoCase(text) == 0) {
      row = r;
      return true;
    }
  }
  return false;
}

// The first match wins, not the longest: with rows "An" and "Ann", the text "Anna" finds "An". A
// row with empty text matches everything.
bool KDR_ListBox::FindStringPrefix(const KDR_String& text, uint16_t& row) {
  const uint16_t count = GetRowCount();
  KDR_String rowText;
  for (uint16_t r = 0; r < count; ++r) {
    GetRowString(r, rowText);
    // The row's text must be a prefix of the given text.
    if (rowText.GetLength() <= text.GetLength() &&
        text.Left(rowText.GetLength()).CompareNoCase(rowText) == 0) {
      row = r;
      return true;
    }
  }
  return false;
}

bool KDR_ListBox::HasSelection() {
  if (m_multiple) {
    const uint16_t count = GetRowCount();
    for (uint16_t r = 0; r < count; ++r)
      if (DoIsRowSelected(r)) return true;
    return false;
  }
  uint16_t row;
  return GetSelectedRow(row);
}

void KDR_ListBox::SetRowString(uint16_t row, const KDR_String& text) {
  DoSetRowString(row, text);
}

// Remembers the lowest selected row, at nested calls too. With nothing selected, the row
// remembered earlier stays.
void KDR_ListBox::Freeze() {
  if (m_multiple) {
    uint16_t count = 0;
    uint16_t* rows = GetSelectedRows(count);
    if (count != 0) m_rememberedRow = rows[0];
    delete[] rows;
  } else {
    GetSelectedRow(m_rememberedRow);
  }
  ++m_freezeDepth;
}

void KDR_ListBox::Thaw() {
  const uint16_t count = GetRowCount();
  if (m_freezeDepth > 0) --m_freezeDepth;
  // If rows were deleted meanwhile, the last one takes over: with 5 rows left, a remembered 7
  // becomes 4. An empty list gives 65535, which the next line keeps from being selected.
  if (m_rememberedRow >= count) m_rememberedRow = static_cast<uint16_t>(count - 1);
  if (m_freezeDepth > 0 || count == 0) return;
  if (m_multiple)
    DoSetRowSelected(true, m_rememberedRow);
  else
    SelectRow(m_rememberedRow);
  Redraw();
}

// Answers 65535 for an empty list, so check the row count before using the result as an index.
uint16_t KDR_ListBox::GetRememberedRow() {
  const uint16_t count = GetRowCount();
  if (m_rememberedRow >= count) return static_cast<uint16_t>(count - 1);
  return m_rememberedRow;
}

bool KDR_ListBox::GetSelectedRow(uint16_t& row) {
  const uint16_t count = GetRowCount();
  for (uint16_t r = 0; r < count; ++r) {
    if (DoIsRowSelected(r)) {
      row = r;
      return true;
    }
  }
  return false;
}

// Expects at most one selected row, as only the lowest is looked up and deselected. The new row is
// set even if already selected.
void KDR_ListBox::SelectRow(uint16_t row) {
  uint16_t selected;
  if (GetSelectedRow(selected) && selected != row) DoSetRowSelected(false, selected);
  DoSetRowSelected(true, row);
}

void KDR_ListBox::DeselectAll() {
  uint16_t selected;
  if (GetSelectedRow(selected)) DoSetRowSelected(false, selected);
}

bool KDR_ListBox::SelectString(const KDR_String& text, uint16_t& row) {
  const bool found = FindString(text, row);
  if (found) SelectRow(row);
  return found;
}

bool KDR_ListBox::SelectStringPrefix(const KDR_String& text, uint16_t& row) {
  const bool found = FindStringPrefix(text, row);
  if (found) SelectRow(row);
  return found;
}

uint16_t KDR_ListBox::GetSelectedCount() {
  const uint16_t count = GetRowCount();
  uint16_t selected = 0;
  for (uint16_t r = 0; r < count; ++r)
    if (DoIsRowSelected(r)) ++selected;
  return selected;
}

// The caller frees the array with delete[]. With nothing selected the result is null and count is
// 0.
uint16_t* KDR_ListBox::GetSelectedRows(uint16_t& count) {
  const uint16_t n = GetSelectedCount();
  if (n == 0) {
    count = 0;
    return nullptr;
  }
  uint16_t* rows = new (std::nothrow) uint16_t[n];
  if (rows == nullptr) KDR_Except::MemoryException();
  const uint16_t total = GetRowCount();
  uint16_t stored = 0;
  for (uint16_t r = 0; r < total && stored < n; ++r)
    if (DoIsRowSelected(r)) rows[stored++] = r;
  // A scan that finds fewer rows than counted leaves the rest 0.
  for (uint16_t i = stored; i < n; ++i) rows[i] = 0;
  count = n;
  return rows;
}

void KDR_ListBox::SelectRange(bool select, uint16_t first, uint16_t last) {
  // The counter is wider than the row numbers: with last at 65535, a 16-bit counter would wrap to
  // 0 and never pass it. If first is above last, nothing happens.
  for (uint32_t r = first; r <= last; ++r) DoSetRowSelected(select, static_cast<uint16_t>(r));
}

void KDR_ListBox::SelectAll(bool select) {
  const uint16_t count = GetRowCount();
  for (uint16_t r = 0; r < count; ++r) DoSetRowSelected(select, r);
}

uint16_t KDR_ListBox::DeleteRow(uint16_t row) { return RemoveRow(row); }

void KDR_ListBox::DeleteAll() {
  // Goes from the last row to the first, so a deletion does not shift the rows still to be
  // deleted. Counting r down to 1 and using r - 1 avoids wrapping below 0.
  for (uint16_t r = GetRowCount(); r > 0; --r) DeleteRow(static_cast<uint16_t>(r - 1));
}

void KDR_ListBox::GetRow(uint16_t row, KDR_String& text, void*& data) {
  DoGetRowString(row, text);
  DoGetRowData(row, data);
}

void KDR_ListBox::SetRow(uint16_t row, const KDR_String& text, void* data) {
  DoSetRowString(row, text);
  DoSetRowData(row, data);
}

uint16_t KDR_ListBox::AddRow(const KDR_String& text, void* data) {
  // The count before the insertion is the index of the new last row.
  const uint16_t row = GetRowCount();
  InsertRow(row, text, data);
  return row;
}
