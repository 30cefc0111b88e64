/*
 * Drives an XmLGrid widget as a list box whose rows carry texts, icons and a data pointer each.
 * The grid holds the cells and the selection, while m_rowData runs parallel to its content rows
 * and must grow and shrink with them. Create has to run before anything that touches m_grid, and
 * widgetDestroyed ends that period. Column widths are worked out from the grid's size in
 * AdjustColumns, which also records the size that later drawing relies on. Grid callbacks and
 * button events arrive in static handlers, which turn them into broadcasts to the listeners.
 */
#include "lists/TIconListBox.h"

#include <X11/IntrinsicP.h>
#include <Xm/Xm.h>

#include <algorithm>

#include "foundation/KDR_StringMotif.h"
#include "platform/grid/XmLGrid.h"
#include "ui/CApplicationBase.h"
#include "ui/CColorTable.h"
#include "ui/CIconTable.h"

const char kFontListTag[] = "FONTLIST_DEFAULT_TAG_STRING";

namespace {

// The resources of the class defaults "TIconListBox".
const BxResourcePair kClassResources[] = {
    {"", "background"},          {"", "foreground"},
    {"grid", "background"},      {"grid", "fontList"},
    {"grid", "foreground"},      {"grid", "highlightColor"},
    {"grid", "blankBackground"}, {"grid", "cellDefaults"},
    {"grid", "cellBackground"},  {"grid", "cellForeground"},
    {"grid", "cellFontList"},    {"grid", "selectForeground"},
    {"grid", "selectBackground"}, {"text", "fontList"},
    {"text", "background"},      {"text", "foreground"},
    {"text", "highlightColor"},  {"vsb", "troughColor"},
    {"vsb", "foreground"},       {"vsb", "background"},
    {"hsb", "troughColor"},      {"hsb", "foreground"},
    {"hsb", "background"},
};

// The fallback covers a missing application object as well as a missing colour table, so a list
// box can be created without either.
Pixel ColorNumber(int number, Pixel fallback) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  CColorTable* table = app != nullptr ? app->GetColorTable() : nullptr;
  return table != nullptr ? table->GetColorByNumber(number) : fallback;
}

// Callers pass -1 for both row and column where no single cell is meant, as for all heading cells.
xml::CellSelector Cell(int rowType, int row, int column) {
  xml::CellSelector s;
  s.rowType = rowType;
  s.row = row;
  s.column = column;
  return s;
}

}  // namespace

// The click record is kept by pointer and OnButtonRelease writes through it without a null test,
// so it must exist as long as the grid can deliver events. Without an application the icon table
// stays null, and icons are then stored but not drawn.
TIconListBoxCore::TIconListBoxCore(const char* name, TListClick* click)
    : BxUIComponent(name), m_click(click) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  m_iconTable = app != nullptr ? app->GetIconTable() : nullptr;
}

// Broadcasting stops first because DeleteAll would otherwise announce kListEmptied from an object
// that is half gone. What follows depends on whether the grid is still alive: if so its rows and
// handlers are removed, if not only the row data is released.
TIconListBoxCore::~TIconListBoxCore() {
  StopBroadcasting();
  // Xt destroys widgets in two phases; one that is already marked must not be changed any more.
  // The pointer is null if Create never ran or widgetDestroyed has run.
  if (m_grid != nullptr && !m_grid->core.being_destroyed) {
    DeleteAll();
    // The grid's destruction may wait for the event being handled: until
    // then it must not call this list box.
    XtRemoveCallback(m_grid, xml::res::selectCallback, OnSelect, this);
    XtRemoveCallback(m_grid, xml::res::deselectCallback, OnSelect, this);
    XtRemoveCallback(m_grid, xml::res::activateCallback, OnActivate, this);
    // Only SetupIconColumns registers this one; when it was never added, XtRemoveCallback finds no
    // match and does nothing.
    XtRemoveCallback(m_grid, xml::res::cellDrawCallback, OnCellDraw, this);
    XtRemoveEventHandler(m_grid, ButtonReleaseMask, True, OnButtonRelease, this);
  } else if (m_release != nullptr) {
    // The grid went first (with its parent's tree): only the rows' data
    // is left to release.
    for (void* data : m_rowData)
      if (data != nullptr) m_release(data);
  }
  m_rowData.clear();
}

// The scroll bars belong to the grid and go with it, so all three pointers are cleared together.
// The row data stays, and the destructor releases it through its second branch.
void TIconListBoxCore::widgetDestroyed() {
  BxUIComponent::widgetDestroyed();
  m_grid = m_verticalScrollBar = m_horizontalScrollBar = nullptr;
}

// Freezing is not counted: one ThawLayout ends any number of freezes, and AdjustColumns finishes
// with a thaw of its own.
void TIconListBoxCore::FreezeLayout() { XtVaSetValues(m_grid, xml::res::layoutFrozen, True, nullptr); }

void TIconListBoxCore::ThawLayout() { XtVaSetValues(m_grid, xml::res::layoutFrozen, False, nullptr); }

void TIconListBoxCore::Redraw() { XmLGridRedrawAll(m_grid); }

bool TIconListBoxCore::IsLayoutActive() {
  Boolean frozen = False;
  XtVaGetValues(m_grid, xml::res::layoutFrozen, &frozen, nullptr);
  return !frozen;
}

