// The tool bar: its preferred size and row layout, separators, what it
// pushes down to its children and which children it refuses.
#include "tests/widgets/bars_support.h"

#include <Xm/SeparatoG.h>
#include <Xm/TextF.h>

#include "widgets/QobButton.h"
#include "widgets/QobLabel.h"
#include "widgets/QobToolBarP.h"

namespace {

using namespace qvbars;

class ToolBarTest : public qv::GuiTest {
 protected:
  // The buttons only receive pixmap ids; the fixture owns the pixmaps and frees them while the
  // display is still open.
  void TearDown() override {
    for (Pixmap p : pixmaps_) XFreePixmap(display(), p);
    GuiTest::TearDown();
  }
  // A bar with no margins, shadow or border.
  Widget Bar(unsigned char orientation = XmHORIZONTAL) {
    // Zero margins make the bar's preferred size depend on its children alone, which keeps the
    // sums in the tests short.
    Widget bar = XtVaCreateManagedWidget("bar", qobToolBarWidgetClass, shell(), QobNmarginLeft, 0,
                                         QobNmarginRight, 0, QobNmarginTop, 0, QobNmarginBottom,
                                         0, QobNorientation, orientation, nullptr);
    return bar;
  }
  // A pixmap-only push button whose preferred size is the pixmap's.
  Widget Button(Widget bar, const char* name, unsigned width, unsigned height,
                const char* colour = "steel blue") {
    // The pixmap is made on the bar because the button does not exist yet. Without label, shadow
    // and highlight, the button's content is this pixmap alone.
    Pixmap p = SolidPixmap(bar, width, height, NamedPixel(bar, colour));
    pixmaps_.push_back(p);
    return XtVaCreateManagedWidget(name, qobButtonWidgetClass, bar, QobNpixmap, p,
                                   QobNbuttonLayout, QobBUTTON_PIXMAP_ONLY, XmNshadowThickness, 0,
                                   XmNhighlightThickness, 0, nullptr);
  }
  std::vector<Pixmap> pixmaps_;
};

TEST_F(ToolBarTest, ThreeTwentyPixelButtonsPreferSixtyThreeAndSitInARow) {
  Widget bar = Bar();
  Widget b[3];
  for (int i = 0; i < 3; ++i) b[i] = Button(bar, ("b" + std::to_string(i)).c_str(), 20, 20);
  ASSERT_TRUE(ShowAndWait(bar));
  Dimension width = 0, height = 0;
  XtVaGetValues(bar, QobNpreferredWidth, &width, QobNpreferredHeight, &height, nullptr);
  // Each button takes its 20 pixels plus 1 of spacing, and the last one keeps its spacing too: 3 *
  // 21 = 63. The same step of 21 gives the x positions 0, 21 and 42.
  EXPECT_EQ(width, 63);
  EXPECT_EQ(height, 20);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b[i]->core.x, 21 * i);
    EXPECT_EQ(b[i]->core.y, 0);
    EXPECT_EQ(b[i]->core.width, 20);
  }
  qv::ProcessPending();
  qv::SaveScreenshot(XtWindow(shell()), "toolbar_three_buttons");
}

TEST_F(ToolBarTest, VerticalBarMirrorsTheRow) {
  Widget bar = Bar(XmVERTICAL);
  for (int i = 0; i < 3; ++i) Button(bar, ("b" + std::to_string(i)).c_str(), 20, 20);
  ASSERT_TRUE(ShowAndWait(bar));
  Dimension width = 0, height = 0;
  XtVaGetValues(bar, QobNpreferredWidth, &width, QobNpreferredHeight, &height, nullptr);
  // The same sum as in the row, with the axes swapped: one button wide and 3 * 21 high.
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 63);
}

