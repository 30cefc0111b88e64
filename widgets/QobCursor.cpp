// Cursor functions and the built-in drag hand.
#include "widgets/QobCursor.h"

#include <X11/IntrinsicP.h>

#include "widgets/QobAssert.h"

// Sets and clears cursors on widget windows and builds the drag-hand cursor from two bitmaps on
// demand. Defining and undefining both resolve a windowless object to its parent first. The drag
// hand is kept with the display it was made on and handed out again while that display asks.
const unsigned char qobDragHandBits[32] = {
    0x80, 0x01, 0x58, 0x0e, 0x64, 0x12, 0x64, 0x52, 0x48, 0xb2, 0x48,
    0x92, 0x16, 0x90, 0x19, 0x80, 0x11, 0x40, 0x02, 0x40, 0x04, 0x40,
    0x04, 0x20, 0x08, 0x20, 0x10, 0x10, 0x20, 0x10, 0x20, 0x10};

const unsigned char qobDragHandMaskBits[32] = {
    0xff, 0xff, 0x7f, 0xfe, 0x67, 0xf2, 0x67, 0xf2, 0x4f, 0xb2, 0x4f,
    0x92, 0x17, 0x90, 0x19, 0x80, 0x11, 0xc0, 0x03, 0xc0, 0x07, 0xc0,
    0x07, 0xe0, 0x0f, 0xe0, 0x1f, 0xf0, 0x3f, 0xf0, 0x3f, 0xf0};

namespace {

// A cursor ID means something only on its own display, so the two are stored and compared
// together.
Cursor drag_hand = 0;
Display* drag_hand_display = nullptr;

Widget WindowedWidget(Widget w) { return XtIsWidget(w) ? w : XtParent(w); }

}  // namespace

void QobCursorDefine(Widget w, Cursor cursor) {
  QOB_REQUIRE(w != nullptr && !w->core.being_destroyed);
  Widget windowed = WindowedWidget(w);
  // Without a window the request is dropped, not remembered; a caller must repeat it after
  // realization.
  if (!XtIsRealized(windowed)) return;
  XDefineCursor(XtDisplay(windowed), XtWindow(windowed), cursor);
}

void QobCursorUndefine(Widget w) {
  QOB_REQUIRE(w != nullptr && !w->core.being_destroyed);
  Widget windowed = WindowedWidget(w);
  if (!XtIsRealized(windowed)) return;
  XUndefineCursor(XtDisplay(windowed), XtWindow(windowed));
}

Cursor QobCursorGetDragHand(Widget w) {
  QOB_REQUIRE(w != nullptr && !w->core.being_destroyed);
  Display* dpy = XtDisplay(w);
  if (drag_hand != 0 && drag_hand_display == dpy) return drag_hand;
  Window root = RootWindowOfScreen(XtScreen(w));
  Pixmap source = XCreateBitmapFromData(dpy, root, reinterpret_cast<const char*>(qobDragHandBits),
                                        QobDRAG_HAND_SIZE, QobDRAG_HAND_SIZE);
  Pixmap mask = XCreateBitmapFromData(dpy, root, reinterpret_cast<const char*>(qobDragHandMaskBits),
                                      QobDRAG_HAND_SIZE, QobDRAG_HAND_SIZE);
  XColor white, black;
  white.red = white.green = white.blue = 0xffff;
  black.red = black.green = black.blue = 0;
  white.flags = black.flags = DoRed | DoGreen | DoBlue;
  drag_hand = XCreatePixmapCursor(dpy, source, mask, &white, &black, QobDRAG_HAND_HOT_X,
                                  QobDRAG_HAND_HOT_Y);
  drag_hand_display = dpy;
  // The server keeps what the cursor needs, so both pixmaps can go as soon as it exists.
  XFreePixmap(dpy, source);
  XFreePixmap(dpy, mask);
  return drag_hand;
}
