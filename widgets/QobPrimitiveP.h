// Private record of QobPrimitive: class part, instance part and the
// internal operations its subclasses call. See QobPrimitive.h.
#ifndef QV_WIDGETS_QOBPRIMITIVEP_H
#define QV_WIDGETS_QOBPRIMITIVEP_H

#include <Xm/PrimitiveP.h>

#include "widgets/QobPrimitive.h"
#include "widgets/QobPrivate.h"

// Class methods (each slot may hold its inherit marker; the manager base
// has its own markers of the same shapes).
typedef void (*QobPreferredGeometryProc)(Widget w, Dimension* width, Dimension* height);
typedef void (*QobWidgetProc)(Widget w);
typedef void (*QobPrepareProc)(Widget w, unsigned int flags);
typedef void (*QobDrawProc)(Widget w, XEvent* event, Region region, XRectangle* rect);

#ifndef QobInheritBitGravity
#define QobInheritBitGravity (-1)
#endif
#define QobInheritPrimitivePreferredGeometry ((QobPreferredGeometryProc)_XtInherit)
#define QobInheritPrimitiveUpdateRect ((QobWidgetProc)_XtInherit)
#define QobInheritPrimitiveLayoutComponents ((QobWidgetProc)_XtInherit)
#define QobInheritPrimitiveDrawBackground ((QobDrawProc)_XtInherit)
#define QobInheritPrimitiveDrawShadow ((QobDrawProc)_XtInherit)
#define QobInheritPrimitiveDrawComponents ((QobDrawProc)_XtInherit)
// prepare_components is chained, not inherited: null (or the superclass's
// own procedure) means the class adds nothing.

typedef struct {
  int bit_gravity;                              // window bit gravity at realize
  QobPreferredGeometryProc preferred_geometry;  // size the widget wants
  QobWidgetProc update_rect;                    // recompute widget_rect
  QobPrepareProc prepare_components;            // chained, topmost class first
  QobWidgetProc layout_components;
  QobDrawProc draw_background;
  QobDrawProc draw_shadow;
  QobDrawProc draw_components;
  XtPointer extension;
} QobPrimitiveClassPart;

typedef struct _QobPrimitiveClassRec {
  CoreClassPart core_class;
  XmPrimitiveClassPart primitive_class;
  QobPrimitiveClassPart qob_primitive_class;
} QobPrimitiveClassRec;

extern QobPrimitiveClassRec qobPrimitiveClassRec;

typedef struct {
  XtCallbackList enterCallback;
  XtCallbackList focusCallback;
  XtCallbackList leaveCallback;
  XtCallbackList resizeCallback;
  Cursor cursor;
  Boolean cursorOn;
  unsigned char shadowType;
  unsigned char buffer_type;
  Boolean pretendSensitive;
  Boolean usePreferredWidth;
  Boolean usePreferredHeight;
  Dimension marginLeft;
  Dimension marginRight;
  Dimension marginTop;
  Dimension marginBottom;
  XtPointer instancePointer;
  Boolean pointerInside;
  Dimension preferred_width;
  Dimension preferred_height;
  unsigned int config_flags;   // QobCONFIG_* of the current set-values pass
  unsigned int prepare_flags;  // pending component preparations
  XRectangle widget_rect;      // content rectangle
  GC background_GC;            // fills the background when buffered
  Pixmap buffer;               // private buffer, or 2 when none
} QobPrimitivePart;

typedef struct _QobPrimitiveRec {
  CorePart core;
  XmPrimitivePart primitive;
  QobPrimitivePart qob_primitive;
} QobPrimitiveRec;

// Field access.
#define QobPrim(w) (((QobPrimitiveWidget)(w))->qob_primitive)
#define QobPrimClass(w) (((QobPrimitiveWidgetClass)XtClass(w))->qob_primitive_class)

// ---- Chaining: the post-processing runs once, when `widget_class` is the
// widget's own class. Each subclass's initialise / set-values ends with
// these calls, passing its own class. ----
void _QobPrimitiveChainInitialize(Widget request, Widget new_w, WidgetClass widget_class);
// Result: whether the toolkit must redisplay the widget.
Boolean _QobPrimitiveChainSetValues(Widget current, Widget request, Widget new_w,
                                    WidgetClass widget_class);

// ---- Internal operations for subclasses ----
// Runs every class's prepare_components from the topmost class to the leaf.
void _QobPrimitivePrepareComponents(Widget w, unsigned int flags);
// Calls preferred_geometry and stores the result (0 becomes 2) in
// preferred_width / preferred_height; outputs may be null.
void _QobPrimitivePreferredGeometry(Widget w, Dimension* width, Dimension* height);
// The width / height the widget takes: preferred unless told otherwise.
Dimension _QobPrimitiveGetWidth(Widget w);
Dimension _QobPrimitiveGetHeight(Widget w);
// Buffers: allocate the private buffer (or check the shared one), bring it
// to the widget's size and redraw into it, free it.
void _QobPrimitiveBufferAllocate(Widget w);
void _QobPrimitiveBufferUpdate(Widget w);
void _QobPrimitiveBufferFree(Widget w);
// The drawable to draw into: the window, the shared buffer or the private one.
Drawable _QobPrimitiveDrawable(Widget w);
// Background fill (buffered) or clear (unbuffered), then background,
// highlight, shadow and components into the drawable.
void _QobPrimitiveDrawAll(Widget w, XEvent* event, Region region);
// Copies the area inside the highlight border from the buffer to the window.
void _QobPrimitiveCopyBuffer(Widget w);
// Draws everything and shows it at once (the "redraw" of the subclasses).
void _QobPrimitiveRedraw(Widget w);
// The default background GC (re)creation, after a colour change.
void _QobPrimitiveUpdateBackgroundGC(Widget w);

// The class actions, for subclasses that extend them.
void _QobPrimitiveEnter(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _QobPrimitiveLeave(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _QobPrimitiveFocus(Widget w, XEvent* event, String* params, Cardinal* num_params);

#endif
