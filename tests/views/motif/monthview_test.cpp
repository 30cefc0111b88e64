// The month frame under Xvfb with real Motif widgets, signed on to
// calserver: six weeks from the corrected first weekday, and stepping a
// month or a year moves the cells and the caption. (The cells' entry lists
// come from the entry lists' library and are tested there.)
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <Xm/Form.h>

#include <algorithm>
#include <memory>

#include "foundation/KDR_DateAndTime.h"
#include "tests/platform/guisupport/gui_test.h"
#include "tests/views/motif/month_frame.h"
#include "tests/views/motif/views_session.h"
#include "tests/ui/ui_fixture.h"
#include "ui/CCaption.h"
#include "ui/CColorTable.h"
#include "views/motif/CAgendaWindow.h"
#include "views/agenda/KDR_AgendaWindow.h"
#include "views/motif/CMonthFrame.h"
#include "views/motif/CMonthView.h"

namespace {

// Drives a bare month frame in the test's shell, without an agenda window around it. Each test
// that needs it on screen calls Open() itself, so the frame is built from the preferences SetUp
// has already put in place.
class MonthViewTest : public qv::GuiTest {
 protected:
  // The preferences object is reached through a static getter and the tests write to it, so every
  // value they depend on is set again here, after the load. FirstDayOfWeek counts from Sunday as
  // 0, so 1 is Monday.
  void SetUp() override {
    qv::GuiTest::SetUp();
    session_.Begin();
    KDR_CalPrefsDlog::LoadGenPrefs(session_.Db());
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
    p->ShowTime = p->ShowTitle = 1;
    p->ColorCode = 0;
    colors_.AllocateColors(shell());
  }
  void Open() {
    // The frame keeps to December 2026 whatever the clock says, because the date is passed in. The
    // listener is attached before the frame is shown, so dateChanges_ may already have counted
    // notices from opening.
    frame_.reset(new CMonthFrame(session_.Db(), kMarenId, 1, Date(2026, 12, 14), nullptr,
                                 &colors_));
    frame_->SetDateListener([this] { ++dateChanges_; });
    ASSERT_TRUE(month_frame::Show(shell(), frame_.get()));
  }
  void TearDown() override {
    // The frame was given the session's database, so it goes before the session ends.
    frame_.reset();
    session_.End();
    qv::GuiTest::TearDown();
  }
  CMonthView* View() { return frame_->GetMonthView(); }
  // There is no caption widget here; the text is formatted straight from the frame's current
  // state.
  std::string Caption() {
    KDR_String text;
    KDR_AgendaWindow::FormatCaption(*frame_, text);
    return text.GetBuffer();
  }

  ViewsSession session_;
  CColorTable colors_;
  std::unique_ptr<CMonthFrame> frame_;
  int dateChanges_ = 0;
};

TEST_F(MonthViewTest, SixWeeksStartOnTheCorrectedFirstWeekday) {
  // 1 December 2026 is a Tuesday. A week from Monday therefore begins on 30 November, and one from
  // Wednesday on 25 November, which puts the 1st in cell 6, the last of the first row.
  const struct {
    uint32_t firstDay;
    bool sunday;
    const char* firstCell;
    const char* firstName;
  } cases[] = {
      {1, true, "2026-11-30", "Mon"},
      {0, true, "2026-11-29", "Sun"},
      {0, false, "2026-11-30", "Mon"},  // Sunday hidden: the week starts on Monday
      {3, true, "2026-11-25", "Wed"},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstCell);
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = c.firstDay;
    p->ShowSunday = c.sunday;
    // The preferences are changed in place, so the open view has to be told before its cells and
    // weekday names are read. One frame serves all the cases, which also tests going from one
    // layout to the next.
    View()->OnPreferencesChanged(KDR_CalPrefsChanges());
    const auto& cells = View()->GetModel().GetCells();
    // Six rows of seven, even with Sunday hidden. Fatal, because front() below needs a cell.
    ASSERT_EQ(cells.size(), 42u);
    EXPECT_EQ(Text(cells.front().date), c.firstCell);
    EXPECT_EQ(View()->GetWeekdayNames().front(), c.firstName);
    // 1 December is in the first week; the six weeks run on without a gap.
    EXPECT_GE(View()->GetModel().CellOf(Date(2026, 12, 1)), 0);
    EXPECT_LT(View()->GetModel().CellOf(Date(2026, 12, 1)), 7);
    EXPECT_FALSE(cells.front().inMonth);
    // The 31st is cell 31 counted from 30 November and cell 36 counted from 25 November, inside
    // the 42 either way.
    EXPECT_TRUE(cells[static_cast<size_t>(View()->GetModel().CellOf(Date(2026, 12, 31)))].inMonth);
  }
}