// The class resources are applied before the grid is created because a widget reads the resource
// database at creation. Values given in args take precedence over that database.
void TIconListBoxCore::Create(Widget parent, const char* widgetName) {
  BxApplyClassResources(parent, "TIconListBox", widgetName, kClassResources,
                        static_cast<int>(sizeof kClassResources / sizeof kClassResources[0]));
  Display* display = XtDisplay(parent);
  const int screen = DefaultScreen(display);
  m_backgroundPixel = ColorNumber(14, WhitePixel(display, screen));
  m_dimPixel = ColorNumber(15, BlackPixel(display, screen));
  m_textPixel = ColorNumber(4, BlackPixel(display, screen));
  m_activeTroughPixel = ColorNumber(22, BlackPixel(display, screen));
  // Must agree with the selectionPolicy argument below, since SetRowSelected decides from this
  // copy and does not ask the grid.
  m_selectionPolicy = 3;
  // All ten entries are used, so a further argument needs a larger array.
  Arg args[10];
  Cardinal n = 0;
  // XtSetArg is a macro that evaluates its first argument twice, which is why n is incremented in
  // a separate expression.
  XtSetArg(args[n], xml::res::columns, 1), ++n;
  XtSetArg(args[n], xml::res::autoSelect, True), ++n;
  XtSetArg(args[n], xml::res::selectionPolicy, 3), ++n;
  XtSetArg(args[n], xml::res::vsbDisplayPolicy, 1), ++n;
  XtSetArg(args[n], xml::res::highlightRowMode, True), ++n;
  XtSetArg(args[n], xml::res::blankBackground, m_backgroundPixel), ++n;
  XtSetArg(args[n], XmNbackground, m_backgroundPixel), ++n;
  XtSetArg(args[n], xml::res::shadowRegions, 0), ++n;
  XtSetArg(args[n], xml::res::globalPixmapHeight, 16), ++n;
  XtSetArg(args[n], xml::res::globalPixmapWidth, 16), ++n;
  m_grid = XmLCreateGrid(parent, widgetName, args, n);
  // The base class's widget handle has to be set before installDestroyHandler, which is given no
  // widget.
  _w = m_grid;
  installDestroyHandler();
  XtManageChild(m_grid);
  XtAddCallback(m_grid, xml::res::selectCallback, OnSelect, this);
  XtAddCallback(m_grid, xml::res::deselectCallback, OnSelect, this);
  XtAddCallback(m_grid, xml::res::activateCallback, OnActivate, this);
  // The mask and the True for nonmaskable events must match the removal in the destructor, or the
  // handler would stay registered.
  XtAddEventHandler(m_grid, ButtonReleaseMask, True, OnButtonRelease, this);
  xml::CellSelector defaults;
  defaults.defaults = true;
  xml::CellValues values;
  // The four border types are flagged but not assigned here, so they take the values CellValues
  // starts with.
  values.set = xml::CellValues::kColumnSizePolicy | xml::CellValues::kAlignment |
               xml::CellValues::kLeftBorderType | xml::CellValues::kRightBorderType |
               xml::CellValues::kTopBorderType | xml::CellValues::kBottomBorderType |
               xml::CellValues::kBackground;
  values.columnSizePolicy = xml::ColumnConstant;
  values.alignment = xml::AlignmentLeft;
  values.background = m_backgroundPixel;
  xml::GridSetCells(m_grid, defaults, values);
  // The grid makes its own scroll bars; the pointers are fetched once here and tested for null
  // where they are used.
  XtVaGetValues(m_grid, xml::res::horizontalScrollBar, &m_horizontalScrollBar,
                xml::res::verticalScrollBar, &m_verticalScrollBar, nullptr);
}

// There is one parameter per list box, not per listener: a later call replaces it for everyone,
// while the overload without a parameter leaves it alone.
void TIconListBoxCore::AddListener(CListener* listener, void* parameter) {
  m_parameter = parameter;
  CBroadcaster::AddListener(listener);
}

void TIconListBoxCore::AddListener(CListener* listener) { CBroadcaster::AddListener(listener); }

// Counts content rows only; heading rows are not included, so the result matches the indexes of
// m_rowData.
int TIconListBoxCore::GetRowCount() {
  int rows = 0;
  XtVaGetValues(m_grid, xml::res::rows, &rows, nullptr);
  return rows;
}

// New rows start with a null data pointer. The array grows before the grid, so no grid row exists
// without its entry. Position -1 adds at the end.
void TIconListBoxCore::AppendRows(uint16_t count) {
  m_rowData.insert(m_rowData.end(), count, nullptr);
  XmLGridAddRows(m_grid, xml::Content, -1, count);
}

// Row may be at most the current row count: with 5 rows, 5 appends and 2 moves rows 2 to 4 down,
// but 6 would form an iterator past the end.
void TIconListBoxCore::InsertRows(uint16_t row, uint16_t count) {
  if (row == GetRowCount()) {
    AppendRows(count);
    return;
  }
  m_rowData.insert(m_rowData.begin() + row, count, nullptr);
  XmLGridAddRows(m_grid, xml::Content, row, count);
}

