// Low-level drawing of the widget set: thick rectangles and lines as one
// segment request each, arrows and crosses as filled polygons, and dotted
// greying. Segment and point buffers are module arrays that only grow, so
// repeated redraws allocate nothing. Null displays, drawables or GCs and
// bad steps are caller errors that stop the program; zero sizes draw
// nothing. None of these functions has a result.
#ifndef QV_WIDGETS_QOBDRAW_H
#define QV_WIDGETS_QOBDRAW_H

#include <X11/Xlib.h>

// A frame `thickness` pixels wide sent as 4 x thickness one-pixel segments.
void QobDrawRectangle(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                      unsigned height, unsigned thickness);

// Clears a frame with four area clears (left, right, top and bottom bands).
void QobClearRectangle(Display* dpy, Window d, int x, int y, unsigned width, unsigned height,
                       unsigned thickness, Bool exposures);

// `thickness` vertical segments at x, x + 1, ... from y + thickness to
// y + height - thickness - 1.
void QobDrawVerticalLine(Display* dpy, Drawable d, GC gc, int x, int y, unsigned height,
                         unsigned thickness);

// `thickness` horizontal segments at y, y + 1, ... from x to x + width - 1.
void QobDrawHorizontalLine(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                           unsigned thickness);

// A filled triangle in the box pointing in the Motif arrow direction
// (XmARROW_UP 0, DOWN 1, LEFT 2, RIGHT 3).
void QobDrawArrow(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                  unsigned height, unsigned char direction);

// A filled 17-point X-shaped cross with arms thickness / sqrt(2) wide
// (rounded, at least 1).
void QobDrawCross(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                  unsigned height, unsigned thickness);

// A checkerboard of step / 2 squares over the rectangle (width and height
// positive, `step` even and at least 2; anything else stops the program).
void QobStippleRectangle(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                         unsigned height, unsigned step);

// The number of segments (or polygon points) of the last request sent by
// the functions above; for tests and benchmarks.
unsigned QobDrawLastRequestSize();

#endif
