// The program's application object over an unmapped application shell, for
// the benchmarks that open the program's own windows.
#ifndef QV_BENCH_BENCH_APP_H
#define QV_BENCH_BENCH_APP_H

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <chrono>
#include <cstdio>

#include "app/CApplication.h"
#include "ui/CWindow.h"

// Made once per process under the program name `name`; the shell is
// realized but never mapped, and the windows' actions are registered.
inline CApplication* BenchApplication(const char* name) {
  static CApplication* application;
  if (application == nullptr) {
    static XtAppContext context;
    static int argc = 1;
    static char program[64];
    static char* argv[] = {program, nullptr};
    snprintf(program, sizeof program, "%s", name);
    Widget top = XtOpenApplication(&context, "QuorvaneCalendar", nullptr, 0, &argc, argv,
                                   nullptr, applicationShellWidgetClass, nullptr, 0);
    XtVaSetValues(top, XmNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(top);
    application = new CApplication(top, context, argc, argv);
    CWindow::RegisterActions(context);
  }
  return application;
}

// Runs the toolkit until the shell's window is viewable (10 s at most).
inline bool BenchWaitViewable(Widget shell, XtAppContext context) {
  Display* display = XtDisplay(shell);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    XSync(display, False);
    while (XtAppPending(context) != 0) XtAppProcessEvent(context, XtIMAll);
    XWindowAttributes a;
    if (XtIsRealized(shell) && XGetWindowAttributes(display, XtWindow(shell), &a) != 0 &&
        a.map_state == IsViewable)
      return true;
  }
  return false;
}

#endif
