// What the three progress windows share: the bar widget with the colours
// of the progress roles, bar values from the jobs' unsigned counters, and
// the window manager's close taken off a shell.
#ifndef QV_UI_PROGRESSBARS_H
#define QV_UI_PROGRESSBARS_H

#include <X11/Intrinsic.h>

#include <cstdint>

// An XmLProgress bar named `name`, 20 high, showing its percentage, in the
// background and bar colours of colour numbers 23 and 24 (when the
// application's colour table exists). The caller's arguments come after
// these (attachments, positions).
Widget CreateProgressBar(Widget parent, const char* name, ArgList args, Cardinal count);
// A counter as a bar value: the bar holds signed ints, so larger counts
// stop at the largest one.
int ProgressBarValue(uint32_t count);
// A bar's maximum: the count, or 1 when it is 0.
int ProgressBarMaximum(uint32_t count);
// The bar's current "value".
int GetProgressBarValue(Widget bar);
// "deleteResponse" do-nothing and the close function taken off the shell's
// window-manager functions.
void RemoveWindowManagerClose(Widget shell);

#endif
