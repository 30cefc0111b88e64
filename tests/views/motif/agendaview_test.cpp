// The time grid under Xvfb with real Motif widgets, signed on to calserver:
// the pointer selects, Tab traverses, PageDown scrolls, a rename with
// Return reaches the server, Escape keeps the title, and each colour
// family fills the boxes with its scheme.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <Xm/TextF.h>

#include <cstring>
#include <memory>

#include "lib/api/api_event.h"
#include "tests/platform/guisupport/gui_test.h"
#include "tests/views/agenda/agenda_fixture.h"
#include "tests/views/motif/window_fixture.h"
#include "ui/CColorTable.h"
#include "views/motif/CAgendaView.h"

namespace {

// Builds a fresh session, frame and view for each test. The tests drive the canvas with real
// pointer and key events, then wait for the view's state to follow, since those events arrive
// through the X server and not by a direct call.
class AgendaViewTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    qv::GuiTest::SetUp();
    // The flag is static because the fixture is constructed anew for each test, while the actions
    // are to be registered once per process.
    static bool registered = false;
    if (!registered) CAgendaView::RegisterActions(app());
    registered = true;
    session_.Begin();
    KDR_CalPrefsDlog::LoadGenPrefs(session_.Db());
    // The preferences are shared, not owned by the view, so the ones these tests lean on are set
    // here before the view is built. The day runs from 480 to 1080, that is 8:00 to 18:00.
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
    p->ShowTime = p->ShowTitle = p->ShowLocation = 1;
    p->DayStart = 480;
    p->DayEnd = 1080;
    p->ColorCode = 0;
    colors_.AllocateColors(shell());
    frame_.reset(new KDR_AgendaFrame(session_.Db(), kMarenId, 1, KDR_VIEW_WEEK,
                                     Date(2026, 12, 14)));
    XtVaSetValues(shell(), XmNwidth, 820, XmNheight, 420, nullptr);
    // The view is handed plain pointers to the frame and the colour table, so both are ready
    // before it and have to outlive it.
    view_.reset(new CAgendaView(shell(), "CWeekView", frame_.get(), session_.Shared(), &colors_));
    ASSERT_TRUE(qv::ShowAndWait(view_->GetCanvas()));
    view_->ScrollToMinute(480);
    qv::ProcessPending();
  }
  // Takes things down in the reverse order: the notifier goes first, so that no notice is sent to
  // a view being destroyed, then the view before the frame it points to, then the session, and
  // last the GUI base.
  void TearDown() override {
    KDR_SetViewNotifier(nullptr);
    view_.reset();
    frame_.reset();
    session_.End();
    qv::GuiTest::TearDown();
  }
  // Returns the index of the first entry with exactly this title, or -1. An index holds just until
  // the entries change, so the tests look it up again after a rename or reload.
  int Find(const char* title) {
    const auto& entries = view_->GetGrid().GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].title == title) return static_cast<int>(i);
    return -1;
  }
  // Lays the grid out afresh at the current row height, so the box matches what is on screen now.
  // The index must be a real one: -1 from Find would become a huge subscript.
  KDR_GridBox Box(int index) {
    return view_->GetGrid().Layout(view_->GetRowHeight())[static_cast<size_t>(index)];
  }
  // Reads one pixel back from the X server, so it sees what was really drawn. The canvas must be
  // mapped, and x and y count from its top left corner.
  unsigned long PixelAt(int x, int y) {
    XImage* image = XGetImage(display(), XtWindow(view_->GetCanvas()), x, y, 1, 1, AllPlanes,
                              ZPixmap);
    unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return p;
  }
  window_fixture::WindowSession session_;
  CColorTable colors_;
  std::unique_ptr<KDR_AgendaFrame> frame_;
  std::unique_ptr<CAgendaView> view_;
};

TEST_F(AgendaViewTest, PointerSelectsTabTraversesPageDownScrolls) {
  qv::SaveScreenshot(XtWindow(shell()), "agenda-week-view");
  const int planning = Find("Weekly planning");
  ASSERT_GE(planning, 0);
  KDR_GridBox b = Box(planning);
  // The click lands near the lower left of the box, 10 pixels in and 4 above its bottom edge.
  ASSERT_TRUE(qv::ClickAt(view_->GetCanvas(), b.x + 10, b.y + b.height - 4));
  ASSERT_TRUE(qv::WaitUntil([&] { return view_->GetGrid().GetSelected() == planning; }));
  EXPECT_TRUE(view_->CanEdit());
  EXPECT_TRUE(view_->CanDelete());  // her own entry

  ASSERT_TRUE(qv::Xdotool({"key", "Tab"}));
  // Tab moves to the next index and shift+Tab back again, so the selection must return to where it
  // began.
  ASSERT_TRUE(qv::WaitUntil([&] { return view_->GetGrid().GetSelected() == planning + 1; }));
  ASSERT_TRUE(qv::Xdotool({"key", "shift+Tab"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return view_->GetGrid().GetSelected() == planning; }));
  qv::SaveScreenshot(XtWindow(shell()), "agenda-week-view-selected");

  const int top = view_->GetFirstVisibleMinute();
  EXPECT_EQ(top, 480);  // opened on the day's start
  // "Next" is the X key name for PageDown.
  ASSERT_TRUE(qv::Xdotool({"key", "Next"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return view_->GetFirstVisibleMinute() > top; }));
  ASSERT_TRUE(qv::Xdotool({"key", "Home"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return view_->GetFirstVisibleMinute() == 0; }));
}