// The range must lie within the existing rows. The data pointers are erased without calling
// m_release, unlike in DeleteAll, so the caller has to deal with them beforehand. Returns the rows
// left: deleting 2 of 10 from row 3 removes rows 3 and 4 and answers 8.
uint16_t TIconListBoxCore::DeleteRows(uint16_t row, uint16_t count) {
  // Deselect while the grid and the row data still agree, so that a
  // listener of 22 sees the rows as they were; then remove both.
  for (uint32_t r = row; r < static_cast<uint32_t>(row) + count; ++r)
    XmLGridDeselectRow(m_grid, static_cast<int>(r), True);
  m_rowData.erase(m_rowData.begin() + row, m_rowData.begin() + row + count);
  XmLGridDeleteRows(m_grid, xml::Content, row, count);
  const int left = GetRowCount();
  if (left == 0) Broadcast(kListEmptied);
  return static_cast<uint16_t>(left);
}

// An empty list returns at once, so kListEmptied is sent only when rows were really removed.
void TIconListBoxCore::DeleteAll() {
  if (GetRowCount() == 0) return;
  // Without a release function the pointers are simply dropped; null entries are skipped because
  // rows begin with null data.
  if (m_release != nullptr)
    for (void* data : m_rowData)
      if (data != nullptr) m_release(data);
  m_rowData.clear();
  XmLGridDeleteAllRows(m_grid, xml::Content);
  Broadcast(kListEmptied);
}

// An unsorted list takes new rows at the end; data matters only if the list is sorted and has a
// compare function.
uint16_t TIconListBoxCore::GetInsertPosition(const KDR_String& text, void* data) {
  return m_sorted ? FindSortedPosition(text, data) : static_cast<uint16_t>(GetRowCount());
}

// Binary search for the position after the last row that is not greater, so equal rows keep their
// order of insertion. The rows must already be sorted by the same rule. With cells a, c, c, e and
// text c, middle goes 1, 2, 3; e is greater, so 3 is returned, behind both c rows.
uint16_t TIconListBoxCore::FindSortedPosition(const KDR_String& text, void* data) {
  const int n = GetRowCount();
  if (n == 0) return 0;
  int low = 0, high = n - 1, middle = 0;
  while (low <= high) {
    middle = (low + high) / 2;
    int r;
    if (m_compare != nullptr) {
      // The new item is the first operand, so a positive result puts it further down. The row's
      // pointer may be null if no data has been set yet.
      r = m_compare(data, m_rowData[middle], 0);
    } else {
      // m_sortColumn changes when a heading is activated or a cell selected, so the rows must be
      // in that column's order by the time this search runs. A cell without text compares as an
      // empty string.
      const char* cell = xml::GridCellText(m_grid, xml::Content, middle, m_sortColumn);
      r = text.CompareNoCase(cell != nullptr ? cell : "");
    }
    // Middle moves along with low, so when the loop ends it equals low, which is the insertion
    // position.
    if (r >= 0) {
      low = middle + 1;
      middle = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return static_cast<uint16_t>(middle);
}

// The cell is addressed through row and column pointers. If either is null, or the cell has no
// string, text becomes empty. The XmString obtained is freed here after conversion.
void TIconListBoxCore::GetCellText(uint16_t row, uint16_t column, KDR_String& text) {
  XmLGridRow rowPtr = XmLGridGetRow(m_grid, xml::Content, row);
  XmLGridColumn columnPtr = XmLGridGetColumn(m_grid, xml::Content, column);
  XmString string = nullptr;
  if (rowPtr != nullptr && columnPtr != nullptr)
    XtVaGetValues(m_grid, xml::res::rowPtr, rowPtr, xml::res::columnPtr, columnPtr,
                  xml::res::cellString, &string, nullptr);
  if (string == nullptr) {
    text = "";
    return;
  }
  KDR_StringMotif::FromXmString(text, string);
  XmStringFree(string);
}

void TIconListBoxCore::SetCellText(uint16_t row, uint16_t column, const KDR_String& text,
                                   const char* tag) {
  // XmStringCreateLtoR turns newlines into separators, so a text may take several lines; the tag
  // selects the font list entry.
  XmString string = XmStringCreateLtoR(const_cast<char*>(text.GetBuffer()), const_cast<char*>(tag));
  xml::CellValues values;
  values.set = xml::CellValues::kString;
  values.string = string;
  xml::GridSetCells(m_grid, Cell(xml::Content, row, column), values);
  XmStringFree(string);
}

// Sets the cell's background to m_backgroundPixel as well, which overrides the dim colour from
// SetHeadingLook or SetActive for this cell; call it before them if that colour should win.
void TIconListBoxCore::SetHeadingText(uint16_t row, uint16_t column, const KDR_String& text,
                                      Pixel foreground, const char* tag) {
  XmString string = XmStringCreateLtoR(const_cast<char*>(text.GetBuffer()), const_cast<char*>(tag));
  xml::CellValues values;
  values.set = xml::CellValues::kString | xml::CellValues::kForeground;
  values.string = string;
  values.foreground = foreground;
  xml::GridSetCells(m_grid, Cell(xml::Heading, row, column), values);
  XmStringFree(string);
  xml::CellValues background;
  background.set = xml::CellValues::kBackground;
  background.background = m_backgroundPixel;
  xml::GridSetCells(m_grid, Cell(xml::Heading, row, column), background);
}

void TIconListBoxCore::ClearHeadingTexts() {
  xml::CellValues values;
  values.set = xml::CellValues::kString;
  xml::GridSetCells(m_grid, Cell(xml::Heading, -1, -1), values);
}

// The number comes from the cell's user data, where SetCellIcon stores it, because a pixmap cannot
// be traced back to its icon number. Null user data reads as 0.
void TIconListBoxCore::GetCellIcon(uint16_t row, uint16_t column, uint16_t* icon) {
  XtPointer data = nullptr;
  XtVaGetValues(m_grid, xml::res::rowType, xml::Content, xml::res::row, static_cast<int>(row),
                xml::res::column, static_cast<int>(column), xml::res::cellUserData, &data,
                nullptr);
  *icon = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data));
}

