/*
 * Drives Motif widgets over one lazily opened X session, and pictures them. Synthetic input is
 * built as an XEvent and handed straight to XtDispatchEvent, so its handlers have run when the
 * Send call returns; xdotool input goes through the server and is handled only when an event loop
 * such as WaitUntil or Settle runs. In a GuiTest case, SetUp makes the shell, the test shows it
 * and sends input, and TearDown saves a picture on failure and destroys the shell. Before SetUp, a
 * listener registered at static initialization resets pointer and focus over its own connection.
 */
#include "tests/platform/guisupport/gui_test.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/platform/guisupport/label_text.h"

// The XTest call (libXtst is installed without its header).
extern "C" int XTestFakeButtonEvent(Display*, unsigned int, int, unsigned long);

namespace qv {

namespace {

struct Session {
  XtAppContext app = nullptr;
  Display* display = nullptr;
};

// A non-null display marks the session as open: from then on each call returns the same context
// and display.
Session& TheSession() {
  static Session s;
  if (s.display == nullptr) {
    XtToolkitInitialize();
    s.app = XtCreateApplicationContext();
    int argc = 1;
    // XtOpenDisplay may edit the argument list it parses, so it gets writable arrays and not a
    // string literal.
    char arg0[] = "qvguitest";
    char* argv[] = {arg0, nullptr};
    s.display = XtOpenDisplay(s.app, nullptr, "qvguitest", "QvGuiTest", nullptr, 0, &argc, argv);
  }
  return s;
}

// A gadget has no window of its own and draws in its parent's, so events for it go there and their
// x and y count from the parent's corner.
Window WindowOf(Widget w) { return XtWindow(XtIsWidget(w) ? w : XtParent(w)); }

void RootPoint(Widget w, int x, int y, int* rx, int* ry) {
  Display* dpy = XtDisplay(w);
  Window child;
  // The translation answers False when the two windows are on different screens; the point is then
  // passed on untranslated.
  if (!XTranslateCoordinates(dpy, WindowOf(w), DefaultRootWindow(dpy), x, y, rx, ry, &child)) {
    *rx = x;
    *ry = y;
  }
}

// The masks are consecutive bits: button 3 gives Button1Mask << 2, which is Button3Mask. Numbers
// outside 1 to 5 give 0.
unsigned ButtonMask(unsigned button) { return button >= 1 && button <= 5 ? Button1Mask << (button - 1) : 0; }

// Fills in by hand what the server would report. The event bypasses the server, so the real
// pointer does not move and the server starts no grab for the press.
void SendButtonEvent(Widget w, int type, int x, int y, unsigned button, unsigned state) {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  XButtonEvent& b = ev.xbutton;
  b.type = type;
  b.display = XtDisplay(w);
  b.window = WindowOf(w);
  b.root = RootWindowOfScreen(XtScreen(w));
  b.subwindow = None;
  b.time = NextEventTime();
  b.x = x;
  b.y = y;
  RootPoint(w, x, y, &b.x_root, &b.y_root);
  b.state = state;
  b.button = button;
  b.same_screen = True;
  XtDispatchEvent(&ev);
}

void SendCrossing(Widget w, int type, int x, int y) {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  XCrossingEvent& c = ev.xcrossing;
  c.type = type;
  c.display = XtDisplay(w);
  c.window = WindowOf(w);
  c.root = RootWindowOfScreen(XtScreen(w));
  c.time = NextEventTime();
  c.x = x;
  c.y = y;
  RootPoint(w, x, y, &c.x_root, &c.y_root);
  c.mode = NotifyNormal;
  c.detail = NotifyAncestor;
  c.same_screen = True;
  c.focus = True;
  XtDispatchEvent(&ev);
}

// Tries the PATH folders in order and returns the first executable match, or "" for none. Empty
// parts are skipped: "/a::/b" looks in /a and then in /b.
std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string all = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = all.find(':', start);
    std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return std::string();
}

// Runs a program with arguments, without a shell; true on exit status 0.
bool Run(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The array borrows the strings' own storage, which outlives the call; execvp needs the null
  // entry added at its end.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, and the status 127 makes Run answer false.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A PPM picture of the window, for machines without xwd.
bool WritePpm(Display* dpy, Window window, const std::string& path) {
  XWindowAttributes attrs;
  // XGetImage on a window that is not viewable raises a BadMatch error, so the state is checked
  // first.
  if (!XGetWindowAttributes(dpy, window, &attrs) || attrs.map_state != IsViewable) return false;
  XImage* image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (ok) {
    std::fprintf(f, "P6\n%d %d\n255\n", attrs.width, attrs.height);
    // Scales one colour field to 0..255. For a green mask of 0x07e0 the shift is 5 and the maximum
    // 63, so a field of 32 becomes 32 * 255 / 63 = 129. A zero mask must return early, as the
    // search for its lowest set bit would not end.
    auto channel = [](unsigned long pixel, unsigned long mask) -> unsigned char {
      if (mask == 0) return 0;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      unsigned long max = mask >> shift;
      return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
    };
    for (int y = 0; y < attrs.height; ++y)
      for (int x = 0; x < attrs.width; ++x) {
        unsigned long p = XGetPixel(image, x, y);
        unsigned char rgb[3] = {channel(p, attrs.visual->red_mask),
                                channel(p, attrs.visual->green_mask),
                                channel(p, attrs.visual->blue_mask)};
        std::fwrite(rgb, 1, 3, f);
      }
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // picture.
    ok = std::fclose(f) == 0;
  }
  XDestroyImage(image);
  return ok;
}

}  // namespace

XtAppContext TestAppContext() { return TheSession().app; }
Display* TestDisplay() { return TheSession().display; }

// Xt reads resources while it creates a widget, so lines added later do not change widgets that
// already exist.
void AddResourceLines(const std::vector<std::string>& lines) {
  XrmDatabase db = XtScreenDatabase(DefaultScreenOfDisplay(TestDisplay()));
  for (const std::string& line : lines) XrmPutLineResource(&db, line.c_str());
}

void ProcessPending() {
  XtAppContext app = TestAppContext();
  XSync(TestDisplay(), False);
  // XtAppProcessEvent blocks when nothing is due, hence the check before each call. There is no
  // time limit here: the loop ends only when the queue is empty.
  while (XtAppPending(app) & (XtIMXEvent | XtIMTimer | XtIMAlternateInput))
    XtAppProcessEvent(app, XtIMAll);
}

bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  XtAppContext app = TestAppContext();
  Display* dpy = TestDisplay();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Asked before each single event, so a state that lasts only until the next event is still
    // seen, and a condition that already holds returns without handling anything.
    if (done()) return true;
    // The bound holds while events keep coming too (a timer that is always
    // due, a window that keeps drawing).
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return done();
    XFlush(dpy);
    if (XtAppPending(app) & (XtIMXEvent | XtIMTimer | XtIMAlternateInput)) {
      XtAppProcessEvent(app, XtIMAll);
      continue;
    }
    // Wake for X input, or soon enough for a toolkit timer to fall due.
    struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
    // Capped at the time left so that the wait does not overrun the deadline: with 250 ms left it
    // polls for 10, with 4 ms left for 4.
    poll(&pfd, 1, static_cast<int>(left.count() < 10 ? left.count() : 10));
  }
}

