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

// Builds the bar under `client` with its control, which reports to
// `listener`; answers the bar and the new control (the caller deletes it).
Widget BuildDateToolbar(Widget client, CListener* listener, CDateControl** control);

// The control's date changed: `goTo` takes the view there; when it answers
// false (a date outside the loaded range) the control shows `current()`
// again. `setting` guards against the window's own SetDate coming back.
void FollowDateControl(CDateControl* control, bool& setting,
                       const std::function<bool(const BK_DATE&)>& goTo,
                       const std::function<BK_DATE()>& current);

#endif