// Number 0 or a missing icon table leaves both pixmaps unspecified, so nothing is drawn. The
// number is stored in any case: icon 7 set without a table is still answered as 7 by GetCellIcon.
void TIconListBoxCore::SetCellIcon(uint16_t row, uint16_t column, uint16_t icon, bool heading) {
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP, mask = XmUNSPECIFIED_PIXMAP;
  if (icon != 0 && m_iconTable != nullptr) m_iconTable->GetIcon(icon, &pixmap, &mask);
  xml::CellValues values;
  values.set = xml::CellValues::kPixmap | xml::CellValues::kPixmapMask | xml::CellValues::kUserData;
  values.pixmap = pixmap;
  values.pixmapMask = mask;
  values.userData = reinterpret_cast<XtPointer>(static_cast<uintptr_t>(icon));
  xml::GridSetCells(m_grid, Cell(heading ? xml::Heading : xml::Content, row, column), values);
}

void TIconListBoxCore::SetCellType(uint16_t row, uint16_t column, bool heading, bool icon) {
  xml::CellValues values;
  values.set = xml::CellValues::kType;
  values.type = icon ? xml::PixmapCell : xml::StringCell;
  xml::GridSetCells(m_grid, Cell(heading ? xml::Heading : xml::Content, row, column), values);
}

// A span counts the columns covered beyond the cell's own: 0 is an ordinary cell, 1 covers two
// columns.
void TIconListBoxCore::SetCellColumnSpan(uint16_t row, uint16_t column, bool heading, int span) {
  xml::CellValues values;
  values.set = xml::CellValues::kColumnSpan;
  values.columnSpan = span;
  xml::GridSetCells(m_grid, Cell(heading ? xml::Heading : xml::Content, row, column), values);
}

// Widths must have count entries, each a percentage or one of the markers kIconColumnWidth and
// kThinColumnWidth. The column count is set first because the column types and widths apply to
// existing columns.
void TIconListBoxCore::InitColumns(int count, const int* widths) {
  // An insensitive grid, or one with an insensitive ancestor, gets the dim colours applied before
  // its columns are set up.
  if (!XtIsSensitive(m_grid)) SetSensitive(false);
  XtVaSetValues(m_grid, xml::res::scrollBarMargin, 0, xml::res::columns, count, nullptr);
  for (int i = 0; i < count; ++i) SetColumnType(i, widths[i] == kIconColumnWidth);
  // The horizontal bar is reduced to a single pixel line in the dim colour instead of being
  // unmanaged.
  if (m_horizontalScrollBar != nullptr)
    XtVaSetValues(m_horizontalScrollBar, XmNheight, 1, XmNbackground, m_dimPixel, XmNtroughColor,
                  m_dimPixel, XmNborderWidth, 0, XmNhighlightThickness, 0, nullptr);
  AdjustColumns(count, widths);
}

// Works on the column's defaults, so rows added later take the type too. Only icon columns get a
// width here, 2 pixels more than the 16 of the pixmaps; text columns wait for AdjustColumns.
void TIconListBoxCore::SetColumnType(int column, bool icon) {
  xml::CellSelector s;
  s.defaults = true;
  s.column = column;
  xml::CellValues values;
  values.set = xml::CellValues::kType;
  values.type = icon ? xml::PixmapCell : xml::StringCell;
  if (icon) {
    values.set |= xml::CellValues::kColumnWidth;
    values.columnWidth = 18;
  }
  xml::GridSetCells(m_grid, s, values);
}

// Icon and thin columns take fixed pixels and the others share the rest by percentage. At a grid
// width of 400 with an icon, a thin, a 25 and a 75 column, the rest is 381 and the last two get 95
// and 285, with one pixel lost to rounding down. Run it again after a resize.
void TIconListBoxCore::AdjustColumns(int count, const int* widths) {
  FreezeLayout();
  Dimension width = 0, height = 0;
  XtVaGetValues(m_grid, XmNwidth, &width, XmNheight, &height, nullptr);
  // SetActive and OnCellDraw place things by this recorded width, so they depend on an earlier
  // call of this method.
  m_gridWidth = width;
  m_gridHeight = height;
  // The fixed columns may be wider than the grid: the rest stays at 0.
  int rest = m_gridWidth;
  for (int i = 0; i < count; ++i) {
    if (widths[i] == kIconColumnWidth) rest -= 18;
    if (widths[i] == kThinColumnWidth) rest -= 1;
  }
  rest = std::max(rest, 0);
  for (int i = 0; i < count; ++i) {
    int w = widths[i] == kIconColumnWidth ? 18
            : widths[i] == kThinColumnWidth ? 1
                                            : rest * widths[i] / 100;
    xml::CellSelector s;
    s.column = i;
    xml::CellValues values;
    values.set = xml::CellValues::kColumnWidth;
    values.columnWidth = static_cast<Dimension>(std::max(w, 0));
    xml::GridSetCells(m_grid, s, values);
  }
  XmLGridRedrawCell(m_grid, xml::Heading, 0, xml::Content, 1);
  ThawLayout();
}

