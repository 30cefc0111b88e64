// XmLTree: the grid subclass whose first column shows the tree structure.
#include <algorithm>
#include <vector>

#include "platform/grid/GridP.h"

using namespace gridimpl;

namespace {

XmLTreePart &T(Widget w) { return reinterpret_cast<XmLTreeWidget>(w)->tree; }

#define OFF(field) XtOffsetOf(XmLTreeRec, tree.field)
XtResource kResources[] = {
    {xml::res::levelSpacing, const_cast<String>("LevelSpacing"), const_cast<String>(XmRDimension),
     sizeof(Dimension), OFF(levelSpacing), const_cast<String>(XmRImmediate), (XtPointer)11},
    {xml::res::connectingLineColor, const_cast<String>(XmCForeground),
     const_cast<String>(XmRPixel), sizeof(Pixel), OFF(connectingLineColor),
     const_cast<String>(XmRString), (XtPointer) "XtDefaultForeground"},
    {xml::res::plusMinusColor, const_cast<String>(XmCForeground), const_cast<String>(XmRPixel),
     sizeof(Pixel), OFF(plusMinusColor), const_cast<String>(XmRString),
     (XtPointer) "XtDefaultForeground"},
    {xml::res::expandCallback, const_cast<String>(XmCCallback), const_cast<String>(XmRCallback),
     sizeof(XtCallbackList), OFF(expandCallback), const_cast<String>(XmRImmediate), nullptr},
    {xml::res::collapseCallback, const_cast<String>(XmCCallback),
     const_cast<String>(XmRCallback), sizeof(XtCallbackList), OFF(collapseCallback),
     const_cast<String>(XmRImmediate), nullptr},
};
#undef OFF

Boolean TreeSetValues(Widget old, Widget req, Widget nw, ArgList args,
                                 Cardinal *nargs) {
  (void)req;
  (void)args;
  (void)nargs;
  XmLTreePart &o = T(old), &t = T(nw);
  if (o.levelSpacing != t.levelSpacing || o.connectingLineColor != t.connectingLineColor ||
      o.plusMinusColor != t.plusMinusColor)
    DrawAll(nw);
  return False;
}

// Box centre (cell coordinates) of the expand mark of a row at `level`.
int BoxCentre(int level, int s) { return (level - 1) * 2 * s + 13; }

}  // namespace

namespace gridimpl {

int TreeTextOffset(Widget w, const XmLGridRowRec *row) {
  return row->level * 2 * T(w).levelSpacing + 20;
}

void TreeDrawColumn0(Widget w, const XmLGridRowRec *row, int rowIndex, const XRectangle &cell,
                     Pixel fg, Pixel bg) {
  (void)fg;
  XmLGridPart &g = G(w);
  XmLTreePart &t = T(w);
  Display *dpy = XtDisplay(w);
  Window win = XtWindow(w);
  GC gc = g.gc;  // clip rectangle already set to the cell
  int s = t.levelSpacing, d = row->level;
  int ym = cell.y + cell.height / 2;
  int top = cell.y, bottom = cell.y + cell.height - 1;

  if (s > 0 && d > 0) {
    // Which of the levels 1..d continue below this row: level k does when
    // the first row below whose level is at most k has level k.
    GridModel &model = M(w);
    auto &rows = model.rows[xml::Content];
    std::vector<int> &after = model.treeAfter;
    const int known = model.treeAfterRow == rowIndex - 1 ? static_cast<int>(after.size()) - 1 : -1;
    if (known >= d - 1 && known >= 0) {
      // Painted just below the row before it: for the levels above this
      // row's own the answer is that row's; this row's own level is looked
      // for from the next row on (mostly the next row itself).
      after.resize(d + 1);
      after[d] = -1;
      for (int j = rowIndex + 1; j < static_cast<int>(rows.size()); j++)
        if (rows[j]->level <= d) {
          after[d] = rows[j]->level;
          break;
        }
    } else {
      after.assign(d + 1, -1);
      int m = d + 1;
      for (int j = rowIndex + 1; j < static_cast<int>(rows.size()) && m > 1; j++) {
        int l = rows[j]->level;
        if (l < m) {
          for (int k = std::max(l, 1); k <= std::min(m - 1, d); k++) after[k] = l;
          m = l;
        }
      }
    }
    model.treeAfterRow = rowIndex;
    std::vector<bool> next(d + 1, false);
    for (int k = 1; k <= d; k++) next[k] = after[k] == k;
    XSetForeground(dpy, gc, t.connectingLineColor);
    for (int k = 1; k < d; k++)
      if (next[k]) {
        int x = cell.x + BoxCentre(k, s);
        XDrawLine(dpy, win, gc, x, top, x, bottom);
      }
    int x = cell.x + BoxCentre(d, s);
    XDrawLine(dpy, win, gc, x, top, x, next[d] ? bottom : ym);
    XDrawLine(dpy, win, gc, x, ym, cell.x + d * 2 * s + 2, ym);
  }
  if (row->expands) {
    int xc = cell.x + BoxCentre(d, s);
    XSetForeground(dpy, gc, bg);
    XFillRectangle(dpy, win, gc, xc - 4, ym - 4, 9, 9);
    XSetForeground(dpy, gc, t.plusMinusColor);
    XDrawRectangle(dpy, win, gc, xc - 4, ym - 4, 8, 8);
    XDrawLine(dpy, win, gc, xc - 2, ym, xc + 2, ym);
    if (!row->expanded) XDrawLine(dpy, win, gc, xc, ym - 2, xc, ym + 2);
  }
  const XmLGridCell &c = row->cells[0];
  if (c.pixmap != XmUNSPECIFIED_PIXMAP && c.pixmap != None) {
    int px = cell.x + d * 2 * s + 3;
    int py = cell.y + (cell.height - g.globalPixmapHeight) / 2;
    XRectangle clip = cell;
    // Pixmaps go through the clip GC with their mask; keep them in the cell.
    XRectangle img = {static_cast<short>(px), static_cast<short>(py), g.globalPixmapWidth,
                      g.globalPixmapHeight};
    int x0 = std::max<int>(img.x, clip.x), y0 = std::max<int>(img.y, clip.y);
    int x1 = std::min<int>(img.x + img.width, clip.x + clip.width);
    int y1 = std::min<int>(img.y + img.height, clip.y + clip.height);
    if (x1 > x0 && y1 > y0) {
      GC cg = g.clipGC;
      if (c.mask != XmUNSPECIFIED_PIXMAP && c.mask != None) {
        XSetClipMask(dpy, cg, c.mask);
        XSetClipOrigin(dpy, cg, px, py);
      }
      XCopyArea(dpy, c.pixmap, win, cg, x0 - px, y0 - py, x1 - x0, y1 - y0, x0, y0);
      XSetClipMask(dpy, cg, None);
    }
  }
}

bool TreeHandlePress(Widget w, XEvent *e, int row, int x) {
  if (e->type != ButtonPress || e->xbutton.button != Button1) return false;
  XmLGridRowRec *r = RowAt(w, xml::Content, row);
  if (!r || !r->expands || M(w).columns.empty()) return false;
  int cx = x - ColumnX(w, 0);
  if (cx >= M(w).columns[0]->width) return false;
  int s = T(w).levelSpacing, lo = (r->level - 1) * 2 * s + 7, hi = (r->level - 1) * 2 * s + 20;
  if (cx < lo || cx > hi) return false;
  r->expanded = !r->expanded;
  DrawRow(w, xml::Content, row);
  if (r->expanded)
    Notify(w, T(w).expandCallback, xml::CrExpandRow, e, xml::Content, row, 0);
  else
    Notify(w, T(w).collapseCallback, xml::CrCollapseRow, e, xml::Content, row, 0);
  return true;
}

}  // namespace gridimpl