bool Settle(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  XtAppContext app = TestAppContext();
  Display* dpy = TestDisplay();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Handlers run in the last round may have sent requests that bring new events, so an empty
    // queue counts only straight after a round trip.
    XSync(dpy, False);
    if (!(XtAppPending(app) & (XtIMXEvent | XtIMTimer | XtIMAlternateInput))) return true;
    while (XtAppPending(app) & (XtIMXEvent | XtIMTimer | XtIMAlternateInput)) {
      XtAppProcessEvent(app, XtIMAll);
      // Checked after an event, so at least one pending event is handled even with a timeout of 0.
      if (Clock::now() >= deadline) return false;
    }
  }
}

bool InputWaiting() {
  XSync(TestDisplay(), False);
  return (XtAppPending(TestAppContext()) & XtIMXEvent) != 0;
}

void SettleThenWatch(int ms) {
  Settle();
  // A condition that is never true makes WaitUntil handle events for the whole time; its false
  // answer means nothing here.
  WaitUntil([] { return false; }, ms);
  Settle();
}

void PastDoubleClickTime() {
  Settle();
  // The extra 50 ms keep the next press clear of the limit: a double-click time of 200 ms gives a
  // wait of 250.
  WaitUntil([] { return false; }, XtGetMultiClickTime(TestDisplay()) + 50);
}

