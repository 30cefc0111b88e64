// Helpers of the widget-set tests: capturing toolkit warnings, reading
// pixels back from windows and pixmaps, and recording button callbacks.
#ifndef QV_TESTS_WIDGETS_WIDGET_TEST_SUPPORT_H
#define QV_TESTS_WIDGETS_WIDGET_TEST_SUPPORT_H

#include "tests/platform/guisupport/gui_test.h"

#include <string>
#include <vector>

namespace qvw {

// Collects every toolkit warning (plain and message warnings) while alive.
class WarningCapture {
 public:
  WarningCapture();
  ~WarningCapture();
  const std::vector<std::string>& texts() const;
  std::string all() const;  // every text, joined
  bool Contains(const std::string& piece) const;
  void Clear();
};

// An image of a drawable's area; Pixel(x, y) reads one pixel.
class Image {
 public:
  Image(Display* dpy, Drawable d, int x, int y, unsigned width, unsigned height);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  unsigned long Pixel(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }
  int Count(unsigned long pixel) const;  // pixels of that value

 private:
  XImage* image_ = nullptr;
  int width_ = 0, height_ = 0;
};

// A pixel of the named colour on the default colormap.
unsigned long NamedPixel(const char* name);

// A pixmap of `width` x `height` at `depth` filled with `pixel`.
Pixmap SolidPixmap(unsigned width, unsigned height, unsigned depth, unsigned long pixel);

// One recorded button callback.
struct Call {
  int reason;
  bool armed;
  bool raised;
};

// Records the button callbacks of `w` into `calls`.
void RecordButtonCallbacks(Widget w, std::vector<Call>* calls);
std::vector<int> Reasons(const std::vector<Call>& calls);

}  // namespace qvw

#endif
