// Rows, columns, cells and cell defaults of the grid, and the addressed
// set-values/get-values resources that reach them.
#include <algorithm>
#include <cstring>

#include "platform/grid/GridP.h"

using namespace gridimpl;

namespace {

// Leaves the cell reusable: the string becomes null, so a second call is harmless. Pixmaps, fonts
// and user data are not released here.
void FreeCell(XmLGridCell &c) {
  if (c.string) XmStringFree(c.string);
  c.string = nullptr;
  c.text.clear();
}

void FreeRow(XmLGridRowRec *r) {
  for (auto &c : r->cells) FreeCell(c);
  delete r;
}

// A copy of a cell for use as a new cell: strings are copied, not shared.
XmLGridCell CloneCell(const XmLGridCell &src) {
  // The member-wise copy shares the XmString pointer until the next line replaces it. Without
  // that, FreeCell on both cells would free the same string twice.
  XmLGridCell c = src;
  c.string = src.string ? XmStringCopy(src.string) : nullptr;
  return c;
}

// Cells hold only a plain pointer to the font list, and many cells may share one. The copy
// therefore belongs to the model and is kept until the model is destroyed, even after no cell uses
// it.
XmFontList StoreFont(Widget w, XmFontList f) {
  if (!f) return nullptr;
  XmFontList copy = XmFontListCopy(f);
  M(w).fonts.push_back(copy);
  return copy;
}

// Clones the per-column defaults of the row type. SetColumnCount keeps that list as long as the
// column list, so a new row starts with exactly one cell per column.
XmLGridRowRec *NewRow(Widget w, int type) {
  GridModel &m = M(w);
  auto *r = new XmLGridRowRec();
  r->type = static_cast<unsigned char>(type);
  r->minHeight = m.defaults[type].rowHeight;
  r->cells.reserve(m.columns.size());
  for (const auto &d : m.defaults[type].perColumn) r->cells.push_back(CloneCell(d));
  return r;
}

// Changes only the fields whose bit is in v.set. The font comes in separately because it must be
// the model's stored copy, not the caller's v.fontList.
void ApplyCell(Widget w, XmLGridCell &c, const xml::CellValues &v, XmFontList font) {
  using V = xml::CellValues;
  if (v.set & V::kString) SetCellString(c, v.string);
  if (v.set & V::kPixmap) c.pixmap = v.pixmap;
  if (v.set & V::kPixmapMask) c.mask = v.pixmapMask;
  if (v.set & V::kUserData) c.userData = v.userData;
  if (v.set & V::kType) c.type = v.type;
  if (v.set & V::kAlignment) c.alignment = v.alignment;
  // A negative span becomes 0, meaning the cell covers just its own column.
  if (v.set & V::kColumnSpan) c.columnSpan = static_cast<short>(std::max(0, v.columnSpan));
  if (v.set & V::kForeground) c.foreground = v.foreground;
  if (v.set & V::kBackground) c.background = v.background;
  if (v.set & V::kFontList) c.fontList = font;
  // The shift relies on the four type bits, and likewise the four colour bits, being consecutive
  // and in the index order of the border arrays.
  for (int s = 0; s < 4; s++) {
    if (v.set & (V::kLeftBorderType << s)) c.borderType[s] = v.borderType[s];
    if (v.set & (V::kLeftBorderColor << s)) c.borderColor[s] = v.borderColor[s];
  }
  (void)w;
}

void ApplyRow(XmLGridRowRec *r, const xml::CellValues &v) {
  using V = xml::CellValues;
  if (v.set & V::kRowUserData) r->userData = v.rowUserData;
  if (v.set & V::kRowIsExpanded) r->expanded = v.rowIsExpanded != 0;
  // This sets the minimum only; RowHeight may still return more.
  if (v.set & V::kRowHeight) r->minHeight = v.rowHeight;
}

// Column indices a selector addresses.
std::vector<int> SelectedColumns(Widget w, const xml::CellSelector &s) {
  int n = static_cast<int>(M(w).columns.size());
  std::vector<int> cols;
  // The first form present wins: pointer, single index, range, and otherwise every column.
  if (s.columnPtr) {
    cols.push_back(s.columnPtr->index);
  } else if (s.column >= 0) {
    // An index past the end selects nothing, so the caller changes no cells.
    if (s.column < n) cols.push_back(s.column);
  } else if (s.rangeStart >= 0 || s.rangeEnd >= 0) {
    // A negative end of the range is open. With 5 columns, start 3 and no end give 3 and 4; end 2
    // and no start give 0 to 2. A start after the end selects nothing.
    int a = std::max(0, s.rangeStart), b = std::min(n - 1, s.rangeEnd < 0 ? n - 1 : s.rangeEnd);
    for (int c = a; c <= b; c++) cols.push_back(c);
  } else {
    for (int c = 0; c < n; c++) cols.push_back(c);
  }
  return cols;
}

// True when the selector names no column at all. GridSetCells uses this to tell a grid-wide change
// from one aimed at particular columns.
bool AllColumns(const xml::CellSelector &s) {
  return !s.columnPtr && s.column < 0 && s.rangeStart < 0 && s.rangeEnd < 0;
}

}  // namespace

