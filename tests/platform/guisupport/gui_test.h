// Ground for the GUI tests: one Xt application context and display per
// process (the test runner gives each program a private X server), a
// GoogleTest fixture that gives each test its own top-level shell,
// synthetic events dispatched through XtDispatchEvent, an xdotool helper
// and a screenshot of the test's window when a test fails.
//
// A GUI test folder links `qv_guitest` and is declared with
//   qv_test(<target> DEPS qv_guitest <kits...> GUI)
// Its tests derive from qv::GuiTest (or use TEST_F(qv::GuiTest, ...)).
#ifndef QV_TESTS_PLATFORM_GUISUPPORT_GUI_TEST_H
#define QV_TESTS_PLATFORM_GUISUPPORT_GUI_TEST_H

// GoogleTest first: X11's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>
#include <Xm/Xm.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qv {

// The process-wide application context and display (opened on first use
// from $DISPLAY with the application class "QvGuiTest"). Fails the test
// (fatally) when no display can be opened.
XtAppContext TestAppContext();
Display* TestDisplay();

// Adds resource lines ("*foo.labelString: Foo") to the screen database, as
// a resource file or the fallback table would.
void AddResourceLines(const std::vector<std::string>& lines);

// Processes every event and due timer now pending (after a round trip to
// the server).
void ProcessPending();

// Processes events until `done` answers true or `timeout_ms` passes (also
// while events keep coming); returns the last answer. Waits on the display
// connection between events rather than sleeping. The default bound is far
// above the normal time, for a loaded machine or a memory checker.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 30000);

// Lets the toolkit finish what is already under way: a round trip to the X
// server, then every event and due timer, again until a round trip brings
// nothing more (bounded by `timeout_ms`, for a window that keeps drawing).
// Input that another program (xdotool) sent before the call has been read
// and handled when it returns. True when the queue ran dry.
bool Settle(int timeout_ms = 30000);

// True when, after a round trip to the X server, an X event waits in the
// loop's queue. Xt hands a due timer out before waiting events, so a step
// run from a timer checks this first: input that xdotool sent for the step
// before may not have been handled yet. A runner looks again every
// kInputWaitMs, kInputWaits times at most (for a window that keeps drawing).
bool InputWaiting();
constexpr unsigned long kInputWaitMs = 50;
constexpr int kInputWaits = 200;

// For a check that a thing does NOT happen: settles, goes on handling events
// and timers for `ms` (more than the effect would need to show), then settles
// again.
void SettleThenWatch(int ms);

// Waits, handling events, until the display's double-click time has passed
// since now, so that the next press counts as a click of its own. A bound of
// real time: a slower machine only makes it longer.
void PastDoubleClickTime();

// Realizes the shell of `w` (popping it up when it is a popup shell) and
// waits until `w`'s window is viewable.
bool ShowAndWait(Widget w, int timeout_ms = 30000);

// Synthetic input, dispatched through XtDispatchEvent. Event times come
// from a counter that advances a second per event, so no two clicks ever
// count as a double click; positions are relative to `w`'s window.
Time NextEventTime();
void SendButton(Widget w, int x, int y, unsigned button = 1, unsigned state = 0);  // press+release
void SendButtonPress(Widget w, int x, int y, unsigned button = 1, unsigned state = 0);
void SendButtonRelease(Widget w, int x, int y, unsigned button = 1, unsigned state = 0);
void SendKey(Widget w, KeySym key, unsigned state = 0);  // press+release
void SendEnter(Widget w, int x, int y);
void SendLeave(Widget w, int x, int y);

// Runs xdotool with these arguments (no shell involved); true on exit
// status 0. The pointer helpers move to a point of `w`'s window. A click or
// press that follows the last within the display's double-click time
// waits out the rest of it first: each is a click of its own (a double
// click is one call, "click --repeat 2").
bool Xdotool(const std::vector<std::string>& args);
bool PointerTo(Widget w, int x, int y);
bool ClickAt(Widget w, int x, int y, unsigned button = 1);

// A click of button 1 for a modal mode that grabs the pointer (context
// help): the pointer is moved to (rootX, rootY) at once, and a thread of
// this object's own clicks there as soon as a grab on `grabWidget`'s shell
// window begins (its crossing into that window, seen over a connection of
// its own), so the click reaches the mode's loop and not the widget below.
// Join (or the destructor) waits for the thread, 30 s at most.
class ClickDuringGrab {
 public:
  ClickDuringGrab(Widget grabWidget, int rootX, int rootY);
  ~ClickDuringGrab();
  ClickDuringGrab(const ClickDuringGrab&) = delete;
  ClickDuringGrab& operator=(const ClickDuringGrab&) = delete;
  void Join();
  bool Grabbed() const { return grabbed_; }

 private:
  std::thread thread_;
  std::atomic<bool> grabbed_{false};
};

// Saves a picture of `window` (the whole screen for None) as
// <build folder>/gui-screenshots/<name>.xwd (with xwd when installed, else
// a PPM image written here) and, when ImageMagick's `convert` is
// installed, as <name>.png too. Returns the path of the picture written
// last, or "" on failure.
std::string SaveScreenshot(Window window, const std::string& name);
// The same picture read over this process's own connection (as PPM, and
// PNG through `convert`), for moments when this process holds the server
// (a drag) and no other program could read it.
std::string SaveScreenshotHere(Window window, const std::string& name);

// Fixture: an application shell (named after the application, "qvguitest")
// for each test, destroyed after it;
// a failed test leaves a screenshot of that shell's window.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  XtAppContext app() const { return app_; }
  Display* display() const { return display_; }
  Widget shell() const { return shell_; }

 private:
  XtAppContext app_ = nullptr;
  Display* display_ = nullptr;
  Widget shell_ = nullptr;
};

}  // namespace qv

#endif
