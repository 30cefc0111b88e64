// The print area on the PostScript device: per-mille mapping, shrinking,
// aligned text, title bar, banner and footer as the lines they write, and
// a rendered page.
#include <gtest/gtest.h>

#include <string>

#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "ps_test_support.h"
#include "foundation/CFile.h"

namespace {

// Draws aligned text, title bars, banners and footers through print areas onto a PostScript device
// and checks the resulting rectangles, the lines written and whole sheets run through Ghostscript.
// Sheet holds a started document with page and fonts set up; its Take returns only what was
// written since the last call, which ties the lines to the drawing just done. The mapping test
// needs no device, and the rendered sheets get their rectangles from a printing context.
struct Sheet {
  Sheet() : file(dir.Path("area.ps").c_str()), dc(&file, "fonts", 0, 8500, 11000) {
    EXPECT_EQ(dc.StartDoc(), 0);
    KDR_SheetValues paper = {0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(dc.SetupPage(paper), 0);
    EXPECT_EQ(dc.SetFonts(2, "DEFAULT", 1, "DEFAULT", 1), 0);
    Take();
  }
  std::string Take() {
    // Without the flush, buffered text would be missing here and turn up in a later Take.
    file.Flush();
    std::string all = qvprint::ReadFile(file.GetPath());
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }
  // The order matters: the file takes its path from the folder, and the device takes the file.
  qvprint::ScratchDir dir;
  CFile file;
  CPostScriptDeviceContext dc;
  size_t seen = 0;
};

// Positions are per mille of the area. At a width of 1001, 500 gives 1000 + 500.5, rounded up to
// 1501; 1200 stops at the right edge, 2001.
TEST(PrintArea, MappingRoundsAndClamps) {
  KDR_PrintArea a;
  a.SetRect(1000, 0, 2001, 4000);
  struct Case {
    int v, x;
  } xs[] = {{500, 1501}, {1200, 2001}, {-5, 1000}, {0, 1000}, {1000, 2001}, {1, 1001}};
  for (const Case& c : xs) EXPECT_EQ(a.MapX(c.v), c.x) << c.v;
  KDR_PrintArea w;
  w.SetRect(0, 0, 4000, 3);
  EXPECT_EQ(w.ToRelWidth(5000), 1000);
  EXPECT_EQ(w.ToRelWidth(2), 1);     // 0.5 rounds up
  EXPECT_EQ(w.ToRelWidth(1), 0);     // 0.25
  EXPECT_EQ(w.ToRelWidth(-40), 0);
  EXPECT_EQ(w.ToRelHeight(1), 333);
  KDR_PrintArea none;
  EXPECT_EQ(none.ToRelWidth(5000), 0);
  // The last two arguments are width and height, not edges: 500 + 250 puts the right edge at 750
  // per mille.
  KDR_PrintArea sub(a, 500, 250, 250, 500);
  EXPECT_EQ(sub.GetLeft(), 1501);
  EXPECT_EQ(sub.GetRight(), a.MapX(750));
  EXPECT_EQ(sub.GetTop(), 1000);
  EXPECT_EQ(sub.GetBottom(), 3000);
}

TEST(PrintArea, TextLinesTitleBarAndFooter) {
  Sheet s;
  KDR_PrintArea page(&s.dc);
  ASSERT_EQ(page.SelectFont(0, 0, 0), 0);  // body small: 107
  s.Take();
  // The shrink is half the selected font size, 107 / 2 = 53, so the font has to be selected first.
  page.ShrinkBottom(1);
  EXPECT_EQ(page.GetBottom(), 11000 - 53);

  KDR_PrintArea line;
  line.SetSubArea(page, 0, 0, 1000, 100);
  ASSERT_EQ(line.DrawTextAligned("Hello", 2, 0), 0);
  int w = s.dc.GetTextWidth("Hello");
  // Right-aligned text keeps 53 off the edge. The cursor counts from the area's left, but the file
  // gets the absolute position.
  EXPECT_EQ(line.GetCursorX(), (line.GetRight() - line.GetLeft()) - w - 107 / 2);
  EXPECT_EQ(s.Take().find(std::to_string(line.GetLeft() + line.GetCursorX()) + " "), 0u);

  KDR_PrintArea bar = page;
  ASSERT_EQ(bar.PrintTitleBar("Left", "Centre", "Right", nullptr, nullptr), 0);
  // Two rows of 173 * 3 / 2 = 259 move the top down by 518, even when the lower texts are null.
  EXPECT_EQ(bar.GetTop(), page.GetTop() + 2 * (173 * 3 / 2));
  std::string out = s.Take();
  EXPECT_EQ(out.find("173.0 /C5 F\n"), 0u) << out;
  EXPECT_NE(out.find(" GR\n"), std::string::npos);
  for (const char* t : {"(Centre) S", "(Left) S", "(Right) S"})
    EXPECT_NE(out.find(t), std::string::npos) << t;

  KDR_PrintArea second = page;
  ASSERT_EQ(second.PrintTitleBar("L", nullptr, nullptr, "below", "right below"), 0);
  EXPECT_EQ(second.GetTop(), bar.GetTop());
  EXPECT_NE(s.Take().find("(right below) S"), std::string::npos);

  KDR_PrintArea foot = page;
  ASSERT_EQ(foot.PrintFooter("Printed for Anna", 7), 0);
  EXPECT_EQ(foot.GetBottom(), page.GetBottom() - 107 * 3 / 2);
  out = s.Take();
  for (const char* t : {"(Printed for Anna) S", "(Quorvane) S", "(page 7) S", " L\n", "1 LW\n"})
    EXPECT_NE(out.find(t), std::string::npos) << t << "\n" << out;

  KDR_PrintArea banner = page;
  ASSERT_EQ(banner.PrintBanner("Banner", 1, 1, 2), 0);
  out = s.Take();
  EXPECT_NE(out.find(" R\n"), std::string::npos);
  EXPECT_NE(out.find("(Banner) S"), std::string::npos);
  EXPECT_EQ(banner.GetTop(), page.GetTop() + 140 * 3 / 2);
}

// The area is passed by value, so title bar, footer and banner cut their strips off a copy and the
// frame fills the rest. A failed ASSERT leaves only this function; the caller goes on to the next
// sub-page.
void DrawPage(KDR_PrintArea page, const char* title, int number) {
  ASSERT_EQ(page.PrintTitleBar("Monday", title, "2026", "Week 51", "Day 348"), 0);
  ASSERT_EQ(page.PrintFooter("Printed for Anna Berg", static_cast<uint16_t>(number)), 0);
  ASSERT_EQ(page.PrintBanner("Morning", 1, 1, 1), 0);
  ASSERT_EQ(page.SetLineWidth(1), 0);
  ASSERT_EQ(page.DrawRect(0, 0, 1000, 1000), 0);
  ASSERT_EQ(page.DrawFoldedCorner(), 0);
}

TEST(PrintArea, RenderedPortraitAndFourOnOneSheets) {
  struct Case {
    int layout;
    const char* name;
    int pages;
  } cases[] = {{21040, "portrait", 1}, {21070, "four_on_one", 4}};
  for (const Case& c : cases) {
    qvprint::ScratchDir dir;
    std::string path = dir.Path("sheet.ps");
    CFile file(path.c_str());
    CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
    ASSERT_EQ(dc.StartDoc(), 0);
    KDR_PrintingContext context(nullptr, nullptr);
    KDR_PrintingOptions options;
    options.SetDefaults(c.layout);
    ASSERT_EQ(context.Init(&dc, KDR_PagesToPrint(), options), 0);
    ASSERT_EQ(dc.StartPage(), 0);
    int l, t, r, b, n = 0;
    for (int rc = context.GetFirstSubPage(&l, &t, &r, &b); rc == 0;
         rc = context.GetNextSubPage(&l, &t, &r, &b)) {
      KDR_PrintArea page(&dc);
      page.SetRect(l, t, r, b);
      DrawPage(page, "Title", ++n);
    }
    EXPECT_EQ(n, c.pages);
    ASSERT_EQ(dc.EndPage(), 0);
    ASSERT_EQ(dc.EndDoc(), 0);
    // This run goes without -q, so that messages about substituted fonts would show in its output.
    auto run = qvprint::RunGs("-sDEVICE=nullpage", "letter", path);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Substituting font"), std::string::npos);
    std::string png = std::string(QV_BINARY_DIR) + "/print_area_" + c.name + ".png";
    EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=png16m -r100 -sOutputFile=" + png, "letter", path)
                  .exitCode,
              0);
  }
}

}  // namespace
