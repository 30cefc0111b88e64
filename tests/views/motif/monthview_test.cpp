// The month frame under Xvfb with real Motif widgets, signed on to
// calserver: six weeks from the corrected first weekday, each day's
// entries in its cell (notes and day events before the meetings), a click
// with the real pointer on a line selects that entry, and stepping a month
// or a year moves the cells and the caption.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <Xm/Form.h>

#include <algorithm>
#include <memory>

#include "foundation/KDR_DateAndTime.h"
#include "tests/platform/guisupport/gui_test.h"
#include "tests/views/motif/views_session.h"
#include "platform/grid/XmLGrid.h"
#include "tests/ui/ui_fixture.h"
#include "ui/CCaption.h"
#include "ui/CColorTable.h"
#include "views/motif/CAgendaWindow.h"
#include "views/agenda/KDR_AgendaWindow.h"
#include "views/motif/CMonthFrame.h"
#include "views/motif/CMonthView.h"

namespace {

constexpr uint32_t kMonday = kSampleWeek;  // local minute of Monday 14 December 2026

class MonthViewTest : public qv::GuiTest {
 protected:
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
    frame_.reset(new CMonthFrame(session_.Db(), kMarenId, 1, Date(2026, 12, 14), nullptr,
                                 &colors_));
    frame_->SetDateListener([this] { ++dateChanges_; });
    XtVaSetValues(shell(), XmNwidth, 900, XmNheight, 640, nullptr);
    frame_->Create(shell(), nullptr);
    XtManageChild(frame_->GetWidget());
    frame_->Open();
    ASSERT_TRUE(qv::ShowAndWait(frame_->GetWidget()));
    qv::ProcessPending();
  }
  void TearDown() override {
    frame_.reset();
    session_.End();
    qv::GuiTest::TearDown();
  }
  CMonthView* View() { return frame_->GetMonthView(); }
  std::vector<std::string> Lines(const BK_DATE& date) {
    int cell = View()->GetModel().CellOf(date);
    if (cell < 0) return {};
    return View()->GetDay(cell)->GetLines();
  }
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

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST_F(MonthViewTest, SixWeeksStartOnTheCorrectedFirstWeekday) {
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
    View()->OnPreferencesChanged(KDR_CalPrefsChanges());
    const auto& cells = View()->GetModel().GetCells();
    ASSERT_EQ(cells.size(), 42u);
    EXPECT_EQ(Text(cells.front().date), c.firstCell);
    EXPECT_EQ(View()->GetWeekdayNames().front(), c.firstName);
    // 1 December is in the first week; the six weeks run on without a gap.
    EXPECT_GE(View()->GetModel().CellOf(Date(2026, 12, 1)), 0);
    EXPECT_LT(View()->GetModel().CellOf(Date(2026, 12, 1)), 7);
    EXPECT_FALSE(cells.front().inMonth);
    EXPECT_TRUE(cells[static_cast<size_t>(View()->GetModel().CellOf(Date(2026, 12, 31)))].inMonth);
  }
}

TEST_F(MonthViewTest, EachDayShowsItsEntriesNotesFirstInTheirSchemes) {
  // Wednesday: a note, a day event and a meeting, made in that order.
  session_.Make({kMarenId}, kMonday + 2 * 1440 + 12 * 60, 60, "Pay the invoices", 3);
  session_.Make({kMarenId}, kMonday + 2 * 1440 + 12 * 60, 60, "Harbour festival", 4);
  session_.Make({kMarenId}, kMonday + 2 * 1440 + 7 * 60, 30, "Early call");
  Open();
  std::vector<std::string> wednesday = Lines(Date(2026, 12, 16));
  ASSERT_EQ(wednesday.size(), 4u) << ::testing::PrintToString(wednesday);
  EXPECT_EQ(wednesday[0], "Harbour festival");
  EXPECT_EQ(wednesday[1], "Pay the invoices");
  EXPECT_NE(wednesday[2].find("Early call"), std::string::npos);
  EXPECT_NE(wednesday[2].find(":"), std::string::npos);  // the start time before a meeting
  EXPECT_NE(wednesday[3].find("Travel booking"), std::string::npos);  // meetings by start
  EXPECT_TRUE(Contains(Lines(Date(2026, 12, 14)), "Weekly planning"));
  EXPECT_TRUE(Contains(Lines(Date(2026, 12, 15)), "Design review"));
  EXPECT_TRUE(Lines(Date(2026, 12, 24)).empty());
  qv::SaveScreenshot(XtWindow(shell()), "agenda-month-view");

  // Without ShowTime the meeting's line is its title alone.
  KDR_CalPrefsDlog::GetCalPrefs()->ShowTime = 0;
  View()->OnPreferencesChanged(KDR_CalPrefsChanges());
  EXPECT_EQ(Lines(Date(2026, 12, 16))[2], "Early call");

  // A cell's lines take the fill of their colour scheme: the pixel at a
  // meeting line's left end is its scheme's fill.
  const int cell = View()->GetModel().CellOf(Date(2026, 12, 16));
  int x = 0, y = 0;
  ASSERT_TRUE(View()->GetDay(cell)->RowPosition(2, x, y));
  Pixel fill = 0, frame = 0, ink = 0;
  colors_.GetSchemePixels(View()->GetModel().GetCells()[static_cast<size_t>(cell)].entries[2].scheme,
                          fill, frame, ink);
  XImage* image = XGetImage(XtDisplay(shell()), XtWindow(View()->GetDay(cell)->GetGrid()), 2, y,
                            1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 0, 0), fill);
  XDestroyImage(image);
}