bool ShowAndWait(Widget w, int timeout_ms) {
  Widget shell = w;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell == nullptr) return false;
  // A shell without a parent is the application's top level and is shown by realizing it; a popup
  // shell needs XtPopup, which also realizes it.
  if (XtParent(shell) == nullptr) {
    XtRealizeWidget(shell);
  } else {
    XtPopup(shell, XtGrabNone);
  }
  return WaitUntil(
      [w] {
        Window win = WindowOf(w);
        // The window is None until the widget is realized, and must not be passed to the server
        // then.
        if (win == None) return false;
        XWindowAttributes attrs;
        return XGetWindowAttributes(XtDisplay(w), win, &attrs) && attrs.map_state == IsViewable;
      },
      timeout_ms);
}

// One counter serves button, key and crossing events, so their times rise in the order sent:
// 101000 first, then 102000.
Time NextEventTime() {
  static Time now = 100000;
  now += 1000;
  return now;
}

void SendButtonPress(Widget w, int x, int y, unsigned button, unsigned state) {
  SendButtonEvent(w, ButtonPress, x, y, button, state);
}

void SendButtonRelease(Widget w, int x, int y, unsigned button, unsigned state) {
  // X reports the state just before the event, so a release carries its own button's bit and a
  // press does not. Releasing button 1 with Shift held gives ShiftMask | Button1Mask.
  SendButtonEvent(w, ButtonRelease, x, y, button, state | ButtonMask(button));
}

void SendButton(Widget w, int x, int y, unsigned button, unsigned state) {
  SendButtonPress(w, x, y, button, state);
  SendButtonRelease(w, x, y, button, state);
}

void SendKey(Widget w, KeySym key, unsigned state) {
  for (int type : {KeyPress, KeyRelease}) {
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    XKeyEvent& k = ev.xkey;
    k.type = type;
    k.display = XtDisplay(w);
    k.window = WindowOf(w);
    k.root = RootWindowOfScreen(XtScreen(w));
    k.time = NextEventTime();
    k.state = state;
    // A keycode names a key and not a shifted character, so a caller that wants an upper-case
    // letter passes ShiftMask in the state as well.
    k.keycode = XKeysymToKeycode(k.display, key);
    k.same_screen = True;
    XtDispatchEvent(&ev);
  }
}

void SendEnter(Widget w, int x, int y) { SendCrossing(w, EnterNotify, x, y); }
void SendLeave(Widget w, int x, int y) { SendCrossing(w, LeaveNotify, x, y); }

bool Xdotool(const std::vector<std::string>& args) {
  // A press of its own: never the second of a double click with the one
  // before, however soon the test came back.
  using Clock = std::chrono::steady_clock;
  // Starts at the clock's epoch, so the first press normally has nothing to wait for.
  static Clock::time_point lastPress;
  bool press = false;
  for (const std::string& a : args) press = press || a == "click" || a == "mousedown";
  if (press) {
    const Clock::time_point until =
        lastPress + std::chrono::milliseconds(XtGetMultiClickTime(TestDisplay()) + 50);
    // Slept through, not spent handling events: tests call this from a
    // thread of their own while the toolkit runs a modal loop.
    std::this_thread::sleep_until(until);
  }
  // Sends this program's buffered requests ahead, so that they are on their way to the server
  // before xdotool acts.
  XFlush(TestDisplay());
  const bool ok = Run("xdotool", args);
  // Taken after xdotool has exited, so the gap is measured from the end of the press and not from
  // its start.
  if (press) lastPress = Clock::now();
  return ok;
}

