// The day headings above the time grid of the day and week views, under
// Xvfb with the fallback resources, signed on to calserver as Maren: one
// heading per column with the short weekday and date in the user's format,
// today's in bold, each over its column (hours column included) before and
// after the window is resized; a click with the real pointer on a heading
// makes that day the window's date.
#include "tests/views/motif/window_fixture.h"

#include <Xm/ScrollBar.h>

namespace {
class ColumnTitlesTest : public window_fixture::AgendaWindowFixture {};
using window_fixture::RootX;

TEST_F(ColumnTitlesTest, WeekHeadingsSitOverTheColumnsAndAClickSelectsTheDay) {
  CAgendaWindow* w = Open(KDR_VIEW_WEEK);
  ASSERT_TRUE(w->GoToToday());
  qv::ProcessPending();
  CColumnTitleView* titles = Titles(w);
  ASSERT_NE(titles, nullptr);
  CAgendaView* view = w->GetAgendaFrame()->GetAgendaView();

  // Seven headings, one per shown day, today's alone in bold.
  std::vector<BK_DATE> dates = w->GetAgendaFrame()->GetColumnDates();
  std::vector<KDR_ColumnHeading> headings = titles->GetHeadings();
  ASSERT_EQ(headings.size(), 7u);
  ASSERT_EQ(dates.size(), 7u);
  BK_DATE today{};
  KDR_DateAndTime::GetToday(today);
  int bold = 0;
  for (size_t i = 0; i < headings.size(); ++i) {
    EXPECT_EQ(headings[i].text, CColumnTitleView::DayHeading(dates[i]));
    EXPECT_EQ(headings[i].bold, KDR_DateAndTime::IsSameDay(dates[i], today)) << i;
    bold += headings[i].bold ? 1 : 0;
  }
  EXPECT_EQ(bold, 1);
  EXPECT_EQ(headings[0].text.substr(0, 4), "Mon ");  // the first weekday is Monday
  ExpectAligned(titles, view);

  // Another week: the headings follow the dates and lose the bold.
  ASSERT_TRUE(w->GoToDate(Date(2026, 6, 17)));
  qv::ProcessPending();
  headings = titles->GetHeadings();
  ASSERT_EQ(headings.size(), 7u);
  EXPECT_EQ(headings[0].text, "Mon 15.06.2026");
  EXPECT_EQ(headings[6].text, "Sun 21.06.2026");
  for (const KDR_ColumnHeading& h : headings) EXPECT_FALSE(h.bold) << h.text;

  // A wider window: the columns are laid out again, the headings follow.
  Dimension width = 0;
  XtVaGetValues(w->GetShell(), XmNwidth, &width, nullptr);
  const uint32_t before = view->GetAgendaFrame()->GetColumns()[0].GetWidth();
  XtVaSetValues(w->GetShell(), XmNwidth, static_cast<Dimension>(width + 140), nullptr);
  ASSERT_TRUE(qv::WaitUntil(
      [&] { return view->GetAgendaFrame()->GetColumns()[0].GetWidth() > before; }));
  qv::ProcessPending();
  ExpectAligned(titles, view);

  // Friday's heading with the pointer: Friday becomes the window's date,
  // the date toolbar shows it, and the week stays.
  const KDR_Column& friday = view->GetAgendaFrame()->GetColumns()[4];
  int x = titles->GetCanvasOffset() + static_cast<int>(friday.GetStart() + friday.GetWidth() / 2);
  ASSERT_TRUE(qv::ClickAt(titles->GetWidget(), x, 5));
  ASSERT_TRUE(qv::WaitUntil([&] {
    return KDR_DateAndTime::IsSameDay(w->GetAgendaFrame()->GetCurrentDate(), Date(2026, 6, 19));
  }));
  EXPECT_EQ(FieldText(w->GetDateControl()->GetTextWidget()), "19.06.2026");
  EXPECT_EQ(titles->GetHeadings()[0].text, "Mon 15.06.2026");

  // Back to today's week for the picture: today's heading in bold.
  ASSERT_TRUE(w->GoToToday());
  qv::ProcessPending();
  XmUpdateDisplay(w->GetShell());
  qv::SaveScreenshot(XtWindow(w->GetShell()), "agenda-week-headings");
}

TEST_F(ColumnTitlesTest, DayHeadingFollowsTheDayAndTheDateFormat) {
  CAgendaWindow* w = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(w->GoToDate(Date(2026, 12, 16)));
  qv::ProcessPending();
  CColumnTitleView* titles = Titles(w);
  ASSERT_NE(titles, nullptr);
  std::vector<KDR_ColumnHeading> headings = titles->GetHeadings();
  ASSERT_EQ(headings.size(), 1u);
  EXPECT_EQ(headings[0].text, "Wed 16.12.2026");
  ExpectAligned(titles, w->GetAgendaFrame()->GetAgendaView());

  // A month-day-year user with "/" reads the heading in that order.
  KDR_GenPrefs* g = KDR_GenPrefsDlog::GetGenPrefs();
  g->ShortDateOrder = 0;
  g->DateSeperator[0] = '/';
  KDR_GenPrefsDlog::BuildFormats();
  EXPECT_EQ(titles->GetHeadings()[0].text, "Wed 12/16/2026");

  // A click on the day's own heading keeps the day.
  ASSERT_TRUE(qv::ClickAt(titles->GetWidget(), titles->GetCanvasOffset() + 80, 5));
  qv::Settle();
  EXPECT_TRUE(
      KDR_DateAndTime::IsSameDay(w->GetAgendaFrame()->GetCurrentDate(), Date(2026, 12, 16)));
}

}  // namespace

