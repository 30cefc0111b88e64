// KdrManager: the smallest container widget, an XmDrawingArea subclass
// (class name "KdrManager") that keeps exactly the size it is given, grants
// every child geometry request as asked and never re-lays its children. It
// adds no resources. Create it with XtCreateWidget(name,
// kdrManagerWidgetClass, parent, args, n).
#ifndef QV_UI_KDRMANAGER_H
#define QV_UI_KDRMANAGER_H

#include <X11/Intrinsic.h>

extern WidgetClass kdrManagerWidgetClass;

typedef struct _KdrManagerClassRec* KdrManagerWidgetClass;
typedef struct _KdrManagerRec* KdrManagerWidget;

#endif
