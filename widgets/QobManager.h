// QobManager: the abstract base of the widget set's containers (tool bar,
// tool box). It is an XmManager that keeps a preferred size computed from
// its children, asks its parent for it when children come and go and lays
// its children out through class methods that subclasses fill in.
//
// Per child it keeps two constraints: QobNpositionIndex (-1 until a
// subclass numbers its children) and QobNprivateComponent (children the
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

// Resource names and classes of the manager (the shared ones are the same
// texts as in widgets/QobDefs.h).
#ifndef QobNbusy
#define QobNbusy "busy"
#endif
#ifndef QobCBusy
#define QobCBusy "Busy"
#endif
#ifndef QobNbusyCursor
#define QobNbusyCursor "busyCursor"
#endif
#ifndef QobCBusyCursor
#define QobCBusyCursor "BusyCursor"
#endif
#ifndef QobNbusyCursorOn
#define QobNbusyCursorOn "busyCursorOn"
#endif
#ifndef QobCBusyCursorOn
#define QobCBusyCursorOn "BusyCursorOn"
#endif
#ifndef QobNchangeManagedCallback
#define QobNchangeManagedCallback "changeManagedCallback"
#endif
#ifndef QobNlayoutCallback
#define QobNlayoutCallback "layoutCallback"
#endif
#ifndef QobNignoreConfigure
#define QobNignoreConfigure "ignoreConfigure"
#endif
#ifndef QobCIgnoreConfigure
#define QobCIgnoreConfigure "IgnoreConfigure"
#endif
#ifndef QobNforceWidth
#define QobNforceWidth "forceWidth"
#endif
#ifndef QobCForceWidth
#define QobCForceWidth "ForceWidth"
#endif
#ifndef QobNforceHeight
#define QobNforceHeight "forceHeight"
#endif
#ifndef QobCForceHeight
#define QobCForceHeight "ForceHeight"
#endif
#ifndef QobNusePreferredWidth
#define QobNusePreferredWidth "usePreferredWidth"
#endif
#ifndef QobCUsePreferredWidth
#define QobCUsePreferredWidth "UsePreferredWidth"
#endif
#ifndef QobNusePreferredHeight
#define QobNusePreferredHeight "usePreferredHeight"
#endif
#ifndef QobCUsePreferredHeight
#define QobCUsePreferredHeight "UsePreferredHeight"
#endif
#ifndef QobNminWidth
#define QobNminWidth "minWidth"
#endif
#ifndef QobCMinWidth
#define QobCMinWidth "MinWidth"
#endif
#ifndef QobNminHeight
#define QobNminHeight "minHeight"
#endif
#ifndef QobCMinHeight
#define QobCMinHeight "MinHeight"
#endif
#ifndef QobNpreferredWidth
#define QobNpreferredWidth "preferredWidth"
#endif
#ifndef QobNpreferredHeight
#define QobNpreferredHeight "preferredHeight"
#endif
#ifndef QobNmaxChildWidth
#define QobNmaxChildWidth "maxChildWidth"
#endif
#ifndef QobNmaxChildHeight
#define QobNmaxChildHeight "maxChildHeight"
#endif
#ifndef QobNinstancePointer
#define QobNinstancePointer "instancePointer"
#endif
#ifndef QobCInstancePointer
#define QobCInstancePointer "InstancePointer"
#endif
#ifndef QobCReadOnly
#define QobCReadOnly "ReadOnly"
#endif
#ifndef QobNresizeCallback
#define QobNresizeCallback "resizeCallback"
#endif
#ifndef QobNshadowType
#define QobNshadowType "shadowType"
#endif
#ifndef QobNmarginLeft
#define QobNmarginLeft "marginLeft"
#endif
#ifndef QobNmarginRight
#define QobNmarginRight "marginRight"
#endif
#ifndef QobNmarginTop
#define QobNmarginTop "marginTop"
#endif
#ifndef QobNmarginBottom
#define QobNmarginBottom "marginBottom"
#endif
#ifndef QobNnumPopupChildren
#define QobNnumPopupChildren "numPopupChildren"
#endif
#ifndef QobNpopupChildren
#define QobNpopupChildren "popupChildren"
#endif
// Constraint resources.
#ifndef QobNpositionIndex
#define QobNpositionIndex "positionIndex"
#endif
#ifndef QobCPositionIndex
#define QobCPositionIndex "PositionIndex"
#endif
#ifndef QobNprivateComponent
#define QobNprivateComponent "privateComponent"
#endif
#ifndef QobCPrivateComponent
#define QobCPrivateComponent "PrivateComponent"
#endif

// Callback reasons: QobNchangeManagedCallback 1049 (QobCR_CHANGE_MANAGED),
// QobNresizeCallback 39
// (Motif's plain XmAnyCallbackStruct record).

extern WidgetClass qobManagerWidgetClass;

// Re-lays the manager by running its class's resize procedure.
void QobManagerLayout(Widget w);

// Procedure of QobManagerApply: called for each child with the manager and
// the caller's data.
typedef void (*QobManagerApplyProc)(Widget manager, Widget child, XtPointer client_data);

// With QobNignoreConfigure set, calls `proc` for every live non-private
// child (only the managed ones when `only_managed`), then clears the flag
// and re-lays the manager.
void QobManagerApply(Widget w, QobManagerApplyProc proc, XtPointer client_data,
                     Boolean only_managed);

// With QobNignoreConfigure set, applies the argument list to every live
// child (only the managed ones when `only_managed`), then clears the flag.
// Does not re-lay the manager.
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