// The model owns its rows, columns, cell strings and font copies. Pixmaps and user data stay with
// whoever supplied them.
GridModel::~GridModel() {
  for (auto &list : rows)
    for (auto *r : list) FreeRow(r);
  for (auto *c : columns) delete c;
  for (auto &d : defaults) {
    FreeCell(d.newColumn);
    for (auto &c : d.perColumn) FreeCell(c);
  }
  for (auto f : fonts) XmFontListFree(f);
}

namespace gridimpl {

// Keeps two forms of the value: a copy of the XmString and its plain text, which GridCellText
// hands out. The old string is freed first, so s must not be the cell's own string. A null s
// leaves the cell empty.
void SetCellString(XmLGridCell &cell, XmString s) {
  FreeCell(cell);
  if (!s) return;
  cell.string = XmStringCopy(s);
  char *text = static_cast<char *>(XmStringUnparse(
      s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  if (text) {
    cell.text = text;
    // XmStringUnparse returns allocated memory, and cell.text already has its own copy.
    XtFree(text);
  }
}

// Prepares the template cell for new columns of both row types. It has to run before
// SetColumnCount adds columns, because those are cloned from this template.
void ModelInit(Widget w) {
  XmLGridPart &g = G(w);
  XmManagerWidget mw = reinterpret_cast<XmManagerWidget>(w);
  XmLGridCell base;
  // A value of all one bits means that no cell colour was set, so the widget's own colours are
  // used.
  base.foreground = g.cellForeground != ~0UL ? g.cellForeground : mw->manager.foreground;
  base.background = g.cellBackground != ~0UL ? g.cellBackground : w->core.background_pixel;
  // With no cell font this stays null, and ReadArgs then reports the grid's fontList.
  base.fontList = StoreFont(w, g.cellFontList);
  for (auto &c : base.borderColor) c = mw->manager.bottom_shadow_color;
  for (auto &d : M(w).defaults) d.newColumn = base;
}

// Keeps the column list, the per-column defaults and the cells of every row at the same length,
// which the indexing elsewhere depends on. It neither lays out nor draws, so that is left to the
// caller.
void SetColumnCount(Widget w, int count) {
  GridModel &m = M(w);
  int old = static_cast<int>(m.columns.size());
  if (count == old) return;
  for (int t = 0; t < 2; t++) {
    auto &d = m.defaults[t];
    // Strings are raw pointers, so dropped cells are freed before the resize. Going from 5 to 3
    // columns frees 3 and 4 and adds none; going from 3 to 5 frees none, and the loop below adds 3
    // and 4.
    for (int c = count; c < old; c++) FreeCell(d.perColumn[c]);
    d.perColumn.resize(std::min(old, count));
    for (int c = old; c < count; c++) d.perColumn.push_back(CloneCell(d.newColumn));
    for (auto *r : m.rows[t]) {
      for (int c = count; c < old; c++) FreeCell(r->cells[c]);
      r->cells.resize(std::min(old, count));
      // New cells in existing rows copy the per-column defaults, so those had to be extended
      // first.
      for (int c = old; c < count; c++) r->cells.push_back(CloneCell(d.perColumn[c]));
    }
  }
  for (int c = count; c < old; c++) delete m.columns[c];
  m.columns.resize(std::min(old, count));
  for (int c = old; c < count; c++) {
    auto *col = new XmLGridColumnRec();
    // Selectors that carry a column pointer find their column through this index, so it must match
    // the position in the list.
    col->index = c;
    col->width = 64;
    m.columns.push_back(col);
  }
  G(w).columns = count;
}

// A position outside the list appends. With a frozen layout the rows are stored and the row
// numbers adjusted, but layout, drawing and auto-select are skipped.
void InsertRows(Widget w, int type, int position, int count) {
  if (count <= 0 || (type != xml::Content && type != xml::Heading)) return;
  XmLGridPart &g = G(w);
  auto &list = M(w).rows[type];
  int n = static_cast<int>(list.size());
  if (position < 0 || position > n) position = n;
  std::vector<XmLGridRowRec *> fresh;
  fresh.reserve(count);
  for (int i = 0; i < count; i++) fresh.push_back(NewRow(w, type));
  // Inserting all the rows in one step moves the tail of the list only once.
  list.insert(list.begin() + position, fresh.begin(), fresh.end());
  if (type == xml::Content) {
    g.rows = static_cast<int>(list.size());
    // Keeps focus and anchor on the same rows: with focus on 4, inserting 2 rows at 3 moves it to
    // 6. A value of -1 is below any position and stays as it is.
    if (g.focusRow >= position) g.focusRow += count;
    if (g.anchorRow >= position) g.anchorRow += count;
  }
  if (g.layoutFrozen) return;
  Relayout(w);
  // Content rows above the insertion point keep their place, so drawing can start there. New
  // heading rows push all content down and need a full redraw.
  if (type == xml::Content && position >= g.scrollRow)
    DrawRowsFrom(w, type, position);
  else
    DrawAll(w);
  if (type == xml::Content) ApplyAutoSelect(w);
}

// Sorts the arguments into a selector and a set of values, then makes a single GridSetCells call.
// Nothing is applied inside the loop, so the address may come before or after the values. If a
// name is repeated, the last one wins.
void ApplyArgs(Widget w, ArgList args, Cardinal n) {
  using V = xml::CellValues;
  namespace R = xml::res;
  xml::CellSelector s;
  V v;
  bool any = false, addressed = false;
  for (Cardinal i = 0; i < n; i++) {
    const char *name = args[i].name;
    XtArgVal val = args[i].value;
    auto is = [name](const char *r) { return std::strcmp(name, r) == 0; };
    auto uc = [val] { return static_cast<unsigned char>(val); };
    if (is(R::cellDefaults)) { s.defaults = val != 0; continue; }
    // The row type alone does not count as an address: cell values given with only a row type
    // become defaults for that type.
    if (is(R::rowType)) { s.rowType = static_cast<int>(val); continue; }
    if (is(R::row)) { s.row = static_cast<int>(val); addressed = true; continue; }
    if (is(R::column)) { s.column = static_cast<int>(val); addressed = true; continue; }
    if (is(R::columnRangeStart)) { s.rangeStart = static_cast<int>(val); addressed = true; continue; }
    if (is(R::columnRangeEnd)) { s.rangeEnd = static_cast<int>(val); addressed = true; continue; }
    if (is(R::rowPtr)) { s.rowPtr = reinterpret_cast<XmLGridRow>(val); addressed = true; continue; }
    if (is(R::columnPtr)) { s.columnPtr = reinterpret_cast<XmLGridColumn>(val); addressed = true; continue; }
    // Stays 0 for a name not handled here, which is then ignored.
    unsigned bit = 0;
    if (is(R::cellString)) { bit = V::kString; v.string = reinterpret_cast<XmString>(val); }
    else if (is(R::cellPixmap)) { bit = V::kPixmap; v.pixmap = static_cast<Pixmap>(val); }
    else if (is(R::cellPixmapMask)) { bit = V::kPixmapMask; v.pixmapMask = static_cast<Pixmap>(val); }
    else if (is(R::cellUserData)) { bit = V::kUserData; v.userData = reinterpret_cast<XtPointer>(val); }
    else if (is(R::cellType)) { bit = V::kType; v.type = uc(); }
    else if (is(R::cellAlignment)) { bit = V::kAlignment; v.alignment = uc(); }
    else if (is(R::cellColumnSpan)) { bit = V::kColumnSpan; v.columnSpan = static_cast<int>(val); }
    else if (is(R::cellForeground)) { bit = V::kForeground; v.foreground = static_cast<Pixel>(val); }
    else if (is(R::cellBackground)) { bit = V::kBackground; v.background = static_cast<Pixel>(val); }
    else if (is(R::cellFontList)) { bit = V::kFontList; v.fontList = reinterpret_cast<XmFontList>(val); }
    else if (is(R::cellLeftBorderType)) { bit = V::kLeftBorderType; v.borderType[kLeft] = uc(); }
    else if (is(R::cellRightBorderType)) { bit = V::kRightBorderType; v.borderType[kRight] = uc(); }
    else if (is(R::cellTopBorderType)) { bit = V::kTopBorderType; v.borderType[kTop] = uc(); }
    else if (is(R::cellBottomBorderType)) { bit = V::kBottomBorderType; v.borderType[kBottom] = uc(); }
    else if (is(R::cellLeftBorderColor)) { bit = V::kLeftBorderColor; v.borderColor[kLeft] = static_cast<Pixel>(val); }
    else if (is(R::cellRightBorderColor)) { bit = V::kRightBorderColor; v.borderColor[kRight] = static_cast<Pixel>(val); }
    else if (is(R::cellTopBorderColor)) { bit = V::kTopBorderColor; v.borderColor[kTop] = static_cast<Pixel>(val); }
    else if (is(R::cellBottomBorderColor)) { bit = V::kBottomBorderColor; v.borderColor[kBottom] = static_cast<Pixel>(val); }
    else if (is(R::rowUserData)) { bit = V::kRowUserData; v.rowUserData = reinterpret_cast<XtPointer>(val); }
    else if (is(R::rowIsExpanded)) { bit = V::kRowIsExpanded; v.rowIsExpanded = static_cast<Boolean>(val != 0); }
    else if (is(R::rowHeight)) { bit = V::kRowHeight; v.rowHeight = static_cast<Dimension>(val); }
    else if (is(R::columnWidth)) { bit = V::kColumnWidth; v.columnWidth = static_cast<Dimension>(val); }
    else if (is(R::columnSizePolicy)) { bit = V::kColumnSizePolicy; v.columnSizePolicy = uc(); }
    if (bit) {
      v.set |= bit;
      any = true;
    }
  }
  // An address without values changes nothing.
  if (!any) return;
  // Cell values given without any address are grid-wide defaults.
  if (!addressed && !s.defaults && (v.set & V::kCellMask)) s.defaults = true;
  xml::GridSetCells(w, s, v);
}

// Runs over the arguments twice, first to find the addressed row and column and then to write the
// results, so their order does not matter. A resource whose row, column or cell was not found
// leaves the caller's variable unchanged.
void ReadArgs(Widget w, ArgList args, Cardinal n) {
  namespace R = xml::res;
  XmLGridRowRec *row = nullptr;
  int column = -1, rowIndex = -1, rowType = xml::Content;
  XmLGridColumn colPtr = nullptr;
  for (Cardinal i = 0; i < n; i++) {
    const char *name = args[i].name;
    // On get-values the addressing values are passed by value, as on set.
    if (!std::strcmp(name, R::rowPtr)) row = reinterpret_cast<XmLGridRow>(args[i].value);
    else if (!std::strcmp(name, R::columnPtr)) colPtr = reinterpret_cast<XmLGridColumn>(args[i].value);
    else if (!std::strcmp(name, R::row)) rowIndex = static_cast<int>(args[i].value);
    else if (!std::strcmp(name, R::column)) column = static_cast<int>(args[i].value);
    else if (!std::strcmp(name, R::rowType)) rowType = static_cast<int>(args[i].value);
  }
  // A row pointer takes precedence over a row number, and a column pointer over a column number.
  if (!row && rowIndex >= 0) row = RowAt(w, rowType, rowIndex);
  if (colPtr) column = colPtr->index;
  XmLGridColumnRec *col = nullptr;
  if (column >= 0 && column < static_cast<int>(M(w).columns.size())) col = M(w).columns[column];
  // Cell resources need both a row and a column; row and column resources below need just their
  // own.
  XmLGridCell *cell = (row && col) ? &row->cells[col->index] : nullptr;

  for (Cardinal i = 0; i < n; i++) {
    const char *name = args[i].name;
    auto is = [name](const char *r) { return std::strcmp(name, r) == 0; };
    // For every resource being read, the value is the address of the caller's variable, so the
    // type written must match the type the caller declared.
    void *out = reinterpret_cast<void *>(args[i].value);
    if (is(R::rows)) { *static_cast<int *>(out) = RowCount(w, xml::Content); continue; }
    if (is(R::scrollRow)) { *static_cast<int *>(out) = G(w).scrollRow; continue; }
    if (row) {
      if (is(R::rowUserData)) { *static_cast<XtPointer *>(out) = row->userData; continue; }
      if (is(R::rowIsExpanded)) { *static_cast<Boolean *>(out) = row->expanded; continue; }
      if (is(R::rowLevel)) { *static_cast<int *>(out) = row->level; continue; }
      // Reports the height in use, not the stored minimum: a row set to 10 may read back as 18.
      if (is(R::rowHeight)) { *static_cast<Dimension *>(out) = static_cast<Dimension>(RowHeight(w, row)); continue; }
    }
    if (col) {
      if (is(R::columnWidth)) { *static_cast<Dimension *>(out) = col->width; continue; }
      if (is(R::columnSizePolicy)) { *static_cast<unsigned char *>(out) = col->sizePolicy; continue; }
    }
    if (!cell) continue;
    // The caller receives its own copy and must free it with XmStringFree. The font list further
    // down is not copied and still belongs to the grid.
    if (is(R::cellString)) *static_cast<XmString *>(out) = cell->string ? XmStringCopy(cell->string) : nullptr;
    else if (is(R::cellPixmap)) *static_cast<Pixmap *>(out) = cell->pixmap;
    else if (is(R::cellPixmapMask)) *static_cast<Pixmap *>(out) = cell->mask;
    else if (is(R::cellUserData)) *static_cast<XtPointer *>(out) = cell->userData;
    else if (is(R::cellType)) *static_cast<unsigned char *>(out) = cell->type;
    else if (is(R::cellAlignment)) *static_cast<unsigned char *>(out) = cell->alignment;
    else if (is(R::cellColumnSpan)) *static_cast<int *>(out) = cell->columnSpan;
    else if (is(R::cellForeground)) *static_cast<Pixel *>(out) = cell->foreground;
    else if (is(R::cellBackground)) *static_cast<Pixel *>(out) = cell->background;
    else if (is(R::cellFontList)) *static_cast<XmFontList *>(out) = cell->fontList ? cell->fontList : G(w).fontList;
    else if (is(R::cellLeftBorderType)) *static_cast<unsigned char *>(out) = cell->borderType[kLeft];
    else if (is(R::cellRightBorderType)) *static_cast<unsigned char *>(out) = cell->borderType[kRight];
    else if (is(R::cellTopBorderType)) *static_cast<unsigned char *>(out) = cell->borderType[kTop];
    else if (is(R::cellBottomBorderType)) *static_cast<unsigned char *>(out) = cell->borderType[kBottom];
    else if (is(R::cellLeftBorderColor)) *static_cast<Pixel *>(out) = cell->borderColor[kLeft];
    else if (is(R::cellRightBorderColor)) *static_cast<Pixel *>(out) = cell->borderColor[kRight];
    else if (is(R::cellTopBorderColor)) *static_cast<Pixel *>(out) = cell->borderColor[kTop];
    else if (is(R::cellBottomBorderColor)) *static_cast<Pixel *>(out) = cell->borderColor[kBottom];
  }
}

}  // namespace gridimpl

namespace xml {

// Applies column settings first, then either the defaults or the addressed rows, and finishes with
// at most one layout and one round of drawing.
void GridSetCells(Widget w, const CellSelector &s, const CellValues &v) {
  if (!IsGrid(w)) return;
  using V = CellValues;
  GridModel &m = M(w);
  XmLGridPart &g = G(w);
  bool relayout = false, redrawAll = false;
  // Stored once here, so all cells changed by this call share one copy.
  XmFontList font = (v.set & V::kFontList) ? StoreFont(w, v.fontList) : nullptr;

  std::vector<int> cols = SelectedColumns(w, s);
  // Column settings are applied whether or not the selector addresses defaults, since a column has
  // one width for all rows.
  if (v.set & V::kColumnMask) {
    for (int c : cols) {
      if (v.set & V::kColumnWidth) m.columns[c]->width = v.columnWidth;
      if (v.set & V::kColumnSizePolicy) m.columns[c]->sizePolicy = v.columnSizePolicy;
    }
    relayout = redrawAll = true;
  }

  std::vector<std::pair<int, int>> drawRows;  // (type, row)
  if (s.defaults) {
    for (int t = 0; t < 2; t++) {
      // For defaults, a negative row type means both types. For existing rows, in the branch
      // below, it means content rows only.
      if (s.rowType >= 0 && s.rowType != AllTypes && s.rowType != t) continue;
      GridDefaults &d = m.defaults[t];
      if (v.set & V::kCellMask) {
        // Defaults are copied when a row or column is created, so this affects later ones and
        // leaves existing cells as they are.
        for (int c : cols) ApplyCell(w, d.perColumn[c], v, font);
        // Without a named column the template for future columns changes too, so defaults set
        // before any column exists are not lost.
        if (AllColumns(s)) ApplyCell(w, d.newColumn, v, font);
      }
      if (v.set & V::kRowHeight) d.rowHeight = v.rowHeight;
    }
  } else {
    std::vector<XmLGridRowRec *> rows;
    if (s.rowPtr) {
      rows.push_back(s.rowPtr);
    } else {
      for (int t = 0; t < 2; t++) {
        int type = s.rowType < 0 ? Content : s.rowType;
        if (type != AllTypes && type != t) continue;
        if (s.row >= 0) {
          // A row number outside the list is skipped.
          if (XmLGridRowRec *r = RowAt(w, t, s.row)) {
            rows.push_back(r);
            drawRows.emplace_back(t, s.row);
          }
        } else if (s.row == -1 || !AllColumns(s) || (v.set & V::kRowMask)) {
          // Every row of the type: "row" -1, or a column without a row.
          for (auto *r : m.rows[t]) rows.push_back(r);
          redrawAll = true;
        }
      }
    }
    // Only the pointer is known here, not the row's number, so the row cannot be drawn on its own.
    if (s.rowPtr) redrawAll = true;
    for (auto *r : rows) {
      if (v.set & V::kCellMask)
        for (int c : cols) ApplyCell(w, r->cells[c], v, font);
      ApplyRow(r, v);
    }
    // A new height moves the rows below it and may change which scroll bars are needed.
    if (v.set & (V::kRowHeight)) relayout = redrawAll = true;
    if (v.set & V::kColumnSpan) redrawAll = true;
  }

  // The values are already stored at this point; a frozen grid only skips layout and drawing.
  if (g.layoutFrozen) return;
  // Layout comes before drawing because it can change the scroll position and the cell area.
  if (relayout) Relayout(w);
  if (redrawAll) {
    DrawAll(w);
  } else {
    for (auto &tr : drawRows) DrawRow(w, tr.first, tr.second);
  }
}

// Gives an empty string, not null, for a missing cell. The pointer refers to the cell's own text,
// so it is good only until that cell is changed or its row or column goes away.
const char *GridCellText(Widget w, unsigned char rowType, int row, int column) {
  if (!IsGrid(w)) return "";
  XmLGridRowRec *r = RowAt(w, rowType, row);
  if (!r || column < 0 || column >= static_cast<int>(r->cells.size())) return "";
  return r->cells[column].text.c_str();
}

// Null can mean either a missing row or a row without user data.
XtPointer GridRowUserData(Widget w, unsigned char rowType, int row) {
  if (!IsGrid(w)) return nullptr;
  XmLGridRowRec *r = RowAt(w, rowType, row);
  return r ? r->userData : nullptr;
}

// Searches from the given row to the end and then wraps round: with 5 rows and from 3 the order is
// 3, 4, 0, 1, 2. A start outside the list begins at 0. User data is compared by pointer value, not
// by what it points to.
int GridFindRowUserData(Widget w, unsigned char rowType, XtPointer data, int from) {
  if (!IsGrid(w) || rowType > xml::Heading) return -1;
  const std::vector<XmLGridRowRec *> &rows = M(w).rows[rowType];
  const int count = static_cast<int>(rows.size());
  if (from < 0 || from >= count) from = 0;
  for (int r = from; r < count; ++r)
    if (rows[r]->userData == data) return r;
  for (int r = 0; r < from; ++r)
    if (rows[r]->userData == data) return r;
  return -1;
}

}  // namespace xml

extern "C" {

// InsertRows rejects an unknown row type or a count below 1.
void XmLGridAddRows(Widget w, unsigned char rowType, int position, int count) {
  if (!IsGrid(w)) return;
  InsertRows(w, rowType, position, count);
}

// Frees the rows, moves the focus and anchor numbers to match, then lays out and redraws unless
// frozen. A range past the end is cut: with 10 rows, position 8 and count 5 delete rows 8 and 9.
void XmLGridDeleteRows(Widget w, unsigned char rowType, int position, int count) {
  if (!IsGrid(w) || (rowType != xml::Content && rowType != xml::Heading)) return;
  XmLGridPart &g = G(w);
  GridModel &m = M(w);
  auto &list = m.rows[rowType];
  int n = static_cast<int>(list.size());
  if (position < 0 || position >= n || count <= 0) return;
  int end = std::min(n, position + count);
  for (int i = position; i < end; i++) {
    // The selection count has to drop with the row, as the flag is lost once the row is freed.
    if (list[i]->selected) m.selectedCount--;
    FreeRow(list[i]);
  }
  list.erase(list.begin() + position, list.begin() + end);
  if (rowType == xml::Content) {
    int removed = end - position;
    g.rows = static_cast<int>(list.size());
    // Rows after the gap move up and rows inside it become -1. Deleting 2 to 4 turns 7 into 4 and
    // 3 into -1, and leaves 1 alone.
    auto fix = [&](int &r) {
      if (r >= end) r -= removed;
      else if (r >= position) r = -1;
    };
    fix(g.focusRow);
    fix(g.anchorRow);
    // The remembered press row is now gone or its number belongs to another row, so its time is
    // cleared.
    if (g.lastPressType == xml::Content && g.lastPressRow >= position) g.lastPressTime = 0;
    g.sweeping = false;
  }
  if (g.layoutFrozen) return;
  // Relayout may lower scrollRow when fewer rows remain. The old value shows whether the rows
  // above the gap kept their place; if not, or if headings were deleted, everything is redrawn.
  int top = g.scrollRow;
  Relayout(w);
  if (rowType == xml::Content && position >= top && g.scrollRow == top)
    DrawRowsFrom(w, rowType, position);
  else
    DrawAll(w);
}

// On an empty list the count is 0 and XmLGridDeleteRows returns without drawing.
void XmLGridDeleteAllRows(Widget w, unsigned char rowType) {
  if (!IsGrid(w)) return;
  XmLGridDeleteRows(w, rowType, 0, RowCount(w, rowType == xml::Heading ? xml::Heading : xml::Content));
}

// Rows are allocated one by one, so the pointer stays valid while other rows are inserted or
// deleted, until this row itself is deleted.
XmLGridRow XmLGridGetRow(Widget w, unsigned char rowType, int row) {
  if (!IsGrid(w)) return nullptr;
  return RowAt(w, rowType, row);
}

// Columns exist only for the content type. The pointer stays valid until SetColumnCount drops that
// column.
XmLGridColumn XmLGridGetColumn(Widget w, unsigned char columnType, int column) {
  if (!IsGrid(w) || columnType != xml::Content) return nullptr;
  auto &cols = M(w).columns;
  if (column < 0 || column >= static_cast<int>(cols.size())) return nullptr;
  return cols[column];
}

}  // extern "C"
