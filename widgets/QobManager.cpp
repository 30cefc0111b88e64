// QobManager: class record, resources and the preferred-size, child and
// geometry protocol of the containers. See QobManager.h.
#include "widgets/QobManagerP.h"

#include <Xm/DrawP.h>
#include <Xm/XmP.h>

#include <algorithm>
#include <vector>

#include "widgets/QobCursor.h"
#include "widgets/QobPrimitive.h"
#include "widgets/QobPrivate.h"
#include "widgets/QobRepType.h"

namespace {

#define OFFSET(field) XtOffsetOf(QobManagerRec, qob_manager.field)
#define CONSTRAINT_OFFSET(field) XtOffsetOf(QobManagerConstraintRec, qob_manager.field)
// The string fields of Xt resource tables and class records are plain char pointers, so literals
// need their const cast away.
#define STR(s) const_cast<char*>(s)

// Entries of class QobCReadOnly exist so that get-values can report them; SetValues puts back any
// change to them. The busy cursor's default is a name that Xt converts to a Cursor. Width and
// height default to 0, which _QobManagerChainInitialize takes as "not given" and fills from the
// preferred size.
XtResource resources[] = {
    {STR(QobNlayoutCallback), STR(XmCCallback), STR(XmRCallback), sizeof(XtCallbackList),
     OFFSET(layoutCallback), STR(XmRImmediate), nullptr},
    {STR(QobNresizeCallback), STR(XmCCallback), STR(XmRCallback), sizeof(XtCallbackList),
     OFFSET(resizeCallback), STR(XmRImmediate), nullptr},
    {STR(QobNchangeManagedCallback), STR(XmCCallback), STR(XmRCallback), sizeof(XtCallbackList),
     OFFSET(changeManagedCallback), STR(XmRImmediate), nullptr},
    {STR(QobNbusy), STR(QobCBusy), STR(XmRBoolean), sizeof(Boolean), OFFSET(busy),
     STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNbusyCursor), STR(QobCBusyCursor), STR(XmRCursor), sizeof(Cursor),
     OFFSET(busyCursor), STR(XmRString), reinterpret_cast<XtPointer>(const_cast<char*>("watch"))},
    {STR(QobNbusyCursorOn), STR(QobCBusyCursorOn), STR(XmRBoolean), sizeof(Boolean),
     OFFSET(busyCursorOn), STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNignoreConfigure), STR(QobCIgnoreConfigure), STR(XmRBoolean), sizeof(Boolean),
     OFFSET(ignoreConfigure), STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNshadowType), STR(XmCShadowType), STR(XmRShadowType), sizeof(unsigned char),
     OFFSET(shadowType), STR(XmRImmediate), reinterpret_cast<XtPointer>(XmSHADOW_OUT)},
    {STR(QobNusePreferredHeight), STR(QobCUsePreferredHeight), STR(XmRBoolean), sizeof(Boolean),
     OFFSET(usePreferredHeight), STR(XmRImmediate), reinterpret_cast<XtPointer>(True)},
    {STR(QobNusePreferredWidth), STR(QobCUsePreferredWidth), STR(XmRBoolean), sizeof(Boolean),
     OFFSET(usePreferredWidth), STR(XmRImmediate), reinterpret_cast<XtPointer>(True)},
    {STR(QobNforceHeight), STR(QobCForceHeight), STR(XmRBoolean), sizeof(Boolean),
     OFFSET(forceHeight), STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNforceWidth), STR(QobCForceWidth), STR(XmRBoolean), sizeof(Boolean),
     OFFSET(forceWidth), STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNmarginBottom), STR(XmCMarginBottom), STR(XmRVerticalDimension), sizeof(Dimension),
     OFFSET(marginBottom), STR(XmRImmediate), reinterpret_cast<XtPointer>(2)},
    {STR(QobNmarginTop), STR(XmCMarginTop), STR(XmRVerticalDimension), sizeof(Dimension),
     OFFSET(marginTop), STR(XmRImmediate), reinterpret_cast<XtPointer>(2)},
    {STR(QobNmarginLeft), STR(XmCMarginLeft), STR(XmRHorizontalDimension), sizeof(Dimension),
     OFFSET(marginLeft), STR(XmRImmediate), reinterpret_cast<XtPointer>(2)},
    {STR(QobNmarginRight), STR(XmCMarginRight), STR(XmRHorizontalDimension), sizeof(Dimension),
     OFFSET(marginRight), STR(XmRImmediate), reinterpret_cast<XtPointer>(2)},
    {STR(QobNminWidth), STR(QobCMinWidth), STR(XmRHorizontalDimension), sizeof(Dimension),
     OFFSET(minWidth), STR(XmRImmediate), reinterpret_cast<XtPointer>(2)},
    {STR(QobNminHeight), STR(QobCMinHeight), STR(XmRVerticalDimension), sizeof(Dimension),
     OFFSET(minHeight), STR(XmRImmediate), reinterpret_cast<XtPointer>(2)},
    {STR(QobNinstancePointer), STR(QobCInstancePointer), STR(XmRPointer), sizeof(XtPointer),
     OFFSET(instancePointer), STR(XmRImmediate), nullptr},
    {STR(QobNpreferredHeight), STR(QobCReadOnly), STR(XmRVerticalDimension), sizeof(Dimension),
     OFFSET(preferredHeight), STR(XmRImmediate), reinterpret_cast<XtPointer>(1)},
    {STR(QobNpreferredWidth), STR(QobCReadOnly), STR(XmRHorizontalDimension), sizeof(Dimension),
     OFFSET(preferredWidth), STR(XmRImmediate), reinterpret_cast<XtPointer>(1)},
    {STR(QobNmaxChildHeight), STR(QobCReadOnly), STR(XmRVerticalDimension), sizeof(Dimension),
     OFFSET(maxChildHeight), STR(XmRImmediate), reinterpret_cast<XtPointer>(0)},
    {STR(QobNmaxChildWidth), STR(QobCReadOnly), STR(XmRHorizontalDimension), sizeof(Dimension),
     OFFSET(maxChildWidth), STR(XmRImmediate), reinterpret_cast<XtPointer>(0)},
    {STR(QobNnumPopupChildren), STR(QobCReadOnly), STR(XmRCardinal), sizeof(Cardinal),
     XtOffsetOf(QobManagerRec, core.num_popups), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(0)},
    {STR(QobNpopupChildren), STR(QobCReadOnly), STR(XmRWidgetList), sizeof(WidgetList),
     XtOffsetOf(QobManagerRec, core.popup_list), STR(XmRImmediate), nullptr},
    {STR(XmNshadowThickness), STR(XmCShadowThickness), STR(XmRHorizontalDimension),
     sizeof(Dimension), XtOffsetOf(QobManagerRec, manager.shadow_thickness), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(0)},
    {STR(XmNwidth), STR(XmCWidth), STR(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(QobManagerRec, core.width), STR(XmRImmediate), reinterpret_cast<XtPointer>(0)},
    {STR(XmNheight), STR(XmCHeight), STR(XmRVerticalDimension), sizeof(Dimension),
     XtOffsetOf(QobManagerRec, core.height), STR(XmRImmediate), reinterpret_cast<XtPointer>(0)},
};

