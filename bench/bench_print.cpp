// A text of 20,000 lines (about 50,000 words) flowed through a text job
// onto the "Portrait" and the "Four pages on one" layouts: time per run,
// sheets and output bytes; the interpreter's nullpage time over the same
// file is measured once beside it as a reference.
//
// A month of 5,000 entries on one agenda from calserver (the data of
// bench_data) printed on the "Portrait" layout as the monthly page, the
// month's weekly pages, its 31 daily pages and its day list: the time from
// BuildJobs to EndDocument (the agenda cache purged before each run, so a
// run loads the month again), sheets and bytes, and the interpreter's
// nullpage and 300-dpi pgmraw times over the same file. Last, the
// placement of one day of 200 meetings that all overlap.
//
// The same month's weekly pages through the print driver as "Print Status"
// runs them: from the start of the run, one sheet per call of the step its
// work procedure makes, to the end of the stand-in lp that receives the
// file, beside BuildJobs to EndDocument alone on the same request in the
// same run (the floor); the longest single call is how long Cancel may
// wait.
//
// One sheet of the same month drawn into the preview as the preview
// dialog draws it (the jobs built, its pixmap made and filled, the sheet
// printed into it, the pixmap copied to a window), as the monthly page and
// as the first daily page, at the zoom fitted to a 1231 x 854 porthole and
// at 200 per cent, beside the PostScript device printing the same sheet
// (the jobs built, the sheet printed) in the same run, the agenda cache
// warm in both; the first draw at a zoom (its fonts loaded), the sheet
// drawn again from its saved state, and exposures per second copying the
// pixmap. Beside them the floor of the sheet's drawing: the same lines,
// boxes, fills and texts the preview drew for sheet 1 (recorded once from
// its device) drawn again with raw Xlib calls into a pixmap filled white,
// copied to the same window and the server synchronised, its fonts loaded
// once beforehand. Needs an X display.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_session.h"

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "lib/api/velapi_lists.h"
#include "print/dialogs/KDR_PrintDriver.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/engine/KDR_Printloop.h"
#include "print/layouts/KDR_Placement.h"
#include "print/options/KDR_PagesToPrint.h"
#include "print/text/KDR_TextJob.h"
#include "foundation/CFile.h"
// Xlib last: its macros would rename what the headers above declare.
#include "print/preview/CPreviewDeviceContext.h"

namespace {

// A page job that prints its text job page by page.
class TextPages : public KDR_CorePrintingJob {
 public:
  explicit TextPages(KDR_TextJob* text) : m_text(text) {}
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    uint32_t rc = m_text->PrintText(context, area, 0);
    if (m_text->IsFinished() != 0) SetFinished(1);
    return static_cast<int>(rc);
  }
  KDR_CorePrintingJob* Clone() override { return new TextPages(*this); }

 private:
  KDR_TextJob* m_text;
};

// The interpreter's time over a file with the given device arguments in
// milliseconds, -1 when it fails.
double GsMilliseconds(const std::string& device, const std::string& path) {
  auto start = std::chrono::steady_clock::now();
  std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -dFIXEDMEDIA " + device +
                   " '" + path + "' >/dev/null 2>&1";
  int rc = std::system(gs.c_str());
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return rc == 0 ? seconds * 1000 : -1;
}

const char* const kWords[] = {"meeting", "with", "the", "team", "about", "plans",
                              "for",     "next", "quarter", "budget"};

void FillText(KDR_TextJob& job) {
  for (int line = 0; line < 20000; ++line) {
    std::string text;
    int words = 2 + line % 4;  // 2-5 words, 3.5 on average
    for (int w = 0; w < words; ++w) {
      text += kWords[(line + w) % 10];
      text += w + 1 < words ? " " : "\n";
    }
    job.AddText(text.c_str(), 0);
  }
}

