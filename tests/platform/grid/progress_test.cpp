// The progress bar: its resources and what it paints.
#include "tests/platform/grid/grid_fixture.h"

#include "platform/grid/XmLProgress.h"

using namespace gridtest;

namespace {

// Shows a progress bar in a 200 by 20 shell, sets its resources and reads pixels back to see where
// the bar colour ends and whether text is drawn. The class adds nothing to the fixture and only
// groups the tests.
class ProgressTest : public GridTest {};

TEST_F(ProgressTest, BarFollowsValueOverCompleteValue) {
  Pixel bg = Color("white"), fg = Color("blue");
  XtVaSetValues(shell_, XtNwidth, 200, XtNheight, 20, nullptr);
  // Without shadow, highlight or text, the bar has the full 200 pixels and the sampled line holds
  // only the two colours.
  Widget bar = XtVaCreateManagedWidget("Progress", xmlProgressWidgetClass, shell_,
                                       xml::res::showPercentage, False, XtNbackground, bg,
                                       XmNforeground, fg, XmNshadowThickness, 0,
                                       XmNhighlightThickness, 0, nullptr);
  Show();
  // The expected end is 200 * value / complete, kept within 0 to 200: 3 of 4 gives 150, -5 of 10
  // gives 0 and 50 of 10 gives 200. A complete value of 0 counts as finished.
  struct {
    int value, complete;
    int doneUpTo;  // x below which the bar is drawn, of 200
  } cases[] = {
      {0, 100, 0}, {25, 100, 50}, {3, 4, 150}, {100, 100, 200}, {7, 0, 200},
      {-5, 10, 0}, {50, 10, 200},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + "/" + std::to_string(c.complete));
    XtVaSetValues(bar, xml::res::completeValue, c.complete, xml::res::value, c.value, nullptr);
    // The last bar pixel and the first background pixel are checked as a pair. An empty bar has no
    // former and a full bar no latter, so that side is skipped.
    if (c.doneUpTo > 0) {
      EXPECT_EQ(PixelAt(bar, 0, 10), fg);
      EXPECT_EQ(PixelAt(bar, c.doneUpTo - 1, 10), fg);
    }
    if (c.doneUpTo < 200) {
      EXPECT_EQ(PixelAt(bar, c.doneUpTo, 10), bg);
      EXPECT_EQ(PixelAt(bar, 199, 10), bg);
    }
  }
  int value = -1, complete = -1;
  Boolean show = True;
  XtVaGetValues(bar, xml::res::value, &value, xml::res::completeValue, &complete,
                xml::res::showPercentage, &show, nullptr);
  // The last case leaves 50 of 10. Only the drawing is limited, and the resource reads back as
  // set.
  EXPECT_EQ(value, 50);
  EXPECT_EQ(complete, 10);
  EXPECT_FALSE(show);
}

TEST_F(ProgressTest, PercentageIsWrittenOnTheBar) {
  Pixel bg = Color("white"), fg = Color("blue");
  XtVaSetValues(shell_, XtNwidth, 200, XtNheight, 20, nullptr);
  Widget bar = XtVaCreateManagedWidget("Progress", xmlProgressWidgetClass, shell_,
                                       XtNbackground, bg, XmNforeground, fg, nullptr);
  Show();
  XtVaSetValues(bar, xml::res::value, 10, nullptr);
  // Some pixel in the middle band is text: the blue ink on the white part.
  int ink = 0;
  // The bar itself must end left of x 80, or its own blue would be counted as ink.
  for (int x = 80; x < 120; x++)
    for (int y = 4; y < 16; y++)
      if (PixelAt(bar, x, y) == fg) ink++;
  EXPECT_GT(ink, 5);
  EXPECT_FALSE(Screenshot(shell_, "progress").empty());
}

}  // namespace
