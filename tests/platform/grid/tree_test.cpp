// The tree: class relation, hit areas and drawn geometry per level, expand
// and collapse callbacks.
#include "tests/platform/grid/grid_fixture.h"

#include <X11/IntrinsicP.h>

#include "platform/grid/XmLTree.h"

using namespace gridtest;

namespace {

class TreeTest : public GridTest {
 protected:
  Widget tree_ = nullptr;
  Pixmap icon_ = None;
  Pixel iconColor_ = 0, bg_ = 0;

  // Rows: level 0, then one expandable row of each level 1..3, each
  // followed by a leaf so that every level has lines to draw.
  void Build(int spacing) {
    NewShell();
    tree_ = MakeGrid(xmlTreeWidgetClass, 400, 300);
    bg_ = Color("white");
    iconColor_ = Color("red");
    XtVaSetValues(tree_, xml::res::columns, 2, xml::res::levelSpacing, spacing,
                  xml::res::selectionPolicy, xml::SelectMultipleRow, xml::res::cellDefaults,
                  True, xml::res::cellBackground, bg_, XmNshadowThickness, 0, nullptr);
    XtVaSetValues(tree_, xml::res::column, 0, xml::res::columnWidth, 250, nullptr);
    XtVaSetValues(tree_, xml::res::column, 1, xml::res::columnWidth, 100, nullptr);
    Show();
    icon_ = XCreatePixmap(Dpy(), XtWindow(tree_), 16, 16,
                          DefaultDepthOfScreen(XtScreen(tree_)));
    GC gc = XCreateGC(Dpy(), icon_, 0, nullptr);
    XSetForeground(Dpy(), gc, iconColor_);
    XFillRectangle(Dpy(), icon_, gc, 0, 0, 16, 16);
    XFreeGC(Dpy(), gc);
    XmString s = XmStringCreateLocalized(const_cast<char *>("MMMM"));
    const int levels[] = {0, 1, 2, 3, 3, 2, 1};
    for (int i = 0; i < 7; i++)
      XmLTreeAddRow(tree_, levels[i], i < 4, False, -1, icon_, xml::NoPixmap, s);
    XmStringFree(s);
    Record(tree_, xml::res::expandCallback);
    Record(tree_, xml::res::collapseCallback);
    Record(tree_, xml::res::selectCallback);
    Flush();
  }
  void TearDown() override {
    if (icon_ != None) XFreePixmap(Dpy(), icon_);
    GridTest::TearDown();
  }
  // Leftmost x of a colour in a pixel row, searching [from, to).
  int FirstX(int y, Pixel color, int from, int to) {
    for (int x = from; x < to; x++)
      if (PixelAt(tree_, x, y) == color) return x;
    return -1;
  }
};

TEST_F(TreeTest, TreeIsAKindOfGrid) {
  Build(11);
  EXPECT_TRUE(XtIsSubclass(tree_, xmlGridWidgetClass));
  EXPECT_STREQ(xmlTreeWidgetClass->core_class.class_name, "XmLTree");
  EXPECT_STREQ(xmlGridWidgetClass->core_class.class_name, "XmLGrid");
  int rows = 0;
  XtVaGetValues(tree_, xml::res::rows, &rows, nullptr);
  EXPECT_EQ(rows, 7);
  EXPECT_FALSE(Screenshot(shell_, "tree-three-levels").empty());
}

TEST_F(TreeTest, HitAreasAndDrawingFollowTheLevel) {
  for (int s : {11, 0}) {
    SCOPED_TRACE(s ? "tree mode" : "flat mode");
    Build(s);
    for (int row = 1; row <= 3; row++) {
      int d = row;  // rows 1..3 have levels 1..3
      SCOPED_TRACE("level " + std::to_string(d));
      int y = RowY(tree_, row);
      ASSERT_GT(y, 0);
      int boxLo = (d - 1) * 2 * s + 7, boxHi = (d - 1) * 2 * s + 20;
      // Just outside the box: an ordinary press that selects.
      calls_.clear();
      Time t = 100000 * row + s * 10000;
      Click(tree_, boxLo - 1, y, t);
      Click(tree_, boxHi + 1, y, t + 2000);
      for (auto &c : calls_) EXPECT_EQ(c.list, "selectCallback");
      // Both edges of the box expand or collapse.
      calls_.clear();
      Click(tree_, boxLo, y, t + 4000);
      Click(tree_, boxHi, y, t + 6000);
      ASSERT_EQ(calls_.size(), 2u);
      EXPECT_EQ(calls_[0].list, "expandCallback");
      EXPECT_EQ(calls_[0].reason, xml::CrExpandRow);
      EXPECT_EQ(calls_[0].row, row);
      ASSERT_NE(calls_[0].event, nullptr);
      EXPECT_EQ(calls_[0].event->type, ButtonPress);
      EXPECT_EQ(calls_[0].event->xbutton.x, boxLo);
      EXPECT_EQ(calls_[1].list, "collapseCallback");

      // The row pixmap fills x = d*2s+3 .. d*2s+18 (16 pixels).
      XmLGridDeselectAllRows(tree_, False);
      Flush();
      int px = d * 2 * s + 3;
      EXPECT_EQ(FirstX(y, iconColor_, 0, px + 30), px);
      EXPECT_EQ(PixelAt(tree_, px + 15, y), iconColor_);
      EXPECT_NE(PixelAt(tree_, px + 16, y), iconColor_);
      // The text starts at d*2s+20: nothing drawn in the text colour before.
      Pixel fg = 0;
      XtVaGetValues(tree_, xml::res::row, row, xml::res::column, 0, xml::res::cellForeground,
                    &fg, nullptr);
      int textX = -1;
      for (int yy = y - 6; yy <= y + 6 && textX < 0; yy++) {
        int x = FirstX(yy, fg, px + 16, 200);
        if (x >= 0 && (textX < 0 || x < textX)) textX = x;
      }
      EXPECT_GE(textX, d * 2 * s + 20);
      EXPECT_LE(textX, d * 2 * s + 24);
    }
  }
}

TEST_F(TreeTest, ExpandFlagsAreReadAndSetThroughResources) {
  Build(11);
  Boolean expanded = True;
  XtVaGetValues(tree_, xml::res::row, 1, xml::res::rowIsExpanded, &expanded, nullptr);
  EXPECT_FALSE(expanded);
  Click(tree_, 10, RowY(tree_, 1), 5000);  // the box of a level-1 row
  XtVaGetValues(tree_, xml::res::row, 1, xml::res::rowIsExpanded, &expanded, nullptr);
  EXPECT_TRUE(expanded);
  // The owner marks it collapsed again, as for a refused expansion.
  XtVaSetValues(tree_, xml::res::row, 1, xml::res::rowIsExpanded, False, nullptr);
  XtVaGetValues(tree_, xml::res::row, 1, xml::res::rowIsExpanded, &expanded, nullptr);
  EXPECT_FALSE(expanded);
  // A leaf has no box.
  calls_.clear();
  Click(tree_, (3 - 1) * 22 + 10, RowY(tree_, 4), 9000);
  for (auto &c : calls_) EXPECT_EQ(c.list, "selectCallback");
}

TEST_F(TreeTest, RowsCanBeInsertedAndDeletedFromAnExpandCallback) {
  Build(11);
  XtAddCallback(
      tree_, xml::res::expandCallback,
      [](Widget w, XtPointer, XtPointer call) {
        auto *cbs = static_cast<XmLGridCallbackStruct *>(call);
        XtVaSetValues(w, xml::res::layoutFrozen, True, nullptr);
        XmLTreeAddRow(w, 2, False, False, cbs->row + 1, XmUNSPECIFIED_PIXMAP,
                      XmUNSPECIFIED_PIXMAP, nullptr);
        XmLGridDeleteRows(w, xml::Content, cbs->row, 1);  // a failed load drops the row
        XtVaSetValues(w, xml::res::layoutFrozen, False, nullptr);
      },
      nullptr);
  Click(tree_, 10, RowY(tree_, 1), 5000);
  int rows = 0;
  XtVaGetValues(tree_, xml::res::rows, &rows, nullptr);
  EXPECT_EQ(rows, 7);
  int level = -1;
  XtVaGetValues(tree_, xml::res::row, 1, xml::res::rowLevel, &level, nullptr);
  EXPECT_EQ(level, 2);
  Screenshot(shell_, "tree-after-callback");
}

}  // namespace

