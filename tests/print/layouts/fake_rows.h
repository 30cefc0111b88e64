// A stand-in of a window's folder list box for the layout tests: the rows
// shown, in order, and the selection in the order it was made.
#ifndef QV_TESTS_PRINT_LAYOUTS_FAKE_ROWS_H
#define QV_TESTS_PRINT_LAYOUTS_FAKE_ROWS_H

#include <cstdint>
#include <vector>

#include "lists/KDR_Folder.h"
#include "lists/KDR_FolderListBox.h"

namespace qvprint {

class FakeRows : public KDR_FolderListBox {
 public:
  std::vector<KDR_Folder*> rows;
  std::vector<KDR_Folder*> selected;
  bool FindRow(KDR_Folder*, uint32_t&) override { return false; }
  KDR_Folder* GetRowFolder(uint32_t row) override { return rows[row]; }
  uint32_t GetRowCount() override { return static_cast<uint32_t>(rows.size()); }
  void DeleteRow(uint32_t) override {}
  void DeleteRows(uint32_t, uint32_t) override {}
  void InsertRow(uint32_t, KDR_Folder*) override {}
  void RefreshRow(uint32_t) override {}
  void SelectFolder(bool, KDR_Folder*, bool) override {}
  bool IsFolderSelected(KDR_Folder* folder) override {
    for (KDR_Folder* s : selected)
      if (s == folder) return true;
    return false;
  }
  KDR_Folder** GetSelectedFolders(uint32_t& count) override {
    count = static_cast<uint32_t>(selected.size());
    if (count == 0) return nullptr;
    auto** out = new KDR_Folder*[count];
    for (uint32_t i = 0; i < count; ++i) out[i] = selected[i];
    return out;
  }
};

}  // namespace qvprint

#endif
