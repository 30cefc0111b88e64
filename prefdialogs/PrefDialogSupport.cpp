// Helpers shared by the preference dialogs.
#include "data/KDR_ErrorCodes.h"
#include "prefdialogs/PrefDialogSupport.h"

#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include "foundation/KDR_Except.h"
#include "foundation/KDR_String.h"
#include "ui/KDR_ExceptMotif.h"

namespace prefdlg {

// Wraps Motif calls for the dialogs: some helpers create managed widgets, the others read or
// change one and accept a null widget. BottomButton sets its sides by position, so the row keeps
// its proportions when the form is resized, and it discards multiple clicks so that a double click
// activates it once. ReportFailure stands apart and handles failures that callbacks have caught.
Widget BottomButton(Widget form, const char* name, int left, int right) {
  return XtVaCreateManagedWidget(
      name, xmPushButtonWidgetClass, form, XmNheight, 30, XmNmultiClick, XmMULTICLICK_DISCARD,
      XmNnavigationType, XmTAB_GROUP, XmNrecomputeSize, False, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 8, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
      left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right, nullptr);
}

Widget Toggle(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, parent, nullptr);
}

bool IsSet(Widget toggle) { return toggle != nullptr && XmToggleButtonGetState(toggle); }

// With notify on, a change calls the value-changed callbacks and a radio box clears its other
// buttons; with it off, neither happens.
void SetToggle(Widget toggle, bool on, bool notify) {
  if (toggle != nullptr) XmToggleButtonSetState(toggle, on ? True : False, notify ? True : False);
}

void SetSensitive(Widget w, bool on) {
  if (w != nullptr) XtSetSensitive(w, on ? True : False);
}

Widget Label(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNalignment,
                                 XmALIGNMENT_BEGINNING, nullptr);
}

// The label is marked as the title child, which leaves the frame's work area open for one more
// child. Pass null for title when the label isn't needed.
Widget Frame(const char* name, Widget parent, const char* titleName, Widget* title) {
  Widget frame = XtVaCreateManagedWidget(name, xmFrameWidgetClass, parent, nullptr);
  Widget label = XtVaCreateManagedWidget(titleName, xmLabelWidgetClass, frame,
                                         XmNchildType, XmFRAME_TITLE_CHILD, nullptr);
  if (title != nullptr) *title = label;
  return frame;
}

// Motif asks for a non-const string but copies it, so value is not changed. Setting text from code
// works on a read-only widget too.
void SetReadOnlyText(Widget text, const KDR_String& value) {
  if (text == nullptr) return;
  if (XmIsTextField(text))
    XmTextFieldSetString(text, const_cast<char*>(value.GetBuffer()));
  else
    XmTextSetString(text, const_cast<char*>(value.GetBuffer()));
}

// The kind is tested along with the code, because s_code is shared state: a cancelled code left
// from earlier must not hide a failure of another kind.
void ReportFailure(int kind) {
  if (kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == KDR_CODE_CANCELLED) return;
  ReportException(0, 0, kind);
}

}  // namespace prefdlg
