// The grid's actions (XmLGridSelect, XmLGridTraverse), its translations and
// the "text" child that holds the keyboard focus.
//
// The actions are also registered as application actions, so that the
// translations an owner installs on the text child (or on any descendant)
// find them; they work on the nearest grid at or above the widget.
#include <Xm/TextF.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/grid/GridP.h"

using namespace gridimpl;

namespace gridimpl {
// Button 1 drives one gesture through these three lines: BEGIN picks a row and may set sweeping,
// EXTEND does nothing unless sweeping is set, and END clears it. No modifiers are named, so Ctrl
// and Shift presses also reach BEGIN, which reads them from the event's state.
const char kGridTranslations[] =
    "<Btn1Down>: XmLGridSelect(BEGIN)\n"
    "<Btn1Motion>: XmLGridSelect(EXTEND)\n"
    "<Btn1Up>: XmLGridSelect(END)";
}  // namespace gridimpl

namespace {

// Merged over the text field's own bindings, so keys not listed here keep their usual meaning. The
// ~Shift and Shift pairs keep plain movement and range extension apart; without them a shifted
// arrow could match the plain line first.
const char kTextTranslations[] =
    "#override\n"
    "~Ctrl ~Shift <Key>osfUp: XmLGridTraverse(UP)\n"
    "~Ctrl ~Shift <Key>osfDown: XmLGridTraverse(DOWN)\n"
    "~Ctrl Shift <Key>osfUp: XmLGridTraverse(EXTEND_UP)\n"
    "~Ctrl Shift <Key>osfDown: XmLGridTraverse(EXTEND_DOWN)\n"
    "~Shift <Key>osfPageUp: XmLGridTraverse(PAGE_UP)\n"
    "~Shift <Key>osfPageDown: XmLGridTraverse(PAGE_DOWN)\n"
    "Shift <Key>osfPageUp: XmLGridTraverse(EXTEND_PAGE_UP)\n"
    "Shift <Key>osfPageDown: XmLGridTraverse(EXTEND_PAGE_DOWN)\n"
    "<Key>osfBeginLine: XmLGridTraverse(TO_TOP)\n"
    "<Key>osfEndLine: XmLGridTraverse(TO_BOTTOM)\n"
    "<Key>osfActivate: XmLGridSelect(ACTIVATE)\n"
    "<Key>Return: XmLGridSelect(ACTIVATE)\n"
    "<Key>Linefeed: XmLGridSelect(ACTIVATE)";

// Starts at the widget itself and climbs, so an action fired in the text child resolves to its
// enclosing grid. Returns null when no ancestor is a grid, and both actions then do nothing.
Widget FindGrid(Widget w) {
  while (w && !IsGrid(w)) w = XtParent(w);
  return w;
}

// Looks at the first parameter only and ignores case. With no parameters it matches nothing, so
// the calling action falls through without effect.
bool Param(String *params, Cardinal *n, const char *name) {
  return *n > 0 && params[0] && strcasecmp(params[0], name) == 0;
}

// Pointer position of an event in the grid's window; false for other events.
bool EventXY(Widget grid, XEvent *e, int *x, int *y) {
  Window win;
  if (e->type == ButtonPress || e->type == ButtonRelease) {
    *x = e->xbutton.x; *y = e->xbutton.y; win = e->xbutton.window;
  } else if (e->type == MotionNotify) {
    *x = e->xmotion.x; *y = e->xmotion.y; win = e->xmotion.window;
  } else {
    return false;
  }
  // An event delivered to another window, such as a child's, carries that window's coordinates;
  // hit testing needs them relative to the grid.
  if (XtIsRealized(grid) && win != XtWindow(grid)) {
    Window child;
    XTranslateCoordinates(XtDisplay(grid), win, XtWindow(grid), *x, *y, x, y, &child);
  }
  return true;
}

// Zero stands for a null event or one without a time handled here. Begin also uses zero for "no
// first press pending", so such an event cannot start a double click.
Time EventTime(XEvent *e) {
  switch (e ? e->type : 0) {
    case ButtonPress:
    case ButtonRelease: return e->xbutton.time;
    case MotionNotify: return e->xmotion.time;
    case KeyPress:
    case KeyRelease: return e->xkey.time;
    default: return 0;
  }
}

// The field changes before any drawing, so the old row is repainted without its outline and the
// new one with it. A negative row just removes the outline.
void SetFocusRow(Widget w, int row) {
  XmLGridPart &g = G(w);
  int old = g.focusRow;
  g.focusRow = row;
  if (old != row && old >= 0) DrawRow(w, xml::Content, old);
  if (row >= 0) DrawRow(w, xml::Content, row);
}

// Selects `row` alone, notifying every change (the row itself always).
void SelectOnly(Widget w, int row, XEvent *e) {
  // Deselection notifies the owner, whose code may change the rows; so the count is read on each
  // pass and the row record is looked up only after the loop.
  for (int i = 0; i < RowCount(w, xml::Content); i++)
    if (i != row) SetRowSelected(w, i, false, true, e);
  XmLGridRowRec *r = RowAt(w, xml::Content, row);
  if (!r) return;
  // Already selected means there is no change for SetRowSelected to make, so the callback is
  // called directly; a press on the selected row is still reported.
  if (r->selected)
    Notify(w, G(w).selectCallback, xml::CrSelectRow, e, xml::Content, row, 0);
  else
    SetRowSelected(w, row, true, true, e);
}

void Begin(Widget grid, XEvent *e) {
  XmLGridPart &g = G(grid);
  int x, y;
  g.sweeping = false;
  if (!EventXY(grid, e, &x, &y)) return;
  unsigned char type, ctype;
  int row, col;
  // A press outside the cells also forgets the earlier press, so it cannot be paired with a later
  // one.
  if (XmLGridXYToRowColumn(grid, x, y, &type, &row, &ctype, &col) < 0) {
    g.lastPressTime = 0;
    return;
  }
  // A press the tree handles neither selects the row nor counts towards a double click.
  if (type == xml::Content && IsTree(grid) && TreeHandlePress(grid, e, row, x)) {
    g.lastPressTime = 0;
    return;
  }
  // Double clicks are counted on button 1 only, and only on the cell of
  // the first press: the same row and the same column.
  bool button1 = e->type != ButtonPress || e->xbutton.button == Button1;
  Time t = EventTime(e);
  // With a multi-click time of 200, presses at 1000 and 1150 on one cell activate it, since 150 <=
  // 200. Clearing lastPressTime then makes a press at 1250 the first of a new pair, not a second
  // activation.
  if (button1 && g.lastPressTime != 0 && g.lastPressType == type && g.lastPressRow == row &&
      g.lastPressColumn == col &&
      t - g.lastPressTime <= static_cast<Time>(XtGetMultiClickTime(XtDisplay(grid)))) {
    g.lastPressTime = 0;
    Notify(grid, g.activateCallback, xml::CrActivate, e, type, row, col);
    return;
  }
  g.lastPressTime = button1 ? t : 0;
  g.lastPressType = type;
  g.lastPressRow = row;
  g.lastPressColumn = col;

  unsigned char policy = g.selectionPolicy;
  // Headings and these two policies only report the cell; row selection, focus row and anchor stay
  // as they are.
  if (type == xml::Heading || policy == xml::SelectNone || policy == xml::SelectCell) {
    Notify(grid, g.selectCallback, xml::CrSelectCell, e, type, row, col);
    return;
  }
  unsigned int state = (e->type == ButtonPress) ? e->xbutton.state : 0;
  bool ctrl = state & ControlMask, shift = state & ShiftMask;
  SetFocusRow(grid, row);
  XmLGridRowRec *r = RowAt(grid, xml::Content, row);
  if (policy == xml::SelectSingleRow) {
    // Ctrl on the selected row is the way to leave nothing selected under this policy.
    if (ctrl && r->selected)
      SetRowSelected(grid, row, false, true, e);
    else
      SelectOnly(grid, row, e);
  } else if (policy == xml::SelectBrowseRow) {
    SelectOnly(grid, row, e);
    g.sweeping = true;
  } else {  // multiple rows
    // Ctrl toggles one row and moves the anchor there, but starts no sweep, so dragging afterwards
    // does not disturb the other selected rows.
    if (ctrl) {
      SetRowSelected(grid, row, !r->selected, true, e);
      g.anchorRow = row;
    } else if (shift && g.anchorRow >= 0) {
      // The anchor stays put: with anchor 3, a shift press on 7 passes 3 and 7, and a following
      // one on 5 passes 3 and 5.
      SelectRange(grid, g.anchorRow, row, true, e);
    } else {
      SelectOnly(grid, row, e);
      g.anchorRow = row;
      g.sweeping = true;
    }
  }
}

void Extend(Widget grid, XEvent *e) {
  XmLGridPart &g = G(grid);
  int x, y;
  if (!g.sweeping || !EventXY(grid, e, &x, &y)) return;
  // Rows past the top or bottom edge count as the first or last shown row.
  Area a = CellArea(grid);
  int n = RowCount(grid, xml::Content);
  if (n == 0) return;
  // Clamped into the cell area, so a drag that strays left or right of the grid still follows the
  // rows.
  x = std::max(a.x, std::min(x, a.x + a.width - 1));
  int row;
  unsigned char type, ctype;
  int col;
  if (y < a.y + a.headingHeight) {
    row = g.scrollRow;
  } else if (XmLGridXYToRowColumn(grid, x, y, &type, &row, &ctype, &col) < 0 ||
             type != xml::Content) {
    // With 20 rows, scrollRow 15 and 8 visible rows, this gives min(19, 23) = 19, the last row.
    row = std::min(n - 1, g.scrollRow + std::max(0, VisibleRowCount(grid)));
    if (!RowAt(grid, xml::Content, row)) return;
  }
  // Motion within one row would otherwise repeat the selection callbacks for each event.
  if (row == g.focusRow) return;
  SetFocusRow(grid, row);
  if (g.selectionPolicy == xml::SelectBrowseRow)
    SelectOnly(grid, row, e);
  else if (g.selectionPolicy == xml::SelectMultipleRow && g.anchorRow >= 0)
    SelectRange(grid, g.anchorRow, row, true, e);
}

void Activate(Widget grid, XEvent *e) {
  XmLGridPart &g = G(grid);
  int row = g.focusRow;
  // Without a usable focus row, the selected row stands in, provided exactly one is returned;
  // otherwise nothing is activated.
  if (!RowAt(grid, xml::Content, row)) {
    if (XmLGridGetSelectedRows(grid, &row, 1) != 1) return;
  }
  Notify(grid, g.activateCallback, xml::CrActivate, e, xml::Content, row, 0);
}

void TextFocusCB(Widget text, XtPointer client, XtPointer call) {
  (void)text;
  Widget grid = static_cast<Widget>(client);
  auto *cbs = static_cast<XmAnyCallbackStruct *>(call);
  XmLGridPart &g = G(grid);
  // One callback serves both gaining and losing focus, told apart by the reason. DrawFrame and
  // PaintRow read hasFocus, hence the full repaint.
  g.hasFocus = cbs->reason == XmCR_FOCUS;
  DrawAll(grid);
}

}  // namespace

