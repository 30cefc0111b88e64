// XiToolbar: a row of tools (icon buttons, push buttons, whole controls) in
// groups. Children are ordered by their "toolbarGroup", then their
// "groupPosition", then their creation order; tools of one group touch, and
// "groupSpacing" pixels separate the groups. "verticalMargin" pixels stay
// free above and below the tallest tool; smaller tools are centred.
// With "popupLabelEnabled" every labelled tool shows its label as a Motif
// tool tip ("popupLabelDelay" ms after the pointer arrives, when non-zero).
#include "platform/epak/epak.h"

#include "platform/epak/class_parts.h"

#include <Xm/IconButtonP.h>
#include <Xm/LabelG.h>
#include <Xm/Label.h>
#include <Xm/SlideC.h>
#include <Xm/ToolTipCT.h>
#include <Xm/TraitP.h>
#include <Xm/VendorS.h>

#include <algorithm>
#include <vector>

namespace {

struct XiToolbarPart {
  Dimension group_spacing;
  Boolean popup_label_enabled;
  int popup_label_delay;
  Dimension vertical_margin;
};

struct XiToolbarRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  XiToolbarPart toolbar;
};

struct XiToolbarConstraintPart {
  int group;
  int position;
};

struct XiToolbarConstraintRec {
  XmManagerConstraintPart manager;
  XiToolbarConstraintPart toolbar;
};

XiToolbarRec* Rec(Widget w) { return reinterpret_cast<XiToolbarRec*>(w); }
XiToolbarConstraintPart* Cons(Widget child) {
  return &reinterpret_cast<XiToolbarConstraintRec*>(child->core.constraints)->toolbar;
}

XtResource resources[] = {
    {const_cast<char*>(xi::NgroupSpacing), const_cast<char*>("GroupSpacing"),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(XiToolbarRec, toolbar.group_spacing), const_cast<char*>(XmRImmediate),
     reinterpret_cast<XtPointer>(10)},
    {const_cast<char*>(xi::NpopupLabelEnabled), const_cast<char*>("PopupLabelEnabled"),
     const_cast<char*>(XmRBoolean), sizeof(Boolean),
     XtOffsetOf(XiToolbarRec, toolbar.popup_label_enabled), const_cast<char*>(XmRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<char*>(xi::NpopupLabelDelay), const_cast<char*>("PopupLabelDelay"),
     const_cast<char*>(XmRInt), sizeof(int), XtOffsetOf(XiToolbarRec, toolbar.popup_label_delay),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(0)},
    {const_cast<char*>(xi::NverticalMargin), const_cast<char*>("VerticalMargin"),
     const_cast<char*>(XmRVerticalDimension), sizeof(Dimension),
     XtOffsetOf(XiToolbarRec, toolbar.vertical_margin), const_cast<char*>(XmRImmediate),
     reinterpret_cast<XtPointer>(2)},
};

XtResource constraint_resources[] = {
    {const_cast<char*>(xi::NtoolbarGroup), const_cast<char*>("ToolbarGroup"),
     const_cast<char*>(XmRInt), sizeof(int), XtOffsetOf(XiToolbarConstraintRec, toolbar.group),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(0)},
    {const_cast<char*>(xi::NgroupPosition), const_cast<char*>("GroupPosition"),
     const_cast<char*>(XmRInt), sizeof(int),
     XtOffsetOf(XiToolbarConstraintRec, toolbar.position), const_cast<char*>(XmRImmediate),
     reinterpret_cast<XtPointer>(0)},
};

struct Slot {
  Widget w;
  Position x, y;
  Dimension width, height, border;
};

// The managed tools in display order.
std::vector<Widget> Tools(Widget w) {
  CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  std::vector<Widget> tools;
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget child = c->composite.children[i];
    if (XtIsManaged(child) && !child->core.being_destroyed) tools.push_back(child);
  }
  std::stable_sort(tools.begin(), tools.end(), [](Widget a, Widget b) {
    const XiToolbarConstraintPart* ca = Cons(a);
    const XiToolbarConstraintPart* cb = Cons(b);
    if (ca->group != cb->group) return ca->group < cb->group;
    return ca->position < cb->position;
  });
  return tools;
}