void PrintText(benchmark::State& state) {
  const int layout = static_cast<int>(state.range(0));
  char path[] = "/tmp/qv-bench-print-XXXXXX";
  int fd = mkstemp(path);
  close(fd);
  long sheets = 0;
  for (auto _ : state) {
    CFile file(path);
    CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
    dc.StartDoc();
    KDR_PrintingContext context(nullptr, nullptr);
    KDR_PrintingOptions options;
    options.SetDefaults(layout);
    context.Init(&dc, KDR_PagesToPrint(), options);
    KDR_TextJob text(nullptr);
    text.Setup(&context, nullptr);
    FillText(text);
    context.AddJob(21001, new TextPages(&text));
    sheets = 0;
    for (uint16_t s = 1; context.HasMoreToPrint() != 0; ++s) {
      if (KDR_Printloop::PrintSheets(&context, s) != 0) break;
      ++sheets;
    }
    KDR_Printloop::EndDocument(&context);
  }
  struct stat st {};
  stat(path, &st);
  state.counters["sheets"] = static_cast<double>(sheets);
  state.counters["bytes"] = static_cast<double>(st.st_size);
  state.counters["gs_nullpage_ms"] = GsMilliseconds("-sDEVICE=nullpage", path);
  unlink(path);
}

constexpr uint16_t kFirstRequestDay = kMonthStart / 1440;  // 1 January 1991 = 0
constexpr uint16_t kLastRequestDay = kFirstRequestDay + 30;

// One run of a request from BuildJobs to EndDocument; the sheets printed,
// or -1 on a failure.
long PrintRequest(BenchSession& s, const std::string& path, int32_t requestId) {
  CFile file(path.c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  KDR_PrintingContext context(s.db.get(), s.db->GetSharedData());
  KDR_PrintingOptions options;
  options.SetDefaults(kLayoutPortrait);
  KDR_PagesToPrint request;
  request.SetLayout(requestId, kFirstRequestDay, kLastRequestDay);
  request.use24HourClock = 1;
  request.weekStartDay = 0;
  BK_LIST agendas = nullptr;
  ItemListCreate(&agendas);
  VELAPI_Item record = {};
  record.ItemKey = kMaren;
  BK_ListAddLast(agendas, &kMaren, &record);
  request.agendaList = agendas;  // the request owns its list
  long sheets = 0;
  if (KDR_Printloop::BuildJobs(&context, &dc, request, options) != 0) return -1;
  for (uint16_t sheet = 1; context.HasMoreToPrint() != 0; ++sheet) {
    if (KDR_Printloop::PrintSheets(&context, sheet) != 0) return -1;
    ++sheets;
  }
  if (KDR_Printloop::EndDocument(&context) != 0) return -1;
  return sheets;
}

// Arguments: the request id (21003 monthly, 21002 weekly, 21001 daily,
// 21004 day list).
void PrintMonthOf5000Entries(benchmark::State& state) {
  BenchSession s;
  if (!s.OpenMonth("/tmp/qvbpXXXXXX")) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  const int32_t requestId = static_cast<int32_t>(state.range(0));
  const std::string path = s.dataDir + "/month.ps";
  long sheets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.db->GetSharedData()->NotifyChanges(nullptr, true);
    state.ResumeTiming();
    sheets = PrintRequest(s, path, requestId);
    if (sheets < 0) {
      state.SkipWithError("the request did not print");
      return;
    }
  }
  struct stat st {};
  stat(path.c_str(), &st);
  state.counters["sheets"] = static_cast<double>(sheets);
  state.counters["bytes"] = static_cast<double>(st.st_size);
  state.counters["gs_nullpage_ms"] = GsMilliseconds("-sDEVICE=nullpage", path);
  state.counters["gs_pgmraw300_ms"] =
      GsMilliseconds("-sDEVICE=pgmraw -r300 -sOutputFile=/dev/null", path);
}

