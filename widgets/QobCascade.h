// QobCascade: a tool-bar button that owns a Motif popup menu ("PopupMenu")
// and posts it below itself when armed, at once or after a mapping delay,
// with an optional small arrow drawn in a corner of its face. The menu can
// be torn off.
//
// Callbacks: cascadingCallback (XmCR_CASCADING, 30) on every arm,
// popupCallback (1059) when the menu's shell is mapped and popdownCallback
// (1057) when it is unmapped (XmAnyCallbackStruct; the structure event).
//
// Resources (besides the button's): mappingDelay (ms, 250), dropping,
// tearOffEnabled (false), tornShellTitle (the widget's name), the arrow's
// cascadeArrowDirection (XmARROW_DOWN), cascadeArrowLocation
// (QobLOCATION_SOUTH_WEST), cascadeArrowWidth (5), cascadeArrowHeight (3)
// and drawCascadeArrow (false), and the read-only subMenuId, poppedUp and
// torn.
//
// Every operation requires a live QobCascade and stops the program with a
// message otherwise.
#ifndef QV_WIDGETS_QOBCASCADE_H
#define QV_WIDGETS_QOBCASCADE_H

#include <Xm/Xm.h>

#include "widgets/QobButton.h"
#include "widgets/QobDefs.h"

#ifndef QobNcascadingCallback
#define QobNcascadingCallback "cascadingCallback"
#endif
#ifndef QobNpopupCallback
#define QobNpopupCallback "popupCallback"
#endif
#ifndef QobNpopdownCallback
#define QobNpopdownCallback "popdownCallback"
#endif
#ifndef QobNdropping
#define QobNdropping "dropping"
#endif
#ifndef QobCDropping
#define QobCDropping "Dropping"
#endif
#ifndef QobNmappingDelay
#define QobNmappingDelay "mappingDelay"
#endif
#ifndef QobCMappingDelay
#define QobCMappingDelay "MappingDelay"
#endif
#ifndef QobNpoppedUp
#define QobNpoppedUp "poppedUp"
#endif
#ifndef QobNsubMenuId
#define QobNsubMenuId "subMenuId"
#endif
#ifndef QobNtearOffEnabled
#define QobNtearOffEnabled "tearOffEnabled"
#endif
#ifndef QobCTearOffEnabled
#define QobCTearOffEnabled "TearOffEnabled"
#endif
#ifndef QobNtorn
#define QobNtorn "torn"
#endif
#ifndef QobNtornShellTitle
#define QobNtornShellTitle "tornShellTitle"
#endif
#ifndef QobCTornShellTitle
#define QobCTornShellTitle "TornShellTitle"
#endif
#ifndef QobNcascadeArrowDirection
#define QobNcascadeArrowDirection "cascadeArrowDirection"
#endif
#ifndef QobCCascadeArrowDirection
#define QobCCascadeArrowDirection "CascadeArrowDirection"
#endif
#ifndef QobNcascadeArrowLocation
#define QobNcascadeArrowLocation "cascadeArrowLocation"
#endif
#ifndef QobCCascadeArrowLocation
#define QobCCascadeArrowLocation "CascadeArrowLocation"
#endif
#ifndef QobNcascadeArrowHeight
#define QobNcascadeArrowHeight "cascadeArrowHeight"
#endif
#ifndef QobCCascadeArrowHeight
#define QobCCascadeArrowHeight "CascadeArrowHeight"
#endif
#ifndef QobNcascadeArrowWidth
#define QobNcascadeArrowWidth "cascadeArrowWidth"
#endif
#ifndef QobCCascadeArrowWidth
#define QobCCascadeArrowWidth "CascadeArrowWidth"
#endif
#ifndef QobNdrawCascadeArrow
#define QobNdrawCascadeArrow "drawCascadeArrow"
#endif
#ifndef QobCDrawCascadeArrow
#define QobCDrawCascadeArrow "DrawCascadeArrow"
#endif

// Callback reasons.
enum { QobCR_POPDOWN = 1057, QobCR_POPUP = 1059 };

extern WidgetClass qobCascadeWidgetClass;

// Creates a cascade (unmanaged) with its popup menu. Result: the widget.
Widget QobCreateCascade(Widget parent, const char* name, ArgList args, Cardinal count);

// True when `w` is a QobCascade (or subclass).
Boolean QobIsCascade(Widget w);

// When the menu is neither posted nor torn off and exists: arms the
// cascade and posts the menu with `event` (a button-1 press on the
// cascade is made up when null). Result: true when it did.
Boolean QobCascadeArmAndPost(Widget w, XEvent* event);

// When the menu is posted: disarms the cascade and takes the menu down.
// Result: true when it did.
Boolean QobCascadeDisarmAndUnpost(Widget w, XEvent* event);

// The menu's children and their count (null and 0 when there is no live
// menu). Either output may be null.
void QobCascadeGetChildren(Widget w, WidgetList* children, Cardinal* count);

// Destroys every child of the menu.
void QobCascadeDestroyChildren(Widget w);

#endif
