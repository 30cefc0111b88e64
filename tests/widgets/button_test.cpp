// The button: callbacks from real pointer input, re-arming, toggles,
// pixmap variants and their fallbacks, sizes of the six layouts, and a
// sheet of layouts and states.
#include "tests/widgets/widget_test_support.h"

#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/RowColumn.h>

#include "widgets/QobButtonP.h"

namespace {

using qvw::Call;
using qvw::Reasons;

// Holds the colours the tests compare against and the pixmaps they draw with. Colours are looked
// up once per test, so a pixel read from the screen can be compared directly with these fields.
class ButtonTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    depth_ = DefaultDepth(display(), DefaultScreen(display()));
    green_ = qvw::NamedPixel("green");
    yellow_ = qvw::NamedPixel("yellow");
    magenta_ = qvw::NamedPixel("magenta");
    grey_ = qvw::NamedPixel("grey75");
  }
  void TearDown() override {
    // The pixmaps are freed after the base teardown, so display() has to stay usable past it.
    GuiTest::TearDown();
    for (Pixmap p : pixmaps_) XFreePixmap(display(), p);
  }
  // A depth of 0 stands for the screen's default depth; passing 1 makes a bitmap. The fixture
  // records the pixmap and frees it in TearDown, so a test must not free it itself.
  Pixmap Solid(unsigned width, unsigned height, unsigned long pixel, int depth = 0) {
    Pixmap p = qvw::SolidPixmap(width, height, depth ? depth : depth_, pixel);
    pixmaps_.push_back(p);
    return p;
  }
  Widget Button(Widget parent, const char* name, unsigned char type, unsigned char layout,
                Pixmap pixmap = QobUNSPECIFIED_PIXMAP) {
    return XtVaCreateManagedWidget(name, qobButtonWidgetClass, parent, QobNbuttonType, type,
                                   QobNbuttonLayout, layout, QobNpixmap, pixmap, XmNbackground,
                                   grey_, nullptr);
  }
  // The colour in the middle of the button's pixmap, as shown.
  unsigned long PixmapColour(Widget b) {
    // Pending events go first, so that both the layout rectangle and the drawn pixels are current
    // when read.
    qv::ProcessPending();
    const XRectangle& r = QobBut(b).pixmap_rect;
    // An armed button draws its pixmap shifted by armOffset in x and y, so the sample point moves
    // along. For a 16 by 12 pixmap the point is 8 right and 6 down from the rectangle's corner,
    // plus that offset.
    int offset = QobBut(b).armed ? QobBut(b).armOffset : 0;
    qvw::Image image(display(), XtWindow(b), r.x + offset + r.width / 2,
                     r.y + offset + r.height / 2, 1, 1);
    return image.Pixel(0, 0);
  }

  int depth_ = 0;
  unsigned long green_ = 0, yellow_ = 0, magenta_ = 0, grey_ = 0;
  std::vector<Pixmap> pixmaps_;
};

// Waits for at least n calls, so a surplus call also ends the wait and then shows up when a test
// compares the exact list of reasons.
bool WaitForCalls(const std::vector<Call>& calls, size_t n) {
  return qv::WaitUntil([&] { return calls.size() >= n; }, 5000);
}

TEST_F(ButtonTest, PointerClicksCallArmActivateDisarm) {
  Widget b = Button(shell(), "Open", QobBUTTON_PUSH, QobBUTTON_LABEL_ONLY);
  std::vector<Call> calls;
  qvw::RecordButtonCallbacks(b, &calls);
  ASSERT_TRUE(qv::ShowAndWait(b));
  ASSERT_TRUE(qv::ClickAt(b, b->core.width / 2, b->core.height / 2));
  ASSERT_TRUE(WaitForCalls(calls, 3));
  // Motif numbers activate 10, arm 11 and disarm 12. Activation comes between the other two, while
  // the button still reports itself armed; only the last call carries the cleared state.
  EXPECT_EQ(Reasons(calls), (std::vector<int>{11, 10, 12}));
  EXPECT_TRUE(calls[0].armed);
  EXPECT_TRUE(calls[1].armed);
  EXPECT_FALSE(calls[2].armed);
  EXPECT_FALSE(QobBut(b).armed);

  // Mouse button 3 has its own pair.
  calls.clear();
  ASSERT_TRUE(qv::ClickAt(b, 3, 3, 3));
  ASSERT_TRUE(WaitForCalls(calls, 2));
  EXPECT_EQ(Reasons(calls), (std::vector<int>{1047, 1048}));
}

