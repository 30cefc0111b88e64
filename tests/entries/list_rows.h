// Where the rows of a note list's grid are on the screen, for the pointer
// of the entry list window tests.
#ifndef QV_TESTS_ENTRIES_LIST_ROWS_H
#define QV_TESTS_ENTRIES_LIST_ROWS_H

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include "platform/grid/XmLGrid.h"

namespace entries_test {

// The middle of a row's text, in the grid's coordinates (false when the
// row is not shown).
inline bool RowMiddle(Widget grid, int row, int& x, int& y) {
  Dimension width = 0, height = 0;
  XtVaGetValues(grid, XmNwidth, &width, XmNheight, &height, nullptr);
  x = width * 2 / 3;
  int top = -1, bottom = -1;
  for (int yy = 0; yy < height; ++yy) {
    unsigned char rowType = 0, columnType = 0;
    int r = -1, c = -1;
    if (XmLGridXYToRowColumn(grid, x, yy, &rowType, &r, &columnType, &c) == 0 &&
        rowType == xml::Content && r == row) {
      if (top < 0) top = yy;
      bottom = yy;
    }
  }
  if (top < 0) return false;
  y = (top + bottom) / 2;
  return true;
}

}  // namespace entries_test

#endif
