// Saved window geometry with twm on the display: a window saved at exit and
// reopened from its record comes back at the same place and size.
#include "tests/platform/guisupport/gui_test.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/CApplication.h"
#include "foundation/CMotifProfile.h"
#include "tests/ui_wm/twm_support.h"
#include "ui/CWindow.h"

namespace {

using qvwm::Twm;

// Every instance carries the same kind and owner, because the first test reads them back from the
// record: kind 4, owner number 1234, node 2.
class SavedWindow : public CWindow {
 public:
  SavedWindow(uint8_t iconic, const WindowRect& rect) : CWindow("CAgendaWindow") {
    SetWindowKind(kWindowWeek);
    SetOwnerId(VELAPI_xItemId{1234, 2});
    // A zero width or height leaves the geometry and the iconic flag unset. Both are given before
    // create(), since the iconic test reads the shell's state right after construction, without a
    // Show().
    if (rect.width != 0 && rect.height != 0) SetInitialGeometry(iconic, rect);
    create(m_parent);
    SetTitle("Agenda of Ann");
  }
};

// Gives 0 when the query fails, and also for the root window, which has no parent; a climb towards
// the root can therefore stop on 0.
Window ParentOf(Display* display, Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, w, &root, &parent, &children, &count)) return 0;
  // Xlib allocates the child list even though only the parent is wanted, and leaves it null for a
  // window without children.
  if (children) XFree(children);
  return parent;
}

// The window manager's frame of a window and its root position.
struct Placement {
  // Root position of the outermost frame, decoration included.
  int frameX = -1, frameY = -1;
  // Size of the program's own window inside that frame, without title bar or border.
  int width = 0, height = 0;
};

// A window counts as framed once twm has moved it from the root into a window of its own and it is
// viewable. Measuring earlier could give the position from before the reparenting.
bool WaitFramed(Display* display, Window window) {
  return qv::WaitUntil(
      [&] {
        // Events are handled on each poll, so the toolkit keeps up with what twm does to the
        // window while the test waits.
        qv::ProcessPending();
        XWindowAttributes a;
        return ParentOf(display, window) != DefaultRootWindow(display) &&
               XGetWindowAttributes(display, window, &a) &&
               a.map_state == IsViewable;
      },
      10000);
}

// The position and the size come from two different windows. X gives a window's x and y relative
// to its parent, so only the outermost frame, a child of the root, has them in root coordinates.
// Call it after WaitFramed; on an unframed window it would measure the window itself.
Placement PlacementOf(Display* display, Window window) {
  Placement p;
  Window frame = window;
  Window root = DefaultRootWindow(display);
  // Climbs until the parent is the root. It does not assume how many windows the manager puts in
  // between, and a parent of 0 ends it too.
  for (Window parent = ParentOf(display, frame); parent && parent != root;
       parent = ParentOf(display, frame))
    frame = parent;
  XWindowAttributes fa, wa;
  XGetWindowAttributes(display, frame, &fa);
  XGetWindowAttributes(display, window, &wa);
  p.frameX = fa.x;
  p.frameY = fa.y;
  p.width = wa.width;
  p.height = wa.height;
  return p;
}

// Each test runs with a new, empty directory as HOME, so files the application keeps there cannot
// carry over from another test or from the user's own home.
class WindowGeometryUnderTwm : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/qvwmXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    // The base class is torn down first, while the directory named by HOME still exists.
    GuiTest::TearDown();
    std::string cmd = "rm -rf '" + home_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
  std::string home_;
};

// The same under twm as it places windows itself, keeping only a position
// the user gave: the saved place is given as the user's.
class SavedWindowUnderTwm : public WindowGeometryUnderTwm,
                            public ::testing::WithParamInterface<qvwm::Placement> {};

}  // namespace

