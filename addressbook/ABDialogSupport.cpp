/*
 * Creates widgets the address book's tab dialogs share: BottomButton returns a managed push
 * button, while TabStack returns an unmanaged stack, so the caller adds its pages first and then
 * manages it.
 */
#include "addressbook/ABDialogSupport.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include "platform/epak/epak.h"

namespace abdlg {

Widget BottomButton(Widget form, const char* name, int left, int right, int bottom) {
  // XmNrecomputeSize False keeps the button's size when its label changes later, as
  // CABInfoDialog::Init does for OK.
  return XtVaCreateManagedWidget(
      name, xmPushButtonWidgetClass, form, XmNheight, 30, XmNrecomputeSize, False,
      XmNnavigationType, XmTAB_GROUP, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, bottom,
      XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left, XmNrightAttachment,
      XmATTACH_POSITION, XmNrightPosition, right, nullptr);
}

Widget TabStack(Widget form, const char* name) {
  Arg args[2];
  Cardinal n = 0;
  XtSetArg(args[n], const_cast<char*>("tabStyle"), xi::TabsBeveled), ++n;
  XtSetArg(args[n], XmNresizePolicy, XmRESIZE_GROW), ++n;
  return XiCreateTabStack(form, name, args, n);
}

}  // namespace abdlg