bool PointerTo(Widget w, int x, int y) {
  int rx, ry;
  RootPoint(w, x, y, &rx, &ry);
  return Xdotool({"mousemove", std::to_string(rx), std::to_string(ry)});
}

bool ClickAt(Widget w, int x, int y, unsigned button) {
  // When the move fails no click is sent, as it would land wherever the pointer happens to be.
  return PointerTo(w, x, y) && Xdotool({"click", std::to_string(button)});
}

std::string LabelText(Widget w) {
  XmString label = nullptr;
  XtVaGetValues(w, XmNlabelString, &label, nullptr);
  if (label == nullptr) return "";
  char* text = static_cast<char*>(
      XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  // XtVaGetValues hands out a copy of the label string, which the caller frees; the unparsed text
  // is a separate allocation.
  XmStringFree(label);
  std::string out = text != nullptr ? text : "";
  XtFree(text);
  return out;
}

namespace {

std::string SavePicture(Window window, const std::string& name, bool withXwd) {
  Display* dpy = TestDisplay();
  if (dpy == nullptr) return std::string();
  std::string safe;
  // Keeps the name a single file name: "Grid.Draw/0" becomes "Grid.Draw_0". The cast is needed
  // because isalnum is undefined for negative char values.
  for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
  std::string dir = std::string(QV_BINARY_DIR) + "/gui-screenshots";
  // The result is ignored because the folder usually exists; if it cannot be made, the writes
  // below fail and "" is returned.
  mkdir(dir.c_str(), 0755);
  std::string base = dir + "/" + safe;
  // Has the server finish the drawing already requested before xwd reads the window over another
  // connection.
  XSync(dpy, False);
  Window target = window != None ? window : DefaultRootWindow(dpy);
  std::string picture;
  std::string xwd = withXwd ? FindProgram("xwd") : std::string();
  if (!xwd.empty() && Run(xwd, {"-silent", "-id", std::to_string(target), "-out", base + ".xwd"})) {
    picture = base + ".xwd";
  } else if (WritePpm(dpy, target, base + ".ppm")) {
    picture = base + ".ppm";
  } else {
    return std::string();
  }
  std::string convert = FindProgram("convert");
  // Without convert, or when it fails, the path of the unconverted picture is returned.
  if (!convert.empty() && Run(convert, {picture, base + ".png"})) picture = base + ".png";
  return picture;
}

}  // namespace

std::string SaveScreenshot(Window window, const std::string& name) {
  return SavePicture(window, name, true);
}

std::string SaveScreenshotHere(Window window, const std::string& name) {
  return SavePicture(window, name, false);
}

// The order matters: the pointer is put in place and its ordinary crossings are handled first,
// then the watch is set up, and only after the constructor returns should the caller start the
// grab.
ClickDuringGrab::ClickDuringGrab(Widget grabWidget, int rootX, int rootY) {
  Widget shell = grabWidget;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  Xdotool({"mousemove", std::to_string(rootX), std::to_string(rootY)});
  ProcessPending();
  // The grab's crossing from the window under the pointer into the grab
  // window, seen over a connection of this object's own.
  Display* probe = XOpenDisplay(DisplayString(TestDisplay()));
  if (probe == nullptr || shell == nullptr) {
    if (probe != nullptr) XCloseDisplay(probe);
    // No thread is started, so Join returns at once and Grabbed stays false.
    return;
  }
  const Window grabWindow = XtWindow(shell);
  // Event masks belong to each client, so this selection leaves the toolkit's own on the same
  // window unchanged.
  XSelectInput(probe, grabWindow, EnterWindowMask);
  // Makes sure the selection is in force before the caller can grab; an earlier crossing would go
  // unreported.
  XSync(probe, False);
  // From here the probe connection belongs to the thread, which also closes it.
  thread_ = std::thread([this, probe, grabWindow] {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (!grabbed_ && Clock::now() < deadline) {
      while (!grabbed_ && XPending(probe) > 0) {
        XEvent ev;
        XNextEvent(probe, &ev);
        // NotifyGrab tells the crossing caused by a grab from one caused by pointer movement.
        grabbed_ = ev.type == EnterNotify && ev.xcrossing.window == grabWindow &&
                   ev.xcrossing.mode == NotifyGrab;
      }
      if (grabbed_) break;
      struct pollfd pfd = {ConnectionNumber(probe), POLLIN, 0};
      // Waits in slices of 100 ms so that the deadline is looked at even when no event comes.
      poll(&pfd, 1, 100);
    }
    XCloseDisplay(probe);
    // Calls Run and not Xdotool, which would use the toolkit's display from this thread.
    if (grabbed_) Run("xdotool", {"click", "1"});
  });
}

// Destroying a std::thread that is still joinable ends the program, so it is joined first.
ClickDuringGrab::~ClickDuringGrab() { Join(); }

void ClickDuringGrab::Join() {
  if (thread_.joinable()) thread_.join();
}

void GuiTest::SetUp() {
  app_ = TestAppContext();
  display_ = TestDisplay();
  // A failed assertion returns from SetUp with shell_ still null, which TearDown checks for.
  ASSERT_NE(display_, nullptr) << "no X display (DISPLAY=" << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "")
                               << "); GUI tests run under tests/support/with-xvfb";
  shell_ = XtVaAppCreateShell(nullptr, "QvGuiTest", applicationShellWidgetClass, display_,
                              XmNallowShellResize, True, nullptr);
}

