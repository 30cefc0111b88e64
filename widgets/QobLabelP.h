// Private record of QobLabel. See QobLabel.h.
#ifndef QV_WIDGETS_QOBLABELP_H
#define QV_WIDGETS_QOBLABELP_H

#include "widgets/QobLabel.h"
#include "widgets/QobPrimitiveP.h"

// Prepare flag of the label: the string extent.
enum { QobLABEL_PREPARE_STRING = 1 };

typedef GC (*QobGetGCProc)(Widget w);

#define QobInheritLayoutString ((QobWidgetProc)_XtInherit)
#define QobInheritDrawString ((QobDrawProc)_XtInherit)
#define QobInheritGetLabelGC ((QobGetGCProc)_XtInherit)

typedef struct {
  QobWidgetProc layout_string;
  QobDrawProc draw_string;
  QobGetGCProc get_label_gc;
  XtPointer extension;
} QobLabelClassPart;

typedef struct _QobLabelClassRec {
  CoreClassPart core_class;
  XmPrimitiveClassPart primitive_class;
  QobPrimitiveClassPart qob_primitive_class;
  QobLabelClassPart qob_label_class;
} QobLabelClassRec;

extern QobLabelClassRec qobLabelClassRec;

typedef struct {
  unsigned char labelAlignment;  // XmALIGNMENT_*
  unsigned char labelDirection;  // XmSTRING_DIRECTION_*
  XmFontList fontList;           // own copy
  XmString labelString;          // own copy
  Boolean truncateLabel;
  QobTruncateProc truncateProc;
  GC label_GC;
  GC insensitive_top_GC;
  GC insensitive_bottom_GC;
  XRectangle label_rect;         // position and extent of the string
  Dimension label_offset;        // added to x and y when drawing
} QobLabelPart;

typedef struct _QobLabelRec {
  CorePart core;
  XmPrimitivePart primitive;
  QobPrimitivePart qob_primitive;
  QobLabelPart qob_label;
} QobLabelRec;

#define QobLab(w) (((QobLabelWidget)(w))->qob_label)
#define QobLabClass(w) (((QobLabelWidgetClass)XtClass(w))->qob_label_class)

// The class's get_label_gc (which must exist); the label's own answer is
// label_GC.
GC _QobLabelGetLabelGC(Widget w);

// The label's string drawing (used by subclasses that draw the string
// themselves): alignment, direction, clip to widget_rect, etched when
// insensitive, truncated when asked, with `gc` for the sensitive draw.
void _QobLabelDrawString(Widget w, GC gc);

#endif