// The month's weekly pages through the driver to the stand-in lp, and the
// floor beside it in each iteration.
void PrintMonthAsWeeksThroughTheDriver(benchmark::State& state) {
  BenchSession s;
  if (!s.OpenMonth("/tmp/qvbdXXXXXX")) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  const std::string received = s.dataDir + "/received";
  mkdir(received.c_str(), 0700);
  setenv("QV_FAKE_LP_DIR", received.c_str(), 1);
  // The stand-in acts as lp under that name.
  const std::string lp = s.dataDir + "/lp";
  if (symlink(FAKE_LP_PATH, lp.c_str()) != 0) {
    state.SkipWithError("the stand-in lp could not be linked");
    return;
  }
  const std::string path = s.dataDir + "/weeks.ps";
  const std::string floorPath = s.dataDir + "/floor.ps";
  double driverMs = 0, floorMs = 0;
  long longestUs = 0;
  long sheets = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.db->GetSharedData()->NotifyChanges(nullptr, true);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    {
      CFile file(path.c_str());
      KDR_PrintingOptions options;
      options.SetDefaults(kLayoutPortrait);
      KDR_PagesToPrint request;
      request.SetLayout(21002, kFirstRequestDay, kLastRequestDay);
      request.use24HourClock = 1;
      request.weekStartDay = 0;
      ItemListCreate(&request.agendaList);
      VELAPI_Item record = {};
      record.ItemKey = kMaren;
      BK_ListAddLast(request.agendaList, &kMaren, &record);
      CPrinterConfig config;
      config.SetDefaults(4170);
      config.SetCommand(lp.c_str());
      KDR_PrintDriver driver(options, request, config, &file);
      if (driver.Start(s.db.get(), s.db->GetSharedData()) != 0) {
        state.SkipWithError("the jobs could not be built");
        return;
      }
      bool done = false;
      while (!done) {
        auto call = std::chrono::steady_clock::now();
        done = driver.PrintNextSheet();
        long us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - call)
                                        .count());
        if (us > longestUs) longestUs = us;
      }
      if (driver.status != 0 || driver.command.failed) {
        state.SkipWithError("the run or the command failed");
        return;
      }
      sheets = driver.sheetsPrinted;
    }
    driverMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    state.PauseTiming();
    s.db->GetSharedData()->NotifyChanges(nullptr, true);
    auto floorStart = std::chrono::steady_clock::now();
    if (PrintRequest(s, floorPath, 21002) < 0) {
      state.SkipWithError("the floor did not print");
      return;
    }
    floorMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                        floorStart)
                   .count();
    ++runs;
    state.ResumeTiming();
  }
  unsetenv("QV_FAKE_LP_DIR");
  state.counters["sheets"] = static_cast<double>(sheets);
  state.counters["driver_ms"] = runs > 0 ? driverMs / runs : 0;
  state.counters["floor_ms"] = runs > 0 ? floorMs / runs : 0;
  state.counters["ratio"] = floorMs > 0 ? driverMs / floorMs : 0;
  state.counters["longest_call_ms"] = longestUs / 1000.0;
}

// One day of 200 meetings, each four hours long, starting a minute apart:
// every box overlaps every other one.
void PlaceDayOf200Overlapping(benchmark::State& state) {
  uint32_t placed = 0;
  for (auto _ : state) {
    KDR_PlacementArea area;
    for (uint32_t i = 0; i < 200; ++i) area.AddBox(480 + i, 720 + i, nullptr);
    area.Place({0, 1000, 0, 0xFFFFFFFFu, nullptr, 1});
    KDR_PlacementRect box;
    placed = 0;
    for (uint32_t rc = area.GetFirstBox(&box); rc == 0; rc = area.GetNextBox(&box)) {
      benchmark::DoNotOptimize(box);
      ++placed;
    }
  }
  state.counters["boxes"] = placed;
}

}  // namespace

namespace {

// What the preview's device drew, in pixels, in order.
struct DrawOp {
  enum Kind { kLine, kFill, kCorner, kText, kLineStyle } kind;
  short x1, y1, x2, y2;  // a line's ends; a box's corners
  bool grey;             // fills: grey, else white
  int font;              // texts: index into the fonts' names
  std::string text;
  unsigned lineWidth;  // line styles
  int lineStyle;
};

short Pixel(int v) { return static_cast<short>(std::min(std::max(v, -32768), 32767)); }

// The preview device, recording each drawing call of the sheet as well.
class RecordingPreview : public CPreviewDeviceContext {
 public:
  using CPreviewDeviceContext::CPreviewDeviceContext;
  bool recording = false;
  std::vector<DrawOp> ops;
  std::vector<std::string> fontNames;

