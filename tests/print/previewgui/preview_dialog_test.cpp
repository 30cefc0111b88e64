// The Print Preview dialog over the sample agenda at 96 dpi: the week as
// daily pages on "Four pages on one" shows the strings the PostScript
// device prints for the same sheets, also after stepping back; the page
// fitted to the porthole, the zoom by the tool buttons and by clicks into
// the page, a refit when the window grows, Previous Page on the first
// sheet, a pixmap the server refuses, Close.
#include "tests/app/session/session_fixture.h"

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_String.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_Printloop.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/options/CPrinterConfig.h"
#include "print/options/KDR_PagesToPrint.h"
#include "print/options/KDR_PrintingOptions.h"
#include "print/preview/CPrintPreview.h"
#include "tests/prefdialogs/prefdialogs_fixture.h"
#include "tests/print/engine/ps_test_support.h"
#include "foundation/CFile.h"
#include "ui/CWindowCore.h"

namespace {

using Sheets = std::vector<std::vector<std::string>>;

CPrintPreview* s_preview = nullptr;

void AddPreviewResources() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 14, "CPrintPreview.") == 0 || line.compare(0, 14, "CPrintPreview*") == 0)
      lines.push_back(line);
  qv::AddResourceLines(lines);
}

// The preview, keeping the strings of each sheet as drawn.
class RecordingPreview : public CPrintPreview {
 public:
  explicit RecordingPreview(Widget parent) : CPrintPreview("CPrintPreview", parent, 8500, 11000, 0) {}
  int DrawText(int x, int y, const char* text) override {
    sheets.resize(GetSheet());
    sheets[GetSheet() - 1].push_back(text);
    return CPrintPreview::DrawText(x, y, text);
  }
  Sheets sheets;
};

// The PostScript device, keeping the strings of each sheet as written.
class RecordingPostScript : public CPostScriptDeviceContext {
 public:
  explicit RecordingPostScript(CFile* file) : CPostScriptDeviceContext(file, "fonts", 0, 8500, 11000) {}
  int DrawText(int x, int y, const char* text) override {
    sheets.resize(sheet);
    sheets[sheet - 1].push_back(text);
    return CPostScriptDeviceContext::DrawText(x, y, text);
  }
  size_t sheet = 1;
  Sheets sheets;
};

int Zoom(CPrintPreview* p) {
  int z = 0;
  p->GetZoom(&z, nullptr);
  return z;
}

bool Sensitive(Widget w) { return XtIsSensitive(w) != False; }

class PrintPreview : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    AddPreviewResources();
    KDR_PrintingOptions::ResetCurrent();
    CPrinterConfig::ResetCurrent();
    s_preview = nullptr;
    CPrintPreview::s_onCreated = [](CPrintPreview* d) { s_preview = d; };
    StartServer();
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    KDR_CalPrefsDlog::LoadGenPrefs(db_);
    options_.Load(21070);  // "Four pages on one"
  }
  void TearDown() override {
    CPrintPreview::s_onCreated = nullptr;
    CPrintPreview::s_refusePixmap = nullptr;
    KDR_PrintingOptions::ResetCurrent();
    CPrinterConfig::ResetCurrent();
    SessionTest::TearDown();
  }
  // The sample week, Monday 14 to Sunday 20 December 2026, as daily pages.
  KDR_PagesToPrint DailyWeek() {
    KDR_PagesToPrint request;
    BK_DATE monday{}, sunday{};
    BK_DateSet(&monday, 14, 11, 2026);
    BK_DateSet(&sunday, 20, 11, 2026);
    request.SetLayoutRange(21001, &monday, &sunday);
    return request;
  }
  KDR_PagesToPrint Week() {
    KDR_PagesToPrint request;
    BK_DATE monday{};
    BK_DateSet(&monday, 14, 11, 2026);
    request.SetWeekly(&monday, 1, 1);
    return request;
  }
  bool Shown() {
    return s_preview != nullptr && Viewable(s_preview->GetDrawingArea()) &&
           s_preview->GetPixmap() != 0;
  }
  KDR_PrintingOptions options_;
};

