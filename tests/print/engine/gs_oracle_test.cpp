// The interpreter reads what the PostScript device writes: valid programs,
// only known fonts, pages inside the paper, the text back, and renderings
// in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "print/engine/CPostScriptDeviceContext.h"
#include "ps_test_support.h"
#include "foundation/CFile.h"

using qvprint::RunGs;
using qvprint::ScratchDir;

namespace {

// One sheet with a box, a grey bar, a folded corner, dashed cut lines and
// text in every font.
int DrawSheet(KDR_DeviceContext& dc, int width, int height) {
  // The first call that fails stops the chain, and its status is what the caller gets.
  int status = dc.StartPage();
  if (status == 0) status = dc.UseLineWidth(1, 1);
  if (status == 0) status = dc.DrawRect(500, 500, width - 500, height - 500);
  // Filled before the title is drawn, because later PostScript paint covers earlier paint.
  if (status == 0) status = dc.FillGreyRect(500, 500, width - 500, 900);
  if (status == 0) status = dc.UseFont(1, 2, 2, 0);
  if (status == 0) status = dc.DrawText(600, 550, "Title (bar) \\ sign");
  for (int s = 0; s < 3 && status == 0; ++s) {
    for (int t = 0; t < 2 && status == 0; ++t) {
      status = dc.UseFont(t, s, 1, 0);
      if (status == 0) status = dc.DrawText(600, 1100 + (s * 2 + t) * 250, "Hello World");
    }
  }
  if (status == 0) status = dc.DrawFoldedCorner(width - 1500, height - 1500, width - 600,
                                                height - 600);
  if (status == 0) status = dc.UseDash(1);
  if (status == 0) status = dc.DrawLine(width / 2, 200, width / 2, height - 200);
  // The function runs twice on one device, so it leaves the dash solid as it found it.
  if (status == 0) status = dc.UseDash(0);
  if (status == 0) status = dc.EndPage();
  return status;
}

struct PaperCase {
  const char* name;
  int landscape, width, height;
  const char* paper;
  // The upright paper size, also for landscape, since the device turns the page itself. It follows
  // from the scale: 8500 * 0.072 is 612, and for A4 11692 * 0.072 is 841.8, rounded to 842.
  int gsWidth, gsHeight;  // points
};

TEST(PostScriptOracle, SheetsAreValidInsideThePaperAndReadBack) {
  const PaperCase cases[] = {
      {"portrait_letter", 0, 8500, 11000, "letter", 612, 792},
      {"landscape_letter", 1, 11000, 8500, "letter", 612, 792},
      {"portrait_a4", 0, 8267, 11692, "a4", 595, 842},
  };
  for (const PaperCase& c : cases) {
    ScratchDir dir;
    std::string path = dir.Path(std::string(c.name) + ".ps");
    CFile file(path.c_str());
    CPostScriptDeviceContext dc(&file, "fonts", c.landscape, c.width, c.height);
    ASSERT_EQ(dc.StartDoc(), 0);
    ASSERT_EQ(dc.SetFonts(2, "DEFAULT", 1, "Courier", 1), 0);
    ASSERT_EQ(DrawSheet(dc, c.width, c.height), 0);
    ASSERT_EQ(DrawSheet(dc, c.width, c.height), 0);
    ASSERT_EQ(dc.EndDoc(), 0);

    auto run = RunGs("-sDEVICE=nullpage", c.paper, path);
    EXPECT_EQ(run.exitCode, 0) << c.name << run.output;
    // Ghostscript can replace a missing font and still exit with 0, so its messages are searched
    // as well. This run goes without -q, unlike the later ones.
    EXPECT_EQ(run.output.find("Substituting font"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Can't find"), std::string::npos) << run.output;

    auto box = RunGs("-q -sDEVICE=bbox", c.paper, path);
    int pages = 0;
    size_t at = 0;
    while ((at = box.output.find("%%BoundingBox:", at)) != std::string::npos) {
      int llx, lly, urx, ury;
      // In a scanf format %% stands for one percent sign, so four of them match the two in the
      // output.
      ASSERT_EQ(std::sscanf(box.output.c_str() + at, "%%%%BoundingBox: %d %d %d %d", &llx, &lly,
                            &urx, &ury),
                4);
      EXPECT_GE(llx, 0) << c.name;
      EXPECT_GE(lly, 0) << c.name;
      EXPECT_LE(urx, c.gsWidth) << c.name;
      EXPECT_LE(ury, c.gsHeight) << c.name;
      // A sheet drawn off the paper could leave an empty box, which would pass the four limits
      // above. The mark must therefore span more than half the paper's height.
      EXPECT_GT(ury - lly, c.gsHeight / 2) << c.name << ": the sheet is off the paper";
      ++pages;
      ++at;
    }
    EXPECT_EQ(pages, 2) << box.output;

    std::string txt = dir.Path("out.txt");
    auto text = RunGs("-q -sDEVICE=txtwrite -sOutputFile=" + txt, c.paper, path);
    ASSERT_EQ(text.exitCode, 0) << text.output;
    std::string back = qvprint::ReadFile(txt);
    // Reading the brackets and the backslash back as plain text shows that the device's escapes
    // mean the same to the interpreter.
    EXPECT_NE(back.find("Title (bar) \\ sign"), std::string::npos) << back;
    EXPECT_NE(back.find("Hello World"), std::string::npos) << back;

    // Goes to the build folder and not the scratch directory, which is deleted at the end of each
    // round.
    std::string png = std::string(QV_BINARY_DIR) + "/print_engine_" + c.name + ".png";
    auto render = RunGs("-q -sDEVICE=png16m -r100 -dLastPage=1 -sOutputFile=" + png, c.paper,
                        path);
    EXPECT_EQ(render.exitCode, 0) << render.output;
  }
}

// Counts the dark runs met along a line of pixels.
int DarkRuns(const qvprint::GreyPage& page, int x0, int y0, int x1, int y1, int step) {
  int runs = 0;
  bool dark = false;
  for (int x = x0, y = y0; x <= x1 && y <= y1;
       x += (x1 > x0 ? step : 0), y += (y1 > y0 ? step : 0)) {
    // Positions are in thousandths of an inch, the radius of 1 in pixels. Keep the line on the
    // page: outside it DarkestNear returns -1, which would count as dark.
    bool now = page.DarkestNear(x, y, 1) < 128;
    if (now && !dark) ++runs;
    dark = now;
    // With equal end points neither coordinate moves, so the loop would never end without this.
    if (x1 == x0 && y1 == y0) break;
  }
  return runs;
}

TEST(PostScriptOracle, LinesGreysAndCutLinesAtThreeHundredDpi) {
  ScratchDir dir;
  std::string path = dir.Path("pixels.ps");
  CFile file(path.c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  ASSERT_EQ(dc.StartDoc(), 0);
  ASSERT_EQ(dc.SetFonts(2, "DEFAULT", 1, "Courier", 1), 0);
  ASSERT_EQ(DrawSheet(dc, 8500, 11000), 0);
  ASSERT_EQ(dc.EndDoc(), 0);
  file.Flush();
  qvprint::GreyPage page = qvprint::RenderGrey(path, "letter", 1);
  // 8.5 and 11 inches at 300 dots each.
  ASSERT_EQ(page.width, 2550);
  ASSERT_EQ(page.height, 3300);

  struct Spot {
    const char* what;
    // Radius is in pixels, the position in thousandths of an inch. The limits allow for rounding
    // around the exact grey: 0.9 * 255 is 229.5, inside 222 to 236, and 0.5 * 255 is 127.5, inside
    // 120 to 136.
    int x, y, radius, low, high;  // a thin line is looked for within the radius
  } spots[] = {
      {"frame, left edge", 500, 6000, 2, 0, 60},
      {"frame, right edge", 8000, 6000, 2, 0, 60},
      {"frame, bottom edge", 3000, 10500, 2, 0, 60},
      {"inside the frame", 3000, 6000, 0, 250, 255},
      {"outside the frame", 250, 6000, 0, 250, 255},
      {"grey bar (0.9)", 7000, 800, 0, 222, 236},
      {"folded corner's flap (0.5)", 7800, 10300, 0, 120, 136},
      {"folded corner's open side", 7100, 9600, 0, 250, 255},
  };
  for (const Spot& s : spots) {
    int grey = page.DarkestNear(s.x, s.y, s.radius);
    EXPECT_GE(grey, s.low) << s.what;
    EXPECT_LE(grey, s.high) << s.what;
  }
  // The dashed cut line down the middle: dashes and gaps of 41/1000 inch,
  // about 61 dashes over five inches; a solid line would be one run.
  int runs = DarkRuns(page, 4250, 3000, 4250, 8000, 3);
  EXPECT_GE(runs, 55);
  EXPECT_LE(runs, 66);
  // Solid frame edges are one run each.
  EXPECT_EQ(DarkRuns(page, 500, 3000, 500, 8000, 3), 1);
}

TEST(PostScriptOracle, EmptyDocumentIsValid) {
  ScratchDir dir;
  std::string path = dir.Path("empty.ps");
  CFile file(path.c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  ASSERT_EQ(dc.StartDoc(), 0);
  ASSERT_EQ(dc.SetFonts(2, "DEFAULT", 1, "DEFAULT", 1), 0);
  ASSERT_EQ(dc.EndDoc(), 0);
  // No sheet was started, so this checks that prolog, fonts and trailer run by themselves.
  auto run = RunGs("-q -sDEVICE=nullpage", "letter", path);
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
