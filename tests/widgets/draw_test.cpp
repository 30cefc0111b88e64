// The drawing kit: frames and lines as segments, dotted greying, the
// shared buffer, pixmap preparation and the drag-hand cursor.
#include "tests/widgets/widget_test_support.h"

#include <X11/extensions/Xfixes.h>

#include "widgets/QobCursor.h"
#include "widgets/QobDraw.h"
#include "widgets/QobGC.h"
#include "widgets/QobLabelP.h"
#include "widgets/QobPixmap.h"

namespace {

// Draws known shapes into a 40 by 40 off-screen pixmap and reads the pixels back, so that results
// can be compared as text. SetUp paints the canvas white and makes a white and a black graphics
// context; the shape tests draw with the black one and compare what Rows returns.
// QobDrawLastRequestSize is read straight after a drawing call, because the next call replaces its
// value. The tests for clearing, the shared buffer, pixmap preparation, graphics contexts and the
// cursor work on widgets instead, under the shell of the base fixture.
class DrawTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    // The base comes first, since everything below works on its display.
    GuiTest::SetUp();
    Display* dpy = display();
    depth_ = DefaultDepth(dpy, DefaultScreen(dpy));
    canvas_ = XCreatePixmap(dpy, DefaultRootWindow(dpy), 40, 40, depth_);
    black_ = BlackPixel(dpy, DefaultScreen(dpy));
    white_ = WhitePixel(dpy, DefaultScreen(dpy));
    XGCValues values;
    values.foreground = white_;
    // A graphics context fits any drawable of the same root and depth, so ink_gc_ can also paint
    // the window of a widget that has the default depth.
    clear_gc_ = XCreateGC(dpy, canvas_, GCForeground, &values);
    values.foreground = black_;
    ink_gc_ = XCreateGC(dpy, canvas_, GCForeground, &values);
    // A new pixmap has undefined contents. Without this fill, stray black pixels could be taken
    // for ink.
    XFillRectangle(dpy, canvas_, clear_gc_, 0, 0, 40, 40);
  }
  void TearDown() override {
    // The server resources are freed before the base is torn down, while display() can still be
    // used.
    XFreeGC(display(), clear_gc_);
    XFreeGC(display(), ink_gc_);
    XFreePixmap(display(), canvas_);
    GuiTest::TearDown();
  }
  // The canvas as rows of '#' (ink) and '.' (anything else).
  std::vector<std::string> Rows(int x, int y, int width, int height) {
    qvw::Image image(display(), canvas_, x, y, width, height);
    // The result is indexed as rows[y][x], counted from the corner passed in: after Rows(10, 10,
    // 9, 9), entry [4][6] is canvas pixel (16, 14).
    std::vector<std::string> rows;
    for (int j = 0; j < height; ++j) {
      std::string row;
      for (int i = 0; i < width; ++i) row += image.Pixel(i, j) == black_ ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

  int depth_ = 0;
  Pixmap canvas_ = 0;
  GC clear_gc_ = nullptr, ink_gc_ = nullptr;
  unsigned long black_ = 0, white_ = 0;
};

TEST_F(DrawTest, FrameOfThicknessTwoIsEightSegments) {
  // The frame covers columns 1 to 6 and rows 1 to 5. Two segments on each of four sides make the
  // eight, and the hole is 6 - 4 = 2 columns by 5 - 4 = 1 row, seen in the fourth expected row.
  QobDrawRectangle(display(), canvas_, ink_gc_, 1, 1, 6, 5, 2);
  EXPECT_EQ(QobDrawLastRequestSize(), 8u);
  std::vector<std::string> expected = {
      "........",
      ".######.",
      ".######.",
      ".##..##.",
      ".######.",
      ".######.",
      "........",
  };
  EXPECT_EQ(Rows(0, 0, 8, 7), expected);
}

TEST_F(DrawTest, ZeroSizesDrawNothing) {
  struct Case {
    unsigned width, height, thickness;
  } cases[] = {{6, 5, 0}, {0, 5, 2}, {6, 0, 2}};
  // One argument is zero in each case. The canvas is scanned once after the loop, so ink left by
  // any of the three calls would still be found.
  for (const Case& c : cases) {
    QobDrawRectangle(display(), canvas_, ink_gc_, 1, 1, c.width, c.height, c.thickness);
    EXPECT_EQ(QobDrawLastRequestSize(), 0u);
  }
  qvw::Image image(display(), canvas_, 0, 0, 40, 40);
  EXPECT_EQ(image.Count(black_), 0);
}

TEST_F(DrawTest, LinesAndArrows) {
  QobDrawHorizontalLine(display(), canvas_, ink_gc_, 1, 0, 4, 2);
  // This inks column 0 in rows 3 to 6, so row 2 stays blank although the call passes 2, while the
  // horizontal line above starts in its own first column, 1.
  QobDrawVerticalLine(display(), canvas_, ink_gc_, 0, 2, 6, 1);
  std::vector<std::string> lines = {
      ".####.",
      ".####.",
      "......",
      "#.....",
      "#.....",
      "#.....",
      "#.....",
      "......",
  };
  EXPECT_EQ(Rows(0, 0, 6, 8), lines);

  // An arrow pointing right: its point is the right edge's middle.
  QobDrawArrow(display(), canvas_, ink_gc_, 10, 10, 8, 8, XmARROW_RIGHT);
  EXPECT_EQ(QobDrawLastRequestSize(), 3u);
  // Row 4 is the axis of the arrow and has ink near both ends. The corners on the right, in rows 1
  // and 7, must be empty because the shape narrows towards its point.
  std::vector<std::string> arrow = Rows(10, 10, 9, 9);
  EXPECT_EQ(arrow[4][1], '#');
  EXPECT_EQ(arrow[4][6], '#');
  EXPECT_EQ(arrow[1][7], '.');
  EXPECT_EQ(arrow[7][7], '.');

  QobDrawCross(display(), canvas_, ink_gc_, 20, 20, 10, 10, 3);
  EXPECT_EQ(QobDrawLastRequestSize(), 17u);
  std::vector<std::string> cross = Rows(20, 20, 10, 10);
  EXPECT_EQ(cross[5][5], '#');  // the centre
  EXPECT_EQ(cross[0][5], '.');  // the middle of the top edge lies between the arms
  // The middle of the left edge is between two arms as well.
  EXPECT_EQ(cross[5][0], '.');
}

TEST_F(DrawTest, StippleIsACheckerboardAndRefusesAnOddStep) {
  // A step of 4 gives blocks of 2 by 2 pixels: each pair of rows is shifted by two against the
  // pair before, and row 4 repeats row 0.
  QobStippleRectangle(display(), canvas_, ink_gc_, 0, 0, 8, 8, 4);
  std::vector<std::string> rows = Rows(0, 0, 8, 8);
  EXPECT_EQ(rows[0], "##..##..");
  EXPECT_EQ(rows[1], "##..##..");
  EXPECT_EQ(rows[2], "..##..##");
  EXPECT_EQ(rows[3], "..##..##");
  EXPECT_EQ(rows[4], "##..##..");

  // A death test runs its statement in a child process, so the abort does not end the test run.
  // The step must be even, as a block is half a step wide.
  EXPECT_DEATH(QobStippleRectangle(display(), canvas_, ink_gc_, 0, 0, 8, 8, 3),
               "precondition failed");
  // The step is valid here, so the zero width alone has to trip the check.
  EXPECT_DEATH(QobStippleRectangle(display(), canvas_, ink_gc_, 0, 0, 0, 8, 2),
               "precondition failed");
  EXPECT_DEATH(QobDrawRectangle(display(), canvas_, nullptr, 0, 0, 8, 8, 1),
               "precondition failed");
}

TEST_F(DrawTest, ClearedFrameStaysInsideTheRectangle) {
  Widget w = XtVaCreateManagedWidget("area", coreWidgetClass, shell(), XmNwidth, 40, XmNheight,
                                     40, XmNbackground, white_, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(w));
  Window win = XtWindow(w);
  // The window is inked all over first, so that cleared pixels, which take the white background,
  // stand out. This has to follow ShowAndWait, since a window that is not shown keeps no drawing.
  XFillRectangle(display(), win, ink_gc_, 0, 0, 40, 40);
  // The frame spans columns 5 to 24 and rows 5 to 14. With a thickness of 4, columns 9 to 20 of
  // rows 9 and 10 are the hole and must stay black.
  QobClearRectangle(display(), win, 5, 5, 20, 10, 4, False);
  qvw::Image image(display(), win, 0, 0, 40, 40);
  EXPECT_EQ(image.Pixel(5, 5), white_);    // top-left of the frame
  EXPECT_EQ(image.Pixel(24, 14), white_);  // bottom-right of the frame
  EXPECT_EQ(image.Pixel(15, 7), white_);   // the top band
  EXPECT_EQ(image.Pixel(15, 10), black_);  // inside the frame
  EXPECT_EQ(image.Pixel(25, 5), black_);   // right of the rectangle
  EXPECT_EQ(image.Pixel(26, 14), black_);
  EXPECT_EQ(image.Pixel(4, 5), black_);    // left of it
}

TEST_F(DrawTest, SharedBufferGrowsToTheLargerOfEachDimension) {
  Dimension w0 = 0, h0 = 0;
  // Sizes are taken relative to what the buffer already has, so the outcome does not depend on
  // labels made earlier in the same process.
  QobPixmapBufferSize(&w0, &h0);
  // Both preferred-size switches are off, or the label would take its size from its string instead
  // of the values given here.
  Widget small = XtVaCreateWidget("tall", qobLabelWidgetClass, shell(), QobNusePreferredWidth,
                                  False, QobNusePreferredHeight, False, XmNwidth, w0 + 10,
                                  XmNheight, h0 + 20, QobNbufferType, QobBUFFER_SHARED, nullptr);
  Widget wide = XtVaCreateWidget("wide", qobLabelWidgetClass, shell(), QobNusePreferredWidth,
                                 False, QobNusePreferredHeight, False, XmNwidth, w0 + 30,
                                 XmNheight, 5, QobNbufferType, QobBUFFER_SHARED, nullptr);
  ASSERT_EQ(small->core.width, w0 + 10);
  ASSERT_EQ(wide->core.width, w0 + 30);
  Dimension w = 0, h = 0;
  QobPixmapBufferSize(&w, &h);
  // Width comes from one label and height from the other. Starting from 0 by 0, labels of 10 by 20
  // and 30 by 5 give a buffer of 30 by 20, a size that neither of them has.
  EXPECT_EQ(w, w0 + 30);
  EXPECT_EQ(h, h0 + 20);
  EXPECT_NE(QobPixmapBuffer(), 0u);
  Dimension pw, ph;
  unsigned depth;
  // Asking for the extent of the pixmap itself shows that it was really made anew at the recorded
  // size.
  ASSERT_TRUE(QobPixmapExtent(display(), QobPixmapBuffer(), &pw, &ph, &depth));
  EXPECT_EQ(pw, w);
  EXPECT_EQ(ph, h);
}

TEST_F(DrawTest, PixmapPreparationDropsUnusablePixmaps) {
  Widget label = QobCreateLabel(shell(), "l", nullptr, 0);
  // On a display of depth 1 the bitmap below would match the widget, and the one-bit case would
  // prove nothing.
  ASSERT_GT(depth_, 1);
  Pixmap bitmap = XCreatePixmap(display(), DefaultRootWindow(display()), 7, 9, 1);
  Pixmap good = qvw::SolidPixmap(7, 9, depth_, black_);
  Pixmap stale = qvw::SolidPixmap(3, 3, depth_, black_);
  // Freeing the pixmap at once leaves an id the server no longer knows, so asking for its geometry
  // fails.
  XFreePixmap(display(), stale);

  struct Case {
    const char* what;
    Pixmap pixmap;
    Dimension width, height;
    Pixmap after;
    const char* warning;
  } cases[] = {
      {"good", good, 7, 9, good, nullptr},
      {"one-bit", bitmap, 0, 0, 2, "The pixmap needs to have the same depth as the widget."},
      {"stale id", stale, 0, 0, 2, "Cannot obtain geometry for pixmap."},
      {"unspecified", 2, 0, 0, 2, nullptr},
      {"none", 0, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture for each case keeps the warning of one row from satisfying the next.
    qvw::WarningCapture warnings;
    Pixmap p = c.pixmap;
    // Starting from 99 shows that both sizes are written even when the pixmap is dropped. A
    // dropped pixmap becomes 2, the value of the unspecified row, while 0 stays 0.
    Dimension width = 99, height = 99;
    _QobPixmapPrepare(label, &p, &width, &height, "pixmap");
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(p, c.after);
    if (c.warning)
      EXPECT_TRUE(warnings.Contains(c.warning)) << warnings.all();
    else
      EXPECT_TRUE(warnings.texts().empty()) << warnings.all();
  }
  // The measuring variant leaves the pixmap as it is.
  qvw::WarningCapture warnings;
  Dimension width = 0, height = 0;
  EXPECT_FALSE(QobPixmapPrepareSize(label, bitmap, &width, &height));
  EXPECT_EQ(width, 0);
  EXPECT_TRUE(warnings.Contains("The pixmap needs to have the same depth as the widget."));
  // The stale pixmap is not freed here, as that was done above and a second free would raise an X
  // error.
  XFreePixmap(display(), bitmap);
  XFreePixmap(display(), good);
}

TEST_F(DrawTest, GraphicsContextsCarryTheirValues) {
  Widget label = QobCreateLabel(shell(), "l", nullptr, 0);
  // With exclusive-or and a foreground of black ^ white, drawing over black gives white and
  // drawing over white gives black, so drawing the same shape twice restores what was there.
  GC selection = QobAllocateSelectionGC(label, 3, black_, white_);
  XGCValues values;
  // The mask names the fields to fill in. Others keep their old contents, so each later query asks
  // for just what it checks.
  ASSERT_TRUE(XGetGCValues(display(), selection,
                           GCFunction | GCForeground | GCLineWidth | GCSubwindowMode, &values));
  EXPECT_EQ(values.function, GXxor);
  EXPECT_EQ(values.foreground, black_ ^ white_);
  EXPECT_EQ(values.line_width, 3);
  EXPECT_EQ(values.subwindow_mode, IncludeInferiors);
  XtReleaseGC(label, selection);

  GC grey = QobAllocateColorGC(label, black_, white_, False);
  ASSERT_TRUE(XGetGCValues(display(), grey, GCFillStyle | GCGraphicsExposures, &values));
  EXPECT_EQ(values.fill_style, FillTiled);
  EXPECT_FALSE(values.graphics_exposures);
  XtReleaseGC(label, grey);

  // With 2, the unspecified pixmap, there is nothing to tile with and the fill stays solid.
  GC plain_tile = QobAllocateTileGC(label, 2);
  ASSERT_TRUE(XGetGCValues(display(), plain_tile, GCFillStyle, &values));
  EXPECT_EQ(values.fill_style, FillSolid);
  XtReleaseGC(label, plain_tile);
}

TEST_F(DrawTest, DragHandHasItsHotSpotAndIsMadeOnce) {
  Widget area = XtVaCreateManagedWidget("area", coreWidgetClass, shell(), XmNwidth, 60,
                                        XmNheight, 60, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(area));
  Cursor hand = QobCursorGetDragHand(area);
  ASSERT_NE(hand, 0u);
  EXPECT_EQ(QobCursorGetDragHand(area), hand);
  QobCursorDefine(area, hand);
  // XFixes reports the cursor now on the screen, so the pointer has to be over the widget that
  // defines it.
  ASSERT_TRUE(qv::PointerTo(area, 30, 30));
  qv::ProcessPending();

  int event_base, error_base;
  ASSERT_TRUE(XFixesQueryExtension(display(), &event_base, &error_base));
  XFixesCursorImage* image = nullptr;
  // The new cursor may appear with a delay, so its image is polled. Each round frees the image of
  // the round before; the last one is kept for the checks and freed at the end.
  ASSERT_TRUE(qv::WaitUntil([&] {
    if (image) XFree(image);
    image = XFixesGetCursorImage(display());
    return image && image->width == 16 && image->xhot == 3;
  }));
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 16);
  EXPECT_EQ(image->xhot, 3);
  EXPECT_EQ(image->yhot, 2);
  // Row 0: source 80 01 (pixels 7 and 8 white), mask ff ff (all shown).
  auto argb = [&](int x, int y) { return image->pixels[y * image->width + x] & 0xffffffffu; };
  // Pixels are 32-bit values with alpha on top, stored in unsigned longs, hence the masking in
  // argb. Opaque white and opaque black are expected here.
  EXPECT_EQ(argb(7, 0), 0xffffffffu);
  EXPECT_EQ(argb(0, 0), 0xff000000u);
  // Row 15: mask 3f f0: pixel 6 is outside the mask, pixel 5 inside.
  EXPECT_EQ(argb(6, 15) >> 24, 0u);
  EXPECT_EQ(argb(5, 15) >> 24, 0xffu);
  XFree(image);
  QobCursorUndefine(area);
}

}  // namespace
