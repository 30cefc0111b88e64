// Plain functions over Xt widgets shared by the set and the UI framework.
#include "widgets/QobUtils.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/Xutil.h>
#include <Xm/CascadeB.h>
#include <Xm/CascadeBG.h>
#include <Xm/DisplayP.h>
#include <Xm/GadgetP.h>
#include <Xm/ManagerP.h>
#include <Xm/PrimitiveP.h>
#include <Xm/Protocols.h>
#include <Xm/RowColumn.h>

#include <cstring>
#include <vector>

#include "widgets/QobLabelP.h"
#include "widgets/QobManagerP.h"
#include "widgets/QobPrimitiveP.h"

namespace {

// Liveness can be read from any widget or gadget, because Xt keeps the being_destroyed flag at the
// same place in object and core records. The null test comes first so that the flag is never read
// through a null pointer.
void RequireLive(Widget w) { QOB_REQUIRE(w != nullptr && !w->core.being_destroyed); }

void RequireComposite(Widget w) {
  RequireLive(w);
  QOB_REQUIRE(XtIsComposite(w));
}

}  // namespace

// ---- Liveness, class and identity ----

Boolean QobIsAlive(Widget w) { return w != nullptr && !w->core.being_destroyed; }

// Unlike most accessors here, this accepts a widget that is being destroyed, since that is the
// state it reports.
Boolean QobBeingDestroyed(Widget w) {
  QOB_REQUIRE(w != nullptr);
  return w->core.being_destroyed;
}

// Null and dying widgets give False, because QobWindowedWidget returns null for them. For a gadget
// the answer is that of its parent, whose window it draws in.
Boolean QobIsRealized(Widget w) {
  Widget windowed = QobWindowedWidget(w);
  return windowed != nullptr && XtWindow(windowed) != 0;
}

const char* QobClassName(Widget w) {
  QOB_REQUIRE(w != nullptr);
  return XtClass(w)->core_class.class_name;
}

Widget QobWindowedWidget(Widget w) {
  if (!QobIsAlive(w)) return nullptr;
  return XmIsGadget(w) ? XtParent(w) : w;
}

// The walk starts at w itself and makes no liveness test, so a null w gives null and a dying
// widget can still find its shell.
Widget QobClosestWidget(Widget w, WidgetClass widget_class) {
  QOB_REQUIRE(widget_class != nullptr);
  for (Widget p = w; p != nullptr; p = XtParent(p))
    if (XtIsSubclass(p, widget_class)) return p;
  return nullptr;
}

Widget QobClosestTopLevelShell(Widget w) { return QobClosestWidget(w, topLevelShellWidgetClass); }

Widget QobClosestApplicationShell(Widget w) {
  return QobClosestWidget(w, applicationShellWidgetClass);
}

XtPointer QobUserData(Widget w) {
  RequireLive(w);
  if (XmIsPrimitive(w)) return reinterpret_cast<XmPrimitiveWidget>(w)->primitive.user_data;
  if (XmIsManager(w)) return reinterpret_cast<XmManagerWidget>(w)->manager.user_data;
  // Primitives and managers were read straight from their records above. A gadget keeps its user
  // data elsewhere, so it is asked through the resource.
  QOB_REQUIRE(XmIsGadget(w));
  XtPointer data = nullptr;
  XtVaGetValues(w, XmNuserData, &data, nullptr);
  return data;
}

XtPointer QobInstancePointer(Widget w) {
  RequireLive(w);
  if (QobIsPrimitive(w)) return QobPrim(w).instancePointer;
  if (QobIsManager(w)) return QobManagerOf(w)->instancePointer;
  QobWarning(w, "QobInstancePointer() called with non QobPrimitive or QobManager widget.");
  return nullptr;
}

// Asks the X server, so each call on a realized widget costs a round trip. A mapped window with an
// unmapped ancestor is not viewable and gives False, while one merely covered by other windows
// still gives True.
Boolean QobVisible(Widget w) {
  if (!QobIsRealized(w)) return False;
  Widget windowed = QobWindowedWidget(w);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(XtDisplay(windowed), XtWindow(windowed), &attributes)) return False;
  return attributes.map_state == IsViewable;
}

// ---- Geometry and colour ----

