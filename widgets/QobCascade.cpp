// QobCascade: the popup menu it owns, posting on arm (at once or after the
// mapping delay), tear-off state, and the arrow in a corner of its face.
#include "widgets/QobCascadeP.h"

#include <Xm/DrawP.h>
#include <Xm/RowColumn.h>

#include <algorithm>
#include <cstring>

#include "widgets/QobDraw.h"
#include "widgets/QobPrivate.h"
#include "widgets/QobRepType.h"
#include "widgets/QobUtils.h"

// Motif's own posting of a popup menu for a button event (positions the
// menu at the event's root point, grabs and maps it).
extern "C" void _XmPostPopupMenu(Widget menu, XEvent* event);

namespace {

// Xt resource offsets count from the start of the whole widget record, so the macro starts at
// QobCascadeRec and not at the cascade's own part.
#define OFFSET(field) XtOffsetOf(QobCascadeRec, qob_cascade.field)
// Xt and Motif declare these strings as plain char pointers; the cast lets literals stand in
// tables that are only read.
#define STR(s) const_cast<char*>(s)

// XmNmenuPost value that keeps a button 1 press from posting the menu by itself. It holds from
// creation on, except between Arm and the next map, activate or disarm.
const char kPostNever[] = "<Btn4Down>";
const char kPostNow[] = "<Btn1Down>";

// poppedUp, subMenuId and torn are listed so that XtGetValues can read them. Values given for them
// at creation are overwritten in Initialize, and later changes are undone in SetValues.
// mappingDelay is in milliseconds.
XtResource resources[] = {
    {STR(QobNcascadingCallback), STR(XmCCallback), STR(XmRCallback), sizeof(XtCallbackList),
     OFFSET(cascadingCallback), STR(XmRImmediate), nullptr},
    {STR(QobNpopdownCallback), STR(XmCCallback), STR(XmRCallback), sizeof(XtCallbackList),
     OFFSET(popdownCallback), STR(XmRImmediate), nullptr},
    {STR(QobNpopupCallback), STR(XmCCallback), STR(XmRCallback), sizeof(XtCallbackList),
     OFFSET(popupCallback), STR(XmRImmediate), nullptr},
    {STR(QobNdropping), STR(QobCDropping), STR(XmRBoolean), sizeof(Boolean), OFFSET(dropping),
     STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNmappingDelay), STR(QobCMappingDelay), STR(XmRInt), sizeof(int), OFFSET(mappingDelay),
     STR(XmRImmediate), reinterpret_cast<XtPointer>(250)},
    {STR(QobNpoppedUp), STR(QobCReadOnly), STR(XmRBoolean), sizeof(Boolean), OFFSET(poppedUp),
     STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNsubMenuId), STR(QobCReadOnly), STR(XmRWidget), sizeof(Widget), OFFSET(subMenuId),
     STR(XmRImmediate), nullptr},
    {STR(QobNtearOffEnabled), STR(QobCTearOffEnabled), STR(XmRBoolean), sizeof(Boolean),
     OFFSET(tearOffEnabled), STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNtorn), STR(QobCReadOnly), STR(XmRBoolean), sizeof(Boolean), OFFSET(torn),
     STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNtornShellTitle), STR(QobCTornShellTitle), STR(XmRString), sizeof(String),
     OFFSET(tornShellTitle), STR(XmRImmediate), nullptr},
    {STR(QobNcascadeArrowDirection), STR(QobCCascadeArrowDirection), STR(XmRArrowDirection),
     sizeof(unsigned char), OFFSET(cascadeArrowDirection), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(XmARROW_DOWN)},
    {STR(QobNcascadeArrowLocation), STR(QobCCascadeArrowLocation), STR(QobRLocationType),
     sizeof(unsigned char), OFFSET(cascadeArrowLocation), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(QobLOCATION_SOUTH_WEST)},
    {STR(QobNcascadeArrowHeight), STR(QobCCascadeArrowHeight), STR(XmRVerticalDimension),
     sizeof(Dimension), OFFSET(cascadeArrowHeight), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(3)},
    {STR(QobNcascadeArrowWidth), STR(QobCCascadeArrowWidth), STR(XmRHorizontalDimension),
     sizeof(Dimension), OFFSET(cascadeArrowWidth), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(5)},
    {STR(QobNdrawCascadeArrow), STR(QobCDrawCascadeArrow), STR(XmRBoolean), sizeof(Boolean),
     OFFSET(drawCascadeArrow), STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
};

