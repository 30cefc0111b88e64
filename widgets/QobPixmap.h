// Pixmap checks and measurement, and the process-wide shared off-screen
// buffer of the widget set.
#ifndef QV_WIDGETS_QOBPIXMAP_H
#define QV_WIDGETS_QOBPIXMAP_H

#include <Xm/Xm.h>

// True when `pixmap` is neither 0 (none) nor 2 (unspecified).
Boolean QobPixmapGood(Pixmap pixmap);

// The geometry of a good pixmap. Result: true when obtained; false (outputs
// zeroed) when the pixmap is bad or the server cannot answer for it. Any
// output may be null.
Boolean QobPixmapExtent(Display* dpy, Pixmap pixmap, Dimension* width, Dimension* height,
                        unsigned* depth);

// Fills (0, 0, width, height) of `pixmap` with `gc`.
void QobPixmapClear(Display* dpy, Pixmap pixmap, GC gc, Dimension width, Dimension height);

// Measures a good *pixmap for widget `w`. A pixmap whose geometry cannot be
// obtained becomes 2 with the warning "Cannot obtain geometry for pixmap."; one
// of another depth than the widget becomes 2 with "The pixmap needs to have
// the same depth as the widget.". Outputs the size (0 x 0 for a bad
// pixmap); `name` names the resource for the caller's records. Result: true
// when the pixmap is usable.
Boolean _QobPixmapPrepare(Widget w, Pixmap* pixmap, Dimension* width, Dimension* height,
                          const char* name);

// As _QobPixmapPrepare without changing the pixmap (warnings only).
Boolean QobPixmapPrepareSize(Widget w, Pixmap pixmap, Dimension* width, Dimension* height);

// The shared buffer, made at least as large as `w` (created at the widget's
// size and depth when there is none; replaced by one of the larger of each
// dimension when too small). A widget of another depth than the buffer
// stops the program.
Pixmap _QobPixmapBufferAllocate(Widget w);

// The current shared buffer (0 when none exists yet), and its size.
Pixmap QobPixmapBuffer();
void QobPixmapBufferSize(Dimension* width, Dimension* height);

#endif