Dimension QobWidth(Widget w) { RequireLive(w); return w->core.width; }
Dimension QobHeight(Widget w) { RequireLive(w); return w->core.height; }
Position QobX(Widget w) { RequireLive(w); return w->core.x; }
Position QobY(Widget w) { RequireLive(w); return w->core.y; }
int QobScreenWidth(Widget w) { RequireLive(w); return WidthOfScreen(XtScreen(w)); }
int QobScreenHeight(Widget w) { RequireLive(w); return HeightOfScreen(XtScreen(w)); }

Position QobRootX(Widget w) {
  RequireLive(w);
  Position x = 0, y = 0;
  // Translates the widget's own origin, so the result adds up the offsets of all ancestors.
  // Without borders, a child at x 10 in a shell at root x 100 gives 110.
  XtTranslateCoords(w, 0, 0, &x, &y);
  return x;
}

Position QobRootY(Widget w) {
  RequireLive(w);
  Position x = 0, y = 0;
  XtTranslateCoords(w, 0, 0, &x, &y);
  return y;
}

// A gadget's record has no colormap field, so its parent's is used. A null or dying w stops the
// program, because QobWindowedWidget then returns null.
Colormap QobColormap(Widget w) {
  Widget windowed = QobWindowedWidget(w);
  QOB_REQUIRE(windowed != nullptr);
  return windowed->core.colormap;
}

Cardinal QobDepth(Widget w) {
  Widget windowed = QobWindowedWidget(w);
  QOB_REQUIRE(windowed != nullptr);
  return windowed->core.depth;
}

Visual* QobVisual(Widget w) {
  if (!QobIsAlive(w)) return nullptr;
  // Core records hold depth and colormap but no visual. Only shells have one, hence the search
  // upwards.
  Widget shell = QobClosestWidget(w, shellWidgetClass);
  if (!shell) return nullptr;
  Visual* visual = nullptr;
  XtVaGetValues(shell, XmNvisual, &visual, nullptr);
  return visual;
}

Pixel QobBackground(Widget w) {
  if (!QobIsAlive(w)) return 0;
  Widget windowed = QobWindowedWidget(w);
  // A gadget record has no core background field, so reading it directly would hit unrelated data;
  // the resource is asked instead.
  if (XmIsGadget(w)) {
    Pixel pixel = 0;
    XtVaGetValues(w, XmNbackground, &pixel, nullptr);
    return pixel;
  }
  return windowed->core.background_pixel;
}

Pixel QobForeground(Widget w) {
  RequireLive(w);
  QOB_REQUIRE(XmIsPrimitive(w));
  return reinterpret_cast<XmPrimitiveWidget>(w)->primitive.foreground;
}

Pixel QobSelectPixel(Widget w, Pixel pixel) {
  RequireLive(w);
  Pixel select = pixel;
  // XmGetColors skips the outputs passed as null, so only the select colour is returned.
  XmGetColors(XtScreen(w), QobColormap(w), pixel, nullptr, nullptr, nullptr, &select);
  return select;
}

// X rectangles have 16-bit fields, so the casts drop the higher bits: a width of 70000 would be
// stored as 4464. Callers must keep values in range.
void QobRectSet(XRectangle* rect, int x, int y, unsigned width, unsigned height) {
  QOB_REQUIRE(rect != nullptr);
  rect->x = static_cast<short>(x);
  rect->y = static_cast<short>(y);
  rect->width = static_cast<unsigned short>(width);
  rect->height = static_cast<unsigned short>(height);
}

void QobPointSet(XPoint* point, int x, int y) {
  QOB_REQUIRE(point != nullptr);
  point->x = static_cast<short>(x);
  point->y = static_cast<short>(y);
}

// ---- Strings and fonts ----