// Lets Motif convert the arrow size between the widget's unit type and pixels, so the fields
// themselves hold pixels, which the layout and drawing code counts on.
XmSyntheticResource syn_resources[] = {
    {STR(QobNcascadeArrowHeight), sizeof(Dimension), OFFSET(cascadeArrowHeight),
     XmeFromVerticalPixels, XmeToVerticalPixels},
    {STR(QobNcascadeArrowWidth), sizeof(Dimension), OFFSET(cascadeArrowWidth),
     XmeFromHorizontalPixels, XmeToHorizontalPixels},
};

// Guards the uses of subMenuId, since the menu can be destroyed before the cascade; MenuDestroyed
// then sets the field to null.
bool MenuAlive(Widget w) { return QobIsAlive(QobCasOf(w).subMenuId); }

bool MenuHasChildren(Widget w) {
  if (!MenuAlive(w)) return false;
  // The cast holds because a popup menu is an XmRowColumn, which is a Composite. Unmanaged
  // children count too.
  return reinterpret_cast<CompositeWidget>(QobCasOf(w).subMenuId)->composite.num_children > 0;
}

// Does nothing once the menu is gone, so the actions can call it without a check of their own.
void SetMenuPost(Widget w, const char* post) {
  if (MenuAlive(w)) XtVaSetValues(QobCasOf(w).subMenuId, XmNmenuPost, post, nullptr);
}

void CallCallbacks(Widget w, XtCallbackList list, int reason, XEvent* event, bool flush) {
  if (list == nullptr) return;
  // Sends buffered drawing, such as the armed look, to the server before application code runs,
  // which may take long. An empty list returns earlier and costs no flush.
  if (flush) XFlush(XtDisplay(w));
  XmAnyCallbackStruct cb;
  cb.reason = reason;
  cb.event = event;
  XtCallCallbackList(w, list, &cb);
}

// The title of the shell that a torn-off copy of the menu gets.
void SetShellTitle(Widget w) {
  QobCascadePart* c = &QobCasOf(w);
  if (!MenuAlive(w)) return;
  XmString title = XmStringCreateLocalized(c->tornShellTitle);
  XtVaSetValues(c->subMenuId, XmNtearOffTitle, title, nullptr);
  // Freed straight after the set, which relies on the menu holding its own copy of the title.
  XmStringFree(title);
}

// Zero means that no timer is pending. Resetting the id makes a second call harmless and keeps a
// stale id from being removed later.
void CancelTimer(Widget w) {
  QobCascadePart* c = &QobCasOf(w);
  if (c->delay_timer != 0) {
    XtRemoveTimeOut(c->delay_timer);
    c->delay_timer = 0;
  }
}

// Distance from the widget's edge to the inside of its shadow and raise border. With a shadow of 2
// and a raise border of 1 the result is 3; a button type without a raise border gives 2.
Dimension PostOffset(Widget w) {
  return static_cast<Dimension>(reinterpret_cast<XmPrimitiveWidget>(w)->primitive.shadow_thickness +
                                _QobButtonRaiseOffset(w));
}

