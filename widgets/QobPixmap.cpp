// Pixmap checks and the process-wide shared off-screen buffer.
#include "widgets/QobPixmap.h"

#include "widgets/QobAssert.h"
#include "widgets/QobPrivate.h"

namespace {

// These values describe one buffer and change together. A shared_buffer of 0 means none exists;
// shared_display and shared_depth then carry no meaning, and the recorded size is 0 x 0.
Pixmap shared_buffer = 0;
Display* shared_display = nullptr;
unsigned shared_depth = 0;
Dimension shared_width = 0, shared_height = 0;

// An Xlib error handler can only report back through global state, so it leaves a flag. Returning
// from it lets the program go on; Xlib ignores the value returned. The flag must be cleared before
// each trapped request.
int bad_request_seen = 0;
int CatchError(Display*, XErrorEvent*) {
  bad_request_seen = 1;
  return 0;
}

}  // namespace

Boolean QobPixmapGood(Pixmap pixmap) { return pixmap != 0 && pixmap != 2; }

Boolean QobPixmapExtent(Display* dpy, Pixmap pixmap, Dimension* width, Dimension* height,
                        unsigned* depth) {
  if (width) *width = 0;
  if (height) *height = 0;
  if (depth) *depth = 0;
  if (!dpy || !QobPixmapGood(pixmap)) return False;
  // A stale pixmap id must not end the program through the default error
  // handler: trap the error of this one request.
  XSync(dpy, False);
  // Errors of earlier requests have reached the previous handler by now, so from here on the flag
  // speaks for the geometry request alone.
  bad_request_seen = 0;
  XErrorHandler previous = XSetErrorHandler(CatchError);
  Window root;
  int x, y;
  unsigned w = 0, h = 0, border, d = 0;
  Status ok = XGetGeometry(dpy, pixmap, &root, &x, &y, &w, &h, &border, &d);
  // Brings in any outstanding error while CatchError is still installed; restoring the previous
  // handler first could let it go there.
  XSync(dpy, False);
  XSetErrorHandler(previous);
  if (!ok || bad_request_seen) return False;
  if (width) *width = static_cast<Dimension>(w);
  if (height) *height = static_cast<Dimension>(h);
  if (depth) *depth = d;
  return True;
}

void QobPixmapClear(Display* dpy, Pixmap pixmap, GC gc, Dimension width, Dimension height) {
  QOB_REQUIRE(dpy != nullptr && pixmap != 0 && gc != nullptr);
  XFillRectangle(dpy, pixmap, gc, 0, 0, width, height);
}

Boolean QobPixmapPrepareSize(Widget w, Pixmap pixmap, Dimension* width, Dimension* height) {
  QOB_REQUIRE(w != nullptr && !w->core.being_destroyed);
  Dimension pw = 0, ph = 0;
  bool usable = false;
  if (QobPixmapGood(pixmap)) {
    unsigned depth = 0;
    // An object that is not a widget has no window or depth of its own, so the depth of its parent
    // counts.
    Widget windowed = XtIsWidget(w) ? w : XtParent(w);
    if (!QobPixmapExtent(XtDisplay(w), pixmap, &pw, &ph, &depth)) {
      QobWarning(w, "Cannot obtain geometry for pixmap.");
      pw = ph = 0;
    } else if (depth != windowed->core.depth) {
      QobWarning(w, "The pixmap needs to have the same depth as the widget.");
      pw = ph = 0;
    } else {
      usable = true;
    }
  }
  if (width) *width = pw;
  if (height) *height = ph;
  return usable;
}

Boolean _QobPixmapPrepare(Widget w, Pixmap* pixmap, Dimension* width, Dimension* height,
                          const char* name) {
  QOB_REQUIRE(pixmap != nullptr);
  (void)name;
  bool was_good = QobPixmapGood(*pixmap);
  Boolean usable = QobPixmapPrepareSize(w, *pixmap, width, height);
  // Only a pixmap that passed the first check and then failed is replaced; a 0 stays 0.
  if (was_good && !usable) *pixmap = 2;
  return usable;
}

Pixmap _QobPixmapBufferAllocate(Widget w) {
  QOB_REQUIRE(w != nullptr && !w->core.being_destroyed);
  Display* dpy = XtDisplay(w);
  unsigned depth = w->core.depth;
  // X refuses a pixmap with a zero side, so an unsized widget asks for one pixel.
  Dimension need_w = w->core.width ? w->core.width : 1;
  Dimension need_h = w->core.height ? w->core.height : 1;
  if (shared_buffer != 0 && shared_display != dpy) {
    // The display the buffer was made on is another one (a test that
    // reopened its display): start over on this one.
    shared_buffer = 0;
    shared_width = shared_height = 0;
  }
  if (shared_buffer == 0) {
    shared_buffer = XCreatePixmap(dpy, RootWindowOfScreen(XtScreen(w)), need_w, need_h, depth);
    shared_display = dpy;
    shared_depth = depth;
    shared_width = need_w;
    shared_height = need_h;
    return shared_buffer;
  }
  QOB_REQUIRE(depth == shared_depth);
  // Each side only grows: a 100 x 40 buffer asked to serve a 60 x 80 widget becomes 100 x 80.
  // Growing changes the pixmap id and loses the contents, so callers must fetch the id again and
  // redraw.
  if (need_w > shared_width || need_h > shared_height) {
    Dimension new_w = need_w > shared_width ? need_w : shared_width;
    Dimension new_h = need_h > shared_height ? need_h : shared_height;
    XFreePixmap(dpy, shared_buffer);
    shared_buffer = XCreatePixmap(dpy, RootWindowOfScreen(XtScreen(w)), new_w, new_h, depth);
    shared_width = new_w;
    shared_height = new_h;
  }
  return shared_buffer;
}

Pixmap QobPixmapBuffer() { return shared_buffer; }

void QobPixmapBufferSize(Dimension* width, Dimension* height) {
  if (width) *width = shared_width;
  if (height) *height = shared_height;
}