// The connecting lines of a whole paint: below a row's middle, the line of
// each of its levels k is drawn exactly when the first row further down
// whose level is at most k has level k (levels that jump and fall back
// included).
TEST_F(TreeTest, ConnectingLinesGoOnWhereTheirLevelContinuesBelow) {
  NewShell();
  tree_ = MakeGrid(xmlTreeWidgetClass, 400, 400);
  const int s = 11;
  Pixel line = Color("blue");
  XtVaSetValues(tree_, xml::res::columns, 1, xml::res::levelSpacing, s,
                xml::res::connectingLineColor, line, xml::res::cellDefaults, True,
                xml::res::cellBackground, Color("white"), XmNshadowThickness, 0, nullptr);
  XtVaSetValues(tree_, xml::res::column, 0, xml::res::columnWidth, 300, nullptr);
  Show();
  const std::vector<int> levels = {0, 1, 3, 2, 2, 1, 3, 3, 1, 0, 2, 1, 4, 1};
  for (int level : levels)
    XmLTreeAddRow(tree_, level, False, False, -1, xml::NoPixmap, xml::NoPixmap, nullptr);
  XmLGridRedrawAll(tree_);
  Flush();
  for (size_t r = 0; r < levels.size(); r++) {
    const int y = RowY(tree_, static_cast<int>(r)) + 3;
    ASSERT_GT(y, 3) << "row " << r;
    for (int k = 1; k <= levels[r]; k++) {
      bool continues = false;
      for (size_t j = r + 1; j < levels.size(); j++)
        if (levels[j] <= k) {
          continues = levels[j] == k;
          break;
        }
      EXPECT_EQ(PixelAt(tree_, (k - 1) * 2 * s + 13, y) == line, continues)
          << "row " << r << ", level " << k;
    }
  }
}
