// QobToolBox: items and their tabs, collapse and expand, dragging items
// into a new order, and the layout of a form that holds the box.
#include "widgets/QobToolBoxP.h"

#include <Xm/Form.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "widgets/QobButton.h"
#include "widgets/QobCursor.h"
#include "widgets/QobPrimitive.h"
#include "widgets/QobPrivate.h"
#include "widgets/QobTab.h"
#include "widgets/QobUtils.h"

namespace {

#define OFFSET(field) XtOffsetOf(QobToolBoxRec, qob_tool_box.field)
#define STR(s) const_cast<char*>(s)
#define CALLBACK_RESOURCE(name, field) \
  {STR(name), STR(XmCCallback), STR(XmRCallback), sizeof(XtCallbackList), OFFSET(field), \
   STR(XmRImmediate), nullptr}
#define DIMENSION_RESOURCE(name, cls, type, field, value)                                \
  {STR(name), STR(cls), STR(type), sizeof(Dimension), OFFSET(field), STR(XmRImmediate), \
   reinterpret_cast<XtPointer>(value)}
#define PIXMAP_RESOURCE(name, cls, field)                                                   \
  {STR(name), STR(cls), STR(XmRPixmap), sizeof(Pixmap), OFFSET(pixmaps.field), \
   STR(XmRImmediate), reinterpret_cast<XtPointer>(QobUNSPECIFIED_PIXMAP)}

XtResource resources[] = {
    CALLBACK_RESOURCE(QobNcollapseCallback, collapseCallback),
    CALLBACK_RESOURCE(QobNexpandCallback, expandCallback),
    CALLBACK_RESOURCE(QobNdragAllowCallback, dragAllowCallback),
    CALLBACK_RESOURCE(QobNdragStartCallback, dragStartCallback),
    CALLBACK_RESOURCE(QobNdragEndCallback, dragEndCallback),
    CALLBACK_RESOURCE(QobNdragMotionCallback, dragMotionCallback),
    CALLBACK_RESOURCE(QobNnewItemCallback, newItemCallback),
    CALLBACK_RESOURCE(QobNswapCallback, swapCallback),
    CALLBACK_RESOURCE(QobNsnapCallback, snapCallback),
    DIMENSION_RESOURCE(QobNverticalSpacing, QobCSpacing, XmRVerticalDimension, verticalSpacing, 0),
    DIMENSION_RESOURCE(QobNhorizontalSpacing, QobCSpacing, XmRHorizontalDimension,
                       horizontalSpacing, 0),
    DIMENSION_RESOURCE(QobNswapThreshold, QobCSwapThreshold, XmRVerticalDimension, swapThreshold,
                       10),
    DIMENSION_RESOURCE(QobNdragThreshold, QobCDragThreshold, XmRVerticalDimension, dragThreshold,
                       10),
    DIMENSION_RESOURCE(QobNTabExpandedWidth, QobCTabExpandedWidth, XmRHorizontalDimension,
                       TabExpandedWidth, 10),
    DIMENSION_RESOURCE(QobNCollapsedHeight, QobCTabCollapsedHeight, XmRVerticalDimension,
                       CollapsedHeight, 10),
    DIMENSION_RESOURCE(QobNTabOffset, QobCOffset, XmRHorizontalDimension, TabOffset, 10),
    {STR(QobNtabs), STR(QobCReadOnly), STR(XmRWidgetList), sizeof(WidgetList), OFFSET(tabs),
     STR(XmRImmediate), nullptr},
    {STR(QobNitems), STR(QobCReadOnly), STR(XmRWidgetList), sizeof(WidgetList), OFFSET(items),
     STR(XmRImmediate), nullptr},
    {STR(QobNitemCount), STR(QobCReadOnly), STR(XmRCardinal), sizeof(Cardinal),
     OFFSET(item_count), STR(XmRImmediate), reinterpret_cast<XtPointer>(0)},
    {STR(QobNitemStates), STR(QobCItemStates), STR(XmRPointer), sizeof(XtPointer),
     OFFSET(item_states), STR(XmRImmediate), nullptr},
    {STR(QobNdragDescendants), STR(QobCReadOnly), STR(XmRWidgetList), sizeof(WidgetList),
     OFFSET(drag_descendants), STR(XmRImmediate), nullptr},
    {STR(QobNnumDragDescendants), STR(QobCReadOnly), STR(XmRCardinal), sizeof(Cardinal),
     OFFSET(num_drag_descendants), STR(XmRImmediate), reinterpret_cast<XtPointer>(0)},
    {STR(QobNdragCursor), STR(QobCDragCursor), STR(XmRCursor), sizeof(Cursor), OFFSET(dragCursor),
     STR(XmRString), reinterpret_cast<XtPointer>(const_cast<char*>("hand2"))},
    {STR(QobNdragButton), STR(QobCDragButton), STR(XmRInt), sizeof(int), OFFSET(dragButton),
     STR(XmRImmediate), reinterpret_cast<XtPointer>(1)},
    PIXMAP_RESOURCE(QobNbottomPixmap, QobCBottomPixmap, bottomPixmap),
    PIXMAP_RESOURCE(QobNhorizontalPixmap, QobCHorizontalPixmap, horizontalPixmap),
    PIXMAP_RESOURCE(QobNleftPixmap, QobCLeftPixmap, leftPixmap),
    PIXMAP_RESOURCE(QobNrightPixmap, QobCRightPixmap, rightPixmap),
    PIXMAP_RESOURCE(QobNtopPixmap, QobCTopPixmap, topPixmap),
    PIXMAP_RESOURCE(QobNverticalPixmap, QobCVerticalPixmap, verticalPixmap),
    PIXMAP_RESOURCE(QobNbottomRaisedPixmap, QobCBottomRaisedPixmap, bottomRaisedPixmap),
    PIXMAP_RESOURCE(QobNhorizontalRaisedPixmap, QobCHorizontalRaisedPixmap,
                    horizontalRaisedPixmap),
    PIXMAP_RESOURCE(QobNleftRaisedPixmap, QobCLeftRaisedPixmap, leftRaisedPixmap),
    PIXMAP_RESOURCE(QobNrightRaisedPixmap, QobCRightRaisedPixmap, rightRaisedPixmap),
    PIXMAP_RESOURCE(QobNtopRaisedPixmap, QobCTopRaisedPixmap, topRaisedPixmap),
    PIXMAP_RESOURCE(QobNverticalRaisedPixmap, QobCVerticalRaisedPixmap, verticalRaisedPixmap),
};

XmSyntheticResource syn_resources[] = {
    {STR(QobNverticalSpacing), sizeof(Dimension), OFFSET(verticalSpacing), XmeFromVerticalPixels,
     XmeToVerticalPixels},
    {STR(QobNhorizontalSpacing), sizeof(Dimension), OFFSET(horizontalSpacing),
     XmeFromHorizontalPixels, XmeToHorizontalPixels},
    {STR(QobNswapThreshold), sizeof(Dimension), OFFSET(swapThreshold), XmeFromVerticalPixels,
     XmeToVerticalPixels},
    {STR(QobNdragThreshold), sizeof(Dimension), OFFSET(dragThreshold), XmeFromVerticalPixels,
     XmeToVerticalPixels},
    {STR(QobNTabExpandedWidth), sizeof(Dimension), OFFSET(TabExpandedWidth),
     XmeFromHorizontalPixels, XmeToHorizontalPixels},
    {STR(QobNCollapsedHeight), sizeof(Dimension), OFFSET(CollapsedHeight), XmeFromVerticalPixels,
     XmeToVerticalPixels},
    {STR(QobNTabOffset), sizeof(Dimension), OFFSET(TabOffset), XmeFromHorizontalPixels,
     XmeToHorizontalPixels},
};

const EventMask kDragEvents = ButtonPressMask | ButtonReleaseMask | Button1MotionMask;

void SetArg(Arg* arg, const char* name, XtArgVal value) {
  arg->name = const_cast<char*>(name);
  arg->value = value;
}

int Shadow(Widget w) { return reinterpret_cast<XmManagerWidget>(w)->manager.shadow_thickness; }

bool Shown(Widget item) { return XtIsManaged(item) && QobIsAlive(item); }

bool Expanded(QobToolBoxPart* tb, unsigned i) { return tb->item_states[i] != 0; }

// The twelve tab pixmaps of the box, as an argument list for a tab.
Cardinal TabPixmapArgs(Widget w, Arg* args) {
  const QobTabPixmaps& px = QobToolBoxOf(w)->pixmaps;
  Cardinal n = 0;
  SetArg(&args[n++], QobNbottomPixmap, static_cast<XtArgVal>(px.bottomPixmap));
  SetArg(&args[n++], QobNhorizontalPixmap, static_cast<XtArgVal>(px.horizontalPixmap));
  SetArg(&args[n++], QobNleftPixmap, static_cast<XtArgVal>(px.leftPixmap));
  SetArg(&args[n++], QobNrightPixmap, static_cast<XtArgVal>(px.rightPixmap));
  SetArg(&args[n++], QobNtopPixmap, static_cast<XtArgVal>(px.topPixmap));
  SetArg(&args[n++], QobNverticalPixmap, static_cast<XtArgVal>(px.verticalPixmap));
  SetArg(&args[n++], QobNbottomRaisedPixmap, static_cast<XtArgVal>(px.bottomRaisedPixmap));
  SetArg(&args[n++], QobNhorizontalRaisedPixmap, static_cast<XtArgVal>(px.horizontalRaisedPixmap));
  SetArg(&args[n++], QobNleftRaisedPixmap, static_cast<XtArgVal>(px.leftRaisedPixmap));
  SetArg(&args[n++], QobNrightRaisedPixmap, static_cast<XtArgVal>(px.rightRaisedPixmap));
  SetArg(&args[n++], QobNtopRaisedPixmap, static_cast<XtArgVal>(px.topRaisedPixmap));
  SetArg(&args[n++], QobNverticalRaisedPixmap, static_cast<XtArgVal>(px.verticalRaisedPixmap));
  return n;
}

void CallBoxCallbacks(Widget w, XtCallbackList list, int reason, int index) {
  if (list == nullptr) return;
  QobToolBoxPart* tb = QobToolBoxOf(w);
  QobToolBoxCallbackStruct cb;
  cb.reason = reason;
  cb.event = nullptr;
  cb.item = tb->items[index];
  cb.tab = tb->tabs[index];
  cb.index = index;
  XFlush(XtDisplay(w));
  XtCallCallbackList(w, list, &cb);
}

void CallSwapCallbacks(Widget w, XEvent* event, Widget swapped, Widget other, int from, int to) {
  QobToolBoxPart* tb = QobToolBoxOf(w);
  if (tb->swapCallback == nullptr) return;
  QobToolBoxSwapCallbackStruct cb;
  cb.reason = QobCR_SWAP;
  cb.event = event;
  cb.swapped = swapped;
  cb.other = other;
  cb.from_index = from;
  cb.to_index = to;
  XtCallCallbackList(w, tb->swapCallback, &cb);
}

void RenumberPositions(Widget w) {
  QobToolBoxPart* tb = QobToolBoxOf(w);
  for (unsigned i = 0; i < tb->item_count; ++i)
    if (QobIsAlive(tb->items[i])) QobManagerConstraintOf(tb->items[i])->positionIndex = static_cast<int>(i);
}

void SwapEntries(QobToolBoxPart* tb, unsigned a, unsigned b) {
  std::swap(tb->items[a], tb->items[b]);
  std::swap(tb->tabs[a], tb->tabs[b]);
  std::swap(tb->item_states[a], tb->item_states[b]);
}

// Lowers the swap threshold below the height of every item, with a warning.
void CheckSwapThreshold(Widget w) {
  QobToolBoxPart* tb = QobToolBoxOf(w);
  for (unsigned i = 0; i < tb->item_count; ++i) {
    const int limit = static_cast<int>(tb->items[i]->core.height) - 4;
    if (limit < static_cast<int>(tb->swapThreshold)) {
      tb->swapThreshold = static_cast<Dimension>(std::max(limit, 0));
      QobWarning(w, "XmNswapThreshold is to large.");
    }
  }
}

// The lowest y an item may take: above the row of collapsed tabs when
// there is one.
int LowestY(Widget w, Widget item) {
  QobManagerPart* m = QobManagerOf(w);
  QobToolBoxPart* tb = QobToolBoxOf(w);
  bool all_expanded = true;
  for (unsigned i = 0; i < tb->item_count; ++i)
    if (!Shown(tb->items[i]) || !Expanded(tb, i)) all_expanded = false;
  return static_cast<int>(w->core.height) - (Shadow(w) + m->marginBottom) -
         (all_expanded ? 0 : tb->CollapsedHeight) - static_cast<int>(item->core.height);
}

// Does item `a`, moved, lie over item `b` by more than `t` pixels?
bool Overlaps(Widget a, Widget b, int t) {
  const int a_top = a->core.y, a_bottom = a->core.y + a->core.height;
  const int b_top = b->core.y, b_bottom = b->core.y + b->core.height;
  return (b_bottom < a_bottom && b_top > a_top) || (a_bottom - b_top > t && b_bottom > a_bottom) ||
         (b_top < a_top && a_top < b_bottom - t);
}

// The items that take part in the vertical order: managed and expanded.
// (Collapsed items keep a stale position while they are hidden.)
bool InLine(QobToolBoxPart* tb, unsigned i) { return Shown(tb->items[i]) && Expanded(tb, i); }

int PreviousInLine(QobToolBoxPart* tb, int index) {
  for (int i = index - 1; i >= 0; --i)
    if (InLine(tb, static_cast<unsigned>(i))) return i;
  return -1;
}

int NextInLine(QobToolBoxPart* tb, int index) {
  for (unsigned i = static_cast<unsigned>(index) + 1; i < tb->item_count; ++i)
    if (InLine(tb, i)) return static_cast<int>(i);
  return -1;
}

void MoveItem(Widget w, unsigned index, int y) {
  QobToolBoxPart* tb = QobToolBoxOf(w);
  Widget item = tb->items[index];
  Widget tab = tb->tabs[index];
  _QobMoveWidget(item, item->core.x, static_cast<Position>(y));
  if (QobIsAlive(tab)) _QobMoveWidget(tab, tab->core.x, static_cast<Position>(y));
}

void LayoutAll(Widget w) {
  QobManagerClassPart* cls = QobManagerClassOf(w);
  if (cls->layout_components) cls->layout_components(w);
  if (cls->layout_children) cls->layout_children(w);
}

// ---- Tabs ----

void TabArm(Widget, XtPointer client, XtPointer) { QobToolBoxOf(static_cast<Widget>(client))->tab_armed = True; }

void TabDisarm(Widget, XtPointer client, XtPointer) {
  QobToolBoxOf(static_cast<Widget>(client))->tab_armed = False;
}

void TabActivate(Widget tab, XtPointer client, XtPointer) {
  Widget w = static_cast<Widget>(client);
  QobToolBoxPart* tb = QobToolBoxOf(w);
  if (tb->tab_dragged) {
    tb->tab_dragged = False;
    return;
  }
  const int index = QobToolBoxIndexOfTab(w, tab);
  if (index < 0) return;
  QobToolBoxToggleItemState(w, tb->items[index]);
  if (tb->item_states[index])
    CallBoxCallbacks(w, tb->expandCallback, QobCR_EXPAND, index);
  else
    CallBoxCallbacks(w, tb->collapseCallback, QobCR_COLLAPSE, index);
}

// ---- Dragging ----

void DragStart(Widget w, unsigned index, XEvent* event) {
  QobToolBoxPart* tb = QobToolBoxOf(w);
  unsigned expanded = 0;
  for (unsigned i = 0; i < tb->item_count; ++i)
    if (InLine(tb, i)) ++expanded;
  // A collapsed item has no place in the line to be dragged along.
  if (expanded < 2 || !InLine(tb, index)) return;
  if (tb->dragCursor != None) QobCursorDefine(w, tb->dragCursor);
  tb->dragging = True;
  tb->start_root_y = event->xbutton.y_root;
  tb->start_y = tb->last_y = tb->items[index]->core.y;
  tb->last_swapped = nullptr;
  tb->direction = 0;
  Widget item = QobWindowedWidget(tb->items[index]);
  Widget tab = QobWindowedWidget(tb->tabs[index]);
  if (item && XtIsRealized(item)) XRaiseWindow(XtDisplay(w), XtWindow(item));
  if (tab && XtIsRealized(tab)) XRaiseWindow(XtDisplay(w), XtWindow(tab));
}

void DragMotion(Widget w, unsigned index, XEvent* event) {
  QobToolBoxPart* tb = QobToolBoxOf(w);
  QobManagerPart* m = QobManagerOf(w);
  const int root_y = event->xmotion.y_root;
  if (root_y == tb->start_root_y) return;
  Widget item = tb->items[index];
  int new_y = tb->start_y + (root_y - tb->start_root_y);
  new_y = std::clamp(new_y, tb->last_y - static_cast<int>(tb->dragThreshold),
                     tb->last_y + static_cast<int>(tb->dragThreshold));
  const int top = Shadow(w) + m->marginTop;
  new_y = std::max(std::min(new_y, LowestY(w, item)), top);
  if (new_y != item->core.y) {
    MoveItem(w, index, new_y);
    const int direction = tb->last_y >= new_y ? -1 : 1;
    if (direction != tb->direction) tb->last_swapped = nullptr;
    tb->direction = direction;
    int under = -1;
    for (unsigned i = 0; i < tb->item_count; ++i) {
      if (i == index || !InLine(tb, i)) continue;
      if (Overlaps(item, tb->items[i], tb->swapThreshold)) {
        under = static_cast<int>(i);
        break;
      }
    }
    if (under >= 0 && tb->items[under] != tb->last_swapped) {
      Widget other = tb->items[under];
      int other_y;
      if (direction < 0) {
        const int next = NextInLine(tb, static_cast<int>(index));
        other_y = next >= 0 ? tb->items[next]->core.y - other->core.height - tb->verticalSpacing
                            : LowestY(w, other);
      } else {
        const int prev = PreviousInLine(tb, static_cast<int>(index));
        other_y = prev >= 0 ? tb->items[prev]->core.y + tb->items[prev]->core.height +
                                  tb->verticalSpacing
                            : m->boundary.y;
      }
      MoveItem(w, static_cast<unsigned>(under), other_y);
      SwapEntries(tb, index, static_cast<unsigned>(under));
      tb->last_swapped = other;
      RenumberPositions(w);
      CallSwapCallbacks(w, event, item, other, static_cast<int>(index), under);
    }
  }
  tb->last_y = new_y;
}

void Snap(Widget w, Widget item) {
  QobToolBoxPart* tb = QobToolBoxOf(w);
  QobManagerPart* m = QobManagerOf(w);
  const int index = QobToolBoxIndexOfItem(w, item);
  if (index < 0) return;
  const int prev = PreviousInLine(tb, index);
  const int next = NextInLine(tb, index);
  int y;
  if (prev < 0) {
    y = m->boundary.y;
  } else if (next < 0) {
    y = LowestY(w, item);
  } else if (Overlaps(item, tb->items[prev], 0)) {
    y = tb->items[prev]->core.y + tb->items[prev]->core.height + tb->verticalSpacing;
  } else {
    y = tb->items[next]->core.y - item->core.height - tb->verticalSpacing;
  }
  if (y == item->core.y) return;
  MoveItem(w, static_cast<unsigned>(index), y);
  CallBoxCallbacks(w, tb->snapCallback, QobCR_SNAP, index);
}

void DragEnd(Widget w, Widget item) {
  QobToolBoxPart* tb = QobToolBoxOf(w);
  if (!tb->dragging) return;
  tb->dragging = False;
  if (tb->dragCursor != None) QobCursorUndefine(w);
  if (!tb->tab_armed) Snap(w, item);
  LayoutAll(w);
}

// On tabs, items and drag descendants; the event goes on to the widget's
// other handlers.
void DragHandler(Widget widget, XtPointer client, XEvent* event, Boolean*) {
  Widget w = static_cast<Widget>(client);
  if (!QobIsAlive(w) || !QobIsAlive(widget)) return;
  QobToolBoxPart* tb = QobToolBoxOf(w);
  const int tab_index = QobToolBoxIndexOfTab(w, widget);
  const bool on_tab = tab_index >= 0;
  if (!on_tab && QobIsButton(widget) && QobPrimitiveIsSensitive(widget)) return;
  int index = tab_index;
  if (!on_tab) {
    Widget item = widget;
    while (item != nullptr && XtParent(item) != w) item = XtParent(item);
    index = item != nullptr ? QobToolBoxIndexOfItem(w, item) : -1;
  }
  if (index < 0) return;
  switch (event->type) {
    case ButtonPress:
      if (static_cast<int>(event->xbutton.button) != tb->dragButton) return;
      if (on_tab) tb->tab_dragged = False;
      DragStart(w, static_cast<unsigned>(index), event);
      break;
    case ButtonRelease:
      if (static_cast<int>(event->xbutton.button) != tb->dragButton) return;
      DragEnd(w, tb->items[index]);
      break;
    case MotionNotify:
      if (!(event->xmotion.state & Button1Mask) || !tb->dragging) return;
      if (on_tab) {
        tb->tab_armed = False;
        tb->tab_dragged = True;
      }
      DragMotion(w, static_cast<unsigned>(index), event);
      break;
    default:
      break;
  }
}

// ---- Manager hooks ----

Boolean InsertChild(Widget child) {
  Widget w = XtParent(child);
  QobToolBoxPart* tb = QobToolBoxOf(w);
  QobManagerPart* m = QobManagerOf(w);
  const unsigned index = tb->item_count;
  tb->items = reinterpret_cast<WidgetList>(
      XtRealloc(reinterpret_cast<char*>(tb->items), (index + 1) * sizeof(Widget)));
  tb->tabs = reinterpret_cast<WidgetList>(
      XtRealloc(reinterpret_cast<char*>(tb->tabs), (index + 1) * sizeof(Widget)));
  tb->item_states = reinterpret_cast<unsigned char*>(
      XtRealloc(reinterpret_cast<char*>(tb->item_states), index + 1));
  tb->items[index] = child;
  tb->tabs[index] = nullptr;
  tb->item_states[index] = 1;
  tb->item_count = index + 1;

  char name[32];
  snprintf(name, sizeof name, "%s%u", "Tab", index);
  Arg args[24];
  Cardinal n = TabPixmapArgs(w, args);
  SetArg(&args[n++], XmNwidth, static_cast<XtArgVal>(2));
  SetArg(&args[n++], XmNheight, static_cast<XtArgVal>(2));
  SetArg(&args[n++], QobNusePreferredWidth, static_cast<XtArgVal>(False));
  SetArg(&args[n++], QobNusePreferredHeight, static_cast<XtArgVal>(False));
  SetArg(&args[n++], QobNbuttonLayout, static_cast<XtArgVal>(QobBUTTON_PIXMAP_ONLY));
  SetArg(&args[n++], QobNbuttonType, static_cast<XtArgVal>(QobBUTTON_PUSH));
  SetArg(&args[n++], QobNprivateComponent, static_cast<XtArgVal>(True));
  Widget tab = QobCreateTab(w, name, args, n);
  tb->tabs[index] = tab;
  const Boolean ignore = m->ignoreConfigure;
  m->ignoreConfigure = True;
  XtManageChild(tab);
  m->ignoreConfigure = ignore;
  XtAddEventHandler(tab, kDragEvents, False, DragHandler, w);
  XtAddCallback(tab, QobNactivateCallback, TabActivate, w);
  XtAddCallback(tab, QobNarmCallback, TabArm, w);
  XtAddCallback(tab, QobNdisarmCallback, TabDisarm, w);

  // Windowless items (gadgets) have no events of their own to drag with.
  if (XtIsWidget(child)) XtAddEventHandler(child, kDragEvents, False, DragHandler, w);
  CheckSwapThreshold(w);
  RenumberPositions(w);
  CallBoxCallbacks(w, tb->newItemCallback, QobCR_NEW_ITEM, static_cast<int>(index));
  return True;
}

Boolean DeleteChild(Widget child) {
  Widget w = XtParent(child);
  QobToolBoxPart* tb = QobToolBoxOf(w);
  const int index = QobToolBoxIndexOfItem(w, child);
  if (index >= 0) {
    Widget tab = tb->tabs[index];
    const unsigned rest = tb->item_count - static_cast<unsigned>(index) - 1;
    std::memmove(tb->items + index, tb->items + index + 1, rest * sizeof(Widget));
    std::memmove(tb->tabs + index, tb->tabs + index + 1, rest * sizeof(Widget));
    std::memmove(tb->item_states + index, tb->item_states + index + 1, rest);
    --tb->item_count;
    if (QobIsAlive(tab)) XtDestroyWidget(tab);
    if (!w->core.being_destroyed) RenumberPositions(w);
  }
  return XtIsManaged(child);
}

void PreferredGeometry(Widget w, Dimension* width_out, Dimension* height_out) {
  QobManagerPart* m = QobManagerOf(w);
  QobToolBoxPart* tb = QobToolBoxOf(w);
  const int shadow = Shadow(w);
  int widest = 0, height = 2 * shadow + m->marginTop + m->marginBottom, row = 0;
  bool collapsed = false;
  for (unsigned i = 0; i < tb->item_count; ++i) {
    Widget item = tb->items[i];
    if (!Shown(item)) continue;
    Dimension item_width = 0;
    _QobPreferredGeometry(item, &item_width, nullptr);
    widest = std::max<int>(widest, item_width);
    if (Expanded(tb, i)) {
      height += item->core.height + tb->verticalSpacing;
    } else {
      row += item->core.height + tb->horizontalSpacing;
      collapsed = true;
    }
  }
  if (collapsed) height += tb->CollapsedHeight;
  // The items stand right of their tabs.
  int width = 2 * shadow + m->marginLeft + m->marginRight + tb->TabExpandedWidth + widest;
  width = std::max(width, row);
  *width_out = static_cast<Dimension>(std::min(width, 0xFFFF));
  *height_out = static_cast<Dimension>(std::min(height, 0xFFFF));
}

void SetTabManaged(Widget w, Widget tab, bool managed) {
  if (!QobIsAlive(tab) || static_cast<bool>(XtIsManaged(tab)) == managed) return;
  QobManagerPart* m = QobManagerOf(w);
  const Boolean ignore = m->ignoreConfigure;
  m->ignoreConfigure = True;
  if (managed)
    XtManageChild(tab);
  else
    XtUnmanageChild(tab);
  m->ignoreConfigure = ignore;
}

void SetTabOrientation(Widget tab, unsigned char orientation) {
  unsigned char current = 0;
  XtVaGetValues(tab, QobNorientation, &current, nullptr);
  if (current != orientation) XtVaSetValues(tab, QobNorientation, orientation, nullptr);
}

void LayoutComponents(Widget w) {
  QobManagerPart* m = QobManagerOf(w);
  QobToolBoxPart* tb = QobToolBoxOf(w);
  int y = m->boundary.y;
  int x = m->boundary.x;
  const int row_y =
      static_cast<int>(w->core.height) - (Shadow(w) + m->marginBottom) - tb->CollapsedHeight;
  for (unsigned i = 0; i < tb->item_count; ++i) {
    Widget item = tb->items[i];
    Widget tab = tb->tabs[i];
    if (!QobIsAlive(tab)) continue;
    if (!Shown(item)) {
      SetTabManaged(w, tab, false);
      continue;
    }
    SetTabManaged(w, tab, true);
    if (Expanded(tb, i)) {
      SetTabOrientation(tab, XmVERTICAL);
      _QobConfigureWidget(tab, m->boundary.x, static_cast<Position>(y), tb->TabExpandedWidth,
                          item->core.height);
      y += item->core.height + tb->verticalSpacing;
    } else {
      SetTabOrientation(tab, XmHORIZONTAL);
      _QobConfigureWidget(tab, static_cast<Position>(x), static_cast<Position>(row_y),
                          item->core.height, tb->CollapsedHeight);
      x += item->core.height;
    }
  }
}

void LayoutChildren(Widget w) {
  QobManagerPart* m = QobManagerOf(w);
  QobToolBoxPart* tb = QobToolBoxOf(w);
  int y = m->boundary.y;
  const int width = static_cast<int>(m->boundary.width) - tb->TabExpandedWidth;
  for (unsigned i = 0; i < tb->item_count; ++i) {
    Widget item = tb->items[i];
    if (!Shown(item)) continue;
    if (Expanded(tb, i)) {
      if (width > 0)
        _QobConfigureWidget(item, static_cast<Position>(m->boundary.x + tb->TabExpandedWidth),
                            static_cast<Position>(y), static_cast<Dimension>(width),
                            item->core.height);
      y += item->core.height + tb->verticalSpacing;
      if (!item->core.mapped_when_managed) XtSetMappedWhenManaged(item, True);
    } else if (item->core.mapped_when_managed) {
      XtSetMappedWhenManaged(item, False);
    }
  }
}

// ---- Class procedures ----

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  QobToolBoxPart* tb = QobToolBoxOf(new_w);
  tb->item_count = 0;
  tb->tabs = tb->items = nullptr;
  tb->item_states = nullptr;
  tb->drag_descendants = nullptr;
  tb->num_drag_descendants = 0;
  tb->start_root_y = tb->start_y = tb->last_y = 0;
  tb->last_swapped = nullptr;
  tb->direction = 0;
  tb->dragging = tb->tab_dragged = tb->tab_armed = False;
  _QobManagerChainInitialize(nullptr, new_w, qobToolBoxWidgetClass);
}

