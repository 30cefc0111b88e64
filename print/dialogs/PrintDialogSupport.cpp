#include "print/dialogs/PrintDialogSupport.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

namespace printdlg {

Widget DialogForm(const char* name, Widget shell) {
  return XtVaCreateWidget(name, xmFormWidgetClass, shell, XmNautoUnmanage, False, XmNnoResize,
                          True, XmNresizePolicy, XmRESIZE_GROW, XmNdialogStyle,
                          XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
}

void OkCancelRow(Widget form, Widget above, Widget* ok, Widget* cancel) {
  *ok = XtVaCreateManagedWidget(
      "btn_ok", xmPushButtonWidgetClass, form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
      above, XmNtopOffset, 15, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10,
      XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 20, XmNrightAttachment,
      XmATTACH_POSITION, XmNrightPosition, 45, XmNheight, 30, nullptr);
  *cancel = XtVaCreateManagedWidget(
      "btn_cancel", xmPushButtonWidgetClass, form, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
      XmNtopWidget, *ok, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 55,
      XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 80, XmNheight, 30, nullptr);
}

}  // namespace printdlg
