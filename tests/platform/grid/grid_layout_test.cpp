// Scrolling, visibility, frozen layout, scroll bars and the preferred size.
#include "tests/platform/grid/grid_fixture.h"

#include <Xm/Form.h>

using namespace gridtest;

namespace {

// Checks where the grid puts its rows and scroll bars by setting resources and then probing the
// result. Probes go through XmLGridRowIsVisible, XmLGridXYToRowColumn and the fixture's RowY and
// ColX, so the tests depend on geometry and not on pixels drawn. Build makes a 300 by 200 grid
// with two 100-wide columns and stores its vertical scroll bar in vsb_. The preferred-height test
// creates its own grid instead, because there the height is the result under test.
class LayoutTest : public GridTest {
 protected:
  Widget grid_ = nullptr;
  Widget vsb_ = nullptr;
  void Build(int rows) {
    grid_ = MakeGrid(xmlGridWidgetClass, 300, 200);
    Fill(grid_, rows, 2, 100);
    XtVaGetValues(grid_, xml::res::verticalScrollBar, &vsb_, nullptr);
    Show();
  }
  int ScrollRow() {
    int top = -1;
    XtVaGetValues(grid_, xml::res::scrollRow, &top, nullptr);
    return top;
  }
};

TEST_F(LayoutTest, ScrollRowPutsTheRowOnTopAndRowIsVisibleFollows) {
  Build(100);
  ASSERT_TRUE(XmLGridRowIsVisible(grid_, 0));
  // Find the last fully and the partly shown rows at the top position.
  int lastShown = 0;
  while (XmLGridRowIsVisible(grid_, lastShown + 1)) lastShown++;
  // At least five rows must show and row 99 must not, or the scrolling checks below would prove
  // little.
  ASSERT_GT(lastShown, 3);
  ASSERT_LT(lastShown, 99);

  XtVaSetValues(grid_, xml::res::scrollRow, 50, nullptr);
  EXPECT_EQ(ScrollRow(), 50);
  EXPECT_FALSE(XmLGridRowIsVisible(grid_, 49));
  EXPECT_TRUE(XmLGridRowIsVisible(grid_, 50));
  // Rows are equally high, so the same number shows from any top row. With lastShown 8, rows 50 to
  // 58 are visible and 59 is not.
  EXPECT_TRUE(XmLGridRowIsVisible(grid_, 50 + lastShown));  // partly shown counts
  EXPECT_FALSE(XmLGridRowIsVisible(grid_, 51 + lastShown));
  unsigned char rt, ct;
  int row, col;
  ASSERT_EQ(XmLGridXYToRowColumn(grid_, ColX(grid_, 0), RowY(grid_, 50), &rt, &row, &ct, &col),
            0);
  EXPECT_EQ(row, 50);
  int value = -1;
  XtVaGetValues(vsb_, XmNvalue, &value, nullptr);
  // The bar counts in rows, not pixels: its value is the index of the top row.
  EXPECT_EQ(value, 50);

  // Past the end the last rows fill the view: no blank rows are scrolled in.
  XtVaSetValues(grid_, xml::res::scrollRow, 1000, nullptr);
  EXPECT_TRUE(XmLGridRowIsVisible(grid_, 99));
  // Several rows fit in the view, so with row 99 at the bottom the top row must be a smaller index
  // than 99.
  EXPECT_LT(ScrollRow(), 99);
  EXPECT_FALSE(XmLGridRowIsVisible(grid_, ScrollRow() - 1));
}

TEST_F(LayoutTest, HeadingRowsStayOnTopWhileContentScrolls) {
  Build(100);
  XmLGridAddRows(grid_, xml::Heading, -1, 1);
  XtVaSetValues(grid_, xml::res::scrollRow, 30, nullptr);
  Dimension st;
  XtVaGetValues(grid_, XmNshadowThickness, &st, nullptr);
  unsigned char rt, ct;
  int row, col;
  // Two pixels below the top shadow is inside the first displayed row, which must be the heading
  // whatever the scroll position.
  ASSERT_EQ(XmLGridXYToRowColumn(grid_, ColX(grid_, 0), st + 2, &rt, &row, &ct, &col), 0);
  EXPECT_EQ(rt, xml::Heading);
  EXPECT_EQ(row, 0);
  // RowY gives -1 for a row scrolled out of view. Row 30 is now the first content row, and it
  // starts below the heading.
  EXPECT_EQ(RowY(grid_, 29), -1);
  EXPECT_GT(RowY(grid_, 30), st + 2);
}

TEST_F(LayoutTest, OneFalseUndoesAnyNumberOfFreezes) {
  Build(2);
  EXPECT_FALSE(XtIsManaged(vsb_)) << "two rows fit: no vertical scroll bar";
  // The freeze is a flag and not a counter, so setting it twice needs no second False.
  XtVaSetValues(grid_, xml::res::layoutFrozen, True, nullptr);
  XtVaSetValues(grid_, xml::res::layoutFrozen, True, nullptr);
  XmLGridAddRows(grid_, xml::Content, -1, 200);
  EXPECT_FALSE(XtIsManaged(vsb_)) << "no relayout while frozen";
  XtVaSetValues(grid_, xml::res::layoutFrozen, False, nullptr);
  EXPECT_TRUE(XtIsManaged(vsb_)) << "one False thaws";
  // Starts as True so that the check fails if the read stores nothing.
  Boolean frozen = True;
  XtVaGetValues(grid_, xml::res::layoutFrozen, &frozen, nullptr);
  EXPECT_FALSE(frozen);

  // Deleting the rows again hides the bar ("as needed").
  XmLGridDeleteRows(grid_, xml::Content, 2, 200);
  // Deleting 200 rows from position 2 leaves the two original rows, which fit again.
  EXPECT_FALSE(XtIsManaged(vsb_));
}

TEST_F(LayoutTest, VisibleRowsSetsThePreferredHeight) {
  // Only the width is given, so the height is left to visibleRows.
  Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell_, nullptr);
  Widget g = XtVaCreateManagedWidget("grid", xmlGridWidgetClass, form, xml::res::columns, 1,
                                     xml::res::visibleRows, 1, XtNwidth, 200, nullptr);
  XtVaSetValues(g, xml::res::column, 0, xml::res::columnWidth, 50, nullptr);
  XmLGridAddRows(g, xml::Content, -1, 5);
  Show();
  Dimension h = 0, st = 0;
  XtVaGetValues(g, XtNheight, &h, XmNshadowThickness, &st, nullptr);
  // The 50-wide column fits in 200, so no horizontal scroll bar adds to the height: it is one row
  // plus the shadow at top and bottom.
  int rowHeight = h - 2 * st;
  ASSERT_GT(rowHeight, 0);
  // One row fills exactly the inside of the frame.
  unsigned char rt, ct;
  int row, col;
  EXPECT_EQ(XmLGridXYToRowColumn(g, st + 2, st, &rt, &row, &ct, &col), 0);
  // The first and the last pixel line inside the shadow both hit row 0, so the row fills the
  // height without a gap.
  EXPECT_EQ(XmLGridXYToRowColumn(g, st + 2, st + rowHeight - 1, &rt, &row, &ct, &col), 0);
  EXPECT_EQ(row, 0);
  XtVaSetValues(g, xml::res::visibleRows, 3, nullptr);
  XtVaGetValues(g, XtNheight, &h, nullptr);
  // With a row height of 20 and a shadow of 2, the height grows from 24 to 64.
  EXPECT_EQ(h, 3 * rowHeight + 2 * st);
}