TEST_F(MonthViewTest, AClickOnACellsLineSelectsThatEntry) {
  Open();
  const int cell = View()->GetModel().CellOf(Date(2026, 12, 15));
  CMonthDay* day = View()->GetDay(cell);
  std::vector<std::string> lines = day->GetLines();
  int row = -1;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("Design review") != std::string::npos) row = static_cast<int>(i);
  ASSERT_GE(row, 0);
  int x = 0, y = 0;
  ASSERT_TRUE(day->RowPosition(row, x, y));
  ASSERT_TRUE(qv::ClickAt(day->GetGrid(), x, y));
  ASSERT_TRUE(qv::WaitUntil([&] { return View()->GetModel().GetSelected() != nullptr; }));
  EXPECT_EQ(View()->GetModel().GetSelected()->title, "Design review");
  EXPECT_TRUE(View()->CanEdit());
  EXPECT_FALSE(View()->CanDelete());  // Tobin's meeting
  qv::SaveScreenshot(XtWindow(shell()), "agenda-month-view-selected");

  // A line of another day takes the selection over.
  const int mondayCell = View()->GetModel().CellOf(Date(2026, 12, 14));
  CMonthDay* monday = View()->GetDay(mondayCell);
  ASSERT_TRUE(monday->RowPosition(0, x, y));
  ASSERT_TRUE(qv::ClickAt(monday->GetGrid(), x, y));
  ASSERT_TRUE(qv::WaitUntil([&] { return View()->GetModel().GetSelectedCell() == mondayCell; }));
  EXPECT_EQ(XmLGridGetSelectedRowCount(day->GetGrid()), 0);
  EXPECT_TRUE(View()->CanDelete());  // her own
}

TEST_F(MonthViewTest, SteppingMovesAMonthOrAYearAndTheCaptionFollows) {
  Open();
  EXPECT_EQ(Caption(), "Dec 26");  // the general preferences' defaults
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
  int changes = dateChanges_;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.caption);
    ASSERT_TRUE(frame_->Step(s.forward, s.large));
    EXPECT_EQ(Caption(), s.caption);
    EXPECT_EQ(Text(View()->GetModel().GetCells().front().date), s.firstCell);
    EXPECT_EQ(dateChanges_, ++changes);
  }
  // The views were rebuilt for the new month: December's entries are back.
  EXPECT_TRUE(Contains(Lines(Date(2026, 12, 14)), "Weekly planning"));
}

TEST_F(MonthViewTest, AChangeFromAnotherViewRedrawsTheCells) {
  Open();
  session_.Make({kMarenId}, kMonday + 3 * 1440 + 9 * 60, 60, "Board meeting");
  KDR_DataView::NotifyAllViews(nullptr, KDR_KIND_EVENTS);
  EXPECT_TRUE(Contains(Lines(Date(2026, 12, 17)), "Board meeting"));
}

TEST_F(MonthViewTest, TheFactoryMakesTheMonthFrameOfAnAgendaWindow) {
  CMonthFrame::Install(&colors_);
  ASSERT_TRUE(static_cast<bool>(CAgendaFrame::GetMonthFactory()));
  std::unique_ptr<CAgendaFrame> made(
      CAgendaFrame::GetMonthFactory()(session_.Db(), kMarenId, 1, Date(2026, 12, 14)));
  EXPECT_EQ(made->GetViewKind(), static_cast<uint32_t>(KDR_VIEW_MONTH));
  EXPECT_NE(dynamic_cast<CMonthFrame*>(made.get()), nullptr);
  CAgendaFrame::SetMonthFactory(nullptr);
}

// The month frame in an agenda window, through the month factory.
class MonthWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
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
    delete window_;
    window_ = nullptr;
    qv::ProcessPending();
    CAgendaFrame::SetMonthFactory(nullptr);
    session_.End();
    UiTest::TearDown();
  }
  std::string Caption() {
    KDR_String text;
    window_->GetCaption()->GetText(text);
    return text.GetBuffer();
  }
  ViewsSession session_;
  CAgendaWindow* window_ = nullptr;
};

TEST_F(MonthWindowTest, TheMonthWindowShowsTheMonthTitleAndAClickSelects) {
  WindowRect rect;
  rect.width = 900;
  rect.height = 700;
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
  CMonthDay* day = view->GetDay(cell);
  ASSERT_FALSE(day->GetLines().empty());
  XmUpdateDisplay(window_->GetShell());
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "agenda-month-window");
  int x = 0, y = 0;
  ASSERT_TRUE(day->RowPosition(0, x, y));
  ASSERT_TRUE(qv::ClickAt(day->GetGrid(), x, y));
  ASSERT_TRUE(qv::WaitUntil([&] { return view->GetModel().GetSelected() != nullptr; }));
  EXPECT_EQ(view->GetModel().GetSelected()->title, "Weekly planning");

  // The window's steps move a month or a year; the caption follows.
  ASSERT_TRUE(window_->Step(true, false));
  EXPECT_EQ(Caption(), "Jan 2027");
  ASSERT_TRUE(window_->Step(true, true));
  EXPECT_EQ(Caption(), "Jan 2028");
  ASSERT_TRUE(window_->GoToDate(Date(2026, 12, 31)));
  EXPECT_EQ(Caption(), "Dec 2026");
}

}  // namespace
