/*
 * Builds a bar holding a date control, shows or hides it by rewiring the form attachment of the
 * widget below it, and carries a date chosen in the control to the view through two functions the
 * caller passes in.
 */
#include "views/motif/DateToolbar.h"

#include <Xm/Form.h>

#include "controls/CDateControl.h"
#include "foundation/KDR_String.h"
#include "ui/CommandState.h"
#include "ui/Commands.h"

Widget BuildDateToolbar(Widget client, CListener* listener, CDateControl** control) {
  Widget bar = XtVaCreateManagedWidget(
      "navigationToolbar", xmFormWidgetClass, client, XmNtopAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  *control = new CDateControl("date_goto");
  (*control)->create(bar);
  XtVaSetValues((*control)->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 4, nullptr);
  (*control)->manage();
  (*control)->AddListener(listener);
  return bar;
}

void FollowDateControl(CDateControl* control, bool& setting,
                       const std::function<bool(const BK_DATE&)>& goTo,
                       const std::function<BK_DATE()>& current) {
  if (setting) return;
  BK_DATE date{};
  control->GetDate(date);
  // The flag covers both calls, so a date change reported back while goTo or SetDate runs returns
  // at the top.
  setting = true;
  if (!goTo(date)) control->SetDate(current());
  setting = false;
}

bool ToggleDateToolbar(CWindow* window, Widget bar, Widget below) {
  if (bar == nullptr) return false;
  const bool show = !XtIsManaged(bar);
  if (show) {
    XtManageChild(bar);
    XtVaSetValues(below, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, bar, nullptr);
  } else {
    // Attach below to the form before hiding the bar, so that it does not hang from an unmanaged
    // widget.
    XtVaSetValues(below, XmNtopAttachment, XmATTACH_FORM, nullptr);
    XtUnmanageChild(bar);
  }
  KDR_String label;
  label.LoadString(show ? 4753 : 4754);
  SetCommandLabelInWindow(window, CMD_TOGGLENAVIGATIONTOOLBAR, label, kTargetAll);
  return show;
}
