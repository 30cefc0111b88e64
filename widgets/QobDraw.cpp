// Thick rectangles and lines as segment lists, arrows and crosses as
// filled polygons, and dotted greying. The buffers only grow.
#include "widgets/QobDraw.h"

#include <cmath>
#include <cstdlib>

#include "widgets/QobAssert.h"

namespace {

// Turns frames, lines, arrows, crosses and checkerboards into arrays of segments, points or
// squares and sends each shape with one Xlib call. Segment and square arrays live in shared
// buffers, so each function fills its array and sends it before another call can reuse the memory.
// The drawing functions record how many elements they sent; clearing a frame uses area clears
// instead and leaves that count alone.
XSegment* segments = nullptr;
size_t segments_size = 0;
XRectangle* squares = nullptr;
size_t squares_size = 0;
unsigned last_request_size = 0;

XSegment* Segments(size_t count) {
  // Capacity counts elements, not bytes, and rises to exactly the largest request so far. Growing
  // may move the array, which makes pointers from earlier calls stale.
  if (count > segments_size) {
    void* grown = std::realloc(segments, count * sizeof(XSegment));
    QOB_REQUIRE(grown != nullptr);
    segments = static_cast<XSegment*>(grown);
    segments_size = count;
  }
  return segments;
}

XRectangle* Squares(size_t count) {
  if (count > squares_size) {
    void* grown = std::realloc(squares, count * sizeof(XRectangle));
    QOB_REQUIRE(grown != nullptr);
    squares = static_cast<XRectangle*>(grown);
    squares_size = count;
  }
  return squares;
}

// X carries coordinates as 16-bit values, so results must stay within -32768 to 32767 to survive
// the narrowing.
void Segment(XSegment* s, int x1, int y1, int x2, int y2) {
  s->x1 = static_cast<short>(x1);
  s->y1 = static_cast<short>(y1);
  s->x2 = static_cast<short>(x2);
  s->y2 = static_cast<short>(y2);
}

XPoint Point(int x, int y) {
  XPoint p;
  p.x = static_cast<short>(x);
  p.y = static_cast<short>(y);
  return p;
}

void RequireTarget(Display* dpy, Drawable d, GC gc) {
  QOB_REQUIRE(dpy != nullptr);
  QOB_REQUIRE(d != 0);
  QOB_REQUIRE(gc != nullptr);
}

}  // namespace

unsigned QobDrawLastRequestSize() { return last_request_size; }

void QobDrawRectangle(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                      unsigned height, unsigned thickness) {
  RequireTarget(dpy, d, gc);
  // Reset before the early return, so an empty shape reports 0 and not the count of the previous
  // one.
  last_request_size = 0;
  if (width == 0 || height == 0 || thickness == 0) return;
  XSegment* s = Segments(4 * static_cast<size_t>(thickness));
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const int t = static_cast<int>(thickness);
  size_t n = 0;
  // Each pass adds one line to each of the four bands, working inwards. The horizontal bands take
  // the corners and the sides fit between them: at 0, 0 with width 10, height 8 and thickness 2,
  // rows 0, 1, 7 and 6 run from 0 to 9, while columns 0, 1, 9 and 8 run from 2 to 5.
  for (int i = 0; i < t; ++i) {
    Segment(&s[n++], x, y + i, x + w - 1, y + i);
    Segment(&s[n++], x, y + h - i - 1, x + w - 1, y + h - i - 1);
    Segment(&s[n++], x + i, y + t, x + i, y + h - t - 1);
    Segment(&s[n++], x + w - i - 1, y + t, x + w - i - 1, y + h - t - 1);
  }
  XDrawSegments(dpy, d, gc, s, static_cast<int>(n));
  last_request_size = static_cast<unsigned>(n);
}

void QobClearRectangle(Display* dpy, Window d, int x, int y, unsigned width, unsigned height,
                       unsigned thickness, Bool exposures) {
  QOB_REQUIRE(dpy != nullptr);
  QOB_REQUIRE(d != 0);
  if (width == 0 || height == 0 || thickness == 0) return;
  const unsigned t = thickness;
  // Here the side bands take the corners, the reverse of QobDrawRectangle. With width 10 and
  // thickness 2 they start at x and x + 8, leaving an inner width of 6 for the other two bands.
  XClearArea(dpy, d, x, y, t, height, exposures);
  XClearArea(dpy, d, x + static_cast<int>(width) - static_cast<int>(t), y, t, height,
             exposures);
  // The top and bottom bands lie between the side bands; an area clear of
  // width 0 would clear to the window's edge, so a frame whose sides meet
  // needs no more.
  if (width <= 2 * t) return;
  const unsigned inner = width - 2 * t;
  XClearArea(dpy, d, x + static_cast<int>(t), y, inner, t, exposures);
  XClearArea(dpy, d, x + static_cast<int>(t), y + static_cast<int>(height) - static_cast<int>(t),
             inner, t, exposures);
}

void QobDrawVerticalLine(Display* dpy, Drawable d, GC gc, int x, int y, unsigned height,
                         unsigned thickness) {
  RequireTarget(dpy, d, gc);
  last_request_size = 0;
  if (height == 0 || thickness == 0) return;
  XSegment* s = Segments(thickness);
  const int t = static_cast<int>(thickness), h = static_cast<int>(height);
  // Both ends are inset by the thickness, so the line fits between horizontal bands equally thick:
  // height 10 and thickness 2 give y + 2 to y + 7. QobDrawHorizontalLine has no such inset.
  for (int i = 0; i < t; ++i) Segment(&s[i], x + i, y + t, x + i, y + h - t - 1);
  XDrawSegments(dpy, d, gc, s, t);
  last_request_size = thickness;
}

