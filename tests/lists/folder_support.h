// A folder tree kind of the tests' own and a vector-backed folder list box.
#ifndef QV_TESTS_LISTS_FOLDER_SUPPORT_H
#define QV_TESTS_LISTS_FOLDER_SUPPORT_H

#include <string>
#include <utility>
#include <vector>

#include "foundation/KDR_AppServices.h"
#include "lists/KDR_Folder.h"
#include "lists/KDR_FolderListBox.h"

// Records internal errors instead of showing them.
class RecordingServices : public KDR_AppServices {
 public:
  // The object installs itself for its lifetime. The destructor clears the pointer instead of
  // putting an earlier one back, so two of these must not overlap.
  RecordingServices() { KDR_SetAppServices(this); }
  ~RecordingServices() override { KDR_SetAppServices(nullptr); }
  bool ReportInternalError(const char* module, int label) override {
    errors.push_back(std::string(module) + ":" + std::to_string(label));
    return false;
  }
  std::vector<std::string> errors;
};

// A node named by its text; LoadChildren makes the names it was given.
class TestFolder : public KDR_Folder {
 public:
  TestFolder(const std::string& name, bool leaf, KDR_FolderListBox* list,
             KDR_FolderCompare compare = nullptr)
      : KDR_Folder(leaf, nullptr, nullptr, list, compare), name(name) {
    AddText(name.c_str(), 0, 0);
  }
  // The copy starts without a list and gets its row when it is put under a folder that has one.
  // The compare function and childNames are not handed over here.
  KDR_Folder* Clone() override {
    auto* copy = new TestFolder(name, !IsExpandable(), nullptr, nullptr);
    copy->CopyFrom(*this);
    return copy;
  }
  // childNames is left as it was, so expanding again after a collapse makes new nodes from the
  // same names. compareForChildren orders a child's own children, not this node's.
  void LoadChildren() override {
    ++loads;
    for (const auto& child : childNames)
      AppendChild(new TestFolder(child.first, child.second, GetListBox(), compareForChildren));
  }
  bool CanDoAction(uint32_t action) override { return action == allowed; }
  uint32_t DoAction(uint32_t action) override {
    done.push_back(action);
    return 1;
  }
  void NotifyCache(int label) override {
    (void)label;
    ++notices;
  }

  // Shared by the nodes of a whole tree, since a test reads it after nodes are gone. It has to be
  // set back to zero before a new count starts.
  static int notices;
  std::string name;
  std::vector<std::pair<std::string, bool>> childNames;  // name, leaf
  KDR_FolderCompare compareForChildren = nullptr;
  uint32_t allowed = 0;
  std::vector<uint32_t> done;
  int loads = 0;
};

int CompareByName(const void* a, const void* b, uint32_t size);

// Rows as a vector of nodes with a selection flag.
class VecFolderList : public KDR_FolderListBox {
 public:
  // A node without a row, such as a root, gives false and leaves row untouched, so callers must
  // test the result first.
  bool FindRow(KDR_Folder* folder, uint32_t& row) override {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].first == folder) {
        row = static_cast<uint32_t>(i);
        return true;
      }
    return false;
  }
  KDR_Folder* GetRowFolder(uint32_t row) override { return rows[row].first; }
  uint32_t GetRowCount() override { return static_cast<uint32_t>(rows.size()); }
  void DeleteRow(uint32_t row) override { rows.erase(rows.begin() + row); }
  // Both ends are included, while erase stops before its end, hence the + 1: 2 and 6 take out five
  // rows.
  void DeleteRows(uint32_t first, uint32_t last) override {
    rows.erase(rows.begin() + first, rows.begin() + last + 1);
  }
  void InsertRow(uint32_t row, KDR_Folder* folder) override {
    rows.insert(rows.begin() + row, {folder, false});
  }
  void RefreshRow(uint32_t row) override { refreshed.push_back(row); }
  void SelectFolder(bool select, KDR_Folder* folder, bool notify) override {
    (void)notify;
    uint32_t row;
    if (FindRow(folder, row)) rows[row].second = select;
  }
  bool IsFolderSelected(KDR_Folder* folder) override {
    uint32_t row;
    return FindRow(folder, row) && rows[row].second;
  }
  // Hands back an array in row order that the caller frees with delete[]; with nothing selected it
  // is null and count is 0.
  KDR_Folder** GetSelectedFolders(uint32_t& count) override {
    count = 0;
    for (auto& r : rows)
      if (r.second) ++count;
    if (count == 0) return nullptr;
    auto** out = new KDR_Folder*[count];
    uint32_t n = 0;
    for (auto& r : rows)
      if (r.second) out[n++] = r.first;
    return out;
  }
  // A capital marks the start and a small letter the end, so a string such as EeCc shows both
  // order and pairing.
  void BeginExpand(KDR_Folder*) override { hooks += "E"; }
  void EndExpand(KDR_Folder*) override { hooks += "e"; }
  void BeginCollapse(KDR_Folder*) override { hooks += "C"; }
  void EndCollapse(KDR_Folder*) override { hooks += "c"; }

  std::string Names() const {
    std::string out;
    for (auto& r : rows) {
      if (!out.empty()) out += " ";
      out += static_cast<TestFolder*>(r.first)->name;
    }
    return out;
  }

  std::vector<std::pair<KDR_Folder*, bool>> rows;
  std::vector<uint32_t> refreshed;
  std::string hooks;
};

#endif
