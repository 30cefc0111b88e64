// Layout helpers of the preference pages: button boxes and row-columns.
#ifndef QV_PREFDIALOGS_PREFLAYOUT_H
#define QV_PREFDIALOGS_PREFLAYOUT_H

#include <X11/Intrinsic.h>

namespace prefdlg {

// A managed box of children side by side or one below the other.
Widget Box(const char* name, Widget parent, bool vertical);
// A managed vertical row-column (a radio box when `radio`).
Widget Column(const char* name, Widget parent, bool radio = false);
// Attaches w to the form's edges with an offset (top to `above` when set).
void AttachFill(Widget w, Widget above, int offset);

}  // namespace prefdlg

#endif
