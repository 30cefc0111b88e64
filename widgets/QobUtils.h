// Plain functions over Xt widgets shared by the widget classes and the UI
// framework: liveness and class tests, geometry and colour accessors,
// compound strings and font lists, children, shells, menus,
// pretend-sensitivity, direct expose and resize, the display's grab flag,
// waiting, and translations.
//
// Preconditions (live widget where one is named, the right class, non-null
// outputs unless said otherwise, a composite parent for the children
// functions) are caller contracts: a broken one stops the program with a
// message.
#ifndef QV_WIDGETS_QOBUTILS_H
#define QV_WIDGETS_QOBUTILS_H

#include <Xm/Xm.h>

// ---- Liveness, class and identity ----
Boolean QobIsAlive(Widget w);        // non-null and not being destroyed
Boolean QobBeingDestroyed(Widget w); // the core flag
Boolean QobIsRealized(Widget w);     // the windowed widget of w has a window
const char* QobClassName(Widget w);
// The parent of a gadget, w itself otherwise; null for a dead widget.
Widget QobWindowedWidget(Widget w);
// w or its nearest ancestor of `widget_class`, or null.
Widget QobClosestWidget(Widget w, WidgetClass widget_class);
Widget QobClosestTopLevelShell(Widget w);
Widget QobClosestApplicationShell(Widget w);
// Motif's userData of a primitive, manager or gadget (anything else stops
// the program).
XtPointer QobUserData(Widget w);
// instancePointer of a QobPrimitive or QobManager; any other widget gives
// the warning "QobInstancePointer() called with non QobPrimitive or
// QobManager widget." and null.
XtPointer QobInstancePointer(Widget w);
// Realized and its window's map state is viewable.
Boolean QobVisible(Widget w);

// ---- Geometry and colour ----
Dimension QobWidth(Widget w);
Dimension QobHeight(Widget w);
Position QobX(Widget w);
Position QobY(Widget w);
int QobScreenWidth(Widget w);
int QobScreenHeight(Widget w);
Position QobRootX(Widget w);
Position QobRootY(Widget w);
Colormap QobColormap(Widget w);
Cardinal QobDepth(Widget w);
// The visual of the nearest shell (0, meaning the parent's, for a dead
// widget or a shell without one).
Visual* QobVisual(Widget w);
// Background pixel of a widget not being destroyed, else 0.
Pixel QobBackground(Widget w);
// The foreground of a primitive.
Pixel QobForeground(Widget w);
// Motif's select colour for `pixel` on the widget's screen and colormap.
Pixel QobSelectPixel(Widget w, Pixel pixel);
void QobRectSet(XRectangle* rect, int x, int y, unsigned width, unsigned height);
void QobPointSet(XPoint* point, int x, int y);

// ---- Strings and fonts ----
// A copy of `string`, or a compound string made of `name` when null.
XmString QobXmStringCopy(Widget w, XmString string, const char* name);
// A copy of `font_list`, or of the widget's default font list of `type`
// (XmLABEL_FONTLIST, XmBUTTON_FONTLIST, XmTEXT_FONTLIST).
XmFontList QobXmFontListCopy(Widget w, XmFontList font_list, unsigned char type);
// The text of `string` for `tag` (XtFree it), or null.
char* QobXmStringGetPSZ(XmString string, const char* tag);
// Sets the compound-string resource `name` from text (null is "").
void QobSetXmStringPSZ(Widget w, const char* name, const char* tag, const char* text);
// The font list of a Motif label (widget or gadget) or a QobLabel (not a
// copy), else null.
XmFontList QobXmFontListAccess(Widget w);