// Unit conversion of the margins and minimum sizes for get- and set-values.
XmSyntheticResource syn_resources[] = {
    {STR(QobNmarginBottom), sizeof(Dimension), OFFSET(marginBottom), XmeFromVerticalPixels,
     XmeToVerticalPixels},
    {STR(QobNmarginTop), sizeof(Dimension), OFFSET(marginTop), XmeFromVerticalPixels,
     XmeToVerticalPixels},
    {STR(QobNmarginLeft), sizeof(Dimension), OFFSET(marginLeft), XmeFromHorizontalPixels,
     XmeToHorizontalPixels},
    {STR(QobNmarginRight), sizeof(Dimension), OFFSET(marginRight), XmeFromHorizontalPixels,
     XmeToHorizontalPixels},
    {STR(QobNminWidth), sizeof(Dimension), OFFSET(minWidth), XmeFromHorizontalPixels,
     XmeToHorizontalPixels},
    {STR(QobNminHeight), sizeof(Dimension), OFFSET(minHeight), XmeFromVerticalPixels,
     XmeToVerticalPixels},
};

// Xt keeps these values in a record per child. InsertChild sets privateComponent itself for
// children made while the manager is being initialized, whatever value the resource had.
XtResource constraint_resources[] = {
    {STR(QobNpositionIndex), STR(QobCPositionIndex), STR(XmRInt), sizeof(int),
     CONSTRAINT_OFFSET(positionIndex), STR(XmRImmediate), reinterpret_cast<XtPointer>(-1)},
    {STR(QobNprivateComponent), STR(QobCPrivateComponent), STR(XmRBoolean), sizeof(Boolean),
     CONSTRAINT_OFFSET(privateComponent), STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
};

// Tells a usable widget from one already marked for destruction. Xt can leave a destroyed widget
// in its parent's children list for a while, so loops over children test this.
bool Alive(Widget w) { return w != nullptr && !w->core.being_destroyed; }

// Valid only for proper subclasses of QobManager. The superclass of QobManager itself is
// XmManager, whose record has no such part, so callers must rule that case out first.
QobManagerClassPart* SuperPart(WidgetClass wc) {
  return &reinterpret_cast<QobManagerWidgetClass>(wc->core_class.superclass)->qob_manager_class;
}

// Climbs the superclass chain until the manager class is met; the null superclass of the root
// class ends the loop with False.
Boolean IsManagerClass(WidgetClass wc) {
  for (WidgetClass c = wc; c != nullptr; c = c->core_class.superclass)
    if (c == qobManagerWidgetClass) return True;
  return False;
}

// The structure lives on this stack frame, so a callback must not keep its address. `event` is
// null where no X event caused the call, as with resizing.
void CallCallbacks(Widget w, XtCallbackList list, int reason, XEvent* event) {
  if (list == nullptr) return;
  XmAnyCallbackStruct cb;
  cb.reason = reason;
  cb.event = event;
  XtCallCallbackList(w, list, &cb);
}

// The children whose size counts: managed, live and not private.
bool Counts(Widget child) {
  return XtIsManaged(child) && Alive(child) && !QobManagerConstraintOf(child)->privateComponent;
}

// The size a child contributes to the statistics.
void ChildSize(Widget child, Dimension* width, Dimension* height) {
  // A primitive counts with the size it would like, so one that a layout has squeezed does not
  // drag the statistics down. Other children, nested managers included, count with the size they
  // have now.
  if (QobIsPrimitive(child)) {
    _QobPreferredGeometry(child, width, height);
  } else {
    *width = child->core.width;
    *height = child->core.height;
  }
}

// ---- Class methods ----

void ClassInitialize() { QobRepTypeRegisterAll(); }

// Replaces each inherit marker with the superclass's entry, which Xt has already resolved because
// it initializes superclasses first. A slot left null stays null and means "no such step". The
// slot prepare_components is left out on purpose: _QobManagerPrepare calls the one of every class
// in the chain, so an inherited copy would run twice.
void ClassPartInitialize(WidgetClass wc) {
  if (wc == qobManagerWidgetClass) return;
  QobManagerClassPart* own = &reinterpret_cast<QobManagerWidgetClass>(wc)->qob_manager_class;
  QobManagerClassPart* super = SuperPart(wc);
  if (own->bit_gravity == QobManagerInheritBitGravity) own->bit_gravity = super->bit_gravity;
  if (own->preferred_geometry == QobManagerInheritPreferredGeometry)
    own->preferred_geometry = super->preferred_geometry;
  if (own->update_boundary == QobManagerInheritUpdateBoundary)
    own->update_boundary = super->update_boundary;
  if (own->accept_child == QobManagerInheritAcceptChild) own->accept_child = super->accept_child;
  if (own->insert_child == QobManagerInheritInsertChild) own->insert_child = super->insert_child;
  if (own->delete_child == QobManagerInheritDeleteChild) own->delete_child = super->delete_child;
  if (own->layout_components == QobManagerInheritLayoutComponents)
    own->layout_components = super->layout_components;
  if (own->layout_children == QobManagerInheritLayoutChildren)
    own->layout_children = super->layout_children;
  if (own->draw_background == QobManagerInheritDrawBackground)
    own->draw_background = super->draw_background;
  if (own->draw_shadow == QobManagerInheritDrawShadow) own->draw_shadow = super->draw_shadow;
  if (own->draw_components == QobManagerInheritDrawComponents)
    own->draw_components = super->draw_components;
}

// Space for the frame alone, without any children: a shadow of 0 and margins of 2 give 4 by 4. A
// container that wants room for its children has to supply its own hook.
void BasePreferredGeometry(Widget w, Dimension* width, Dimension* height) {
  QobManagerPart* m = QobManagerOf(w);
  Dimension shadow = reinterpret_cast<QobManagerWidget>(w)->manager.shadow_thickness;
  *width = static_cast<Dimension>(shadow + m->marginLeft + shadow + m->marginRight);
  *height = static_cast<Dimension>(shadow + m->marginTop + shadow + m->marginBottom);
}

// Computes the area inside shadow and margins, in which layout hooks place their contents. The
// sums are done in int because the Dimension type is unsigned: with shadow 2 and margins 2, a
// width of 10 leaves 10 - 4 - 4 = 2, while a width of 6 gives -2, which is stored as 0 and not as
// a huge number.
void BaseUpdateBoundary(Widget w) {
  QobManagerPart* m = QobManagerOf(w);
  int shadow = reinterpret_cast<QobManagerWidget>(w)->manager.shadow_thickness;
  int x = shadow + m->marginLeft;
  int y = shadow + m->marginTop;
  int width = static_cast<int>(w->core.width) - x - (shadow + m->marginRight);
  int height = static_cast<int>(w->core.height) - y - (shadow + m->marginBottom);
  m->boundary.x = static_cast<short>(x);
  m->boundary.y = static_cast<short>(y);
  m->boundary.width = static_cast<unsigned short>(std::max(width, 0));
  m->boundary.height = static_cast<unsigned short>(std::max(height, 0));
}

void BaseDrawShadow(Widget w, XEvent*, Region, XRectangle*) {
  XmManagerWidget mw = reinterpret_cast<XmManagerWidget>(w);
  Dimension shadow = mw->manager.shadow_thickness;
  // Before realization there is no window to draw in, and a thickness of 0 leaves nothing to draw.
  if (shadow == 0 || !XtIsRealized(w)) return;
  XmeDrawShadows(XtDisplay(w), XtWindow(w), mw->manager.top_shadow_GC,
                 mw->manager.bottom_shadow_GC, 0, 0, w->core.width, w->core.height, shadow,
                 QobManagerOf(w)->shadowType);
}

// Runs before the initialize methods of subclasses, as Xt goes from superclass to subclass. It
// clears the counters, flags and boundary so that those methods start from known values.
void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  QobManagerPart* m = QobManagerOf(new_w);
  m->maxChildWidth = m->maxChildHeight = 0;
  m->total_children_width = m->total_children_height = 0;
  m->num_managed_components = m->num_private_components = 0;
  m->config_flags = m->prepare_flags = 0;
  m->boundary = XRectangle{0, 0, 0, 0};
  // From here until the chain call of the instance's own class, InsertChild treats each new child
  // as a private component. Subclasses can thus create their parts in their initialize method
  // without marking them.
  m->creating_components = True;
  QobRepTypeCheck(new_w, XmRShadowType, &m->shadowType, XmSHADOW_OUT);
  // Does nothing for an instance of a subclass, whose own initialize method must end with the same
  // call, naming its own class.
  _QobManagerChainInitialize(nullptr, new_w, qobManagerWidgetClass);
}

