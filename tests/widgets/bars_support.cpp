/*
 * Collects toolkit warnings and creates, paints and reads X drawables for the bar tests.
 * WarningCatcher aims one shared pointer at a static list and installs a handler that appends to
 * it; its destructor restores the handler and nulls the pointer, so only one catcher may be alive
 * at a time. The drawing helpers paint offscreen, while PixelAt reads a mapped window. SendMotion
 * builds its event by hand and takes the root coordinates from RootOf, which needs a realized
 * widget.
 */
#include "tests/widgets/bars_support.h"

#include <X11/Xutil.h>

#include <cstring>

namespace qvbars {
using namespace qv;

namespace {

std::vector<std::string>* g_warnings = nullptr;

void CollectWarning(String message) {
  if (g_warnings != nullptr) g_warnings->push_back(message != nullptr ? message : "");
}

}  // namespace

WarningCatcher::WarningCatcher(XtAppContext app) : app_(app) {
  // The handler gets no client data, so the list must be reachable without the object. Clearing it
  // gives each catcher an empty start.
  static std::vector<std::string> store;
  store.clear();
  g_warnings = &store;
  previous_ = XtAppSetWarningHandler(app_, CollectWarning);
}

WarningCatcher::~WarningCatcher() {
  XtAppSetWarningHandler(app_, previous_);
  g_warnings = nullptr;
}

const std::vector<std::string>& WarningCatcher::warnings() const { return *g_warnings; }

bool WarningCatcher::Saw(const std::string& text) const {
  for (const std::string& w : *g_warnings)
    if (w.find(text) != std::string::npos) return true;
  return false;
}

void WarningCatcher::Clear() { g_warnings->clear(); }

Pixel NamedPixel(Widget w, const char* name) {
  XColor exact, screen;
  Colormap cmap = DefaultColormapOfScreen(XtScreen(w));
  // An unknown colour name gives 0, which can also be a real pixel value.
  if (!XAllocNamedColor(XtDisplay(w), cmap, name, &screen, &exact)) return 0;
  return screen.pixel;
}

Pixmap BandedPixmap(Widget w, unsigned width, unsigned height, Pixel first, Pixel rest) {
  Display* dpy = XtDisplay(w);
  Window root = RootWindowOfScreen(XtScreen(w));
  Pixmap p = XCreatePixmap(dpy, root, width, height, DefaultDepthOfScreen(XtScreen(w)));
  GC gc = XCreateGC(dpy, p, 0, nullptr);
  // The whole area is painted with `rest` first, then row 0 is overwritten; equal pixels therefore
  // give a solid pixmap.
  XSetForeground(dpy, gc, rest);
  XFillRectangle(dpy, p, gc, 0, 0, width, height);
  XSetForeground(dpy, gc, first);
  XFillRectangle(dpy, p, gc, 0, 0, width, 1);
  XFreeGC(dpy, gc);
  return p;
}

Pixmap SolidPixmap(Widget w, unsigned width, unsigned height, Pixel pixel) {
  return BandedPixmap(w, width, height, pixel, pixel);
}

Pixel PixelAt(Widget w, int x, int y) {
  // Pending redraws run and reach the server before the image is taken.
  ProcessPending();
  XSync(XtDisplay(w), False);
  XImage* image = XGetImage(XtDisplay(w), XtWindow(w), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0ul;
  Pixel p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

void RootOf(Widget w, int x, int y, int* root_x, int* root_y) {
  Window child;
  XTranslateCoordinates(XtDisplay(w), XtWindow(w), RootWindowOfScreen(XtScreen(w)), x, y, root_x,
                        root_y, &child);
}

void SendMotion(Widget w, int x, int y, unsigned state) {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  XMotionEvent& m = ev.xmotion;
  m.type = MotionNotify;
  m.display = XtDisplay(w);
  m.window = XtWindow(w);
  m.root = RootWindowOfScreen(XtScreen(w));
  m.time = NextEventTime();
  m.x = x;
  m.y = y;
  RootOf(w, x, y, &m.x_root, &m.y_root);
  m.state = state;
  m.same_screen = True;
  XtDispatchEvent(&ev);
}

}  // namespace qvbars