TEST_F(AgendaViewTest, RenameWithReturnReachesTheServerAndEscapeKeepsTheTitle) {
  int planning = Find("Weekly planning");
  KDR_GridBox b = Box(planning);
  ASSERT_TRUE(qv::ClickAt(view_->GetCanvas(), b.x + 10, b.y + b.height - 4));
  ASSERT_TRUE(qv::WaitUntil([&] { return view_->GetGrid().GetSelected() == planning; }));
  // A typed character opens the editor with it.
  ASSERT_TRUE(qv::Xdotool({"type", "Retro"}));
  // The editor is already open after the first letter, so waiting for IsEditing alone could send
  // Return with half the word typed. Motif hands out a copy of the text, which has to be freed on
  // each try.
  ASSERT_TRUE(qv::WaitUntil([&] {
    if (!view_->IsEditing()) return false;
    char* t = XmTextFieldGetString(view_->GetEditor());
    bool done = std::strcmp(t, "Retro") == 0;
    XtFree(t);
    return done;
  }));
  qv::SaveScreenshot(XtWindow(shell()), "agenda-week-view-editing");
  ASSERT_TRUE(qv::Xdotool({"key", "Return"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return !view_->IsEditing(); }));
  // The title is asked of the server as well as the grid, so a rename that changed just the screen
  // would fail here.
  EXPECT_EQ(session_.ServerTitle(1), "Retro");
  EXPECT_NE(Find("Retro"), -1);

  // Escape: the editor closes and the title stays.
  int retro = Find("Retro");
  b = Box(retro);
  ASSERT_TRUE(qv::ClickAt(view_->GetCanvas(), b.x + 10, b.y + b.height - 4));
  ASSERT_TRUE(qv::WaitUntil([&] { return view_->GetGrid().GetSelected() == retro; }));
  ASSERT_TRUE(qv::Xdotool({"type", "Nope"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return view_->IsEditing(); }));
  ASSERT_TRUE(qv::Xdotool({"key", "Escape"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return !view_->IsEditing(); }));
  EXPECT_EQ(session_.ServerTitle(1), "Retro");
  EXPECT_NE(Find("Retro"), -1);

  // Tobin's meeting opens no editor.
  int review = Find("Design review");
  b = Box(review);
  ASSERT_TRUE(qv::ClickAt(view_->GetCanvas(), b.x + 10, b.y + b.height - 4));
  ASSERT_TRUE(qv::WaitUntil([&] { return view_->GetGrid().GetSelected() == review; }));
  ASSERT_TRUE(qv::Xdotool({"type", "x"}));
  // There is no change to wait for when nothing should happen, so the pending events are run
  // through before checking that no editor opened.
  qv::ProcessPending();
  EXPECT_FALSE(view_->IsEditing());
  EXPECT_EQ(session_.ServerTitle(2), "Design review");
}

TEST_F(AgendaViewTest, EachColourFamilyFillsTheBoxesWithItsScheme) {
  // Weekly planning: priority 2, Maren's own, accepted.
  const struct {
    // Mode 9 is unknown and falls back to mode 0, hence the same scheme 2 as the first row.
    uint32_t mode;
    uint16_t scheme;
    const char* shot;
  } cases[] = {{0, 2, "agenda-colours-importance"},
               {1, 5, "agenda-colours-attendance"},
               {2, 11, "agenda-colours-ownership"},
               {9, 2, "agenda-colours-unknown-mode"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    KDR_CalPrefsDlog::GetCalPrefs()->ColorCode = c.mode;
    // Writing the preference does not repaint by itself here; the view is told through the same
    // hook the preference broadcast uses.
    view_->OnPreferencesChanged(KDR_CalPrefsChanges());
    qv::ProcessPending();
    int planning = Find("Weekly planning");
    KDR_GridBox b = Box(planning);
    Pixel fill = 0, frame = 0, text = 0;
    colors_.GetSchemePixels(c.scheme, fill, frame, text);
    // The sample sits 3 pixels inside the lower right corner, clear of the border and away from
    // the title text.
    EXPECT_EQ(PixelAt(b.x + b.width - 3, b.y + b.height - 3), fill);
    qv::SaveScreenshot(XtWindow(shell()), c.shot);
  }
  // A 15-minute slot doubles the rows.
  KDR_CalPrefsDlog::GetCalPrefs()->TimeSlot = 15;
  view_->OnPreferencesChanged(KDR_CalPrefsChanges());
  qv::ProcessPending();
  Dimension height = 0;
  XtVaGetValues(view_->GetCanvas(), XmNheight, &height, nullptr);
  // 1440 minutes in slots of 15 make 96 rows, and the canvas is as high as all of them together,
  // not just the visible part.
  EXPECT_EQ(height, 96 * view_->GetRowHeight());
  qv::SaveScreenshot(XtWindow(shell()), "agenda-week-view-15-minutes");
}

TEST_F(AgendaViewTest, AChangeFromASecondConnectionShowsAfterReloadAll) {
  // Connects the cache's notices to the open views; TearDown clears the notifier again.
  KDR_DataView::InstallNotifier();
  session_.RenameOnServer(1, "Planning elsewhere");
  // The rename was made over another connection, so the grid still shows the old title until
  // ReloadAll fetches the entries again.
  EXPECT_NE(Find("Weekly planning"), -1);  // not yet told
  ASSERT_EQ(session_.Shared()->ReloadAll(), 0u);
  qv::ProcessPending();
  EXPECT_EQ(Find("Weekly planning"), -1);
  int moved = Find("Planning elsewhere");
  ASSERT_NE(moved, -1);
  qv::SaveScreenshot(XtWindow(shell()), "agenda-week-view-after-reload");
}

}  // namespace
