// Font names and metrics of the PostScript device: the built-in
// dictionary and AFM texts, the interpreter's own widths as the oracle,
// external font files through the search seam, and the default family
// that stands in for a family without metrics.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_FontFiles.h"
#include "print/engine/KDR_FontTables.h"
#include "print/engine/KDR_PrintingContext.h"
#include "ps_test_support.h"
#include "foundation/CFile.h"

using qvprint::ReadFile;
using qvprint::ScratchDir;
using qvprint::WriteFile;

namespace {

// A started document with its fonts set. Typeface 0 is the body and 1 the headline. The result of
// SetFonts is kept in status and not checked here, because some tests expect it to fail.
struct Doc {
  explicit Doc(const char* body, const char* headline)
      : file(dir.Path("m.ps").c_str()), dc(&file, "fonts", 0, 8500, 11000) {
    EXPECT_EQ(dc.StartDoc(), 0);
    status = dc.SetFonts(2, body, 1, headline, 1);
  }
  ScratchDir dir;
  CFile file;
  CPostScriptDeviceContext dc;
  // Neither success (0) nor the font failure (1), so a value that was never set cannot pass for
  // either.
  int status = -1;
};

TEST(FontMetrics, BuiltInDictionaryResolvesFamilies) {
  struct Case {
    const char* family;
    const char* names[3];
  } cases[] = {
      {"Times", {"Times-Roman", "Times-Italic", "Times-Bold"}},
      {"Helvetica", {"Helvetica", "Helvetica-Oblique", "Helvetica-Bold"}},
      {"Courier", {"Courier", "Courier-Oblique", "Courier-Bold"}},
      {"NewCenturySchlbk", {"NewCenturySchlbk-Roman", "NewCenturySchlbk-Italic",
                            "NewCenturySchlbk-Bold"}},
      {"Bookman", {"", "", ""}},  // only -Light and -Demi variants
      {"Helv", {"", "", ""}},     // a prefix is not a family
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    CFile file(dir.Path("r.ps").c_str());
    CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
    // Only names are looked up here, so no document is started. A family without a regular, italic
    // and bold variant leaves empty names; the default family steps in only later, through
    // SetFonts.
    dc.ResolveFontNames(c.family, c.family);  // equal families: both typefaces
    for (int t = 0; t < 2; ++t)
      for (int s = 0; s < 3; ++s)
        EXPECT_STREQ(dc.GetFontName(t, s), c.names[s]) << c.family << " " << t << s;
  }
}

TEST(FontMetrics, WidthsAndHeightsOfTheBuiltInFonts) {
  Doc d("DEFAULT", "DEFAULT");
  ASSERT_EQ(d.status, 0);
  // Current font after construction: headline (Helvetica) regular, normal.
  EXPECT_EQ(d.dc.GetFontSize(), 140);
  // In units of 1/1000 of the font size the letters are 722 + 556 + 222 + 222 + 556 = 2278; times
  // 140 / 1000 that is 318.92, rounded to 319.
  EXPECT_EQ(d.dc.GetTextWidth("Hello"), 319);  // 2278 units at 140
  // The height is the full font size, not the ascent of 95 or so that digits take up.
  EXPECT_EQ(d.dc.GetTextHeight("1995"), 140);
  // The device gives these codes no width, unlike the interpreter; the comparison with the
  // interpreter below makes an exception for the same five.
  for (int code : {160, 168, 175, 180, 184}) EXPECT_EQ(d.dc.GetCharWidth(1, 0, code), 0) << code;
  // ISO Latin 1 encoding in PostScript has the minus sign at code 45 and the hyphen at 173, so the
  // ordinary "-" key gets the wider minus.
  EXPECT_EQ(d.dc.GetCharWidth(1, 0, 45), 584);   // minus
  EXPECT_EQ(d.dc.GetCharWidth(1, 0, 173), 333);  // hyphen
  // The arguments start with typeface and style: 0, 0 is the regular body font. Metrics are those
  // of the font in use, so this call has to come before GetFontMetrics and GetAscent.
  ASSERT_EQ(d.dc.UseFont(0, 0, 1, 0), 0);      // Times-Roman at 140
  int m[4];
  d.dc.GetFontMetrics(m);
  EXPECT_EQ(m[0], 140);
  EXPECT_EQ(m[1], 95);
  EXPECT_EQ(m[2], 30);
  EXPECT_EQ(m[3], 0);
  EXPECT_EQ(d.dc.GetAscent(), 95);
}

TEST(FontMetrics, DefaultIsOnlyTheExactCatalogueText) {
  // "default" is a family of its own, unknown: it prints as the default
  // family of its typeface all the same.
  Doc d("default", "DEFAULT");
  ASSERT_EQ(d.status, 0);
  EXPECT_STREQ(d.dc.GetFontName(0, 0), "Times-Roman");
  EXPECT_STREQ(d.dc.GetFontName(1, 0), "Helvetica");
  Doc c("Courier", "Courier");
  ASSERT_EQ(c.status, 0);
  // Courier has one width for all 256 codes, including control codes and the five that have no
  // width in Helvetica.
  for (int code = 0; code < 256; ++code) ASSERT_EQ(c.dc.GetCharWidth(0, 0, code), 600) << code;
  EXPECT_STREQ(c.dc.GetFontName(1, 2), "Courier-Bold");
}

TEST(FontMetrics, FamilyWithoutMetricsPrintsAsTheDefaultFamily) {
  // Must outlive the table below, which keeps only pointers into it.
  const std::string longName(64, 'Q');
  struct Case {
    const char* body;
    const char* headline;
  } cases[] = {{"Bookman", "Palatino"}, {longName.c_str(), longName.c_str()}, {"", ""}};
  for (const Case& c : cases) {
    Doc d(c.body, c.headline);
    ASSERT_EQ(d.status, 0);
    EXPECT_STREQ(d.dc.GetFontName(0, 1), "Times-Italic");
    EXPECT_STREQ(d.dc.GetFontName(1, 2), "Helvetica-Bold");
    // Goes through both typefaces and all three styles, since each font needs metrics of its own;
    // a name without metrics would leave ascent or width at 0.
    for (int t = 0; t < 2; ++t)
      for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(d.dc.UseFont(t, s, 2, 1), 0);
        EXPECT_GT(d.dc.GetAscent(), 0) << c.body << t << s;
        EXPECT_GT(d.dc.GetTextWidth("Hello"), 0);
      }
  }
}

