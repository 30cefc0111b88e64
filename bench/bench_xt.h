// An application shell on the X display for the benchmarks that run real
// windows (make bench runs them under a private Xvfb).
#ifndef QV_BENCH_BENCH_XT_H
#define QV_BENCH_BENCH_XT_H

#include <X11/Intrinsic.h>
#include <X11/Shell.h>

#include <cstdio>

struct BenchShell {
  XtAppContext app = nullptr;
  Widget shell = nullptr;

  // The application shell of class "QuorvaneCalendar"; false without a
  // display.
  bool OpenShell(const char* program) {
    static int argc = 1;
    static char name[64];
    static char* argv[] = {name, nullptr};
    snprintf(name, sizeof name, "%s", program);
    shell = XtOpenApplication(&app, "QuorvaneCalendar", nullptr, 0, &argc, argv, nullptr,
                              applicationShellWidgetClass, nullptr, 0);
    return shell != nullptr;
  }

  // Every event handled and the server caught up.
  void Settle() {
    Display* d = XtDisplay(shell);
    for (int round = 0; round < 3; ++round) {
      XSync(d, False);
      while (XtAppPending(app) != 0) XtAppProcessEvent(app, XtIMAll);
    }
  }
};

#endif
