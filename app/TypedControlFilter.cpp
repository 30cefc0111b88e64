// Control characters typed into the text fields.
#include "app/TypedControlFilter.h"

#include <X11/Xlib.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

namespace {

bool MultiLine(Widget w) {
  if (!XmIsText(w)) return false;
  int mode = XmSINGLE_LINE_EDIT;
  XtVaGetValues(w, XmNeditMode, &mode, nullptr);
  return mode == XmMULTI_LINE_EDIT;
}

// First of the field's verifications: a key's control character becomes
// an empty change, which leaves the text and the selection as they are
// (the verifications after it see nothing inserted).
void Verify(Widget w, XtPointer, XtPointer call) {
  auto* cbs = static_cast<XmTextVerifyCallbackStruct*>(call);
  if (cbs == nullptr || cbs->event == nullptr || cbs->event->type != KeyPress) return;
  if (cbs->text == nullptr || cbs->text->ptr == nullptr) return;
  if (!RefusedTypedText(cbs->text->ptr, cbs->text->length, MultiLine(w))) return;
  cbs->text->length = 0;
  cbs->endPos = cbs->startPos;
}

void Created(Widget, XtPointer, XtPointer call) {
  auto* data = static_cast<XtCreateHookDataRec*>(call);
  if (data != nullptr && data->widget != nullptr) AddTypedControlFilter(data->widget);
}

}  // namespace

bool RefusedTypedText(const char* text, int length, bool multiLine) {
  if (text == nullptr || length != 1) return false;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  if (c >= 0x20 && c != 0x7f) return false;
  return !(multiLine && (c == '\t' || c == '\n'));
}

void AddTypedControlFilter(Widget field) {
  if (XmIsText(field) || XmIsTextField(field))
    XtAddCallback(field, XmNmodifyVerifyCallback, Verify, nullptr);
}

void InstallTypedControlFilter(Display* display) {
  XtAddCallback(XtHooksOfDisplay(display), XtNcreateHook, Created, nullptr);
}
