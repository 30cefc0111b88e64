// The month view drawing a month of 5,000 entries of Maren's read from
// calserver (the agenda cache already holds them after the first pass),
// against the raw X floor: the same boxes and texts of the same cells
// with XFillRectangle and XDrawString on the same display.
//
// Runs under an X server (make bench runs it under a private Xvfb).
#include <benchmark/benchmark.h>

#include <libgen.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {
// calserver lies beside the benchmarks in the build tree.
std::string BenchCalserverPath() {
  char exe[4096] = {0};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "calserver";
  std::string dir = dirname(exe);
  return dir + "/../server/calserver";
}
}  // namespace

#ifndef CALSERVER_PATH
#define CALSERVER_PATH BenchCalserverPath()
#endif

#include "tests/lib/api/calserver_launcher.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "platform/grid/XmLGrid.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "ui/CColorTable.h"
#include "views/motif/CMonthFrame.h"
#include "views/motif/CMonthView.h"

namespace {

constexpr int kEntries = 5000;
constexpr uint32_t kSampleWeek = 18908640;                 // Monday 14 December 2026
constexpr uint32_t kMonthStart = kSampleWeek - 13 * 1440;  // 1 December
constexpr VELAPI_xItemId kMaren = {300, 1};

class BenchDatabase : public KDR_Database {
 public:
  explicit BenchDatabase(KDR_Profile* profile) : KDR_Database("bench", "Linux", profile) {}
  bool GetDefaultPageForward() override { return false; }
  bool GetDefaultPageBackward() override { return false; }
  bool AskConflicts(const VELAPI_xInstanceId&, BK_LIST, uint32_t, uint32_t) override {
    return true;
  }
  bool RunChangePassword(uint32_t) override { return false; }
  bool ChooseNode(const KDR_String&, BK_LIST, uint16_t&) override { return false; }
  void ShowDataError(int) override {}
  bool AskYesNo(uint16_t) override { return false; }
  void ShowWarningText(const KDR_String&) override {}
  void ShowWarning(uint16_t) override {}
  void ShowUsers(KDR_ItemSet&, uint16_t, uint16_t) override {}
};

// The sample data with the month of bench_data: 5,000 entries of Maren's.
std::string WriteMonth(const std::string& dir) {
  std::string path = dir + "/month.data";
  std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ofstream out(path);
  out << sample.rdbuf();
  for (int i = 0; i < kEntries; ++i) {
    uint32_t number = 100000 + i;
    uint32_t start = kMonthStart + (i % 31) * 1440 + 360 + (i / 31) * 5;
    out << "event\tid=" << number << ":1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Entry "
        << i << "\n";
    out << "instance\tevent=" << number << ":1\tnumber=1\tstart=" << start
        << "\tduration=5\tlocation=\n";
    out << "attendance\tevent=" << number << ":1\tinstance=1\tattendee=300:1\tstart=" << start
        << "\tduration=5\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
  }
  return path;
}

// One display, one shell with the month frame over a signed-on session.
struct Scene {
  std::string dataDir;
  std::unique_ptr<CalServer> server;
  std::unique_ptr<CMotifProfile> profile;
  std::unique_ptr<BenchDatabase> db;
  XtAppContext app = nullptr;
  Widget shell = nullptr;
  CColorTable colors;
  std::unique_ptr<CMonthFrame> frame;

  ~Scene() {
    frame.reset();
    db.reset();
    profile.reset();
    server.reset();
    if (!dataDir.empty()) {
      std::string cmd = "rm -rf '" + dataDir + "'";
      int ignored = system(cmd.c_str());
      (void)ignored;
    }
  }

