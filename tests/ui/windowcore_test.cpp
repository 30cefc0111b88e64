// Window cores: the busy cursor, the window manager's close request through
// the application's close broadcast, and the active shell.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include "foundation/KDR_AppServices.h"
#include "tests/ui/ui_fixture.h"
#include "ui/CWindowCore.h"

namespace {

// A plain top-level window core, as a window would be.
class TestCore : public CWindowCore {
 public:
  void Create(Widget topLevel, const char* name) {
    m_shell = XtVaCreatePopupShell(name, topLevelShellWidgetClass, topLevel, XmNwidth, 120,
                                   XmNheight, 80, nullptr);
    InstallDeleteHandler();
    InstallFocusHandler();
  }
  ~TestCore() override {
    if (destroyed != nullptr) *destroyed = true;
    if (m_shell != nullptr) XtDestroyWidget(m_shell);
  }
  void Close() override { ++closes; }
  int closes = 0;
  bool* destroyed = nullptr;
};

using WindowCore = UiTest;

TEST_F(WindowCore, FollowsTheApplicationsBusyBroadcasts) {
  TestCore core;
  // Before its shell exists, 48 only marks the core busy.
  application()->BroadcastBusyOn();
  EXPECT_TRUE(core.IsBusy());
  core.Create(shell(), "core");
  ASSERT_TRUE(qv::ShowAndWait(core.GetShell()));
  application()->BroadcastBusyOff();
  EXPECT_FALSE(core.IsBusy());
  application()->BroadcastBusyOn();
  EXPECT_TRUE(core.IsBusy());
  qv::SaveScreenshot(XtWindow(core.GetShell()), "ui_windowcore_busy");
  application()->BroadcastBusyOff();
  EXPECT_FALSE(core.IsBusy());
}

// The foundation's busy scope reaches every window through the installed
// services: only the outermost scope switches.
TEST_F(WindowCore, BusyScopesOfTheDataLayerReachTheWindows) {
  TestCore core;
  {
    KDR_BusyScope outer;
    EXPECT_TRUE(core.IsBusy());
    {
      KDR_BusyScope inner;
    }
    EXPECT_TRUE(core.IsBusy());
  }
  EXPECT_FALSE(core.IsBusy());
}

TEST_F(WindowCore, TheWindowManagersCloseClosesTheCoresOfThatShellAndBelow) {
  TestCore window, dialog, other;
  window.Create(shell(), "window");
  dialog.Create(window.GetShell(), "dialog");
  other.Create(shell(), "other");
  ASSERT_TRUE(qv::ShowAndWait(window.GetShell()));
  ASSERT_TRUE(qv::ShowAndWait(dialog.GetShell()));
  ASSERT_TRUE(qv::ShowAndWait(other.GetShell()));
  SendDeleteWindow(window.GetShell());
  ASSERT_TRUE(qv::WaitUntil([&] { return window.closes > 0; }));
  qv::ProcessPending();
  EXPECT_EQ(window.closes, 1);
  EXPECT_EQ(dialog.closes, 1);  // its shell lies below the closed one
  EXPECT_EQ(other.closes, 0);

  // A close of a shell that belongs to no core changes nothing.
  application()->BroadcastCloseShell(shell());
  EXPECT_EQ(other.closes, 1);  // shell() is an ancestor of every core here
  Widget stray = XtVaCreatePopupShell("stray", topLevelShellWidgetClass, shell(), nullptr);
  application()->BroadcastCloseShell(stray);
  EXPECT_EQ(window.closes, 2);
  EXPECT_EQ(dialog.closes, 2);
  EXPECT_EQ(other.closes, 1);
  XtDestroyWidget(stray);
}

TEST_F(WindowCore, CloseWithNoShellDeletesEveryCore) {
  bool gone1 = false, gone2 = false;
  auto* a = new TestCore;
  auto* b = new TestCore;
  a->destroyed = &gone1;
  b->destroyed = &gone2;
  a->Create(shell(), "a");
  application()->BroadcastCloseShell(nullptr);
  EXPECT_TRUE(gone1);
  EXPECT_TRUE(gone2);
  EXPECT_EQ(application()->GetListenerCount(), 0u);
}

// The keyboard focus coming to the core's shell.
void Focus(CWindowCore* core) {
  XEvent ev = {};
  ev.xfocus.type = FocusIn;
  ev.xfocus.display = XtDisplay(core->GetShell());
  ev.xfocus.window = XtWindow(core->GetShell());
  ev.xfocus.mode = NotifyNormal;
  ev.xfocus.detail = NotifyNonlinear;
  XtDispatchEvent(&ev);
}

TEST_F(WindowCore, TheActiveShellIsTheLastFocusedCoresShell) {
  EXPECT_EQ(CWindowCore::GetActiveShell(), shell());  // no core focused yet
  auto* core = new TestCore;
  core->Create(shell(), "focused");
  ASSERT_TRUE(qv::ShowAndWait(core->GetShell()));
  Focus(core);
  EXPECT_EQ(CWindowCore::GetActiveWindowCore(), core);
  EXPECT_EQ(CWindowCore::GetActiveShell(), core->GetShell());
  delete core;  // no active core until the next FocusIn
  EXPECT_EQ(CWindowCore::GetActiveWindowCore(), nullptr);
  EXPECT_EQ(CWindowCore::GetActiveShell(), shell());
}

// A core focused before the deleted active one does not become active
// again: until the next FocusIn the top-level shell is the active shell.
TEST_F(WindowCore, DeletingTheActiveCoreLeavesNoneUntilTheNextFocusIn) {
  auto focus = Focus;
  auto* window = new TestCore;
  window->Create(shell(), "window");
  auto* dialog = new TestCore;
  dialog->Create(shell(), "dialog");
  ASSERT_TRUE(qv::ShowAndWait(window->GetShell()));
  ASSERT_TRUE(qv::ShowAndWait(dialog->GetShell()));
  focus(window);
  focus(dialog);
  EXPECT_EQ(CWindowCore::GetActiveWindowCore(), dialog);
  delete dialog;
  EXPECT_EQ(CWindowCore::GetActiveWindowCore(), nullptr);
  EXPECT_EQ(CWindowCore::GetActiveShell(), shell());
  focus(window);
  EXPECT_EQ(CWindowCore::GetActiveWindowCore(), window);
  EXPECT_EQ(CWindowCore::GetActiveShell(), window->GetShell());
  delete window;
  EXPECT_EQ(CWindowCore::GetActiveShell(), shell());
}

}  // namespace
