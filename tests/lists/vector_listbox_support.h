// Vector-backed rows for the list-box logic: the ten primitives over a
// plain vector, nothing replaced, so the generic operations run as given.
#ifndef QV_TESTS_LISTS_VECTOR_LISTBOX_SUPPORT_H
#define QV_TESTS_LISTS_VECTOR_LISTBOX_SUPPORT_H

#include <string>
#include <vector>

#include "lists/KDR_TIconStringArraysLB.h"
#include "lists/KDR_TListBox.h"

// Keeps list-box rows in a plain vector so that the generic operations can be run and inspected.
// The base class decides what to do and calls the overrides, which read or change single rows;
// none of them frees an item or clears another row's selection. The data pointers are the base's
// to free, so the rows must still exist when DeleteAll runs. Counters record redraws and selection
// writes for the tests.
struct VecRow {
  std::string text;
  void* data = nullptr;
  bool selected = false;
  uint16_t icon = 0;
};

template <typename Base>
class VecRows : public Base {
 public:
  explicit VecRows(bool multiple) : Base(multiple) {}
  // Called here because a base destructor can no longer reach these overrides, and rows would be
  // gone by then.
  ~VecRows() override { this->DeleteAll(); }

  uint16_t GetRowCount() override { return static_cast<uint16_t>(rows.size()); }
  void DoGetRowString(uint16_t row, KDR_String& text) override { text = rows[row].text.c_str(); }
  void DoGetRowData(uint16_t row, void*& data) override { data = rows[row].data; }
  void DoSetRowString(uint16_t row, const KDR_String& text) override {
    rows[row].text = text.GetBuffer();
  }
  void DoSetRowData(uint16_t row, void* data) override { rows[row].data = data; }
  bool DoIsRowSelected(uint16_t row) override { return rows[row].selected; }
  // Counts deselecting too, so a needless write shows up in the number.
  void DoSetRowSelected(bool select, uint16_t row) override {
    ++selectCalls;
    rows[row].selected = select;
  }
  void InsertRow(uint16_t row, const KDR_String& text, void* data) override {
    VecRow r;
    r.text = text.GetBuffer();
    r.data = data;
    rows.insert(rows.begin() + row, r);
  }
  uint16_t RemoveRow(uint16_t row) override {
    rows.erase(rows.begin() + row);
    return static_cast<uint16_t>(rows.size());
  }
  void Redraw() override { ++redraws; }

  std::vector<uint16_t> Selected() const {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].selected) out.push_back(static_cast<uint16_t>(i));
    return out;
  }

  std::vector<VecRow> rows;
  int redraws = 0;
  int selectCalls = 0;
};

template <typename T>
class VecIconRows : public VecRows<KDR_TIconListBox<T>> {
 public:
  explicit VecIconRows(bool multiple) : VecRows<KDR_TIconListBox<T>>(multiple) {}
  // this-> is needed since rows sits in a base class that depends on T.
  void DoGetRowIcon(uint16_t row, uint16_t& icon) override { icon = this->rows[row].icon; }
  void DoSetRowIcon(uint16_t row, uint16_t icon) override { this->rows[row].icon = icon; }
};

#endif