void GuiTest::TearDown() {
  if (shell_ == nullptr) return;
  // The picture must be taken before the shell is destroyed; an unrealized shell has no window to
  // read.
  if (HasFailure() && XtIsRealized(shell_)) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string path = SaveScreenshot(XtWindow(shell_), std::string(info->test_suite_name()) + "." + info->name());
    if (!path.empty()) std::fprintf(stderr, "screenshot of the failed test: %s\n", path.c_str());
  }
  XtDestroyWidget(shell_);
  shell_ = nullptr;
  // Handles what the destruction left queued, so that the next test does not meet it.
  ProcessPending();
}

namespace {

// The cases of one test program share its X server (their program runs
// them one after another, or a share of them, in one process). Each case
// starts with the pointer and the input focus where a new server has them:
// the pointer in the middle of the screen with no button down, the focus
// following the pointer. A window that a case maps is then entered, or not,
// as when the case runs alone.
class ServerStateAtCaseStart : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    if (std::getenv("DISPLAY") == nullptr) return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    Window root = DefaultRootWindow(display);
    Window r, c;
    int rx, ry, wx, wy;
    unsigned int mask = 0;
    XQueryPointer(display, root, &r, &c, &rx, &ry, &wx, &wy, &mask);
    const unsigned int buttons[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask,
                                    Button5Mask};
    // Releases each button still held: a mask of Button1Mask | Button3Mask sends releases for
    // buttons 1 and 3.
    for (unsigned int b = 0; b < 5; ++b)
      if ((mask & buttons[b]) != 0) XTestFakeButtonEvent(display, b + 1, False, CurrentTime);
    const int screen = DefaultScreen(display);
    // With no source window the move is absolute within the root: a 1280x1024 screen puts the
    // pointer at 640,512.
    XWarpPointer(display, None, root, 0, 0, 0, 0, DisplayWidth(display, screen) / 2,
                 DisplayHeight(display, screen) / 2);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    // Closing also sends the buffered requests and waits for the server, so the reset is done
    // before the case goes on.
    XCloseDisplay(display);
  }
};

// Initializing this constant registers the listener before main runs the tests; GoogleTest owns
// the appended object and deletes it.
const bool kServerStateListener = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ServerStateAtCaseStart);
  return true;
}();

}  // namespace

}  // namespace qv