TEST_F(ButtonTest, RaiseButtonRaisesAndLowersUnderThePointer) {
  Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), XmNwidth, 200,
                                        XmNheight, 120, nullptr);
  Widget b = Button(form, "Week", QobBUTTON_RAISE, QobBUTTON_LABEL_ONLY);
  XtVaSetValues(b, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 40, XmNtopAttachment,
                XmATTACH_FORM, XmNtopOffset, 40, nullptr);
  std::vector<Call> calls;
  qvw::RecordButtonCallbacks(b, &calls);
  ASSERT_TRUE(qv::ShowAndWait(b));
  // The pointer is parked in the form's corner, clear of the button's offset of 40, so that the
  // next move produces a real enter event even if the pointer began over the button.
  ASSERT_TRUE(qv::PointerTo(form, 5, 5));
  qv::ProcessPending();
  ASSERT_TRUE(qv::PointerTo(b, b->core.width / 2, b->core.height / 2));
  ASSERT_TRUE(WaitForCalls(calls, 1));
  EXPECT_TRUE(QobBut(b).raised);
  ASSERT_TRUE(qv::PointerTo(form, 5, 5));
  ASSERT_TRUE(WaitForCalls(calls, 2));
  // Entering gives 1060 with `raised` already set, and leaving gives 1056 with it already cleared,
  // so a callback sees the new state and not the old one.
  EXPECT_EQ(Reasons(calls), (std::vector<int>{1060, 1056}));
  EXPECT_TRUE(calls[0].raised);
  EXPECT_FALSE(calls[1].raised);
}

TEST_F(ButtonTest, ReleasingOutsideDisarmsWithoutActivating) {
  // Both styles disarm when the pointer leaves with the button held. They differ on the way back
  // in: without Motif emulation the button arms again, with it the button stays disarmed until a
  // new press.
  struct Case {
    Boolean emulate_motif;
    bool armed_after_reentry;
  } cases[] = {{False, true}, {True, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emulate_motif ? "Motif" : "own");
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), XmNwidth, 200,
                                          XmNheight, 120, nullptr);
    Widget b = Button(form, "Save", QobBUTTON_PUSH, QobBUTTON_LABEL_ONLY);
    XtVaSetValues(b, QobNemulateMotif, c.emulate_motif, XmNleftAttachment, XmATTACH_FORM,
                  XmNleftOffset, 40, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 40, nullptr);
    std::vector<Call> calls;
    qvw::RecordButtonCallbacks(b, &calls);
    ASSERT_TRUE(qv::ShowAndWait(b));
    int cx = b->core.width / 2, cy = b->core.height / 2;
    ASSERT_TRUE(qv::PointerTo(b, cx, cy));
    // The button stays down through all the moves below and is released over the form, outside the
    // button under test. The release also leaves the next case with no mouse button held.
    ASSERT_TRUE(qv::Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(qv::WaitUntil([&] { return QobBut(b).armed != 0; }));
    ASSERT_TRUE(qv::PointerTo(form, 5, 5));
    ASSERT_TRUE(qv::WaitUntil([&] { return !QobPrim(b).pointerInside; }));
    EXPECT_FALSE(QobBut(b).armed);
    ASSERT_TRUE(qv::PointerTo(b, cx, cy));
    // The wait is on pointerInside and not on `armed`, because the Motif case expects `armed` to
    // be false, which would hold even before the enter event had arrived.
    ASSERT_TRUE(qv::WaitUntil([&] { return QobPrim(b).pointerInside != 0; }));
    EXPECT_EQ(QobBut(b).armed != 0, c.armed_after_reentry);
    ASSERT_TRUE(qv::PointerTo(form, 5, 5));
    ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(WaitForCalls(calls, 2));
    // One arm and one disarm are expected in both styles. The disarming on leaving and the
    // re-arming on return change the state without adding calls of their own, so an application
    // sees a single pair for the whole drag.
    EXPECT_EQ(Reasons(calls), (std::vector<int>{11, 12}));
    EXPECT_FALSE(QobBut(b).armed);
    XtDestroyWidget(form);
    qv::ProcessPending();
  }
}

// Plays the application's part: a toggle reports its state but does not switch itself, so the
// callback sets the opposite of what was reported. Off is reported as false and becomes on; the
// next click reports true and turns it off.
void FlipToggle(Widget w, XtPointer, XtPointer call_data) {
  auto* cb = static_cast<QobButtonCallbackStruct*>(call_data);
  XtVaSetValues(w, QobNarmed, !cb->armed, nullptr);
}

