// The date control's month picker opens beside its control, opened with
// the real pointer: below it, left edges lined up, and above it when the
// control sits at the bottom of the screen, never past the screen's edges.
#include "tests/controls/controls_fixture.h"

#include <memory>

#include "controls/CDateControl.h"
#include "controls/CDatePicker.h"

namespace {

struct ScreenBox {
  int x, y, width, height;
};

ScreenBox BoxOf(Widget w) {
  Display* d = XtDisplay(w);
  Window child = None;
  int x = 0, y = 0;
  XTranslateCoordinates(d, XtWindow(w), DefaultRootWindow(d), 0, 0, &x, &y, &child);
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  return {x, y, width, height};
}

class PickerPlaceTest : public ControlsTest {
 protected:
  // Puts the test shell at (x, y) of the screen (for the corner, with the
  // control's bottom-right corner 2 pixels inside the screen's), opens
  // the picker of a date control in it with a click on the calendar
  // button, and answers the control's and the picker's places.
  void OpenAt(int x, int y, bool corner, ScreenBox& control, ScreenBox& picker,
              const char* shot) {
    XtVaSetValues(shell(), XmNx, static_cast<Position>(x), XmNy, static_cast<Position>(y),
                  nullptr);
    date_.reset(new CDateControl("date_goto"));
    date_->create(form());
    date_->manage();
    Show(date_->GetTextWidget());
    if (corner) {
      Screen* screen = XtScreen(shell());
      ScreenBox shellBox = BoxOf(shell()), box = BoxOf(date_->baseWidget());
      int right = box.x - shellBox.x + box.width, bottom = box.y - shellBox.y + box.height;
      XtVaSetValues(shell(), XmNx, static_cast<Position>(WidthOfScreen(screen) - right - 2),
                    XmNy, static_cast<Position>(HeightOfScreen(screen) - bottom - 2), nullptr);
      qv::Settle();
    }
    date_->SetMinutes(13131u * 1440u);  // 14 December 2026
    Click(date_->GetCalendarButton(), 4, 4);
    ASSERT_NE(date_->GetPicker(), nullptr);
    Widget dialog = date_->GetPicker()->GetDialog();
    ASSERT_TRUE(qv::WaitUntil([&] { return date_->GetPicker()->IsOpen(); }));
    ASSERT_TRUE(qv::ShowAndWait(dialog));
    qv::Settle();
    control = BoxOf(date_->baseWidget());
    picker = BoxOf(XtParent(dialog));
    if (shot != nullptr) qv::SaveScreenshot(None, shot);
  }
  void TearDown() override {
    date_.reset();
    ControlsTest::TearDown();
  }
  std::unique_ptr<CDateControl> date_;
};

TEST_F(PickerPlaceTest, OpensBelowItsControl) {
  ScreenBox control{}, picker{};
  OpenAt(300, 200, false, control, picker, "date-picker-placed");
  EXPECT_EQ(picker.x, control.x);
  EXPECT_EQ(picker.y, control.y + control.height);
  // The whole picker: its day buttons inside it.
  Widget last = date_->GetPicker()->GetDayButton(31);
  ASSERT_NE(last, nullptr);
  EXPECT_LE(BoxOf(last).y + BoxOf(last).height, picker.y + picker.height);
  EXPECT_LE(BoxOf(last).x + BoxOf(last).width, picker.x + picker.width);
  // The picker still works where it opened: a day chosen with the pointer.
  Widget ninth = date_->GetPicker()->GetDayButton(9);
  ASSERT_NE(ninth, nullptr);
  Click(ninth, 6, 6);
  EXPECT_FALSE(date_->GetPicker()->IsOpen());
  EXPECT_EQ(date_->GetMinutes(), 13126u * 1440u);  // 9 December 2026
}

TEST_F(PickerPlaceTest, StaysOnTheScreenAtTheBottomRightCorner) {
  Screen* screen = XtScreen(shell());
  const int sw = WidthOfScreen(screen);
  ScreenBox control{}, picker{};
  OpenAt(0, 0, true, control, picker, nullptr);
  EXPECT_EQ(control.x + control.width, sw - 2);
  EXPECT_GE(picker.x, 0);
  EXPECT_LE(picker.x + picker.width, sw);
  // No room below: the picker ends where the control begins.
  EXPECT_EQ(picker.y + picker.height, control.y);
}

// The picker is a popup of its control: no window-manager frame (the
// shell is override-redirect, a child of the root), and Escape or a press
// outside it (in its own program's window, or on the screen's background)
// closes it with the date unchanged.
TEST_F(PickerPlaceTest, IsAFramelessPopupThatEscapeAndAPressOutsideClose) {
  ScreenBox control{}, picker{};
  OpenAt(300, 200, false, control, picker, "date-picker-popup");
  Widget shell = XtParent(date_->GetPicker()->GetDialog());
  EXPECT_STREQ(XtName(shell), "datePicker_popup");
  Display* d = XtDisplay(shell);
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(d, XtWindow(shell), &attributes), 0);
  EXPECT_TRUE(attributes.override_redirect);
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  ASSERT_NE(XQueryTree(d, XtWindow(shell), &root, &parent, &children, &count), 0);
  if (children != nullptr) XFree(children);
  EXPECT_EQ(parent, root);
  const uint32_t before = date_->GetMinutes();

  Key("Escape");
  EXPECT_FALSE(date_->GetPicker()->IsOpen());
  EXPECT_EQ(date_->GetMinutes(), before);

  // A press in the control's own window, beside the picker.
  Click(date_->GetCalendarButton(), 4, 4);
  ASSERT_TRUE(qv::WaitUntil([&] { return date_->GetPicker()->IsOpen(); }));
  qv::Settle();
  Click(form(), 2, 2);
  EXPECT_FALSE(date_->GetPicker()->IsOpen());
  EXPECT_EQ(date_->GetMinutes(), before);

  // A press on the screen's background, outside every window of the
  // program.
  Click(date_->GetCalendarButton(), 4, 4);
  ASSERT_TRUE(qv::WaitUntil([&] { return date_->GetPicker()->IsOpen(); }));
  qv::Settle();
  const int sw = WidthOfScreen(XtScreen(shell)), sh = HeightOfScreen(XtScreen(shell));
  ASSERT_TRUE(qv::Xdotool({"mousemove", std::to_string(sw - 5), std::to_string(sh - 5)}));
  ASSERT_TRUE(qv::Xdotool({"click", "1"}));
  qv::Settle();
  EXPECT_FALSE(date_->GetPicker()->IsOpen());
  EXPECT_EQ(date_->GetMinutes(), before);

  // Open again, it still takes a day.
  Click(date_->GetCalendarButton(), 4, 4);
  ASSERT_TRUE(qv::WaitUntil([&] { return date_->GetPicker()->IsOpen(); }));
  qv::Settle();
  Click(date_->GetPicker()->GetDayButton(9), 6, 6);
  EXPECT_FALSE(date_->GetPicker()->IsOpen());
  EXPECT_EQ(date_->GetMinutes(), 13126u * 1440u);  // 9 December 2026
}

}  // namespace