// Seven daily pages, four on a sheet: two sheets, the same strings in the
// same order as the PostScript device prints, which Ghostscript reads
// back from the file; Next then Previous shows the first sheet again.
TEST_F(PrintPreview, SheetsShowWhatThePrinterGets) {
  KDR_PagesToPrint request = DailyWeek();
  RecordingPreview preview(shell());
  ASSERT_EQ(preview.Setup(&options_, &request), 0);
  EXPECT_TRUE(Sensitive(preview.GetButton(1)));
  EXPECT_FALSE(Sensitive(preview.GetButton(0)));
  preview.OnNextPage();
  EXPECT_EQ(preview.GetSheet(), 2);
  EXPECT_FALSE(Sensitive(preview.GetButton(1)));
  EXPECT_TRUE(Sensitive(preview.GetButton(0)));
  Sheets first = preview.sheets;
  // Back on the first sheet: the same strings again.
  preview.sheets[0].clear();
  preview.OnPrevPage();
  EXPECT_EQ(preview.GetSheet(), 1);
  EXPECT_EQ(preview.sheets[0], first[0]);
  EXPECT_TRUE(Sensitive(preview.GetButton(1)));
  EXPECT_FALSE(Sensitive(preview.GetButton(0)));
  // Previous on the first sheet is an internal error and draws nothing.
  const size_t drawn = preview.sheets[0].size();
  ReportLog log;
  preview.OnPrevPage();
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].module, "CPrintPreview");
  EXPECT_EQ(log.entries[0].label, 100);
  EXPECT_EQ(preview.GetSheet(), 1);
  EXPECT_EQ(preview.sheets[0].size(), drawn);

  qvprint::ScratchDir dir;
  CFile file(dir.Path("week.ps").c_str());
  RecordingPostScript ps(&file);
  KDR_PrintingContext context(db_, db_->GetSharedData());
  ASSERT_EQ(KDR_Printloop::BuildJobs(&context, &ps, request, options_), 0);
  do {
    ASSERT_EQ(KDR_Printloop::PrintSheets(&context, static_cast<uint16_t>(ps.sheet)), 0);
    ++ps.sheet;
  } while (context.HasMoreToPrint() != 0 && ps.sheet < 10);
  ASSERT_EQ(KDR_Printloop::EndDocument(&context), 0);
  file.Flush();
  ASSERT_EQ(ps.sheets.size(), 2u);
  ASSERT_EQ(first.size(), 2u);
  for (size_t s = 0; s < 2; ++s) {
    SCOPED_TRACE(s + 1);
    EXPECT_EQ(first[s], ps.sheets[s]);
    std::string text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=- -dFirstPage=" +
                                          std::to_string(s + 1) +
                                          " -dLastPage=" + std::to_string(s + 1),
                                      "letter", file.GetPath())
                           .output;
    for (const std::string& shown : first[s]) {
      std::string word = shown.substr(0, shown.find(' '));
      if (word.size() > 2) {
        EXPECT_NE(text.find(word), std::string::npos) << word;
      }
    }
  }
  // Monday to Thursday on the first sheet, Friday to Sunday on the second.
  EXPECT_NE(std::find(first[0].begin(), first[0].end(), "Dec 14, 2026"), first[0].end());
  EXPECT_NE(std::find(first[0].begin(), first[0].end(), "Dec 17, 2026"), first[0].end());
  EXPECT_NE(std::find(first[1].begin(), first[1].end(), "Dec 18, 2026"), first[1].end());
  EXPECT_NE(std::find(first[1].begin(), first[1].end(), "Dec 20, 2026"), first[1].end());
}