TEST_F(ButtonTest, ToggleReportsItsStateOnPressAndChangesOnlyThroughSetValues) {
  Widget b = Button(shell(), "Bold", QobBUTTON_TOGGLE, QobBUTTON_LABEL_ONLY);
  std::vector<Call> calls;
  qvw::RecordButtonCallbacks(b, &calls);
  XtAddCallback(b, QobNactivateCallback, FlipToggle, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(b));
  ASSERT_TRUE(qv::ClickAt(b, b->core.width / 2, b->core.height / 2));
  // The pointer's arrival may add a 1060 to the two calls waited for, so pending events are
  // processed afterwards to bring in the rest before the list is compared.
  ASSERT_TRUE(WaitForCalls(calls, 2));
  qv::ProcessPending();
  // Off: the press calls disarm; the release activates; the application
  // switched it on (the pointer's arrival raised it first).
  std::vector<int> without_raise;
  for (const Call& c : calls)
    if (c.reason != 1060) without_raise.push_back(c.reason);
  EXPECT_EQ(without_raise, (std::vector<int>{12, 10}));
  EXPECT_TRUE(QobBut(b).armed);

  calls.clear();
  ASSERT_TRUE(qv::ClickAt(b, b->core.width / 2, b->core.height / 2));
  ASSERT_TRUE(WaitForCalls(calls, 2));
  // The pointer is already inside, so no raise call precedes these. The toggle is on now, so the
  // press reports 11 where it reported 12 before, and the release activates again, which lets
  // FlipToggle switch it off.
  EXPECT_EQ(Reasons(calls), (std::vector<int>{11, 10}));
  EXPECT_FALSE(QobBut(b).armed);
}

TEST_F(ButtonTest, ArmedAndRaisedBelongToTheirTypes) {
  Widget push = Button(shell(), "push", QobBUTTON_PUSH, QobBUTTON_LABEL_ONLY);
  // The capture starts after the push button is made, so it holds only what the set-values calls
  // below produce. A refused value leaves the field unchanged and gives a warning.
  qvw::WarningCapture warnings;
  XtVaSetValues(push, QobNarmed, True, nullptr);
  EXPECT_FALSE(QobBut(push).armed);
  EXPECT_TRUE(warnings.Contains("XmNarmed can only be set for XmBUTTON_TOGGLE XmNbuttonType."));
  XtVaSetValues(push, QobNraised, True, nullptr);
  EXPECT_FALSE(QobBut(push).raised);
  EXPECT_TRUE(warnings.Contains("XmNraised can only be set for XmBUTTON_RAISE XmNbuttonType."));

  // The earlier warnings are dropped so that the empty list below speaks for the toggle alone,
  // which accepts both states.
  warnings.Clear();
  Widget toggle = Button(shell(), "toggle", QobBUTTON_TOGGLE, QobBUTTON_LABEL_ONLY);
  XtVaSetValues(toggle, QobNarmed, True, QobNraised, True, nullptr);
  EXPECT_TRUE(QobBut(toggle).armed);
  EXPECT_TRUE(QobBut(toggle).raised);
  EXPECT_TRUE(warnings.texts().empty()) << warnings.all();
  // Insensitive, the states are cleared.
  XtSetSensitive(toggle, False);
  EXPECT_FALSE(QobBut(toggle).armed);
  EXPECT_FALSE(QobBut(toggle).raised);
}

