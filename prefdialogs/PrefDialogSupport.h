// Helpers shared by the preference dialogs: the button row, toggles, the
// report of a failure caught in a callback, and the component pointer a
// control broadcasts with.
#ifndef QV_PREFDIALOGS_PREFDIALOGSUPPORT_H
#define QV_PREFDIALOGS_PREFDIALOGSUPPORT_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "controls/TComboBox.h"

class KDR_String;

namespace prefdlg {

// A push button of the bottom row between the two positions (percent of
// the form's width), 30 pixels high, 8 pixels above the form's bottom.
Widget BottomButton(Widget form, const char* name, int left, int right);
// A toggle button (managed).
Widget Toggle(const char* name, Widget parent);
bool IsSet(Widget toggle);
void SetToggle(Widget toggle, bool on, bool notify = false);
void SetSensitive(Widget w, bool on);
// A label (managed), left aligned.
Widget Label(const char* name, Widget parent);
// A framed group: the frame and its title label; the caller makes the
// frame's work area.
Widget Frame(const char* name, Widget parent, const char* titleName, Widget* title = nullptr);
// A read-only text showing `text`, with the background of `like`.
void SetReadOnlyText(Widget text, const KDR_String& value);
// Reports a failure kind caught in a callback (a service failure the data
// layer has already shown, code KDR_CODE_CANCELLED, is not shown again).
void ReportFailure(int kind);
// What a combo box broadcasts as its parameter.
template <class T>
uintptr_t Sender(TComboBox<T>* combo) {
  return reinterpret_cast<uintptr_t>(combo);
}

}  // namespace prefdlg

#endif
