// Layout helpers of the preference pages.
#include "prefdialogs/PrefLayout.h"

#include <Xm/RowColumn.h>
#include <Xm/Xm.h>


namespace prefdlg {

// Creates managed row-column containers and attaches widgets across a form. Box packs its children
// tightly in either direction, while Column is always vertical and can act as a radio box.
Widget Box(const char* name, Widget parent, bool vertical) {
  return XtVaCreateManagedWidget(name, xmRowColumnWidgetClass, parent, XmNorientation,
                                 vertical ? XmVERTICAL : XmHORIZONTAL, XmNpacking, XmPACK_TIGHT,
                                 XmNisHomogeneous, False, nullptr);
}

// Homogeneity is switched off, so a radio box may also hold children that aren't toggles, such as
// a nested column.
Widget Column(const char* name, Widget parent, bool radio) {
  return XtVaCreateManagedWidget(name, xmRowColumnWidgetClass, parent, XmNorientation,
                                 XmVERTICAL, XmNradioBehavior, radio ? True : False,
                                 XmNisHomogeneous, False, nullptr);
}

// One offset serves the top, left and right sides; the bottom is left to the widget's own height.
void AttachFill(Widget w, Widget above, int offset) {
  if (above != nullptr)
    XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset,
                  offset, nullptr);
  else
    XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, offset, nullptr);
  XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, offset, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, offset, nullptr);
}

}  // namespace prefdlg
