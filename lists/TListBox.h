// The Motif list boxes over one grid component TIconListBox<T>:
//   TListBox<T>            one text column (grid column 0);
//   TIconArrayListBox<T>   icon columns, then one text column;
// (TIconStringArrayLB<T>, several text columns: TIconStringArrayLB.h).
// Each hands the logic side's toolkit primitives to the component: the row
// text is a cell text written with the tag "FONTLIST_DEFAULT_TAG_STRING",
// the row data the component's pointer (the logic's heap copy of the item),
// the selection the grid's. Broadcasts (lists/TIconListBox.h) carry the list
// box as parameter. DoSetRowData and RemoveRow never free an item; DeleteRow
// (logic), DeleteAll and destruction do. Create must run before any
// operation that reaches the grid.
#ifndef QV_LISTS_TLISTBOX_H
#define QV_LISTS_TLISTBOX_H

#include "lists/KDR_TListBox.h"
#include "lists/TIconListBox.h"

// Where a row of texts goes: the key is the text for the sort column when
// that column is among the texts, else the first text; no text is read
// while sorting is off.
inline uint16_t TListInsertPosition(TIconListBoxCore& component, uint16_t firstTextColumn,
                                    void* data, const KDR_String* texts, uint16_t count) {
  if (!component.IsSorted() || count == 0) return component.GetInsertPosition(KDR_String(), data);
  const int index = static_cast<int>(component.GetSortColumn()) - firstTextColumn;
  return component.GetInsertPosition(index >= 0 && index < count ? texts[index] : texts[0], data);
}

// The toolkit primitives shared by the Motif list boxes. Base is the logic
// template; the text column is given by TextColumn().
template <typename T, typename Base>
class TGridListBox : public Base {
 public:
  explicit TGridListBox(const char* name) : Base(false), m_component(new TIconListBox<T>(name)) {
    m_component->SetDataRelease(&ReleaseItem);
  }
  ~TGridListBox() override { delete m_component; }

  uint16_t GetRowCount() override { return static_cast<uint16_t>(m_component->GetRowCount()); }
  bool HasSelection() override { return m_component->HasSelection(); }
  bool GetSelectedRow(uint16_t& row) override { return m_component->GetSelectedRow(&row); }
  void SelectRow(uint16_t row) override { m_component->SelectRow(row); }
  void DeselectAll() override { m_component->DeselectAll(); }
  uint16_t GetSelectedCount() override {
    return static_cast<uint16_t>(m_component->GetSelectedCount());
  }
  uint16_t* GetSelectedRows(uint16_t& count) override {
    int n = 0;
    int* rows = m_component->GetSelectedRows(&n);
    uint16_t* out = new uint16_t[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(rows[i]);
    delete[] rows;
    count = static_cast<uint16_t>(n);
    return out;
  }
  void SelectAll(bool select) override { m_component->SelectAll(select); }
  void DeleteAll() override { m_component->DeleteAll(); }
  void FreezeLayout() override { m_component->FreezeLayout(); }
  void ThawLayout() override { m_component->ThawLayout(); }
  void Redraw() override { m_component->Redraw(); }
  bool IsLayoutActive() override { return m_component->IsLayoutActive(); }
  void DoGetRowString(uint16_t row, KDR_String& text) override {
    m_component->GetCellText(row, TextColumn(), text);
  }
  void DoGetRowData(uint16_t row, void*& data) override { m_component->GetRowData(row, &data); }
  void DoSetRowString(uint16_t row, const KDR_String& text) override {
    m_component->SetCellText(row, TextColumn(), text, kFontListTag);
  }
  void DoSetRowData(uint16_t row, void* data) override { m_component->SetRowData(row, data); }
  bool DoIsRowSelected(uint16_t row) override { return m_component->IsRowSelected(row); }
  void DoSetRowSelected(bool select, uint16_t row) override {
    m_component->SetRowSelected(select, row);
  }
  void InsertRow(uint16_t row, const KDR_String& text, void* data) override {
    m_component->InsertRows(row, 1);
    m_component->SetCellText(row, TextColumn(), text, kFontListTag);
    m_component->SetRowData(row, data);
  }
  uint16_t AddRow(const KDR_String& text, void* data) override {
    const uint16_t row = m_component->GetInsertPosition(text, data);
    this->InsertRow(row, text, data);
    return row;
  }
  uint16_t RemoveRow(uint16_t row) override { return m_component->DeleteRows(row, 1); }
  // The row is deselected (22) while its item still lives; then the logic
  // frees the item and removes the row.
  uint16_t DeleteRow(uint16_t row) override {
    if (m_component->IsRowSelected(row)) m_component->SetRowSelected(false, row);
    return Base::DeleteRow(row);
  }

  virtual void Create(Widget parent) { m_component->Create(parent); }
  void Manage() { m_component->manage(); }
  Widget GetWidget() const { return m_component->baseWidget(); }
  void AddListener(CListener* listener) { m_component->AddListener(listener, this); }
  void SetSorted(bool sorted, TListCompare compare = nullptr) {
    m_component->SetSorted(sorted ? 1 : 0, compare);
  }
  void SetSensitive(bool sensitive) { m_component->SetSensitive(sensitive); }
  bool HasFocus() { return m_component->HasFocus(); }
  // The first numbering: 0 single, 1 and 2 multiple, 3 browse, else none.
  void SetSelectionMode(unsigned mode) {
    this->m_multiple = m_component->SetSelectionMode(static_cast<int>(mode));
  }
  // The second numbering: 0 none, 1 single, 2 browse, 3 multiple, else none.
  void SetSelectionPolicy(int mode) {
    this->m_multiple = false;
    unsigned char policy = 1;
    switch (mode) {
      case 1: policy = 2; break;
      case 2: policy = 3; break;
      case 3:
        policy = 4;
        this->m_multiple = true;
        break;
      default: break;
    }
    m_component->SetSelectionPolicy(policy);
  }
  uint16_t GetSortColumn() const { return m_component->GetSortColumn(); }
  TIconListBox<T>* GetComponent() const { return m_component; }

 protected:
  virtual uint16_t TextColumn() const { return 0; }
  static void ReleaseItem(void* data) { delete static_cast<T*>(data); }

  TIconListBox<T>* m_component;
};

template <typename T>
class TListBox : public TGridListBox<T, KDR_TListBox<T>> {
 public:
  explicit TListBox(const char* name) : TGridListBox<T, KDR_TListBox<T>>(name) {}
  ~TListBox() override {}

