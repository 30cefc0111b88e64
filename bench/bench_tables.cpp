// Start-up of the colour, icon and font tables as the application makes
// them, with every one of the icon table's images created.
//
// Runs under an X server (make bench runs it under a private Xvfb).
#include <benchmark/benchmark.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>

#include "ui/CColorTable.h"
#include "ui/CFontTable.h"
#include "ui/CIconTable.h"

namespace {

Widget TopLevel() {
  static Widget shell;
  if (!shell) {
    static XtAppContext app;
    static int argc = 1;
    static char name[] = "bench_tables";
    static char* argv[] = {name, nullptr};
    shell = XtOpenApplication(&app, "QuorvaneCalendar", nullptr, 0, &argc, argv, nullptr,
                              applicationShellWidgetClass, nullptr, 0);
  }
  return shell;
}

// Colours, icons (all 162 images made), fonts, then all three freed.
void BM_TablesStartup(benchmark::State& state) {
  Widget top = TopLevel();
  Display* display = XtDisplay(top);
  for (auto _ : state) {
    auto* colors = new CColorTable;
    colors->AllocateColors(top);
    auto* icons = new CIconTable;
    icons->Init(top);
    for (int i = 0; i < icons->GetIconCount(); ++i) {
      benchmark::DoNotOptimize(icons->GetPixmapByIndex(i));
      benchmark::DoNotOptimize(icons->GetMaskByIndex(i));
    }
    auto* fonts = new CFontTable;
    fonts->Load(top);
    XSync(display, False);  // the server has done the work
    delete fonts;
    delete icons;
    delete colors;
  }
  state.SetItemsProcessed(state.iterations() * 162);
}
BENCHMARK(BM_TablesStartup)->Unit(benchmark::kMillisecond);

// One icon drawn on a background, as a tool-bar button asks for its
// pictures, once the table's images exist.
void BM_IconOnBackground(benchmark::State& state) {
  Widget top = TopLevel();
  Display* display = XtDisplay(top);
  CIconTable icons;
  icons.Init(top);
  Pixel background = WhitePixelOfScreen(XtScreen(top));
  for (auto _ : state) {
    Pixmap p = icons.GetIconOnBackground(109, background);
    XFreePixmap(display, p);
  }
  XSync(display, False);
}
BENCHMARK(BM_IconOnBackground);

}  // namespace