XmLTreeClassRec xmlTreeClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmlGridClassRec),
        /* class_name */ const_cast<String>("XmLTree"),
        /* widget_size */ sizeof(XmLTreeRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ nullptr,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ nullptr,
        /* num_actions */ 0,
        /* resources */ kResources,
        /* num_resources */ XtNumber(kResources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMultiple,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ nullptr,
        /* resize */ XtInheritResize,
        /* expose */ XtInheritExpose,
        /* set_values */ TreeSetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ XtInheritQueryGeometry,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* geometry_manager */ XtInheritGeometryManager,
        /* change_managed */ XtInheritChangeManaged,
        /* insert_child */ XtInheritInsertChild,
        /* delete_child */ XtInheritDeleteChild,
        /* extension */ nullptr,
    },
    {
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* constraint_size */ sizeof(XmManagerConstraintRec),
        /* initialize */ nullptr,
        /* destroy */ nullptr,
        /* set_values */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* translations */ XtInheritTranslations,
        /* syn_resources */ nullptr,
        /* num_syn_resources */ 0,
        /* syn_constraint_resources */ nullptr,
        /* num_syn_constraint_resources */ 0,
        /* parent_process */ XmInheritParentProcess,
        /* extension */ nullptr,
    },
    {
        /* extension */ nullptr,
    },
    {
        /* extension */ nullptr,
    },
};

WidgetClass xmlTreeWidgetClass = reinterpret_cast<WidgetClass>(&xmlTreeClassRec);

extern "C" {

Widget XmLCreateTree(Widget parent, const char *name, ArgList args, Cardinal numArgs) {
  return XtCreateWidget(name, xmlTreeWidgetClass, parent, args, numArgs);
}

void XmLTreeAddRow(Widget w, int level, Boolean expands, Boolean isExpanded, int position,
                   Pixmap pixmap, Pixmap pixmask, XmString string) {
  if (!IsTree(w)) return;
  XmLGridPart &g = G(w);
  int n = RowCount(w, xml::Content);
  if (position < 0 || position > n) position = n;
  Boolean frozen = g.layoutFrozen;
  g.layoutFrozen = True;  // fill the row before it is drawn
  InsertRows(w, xml::Content, position, 1);
  g.layoutFrozen = frozen;
  XmLGridRowRec *r = RowAt(w, xml::Content, position);
  r->level = static_cast<short>(std::max(0, level));
  r->expands = expands;
  r->expanded = isExpanded;
  if (!r->cells.empty()) {
    r->cells[0].pixmap = pixmap;
    r->cells[0].mask = pixmask;
    SetCellString(r->cells[0], string);
  }
  if (frozen) return;
  Relayout(w);
  // Rows above may now draw connecting lines down to this one.
  DrawAll(w);
  ApplyAutoSelect(w);
}

}  // extern "C"
