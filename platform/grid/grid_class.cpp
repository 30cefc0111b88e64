// The XmLGrid class record, its resources and its Xt methods.
#include <Xm/ScrollBar.h>
#include <Xm/TextF.h>

#include <cstring>

#include "platform/grid/GridP.h"

using namespace gridimpl;

namespace {

// Offset of a field in the grid's own part of the instance record, for the table below only.
#define OFF(field) XtOffsetOf(XmLGridRec, grid.field)

// Xt fills the instance from these defaults before Initialize runs. The shadowThickness entry
// points at the manager's own field, so it replaces the inherited default with 2. The selection
// colours default to the normal pair swapped. A null fontList is not a usable font yet: Initialize
// puts a copy of the default render table in its place. The scroll bar and text entries hand out
// widgets the grid creates itself, and SetValues restores them if a caller tries to set them.
XtResource kResources[] = {
    {const_cast<String>(XmNshadowThickness), const_cast<String>(XmCShadowThickness),
     const_cast<String>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(XmLGridRec, manager.shadow_thickness), const_cast<String>(XmRImmediate),
     (XtPointer)2},
    {xml::res::fontList, const_cast<String>(XmCFontList), const_cast<String>(XmRFontList),
     sizeof(XmFontList), OFF(fontList), const_cast<String>(XmRImmediate), nullptr},
    {xml::res::blankBackground, const_cast<String>(XmCBackground), const_cast<String>(XmRPixel),
     sizeof(Pixel), OFF(blankBackground), const_cast<String>(XmRString),
     (XtPointer) "XtDefaultBackground"},
    {xml::res::selectForeground, const_cast<String>(XmCForeground), const_cast<String>(XmRPixel),
     sizeof(Pixel), OFF(selectForeground), const_cast<String>(XmRString),
     (XtPointer) "XtDefaultBackground"},
    {xml::res::selectBackground, const_cast<String>(XmCBackground), const_cast<String>(XmRPixel),
     sizeof(Pixel), OFF(selectBackground), const_cast<String>(XmRString),
     (XtPointer) "XtDefaultForeground"},
    {xml::res::cellForeground, const_cast<String>(XmCForeground), const_cast<String>(XmRPixel),
     sizeof(Pixel), OFF(cellForeground), const_cast<String>(XmRImmediate), (XtPointer) ~0UL},
    {xml::res::cellBackground, const_cast<String>(XmCBackground), const_cast<String>(XmRPixel),
     sizeof(Pixel), OFF(cellBackground), const_cast<String>(XmRImmediate), (XtPointer) ~0UL},
    {xml::res::cellFontList, const_cast<String>(XmCFontList), const_cast<String>(XmRFontList),
     sizeof(XmFontList), OFF(cellFontList), const_cast<String>(XmRImmediate), nullptr},
    {xml::res::cellDefaults, const_cast<String>("CellDefaults"), const_cast<String>(XmRBoolean),
     sizeof(Boolean), OFF(cellDefaults), const_cast<String>(XmRImmediate), (XtPointer)False},
    {xml::res::rows, const_cast<String>("Rows"), const_cast<String>(XmRInt), sizeof(int),
     OFF(rows), const_cast<String>(XmRImmediate), (XtPointer)0},
    {xml::res::columns, const_cast<String>("Columns"), const_cast<String>(XmRInt), sizeof(int),
     OFF(columns), const_cast<String>(XmRImmediate), (XtPointer)0},
    {xml::res::autoSelect, const_cast<String>("AutoSelect"), const_cast<String>(XmRBoolean),
     sizeof(Boolean), OFF(autoSelect), const_cast<String>(XmRImmediate), (XtPointer)False},
    {xml::res::selectionPolicy, const_cast<String>("SelectionPolicy"),
     const_cast<String>(XmRUnsignedChar), sizeof(unsigned char), OFF(selectionPolicy),
     const_cast<String>(XmRImmediate), (XtPointer)xml::SelectBrowseRow},
    {xml::res::vsbDisplayPolicy, const_cast<String>("VsbDisplayPolicy"),
     const_cast<String>(XmRUnsignedChar), sizeof(unsigned char), OFF(vsbDisplayPolicy),
     const_cast<String>(XmRImmediate), (XtPointer)xml::DisplayAsNeeded},
    {const_cast<String>("hsbDisplayPolicy"), const_cast<String>("HsbDisplayPolicy"),
     const_cast<String>(XmRUnsignedChar), sizeof(unsigned char), OFF(hsbDisplayPolicy),
     const_cast<String>(XmRImmediate), (XtPointer)xml::DisplayAsNeeded},
    {xml::res::highlightRowMode, const_cast<String>("HighlightRowMode"),
     const_cast<String>(XmRBoolean), sizeof(Boolean), OFF(highlightRowMode),
     const_cast<String>(XmRImmediate), (XtPointer)False},
    {xml::res::shadowRegions, const_cast<String>("ShadowRegions"), const_cast<String>(XmRInt),
     sizeof(int), OFF(shadowRegions), const_cast<String>(XmRImmediate), (XtPointer)0},
    {xml::res::globalPixmapWidth, const_cast<String>("GlobalPixmapWidth"),
     const_cast<String>(XmRDimension), sizeof(Dimension), OFF(globalPixmapWidth),
     const_cast<String>(XmRImmediate), (XtPointer)16},
    {xml::res::globalPixmapHeight, const_cast<String>("GlobalPixmapHeight"),
     const_cast<String>(XmRDimension), sizeof(Dimension), OFF(globalPixmapHeight),
     const_cast<String>(XmRImmediate), (XtPointer)16},
    {xml::res::layoutFrozen, const_cast<String>("LayoutFrozen"), const_cast<String>(XmRBoolean),
     sizeof(Boolean), OFF(layoutFrozen), const_cast<String>(XmRImmediate), (XtPointer)False},
    {xml::res::scrollBarMargin, const_cast<String>("ScrollBarMargin"),
     const_cast<String>(XmRDimension), sizeof(Dimension), OFF(scrollBarMargin),
     const_cast<String>(XmRImmediate), (XtPointer)2},
    {xml::res::highlightThickness, const_cast<String>(XmCHighlightThickness),
     const_cast<String>(XmRDimension), sizeof(Dimension), OFF(highlightThickness),
     const_cast<String>(XmRImmediate), (XtPointer)0},
    {xml::res::horizontalSizePolicy, const_cast<String>("HorizontalSizePolicy"),
     const_cast<String>(XmRUnsignedChar), sizeof(unsigned char), OFF(horizontalSizePolicy),
     const_cast<String>(XmRImmediate), (XtPointer)0},
    {xml::res::visibleRows, const_cast<String>("VisibleRows"), const_cast<String>(XmRInt),
     sizeof(int), OFF(visibleRows), const_cast<String>(XmRImmediate), (XtPointer)0},
    {xml::res::scrollRow, const_cast<String>("ScrollRow"), const_cast<String>(XmRInt),
     sizeof(int), OFF(scrollRow), const_cast<String>(XmRImmediate), (XtPointer)0},
    {xml::res::allowDrop, const_cast<String>("AllowDrop"), const_cast<String>(XmRBoolean),
     sizeof(Boolean), OFF(allowDrop), const_cast<String>(XmRImmediate), (XtPointer)False},
    {xml::res::allowDragSelected, const_cast<String>("AllowDragSelected"),
     const_cast<String>(XmRBoolean), sizeof(Boolean), OFF(allowDragSelected),
     const_cast<String>(XmRImmediate), (XtPointer)False},
    {xml::res::horizontalScrollBar, const_cast<String>("HorizontalScrollBar"),
     const_cast<String>(XmRWidget), sizeof(Widget), OFF(hsb), const_cast<String>(XmRImmediate),
     nullptr},
    {xml::res::verticalScrollBar, const_cast<String>("VerticalScrollBar"),
     const_cast<String>(XmRWidget), sizeof(Widget), OFF(vsb), const_cast<String>(XmRImmediate),
     nullptr},
    {xml::res::textWidget, const_cast<String>("TextWidget"), const_cast<String>(XmRWidget),
     sizeof(Widget), OFF(text), const_cast<String>(XmRImmediate), nullptr},
    {xml::res::selectCallback, const_cast<String>(XmCCallback), const_cast<String>(XmRCallback),
     sizeof(XtCallbackList), OFF(selectCallback), const_cast<String>(XmRImmediate), nullptr},
    {xml::res::deselectCallback, const_cast<String>(XmCCallback),
     const_cast<String>(XmRCallback), sizeof(XtCallbackList), OFF(deselectCallback),
     const_cast<String>(XmRImmediate), nullptr},
    {xml::res::activateCallback, const_cast<String>(XmCCallback),
     const_cast<String>(XmRCallback), sizeof(XtCallbackList), OFF(activateCallback),
     const_cast<String>(XmRImmediate), nullptr},
    {xml::res::cellDrawCallback, const_cast<String>(XmCCallback),
     const_cast<String>(XmRCallback), sizeof(XtCallbackList), OFF(cellDrawCallback),
     const_cast<String>(XmRImmediate), nullptr},
};

#undef OFF

XtActionsRec kActions[] = {
    {const_cast<String>("XmLGridSelect"), GridSelectAction},
    {const_cast<String>("XmLGridTraverse"), GridTraverseAction},
};

// Shared by both scroll bars, which are told apart by comparing widgets. The vertical bar's value
// is a row index, the horizontal bar's an x offset.
void ScrollCB(Widget sb, XtPointer client, XtPointer call) {
  Widget w = static_cast<Widget>(client);
  auto *cbs = static_cast<XmScrollBarCallbackStruct *>(call);
  if (sb == G(w).vsb)
    ScrollToRow(w, cbs->value);
  else
    ScrollToX(w, cbs->value);
}

// The result is a copy the grid owns in either case, so SetValues and Destroy can free it without
// knowing where it came from. The type matters only when no font list was given.
XmFontList CopyOrDefault(Widget w, XmFontList given, unsigned char type) {
  if (given) return XmFontListCopy(given);
  return XmFontListCopy(XmeGetDefaultRenderTable(w, type));
}

// Brings the instance to a consistent empty state, creates the children, and only then applies the
// creation arguments. The order matters: the model must exist before anything touches rows or
// columns, and the columns must exist before arguments can address them.
void Initialize(Widget req, Widget nw, ArgList args, Cardinal *nargs) {
  (void)req;
  XmLGridPart &g = G(nw);
  // Owned by this widget and deleted in Destroy.
  g.model = new GridModel();
  // GCs need a window, so they stay null until Realize creates them; CanDraw refuses to paint
  // until then.
  g.gc = nullptr;
  g.clipGC = nullptr;
  g.xOffset = 0;
  // -1 means no focus row and no anchor. Row 0 is a real row, so zero could not serve.
  g.focusRow = -1;
  g.anchorRow = -1;
  g.inLayout = false;
  g.sweeping = false;
  g.sweepToggle = false;
  g.hasFocus = false;
  g.lastPressTime = 0;
  g.lastPressType = -1;
  g.lastPressRow = -1;
  g.lastPressColumn = -1;
  // The values Xt stored from the resources are dropped here: the model starts empty, so there are
  // no rows to count or to scroll to yet.
  g.rows = 0;
  g.scrollRow = 0;
  g.fontList = CopyOrDefault(nw, g.fontList, XmTEXT_FONTLIST);
  // Unlike fontList this one may stay null, so a copy is taken only when the caller supplied one.
  // The copy lets the caller free its own list.
  if (g.cellFontList) g.cellFontList = XmFontListCopy(g.cellFontList);
  // Depends on the font list settled just above.
  ComputeTextHeight(nw);
  ModelInit(nw);

  RegisterAppActions(nw);

  Arg a[8];
  Cardinal n = 0;
  XtSetArg(a[n], XmNorientation, XmVERTICAL); n++;
  XtSetArg(a[n], XmNtraversalOn, False); n++;
  XtSetArg(a[n], XmNminimum, 0); n++;
  // Both bars are created unmanaged, unlike the text child. Their traversal is off so that
  // keyboard focus goes to the text child instead.
  g.vsb = XtCreateWidget("vsb", xmScrollBarWidgetClass, nw, a, n);
  n = 0;
  XtSetArg(a[n], XmNorientation, XmHORIZONTAL); n++;
  XtSetArg(a[n], XmNtraversalOn, False); n++;
  XtSetArg(a[n], XmNminimum, 0); n++;
  g.hsb = XtCreateWidget("hsb", xmScrollBarWidgetClass, nw, a, n);
  const char *cbnames[] = {XmNvalueChangedCallback, XmNdragCallback,
                           XmNincrementCallback, XmNdecrementCallback,
                           XmNpageIncrementCallback, XmNpageDecrementCallback,
                           XmNtoTopCallback, XmNtoBottomCallback};
  // Arrow clicks, page clicks, drags and jumps to either end have separate callback lists; all
  // lead to ScrollCB, so each of them moves the grid at once.
  for (const char *cb : cbnames) {
    XtAddCallback(g.vsb, cb, ScrollCB, nw);
    XtAddCallback(g.hsb, cb, ScrollCB, nw);
  }
  SetupTextChild(nw);

  // Done ahead of ApplyArgs, so the columns are in place when the arguments are worked through.
  if (g.columns > 0) SetColumnCount(nw, g.columns);
  ApplyArgs(nw, args, *nargs);

  // Zero means the creator gave no size. Each dimension is filled in separately: with width 300
  // and height 0, the width stays 300 and only the height comes from PreferredSize. A zero
  // dimension left here would make Xt fail at realization.
  if (nw->core.width == 0 || nw->core.height == 0) {
    Dimension pw, ph;
    PreferredSize(nw, &pw, &ph);
    if (nw->core.width == 0) nw->core.width = pw;
    if (nw->core.height == 0) nw->core.height = ph;
  }
}

// Releases what Initialize, Realize and SetValues allocated. FreeGCs accepts missing GCs, so a
// grid that was never realized can be destroyed too.
void Destroy(Widget w) {
  XmLGridPart &g = G(w);
  FreeGCs(w);
  delete g.model;
  g.model = nullptr;
  if (g.fontList) XmFontListFree(g.fontList);
  if (g.cellFontList) XmFontListFree(g.cellFontList);
}

void Realize(Widget w, XtValueMask *mask, XSetWindowAttributes *attrs) {
  *mask |= CWBitGravity;
  // The server then keeps no old pixels when the window changes size, so a resized grid is exposed
  // and painted afresh instead of showing cells at stale positions.
  attrs->bit_gravity = ForgetGravity;
  XtCreateWindow(w, InputOutput, CopyFromParent, *mask, attrs);
  // Must follow XtCreateWindow, because the GCs are made for that window. Relayout comes last,
  // when the grid is able to draw.
  CreateGCs(w);
  Relayout(w);
}

// Xt has already stored the new size. The layout is brought up to date first, because painting
// takes its cell area from it; before realization DrawAll returns without drawing.
void Resize(Widget w) {
  Relayout(w);
  DrawAll(w);
}

// A call without an event repaints everything. Otherwise only the exposed rectangle is painted;
// the class asks Xt to compress exposures, so that rectangle may be the bounding box of several.
void Redisplay(Widget w, XEvent *event, Region region) {
  (void)region;
  if (!event) {
    DrawAll(w);
    return;
  }
  XRectangle r;
  r.x = static_cast<short>(event->xexpose.x);
  r.y = static_cast<short>(event->xexpose.y);
  r.width = static_cast<unsigned short>(event->xexpose.width);
  r.height = static_cast<unsigned short>(event->xexpose.height);
  DrawRegion(w, r);
}

// Tells whether a caller named a resource at all. SetValues needs this where comparing old and new
// values is not enough, as with scrollRow.
bool HasArg(ArgList args, Cardinal n, const char *name) {
  for (Cardinal i = 0; i < n; i++)
    if (std::strcmp(args[i].name, name) == 0) return true;
  return false;
}

// Compares the old and new records, gathers what is needed in relayout and redraw, and does that
// work once at the end. The old record is a copy of the instance, so pointers that did not change
// are shared by both and must not be freed.
Boolean SetValues(Widget old, Widget req, Widget nw, ArgList args,
                             Cardinal *nargs) {
  (void)req;
  XmLGridPart &o = G(old);
  XmLGridPart &g = G(nw);
  bool relayout = false, redraw = false;
  XmManagerPart &om = reinterpret_cast<XmManagerWidget>(old)->manager;
  XmManagerPart &nm = reinterpret_cast<XmManagerWidget>(nw)->manager;

  // Read-only resources keep their values.
  g.rows = o.rows;
  g.hsb = o.hsb;
  g.vsb = o.vsb;
  g.text = o.text;

  if (g.fontList != o.fontList) {
    // At this point the field holds the caller's list; the grid takes its own copy and then frees
    // the copy it held before. Setting null brings back the default font.
    g.fontList = CopyOrDefault(nw, g.fontList, XmTEXT_FONTLIST);
    XmFontListFree(o.fontList);
    // The text height was computed from the old font, so it must be renewed before the layout uses
    // it.
    ComputeTextHeight(nw);
    relayout = redraw = true;
  }
  if (g.cellFontList != o.cellFontList) {
    // Null is allowed and means no list. A change here asks for neither layout nor repainting by
    // itself.
    if (g.cellFontList) g.cellFontList = XmFontListCopy(g.cellFontList);
    if (o.cellFontList) XmFontListFree(o.cellFontList);
  }
  if (g.columns != o.columns) {
    // A negative count is treated as zero before the model sees it.
    if (g.columns < 0) g.columns = 0;
    SetColumnCount(nw, g.columns);
    relayout = redraw = true;
  }
  // These values change colours or decoration but not positions, so a repaint is enough. Shadow
  // thickness is tested again below, because it also moves the cell area.
  if (g.blankBackground != o.blankBackground ||
      g.selectForeground != o.selectForeground ||
      g.selectBackground != o.selectBackground ||
      g.shadowRegions != o.shadowRegions ||
      g.highlightRowMode != o.highlightRowMode ||
      nw->core.background_pixel != old->core.background_pixel ||
      nw->core.sensitive != old->core.sensitive ||
      nw->core.ancestor_sensitive != old->core.ancestor_sensitive ||
      nm.foreground != om.foreground ||
      nm.shadow_thickness != om.shadow_thickness)
    redraw = true;
  if (g.globalPixmapHeight != o.globalPixmapHeight ||
      g.globalPixmapWidth != o.globalPixmapWidth ||
      g.scrollBarMargin != o.scrollBarMargin ||
      g.highlightThickness != o.highlightThickness ||
      g.vsbDisplayPolicy != o.vsbDisplayPolicy ||
      nm.shadow_thickness != om.shadow_thickness)
    relayout = redraw = true;
  // Only the height in the new record is changed; Xt notices the difference after this method
  // returns and asks the parent for the new size. A count of zero or less leaves the height alone.
  if (g.visibleRows != o.visibleRows && g.visibleRows > 0) {
    Dimension pw, ph;
    PreferredSize(nw, &pw, &ph);
    nw->core.height = ph;
  }

  // Addressed cell, row and column values, and their defaults.
  g.layoutFrozen = o.layoutFrozen;  // applied below, after the cells
  ApplyArgs(nw, args, *nargs);
  // The flag applies to one call only. Left on, it would also affect the next SetValues that does
  // not mention it.
  g.cellDefaults = False;

  // The field was just put back to its old value, so the requested state is read from the
  // arguments. If the name occurs twice, the last one wins.
  Boolean frozen = o.layoutFrozen;
  for (Cardinal i = 0; i < *nargs; i++)
    if (std::strcmp(args[i].name, xml::res::layoutFrozen) == 0)
      frozen = static_cast<Boolean>(args[i].value != 0);

  if (HasArg(args, *nargs, xml::res::scrollRow)) {
    int row = g.scrollRow;
    // The current row is restored first, so that ScrollToRow sees a move from the old row to the
    // requested one. If the new value stayed in the field, the grid would seem to be there
    // already.
    g.scrollRow = o.scrollRow;
    g.layoutFrozen = o.layoutFrozen;
    ScrollToRow(nw, row);
  } else {
    // Not named by the caller, so the scroll position must not change.
    g.scrollRow = o.scrollRow;
  }
  if ((g.selectionPolicy != o.selectionPolicy || g.autoSelect != o.autoSelect))
    ApplyAutoSelect(nw);

  g.layoutFrozen = frozen;
  // CanDraw refuses to paint while the layout is frozen, so thawing asks for both steps whatever
  // else changed. An owner can freeze the grid, make many changes and thaw it, paying for one
  // layout and one repaint.
  if (o.layoutFrozen && !frozen) relayout = redraw = true;
  if (!frozen) {
    // Layout goes before drawing, which reads the positions it sets.
    if (relayout) Relayout(nw);
    if (redraw) DrawAll(nw);
  }
  // True would make Xt clear the window and send an exposure, repeating the painting just done.
  return False;
}

// Xt calls this hook after copying the values of the resource table, with the caller's full
// argument list, which ReadArgs then works through.
void GetValuesHook(Widget w, ArgList args, Cardinal *nargs) {
  G(w).rows = RowCount(w, xml::Content);
  ReadArgs(w, args, *nargs);
}

// Grants each request exactly as made, so the reply is never filled in. Xt expects a manager that
// answers yes to have stored the geometry in the child itself, which is why the core fields are
// written here.
XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry *request,
                                            XtWidgetGeometry *reply) {
  (void)reply;
  // A query must leave the child untouched.
  if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;
  if (request->request_mode & CWX) child->core.x = request->x;
  if (request->request_mode & CWY) child->core.y = request->y;
  if (request->request_mode & CWWidth) child->core.width = request->width;
  if (request->request_mode & CWHeight) child->core.height = request->height;
  if (request->request_mode & CWBorderWidth)
    child->core.border_width = request->border_width;
  // The cell area depends on the scroll bars' sizes.
  Widget grid = XtParent(child);
  // Clearing the whole window with exposures on makes the repaint arrive later through Redisplay.
  // It is skipped during the grid's own layout, before there is a window, and while frozen.
  if (!G(grid).inLayout && XtIsRealized(grid) && !G(grid).layoutFrozen) {
    XClearArea(XtDisplay(grid), XtWindow(grid), 0, 0, 0, 0, True);
  }
  return XtGeometryYes;
}