XmString QobXmStringCopy(Widget, XmString string, const char* name) {
  // Both branches return a new string, so the caller frees the result with XmStringFree whichever
  // one was taken.
  if (string) return XmStringCopy(string);
  return XmStringCreate(const_cast<char*>(name ? name : ""),
                        const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
}

XmFontList QobXmFontListCopy(Widget w, XmFontList font_list, unsigned char type) {
  if (font_list) return XmFontListCopy(font_list);
  RequireLive(w);
  // The default table belongs to Motif, so it is copied like a given list and the caller can free
  // the result in either case. The widget has to be live only on this path.
  XmFontList fallback = XmeGetDefaultRenderTable(w, type);
  return fallback ? XmFontListCopy(fallback) : nullptr;
}

char* QobXmStringGetPSZ(XmString string, const char* tag) {
  if (!string) return nullptr;
  char* text = nullptr;
  // XmStringGetLtoR looks for the first text segment that matches the tag, so later segments of a
  // multi-segment string are not returned.
  if (!XmStringGetLtoR(string, const_cast<char*>(tag ? tag : XmFONTLIST_DEFAULT_TAG), &text))
    return nullptr;
  return text;
}

void QobSetXmStringPSZ(Widget w, const char* name, const char* tag, const char* text) {
  RequireLive(w);
  QOB_REQUIRE(name != nullptr);
  XmString string = XmStringCreate(const_cast<char*>(text ? text : ""),
                                   const_cast<char*>(tag ? tag : XmFONTLIST_DEFAULT_TAG));
  XtVaSetValues(w, name, string, nullptr);
  // The local string is freed right after the set, so the resource must belong to a widget that
  // keeps its own copy, as Motif labels do.
  XmStringFree(string);
}

XmFontList QobXmFontListAccess(Widget w) {
  RequireLive(w);
  if (QobIsLabel(w)) return QobLab(w).fontList;
  // Both tests are needed because the label gadget descends from XmGadget and is not a subclass of
  // XmLabel.
  if (XmIsLabel(w) || XmIsLabelGadget(w)) {
    XmFontList font_list = nullptr;
    XtVaGetValues(w, XmNfontList, &font_list, nullptr);
    return font_list;
  }
  return nullptr;
}

// ---- Children ----

void QobChildrenGet(Widget w, WidgetList* children, Cardinal* count) {
  RequireComposite(w);
  QOB_REQUIRE(children != nullptr || count != nullptr);
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
  // This is the composite's own array, not a copy. Creating or destroying children can move or
  // shift it, so a caller that does either while looping must copy it first.
  if (children) *children = cw->composite.children;
  if (count) *count = cw->composite.num_children;
}

Cardinal QobChildrenGetNumManaged(Widget w) {
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  Cardinal managed = 0;
  for (Cardinal i = 0; i < count; ++i)
    if (XtIsManaged(children[i])) ++managed;
  return managed;
}

Widget QobChildrenGetLast(Widget w) {
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  return count ? children[count - 1] : nullptr;
}

void QobChildrenDestroy(Widget w) {
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  // Xt removes a destroyed child from the parent's array, at once when no event is being
  // dispatched. Looping over the live array would then skip entries: with three children,
  // destroying index 0 moves the second one into its place.
  std::vector<Widget> copy(children, children + count);
  for (Widget child : copy)
    if (QobIsAlive(child)) XtDestroyWidget(child);
  XmUpdateDisplay(w);
  XFlush(XtDisplay(w));
}

Widget QobChildFindByName(Widget w, const char* name) {
  QOB_REQUIRE(name != nullptr);
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  for (Cardinal i = 0; i < count; ++i)
    if (std::strcmp(XtName(children[i]), name) == 0) return children[i];
  return nullptr;
}

// Gadgets are skipped because they have no window field of their own. Pass a real window: None
// would match the first unrealized widget child.
Widget QobChildFindByWindow(Widget w, Window window) {
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  for (Cardinal i = 0; i < count; ++i)
    if (XtIsWidget(children[i]) && XtWindow(children[i]) == window) return children[i];
  return nullptr;
}

Widget QobChildFindByClass(Widget w, WidgetClass widget_class) {
  QOB_REQUIRE(widget_class != nullptr);
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  for (Cardinal i = 0; i < count; ++i)
    if (XtIsSubclass(children[i], widget_class)) return children[i];
  return nullptr;
}

// Each child is tested before its own subtree, and that subtree before the next sibling. If child
// A holds a match B and the next child C matches too, B is returned. w itself is not tested.
Widget QobDescendantFindByClass(Widget w, WidgetClass widget_class) {
  QOB_REQUIRE(widget_class != nullptr);
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  for (Cardinal i = 0; i < count; ++i) {
    Widget child = children[i];
    if (XtIsSubclass(child, widget_class)) return child;
    // The recursion requires a live composite, so a dying child is not descended into; otherwise
    // the search would stop the program.
    if (XtIsComposite(child) && QobIsAlive(child)) {
      Widget found = QobDescendantFindByClass(child, widget_class);
      if (found) return found;
    }
  }
  return nullptr;
}

// The index is unsigned, so a negative value passed by mistake becomes very large and gives null.
Widget QobChildFindByIndex(Widget w, Cardinal index) {
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  return index < count ? children[index] : nullptr;
}

Widget QobChildFindByCoordinates(Widget w, Position x, Position y) {
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  for (Cardinal i = 0; i < count; ++i) {
    Widget c = children[i];
    if (!XtIsManaged(c) || !QobIsRealized(c)) continue;
    // The point is in w's coordinates. Both edges count, so a child at x 10 with width 20 matches
    // 10 to 30, and on an edge shared by two children the earlier one wins.
    if (x >= c->core.x && x <= c->core.x + static_cast<int>(c->core.width) && y >= c->core.y &&
        y <= c->core.y + static_cast<int>(c->core.height))
      return c;
  }
  return nullptr;
}

// A popup shell gives -1 even under a composite parent, because Xt keeps popups in a separate list
// and not among the children.
int QobChildGetIndex(Widget w) {
  RequireLive(w);
  Widget parent = XtParent(w);
  if (!parent || !XtIsComposite(parent)) return -1;
  WidgetList children;
  Cardinal count;
  QobChildrenGet(parent, &children, &count);
  for (Cardinal i = 0; i < count; ++i)
    if (children[i] == w) return static_cast<int>(i);
  return -1;
}

namespace {

// The list and count are read once before the loop, so f must not create or destroy children of w.
// A dying child stops the program, after the children before it have already been handled.
template <typename F>
void ForEachChild(Widget w, F f) {
  WidgetList children;
  Cardinal count;
  QobChildrenGet(w, &children, &count);
  for (Cardinal i = 0; i < count; ++i) {
    RequireLive(children[i]);
    f(children[i]);
  }
}

}  // namespace

void QobChildrenAddCallback(Widget w, const char* name, XtCallbackProc callback,
                            XtPointer data) {
  ForEachChild(w, [&](Widget c) { XtAddCallback(c, name, callback, data); });
}

void QobChildrenRemoveCallback(Widget w, const char* name, XtCallbackProc callback,
                               XtPointer data) {
  // Xt removes a callback only when both the procedure and the data match, so pass the same pair
  // that was added.
  ForEachChild(w, [&](Widget c) { XtRemoveCallback(c, name, callback, data); });
}

void QobChildrenAddEventHandler(Widget w, EventMask mask, Boolean nonmaskable,
                                XtEventHandler handler, XtPointer data) {
  ForEachChild(w, [&](Widget c) { XtAddEventHandler(c, mask, nonmaskable, handler, data); });
}

void QobChildrenRemoveEventHandler(Widget w, EventMask mask, Boolean nonmaskable,
                                   XtEventHandler handler, XtPointer data) {
  // Xt clears only the mask bits given here; a handler that was added with more bits stays
  // registered for the rest.
  ForEachChild(w, [&](Widget c) { XtRemoveEventHandler(c, mask, nonmaskable, handler, data); });
}

// ---- Shells ----

Boolean QobShellPoppedUp(Widget shell) {
  RequireLive(shell);
  QOB_REQUIRE(XtIsShell(shell));
  return reinterpret_cast<ShellWidget>(shell)->shell.popped_up;
}

namespace {

// Interns the two atoms shared by adding and removing a close callback, creating them if the
// server lacks them. A vendor shell is required because Motif's protocol handling is attached to
// that class.
void CloseAtoms(Widget shell, Atom* protocols, Atom* delete_window) {
  RequireLive(shell);
  QOB_REQUIRE(XtIsVendorShell(shell));
  *protocols = XmInternAtom(XtDisplay(shell), const_cast<char*>("WM_PROTOCOLS"), False);
  *delete_window = XmInternAtom(XtDisplay(shell), const_cast<char*>("WM_DELETE_WINDOW"), False);
}

}  // namespace

// The callback runs in addition to the shell's deleteResponse. With Motif's default response the
// shell is still destroyed afterwards, so a caller that wants to keep it must change that
// resource.
void QobShellAddCloseCallback(Widget shell, XtCallbackProc callback, XtPointer data) {
  Atom protocols, delete_window;
  CloseAtoms(shell, &protocols, &delete_window);
  XmAddProtocolCallback(shell, protocols, delete_window, callback, data);
}

void QobShellRemoveCloseCallback(Widget shell, XtCallbackProc callback, XtPointer data) {
  Atom protocols, delete_window;
  CloseAtoms(shell, &protocols, &delete_window);
  XmRemoveProtocolCallback(shell, protocols, delete_window, callback, data);
}

Boolean QobShellGetDecorationOffset(Widget shell, Position* x, Position* y) {
  RequireLive(shell);
  QOB_REQUIRE(x != nullptr && y != nullptr);
  *x = *y = 0;
  if (!XtIsRealized(shell)) return False;
  Display* dpy = XtDisplay(shell);
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, XtWindow(shell), &root, &parent, &kids, &count)) return False;
  // Only the parent is needed, but Xlib allocates the child list as well, so it is released before
  // any later return.
  if (kids) XFree(kids);
  if (parent == 0) return False;
  Window ignored;
  int px = 0, py = 0;
  unsigned pw, ph, border, depth;
  // Without a reparenting window manager the parent is the root window, so this succeeds with (0,
  // 0). A True result therefore does not prove that a frame exists.
  if (!XGetGeometry(dpy, parent, &ignored, &px, &py, &pw, &ph, &border, &depth)) return False;
  *x = static_cast<Position>(px);
  *y = static_cast<Position>(py);
  return True;
}