// Lets the interpreter print its own widths, one line for each font, and compares them with the
// device's tables. Both sides must use the same encoding and the same units for the numbers to
// match.
TEST(FontMetrics, BuiltInWidthsAgreeWithTheInterpreter) {
  const char* fonts[] = {"Helvetica", "Helvetica-Oblique", "Helvetica-Bold",
                         "Times-Roman", "Times-Italic", "Times-Bold",
                         "Courier", "Courier-Oblique", "Courier-Bold"};
  std::ostringstream prog;
  for (const char* f : fonts) {
    // A font's dictionary is copied without its FID entry, which definefont does not accept, and
    // given the ISO Latin 1 encoding. At size 1000 the widths come out in the units of the metric
    // tables. Codes 127 to 159 print "x" in place of a width, so every line still has one word for
    // each code from 32 to 255.
    prog << "/" << f << " findfont dup length dict begin "
         << "{ 1 index /FID ne { def } { pop pop } ifelse } forall "
         << "/Encoding ISOLatin1Encoding def currentdict end /Probe exch definefont "
         << "1000 scalefont setfont "
         << "32 1 255 { dup 127 lt 1 index 159 gt or "
         << "{ 1 string dup 0 4 -1 roll put stringwidth pop round cvi =only ( ) print } "
         << "{ pop (x ) print } ifelse } for (\\n) print\n";
  }
  std::istringstream out(qvprint::RunGsProgram(prog.str()));
  Doc a("Times", "Helvetica");
  Doc b("Courier", "Courier");
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  for (int i = 0; i < 9; ++i) {
    std::string line;
    ASSERT_TRUE(std::getline(out, line)) << fonts[i];
    std::istringstream words(line);
    // The first six fonts are in document a and the Courier ones in b. Helvetica is a's headline,
    // so typeface 1; Times and Courier are body fonts, typeface 0. Font 4, for example, is a,
    // typeface 0, style 1: Times-Italic.
    const CPostScriptDeviceContext& dc = i < 6 ? a.dc : b.dc;
    int t = i < 3 ? 1 : 0;
    int s = i % 3;
    ASSERT_STREQ(dc.GetFontName(t, s), fonts[i]);
    for (int code = 32; code < 256; ++code) {
      std::string w;
      ASSERT_TRUE(words >> w) << fonts[i];
      // The word is read before it is skipped; otherwise the widths after it would be compared
      // with the wrong codes.
      if (w == "x") continue;
      bool zero = i < 6 && (code == 160 || code == 168 || code == 175 || code == 180 ||
                            code == 184);
      EXPECT_EQ(dc.GetCharWidth(t, s, code), zero ? 0 : std::stoi(w)) << fonts[i] << " " << code;
    }
  }
}

