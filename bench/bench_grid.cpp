// The grid with 20,000 rows: filling, sorted insertion (binary search over
// cell texts, as the list boxes do), scrolling, and the memory per row.
// Needs an X display (run under tests/support/with-xvfb).
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <malloc.h>
#include <strings.h>

#include <cstdio>
#include <string>

#include "platform/grid/XmLGrid.h"

namespace {

constexpr int kRows = 20000;

XtAppContext app;
// Doubles as the flag that Open has succeeded; every Fixture uses it, so Open must return true
// before one is built.
Display *dpy;

bool Open() {
  if (dpy) return true;
  XtToolkitInitialize();
  app = XtCreateApplicationContext();
  int argc = 0;
  dpy = XtOpenDisplay(app, nullptr, "gridbench", "GridBench", nullptr, 0, &argc, nullptr);
  return dpy != nullptr;
}

struct Fixture {
  Widget shell, grid;
  Fixture() {
    shell = XtVaAppCreateShell("gridbench", "GridBench", applicationShellWidgetClass, dpy,
                               XtNwidth, 400, XtNheight, 600, nullptr);
    grid = XtVaCreateManagedWidget("grid", xmlGridWidgetClass, shell, xml::res::columns, 2,
                                   nullptr);
    XtVaSetValues(grid, xml::res::column, 0, xml::res::columnWidth, 250, nullptr);
    XtVaSetValues(grid, xml::res::column, 1, xml::res::columnWidth, 130, nullptr);
    XtRealizeWidget(shell);
    XSync(dpy, False);
  }
  // XSync with False keeps the events it brings in, so the loop below can dispatch what the
  // destroyed window left behind before the next Fixture starts.
  ~Fixture() {
    XtDestroyWidget(shell);
    XSync(dpy, False);
    while (XtAppPending(app) & XtIMXEvent) XtAppProcessEvent(app, XtIMXEvent);
  }
  // Row and column come before cellString in the argument list because they pick the cell that the
  // text goes to.
  void SetText(int row, int col, const std::string &text) {
    XmString s = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    XtVaSetValues(grid, xml::res::row, row, xml::res::column, col, xml::res::cellString, s,
                  nullptr);
    XmStringFree(s);
  }
  void Freeze(bool on) { XtVaSetValues(grid, xml::res::layoutFrozen, on ? True : False, nullptr); }
};

// 7919 shares no factor with 20,000, so i from 0 to kRows - 1 gives each number once, in scattered
// order: 0, 7919, 15838, 3757. The zero padding makes text order match number order.
std::string Title(int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Entry %05d of the day", (i * 7919) % kRows);
  return buf;
}

void BM_Fill(benchmark::State &state) {
  if (!Open()) return state.SkipWithError("no X display");
  double perRow = 0;
  for (auto _ : state) {
    Fixture f;
    // Taken once the empty grid exists, so the widget's own memory stays out of the per-row
    // figure.
    size_t before = mallinfo2().uordblks;
    f.Freeze(true);
    XmLGridAddRows(f.grid, xml::Content, -1, kRows);
    for (int i = 0; i < kRows; i++) {
      f.SetText(i, 0, Title(i));
      f.SetText(i, 1, "09:00-10:00");
    }
    // Thawed inside the timed loop and before the second memory reading, so both figures include
    // the layout work this sets off.
    f.Freeze(false);
    perRow = double(mallinfo2().uordblks - before) / kRows;
  }
  state.counters["bytes_per_row"] = perRow;
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortedInsert(benchmark::State &state) {
  if (!Open()) return state.SkipWithError("no X display");
  for (auto _ : state) {
    Fixture f;
    f.Freeze(true);
    for (int i = 0; i < kRows; i++) {
      std::string t = Title(i);
      // Rows 0 to i - 1 are filled and sorted, and mid ends as the insert position. For i = 3,
      // "03757" against 00000, 07919, 15838: mid 1 compares lower, so hi = 0; mid 0 compares
      // higher, so mid = 1, between the first two. Equal texts would go after those present. With
      // no rows the loop is skipped and mid stays 0.
      int lo = 0, hi = i - 1, mid = 0;
      while (lo <= hi) {
        mid = (lo + hi) / 2;
        int r = strcasecmp(t.c_str(), xml::GridCellText(f.grid, xml::Content, mid, 0));
        if (r >= 0) lo = mid + 1, mid = mid + 1;
        else hi = mid - 1;
      }
      XmLGridAddRows(f.grid, xml::Content, mid, 1);
      f.SetText(mid, 0, t);
    }
    f.Freeze(false);
  }
}
BENCHMARK(BM_SortedInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollByPages(benchmark::State &state) {
  if (!Open()) return state.SkipWithError("no X display");
  Fixture f;
  f.Freeze(true);
  XmLGridAddRows(f.grid, xml::Content, -1, kRows);
  for (int i = 0; i < kRows; i++) f.SetText(i, 0, Title(i));
  f.Freeze(false);
  int top = 0;
  for (auto _ : state) {
    // 25 rows a step, back to the top after 800 steps.
    top = (top + 25) % kRows;
    XtVaSetValues(f.grid, xml::res::scrollRow, top, nullptr);
    // Waits for the server to process the requests, so its share of the drawing is timed too.
    XSync(dpy, False);
  }
}
BENCHMARK(BM_ScrollByPages)->Unit(benchmark::kMicrosecond);

}  // namespace