// Posts the menu below the cascade with `event`, or with a button-1 press
// on the cascade made up here.
void Post(Widget w, XEvent* event) {
  QobCascadePart* c = &QobCasOf(w);
  if (!MenuAlive(w)) return;
  XEvent made;
  // DelayExpired has no event to hand over, since the press that started the timer is long gone.
  // The made-up press fills in the window, root and button that a real one would carry.
  if (event == nullptr) {
    std::memset(&made, 0, sizeof made);
    made.xbutton.type = ButtonPress;
    made.xbutton.display = XtDisplay(w);
    made.xbutton.window = XtWindow(w);
    made.xbutton.root = RootWindowOfScreen(XtScreen(w));
    made.xbutton.time = CurrentTime;
    made.xbutton.button = Button1;
    made.xbutton.same_screen = True;
    event = &made;
  }
  if (event->type == ButtonPress) event->xbutton.state = 0x8000;
  const Dimension offset = PostOffset(w);
  // Works on a copy, so the root position worked out below does not overwrite the one in the
  // caller's event.
  XButtonPressedEvent at = event->xbutton;
  // The menu's top left corner goes to the cascade's bottom left, moved inward by the offset. A
  // cascade at root position (100, 200) with height 30 and offset 3 puts the menu at (103, 227).
  at.x_root = QobRootX(w) + offset;
  at.y_root = QobRootY(w) + static_cast<int>(w->core.height) - offset;
  // Initialize creates the menu but does not realize it, so the first post has to.
  if (!XtIsRealized(c->subMenuId)) XtRealizeWidget(c->subMenuId);
  // The sync brings in exposures the server still has to report, and XmUpdateDisplay then handles
  // them, so the face is painted before the menu is posted.
  XSync(XtDisplay(w), False);
  XmUpdateDisplay(w);
  XmMenuPosition(c->subMenuId, &at);
  // The posting routine takes a full XEvent, so the moved press is wrapped again; it must carry
  // the same root point that XmMenuPosition was given.
  XEvent post;
  post.xbutton = at;
  _XmPostPopupMenu(c->subMenuId, &post);
}

// Runs once per timer. Conditions are tested again because much can change during the delay:
// Disarm leaves the timer running, so a button disarmed or left by the pointer within the 250 ms
// default is caught here and no menu appears.
void DelayExpired(XtPointer client, XtIntervalId*) {
  Widget w = static_cast<Widget>(client);
  QobCascadePart* c = &QobCasOf(w);
  // Xt has already dropped a timer that fires, so the id is cleared here without a call to
  // XtRemoveTimeOut.
  c->delay_timer = 0;
  if (QobBut(w).armed && QobPrim(w).pointerInside && !c->poppedUp && !c->torn) Post(w, nullptr);
}

// ---- Actions ----

void Arm(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  QobCascadePart* c = &QobCasOf(w);
  // While the menu is up a further arm is ignored, so the callbacks are not called again and no
  // second post is scheduled.
  if (!QobPrimitiveIsSensitive(w) || c->poppedUp) return;
  _QobButtonArm(w, event, params, num_params);
  // Called before the children are counted, so an application can fill an empty menu from this
  // callback and still have it posted by the same press. A torn-off menu gets the callback as
  // well, but no post.
  CallCallbacks(w, c->cascadingCallback, XmCR_CASCADING, event, true);
  if (!MenuHasChildren(w) || c->torn) return;
  // Keeps at most one timer pending, as delay_timer has room for a single id. A negative
  // mappingDelay is raised to 0 below: -5 posts at the next turn of the event loop instead of
  // becoming a huge unsigned delay.
  CancelTimer(w);
  // From here button 1 counts as the menu's own post button, until MapNotify, Activate or Disarm
  // sets it back.
  SetMenuPost(w, kPostNow);
  // Posted from the event loop: the press that armed the cascade is over by
  // then and cannot be taken by the menu as its own.
  c->delay_timer =
      XtAppAddTimeOut(XtWidgetToApplicationContext(w),
                      static_cast<unsigned long>(std::max(c->mappingDelay, 0)), DelayExpired, w);
}

