// Helpers of the print-engine tests: a scratch directory, reading files
// back and running the PostScript interpreter over a file.
#ifndef QV_TESTS_PRINT_ENGINE_PS_TEST_SUPPORT_H
#define QV_TESTS_PRINT_ENGINE_PS_TEST_SUPPORT_H

#include <string>

namespace qvprint {

// A fresh directory under the build folder, removed by the destructor.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  const std::string& Dir() const { return m_dir; }

 private:
  std::string m_dir;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

struct GsResult {
  int exitCode;
  std::string output;  // stdout and stderr together
};

// Runs the interpreter with -dSAFER -dBATCH -dNOPAUSE, the paper fixed to
// `paper` ("letter" or "a4"), the given device arguments and the file.
GsResult RunGs(const std::string& deviceArgs, const std::string& paper, const std::string& file);
// Runs a PostScript program given as text (-dNODISPLAY); its stdout.
std::string RunGsProgram(const std::string& program);

// One page rendered by the interpreter as 8-bit grey pixels (pgmraw),
// rows from the top of the paper. Empty (width 0) when rendering failed.
struct GreyPage {
  int width = 0;
  int height = 0;
  int dpi = 0;
  std::string pixels;
  // The grey of the pixel under a point given in page units (1/1000 inch
  // from the paper's top-left corner): 0 black, 255 white.
  int At(int x, int y) const;
  // The darkest pixel within `radius` pixels of the point.
  int DarkestNear(int x, int y, int radius) const;
};
GreyPage RenderGrey(const std::string& file, const std::string& paper, int page, int dpi = 300);

}  // namespace qvprint

#endif
