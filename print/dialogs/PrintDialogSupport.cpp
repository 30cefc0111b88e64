/*
 * Builds the Motif widgets that the print dialogs share, and settles the Tab order and the
 * combination box widths. The helpers keep no state: they hand back the widgets they make or
 * change those passed in.
 */
#include "print/dialogs/PrintDialogSupport.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

namespace printdlg {

// The form is created unmanaged. Managing it is what pops the dialog up, so its controls can be
// put in first.
Widget DialogForm(const char* name, Widget shell) {
  return XtVaCreateWidget(name, xmFormWidgetClass, shell, XmNautoUnmanage, False, XmNnoResize,
                          True, XmNresizePolicy, XmRESIZE_GROW, XmNdialogStyle,
                          XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
}

Widget TitledFrame(const char* frameName, const char* titleName, const char* formName,
                   Widget parent, Widget* form) {
  Widget frame = XtVaCreateManagedWidget(frameName, xmFrameWidgetClass, parent, nullptr);
  XtVaCreateManagedWidget(titleName, xmLabelWidgetClass, frame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  *form = XtVaCreateManagedWidget(formName, xmFormWidgetClass, frame, nullptr);
  return frame;
}

void OkCancelRow(Widget form, Widget above, Widget* ok, Widget* cancel) {
  // Cancel made before OK, the order Tab goes (each button a stop of its
  // own); OK stands first on the line and Cancel lines up with it.
  *cancel = XtVaCreateManagedWidget("btn_cancel", xmPushButtonWidgetClass, form, XmNnavigationType,
                                    XmTAB_GROUP, XmNleftAttachment, XmATTACH_POSITION,
                                    XmNleftPosition, 55, XmNrightAttachment, XmATTACH_POSITION,
                                    XmNrightPosition, 80, XmNheight, 30, nullptr);
  *ok = XtVaCreateManagedWidget(
      "btn_ok", xmPushButtonWidgetClass, form, XmNnavigationType, XmTAB_GROUP, XmNtopAttachment,
      XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 15, XmNbottomAttachment, XmATTACH_FORM,
      XmNbottomOffset, 10, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 20,
      XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 45, XmNheight, 30, nullptr);
  // Cancel's top can be tied to OK only now, since OK did not exist when Cancel was made.
  XtVaSetValues(*cancel, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, *ok, nullptr);
}

void TabInOrder(std::initializer_list<Widget> stops) {
  for (Widget w : stops)
    if (w != nullptr) XtVaSetValues(w, XmNnavigationType, XmEXCLUSIVE_TAB_GROUP, nullptr);
}

void ComboColumns(Widget combo, Widget text, int columns) {
  if (combo == nullptr || text == nullptr) return;
  Dimension boxWidth = 0, textWidth = 0;
  XtVaGetValues(combo, XmNwidth, &boxWidth, nullptr);
  XtVaGetValues(text, XmNwidth, &textWidth, nullptr);
  // The columns are set before the query, because the preferred width depends on them.
  XtVaSetValues(text, XmNcolumns, static_cast<short>(columns), nullptr);
  XtWidgetGeometry wanted{};
  XtQueryGeometry(text, nullptr, &wanted);
  // Without a width in the answer the box stays as it is, and so does a box narrower than its text
  // field, where the difference below would be negative.
  if ((wanted.request_mode & CWWidth) == 0 || boxWidth < textWidth) return;
  // The part of the box beside the text keeps its width: a box of 120 whose text goes from 90 to
  // 60 becomes 90.
  XtVaSetValues(combo, XmNwidth, static_cast<Dimension>(boxWidth - textWidth + wanted.width),
                nullptr);
}

}  // namespace printdlg
