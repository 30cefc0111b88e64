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

}  // namespace qvprint

#endif
