// Window helpers: event flushing, the position of a window's window-manager
// frame and pixmaps from XPM data.
#ifndef QV_UI_WINDOWUTILS_H
#define QV_UI_WINDOWUTILS_H

#include <X11/Intrinsic.h>

// Synchronises with the X server, then dispatches every queued exposure,
// visibility, structure and focus event, until none is left.
void FlushWindowEvents(Widget w);

// The root position of the shell's outer corner as a window-information
// utility reports it: the frame's corner when a window manager has
// reparented the shell (for the gravities whose side it is), else the
// window's own root position (less its border). Failures write
// "Can't get window attributes." or "Can't get frame attributes." to
// standard error and leave the position at what was found so far.
void GetWindowFrameOffsets(Widget shell, int& x, int& y);

// Pixmap and mask from XPM data on the default screen's root window, with
// the root visual, colour closeness 35000. Returns the XPM status; on any
// non-zero status the toolkit warning "Could not create pixmap." is given
// and both outs are XmUNSPECIFIED_PIXMAP (2). The caller frees what it
// gets.
int CreatePixmapFromXpm(Display* display, char** xpm, Pixmap* pixmap, Pixmap* mask);

#endif
