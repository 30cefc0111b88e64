// The minimal manager widget keeps its given size and grants its children
// exactly what they ask.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>

#include "ui/KdrManager.h"

namespace {

using qv::GuiTest;

struct Geometry {
  Position x, y;
  Dimension width, height;
};

Geometry GeometryOf(Widget w) {
  Geometry g = {};
  XtVaGetValues(w, XmNx, &g.x, XmNy, &g.y, XmNwidth, &g.width, XmNheight, &g.height, nullptr);
  return g;
}

TEST_F(GuiTest, KdrManagerKeepsItsSizeAndGrantsChildRequests) {
  Widget manager = XtVaCreateManagedWidget("grid", kdrManagerWidgetClass, shell(), XmNwidth, 300,
                                           XmNheight, 200, nullptr);
  EXPECT_STREQ(XtClass(manager)->core_class.class_name, "KdrManager");
  EXPECT_EQ(GeometryOf(manager).width, 300);
  EXPECT_EQ(GeometryOf(manager).height, 200);

  // Children are left where the application puts them, and a managed child
  // does not make the container grow to hold it.
  Widget button = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, manager, XmNx, 250,
                                          XmNy, 180, XmNwidth, 120, XmNheight, 60, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(manager));
  EXPECT_EQ(GeometryOf(manager).width, 300);
  EXPECT_EQ(GeometryOf(manager).height, 200);
  EXPECT_EQ(GeometryOf(button).x, 250);
  EXPECT_EQ(GeometryOf(button).y, 180);

  // Set-values: zero keeps the size, another size is taken.
  struct SizeCase {
    Dimension width, height, wantWidth, wantHeight;
  } sizes[] = {{0, 0, 300, 200}, {0, 150, 300, 150}, {320, 0, 320, 150}, {320, 150, 320, 150}};
  for (const SizeCase& c : sizes) {
    XtVaSetValues(manager, XmNwidth, c.width, XmNheight, c.height, nullptr);
    EXPECT_EQ(GeometryOf(manager).width, c.wantWidth) << c.width << "x" << c.height;
    EXPECT_EQ(GeometryOf(manager).height, c.wantHeight) << c.width << "x" << c.height;
  }

  // A child asking to move to (10, 20) and grow is granted exactly that,
  // on screen too.
  XtWidgetGeometry request = {};
  request.request_mode = CWX | CWY | CWWidth | CWHeight;
  request.x = 10;
  request.y = 20;
  request.width = 140;
  request.height = 70;
  XtWidgetGeometry reply = {};
  EXPECT_EQ(XtMakeGeometryRequest(button, &request, &reply), XtGeometryYes);
  Geometry g = GeometryOf(button);
  EXPECT_EQ(g.x, 10);
  EXPECT_EQ(g.y, 20);
  EXPECT_EQ(g.width, 140);
  EXPECT_EQ(g.height, 70);
  qv::ProcessPending();
  Window root;
  int wx, wy;
  unsigned ww, wh, border, depth;
  ASSERT_TRUE(XGetGeometry(display(), XtWindow(button), &root, &wx, &wy, &ww, &wh, &border, &depth));
  EXPECT_EQ(wx, 10);
  EXPECT_EQ(wy, 20);
  EXPECT_EQ(ww, 140u);
  EXPECT_EQ(wh, 70u);
  EXPECT_EQ(GeometryOf(manager).width, 320);  // the container did not follow

  // A query-only request is answered with what it would get, changing nothing.
  request.request_mode = CWX | CWWidth | XtCWQueryOnly;
  request.x = 99;
  request.width = 33;
  EXPECT_EQ(XtMakeGeometryRequest(button, &request, &reply), XtGeometryYes);
  EXPECT_EQ(reply.x, 99);
  EXPECT_EQ(reply.width, 33);
  EXPECT_EQ(reply.y, 20);
  EXPECT_EQ(GeometryOf(button).x, 10);

  // Asked for its preferred size, it answers its current one.
  XtWidgetGeometry preferred = {};
  EXPECT_EQ(XtQueryGeometry(manager, nullptr, &preferred), XtGeometryYes);
  EXPECT_EQ(preferred.width, 320);
  EXPECT_EQ(preferred.height, 150);
}

// A user's click reaches a child placed by the application.
TEST_F(GuiTest, KdrManagerChildTakesPointerInput) {
  Widget manager = XtVaCreateManagedWidget("grid", kdrManagerWidgetClass, shell(), XmNwidth, 200,
                                           XmNheight, 120, nullptr);
  Widget button = XtVaCreateManagedWidget("Today", xmPushButtonWidgetClass, manager, XmNx, 40,
                                          XmNy, 30, nullptr);
  int activations = 0;
  XtAddCallback(
      button, XmNactivateCallback,
      [](Widget, XtPointer counter, XtPointer) { ++*static_cast<int*>(counter); }, &activations);
  ASSERT_TRUE(qv::ShowAndWait(manager));
  ASSERT_TRUE(qv::ClickAt(button, 5, 5));
  EXPECT_TRUE(qv::WaitUntil([&] { return activations == 1; }));
}

}  // namespace