  int DrawLine(int x1, int y1, int x2, int y2) override {
    if (recording)
      ops.push_back({DrawOp::kLine, Pixel(ToDeviceX(x1)), Pixel(ToDeviceY(y1)),
                     Pixel(ToDeviceX(x2)), Pixel(ToDeviceY(y2)), false, 0, {}, 0, 0});
    return CPreviewDeviceContext::DrawLine(x1, y1, x2, y2);
  }
  int FillGreyRect(int l, int t, int r, int b) override {
    Fill(l, t, r, b, true);
    return CPreviewDeviceContext::FillGreyRect(l, t, r, b);
  }
  int FillWhiteRect(int l, int t, int r, int b) override {
    Fill(l, t, r, b, false);
    return CPreviewDeviceContext::FillWhiteRect(l, t, r, b);
  }
  int DrawFoldedCorner(int l, int t, int r, int b) override {
    bool was = recording;
    recording = false;  // its diagonal is part of the corner
    int rc = CPreviewDeviceContext::DrawFoldedCorner(l, t, r, b);
    recording = was;
    if (recording)
      ops.push_back({DrawOp::kCorner, Pixel(ToDeviceX(l)), Pixel(ToDeviceY(t)),
                     Pixel(ToDeviceX(r)), Pixel(ToDeviceY(b)), false, 0, {}, 0, 0});
    return rc;
  }
  int SelectFont(int typeface, int style, int sizeClass) override {
    const std::string name = FontPattern(typeface, style, sizeClass);
    m_font = -1;
    for (size_t i = 0; i < fontNames.size(); ++i)
      if (fontNames[i] == name) m_font = static_cast<int>(i);
    if (m_font < 0) {
      fontNames.push_back(name);
      m_font = static_cast<int>(fontNames.size()) - 1;
    }
    return CPreviewDeviceContext::SelectFont(typeface, style, sizeClass);
  }
  int DrawText(int x, int y, const char* text) override {
    if (recording && text != nullptr)
      ops.push_back({DrawOp::kText, Pixel(ToDeviceX(x)), Pixel(ToDeviceY(y)), 0, 0, false,
                     m_font, text, 0, 0});
    return CPreviewDeviceContext::DrawText(x, y, text);
  }
  int SetLineWidth(int width) override {
    int rc = CPreviewDeviceContext::SetLineWidth(width);
    LineStyle();
    return rc;
  }
  int SetDash(int kind) override {
    int rc = CPreviewDeviceContext::SetDash(kind);
    LineStyle();
    return rc;
  }

 private:
  void Fill(int l, int t, int r, int b, bool grey) {
    if (recording)
      ops.push_back({DrawOp::kFill, Pixel(ToDeviceX(l)), Pixel(ToDeviceY(t)),
                     Pixel(ToDeviceX(r)), Pixel(ToDeviceY(b)), grey, 0, {}, 0, 0});
  }
  void LineStyle() {
    XGCValues v;
    if (!recording || GetBlackGC() == nullptr ||
        XGetGCValues(GetDisplay(), GetBlackGC(), GCLineWidth | GCLineStyle, &v) == 0)
      return;
    ops.push_back({DrawOp::kLineStyle, 0, 0, 0, 0, false, 0, {},
                   static_cast<unsigned>(v.line_width), v.line_style});
  }
  int m_font = -1;
};

// The recorded sheet drawn with raw Xlib: lines gathered into one
// XDrawSegments call until anything else is drawn, as the device gathers
// them; boxes filled, the folded corner as a triangle and two curves,
// texts with XDrawString at their fonts' ascent.
struct RawSheet {
  Display* display;
  Window window;
  GC white, black, grey, lightGrey;
  std::vector<XFontStruct*> fonts;
  std::vector<GC> fontGCs;

