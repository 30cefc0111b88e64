/*
 * Catches toolkit warnings, reads drawn pixels back from the server and records button callbacks,
 * so that tests can compare all three as plain values. While a WarningCapture lives, both Xt
 * warning handlers append to one list, which the constructor creates and the destructor frees
 * after putting the former handlers back. List and former handlers are globals, so two captures
 * must not overlap. An Image is a snapshot taken at construction, and later drawing does not
 * change its answers.
 */
#include "tests/widgets/widget_test_support.h"

#include <X11/Xutil.h>

#include <cstdio>

#include "widgets/QobButton.h"

namespace qvw {

namespace {

// Null while no capture lives; OnWarning then drops the text.
std::vector<std::string>* captured = nullptr;
XtErrorHandler previous_handler = nullptr;
XtErrorMsgHandler previous_msg_handler = nullptr;

void OnWarning(String message) {
  if (captured) captured->push_back(message ? message : "");
}

void OnWarningMsg(String name, String type, String klass, String defaultp, String* params,
                  Cardinal* num_params) {
  // Format as the toolkit does: the default text with up to ten arguments.
  char buffer[4096];
  String p[10] = {};
  Cardinal n = num_params ? *num_params : 0;
  // Arguments past the tenth are ignored, and unused places stay null.
  for (Cardinal i = 0; i < n && i < 10; ++i) p[i] = params[i];
  std::snprintf(buffer, sizeof buffer, defaultp ? defaultp : "", p[0], p[1], p[2], p[3], p[4],
                p[5], p[6], p[7], p[8], p[9]);
  (void)name;
  (void)type;
  (void)klass;
  OnWarning(buffer);
}

void RecordCall(Widget, XtPointer client_data, XtPointer call_data) {
  auto* calls = static_cast<std::vector<Call>*>(client_data);
  auto* cb = static_cast<QobButtonCallbackStruct*>(call_data);
  calls->push_back(Call{cb->reason, cb->armed != 0, cb->raised != 0});
}

}  // namespace

WarningCapture::WarningCapture() {
  // Created before the handlers are installed, so that they find a list from the first warning on.
  captured = new std::vector<std::string>();
  XtAppContext app = qv::TestAppContext();
  previous_handler = XtAppSetWarningHandler(app, OnWarning);
  previous_msg_handler = XtAppSetWarningMsgHandler(app, OnWarningMsg);
}

WarningCapture::~WarningCapture() {
  XtAppContext app = qv::TestAppContext();
  XtAppSetWarningHandler(app, previous_handler);
  XtAppSetWarningMsgHandler(app, previous_msg_handler);
  delete captured;
  captured = nullptr;
}

// The reference is good only as long as the capture lives.
const std::vector<std::string>& WarningCapture::texts() const { return *captured; }

std::string WarningCapture::all() const {
  std::string joined;
  for (const std::string& t : *captured) joined += t + "\n";
  return joined;
}

bool WarningCapture::Contains(const std::string& piece) const {
  return all().find(piece) != std::string::npos;
}

void WarningCapture::Clear() { captured->clear(); }

Image::Image(Display* dpy, Drawable d, int x, int y, unsigned width, unsigned height)
    : width_(static_cast<int>(width)), height_(static_cast<int>(height)) {
  // Drawing requests still in the queue must be carried out before the pixels are read.
  XSync(dpy, False);
  image_ = XGetImage(dpy, d, x, y, width, height, AllPlanes, ZPixmap);
}

Image::~Image() {
  if (image_) XDestroyImage(image_);
}

unsigned long Image::Pixel(int x, int y) const {
  // Points outside give all bits set instead of failing: in an image 10 wide, x = 10 is already
  // outside. A failed read answers the same everywhere.
  if (!image_ || x < 0 || y < 0 || x >= width_ || y >= height_) return ~0ul;
  return XGetPixel(image_, x, y);
}

int Image::Count(unsigned long pixel) const {
  int n = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (Pixel(x, y) == pixel) ++n;
  return n;
}

unsigned long NamedPixel(const char* name) {
  Display* dpy = qv::TestDisplay();
  XColor exact, screen;
  // The pixel comes from the colour the screen can really show; the exact definition is not used.
  XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), name, &screen, &exact);
  return screen.pixel;
}

// The caller frees the pixmap. It is filled at once because a new pixmap has undefined contents.
Pixmap SolidPixmap(unsigned width, unsigned height, unsigned depth, unsigned long pixel) {
  Display* dpy = qv::TestDisplay();
  Pixmap p = XCreatePixmap(dpy, DefaultRootWindow(dpy), width, height, depth);
  XGCValues values;
  values.foreground = pixel;
  GC gc = XCreateGC(dpy, p, GCForeground, &values);
  XFillRectangle(dpy, p, gc, 0, 0, width, height);
  XFreeGC(dpy, gc);
  return p;
}

// The vector is passed by address and must outlive the callbacks.
void RecordButtonCallbacks(Widget w, std::vector<Call>* calls) {
  for (const char* name :
       {QobNactivateCallback, QobNarmCallback, QobNdisarmCallback, QobNlowerCallback,
        QobNraiseCallback, QobNbutton3DownCallback, QobNbutton3UpCallback})
    XtAddCallback(w, name, RecordCall, calls);
}

std::vector<int> Reasons(const std::vector<Call>& calls) {
  std::vector<int> reasons;
  for (const Call& c : calls) reasons.push_back(c.reason);
  return reasons;
}

}  // namespace qvw

// Xrm keeps resource names of permanent strings (the widget set's string
// literals) by pointer and compares names with memcmp over the length of
// the name looked up, reading past a shorter stored name before the first
// differing byte can stop it; only bytes up to that difference matter.
extern "C" const char* __asan_default_options() { return "strict_memcmp=0"; }
