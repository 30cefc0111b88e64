// KDR_TIconStringArraysLB<T>: the logic of a list whose rows have I icon
// columns (0 .. I-1) followed by S text columns (I .. I+S-1) and an item of
// type T. The row text of KDR_ListBox is the text of column I. Rows are
// added with all their texts at once; cells are read and written by row and
// column; SwapRows exchanges items, every text and every icon.
// InsertItem/AddItem with texts copy the item first and throw the memory
// exception (adding nothing) when the copy cannot be allocated; AddColumn
// throws it too and then keeps its old arrays and S. Rows and columns are
// not validated. Instances: lists/KDR_TListBox.cpp.
#ifndef QV_LISTS_KDR_TICONSTRINGARRAYSLB_H
#define QV_LISTS_KDR_TICONSTRINGARRAYSLB_H

#include <new>

#include "lists/KDR_TListBox.h"

template <typename T>
class KDR_TIconStringArraysLB : public KDR_TIconListBox<T> {
 public:
  explicit KDR_TIconStringArraysLB(bool multiple) : KDR_TIconListBox<T>(multiple) {}
  ~KDR_TIconStringArraysLB() override { FreeColumnArrays(); }

  void SwapRows(uint16_t a, uint16_t b) override {
    T x{}, y{};
    this->GetItem(a, x);
    this->GetItem(b, y);
    this->SetItem(a, y);
    this->SetItem(b, x);
    for (uint16_t k = 0; k < m_textColumns; ++k) {
      const uint16_t column = static_cast<uint16_t>(m_iconColumns + k);
      KDR_String s, t;
      GetCellString(a, column, s);
      GetCellString(b, column, t);
      SetCellString(a, column, t);
      SetCellString(b, column, s);
    }
    for (uint16_t c = 0; c < m_iconColumns; ++c) {
      uint16_t i = 0, j = 0;
      GetCellIcon(a, c, i);
      GetCellIcon(b, c, j);
      SetCellIcon(a, c, j);
      SetCellIcon(b, c, i);
    }
  }
  void InsertRow(uint16_t row, const KDR_String& text, void* data) override {
    (void)row;
    (void)text;
    (void)data;
  }

  using KDR_TIconListBox<T>::InsertItem;
  using KDR_TIconListBox<T>::AddItem;

  virtual void InsertItem(uint16_t row, const T& item, const KDR_String* texts,
                          uint16_t count) {
    InsertRowTexts(row, this->Copy(item), texts, count);
  }
  virtual uint16_t AddItem(const T& item, const KDR_String* texts, uint16_t count) {
    return AddRowTexts(this->Copy(item), texts, count);
  }
  virtual void SetSortColumn(uint16_t column) {
    m_sortColumn = static_cast<int16_t>(column);
    OnSortColumnChanged();
    ClearColumnState();
  }
  virtual void AddColumn(uint32_t a, uint32_t b, uint32_t c) {
    const uint32_t n = m_textColumns + 1u;
    uint16_t* first = new (std::nothrow) uint16_t[n]();
    uint32_t* more[5] = {};
    bool ok = first != nullptr;
    for (int i = 0; ok && i < 5; ++i) {
      more[i] = new (std::nothrow) uint32_t[n]();
      ok = more[i] != nullptr;
    }
    if (!ok) {
      delete[] first;
      for (uint32_t* p : more) delete[] p;
      KDR_Except::MemoryException();
    }
    for (uint16_t k = 0; k < m_textColumns; ++k) {
      first[k] = m_columnFirst[k];
      for (int i = 0; i < 5; ++i) more[i][k] = m_columnMore[i][k];
    }
    FreeColumnArrays();
    m_columnFirst = first;
    for (int i = 0; i < 5; ++i) m_columnMore[i] = more[i];
    OnColumnAdded(a, b, c);
    ++m_textColumns;
  }
  virtual void AddIconColumn() {
    OnIconColumnAdded();
    ++m_iconColumns;
  }
  virtual void RemoveColumn(uint16_t column) { OnColumnRemoved(column); }
  virtual void RemoveAllColumns() {
    for (uint16_t k = m_textColumns; k > 0; --k) OnColumnRemoved(static_cast<uint16_t>(k - 1));
  }
  virtual void RemoveIconColumn(uint16_t column) { OnIconColumnRemoved(column); }
  virtual void RemoveAllIconColumns() {
    for (uint16_t c = m_iconColumns; c > 0; --c) OnIconColumnRemoved(static_cast<uint16_t>(c - 1));
  }
  virtual void DoGetCellIcon(uint16_t row, uint16_t column, uint16_t& icon) {
    (void)row, (void)column, (void)icon;
  }
  virtual void DoGetCellString(uint16_t row, uint16_t column, KDR_String& text) {
    (void)row, (void)column, (void)text;
  }
  virtual void DoSetCellIcon(uint16_t row, uint16_t column, uint16_t icon) {
    (void)row, (void)column, (void)icon;
  }
  virtual void DoSetCellString(uint16_t row, uint16_t column, const KDR_String& text) {
    (void)row, (void)column, (void)text;
  }
  virtual void InsertRowTexts(uint16_t row, void* data, const KDR_String* texts,
                              uint16_t count) {
    (void)row, (void)data, (void)texts, (void)count;
  }
  virtual uint16_t AddRowTexts(void* data, const KDR_String* texts, uint16_t count) {
    (void)data, (void)texts, (void)count;
    return 0;
  }
  virtual void OnColumnAdded(uint32_t a, uint32_t b, uint32_t c) { (void)a, (void)b, (void)c; }
  virtual void OnIconColumnAdded() {}
  virtual void OnColumnRemoved(uint16_t column) { (void)column; }
  virtual void OnIconColumnRemoved(uint16_t column) { (void)column; }
  virtual bool DoColumnQuery(uint32_t a, uint16_t column, uint32_t b) {
    (void)a, (void)column, (void)b;
    return false;
  }
  virtual bool DoColumnQueryAlt(uint32_t a, uint16_t column, uint32_t b) {
    (void)a, (void)column, (void)b;
    return false;
  }
  virtual void OnSortColumnChanged() {}