// The abstract class itself gets a warning and no window. For subclasses the class's bit gravity
// is put into the attributes before the Motif method creates the window with them.
void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attrs) {
  if (XtClass(w) == qobManagerWidgetClass) {
    QobWarning(w, "QobManager is an abstract class and cannot be instanciated.");
    return;
  }
  attrs->bit_gravity = QobManagerClassOf(w)->bit_gravity;
  *mask |= CWBitGravity;
  (*xmManagerWidgetClass->core_class.realize)(w, mask, attrs);
  QobManagerPart* m = QobManagerOf(w);
  // The cursor is set after the superclass call because it needs the window. This covers busy
  // settings made before the widget was realized.
  if ((m->busy || m->busyCursorOn) && m->busyCursor != None) QobCursorDefine(w, m->busyCursor);
}

// Computes the preferred size anew and, on an axis with usePreferred set, lets it replace the size
// that was assigned. Then the boundary and children are laid out and the resize callbacks run, so
// these see the finished layout. QobManagerLayout enters through this method as well.
void Resize(Widget w) {
  QobManagerPart* m = QobManagerOf(w);
  _QobManagerPreferredSize(w);
  if (m->usePreferredWidth) w->core.width = m->preferredWidth;
  if (m->usePreferredHeight) w->core.height = m->preferredHeight;
  _QobManagerLayoutAll(w);
  CallCallbacks(w, m->resizeCallback, XmCR_RESIZE, nullptr);
}