// External font files in a scratch tree: "<dir>/fonts/<name><suffix>".
class ExternalFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(system(("mkdir -p '" + dir.Path("fonts") + "'").c_str()), 0);
    // This switch and the search function are static, so they last beyond the test; TearDown has
    // to undo both, or later tests would search a deleted directory through a fixture that is
    // gone.
    KDR_FontFiles::SetUseExternalFiles(true);
    std::string root = dir.Path("fonts/");
    // The root is captured by value, because the function is called long after SetUp has returned.
    KDR_FontFiles::SetFindFile([root, this](const char* type, const char* name,
                                            const char* suffixes, const char*,
                                            KDR_String& found) {
      // Noted before the file is looked for, so failed searches are listed too. A search without a
      // type is written as "-".
      searches.push_back(std::string(type != nullptr ? type : "-") + ":" + name);
      std::string p = root + name + (suffixes != nullptr ? suffixes : "");
      if (!CFile::Exists(KDR_String(p.c_str()))) return false;
      found = p.c_str();
      return true;
    });
  }
  void TearDown() override {
    KDR_FontFiles::SetUseExternalFiles(false);
    KDR_FontFiles::SetFindFile(nullptr);
  }
  // Writes the lines of a built-in metric text to a file of another name, which gives made-up
  // families real metrics.
  void WriteAfm(const std::string& name, int builtin) {
    std::string text;
    for (int i = 0; i < kBuiltinAfm[builtin].lineCount; ++i)
      text += std::string(kBuiltinAfm[builtin].lines[i]) + "\n";
    WriteFile(dir.Path("fonts/" + name + ".afm"), text);
  }
  ScratchDir dir;
  std::vector<std::string> searches;
};