// Leaves a pending timer alone; DelayExpired looks at the armed state when it fires. The menu's
// post button is reset first, before the button's activation can call application code.
void Activate(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  SetMenuPost(w, kPostNever);
  _QobButtonActivate(w, event, params, num_params);
}

void Disarm(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  // An insensitive cascade returns before its post button is reset, which is why
  // MenuShellStructure resets it again after calling this.
  if (!QobPrimitiveIsSensitive(w)) return;
  _QobButtonDisarm(w, event, params, num_params);
  SetMenuPost(w, kPostNever);
}

// Xt looks up action names in the widget's own class before its superclasses, so inherited
// translations that name these actions reach the versions here, which then call the button's.
XtActionsRec actions[] = {
    {STR("Arm"), Arm},
    {STR("Activate"), Activate},
    {STR("Disarm"), Disarm},
};

// ---- The menu's events ----

// Buttons 2 and up must not leave the pointer grabbed by the menu's post
// grab on the cascade.
void UngrabOtherButtons(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (event->type == ButtonPress && event->xbutton.button >= Button2)
    XUngrabPointer(XtDisplay(w), event->xbutton.time);
}

// Keeps poppedUp in step with what the server reports for the menu's shell, whoever mapped or
// unmapped it. The first argument is the shell; the cascade arrives as client data.
void MenuShellStructure(Widget, XtPointer client, XEvent* event, Boolean*) {
  Widget w = static_cast<Widget>(client);
  if (!QobIsAlive(w)) return;
  QobCascadePart* c = &QobCasOf(w);
  if (event->type == MapNotify) {
    SetMenuPost(w, kPostNever);
    // Set before the callbacks, so they already see the new state; the same holds for the unmap
    // below.
    c->poppedUp = True;
    CallCallbacks(w, c->popupCallback, QobCR_POPUP, event, false);
  } else if (event->type == UnmapNotify) {
    Cardinal none = 0;
    // Disarms however the menu came down. poppedUp is still True at this point, so an Arm made
    // from a disarm callback is refused.
    Disarm(w, event, nullptr, &none);
    SetMenuPost(w, kPostNever);
    c->poppedUp = False;
    CallCallbacks(w, c->popdownCallback, QobCR_POPDOWN, event, false);
  }
}

void MenuDestroyed(Widget menu, XtPointer client, XtPointer) {
  QobCasOf(static_cast<Widget>(client)).subMenuId = nullptr;
  // The menu does not free its tear-off title when it goes; handing it
  // none first frees the one it holds.
  XtVaSetValues(menu, XmNtearOffTitle, nullptr, nullptr);
}

// Writes the record directly, because SetValues would turn the change down as read-only. While
// torn is set, Arm schedules no post and QobCascadeArmAndPost returns False.
void TearOffActivate(Widget, XtPointer client, XtPointer) {
  QobCasOf(static_cast<Widget>(client)).torn = True;
}

void TearOffDeactivate(Widget, XtPointer client, XtPointer) {
  QobCasOf(static_cast<Widget>(client)).torn = False;
}

// ---- Class methods ----