// A manager on its way out (a nested event loop still dispatching its
// exposures) draws nothing.
void Redisplay(Widget w, XEvent* event, Region region) {
  if (!XtIsRealized(w) || w->core.being_destroyed) return;
  QobManagerPart* m = QobManagerOf(w);
  QobManagerClassPart* cls = QobManagerClassOf(w);
  // The hooks get the address of a copy, so changing it leaves the stored boundary intact. They
  // run from back to front: background, shadow, components and finally the gadgets, which have no
  // windows and must be painted by their parent.
  XRectangle rect = m->boundary;
  if (cls->draw_background) cls->draw_background(w, event, region, &rect);
  if (cls->draw_shadow) cls->draw_shadow(w, event, region, &rect);
  if (cls->draw_components) cls->draw_components(w, event, region, &rect);
  XmeRedisplayGadgets(w, event, region);
}

void Destroy(Widget) {}

// Puts a read-only resource back, with its warning.
template <typename T>
void KeepReadOnly(Widget w, const T& current, T* value, const char* message) {
  // Leaves quietly when the value is unchanged, so only a real attempt to set the resource is
  // reported.
  if (*value == current) return;
  *value = current;
  QobWarning(w, message);
}

// Xt calls this before the set_values methods of subclasses. Each level adds its own bits to
// config_flags and prepare_flags, and the level matching the instance's class finally acts on the
// sum in PostSetValues.
Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  QobManagerPart* cur = QobManagerOf(current);
  QobManagerPart* m = QobManagerOf(new_w);
  // Cleared here and nowhere below, so that bits from an earlier pass are gone before the first
  // level adds new ones.
  m->config_flags = 0;
  m->prepare_flags = 0;
  KeepReadOnly(new_w, cur->preferredHeight, &m->preferredHeight,
               "XmNpreferredHeight is a read-only resource.");
  KeepReadOnly(new_w, cur->preferredWidth, &m->preferredWidth,
               "XmNpreferredWidth is a read-only resource.");
  KeepReadOnly(new_w, cur->maxChildWidth, &m->maxChildWidth,
               "XmNmaxChildWidth is a read-only resource.");
  KeepReadOnly(new_w, cur->maxChildHeight, &m->maxChildHeight,
               "XmNmaxChildHeight is a read-only resource.");
  KeepReadOnly(new_w, current->core.num_popups, &new_w->core.num_popups,
               "XmNnumPopupChildren is a read-only resource.");
  KeepReadOnly(new_w, current->core.popup_list, &new_w->core.popup_list,
               "XmNpopupChildren is a read-only resource.");

  // An explicit height is dropped while the preferred height rules. The new flag value is tested,
  // so a caller can switch usePreferredHeight off and set a height in the same call. Width follows
  // the same rule.
  if (new_w->core.height != current->core.height) {
    if (m->usePreferredHeight)
      new_w->core.height = current->core.height;
    else
      m->config_flags |= QobCONFIG_ALL;
  }
  if (new_w->core.width != current->core.width) {
    if (m->usePreferredWidth)
      new_w->core.width = current->core.width;
    else
      m->config_flags |= QobCONFIG_ALL;
  }
  if (m->usePreferredWidth != cur->usePreferredWidth ||
      m->usePreferredHeight != cur->usePreferredHeight)
    m->config_flags |= QobCONFIG_ALL;

  // The new state is pushed down to every live child that differs. A child that was made
  // insensitive on its own therefore becomes sensitive again when the manager does. The loop uses
  // a copy of the list, since XtSetSensitive runs the children's own code.
  if (new_w->core.sensitive != current->core.sensitive) {
    CompositeWidget cw = reinterpret_cast<CompositeWidget>(new_w);
    std::vector<Widget> children(cw->composite.children,
                                 cw->composite.children + cw->composite.num_children);
    for (Widget child : children)
      if (Alive(child) && child->core.sensitive != new_w->core.sensitive)
        XtSetSensitive(child, new_w->core.sensitive);
  }

  if (m->busy != cur->busy) {
    if (m->busy) {
      if (m->busyCursor != None) QobCursorDefine(new_w, m->busyCursor);
    } else {
      QobCursorUndefine(new_w);
    }
  }
  // Swaps the cursor shown at the moment. On an unrealized widget this is skipped, since Realize
  // defines the cursor later.
  if (m->busyCursor != cur->busyCursor && m->busyCursorOn && XtIsRealized(new_w) &&
      m->busyCursor != None)
    QobCursorDefine(new_w, m->busyCursor);
  if (m->busyCursorOn != cur->busyCursorOn) {
    if (m->busyCursorOn && m->busyCursor != None)
      QobCursorDefine(new_w, m->busyCursor);
    else if (!m->busyCursorOn)
      QobCursorUndefine(new_w);
  }

  XmManagerWidget cmw = reinterpret_cast<XmManagerWidget>(current);
  XmManagerWidget nmw = reinterpret_cast<XmManagerWidget>(new_w);
  // Each of these enters the preferred size or the boundary, so everything has to be recomputed.
  if (m->marginLeft != cur->marginLeft || m->marginRight != cur->marginRight ||
      m->marginTop != cur->marginTop || m->marginBottom != cur->marginBottom ||
      m->minWidth != cur->minWidth || m->minHeight != cur->minHeight ||
      nmw->manager.shadow_thickness != cmw->manager.shadow_thickness ||
      nmw->manager.unit_type != cmw->manager.unit_type)
    m->config_flags |= QobCONFIG_ALL;
  // The type changes only the look of the frame, not its thickness, so no layout is needed.
  if (m->shadowType != cur->shadowType) {
    QobRepTypeCheck(new_w, XmRShadowType, &m->shadowType, XmSHADOW_OUT);
    m->config_flags |= QobCONFIG_REDRAW;
  }
  return _QobManagerChainSetValues(current, nullptr, new_w, qobManagerWidgetClass);
}

