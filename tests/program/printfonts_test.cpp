// The print engine's font files as the program hands them over at start-up:
// with external files the PostScript device finds "fonts.dic" and the
// metric files along the application's search path (here under
// $XAPPLRESDIR/<class>/fonts/), without them it keeps its built-in tables.
#include "tests/platform/guisupport/gui_test.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program/PrintFontFiles.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_FontFiles.h"
#include "print/engine/KDR_FontTables.h"
#include "foundation/CFile.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class PrintFontFiles : public qv::GuiTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(qv::GuiTest::SetUp());
    char folder[] = "/tmp/qv-print-fonts-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root_ = folder;
    String name = nullptr, cls = nullptr;
    XtGetApplicationNameAndClass(display(), &name, &cls);
    fonts_ = root_ + "/" + cls + "/fonts/";
    fs::create_directories(fonts_);
    const char* old = std::getenv("XAPPLRESDIR");
    if (old != nullptr) oldRoot_ = old;
    hadRoot_ = old != nullptr;
    setenv("XAPPLRESDIR", root_.c_str(), 1);
  }
  void TearDown() override {
    KDR_FontFiles::SetUseExternalFiles(false);
    KDR_FontFiles::SetFindFile(nullptr);
    if (hadRoot_)
      setenv("XAPPLRESDIR", oldRoot_.c_str(), 1);
    else
      unsetenv("XAPPLRESDIR");
    fs::remove_all(root_);
    qv::GuiTest::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(fonts_ + name) << text;
  }
  void WriteAfm(const std::string& name, int builtin) {
    std::string text;
    for (int i = 0; i < kBuiltinAfm[builtin].lineCount; ++i)
      text += std::string(kBuiltinAfm[builtin].lines[i]) + "\n";
    Write(name + ".afm", text);
  }
  // A device made after the hand-over; its fonts for the two families.
  struct Device {
    explicit Device(const std::string& path)
        : file(path.c_str()), dc(&file, "fonts", 0, 8500, 11000) {}
    CFile file;
    CPostScriptDeviceContext dc;
  };

  std::string root_, fonts_, oldRoot_;
  bool hadRoot_ = false;
};

TEST_F(PrintFontFiles, TheDeviceFollowsTheSettingAndTheSearchPath) {
  Write("fonts.dic",
        "Mono, -x\nMono-Oblique, -x\nMono-Bold, -x\nSans, -x\nSans-Oblique, -x\nSans-Bold, -x\n");
  const int courier = 3, helvetica = 0;
  for (const char* n : {"Mono", "Mono-Oblique", "Mono-Bold"}) WriteAfm(n, courier);
  for (const char* n : {"Sans", "Sans-Oblique", "Sans-Bold"}) WriteAfm(n, helvetica);

  // External files: the dictionary and the metrics from the search path.
  InstallPrintFontFiles(true, shell());
  {
    Device d(root_ + "/external.ps");
    ASSERT_EQ(d.dc.StartDoc(), 0);
    ASSERT_EQ(d.dc.SetFonts(2, "Mono", 1, "Sans", 1), 0);
    EXPECT_STREQ(d.dc.GetFontName(0, 2), "Mono-Bold");
    EXPECT_STREQ(d.dc.GetFontName(1, 1), "Sans-Oblique");
    EXPECT_EQ(d.dc.GetCharWidth(0, 0, 'i'), 600);
    EXPECT_EQ(d.dc.GetCharWidth(1, 0, 'H'), 722);
    ASSERT_EQ(d.dc.EndDoc(), 0);
    EXPECT_NE(ReadAll(d.file.GetPath()).find("/Mono-Bold findfont"), std::string::npos);
  }
  // Without the dictionary nothing can be named: the fonts fail.
  fs::remove(fonts_ + "fonts.dic");
  {
    Device d(root_ + "/missing.ps");
    ASSERT_EQ(d.dc.StartDoc(), 0);
    EXPECT_EQ(d.dc.SetFonts(2, "Mono", 1, "Sans", 1), 1);
    ASSERT_EQ(d.dc.EndDoc(), 0);
  }
  // Built-in tables: the files are not read; the families unknown there
  // print in the default families.
  InstallPrintFontFiles(false, shell());
  {
    Device d(root_ + "/builtin.ps");
    ASSERT_EQ(d.dc.StartDoc(), 0);
    ASSERT_EQ(d.dc.SetFonts(2, "Mono", 1, "Sans", 1), 0);
    EXPECT_STREQ(d.dc.GetFontName(0, 0), "Times-Roman");
    EXPECT_STREQ(d.dc.GetFontName(1, 2), "Helvetica-Bold");
    ASSERT_EQ(d.dc.EndDoc(), 0);
  }
}

}  // namespace