TEST_P(SavedWindowUnderTwm, ReopensInPlace) {
  Twm twm(GetParam());
  // This proves only that the fork worked. If twm cannot be executed, the child exits with 127 and
  // the failure shows below as a window that is never framed.
  ASSERT_TRUE(twm.started());
  CApplication* app = new CApplication(shell(), this->app(), 0, nullptr);
  app->CreateProfile();

  SavedWindow* first = new SavedWindow(0, WindowRect{140, 90, 520, 330});
  first->Show();
  Window firstWindow = XtWindow(first->GetShell());
  ASSERT_TRUE(WaitFramed(display(), firstWindow)) << "twm did not frame it";
  // The reference is what was measured on the screen, not the rectangle asked for; the record and
  // the reopened window are both held against it.
  Placement before = PlacementOf(display(), firstWindow);
  qv::SaveScreenshot(None, "window_saved_under_twm");

  app->SaveWindowPositions();  // saves, then closes every window
  // The pointer serves only as an address to look up here; the window behind it has been closed.
  EXPECT_FALSE(CWindow::IsLiveWindow(first));
  qv::ProcessPending();

  CMotifProfile* profile = app->GetProfile();
  profile->SetSection("Frame Pos (Motif)");
  EXPECT_EQ(profile->GetUShort("Count", 0), 1);
  uint32_t kind = 0, access = 0;
  VELAPI_xItemId owner{0, 0};
  // Starts at a value the test does not expect, so the 0 checked below must come from the record.
  uint8_t iconic = 9;
  WindowRect rect;
  int16_t s1 = 0, s2 = 0;
  ASSERT_TRUE(CWindow::ReadWindowRecord(profile, "Frame Pos (Motif)", "Window0",
                                        &kind, &owner, &access, &iconic, &rect,
                                        &s1, &s2));
  EXPECT_EQ(kind, 4u);
  EXPECT_EQ(owner.number, 1234);
  EXPECT_EQ(owner.node, 2);
  EXPECT_EQ(iconic, 0);
  // The record holds the frame's corner with the inner window's size. With the inner window's
  // corner instead, a reopened window would shift by the height of the title bar.
  EXPECT_EQ(rect.x, before.frameX);
  EXPECT_EQ(rect.y, before.frameY);
  EXPECT_EQ(rect.width, before.width);
  EXPECT_EQ(rect.height, before.height);

  SavedWindow* again = new SavedWindow(iconic, rect);
  again->Show();
  Window againWindow = XtWindow(again->GetShell());
  ASSERT_TRUE(WaitFramed(display(), againWindow));
  Placement after = PlacementOf(display(), againWindow);
  EXPECT_EQ(after.frameX, before.frameX);
  EXPECT_EQ(after.frameY, before.frameY);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  qv::SaveScreenshot(None, "window_reopened_under_twm");

  delete again;
  delete app;
  qv::ProcessPending();
}

INSTANTIATE_TEST_SUITE_P(Placements, SavedWindowUnderTwm,
                         ::testing::Values(qvwm::Placement::kProgramPosition,
                                           qvwm::Placement::kUserPositionOnly),
                         [](const ::testing::TestParamInfo<qvwm::Placement>& info) {
                           // These become the last part of the test names, as in
                           // Placements/SavedWindowUnderTwm.ReopensInPlace/ProgramPosition;
                           // googletest accepts only letters, digits and underscores there.
                           return std::string(info.param == qvwm::Placement::kProgramPosition
                                                  ? "ProgramPosition"
                                                  : "UserPositionOnly");
                         });

TEST_F(WindowGeometryUnderTwm, IconifiedWindowsAreSavedIconic) {
  Twm twm;
  ASSERT_TRUE(twm.started());
  CApplication* app = new CApplication(shell(), this->app(), 0, nullptr);
  app->CreateProfile();
  SavedWindow* w = new SavedWindow(0, WindowRect{60, 50, 420, 260});
  w->Show();
  Window window = XtWindow(w->GetShell());
  ASSERT_TRUE(WaitFramed(display(), window));
  // An iconified window is unmapped, so any state other than IsViewable is taken as iconic. The
  // state is asked of the server each time, as twm acts on its own schedule.
  auto mapState = [&] {
    XWindowAttributes a;
    XGetWindowAttributes(display(), window, &a);
    return a.map_state;
  };

  // Messages 1 and 2 of the window broadcaster: iconify, de-iconify.
  app->BroadcastToWindows(kWinMsgIconify, 0);
  EXPECT_TRUE(qv::WaitUntil([&] { return mapState() != IsViewable; }, 5000));
  app->BroadcastToWindows(kWinMsgDeiconify, 0);
  EXPECT_TRUE(qv::WaitUntil([&] { return mapState() == IsViewable; }, 5000));
  // Iconified a second time, so that the window is an icon at the moment its position is saved.
  app->BroadcastToWindows(kWinMsgIconify, 0);
  EXPECT_TRUE(qv::WaitUntil([&] { return mapState() != IsViewable; }, 5000));

  app->SaveWindowPositions();
  uint32_t kind = 0, access = 0;
  VELAPI_xItemId owner{0, 0};
  uint8_t iconic = 0;
  WindowRect rect;
  int16_t s1 = 0, s2 = 0;
  ASSERT_TRUE(CWindow::ReadWindowRecord(app->GetProfile(), "Frame Pos (Motif)",
                                        "Window0", &kind, &owner, &access,
                                        &iconic, &rect, &s1, &s2));
  EXPECT_EQ(iconic, 1);
  // The size saved for an icon is that of the open window, 420 by 260, so it can be restored to it
  // later.
  EXPECT_EQ(rect.width, 420);
  EXPECT_EQ(rect.height, 260);

  // Reopened iconic from the record: created as an icon.
  SavedWindow* again = new SavedWindow(iconic, rect);
  Boolean startsIconic = False;
  // Read without a Show(): the iconic state has to be on the shell from its creation.
  XtVaGetValues(again->GetShell(), XmNiconic, &startsIconic, nullptr);
  EXPECT_TRUE(startsIconic);
  delete again;
  delete app;
  qv::ProcessPending();
}