void QobDrawHorizontalLine(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                           unsigned thickness) {
  RequireTarget(dpy, d, gc);
  last_request_size = 0;
  if (width == 0 || thickness == 0) return;
  XSegment* s = Segments(thickness);
  const int t = static_cast<int>(thickness), w = static_cast<int>(width);
  for (int i = 0; i < t; ++i) Segment(&s[i], x, y + i, x + w - 1, y + i);
  XDrawSegments(dpy, d, gc, s, t);
  last_request_size = thickness;
}

void QobDrawArrow(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                  unsigned height, unsigned char direction) {
  RequireTarget(dpy, d, gc);
  last_request_size = 0;
  if (width == 0 || height == 0) return;
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  XPoint p[3];
  // The tip sits at half the side, rounded down. A down arrow of width 5 and height 3 has corners
  // (x, y), (x + 2, y + 3) and (x + 5, y).
  switch (direction) {
    case 0:  // up
      p[0] = Point(x, y + h); p[1] = Point(x + w, y + h); p[2] = Point(x + w / 2, y);
      break;
    case 1:  // down
      p[0] = Point(x, y); p[1] = Point(x + w / 2, y + h); p[2] = Point(x + w, y);
      break;
    case 2:  // left
      p[0] = Point(x + w, y); p[1] = Point(x + w, y + h); p[2] = Point(x, y + h / 2);
      break;
    default:  // right
      // Stops on a value above 3 instead of drawing it as a right arrow. An empty box returns
      // earlier, so its direction goes unchecked.
      QOB_REQUIRE(direction == 3);
      p[0] = Point(x, y); p[1] = Point(x, y + h); p[2] = Point(x + w, y + h / 2);
      break;
  }
  XFillPolygon(dpy, d, gc, p, 3, Convex, CoordModeOrigin);
  last_request_size = 3;
}

void QobDrawCross(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                  unsigned height, unsigned thickness) {
  RequireTarget(dpy, d, gc);
  last_request_size = 0;
  if (width == 0 || height == 0 || thickness == 0) return;
  // `a` is the distance from a corner along each side to the arm's edges. In a square box the arm
  // is then a * sqrt(2) across, close to the thickness: thickness 3 gives a = 2 and an arm about
  // 2.8 wide.
  int a = static_cast<int>(std::lround(thickness / std::sqrt(2.0)));
  if (a < 1) a = 1;
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const int cx = x + w / 2, cy = y + h / 2;
  // Clockwise round the X from its top-left corner, closed on the start.
  XPoint p[17] = {
      Point(x, y),             Point(x + a, y),         Point(cx, cy - a),
      Point(x + w - a, y),     Point(x + w, y),         Point(x + w, y + a),
      Point(cx + a, cy),       Point(x + w, y + h - a), Point(x + w, y + h),
      Point(x + w - a, y + h), Point(cx, cy + a),       Point(x + a, y + h),
      Point(x, y + h),         Point(x, y + h - a),     Point(cx - a, cy),
      Point(x, y + a),         Point(x, y)};
  // The outline has notches, so the Convex hint used for arrows would be wrong here.
  XFillPolygon(dpy, d, gc, p, 17, Complex, CoordModeOrigin);
  last_request_size = 17;
}

void QobStippleRectangle(Display* dpy, Drawable d, GC gc, int x, int y, unsigned width,
                         unsigned height, unsigned step) {
  RequireTarget(dpy, d, gc);
  QOB_REQUIRE(width > 0 && height > 0);
  // An even step splits into two equal halves, so the squares of the two grids meet at their
  // corners. The lower bound keeps the squares at least one pixel wide and the loops advancing.
  QOB_REQUIRE(step >= 2 && step % 2 == 0);
  const int half = static_cast<int>(step / 2), st = static_cast<int>(step);
  const int right = x + static_cast<int>(width), bottom = y + static_cast<int>(height);
  // Room for both grids, counting the inclusive loop ends. Width 8 and step 4 give 4 places
  // across, enough for the first grid's starts at 0, 4 and 8 and the second's at 2 and 6.
  const size_t across = width / step + 2, down = height / step + 2;
  XRectangle* r = Squares(2 * across * down);
  size_t n = 0;
  for (int yy = y; yy <= bottom; yy += st)
    for (int xx = x; xx <= right; xx += st)
      r[n++] = XRectangle{static_cast<short>(xx), static_cast<short>(yy),
                          static_cast<unsigned short>(half), static_cast<unsigned short>(half)};
  // The second grid is shifted by half a step both ways and fills the diagonal gaps of the first.
  // It is empty when either side is shorter than the step.
  for (int yy = y + half; yy <= bottom - half; yy += st)
    for (int xx = x + half; xx <= right - half; xx += st)
      r[n++] = XRectangle{static_cast<short>(xx), static_cast<short>(yy),
                          static_cast<unsigned short>(half), static_cast<unsigned short>(half)};
  XFillRectangles(dpy, d, gc, r, static_cast<int>(n));
  last_request_size = static_cast<unsigned>(n);
}
