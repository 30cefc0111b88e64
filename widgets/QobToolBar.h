// QobToolBar: a QobManager that lines buttons (QobButton, QobCascade) and
// separators (Motif separators and labels, widgets or gadgets, and
// QobLabels that are not buttons) up in one row or one column. It pushes
// its button layout, its childUsePreferredWidth/Height and its separator
// style down to its children, sizes separators as a percentage of the bar
// and can show a raised border. Any other child is refused with the
// warning "Cannot accept new child '<name>'.".
//
// Resources (besides the manager's): separatorHeight (4), separatorWidth
// (4), separatorThickness (percent of the bar, 50), separatorType (Motif
// separator type, XmSHADOW_ETCHED_IN), spacing (1), buttonLayout
// (QobBUTTON_LABEL_ONLY), orientation (XmHORIZONTAL), raised (false),
// raiseBorderThickness (0), childUsePreferredWidth/Height (false), and
// forceWidth/forceHeight default to true.
#ifndef QV_WIDGETS_QOBTOOLBAR_H
#define QV_WIDGETS_QOBTOOLBAR_H

#include <Xm/Xm.h>

#include "widgets/QobDefs.h"
#include "widgets/QobManager.h"

#ifndef QobNseparatorHeight
#define QobNseparatorHeight "separatorHeight"
#endif
#ifndef QobCSeparatorHeight
#define QobCSeparatorHeight "SeparatorHeight"
#endif
#ifndef QobNseparatorWidth
#define QobNseparatorWidth "separatorWidth"
#endif
#ifndef QobCSeparatorWidth
#define QobCSeparatorWidth "SeparatorWidth"
#endif
#ifndef QobNseparatorThickness
#define QobNseparatorThickness "separatorThickness"
#endif
#ifndef QobCSeparatorThickness
#define QobCSeparatorThickness "SeparatorThickness"
#endif
#ifndef QobNseparatorType
#define QobNseparatorType "separatorType"
#endif
#ifndef QobNorientation
#define QobNorientation "orientation"
#endif
#ifndef QobNchildUsePreferredWidth
#define QobNchildUsePreferredWidth "childUsePreferredWidth"
#endif
#ifndef QobCChildUsePreferredWidth
#define QobCChildUsePreferredWidth "ChildUsePreferredWidth"
#endif
#ifndef QobNchildUsePreferredHeight
#define QobNchildUsePreferredHeight "childUsePreferredHeight"
#endif
#ifndef QobCChildUsePreferredHeight
#define QobCChildUsePreferredHeight "ChildUsePreferredHeight"
#endif

extern WidgetClass qobToolBarWidgetClass;

// Creates a tool bar (unmanaged). Result: the widget.
Widget QobCreateToolBar(Widget parent, const char* name, ArgList args, Cardinal count);

// True when `w` is a QobToolBar (or subclass).
Boolean QobIsToolBar(Widget w);

#endif