void Destroy(Widget w) {
  QobToolBoxPart* tb = QobToolBoxOf(w);
  XtFree(reinterpret_cast<char*>(tb->tabs));
  XtFree(reinterpret_cast<char*>(tb->items));
  XtFree(reinterpret_cast<char*>(tb->item_states));
  XtFree(reinterpret_cast<char*>(tb->drag_descendants));
  tb->tabs = tb->items = tb->drag_descendants = nullptr;
  tb->item_states = nullptr;
  tb->item_count = tb->num_drag_descendants = 0;
}

template <typename T>
void KeepReadOnly(Widget w, const T& current, T* value, const char* message) {
  if (*value == current) return;
  *value = current;
  QobWarning(w, message);
}

Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList, Cardinal*) {
  QobToolBoxPart* cur = QobToolBoxOf(current);
  QobToolBoxPart* tb = QobToolBoxOf(new_w);
  QobManagerPart* m = QobManagerOf(new_w);
  KeepReadOnly(new_w, cur->item_count, &tb->item_count, "XmNitemCount is a read-only resource.");
  KeepReadOnly(new_w, cur->tabs, &tb->tabs, "XmNtabs is a read-only resource.");
  KeepReadOnly(new_w, cur->items, &tb->items, "XmNitems is a read-only resource.");
  KeepReadOnly(new_w, cur->drag_descendants, &tb->drag_descendants,
               "XmNdragDescendants is a read-only resource.");
  KeepReadOnly(new_w, cur->num_drag_descendants, &tb->num_drag_descendants,
               "XmNnumDragDescendants is a read-only resource.");
  if (tb->TabExpandedWidth != cur->TabExpandedWidth || tb->CollapsedHeight != cur->CollapsedHeight ||
      tb->TabOffset != cur->TabOffset || tb->verticalSpacing != cur->verticalSpacing ||
      tb->horizontalSpacing != cur->horizontalSpacing)
    m->config_flags |= QobCONFIG_ALL;
  if (tb->item_states != cur->item_states) {
    // The box keeps its own array; the caller keeps theirs.
    const unsigned char* given = tb->item_states;
    tb->item_states = cur->item_states;
    if (given != nullptr && tb->item_states != nullptr)
      std::memcpy(tb->item_states, given, tb->item_count);
    m->config_flags |= QobCONFIG_ALL;
  }
  if (QobTabPixmapsDiffer(cur->pixmaps, tb->pixmaps)) {
    Arg args[12];
    Cardinal n = TabPixmapArgs(new_w, args);
    for (unsigned i = 0; i < tb->item_count; ++i)
      if (QobIsAlive(tb->tabs[i])) XtSetValues(tb->tabs[i], args, n);
  }
  if (tb->swapThreshold != cur->swapThreshold) CheckSwapThreshold(new_w);
  return _QobManagerChainSetValues(current, request, new_w, qobToolBoxWidgetClass);
}

