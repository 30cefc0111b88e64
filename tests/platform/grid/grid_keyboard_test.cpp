// Keyboard traversal through the grid's "text" child.
#include "tests/platform/grid/grid_fixture.h"

#include <Xm/ScrollBar.h>

using namespace gridtest;

namespace {

// Sends key presses to the grid's text child and checks what the grid itself does with them: which
// rows are selected, how far it has scrolled and which callbacks run. Each test calls Build first,
// since that creates grid_, looks up text_ and brings the keyboard focus into the grid. Keys then
// go in through text_, and results are read back from grid_ through Selected and ScrollRow, or
// from the calls_ list that Record fills.
class KeyboardTest : public GridTest {
 protected:
  Widget grid_ = nullptr, text_ = nullptr;
  // The grid is shown before XmProcessTraversal, because Motif gives focus only to a widget that
  // is realized and viewable. ASSERT_TRUE also requires a function returning void.
  void Build(unsigned char policy, int rows, int colWidth = 100) {
    grid_ = MakeGrid(xmlGridWidgetClass, 300, 200);
    XtVaSetValues(grid_, xml::res::selectionPolicy, policy, nullptr);
    Fill(grid_, rows, 2, colWidth);
    XtVaGetValues(grid_, xml::res::textWidget, &text_, nullptr);
    Show();
    Record(grid_, xml::res::selectCallback);
    Record(grid_, xml::res::deselectCallback);
    Record(grid_, xml::res::activateCallback);
    ASSERT_TRUE(XmProcessTraversal(grid_, XmTRAVERSE_CURRENT));
    Flush();
  }
  int ScrollRow() {
    // Starts at -1 so that a read that stores nothing is not mistaken for row 0.
    int top = -1;
    XtVaGetValues(grid_, xml::res::scrollRow, &top, nullptr);
    return top;
  }
};

TEST_F(KeyboardTest, FocusLivesInTheTextChild) {
  Build(xml::SelectBrowseRow, 5);
  Widget text = nullptr;
  XtVaGetValues(grid_, xml::res::textWidget, &text, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(XtName(text), "text");
  EXPECT_EQ(XtParent(text), grid_);
  EXPECT_EQ(XmGetFocusWidget(grid_), text);
  Widget hsb = nullptr, vsb = nullptr;
  XtVaGetValues(grid_, xml::res::horizontalScrollBar, &hsb, xml::res::verticalScrollBar, &vsb,
                nullptr);
  EXPECT_STREQ(XtName(hsb), "hsb");
  EXPECT_STREQ(XtName(vsb), "vsb");
}

TEST_F(KeyboardTest, ArrowsPagesAndEndsMoveTheSelection) {
  Build(xml::SelectBrowseRow, 60);
  // Nothing is selected at first, so the first Down lands on row 0 and the second on row 1. The
  // last call is then the selection of row 1 (reason 925).
  Key(text_, XK_Down);
  Key(text_, XK_Down);
  EXPECT_EQ(Selected(grid_), std::vector<int>{1});
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.back().reason, 925);
  EXPECT_EQ(calls_.back().row, 1);

  Key(text_, XK_Up);
  EXPECT_EQ(Selected(grid_), std::vector<int>{0});
  Key(text_, XK_Up);  // already at the top
  EXPECT_EQ(Selected(grid_), std::vector<int>{0});

  Key(text_, XK_End);
  EXPECT_EQ(Selected(grid_), std::vector<int>{59});
  EXPECT_TRUE(XmLGridRowIsVisible(grid_, 59));
  EXPECT_GT(ScrollRow(), 0);

  Key(text_, XK_Home);
  EXPECT_EQ(Selected(grid_), std::vector<int>{0});
  EXPECT_EQ(ScrollRow(), 0);

  // With row 0 on top, shown ends as the index of the last visible row. If rows 0 to 8 are visible
  // it is 8, and Page Down may land on 7, 8 or 9.
  int shown = 0;
  while (XmLGridRowIsVisible(grid_, shown + 1)) shown++;
  Key(text_, XK_Next);  // Page Down
  ASSERT_EQ(Selected(grid_).size(), 1u);
  int paged = Selected(grid_)[0];
  EXPECT_GE(paged, shown - 1);
  EXPECT_LE(paged, shown + 1);
  EXPECT_TRUE(XmLGridRowIsVisible(grid_, paged));
  Key(text_, XK_Prior);  // Page Up
  EXPECT_EQ(Selected(grid_), std::vector<int>{0});

  calls_.clear();
  Key(text_, XK_Return);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].list, "activateCallback");
  EXPECT_EQ(calls_[0].rowType, xml::Content);
  EXPECT_EQ(calls_[0].row, 0);
}

TEST_F(KeyboardTest, ShiftExtendsInMultipleMode) {
  Build(xml::SelectMultipleRow, 10);
  Key(text_, XK_Down);  // row 0
  Key(text_, XK_Down);  // row 1
  Key(text_, XK_Down, ShiftMask);
  Key(text_, XK_Down, ShiftMask);
  // Row 1 is the anchor: two shifted Downs reach row 3, and a shifted Up gives row 3 back while
  // the anchor stays.
  EXPECT_EQ(Selected(grid_), (std::vector<int>{1, 2, 3}));
  Key(text_, XK_Up, ShiftMask);
  EXPECT_EQ(Selected(grid_), (std::vector<int>{1, 2}));
  Key(text_, XK_Down);  // a plain move keeps one row
  EXPECT_EQ(Selected(grid_), (std::vector<int>{3}));
}

TEST_F(KeyboardTest, TraversalActionsWorkFromOverriddenTextTranslations) {
  Build(xml::SelectBrowseRow, 10, 400);  // columns wider than the grid
  // Both actions of a binding run in order on one key press, so a Down must scroll left and also
  // move the selection.
  XtOverrideTranslations(
      text_, XtParseTranslationTable(
                 "~Ctrl ~Shift <Key>osfDown: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(DOWN)\n"
                 "Ctrl <Key>osfDown: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(PAGE_DOWN)"));
  Widget hsb = nullptr;
  XtVaGetValues(grid_, xml::res::horizontalScrollBar, &hsb, nullptr);
  ASSERT_TRUE(XtIsManaged(hsb));
  // The last argument, True, makes the scroll bar run its callbacks, which is how the grid learns
  // of the new value.
  XmScrollBarSetValues(hsb, 150, 10, 10, 10, True);  // scroll right, as a user would
  int value = 0;
  XtVaGetValues(hsb, XmNvalue, &value, nullptr);
  ASSERT_EQ(value, 150);
  unsigned char rt, ct;
  int row, col;
  ASSERT_EQ(XmLGridXYToRowColumn(grid_, 10, RowY(grid_, 0), &rt, &row, &ct, &col), 0);
  EXPECT_EQ(col, 0);

  Key(text_, XK_Down);
  XtVaGetValues(hsb, XmNvalue, &value, nullptr);
  EXPECT_EQ(value, 0) << "PAGE_LEFT scrolled fully left";
  EXPECT_EQ(Selected(grid_), std::vector<int>{0});
  // Already fully left, PAGE_LEFT has nothing to scroll, yet DOWN must still run.
  Key(text_, XK_Down);
  EXPECT_EQ(Selected(grid_), std::vector<int>{1});
}

}  // namespace