// The dialog as the print dialogs open it: the page fitted to the
// porthole, a porthole of 600 x 800 pixels fitting a Letter page at 69 per
// cent, Zoom In to 100, 150 and 200 (then insensitive), clicks into the
// page zooming out again at the maximum, the window grown while fitted
// fitting again, Close with result 3.
TEST_F(PrintPreview, FitZoomAndCloseInTheRunningDialog) {
  KDR_PagesToPrint request = Week();
  std::vector<int> zooms;
  bool inAtMax = true, outAtMin = true;
  int afterGrow = 0, clickedOut = 0;
  Widget dialogShell = nullptr;
  auto porthole600x800 = [&] {
    // The porthole is the form less 10 on three sides and 95 at the top.
    XtVaSetValues(dialogShell, XmNwidth, 620, XmNheight, 905, nullptr);
    return true;
  };
  UiScript user({
      [&] { return Shown(); },
      [&] {
        qv::SaveScreenshot(None, "print-preview-fitted");
        dialogShell = XtParent(s_preview->baseWidget());
        outAtMin = !Sensitive(s_preview->GetButton(3));
        return porthole600x800();
      },
      [&] { return Zoom(s_preview) == 69; },
      [&] {
        zooms.push_back(Zoom(s_preview));
        return qv::Settle() && uidata::ClickWidget(s_preview->GetButton(2));
      },
      [&] { return Zoom(s_preview) == 100; },
      [&] {
        qv::SaveScreenshot(None, "print-preview-zoom-in");
        zooms.push_back(Zoom(s_preview));
        return uidata::ClickWidget(s_preview->GetButton(2));
      },
      [&] { return Zoom(s_preview) == 150; },
      [&] {
        zooms.push_back(Zoom(s_preview));
        return uidata::ClickWidget(s_preview->GetButton(2));
      },
      [&] { return Zoom(s_preview) == 200; },
      [&] {
        zooms.push_back(Zoom(s_preview));
        inAtMax = Sensitive(s_preview->GetButton(2));
        // At the maximum a click into the page turns the direction out.
        return qv::ClickAt(s_preview->GetDrawingArea(), 300, 300);
      },
      [&] { return Zoom(s_preview) == 150; },
      [&] {
        clickedOut = s_preview->GetZoomDirection();
        zooms.push_back(Zoom(s_preview));
        return qv::ClickAt(s_preview->GetDrawingArea(), 200, 200);
      },
      [&] { return Zoom(s_preview) == 100; },
      [&] { return qv::ClickAt(s_preview->GetDrawingArea(), 200, 200); },
      [&] { return Zoom(s_preview) == 69; },
      [&] {
        zooms.push_back(Zoom(s_preview));
        XtVaSetValues(dialogShell, XmNwidth, 1000, XmNheight, 1000, nullptr);
        return true;
      },
      [&] { return Zoom(s_preview) != 69 && Zoom(s_preview) != 0; },
      [&] {
        afterGrow = Zoom(s_preview);
        qv::SaveScreenshot(None, "print-preview-grown");
        return uidata::ClickWidget(s_preview->GetButton(4));
      },
  });
  int result = CPrintPreview::Run(shell(), &options_, &request, 8500, 11000, 0);
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(result, 3);
  EXPECT_TRUE(outAtMin);
  EXPECT_FALSE(inAtMax);
  EXPECT_EQ(clickedOut, 1);
  EXPECT_EQ(zooms, (std::vector<int>{69, 100, 150, 200, 150, 69}));
  // (1000 - 20) wide, (1000 - 105) high: the height limits.
  EXPECT_EQ(afterGrow, 95 * (100 * 895 / 1056) / 100);
}

// A window the user works in, at a place of the screen.
class PlacedWindow : public CWindowCore {
 public:
  PlacedWindow(Widget topLevel, int x, int y) {
    m_shell = XtVaCreatePopupShell("placed", topLevelShellWidgetClass, topLevel, XmNx, x, XmNy,
                                   y, XmNwidth, 200, XmNheight, 150, nullptr);
    InstallFocusHandler();
  }
  ~PlacedWindow() override { XtDestroyWidget(m_shell); }
  void Close() override {}
  // Made the active window, as the keyboard focus coming to it does.
  void Activate() {
    XEvent ev = {};
    ev.xfocus.type = FocusIn;
    ev.xfocus.display = XtDisplay(m_shell);
    ev.xfocus.window = XtWindow(m_shell);
    ev.xfocus.mode = NotifyNormal;
    ev.xfocus.detail = NotifyNonlinear;
    XtDispatchEvent(&ev);
  }
};

