// TIconListBox<T>: the component that puts a list box on the screen: one
// XmLGrid ("grid" unless named), one data pointer per content row beside
// the grid's rows, texts and 16x16 icons in cells, column widths, sorted
// insertion, selection policies, sensitivity colours, and broadcasts to its
// listeners (parameter: the owning list box):
//   21 row selected, 22 row deselected, 23 cell selected (its column is the
//   sort column first), 24 heading activated (likewise), 25 row activated,
//   26 list emptied, 38 button released in the grid, 45 double click on the
//   blank area (within the multi-click time and 10 pixels; the remembered
//   click is shared by the components of one element type T).
// The row data belongs to the owner; DeleteAll and destruction release it
// as plain storage, DeleteRows never. Nothing is reported; row and column
// numbers are not range-checked.
#ifndef QV_LISTS_TICONLISTBOX_H
#define QV_LISTS_TICONLISTBOX_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <vector>

#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"

class CIconTable;
class CListener;

enum : uint32_t {
  kListRowSelected = 21,
  kListRowDeselected = 22,
  kListCellSelected = 23,
  kListHeadingActivated = 24,
  kListRowActivated = 25,
  kListEmptied = 26,
  kListButtonReleased = 38,
  kListBlankDoubleClick = 45,
};

// Width entries of InitColumns/AdjustColumns: an 18-pixel icon column, a
// 1-pixel column; other values are percentages of the width left over.
enum : int { kIconColumnWidth = -1, kThinColumnWidth = -2 };

extern const char kFontListTag[];  // "FONTLIST_DEFAULT_TAG_STRING"

// The remembered click of the double-click test.
struct TListClick {
  uint32_t time = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// Compares a new row's data with an existing row's; negative when the new
// row goes first. The third argument is always 0.
typedef int (*TListCompare)(const void* newData, const void* rowData, int unused);

class TIconListBoxCore : public BxUIComponent, public CBroadcaster {
 public:
  TIconListBoxCore(const char* name, TListClick* click);
  ~TIconListBoxCore() override;

  virtual void FreezeLayout();
  virtual void ThawLayout();
  virtual void Redraw();
  virtual bool IsLayoutActive();
  virtual void ClearRowIcon(uint16_t row, bool heading) { SetCellIcon(row, 0, 0, heading); }

  void Create(Widget parent, const char* widgetName = "grid");
  void AddListener(CListener* listener, void* parameter);
  void AddListener(CListener* listener);
  void NotifyDeselected() { Broadcast(kListRowDeselected); }

  int GetRowCount();
  void AppendRows(uint16_t count);
  void InsertRows(uint16_t row, uint16_t count);
  uint16_t DeleteRows(uint16_t row, uint16_t count);
  void DeleteAll();
  void GetRowData(uint16_t row, void** data) { *data = m_rowData[row]; }
  void SetRowData(uint16_t row, void* data) { m_rowData[row] = data; }
  void SetSorted(int sorted, TListCompare compare) {
    m_sorted = sorted;
    m_compare = compare;
  }
  bool IsSorted() const { return m_sorted != 0; }
  uint16_t GetInsertPosition(const KDR_String& text, void* data);
  uint16_t FindSortedPosition(const KDR_String& text, void* data);
  void SetSortColumn(uint16_t column) { m_sortColumn = column; }
  // How DeleteAll and destruction release a row's data (the owner's item
  // type); without one the data is left to the owner.
  void SetDataRelease(void (*release)(void*)) { m_release = release; }
  uint16_t GetSortColumn() const { return m_sortColumn; }

