// The private geometry helpers of the set on Qob and Motif widgets.
#include "tests/widgets/widget_test_support.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>

#include "widgets/QobButtonP.h"
#include "widgets/QobPrivate.h"

namespace {

// Checks the helpers that centre, configure, resize, move and measure children, and the lookup of
// actions by name. The children sit in a 300 by 200 Motif form, and both Qob buttons and Motif
// widgets are tried because the helpers treat them differently. Results are read directly from the
// core and primitive parts of the widgets right after each call, without waiting for events.
class GeometryTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), XmNwidth, 300,
                                    XmNheight, 200, nullptr);
  }
  Widget Sized(const char* name, Dimension width, Dimension height) {
    // With XmNrecomputeSize off, the label keeps the given size instead of fitting itself to its
    // text.
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, form_, XmNwidth, width, XmNheight,
                                   height, XmNrecomputeSize, False, nullptr);
  }
  Widget form_ = nullptr;
};

TEST_F(GeometryTest, CentringOffsets) {
  Widget outer = Sized("outer", 100, 40);
  struct Case {
    Dimension width, height;
    Position x, y;
  } cases[] = {{60, 10, 20, 15}, {100, 40, 0, 0}, {130, 50, 0, 0}, {61, 11, 19, 14}};
  // The offset is half the spare room, rounded down: (100 - 61) / 2 = 19 and (40 - 11) / 2 = 14.
  // An inner widget larger than the outer one gets 0, not a negative offset.
  for (const Case& c : cases) {
    Widget inner = Sized("inner", c.width, c.height);
    EXPECT_EQ(_QobWidthCenter(outer, inner), c.x) << c.width;
    EXPECT_EQ(_QobHeightCenter(outer, inner), c.y) << c.height;
    XtDestroyWidget(inner);
  }
  EXPECT_DEATH(_QobWidthCenter(outer, nullptr), "precondition failed");
}

TEST_F(GeometryTest, ConfiguringIgnoresZeroSizesAndLetsQobWidgetsLeaveTheirPreferredSize) {
  Widget button = XtVaCreateManagedWidget("Today", qobButtonWidgetClass, form_, nullptr);
  Dimension pw = QobPrim(button).preferred_width, ph = QobPrim(button).preferred_height;
  Dimension content = QobPrim(button).widget_rect.width;
  ASSERT_TRUE(QobPrim(button).usePreferredWidth);

  // A zero width makes the whole call void, so the position stays at 0 as well.
  _QobConfigureWidget(button, 10, 10, 0, 50);
  EXPECT_EQ(button->core.width, pw);
  EXPECT_EQ(button->core.x, 0);

  _QobConfigureWidget(button, 10, 12, pw + 40, ph + 10);
  EXPECT_EQ(button->core.x, 10);
  EXPECT_EQ(button->core.y, 12);
  EXPECT_EQ(button->core.width, pw + 40);
  EXPECT_EQ(button->core.height, ph + 10);
  // The flags are back, and the layout followed the new size.
  EXPECT_TRUE(QobPrim(button).usePreferredWidth);
  EXPECT_TRUE(QobPrim(button).usePreferredHeight);
  // The frame around the content is unchanged, so the 40 extra pixels all go to the content.
  EXPECT_EQ(QobPrim(button).widget_rect.width, content + 40);

  // The zero width also discards the height of 30 that comes with it.
  _QobResizeWidget(button, 0, 30);
  EXPECT_EQ(button->core.height, ph + 10);
  _QobMoveWidget(button, 30, 40);
  EXPECT_EQ(button->core.x, 30);
  EXPECT_EQ(button->core.y, 40);

  // A Motif widget goes through Motif's own configure.
  Widget label = Sized("motif", 50, 20);
  _QobConfigureWidget(label, 5, 6, 70, 25);
  EXPECT_EQ(label->core.width, 70);
  EXPECT_EQ(label->core.x, 5);
}

TEST_F(GeometryTest, PreferredGeometryOfQobAndMotifWidgets) {
  Widget button = XtVaCreateManagedWidget("Next", qobButtonWidgetClass, form_, nullptr);
  Dimension width = 0, height = 0;
  _QobPreferredGeometry(button, &width, &height);
  EXPECT_EQ(width, QobPrim(button).preferred_width);
  EXPECT_EQ(height, QobPrim(button).preferred_height);

  Widget push = XtVaCreateManagedWidget("A longer Motif label", xmPushButtonWidgetClass, form_,
                                        nullptr);
  XtWidgetGeometry reply = {};
  XtQueryGeometry(push, nullptr, &reply);
  _QobPreferredGeometry(push, &width, nullptr);
  // A reply field counts only if its bit is set in request_mode; otherwise the widget is content
  // with its current width.
  EXPECT_EQ(width, (reply.request_mode & CWWidth) ? reply.width : push->core.width);
  _QobPreferredGeometry(push, nullptr, nullptr);  // either output may be null
}

TEST_F(GeometryTest, ActionsAreFoundByName) {
  // Creating an instance makes Xt initialise the class before its actions are looked up. The
  // widget itself is not used.
  Widget button = XtVaCreateWidget("b", qobButtonWidgetClass, form_, nullptr);
  (void)button;
  EXPECT_NE(_QobGetActionProc(qobButtonWidgetClass, "ArmAndActivate"), nullptr);
  EXPECT_NE(_QobGetActionProc(qobButtonWidgetClass, "Btn3Up"), nullptr);
  EXPECT_EQ(_QobGetActionProc(qobButtonWidgetClass, "NoSuchAction"), nullptr);
}

}  // namespace