// The window reaches from the active window's outer corner to the
// screen's right and bottom edges, whatever the screen's size, however
// near those edges or off the screen the corner is; only a corner at or
// beyond the right or bottom edge, which would leave no window on that
// side, takes the screen's edge there. A window too small to show Close
// is closed as the window manager closes it.
TEST_F(PrintPreview, TheWindowReachesFromTheActiveWindowToTheScreensEdges) {
  Display* display = XtDisplay(shell());
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));
  struct Case {
    int x, y;                  // the active window's corner
    int left, top;             // the preview's
    bool closeShown;           // Close shows clear of the buttons and panner
  } const cases[] = {
      {0, 0, 0, 0, true},
      {150, 100, 150, 100, true},
      {400, 260, 400, 260, true},
      {-40, -30, -40, -30, true},
      {screenWidth - 400, screenHeight - 120, screenWidth - 400, screenHeight - 120, true},
      {screenWidth - 100, screenHeight - 50, screenWidth - 100, screenHeight - 50, false},
      {screenWidth - 1, 300, screenWidth - 1, 300, false},
      {screenWidth, screenHeight - 1, 0, screenHeight - 1, false},
      {200, screenHeight + 40, 200, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    PlacedWindow window(shell(), c.x, c.y);
    ASSERT_TRUE(qv::ShowAndWait(window.GetShell()));
    window.Activate();
    ASSERT_EQ(CWindowCore::GetActiveShell(), window.GetShell());
    int x = -1, y = -1, width = 0, height = 0;
    UiScript user({
        [&] { return Shown(); },
        [&] {
          Widget dialogShell = XtParent(s_preview->baseWidget());
          Window root = 0, child = 0;
          int wx = 0, wy = 0;
          unsigned int w = 0, h = 0, border = 0, depth = 0;
          XGetGeometry(display, XtWindow(dialogShell), &root, &wx, &wy, &w, &h, &border, &depth);
          XTranslateCoordinates(display, XtWindow(dialogShell), root, 0, 0, &x, &y, &child);
          width = static_cast<int>(w);
          height = static_cast<int>(h);
          if (c.x == 400) qv::SaveScreenshot(None, "print-preview-from-active-window");
          if (c.closeShown) return uidata::ClickWidget(s_preview->GetButton(4));
          uidata::SendDeleteWindow(dialogShell);
          return true;
        },
    });
    KDR_PagesToPrint request = Week();
    const int result = CPrintPreview::Run(shell(), &options_, &request, 8500, 11000, 0);
    if (c.closeShown) {
      EXPECT_EQ(result, 3);
    }
    ASSERT_TRUE(user.Finished()) << user.Done();
    EXPECT_EQ(x, c.left);
    EXPECT_EQ(y, c.top);
    EXPECT_EQ(width, screenWidth - c.left);
    EXPECT_EQ(height, screenHeight - c.top);
  }
}

