// QobButton: the push, raise and toggle button of the tool bars: a label
// and a pixmap in one of six layouts (ButtonLayout), armed, raised and
// insensitive pixmap variants, a raise border while the pointer is over
// it, optional fills when armed or raised, and callbacks for activate
// (10), arm (11), disarm (12), lower (1056), raise (1060) and mouse
// button 3 down (1047) and up (1048), each with a QobButtonCallbackStruct.
#ifndef QV_WIDGETS_QOBBUTTON_H
#define QV_WIDGETS_QOBBUTTON_H

#include <Xm/Xm.h>

#include "widgets/QobDefs.h"
#include "widgets/QobLabel.h"

extern WidgetClass qobButtonWidgetClass;

typedef struct _QobButtonClassRec* QobButtonWidgetClass;
typedef struct _QobButtonRec* QobButtonWidget;

typedef struct {
  int reason;
  XEvent* event;
  Boolean armed;   // state after the change
  Boolean raised;  // state after the change
} QobButtonCallbackStruct;

// Creates a button. Result: the widget.
Widget QobCreateButton(Widget parent, const char* name, ArgList args, Cardinal count);

// True when `w` is a QobButton (or subclass).
Boolean QobIsButton(Widget w);

// The preferred size the button would have with `layout`. A layout that
// fails validation gives the warning "QobButtonPreferredGeometry: The given
// layout is invalid." and leaves the outputs unchanged. Either output may
// be null.
void QobButtonPreferredGeometry(Widget w, unsigned char layout, Dimension* width,
                                Dimension* height);

#endif
