// The typed list boxes over an item type T:
//   KDR_TListBox<T>          a T per row, owned by the list box (a heap copy
//                            behind the row's data pointer);
//   KDR_TIconListBox<T>      one icon per row (an icon-table number);
//   KDR_TIconArrayListBox<T> icons in several icon columns of a row.
// They hold no widget. InsertItem and AddItem copy the item first and throw
// the memory exception (adding nothing) when the copy cannot be allocated.
// SetItem copies over the stored item in place; SetItemPointer hands a new
// item to the row without freeing the old one; DeleteRow (and so DeleteAll)
// frees the row's item before RemoveRow. FindItem answers the lowest equal
// row (KDR_ItemEquals) and leaves the out row untouched on a miss.
// Instances: lists/KDR_TListBox.cpp.
#ifndef QV_LISTS_KDR_TLISTBOX_H
#define QV_LISTS_KDR_TLISTBOX_H

#include <new>

#include "foundation/KDR_Except.h"
#include "lists/KDR_ListBox.h"
#include "lists/KDR_ListItems.h"

template <typename T>
class KDR_TListBox : public KDR_ListBox {
 public:
  explicit KDR_TListBox(bool multiple) : KDR_ListBox(multiple) {}
  ~KDR_TListBox() override {}

  uint16_t DeleteRow(uint16_t row) override {
    void* data = nullptr;
    GetRowData(row, data);
    delete static_cast<T*>(data);
    return RemoveRow(row);
  }

  void SwapRows(uint16_t a, uint16_t b) override {
    T x{}, y{};
    GetItem(a, x);
    GetItem(b, y);
    SetItem(a, y);
    SetItem(b, x);
    KDR_String s, t;
    GetRowString(a, s);
    GetRowString(b, t);
    SetRowString(a, t);
    SetRowString(b, s);
  }

  using KDR_ListBox::GetRow;
  using KDR_ListBox::SetRow;

  virtual void GetRow(uint16_t row, KDR_String& text, T& item) {
    GetItem(row, item);
    DoGetRowString(row, text);
  }
  virtual void GetItem(uint16_t row, T& item) {
    T* stored = nullptr;
    GetItemPointer(row, stored);
    if (stored != nullptr) item = *stored;
  }
  virtual void SetRow(uint16_t row, const KDR_String& text, const T& item) {
    SetItem(row, item);
    DoSetRowString(row, text);
  }
  virtual void SetItem(uint16_t row, const T& item) {
    T* stored = nullptr;
    GetItemPointer(row, stored);
    if (stored != nullptr) *stored = item;
  }
  virtual void InsertItem(uint16_t row, const KDR_String& text, const T& item) {
    InsertRow(row, text, Copy(item));
  }
  virtual uint16_t AddItem(const KDR_String& text, const T& item) {
    return AddRow(text, Copy(item));
  }
  virtual void GetItemPointer(uint16_t row, T*& item) {
    void* data = nullptr;
    GetRowData(row, data);
    item = static_cast<T*>(data);
  }
  virtual void SetItemPointer(uint16_t row, T* item) { SetRowData(row, item); }

  bool FindItem(const T& item, uint16_t& row) {
    const uint16_t count = GetRowCount();
    for (uint16_t r = 0; r < count; ++r) {
      T stored{};
      GetItem(r, stored);
      if (KDR_ItemEquals(stored, item)) {
        row = r;
        return true;
      }
    }
    return false;
  }

 protected:
  static T* Copy(const T& item) {
    T* copy = new (std::nothrow) T(item);
    if (copy == nullptr) KDR_Except::MemoryException();
    return copy;
  }
};

template <typename T>
class KDR_TIconListBox : public KDR_TListBox<T> {
 public:
  explicit KDR_TIconListBox(bool multiple) : KDR_TListBox<T>(multiple) {}
  ~KDR_TIconListBox() override {}

  void SwapRows(uint16_t a, uint16_t b) override {
    KDR_TListBox<T>::SwapRows(a, b);
    uint16_t i = 0, j = 0;
    GetRowIcon(a, i);
    GetRowIcon(b, j);
    SetRowIcon(a, j);
    SetRowIcon(b, i);
  }

  using KDR_TListBox<T>::GetRow;
  using KDR_TListBox<T>::SetRow;
  using KDR_TListBox<T>::InsertItem;
  using KDR_TListBox<T>::AddItem;

  virtual void InsertItem(uint16_t row, const KDR_String& text, const T& item,
                          uint16_t icon) {
    InsertItem(row, text, item);
    SetRowIcon(row, icon);
  }
  virtual uint16_t AddItem(const KDR_String& text, const T& item, uint16_t icon) {
    const uint16_t row = AddItem(text, item);
    SetRowIcon(row, icon);
    return row;
  }
  virtual void DoGetRowIcon(uint16_t row, uint16_t& icon) {
    (void)row;
    (void)icon;
  }
  virtual void DoSetRowIcon(uint16_t row, uint16_t icon) {
    (void)row;
    (void)icon;
  }

  void GetRowIcon(uint16_t row, uint16_t& icon) { DoGetRowIcon(row, icon); }
  void SetRowIcon(uint16_t row, uint16_t icon) { DoSetRowIcon(row, icon); }
  void GetRow(uint16_t row, KDR_String& text, T& item, uint16_t& icon) {
    GetRow(row, text, item);
    GetRowIcon(row, icon);
  }
  void SetRow(uint16_t row, const KDR_String& text, const T& item, uint16_t icon) {
    this->SetItem(row, item);
    SetRowIcon(row, icon);
    this->DoSetRowString(row, text);
  }
};

template <typename T>
class KDR_TIconArrayListBox : public KDR_TIconListBox<T> {
 public:
  explicit KDR_TIconArrayListBox(bool multiple) : KDR_TIconListBox<T>(multiple) {}
  ~KDR_TIconArrayListBox() override {}

  virtual void DoGetCellIcon(uint16_t row, uint16_t column, uint16_t& icon) {
    (void)row;
    (void)column;
    (void)icon;
  }
  virtual void DoSetCellIcon(uint16_t row, uint16_t column, uint16_t icon) {
    (void)row;
    (void)column;
    (void)icon;
  }

  void GetCellIcon(uint16_t row, uint16_t column, uint16_t& icon) {
    DoGetCellIcon(row, column, icon);
  }
  void SetCellIcon(uint16_t row, uint16_t column, uint16_t icon) {
    DoSetCellIcon(row, column, icon);
  }
};

#endif