Boolean ConstraintSetValues(Widget current, Widget request, Widget new_w, ArgList, Cardinal*) {
  Widget w = XtParent(new_w);
  QobToolBoxPart* tb = QobToolBoxOf(w);
  const int old_index = QobManagerConstraintOf(current)->positionIndex;
  const int new_index = QobManagerConstraintOf(new_w)->positionIndex;
  const int index = QobToolBoxIndexOfItem(w, new_w);
  if (new_index != old_index && index >= 0) {
    if (new_index >= 0 && static_cast<unsigned>(new_index) < tb->item_count) {
      SwapEntries(tb, static_cast<unsigned>(index), static_cast<unsigned>(new_index));
      RenumberPositions(w);
      QobManagerOf(w)->config_flags |= QobCONFIG_LAYOUT;
    } else {
      QobManagerConstraintOf(new_w)->positionIndex = old_index;
      QobArgWarning(w, "XmNpositionIndex out of range for %s", XtName(new_w));
    }
  }
  const Boolean redisplay =
      _QobConstraintChainSetValues(current, request, new_w, qobToolBoxWidgetClass);
  // The layout has placed the item already; the toolkit compares the item
  // with this copy and would otherwise ask for the old place back.
  current->core.x = new_w->core.x;
  current->core.y = new_w->core.y;
  current->core.width = new_w->core.width;
  current->core.height = new_w->core.height;
  return redisplay;
}

// ---- Form layout support ----

void FormChanged(Widget form) {
  if (QobIsAlive(form)) QobToolBoxFormDoLayout(form);
}

void FormStructure(Widget form, XtPointer, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) FormChanged(form);
}

void BoxChanged(Widget, XtPointer client, XtPointer) { FormChanged(static_cast<Widget>(client)); }

// Checks the box: null or dying stops the program.
QobToolBoxPart* Box(Widget w) {
  QOB_REQUIRE(w != nullptr && !w->core.being_destroyed);
  QOB_REQUIRE(QobIsToolBox(w));
  return QobToolBoxOf(w);
}

}  // namespace

QobToolBoxClassRec qobToolBoxClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&qobManagerClassRec),
        /* class_name */ STR("QobToolBox"),
        /* widget_size */ sizeof(QobToolBoxRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ nullptr,
        /* num_actions */ 0,
        /* resources */ resources,
        /* num_resources */ XtNumber(resources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMaximal,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ Destroy,
        /* resize */ XtInheritResize,
        /* expose */ XtInheritExpose,
        /* set_values */ SetValues,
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
        /* constraint_size */ sizeof(QobManagerConstraintRec),
        /* initialize */ nullptr,
        /* destroy */ nullptr,
        /* set_values */ ConstraintSetValues,
        /* extension */ nullptr,
    },
    {
        /* translations */ XtInheritTranslations,
        /* syn_resources */ syn_resources,
        /* num_syn_resources */ XtNumber(syn_resources),
        /* syn_constraint_resources */ nullptr,
        /* num_syn_constraint_resources */ 0,
        /* parent_process */ XmInheritParentProcess,
        /* extension */ nullptr,
    },
    {
        /* bit_gravity */ QobManagerInheritBitGravity,
        /* preferred_geometry */ PreferredGeometry,
        /* update_boundary */ QobManagerInheritUpdateBoundary,
        /* accept_child */ nullptr,
        /* insert_child */ InsertChild,
        /* delete_child */ DeleteChild,
        /* prepare_components */ nullptr,
        /* layout_components */ LayoutComponents,
        /* layout_children */ LayoutChildren,
        /* draw_background */ QobManagerInheritDrawBackground,
        /* draw_shadow */ QobManagerInheritDrawShadow,
        /* draw_components */ QobManagerInheritDrawComponents,
        /* extension */ nullptr,
    },
    {
        /* extension */ nullptr,
    },
};

WidgetClass qobToolBoxWidgetClass = reinterpret_cast<WidgetClass>(&qobToolBoxClassRec);

Widget QobCreateToolBox(Widget parent, const char* name, ArgList args, Cardinal count) {
  QOB_REQUIRE(parent != nullptr && name != nullptr);
  return XtCreateWidget(name, qobToolBoxWidgetClass, parent, args, count);
}

Boolean QobIsToolBox(Widget w) { return w != nullptr && XtIsSubclass(w, qobToolBoxWidgetClass); }

Dimension QobToolBoxItemStartHeight(Widget parent) {
  if (!QobIsToolBox(parent)) return 0;
  return static_cast<Dimension>(QobToolBoxOf(parent)->swapThreshold + 4);
}

int QobToolBoxIndexOfItem(Widget w, Widget item) {
  QobToolBoxPart* tb = Box(w);
  for (unsigned i = 0; i < tb->item_count; ++i)
    if (tb->items[i] == item) return static_cast<int>(i);
  return -1;
}

int QobToolBoxIndexOfTab(Widget w, Widget tab) {
  QobToolBoxPart* tb = Box(w);
  for (unsigned i = 0; i < tb->item_count; ++i)
    if (tb->tabs[i] == tab) return static_cast<int>(i);
  return -1;
}

Widget QobToolBoxItemOfIndex(Widget w, int index) {
  QobToolBoxPart* tb = Box(w);
  if (index < 0 || static_cast<unsigned>(index) >= tb->item_count) return nullptr;
  return tb->items[index];
}

Boolean QobToolBoxStateOfItem(Widget w, Widget item) {
  QobToolBoxPart* tb = Box(w);
  const int index = QobToolBoxIndexOfItem(w, item);
  return index >= 0 && tb->item_states[index] ? True : False;
}

unsigned char* QobToolBoxGetItemStates(Widget w) {
  QobToolBoxPart* tb = Box(w);
  if (tb->item_count == 0) return nullptr;
  unsigned char* copy = reinterpret_cast<unsigned char*>(XtMalloc(tb->item_count));
  std::memcpy(copy, tb->item_states, tb->item_count);
  return copy;
}

void QobToolBoxSetItemStates(Widget w, const unsigned char* states) {
  QobToolBoxPart* tb = Box(w);
  QOB_REQUIRE(states != nullptr && states != tb->item_states);
  XtVaSetValues(w, QobNitemStates, states, nullptr);
}

void QobToolBoxSetItemState(Widget w, Widget item, Boolean state) {
  QobToolBoxPart* tb = Box(w);
  const int index = QobToolBoxIndexOfItem(w, item);
  if (index < 0 || (tb->item_states[index] != 0) == (state != 0)) return;
  std::vector<unsigned char> states(tb->item_states, tb->item_states + tb->item_count);
  states[index] = state ? 1 : 0;
  QobToolBoxSetItemStates(w, states.data());
}

void QobToolBoxToggleItemState(Widget w, Widget item) {
  QobToolBoxPart* tb = Box(w);
  const int index = QobToolBoxIndexOfItem(w, item);
  if (index < 0) return;
  QobToolBoxSetItemState(w, item, tb->item_states[index] ? False : True);
}

Boolean QobToolBoxIsNeeded(Widget w) {
  QobToolBoxPart* tb = Box(w);
  for (unsigned i = 0; i < tb->item_count; ++i)
    if (Shown(tb->items[i])) return True;
  return False;
}

void QobToolBoxSetItemPosition(Widget w, Widget item, int position) {
  QobToolBoxPart* tb = Box(w);
  QOB_REQUIRE(tb->item_count >= 2);
  QOB_REQUIRE(QobIsAlive(item));
  const int last = static_cast<int>(tb->item_count) - 1;
  if (position == -1) position = last;
  QOB_REQUIRE(position >= 0 && position <= last);
  if (QobManagerConstraintOf(item)->positionIndex == position) return;
  const int neighbour = position == last ? position - 1 : position + 1;
  Widget moved = tb->items[position];
  Widget other = tb->items[neighbour];
  SwapEntries(tb, static_cast<unsigned>(position), static_cast<unsigned>(neighbour));
  RenumberPositions(w);
  LayoutAll(w);
  CallSwapCallbacks(w, nullptr, moved, other, position, neighbour);
}

void QobToolBoxAddDragDescendant(Widget w, Widget descendant) {
  QobToolBoxPart* tb = Box(w);
  QOB_REQUIRE(QobIsAlive(descendant) && XtIsWidget(descendant));
  tb->drag_descendants = reinterpret_cast<WidgetList>(XtRealloc(
      reinterpret_cast<char*>(tb->drag_descendants), (tb->num_drag_descendants + 1) * sizeof(Widget)));
  tb->drag_descendants[tb->num_drag_descendants++] = descendant;
  XtAddEventHandler(descendant, kDragEvents, False, DragHandler, w);
}

void QobToolBoxRemoveDragDescendant(Widget w, Widget descendant) {
  Box(w);
  QOB_REQUIRE(QobIsAlive(descendant));
}

void QobToolBoxAddLayoutSupport(Widget form, Widget tool_box) {
  Box(tool_box);
  QOB_REQUIRE(QobIsAlive(form));
  if (!XmIsForm(form) || XtParent(tool_box) != form) return;
  XtAddEventHandler(form, StructureNotifyMask, False, FormStructure, nullptr);
  XtAddCallback(tool_box, QobNexpandCallback, BoxChanged, form);
  XtAddCallback(tool_box, QobNcollapseCallback, BoxChanged, form);
  XtAddCallback(tool_box, QobNchangeManagedCallback, BoxChanged, form);
}

void QobToolBoxFormDoLayout(Widget form) {
  QOB_REQUIRE(QobIsAlive(form));
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(form, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  QOB_REQUIRE(count >= 1 && count <= 3);
  Widget box = nullptr;
  std::vector<Widget> others;
  for (Cardinal i = 0; i < count; ++i) {
    if (box == nullptr && QobIsToolBox(children[i]))
      box = children[i];
    else
      others.push_back(children[i]);
  }
  QOB_REQUIRE(box != nullptr);
  XtVaSetValues(box, QobNusePreferredHeight, True, nullptr);
  const bool needed = QobToolBoxIsNeeded(box);
  if (needed) {
    XtVaSetValues(box, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_NONE,
                  XmNtopOffset, 0, nullptr);
    _QobResizeWidget(box, box->core.width, QobManagerOf(box)->preferredHeight);
    QobManagerLayout(box);
  } else {
    XtVaSetValues(box, XmNtopOffset, -2, nullptr);
  }
  Widget first = others.size() > 0 ? others[0] : nullptr;
  Widget second = others.size() > 1 ? others[1] : nullptr;
  const bool second_shown = second != nullptr && XtIsManaged(second);
  if (second_shown) {
    const int offset = needed ? QobManagerOf(box)->preferredHeight + box->core.y : 0;
    XtVaSetValues(second, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, offset, nullptr);
  }
  if (first != nullptr && XtIsManaged(first)) {
    XtVaSetValues(first, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    if (second_shown)
      XtVaSetValues(first, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, second, nullptr);
    else if (needed)
      XtVaSetValues(first, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, box, nullptr);
    else
      XtVaSetValues(first, XmNtopAttachment, XmATTACH_FORM, nullptr);
  }
}