// Gives the grid width that shows the widest text of this column completely, counting the columns
// to its left but none to its right. Shadow 2, no highlight, 18 pixels before, a text of 100 and a
// scroll bar of 15 give 4 + 18 + 2 + 100 + 15, plus CellTextRightMargin. Without a font or any
// text the result is 0.
int TIconListBoxCore::WidthForColumnTexts(uint16_t column) {
  XmFontList font = nullptr;
  Dimension shadow = 0, highlight = 0, margin = 0;
  Widget vsb = nullptr;
  XtVaGetValues(m_grid, xml::res::fontList, &font, XmNshadowThickness, &shadow,
                xml::res::highlightThickness, &highlight, xml::res::scrollBarMargin, &margin,
                xml::res::verticalScrollBar, &vsb, nullptr);
  if (font == nullptr) return 0;
  // Starting at -1 tells a column with no strings at all from one whose strings have width 0.
  int widest = -1;
  const int rows = GetRowCount();
  XmLGridColumn columnPtr = XmLGridGetColumn(m_grid, xml::Content, column);
  for (int row = 0; row < rows && columnPtr != nullptr; ++row) {
    XmLGridRow rowPtr = XmLGridGetRow(m_grid, xml::Content, row);
    XmString string = nullptr;
    if (rowPtr != nullptr)
      XtVaGetValues(m_grid, xml::res::rowPtr, rowPtr, xml::res::columnPtr, columnPtr,
                    xml::res::cellString, &string, nullptr);
    if (string == nullptr) continue;
    widest = std::max<int>(widest, XmStringWidth(font, string));
    XmStringFree(string);
  }
  if (widest < 0) return 0;
  int before = 0;
  for (int c = 0; c < column; ++c) {
    XmLGridColumn each = XmLGridGetColumn(m_grid, xml::Content, c);
    Dimension width = 0;
    if (each != nullptr)
      XtVaGetValues(m_grid, xml::res::columnPtr, each, xml::res::columnWidth, &width, nullptr);
    before += width;
  }
  int scrollBar = 0;
  // The vertical bar is counted whenever it exists, even if it is not on display at the moment.
  if (vsb != nullptr) scrollBar = vsb->core.width + 2 * vsb->core.border_width + margin;
  // The grid draws a cell's text 2 pixels in and stops short of its edge.
  return 2 * (shadow + highlight) + before + 2 + widest + xml::CellTextRightMargin + scrollBar;
}

int TIconListBoxCore::GetColumnCount() {
  int columns = 0;
  XtVaGetValues(m_grid, xml::res::columns, &columns, nullptr);
  return columns;
}

// The colour goes to all heading cells, including rows that were there before this call.
void TIconListBoxCore::AddHeadingRows(uint16_t count, bool useBackground) {
  XmLGridAddRows(m_grid, xml::Heading, -1, count);
  xml::CellValues values;
  values.set = xml::CellValues::kBackground;
  values.background = useBackground ? m_backgroundPixel : m_dimPixel;
  xml::GridSetCells(m_grid, Cell(xml::Heading, -1, -1), values);
}

// SetBackground and SetupIconColumns set shadowRegions to 0, so this has to come after them for
// its shadows to last.
void TIconListBoxCore::SetHeadingLook() {
  XtVaSetValues(m_grid, xml::res::shadowRegions, xml::ShadowAll, nullptr);
  xml::CellValues values;
  values.set = xml::CellValues::kBackground | xml::CellValues::kLeftBorderType |
               xml::CellValues::kRightBorderType | xml::CellValues::kTopBorderType |
               xml::CellValues::kBottomBorderType;
  values.background = m_dimPixel;
  for (unsigned char& border : values.borderType) border = xml::BorderLine;
  xml::GridSetCells(m_grid, Cell(xml::Heading, -1, -1), values);
}

