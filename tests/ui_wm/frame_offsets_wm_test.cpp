// Frame offsets with twm running on the display: the corner of the window
// manager's frame, on the sides the window's gravity names.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/Xutil.h>
#include <Xm/Label.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/ui_wm/twm_support.h"
#include "ui/WindowUtils.h"

namespace {

using qv::GuiTest;

using qvwm::Twm;


// Compares GetWindowFrameOffsets with positions read straight from the X server while twm runs.
// For each gravity a shell is shown, and once twm has framed it the test finds the frame by
// climbing the window tree and takes two corners, the frame's and the window's own. The table says
// which of them each axis must report. A failed tree query gives 0 here, which also ends the
// climb.
Window ParentOf(Display* display, Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, w, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

// Returns the last window below the root, which is the frame for a reparented window and the
// window itself for an unframed one.
Window TopAncestor(Display* display, Window w) {
  Window root = DefaultRootWindow(display);
  for (Window parent = ParentOf(display, w); parent && parent != root;
       parent = ParentOf(display, w))
    w = parent;
  return w;
}

TEST_F(GuiTest, FrameOffsetsFollowTheGravityUnderTwm) {
  Twm twm;
  ASSERT_TRUE(twm.started());
  struct Case {
    int gravity;
    const char* name;
    // North takes only y from the frame and west only x. East takes neither although south-east
    // takes both, so one row cannot be inferred from another.
    bool frameX, frameY;  // whether the frame's corner replaces x, y
  } cases[] = {
      {NorthWestGravity, "north-west", true, true}, {NorthGravity, "north", false, true},
      {WestGravity, "west", true, false},           {CenterGravity, "centre", false, false},
      {EastGravity, "east", false, false},          {SouthEastGravity, "south-east", true, true},
  };
  for (const Case& c : cases) {
    // Xt marks a position from the geometry string as user specified, and twm honours that instead
    // of asking for a placement with the pointer.
    Widget top = XtVaAppCreateShell("framed", "Framed", topLevelShellWidgetClass, display(), XmNx,
                                    200, XmNy, 150, XmNgeometry, "+200+150", XmNwinGravity,
                                    c.gravity, nullptr);
    // The label gives the shell its size; Xt refuses to realize a shell of zero width or height.
    XtVaCreateManagedWidget("Reminders", xmLabelWidgetClass, top, XmNwidth, 160, XmNheight, 60,
                            nullptr);
    XtRealizeWidget(top);
    Window window = XtWindow(top);
    // Wait until twm has reparented the window into its frame and mapped it.
    ASSERT_TRUE(qv::WaitUntil(
        [&] {
          qv::ProcessPending();
          XWindowAttributes a;
          return ParentOf(display(), window) != DefaultRootWindow(display()) &&
                 XGetWindowAttributes(display(), window, &a) && a.map_state == IsViewable;
        },
        10000))
        << "twm did not frame the window (" << c.name << ")";

    Window frame = TopAncestor(display(), window);
    XWindowAttributes frameAttributes, attributes;
    ASSERT_TRUE(XGetWindowAttributes(display(), frame, &frameAttributes));
    ASSERT_TRUE(XGetWindowAttributes(display(), window, &attributes));
    int rx, ry;
    Window child;
    // Translation starts inside the border, so the negative border width yields the outer corner,
    // the same kind of point as the frame's x and y.
    XTranslateCoordinates(display(), window, DefaultRootWindow(display()), -attributes.border_width,
                          -attributes.border_width, &rx, &ry, &child);
    // The frame's title bar lies above the window and its border beside it.
    ASSERT_LT(frameAttributes.y, ry) << c.name;
    // Both corners must differ on both axes, or the checks below could not tell which one was
    // reported.
    ASSERT_LT(frameAttributes.x, rx) << c.name;

    int x = -1, y = -1;
    GetWindowFrameOffsets(top, x, y);
    EXPECT_EQ(x, c.frameX ? frameAttributes.x : rx) << c.name;
    EXPECT_EQ(y, c.frameY ? frameAttributes.y : ry) << c.name;
    if (c.gravity == NorthWestGravity) qv::SaveScreenshot(None, "frame-offsets-under-twm");
    XtDestroyWidget(top);
    qv::ProcessPending();
  }
}

}  // namespace
