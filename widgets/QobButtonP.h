// Private record of QobButton. See QobButton.h.
#ifndef QV_WIDGETS_QOBBUTTONP_H
#define QV_WIDGETS_QOBBUTTONP_H

#include "widgets/QobButton.h"
#include "widgets/QobLabelP.h"

// Prepare flags of the button (the label uses 1; subclasses start at 32).
enum {
  QobBUTTON_PREPARE_PIXMAP = 2,
  QobBUTTON_PREPARE_ARMED = 4,
  QobBUTTON_PREPARE_RAISED = 8,
  QobBUTTON_PREPARE_INSENSITIVE = 16
};

#define QobInheritLayoutPixmap ((QobWidgetProc)_XtInherit)
#define QobInheritDrawPixmap ((QobDrawProc)_XtInherit)
#define QobInheritDrawRaiseBorder ((QobDrawProc)_XtInherit)
#define QobInheritArmTimeout ((QobWidgetProc)_XtInherit)

typedef struct {
  QobWidgetProc layout_pixmap;
  QobDrawProc draw_pixmap;
  QobDrawProc draw_raise_border;
  QobWidgetProc arm_timeout;  // empty in this set
  XtPointer extension;
} QobButtonClassPart;

typedef struct _QobButtonClassRec {
  CoreClassPart core_class;
  XmPrimitiveClassPart primitive_class;
  QobPrimitiveClassPart qob_primitive_class;
  QobLabelClassPart qob_label_class;
  QobButtonClassPart qob_button_class;
} QobButtonClassRec;

extern QobButtonClassRec qobButtonClassRec;

typedef struct {
  XtCallbackList activateCallback;
  XtCallbackList armCallback;
  XtCallbackList disarmCallback;
  XtCallbackList lowerCallback;
  XtCallbackList raiseCallback;
  XtCallbackList button3DownCallback;
  XtCallbackList button3UpCallback;
  Pixmap armedPixmap;
  Pixmap raisedPixmap;
  Pixmap insensitivePixmap;
  Pixmap pixmap;
  Pixmap armedPixmapMask;
  Pixmap raisedPixmapMask;
  Pixmap insensitivePixmapMask;
  Pixmap pixmapMask;
  Boolean armed;
  Pixel armBackground;
  Dimension armOffset;
  Boolean fillOnArm;
  Boolean fillOnRaise;
  Pixel raiseForeground;
  Pixel raiseBackground;
  Dimension raiseBorderThickness;
  Boolean raised;
  Boolean determinate;
  unsigned char buttonType;    // QobBUTTON_NONE .. QobBUTTON_TOGGLE
  unsigned char buttonLayout;  // QobBUTTON_LABEL_ONLY .. QobBUTTON_PIXMAP_ONLY
  Boolean emulateMotif;
  Dimension spacing;
  // private
  GC raise_label_GC;
  GC arm_GC;
  GC raise_GC;
  GC pixmap_GC;
  XRectangle pixmap_rect;  // position and extent of `pixmap`
  Boolean clicking;        // button 1 went down inside and has not come up
} QobButtonPart;

typedef struct _QobButtonRec {
  CorePart core;
  XmPrimitivePart primitive;
  QobPrimitivePart qob_primitive;
  QobLabelPart qob_label;
  QobButtonPart qob_button;
} QobButtonRec;

#define QobBut(w) (((QobButtonWidget)(w))->qob_button)
#define QobButClass(w) (((QobButtonWidgetClass)XtClass(w))->qob_button_class)

// The offset of the raise border: raiseBorderThickness for raise and toggle
// buttons, else 0.
Dimension _QobButtonRaiseOffset(Widget w);

// Calls `list` with a QobButtonCallbackStruct of `reason` and the current
// armed / raised states, after flushing the display.
void _QobButtonCallCallbacks(Widget w, XtCallbackList list, int reason, XEvent* event);

// The button's actions, for subclasses that extend them.
void _QobButtonEnter(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _QobButtonLeave(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _QobButtonArm(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _QobButtonActivate(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _QobButtonDisarm(Widget w, XEvent* event, String* params, Cardinal* num_params);
void _QobButtonArmAndActivate(Widget w, XEvent* event, String* params, Cardinal* num_params);

#endif