namespace {

// The pixel of the heading row at (x, y).
unsigned long PixelAt(Widget w, int x, int y) {
  XImage* image = XGetImage(XtDisplay(w), XtWindow(w), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0ul;
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

TEST_F(ColumnTitlesTest, HeadingsFollowTheGridScrolledSideways) {
  CAgendaWindow* w = Open(KDR_VIEW_WEEK);
  ASSERT_TRUE(w->GoToDate(Date(2026, 6, 17)));
  qv::ProcessPending();
  CColumnTitleView* titles = Titles(w);
  ASSERT_NE(titles, nullptr);
  CAgendaView* view = w->GetAgendaFrame()->GetAgendaView();
  // A window too narrow for the grid: the canvas keeps its width and the
  // grid scrolls sideways.
  // A window too narrow for the grid (its visible part under two hours
  // columns): the canvas keeps the width it is given and the grid scrolls
  // sideways.
  XtVaSetValues(w->GetShell(), XmNminWidth, 40, XmNwidth, 120, nullptr);
  qv::Settle();
  XtVaSetValues(view->GetCanvas(), XmNwidth, 900, nullptr);
  qv::Settle();
  Widget hsb = nullptr;
  XtVaGetValues(view->GetWidget(), XmNhorizontalScrollBar, &hsb, nullptr);
  ASSERT_NE(hsb, nullptr);
  int value = 0, slider = 1, inc = 1, page = 1, maximum = 0;
  XtVaGetValues(hsb, XmNvalue, &value, XmNsliderSize, &slider, XmNincrement, &inc,
                XmNpageIncrement, &page, XmNmaximum, &maximum, nullptr);
  ASSERT_GT(maximum - slider, 200) << "the grid does not scroll sideways";
  const int before = titles->GetCanvasOffset();
  XmScrollBarSetValues(hsb, 200, slider, inc, page, True);
  ASSERT_TRUE(qv::WaitUntil([&] { return titles->GetCanvasOffset() == before - 200; }));
  qv::ProcessPending();
  // A column's separator in sight is drawn where the column is now.
  Dimension titleWidth = 0;
  XtVaGetValues(titles->GetWidget(), XmNwidth, &titleWidth, nullptr);
  const std::vector<KDR_Column>& columns = view->GetAgendaFrame()->GetColumns();
  int x = -1, column = -1;
  for (size_t i = 0; i < columns.size() && column < 0; ++i) {
    int at = titles->GetCanvasOffset() + static_cast<int>(columns[i].GetStart());
    if (at >= 2 && at + 3 < static_cast<int>(titleWidth)) x = at, column = static_cast<int>(i);
  }
  ASSERT_GE(column, 1) << "no column separator in sight";
  EXPECT_EQ(titles->ColumnAt(x + 2), column);
  EXPECT_EQ(titles->ColumnAt(x - 1), column - 1);
  EXPECT_EQ(PixelAt(titles->GetWidget(), x, 2), BlackPixelOfScreen(XtScreen(hsb)));
  EXPECT_NE(PixelAt(titles->GetWidget(), x + 2, 2), BlackPixelOfScreen(XtScreen(hsb)));
}

}  // namespace