// Places the tools; `asker` (when not NULL) is measured with the size it
// asks for instead of its current one. Gives the bar's preferred size.
std::vector<Slot> Plan(Widget w, Widget asker, const XtWidgetGeometry* asked,
                       Dimension* pref_width, Dimension* pref_height) {
  XiToolbarPart* tb = &Rec(w)->toolbar;
  std::vector<Slot> slots;
  int x = 0;
  int tallest = 0;
  bool first = true;
  int group = 0;
  for (Widget child : Tools(w)) {
    Slot s{child, 0, 0, child->core.width, child->core.height, child->core.border_width};
    if (child == asker && asked != nullptr) {
      if (asked->request_mode & CWWidth) s.width = asked->width;
      if (asked->request_mode & CWHeight) s.height = asked->height;
      if (asked->request_mode & CWBorderWidth) s.border = asked->border_width;
    }
    if (!first && Cons(child)->group != group) x += tb->group_spacing;
    first = false;
    group = Cons(child)->group;
    s.x = static_cast<Position>(x);
    x += s.width + 2 * s.border;
    tallest = std::max(tallest, s.height + 2 * s.border);
    slots.push_back(s);
  }
  for (Slot& s : slots)
    s.y = static_cast<Position>(tb->vertical_margin + (tallest - (s.height + 2 * s.border)) / 2);
  *pref_width = static_cast<Dimension>(std::max(x, 1));
  *pref_height = static_cast<Dimension>(std::max(tallest + 2 * tb->vertical_margin, 1));
  return slots;
}

void Place(const std::vector<Slot>& slots) {
  for (const Slot& s : slots) XtConfigureWidget(s.w, s.x, s.y, s.width, s.height, s.border);
}

// Asks the parent for the preferred size (the bar may end up larger).
void AskForSize(Widget w, Dimension width, Dimension height) {
  if (width == w->core.width && height == w->core.height) return;
  Dimension got_w, got_h;
  if (XtMakeResizeRequest(w, width, height, &got_w, &got_h) == XtGeometryAlmost)
    XtMakeResizeRequest(w, got_w, got_h, nullptr, nullptr);
}

Widget ShellOf(Widget w) {
  while (w != nullptr && !XtIsShell(w)) w = XtParent(w);
  return w;
}

// The tool tips: each labelled tool shows its label.
void UpdateTips(Widget w) {
  XiToolbarPart* tb = &Rec(w)->toolbar;
  if (!tb->popup_label_enabled) return;
  Widget shell = ShellOf(w);
  if (shell != nullptr && XtIsVendorShell(shell)) {
    XtVaSetValues(shell, XmNtoolTipEnable, True, nullptr);
    if (tb->popup_label_delay > 0)
      XtVaSetValues(shell, XmNtoolTipPostDelay, tb->popup_label_delay, nullptr);
  }
  for (Widget child : Tools(w)) {
    XmString label = nullptr;
    if (XtIsSubclass(child, xmIconButtonWidgetClass)) {
      XmString own = reinterpret_cast<XmIconButtonWidget>(child)->icon.label_string;
      if (own != nullptr) label = XmStringCopy(own);
    } else if (XmIsLabel(child) || XmIsLabelGadget(child)) {
      XtVaGetValues(child, XmNlabelString, &label, nullptr);  // a copy
    }
    if (label == nullptr) continue;
    XtVaSetValues(child, XmNtoolTipString, label, nullptr);
    XmStringFree(label);
  }
}

// Motif slides a tip in with a slide context that hangs a destroy callback
// on the tip's shell, a popup of the top-level shell. When the top-level
// shell is destroyed while a tip is still sliding in, Xt frees the tip's
// shell first and the slide context, destroyed after it, then removes its
// callback from freed memory. So while our top-level shell is going, the
// slide still under way is ended here, in the destroy-callback pass, when
// every widget of the tree is still allocated: the slide context is pointed
// at its own parent (the display object, which outlives it), which moves
// its callback off the tip's shell, and is destroyed.
void EndTipSlide(Widget w, XtPointer, XtPointer) {
  Widget top = w;
  while (XtParent(top) != nullptr) top = XtParent(top);
  if (!top->core.being_destroyed) return;
  auto* config = static_cast<XmToolTipConfigTrait>(XmeTraitGet(top, XmQTtoolTipConfig));
  if (config == nullptr || config->slider == nullptr) return;
  Widget slider = config->slider;
  config->slider = nullptr;
  XtVaSetValues(slider, XmNslideWidget, XtParent(slider), nullptr);
  XtDestroyWidget(slider);
}

void Initialize(Widget, Widget w, ArgList, Cardinal*) {
  if (w->core.width == 0) w->core.width = 1;
  if (w->core.height == 0) w->core.height = 1;
  XtAddCallback(w, XmNdestroyCallback, EndTipSlide, nullptr);
}

void ChangeManaged(Widget w) {
  Dimension pw, ph;
  std::vector<Slot> slots = Plan(w, nullptr, nullptr, &pw, &ph);
  AskForSize(w, pw, ph);
  Place(slots);
  UpdateTips(w);
}