TEST_F(ToolBarTest, SeparatorIsAPercentageOfTheBarAndCentred) {
  Widget bar = Bar();
  // The tallest child sets the bar's height of 30, from which the separator's length is then
  // worked out.
  Button(bar, "tall", 20, 30);
  Widget sep = XtVaCreateManagedWidget("sep", xmSeparatorGadgetClass, bar, XmNorientation,
                                       XmVERTICAL, nullptr);
  Button(bar, "after", 20, 30);
  ASSERT_TRUE(ShowAndWait(bar));
  ASSERT_EQ(bar->core.height, 30);
  // Half of 30 is 15, and centring gives (30 - 15) / 2 = 7 after integer division. It starts at x
  // 21, after the first button and its pixel of spacing.
  EXPECT_EQ(sep->core.height, 15);
  EXPECT_EQ(sep->core.y, 7);
  EXPECT_EQ(sep->core.width, 4);
  EXPECT_EQ(sep->core.x, 21);
  unsigned char type = 0;
  XtVaGetValues(sep, XmNseparatorType, &type, nullptr);
  EXPECT_EQ(type, XmSHADOW_ETCHED_IN);
  Dimension width = 0;
  XtVaGetValues(bar, QobNpreferredWidth, &width, nullptr);
  // Two buttons of 20 + 1 and a separator of 4 + 1 make 47, so a separator carries its own pixel
  // of spacing as well.
  EXPECT_EQ(width, 21 + 5 + 21);
}

TEST_F(ToolBarTest, SeparatorOfNoWidthIsUnmanagedAtLayout) {
  Widget bar = Bar();
  // Set before the children exist, so the first layout already sees the zero width.
  XtVaSetValues(bar, QobNseparatorWidth, 0, nullptr);
  Button(bar, "a", 20, 20);
  // A label in the bar is treated as a separator, just like the separator gadget.
  Widget sep = QobCreateLabel(bar, "sep", nullptr, 0);
  XtManageChild(sep);
  Widget b = Button(bar, "b", 20, 20);
  ASSERT_TRUE(ShowAndWait(bar));
  // The test managed this child itself, so the layout must have unmanaged it. The second button
  // then sits at 21, as if nothing stood between the two.
  EXPECT_FALSE(XtIsManaged(sep));
  EXPECT_EQ(b->core.x, 21);
  // A label separator takes the separator type as its shadow type.
  unsigned char shadow = 0;
  XtVaGetValues(sep, QobNshadowType, &shadow, nullptr);
  EXPECT_EQ(shadow, XmSHADOW_ETCHED_IN);
}

TEST_F(ToolBarTest, ButtonsTakeTheBarsChildSettings) {
  struct Case {
    Boolean bar_value;
  } cases[] = {{True}, {False}};
  for (const Case& c : cases) {
    // Width and height get opposite values, so an exchange of the two settings on the way to the
    // button would show.
    Widget bar = XtVaCreateWidget("bar", qobToolBarWidgetClass, shell(),
                                  QobNchildUsePreferredWidth, c.bar_value,
                                  QobNchildUsePreferredHeight, !c.bar_value, nullptr);
    Widget b = QobCreateButton(bar, "push", nullptr, 0);
    // The variables start with the opposite of the expected values, so a read that leaves them
    // alone cannot pass.
    Boolean width = !c.bar_value, height = c.bar_value;
    XtVaGetValues(b, QobNusePreferredWidth, &width, QobNusePreferredHeight, &height, nullptr);
    EXPECT_EQ(width, c.bar_value);
    EXPECT_EQ(height, !c.bar_value);
    // A later change of the bar reaches the button too.
    XtVaSetValues(bar, QobNchildUsePreferredWidth, !c.bar_value, nullptr);
    XtVaGetValues(b, QobNusePreferredWidth, &width, nullptr);
    EXPECT_EQ(width, !c.bar_value);
    XtDestroyWidget(bar);
  }
}