// The guard keeps a child managed or unmanaged in the middle of a layout from starting another
// layout inside it.
void ChangeManaged(Widget w) {
  if (!G(w).inLayout) Relayout(w);
}

// The parent's proposal is not considered; the answer is the size from PreferredSize, with both
// dimensions marked as set.
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry *intended,
                                          XtWidgetGeometry *preferred) {
  (void)intended;
  Dimension pw, ph;
  PreferredSize(w, &pw, &ph);
  preferred->request_mode = CWWidth | CWHeight;
  preferred->width = pw;
  preferred->height = ph;
  return XtGeometryAlmost;
}

}  // namespace

// Ties the methods above to Xt. Motion compression is on, which suits Extend because it needs only
// the latest pointer position. The button bindings go in the core translations, while the
// manager's own translation field is inherited. Fields set to null are simply not provided, except
// where Xt's inherit constants take over the superclass method.
XmLGridClassRec xmlGridClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmManagerClassRec),
        /* class_name */ const_cast<String>("XmLGrid"),
        /* widget_size */ sizeof(XmLGridRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ Realize,
        /* actions */ kActions,
        /* num_actions */ XtNumber(kActions),
        /* resources */ kResources,
        /* num_resources */ XtNumber(kResources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMultiple,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ Destroy,
        /* resize */ Resize,
        /* expose */ Redisplay,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ GetValuesHook,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ const_cast<String>(kGridTranslations),
        /* query_geometry */ QueryGeometry,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* geometry_manager */ GeometryManager,
        /* change_managed */ ChangeManaged,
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
};

WidgetClass xmlGridWidgetClass = reinterpret_cast<WidgetClass>(&xmlGridClassRec);

// The grid is returned unmanaged, as with Motif's own create functions; the caller manages it.
extern "C" Widget XmLCreateGrid(Widget parent, const char *name, ArgList args,
                                Cardinal numArgs) {
  return XtCreateWidget(name, xmlGridWidgetClass, parent, args, numArgs);
}
