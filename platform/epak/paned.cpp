// XiPaned: Motif's paned window under the class name "XiPaned". Motif knows
// "allowResize" only as a pane constraint; here it may also be given to the
// window, which hands it to every pane that does not set its own.
#include "platform/epak/epak.h"

#include "platform/epak/class_parts.h"

// PanedP.h closes its extern "C" block under a misspelt macro.
#define _cplusplus 1
#include <Xm/PanedP.h>
#undef _cplusplus

#include <cstring>

namespace {

struct XiPanedPart {
  Boolean allow_resize;
};

struct XiPanedRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  XmPanedPart paned;
  XiPanedPart xi;
};

XiPanedRec* Rec(Widget w) { return reinterpret_cast<XiPanedRec*>(w); }

XmPanedConstraintsRec* Pane(Widget child) {
  return reinterpret_cast<XmPanedConstraintsRec*>(child->core.constraints);
}

bool NamesAllowResize(ArgList args, Cardinal n) {
  for (Cardinal i = 0; i < n; ++i)
    if (std::strcmp(args[i].name, XmNallowResize) == 0) return true;
  return false;
}

XtResource resources[] = {
    {const_cast<char*>(XmNallowResize), const_cast<char*>(XmCBoolean),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), XtOffsetOf(XiPanedRec, xi.allow_resize),
     const_cast<char*>(XmRImmediate), reinterpret_cast<XtPointer>(False)},
};

void ConstraintInitialize(Widget, Widget child, ArgList args, Cardinal* n) {
  if (Rec(XtParent(child))->xi.allow_resize && !NamesAllowResize(args, *n))
    Pane(child)->paned.allow_resize = True;
}

Boolean SetValues(Widget old_w, Widget, Widget w, ArgList, Cardinal*) {
  if (Rec(old_w)->xi.allow_resize != Rec(w)->xi.allow_resize) {
    CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < c->composite.num_children; ++i)
      Pane(c->composite.children[i])->paned.allow_resize = Rec(w)->xi.allow_resize;
  }
  return False;
}

}  // namespace

extern "C" {

static XmPanedClassRec xiPanedClassRec = {
    QV_CORE_PART(&xmPanedClassRec, "XiPaned", sizeof(XiPanedRec), nullptr, XtInheritRealize,
                 nullptr, XtInheritResize, XtInheritExpose, SetValues, XtInheritQueryGeometry,
                 resources, XtNumber(resources)),
    QV_INHERIT_COMPOSITE_PART,
    {
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* constraint_size */ sizeof(XmPanedConstraintsRec),
        /* initialize */ ConstraintInitialize,
        /* destroy */ nullptr,
        /* set_values */ nullptr,
        /* extension */ nullptr,
    },
    QV_INHERIT_MANAGER_PART,
    {/* extension */ nullptr},
};

WidgetClass xiPanedWidgetClass = reinterpret_cast<WidgetClass>(&xiPanedClassRec);

}  // extern "C"

Widget XiCreatePaned(Widget parent, const char* name, ArgList args, Cardinal n) {
  return XtCreateWidget(name, xiPanedWidgetClass, parent, args, n);
}