// Lays out n icon columns followed by one text column. Meant for one call per grid, since each
// call registers OnCellDraw again and, with heading set, adds another heading row.
void TIconListBoxCore::SetupIconColumns(uint16_t n, bool heading, bool border,
                                        bool keepBackground) {
  SetSelectionPolicy(xml::SelectSingleRow);
  XtVaSetValues(m_grid, xml::res::shadowRegions, 0, XmNborderWidth, 0, xml::res::scrollBarMargin,
                0, xml::res::columns, n + 1, XmNhighlightThickness, 0, nullptr);
  XmFontList fontList = nullptr;
  XtVaGetValues(m_grid, xml::res::fontList, &fontList, nullptr);
  if (fontList != nullptr) {
    XmString probe = XmStringCreateLocalized(const_cast<char*>("Mg"));
    // The row height is derived from a sample with a tall letter and a descender: 24 gives 14. A
    // sample below 10 is held at 0, as a negative value would wrap in the unsigned Dimension.
    const int height = static_cast<int>(XmStringHeight(fontList, probe)) - 10;
    XmStringFree(probe);
    xml::CellSelector defaults;
    defaults.defaults = true;
    xml::CellValues values;
    values.set = xml::CellValues::kRowHeight;
    values.rowHeight = static_cast<Dimension>(std::max(height, 0));
    xml::GridSetCells(m_grid, defaults, values);
  }
  // With no icon columns the range would end at -1, so it is skipped.
  if (n > 0) {
    xml::CellSelector icons;
    icons.defaults = true;
    icons.rangeStart = 0;
    icons.rangeEnd = n - 1;
    xml::CellValues values;
    values.set = xml::CellValues::kType | xml::CellValues::kColumnSizePolicy;
    values.type = xml::PixmapCell;
    values.columnSizePolicy = xml::ColumnConstant;
    xml::GridSetCells(m_grid, icons, values);
  }
  if (!keepBackground) XtVaSetValues(m_grid, XmNbackground, ColorNumber(1, m_backgroundPixel), nullptr);
  if (m_horizontalScrollBar != nullptr)
    XtVaSetValues(m_horizontalScrollBar, XmNheight, 1, XmNbackground, m_backgroundPixel,
                  XmNtroughColor, m_backgroundPixel, XmNborderWidth, 0, XmNhighlightThickness, 0,
                  nullptr);
  if (m_verticalScrollBar != nullptr)
    XtVaSetValues(m_verticalScrollBar, XmNbackground, m_backgroundPixel, XmNtroughColor,
                  m_backgroundPixel, XmNwidth, 1, XmNborderWidth, 0, XmNhighlightThickness, 0,
                  nullptr);
  if (heading) {
    AddHeadingRows(1, true);
    // Column 0 may be an icon column, so its heading cell is turned back into a text cell and
    // extended over the next column to make room for a title.
    xml::CellValues values;
    values.set = xml::CellValues::kType | xml::CellValues::kColumnSpan;
    values.type = xml::StringCell;
    values.columnSpan = 1;
    xml::GridSetCells(m_grid, Cell(xml::Heading, 0, 0), values);
  }
  if (border) XtVaSetValues(m_grid, XmNborderWidth, 1, nullptr);
  XtAddCallback(m_grid, xml::res::cellDrawCallback, OnCellDraw, this);
}

// Switches between a list in use, with dim headings and a full scroll bar, and a flat one that
// blends into its background. Switching off clears the selection first, with notification.
void TIconListBoxCore::SetActive(bool on) {
  if (!on) DeselectAll();
  XtVaSetValues(m_grid, xml::res::rowType, xml::Heading, xml::res::row, -1,
                xml::res::shadowRegions, on ? xml::ShadowHeadingRows : 0, nullptr);
  xml::CellValues values;
  values.set = xml::CellValues::kBackground;
  values.background = on ? m_dimPixel : m_backgroundPixel;
  xml::GridSetCells(m_grid, Cell(xml::Heading, -1, -1), values);
  if (m_verticalScrollBar != nullptr) {
    const int width = on ? 16 : 1;
    // The bar is kept at the right edge as its width changes: for a grid width of 200 it starts at
    // 186 when 16 wide and at 201 when 1 wide.
    XtVaSetValues(m_verticalScrollBar, XmNwidth, width, XmNx, m_gridWidth - width + 2,
                  XmNbackground, m_backgroundPixel, XmNtroughColor,
                  on ? m_activeTroughPixel : m_backgroundPixel, nullptr);
  }
  if (!on) XmLGridRedrawAll(m_grid);
}

// The pixel is also remembered, because heading texts, SetActive and the selection colours use it
// later. Border colour entries 2 and 3 go with the top and bottom flags.
void TIconListBoxCore::SetBackground(Pixel pixel) {
  m_backgroundPixel = pixel;
  xml::CellSelector defaults;
  defaults.defaults = true;
  defaults.rowType = xml::AllTypes;
  xml::CellValues values;
  values.set = xml::CellValues::kBackground | xml::CellValues::kTopBorderColor |
               xml::CellValues::kBottomBorderColor;
  values.background = pixel;
  values.borderColor[2] = values.borderColor[3] = pixel;
  xml::GridSetCells(m_grid, defaults, values);
  XtVaSetValues(m_grid, xml::res::blankBackground, pixel, XmNbackground, pixel,
                xml::res::shadowRegions, 0, nullptr);
}