int QobShellGetGeometryFromResource(Widget shell, int* x, int* y, unsigned* width,
                                    unsigned* height) {
  RequireLive(shell);
  QOB_REQUIRE(XtIsShell(shell));
  QOB_REQUIRE(x && y && width && height);
  *x = *y = 0;
  *width = *height = 0;
  char* geometry = nullptr;
  XtVaGetValues(shell, XmNgeometry, &geometry, nullptr);
  if (!geometry) return 0;
  // XParseGeometry writes only the parts it finds, which is why the outputs were zeroed first.
  // "200x100-10+20" gives width 200, height 100, x -10 and y 20; the mask is needed to tell a
  // missing part from a zero one.
  return XParseGeometry(geometry, x, y, width, height);
}

void QobShellSetIconicState(Widget shell, Boolean state) {
  RequireLive(shell);
  QOB_REQUIRE(XtIsTopLevelShell(shell));
  XtVaSetValues(shell, XmNiconic, state, XmNinitialState, state ? IconicState : NormalState,
                nullptr);
}

Boolean QobShellGetIconicState(Widget shell) {
  RequireLive(shell);
  QOB_REQUIRE(XtIsTopLevelShell(shell));
  Boolean iconic = False;
  XtVaGetValues(shell, XmNiconic, &iconic, nullptr);
  return iconic;
}

