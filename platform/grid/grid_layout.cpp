// Geometry of the grid: row heights, the cell area, scroll bars, scrolling
// and the point-to-cell lookup.
#include <Xm/ScrollBar.h>

#include <algorithm>

#include "platform/grid/GridP.h"

using namespace gridimpl;

namespace {

// The inset on each side of the widget, shadow plus highlight. CellArea, PreferredSize and
// Relayout all take it from here, so the three agree on where cells begin.
int Frame(Widget w) {
  auto *mw = reinterpret_cast<XmManagerWidget>(w);
  return mw->manager.shadow_thickness + G(w).highlightThickness;
}

// A missing or unmanaged scroll bar takes no room in CellArea.
bool Shown(Widget sb) { return sb && XtIsManaged(sb); }

int HeadingHeight(Widget w) {
  int h = 0;
  for (auto *r : M(w).rows[xml::Heading]) h += RowHeight(w, r);
  return h;
}

}  // namespace

namespace gridimpl {

// Measures the same sample under every tag of the render table and keeps the tallest result, so a
// row is high enough for text in each of those fonts. ContentHeight builds on the stored value, so
// run this again after fontList changes.
void ComputeTextHeight(Widget w) {
  XmLGridPart &g = G(w);
  int h = 0;
  XmStringTag *tags = nullptr;
  int n = XmRenderTableGetTags(g.fontList, &tags);
  for (int i = 0; i < n; i++) {
    XmString s = XmStringCreate(const_cast<char *>("Xg"), tags[i]);
    h = std::max<int>(h, XmStringHeight(g.fontList, s));
    XmStringFree(s);
    // The tag names and the array that holds them are both allocated for the caller, so each name
    // is freed here and the array after the loop.
    XtFree(tags[i]);
  }
  XtFree(reinterpret_cast<char *>(tags));
  // With no tags, or none that gave a height, measure with the default tag instead.
  if (h == 0) {
    XmString s = XmStringCreateLocalized(const_cast<char *>("Xg"));
    h = XmStringHeight(g.fontList, s);
    XmStringFree(s);
  }
  g.textHeight = h;
}

// The taller of text plus 4 and pixmap plus 2 pixels: text of 14 and a pixmap of 20 give max(18,
// 22) = 22.
int ContentHeight(Widget w) {
  XmLGridPart &g = G(w);
  return std::max(g.textHeight + 4, static_cast<int>(g.globalPixmapHeight) + 2);
}

// minHeight is a floor, not a fixed height: with a content height of 18, a row set to 10 is still
// 18 high.
int RowHeight(Widget w, const XmLGridRowRec *row) {
  return std::max(ContentHeight(w), static_cast<int>(row->minHeight));
}

// Works from the current positions of the managed scroll bars, so the result is right only once
// Relayout has placed them. The heading rows lie inside this area; content rows get height minus
// headingHeight.
Area CellArea(Widget w) {
  XmLGridPart &g = G(w);
  int f = Frame(w);
  Area a;
  a.x = f;
  a.y = f;
  int right = w->core.width - f;
  int bottom = w->core.height - f;
  if (Shown(g.vsb)) right = std::min(right, static_cast<int>(g.vsb->core.x) - g.scrollBarMargin);
  if (Shown(g.hsb)) bottom = std::min(bottom, static_cast<int>(g.hsb->core.y) - g.scrollBarMargin);
  a.width = std::max(0, right - a.x);
  a.height = std::max(0, bottom - a.y);
  // Clamped so that the height left for content rows cannot go negative in a small widget.
  a.headingHeight = std::min(HeadingHeight(w), a.height);
  return a;
}

int TotalColumnWidth(Widget w) {
  int t = 0;
  for (auto *c : M(w).columns) t += c->width;
  return t;
}

// Returns a widget x coordinate, negative for a column scrolled off to the left. A column past the
// end gives the right edge of the last column.
int ColumnX(Widget w, int column) {
  int x = CellArea(w).x - G(w).xOffset;
  auto &cols = M(w).columns;
  for (int c = 0; c < column && c < static_cast<int>(cols.size()); c++) x += cols[c]->width;
  return x;
}

// Adds up row heights from the last row upwards until one no longer fits; the row below it is the
// furthest useful top row. Ten rows of 20 in 70 pixels: rows 9, 8 and 7 use 60, row 6 makes 80, so
// the result is 7. The min covers a last row that is itself too tall.
int MaxTopRow(Widget w) {
  Area a = CellArea(w);
  int avail = a.height - a.headingHeight;
  auto &rows = M(w).rows[xml::Content];
  int used = 0;
  for (int i = static_cast<int>(rows.size()) - 1; i >= 0; i--) {
    used += RowHeight(w, rows[i]);
    if (used > avail) return std::min(i + 1, static_cast<int>(rows.size()) - 1);
  }
  return 0;
}

// Counts only rows that fit completely. It can be 0, so Relayout raises the page increment to at
// least 1.
int VisibleRowCount(Widget w) {
  Area a = CellArea(w);
  int avail = a.height - a.headingHeight;
  auto &rows = M(w).rows[xml::Content];
  int used = 0, n = 0;
  for (int i = G(w).scrollRow; i < static_cast<int>(rows.size()); i++) {
    used += RowHeight(w, rows[i]);
    if (used > avail) break;
    n++;
  }
  return n;
}

// Fails for a content row above scrollRow or one that starts at or below the bottom edge. A row
// cut off by the bottom still succeeds, and its rectangle keeps the full height. Heading rows
// ignore scrollRow.
bool RowRect(Widget w, int type, int row, XRectangle *r) {
  Area a = CellArea(w);
  auto &rows = M(w).rows[type == xml::Heading ? xml::Heading : xml::Content];
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  int y;
  if (type == xml::Heading) {
    y = a.y;
    for (int i = 0; i < row; i++) y += RowHeight(w, rows[i]);
  } else {
    if (row < G(w).scrollRow) return false;
    y = a.y + a.headingHeight;
    int bottom = a.y + a.height;
    for (int i = G(w).scrollRow; i < row; i++) {
      y += RowHeight(w, rows[i]);
      if (y >= bottom) return false;
    }
    if (y >= bottom) return false;
  }
  r->x = static_cast<short>(a.x - G(w).xOffset);
  r->y = static_cast<short>(y);
  r->width = static_cast<unsigned short>(TotalColumnWidth(w));
  r->height = static_cast<unsigned short>(RowHeight(w, rows[row]));
  return true;
}

// Takes y and height from RowRect, then narrows x and width to the cell. When only the column is
// out of range, r already holds the row's rectangle although the result is false.
bool CellRect(Widget w, int type, int row, int column, XRectangle *r) {
  if (!RowRect(w, type, row, r)) return false;
  auto &cols = M(w).columns;
  if (column < 0 || column >= static_cast<int>(cols.size())) return false;
  XmLGridRowRec *rr = RowAt(w, type, row);
  // The span counts extra columns: 2 at column 1 covers columns 1, 2 and 3. A span running past
  // the last column is cut off there.
  int span = rr->cells[column].columnSpan;
  int width = 0;
  for (int c = column; c <= column + span && c < static_cast<int>(cols.size()); c++)
    width += cols[c]->width;
  r->x = static_cast<short>(ColumnX(w, column));
  r->width = static_cast<unsigned short>(width);
  return true;
}

// Scroll bars are not included. A grid without columns asks for 100 pixels plus the frame, and
// rows that do not exist yet count at the plain content height.
void PreferredSize(Widget w, Dimension *width, Dimension *height) {
  XmLGridPart &g = G(w);
  int f = Frame(w);
  int tw = TotalColumnWidth(w);
  *width = static_cast<Dimension>(std::max(2 * f + (tw > 0 ? tw : 100), 1));
  int rows = g.visibleRows > 0 ? g.visibleRows : 10;
  int h = 2 * f + HeadingHeight(w);
  auto &content = M(w).rows[xml::Content];
  for (int i = 0; i < rows; i++)
    h += i < static_cast<int>(content.size()) ? RowHeight(w, content[i]) : ContentHeight(w);
  *height = static_cast<Dimension>(std::max(h, 1));
}

// Chooses and places the scroll bars, then clamps the scroll position and updates the sliders. It
// does not draw; callers do that afterwards. inLayout makes a nested call return at once while the
// children are being configured and managed.
void Relayout(Widget w) {
  XmLGridPart &g = G(w);
  if (g.layoutFrozen || g.inLayout || !g.model) return;
  g.inLayout = true;
  int f = Frame(w);
  int W = w->core.width, H = w->core.height;
  int vsbW = g.vsb->core.width + 2 * g.vsb->core.border_width;
  int hsbH = g.hsb->core.height + 2 * g.hsb->core.border_width;
  int total = TotalColumnWidth(w);
  int headingH = HeadingHeight(w);
  auto &rows = M(w).rows[xml::Content];
  int contentH = 0;
  for (auto *r : rows) {
    contentH += RowHeight(w, r);
    if (contentH > H) break;  // enough to know it does not fit
  }
  bool needV = g.vsbDisplayPolicy == xml::DisplayStatic;
  bool needH = g.hsbDisplayPolicy == xml::DisplayStatic;
  // One bar takes room from the other direction, so a second pass is needed. With no frame or
  // margin, a 100 by 100 widget, 15 pixel bars, content 95 high and 120 wide: pass one turns on
  // only the horizontal bar, pass two finds 95 > 85 and adds the vertical one.
  for (int pass = 0; pass < 2; pass++) {
    int availH = H - 2 * f - headingH - (needH ? hsbH + g.scrollBarMargin : 0);
    int availW = W - 2 * f - (needV ? vsbW + g.scrollBarMargin : 0);
    needV = needV || contentH > availH;
    needH = needH || total > availW;
  }
  if (needV) {
    XtConfigureWidget(g.vsb, static_cast<Position>(W - vsbW), 0, g.vsb->core.width,
                      static_cast<Dimension>(std::max(1, H - (needH ? hsbH : 0))),
                      g.vsb->core.border_width);
    XtManageChild(g.vsb);
  } else {
    XtUnmanageChild(g.vsb);
  }
  if (needH) {
    XtConfigureWidget(g.hsb, 0, static_cast<Position>(H - hsbH),
                      static_cast<Dimension>(std::max(1, W - (needV ? vsbW : 0))),
                      g.hsb->core.height, g.hsb->core.border_width);
    XtManageChild(g.hsb);
  } else {
    XtUnmanageChild(g.hsb);
  }
  if (g.text) XtConfigureWidget(g.text, 0, 0, 1, 1, 0);

  // Keep the scroll positions inside their ranges.
  g.scrollRow = std::max(0, std::min(g.scrollRow, MaxTopRow(w)));
  // Read only after the bars are placed, because CellArea depends on them. Columns narrower than
  // the area make the upper limit negative, and the outer max then gives offset 0.
  Area a = CellArea(w);
  g.xOffset = std::max(0, std::min(g.xOffset, total - a.width));
  int n = static_cast<int>(rows.size());
  int maxTop = MaxTopRow(w);
  // Motif limits the value to maximum minus slider size, so this size makes the last position
  // equal maxTop: 10 rows with maxTop 7 give a slider of 3. An empty grid uses maximum 1 and
  // slider 1, since the range must not be empty.
  int slider = std::max(1, n - maxTop);
  XtVaSetValues(g.vsb, XmNminimum, 0, XmNmaximum, std::max(1, n), XmNsliderSize,
                std::min(slider, std::max(1, n)), XmNvalue, g.scrollRow,
                XmNpageIncrement, std::max(1, VisibleRowCount(w)), XmNincrement, 1, nullptr);
  int hmax = std::max(1, total);
  int hslider = std::max(1, std::min(a.width, hmax));
  XtVaSetValues(g.hsb, XmNminimum, 0, XmNmaximum, hmax, XmNsliderSize, hslider,
                XmNvalue, std::min(g.xOffset, hmax - hslider),
                XmNpageIncrement, std::max(1, a.width), XmNincrement, 10, nullptr);
  g.inLayout = false;
}

// Any row number is accepted and clamped. While the layout is frozen only the position is stored,
// with no scroll bar update or drawing.
void ScrollToRow(Widget w, int row) {
  XmLGridPart &g = G(w);
  int top = std::max(0, std::min(row, MaxTopRow(w)));
  if (top == g.scrollRow) return;
  g.scrollRow = top;
  if (g.layoutFrozen) return;
  XtVaSetValues(g.vsb, XmNvalue, top, nullptr);
  DrawAll(w);
}

void ScrollToX(Widget w, int x) {
  XmLGridPart &g = G(w);
  Area a = CellArea(w);
  int off = std::max(0, std::min(x, TotalColumnWidth(w) - a.width));
  if (off == g.xOffset) return;
  g.xOffset = off;
  if (g.layoutFrozen) return;
  // Relayout sets the bar's value itself, so it is left alone during a layout.
  if (!g.inLayout) XtVaSetValues(g.hsb, XmNvalue, off, nullptr);
  DrawAll(w);
}

// Scrolls no further than needed: a row above becomes the top row, a row below ends up as the last
// one that fits. The row must exist, because it indexes the list directly.
void MakeRowVisible(Widget w, int row) {
  XmLGridPart &g = G(w);
  if (row < g.scrollRow) {
    ScrollToRow(w, row);
    return;
  }
  // Scroll down until the whole row fits.
  Area a = CellArea(w);
  int avail = a.height - a.headingHeight;
  auto &rows = M(w).rows[xml::Content];
  int used = 0, top = row;
  while (top >= 0) {
    used += RowHeight(w, rows[top]);
    if (used > avail) break;
    top--;
  }
  // The loop stops on the first row that does not fit, so the new top is one below it. The min
  // keeps a row taller than the whole area as its own top.
  top = std::min(row, top + 1);
  if (top > g.scrollRow) ScrollToRow(w, top);
}

}  // namespace gridimpl

