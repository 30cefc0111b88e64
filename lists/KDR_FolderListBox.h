// KDR_FolderListBox: the logic side of the list box that shows a folder
// tree. It lays out up to eight columns by percentages of the total width,
// declares the row operations through which the nodes keep their rows in
// step, and applies actions to the selected rows. No toolkit call.
//
// Column i covers s * total / 100 to e * total / 100 (integer division), s
// the 16-bit sum of the percentages before it and e = s + its own; a column
// whose end would wrap below its start is left as it was. SetColumn with a
// column of 8 or more changes nothing. Nothing reports an error.
#ifndef QV_LISTS_KDR_FOLDERLISTBOX_H
#define QV_LISTS_KDR_FOLDERLISTBOX_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "views/core/KDR_Column.h"

class KDR_Folder;

class KDR_FolderListBox {
 public:
  static constexpr uint16_t kColumns = 8;

  KDR_FolderListBox();
  virtual ~KDR_FolderListBox();
  KDR_FolderListBox(const KDR_FolderListBox&) = delete;
  KDR_FolderListBox& operator=(const KDR_FolderListBox&) = delete;

  virtual bool FindRow(KDR_Folder* folder, uint32_t& row) = 0;
  virtual KDR_Folder* GetRowFolder(uint32_t row) = 0;
  virtual uint32_t GetRowCount() = 0;
  virtual void DeleteRow(uint32_t row) = 0;
  virtual void DeleteRows(uint32_t first, uint32_t last) = 0;
  virtual void InsertRow(uint32_t row, KDR_Folder* folder) = 0;
  virtual void RefreshRow(uint32_t row) = 0;
  virtual void BeginCollapse(KDR_Folder* folder) { (void)folder; }
  virtual void BeginExpand(KDR_Folder* folder) { (void)folder; }
  virtual void EndCollapse(KDR_Folder* folder) { (void)folder; }
  virtual void EndExpand(KDR_Folder* folder) { (void)folder; }
  virtual void SelectFolder(bool select, KDR_Folder* folder, bool notify) = 0;
  virtual bool IsFolderSelected(KDR_Folder* folder) = 0;
  // A new[] array for the caller (delete[]); null when nothing is selected.
  virtual KDR_Folder** GetSelectedFolders(uint32_t& count) = 0;
  virtual bool IsHeadingAllowed() { return true; }
  virtual void LayOutColumns(uint32_t width) { (void)width; }
  virtual void OnSelectionChanged() {}

  void SetColumn(uint16_t column, const KDR_String& title, uint16_t percentage, uint32_t value);
  void SetMinimumWidth(uint32_t width) { m_minimumWidth = width; }
  void SetTotalWidth(uint32_t width);
  uint32_t GetTotalWidth() const { return m_totalWidth; }
  KDR_Column* GetColumns() { return m_columns; }
  uint16_t GetPercentage(uint16_t column) const {
    return column < kColumns ? m_percentages[column] : 0;
  }
  uint32_t GetColumnValue(uint16_t column) const {
    return column < kColumns ? m_values[column] : 0;
  }
  void UpdateAllRows();
  bool GetShowIcons() const;
  bool AllSelectedCanDo(uint32_t action);
  bool AtMostOneSelectedCanDo(uint32_t action);
  void DoActionOnSelected(uint32_t action);

 private:
  void LayOutColumn(uint16_t column);

  KDR_Column m_columns[kColumns];
  uint16_t m_percentages[kColumns] = {};
  uint32_t m_values[kColumns] = {};
  uint32_t m_minimumWidth = 100;
  uint32_t m_totalWidth = 100;
  uint32_t m_showIcons;
};

#endif