TEST_F(ToolBarTest, ButtonLayoutIsPushedToEveryButton) {
  Widget bar = Bar();
  Widget a = Button(bar, "a", 20, 20);
  // A separator between the buttons checks that the bar passes over it and still reaches the
  // second button.
  Widget sep = XtVaCreateManagedWidget("sep", xmSeparatorGadgetClass, bar, nullptr);
  Widget b = Button(bar, "b", 20, 20);
  XtVaSetValues(bar, QobNbuttonLayout, QobBUTTON_LABEL_ON_RIGHT, nullptr);
  for (Widget w : {a, b}) {
    unsigned char layout = 0;
    XtVaGetValues(w, QobNbuttonLayout, &layout, nullptr);
    EXPECT_EQ(layout, QobBUTTON_LABEL_ON_RIGHT) << XtName(w);
  }
  // Both buttons now show their names beside the pixmap and are as wide as
  // the wider of them.
  EXPECT_GT(a->core.width, 20);
  EXPECT_EQ(a->core.width, b->core.width);
  // The separator moves along with the wider first button, so the bar has laid out its children
  // again after the change.
  EXPECT_EQ(sep->core.x, static_cast<Position>(a->core.width + 1));
}

TEST_F(ToolBarTest, OnlyButtonsAndSeparatorsAreAccepted) {
  Widget bar = Bar();
  WarningCatcher warnings(app());
  // Creation still returns a widget even though the bar refuses it, so the test has to destroy it
  // at the end.
  Widget text = XtCreateWidget("text", xmTextFieldWidgetClass, bar, nullptr, 0);
  EXPECT_TRUE(warnings.Saw("Cannot accept new child 'text'."));
  // A count that a real read would not leave behind, so the 0 below must come from the bar.
  Cardinal count = 99;
  XtVaGetValues(bar, XmNnumChildren, &count, nullptr);
  EXPECT_EQ(count, 0u);
  XtDestroyWidget(text);
}

TEST_F(ToolBarTest, PointerClickReachesTheButtonWhereTheBarPutIt) {
  Widget bar = Bar();
  std::vector<Widget> buttons;
  for (int i = 0; i < 3; ++i) buttons.push_back(Button(bar, ("b" + std::to_string(i)).c_str(), 20, 20));
  // -1 stands for no activation. The callback stores the digit of the button's name, b0 to b2, so
  // the result tells which button answered.
  int activated = -1;
  for (int i = 0; i < 3; ++i)
    XtAddCallback(buttons[i], QobNactivateCallback,
                  [](Widget w, XtPointer data, XtPointer) {
                    *static_cast<int*>(data) = XtName(w)[1] - '0';
                  },
                  &activated);
  ASSERT_TRUE(ShowAndWait(bar));
  // The second button covers x 21 to 40, and 31 is its middle. The coordinates are the bar's, so
  // the click arrives only if the button really sits there.
  ASSERT_TRUE(qv::ClickAt(bar, 21 + 10, 10));
  // The click comes back as events from the server, so the test waits for the callback before it
  // compares.
  EXPECT_TRUE(qv::WaitUntil([&] { return activated >= 0; }));
  EXPECT_EQ(activated, 1);
}

TEST_F(ToolBarTest, RaisedBorderDrawsAroundTheBar) {
  Widget bar = Bar();
  XtVaSetValues(bar, QobNraiseBorderThickness, 2, QobNraised, True, XmNhighlightColor,
                NamedPixel(bar, "red"), nullptr);
  Button(bar, "a", 20, 20);
  ASSERT_TRUE(ShowAndWait(bar));
  Dimension width = 0;
  XtVaGetValues(bar, QobNpreferredWidth, &width, nullptr);
  // One button with its spacing takes 21, and the border adds 2 on the left and 2 on the right.
  EXPECT_EQ(width, 21 + 4);
  // The border may appear a little after the window, so this waits for it. The result is ignored
  // because the next check reads the same pixel and reports a failure with its values.
  qv::WaitUntil([&] { return PixelAt(bar, 0, 0) == NamedPixel(bar, "red"); }, 2000);
  EXPECT_EQ(PixelAt(bar, 0, 0), NamedPixel(bar, "red"));
  // A second point further down the left edge shows that the border runs along the side and does
  // not only mark the corner.
  EXPECT_EQ(PixelAt(bar, 0, 12), NamedPixel(bar, "red"));
}

}  // namespace