// Answers Yes only if both dimensions are proposed and match the preferred size. Otherwise it
// answers Almost when the current size differs from the preferred one, and No when the widget
// already has it. With a current size of 100x50 and a preferred size of 120x50, proposing 120x50
// gives Yes, while proposing only the width 120 gives Almost.
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  QobManagerPart* m = QobManagerOf(w);
  _QobManagerPreferredSize(w);
  reply->request_mode = CWWidth | CWHeight;
  reply->width = m->preferredWidth;
  reply->height = m->preferredHeight;
  if ((request->request_mode & (CWWidth | CWHeight)) == (CWWidth | CWHeight) &&
      request->width == reply->width && request->height == reply->height)
    return XtGeometryYes;
  if (w->core.width != reply->width || w->core.height != reply->height) return XtGeometryAlmost;
  return XtGeometryNo;
}

// A child asks for another size. Position and border width are not the
// child's to choose; the manager grows or shrinks with it when its own
// preferred size changes, else the request is refused.
XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry*) {
  if (!(request->request_mode & (CWWidth | CWHeight))) return XtGeometryNo;
  Widget w = XtParent(child);
  QobManagerPart* m = QobManagerOf(w);
  // QobManagerApply and QobManagerSetChildrenValues set this flag around their loops. A query
  // alone must change nothing, so it is answered before the child's size is written.
  if (m->ignoreConfigure) {
    // The manager is reconfiguring its children itself and lays them out
    // once it is done.
    if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;
    if (request->request_mode & CWWidth) child->core.width = request->width;
    if (request->request_mode & CWHeight) child->core.height = request->height;
    return XtGeometryYes;
  }

  // Everything the trial below touches is saved first. A dimension the child did not ask for keeps
  // its present value.
  const Dimension old_width = child->core.width, old_height = child->core.height;
  const Dimension old_max_w = m->maxChildWidth, old_max_h = m->maxChildHeight;
  const Dimension old_pref_w = m->preferredWidth, old_pref_h = m->preferredHeight;
  const Dimension want_width = (request->request_mode & CWWidth) ? request->width : old_width;
  const Dimension want_height = (request->request_mode & CWHeight) ? request->height : old_height;

  // A trial run: the preferred_geometry hook reads the records, so the wanted size is written into
  // the child and the maxima before it is called. If the widest child is 80 and this one asks for
  // 100, the hook sees a maximum of 100.
  child->core.width = want_width;
  child->core.height = want_height;
  m->maxChildWidth = std::max(m->maxChildWidth, want_width);
  m->maxChildHeight = std::max(m->maxChildHeight, want_height);
  _QobManagerPreferredSize(w);
  const Dimension new_pref_w = m->preferredWidth, new_pref_h = m->preferredHeight;
  // The records go back to their old state before any answer is given, so a refusal or a query
  // leaves no trace.
  child->core.width = old_width;
  child->core.height = old_height;
  m->maxChildWidth = old_max_w;
  m->maxChildHeight = old_max_h;
  m->preferredWidth = old_pref_w;
  m->preferredHeight = old_pref_h;

  // An axis whose usePreferred flag is off does not follow the children, so a change there never
  // counts.
  const bool width_changes = m->usePreferredWidth && new_pref_w != w->core.width;
  const bool height_changes = m->usePreferredHeight && new_pref_h != w->core.height;
  if (!width_changes && !height_changes) return XtGeometryNo;
  if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;

  Dimension width = width_changes ? new_pref_w : w->core.width;
  Dimension height = height_changes ? new_pref_h : w->core.height;
  // No variables for a compromise are passed, so an Almost from the parent is treated as a refusal
  // and the child keeps its size.
  if (XtMakeResizeRequest(w, width, height, nullptr, nullptr) != XtGeometryYes)
    return XtGeometryNo;
  // Granted: the trial values are now stored for good, and must be before the layout, which reads
  // the child sizes. The layout runs the class's resize method, which computes the preferred size
  // once more from these records.
  child->core.width = want_width;
  child->core.height = want_height;
  m->maxChildWidth = std::max(m->maxChildWidth, want_width);
  m->maxChildHeight = std::max(m->maxChildHeight, want_height);
  m->preferredWidth = new_pref_w;
  m->preferredHeight = new_pref_h;
  QobManagerLayout(w);
  return XtGeometryYes;
}

// Called by Xt when the set of managed children changes. While ignoreConfigure is set the sizes
// and layout are left alone, but the callbacks and Motif's keyboard navigation are still told.
void ChangeManaged(Widget w) {
  QobManagerPart* m = QobManagerOf(w);
  if (!m->ignoreConfigure) {
    // The order matters: the hooks prepare first, the statistics then count the children, and the
    // preferred size is computed from both.
    _QobManagerPrepare(w);
    _QobManagerUpdateStatistics(w);
    _QobManagerPreferredSize(w);
    XtWidgetGeometry request;
    // Only axes that follow the preferred size and differ from it enter the request. With neither,
    // the parent is not troubled.
    request.request_mode = 0;
    if (m->usePreferredWidth && m->preferredWidth != w->core.width) {
      request.request_mode |= CWWidth;
      request.width = m->preferredWidth;
    }
    if (m->usePreferredHeight && m->preferredHeight != w->core.height) {
      request.request_mode |= CWHeight;
      request.height = m->preferredHeight;
    }
    if (request.request_mode != 0) {
      // One request; a compromise the parent offers is taken.
      XtWidgetGeometry reply;
      if (XtMakeGeometryRequest(w, &request, &reply) == XtGeometryAlmost)
        XtMakeGeometryRequest(w, &reply, nullptr);
    }
    // Done whatever the parent answered, since children must be placed in the size the manager
    // ended up with.
    _QobManagerLayoutAll(w);
  }
  CallCallbacks(w, m->changeManagedCallback, QobCR_CHANGE_MANAGED, nullptr);
  XmeNavigChangeManaged(w);
}