namespace gridimpl {

void RegisterAppActions(Widget w) {
  static std::vector<XtAppContext> done;
  // One entry per application context, so further grids in the same context return early.
  XtAppContext app = XtWidgetToApplicationContext(w);
  if (std::find(done.begin(), done.end(), app) != done.end()) return;
  done.push_back(app);
  static XtActionsRec actions[] = {
      {const_cast<String>("XmLGridSelect"), GridSelectAction},
      {const_cast<String>("XmLGridTraverse"), GridTraverseAction},
  };
  XtAppAddActions(app, actions, XtNumber(actions));
}

// The field is bare (no shadow, margins, cursor or editing) because it exists to take keyboard
// focus and feed keys to the traversal actions. The grid is passed as client data, so TextFocusCB
// needs no search for it.
void SetupTextChild(Widget w) {
  XmLGridPart &g = G(w);
  Arg a[10];
  Cardinal n = 0;
  XtSetArg(a[n], XmNeditable, False); n++;
  XtSetArg(a[n], XmNcursorPositionVisible, False); n++;
  XtSetArg(a[n], XmNshadowThickness, 0); n++;
  XtSetArg(a[n], XmNhighlightThickness, 0); n++;
  XtSetArg(a[n], XmNmarginWidth, 0); n++;
  XtSetArg(a[n], XmNmarginHeight, 0); n++;
  XtSetArg(a[n], XmNcolumns, 1); n++;
  XtSetArg(a[n], XmNtraversalOn, True); n++;
  g.text = XtCreateManagedWidget("text", xmTextFieldWidgetClass, w, a, n);
  XtOverrideTranslations(g.text, XtParseTranslationTable(kTextTranslations));
  XtAddCallback(g.text, XmNfocusCallback, TextFocusCB, w);
  XtAddCallback(g.text, XmNlosingFocusCallback, TextFocusCB, w);
}

}  // namespace gridimpl

