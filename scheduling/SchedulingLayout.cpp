#include "scheduling/SchedulingLayout.h"

#include <Xm/Label.h>
#include <Xm/Xm.h>

#include "people/PeopleDialogSupport.h"

namespace scheddlg {

Widget LabelUnder(const char* name, Widget form, Widget above, int left, int right) {
  Widget label = peopledlg::Label(name, form);
  XtVaSetValues(label, XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                XmNtopWidget, above, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition,
                right, nullptr);
  return label;
}

void Between(Widget w, Widget above, Widget below, int left, int right) {
  XtVaSetValues(w, XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                XmNtopWidget, above, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition,
                right, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, below,
                XmNbottomOffset, 10, nullptr);
}

void Guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (int kind) {
    peopledlg::ReportFailure(kind);
  }
}

}  // namespace scheddlg