// Sorts a new child into one of three cases: made during initialization, declared private by its
// creator, or ordinary. Only an ordinary child passes the accept_child and insert_child hooks; all
// go through Motif's insert_child to enter the children list.
void InsertChild(Widget child) {
  Widget w = XtParent(child);
  QobManagerPart* m = QobManagerOf(w);
  QobManagerClassPart* cls = QobManagerClassOf(w);
  XtWidgetProc super_insert =
      reinterpret_cast<CompositeWidgetClass>(xmManagerWidgetClass)->composite_class.insert_child;
  QobManagerConstraintPart* c = QobManagerConstraintOf(child);
  if (m->creating_components) {
    c->privateComponent = True;
    (*super_insert)(child);
    return;
  }
  if (c->privateComponent) {
    (*super_insert)(child);
    return;
  }
  // Asked before the superclass method runs, so a refused child is not put into the children list.
  if (cls->accept_child != nullptr && !cls->accept_child(child)) {
    QobArgWarning(w, "Cannot accept new child '%s'.", XtName(child));
    return;
  }
  (*super_insert)(child);
  // The hook's result decides about a new layout. Without a hook it depends on the child being
  // managed; a child managed later is handled by ChangeManaged.
  Boolean relayout = cls->insert_child != nullptr ? cls->insert_child(child) : XtIsManaged(child);
  if (relayout) QobManagerLayout(w);
}

// The need for a layout is settled while the child is still in the list, so that the hook can look
// at its place there. Private components bypass the hook, as they did on insertion.
void DeleteChild(Widget child) {
  Widget w = XtParent(child);
  QobManagerClassPart* cls = QobManagerClassOf(w);
  Boolean relayout;
  if (QobManagerConstraintOf(child)->privateComponent || cls->delete_child == nullptr)
    relayout = XtIsManaged(child);
  else
    relayout = cls->delete_child(child);
  XtWidgetProc super_delete =
      reinterpret_cast<CompositeWidgetClass>(xmManagerWidgetClass)->composite_class.delete_child;
  (*super_delete)(child);
  // Laid out after the removal, so the child no longer counts. A manager that is being destroyed
  // itself is skipped, because QobManagerLayout requires a live one.
  if (relayout && Alive(w)) QobManagerLayout(w);
}

void ConstraintInitialize(Widget request, Widget new_w, ArgList, Cardinal*) {
  _QobConstraintChainInitialize(request, new_w, qobManagerWidgetClass);
}

// A constraint change affects the parent's layout, so the flags used are the parent's. They are
// cleared here, at the first level, for the constraint methods of subclasses to fill in.
Boolean ConstraintSetValues(Widget current, Widget request, Widget new_w, ArgList, Cardinal*) {
  Widget parent = XtParent(new_w);
  QobManagerOf(parent)->config_flags = 0;
  QobManagerOf(parent)->prepare_flags = 0;
  return _QobConstraintChainSetValues(current, request, new_w, qobManagerWidgetClass);
}

// The post-processing of a set-values pass (on the manager itself or, for
// a constraint change, on the parent).
Boolean PostSetValues(Widget w, bool statistics) {
  // Works through the flags in order of dependence: prepare, count, preferred size, boundary, then
  // layout. Each step reads what the one before stored.
  QobManagerPart* m = QobManagerOf(w);
  if (m->prepare_flags != 0) _QobManagerPrepare(w);
  if (statistics && (m->config_flags & QobCONFIG_STATISTICS)) _QobManagerUpdateStatistics(w);
  if (m->config_flags & QobCONFIG_PREFERRED) {
    _QobManagerPreferredSize(w);
    // In the manager's own set-values pass Xt compares the core size afterwards and asks the
    // parent for the difference, so no request is made here.
    if (m->usePreferredWidth) w->core.width = m->preferredWidth;
    if (m->usePreferredHeight) w->core.height = m->preferredHeight;
  }
  // Done regardless of the flags and ahead of the layout hooks, which place things inside the
  // boundary.
  QobManagerClassOf(w)->update_boundary(w);
  // A width and height of 0 mean "up to the window's edge", so the whole window is cleared. The
  // True asks for expose events, which bring the drawing back through Redisplay.
  if ((m->config_flags & QobCONFIG_CLEAR) && XtIsRealized(w))
    XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
  if (m->config_flags & QobCONFIG_LAYOUT) {
    QobManagerClassPart* cls = QobManagerClassOf(w);
    if (cls->layout_components) cls->layout_components(w);
    if (cls->layout_children) cls->layout_children(w);
  }
  return (m->config_flags & QobCONFIG_REDRAW) ? True : False;
}

}  // namespace

// ---- The class record ----