extern "C" void GridSelectAction(Widget w, XEvent *event, String *params, Cardinal *nparams) {
  Widget grid = FindGrid(w);
  if (!grid || !event) return;
  if (Param(params, nparams, "BEGIN")) Begin(grid, event);
  else if (Param(params, nparams, "EXTEND")) Extend(grid, event);
  else if (Param(params, nparams, "END")) G(grid).sweeping = false;
  else if (Param(params, nparams, "ACTIVATE")) Activate(grid, event);
}

extern "C" void GridTraverseAction(Widget w, XEvent *event, String *params,
                                   Cardinal *nparams) {
  Widget grid = FindGrid(w);
  if (!grid) return;
  XmLGridPart &g = G(grid);
  // Handled ahead of the row checks, so it works in an empty grid too. It goes straight to offset
  // 0 whatever the current offset is.
  if (Param(params, nparams, "PAGE_LEFT")) {
    ScrollToX(grid, 0);
    return;
  }
  int n = RowCount(grid, xml::Content);
  if (n == 0) return;
  int base = g.focusRow;
  // The focus row can be unset or lie beyond the rows; movement then starts from the selected row,
  // or from -1, from which DOWN lands on row 0.
  if (base < 0 || base >= n) {
    int first;
    base = XmLGridGetSelectedRows(grid, &first, 1) == 1 ? first : -1;
  }
  int page = std::max(1, VisibleRowCount(grid));
  int target;
  bool extend = false;
  if (Param(params, nparams, "UP")) target = base - 1;
  else if (Param(params, nparams, "DOWN")) target = base + 1;
  else if (Param(params, nparams, "EXTEND_UP")) { target = base - 1; extend = true; }
  else if (Param(params, nparams, "EXTEND_DOWN")) { target = base + 1; extend = true; }
  else if (Param(params, nparams, "PAGE_UP")) target = base - page;
  else if (Param(params, nparams, "PAGE_DOWN")) target = base + page;
  else if (Param(params, nparams, "EXTEND_PAGE_UP")) { target = base - page; extend = true; }
  else if (Param(params, nparams, "EXTEND_PAGE_DOWN")) { target = base + page; extend = true; }
  else if (Param(params, nparams, "TO_TOP")) target = 0;
  else if (Param(params, nparams, "TO_BOTTOM")) target = n - 1;
  else return;
  if (base < 0) target = std::max(target, 0);
  // Movement stops at the ends: with 5 rows, base 3 and a page of 8, PAGE_DOWN gives 11, clamped
  // to 4.
  target = std::max(0, std::min(n - 1, target));

  SetFocusRow(grid, target);
  MakeRowVisible(grid, target);
  unsigned char policy = g.selectionPolicy;
  if (policy == xml::SelectNone || policy == xml::SelectCell) return;
  if (extend && policy == xml::SelectMultipleRow) {
    // The first extension fixes the anchor at the row the movement started from; later ones keep
    // it, so the range grows or shrinks around it.
    if (g.anchorRow < 0) g.anchorRow = base >= 0 ? base : target;
    SelectRange(grid, g.anchorRow, target, true, event);
    return;
  }
  XmLGridRowRec *r = RowAt(grid, xml::Content, target);
  // At the first or last row a repeated arrow key would otherwise notify the owner again for the
  // same sole selection.
  if (target == base && r->selected && M(grid).selectedCount == 1) return;  // nothing moved
  SelectOnly(grid, target, event);
  // A later shifted movement or shift press extends from here.
  g.anchorRow = target;
}