// ---- Menus ----

Widget QobCascadeGetSubMenu(Widget w) {
  RequireLive(w);
  QOB_REQUIRE(XmIsCascadeButton(w) || XmIsCascadeButtonGadget(w));
  Widget menu = nullptr;
  XtVaGetValues(w, XmNsubMenuId, &menu, nullptr);
  return menu;
}

void QobMenuPositionXY(Widget menu, int root_x, int root_y) {
  RequireLive(menu);
  XButtonPressedEvent event;
  // XmMenuPosition needs the root coordinates of a button press, so one is made up with every
  // other field zero. It only positions the menu; the caller still has to manage it.
  std::memset(&event, 0, sizeof event);
  event.type = ButtonPress;
  event.display = XtDisplay(menu);
  event.x_root = root_x;
  event.y_root = root_y;
  XmMenuPosition(menu, &event);
}

short QobMenuItemPositionIndex(Widget item) {
  RequireLive(item);
  // The variable must be a short, because Xt writes exactly the size of the resource into it.
  short index = 0;
  XtVaGetValues(item, XmNpositionIndex, &index, nullptr);
  return index;
}

Boolean QobMenuIsFull(Widget menu) {
  RequireLive(menu);
  Widget last = QobChildrenGetLast(menu);
  if (!last) return False;
  // Full means that fewer than three more items of the last one's height would fit. On a screen
  // 1080 high with 25-high items, a menu of 1000 is not full (1075) but one of 1010 is (1085).
  return menu->core.height + 3 * last->core.height > HeightOfScreen(XtScreen(menu));
}