  RawSheet(Display* d, int screen, Window w, const std::vector<std::string>& names)
      : display(d), window(w) {
    const Window root = RootWindow(d, screen);
    XGCValues v;
    v.foreground = WhitePixel(d, screen);
    white = XCreateGC(d, root, GCForeground, &v);
    v.foreground = BlackPixel(d, screen);
    black = XCreateGC(d, root, GCForeground, &v);
    XColor shade, exact;
    const Colormap map = DefaultColormap(d, screen);
    v.foreground = XAllocNamedColor(d, map, "gray75", &shade, &exact) ? shade.pixel
                                                                      : BlackPixel(d, screen);
    grey = XCreateGC(d, root, GCForeground, &v);
    v.foreground = XAllocNamedColor(d, map, "gray90", &shade, &exact) ? shade.pixel
                                                                      : WhitePixel(d, screen);
    lightGrey = XCreateGC(d, root, GCForeground, &v);
    for (const std::string& name : names) {
      XFontStruct* f = XLoadQueryFont(d, name.c_str());
      if (f == nullptr) f = XLoadQueryFont(d, "fixed");
      fonts.push_back(f);
      v.foreground = BlackPixel(d, screen);
      v.font = f != nullptr ? f->fid : 0;
      fontGCs.push_back(XCreateGC(d, root, GCForeground | (f != nullptr ? GCFont : 0), &v));
    }
  }
  ~RawSheet() {
    for (GC gc : {white, black, grey, lightGrey}) XFreeGC(display, gc);
    for (GC gc : fontGCs) XFreeGC(display, gc);
    for (XFontStruct* f : fonts)
      if (f != nullptr) XFreeFont(display, f);
  }

  void Draw(const std::vector<DrawOp>& ops, int screen, int width, int height, int x, int y) {
    Pixmap pixmap =
        XCreatePixmap(display, RootWindow(display, screen), static_cast<unsigned>(width),
                      static_cast<unsigned>(height),
                      static_cast<unsigned>(DefaultDepth(display, screen)));
    XFillRectangle(display, pixmap, white, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    XSetLineAttributes(display, black, 0, LineSolid, CapButt, JoinMiter);
    std::vector<XSegment> lines;
    auto flush = [&]() {
      if (!lines.empty())
        XDrawSegments(display, pixmap, black, lines.data(), static_cast<int>(lines.size()));
      lines.clear();
    };
    for (const DrawOp& op : ops) {
      switch (op.kind) {
        case DrawOp::kLine:
          lines.push_back({op.x1, op.y1, op.x2, op.y2});
          break;
        case DrawOp::kLineStyle:
          flush();
          XSetLineAttributes(display, black, op.lineWidth, op.lineStyle, CapButt, JoinMiter);
          break;
        case DrawOp::kFill:
          flush();
          if (op.x2 > op.x1 && op.y2 > op.y1)
            XFillRectangle(display, pixmap, op.grey ? grey : white, op.x1, op.y1,
                           static_cast<unsigned>(op.x2 - op.x1),
                           static_cast<unsigned>(op.y2 - op.y1));
          break;
        case DrawOp::kCorner: {
          flush();
          const short l = op.x1, t = op.y1, r = op.x2, b = op.y2;
          XDrawLine(display, pixmap, black, l, b, r, t);
          XPoint triangle[3] = {{r, b}, {r, t}, {l, b}};
          XFillPolygon(display, pixmap, lightGrey, triangle, 3, Convex, CoordModeOrigin);
          const short w = static_cast<short>(r - l), h = static_cast<short>(b - t);
          XPoint left[5] = {{l, t},
                            {static_cast<short>(l + w / 10), static_cast<short>(t + h / 4)},
                            {static_cast<short>(l + w / 7), static_cast<short>(t + h / 2)},
                            {static_cast<short>(l + w / 10), static_cast<short>(b - h / 4)},
                            {l, b}};
          XPoint top[5] = {{l, t},
                           {static_cast<short>(l + w / 4), static_cast<short>(t + h / 10)},
                           {static_cast<short>(l + w / 2), static_cast<short>(t + h / 7)},
                           {static_cast<short>(r - w / 4), static_cast<short>(t + h / 10)},
                           {r, t}};
          XDrawLines(display, pixmap, black, left, 5, CoordModeOrigin);
          XDrawLines(display, pixmap, black, top, 5, CoordModeOrigin);
          break;
        }
        case DrawOp::kText: {
          flush();
          XFontStruct* f = op.font >= 0 ? fonts[static_cast<size_t>(op.font)] : nullptr;
          if (f == nullptr) break;
          XDrawString(display, pixmap, fontGCs[static_cast<size_t>(op.font)], op.x1,
                      Pixel(op.y1 + f->ascent), op.text.c_str(),
                      static_cast<int>(op.text.size()));
          break;
        }
      }
    }
    flush();
    XCopyArea(display, pixmap, window, black, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height), x, y);
    XSync(display, False);
    XFreePixmap(display, pixmap);
  }
};

}  // namespace

