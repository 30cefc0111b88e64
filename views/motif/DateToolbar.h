// The date tool bar of the agenda and group windows: an XmForm
// "navigationToolbar" at the top of the client area holding the date
// control "date_goto", and the step that takes the control's new date to
// the window's view.
#ifndef QV_VIEWS_MOTIF_DATETOOLBAR_H
#define QV_VIEWS_MOTIF_DATETOOLBAR_H

#include <X11/Intrinsic.h>

#include <functional>

#include "lib/base/bk_date.h"

class CDateControl;
class CListener;
class CWindow;

// Builds the bar under `client` with its control, which reports to
// `listener`; answers the bar and the new control (the caller deletes it).
Widget BuildDateToolbar(Widget client, CListener* listener, CDateControl** control);

// The control's date changed: `goTo` takes the view there; when it answers
// false (a date outside the loaded range) the control shows `current()`
// again. `setting` guards against the window's own SetDate coming back.
// Shows the bar when it is hidden and hides it when shown, with `below`
// (the caption) attached under it or to the top of the form, and labels
// the window's TOGGLENAVIGATIONTOOLBAR item for what it does next; answers
// whether the bar is now shown.
bool ToggleDateToolbar(CWindow* window, Widget bar, Widget below);
void FollowDateControl(CDateControl* control, bool& setting,
                       const std::function<bool(const BK_DATE&)>& goTo,
                       const std::function<BK_DATE()>& current);

#endif
