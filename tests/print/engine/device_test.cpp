// The device-context base and the PostScript device: arithmetic, sheet
// set-up, caches, and every drawing operation as the lines it writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "print/engine/CPostScriptDeviceContext.h"
#include "ps_test_support.h"
#include "foundation/CFile.h"

using qvprint::ReadFile;
using qvprint::ScratchDir;

namespace {

// A PostScript device over a scratch file whose new output is read back
// after every operation.
struct PsFixture {
  explicit PsFixture(int landscape = 0, int width = 8500, int height = 11000,
                     const char* name = "out.ps")
      : file(dir.Path(name).c_str()), dc(&file, "fonts", landscape, width, height) {}
  // Flushes first because the stream buffers, then rereads the whole file and hands back the part
  // past the bytes already seen. A call whose result is dropped therefore skips everything written
  // so far.
  std::string Take() {
    file.Flush();
    std::string all = ReadFile(file.GetPath());
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }
  // Order matters: file takes its path from dir and dc takes the address of file, so they are
  // built in this sequence. They are destroyed in reverse, which leaves the directory in place
  // until the file object is gone.
  ScratchDir dir;
  CFile file;
  CPostScriptDeviceContext dc;
  size_t seen = 0;
};

TEST(DeviceContext, MulDivRoundRoundsHalfUpAndTruncatesNegatives) {
  struct Case {
    // The divisor comes first, so the result is a * b / d. In the last row 2000000 * 3000 is
    // 6,000,000,000, too big for a 32-bit int, although the quotient 6,000,000 fits.
    int d, a, b, want;
  } cases[] = {
      {1000, -5, 72, 0},     // -0.36 truncates toward zero
      {1000, 7, 72, 1},      // 0.504 rounds up
      {1000, 6, 72, 0},      // 0.432
      {300, 45, 1000, 150},  // a font size before the 10 is taken off
      {10, -15, 1, -1},      // -1.5 truncates
      {1000, 2000000, 3000, 6000000},  // the product needs 64 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(KDR_DeviceContext::MulDivRound(c.d, c.a, c.b), c.want)
        << c.d << " " << c.a << " " << c.b;
}

TEST(DeviceContext, FontSizesFollowSchemeAndAdjustment) {
  PsFixture f;
  struct Case {
    // One step of adjust is worth about 17 units: 40 becomes 57 in scheme 0, class 0, and 173
    // becomes 190 in scheme 2, class 2. The 140 of scheme 2, class 1 is the 150 from the rounding
    // test less 10.
    int scheme, adjust, sizeClass, want;
  } cases[] = {
      {0, 1, 0, 57}, {0, 1, 1, 90},  {0, 1, 2, 107}, {1, 1, 0, 73},  {1, 1, 1, 123},
      {1, 1, 2, 157}, {2, 1, 0, 107}, {2, 1, 1, 140}, {2, 1, 2, 173}, {0, 0, 0, 40},
      {2, 2, 2, 190},
  };
  ASSERT_EQ(f.dc.StartDoc(), 0);
  for (const Case& c : cases) {
    ASSERT_EQ(f.dc.SetFonts(c.scheme, "DEFAULT", c.adjust, "DEFAULT", c.adjust), 0);
    // SetFonts gave body text (0) and headlines (1) the same adjustment, so both must report the
    // same size.
    EXPECT_EQ(f.dc.FontSizeFor(0, c.sizeClass), c.want) << c.scheme << c.adjust << c.sizeClass;
    EXPECT_EQ(f.dc.FontSizeFor(1, c.sizeClass), c.want);
  }
}

TEST(DeviceContext, SetupPageWithoutSheetSizeKeepsGridAndMargins) {
  PsFixture f(1, 11000, 8500);
  // Margins and inner margins go in as hundredths of an inch, ordered top, bottom, right, left,
  // and come back in thousandths: 50 becomes 500 and 8 becomes 80. Zero width and height take the
  // sheet size from the device, so nothing is turned or shifted and the 2 x 1 grid stays.
  KDR_SheetValues s = {0, 1, 0, 0, 2, 1, 50, 60, 70, 80, 5, 6, 7, 8};
  ASSERT_EQ(f.dc.SetupPage(s), 0);
  EXPECT_EQ(s.sheetWidth, 11000);
  EXPECT_EQ(s.sheetHeight, 8500);
  EXPECT_EQ(s.columns, 2);
  EXPECT_EQ(s.rows, 1);
  EXPECT_EQ(s.marginTop, 500);
  EXPECT_EQ(s.marginBottom, 600);
  EXPECT_EQ(s.marginRight, 700);
  EXPECT_EQ(s.marginLeft, 800);
  EXPECT_EQ(s.innerLeft, 80);
  int l, t, r, b;
  f.dc.GetPrintableRect(&l, &t, &r, &b);
  EXPECT_EQ(r, 11000);
  EXPECT_EQ(b, 8500);
}

TEST(DeviceContext, SetupPageTurnsALandscapeSheetAndCentresIt) {
  // A 8.0 x 10.0 inch sheet on a landscape letter device (11000 x 8500).
  PsFixture f(1, 11000, 8500);
  KDR_SheetValues s = {0, 1, 800, 1000, 2, 1, 10, 20, 30, 40, 1, 2, 3, 4};
  ASSERT_EQ(f.dc.SetupPage(s), 0);
  EXPECT_EQ(s.columns, 1);
  EXPECT_EQ(s.rows, 2);
  // Turned: 10000 x 8000, shifted by (10000-11000)/2 = -500 and (8000-8500)/2 = -250.
  EXPECT_EQ(s.marginTop, 400 + 250);     // old left
  EXPECT_EQ(s.marginBottom, 300 + 250);  // old right
  EXPECT_EQ(s.marginRight, 100 + 500);   // old top
  EXPECT_EQ(s.marginLeft, 200 + 500);    // old bottom
  // The inner margins turn with the sheet but take no share of the centring shift: the old left of
  // 4 hundredths becomes a top of 40, with no 250 added.
  EXPECT_EQ(s.innerTop, 40);
  EXPECT_EQ(s.innerBottom, 30);
  EXPECT_EQ(s.innerRight, 10);
  EXPECT_EQ(s.innerLeft, 20);
  // The sheet now reads as the device's size, because the leftover space went into the outer
  // margins: 10000 + 2 * 500 is 11000 and 8000 + 2 * 250 is 8500.
  EXPECT_EQ(s.sheetWidth, 11000);
  EXPECT_EQ(s.sheetHeight, 8500);
}

TEST(PostScriptDevice, OperationsWriteTheirLines) {
  PsFixture f;
  ASSERT_EQ(f.dc.StartDoc(), 0);
  ASSERT_EQ(f.dc.SetFonts(2, "DEFAULT", 1, "DEFAULT", 1), 0);
  // Drops the prolog and the font definitions, so the first case sees nothing but its own line.
  f.Take();
  struct Case {
    const char* what;
    // Gives 0 on success. Rows that also check a getter fold that check into the number, as where
    // a wrong GetDash adds 100 to the status.
    std::function<int(CPostScriptDeviceContext&)> op;
    const char* want;
  };
  // The rows share one device and must keep their order: "same font again" writes nothing because
  // the row before it chose that font. Heights are flipped against 11000, so y 2000 is written as
  // 9000. Font names count three styles per font type, which makes type 1, style 2 /C5, while a
  // type of 2 falls back to /C0. Control bytes become octal escapes, but \xe9 goes out as it is.
  const std::vector<Case> cases = {
      {"page start", [](auto& d) { return d.StartPage(); }, "0.072 0.072 scale\n"},
      {"line flips y", [](auto& d) { return d.DrawLine(1000, 2000, 3000, 4000); },
       "3000 7000 1000 9000 L\n"},
      {"rect", [](auto& d) { return d.DrawRect(100, 200, 300, 400); },
       "300 10800 300 10600 100 10600 100 10800 R\n"},
      {"grey", [](auto& d) { return d.FillGreyRect(100, 200, 300, 400); },
       "300 10800 300 10600 100 10600 100 10800 GR\n"},
      {"white", [](auto& d) { return d.FillWhiteRect(100, 200, 300, 400); },
       "300 10800 300 10600 100 10600 100 10800 WR\n"},
      {"folded corner", [](auto& d) { return d.DrawFoldedCorner(0, 0, 600, 800); },
       "600 10200 0 10200 600 11000 T\n"
       "100 10900 100 10300 0 10200 0 11000 O\n"
       "500 10900 100 10900 0 11000 600 11000 O\n"},
      {"body small font", [](auto& d) { return d.UseFont(0, 0, 0, 0); }, "107.0 /C0 F\n"},
      {"same font again", [](auto& d) { return d.UseFont(0, 0, 0, 0); }, ""},
      {"same font forced", [](auto& d) { return d.UseFont(0, 0, 0, 1); }, "107.0 /C0 F\n"},
      {"headline bold large", [](auto& d) { return d.SelectFont(1, 2, 2); }, "173.0 /C5 F\n"},
      {"pair out of range", [](auto& d) { return d.SelectFont(2, 0, 1); }, "140.0 /C0 F\n"},
      {"times normal", [](auto& d) { return d.UseFont(0, 0, 1, 0); }, "140.0 /C0 F\n"},
      // Ascent of Times-Roman at 140 is 95: baseline at 11000 - (2000 + 95).
      {"escaped text", [](auto& d) { return d.DrawText(1000, 2000, "a(b)c\\d"); },
       "1000 8905 M\n(a\\(b\\)c\\\\d) S\n"},
      {"control bytes", [](auto& d) { return d.DrawText(0, 0, "x\033y\177\n\xe9"); },
       "0 10905 M\n(x\\033y\\177\\012\xe9) S\n"},
      {"empty text", [](auto& d) { return d.DrawText(0, 0, ""); }, "0 10905 M\n() S\n"},
      {"dash", [](auto& d) { return d.UseDash(1); }, "[41] 0 setdash\n"},
      {"dash kind 2 writes nothing", [](auto& d) { return d.UseDash(2); }, ""},
      {"dash 2 is cached", [](auto& d) { return d.UseDash(2) + 100 * (d.GetDash() != 2); }, ""},
      {"solid again", [](auto& d) { return d.UseDash(0); }, "[] 0 setdash\n"},
      {"width 1 in scheme 2", [](auto& d) { return d.UseLineWidth(1, 1); }, "12 LW\n"},
      {"width 0 in scheme 2", [](auto& d) { return d.UseLineWidth(0, 0); }, "1 LW\n"},
      {"page end", [](auto& d) { return d.EndPage(); }, "showpage\n"},
      // showpage resets the pen: the next sheet's first width is written.
      {"next page", [](auto& d) { return d.StartPage(); }, "0.072 0.072 scale\n"},
      {"width after page", [](auto& d) { return d.UseLineWidth(0, 0); }, "1 LW\n"},
      {"measures nothing", [](auto& d) { return d.GetTextWidth("abc") > 0 ? 0 : 1; }, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.op(f.dc), 0) << c.what;
    // The whole new output is compared, so a stray extra line fails the case and an empty string
    // proves that nothing was written.
    EXPECT_EQ(f.Take(), c.want) << c.what;
  }
}

TEST(PostScriptDevice, LineWidthGrowsWithTheScheme) {
  PsFixture f;
  ASSERT_EQ(f.dc.StartDoc(), 0);
  ASSERT_EQ(f.dc.SetFonts(0, "DEFAULT", 1, "DEFAULT", 1), 0);
  f.Take();
  ASSERT_EQ(f.dc.SetLineWidth(0), 0);
  EXPECT_EQ(f.Take(), "1 LW\n");
  ASSERT_EQ(f.dc.SetFonts(1, "DEFAULT", 1, "DEFAULT", 1), 0);
  // Discards whatever the change of scheme wrote, leaving the width line alone for the next check.
  f.Take();
  ASSERT_EQ(f.dc.SetLineWidth(2), 0);
  EXPECT_EQ(f.Take(), "16 LW\n");
}

TEST(PostScriptDevice, LandscapePagesTurnTheCoordinates) {
  PsFixture f(1, 11000, 8500);
  ASSERT_EQ(f.dc.StartDoc(), 0);
  f.Take();
  ASSERT_EQ(f.dc.StartPage(), 0);
  // The scale maps thousandths of an inch to points: 1000 * 0.072 is 72. After the quarter turn
  // the y axis points left across the paper, so the origin is moved by the page height of 8500 to
  // bring the drawing back onto the sheet.
  EXPECT_EQ(f.Take(), "0.072 0.072 scale\n90 rotate\n0 -8500 translate\n");
  ASSERT_EQ(f.dc.DrawLine(1000, 2000, 1000, 2000), 0);
  // Landscape heights flip against 8500, not 11000: 8500 - 2000 is 6500.
  EXPECT_EQ(f.Take(), "1000 6500 1000 6500 L\n");
}

TEST(PostScriptDevice, DocumentWithoutPagesHoldsPrologFontsAndTrailer) {
  ScratchDir dir;
  // The tab would be a control character inside the title comment; the expected header shows a
  // question mark in its place.
  std::string path = dir.Path("doc\tname.ps");
  CFile file(path.c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  ASSERT_EQ(dc.StartDoc(), 0);
  ASSERT_EQ(dc.SetFonts(2, "DEFAULT", 1, "DEFAULT", 1), 0);
  ASSERT_EQ(dc.EndDoc(), 0);
  // Nothing flushes the file here, so EndDoc itself has to get the text to the disk.
  std::string doc = ReadFile(path);
  std::string head = "%!PS-Adobe-2.0\n%%Title:  " + dir.Path("doc?name.ps") +
                     "\n%%EndComments\n/M { moveto } bind def\n";
  EXPECT_EQ(doc.substr(0, head.size()), head);
  EXPECT_NE(doc.find("/R\n  { gsave\n      M lineto lineto lineto\n\t     closepath stroke\n"
                     "      grestore\n  } bind def\n"),
            std::string::npos);
  // Pins the seam between prolog and first font. The copied font dictionary leaves out FID, which
  // definefont supplies itself, and takes the Latin-1 encoding, which is what lets text bytes
  // above 127 be written unescaped.
  EXPECT_NE(doc.find("  } bind def\n %%EndProlog\n\n/Times-Roman findfont\n"
                     "dup length dict begin\n  {\n   1 index /FID ne {def}  {pop pop} ifelse\n"
                     "  } forall\n  /Encoding ISOLatin1Encoding def \n  currentdict \nend \n"
                     "/C0 exch definefont pop \n\n/Times-Italic findfont\n"),
            std::string::npos);
  for (const char* name : {"/Times-Bold findfont", "/Helvetica findfont",
                           "/Helvetica-Oblique findfont", "/Helvetica-Bold findfont",
                           "/C5 exch definefont pop \n\n%%Trailer"})
    EXPECT_NE(doc.find(name), std::string::npos) << name;
  EXPECT_EQ(doc.substr(doc.size() - 9), "%%Trailer");
  EXPECT_EQ(doc.find("showpage"), std::string::npos);
}

TEST(PostScriptDevice, FailedWritesEndTheOperationWithTheStreamStatus) {
  CFile file("/dev/full");
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  ASSERT_EQ(dc.StartDoc(), 0);  // still in the stream's buffer
  int status = 0;
  // One corner writes about 100 bytes, so the buffer soon spills onto the full device and the
  // error shows up in a drawing call. The cap of 100000 rounds keeps the test from hanging if no
  // error is reported.
  for (int i = 0; i < 100000 && status == 0; ++i) status = dc.DrawFoldedCorner(0, 0, 600, 800);
  EXPECT_EQ(status, 112);
  EXPECT_NE(dc.EndDoc(), 0);

  // The directory does not exist, so here StartDoc fails at once instead of after the buffer has
  // filled.
  CFile missing("/nonexistent-dir/out.ps");
  CPostScriptDeviceContext dc2(&missing, "fonts", 0, 8500, 11000);
  EXPECT_EQ(dc2.StartDoc(), 100);
}

}  // namespace
