// Private part of QobManager: the class and instance records that
// subclasses (tool bar, tool box) extend, the inherit markers of the class
// methods and the chain calls that run the common post-processing once,
// for the leaf class.
#ifndef QV_WIDGETS_QOBMANAGERP_H
#define QV_WIDGETS_QOBMANAGERP_H

#include "widgets/QobManager.h"

#include <Xm/ManagerP.h>

#include "widgets/QobPrivate.h"

// Bits of config_flags beyond the shared ones of QobPrivate.h
// (QobCONFIG_PREFERRED 1, QobCONFIG_LAYOUT 2, QobCONFIG_REDRAW 4).
enum {
  QobCONFIG_CLEAR = 8,       // clear the window
  QobCONFIG_STATISTICS = 16  // recompute the children statistics
};

// Class methods.
typedef void (*QobManagerPreferredGeometryProc)(Widget w, Dimension* width, Dimension* height);
typedef void (*QobManagerUpdateBoundaryProc)(Widget w);
typedef Boolean (*QobManagerChildProc)(Widget child);
typedef void (*QobManagerPrepareProc)(Widget w, unsigned int flags);
typedef void (*QobManagerLayoutProc)(Widget w);
typedef void (*QobManagerDrawProc)(Widget w, XEvent* event, Region region, XRectangle* rect);

// The inherit markers: class-part initialisation copies the superclass's
// method into a slot that holds one. prepare_components is not inherited
// but chained (leave it null when a class prepares nothing).
#define QobManagerInheritPreferredGeometry ((QobManagerPreferredGeometryProc)_XtInherit)
#define QobManagerInheritUpdateBoundary ((QobManagerUpdateBoundaryProc)_XtInherit)
#define QobManagerInheritAcceptChild ((QobManagerChildProc)_XtInherit)
#define QobManagerInheritInsertChild ((QobManagerChildProc)_XtInherit)
#define QobManagerInheritDeleteChild ((QobManagerChildProc)_XtInherit)
#define QobManagerInheritLayoutComponents ((QobManagerLayoutProc)_XtInherit)
#define QobManagerInheritLayoutChildren ((QobManagerLayoutProc)_XtInherit)
#define QobManagerInheritDrawBackground ((QobManagerDrawProc)_XtInherit)
#define QobManagerInheritDrawShadow ((QobManagerDrawProc)_XtInherit)
#define QobManagerInheritDrawComponents ((QobManagerDrawProc)_XtInherit)
#define QobManagerInheritBitGravity (-1)

struct QobManagerClassPart {
  int bit_gravity;  // window bit gravity set at realize
  QobManagerPreferredGeometryProc preferred_geometry;
  QobManagerUpdateBoundaryProc update_boundary;
  QobManagerChildProc accept_child;  // null accepts every child
  QobManagerChildProc insert_child;  // true: re-lay the manager
  QobManagerChildProc delete_child;  // true: re-lay the manager
  QobManagerPrepareProc prepare_components;
  QobManagerLayoutProc layout_components;
  QobManagerLayoutProc layout_children;
  QobManagerDrawProc draw_background;
  QobManagerDrawProc draw_shadow;
  QobManagerDrawProc draw_components;
  XtPointer extension;
};

struct QobManagerClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  XmManagerClassPart manager_class;
  QobManagerClassPart qob_manager_class;
};

extern QobManagerClassRec qobManagerClassRec;

struct QobManagerPart {
  XtCallbackList resizeCallback;
  XtCallbackList changeManagedCallback;
  XtCallbackList layoutCallback;
  Boolean busy;
  Cursor busyCursor;
  Boolean busyCursorOn;
  unsigned char shadowType;
  Boolean ignoreConfigure;
  Boolean forceWidth;
  Boolean forceHeight;
  Boolean usePreferredWidth;
  Boolean usePreferredHeight;
  Dimension marginLeft;
  Dimension marginRight;
  Dimension marginTop;
  Dimension marginBottom;
  Dimension minWidth;
  Dimension minHeight;
  Dimension preferredWidth;
  Dimension preferredHeight;
  XtPointer instancePointer;
  unsigned int config_flags;
  unsigned int prepare_flags;
  Boolean creating_components;
  Dimension maxChildWidth;
  Dimension maxChildHeight;
  Dimension total_children_width;
  Dimension total_children_height;
  unsigned int num_managed_components;
  unsigned int num_private_components;
  XRectangle boundary;  // the area inside shadow and margins
};

struct QobManagerRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  QobManagerPart qob_manager;
};

typedef QobManagerRec* QobManagerWidget;
typedef QobManagerClassRec* QobManagerWidgetClass;

struct QobManagerConstraintPart {
  int positionIndex;
  Boolean privateComponent;
};

struct QobManagerConstraintRec {
  XmManagerConstraintPart manager;
  QobManagerConstraintPart qob_manager;
};

// Accessors.
inline QobManagerPart* QobManagerOf(Widget w) {
  return &reinterpret_cast<QobManagerWidget>(w)->qob_manager;
}
inline QobManagerClassPart* QobManagerClassOf(Widget w) {
  return &reinterpret_cast<QobManagerWidgetClass>(XtClass(w))->qob_manager_class;
}
inline QobManagerConstraintPart* QobManagerConstraintOf(Widget child) {
  return &reinterpret_cast<QobManagerConstraintRec*>(child->core.constraints)->qob_manager;
}

// True for a QobManager or a subclass.
Boolean QobIsManager(Widget w);

// The chain calls that end every subclass's initialise and set-values
// procedures (and its constraint procedures): they run the common
// post-processing only when `widget_class` is the widget's own class (for
// constraints: the parent's class), so exactly once per call. The
// set-values chains answer whether a redisplay is needed.
void _QobManagerChainInitialize(Widget request, Widget new_w, WidgetClass widget_class);
Boolean _QobManagerChainSetValues(Widget current, Widget request, Widget new_w,
                                  WidgetClass widget_class);
void _QobConstraintChainInitialize(Widget request, Widget new_w, WidgetClass widget_class);
Boolean _QobConstraintChainSetValues(Widget current, Widget request, Widget new_w,
                                     WidgetClass widget_class);

// The internal steps that subclasses reuse.
// Runs the prepare chain (topmost class first) with prepare_flags.
void _QobManagerPrepare(Widget w);
// Computes the preferred size into preferredWidth / preferredHeight.
void _QobManagerPreferredSize(Widget w);
// Recomputes maxChildWidth, maxChildHeight, the totals and the counts.
void _QobManagerUpdateStatistics(Widget w);
// update_boundary, layout_components and layout_children in that order.
void _QobManagerLayoutAll(Widget w);

#endif
