/*
 * Works out column positions from percentages and applies questions and actions to the selected
 * rows. SetColumn stores one column and places it, while SetTotalWidth places them all again. The
 * selection methods share one pattern: GetSelectedFolders hands over a new[] array of folder
 * pointers, each folder is asked or told, and the array is freed here.
 */
#include "lists/KDR_FolderListBox.h"

#include "lists/KDR_Folder.h"
#include "prefs/KDR_CalPrefsDlog.h"

namespace {

uint32_t CurrentShowIcons() {
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  return prefs != nullptr ? prefs->ShowIcons : 1;
}

}  // namespace

KDR_FolderListBox::KDR_FolderListBox() : m_showIcons(CurrentShowIcons()) {}

KDR_FolderListBox::~KDR_FolderListBox() = default;

void KDR_FolderListBox::SetColumn(uint16_t column, const KDR_String& title,
                                  uint16_t percentage, uint32_t value) {
  if (column >= kColumns) return;
  m_columns[column] = title;
  m_percentages[column] = percentage;
  m_values[column] = value;
  LayOutColumn(column);
}

// The minimum width is applied only here, so a new minimum takes effect at the next call.
void KDR_FolderListBox::SetTotalWidth(uint32_t width) {
  m_totalWidth = width > m_minimumWidth ? width : m_minimumWidth;
  for (uint16_t c = 0; c < kColumns; ++c) LayOutColumn(c);
}

// Places this column alone. Changing a percentage shifts the columns to its right only once they
// are laid out again, for instance by SetTotalWidth. With a total of 250 and percentages 33 and
// 33, column 1 runs from 82 to 165.
void KDR_FolderListBox::LayOutColumn(uint16_t column) {
  uint16_t start = 0;
  for (uint16_t c = 0; c < column; ++c) start = static_cast<uint16_t>(start + m_percentages[c]);
  const uint16_t end = static_cast<uint16_t>(start + m_percentages[column]);
  if (end < start) return;
  m_columns[column].SetStart(start * m_totalWidth / 100);
  m_columns[column].SetEnd(end * m_totalWidth / 100);
}

void KDR_FolderListBox::UpdateAllRows() {
  const uint32_t count = GetRowCount();
  for (uint32_t r = 0; r < count; ++r) {
    KDR_Folder* folder = GetRowFolder(r);
    if (folder != nullptr) folder->UpdateRow();
  }
}

bool KDR_FolderListBox::GetShowIcons() const { return CurrentShowIcons() != 0; }

// With nothing selected the answer is true, and the loop stops at the first refusal.
bool KDR_FolderListBox::AllSelectedCanDo(uint32_t action) {
  uint32_t count = 0;
  KDR_Folder** folders = GetSelectedFolders(count);
  bool all = true;
  for (uint32_t i = 0; i < count && all; ++i) all = folders[i]->CanDoAction(action);
  delete[] folders;
  return all;
}

bool KDR_FolderListBox::AtMostOneSelectedCanDo(uint32_t action) {
  uint32_t count = 0;
  KDR_Folder** folders = GetSelectedFolders(count);
  bool answer = count == 0 || (count == 1 && folders[0]->CanDoAction(action));
  delete[] folders;
  return answer;
}

void KDR_FolderListBox::DoActionOnSelected(uint32_t action) {
  uint32_t count = 0;
  KDR_Folder** folders = GetSelectedFolders(count);
  for (uint32_t i = 0; i < count; ++i) folders[i]->DoActionIfAllowed(action);
  delete[] folders;
}
