// A tool bar's tip must not outlive the shell it belongs to: destroying the
// top-level shell while a tip is still sliding in has to leave no dangling
// slide behind (under the sanitizers a use after free fails the test).
#include "tests/platform/guisupport/gui_test.h"

#include "platform/epak/epak.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/ToolTipCT.h>
#include <Xm/TraitP.h>
#include <Xm/VendorS.h>

namespace {

using ToolbarTipTest = qv::GuiTest;

// Motif's per-shell tip state: the tip label and the slide in progress.
XmToolTipConfigTrait TipState(Widget top) {
  return static_cast<XmToolTipConfigTrait>(XmeTraitGet(top, XmQTtoolTipConfig));
}

TEST_F(ToolbarTipTest, DestroyingTheShellWhileATipSlidesIn) {
  // A shell of its own: the test destroys it.
  Widget top = XtVaAppCreateShell("tipWindow", "QvGuiTest", applicationShellWidgetClass,
                                  display(), nullptr);
  Arg args[2];
  XtSetArg(args[0], xi::NpopupLabelEnabled, True);
  XtSetArg(args[1], xi::NpopupLabelDelay, 50);
  Widget bar = XiCreateToolbar(top, "toolbar", args, 2);
  XmString label = XmStringCreateLocalized(const_cast<char*>("Next Page"));
  Widget tool = XtVaCreateManagedWidget("butNextPage", xiIconButtonWidgetClass, bar,
                                        XmNlabelString, label, XmNwidth, 40, XmNheight, 40,
                                        XmNrecomputeSize, False, nullptr);
  XmStringFree(label);
  XtManageChild(bar);
  ASSERT_TRUE(qv::ShowAndWait(bar));

  XmToolTipConfigTrait tips = TipState(top);
  ASSERT_NE(tips, nullptr);
  qv::SendEnter(tool, 10, 10);
  // The tip is posted: its shell is up and the slide has begun (it takes
  // many timer steps, so it is still under way when this wait returns).
  ASSERT_TRUE(qv::WaitUntil([&] { return tips->slider != nullptr; }));
  Widget tip_shell = XtParent(tips->label);
  EXPECT_TRUE(XtIsRealized(tip_shell));

  XtDestroyWidget(top);
  // Any timer the slide left behind (steps of a few ms) falls due harmlessly.
  qv::SettleThenWatch(300);
}

}  // namespace
