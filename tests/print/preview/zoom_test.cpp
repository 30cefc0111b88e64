// The preview's zoom and canvas arithmetic: the fitted zoom, the steps in
// and out with their limits, zooming at a point, and viewports or pages
// without a size.
#include <gtest/gtest.h>

#include <vector>

#include "print/options/KDR_PrintingOptions.h"
#include "print/preview/KDR_PreviewDeviceContext.h"
#include "tests/data/report_recorder.h"

namespace {

// A preview of a page of the given size (1/1000 inch) on a 96-dpi screen;
// it draws nothing.
class Preview : public KDR_PreviewDeviceContext {
 public:
  Preview(int width, int height) : KDR_PreviewDeviceContext(200), w(width), h(height) {
    SetResolution(96, 96);
  }
  int StartPage() override { return 0; }
  int EndPage() override { return 0; }
  int IsLandscape() override { return 0; }
  int GetFooterTextId() override { return 18004; }
  int DrawLine(int, int, int, int) override { return 0; }
  int DrawRect(int, int, int, int) override { return 0; }
  int FillGreyRect(int, int, int, int) override { return 0; }
  int FillWhiteRect(int, int, int, int) override { return 0; }
  int DrawFoldedCorner(int, int, int, int) override { return 0; }
  int DrawText(int, int, const char*) override { return 0; }
  int GetTextWidth(const char*) override { return 0; }
  int GetTextHeight(const char*) override { return 0; }
  int SelectFont(int, int, int) override { return 0; }
  int SetLineWidth(int) override { return 0; }
  int SetDash(int) override { return 0; }
  int LoadFonts(const char*, const char*, KDR_FontMetricsTable&) override { return 0; }
  int GetPageRect(int* l, int* t, int* r, int* b, int* pl, int* pt, int* pr, int* pb) override {
    *l = *t = *pl = *pt = 0;
    *r = *pr = w;
    *b = *pb = h;
    return 0;
  }
  int Zoom() const {
    int z = 0;
    GetZoom(&z, nullptr);
    return z;
  }
  int w, h;
};

TEST(PreviewZoom, FittedLetterPageAndItsSteps) {
  ReportRecorder reports;
  Preview p(8500, 11000);
  KDR_PreviewLayout l;
  // 8500 / 600 = 14 > 11000 / 800 = 13: the width limits; 60000 / 816 =
  // 73, of which 95 per cent.
  p.FitToWindow(600, 800, &l);
  EXPECT_EQ(p.Zoom(), 69);
  EXPECT_EQ(p.GetMinZoom(), 69);
  EXPECT_EQ(l.pageWidth, 816 * 69 / 100);
  EXPECT_EQ(l.pageHeight, 1056 * 69 / 100);
  EXPECT_EQ(l.marginX, (600 - 563) / 2);
  EXPECT_EQ(l.marginY, (800 - 728) / 2);
  EXPECT_EQ(l.canvasWidth, 563 + 2 * 18);
  EXPECT_EQ(l.canvasHeight, 728 + 2 * 36);
  EXPECT_EQ(p.IsAtMinZoom(), 1);
  EXPECT_EQ(p.IsAtMaxZoom(), 0);

  std::vector<int> in, out;
  std::vector<bool> inMore, outMore;
  for (int i = 0; i < 3; ++i) {
    inMore.push_back(p.ZoomIn(&l));
    in.push_back(p.Zoom());
  }
  EXPECT_EQ(in, (std::vector<int>{100, 150, 200}));
  EXPECT_EQ(inMore, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(p.IsAtMaxZoom(), 1);
  // A larger page than the window: the margins are 0.1 inch at 100 per cent.
  EXPECT_EQ(l.pageWidth, 1632);
  EXPECT_EQ(l.marginX, 10);
  EXPECT_EQ(l.canvasWidth, 1652);

  EXPECT_FALSE(p.ZoomIn(&l));
  EXPECT_TRUE(reports.HasInternal("KDR_PreviewDeviceContext", 10));
  EXPECT_EQ(p.Zoom(), 200);

  for (int i = 0; i < 3; ++i) {
    outMore.push_back(p.ZoomOut(&l));
    out.push_back(p.Zoom());
  }
  EXPECT_EQ(out, (std::vector<int>{150, 100, 69}));
  EXPECT_EQ(outMore, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(p.IsAtMinZoom(), 1);
  EXPECT_FALSE(p.ZoomOut(&l));
  EXPECT_TRUE(reports.HasInternal("KDR_PreviewDeviceContext", 20));
  EXPECT_EQ(p.Zoom(), 69);
}

TEST(PreviewZoom, ZoomingAtAPointKeepsItUnderTheWindow) {
  ReportRecorder reports;
  Preview p(8500, 11000);
  KDR_PreviewLayout l;
  p.FitToWindow(600, 800, &l);
  int sx = -1, sy = -1;
  // The page's centre stays in the middle of the window.
  const int rx = (l.canvasWidth / 2) * 1000 / l.canvasWidth;
  const int ry = (l.canvasHeight / 2) * 1000 / l.canvasHeight;
  ASSERT_TRUE(p.ZoomInAt(l.canvasWidth / 2, l.canvasHeight / 2, &l, &sx, &sy));
  EXPECT_EQ(p.Zoom(), 100);
  EXPECT_EQ(sx, rx * l.canvasWidth / 1000 - 300);
  EXPECT_EQ(sy, ry * l.canvasHeight / 1000 - 400);
  // The top-left corner: the scroll cannot go below 0.
  ASSERT_TRUE(p.ZoomInAt(0, 0, &l, &sx, &sy));
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
  // The bottom-right corner: at most the canvas less the viewport.
  ASSERT_TRUE(p.ZoomInAt(l.canvasWidth - 1, l.canvasHeight - 1, &l, &sx, &sy));
  EXPECT_EQ(p.Zoom(), 200);
  EXPECT_EQ(sx, l.canvasWidth - 600);
  EXPECT_EQ(sy, l.canvasHeight - 800);
  // At the maximum nothing happens, and no error is reported.
  EXPECT_FALSE(p.ZoomInAt(10, 10, &l, &sx, &sy));
  EXPECT_TRUE(reports.reports.empty());
}

TEST(PreviewZoom, NothingToFitKeepsTheLastZoomAndLayout) {
  ReportRecorder reports;
  Preview p(8500, 11000);
  KDR_PreviewLayout fitted;
  p.FitToWindow(600, 800, &fitted);
  struct Case {
    const char* what;
    int width, height, viewportWidth, viewportHeight;
  } cases[] = {
      {"viewport without width", 8500, 11000, 0, 800},
      {"viewport without height", 8500, 11000, 600, 0},
      {"page of 0 x 0", 0, 0, 600, 800},
  };
  for (const Case& c : cases) {
    p.w = c.width;
    p.h = c.height;
    KDR_PreviewLayout l;
    p.FitToWindow(c.viewportWidth, c.viewportHeight, &l);
    EXPECT_EQ(p.Zoom(), 69) << c.what;
    EXPECT_EQ(l.canvasWidth, fitted.canvasWidth) << c.what;
    EXPECT_EQ(l.pageHeight, fitted.pageHeight) << c.what;
  }
  // A fresh preview of a page without size never lays out, nor divides.
  Preview empty(0, 0);
  KDR_PreviewLayout l;
  empty.FitToWindow(600, 800, &l);
  int sx = -1, sy = -1;
  empty.ZoomInAt(5, 5, &l, &sx, &sy);
  EXPECT_EQ(l.canvasWidth, 0);
  EXPECT_EQ(sx, 0);
}

}  // namespace

namespace {

// Every paper the layouts know, upright and turned, in viewports from a
// small window to a wide screen: from the fitted minimum the zoom steps in
// to the maximum and out again within a bounded number of steps, every
// step stays between the two, each end answers "no further" and keeps its
// zoom, and the canvas never ends up smaller than the viewport it was laid
// out for (the porthole would then grow the work area against it).
TEST(PreviewZoom, EverySequenceFromBothEndsOfEveryPaper) {
  ReportRecorder reports;
  struct Viewport {
    int width, height;
  } viewports[] = {{600, 800}, {1231, 854}, {1900, 975}, {200, 150}, {3000, 2000}};
  for (int index = 1; index < 38; ++index) {
    int32_t w = 0, h = 0;
    KDR_PrintingOptions::GetPaperSize(index, &w, &h);
    ASSERT_GT(w, 0);
    for (bool turned : {false, true}) {
      for (const Viewport& v : viewports) {
        SCOPED_TRACE(testing::Message() << "paper " << index << (turned ? " turned" : "")
                                        << " in " << v.width << "x" << v.height);
        Preview p(turned ? h : w, turned ? w : h);
        KDR_PreviewLayout l;
        p.FitToWindow(v.width, v.height, &l);
        const int min = p.GetMinZoom();
        ASSERT_GE(min, 1);
        ASSERT_LE(min, 100);
        auto covers = [&](const KDR_PreviewLayout& layout) {
          return layout.canvasWidth >= v.width - 1 && layout.canvasHeight >= v.height - 1 &&
                 layout.canvasWidth == layout.pageWidth + 2 * layout.marginX &&
                 layout.canvasHeight == layout.pageHeight + 2 * layout.marginY;
        };
        EXPECT_TRUE(covers(l));
        // In from the minimum: multiples of 50 up to the maximum.
        std::vector<int> in{p.Zoom()};
        for (int step = 0; step < 10 && p.IsAtMaxZoom() == 0; ++step) {
          p.ZoomIn(&l);
          in.push_back(p.Zoom());
          EXPECT_TRUE(covers(l));
          EXPECT_EQ(p.IsAtMinZoom(), 0);
        }
        ASSERT_EQ(p.IsAtMaxZoom(), 1);
        EXPECT_EQ(in.back(), 200);
        for (size_t i = 1; i < in.size(); ++i) {
          EXPECT_GT(in[i], in[i - 1]);
          EXPECT_EQ(in[i] % 50, 0);
        }
        // At the maximum a further step in changes nothing.
        EXPECT_FALSE(p.ZoomIn(&l));
        EXPECT_EQ(p.Zoom(), 200);
        EXPECT_EQ(p.IsAtMaxZoom(), 1);
        // Out from the maximum: the same steps back, ending at the minimum.
        std::vector<int> out{p.Zoom()};
        for (int step = 0; step < 10 && p.IsAtMinZoom() == 0; ++step) {
          p.ZoomOut(&l);
          out.push_back(p.Zoom());
          EXPECT_TRUE(covers(l));
          EXPECT_EQ(p.IsAtMaxZoom(), 0);
        }
        ASSERT_EQ(p.IsAtMinZoom(), 1);
        EXPECT_EQ(std::vector<int>(out.rbegin(), out.rend()), in);
        // In once, then out three times: back at the minimum, which stays.
        p.ZoomIn(&l);
        for (int i = 0; i < 3; ++i) p.ZoomOut(&l);
        EXPECT_EQ(p.Zoom(), min);
        EXPECT_EQ(p.IsAtMinZoom(), 1);
        EXPECT_TRUE(covers(l));
        KDR_PreviewLayout fitted;
        p.FitToWindow(v.width, v.height, &fitted);
        EXPECT_EQ(l.canvasWidth, fitted.canvasWidth);
        EXPECT_EQ(l.canvasHeight, fitted.canvasHeight);
      }
    }
  }
  // Only the refused steps at either end were reported.
  for (const auto& r : reports.reports) EXPECT_TRUE(r.label == 10 || r.label == 20) << r.label;
}

}  // namespace