extern "C" {

// A partly visible row counts as visible, as in RowRect.
Boolean XmLGridRowIsVisible(Widget w, int row) {
  if (!IsGrid(w)) return False;
  XRectangle r;
  return RowRect(w, xml::Content, row, &r) ? True : False;
}

// Returns 0 on a hit and -1 for a point outside the cells, in which case the outputs stay
// untouched. Each output pointer may be null.
int XmLGridXYToRowColumn(Widget w, int x, int y, unsigned char *rowType, int *row,
                         unsigned char *columnType, int *column) {
  if (!IsGrid(w)) return -1;
  Area a = CellArea(w);
  if (x < a.x || x >= a.x + a.width || y < a.y || y >= a.y + a.height) return -1;
  int type, index = -1;
  auto &heads = M(w).rows[xml::Heading];
  auto &rows = M(w).rows[xml::Content];
  if (y < a.y + a.headingHeight) {
    type = xml::Heading;
    int top = a.y;
    for (int i = 0; i < static_cast<int>(heads.size()); i++) {
      top += RowHeight(w, heads[i]);
      if (y < top) { index = i; break; }
    }
  } else {
    type = xml::Content;
    int top = a.y + a.headingHeight;
    for (int i = G(w).scrollRow; i < static_cast<int>(rows.size()); i++) {
      top += RowHeight(w, rows[i]);
      if (y < top) { index = i; break; }
    }
  }
  if (index < 0) return -1;
  auto &cols = M(w).columns;
  // Converts to a distance from the left edge of column 0: x 50, area x 2 and offset 30 give 78,
  // which is column 1 when columns are 64 wide.
  int cx = x - a.x + G(w).xOffset, left = 0, col = -1;
  for (int c = 0; c < static_cast<int>(cols.size()); c++) {
    if (cx < left + cols[c]->width) { col = c; break; }
    left += cols[c]->width;
  }
  if (col < 0) return -1;
  // A spanning cell to the left covers this column.
  XmLGridRowRec *r = RowAt(w, type, index);
  // A span of 2 at column 1 claims a hit on column 3, since 1 + 2 >= 3; the nearest such cell
  // wins.
  for (int c = col - 1; c >= 0; c--)
    if (c + r->cells[c].columnSpan >= col) { col = c; break; }
  if (rowType) *rowType = static_cast<unsigned char>(type);
  if (row) *row = index;
  if (columnType) *columnType = xml::Content;
  if (column) *column = col;
  return 0;
}

}  // extern "C"