  void InitColumns() {
    const int widths[] = {100};
    this->m_component->InitColumns(1, widths);
  }
  void AdjustColumns() {
    const int widths[] = {100};
    this->m_component->AdjustColumns(1, widths);
  }
};

template <typename T>
class TIconArrayListBox : public TGridListBox<T, KDR_TIconArrayListBox<T>> {
 public:
  explicit TIconArrayListBox(const char* name) : TGridListBox<T, KDR_TIconArrayListBox<T>>(name) {}
  ~TIconArrayListBox() override {}

  // Icons are read back through the component, so SwapRows moves them.
  void DoGetRowIcon(uint16_t row, uint16_t& icon) override {
    this->m_component->GetCellIcon(row, 0, &icon);
  }
  void DoSetRowIcon(uint16_t row, uint16_t icon) override {
    this->m_component->SetCellIcon(row, 0, icon, false);
  }
  void DoGetCellIcon(uint16_t row, uint16_t column, uint16_t& icon) override {
    this->m_component->GetCellIcon(row, column, &icon);
  }
  void DoSetCellIcon(uint16_t row, uint16_t column, uint16_t icon) override {
    this->m_component->SetCellIcon(row, column, icon, false);
  }

  void SetIconColumns(uint16_t n) {
    std::vector<int> widths(n, kIconColumnWidth);
    widths.push_back(100);
    this->m_component->InitColumns(n + 1, widths.data());
    m_iconColumns = n;
    this->m_component->SetSortColumn(n);
  }
  void AdjustColumns(uint16_t n) {
    std::vector<int> widths(n, kIconColumnWidth);
    widths.push_back(100);
    this->m_component->AdjustColumns(n + 1, widths.data());
  }
  // Adds a row with texts in the text column and after it; the sort key is
  // the text that goes into the sort column when it is among them, else
  // the first text.
  virtual uint16_t AddRowTexts(void* data, const KDR_String* texts, uint16_t count) {
    const uint16_t row = TListInsertPosition(*this->m_component, m_iconColumns, data, texts, count);
    this->m_component->InsertRows(row, 1);
    for (uint16_t i = 0; i < count; ++i)
      this->m_component->SetCellText(row, static_cast<uint16_t>(m_iconColumns + i), texts[i],
                                     kFontListTag);
    this->m_component->SetRowData(row, data);
    return row;
  }
  uint16_t GetIconColumnCount() const { return m_iconColumns; }

 protected:
  uint16_t TextColumn() const override { return m_iconColumns; }

 private:
  uint16_t m_iconColumns = 0;
};

#endif
