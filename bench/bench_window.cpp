// Main windows: opening one (shell, menu bar with its pulldowns, bars,
// registration with the other windows' lists, mapped and drawn, then
// deleted), and making a selection owner current with seven windows open.
//
// Runs under an X server (make bench runs it under a private Xvfb).
#include <benchmark/benchmark.h>
#include <Xm/Xm.h>

#include <vector>

#include "app/CApplication.h"
#include "data/CAgendaObjectBase.h"
#include "ui/CWindow.h"

namespace {

CApplication* Application() {
  static CApplication* application;
  if (application == nullptr) {
    static XtAppContext context;
    static int argc = 1;
    static char name[] = "bench_window";
    static char* argv[] = {name, nullptr};
    Widget top = XtOpenApplication(&context, "QuorvaneCalendar", nullptr, 0,
                                   &argc, argv, nullptr,
                                   applicationShellWidgetClass, nullptr, 0);
    XtVaSetValues(top, XmNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(top);
    application = new CApplication(top, context, argc, argv);
    CWindow::RegisterActions(context);
  }
  return application;
}

class BenchWindow : public CWindow {
 public:
  BenchWindow() : CWindow("CAgendaWindow") {
    SetWindowKind(kWindowDay);
    SetInitialGeometry(0, WindowRect{0, 0, 640, 480});
    create(m_parent);
    SetTitle("Agenda");
  }
};

class Owner : public CAgendaObjectBase {
 public:
  Owner() {
    SetCanEdit(true);
    SetCanDelete(true);
  }
  void ClearSelection() override { ++clears; }
  int clears = 0;
};

void Drain(Display* display) {
  XSync(display, False);
  XtAppContext context = Application()->GetAppContext();
  while (XtAppPending(context) != 0) XtAppProcessEvent(context, XtIMAll);
}

// One more window beside one already open (so that the lists are kept).
void BM_OpenMainWindow(benchmark::State& state) {
  CApplication* app = Application();
  Display* display = XtDisplay(app->GetTopLevel());
  auto* resident = new BenchWindow;
  resident->Show();
  Drain(display);
  for (auto _ : state) {
    auto* w = new BenchWindow;
    w->Show();
    Drain(display);
    delete w;
    Drain(display);
  }
  delete resident;
  Drain(display);
}
BENCHMARK(BM_OpenMainWindow)->Unit(benchmark::kMillisecond);

// The selection moving between owners in two of seven open windows.
void BM_SetCurrentObjectSevenWindows(benchmark::State& state) {
  CApplication* app = Application();
  Display* display = XtDisplay(app->GetTopLevel());
  std::vector<BenchWindow*> windows;
  for (int i = 0; i < 7; ++i) {
    windows.push_back(new BenchWindow);
    windows.back()->Show();
  }
  Drain(display);
  Owner first, second;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    if (flip)
      windows[2]->SetCurrentObject(&first);
    else
      windows[5]->SetCurrentObject(&second);
  }
  windows[0]->SetCurrentObject(nullptr);
  for (BenchWindow* w : windows) delete w;
  Drain(display);
}
BENCHMARK(BM_SetCurrentObjectSevenWindows);

}  // namespace
