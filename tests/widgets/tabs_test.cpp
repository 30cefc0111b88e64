// The tab: its face assembled from a repeated tile and two caps, read back
// from the window.
#include "tests/widgets/bars_support.h"

#include "widgets/QobTabP.h"

namespace {

using namespace qvbars;

class TabTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    red = NamedPixel(shell(), "red");
    green = NamedPixel(shell(), "green");
    blue = NamedPixel(shell(), "blue");
    yellow = NamedPixel(shell(), "yellow");
    magenta = NamedPixel(shell(), "magenta");
  }
  // The pixmaps are freed before the base tears down, since XFreePixmap needs an open display.
  void TearDown() override {
    for (Pixmap p : pixmaps_) XFreePixmap(display(), p);
    GuiTest::TearDown();
  }
  // Takes over the pixmap, to be freed in TearDown, and returns the same id so that a call can
  // wrap the creation inside an argument list.
  Pixmap Keep(Pixmap p) {
    pixmaps_.push_back(p);
    return p;
  }
  // A 10 x 22 tab with no shadow, highlight or margins.
  Widget Tab(ArgList args = nullptr, Cardinal count = 0) {
    // With both use-preferred flags off, the 10 x 22 size holds when a test later sets pixmaps of
    // other sizes.
    Widget tab = XtVaCreateManagedWidget(
        "tab", qobTabWidgetClass, shell(), XmNwidth, 10, XmNheight, 22, QobNusePreferredWidth,
        False, QobNusePreferredHeight, False, QobNbuttonLayout, QobBUTTON_PIXMAP_ONLY,
        XmNshadowThickness, 0, XmNhighlightThickness, 0, nullptr);
    // Extra arguments go through set-values after creation, so they override the settings above.
    if (count > 0) XtSetValues(tab, args, count);
    return tab;
  }
  Pixel red, green, blue, yellow, magenta;
  std::vector<Pixmap> pixmaps_;
};

TEST_F(TabTest, VerticalTileStartsAtTheContentTopOrBelowTheTopCap) {
  Widget tab = Tab();
  // A tile 6 x 4 whose first row is red.
  XtVaSetValues(tab, QobNverticalPixmap, Keep(BandedPixmap(tab, 6, 4, red, green)), nullptr);
  ASSERT_TRUE(ShowAndWait(tab));
  // Each tile covers four rows, red and then green, so red comes back at row 4. Across, (10 - 6) /
  // 2 = 2 leaves two background columns on each side.
  EXPECT_EQ(PixelAt(tab, 5, 0), red);
  EXPECT_EQ(PixelAt(tab, 5, 1), green);
  EXPECT_EQ(PixelAt(tab, 5, 4), red);  // the second tile
  EXPECT_EQ(PixelAt(tab, 1, 0), tab->core.background_pixel);  // centred: x 2 to 7

  // Set on a tab that is already shown, so the change must also redraw it. The cap fills rows 0 to
  // 2 and pushes the first tile down to row 3.
  XtVaSetValues(tab, QobNtopPixmap, Keep(SolidPixmap(tab, 6, 3, blue)), nullptr);
  EXPECT_EQ(PixelAt(tab, 5, 0), blue);
  EXPECT_EQ(PixelAt(tab, 5, 2), blue);
  EXPECT_EQ(PixelAt(tab, 5, 3), red);  // the tile now starts below the cap
  qv::SaveScreenshot(XtWindow(shell()), "tab_vertical");
}

TEST_F(TabTest, LastTileIsCutAndNothingIsDrawnBelowTheContent) {
  Widget tab = Tab();
  // The bottom margin leaves 22 - 4 = 18 content rows. The tile that starts at 16 shows only its
  // first two rows; its other two would fall on 18 and 19, inside the margin.
  XtVaSetValues(tab, QobNverticalPixmap, Keep(BandedPixmap(tab, 6, 4, red, green)),
                QobNmarginBottom, 4, nullptr);
  ASSERT_TRUE(ShowAndWait(tab));
  // Content rows 0 to 17: tiles at 0, 4, 8, 12 and a cut one at 16.
  EXPECT_EQ(PixelAt(tab, 5, 16), red);
  EXPECT_EQ(PixelAt(tab, 5, 17), green);
  EXPECT_EQ(PixelAt(tab, 5, 18), tab->core.background_pixel);
  EXPECT_EQ(PixelAt(tab, 5, 21), tab->core.background_pixel);
}