TEST_F(LayoutTest, RowHeightIsAMinimum) {
  Build(3);
  int y0 = RowY(grid_, 0), y1 = RowY(grid_, 1);
  // The distance between two neighbouring rows of equal height is the height of one row.
  int natural = y1 - y0;
  XtVaSetValues(grid_, xml::res::row, 0, xml::res::rowHeight, 2, nullptr);
  EXPECT_EQ(RowY(grid_, 1) - RowY(grid_, 0), natural) << "a smaller value changes nothing";
  // The row resource comes first in the list because it names the row that rowHeight applies to.
  XtVaSetValues(grid_, xml::res::row, 0, xml::res::rowHeight, natural + 20, nullptr);
  Dimension got = 0;
  XtVaGetValues(grid_, xml::res::row, 0, xml::res::rowHeight, &got, nullptr);
  EXPECT_EQ(got, natural + 20);
}

TEST_F(LayoutTest, ScrollBarsAcceptTheirOwnSizes) {
  Build(100);
  ASSERT_TRUE(XtIsManaged(vsb_));
  XtVaSetValues(vsb_, XtNwidth, 1, nullptr);
  Flush();
  Dimension w = 0;
  XtVaGetValues(vsb_, XtNwidth, &w, nullptr);
  EXPECT_EQ(w, 1);
  // The cells now reach to the bar.
  unsigned char rt, ct;
  int row, col;
  // The columns are 100 wide each, so x 190 is near the right end of the second one.
  EXPECT_EQ(XmLGridXYToRowColumn(grid_, 190, RowY(grid_, 0), &rt, &row, &ct, &col), 0);
  EXPECT_EQ(col, 1);
}

}  // namespace
