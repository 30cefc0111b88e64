// XiButtonBox and XiIconButton: Motif's button box and icon button under the
// class names the resource files use. Their resources ("equalSize",
// "fillOption", "orientation", "iconPlacement", "pixmap", "armColor",
// "recomputeSize", "labelString") and values are Motif's own; the box lays
// out horizontally unless told otherwise.
#include "platform/epak/epak.h"

#include "platform/epak/class_parts.h"

#include <Xm/ButtonBoxP.h>
#include <Xm/IconButtonP.h>

extern "C" {

static XmButtonBoxClassRec xiButtonBoxClassRec = {
    QV_CORE_PART(&xmButtonBoxClassRec, "XiButtonBox", sizeof(XmButtonBoxRec), nullptr,
                 XtInheritRealize, nullptr, XtInheritResize, XtInheritExpose, nullptr,
                 XtInheritQueryGeometry, nullptr, 0),
    QV_INHERIT_COMPOSITE_PART,
    {
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* constraint_size */ sizeof(XmBBoxConstraintsRec),
        /* initialize */ nullptr,
        /* destroy */ nullptr,
        /* set_values */ nullptr,
        /* extension */ nullptr,
    },
    QV_INHERIT_MANAGER_PART,
    {/* extension */ nullptr},
};

WidgetClass xiButtonBoxWidgetClass = reinterpret_cast<WidgetClass>(&xiButtonBoxClassRec);

static XmIconButtonClassRec xiIconButtonClassRec = {
    QV_CORE_PART(&xmIconButtonClassRec, "XiIconButton", sizeof(XmIconButtonRec), nullptr,
                 XtInheritRealize, nullptr, XtInheritResize, XtInheritExpose, nullptr,
                 XtInheritQueryGeometry, nullptr, 0),
    {
        /* border_highlight */ XmInheritBorderHighlight,
        /* border_unhighlight */ XmInheritBorderUnhighlight,
        /* translations */ XtInheritTranslations,
        /* arm_and_activate */ XmInheritArmAndActivate,
        /* syn_resources */ nullptr,
        /* num_syn_resources */ 0,
        /* extension */ nullptr,
    },
    {/* extension */ nullptr},
};

WidgetClass xiIconButtonWidgetClass = reinterpret_cast<WidgetClass>(&xiIconButtonClassRec);

}  // extern "C"

Widget XiCreateButtonBox(Widget parent, const char* name, ArgList args, Cardinal n) {
  return XtCreateWidget(name, xiButtonBoxWidgetClass, parent, args, n);
}

Widget XiCreateIconButton(Widget parent, const char* name, ArgList args, Cardinal n) {
  return XtCreateWidget(name, xiIconButtonWidgetClass, parent, args, n);
}
