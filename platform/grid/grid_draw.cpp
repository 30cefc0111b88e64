// Painting: the frame, the blank area and every cell (background, shadow,
// borders, pixmap, string), then the owner's "cellDrawCallback" overlay.
#include <Xm/DrawP.h>

#include <algorithm>

#include "platform/grid/GridP.h"

using namespace gridimpl;

namespace {

// Each drawing entry point passes through this test, so callers may ask for a repaint at any time.
// Requests made while frozen are dropped, not queued; SetValues makes up for them with a full
// repaint on thawing.
bool CanDraw(Widget w) {
  return XtIsRealized(w) && !G(w).layoutFrozen && G(w).gc && w->core.width > 0;
}

bool Intersect(const XRectangle &a, const XRectangle &b, XRectangle *out) {
  int x0 = std::max<int>(a.x, b.x), y0 = std::max<int>(a.y, b.y);
  int x1 = std::min<int>(a.x + a.width, b.x + b.width);
  int y1 = std::min<int>(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return false;
  out->x = static_cast<short>(x0);
  out->y = static_cast<short>(y0);
  out->width = static_cast<unsigned short>(x1 - x0);
  out->height = static_cast<unsigned short>(y1 - y0);
  return true;
}

XRectangle AreaRect(Widget w) {
  Area a = CellArea(w);
  XRectangle r;
  r.x = static_cast<short>(a.x);
  r.y = static_cast<short>(a.y);
  r.width = static_cast<unsigned short>(a.width);
  r.height = static_cast<unsigned short>(a.height);
  return r;
}

// Draws the part of an image inside clip. The GC's clip is needed for the image mask, so the cell
// clip is applied by cutting the copied rectangle instead.
void DrawPixmap(Widget w, Pixmap pix, Pixmap mask, int x, int y, const XRectangle &clip) {
  if (pix == XmUNSPECIFIED_PIXMAP || pix == None) return;
  XmLGridPart &g = G(w);
  int pw = g.globalPixmapWidth, ph = g.globalPixmapHeight;
  // A zero global size means the pixmap's own size, which takes a round trip to the server for
  // each image drawn.
  if (pw == 0 || ph == 0) {
    Window root;
    int rx, ry;
    unsigned int uw, uh, bw, depth;
    if (!XGetGeometry(XtDisplay(w), pix, &root, &rx, &ry, &uw, &uh, &bw, &depth)) return;
    pw = static_cast<int>(uw);
    ph = static_cast<int>(uh);
  }
  XRectangle img = {static_cast<short>(x), static_cast<short>(y),
                    static_cast<unsigned short>(pw), static_cast<unsigned short>(ph)};
  XRectangle part;
  // For an image at x 10 and 16 wide with a clip starting at 14, part starts at 14 and is 12 wide,
  // and the copy below reads from source x 4.
  if (!Intersect(img, clip, &part)) return;
  Display *dpy = XtDisplay(w);
  GC gc = g.clipGC;
  if (mask != XmUNSPECIFIED_PIXMAP && mask != None) {
    XSetClipMask(dpy, gc, mask);
    // The origin is the image's corner, not that of the visible part, so the mask stays aligned
    // when the image is cut.
    XSetClipOrigin(dpy, gc, x, y);
  } else {
    XSetClipMask(dpy, gc, None);
  }
  XCopyArea(dpy, pix, XtWindow(w), gc, part.x - x, part.y - y, part.width, part.height,
            part.x, part.y);
  XSetClipMask(dpy, gc, None);
}

void Line(Widget w, GC gc, int x0, int y0, int x1, int y1) {
  XDrawLine(XtDisplay(w), XtWindow(w), gc, x0, y0, x1, y1);
}

// Paints one cell whose rectangle is `cell`, clipped to `clip`.
void PaintCell(Widget w, int type, int rowIndex, XmLGridRowRec *row, int column,
               const XRectangle &cellIn, const XRectangle &clipIn) {
  XmLGridPart &g = G(w);
  auto *mw = reinterpret_cast<XmManagerWidget>(w);
  Display *dpy = XtDisplay(w);
  Window win = XtWindow(w);
  GC gc = g.gc;
  XmLGridCell &cell = row->cells[column];
  XRectangle rect = cellIn, clip;
  // Sizes and positions below come from the full cell, while clip only limits what reaches the
  // screen. A partly exposed cell therefore looks the same as when it is painted whole.
  if (!Intersect(cellIn, clipIn, &clip)) return;
  // Heading rows keep their own colours even if their record is marked selected.
  bool selected = type == xml::Content && row->selected;
  Pixel fg = selected ? g.selectForeground : cell.foreground;
  Pixel bg = selected ? g.selectBackground : cell.background;
  XmFontList font = cell.fontList ? cell.fontList : g.fontList;

  XSetClipRectangles(dpy, gc, 0, 0, &clip, 1, Unsorted);
  XSetForeground(dpy, gc, bg);
  XFillRectangle(dpy, win, gc, rect.x, rect.y, rect.width, rect.height);

  // Gives bit 1 for headings and bit 4 for content, so shadowRegions needs 2 for heading shadows
  // and 16 for content shadows.
  int region = (type == xml::Heading ? 0 : 1) * 3 + 1;
  if (g.shadowRegions & (1 << region)) {
    XSetClipRectangles(dpy, mw->manager.top_shadow_GC, 0, 0, &clip, 1, Unsorted);
    XSetClipRectangles(dpy, mw->manager.bottom_shadow_GC, 0, 0, &clip, 1, Unsorted);
    XmeDrawShadows(dpy, win, mw->manager.top_shadow_GC, mw->manager.bottom_shadow_GC,
                   rect.x, rect.y, rect.width, rect.height, 1, XmSHADOW_OUT);
    // DrawFrame uses these same GCs, and a cell's clip left behind would cut off the frame.
    XSetClipMask(dpy, mw->manager.top_shadow_GC, None);
    XSetClipMask(dpy, mw->manager.bottom_shadow_GC, None);
  }
  // The far edges are inclusive: a cell at x 5 that is 20 wide has its right border at x 24.
  int x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width - 1, y1 = rect.y + rect.height - 1;
  for (int side = 0; side < 4; side++) {
    if (cell.borderType[side] != xml::BorderLine) continue;
    XSetForeground(dpy, gc, cell.borderColor[side]);
    if (side == kLeft) Line(w, gc, x0, y0, x0, y1);
    if (side == kRight) Line(w, gc, x1, y0, x1, y1);
    if (side == kTop) Line(w, gc, x0, y0, x1, y0);
    if (side == kBottom) Line(w, gc, x0, y1, x1, y1);
  }

  // Contents.
  int textX = rect.x + 2;
  int pixY = rect.y + (rect.height - g.globalPixmapHeight) / 2;
  // In a tree's first column the tree code draws the decorations, and the text offset then depends
  // on the row.
  if (column == 0 && IsTree(w) && type == xml::Content) {
    TreeDrawColumn0(w, row, rowIndex, rect, fg, bg);
    textX = rect.x + TreeTextOffset(w, row);
  } else if (cell.type == xml::PixmapCell || cell.type == xml::IconCell) {
    int pw = g.globalPixmapWidth;
    int px = rect.x + 1;
    if (cell.alignment == xml::AlignmentCenter) px = rect.x + (rect.width - pw) / 2;
    if (cell.alignment == xml::AlignmentRight) px = rect.x + rect.width - pw - 1;
    DrawPixmap(w, cell.pixmap, cell.mask, px, pixY, clip);
    textX = -1;  // pixmap cells show no string
  } else if (cell.pixmap != XmUNSPECIFIED_PIXMAP && cell.pixmap != None) {
    DrawPixmap(w, cell.pixmap, cell.mask, rect.x + 2, pixY, clip);
    // With the default pixmap width of 16 the text starts 20 pixels into the cell, leaving a gap
    // of 2 after the image.
    textX = rect.x + 4 + g.globalPixmapWidth;
  }
  if (textX >= 0 && cell.string) {
    XSetForeground(dpy, gc, fg);
    XSetClipMask(dpy, gc, None);
    // A text longer than its cell is cut short of the cell's right edge, so
    // that it never meets the text of the next column.
    int textW = rect.x + rect.width - xml::CellTextRightMargin - textX;
    XRectangle textArea = {static_cast<short>(textX), rect.y,
                           static_cast<unsigned short>(std::max(textW, 0)), rect.height};
    XRectangle textClip;
    // Nothing is drawn when no room is left. Otherwise the string is aligned within textW and cut
    // by the overlap of the cell clip and the text area.
    if (textW > 0 && Intersect(clip, textArea, &textClip)) {
      unsigned char align = cell.alignment == xml::AlignmentCenter ? XmALIGNMENT_CENTER
                            : cell.alignment == xml::AlignmentRight ? XmALIGNMENT_END
                                                                    : XmALIGNMENT_BEGINNING;
      int th = XmStringHeight(font, cell.string);
      XmStringDraw(dpy, win, font, cell.string, gc, static_cast<Position>(textX),
                   static_cast<Position>(rect.y + (rect.height - th) / 2),
                   static_cast<Dimension>(textW), align, XmSTRING_DIRECTION_L_TO_R, &textClip);
    }
  }
  XSetClipMask(dpy, gc, None);

  // Runs last, so the owner draws over the finished cell. The GC has the text colour but no clip,
  // so the owner must keep to clipRect itself. info and cbs live on the stack and are valid only
  // during the call.
  if (g.cellDrawCallback) {
    XSetForeground(dpy, gc, fg);
    XmLGridDrawInfo info;
    info.gc = gc;
    info.cellRect = &rect;
    // These are the cell's normal colours even for a selected row; isSelected tells the owner
    // which pair applies.
    info.foreground = cell.foreground;
    info.background = cell.background;
    info.selectForeground = g.selectForeground;
    info.selectBackground = g.selectBackground;
    info.fontList = font;
    info.alignment = cell.alignment;
    info.stringDirection = XmSTRING_DIRECTION_L_TO_R;
    info.isSelected = selected ? True : False;
    XmLGridCallbackStruct cbs = {};
    cbs.reason = xml::CrCellDraw;
    cbs.rowType = static_cast<unsigned char>(type);
    cbs.row = rowIndex;
    cbs.columnType = xml::Content;
    cbs.column = column;
    cbs.clipRect = &clip;
    cbs.drawInfo = &info;
    XtCallCallbackList(w, g.cellDrawCallback, &cbs);
    // The owner may have left a clip on the shared GC.
    XSetClipMask(dpy, gc, None);
  }
}

void PaintRow(Widget w, int type, int index, const XRectangle &clip) {
  XRectangle rr;
  if (!RowRect(w, type, index, &rr)) return;
  XRectangle area = AreaRect(w), c;
  if (!Intersect(clip, area, &c)) return;
  XmLGridRowRec *row = RowAt(w, type, index);
  auto &cols = M(w).columns;
  int ncols = static_cast<int>(cols.size());
  int x = rr.x;
  for (int col = 0; col < ncols;) {
    // A span cannot run past the last column: with 4 columns, a span of 5 at column 2 becomes 1
    // and covers columns 2 and 3. The covered columns are skipped and their own cells are not
    // painted.
    int span = std::min<int>(row->cells[col].columnSpan, ncols - 1 - col);
    int width = 0;
    for (int k = col; k <= col + span; k++) width += cols[k]->width;
    XRectangle cell = {static_cast<short>(x), rr.y, static_cast<unsigned short>(width), rr.height};
    // Columns scrolled out or outside the clip still advance x but are not painted.
    if (x < c.x + c.width && x + width > c.x) PaintCell(w, type, index, row, col, cell, c);
    x += width;
    col += span + 1;
  }
  // The focus row is outlined while the grid has the keyboard focus.
  XmLGridPart &g = G(w);
  if (type == xml::Content && index == g.focusRow && g.hasFocus && g.highlightRowMode) {
    auto *mw = reinterpret_cast<XmManagerWidget>(w);
    Display *dpy = XtDisplay(w);
    XSetClipRectangles(dpy, g.gc, 0, 0, &c, 1, Unsorted);
    XSetForeground(dpy, g.gc, mw->manager.highlight_color);
    // X outlines reach one pixel beyond the given width and height, hence the subtraction.
    XDrawRectangle(dpy, XtWindow(w), g.gc, rr.x, rr.y, std::max(0, rr.width - 1),
                   std::max(0, rr.height - 1));
    XSetClipMask(dpy, g.gc, None);
  }
}

void DrawFrame(Widget w) {
  auto *mw = reinterpret_cast<XmManagerWidget>(w);
  XmLGridPart &g = G(w);
  Display *dpy = XtDisplay(w);
  int ht = g.highlightThickness;
  if (ht > 0) {
    // Without focus the ring is drawn in the background colour, which erases the earlier
    // highlight.
    GC hgc = g.hasFocus ? mw->manager.highlight_GC : mw->manager.background_GC;
    XmeDrawHighlight(dpy, XtWindow(w), hgc, 0, 0, w->core.width, w->core.height, ht);
  }
  // The shadow sits inside the highlight ring: with a thickness of 2 and a width of 100 it starts
  // at 2 and is 96 wide.
  if (mw->manager.shadow_thickness > 0)
    XmeDrawShadows(dpy, XtWindow(w), mw->manager.top_shadow_GC, mw->manager.bottom_shadow_GC,
                   ht, ht, w->core.width - 2 * ht, w->core.height - 2 * ht,
                   mw->manager.shadow_thickness, XmSHADOW_IN);
}

}  // namespace

namespace gridimpl {

// The GCs are private to the grid, so their clip and colours may be changed freely. There are two
// because gc is clipped by rectangles and clipGC by image masks.
void CreateGCs(Widget w) {
  XmLGridPart &g = G(w);
  if (g.gc) return;
  Display *dpy = XtDisplay(w);
  g.gc = XCreateGC(dpy, XtWindow(w), 0, nullptr);
  g.clipGC = XCreateGC(dpy, XtWindow(w), 0, nullptr);
  // Otherwise each pixmap copy would send an event back to the client.
  XSetGraphicsExposures(dpy, g.clipGC, False);
}

// Null GCs are skipped and both fields end up null, so calling it twice does no harm.
void FreeGCs(Widget w) {
  XmLGridPart &g = G(w);
  if (g.gc) XFreeGC(XtDisplay(w), g.gc);
  if (g.clipGC) XFreeGC(XtDisplay(w), g.clipGC);
  g.gc = g.clipGC = nullptr;
}

// The other drawing functions end up here with a rectangle to refresh. The frame comes first, then
// the blank colour over the whole region, then headings and content over that, so places no longer
// covered by a row are wiped.
void DrawRegion(Widget w, const XRectangle &clip) {
  if (!CanDraw(w)) return;
  XmLGridPart &g = G(w);
  Display *dpy = XtDisplay(w);
  XRectangle area = AreaRect(w), c;
  M(w).treeAfterRow = -1;
  DrawFrame(w);
  if (!Intersect(clip, area, &c)) return;
  XSetClipMask(dpy, g.gc, None);
  XSetForeground(dpy, g.gc, g.blankBackground);
  XFillRectangle(dpy, XtWindow(w), g.gc, c.x, c.y, c.width, c.height);
  for (int i = 0; i < RowCount(w, xml::Heading); i++) PaintRow(w, xml::Heading, i, c);
  Area a = CellArea(w);
  int y = a.y + a.headingHeight;
  auto &rows = M(w).rows[xml::Content];
  // Content rows never paint over the heading band.
  XRectangle body = {static_cast<short>(a.x), static_cast<short>(y),
                     static_cast<unsigned short>(a.width),
                     static_cast<unsigned short>(std::max(0, a.height - a.headingHeight))};
  XRectangle bc;
  if (!Intersect(c, body, &bc)) return;
  // Walks down from the first scrolled row and stops at the bottom edge; rows above the clip are
  // measured but not painted. With rows starting at 20, each 18 high, and a clip from 60 to 70,
  // only the third row (56 to 74) is painted. The heights summed here must agree with RowRect,
  // which gives PaintRow its position.
  for (int i = g.scrollRow; i < static_cast<int>(rows.size()) && y < a.y + a.height; i++) {
    int h = RowHeight(w, rows[i]);
    if (y + h > bc.y && y < bc.y + bc.height) PaintRow(w, xml::Content, i, bc);
    y += h;
  }
}

void DrawAll(Widget w) {
  if (!CanDraw(w)) return;
  XRectangle all = {0, 0, w->core.width, w->core.height};
  DrawRegion(w, all);
}

// Refreshes the full width of the cell area, so the blank space beside the last column is
// repainted as well. A row without a rectangle on screen is skipped.
void DrawRow(Widget w, int type, int row) {
  if (!CanDraw(w)) return;
  XRectangle r;
  if (!RowRect(w, type, row, &r)) return;
  Area a = CellArea(w);
  r.x = static_cast<short>(a.x);
  r.width = static_cast<unsigned short>(a.width);
  DrawRegion(w, r);
}

void DrawRowsFrom(Widget w, int type, int row) {
  if (!CanDraw(w)) return;
  XRectangle r;
  Area a = CellArea(w);
  if (!RowRect(w, type, row, &r)) {
    if (row >= RowCount(w, type) && type == xml::Content) {
      // Rows were removed at the end: repaint what is below the last row.
      DrawAll(w);
    }
    return;
  }
  // Reaches from the row's top to the bottom of the cell area, because inserting or removing a row
  // shifts everything below it. With an area from 2 to 202 and a row at 50, the height is 152.
  XRectangle rest = {static_cast<short>(a.x), r.y, static_cast<unsigned short>(a.width),
                     static_cast<unsigned short>(std::max(0, a.y + a.height - r.y))};
  DrawRegion(w, rest);
}

void DrawCell(Widget w, int type, int row, int column) {
  if (!CanDraw(w)) return;
  XRectangle r;
  if (!CellRect(w, type, row, column, &r)) return;
  DrawRegion(w, r);
}

}  // namespace gridimpl

extern "C" {

void XmLGridRedrawAll(Widget w) {
  // Widgets that are not grids are ignored, so G is never applied to a foreign instance record.
  if (IsGrid(w)) DrawAll(w);
}

void XmLGridRedrawCell(Widget w, unsigned char rowType, int row, unsigned char columnType,
                       int column) {
  (void)columnType;
  if (IsGrid(w)) DrawCell(w, rowType, row, column);
}

}  // extern "C"
