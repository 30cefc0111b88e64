// Private record of QobCascade. See QobCascade.h.
#ifndef QV_WIDGETS_QOBCASCADEP_H
#define QV_WIDGETS_QOBCASCADEP_H

#include "widgets/QobButtonP.h"
#include "widgets/QobCascade.h"

// Lays out the class and instance records in the way Xt subclassing needs: each full record
// repeats the superclass parts in order from Core down and ends with the cascade's own part. A
// pointer to a cascade can therefore be read as a pointer to its superclasses. Reordering or
// dropping a part would shift every field after it.
typedef struct {
  XtPointer extension;
} QobCascadeClassPart;

typedef struct _QobCascadeClassRec {
  CoreClassPart core_class;
  XmPrimitiveClassPart primitive_class;
  QobPrimitiveClassPart qob_primitive_class;
  QobLabelClassPart qob_label_class;
  QobButtonClassPart qob_button_class;
  QobCascadeClassPart qob_cascade_class;
} QobCascadeClassRec;

extern QobCascadeClassRec qobCascadeClassRec;

typedef struct {
  XtCallbackList popdownCallback;
  XtCallbackList popupCallback;
  XtCallbackList cascadingCallback;
  Widget subMenuId;  // the popup menu, created by the widget
  int mappingDelay;  // milliseconds
  Boolean dropping;
  unsigned char cascadeArrowDirection;  // XmARROW_*
  unsigned char cascadeArrowLocation;   // QobLOCATION_*
  Boolean drawCascadeArrow;
  Boolean poppedUp;
  Boolean torn;
  Boolean tearOffEnabled;
  String tornShellTitle;  // own copy
  XtIntervalId delay_timer;
  Display* display;
  XPoint arrow_rect;
  Dimension cascadeArrowWidth;
  Dimension cascadeArrowHeight;
} QobCascadePart;

typedef struct _QobCascadeRec {
  CorePart core;
  XmPrimitivePart primitive;
  QobPrimitivePart qob_primitive;
  QobLabelPart qob_label;
  QobButtonPart qob_button;
  QobCascadePart qob_cascade;
} QobCascadeRec;

typedef QobCascadeRec* QobCascadeWidget;

// The cast is unchecked, so `w` must already be known to be a cascade or a subclass.
#define QobCasOf(w) (((QobCascadeWidget)(w))->qob_cascade)

#endif