Widget QobMenuGetMoreButton(Widget menu, const char* more_button_name) {
  QOB_REQUIRE(more_button_name != nullptr);
  Widget last = QobChildrenGetLast(menu);
  if (!QobIsAlive(last)) return nullptr;
  if (!XmIsCascadeButton(last) && !XmIsCascadeButtonGadget(last)) return nullptr;
  return std::strcmp(XtName(last), more_button_name) == 0 ? last : nullptr;
}

Widget QobMenuFindLastMoreMenu(Widget menu, const char* more_button_name) {
  Widget current = menu;
  // Goes on only while the current menu is full and its last child leads to a live sub-menu, so
  // the result can itself be full when the chain ends. The limit of 1000 steps ends the loop if
  // sub-menus refer back to each other.
  for (int guard = 0; guard < 1000 && QobMenuIsFull(current); ++guard) {
    Widget more = QobMenuGetMoreButton(current, more_button_name);
    if (!more) break;
    Widget next = QobCascadeGetSubMenu(more);
    if (!QobIsAlive(next)) break;
    current = next;
  }
  return current;
}

// ---- Sensitivity and redraw ----

void QobSetPretendSensitive(Widget w, Boolean state) {
  RequireLive(w);
  QOB_REQUIRE(QobIsPrimitive(w));
  // Set through the resource and not by writing the record, so that the class's own set-values
  // code sees the change.
  XtVaSetValues(w, QobNpretendSensitive, state, nullptr);
}

Boolean QobIsPretendSensitive(Widget w) {
  RequireLive(w);
  QOB_REQUIRE(QobIsPrimitive(w));
  return QobPrim(w).pretendSensitive;
}

// Runs the class procedure at once, without waiting for an event and without Xt's exposure
// compression.
void QobExpose(Widget w, XEvent* event, Region region) {
  RequireLive(w);
  QOB_REQUIRE(XtClass(w)->core_class.expose != nullptr);
  XtClass(w)->core_class.expose(w, event, region);
}

// Leaves the widget's size as it is; it only makes the class lay itself out again for the current
// one.
void QobResize(Widget w) {
  RequireLive(w);
  QOB_REQUIRE(XtClass(w)->core_class.resize != nullptr);
  XtClass(w)->core_class.resize(w);
}

// ---- Display grab flag ----

Boolean QobDisplayIsUserGrabbed(Widget w) {
  RequireLive(w);
  // Motif has one display object for each X display, so this flag is shared by all widgets on that
  // display.
  XmDisplay display = reinterpret_cast<XmDisplay>(XmGetXmDisplay(XtDisplay(w)));
  QOB_REQUIRE(display != nullptr);
  return display->display.userGrabbed;
}

void QobDisplaySetUserGrabbed(Widget w, Boolean state) {
  RequireLive(w);
  XmDisplay display = reinterpret_cast<XmDisplay>(XmGetXmDisplay(XtDisplay(w)));
  QOB_REQUIRE(display != nullptr);
  // Only records the state; no pointer or keyboard grab is made or released here.
  display->display.userGrabbed = state;
}

// ---- Waiting ----

namespace {

void SleepDone(XtPointer client_data, XtIntervalId*) { *static_cast<bool*>(client_data) = true; }

}  // namespace

void QobSleep(Widget w, QobSleepProc proc, unsigned long milliseconds) {
  RequireLive(w);
  QOB_REQUIRE(proc != nullptr);
  bool done = false;
  // The timer writes to a local variable, which stays valid because the function does not return
  // before it has fired. proc must dispatch timer events of this application context, or the loop
  // never ends, and w must outlive the wait because it is checked only once.
  XtAppAddTimeOut(XtWidgetToApplicationContext(w), milliseconds, SleepDone, &done);
  while (!done) proc(w);
}

// ---- Translations ----

void QobOverrideTranslations(Widget w, const char* table) {
  RequireLive(w);
  QOB_REQUIRE(table != nullptr);
  // Overriding replaces the bindings for events named in the table and keeps the widget's other
  // bindings.
  XtOverrideTranslations(w, XtParseTranslationTable(table));
}

void QobAddActions(Widget w, XtActionList actions, Cardinal count) {
  RequireLive(w);
  QOB_REQUIRE(actions != nullptr && count > 0);
  // Actions are registered for the whole application context, not for w alone; w only serves to
  // find that context.
  XtAppAddActions(XtWidgetToApplicationContext(w), actions, count);
}