TEST_F(MonthViewTest, SteppingMovesAMonthOrAYearAndTheCaptionFollows) {
  Open();
  EXPECT_EQ(Caption(), "Dec 26");  // the general preferences' defaults
  // The rows build on each other: a month on, a year on, then both undone to end at the start. 1
  // January 2027 is a Friday, so its first Monday cell is 28 December 2026.
  const struct {
    bool forward, large;
    const char* caption;
    const char* firstCell;
  } steps[] = {
      {true, false, "Jan 27", "2026-12-28"},
      {true, true, "Jan 28", "2027-12-27"},
      {false, true, "Jan 27", "2026-12-28"},
      {false, false, "Dec 26", "2026-11-30"},
  };
  // Taken after opening, so only the steps count; each must raise exactly one notice.
  int changes = dateChanges_;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.caption);
    ASSERT_TRUE(frame_->Step(s.forward, s.large));
    EXPECT_EQ(Caption(), s.caption);
    EXPECT_EQ(Text(View()->GetModel().GetCells().front().date), s.firstCell);
    EXPECT_EQ(dateChanges_, ++changes);
  }
  // Without a cell-list factory the cells show their day numbers alone.
  const int cell = View()->GetModel().CellOf(Date(2026, 12, 14));
  ASSERT_GE(cell, 0);
  EXPECT_EQ(View()->GetDay(cell)->GetList(), nullptr);
  EXPECT_TRUE(View()->GetDay(cell)->GetLines().empty());
  XmString label = nullptr;
  // Motif hands back a copy of the label string, and the text taken from it is a separate
  // allocation; both are freed below.
  XtVaGetValues(View()->GetDay(cell)->GetDayLabel(), XmNlabelString, &label, nullptr);
  char* text = nullptr;
  XmStringGetLtoR(label, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text);
  EXPECT_STREQ(text, "14");
  XtFree(text);
  XmStringFree(label);
}

TEST_F(MonthViewTest, TheFactoryMakesTheMonthFrameOfAnAgendaWindow) {
  CMonthFrame::Install(&colors_);
  ASSERT_TRUE(static_cast<bool>(CAgendaFrame::GetMonthFactory()));
  // The factory returns a raw pointer, which the unique_ptr takes over. No widgets are created for
  // this frame; only its kind and class are checked.
  std::unique_ptr<CAgendaFrame> made(
      CAgendaFrame::GetMonthFactory()(session_.Db(), kMarenId, 1, Date(2026, 12, 14)));
  EXPECT_EQ(made->GetViewKind(), static_cast<uint32_t>(KDR_VIEW_MONTH));
  EXPECT_NE(dynamic_cast<CMonthFrame*>(made.get()), nullptr);
  // The factory is static state of CAgendaFrame and would otherwise carry over into later tests.
  CAgendaFrame::SetMonthFactory(nullptr);
}

// The month frame in an agenda window, through the month factory.
class MonthWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // before going on.
    if (HasFatalFailure()) return;
    session_.Begin();
    KDR_GenPrefsDlog::LoadGenPrefs(session_.Db());
    KDR_CalPrefsDlog::LoadGenPrefs(session_.Db());
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
    p->ShowTime = p->ShowTitle = 1;
    p->ColorCode = 0;
    CMonthFrame::Install();
  }
  void TearDown() override {
    // The window goes first and its remaining events are handled while the session is still up.
    delete window_;
    window_ = nullptr;
    qv::ProcessPending();
    CAgendaFrame::SetMonthFactory(nullptr);
    session_.End();
    UiTest::TearDown();
  }
  // Reads what the window's caption widget holds, so the tests also cover the window passing the
  // new title on to it.
  std::string Caption() {
    KDR_String text;
    window_->GetCaption()->GetText(text);
    return text.GetBuffer();
  }
  ViewsSession session_;
  CAgendaWindow* window_ = nullptr;
};

TEST_F(MonthWindowTest, TheMonthWindowShowsTheMonthTitle) {
  WindowRect rect;
  rect.width = 900;
  rect.height = 700;
  // Held in the fixture so that TearDown deletes it even when an ASSERT leaves the test early.
  window_ = new CAgendaWindow("CAgendaWindow", KDR_VIEW_MONTH, kMarenId, 1, 0, true, rect, -1,
                              -1, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(window_->GetShell()));
  qv::ProcessPending();
  ASSERT_EQ(window_->GetViewKind(), static_cast<uint32_t>(KDR_VIEW_MONTH));
  CMonthFrame* frame = dynamic_cast<CMonthFrame*>(window_->GetAgendaFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Caption(), "Dec 2026");  // the clock's month, by her long-date settings
  CMonthView* view = frame->GetMonthView();
  const int cell = view->GetModel().CellOf(Date(2026, 12, 14));
  ASSERT_GE(cell, 0);
  // Handles pending exposures so that the picture shows painted widgets.
  XmUpdateDisplay(window_->GetShell());
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "agenda-month-window");

  // The window's steps move a month or a year; the caption follows.
  ASSERT_TRUE(window_->Step(true, false));
  EXPECT_EQ(Caption(), "Jan 2027");
  ASSERT_TRUE(window_->Step(true, true));
  EXPECT_EQ(Caption(), "Jan 2028");
  // Jumps back from January 2028 to the last day of a month; the title must name that day's own
  // month.
  ASSERT_TRUE(window_->GoToDate(Date(2026, 12, 31)));
  EXPECT_EQ(Caption(), "Dec 2026");
}

}  // namespace