// ---- Children (w must be composite) ----
// Either output may be null, not both.
void QobChildrenGet(Widget w, WidgetList* children, Cardinal* count);
Cardinal QobChildrenGetNumManaged(Widget w);
Widget QobChildrenGetLast(Widget w);  // null when there are none
// Destroys every live child (through a copy of the list), then processes
// pending exposures and flushes the display.
void QobChildrenDestroy(Widget w);
// The first match in child order, or null.
Widget QobChildFindByName(Widget w, const char* name);
Widget QobChildFindByWindow(Widget w, Window window);
Widget QobChildFindByClass(Widget w, WidgetClass widget_class);
Widget QobDescendantFindByClass(Widget w, WidgetClass widget_class);  // depth first
Widget QobChildFindByIndex(Widget w, Cardinal index);
// The first managed, realized child whose rectangle (edges included)
// contains the point.
Widget QobChildFindByCoordinates(Widget w, Position x, Position y);
// Index of `w` in its parent's children, or -1.
int QobChildGetIndex(Widget w);
void QobChildrenAddCallback(Widget w, const char* name, XtCallbackProc callback,
                            XtPointer data);
void QobChildrenRemoveCallback(Widget w, const char* name, XtCallbackProc callback,
                               XtPointer data);
void QobChildrenAddEventHandler(Widget w, EventMask mask, Boolean nonmaskable,
                                XtEventHandler handler, XtPointer data);
void QobChildrenRemoveEventHandler(Widget w, EventMask mask, Boolean nonmaskable,
                                   XtEventHandler handler, XtPointer data);

// ---- Shells ----
Boolean QobShellPoppedUp(Widget shell);
// The window manager's "WM_DELETE_WINDOW" of "WM_PROTOCOLS".
void QobShellAddCloseCallback(Widget shell, XtCallbackProc callback, XtPointer data);
void QobShellRemoveCloseCallback(Widget shell, XtCallbackProc callback, XtPointer data);
// The position of the window manager's frame (the shell window's parent)
// within its own parent. Result: true when obtained; (0, 0) otherwise.
Boolean QobShellGetDecorationOffset(Widget shell, Position* x, Position* y);
// Parses the shell's geometry resource. Result: XParseGeometry's mask; a
// position from the right or bottom edge is negative; missing parts are 0.
int QobShellGetGeometryFromResource(Widget shell, int* x, int* y, unsigned* width,
                                    unsigned* height);
// The iconic resource of a top-level shell; setting it also sets the
// window-manager hints' initial state (iconic 3, normal 1).
void QobShellSetIconicState(Widget shell, Boolean state);
Boolean QobShellGetIconicState(Widget shell);

// ---- Menus (Motif row-column menus) ----
// The sub-menu of a Motif cascade button or cascade-button gadget.
Widget QobCascadeGetSubMenu(Widget w);
// Places a popup menu at the root point with Motif's menu positioning.
void QobMenuPositionXY(Widget menu, int root_x, int root_y);
short QobMenuItemPositionIndex(Widget item);
// The menu has a last child and its height plus three times that child's
// height exceeds the screen height.
Boolean QobMenuIsFull(Widget menu);
// The last child when it is a live Motif cascade button (or gadget) named
// `more_button_name`, else null.
Widget QobMenuGetMoreButton(Widget menu, const char* more_button_name);
// Follows full menus' more buttons; the last menu reached.
Widget QobMenuFindLastMoreMenu(Widget menu, const char* more_button_name);

// ---- Sensitivity and redraw ----
void QobSetPretendSensitive(Widget w, Boolean state);  // QobPrimitive only
Boolean QobIsPretendSensitive(Widget w);
// Call the class's expose / resize procedure directly (both must exist).
void QobExpose(Widget w, XEvent* event, Region region);
void QobResize(Widget w);

// ---- Display grab flag of Motif's display object ----
Boolean QobDisplayIsUserGrabbed(Widget w);
void QobDisplaySetUserGrabbed(Widget w, Boolean state);

// ---- Waiting ----
// Starts a time-out of `milliseconds` and calls `proc` (which processes
// events) until it fires.
typedef void (*QobSleepProc)(Widget w);
void QobSleep(Widget w, QobSleepProc proc, unsigned long milliseconds);

// ---- Translations ----
void QobOverrideTranslations(Widget w, const char* table);
void QobAddActions(Widget w, XtActionList actions, Cardinal count);  // count > 0

#endif
