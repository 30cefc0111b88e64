/*
 * Runs Ghostscript for the print tests and gives back text, an exit code or grey pixels. RunGs and
 * RunGsProgram build a command that Run starts through a pipe; RenderGrey uses RunGs to make a
 * one-page image and parses it into a GreyPage, which is then read by positions in thousandths of
 * an inch. Failures come back as values, such as exit code -1 or an unfilled page, so callers must
 * check them; a ScratchDir that cannot be created throws.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ps_test_support.h"

namespace qvprint {

ScratchDir::ScratchDir() {
  std::string tmpl = std::string(QV_BINARY_DIR) + "/print-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
  if (mkdtemp(&tmpl[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_dir = tmpl;
}

ScratchDir::~ScratchDir() {
  std::string cmd = "rm -rf '" + m_dir + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", m_dir.c_str());
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, not as an error.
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
  // A process ended by a signal has no exit code and gives -1, the same as a pipe that could not
  // be opened.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

// The paths are the tests' own scratch files; no outside text reaches the
// command line.
GsResult RunGs(const std::string& deviceArgs, const std::string& paper, const std::string& file) {
  // FIXEDMEDIA keeps the document from changing the paper size, and 2>&1 puts error messages into
  // the output the tests search.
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

GreyPage RenderGrey(const std::string& file, const std::string& paper, int page, int dpi) {
  GreyPage out;
  char path[] = "/tmp/qv-pgm-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return out;
  close(fd);
  std::string n = std::to_string(page);
  GsResult r = RunGs("-q -sDEVICE=pgmraw -r" + std::to_string(dpi) + " -dFirstPage=" + n +
                         " -dLastPage=" + n + " -sOutputFile=" + path,
                     paper, file);
  std::string bytes = ReadFile(path);
  // Removed before the exit code is checked, so a failed run leaves no file behind.
  unlink(path);
  if (r.exitCode != 0) return out;
  // "P5", width, height, maximum, each after white space or comments,
  // then one white-space byte and the pixels.
  size_t at = 2;
  int fields[3] = {0, 0, 0};
  if (bytes.compare(0, 2, "P5") != 0) return out;
  for (int& f : fields) {
    while (at < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[at])) ||
                                 bytes[at] == '#')) {
      if (bytes[at] == '#') at = bytes.find('\n', at);
      if (at == std::string::npos) return out;
      ++at;
    }
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])))
      f = f * 10 + (bytes[at++] - '0');
  }
  // Skips exactly one byte, since the first pixels may themselves look like white space.
  ++at;
  if (fields[2] != 255 || bytes.size() - at < static_cast<size_t>(fields[0]) * fields[1])
    return out;
  out.width = fields[0];
  out.height = fields[1];
  out.dpi = dpi;
  out.pixels = bytes.substr(at, static_cast<size_t>(fields[0]) * fields[1]);
  return out;
}

int GreyPage::At(int x, int y) const {
  long px = static_cast<long>(x) * dpi / 1000;
  long py = static_cast<long>(y) * dpi / 1000;
  // The -1 lies below all real greys, so a low limit of 0 catches it.
  if (px < 0 || py < 0 || px >= width || py >= height) return -1;
  return static_cast<unsigned char>(pixels[py * width + px]);
}

int GreyPage::DarkestNear(int x, int y, int radius) const {
  long cx = static_cast<long>(x) * dpi / 1000;
  long cy = static_cast<long>(y) * dpi / 1000;
  // One above the brightest grey, so it survives only if no pixel of the square was on the page.
  int darkest = 256;
  for (long py = cy - radius; py <= cy + radius; ++py)
    for (long px = cx - radius; px <= cx + radius; ++px)
      if (px >= 0 && py >= 0 && px < width && py < height)
        darkest = std::min(darkest, static_cast<int>(static_cast<unsigned char>(
                                        pixels[py * width + px])));
  return darkest == 256 ? -1 : darkest;
}

}  // namespace qvprint
