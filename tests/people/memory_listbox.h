// A list box without a widget for the headless picker tests: rows of text
// and a typed key, single selection, optional sorted insertion (by text
// without regard to case, after equal rows), and a hook that hears each
// selection as the dialog would hear the list's broadcast.
#ifndef QV_TESTS_PEOPLE_MEMORY_LISTBOX_H
#define QV_TESTS_PEOPLE_MEMORY_LISTBOX_H

#include <functional>
#include <string>
#include <vector>

#include "lists/KDR_TListBox.h"

template <class T>
class MemoryList : public KDR_TListBox<T> {
 public:
  explicit MemoryList(bool sorted = false) : KDR_TListBox<T>(false), sorted_(sorted) {}
  ~MemoryList() override { this->DeleteAll(); }

  uint16_t GetRowCount() override { return static_cast<uint16_t>(rows_.size()); }
  void DoGetRowString(uint16_t row, KDR_String& text) override { text = rows_[row].text.c_str(); }
  void DoGetRowData(uint16_t row, void*& data) override { data = rows_[row].data; }
  void DoSetRowString(uint16_t row, const KDR_String& text) override {
    rows_[row].text = text.GetBuffer();
  }
  void DoSetRowData(uint16_t row, void* data) override { rows_[row].data = data; }
  bool DoIsRowSelected(uint16_t row) override { return rows_[row].selected; }
  void DoSetRowSelected(bool select, uint16_t row) override {
    for (Row& r : rows_) r.selected = false;
    rows_[row].selected = select;
    if (select && onSelect) onSelect(row);
  }
  void SelectRow(uint16_t row) override { DoSetRowSelected(true, row); }
  void InsertRow(uint16_t row, const KDR_String& text, void* data) override {
    rows_.insert(rows_.begin() + row, Row{text.GetBuffer(), data, false});
  }
  uint16_t AddRow(const KDR_String& text, void* data) override {
    uint16_t row = GetRowCount();
    if (sorted_) {
      // After the rows of equal text, found by halving as the grid does.
      size_t low = 0, high = rows_.size();
      while (low < high) {
        size_t mid = (low + high) / 2;
        if (KDR_String::CompareNoCase(rows_[mid].text.c_str(), text.GetBuffer()) <= 0)
          low = mid + 1;
        else
          high = mid;
      }
      row = static_cast<uint16_t>(low);
    }
    InsertRow(row, text, data);
    return row;
  }
  uint16_t RemoveRow(uint16_t row) override {
    rows_.erase(rows_.begin() + row);
    return GetRowCount();
  }
  void DeleteAll() override {
    // From the last row, as the list box does: no row moves.
    while (!rows_.empty()) this->DeleteRow(static_cast<uint16_t>(rows_.size() - 1));
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Row& r : rows_) out.push_back(r.text);
    return out;
  }
  T Key(uint16_t row) {
    T key{};
    this->GetItem(row, key);
    return key;
  }

  std::function<void(uint16_t row)> onSelect;

 private:
  struct Row {
    std::string text;
    void* data;
    bool selected;
  };
  bool sorted_;
  std::vector<Row> rows_;
};

#endif
