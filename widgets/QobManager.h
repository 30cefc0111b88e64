// QobManager: the abstract base of the widget set's containers (tool bar,
// tool box). It is an XmManager that keeps a preferred size computed from
// its children, asks its parent for it when children come and go and lays
// its children out through class methods that subclasses fill in.
//
// Per child it keeps two constraints: XmNpositionIndex (-1 until a
// subclass numbers its children) and XmNprivateComponent (children the
// widget creates for itself during its own initialisation; they are left
// out of the statistics and of the accept, insert and delete hooks).
//
// An instance of the base class itself refuses to realize.
//
// Every operation below requires a live widget (not null, not being
// destroyed) and stops the program with a message when a caller passes
// none; a live widget that is not a QobManager only gets the warning
// "Widget is not an QobManager" and the call does nothing.
#ifndef QV_WIDGETS_QOBMANAGER_H
#define QV_WIDGETS_QOBMANAGER_H

#include <Xm/Xm.h>

// Resource names, classes and representation types of the manager.
#ifndef XmNbusy
#define XmNbusy "busy"
#endif
#ifndef XmCBusy
#define XmCBusy "Busy"
#endif
#ifndef XmNbusyCursor
#define XmNbusyCursor "busyCursor"
#endif
#ifndef XmCBusyCursor
#define XmCBusyCursor "BusyCursor"
#endif
#ifndef XmNbusyCursorOn
#define XmNbusyCursorOn "busyCursorOn"
#endif
#ifndef XmCBusyCursorOn
#define XmCBusyCursorOn "BusyCursorOn"
#endif
#ifndef XmNchangeManagedCallback
#define XmNchangeManagedCallback "changeManagedCallback"
#endif
#ifndef XmNlayoutCallback
#define XmNlayoutCallback "layoutCallback"
#endif
#ifndef XmNignoreConfigure
#define XmNignoreConfigure "ignoreConfigure"
#endif
#ifndef XmCIgnoreConfigure
#define XmCIgnoreConfigure "IgnoreConfigure"
#endif
#ifndef XmNforceWidth
#define XmNforceWidth "forceWidth"
#endif
#ifndef XmCForceWidth
#define XmCForceWidth "ForceWidth"
#endif
#ifndef XmNforceHeight
#define XmNforceHeight "forceHeight"
#endif
#ifndef XmCForceHeight
#define XmCForceHeight "ForceHeight"
#endif
#ifndef XmNusePreferredWidth
#define XmNusePreferredWidth "usePreferredWidth"
#endif
#ifndef XmCUsePreferredWidth
#define XmCUsePreferredWidth "UsePreferredWidth"
#endif
#ifndef XmNusePreferredHeight
#define XmNusePreferredHeight "usePreferredHeight"
#endif
#ifndef XmCUsePreferredHeight
#define XmCUsePreferredHeight "UsePreferredHeight"
#endif
#ifndef XmNminWidth
#define XmNminWidth "minWidth"
#endif
#ifndef XmCMinWidth
#define XmCMinWidth "MinWidth"
#endif
#ifndef XmNminHeight
#define XmNminHeight "minHeight"
#endif
#ifndef XmCMinHeight
#define XmCMinHeight "MinHeight"
#endif
#ifndef XmNpreferredWidth
#define XmNpreferredWidth "preferredWidth"
#endif
#ifndef XmNpreferredHeight
#define XmNpreferredHeight "preferredHeight"
#endif
#ifndef XmNmaxChildWidth
#define XmNmaxChildWidth "maxChildWidth"
#endif
#ifndef XmNmaxChildHeight
#define XmNmaxChildHeight "maxChildHeight"
#endif
#ifndef XmNinstancePointer
#define XmNinstancePointer "instancePointer"
#endif
#ifndef XmCInstancePointer
#define XmCInstancePointer "InstancePointer"
#endif
#ifndef XmCReadOnly
#define XmCReadOnly "ReadOnly"
#endif
// Constraint resources.
#ifndef XmNpositionIndex
#define XmNpositionIndex "positionIndex"
#endif
#ifndef XmCPositionIndex
#define XmCPositionIndex "PositionIndex"
#endif
#ifndef XmNprivateComponent
#define XmNprivateComponent "privateComponent"
#endif
#ifndef XmCPrivateComponent
#define XmCPrivateComponent "PrivateComponent"
#endif

// Callback reasons (Motif's plain XmAnyCallbackStruct record). The resize
// callback uses Motif's XmCR_RESIZE (39).
#define QobCR_CHANGE_MANAGED 1049

extern "C" {
extern WidgetClass qobManagerWidgetClass;
}

// Re-lays the manager by running its class's resize procedure.
void QobManagerLayout(Widget w);

// Procedure of QobManagerApply: called for each child with the manager and
// the caller's data.
typedef void (*QobManagerApplyProc)(Widget manager, Widget child, XtPointer client_data);

// With XmNignoreConfigure set, calls `proc` for every live non-private
// child (only the managed ones when `only_managed`), then clears the flag
// and re-lays the manager.
void QobManagerApply(Widget w, QobManagerApplyProc proc, XtPointer client_data,
                     Boolean only_managed);

// With XmNignoreConfigure set, applies the argument list to every live
// non-private child (only the managed ones when `only_managed`), then
// clears the flag. Does not re-lay the manager.
void QobManagerSetChildrenValues(Widget w, ArgList args, Cardinal count, Boolean only_managed);

// Statistics over the children: private children are only counted; each
// managed, live, non-private child contributes its preferred size when it
// is a QobPrimitive and its current size otherwise. Any output may be null.
void QobManagerChildrenInfo(Widget w, Dimension* max_width, Dimension* max_height,
                            Dimension* total_width, Dimension* total_height,
                            Cardinal* num_managed, Cardinal* num_private);

// The largest current width and height over the managed, live private
// children (0 when there are none). Either output may be null.
void QobManagerPrivateComponentsMaxSize(Widget w, Dimension* max_width, Dimension* max_height);

#endif