QobManagerClassRec qobManagerClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmManagerClassRec),
        /* class_name */ STR("QobManager"),
        /* widget_size */ sizeof(QobManagerRec),
        /* class_initialize */ ClassInitialize,
        /* class_part_initialize */ ClassPartInitialize,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ Realize,
        /* actions */ nullptr,
        /* num_actions */ 0,
        /* resources */ resources,
        /* num_resources */ XtNumber(resources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMaximal,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ Destroy,
        /* resize */ Resize,
        /* expose */ Redisplay,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ QueryGeometry,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* geometry_manager */ GeometryManager,
        /* change_managed */ ChangeManaged,
        /* insert_child */ InsertChild,
        /* delete_child */ DeleteChild,
        /* extension */ nullptr,
    },
    {
        /* resources */ constraint_resources,
        /* num_resources */ XtNumber(constraint_resources),
        /* constraint_size */ sizeof(QobManagerConstraintRec),
        /* initialize */ ConstraintInitialize,
        /* destroy */ nullptr,
        /* set_values */ ConstraintSetValues,
        /* extension */ nullptr,
    },
    {
        /* translations */ XtInheritTranslations,
        /* syn_resources */ syn_resources,
        /* num_syn_resources */ XtNumber(syn_resources),
        /* syn_constraint_resources */ nullptr,
        /* num_syn_constraint_resources */ 0,
        /* parent_process */ XmInheritParentProcess,
        /* extension */ nullptr,
    },
    {
        /* bit_gravity */ ForgetGravity,
        /* preferred_geometry */ BasePreferredGeometry,
        /* update_boundary */ BaseUpdateBoundary,
        /* accept_child */ nullptr,
        /* insert_child */ nullptr,
        /* delete_child */ nullptr,
        /* prepare_components */ nullptr,
        /* layout_components */ nullptr,
        /* layout_children */ nullptr,
        /* draw_background */ nullptr,
        /* draw_shadow */ BaseDrawShadow,
        /* draw_components */ nullptr,
        /* extension */ nullptr,
    },
};

// Most hooks in the record above may be null and are tested before use. The exceptions are
// preferred_geometry and update_boundary, which are called without a test, so a subclass must
// supply them or use the inherit markers.
WidgetClass qobManagerWidgetClass = reinterpret_cast<WidgetClass>(&qobManagerClassRec);

// ---- Chain calls and internal steps ----

Boolean QobIsManager(Widget w) { return w != nullptr && IsManagerClass(XtClass(w)); }

// Runs the prepare step of every class, superclass first. The walk goes from the instance's class
// upwards, so the procedures are collected and then called in reverse: for a class A derived from
// B, the list is A, B and the calls are B, A. It stops before XmManager, whose record has no such
// slot. All steps get the same flags, read once before the first call.
void _QobManagerPrepare(Widget w) {
  std::vector<QobManagerPrepareProc> procs;
  for (WidgetClass c = XtClass(w); c != nullptr && c != xmManagerWidgetClass;
       c = c->core_class.superclass) {
    QobManagerPrepareProc p =
        reinterpret_cast<QobManagerWidgetClass>(c)->qob_manager_class.prepare_components;
    if (p != nullptr) procs.push_back(p);
  }
  const unsigned int flags = QobManagerOf(w)->prepare_flags;
  for (auto it = procs.rbegin(); it != procs.rend(); ++it) (*it)(w, flags);
}

// Takes the larger of the hook's wish and the minimum size, with a floor of 2 even when the
// minimum is set lower. A wish of 4 with a minimum of 50 gives 50. The result is only stored;
// applying it to the core size is up to the caller.
void _QobManagerPreferredSize(Widget w) {
  QobManagerPart* m = QobManagerOf(w);
  Dimension width = std::max<Dimension>(m->minWidth, 2);
  Dimension height = std::max<Dimension>(m->minHeight, 2);
  Dimension want_width = 0, want_height = 0;
  QobManagerClassOf(w)->preferred_geometry(w, &want_width, &want_height);
  m->preferredWidth = std::max(width, want_width);
  m->preferredHeight = std::max(height, want_height);
}

// Refreshes the stored maxima, totals and counts in one go from the present children.
// Preferred-size hooks that read these fields depend on this having run after a change of
// children.
void _QobManagerUpdateStatistics(Widget w) {
  QobManagerPart* m = QobManagerOf(w);
  Dimension max_w = 0, max_h = 0, total_w = 0, total_h = 0;
  Cardinal managed = 0, priv = 0;
  QobManagerChildrenInfo(w, &max_w, &max_h, &total_w, &total_h, &managed, &priv);
  m->maxChildWidth = max_w;
  m->maxChildHeight = max_h;
  m->total_children_width = total_w;
  m->total_children_height = total_h;
  m->num_managed_components = managed;
  m->num_private_components = priv;
}

// The boundary comes first because it depends on the current core size and the layout hooks work
// within it. Components are placed before ordinary children.
void _QobManagerLayoutAll(Widget w) {
  QobManagerClassPart* cls = QobManagerClassOf(w);
  cls->update_boundary(w);
  if (cls->layout_components) cls->layout_components(w);
  if (cls->layout_children) cls->layout_children(w);
}

// Every class ends its initialize method with this call, passing its own class. Only the call
// whose class equals the instance's does the work, so it happens once, after all levels have set
// up their fields.
void _QobManagerChainInitialize(Widget, Widget new_w, WidgetClass widget_class) {
  if (XtClass(new_w) != widget_class) return;
  QobManagerPart* m = QobManagerOf(new_w);
  // All bits set means that each class prepares everything on this first pass; the flags are
  // cleared again at the end.
  m->prepare_flags = ~0u;
  _QobManagerPrepare(new_w);
  _QobManagerPreferredSize(new_w);
  // A size of 0 means none was given. It is filled in even when usePreferred is off, since a
  // window cannot have a zero dimension.
  if (m->usePreferredWidth || new_w->core.width == 0) new_w->core.width = m->preferredWidth;
  if (m->usePreferredHeight || new_w->core.height == 0) new_w->core.height = m->preferredHeight;
  _QobManagerLayoutAll(new_w);
  m->prepare_flags = 0;
  // Ends the time in which InsertChild marks new children as private.
  m->creating_components = False;
}