void LayoutComponents(Widget w) {
  // The button's layout must run first, since it sets the pixmap_rect read below. It is taken from
  // qobButtonClassRec by name; going through the widget's class would find this method again and
  // recurse without end.
  QobWidgetProc button_layout = qobButtonClassRec.qob_primitive_class.layout_components;
  if (button_layout != nullptr) button_layout(w);
  QobCascadePart* c = &QobCasOf(w);
  QobButtonPart* b = &QobBut(w);
  // The arrow is placed against the pixmap when one is laid out and shown, otherwise against the
  // whole widget rectangle. An empty pixmap rectangle counts as no pixmap.
  XRectangle ref = QobPrim(w).widget_rect;
  if (b->buttonLayout != QobBUTTON_LABEL_ONLY && b->pixmap_rect.width > 0 &&
      b->pixmap_rect.height > 0)
    ref = b->pixmap_rect;
  const int aw = c->cascadeArrowWidth, ah = c->cascadeArrowHeight;
  int x = ref.x, y = ref.y;
  switch (c->cascadeArrowLocation) {
    case QobLOCATION_EAST:
    case QobLOCATION_NORTH_EAST:
    case QobLOCATION_SOUTH_EAST:
      x = ref.x - aw;
      break;
    case QobLOCATION_NORTH:
    case QobLOCATION_SOUTH:
      // Centred on the reference rectangle: with x 4, width 16 and an arrow 5 wide, x becomes 4 +
      // 11 / 2 = 9.
      x = ref.x + (ref.width - aw) / 2;
      break;
    default:
      x = ref.x + ref.width - aw;
      break;
  }
  // The vertical place is chosen apart from the horizontal one. With y 4, height 16 and an arrow 3
  // high, the middle gives 4 + 13 / 2 = 10, the top 4 and the bottom 17, so the last arrow row is
  // the rectangle's last row.
  switch (c->cascadeArrowLocation) {
    case QobLOCATION_EAST:
    case QobLOCATION_WEST:
      y = ref.y + (ref.height - ah) / 2;
      break;
    case QobLOCATION_NORTH:
    case QobLOCATION_NORTH_EAST:
    case QobLOCATION_NORTH_WEST:
      y = ref.y;
      break;
    default:
      y = ref.y + ref.height - ah;
      break;
  }
  // Only the position is kept; DrawComponents takes the size from the width and height resources.
  c->arrow_rect.x = static_cast<short>(x);
  c->arrow_rect.y = static_cast<short>(y);
}

// The button's face is drawn first so that the arrow lies on top of it. As in the layout, the
// button's method is named directly to avoid recursion.
void DrawComponents(Widget w, XEvent* event, Region region, XRectangle* rect) {
  QobDrawProc button_draw = qobButtonClassRec.qob_primitive_class.draw_components;
  if (button_draw != nullptr) button_draw(w, event, region, rect);
  QobCascadePart* c = &QobCasOf(w);
  if (!c->drawCascadeArrow || c->cascadeArrowWidth == 0 || c->cascadeArrowHeight == 0) return;
  Drawable d = _QobPrimitiveDrawable(w);
  if (d == 0) return;
  // The Motif look uses the top and bottom shadow colours with a shadow 1 pixel thick; the other
  // look is a flat arrow in the label's GC alone.
  if (QobBut(w).emulateMotif) {
    XmPrimitivePart* prim = &reinterpret_cast<XmPrimitiveWidget>(w)->primitive;
    XmeDrawArrow(XtDisplay(w), d, prim->top_shadow_GC, prim->bottom_shadow_GC,
                 _QobLabelGetLabelGC(w), c->arrow_rect.x, c->arrow_rect.y, c->cascadeArrowWidth,
                 c->cascadeArrowHeight, 1, c->cascadeArrowDirection);
  } else {
    QobDrawArrow(XtDisplay(w), d, _QobLabelGetLabelGC(w), c->arrow_rect.x, c->arrow_rect.y,
                 c->cascadeArrowWidth, c->cascadeArrowHeight, c->cascadeArrowDirection);
  }
}