  void GetCellIcon(uint16_t row, uint16_t column, uint16_t& icon) {
    DoGetCellIcon(row, column, icon);
  }
  void SetCellIcon(uint16_t row, uint16_t column, uint16_t icon) {
    DoSetCellIcon(row, column, icon);
  }
  void GetCellString(uint16_t row, uint16_t column, KDR_String& text) {
    DoGetCellString(row, column, text);
  }
  void SetCellString(uint16_t row, uint16_t column, KDR_String text) {
    DoSetCellString(row, column, text);
  }
  int16_t GetSortColumn() const { return m_sortColumn; }
  uint16_t GetColumnCount() const { return m_textColumns; }
  uint16_t GetIconColumnCount() const { return m_iconColumns; }
  void ClearColumnState() {
    for (uint16_t k = 0; k < m_textColumns; ++k) {
      if (m_columnFirst != nullptr) m_columnFirst[k] = 0;
      for (int i = 0; i < 2; ++i)
        if (m_columnMore[i] != nullptr) m_columnMore[i][k] = 0;
    }
  }
  bool ColumnQuery(uint32_t a, uint16_t column, uint32_t b) { return DoColumnQuery(a, column, b); }
  bool ColumnQueryAlt(uint32_t a, uint16_t column, uint32_t b) {
    return DoColumnQueryAlt(a, column, b);
  }
  uint16_t DeleteColumnRow(uint16_t column) {
    return this->DeleteRow(m_columnFirst != nullptr ? m_columnFirst[column] : 0);
  }
  void SetColumnValue(uint16_t column, uint32_t value) {
    if (m_columnMore[2] != nullptr) m_columnMore[2][column] = value;
  }
  // The per-column entries, for the layout of the implementation.
  uint16_t GetColumnEntry(uint16_t column) const { return m_columnFirst[column]; }
  uint32_t GetColumnEntry(int array, uint16_t column) const { return m_columnMore[array][column]; }

 protected:
  // Lays out I icon and S text columns with zeroed per-column arrays;
  // called by the implementation before any row is added.
  void SetColumnCounts(uint16_t icons, uint16_t texts) {
    FreeColumnArrays();
    m_iconColumns = icons;
    m_textColumns = 0;
    for (uint16_t k = 0; k < texts; ++k) AddColumn(0, 0, 0);
  }

 private:
  void FreeColumnArrays() {
    delete[] m_columnFirst;
    m_columnFirst = nullptr;
    for (uint32_t*& p : m_columnMore) {
      delete[] p;
      p = nullptr;
    }
  }

  uint16_t* m_columnFirst = nullptr;
  uint32_t* m_columnMore[5] = {};
  int16_t m_sortColumn = -1;
  uint16_t m_iconColumns = 0;
  uint16_t m_textColumns = 0;
};

#endif
