// TIconStringArrayLB<T>: the Motif list box with I icon columns, then S text
// columns (grid columns I .. I+S-1) and an optional heading row, over one
// grid component. The row text is grid column I. Cells are addressed by grid
// column; the sort column is the component's (a heading click changes it;
// existing rows are not reordered). See lists/TListBox.h for what the Motif
// list boxes share.
#ifndef QV_LISTS_TICONSTRINGARRAYLB_H
#define QV_LISTS_TICONSTRINGARRAYLB_H

#include "lists/KDR_TIconStringArraysLB.h"
#include "lists/TListBox.h"

template <typename T>
class TIconStringArrayLB : public TGridListBox<T, KDR_TIconStringArraysLB<T>> {
 public:
  explicit TIconStringArrayLB(const char* name)
      : TGridListBox<T, KDR_TIconStringArraysLB<T>>(name) {}
  ~TIconStringArrayLB() override {}

  void SetSortColumn(uint16_t column) override { this->m_component->SetSortColumn(column); }
  uint16_t GetSortColumn() const { return this->m_component->GetSortColumn(); }
  void DoGetCellIcon(uint16_t row, uint16_t column, uint16_t& icon) override {
    this->m_component->GetCellIcon(row, column, &icon);
  }
  void DoGetCellString(uint16_t row, uint16_t column, KDR_String& text) override {
    this->m_component->GetCellText(row, column, text);
  }
  void DoSetCellIcon(uint16_t row, uint16_t column, uint16_t icon) override {
    this->m_component->SetCellIcon(row, column, icon, false);
  }
  void DoSetCellString(uint16_t row, uint16_t column, const KDR_String& text) override {
    this->m_component->SetCellText(row, column, text, kFontListTag);
  }
  void InsertRowTexts(uint16_t row, void* data, const KDR_String* texts, uint16_t count) override {
    this->m_component->InsertRows(row, 1);
    for (uint16_t i = 0; i < count; ++i)
      this->m_component->SetCellText(row, static_cast<uint16_t>(this->GetIconColumnCount() + i),
                                     texts[i], kFontListTag);
    this->m_component->SetRowData(row, data);
  }
  uint16_t AddRowTexts(void* data, const KDR_String* texts, uint16_t count) override {
    const uint16_t row =
        TListInsertPosition(*this->m_component, this->GetIconColumnCount(), data, texts, count);
    InsertRowTexts(row, data, texts, count);
    return row;
  }
  void InsertRow(uint16_t row, const KDR_String& text, void* data) override {
    TGridListBox<T, KDR_TIconStringArraysLB<T>>::InsertRow(row, text, data);
  }

  // I icon columns, S text columns, one width per grid column, and one
  // heading per grid column or null for no heading row.
  void InitColumns(uint16_t icons, uint16_t texts, const int* widths, const KDR_String* headings) {
    this->SetColumnCounts(icons, texts);
    const int count = icons + texts;
    TIconListBoxCore& c = *this->m_component;
    c.InitColumns(count, widths);
    if (headings != nullptr) {
      c.AddHeadingRows(1, false);
      SetHeadings(count, headings);
    }
    c.SetHeadingLook();
  }
  void SetHeadings(int count, const KDR_String* headings) {
    for (int i = 0; i < count; ++i)
      this->m_component->SetHeadingText(0, static_cast<uint16_t>(i), headings[i],
                                        this->m_component->GetTextPixel(), kFontListTag);
  }
  void AdjustColumns(int count, const int* widths) {
    this->m_component->AdjustColumns(count, widths);
  }

 protected:
  uint16_t TextColumn() const override { return this->GetIconColumnCount(); }
};

#endif
