// Helpers of the manager, tool-bar, tool-box, tab and cascade tests:
// catching toolkit warnings, solid-colour pixmaps, reading a window's
// pixels, and motion events with exact root coordinates.
#ifndef QV_TESTS_WIDGETS_BARS_SUPPORT_H
#define QV_TESTS_WIDGETS_BARS_SUPPORT_H

#include "tests/platform/guisupport/gui_test.h"

#include <string>
#include <vector>

namespace qvbars {
using namespace qv;

// Collects the toolkit warnings of the test's application context while
// alive (the previous handler comes back afterwards).
class WarningCatcher {
 public:
  explicit WarningCatcher(XtAppContext app);
  ~WarningCatcher();
  const std::vector<std::string>& warnings() const;
  // True when one warning contains `text`.
  bool Saw(const std::string& text) const;
  void Clear();

 private:
  XtAppContext app_;
  XtErrorHandler previous_;
};

// A pixel of a named colour in the default colormap.
Pixel NamedPixel(Widget w, const char* name);

// A pixmap of the widget's depth, filled with `pixel`. Freed by the caller.
Pixmap SolidPixmap(Widget w, unsigned width, unsigned height, Pixel pixel);

// A pixmap whose first row is `first` and the other rows `rest`.
Pixmap BandedPixmap(Widget w, unsigned width, unsigned height, Pixel first, Pixel rest);

// The pixel at (x, y) of the widget's window (after a round trip).
Pixel PixelAt(Widget w, int x, int y);

// A MotionNotify to `w` at (x, y) of its window with button 1 held,
// dispatched through XtDispatchEvent.
void SendMotion(Widget w, int x, int y, unsigned state = Button1Mask);

// Root coordinates of (x, y) of the widget's window.
void RootOf(Widget w, int x, int y, int* root_x, int* root_y);

}  // namespace qvbars

#endif