// Same scheme as for initialization: calls from the upper levels return False, and only the
// instance's own class triggers the processing, after all levels have added their flags.
Boolean _QobManagerChainSetValues(Widget, Widget, Widget new_w, WidgetClass widget_class) {
  if (XtClass(new_w) != widget_class) return False;
  return PostSetValues(new_w, true);
}

void _QobConstraintChainInitialize(Widget, Widget, WidgetClass) {
  // Nothing to finish: a new child is counted and laid out when it is
  // inserted and managed.
}

// Here the class to match is the parent's, as it is the parent that gets laid out. The child
// statistics are not recounted in this pass.
Boolean _QobConstraintChainSetValues(Widget, Widget, Widget new_w, WidgetClass widget_class) {
  Widget parent = XtParent(new_w);
  if (XtClass(parent) != widget_class) return False;
  return PostSetValues(parent, false);
}

// ---- Public operations ----

namespace {

// Checks the widget: null or dying stops the program, another class warns.
bool CheckManager(Widget w) {
  QOB_REQUIRE(w != nullptr && !w->core.being_destroyed);
  if (QobIsManager(w)) return true;
  QobWarning(w, "Widget is not an QobManager");
  return false;
}

// A copy of the children list: procedures may create or destroy children.
std::vector<Widget> Children(Widget w) {
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
  return std::vector<Widget>(cw->composite.children,
                             cw->composite.children + cw->composite.num_children);
}

}  // namespace

// Forces a layout by calling the class's resize method directly, even when the size is unchanged.
// With the manager's own Resize this also runs the resize callbacks.
void QobManagerLayout(Widget w) {
  QOB_REQUIRE(w != nullptr && !w->core.being_destroyed);
  QOB_REQUIRE(XtClass(w)->core_class.resize != nullptr);
  (*XtClass(w)->core_class.resize)(w);
}

// Calls `proc` for the children that are not private and then lays out once. With ignoreConfigure
// set, GeometryManager grants size requests and ChangeManaged skips its layout, so there is no
// relayout per child. `proc` must not destroy `w`, because the final layout requires a live
// widget.
void QobManagerApply(Widget w, QobManagerApplyProc proc, XtPointer client_data,
                     Boolean only_managed) {
  QOB_REQUIRE(proc != nullptr);
  if (!CheckManager(w)) return;
  QobManagerPart* m = QobManagerOf(w);
  m->ignoreConfigure = True;
  for (Widget child : Children(w)) {
    // Tested on every turn, as an earlier call of `proc` may have destroyed a child that is still
    // in the copied list.
    if (!Alive(child) || QobManagerConstraintOf(child)->privateComponent) continue;
    if (only_managed && !XtIsManaged(child)) continue;
    proc(w, child, client_data);
  }
  m->ignoreConfigure = False;
  QobManagerLayout(w);
}

// Differs from QobManagerApply in two ways: private components receive the values too, and no
// layout follows, so a caller that changes sizes has to call QobManagerLayout itself.
void QobManagerSetChildrenValues(Widget w, ArgList args, Cardinal count, Boolean only_managed) {
  QOB_REQUIRE(args != nullptr || count == 0);
  if (!CheckManager(w)) return;
  QobManagerPart* m = QobManagerOf(w);
  m->ignoreConfigure = True;
  for (Widget child : Children(w)) {
    if (!Alive(child)) continue;
    if (only_managed && !XtIsManaged(child)) continue;
    XtSetValues(child, args, count);
  }
  m->ignoreConfigure = False;
}

// Gathers everything in one walk over the children. Any output pointer may be null, and for a
// widget of another class the outputs are left untouched.
void QobManagerChildrenInfo(Widget w, Dimension* max_width, Dimension* max_height,
                            Dimension* total_width, Dimension* total_height,
                            Cardinal* num_managed, Cardinal* num_private) {
  if (!CheckManager(w)) return;
  Dimension max_w = 0, max_h = 0;
  unsigned total_w = 0, total_h = 0;
  Cardinal managed = 0, priv = 0;
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < cw->composite.num_children; ++i) {
    Widget child = cw->composite.children[i];
    // Private components are counted whether managed or not, and add nothing to the sizes or to
    // the managed count.
    if (QobManagerConstraintOf(child)->privateComponent) {
      ++priv;
      continue;
    }
    if (!Counts(child)) continue;
    Dimension width = 0, height = 0;
    ChildSize(child, &width, &height);
    max_w = std::max(max_w, width);
    max_h = std::max(max_h, height);
    total_w += width;
    total_h += height;
    ++managed;
  }
  if (max_width) *max_width = max_w;
  if (max_height) *max_height = max_h;
  // The sums are kept in unsigned and capped to what a Dimension can hold: three children 30000
  // wide add up to 90000 and are reported as 65535, where a plain cast would wrap to 24464.
  if (total_width) *total_width = static_cast<Dimension>(std::min(total_w, 0xFFFFu));
  if (total_height) *total_height = static_cast<Dimension>(std::min(total_h, 0xFFFFu));
  if (num_managed) *num_managed = managed;
  if (num_private) *num_private = priv;
}

// The counterpart for private components that are managed and live. It takes their current size,
// even for primitives, whereas the statistics of ordinary children use a primitive's preferred
// size.
void QobManagerPrivateComponentsMaxSize(Widget w, Dimension* max_width, Dimension* max_height) {
  if (!CheckManager(w)) return;
  Dimension max_w = 0, max_h = 0;
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < cw->composite.num_children; ++i) {
    Widget child = cw->composite.children[i];
    if (!QobManagerConstraintOf(child)->privateComponent || !XtIsManaged(child) ||
        !Alive(child))
      continue;
    max_w = std::max(max_w, child->core.width);
    max_h = std::max(max_h, child->core.height);
  }
  if (max_width) *max_width = max_w;
  if (max_height) *max_height = max_h;
}