// Paints an icon into the corner of the heading above the vertical scroll bar. It acts only when
// the last column's heading cell is drawn and the bar is managed, so other cells leave early.
void TIconListBoxCore::OnCellDraw(Widget w, XtPointer client, XtPointer call) {
  auto* self = static_cast<TIconListBoxCore*>(client);
  auto* data = static_cast<XmLGridCallbackStruct*>(call);
  if (data->rowType != xml::Heading || data->clipRect == nullptr || data->drawInfo == nullptr) return;
  if (data->column != self->GetColumnCount() - 1) return;
  if (self->m_verticalScrollBar == nullptr || !XtIsManaged(self->m_verticalScrollBar)) return;
  Display* display = XtDisplay(w);
  const int x = self->m_gridWidth - 15;
  XClearArea(display, XtWindow(w), x, data->clipRect->y, 16, data->clipRect->height, False);
  if (self->m_iconTable == nullptr) return;
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP, mask = XmUNSPECIFIED_PIXMAP;
  self->m_iconTable->GetIcon(211, &pixmap, &mask);
  GC gc = data->drawInfo->gc;
  // Keeps XCopyArea from queuing a NoExpose event for every paint. The GC comes from the grid, so
  // this setting and the clip mask are put back afterwards; a leftover mask would cut off the
  // grid's own drawing.
  XSetGraphicsExposures(display, gc, False);
  if (mask != XmUNSPECIFIED_PIXMAP && mask != None) {
    XSetClipMask(display, gc, mask);
    // The mask must be shifted to the same point the icon is copied to, or it would cut out the
    // wrong pixels.
    XSetClipOrigin(display, gc, x, 2);
  }
  XCopyArea(display, pixmap, XtWindow(w), gc, 0, 0, 16, 16, x, 2);
  XSetClipMask(display, gc, None);
  XSetClipOrigin(display, gc, 0, 0);
  XSetGraphicsExposures(display, gc, True);
}

// Modes other than 0 to 3 allow no selection. The result is true only for modes 1 and 2, which
// both mean several rows.
bool TIconListBoxCore::SetSelectionMode(int mode) {
  unsigned char policy = xml::SelectNone;
  switch (static_cast<unsigned>(mode)) {
    case 0: policy = xml::SelectSingleRow; break;
    case 1:
    case 2: policy = xml::SelectMultipleRow; break;
    case 3: policy = xml::SelectBrowseRow; break;
    default: break;
  }
  SetSelectionPolicy(policy);
  return m_selectionPolicy == xml::SelectMultipleRow;
}

// Brings the existing selection in line before the grid gets the new policy. A single-row policy
// keeps the first of several selected rows, and selects row 0 if none was selected and the list
// has rows.
void TIconListBoxCore::SetSelectionPolicy(unsigned char policy) {
  const int n = GetSelectedCount();
  if (policy == xml::SelectNone) {
    XmLGridDeselectAllRows(m_grid, False);
  } else if (policy == xml::SelectSingleRow || policy == xml::SelectBrowseRow) {
    if (n > 1) {
      int count = 0;
      int* rows = GetSelectedRows(&count);
      // Set ahead of the call below, because SetRowSelected clears the other rows only if the
      // policy is no longer multiple.
      m_selectionPolicy = policy;
      SetRowSelected(true, static_cast<uint16_t>(rows[0]));
      delete[] rows;
    } else if (n == 0 && GetRowCount() > 0) {
      SelectRow(0);
    }
  }
  XtVaSetValues(m_grid, xml::res::selectionPolicy, policy, xml::res::autoSelect, False, nullptr);
  m_selectionPolicy = policy;
}

// Without the multiple policy the old selection is cleared first, with notification, so listeners
// can see a deselection before the new selection, even when the same row is chosen again.
void TIconListBoxCore::SetRowSelected(bool select, uint16_t row) {
  if (select) {
    if (m_selectionPolicy != xml::SelectMultipleRow) XmLGridDeselectAllRows(m_grid, True);
    XmLGridSelectRow(m_grid, row, True);
  } else {
    XmLGridDeselectRow(m_grid, row, True);
  }
}

// Does not itself clear other rows, unlike SetRowSelected. The list scrolls only if the row is out
// of view, and then the row becomes the top one.
void TIconListBoxCore::SelectRow(uint16_t row) {
  XmLGridSelectRow(m_grid, row, True);
  if (!XmLGridRowIsVisible(m_grid, row)) XtVaSetValues(m_grid, xml::res::scrollRow, static_cast<int>(row), nullptr);
}

// The grid's own notification is off and one broadcast stands for the whole change, so a list of
// 500 rows does not send 500. An empty list sends nothing.
void TIconListBoxCore::SelectAll(bool select) {
  if (select)
    XmLGridSelectAllRows(m_grid, False);
  else
    XmLGridDeselectAllRows(m_grid, False);
  if (GetRowCount() > 0) Broadcast(select ? kListRowSelected : kListRowDeselected);
}

// Unlike SelectAll(false), this leaves notification to the grid, whose callbacks reach listeners
// through OnSelect.
void TIconListBoxCore::DeselectAll() { XmLGridDeselectAllRows(m_grid, True); }

// The buffer holds one row, so any answer other than 1 counts as a miss and leaves the out row
// untouched.
bool TIconListBoxCore::GetSelectedRow(uint16_t* row) {
  int selected = 0;
  if (XmLGridGetSelectedRows(m_grid, &selected, 1) != 1) return false;
  *row = static_cast<uint16_t>(selected);
  return true;
}

