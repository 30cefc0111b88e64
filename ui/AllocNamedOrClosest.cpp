// Colour allocation that falls back to the closest shareable colour of a
// full colormap.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ui/CColorTable.h"

namespace {

// A difference of exactly 35000 still passes Within.
const long kTolerance = 35000;  // per component, 16-bit scale
const int kPasses = 3;

struct Cell {
  XColor color;
  long distance;
};

// A null visual or one without entries gives an empty list, which ClosestPass answers with final
// failure. The index doubles as the pixel value to query.
std::vector<XColor> ReadCells(Display* display, Colormap colormap, Visual* visual) {
  int n = visual ? visual->map_entries : 0;
  std::vector<XColor> cells(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) {
    cells[i].pixel = static_cast<unsigned long>(i);
    cells[i].flags = DoRed | DoGreen | DoBlue;
  }
  if (n > 0) XQueryColors(display, colormap, cells.data(), n);
  return cells;
}

// The sum term favours cells whose differences cancel out: red +1000 with green -1000 gives 3 *
// 2000 + 0 = 6000, but both +1000 gives 3 * 2000 + 2000 = 8000.
long Distance(const XColor& a, const XColor& b) {
  long dr = std::labs(long(a.red) - long(b.red));
  long dg = std::labs(long(a.green) - long(b.green));
  long db = std::labs(long(a.blue) - long(b.blue));
  long sum = std::labs((long(a.red) + a.green + a.blue) - (long(b.red) + b.green + b.blue));
  return 3 * (dr + dg + db) + sum;
}

bool Within(const XColor& a, const XColor& b) {
  return std::labs(long(a.red) - long(b.red)) <= kTolerance &&
         std::labs(long(a.green) - long(b.green)) <= kTolerance &&
         std::labs(long(a.blue) - long(b.blue)) <= kTolerance;
}

// One pass: 0 with the pixel, 1 when the answer is final failure, 2 when
// the next pass should run.
int ClosestPass(Display* display, Colormap colormap, const std::vector<XColor>& cells,
                const XColor& wanted, Pixel* pixel) {
  std::vector<Cell> sorted;
  sorted.reserve(cells.size());
  for (const XColor& c : cells) sorted.push_back({c, Distance(c, wanted)});
  // Stable, so cells at equal distance are tried in pixel order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Cell& a, const Cell& b) { return a.distance < b.distance; });
  size_t tried = 0;
  for (const Cell& cell : sorted) {
    if (!Within(cell.color, wanted)) break;
    // A copy, because XAllocColor overwrites the colour it is given.
    XColor exact = cell.color;
    ++tried;
    if (XAllocColor(display, colormap, &exact)) {
      *pixel = exact.pixel;
      return 0;
    }
  }
  // Nothing near enough, or every cell tried and refused: another pass is not worth running. An
  // empty list ends here too.
  if (tried == 0 || tried == sorted.size()) return 1;
  // A cell may have come free since the first attempt at the exact colour.
  XColor again = wanted;
  if (XAllocColor(display, colormap, &again)) {
    *pixel = again.pixel;
    return 0;
  }
  return 2;
}

}  // namespace

// Returns 0 with *pixel set, or 1 with *pixel untouched.
int AllocNamedOrClosest(Display* display, Colormap colormap, Visual* visual, const char* spec,
                        Pixel* pixel) {
  if (!spec) return 1;
  std::vector<XColor> cells = ReadCells(display, colormap, visual);
  XColor wanted;
  if (!XParseColor(display, colormap, spec, &wanted)) return 1;
  XColor exact = wanted;
  if (XAllocColor(display, colormap, &exact)) {
    *pixel = exact.pixel;
    return 0;
  }
  for (int pass = 0; pass < kPasses; ++pass) {
    // The last pass holds the server, so no other client can change the colormap between the
    // reread and the allocation.
    bool grabbed = pass == kPasses - 1;
    if (grabbed) XGrabServer(display);
    if (pass > 0) cells = ReadCells(display, colormap, visual);
    int result = ClosestPass(display, colormap, cells, wanted, pixel);
    if (grabbed) {
      XUngrabServer(display);
      // Sends the ungrab at once; left in the output buffer, it would keep other clients blocked.
      XFlush(display);
    }
    if (result != 2) return result;
  }
  return 1;
}
