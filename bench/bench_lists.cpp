// A one-column typed list box of 20,000 people on the grid: filled
// unsorted and sorted, every row selected with scrolling into view, then
// emptied; time per operation and memory per row (compare bench_grid, the
// grid widget alone). Needs an X display (run under tests/support/with-xvfb).
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "lists/TListBox.h"

namespace {

// Must fit in 16 bits, since the loop index becomes a uint16_t item and row number, and share no
// factor with 7919, or Fill would repeat names.
constexpr int kRows = 20000;

XtAppContext app;
Display* dpy;

// Connects once and keeps the display for the benchmarks that follow; on false the callers skip
// with an error.
bool Open() {
  if (dpy) return true;
  XtToolkitInitialize();
  app = XtCreateApplicationContext();
  int argc = 0;
  dpy = XtOpenDisplay(app, nullptr, "listbench", "ListBench", nullptr, 0, &argc, nullptr);
  return dpy != nullptr;
}

struct Fixture {
  Widget shell;
  TListBox<VELAPI_xItemId>* list;
  Fixture() {
    shell = XtVaAppCreateShell("listbench", "ListBench", applicationShellWidgetClass, dpy,
                               XtNwidth, 400, XtNheight, 600, nullptr);
    list = new TListBox<VELAPI_xItemId>("list_people");
    list->Create(shell);
    list->InitColumns();
    list->SetSelectionMode(3);
    // Realizing and syncing here lets the server finish the window set-up before a caller starts
    // timing.
    XtRealizeWidget(shell);
    XSync(dpy, False);
  }
  ~Fixture() {
    // The list goes before the shell it was created in. The sync brings in the events caused by
    // the destruction, and the loop drains them so that they don't wait for the next fixture.
    delete list;
    XtDestroyWidget(shell);
    XSync(dpy, False);
    while (XtAppPending(app) & XtIMXEvent) XtAppProcessEvent(app, XtIMXEvent);
  }
  void Fill() {
    list->FreezeLayout();
    for (int i = 0; i < kRows; i++) {
      char name[64];
      // 7919 and 20000 have no common factor, so the numbers visit 0 to 19999 once each, out of
      // order: 0, 7919, 15838, then 23757 % 20000 = 3757.
      std::snprintf(name, sizeof name, "Person %05d, Department", (i * 7919) % kRows);
      VELAPI_xItemId id{};
      xItemIdSet(&id, 1, static_cast<uint16_t>(i));
      list->AddItem(name, id);
    }
    list->ThawLayout();
  }
};

void Fill(benchmark::State& state, bool sorted) {
  if (!Open()) return state.SkipWithError("no X display");
  double perRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fixture f;
    f.list->SetSorted(sorted);
    // Taken once the empty list exists, so the difference covers the rows and not the widgets. The
    // last iteration's figure is the one reported.
    const size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    f.Fill();
    state.PauseTiming();
    perRow = double(mallinfo2().uordblks - before) / kRows;
    state.ResumeTiming();
  }
  state.counters["bytes_per_row"] = perRow;
  // The rate counts kRows per iteration over the measured time, and kInvert turns it into time per
  // row.
  state.counters["us_per_row"] =
      benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
}

void BM_FillUnsorted(benchmark::State& state) { Fill(state, false); }
BENCHMARK(BM_FillUnsorted)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillSorted(benchmark::State& state) { Fill(state, true); }
BENCHMARK(BM_FillSorted)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectEveryRow(benchmark::State& state) {
  if (!Open()) return state.SkipWithError("no X display");
  Fixture f;
  f.Fill();
  for (auto _ : state)
    for (int i = 0; i < kRows; i++) f.list->SelectRow(static_cast<uint16_t>(i));
  state.counters["us_per_row"] =
      benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_SelectEveryRow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DeleteAll(benchmark::State& state) {
  if (!Open()) return state.SkipWithError("no X display");
  for (auto _ : state) {
    state.PauseTiming();
    // DeleteAll empties the list, so each iteration fills a new one with the clock stopped.
    Fixture f;
    f.Fill();
    state.ResumeTiming();
    f.list->DeleteAll();
  }
}
BENCHMARK(BM_DeleteAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
