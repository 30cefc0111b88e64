// The porthole and its panner as the print preview uses them: a drawing
// area in a porthole that keeps it at least as large as the viewport, and a
// panner beside it, linked so that each follows the other.
#include "tests/platform/guisupport/gui_test.h"

#include "platform/epak/epak.h"

#include <X11/IntrinsicP.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <cstring>

namespace {

struct Point {
  int x, y;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

// What the panner shows, in canvas pixels.
struct PannerState {
  int canvas_w, canvas_h, x, y, w, h;
};

PannerState StateOf(Widget panner) {
  PannerState s{};
  XtVaGetValues(panner, xi::NcanvasWidth, &s.canvas_w, xi::NcanvasHeight, &s.canvas_h,
                xi::NsliderX, &s.x, xi::NsliderY, &s.y, xi::NsliderWidth, &s.w,
                xi::NsliderHeight, &s.h, nullptr);
  return s;
}

void SendMotion(Widget w, int x, int y, unsigned state) {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  XMotionEvent& m = ev.xmotion;
  m.type = MotionNotify;
  m.display = XtDisplay(w);
  m.window = XtWindow(w);
  m.root = RootWindowOfScreen(XtScreen(w));
  m.time = qv::NextEventTime();
  m.x = x;
  m.y = y;
  m.x_root = x;
  m.y_root = y;
  m.state = state;
  m.same_screen = True;
  XtDispatchEvent(&ev);
}

int reports = 0;
void CountReport(Widget, XtPointer, XtPointer) { ++reports; }

// A form with the panner in the top-left corner and the porthole beside it,
// as in the print preview; the drawing area is created after the link.
class PortholeTest : public qv::GuiTest {
 protected:
  void Build(Dimension work_w, Dimension work_h, Dimension panner_size = 104,
             Dimension porthole_w = 600, Dimension porthole_h = 400, bool link = true) {
    form = XmCreateForm(shell(), const_cast<char*>("form"), nullptr, 0);
    panner = XiCreatePanner(form, "panPreview", nullptr, 0);
    // A 2-pixel shadow leaves 100 x 100 pixels inside a 104 panner.
    XtVaSetValues(panner, XmNwidth, panner_size, XmNheight, panner_size, XmNshadowThickness, 2,
                  XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                  XmATTACH_FORM, XmNleftOffset, 10, nullptr);
    porthole = XiCreatePorthole(form, "porthole", nullptr, 0);
    XtVaSetValues(porthole, XmNwidth, porthole_w, XmNheight, porthole_h, XmNtopAttachment,
                  XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_WIDGET,
                  XmNleftWidget, panner, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtManageChild(panner);
    XtManageChild(porthole);
    XtManageChild(form);
    if (link) XiPannerLinkPorthole(panner, porthole);
    draw = XtVaCreateManagedWidget("drawPreview", xmDrawingAreaWidgetClass, porthole, XmNwidth,
                                   work_w, XmNheight, work_h, nullptr);
    XtVaGetValues(porthole, XmNclipWindow, &clip, XmNhorizontalScrollBar, &hsb,
                  XmNverticalScrollBar, &vsb, nullptr);
    ASSERT_TRUE(qv::ShowAndWait(draw));
    qv::ProcessPending();
  }

  Point Scroll() const {
    Point p{};
    XiPortholeGetScroll(porthole, &p.x, &p.y);
    return p;
  }
  Point Slider() const {
    PannerState s = StateOf(panner);
    return {s.x, s.y};
  }
  Point WorkOffset() const { return {-draw->core.x, -draw->core.y}; }
  // The furthest the work area can scroll.
  Point MaxScroll() const {
    return {draw->core.width - clip->core.width, draw->core.height - clip->core.height};
  }

  Widget form = nullptr, panner = nullptr, porthole = nullptr, draw = nullptr;
  Widget clip = nullptr, hsb = nullptr, vsb = nullptr;
};

TEST_F(PortholeTest, ChildIsForcedToFillTheViewport) {
  Build(100, 80, 104, 600, 400, /*link=*/false);
  // A small drawing grows to the viewport...
  EXPECT_EQ(draw->core.width, clip->core.width);
  EXPECT_EQ(draw->core.height, clip->core.height);
  // ...also when it shrinks itself later...
  XtVaSetValues(draw, XmNwidth, 50, XmNheight, 40, nullptr);
  EXPECT_TRUE(qv::WaitUntil([&] {
    return draw->core.width >= clip->core.width && draw->core.height >= clip->core.height;
  }));
  // ...and when the viewport grows.
  XtVaSetValues(shell(), XmNwidth, 900, XmNheight, 600, nullptr);
  EXPECT_TRUE(qv::WaitUntil([&] {
    return clip->core.width > 600 && draw->core.width >= clip->core.width &&
           draw->core.height >= clip->core.height;
  }));
  // A drawing larger than the viewport in one direction keeps that size and
  // is grown only in the other.
  XtVaSetValues(draw, XmNwidth, 2000, XmNheight, 10, nullptr);
  EXPECT_TRUE(qv::WaitUntil([&] { return draw->core.height >= clip->core.height; }));
  EXPECT_EQ(draw->core.width, 2000);
}

TEST_F(PortholeTest, SetScrollStaysWithinTheRange) {
  Build(2000, 1000);
  struct Case {
    Point asked, expected;
  };
  const Point max = MaxScroll();
  const Case cases[] = {
      {{300, 200}, {300, 200}},
      {{-50, -1}, {0, 0}},
      {{99999, 99999}, max},
      {{max.x, 0}, {max.x, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "asked " << c.asked);
    XiPortholeSetScroll(porthole, c.asked.x, c.asked.y);
    EXPECT_EQ(Scroll(), c.expected);
    EXPECT_EQ(WorkOffset(), c.expected);
  }
}

// The print preview scrolls by moving its drawing area to (-x, -y): the
// scroll bars and the panner follow, and the range is kept.
TEST_F(PortholeTest, MovingTheWorkAreaScrollsThePorthole) {
  Build(2000, 1000, 104, 600, 400, /*link=*/false);
  XtVaSetValues(draw, XmNx, -500, XmNy, -100, nullptr);
  EXPECT_TRUE(qv::WaitUntil([&] { return Scroll() == Point{500, 100}; })) << Scroll();
  EXPECT_EQ(WorkOffset(), (Point{500, 100}));
  // The whole range is still there: the scroll bars reach the far end.
  XiPortholeSetScroll(porthole, 99999, 99999);
  EXPECT_EQ(WorkOffset(), MaxScroll());
  // A move beyond the drawing ends at the nearest place that shows it.
  XtVaSetValues(draw, XmNx, -5000, XmNy, 30, nullptr);
  EXPECT_TRUE(qv::WaitUntil([&] { return Scroll() == Point{MaxScroll().x, 0}; })) << Scroll();
  EXPECT_EQ(WorkOffset(), (Point{MaxScroll().x, 0}));
}

TEST_F(PortholeTest, PannerFollowsThePorthole) {
  Build(2000, 1000);
  PannerState s = StateOf(panner);
  EXPECT_EQ(s.canvas_w, 2000);
  EXPECT_EQ(s.canvas_h, 1000);
  EXPECT_EQ(s.w, clip->core.width);
  EXPECT_EQ(s.h, clip->core.height);
  EXPECT_EQ(Slider(), (Point{0, 0}));

  // The user moves the scroll bars (their callbacks run as for a drag).
  int value, slider, inc, page;
  XmScrollBarGetValues(hsb, &value, &slider, &inc, &page);
  XmScrollBarSetValues(hsb, 700, slider, inc, page, True);
  XmScrollBarGetValues(vsb, &value, &slider, &inc, &page);
  XmScrollBarSetValues(vsb, 250, slider, inc, page, True);
  EXPECT_EQ(WorkOffset(), (Point{700, 250}));
  EXPECT_EQ(Slider(), (Point{700, 250}));

  // A larger window shows more: the rectangle grows with the viewport.
  XtVaSetValues(shell(), XmNwidth, 900, XmNheight, 700, nullptr);
  EXPECT_TRUE(qv::WaitUntil([&] {
    PannerState now = StateOf(panner);
    return clip->core.width > 600 && now.w == clip->core.width && now.h == clip->core.height;
  }));
  // A new drawing size (a zoom) changes the canvas.
  XtVaSetValues(draw, XmNwidth, 3000, XmNheight, 1500, nullptr);
  EXPECT_TRUE(qv::WaitUntil([&] {
    PannerState now = StateOf(panner);
    return now.canvas_w == 3000 && now.canvas_h == 1500;
  }));
  EXPECT_EQ(Slider(), WorkOffset());

  // The print preview's way of scrolling: moving the drawing area.
  XtVaSetValues(draw, XmNx, -500, XmNy, -100, nullptr);
  EXPECT_TRUE(qv::WaitUntil([&] { return Scroll() == Point{500, 100}; })) << Scroll();
  EXPECT_EQ(Slider(), (Point{500, 100}));
}

TEST_F(PortholeTest, DraggingThePannerScrollsThePorthole) {
  // Canvas 2000 x 1000 in 100 x 100 pixels: a twentieth, drawn 100 x 50
  // with its top-left corner at (2, 27).
  Build(2000, 1000);
  reports = 0;
  XtAddCallback(panner, XmNvalueChangedCallback, CountReport, nullptr);

  // Take the rectangle 5 pixels into it and drag it 10 right, 5 down.
  qv::SendButtonPress(panner, 7, 32);
  EXPECT_EQ(reports, 0) << "a press on the rectangle does not move it";
  SendMotion(panner, 17, 37, Button1Mask);
  EXPECT_EQ(Slider(), (Point{200, 100}));
  EXPECT_EQ(Scroll(), (Point{200, 100}));
  EXPECT_EQ(WorkOffset(), (Point{200, 100}));
  EXPECT_EQ(reports, 1);

  // Dragged far past the corner, the rectangle stops at the canvas's edge.
  SendMotion(panner, 300, 300, Button1Mask);
  PannerState s = StateOf(panner);
  EXPECT_EQ(s.x + s.w, s.canvas_w);
  EXPECT_EQ(s.y + s.h, s.canvas_h);
  EXPECT_EQ(Scroll(), MaxScroll());
  qv::SendButtonRelease(panner, 300, 300);
  EXPECT_EQ(Scroll(), MaxScroll());

  // Once released, moving the pointer does nothing.
  int before = reports;
  SendMotion(panner, 10, 30, 0);
  EXPECT_EQ(reports, before);
  EXPECT_EQ(Scroll(), MaxScroll());

  // A press beside the rectangle centres it on the pointer: at the canvas's
  // top-left corner it goes as far up and left as it can.
  qv::SendButtonPress(panner, 3, 28);
  EXPECT_EQ(Slider(), (Point{0, 0}));
  EXPECT_EQ(Scroll(), (Point{0, 0}));
  qv::SendButtonRelease(panner, 3, 28);
}

// The print preview's sizes: the fitted page fills the porthole, so the
// rectangle covers the whole canvas and cannot move.
TEST_F(PortholeTest, FittedPageLeavesNothingToPan) {
  Build(1227, 850, 75, 1231, 854);
  PannerState s = StateOf(panner);
  EXPECT_EQ(s.w, s.canvas_w);
  EXPECT_EQ(s.h, s.canvas_h);
  reports = 0;
  XtAddCallback(panner, XmNvalueChangedCallback, CountReport, nullptr);
  qv::SendButtonPress(panner, 37, 37);
  SendMotion(panner, 60, 70, Button1Mask);
  qv::SendButtonRelease(panner, 60, 70);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(Scroll(), (Point{0, 0}));
}

TEST_F(PortholeTest, EitherSideMayBeDestroyedFirst) {
  Build(2000, 1000);
  XtDestroyWidget(panner);
  qv::ProcessPending();
  XiPortholeSetScroll(porthole, 100, 100);  // no panner to tell any more
  XtVaSetValues(draw, XmNwidth, 2500, nullptr);
  qv::ProcessPending();
  EXPECT_EQ(Scroll(), (Point{100, 100}));

  // A second pair, losing its porthole first.
  Widget other_panner = XiCreatePanner(form, "panner2", nullptr, 0);
  Widget other = XiCreatePorthole(form, "porthole2", nullptr, 0);
  XiPannerLinkPorthole(other_panner, other);
  XtDestroyWidget(other);
  qv::ProcessPending();
  XtVaSetValues(other_panner, xi::NcanvasWidth, 500, xi::NsliderWidth, 100, nullptr);
  XtManageChild(other_panner);
  qv::ProcessPending();
  qv::SendButtonPress(other_panner, 70, 37);
  qv::SendButtonRelease(other_panner, 70, 37);
  EXPECT_GT(StateOf(other_panner).x, 0);
}

// The panner alone: whatever it is told, the rectangle stays on the canvas.
TEST_F(PortholeTest, PannerKeepsTheRectangleOnTheCanvas) {
  Widget alone = XiCreatePanner(shell(), "panner", nullptr, 0);
  EXPECT_EQ(alone->core.width, 75);
  EXPECT_EQ(alone->core.height, 75);
  struct Case {
    const char* what;
    PannerState told, kept;
  };
  const Case cases[] = {
      {"inside", {400, 300, 10, 20, 100, 50}, {400, 300, 10, 20, 100, 50}},
      {"past the far edge", {400, 300, 390, 290, 100, 50}, {400, 300, 300, 250, 100, 50}},
      {"before the near edge", {400, 300, -5, -7, 100, 50}, {400, 300, 0, 0, 100, 50}},
      {"larger than the canvas", {400, 300, 50, 50, 900, 900}, {400, 300, 0, 0, 400, 300}},
      {"empty canvas", {0, 0, 5, 5, 0, 0}, {1, 1, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XtVaSetValues(alone, xi::NcanvasWidth, c.told.canvas_w, xi::NcanvasHeight, c.told.canvas_h,
                  xi::NsliderX, c.told.x, xi::NsliderY, c.told.y, xi::NsliderWidth, c.told.w,
                  xi::NsliderHeight, c.told.h, nullptr);
    PannerState s = StateOf(alone);
    EXPECT_EQ(s.canvas_w, c.kept.canvas_w);
    EXPECT_EQ(s.canvas_h, c.kept.canvas_h);
    EXPECT_EQ(s.x, c.kept.x);
    EXPECT_EQ(s.y, c.kept.y);
    EXPECT_EQ(s.w, c.kept.w);
    EXPECT_EQ(s.h, c.kept.h);
  }
}

}  // namespace
