// XiStretch: a frame whose managed children all fill it. Its preferred size
// is that of its largest child.
#include "platform/epak/epak.h"

#include "platform/epak/class_parts.h"

#include <algorithm>

namespace {

// Stacks managed children on top of one another at the origin, each sized to cover the whole
// frame. Sizes flow upward when the managed set changes: the children's preferences are merged
// into one size, which is requested from the parent only while the frame is still at its one-pixel
// starting size. They then flow downward, as the frame's actual size is imposed on the managed
// children, whatever they preferred. Children asking for another geometry are offered that same
// size.
struct XiStretchRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
};

// Width and height are maximised separately, so they may come from different children. Borders
// count: a child preferring 100 with a border of 2 needs 104. With nothing managed the result is 1
// by 1.
void Largest(Widget w, Dimension* width, Dimension* height) {
  CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  int mw = 1, mh = 1;
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget child = c->composite.children[i];
    if (!XtIsManaged(child)) continue;
    XtWidgetGeometry pref;
    XtQueryGeometry(child, nullptr, &pref);
    int bw = 2 * child->core.border_width;
    // Only fields flagged in request_mode hold an answer; for the others the child's current size
    // stands in.
    int cw = (pref.request_mode & CWWidth) ? pref.width : child->core.width;
    int ch = (pref.request_mode & CWHeight) ? pref.height : child->core.height;
    mw = std::max(mw, cw + bw);
    mh = std::max(mh, ch + bw);
  }
  *width = static_cast<Dimension>(mw);
  *height = static_cast<Dimension>(mh);
}

// Outer 100 with border 2 gives 96; outer 3 gives 1, where a plain subtraction would wrap the
// unsigned result to 65535.
Dimension Inner(Dimension outer, Dimension border) {
  return outer > 2 * border ? static_cast<Dimension>(outer - 2 * border) : 1;
}

void Resize(Widget w) {
  CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget child = c->composite.children[i];
    if (!XtIsManaged(child)) continue;
    Dimension bw = child->core.border_width;
    XtConfigureWidget(child, 0, 0, Inner(w->core.width, bw), Inner(w->core.height, bw), bw);
  }
}

void ChangeManaged(Widget w) {
  Dimension width, height;
  Largest(w, &width, &height);
  // Once both dimensions exceed 1, managing further children no longer resizes the frame.
  if (w->core.width <= 1 || w->core.height <= 1) {
    Dimension got_w, got_h;
    // On XtGeometryAlmost nothing has changed yet; the parent's compromise must be requested in
    // turn to take effect.
    if (XtMakeResizeRequest(w, width, height, &got_w, &got_h) == XtGeometryAlmost)
      XtMakeResizeRequest(w, got_w, got_h, nullptr, nullptr);
  }
  // Needed even when the size stayed the same, since a newly managed child has not been fitted
  // yet, and Xt does not call the resize method after a granted request.
  Resize(w);
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry*, XtWidgetGeometry* reply) {
  Largest(w, &reply->width, &reply->height);
  reply->request_mode = CWWidth | CWHeight;
  return XtGeometryAlmost;
}

// A child's size is the frame's; it may only ask for that.
XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request,
                                            XtWidgetGeometry* reply) {
  Widget w = XtParent(child);
  Dimension bw = (request->request_mode & CWBorderWidth) ? request->border_width
                                                          : child->core.border_width;
  reply->request_mode = CWX | CWY | CWWidth | CWHeight | CWBorderWidth;
  reply->x = 0;
  reply->y = 0;
  reply->width = Inner(w->core.width, bw);
  reply->height = Inner(w->core.height, bw);
  reply->border_width = bw;
  // Fields the child did not ask about cannot cause a refusal. In a frame 100 wide with border 2,
  // asking for width 96 is granted, while 120 gets the reply above as a counter-offer.
  bool same = (!(request->request_mode & CWX) || request->x == 0) &&
              (!(request->request_mode & CWY) || request->y == 0) &&
              (!(request->request_mode & CWWidth) || request->width == reply->width) &&
              (!(request->request_mode & CWHeight) || request->height == reply->height);
  return same ? XtGeometryYes : XtGeometryAlmost;
}

void Initialize(Widget, Widget w, ArgList, Cardinal*) {
  // X rejects zero-sized windows, and a size of 1 also lets ChangeManaged request a real one.
  if (w->core.width == 0) w->core.width = 1;
  if (w->core.height == 0) w->core.height = 1;
}

}  // namespace

extern "C" {

static struct {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  XmManagerClassPart manager_class;
} xiStretchClassRec = {
    QV_CORE_PART(&xmManagerClassRec, "XiStretch", sizeof(XiStretchRec), Initialize,
                 XtInheritRealize, nullptr, Resize, XtInheritExpose, nullptr, QueryGeometry,
                 nullptr, 0),
    {
        /* geometry_manager */ GeometryManager,
        /* change_managed */ ChangeManaged,
        /* insert_child */ XtInheritInsertChild,
        /* delete_child */ XtInheritDeleteChild,
        /* extension */ nullptr,
    },
    {
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* constraint_size */ sizeof(XmManagerConstraintRec),
        /* initialize */ nullptr,
        /* destroy */ nullptr,
        /* set_values */ nullptr,
        /* extension */ nullptr,
    },
    QV_INHERIT_MANAGER_PART,
};

WidgetClass xiStretchWidgetClass = reinterpret_cast<WidgetClass>(&xiStretchClassRec);

}  // extern "C"

Widget XiCreateStretch(Widget parent, const char* name, ArgList args, Cardinal n) {
  return XtCreateWidget(name, xiStretchWidgetClass, parent, args, n);
}