void Initialize(Widget request, Widget new_w, ArgList, Cardinal*) {
  QobCascadePart* c = &QobCasOf(new_w);
  QobRepTypeCheck(new_w, QobRLocationType, &c->cascadeArrowLocation, QobLOCATION_SOUTH_WEST);
  QobRepTypeCheck(new_w, XmRArrowDirection, &c->cascadeArrowDirection, XmARROW_DOWN);
  // Fields without a resource are not filled in by Xt, so the timer id has to be zeroed before
  // CancelTimer can ever read it.
  c->delay_timer = 0;
  c->display = XtDisplay(new_w);
  c->arrow_rect.x = c->arrow_rect.y = 0;
  // Drops whatever the creation arguments gave for the read-only resources.
  c->poppedUp = c->torn = False;
  c->subMenuId = nullptr;
  // The resource value belongs to the caller or the resource database, so the widget keeps its own
  // copy, which SetValues replaces and Destroy frees. Without a title the widget's name is used.
  c->tornShellTitle = XtNewString(c->tornShellTitle != nullptr ? c->tornShellTitle : XtName(new_w));

  Arg args[3];
  // Colormap, depth and visual go to the menu as a set: X refuses to create a window whose depth
  // or colormap does not fit its visual.
  XtSetArg(args[0], XmNcolormap, new_w->core.colormap);
  XtSetArg(args[1], XmNdepth, new_w->core.depth);
  Widget shell = new_w;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  Visual* visual = nullptr;
  if (shell != nullptr) XtVaGetValues(shell, XmNvisual, &visual, nullptr);
  // A shell may hold a null visual, meaning that it takes its parent's; the screen's default
  // stands in.
  if (visual == nullptr) visual = DefaultVisualOfScreen(XtScreen(new_w));
  XtSetArg(args[2], XmNvisual, visual);
  Widget menu = XmCreatePopupMenu(new_w, STR("PopupMenu"), args, 3);
  c->subMenuId = menu;
  XtVaSetValues(menu, XmNmenuPost, kPostNever, XmNtearOffModel,
                c->tearOffEnabled ? XmTEAR_OFF_ENABLED : XmTEAR_OFF_DISABLED, nullptr);
  // Placed at the head of the handler list so that the pointer is released before other handlers
  // see the press.
  XtInsertEventHandler(new_w, ButtonPressMask, False, UngrabOtherButtons, nullptr, XtListHead);
  // XmCreatePopupMenu returns the row column, not the shell around it. The shell is its parent,
  // and its mapping is what shows the menu on screen.
  XtAddEventHandler(XtParent(menu), StructureNotifyMask, False, MenuShellStructure, new_w);
  XtAddCallback(menu, XmNtearOffMenuActivateCallback, TearOffActivate, new_w);
  // The menu goes first when the cascade is destroyed.
  XtAddCallback(menu, XmNdestroyCallback, MenuDestroyed, new_w);
  XtAddCallback(menu, XmNtearOffMenuDeactivateCallback, TearOffDeactivate, new_w);
  SetShellTitle(new_w);
  // Comes after the fields above are set, so whatever it runs finds the arrow settings and the
  // menu in place.
  _QobPrimitiveChainInitialize(request, new_w, qobCascadeWidgetClass);
}

void Destroy(Widget w) {
  // A pending timer holds this widget as its client data and would fire on freed memory.
  CancelTimer(w);
  QobCascadePart* c = &QobCasOf(w);
  // Needed only if the menu is still there at this point. The handler and the callback both carry
  // the cascade as client data, so they are taken off before its record goes.
  if (MenuAlive(w)) {
    XtRemoveEventHandler(XtParent(c->subMenuId), StructureNotifyMask, False, MenuShellStructure, w);
    XtRemoveCallback(c->subMenuId, XmNdestroyCallback, MenuDestroyed, w);
  }
  XtFree(c->tornShellTitle);
  c->tornShellTitle = nullptr;
}

