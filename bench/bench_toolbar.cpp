// Exposes of an 18-button tool bar: every button redraws its face (label
// and pixmap) once per expose, drawn through the process-wide shared
// buffer and copied, or straight into the window. Needs an X display (run
// under tests/support/with-xvfb).
#include <benchmark/benchmark.h>

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <vector>

#include "widgets/QobButton.h"
#include "widgets/QobToolBar.h"
#include "widgets/QobUtils.h"

namespace {

// Times how fast a tool bar of buttons redraws by calling the button's expose procedure directly
// with a hand-made event, so neither a window manager nor real exposures take part. Open sets up
// the one application context and display connection, kept in globals for every run, and has to
// succeed before a Fixture is built. The Fixture creates the widgets for one buffer type and
// destroys them when the benchmark function returns, so the two variants never share widgets.
constexpr int kButtons = 18;

XtAppContext app;
Display* dpy;

bool Open() {
  if (dpy) return true;
  XtToolkitInitialize();
  app = XtCreateApplicationContext();
  int argc = 0;
  dpy = XtOpenDisplay(app, nullptr, "toolbarbench", "ToolBarBench", nullptr, 0, &argc, nullptr);
  return dpy != nullptr;
}

// XSync makes the server finish all requests first, so the events they cause are already queued
// when the loop looks. Only X events are dispatched; timers and other input stay pending.
void Drain() {
  XSync(dpy, False);
  while (XtAppPending(app) & XtIMXEvent) XtAppProcessEvent(app, XtIMXEvent);
}

struct Fixture {
  Widget shell, bar;
  std::vector<Widget> buttons;
  Pixmap pixmap;
  explicit Fixture(unsigned char buffer_type) {
    shell = XtVaAppCreateShell("toolbarbench", "ToolBarBench", applicationShellWidgetClass, dpy,
                               nullptr);
    bar = XtVaCreateManagedWidget("bar", qobToolBarWidgetClass, shell, QobNbuttonLayout,
                                  QobBUTTON_LABEL_ON_BOTTOM, nullptr);
    Screen* screen = XtScreen(shell);
    pixmap = XCreatePixmap(dpy, RootWindowOfScreen(screen), 20, 20, DefaultDepthOfScreen(screen));
    GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    XSetForeground(dpy, gc, WhitePixelOfScreen(screen));
    XFillRectangle(dpy, pixmap, gc, 0, 0, 20, 20);
    XSetForeground(dpy, gc, BlackPixelOfScreen(screen));
    XFillArc(dpy, pixmap, gc, 2, 2, 16, 16, 0, 360 * 64);
    XFreeGC(dpy, gc);
    for (int i = 0; i < kButtons; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Tool%d", i);
      buttons.push_back(XtVaCreateManagedWidget(name, qobButtonWidgetClass, bar, QobNpixmap,
                                                pixmap, QobNbufferType, buffer_type,
                                                QobNbuttonType, QobBUTTON_RAISE, nullptr));
    }
    XtRealizeWidget(shell);
    Drain();
  }
  ~Fixture() {
    // The buttons hold the pixmap's id, so it is freed only after they are gone.
    XtDestroyWidget(shell);
    Drain();
    XFreePixmap(dpy, pixmap);
  }
};

// One iteration exposes the whole bar: each button's expose procedure runs
// once with an expose event covering the button.
void BM_ToolBarExposes(benchmark::State& state) {
  if (!Open()) return state.SkipWithError("no X display");
  Fixture f(static_cast<unsigned char>(state.range(0)));
  // Zeroed, so x, y and count stay 0: the area starts at the button's corner and no further expose
  // is announced.
  XEvent event{};
  event.xexpose.type = Expose;
  event.xexpose.display = dpy;
  for (auto _ : state) {
    for (Widget b : f.buttons) {
      event.xexpose.window = XtWindow(b);
      event.xexpose.width = b->core.width;
      event.xexpose.height = b->core.height;
      QobExpose(b, &event, nullptr);
    }
    // Without this the loop would time only the queueing of requests, not the server's drawing.
    XSync(dpy, False);
  }
  // The value is per iteration; the library scales it by iterations over time: 1,000 iterations in
  // 0.5 s give 36,000.
  state.counters["exposes_per_second"] =
      benchmark::Counter(static_cast<double>(kButtons), benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(state.range(0) == QobBUFFER_SHARED ? "shared buffer" : "no buffer");
}
// Real time, because the drawing happens in the X server's process, which this process's CPU time
// leaves out.
BENCHMARK(BM_ToolBarExposes)->Arg(QobBUFFER_SHARED)->Arg(QobBUFFER_NONE)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
