/*
 * Plays a pointer drag as a list of small closures, run one by one from Xt time-outs. DragPointer
 * fills the shared list, resets the index and arms the first time-out; Step then runs an entry and
 * arms the next. Both live at file level, so only one drag can be under way at a time.
 */
#include "tests/platform/guisupport/pointer_drag.h"

#include <X11/Intrinsic.h>
#include <X11/keysym.h>

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The XTest calls (libXtst is installed without its header).
extern "C" {
int XTestFakeMotionEvent(Display*, int, int, int, unsigned long);
int XTestFakeButtonEvent(Display*, unsigned int, int, unsigned long);
int XTestFakeKeyEvent(Display*, unsigned int, int, unsigned long);
}

namespace qv {

namespace {

std::vector<std::function<void()>>& Steps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}
size_t g_next = 0;

void Step(XtPointer, XtIntervalId*) {
  std::vector<std::function<void()>>& steps = Steps();
  if (g_next >= steps.size()) return;
  steps[g_next++]();
  XFlush(TestDisplay());
  // An Xt time-out fires once, so each step arms its successor, and only after its own action has
  // returned.
  if (g_next < steps.size()) XtAppAddTimeOut(TestAppContext(), 120, Step, nullptr);
}

}  // namespace

void RootPoint(Widget w, int x, int y, int* rootX, int* rootY) {
  Window child;
  // The widget must be realized, as its window is needed here; `child` is required by Xlib and
  // ignored.
  XTranslateCoordinates(XtDisplay(w), XtWindow(w), DefaultRootWindow(XtDisplay(w)), x, y, rootX,
                        rootY, &child);
}

bool DragPointer(int fx, int fy, int gx, int gy, unsigned button, const std::string& keys,
                 const std::function<void()>& beforeRelease) {
  Display* d = TestDisplay();
  std::vector<KeyCode> codes;
  if (keys.find("shift") != std::string::npos) codes.push_back(XKeysymToKeycode(d, XK_Shift_L));
  if (keys.find("ctrl") != std::string::npos) codes.push_back(XKeysymToKeycode(d, XK_Control_L));
  std::vector<std::function<void()>>& steps = Steps();
  steps.clear();
  // Captures are copies because the static list outlives this call.
  steps.push_back([=] { XTestFakeMotionEvent(d, -1, fx, fy, 0); });
  for (KeyCode k : codes) steps.push_back([=] { XTestFakeKeyEvent(d, k, True, 0); });
  steps.push_back([=] { XTestFakeButtonEvent(d, button, True, 0); });
  // An empty step just adds a 120 ms pause.
  steps.push_back([] {});
  for (int i = 1; i <= 8; ++i)
    steps.push_back([=] {
      // Multiplying before dividing keeps the last point exact: from 100 to 150, i = 1 gives 106
      // and i = 8 gives 150.
      XTestFakeMotionEvent(d, -1, fx + (gx - fx) * i / 8, fy + (gy - fy) * i / 8, 0);
    });
  steps.push_back([] {});
  if (beforeRelease) steps.push_back(beforeRelease);
  steps.push_back([=] { XTestFakeButtonEvent(d, button, False, 0); });
  for (KeyCode k : codes) steps.push_back([=] { XTestFakeKeyEvent(d, k, False, 0); });
  g_next = 0;
#if defined(__SANITIZE_ADDRESS__)
  // Motif's drag-over window keeps records it never frees.
  __lsan_disable();
#endif
  XtAppAddTimeOut(TestAppContext(), 100, Step, nullptr);
  const bool done = WaitUntil([] { return g_next >= Steps().size(); }, 15000);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  return done;
}

}  // namespace qv