// A pixmap the server refuses above the fitted zoom: message 4767 once and
// the zoom one step out; refused at the fitted zoom too: once more, and
// paging and zooming stop while Close still works.
TEST_F(PrintPreview, APixmapTheServerRefusesStepsOutOnce) {
  KDR_PagesToPrint request = Week();
  static int refusals = 0;
  refusals = 0;
  CPrintPreview::s_refusePixmap = [](int, int) { return refusals-- > 0; };
  uidata::AlertAnswerer alerts({1, 1}, "print-preview-no-resources");
  int zoomIn = 0, afterRefusal = 0;
  bool anyButton = true;
  UiScript user({
      [&] { return Shown(); },
      [&] { return qv::Settle() && uidata::ClickWidget(s_preview->GetButton(2)); },
      [&] { return Zoom(s_preview) > s_preview->GetMinZoom(); },
      [&] {
        zoomIn = Zoom(s_preview);
        refusals = 1;
        return uidata::ClickWidget(s_preview->GetButton(2));
      },
      [&] { return alerts.seen.size() == 1 && uidata::FindShownAlert() == nullptr; },
      [&] {
        afterRefusal = Zoom(s_preview);
        refusals = 1;
        return uidata::ClickWidget(s_preview->GetButton(3));
      },
      [&] { return alerts.seen.size() == 2 && uidata::FindShownAlert() == nullptr; },
      [&] {
        anyButton = false;
        for (int i = 0; i < 4; ++i) anyButton = anyButton || Sensitive(s_preview->GetButton(i));
        return uidata::ClickWidget(s_preview->GetButton(4));
      },
  });
  int result = CPrintPreview::Run(shell(), &options_, &request, 8500, 11000, 0);
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(result, 3);
  ASSERT_EQ(alerts.seen.size(), 2u);
  EXPECT_EQ(alerts.seen[0].message, "Not enough display resources to handle this zoom operation.");
  // In to the next step of 50 and, refused there, back out to where it was.
  EXPECT_GT(zoomIn, 0);
  EXPECT_EQ(afterRefusal, zoomIn);
  EXPECT_FALSE(anyButton);
}

}  // namespace

namespace {

// A preview whose document cannot start, or cannot end.
class FailingPreview : public CPrintPreview {
 public:
  FailingPreview(Widget parent, int start, int end)
      : CPrintPreview("CPrintPreview", parent, 8500, 11000, 0), start_(start), end_(end) {}
  int StartDoc() override { return start_; }
  int EndDoc() override { return end_; }

 private:
  int start_, end_;
};

// Jobs that cannot be built are reported before the dialog goes; an end
// of the document that fails at Close is reported and the dialog still
// closes with result 3.
TEST_F(PrintPreview, FailuresAreReportedNotThrown) {
  KDR_PagesToPrint request = Week();
  {
    ReportLog log;
    FailingPreview preview(shell(), 105, 0);
    EXPECT_EQ(preview.Setup(&options_, &request), 105);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].module, "CPrintPreview");
    EXPECT_EQ(log.entries[0].label, 100);
    EXPECT_EQ(log.entries[0].code, 105u);
  }
  {
    FailingPreview preview(shell(), 0, 106);
    ASSERT_EQ(preview.Setup(&options_, &request), 0);
    ReportLog log;
    preview.OnClose();
    EXPECT_EQ(preview.GetResult(), 3);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].module, "CPrintPreview");
    EXPECT_EQ(log.entries[0].label, 900);
    EXPECT_EQ(log.entries[0].code, 106u);
  }
}

}  // namespace

// The zoom sequences in the running dialog, driven by the real pointer. A
// preview that stops answering spins inside its own event loop, where no
// test step runs any more: the sequences therefore run in a child process
// of this program, on a private wide screen, and the parent ends it when it
// is not done within a generous bound.
namespace {

const char kChildVariable[] = "QV_PREVIEW_ZOOM_CHILD";

// The child's part: skipped unless this program was started as the child.
class PreviewZoomChild : public PrintPreview {
 protected:
  void SetUp() override {
    if (std::getenv(kChildVariable) == nullptr) GTEST_SKIP() << "runs as a child process";
    PrintPreview::SetUp();
  }
  void TearDown() override {
    if (std::getenv(kChildVariable) != nullptr) PrintPreview::TearDown();
  }

  // A step of the user: 'i' Zoom In, 'o' Zoom Out, clicked with the pointer
  // whether or not the button is sensitive.
  struct Seen {
    std::vector<int> zooms;      // after each step
    bool fights = false;         // the drawing area smaller than the porthole's viewport
    bool inAtEnd = true, outAtEnd = true;  // sensitivity of the buttons at the end
    int result = -1;
    bool finished = false;
  };

  static bool Fills(CPrintPreview* p) {
    Widget area = p->GetDrawingArea();
    Widget clip = XtParent(area);
    Dimension aw = 0, ah = 0, cw = 0, ch = 0;
    XtVaGetValues(area, XmNwidth, &aw, XmNheight, &ah, nullptr);
    XtVaGetValues(clip, XmNwidth, &cw, XmNheight, &ch, nullptr);
    return aw >= cw && ah >= ch;
  }

