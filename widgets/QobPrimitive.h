// QobPrimitive: the abstract base of every leaf widget of the set (label,
// button, tab, cascade). A subclass of XmPrimitive with a preferred-size
// protocol, margins, a content rectangle, a staged redraw pipeline,
// optional off-screen buffering, enter/leave/focus callbacks, a cursor
// while the pointer is inside, and pretend-sensitivity. An instance of the
// base class itself refuses to realize.
//
// Resources: enterCallback (1052), leaveCallback (1055), focusCallback (18),
// resizeCallback (39), cursor, cursorOn, shadowType, bufferType (fixed
// after creation), pretendSensitive, usePreferredWidth/Height, the four
// margins, instancePointer, and the read-only pointerInside,
// preferredWidth, preferredHeight (names in QobDefs.h).
#ifndef QV_WIDGETS_QOBPRIMITIVE_H
#define QV_WIDGETS_QOBPRIMITIVE_H

#include <Xm/Xm.h>

#include "widgets/QobDefs.h"

extern WidgetClass qobPrimitiveWidgetClass;

typedef struct _QobPrimitiveClassRec* QobPrimitiveWidgetClass;
typedef struct _QobPrimitiveRec* QobPrimitiveWidget;

// True when `w` is a QobPrimitive (or subclass).
Boolean QobIsPrimitive(Widget w);

// True when `w`'s pretendSensitive and core sensitivity are both true.
Boolean QobPrimitiveIsSensitive(Widget w);

#endif