TEST_F(ExternalFonts, DictionaryAndMetricsComeFromFiles) {
  WriteFile(dir.Path("fonts/fonts.dic"),
            "# " + std::string(400, 'c') + "\n" +          // a comment longer than a piece
            "Mono, " + std::string(300, 'x') + "Mono-Bold, no\n" +  // its tail is no line
            "Mono, -x-mono\nMono-Oblique, -x-mono-o\nMono-Bold, -x-mono-b\n"
            "Sans, -x\nSans-Oblique, -x\nSans-Bold, -x\n");
  // Indexes into kBuiltinAfm.
  const int courier = 3, helvetica = 0;
  for (const char* n : {"Mono", "Mono-Oblique", "Mono-Bold"}) WriteAfm(n, courier);
  for (const char* n : {"Sans", "Sans-Oblique", "Sans-Bold"}) WriteAfm(n, helvetica);
  Doc d("Mono", "Sans");
  ASSERT_EQ(d.status, 0);
  EXPECT_STREQ(d.dc.GetFontName(0, 2), "Mono-Bold");
  // The widths show which file was read: 600 for a narrow "i" fits only the Courier text, and 722
  // for "H" the Helvetica one.
  EXPECT_EQ(d.dc.GetCharWidth(0, 2, 'i'), 600);
  EXPECT_EQ(d.dc.GetCharWidth(1, 0, 'H'), 722);
  // The dictionary has to come first, since it supplies the names under which the metric files are
  // then searched.
  EXPECT_EQ(searches.front(), "-:fonts.dic");
  EXPECT_EQ(searches.at(1), "fonts:Mono");
  ASSERT_EQ(d.dc.EndDoc(), 0);
  EXPECT_NE(ReadFile(d.file.GetPath()).find("/Mono-Bold findfont"), std::string::npos);
}

TEST_F(ExternalFonts, MissingMetricFileFailsTheFontsWithoutDefinitions) {
  WriteFile(dir.Path("fonts/fonts.dic"), "Mono, a\nMono-Oblique, b\nMono-Bold, c\n");
  WriteAfm("Mono", 3);
  WriteAfm("Mono-Oblique", 3);
  // The dictionary names all three fonts, but "Mono-Bold.afm" does not exist. One missing file
  // fails the whole call, and even the two fonts with metrics are not defined in the output.
  Doc d("Mono", "Mono");
  EXPECT_EQ(d.status, 1);
  ASSERT_EQ(d.dc.EndDoc(), 0);
  EXPECT_EQ(ReadFile(d.file.GetPath()).find(" findfont\n"), std::string::npos);
}

// With external files a font without a name has no metric file: without
// "fonts.dic", or with one that names no font of the families, the fonts
// fail with 1, nothing is written, and the printing context does not start.
TEST_F(ExternalFonts, FontsWithoutNamesFailTheFontsAndThePrintingContext) {
  const struct {
    const char* what;
    const char* dictionary;  // null: no "fonts.dic"
  } cases[] = {
      {"no dictionary", nullptr},
      {"a dictionary without the families", "Mono, a\nMono-Oblique, b\nMono-Bold, c\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's directory is shared by all cases, so the dictionary of an earlier one must not
    // remain. On the first pass there is nothing to remove, which does no harm.
    std::remove(dir.Path("fonts/fonts.dic").c_str());
    if (c.dictionary != nullptr) WriteFile(dir.Path("fonts/fonts.dic"), c.dictionary);
    // The metric files of the default families are there.
    for (const char* n : {"Times-Roman", "Times-Italic", "Times-Bold", "Helvetica",
                          "Helvetica-Oblique", "Helvetica-Bold"})
      WriteAfm(n, 0);
    Doc d("Times", "Helvetica");
    EXPECT_EQ(d.status, 1);
    ASSERT_EQ(d.dc.EndDoc(), 0);
    EXPECT_EQ(ReadFile(d.file.GetPath()).find(" findfont\n"), std::string::npos);

    ScratchDir other;
    // The same failure seen from the printing context, with a device and file of its own so that
    // the output of d cannot affect the check. Init hands on the 1 from the fonts.
    CFile file(other.Path("c.ps").c_str());
    CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
    ASSERT_EQ(dc.StartDoc(), 0);
    KDR_PrintingOptions options;
    options.SetDefaults(21040);
    KDR_PagesToPrint request;
    KDR_PrintingContext context(nullptr, nullptr);
    EXPECT_EQ(context.Init(&dc, request, options), 1);
    ASSERT_EQ(dc.EndDoc(), 0);
    EXPECT_EQ(ReadFile(file.GetPath()).find(" findfont\n"), std::string::npos);
  }
}

}  // namespace