  // Opens the preview of a page, takes the steps, then Close.
  Seen Drive(int32_t width, int32_t height, int landscape, const std::string& steps,
             const std::string& pictures = "") {
    KDR_PagesToPrint request = Week();
    Seen seen;
    int before = 0;
    std::vector<std::function<bool()>> script{[&] { return Shown() && qv::Settle(); }};
    for (size_t i = 0; i < steps.size(); ++i) {
      const int button = steps[i] == 'i' ? 2 : 3;
      script.push_back([&, button] {
        before = Zoom(s_preview);
        const bool sensitive = Sensitive(s_preview->GetButton(button));
        if (!qv::ClickAt(s_preview->GetButton(button), 6, 6)) return false;
        // A click on an insensitive button changes nothing: let it pass.
        if (!sensitive) qv::Settle();
        return true;
      });
      script.push_back([&, i] {
        if (Zoom(s_preview) == before && Sensitive(s_preview->GetButton(steps[i] == 'i' ? 2 : 3)))
          return false;
        if (!qv::Settle()) return false;
        seen.zooms.push_back(Zoom(s_preview));
        seen.fights = seen.fights || !Fills(s_preview) || s_preview->GetPixmap() == 0;
        if (!pictures.empty() && Zoom(s_preview) != before)
          qv::SaveScreenshot(None, pictures + "-" + std::to_string(i + 1) + "-" + steps[i] +
                                       "-" + std::to_string(Zoom(s_preview)));
        return true;
      });
    }
    script.push_back([&] {
      seen.inAtEnd = Sensitive(s_preview->GetButton(2));
      seen.outAtEnd = Sensitive(s_preview->GetButton(3));
      return qv::ClickAt(s_preview->GetButton(4), 10, 10);
    });
    UiScript user(script);
    seen.result = CPrintPreview::Run(shell(), &options_, &request, width, height, landscape);
    seen.finished = user.Finished();
    return seen;
  }
};

// From the fitted zoom in up to the end (one click more) and out again to
// the other end (one click more), then in once and out three times: the
// steps go up and come down, each end leaves its button insensitive, the
// drawing area always fills the porthole, and Close ends the dialog.
class PreviewSequenceChild : public PreviewZoomChild {
 protected:
  void Sequence(int paperIndex, int landscape, const std::string& pictures = "") {
    int32_t w = 0, h = 0;
    KDR_PrintingOptions::GetPaperSize(paperIndex, &w, &h);
    if (landscape) std::swap(w, h);
    Seen seen = Drive(w, h, landscape, "iiiiooooiooo", pictures);
    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(seen.result, 3);
    EXPECT_FALSE(seen.fights);
    ASSERT_EQ(seen.zooms.size(), 12u);
    const int top = seen.zooms[3], fitted = seen.zooms[7];
    for (size_t i = 1; i < 4; ++i) EXPECT_GE(seen.zooms[i], seen.zooms[i - 1]) << i;
    EXPECT_LE(top, 200);
    for (size_t i = 5; i < 8; ++i) EXPECT_LE(seen.zooms[i], seen.zooms[i - 1]) << i;
    EXPECT_LT(fitted, top);
    EXPECT_GT(seen.zooms[8], fitted);
    for (size_t i = 9; i < 12; ++i) EXPECT_EQ(seen.zooms[i], fitted) << i;
    EXPECT_TRUE(seen.inAtEnd);
    EXPECT_FALSE(seen.outAtEnd);
  }
};

// Letter upright, pictured after each change of zoom.
TEST_F(PreviewSequenceChild, Letter) { Sequence(15, 0, "print-preview-zoom"); }

// Letter turned, and the smallest paper of the table.
TEST_F(PreviewSequenceChild, TurnedAndSmallest) {
  {
    SCOPED_TRACE("turned");
    Sequence(15, 1);
  }
  SCOPED_TRACE("smallest");
  Sequence(21, 0);
}

// The largest paper of the table.
TEST_F(PreviewSequenceChild, Largest) { Sequence(8, 0); }

// Close at each step of the sequence, on Letter.
TEST_F(PreviewZoomChild, CloseAtEachStep) {
  const std::string sequence = "iiooo";
  for (int index : {15}) {
    int32_t w = 0, h = 0;
    KDR_PrintingOptions::GetPaperSize(index, &w, &h);
    for (size_t k = 0; k <= sequence.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "paper " << index << ", closed after " << k);
      Seen seen = Drive(w, h, 0, sequence.substr(0, k));
      EXPECT_TRUE(seen.finished);
      EXPECT_EQ(seen.result, 3);
      EXPECT_FALSE(seen.fights);
    }
  }
}

