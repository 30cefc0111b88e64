#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ps_test_support.h"

namespace qvprint {

ScratchDir::ScratchDir() {
  std::string tmpl = std::string(QV_BINARY_DIR) + "/print-test-XXXXXX";
  if (mkdtemp(&tmpl[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_dir = tmpl;
}

ScratchDir::~ScratchDir() {
  std::string cmd = "rm -rf '" + m_dir + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", m_dir.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

namespace {

GsResult Run(const std::string& command) {
  GsResult r{-1, ""};
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

// The paths are the tests' own scratch files; no outside text reaches the
// command line.
GsResult RunGs(const std::string& deviceArgs, const std::string& paper, const std::string& file) {
  return Run("gs -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=" + paper + " -dFIXEDMEDIA " +
             deviceArgs + " '" + file + "' 2>&1");
}

std::string RunGsProgram(const std::string& program) {
  char path[] = "/tmp/qv-gs-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "";
  close(fd);
  WriteFile(path, program);
  GsResult r = Run(std::string("gs -q -dNODISPLAY -dSAFER -dBATCH '") + path + "' 2>&1");
  unlink(path);
  return r.output;
}

}  // namespace qvprint