// Puts the old value back with a warning, so one read-only resource in a call does not stop the
// others from being applied.
template <typename T>
void KeepReadOnly(Widget w, const T& current, T* value, const char* message) {
  if (*value == current) return;
  *value = current;
  QobWarning(w, message);
}

Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList, Cardinal*) {
  QobCascadePart* cur = &QobCasOf(current);
  QobCascadePart* c = &QobCasOf(new_w);
  QobPrimitivePart* p = &QobPrim(new_w);
  KeepReadOnly(new_w, cur->subMenuId, &c->subMenuId, "XmNsubMenuId is a read-only resource.");
  KeepReadOnly(new_w, cur->poppedUp, &c->poppedUp, "XmNpoppedUp is a read-only resource.");
  KeepReadOnly(new_w, cur->torn, &c->torn, "XmNtorn is a read-only resource.");
  if (c->tearOffEnabled != cur->tearOffEnabled && MenuAlive(new_w))
    XtVaSetValues(c->subMenuId, XmNtearOffModel,
                  c->tearOffEnabled ? XmTEAR_OFF_ENABLED : XmTEAR_OFF_DISABLED, nullptr);
  // Compares pointers, not text. When they differ, the new record points at the caller's string
  // and the old record at the widget's own copy, so the old one is freed and the new one copied.
  if (c->tornShellTitle != cur->tornShellTitle) {
    XtFree(cur->tornShellTitle);
    // A null title becomes a single blank here, unlike in Initialize, where it becomes the
    // widget's name.
    c->tornShellTitle = XtNewString(c->tornShellTitle != nullptr ? c->tornShellTitle : " ");
    cur->tornShellTitle = nullptr;  // freed above; the current copy is thrown away
    SetShellTitle(new_w);
  }
  if (c->cascadeArrowLocation != cur->cascadeArrowLocation)
    QobRepTypeCheck(new_w, QobRLocationType, &c->cascadeArrowLocation, QobLOCATION_SOUTH_WEST);
  if (c->cascadeArrowDirection != cur->cascadeArrowDirection)
    QobRepTypeCheck(new_w, XmRArrowDirection, &c->cascadeArrowDirection, XmARROW_DOWN);
  // Compared after the checks above, so the values tested are those that will be used. The flags
  // are only added to, leaving any already set, and must be in place before the chained call
  // below.
  if (c->cascadeArrowLocation != cur->cascadeArrowLocation ||
      c->cascadeArrowDirection != cur->cascadeArrowDirection ||
      c->cascadeArrowWidth != cur->cascadeArrowWidth ||
      c->cascadeArrowHeight != cur->cascadeArrowHeight ||
      c->drawCascadeArrow != cur->drawCascadeArrow)
    p->config_flags |= QobCONFIG_LAYOUT | QobCONFIG_REDRAW;
  return _QobPrimitiveChainSetValues(current, request, new_w, qobCascadeWidgetClass);
}

// Common entry check of the public functions that work on an existing cascade. The null and
// destruction tests come first, as the class test needs a valid widget.
QobCascadePart* Cascade(Widget w) {
  QOB_REQUIRE(w != nullptr && !w->core.being_destroyed);
  QOB_REQUIRE(QobIsCascade(w));
  return &QobCasOf(w);
}

}  // namespace

