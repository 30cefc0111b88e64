// Frame offsets without a window manager: a shell has no frame, so its
// position is its own root position.
#include "tests/platform/guisupport/gui_test.h"

#include <Xm/Label.h>

#include <string>

#include "tests/ui/stream_capture.h"
#include "ui/WindowUtils.h"

namespace {

using qv::GuiTest;

TEST_F(GuiTest, FrameOffsetsWithoutWindowManagerAreTheRootPosition) {
  Widget top = XtVaAppCreateShell("placed", "Placed", topLevelShellWidgetClass, display(), XmNx,
                                  130, XmNy, 85, XmNgeometry, "+130+85", nullptr);
  XtVaCreateManagedWidget("Week 51", xmLabelWidgetClass, top, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(top));
  int x = -1, y = -1;
  GetWindowFrameOffsets(top, x, y);
  EXPECT_EQ(x, 130);
  EXPECT_EQ(y, 85);
  XtDestroyWidget(top);
}

TEST_F(GuiTest, FrameOffsetsOfAnUnrealizedShellAreReported) {
  qv::StreamCapture err(2);
  int x = -1, y = -1;
  GetWindowFrameOffsets(shell(), x, y);
  EXPECT_EQ(err.Take(), "Can't get window attributes.\n");
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace
