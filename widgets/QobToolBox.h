// QobToolBox: a QobManager that stacks tool bars (its items) vertically.
// Every item gets a QobTab beside it (a private child named "Tab<index>");
// clicking a tab collapses its item into a short horizontal tab in a row
// along the bottom of the box, clicking that tab expands it again. Items
// are dragged up and down by their tab (or by any non-button part of
// them, or by an added drag descendant) to reorder them: an item that the
// dragged one passes over swaps places with it, and at the drop the item
// snaps into line. Each item has a state byte (1 expanded, 0 collapsed).
//
// Callbacks: newItemCallback (1071), expandCallback (1070),
// collapseCallback (1066) and snapCallback (1072) with a
// QobToolBoxCallbackStruct (event null); swapCallback (1073) with a
// QobToolBoxSwapCallbackStruct. dragAllowCallback, dragStartCallback,
// dragEndCallback and dragMotionCallback are resources only.
//
// Resources (besides the manager's): verticalSpacing (0), horizontalSpacing
// (0), swapThreshold (10), dragThreshold (10), TabExpandedWidth (10),
// CollapsedHeight (10), TabOffset (10), itemStates, dragCursor ("hand2"),
// dragButton (1), the twelve tab pixmaps of QobTab.h (handed to every tab),
// and the read-only tabs, items, itemCount, dragDescendants and
// numDragDescendants. Setting itemStates copies the caller's itemCount
// bytes into the box's own array; the caller keeps its array.
//
// Every operation requires a live tool box (not null, not being destroyed)
// and stops the program with a message otherwise.
#ifndef QV_WIDGETS_QOBTOOLBOX_H
#define QV_WIDGETS_QOBTOOLBOX_H

#include <Xm/Xm.h>

#include "widgets/QobDefs.h"
#include "widgets/QobManager.h"
#include "widgets/QobTab.h"

#ifndef QobNnewItemCallback
#define QobNnewItemCallback "newItemCallback"
#endif
#ifndef QobNswapCallback
#define QobNswapCallback "swapCallback"
#endif
#ifndef QobNcollapseCallback
#define QobNcollapseCallback "collapseCallback"
#endif
#ifndef QobNexpandCallback
#define QobNexpandCallback "expandCallback"
#endif
#ifndef QobNsnapCallback
#define QobNsnapCallback "snapCallback"
#endif
#ifndef QobNdragAllowCallback
#define QobNdragAllowCallback "dragAllowCallback"
#endif
#ifndef QobNdragStartCallback
#define QobNdragStartCallback "dragStartCallback"
#endif
#ifndef QobNdragEndCallback
#define QobNdragEndCallback "dragEndCallback"
#endif
#ifndef QobNdragMotionCallback
#define QobNdragMotionCallback "dragMotionCallback"
#endif
#ifndef QobNverticalSpacing
#define QobNverticalSpacing "verticalSpacing"
#endif
#ifndef QobNhorizontalSpacing
#define QobNhorizontalSpacing "horizontalSpacing"
#endif
#ifndef QobCSpacing
#define QobCSpacing "Spacing"
#endif
#ifndef QobNswapThreshold
#define QobNswapThreshold "swapThreshold"
#endif
#ifndef QobCSwapThreshold
#define QobCSwapThreshold "SwapThreshold"
#endif
#ifndef QobNdragThreshold
#define QobNdragThreshold "dragThreshold"
#endif
#ifndef QobCDragThreshold
#define QobCDragThreshold "DragThreshold"
#endif
#ifndef QobNTabExpandedWidth
#define QobNTabExpandedWidth "TabExpandedWidth"
#endif
#ifndef QobCTabExpandedWidth
#define QobCTabExpandedWidth "TabExpandedWidth"
#endif
#ifndef QobNCollapsedHeight
#define QobNCollapsedHeight "CollapsedHeight"
#endif
#ifndef QobCTabCollapsedHeight
#define QobCTabCollapsedHeight "TabCollapsedHeight"
#endif
#ifndef QobNTabOffset
#define QobNTabOffset "TabOffset"
#endif
#ifndef QobCOffset
#define QobCOffset "Offset"
#endif
#ifndef QobNtabs
#define QobNtabs "tabs"
#endif
#ifndef QobNitems
#define QobNitems "items"
#endif
#ifndef QobNitemCount
#define QobNitemCount "itemCount"
#endif
#ifndef QobNitemStates
#define QobNitemStates "itemStates"
#endif
#ifndef QobCItemStates
#define QobCItemStates "ItemStates"
#endif
#ifndef QobNdragDescendants
#define QobNdragDescendants "dragDescendants"
#endif
#ifndef QobNnumDragDescendants
#define QobNnumDragDescendants "numDragDescendants"
#endif
#ifndef QobNdragCursor
#define QobNdragCursor "dragCursor"
#endif
#ifndef QobCDragCursor
#define QobCDragCursor "DragCursor"
#endif
#ifndef QobNdragButton
#define QobNdragButton "dragButton"
#endif
#ifndef QobCDragButton
#define QobCDragButton "DragButton"
#endif

