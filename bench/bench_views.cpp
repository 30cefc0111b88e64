// The month view drawing a month of 5,000 entries of Maren's read from
// calserver (the agenda cache already holds them after the first pass)
// into its cells' note lists, against the raw X floor: the same texts of
// the same cells with XFillRectangle and XDrawString on the same display.
//
// Runs under an X server (make bench runs it under a private Xvfb).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_session.h"
#include "bench/bench_xt.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "entries/CMonthDayList.h"
#include "foundation/CMotifProfile.h"
#include "platform/grid/XmLGrid.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "ui/CColorTable.h"
#include "views/motif/CMonthFrame.h"
#include "views/motif/CMonthView.h"

namespace {

// One display, one shell with the month frame over a signed-on session.
struct Scene : BenchSession, BenchShell {
  CColorTable colors;
  std::unique_ptr<CMonthFrame> frame;

  ~Scene() {
    frame.reset();
    Close();
  }

  bool Open() {
    if (!OpenMonth("/tmp/qvbvXXXXXX",
                   [](BenchDatabase* db) { KDR_CalPrefsDlog::LoadGenPrefs(db); }))
      return false;
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
    p->ShowTime = p->ShowTitle = 1;
    if (!OpenShell("bench_views")) return false;
    XtVaSetValues(shell, XmNwidth, 900, XmNheight, 640, nullptr);
    colors.AllocateColors(shell);
    BK_DATE date{};
    date.day = 14;
    date.month = 11;
    date.year = 2026;
    CMonthView::SetCellListFactory(CMonthDayList::Make);
    frame.reset(new CMonthFrame(db.get(), kMaren, 1, date, nullptr, &colors));
    frame->Create(shell, nullptr);
    XtRealizeWidget(shell);
    Settle();
    return true;
  }
};

// Opened on first use; at exit its frame goes, the session signs off and
// its server is stopped.
Scene* TheScene() { return OpenOnce<Scene>(); }

// The scene, or nothing with the benchmark marked skipped.
Scene* SceneOrSkip(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr)
    state.SkipWithError("no display, or calserver could not be started or signed on to");
  return s;
}

// Times pass over the month view, the server caught up after each one;
// the entries the view holds as the counter.
template <typename Pass>
void TimeMonthView(benchmark::State& state, Pass pass) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  CMonthView* view = s->frame->GetMonthView();
  for (auto _ : state) {
    pass(view);
    s->Settle();
  }
  size_t entries = 0;
  for (int c = 0; c < KDR_MONTH_CELLS; ++c) entries += view->GetDay(c)->GetLines().size();
  state.counters["entries"] = static_cast<double>(entries);
}

// The month view drawing its cells: every cell's list redrawn with the
// rows it shows, the server caught up.
void BM_MonthViewDraw(benchmark::State& state) {
  TimeMonthView(state, [](CMonthView* view) {
    for (int c = 0; c < KDR_MONTH_CELLS; ++c)
      XmLGridRedrawAll(view->GetDay(c)->GetList()->GetWidget());
  });
}
BENCHMARK(BM_MonthViewDraw)->Name("MonthView/draw/ours")->Unit(benchmark::kMillisecond);

// The whole rebuild: the six weeks read from the agenda cache (which holds
// them after the first pass), every cell's list filled, then drawn.
void BM_MonthViewRebuild(benchmark::State& state) {
  TimeMonthView(state, [](CMonthView* view) { view->Rebuild(); });
}
BENCHMARK(BM_MonthViewRebuild)->Name("MonthView/rebuild/ours")->Unit(benchmark::kMillisecond);

// The floor: the lines each cell shows (as many as fit its list), written
// straight into the cells' windows.
void BM_MonthRawXFloor(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  CMonthView* view = s->frame->GetMonthView();
  Display* d = XtDisplay(s->shell);
  GC gc = XCreateGC(d, XtWindow(s->shell), 0, nullptr);
  XFontStruct* font = XLoadQueryFont(d, "fixed");
  if (font != nullptr) XSetFont(d, gc, font->fid);
  const int lineHeight = font != nullptr ? font->ascent + font->descent + 4 : 17;
  std::vector<std::vector<std::string>> cells;
  for (int c = 0; c < KDR_MONTH_CELLS; ++c) cells.push_back(view->GetDay(c)->GetLines());
  const Pixel black = BlackPixel(d, DefaultScreen(d));
  for (auto _ : state) {
    for (size_t c = 0; c < cells.size(); ++c) {
      Widget grid = view->GetDay(static_cast<int>(c))->GetList()->GetWidget();
      Dimension width = 0, height = 0;
      XtVaGetValues(grid, XmNwidth, &width, XmNheight, &height, nullptr);
      Window w = XtWindow(grid);
      XSetForeground(d, gc, WhitePixel(d, DefaultScreen(d)));
      XFillRectangle(d, w, gc, 0, 0, width, height);
      int y = 0;
      for (const std::string& text : cells[c]) {
        if (y + lineHeight > height) break;
        XSetForeground(d, gc, black);
        XDrawString(d, w, gc, 2, y + lineHeight - 4, text.c_str(), static_cast<int>(text.size()));
        y += lineHeight;
      }
    }
    XSync(d, False);
  }
  if (font != nullptr) XFreeFont(d, font);
  XFreeGC(d, gc);
}
BENCHMARK(BM_MonthRawXFloor)->Name("MonthView/draw/raw")->Unit(benchmark::kMillisecond);

}  // namespace