// The caller releases the array with delete[], also when count is 0: at least one element is
// allocated, so the result is not null.
int* TIconListBoxCore::GetSelectedRows(int* count) {
  const int n = GetSelectedCount();
  int* rows = new int[n > 0 ? n : 1];
  *count = n > 0 ? XmLGridGetSelectedRows(m_grid, rows, n) : 0;
  return rows;
}

int TIconListBoxCore::GetSelectedCount() { return XmLGridGetSelectedRowCount(m_grid); }

// Fetches the complete selection for each question; code that tests many rows does better with one
// GetSelectedRows call.
bool TIconListBoxCore::IsRowSelected(uint16_t row) {
  int count = 0;
  int* rows = GetSelectedRows(&count);
  const bool found = std::find(rows, rows + count, static_cast<int>(row)) != rows + count;
  delete[] rows;
  return found;
}

bool TIconListBoxCore::HasFocus() {
  Widget focus = XmGetFocusWidget(m_grid);
  // Needed before the comparisons below: a null focus would equal a scroll bar pointer that is
  // null.
  if (focus == nullptr) return false;
  Widget text = nullptr;
  XtVaGetValues(m_grid, xml::res::textWidget, &text, nullptr);
  return focus == m_grid || focus == m_horizontalScrollBar || focus == m_verticalScrollBar ||
         focus == text;
}

// The colour is set twice, on the defaults for rows still to come and on the content cells already
// present.
void TIconListBoxCore::SetSensitive(bool on) {
  const Pixel foreground = on ? m_textPixel : m_dimPixel;
  xml::CellSelector defaults;
  defaults.defaults = true;
  xml::CellValues values;
  values.set = xml::CellValues::kForeground;
  values.foreground = foreground;
  xml::GridSetCells(m_grid, defaults, values);
  xml::GridSetCells(m_grid, Cell(xml::Content, -1, -1), values);
  SetSelectionColors(on);
  XtSetSensitive(m_grid, on ? True : False);
}

// An insensitive list shows its selected rows in the normal background with dim text, so the
// selection no longer stands out; a sensitive one shows them inverted.
void TIconListBoxCore::SetSelectionColors(bool on) {
  XtVaSetValues(m_grid, xml::res::selectForeground, on ? m_backgroundPixel : m_dimPixel,
                xml::res::selectBackground, on ? m_textPixel : m_backgroundPixel, nullptr);
}

// Registered for both the select and the deselect callback, so the reason tells them apart. For a
// cell the column is stored before the broadcast, so a listener already finds it in m_sortColumn.
void TIconListBoxCore::OnSelect(Widget, XtPointer client, XtPointer call) {
  auto* self = static_cast<TIconListBoxCore*>(client);
  auto* data = static_cast<XmLGridCallbackStruct*>(call);
  switch (data->reason) {
    case xml::CrSelectRow: self->Broadcast(kListRowSelected); break;
    case xml::CrDeselectRow: self->Broadcast(kListRowDeselected); break;
    case xml::CrSelectCell:
      self->m_sortColumn = static_cast<uint16_t>(data->column);
      self->Broadcast(kListCellSelected);
      break;
    default: break;
  }
}

void TIconListBoxCore::OnActivate(Widget, XtPointer client, XtPointer call) {
  auto* self = static_cast<TIconListBoxCore*>(client);
  auto* data = static_cast<XmLGridCallbackStruct*>(call);
  // A hit on a heading row or heading column counts as a heading, and its column becomes the sort
  // column before listeners hear of it.
  if (data->rowType == xml::Heading || data->columnType == xml::Heading) {
    self->m_sortColumn = static_cast<uint16_t>(data->column);
    self->Broadcast(kListHeadingActivated);
  } else {
    self->Broadcast(kListRowActivated);
  }
}

void TIconListBoxCore::OnButtonRelease(Widget w, XtPointer client, XEvent* event, Boolean*) {
  auto* self = static_cast<TIconListBoxCore*>(client);
  self->Broadcast(kListButtonReleased);
  // The handler is registered for nonmaskable events too, such as ClientMessage, which carry no
  // button position or time.
  if (event->type != ButtonRelease) return;
  unsigned char rowType = 0, columnType = 0;
  int row = 0, column = 0;
  const XButtonEvent& b = event->xbutton;
  // A result of 0 means the pointer is over a cell. Only releases outside the cells go on to the
  // double-click test.
  if (XmLGridXYToRowColumn(w, b.x, b.y, &rowType, &row, &columnType, &column) == 0) return;
  TListClick& click = *self->m_click;
  // Unsigned subtraction keeps the interval right when the server's millisecond clock wraps
  // around.
  const uint32_t elapsed = static_cast<uint32_t>(b.time) - click.time;
  if (click.time != 0 && elapsed <= static_cast<uint32_t>(XtGetMultiClickTime(XtDisplay(w))) &&
      std::abs(click.x - b.x) <= 10 && std::abs(click.y - b.y) <= 10) {
    // Time 0 means no first click is pending. With a limit of 200 ms, releases at 1000 and 1150
    // make a double click, and one at 1250 then starts a new pair instead of making a second
    // double click.
    click.time = 0;
    self->Broadcast(kListBlankDoubleClick);
  } else {
    click.time = static_cast<uint32_t>(b.time);
    click.x = b.x;
    click.y = b.y;
  }
}
