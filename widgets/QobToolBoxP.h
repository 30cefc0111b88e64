// Private record of QobToolBox. See QobToolBox.h.
#ifndef QV_WIDGETS_QOBTOOLBOXP_H
#define QV_WIDGETS_QOBTOOLBOXP_H

#include "widgets/QobManagerP.h"
#include "widgets/QobToolBox.h"
#include "widgets/QobTabPixmapsP.h"

struct QobToolBoxClassPart {
  XtPointer extension;
};

struct QobToolBoxClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  XmManagerClassPart manager_class;
  QobManagerClassPart qob_manager_class;
  QobToolBoxClassPart qob_tool_box_class;
};

extern QobToolBoxClassRec qobToolBoxClassRec;

struct QobToolBoxPart {
  XtCallbackList newItemCallback;
  XtCallbackList swapCallback;
  XtCallbackList collapseCallback;
  XtCallbackList dragAllowCallback;
  XtCallbackList dragEndCallback;
  XtCallbackList dragMotionCallback;
  XtCallbackList dragStartCallback;
  XtCallbackList expandCallback;
  XtCallbackList snapCallback;
  unsigned int item_count;
  Dimension verticalSpacing;
  Dimension horizontalSpacing;
  Dimension swapThreshold;
  Dimension dragThreshold;
  Dimension TabExpandedWidth;
  Dimension CollapsedHeight;
  Dimension TabOffset;
  WidgetList tabs;              // item_count long, parallel to items
  WidgetList items;
  unsigned char* item_states;   // 1 expanded, 0 collapsed
  Cursor dragCursor;
  int dragButton;
  QobTabPixmaps pixmaps;  // handed down to each tab
  WidgetList drag_descendants;
  unsigned int num_drag_descendants;
  int start_root_y;   // pointer root y at the start of a drag
  int start_y;        // item y at the start
  int last_y;         // item y after the last step
  Widget last_swapped;
  int direction;      // -1 moving up, 1 moving down
  Boolean dragging;
  Boolean tab_dragged;
  Boolean tab_armed;
};

struct QobToolBoxRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  QobManagerPart qob_manager;
  QobToolBoxPart qob_tool_box;
};

typedef QobToolBoxRec* QobToolBoxWidget;

inline QobToolBoxPart* QobToolBoxOf(Widget w) {
  return &reinterpret_cast<QobToolBoxWidget>(w)->qob_tool_box;
}

#endif