// Arguments: the request id (21003 monthly, 21001 daily) and the zoom
// (0 fitted, else percent).
void PreviewSheetOfTheMonth(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  BenchSession s;
  if (!s.OpenMonth("/tmp/qvbvXXXXXX")) {
    XCloseDisplay(display);
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  const int32_t requestId = static_cast<int32_t>(state.range(0));
  const int zoom = static_cast<int>(state.range(1));
  KDR_PrintingOptions options;
  options.SetDefaults(kLayoutPortrait);
  KDR_PagesToPrint request;
  request.SetLayout(requestId, kFirstRequestDay,
                    requestId == 21001 ? kFirstRequestDay : kLastRequestDay);
  request.use24HourClock = 1;
  BK_LIST agendas = nullptr;
  ItemListCreate(&agendas);
  VELAPI_Item record = {};
  record.ItemKey = kMaren;
  BK_ListAddLast(agendas, &kMaren, &record);
  request.agendaList = agendas;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1231, 854,
                                            0, 0, WhitePixel(display, screen));
  XMapWindow(display, window);
  XSync(display, False);
  {
    RecordingPreview preview(0, 8500, 11000, 200);
    preview.SetDisplay(display, screen);
    preview.SetResolution(96, 96);
    KDR_PreviewLayout layout;
    Pixmap pixmap = 0;
    int width = 0, height = 0;
    // One sheet as the dialog draws it: pixmap made and filled, the sheet
    // printed into it, the pixmap copied to the window.
    auto drawSheet = [&](KDR_PrintingContext& context) {
      if (pixmap != 0) XFreePixmap(display, pixmap);
      pixmap = XCreatePixmap(display, RootWindow(display, screen), static_cast<unsigned>(width),
                             static_cast<unsigned>(height),
                             static_cast<unsigned>(DefaultDepth(display, screen)));
      preview.SetDrawable(pixmap);
      XFillRectangle(display, pixmap, preview.GetWhiteGC(), 0, 0, static_cast<unsigned>(width),
                     static_cast<unsigned>(height));
      const int rc = KDR_Printloop::PrintSheets(&context, 1);
      XCopyArea(display, pixmap, window, preview.GetBlackGC(), 0, 0, static_cast<unsigned>(width),
                static_cast<unsigned>(height), layout.marginX, layout.marginY);
      XSync(display, False);
      return rc;
    };
    // A run as the dialog's: the jobs built, the first sheet drawn.
    auto previewRun = [&]() {
      KDR_PrintingContext context(s.db.get(), s.db->GetSharedData());
      int rc = KDR_Printloop::BuildJobs(&context, &preview, request, options);
      if (rc == 0 && layout.pageWidth == 0) {
        preview.FitToWindow(1231, 854, &layout);
        if (zoom != 0) preview.SetZoomAndLayout(zoom, &layout);
        width = layout.canvasWidth - layout.marginX;
        height = layout.canvasHeight - layout.marginY;
      }
      if (rc == 0) rc = drawSheet(context);
      KDR_Printloop::EndDocument(&context);
      return rc;
    };
    // The first run at this zoom loads its fonts.
    auto start = std::chrono::steady_clock::now();
    if (previewRun() != 0) {
      state.SkipWithError("the preview did not draw");
      return;
    }
    state.counters["first_draw_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    for (auto _ : state) {
      if (previewRun() != 0) {
        state.SkipWithError("the sheet did not print");
        break;
      }
    }
    // The same sheet drawn again from its saved state (the preview
    // stepping back), and exposures copying the pixmap to the window.
    {
      KDR_PrintingContext context(s.db.get(), s.db->GetSharedData());
      KDR_Printloop::BuildJobs(&context, &preview, request, options);
      drawSheet(context);
      const int runs = 20;
      start = std::chrono::steady_clock::now();
      for (int i = 0; i < runs; ++i) drawSheet(context);
      state.counters["redraw_ms"] =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count() /
          runs;
      KDR_Printloop::EndDocument(&context);
    }
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i)
      XCopyArea(display, pixmap, window, preview.GetBlackGC(), 0, 0,
                static_cast<unsigned>(width), static_cast<unsigned>(height), layout.marginX,
                layout.marginY);
    XSync(display, False);
    state.counters["exposures_per_s"] =
        200 / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int shown = 0;
    preview.GetZoom(&shown, nullptr);
    state.counters["zoom"] = shown;
    XFreePixmap(display, pixmap);
    pixmap = 0;

    // The PostScript device printing the same sheet in the same run: the
    // jobs built, the first sheet printed, the document ended.
    const std::string path = s.dataDir + "/sheet.ps";
    const int runs = 10;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
      CFile file(path.c_str());
      CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
      KDR_PrintingContext printed(s.db.get(), s.db->GetSharedData());
      if (KDR_Printloop::BuildJobs(&printed, &dc, request, options) == 0)
        KDR_Printloop::PrintSheets(&printed, 1);
      KDR_Printloop::EndDocument(&printed);
    }
    state.counters["postscript_sheet_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        runs;

    // The floor: the sheet's recorded drawing made again with raw Xlib
    // (twenty runs), and what was drawn.
    {
      KDR_PrintingContext context(s.db.get(), s.db->GetSharedData());
      KDR_Printloop::BuildJobs(&context, &preview, request, options);
      preview.ops.clear();
      preview.recording = true;
      drawSheet(context);
      preview.recording = false;
      KDR_Printloop::EndDocument(&context);
      XFreePixmap(display, pixmap);
      pixmap = 0;
    }
    RawSheet raw(display, screen, window, preview.fontNames);
    raw.Draw(preview.ops, screen, width, height, layout.marginX, layout.marginY);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
      raw.Draw(preview.ops, screen, width, height, layout.marginX, layout.marginY);
    state.counters["raw_x_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        20;
    long lines = 0, texts = 0, fills = 0;
    for (const DrawOp& op : preview.ops) {
      lines += op.kind == DrawOp::kLine;
      texts += op.kind == DrawOp::kText;
      fills += op.kind == DrawOp::kFill || op.kind == DrawOp::kCorner;
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["texts"] = static_cast<double>(texts);
    state.counters["fills"] = static_cast<double>(fills);
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

BENCHMARK(PrintText)->Arg(21040)->Arg(21070)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintMonthOf5000Entries)
    ->ArgName("request")
    ->Arg(21003)
    ->Arg(21002)
    ->Arg(21001)
    ->Arg(21004)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(PrintMonthAsWeeksThroughTheDriver)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlaceDayOf200Overlapping)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewSheetOfTheMonth)
    ->ArgNames({"request", "zoom"})
    ->Args({21003, 0})
    ->Args({21003, 200})
    ->Args({21001, 0})
    ->Args({21001, 200})
    ->Unit(benchmark::kMillisecond);