// Every built-in layout, in four parts that may run side by side: in
// once, out three times, Close.
class PreviewLayoutsChild : public PreviewZoomChild {
 protected:
  void Layouts(int32_t first, int32_t last) {
    for (int32_t id = first; id <= last; ++id) {
      if (id == 21046) continue;  // no layout of its own
      SCOPED_TRACE(id);
      options_.Load(id);
      Seen seen = Drive(8500, 11000, 0, "iooo");
      EXPECT_TRUE(seen.finished);
      EXPECT_EQ(seen.result, 3);
      EXPECT_FALSE(seen.fights);
      ASSERT_EQ(seen.zooms.size(), 4u);
      EXPECT_EQ(seen.zooms[1], seen.zooms[3]);
    }
  }
};

TEST_F(PreviewLayoutsChild, Layouts21040To21047) { Layouts(21040, 21047); }
TEST_F(PreviewLayoutsChild, Layouts21048To21055) { Layouts(21048, 21055); }
TEST_F(PreviewLayoutsChild, Layouts21056To21063) { Layouts(21056, 21063); }
TEST_F(PreviewLayoutsChild, Layouts21064To21070) { Layouts(21064, 21070); }

// The parent: each group of sequences above in a child of its own on a
// private 1920 x 1080 screen at 96 dpi; a child not done within a bound
// far above its usual time is ended and fails.
class PreviewZoomSequences : public testing::TestWithParam<const char*> {};

TEST_P(PreviewZoomSequences, EndWithinTheirTime) {
  if (std::getenv(kChildVariable) != nullptr) GTEST_SKIP() << "this is the child";
  const std::string group = GetParam();
  const std::string self =
      std::string(QV_BINARY_DIR) + "/tests/print/previewgui/qv_print_previewgui_tests";
  const std::string wrapper = std::string(QV_SOURCE_DIR) + "/tests/support/with-xvfb";
  const std::string log = std::string(QV_BINARY_DIR) + "/gui-screenshots/" + group + ".log";
  const std::string filter = "--gtest_filter=" + group;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    setenv(kChildVariable, "1", 1);
    // The child runs the one group named, whichever share of the cases
    // the parent runs.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    if (std::freopen(log.c_str(), "w", stdout) != nullptr) dup2(fileno(stdout), 2);
    execl(wrapper.c_str(), wrapper.c_str(), "-dpi", "96", "-screen", "0", "1920x1080x24", "--",
          self.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(90)) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) usleep(200 * 1000);
  }
  if (!ended) {
    kill(-child, SIGKILL);
    waitpid(child, &status, 0);
  }
  std::ifstream in(log);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(ended) << group << ": the preview stopped answering; its output:\n" << output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("[       OK ] " + group), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Groups, PreviewZoomSequences,
                         testing::Values("PreviewSequenceChild.Letter",
                                         "PreviewSequenceChild.TurnedAndSmallest",
                                         "PreviewSequenceChild.Largest",
                                         "PreviewZoomChild.CloseAtEachStep",
                                         "PreviewLayoutsChild.Layouts21040To21047",
                                         "PreviewLayoutsChild.Layouts21048To21055",
                                         "PreviewLayoutsChild.Layouts21056To21063",
                                         "PreviewLayoutsChild.Layouts21064To21070"));

}  // namespace