TEST_F(TabTest, OrientationChangeRedrawsWithTheOtherPieces) {
  Widget tab = Tab();
  // Pieces for both orientations are set together. While the tab is vertical, the horizontal tile
  // and the left cap must not show.
  XtVaSetValues(tab, QobNverticalPixmap, Keep(SolidPixmap(tab, 6, 4, red)), QobNhorizontalPixmap,
                Keep(SolidPixmap(tab, 4, 6, yellow)), QobNleftPixmap,
                Keep(SolidPixmap(tab, 2, 6, blue)), nullptr);
  ASSERT_TRUE(ShowAndWait(tab));
  EXPECT_EQ(PixelAt(tab, 5, 0), red);
  XtVaSetValues(tab, QobNorientation, XmHORIZONTAL, nullptr);
  // Horizontal: the left cap at x 0-1, the tile from x 2 on, centred (y 8-13).
  EXPECT_EQ(PixelAt(tab, 0, 10), blue);
  // Tiles 4 wide follow the 2-wide cap at x 2 and x 6, so the second ends exactly at the last
  // column, 9. Row 0 lies above the centred band and shows the background.
  EXPECT_EQ(PixelAt(tab, 2, 10), yellow);
  EXPECT_EQ(PixelAt(tab, 9, 10), yellow);
  EXPECT_EQ(PixelAt(tab, 5, 0), tab->core.background_pixel);
}

TEST_F(TabTest, RaisedTabUsesTheRaisedPiecesWithoutRaiseCallbacks) {
  Widget tab = Tab();
  XtVaSetValues(tab, QobNverticalPixmap, Keep(SolidPixmap(tab, 6, 4, red)),
                QobNverticalRaisedPixmap, Keep(SolidPixmap(tab, 6, 4, magenta)), nullptr);
  // Both callbacks add to one counter, so a final zero means that neither was called.
  int raise_calls = 0;
  XtAddCallback(tab, QobNraiseCallback,
                [](Widget, XtPointer data, XtPointer) { ++*static_cast<int*>(data); }, &raise_calls);
  XtAddCallback(tab, QobNlowerCallback,
                [](Widget, XtPointer data, XtPointer) { ++*static_cast<int*>(data); }, &raise_calls);
  ASSERT_TRUE(ShowAndWait(tab));
  EXPECT_EQ(PixelAt(tab, 5, 5), red);
  qv::SendEnter(tab, 5, 5);
  EXPECT_EQ(PixelAt(tab, 5, 5), magenta);
  qv::SendLeave(tab, 50, 50);
  EXPECT_EQ(PixelAt(tab, 5, 5), red);
  EXPECT_EQ(raise_calls, 0);
}

TEST_F(TabTest, PieceOfAnotherDepthIsDroppedWithAWarning) {
  Widget tab = Tab();
  // The tab has no window yet, so the root window names the screen for this depth-1 pixmap. The
  // fixture still owns the pixmap after the tab drops it.
  Pixmap bitmap = Keep(XCreatePixmap(display(), RootWindowOfScreen(XtScreen(tab)), 6, 4, 1));
  WarningCatcher warnings(app());
  XtVaSetValues(tab, QobNverticalPixmap, bitmap, nullptr);
  EXPECT_TRUE(warnings.Saw("The pixmap needs to have the same depth as the widget."));
  // Starts at 0 so that the value compared below must come from the widget, which now reports no
  // pixmap and not the rejected one.
  Pixmap now = 0;
  XtVaGetValues(tab, QobNverticalPixmap, &now, nullptr);
  EXPECT_EQ(now, QobUNSPECIFIED_PIXMAP);
  ASSERT_TRUE(ShowAndWait(tab));
  EXPECT_EQ(PixelAt(tab, 5, 5), tab->core.background_pixel);
}

}  // namespace