  bool Open() {
    char dir[] = "/tmp/qvbvXXXXXX";
    if (mkdtemp(dir) == nullptr) return false;
    dataDir = dir;
    std::string month = WriteMonth(dataDir);
    server.reset(new CalServer({"--sample", month, "--clock", std::to_string(kSampleWeek + 600)}));
    if (!server->Start()) return false;
    profile.reset(new CMotifProfile(KDR_String(server->Profile().c_str())));
    db.reset(new BenchDatabase(profile.get()));
    try {
      db->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
      db->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
      db->TimeZonesLoad();
      KDR_CalPrefsDlog::LoadGenPrefs(db.get());
    } catch (int) {
      return false;
    }
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
    p->ShowTime = p->ShowTitle = 1;
    static int argc = 1;
    static char name[] = "bench_views";
    static char* argv[] = {name, nullptr};
    shell = XtOpenApplication(&app, "QuorvaneCalendar", nullptr, 0, &argc, argv, nullptr,
                              applicationShellWidgetClass, nullptr, 0);
    if (shell == nullptr) return false;
    XtVaSetValues(shell, XmNwidth, 900, XmNheight, 640, nullptr);
    colors.AllocateColors(shell);
    BK_DATE date{};
    date.day = 14;
    date.month = 11;
    date.year = 2026;
    frame.reset(new CMonthFrame(db.get(), kMaren, 1, date, nullptr, &colors));
    frame->Create(shell, nullptr);
    XtRealizeWidget(shell);
    Settle();
    return true;
  }

  // Every event and exposure handled, the server caught up.
  void Settle() {
    Display* d = XtDisplay(shell);
    for (int round = 0; round < 3; ++round) {
      XSync(d, False);
      while (XtAppPending(app) != 0) XtAppProcessEvent(app, XtIMAll);
    }
  }
};

Scene* TheScene() {
  static Scene* scene = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    scene = new Scene;
    if (!scene->Open()) {
      delete scene;
      scene = nullptr;
    }
  }
  return scene;
}

// The month view drawing its cells: every cell's grid redrawn with the
// lines it shows, the server caught up.
void BM_MonthViewDraw(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) {
    state.SkipWithError("no display, or calserver could not be started or signed on to");
    return;
  }
  CMonthView* view = s->frame->GetMonthView();
  for (auto _ : state) {
    for (int c = 0; c < KDR_MONTH_CELLS; ++c) XmLGridRedrawAll(view->GetDay(c)->GetGrid());
    s->Settle();
  }
  state.counters["entries"] = view->GetModel().GetEntryCount();
}
BENCHMARK(BM_MonthViewDraw)->Name("MonthView/draw/ours")->Unit(benchmark::kMillisecond);

// The whole rebuild: the six weeks read from the agenda cache (which holds
// them after the first pass), every cell's grid filled, then drawn.
void BM_MonthViewRebuild(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) {
    state.SkipWithError("no display, or calserver could not be started or signed on to");
    return;
  }
  CMonthView* view = s->frame->GetMonthView();
  for (auto _ : state) {
    view->Rebuild();
    s->Settle();
  }
  state.counters["entries"] = view->GetModel().GetEntryCount();
}
BENCHMARK(BM_MonthViewRebuild)->Name("MonthView/rebuild/ours")->Unit(benchmark::kMillisecond);

// The floor: the lines each cell shows (as many as fit its grid), filled
// and written straight into the cells' windows.
void BM_MonthRawXFloor(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) {
    state.SkipWithError("no display, or calserver could not be started or signed on to");
    return;
  }
  CMonthView* view = s->frame->GetMonthView();
  Display* d = XtDisplay(s->shell);
  GC gc = XCreateGC(d, XtWindow(s->shell), 0, nullptr);
  XFontStruct* font = XLoadQueryFont(d, "fixed");
  if (font != nullptr) XSetFont(d, gc, font->fid);
  const int lineHeight = font != nullptr ? font->ascent + font->descent + 4 : 17;
  const auto& cells = view->GetModel().GetCells();
  for (auto _ : state) {
    for (size_t c = 0; c < cells.size(); ++c) {
      Widget grid = view->GetDay(static_cast<int>(c))->GetGrid();
      Dimension width = 0, height = 0;
      XtVaGetValues(grid, XmNwidth, &width, XmNheight, &height, nullptr);
      Window w = XtWindow(grid);
      XSetForeground(d, gc, WhitePixel(d, DefaultScreen(d)));
      XFillRectangle(d, w, gc, 0, 0, width, height);
      int y = 0;
      for (const KDR_MonthEntry& e : cells[c].entries) {
        if (y + lineHeight > height) break;
        Pixel fill = 0, frame = 0, ink = 0;
        s->colors.GetSchemePixels(e.scheme, fill, frame, ink);
        XSetForeground(d, gc, fill);
        XFillRectangle(d, w, gc, 0, y, width, static_cast<unsigned>(lineHeight));
        std::string text = view->GetModel().EntryText(e);
        XSetForeground(d, gc, ink);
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
