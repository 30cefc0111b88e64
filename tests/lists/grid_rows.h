// Where a list box's rows stand on the screen, for tests that click them:
// the grid inside a list box's widget, and the middle of a content row
// from the grid's own layout (its row height follows the resources' font).
#ifndef QV_TESTS_LISTS_GRID_ROWS_H
#define QV_TESTS_LISTS_GRID_ROWS_H

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include "platform/grid/XmLGrid.h"

namespace gridrows {

// The grid widget at or below `w`, or null.
inline Widget GridIn(Widget w) {
  if (w == nullptr || XtIsSubclass(w, xmlGridWidgetClass)) return w;
  if (!XtIsComposite(w)) return nullptr;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i)
    if (Widget found = GridIn(children[i])) return found;
  return nullptr;
}

// The y of a content row's middle relative to `base`; the old fixed pitch
// when the row is not shown.
inline int RowY(Widget base, int row) {
  Widget grid = GridIn(base);
  if (grid != nullptr && XtIsRealized(grid)) {
    Dimension height = 0;
    XtVaGetValues(grid, XmNheight, &height, nullptr);
    int first = -1, last = -1;
    for (int y = 0; y < static_cast<int>(height); ++y) {
      unsigned char rowType = 0, columnType = 0;
      int r = -1, c = -1;
      if (XmLGridXYToRowColumn(grid, 30, y, &rowType, &r, &columnType, &c) == 0 &&
          rowType == xml::Content && r == row) {
        if (first < 0) first = y;
        last = y;
      }
    }
    if (first >= 0) {
      Position gridX = 0, gridY = 0, baseX = 0, baseY = 0;
      XtTranslateCoords(grid, 0, 0, &gridX, &gridY);
      XtTranslateCoords(base, 0, 0, &baseX, &baseY);
      return gridY - baseY + (first + last) / 2;
    }
  }
  return 9 + 18 * row;
}

}  // namespace gridrows

#endif
