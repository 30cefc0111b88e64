// The preview device under a real X server at 96 dpi: the X fonts asked
// for and what the server gives, the pixels it leaves in the pixmap (page
// outline, grey and white fills, the folded corner, dashes, text), the
// line width of the black context, the batches of 200 lines, positions
// beyond the 16 bits of X, and fonts that do not load.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>
#include <string>
#include <vector>

#include "print/preview/CPreviewDeviceContext.h"
#include "tests/data/report_recorder.h"

namespace {

constexpr unsigned long kBlack = 0x000000, kWhite = 0xffffff;
constexpr unsigned long kGrey82 = 0xd1d1d1, kLightGrey = 0xd3d3d3;

// A Letter page on a pixmap of 900 x 1100 pixels (96 dpi, zoom 100); the
// names of the fonts it asked for, some of which it may refuse.
class Device : public CPreviewDeviceContext {
 public:
  explicit Device(Display* display) : CPreviewDeviceContext(0, 8500, 11000, 200) {
    SetDisplay(display, DefaultScreen(display));
    SetResolution(96, 96);
    pixmap = XCreatePixmap(display, DefaultRootWindow(display), 900, 1100,
                           DefaultDepth(display, DefaultScreen(display)));
    SetDrawable(pixmap);
  }
  ~Device() override { XFreePixmap(GetDisplay(), pixmap); }
  void Start(const char* body = "Times", const char* headline = "Helvetica") {
    SetFonts(1, body, 1, headline, 1);
    XFillRectangle(GetDisplay(), pixmap, GetWhiteGC(), 0, 0, 900, 1100);
  }
  unsigned long Pixel(int x, int y) {
    XImage* image = XGetImage(GetDisplay(), pixmap, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return p;
  }
  int BlackIn(int x0, int y0, int x1, int y1) {
    XImage* image = XGetImage(GetDisplay(), pixmap, x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    int n = 0;
    for (int y = 0; y < y1 - y0; ++y)
      for (int x = 0; x < x1 - x0; ++x)
        if ((XGetPixel(image, x, y) & 0xffffff) == kBlack) ++n;
    XDestroyImage(image);
    return n;
  }
  int LineWidth() {
    XGCValues v;
    XGetGCValues(GetDisplay(), GetBlackGC(), GCLineWidth, &v);
    return v.line_width;
  }
  XFontStruct* LoadQueryFont(const char* name) override {
    asked.push_back(name);
    if (refused.count(name) != 0 || refused.count("*") != 0) return nullptr;
    return CPreviewDeviceContext::LoadQueryFont(name);
  }
  // The name the server lists first for the last font asked.
  std::string ListedName(int t, int s, int z) {
    SelectFont(t, s, z);
    int count = 0;
    char** names = XListFonts(GetDisplay(), asked.back().c_str(), 1, &count);
    std::string name = count > 0 ? names[0] : "";
    if (names != nullptr) XFreeFontNames(names);
    return name;
  }

  Pixmap pixmap;
  std::vector<std::string> asked;
  std::set<std::string> refused;
};

class PreviewDevice : public qv::GuiTest {};

// Each typeface, style and size as asked at 96 dpi, and the face the
// server gives for it: the normal set width, never the narrow one.
TEST_F(PreviewDevice, FontsAreAskedByFamilyWeightSlantAndPointSize) {
  struct Case {
    int typeface, style, sizeClass;
    const char* asked;
    const char* family;
    const char* weightSlant;
  } cases[] = {
      {0, 0, 1, "-*-times-medium-r-normal-*-*-90-96-96-*-*-iso8859-1", "times", "-medium-r-"},
      {0, 1, 1, "-*-times-medium-i-normal-*-*-90-96-96-*-*-iso8859-1", "times", "-medium-i-"},
      {0, 2, 1, "-*-times-bold-r-normal-*-*-90-96-96-*-*-iso8859-1", "times", "-bold-r-"},
      {1, 1, 1, "-*-helvetica-medium-o-normal-*-*-90-96-96-*-*-iso8859-1", "helvetica",
       "-medium-o-"},
      {1, 0, 2, "-*-helvetica-medium-r-normal-*-*-112-96-96-*-*-iso8859-1", "helvetica",
       "-medium-r-"},
      {1, 2, 0, "-*-helvetica-bold-r-normal-*-*-52-96-96-*-*-iso8859-1", "helvetica",
       "-bold-r-"},
  };
  Device d(display());
  d.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(d.FontPattern(c.typeface, c.style, c.sizeClass), c.asked);
    std::string loaded = d.ListedName(c.typeface, c.style, c.sizeClass);
    EXPECT_EQ(d.asked.front(), c.asked);
    EXPECT_NE(loaded.find(std::string("-") + c.family + c.weightSlant + "normal-"),
              std::string::npos)
        << loaded;
    EXPECT_NE(loaded.find("-96-96-"), std::string::npos) << loaded;
    d.asked.clear();
  }
  // The font's proportions scaled to the nominal size; text measured with
  // the X font, back in page units.
  d.UseFont(0, 0, 1, 1);
  EXPECT_GT(d.GetFontSize(), 100);
  EXPECT_LT(d.GetFontSize(), 160);
  int wide = d.GetTextWidth("MMMMMMMMMM");
  EXPECT_GT(wide, d.GetTextWidth("iiiiiiiiii"));
  EXPECT_GT(wide, 600);
  EXPECT_LT(wide, 1400);
  // At 200 per cent the same font is asked twice as large, once freed.
  d.SetZoom(200, 200);
  d.FreeFontGCs();
  d.FreeFonts();
  EXPECT_EQ(d.FontPattern(0, 0, 1), "-*-times-medium-r-normal-*-*-180-96-96-*-*-iso8859-1");
}

// A name over 19 characters is cut; a font that does not load falls back
// to any medium roman, then to "fixed"; when nothing loads the text is
// skipped and one internal error says so.
TEST_F(PreviewDevice, FontNamesAreCutAndFailedFontsFallBack) {
  ReportRecorder reports;
  {
    Device d(display());
    d.Start("Abcdefghijklmnopqrstuvwxyz", "Helvetica");
    EXPECT_EQ(d.FontPattern(0, 0, 1), "-*-abcdefghijklmnopqrs-medium-r-normal-*-*-90-96-96-*-*-iso8859-1");
    d.UseFont(0, 0, 1, 1);
    ASSERT_GE(d.asked.size(), 2u);
    EXPECT_EQ(d.asked[1], "-*-*-medium-r-*-*-*-120-*-*-*-*-*-*");
    d.DrawText(1000, 1000, "Fallback");
    EXPECT_GT(d.BlackIn(90, 90, 300, 130), 0);
  }
  {
    Device d(display());
    d.Start();
    d.refused = {"-*-times-medium-r-normal-*-*-90-96-96-*-*-iso8859-1",
                 "-*-*-medium-r-*-*-*-120-*-*-*-*-*-*"};
    d.UseFont(0, 0, 1, 1);
    ASSERT_EQ(d.asked.size(), 3u);
    EXPECT_EQ(d.asked[2], "fixed");
    d.DrawText(1000, 1000, "Fixed");
    EXPECT_GT(d.BlackIn(90, 90, 300, 130), 0);
    EXPECT_GT(d.GetTextWidth("Fixed"), 0);
  }
  {
    Device d(display());
    d.Start();
    d.refused = {"*"};
    d.UseFont(0, 0, 1, 1);
    d.UseFont(1, 2, 2, 1);
    d.DrawText(1000, 1000, "Nothing");
    EXPECT_EQ(d.GetTextWidth("Nothing"), 0);
    EXPECT_EQ(d.BlackIn(0, 0, 900, 1100), 0);
  }
  int errors = 0;
  for (const RecordedReport& r : reports.reports)
    if (r.internal && r.file == "CPreviewDeviceContext" && r.label == 30) ++errors;
  EXPECT_EQ(errors, 1);
}

// Lines wait in the buffer: 199 leave the pixmap untouched, the 200th
// draws them all; what is left goes at the end of the page.
TEST_F(PreviewDevice, LinesAreDrawnTwoHundredAtOnce) {
  Device d(display());
  d.Start();
  for (int i = 0; i < 199; ++i) d.DrawLine(0, 50 * i, 8000, 50 * i);
  EXPECT_EQ(d.GetSegmentCount(), 199);
  EXPECT_EQ(d.BlackIn(0, 0, 900, 1100), 0);
  d.DrawLine(0, 10500, 8000, 10500);
  EXPECT_EQ(d.GetSegmentCount(), 0);
  EXPECT_EQ(d.Pixel(100, 0), kBlack);
  EXPECT_EQ(d.Pixel(100, 950), kBlack);     // line 198 at 9900
  EXPECT_EQ(d.Pixel(100, 1008), kBlack);    // the 200th at 10500
  d.DrawLine(0, 10800, 8000, 10800);
  EXPECT_EQ(d.Pixel(100, 1037), kWhite);
  d.EndPage();
  EXPECT_EQ(d.Pixel(100, 1037), kBlack);
  // Lines collected before a text lie over it: they are drawn after it.
  d.StartPage();
  EXPECT_EQ(d.GetSegmentCount(), 4);
  EXPECT_EQ(d.Pixel(0, 500), kWhite);
  d.EndPage();
  EXPECT_EQ(d.Pixel(0, 500), kBlack);       // the page outline
  EXPECT_EQ(d.Pixel(816, 500), kBlack);
}

// Positions beyond the 16 bits of an X segment are clamped, not wrapped.
TEST_F(PreviewDevice, FarPositionsAreClamped) {
  Device d(display());
  d.Start();
  d.DrawLine(0, 1000, 10000000, 1000);
  d.DrawLine(-10000000, 2000, 1000, 2000);
  d.FlushSegments();
  EXPECT_EQ(d.Pixel(500, 96), kBlack);
  EXPECT_EQ(d.Pixel(50, 192), kBlack);
}

// Fills in grey82 and white without an outline, the folded corner with
// its light-grey triangle and its curves, dashes of 12 on and 24 off.
TEST_F(PreviewDevice, FillsCornerAndDashesReadBackByPixel) {
  Device d(display());
  d.Start();
  d.DrawLine(0, 500, 8000, 500);
  d.FillGreyRect(1000, 1000, 3000, 2000);  // 96..288 x 96..192
  EXPECT_EQ(d.Pixel(20, 48), kBlack);       // the line went first
  EXPECT_EQ(d.Pixel(100, 100), kGrey82);
  EXPECT_EQ(d.Pixel(287, 191), kGrey82);
  EXPECT_EQ(d.Pixel(288, 192), kWhite);
  EXPECT_EQ(d.Pixel(95, 100), kWhite);
  d.FillWhiteRect(1500, 1500, 2000, 2000);
  EXPECT_EQ(d.Pixel(150, 150), kWhite);
  EXPECT_EQ(d.Pixel(140, 140), kGrey82);

  d.DrawFoldedCorner(4000, 4000, 5000, 5000);  // 384..480
  EXPECT_EQ(d.Pixel(470, 470), kLightGrey);
  EXPECT_EQ(d.Pixel(400, 420), kWhite);
  EXPECT_EQ(d.Pixel(384, 384), kBlack);        // where both curves start
  EXPECT_EQ(d.Pixel(384 + 96 / 7, 384 + 48), kBlack);   // the left curve's middle
  EXPECT_EQ(d.Pixel(384 + 48, 384 + 96 / 7), kBlack);   // the top curve's middle
  EXPECT_NE(d.Pixel(432, 432), kBlack);        // the fold waits in the buffer
  d.FlushSegments();
  EXPECT_EQ(d.Pixel(432, 432), kBlack);

  d.SetDash(2);
  d.DrawLine(0, 7000, 8000, 7000);  // row 672
  d.SetDash(0);
  d.DrawLine(0, 7500, 8000, 7500);  // row 720, drawn with the same batch
  d.SetDash(1);
  d.FlushSegments();
  EXPECT_EQ(d.Pixel(5, 672), kBlack);
  EXPECT_EQ(d.Pixel(20, 672), kWhite);
  EXPECT_EQ(d.Pixel(40, 672), kBlack);
  EXPECT_EQ(d.Pixel(20, 720), kWhite);  // the dash in force when drawn
  d.SetDash(7);
  d.DrawLine(0, 8000, 8000, 8000);
  d.FlushSegments();
  EXPECT_EQ(d.Pixel(20, 768), kBlack);  // unknown kinds draw solid
}

// Slot 18: ToDeviceX(4 x (size scheme + 1) x width) / 1000 pixels.
TEST_F(PreviewDevice, LineWidthFollowsTheZoom) {
  struct Case {
    int zoom, width, pixels;
  } cases[] = {{100, 1, 0}, {100, 1000, 0}, {100, 3000, 2}, {200, 3000, 4}, {100, 10000, 7}};
  Device d(display());
  d.Start();  // size scheme 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    d.SetZoom(c.zoom, c.zoom);
    d.SetLineWidth(c.width);
    EXPECT_EQ(d.LineWidth(), c.pixels);
  }
  d.SetZoom(100, 100);
}

// Text lands at its line's top plus the font's ascent.
TEST_F(PreviewDevice, TextIsDrawnBelowItsTopLine) {
  Device d(display());
  d.Start();
  d.UseFont(1, 2, 2, 1);
  d.DrawText(1000, 2000, "HHHH");
  EXPECT_EQ(d.BlackIn(90, 150, 300, 191), 0);
  EXPECT_GT(d.BlackIn(90, 192, 300, 215), 20);
}

}  // namespace