// The initializers are positional: the parts follow the superclass chain from Core down to the
// cascade, and the fields follow each part's declaration. Inherit markers are replaced by the
// superclass's methods when the class is initialized. Layout and drawing are overridden, so those
// two call the button's versions themselves.
QobCascadeClassRec qobCascadeClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&qobButtonClassRec),
        /* class_name */ STR("QobCascade"),
        /* widget_size */ sizeof(QobCascadeRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ actions,
        /* num_actions */ XtNumber(actions),
        /* resources */ resources,
        /* num_resources */ XtNumber(resources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMaximal,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ Destroy,
        /* resize */ XtInheritResize,
        /* expose */ XtInheritExpose,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ XtInheritQueryGeometry,
        /* display_accelerator */ XtInheritDisplayAccelerator,
        /* extension */ nullptr,
    },
    {
        /* border_highlight */ XmInheritBorderHighlight,
        /* border_unhighlight */ XmInheritBorderUnhighlight,
        /* translations */ XtInheritTranslations,
        /* arm_and_activate */ XmInheritArmAndActivate,
        /* syn_resources */ syn_resources,
        /* num_syn_resources */ XtNumber(syn_resources),
        /* extension */ nullptr,
    },
    {
        /* bit_gravity */ QobInheritBitGravity,
        /* preferred_geometry */ QobInheritPrimitivePreferredGeometry,
        /* update_rect */ QobInheritPrimitiveUpdateRect,
        /* prepare_components */ nullptr,
        /* layout_components */ LayoutComponents,
        /* draw_background */ QobInheritPrimitiveDrawBackground,
        /* draw_shadow */ QobInheritPrimitiveDrawShadow,
        /* draw_components */ DrawComponents,
        /* extension */ nullptr,
    },
    {
        /* layout_string */ QobInheritLayoutString,
        /* draw_string */ QobInheritDrawString,
        /* get_label_gc */ QobInheritGetLabelGC,
        /* extension */ nullptr,
    },
    {
        /* layout_pixmap */ QobInheritLayoutPixmap,
        /* draw_pixmap */ QobInheritDrawPixmap,
        /* draw_raise_border */ QobInheritDrawRaiseBorder,
        /* arm_timeout */ QobInheritArmTimeout,
        /* extension */ nullptr,
    },
    {
        /* extension */ nullptr,
    },
};

WidgetClass qobCascadeWidgetClass = reinterpret_cast<WidgetClass>(&qobCascadeClassRec);

// The widget comes back unmanaged; the caller has to manage it before it shows.
Widget QobCreateCascade(Widget parent, const char* name, ArgList args, Cardinal count) {
  QOB_REQUIRE(parent != nullptr && name != nullptr);
  return XtCreateWidget(name, qobCascadeWidgetClass, parent, args, count);
}

Boolean QobIsCascade(Widget w) { return w != nullptr && XtIsSubclass(w, qobCascadeWidgetClass); }

Boolean QobCascadeArmAndPost(Widget w, XEvent* event) {
  QobCascadePart* c = Cascade(w);
  // Nothing is armed when there is no menu to post or it is already up or torn off.
  if (c->poppedUp || c->torn || !MenuAlive(w)) return False;
  Cardinal none = 0;
  Arm(w, event, nullptr, &none);
  // Arm may have started the mapping delay; it is cancelled because the menu is posted at once
  // below, and a later expiry should not post it again.
  CancelTimer(w);
  // The cascading callback run by Arm may already have put the menu up, in which case it is
  // managed and is not posted twice.
  if (!XtIsManaged(c->subMenuId)) Post(w, event);
  return True;
}

Boolean QobCascadeDisarmAndUnpost(Widget w, XEvent* event) {
  QobCascadePart* c = Cascade(w);
  if (!c->poppedUp) return False;
  Cardinal none = 0;
  Disarm(w, event, nullptr, &none);
  // Unmanaging a popup menu takes its shell down. poppedUp stays True until the shell's
  // UnmapNotify is dispatched, and only then is the popdown callback called.
  if (MenuAlive(w)) XtUnmanageChild(c->subMenuId);
  return True;
}

void QobCascadeGetChildren(Widget w, WidgetList* children, Cardinal* count) {
  QobCascadePart* c = Cascade(w);
  WidgetList list = nullptr;
  Cardinal n = 0;
  if (MenuAlive(w)) {
    CompositeWidget menu = reinterpret_cast<CompositeWidget>(c->subMenuId);
    // Hands out the menu's own array, not a copy: the caller must not free it, and it holds only
    // until children are added or removed. Without a menu the result is null and 0.
    list = menu->composite.children;
    n = menu->composite.num_children;
  }
  if (children) *children = list;
  if (count) *count = n;
}

void QobCascadeDestroyChildren(Widget w) {
  QobCascadePart* c = Cascade(w);
  // Works on the menu's children, not the cascade's, and does nothing once the menu is gone.
  if (MenuAlive(w)) QobChildrenDestroy(c->subMenuId);
}
