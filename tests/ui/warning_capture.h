// Collects the toolkit warnings given while it lives (through the
// application context's low-level warning handler, which also receives the
// formatted text of every warning message).
#ifndef QV_TESTS_UI_WARNING_CAPTURE_H
#define QV_TESTS_UI_WARNING_CAPTURE_H

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

namespace qv {

class WarningCapture {
 public:
  explicit WarningCapture(XtAppContext app) : app_(app) {
    texts().clear();
    previous_ = XtAppSetWarningHandler(app_, &WarningCapture::Handler);
  }
  ~WarningCapture() { XtAppSetWarningHandler(app_, previous_); }
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;

  const std::vector<std::string>& Texts() const { return texts(); }
  bool Contains(const std::string& part) const {
    for (const std::string& t : texts())
      if (t.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  static std::vector<std::string>& texts() {
    static std::vector<std::string> all;
    return all;
  }
  static void Handler(String message) { texts().push_back(message ? message : ""); }

  XtAppContext app_;
  XtErrorHandler previous_;
};

}  // namespace qv

#endif