TEST_F(ButtonTest, PixmapVariantsThatDoNotFitAreDropped) {
  Pixmap main = Solid(16, 12, green_);
  Pixmap right_size = Solid(16, 12, yellow_);
  Pixmap wrong_size = Solid(10, 10, magenta_);
  // The size matches the main pixmap and only the depth of 1 differs, so this case fails on depth
  // alone.
  Pixmap bitmap = Solid(16, 12, 1, 1);
  // A variant is kept only if the main pixmap is usable and both have the same size. Each listed
  // warning must appear, and an empty list means that none may appear. The bad-depth case expects
  // two: one for the main pixmap, then one for the variant that depends on it.
  struct Case {
    const char* what;
    Pixmap pixmap;
    const char* variant;
    Pixmap variant_value;
    std::vector<std::string> warnings;
    bool variant_kept;
  } cases[] = {
      {"armed fits", main, QobNarmedPixmap, right_size, {}, true},
      {"armed size", main, QobNarmedPixmap, wrong_size,
       {"XmNarmedPixmap dimensions do not XmNpixmap."}, false},
      {"raised size", main, QobNraisedPixmap, wrong_size,
       {"XmNraisedPixmap dimensions do not XmNpixmap."}, false},
      {"insensitive size", main, QobNinsensitivePixmap, wrong_size,
       {"XmNinsensitivePixmap dimensions do not XmNpixmap."}, false},
      {"no pixmap", QobUNSPECIFIED_PIXMAP, QobNarmedPixmap, right_size,
       {"Cannot use XmNarmedPixmap since XmNpixmap is bad."}, false},
      {"bad depth", bitmap, QobNraisedPixmap, right_size,
       {"The pixmap needs to have the same depth as the widget.",
        "Cannot use XmNraisedPixmap since XmNpixmap is bad."},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The capture is set up before the widget because the variants are checked during creation.
    qvw::WarningCapture warnings;
    Widget b = XtVaCreateManagedWidget("b", qobButtonWidgetClass, shell(), QobNpixmap, c.pixmap,
                                       c.variant, c.variant_value, QobNbuttonLayout,
                                       QobBUTTON_PIXMAP_ONLY, nullptr);
    Pixmap now = 0;
    XtVaGetValues(b, c.variant, &now, nullptr);
    // A dropped variant reads back as unspecified and not as the value passed in, so the widget no
    // longer refers to the rejected pixmap.
    EXPECT_EQ(now, c.variant_kept ? c.variant_value : QobUNSPECIFIED_PIXMAP);
    for (const std::string& w : c.warnings) EXPECT_TRUE(warnings.Contains(w)) << warnings.all();
    if (c.warnings.empty()) {
      EXPECT_TRUE(warnings.texts().empty()) << warnings.all();
    }
    XtDestroyWidget(b);
  }

  // A dropped armed variant: the armed button shows the pixmap.
  qvw::WarningCapture warnings;
  Widget b = XtVaCreateManagedWidget("b", qobButtonWidgetClass, shell(), QobNpixmap, main,
                                     QobNarmedPixmap, wrong_size, QobNbuttonLayout,
                                     QobBUTTON_PIXMAP_ONLY, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(b));
  // These events are handled within the call, so the state can be checked on the next line without
  // waiting.
  qv::SendEnter(b, 2, 2);
  qv::SendButtonPress(b, 2, 2);
  ASSERT_TRUE(QobBut(b).armed);
  EXPECT_EQ(PixmapColour(b), green_);
  qv::SendButtonRelease(b, 2, 2);
  // A fitting armed variant replaces it while armed.
  XtVaSetValues(b, QobNarmedPixmap, right_size, nullptr);
  // The pointer still counts as inside from the enter sent earlier, so a press is enough to arm
  // the button and show the variant.
  qv::SendButtonPress(b, 2, 2);
  EXPECT_EQ(PixmapColour(b), yellow_);
  qv::SendButtonRelease(b, 2, 2);
  EXPECT_EQ(PixmapColour(b), green_);
}

TEST_F(ButtonTest, IndeterminateButtonShowsTheInsensitiveLook) {
  Pixmap main = Solid(16, 12, green_);
  Pixmap insensitive = Solid(16, 12, yellow_);
  Widget with = XtVaCreateManagedWidget("with", qobButtonWidgetClass, shell(), QobNpixmap, main,
                                        QobNinsensitivePixmap, insensitive, QobNbuttonLayout,
                                        QobBUTTON_PIXMAP_ONLY, QobNdeterminate, False,
                                        XmNbackground, grey_, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(with));
  // The button is sensitive throughout; turning off `determinate` is enough to select the
  // insensitive pixmap, and turning it on brings the normal one back.
  EXPECT_EQ(PixmapColour(with), yellow_);
  XtVaSetValues(with, QobNdeterminate, True, nullptr);
  EXPECT_EQ(PixmapColour(with), green_);

  // Without an insensitive variant the pixmap is dotted with the background.
  XtVaSetValues(with, QobNinsensitivePixmap, QobUNSPECIFIED_PIXMAP, QobNdeterminate, False,
                nullptr);
  // The image below is taken directly and not through PixmapColour, so the redraw has to be
  // processed here.
  qv::ProcessPending();
  const XRectangle& r = QobBut(with).pixmap_rect;
  qvw::Image image(display(), XtWindow(with), r.x, r.y, r.width, r.height);
  // The dots form a checkerboard: where x + y is even the background shows, where it is odd the
  // pixmap does. So (0,0) and (1,1) are grey, (1,0) and (0,1) green, and half of the 192 pixels,
  // 96, are grey.
  EXPECT_EQ(image.Pixel(0, 0), grey_);
  EXPECT_EQ(image.Pixel(1, 0), green_);
  EXPECT_EQ(image.Pixel(0, 1), green_);
  EXPECT_EQ(image.Pixel(1, 1), grey_);
  EXPECT_EQ(image.Count(grey_), 16 * 12 / 2);
}

TEST_F(ButtonTest, PreferredSizeOfEachLayout) {
  Pixmap pixmap = Solid(16, 12, green_);
  Widget b = XtVaCreateManagedWidget("Day", qobButtonWidgetClass, shell(), QobNpixmap, pixmap,
                                     XmNhighlightThickness, 2, XmNshadowThickness, 1, nullptr);
  const int lw = QobLab(b).label_rect.width, lh = QobLab(b).label_rect.height;
  // The label must be wider than the 16-pixel pixmap, since the stacked layouts below take their
  // expected width from the label alone.
  ASSERT_GT(lw, 16);
  ASSERT_GT(lh, 0);
  // The frame is highlight 2 plus shadow 1 on both sides, so 6 in each direction. Spacing counts
  // only where label and pixmap share an axis: label on the left gives a width of lw + 16 + 4 + 6,
  // label on the bottom a height of lh + 12 + 4 + 6.
  const int frame = 2 * (2 + 1), spacing = 4;
  struct Case {
    unsigned char layout;
    int width, height;
  } cases[] = {
      {QobBUTTON_LABEL_ONLY, lw + frame, lh + frame},
      {QobBUTTON_LABEL_ON_BOTTOM, lw + frame, lh + 12 + spacing + frame},
      {QobBUTTON_LABEL_ON_LEFT, lw + 16 + spacing + frame, std::max(lh, 12) + frame},
      {QobBUTTON_LABEL_ON_RIGHT, lw + 16 + spacing + frame, std::max(lh, 12) + frame},
      {QobBUTTON_LABEL_ON_TOP, lw + frame, lh + 12 + spacing + frame},
      {QobBUTTON_PIXMAP_ONLY, 16 + frame, 12 + frame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    Dimension width = 0, height = 0;
    // The query takes the layout as an argument and answers for it without the button having to
    // use it. The set-values call further down then switches to that layout, and the widget's own
    // width must agree with the answer.
    QobButtonPreferredGeometry(b, c.layout, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // At that size the label and the pixmap sit `spacing` apart.
    XtVaSetValues(b, QobNbuttonLayout, c.layout, nullptr);
    EXPECT_EQ(b->core.width, c.width);
    const XRectangle& l = QobLab(b).label_rect;
    const XRectangle& p = QobBut(b).pixmap_rect;
    // The layout's name tells where the label is, so with the label on the bottom the gap runs
    // from the pixmap's lower edge to the label's top. The other three checks follow the same
    // pattern.
    if (c.layout == QobBUTTON_LABEL_ON_BOTTOM) {
      EXPECT_EQ(l.y - (p.y + p.height), spacing);
    }
    if (c.layout == QobBUTTON_LABEL_ON_TOP) {
      EXPECT_EQ(p.y - (l.y + l.height), spacing);
    }
    if (c.layout == QobBUTTON_LABEL_ON_LEFT) {
      EXPECT_EQ(p.x - (l.x + l.width), spacing);
    }
    if (c.layout == QobBUTTON_LABEL_ON_RIGHT) {
      EXPECT_EQ(l.x - (p.x + p.width), spacing);
    }
  }
  // A raise button adds its border on both axes.
  XtVaSetValues(b, QobNbuttonType, QobBUTTON_RAISE, QobNraiseBorderThickness, 3, QobNarmOffset, 1,
                nullptr);
  Dimension width = 0, height = 0;
  QobButtonPreferredGeometry(b, QobBUTTON_PIXMAP_ONLY, &width, &height);
  // The border of 3 counts on both sides and the arm offset once: 16 + 6 + 6 + 1 = 29 wide and 12
  // + 6 + 6 + 1 = 25 high.
  EXPECT_EQ(width, 16 + frame + 2 * 3 + 1);
  EXPECT_EQ(height, 12 + frame + 2 * 3 + 1);

  qvw::WarningCapture warnings;
  // The value 7 is a marker: an invalid layout must leave both outputs untouched. The six layouts
  // run from 0 to 5, so 6 is the first invalid one.
  width = height = 7;
  QobButtonPreferredGeometry(b, 6, &width, &height);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 7);
  EXPECT_TRUE(warnings.Contains("QobButtonPreferredGeometry: The given layout is invalid."));
}

TEST_F(ButtonTest, KeyboardActivatesOnlyWithThePointerInside) {
  Widget b = Button(shell(), "Go", QobBUTTON_PUSH, QobBUTTON_LABEL_ONLY);
  std::vector<Call> calls;
  qvw::RecordButtonCallbacks(b, &calls);
  ASSERT_TRUE(qv::ShowAndWait(b));
  qv::SendKey(b, XK_space);
  // Without the pointer inside, the key arms and disarms but does not activate. After the enter
  // event below, the activation appears between the two.
  EXPECT_EQ(Reasons(calls), (std::vector<int>{11, 12}));
  calls.clear();
  qv::SendEnter(b, 2, 2);
  qv::SendKey(b, XK_Return);
  EXPECT_EQ(Reasons(calls), (std::vector<int>{11, 10, 12}));
}

TEST_F(ButtonTest, SensitiveAgainUnderThePointerRaisesARaiseButton) {
  Widget b = Button(shell(), "Month", QobBUTTON_RAISE, QobBUTTON_LABEL_ONLY);
  ASSERT_TRUE(qv::ShowAndWait(b));
  qv::SendEnter(b, 2, 2);
  ASSERT_TRUE(QobBut(b).raised);
  // The button lowers although the pointer has not moved. It raises again as soon as it is
  // sensitive, with no second enter event, so the pointer's presence has to be remembered
  // meanwhile.
  XtVaSetValues(b, QobNpretendSensitive, False, nullptr);
  EXPECT_FALSE(QobBut(b).raised);
  XtVaSetValues(b, QobNpretendSensitive, True, nullptr);
  EXPECT_TRUE(QobBut(b).raised);
}

TEST_F(ButtonTest, SheetOfLayoutsAndStates) {
  // Rows: normal, raised, armed, insensitive; columns: the six layouts.
  Widget grid = XtVaCreateManagedWidget("sheet", xmRowColumnWidgetClass, shell(), XmNpacking,
                                        XmPACK_COLUMN, XmNnumColumns, 6, XmNorientation,
                                        XmVERTICAL, XmNbackground, grey_, nullptr);
  Pixmap pixmap = Solid(16, 16, qvw::NamedPixel("steel blue"));
  XmString label = XmStringCreate(const_cast<char*>("Week"), const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
  std::vector<Widget> buttons;
  // Vertical column packing fills one column before the next, so the inner loop over the four
  // states has to create its buttons in sequence. A button's index is layout * 4 + state.
  for (unsigned char layout = 0; layout < 6; ++layout) {
    for (int state = 0; state < 4; ++state) {
      // The toggle type is used because it accepts both `raised` and `armed` through set-values,
      // so one type can show all the states.
      Widget b = XtVaCreateManagedWidget(
          "b", qobButtonWidgetClass, grid, QobNlabelString, label, QobNpixmap, pixmap,
          QobNbuttonLayout, layout, QobNbuttonType, QobBUTTON_TOGGLE, QobNraiseBorderThickness,
          1, XmNbackground, grey_, QobNfillOnArm, True, nullptr);
      if (state == 1) XtVaSetValues(b, QobNraised, True, nullptr);
      if (state == 2) XtVaSetValues(b, QobNarmed, True, nullptr);
      if (state == 3) XtSetSensitive(b, False);
      buttons.push_back(b);
    }
  }
  XmStringFree(label);
  // Keep the pointer off the sheet so that no button raises under it.
  ASSERT_TRUE(qv::Xdotool({"mousemove", "1200", "1000"}));
  ASSERT_TRUE(qv::ShowAndWait(grid));
  qv::ProcessPending();
  // Indices 1 to 3 are the raised, armed and insensitive buttons of the first layout.
  EXPECT_TRUE(QobBut(buttons[1]).raised);
  EXPECT_TRUE(QobBut(buttons[2]).armed);
  EXPECT_FALSE(XtIsSensitive(buttons[3]));
  // Only the saving is checked; the picture is not compared with anything.
  EXPECT_FALSE(qv::SaveScreenshot(XtWindow(shell()), "button_layouts_and_states").empty());
}

}  // namespace