// Callback reasons.
enum {
  QobCR_COLLAPSE = 1066,
  QobCR_EXPAND = 1070,
  QobCR_NEW_ITEM = 1071,
  QobCR_SNAP = 1072,
  QobCR_SWAP = 1073
};

typedef struct {
  int reason;
  XEvent* event;  // null for every reason of this record
  Widget item;
  Widget tab;
  int index;
} QobToolBoxCallbackStruct;

typedef struct {
  int reason;     // QobCR_SWAP
  XEvent* event;  // the motion event of a drag, or null
  Widget swapped; // the dragged or moved item
  Widget other;   // the item it changed places with
  int from_index;
  int to_index;
} QobToolBoxSwapCallbackStruct;

extern WidgetClass qobToolBoxWidgetClass;

// Creates a tool box (unmanaged). Result: the widget.
Widget QobCreateToolBox(Widget parent, const char* name, ArgList args, Cardinal count);

// True when `w` is a QobToolBox (or subclass).
Boolean QobIsToolBox(Widget w);

// The height a new item of `parent` starts with so that the box keeps its
// swap threshold (the box measures each item as it is added, before the
// item's contents exist): the threshold plus 4 when `parent` is a tool
// box, 0 otherwise.
Dimension QobToolBoxItemStartHeight(Widget parent);

// Index of `item` in the items / of `tab` in the tabs, or -1.
int QobToolBoxIndexOfItem(Widget w, Widget item);
int QobToolBoxIndexOfTab(Widget w, Widget tab);

// The item at `index`, or null when the index is out of range.
Widget QobToolBoxItemOfIndex(Widget w, int index);

// The item's state (True expanded); False for a widget that is not an item.
Boolean QobToolBoxStateOfItem(Widget w, Widget item);

// A new copy of the states (itemCount bytes) that the caller frees with
// XtFree, or null when there are no items.
unsigned char* QobToolBoxGetItemStates(Widget w);

// Sets the states from `states` (itemCount bytes; not null and not the
// box's own array) and re-lays the box.
void QobToolBoxSetItemStates(Widget w, const unsigned char* states);

// Sets one item's state when it differs. Nothing for a non-item.
void QobToolBoxSetItemState(Widget w, Widget item, Boolean state);

// Flips one item's state. Nothing for a non-item.
void QobToolBoxToggleItemState(Widget w, Widget item);

// True when at least one item is managed and alive.
Boolean QobToolBoxIsNeeded(Widget w);

// Requires at least two items; `position` -1 means the last index. When
// the item's positionIndex differs from `position`, the items at
// `position` and at its neighbour (position + 1, or position - 1 for the
// last index) swap places, the box is re-laid and swapCallback is called
// (null event).
void QobToolBoxSetItemPosition(Widget w, Widget item, int position);

// Adds a widget whose button presses and drags move the item it belongs
// to. RemoveDragDescendant only checks its arguments.
void QobToolBoxAddDragDescendant(Widget w, Widget descendant);
void QobToolBoxRemoveDragDescendant(Widget w, Widget descendant);

// When `form` is an XmForm and the tool box's parent: re-runs
// QobToolBoxFormDoLayout(form) whenever the form is resized or the box
// expands, collapses or changes its managed items.
void QobToolBoxAddLayoutSupport(Widget form, Widget tool_box);

// Lays out a form of one to three children, one of them the tool box: the
// box along the top (when needed), the second other child below it, the
// first other child filling the rest.
void QobToolBoxFormDoLayout(Widget form);

#endif