  void GetCellText(uint16_t row, uint16_t column, KDR_String& text);
  void SetCellText(uint16_t row, uint16_t column, const KDR_String& text, const char* tag);
  void SetHeadingText(uint16_t row, uint16_t column, const KDR_String& text, Pixel foreground,
                      const char* tag);
  void ClearHeadingTexts();
  void GetCellIcon(uint16_t row, uint16_t column, uint16_t* icon);
  void SetCellIcon(uint16_t row, uint16_t column, uint16_t icon, bool heading);
  void SetCellType(uint16_t row, uint16_t column, bool heading, bool icon);
  void SetCellColumnSpan(uint16_t row, uint16_t column, bool heading, int span);
  void InitColumns(int count, const int* widths);
  void AdjustColumns(int count, const int* widths);
  void SetColumnType(int column, bool icon);
  int GetColumnCount();
  // The width the grid needs to show the text of `column` whole in every
  // content row: the columns before it at their widths, the text with the
  // room the grid keeps around a cell's text, the grid's frame and its
  // vertical scroll bar. 0 without rows.
  int WidthForColumnTexts(uint16_t column);
  void AddHeadingRows(uint16_t count, bool useBackground);
  // Every region shadowed; heading cells in the dim colour with line
  // borders on all four sides.
  void SetHeadingLook();

  // The note list's layout: n icon columns and one text column, optional
  // heading row and border; keepBackground leaves the grid's background.
  void SetupIconColumns(uint16_t n, bool heading, bool border, bool keepBackground);
  // The note list's active and inactive looks, and its background.
  void SetActive(bool on);
  void SetBackground(Pixel pixel);

  bool SetSelectionMode(int mode);
  void SetSelectionPolicy(unsigned char policy);
  unsigned char GetSelectionPolicy() const { return m_selectionPolicy; }
  void SetRowSelected(bool select, uint16_t row);
  void SelectRow(uint16_t row);
  void SelectAll(bool select);
  void DeselectAll();
  bool GetSelectedRow(uint16_t* row);
  int* GetSelectedRows(int* count);
  int GetSelectedCount();
  bool HasSelection() { return GetSelectedCount() > 0; }
  bool IsRowSelected(uint16_t row);
  bool HasFocus();
  void SetSensitive(bool on);
  void SetSelectionColors(bool on);

  Widget GetGrid() const { return m_grid; }
  Pixel GetTextPixel() const { return m_textPixel; }

 protected:
  // The grid went with a tree destroyed above it: no widget is used again.
  void widgetDestroyed() override;

 public:
  Pixel GetDimPixel() const { return m_dimPixel; }
  Pixel GetBackgroundPixel() const { return m_backgroundPixel; }

 private:
  void Broadcast(uint32_t message) {
    BroadcastMessage(message, reinterpret_cast<uintptr_t>(m_parameter));
  }
  static void OnSelect(Widget w, XtPointer client, XtPointer call);
  static void OnActivate(Widget w, XtPointer client, XtPointer call);
  static void OnCellDraw(Widget w, XtPointer client, XtPointer call);
  static void OnButtonRelease(Widget w, XtPointer client, XEvent* event, Boolean* go_on);

  std::vector<void*> m_rowData;
  Widget m_grid = nullptr;
  Widget m_verticalScrollBar = nullptr;
  Widget m_horizontalScrollBar = nullptr;
  void* m_parameter = nullptr;
  uint16_t m_sortColumn = 0;
  unsigned char m_selectionPolicy = 3;
  CIconTable* m_iconTable = nullptr;
  Pixel m_textPixel = 0;
  Pixel m_dimPixel = 0;
  Pixel m_backgroundPixel = 0;
  Pixel m_activeTroughPixel = 0;
  uint16_t m_gridWidth = 0;
  uint16_t m_gridHeight = 0;
  int m_sorted = 0;
  TListCompare m_compare = nullptr;
  TListClick* m_click;
  void (*m_release)(void*) = nullptr;
};

// One remembered click per element type.
template <typename T>
class TIconListBox : public TIconListBoxCore {
 public:
  explicit TIconListBox(const char* name) : TIconListBoxCore(name, &s_click) {}
  static TListClick* GetClick() { return &s_click; }

 private:
  static TListClick s_click;
};

template <typename T>
TListClick TIconListBox<T>::s_click;

#endif
