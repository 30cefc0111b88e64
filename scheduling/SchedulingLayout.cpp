/*
 * Shared helpers that attach widgets inside a Motif form and run callback work behind an exception
 * barrier. The layout functions set only constraint resources, so the parent must be a form and
 * the widgets named as neighbours must be its children too. A null neighbour above selects the
 * form's own edge instead.
 */
#include "scheduling/SchedulingLayout.h"

#include <Xm/Label.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include "people/PeopleDialogSupport.h"

namespace scheddlg {

Widget LabelUnder(const char* name, Widget form, Widget above, int left, int right) {
  Widget label = peopledlg::Label(name, form);
  // The positions are fractions of the form's width: with the default base of 100, left 0 and
  // right 50 fill the left half.
  XtVaSetValues(label, XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                XmNtopWidget, above, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition,
                right, nullptr);
  return label;
}

void Between(Widget w, Widget above, Widget below, int left, int right) {
  // Both top and bottom are attached, so the widget stretches with the form's height; below has no
  // null case.
  XtVaSetValues(w, XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                XmNtopWidget, above, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition,
                right, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, below,
                XmNbottomOffset, 10, nullptr);
}

void Place(Widget w, Widget above, Widget left, int leftOffset) {
  // Right and bottom are not set here, so they keep whatever attachment the widget already has.
  XtVaSetValues(w, XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                XmNtopWidget, above, XmNtopOffset, 8, XmNleftAttachment,
                left != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM, XmNleftWidget, left,
                XmNleftOffset, leftOffset, nullptr);
}

Widget RadioToggle(const char* name, Widget parent) {
  // This sets only the indicator's look; exclusive choice depends on the parent's radio behaviour.
  return XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, parent, XmNindicatorType,
                                 XmONE_OF_MANY, nullptr);
}

void Guarded(const std::function<void()>& work) {
  try {
    // Runs before Guarded returns, so callers may capture locals by reference. Exceptions of types
    // other than int pass through.
    work();
  } catch (int kind) {
    peopledlg::ReportFailure(kind);
  }
}

}  // namespace scheddlg
