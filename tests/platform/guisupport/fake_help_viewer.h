// The fake help viewer of tests/fakes first on PATH, recording the topics
// it is asked for in a log file, for the object's lifetime. The test
// program defines FAKES_DIR, the folder the fake is built in.
#ifndef TESTS_PLATFORM_GUISUPPORT_FAKE_HELP_VIEWER_H
#define TESTS_PLATFORM_GUISUPPORT_FAKE_HELP_VIEWER_H

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace qv {

class FakeHelpViewer {
 public:
  explicit FakeHelpViewer(const std::string& log)
      : log_(log), oldPath_(getenv("PATH") != nullptr ? getenv("PATH") : "") {
    setenv("PELTOHELP_LOG", log_.c_str(), 1);
    setenv("PATH", (std::string(FAKES_DIR) + ":" + oldPath_).c_str(), 1);
  }
  ~FakeHelpViewer() {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("PELTOHELP_LOG");
  }
  FakeHelpViewer(const FakeHelpViewer&) = delete;
  FakeHelpViewer& operator=(const FakeHelpViewer&) = delete;
  static bool Built() { return access((std::string(FAKES_DIR) + "/peltohelp").c_str(), X_OK) == 0; }
  // Everything the viewer recorded so far.
  std::string Log() const {
    std::ifstream in(log_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Whether the viewer was asked for the topic.
  bool Asked(const char* topic) const { return Log().find(topic) != std::string::npos; }

 private:
  std::string log_;
  std::string oldPath_;
};

}  // namespace qv

#endif