void Resize(Widget w) {
  Dimension pw, ph;
  Place(Plan(w, nullptr, nullptr, &pw, &ph));
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* request,
                                          XtWidgetGeometry* reply) {
  Dimension pw, ph;
  Plan(w, nullptr, nullptr, &pw, &ph);
  reply->request_mode = CWWidth | CWHeight;
  reply->width = pw;
  reply->height = ph;
  if ((request->request_mode & (CWWidth | CWHeight)) == (CWWidth | CWHeight) &&
      request->width == pw && request->height == ph)
    return XtGeometryYes;
  if (pw == w->core.width && ph == w->core.height) return XtGeometryNo;
  return XtGeometryAlmost;
}

// Tools may change their size; where they sit is the bar's business: a
// request for another place is answered with the planned one.
XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request,
                                            XtWidgetGeometry* reply) {
  Widget w = XtParent(child);
  Dimension pw, ph;
  std::vector<Slot> slots = Plan(w, child, request, &pw, &ph);
  auto it = std::find_if(slots.begin(), slots.end(), [child](const Slot& s) { return s.w == child; });
  if (it == slots.end()) return XtGeometryNo;  // not managed: nothing to lay out
  const Slot mine = *it;
  if (((request->request_mode & CWX) && request->x != mine.x) ||
      ((request->request_mode & CWY) && request->y != mine.y)) {
    reply->request_mode = CWX | CWY | CWWidth | CWHeight | CWBorderWidth;
    reply->x = mine.x;
    reply->y = mine.y;
    reply->width = mine.width;
    reply->height = mine.height;
    reply->border_width = mine.border;
    return XtGeometryAlmost;
  }
  if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;
  AskForSize(w, pw, ph);
  for (const Slot& s : slots)
    if (s.w != child) XtConfigureWidget(s.w, s.x, s.y, s.width, s.height, s.border);
  child->core.x = mine.x;
  child->core.y = mine.y;
  child->core.width = mine.width;
  child->core.height = mine.height;
  child->core.border_width = mine.border;
  return XtGeometryYes;
}

Boolean SetValues(Widget old_w, Widget, Widget w, ArgList, Cardinal*) {
  XiToolbarPart* o = &Rec(old_w)->toolbar;
  XiToolbarPart* n = &Rec(w)->toolbar;
  if (o->group_spacing != n->group_spacing || o->vertical_margin != n->vertical_margin) {
    Dimension pw, ph;
    std::vector<Slot> slots = Plan(w, nullptr, nullptr, &pw, &ph);
    w->core.width = pw;  // Xt asks the parent for the new size
    w->core.height = ph;
    Place(slots);
  }
  if (o->popup_label_enabled != n->popup_label_enabled ||
      o->popup_label_delay != n->popup_label_delay)
    UpdateTips(w);
  return False;
}

Boolean ConstraintSetValues(Widget old_c, Widget, Widget child, ArgList, Cardinal*) {
  if (Cons(old_c)->group != Cons(child)->group ||
      Cons(old_c)->position != Cons(child)->position) {
    Widget w = XtParent(child);
    Dimension pw, ph;
    std::vector<Slot> slots = Plan(w, nullptr, nullptr, &pw, &ph);
    AskForSize(w, pw, ph);
    // The child itself moves through the geometry request Xt makes for it
    // once this returns.
    for (const Slot& s : slots) {
      if (s.w != child) {
        XtConfigureWidget(s.w, s.x, s.y, s.width, s.height, s.border);
      } else {
        child->core.x = s.x;
        child->core.y = s.y;
      }
    }
  }
  return False;
}

}  // namespace

extern "C" {

static struct {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  XmManagerClassPart manager_class;
} xiToolbarClassRec = {
    QV_CORE_PART(&xmManagerClassRec, "XiToolbar", sizeof(XiToolbarRec), Initialize,
                 XtInheritRealize, nullptr, Resize, XtInheritExpose, SetValues, QueryGeometry,
                 resources, XtNumber(resources)),
    {
        /* geometry_manager */ GeometryManager,
        /* change_managed */ ChangeManaged,
        /* insert_child */ XtInheritInsertChild,
        /* delete_child */ XtInheritDeleteChild,
        /* extension */ nullptr,
    },
    {
        /* resources */ constraint_resources,
        /* num_resources */ XtNumber(constraint_resources),
        /* constraint_size */ sizeof(XiToolbarConstraintRec),
        /* initialize */ nullptr,
        /* destroy */ nullptr,
        /* set_values */ ConstraintSetValues,
        /* extension */ nullptr,
    },
    QV_INHERIT_MANAGER_PART,
};

WidgetClass xiToolbarWidgetClass = reinterpret_cast<WidgetClass>(&xiToolbarClassRec);

}  // extern "C"

Widget XiCreateToolbar(Widget parent, const char* name, ArgList args, Cardinal n) {
  return XtCreateWidget(name, xiToolbarWidgetClass, parent, args, n);
}
