// The month view's cells as note lists, under Xvfb and signed on to
// calserver: each cell lists its day's entries (notes and day events, and
// the meetings), a row selected becomes the window's selected object, a
// double click opens its entry, a change made by another client reaches
// the cell through the cache's change notice, and a meeting seen by its
// time only shows its time alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entries/CEntryListHooks.h"
#include "entries/CMonthDayList.h"
#include "entries/CNoteListBox.h"
#include "entries/CNoteListData.h"
#include "entries/InstallEntryListHooks.h"
#include "lib/api/api_event.h"
#include "platform/grid/XmLGrid.h"
#include "tests/entries/list_rows.h"
#include "ui/CColorTable.h"
#include "ui/CPopupServices.h"
#include "views/motif/CMonthFrame.h"
#include "views/motif/CMonthView.h"
#include "tests/views/motif/month_frame.h"
#include "tests/views/motif/window_fixture.h"

namespace {

using window_fixture::AgendaWindowFixture;

constexpr uint32_t kWednesdayNoon = kSampleWeek + 2 * 1440 + 12 * 60;

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

using entries_test::RowMiddle;

int RowOf(CMonthDay* cell, const std::string& part) {
  const std::vector<std::string> lines = cell->GetLines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(part) != std::string::npos) return static_cast<int>(i);
  return -1;
}

class MonthWindowTest : public AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    InstallEntryListHooks();
    CMonthFrame::Install();
    CEntryListHooks::Get().openEntry = [this](KDR_Database*, const VELAPI_xInstanceId& instance,
                                              const VELAPI_xItemId&, const VELAPI_xItemId&,
                                              const VELAPI_xItemId&, int) {
      calls_.push_back("open " + std::to_string(instance.xEventId.number));
      return true;
    };
    water_ = session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(kWednesdayNoon), 60,
                           "Water the plants", 3);
    session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(kWednesdayNoon), 60,
                  "Harbour festival", 4);
    early_ = session_.Make({kMarenId}, KDR_DateAndTime::LocalToUtc(kWednesdayNoon - 5 * 60), 30,
                           "Early call");
  }
  void TearDown() override {
    CEntryListHooks::Get() = CEntryListHooks();
    CAgendaFrame::SetNoteAreaFactory(nullptr);
    CAgendaFrame::SetMonthFactory(nullptr);
    CMonthView::SetCellListFactory(nullptr);
    AgendaWindowFixture::TearDown();
  }
  CAgendaWindow* OpenMonth() {
    WindowOpenArgs args;
    args.kind = KDR_VIEW_MONTH;
    args.owner = kMarenId;
    args.rect.width = 980;
    args.rect.height = 720;
    CWindow* w = CommandHooks::Get().openAgendaWindow(args);
    CAgendaWindow* agenda = CAgendaWindow::FromWidget(w->GetMainForm());
    EXPECT_TRUE(qv::ShowAndWait(w->GetShell()));
    qv::ProcessPending();
    return agenda;
  }
  static CMonthView* ViewOf(CAgendaWindow* w) {
    auto* frame = dynamic_cast<CMonthFrame*>(w->GetAgendaFrame());
    return frame != nullptr ? frame->GetMonthView() : nullptr;
  }
  static CMonthDay* Cell(CMonthView* view, const BK_DATE& date) {
    const int index = view->GetModel().CellOf(date);
    return index >= 0 ? view->GetDay(index) : nullptr;
  }
  static Widget GridOf(CMonthDay* cell) { return cell->GetList()->GetWidget(); }

  VELAPI_xEvendId water_{}, early_{};
  std::vector<std::string> calls_;
};

TEST_F(MonthWindowTest, EachCellListsItsDaysEntriesFromTheServer) {
  CAgendaWindow* w = OpenMonth();
  CMonthView* view = ViewOf(w);
  ASSERT_NE(view, nullptr);
  // Every cell holds a note list laid out as a month cell, named after
  // its place in the six weeks.
  for (int i = 0; i < KDR_MONTH_CELLS; ++i) {
    auto* list = dynamic_cast<CMonthDayList*>(view->GetDay(i)->GetList());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetNoteList()->IsInMonthDay());
    EXPECT_EQ(list->GetNoteList()->GetMonthDay(), view->GetDay(i));
    const std::string name = "grid(" + std::to_string(i % 7) + "," + std::to_string(i / 7) + ")";
    EXPECT_EQ(XtName(list->GetWidget()), name);
  }
  // Wednesday: the meetings by start, each with its start time, then the
  // note and the day event; the meetings of the sample week on their days.
  CMonthDay* wednesday = Cell(view, Date(2026, 12, 16));
  const std::vector<std::string> lines = wednesday->GetLines();
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(RowOf(wednesday, "Early call"), 0) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("7:00"), std::string::npos) << lines[0];
  EXPECT_EQ(RowOf(wednesday, "Travel booking"), 1);
  EXPECT_EQ(lines[2], "Water the plants");
  EXPECT_EQ(lines[3], "Harbour festival");
  EXPECT_TRUE(Contains(Cell(view, Date(2026, 12, 14))->GetLines(), "Weekly planning"));
  EXPECT_TRUE(Contains(Cell(view, Date(2026, 12, 15))->GetLines(), "Design review"));
  EXPECT_TRUE(Cell(view, Date(2026, 12, 24))->GetLines().empty());
  qv::ProcessPending();
  XmUpdateDisplay(w->GetShell());
  qv::SaveScreenshot(XtWindow(w->GetShell()), "entries-month-window");

  // Another client of Maren's renames the note and moves the early call to
  // Thursday: the cache's change notice brings both into the cells.
  BA_PTR other = session_.OtherSession(kMarenId, "maren-sample");
  ASSERT_NE(other, nullptr);
  const VELAPI_xInstanceId waterId{water_, 1};
  VELAPI_Event event{};
  VELAPI_EventInstance instance{};
  ASSERT_EQ(EvInstGetById(other, &waterId, &event, &instance, nullptr), 0u);
  std::memset(instance.title, 0, sizeof instance.title);
  std::strncpy(instance.title, "Water the ferns", sizeof instance.title - 1);
  ASSERT_EQ(EvInstWrite(other, 0, &instance), 0u);
  const VELAPI_xInstanceId callId{early_, 1};
  ASSERT_EQ(EvInstSimpleTimeChg(other, 0, &callId,
                                KDR_DateAndTime::LocalToUtc(kWednesdayNoon + 1440 - 5 * 60), 30),
            0u);
  DisconnectFromSerice(&other);
  ASSERT_EQ(session_.Shared()->RefreshInstance(waterId, 0), 0u);
  ASSERT_EQ(session_.Shared()->RefreshInstance(callId, 0), 0u);
  ASSERT_EQ(session_.Shared()->NotifyChanges(nullptr, true), 0u);
  qv::ProcessPending();
  EXPECT_EQ(wednesday->GetLines(),
            (std::vector<std::string>{lines[1], "Water the ferns", "Harbour festival"}));
  CMonthDay* thursday = Cell(view, Date(2026, 12, 17));
  EXPECT_EQ(RowOf(thursday, "Early call"), 0) << ::testing::PrintToString(thursday->GetLines());

  // A new note of Thursday's, read into the cache, appears at the notice.
  const VELAPI_xEvendId stamps = session_.Make(
      {kMarenId}, KDR_DateAndTime::LocalToUtc(kWednesdayNoon + 1440), 60, "Buy stamps", 3);
  ASSERT_EQ(session_.Shared()->RefreshInstance({stamps, 1}, 0), 0u);
  ASSERT_EQ(session_.Shared()->NotifyChanges(nullptr, true), 0u);
  EXPECT_TRUE(Contains(Cell(view, Date(2026, 12, 17))->GetLines(), "Buy stamps"));
  EXPECT_FALSE(Contains(wednesday->GetLines(), "Buy stamps"));

  // Another month: the cells are dated again and hold that month's days.
  ASSERT_TRUE(w->Step(true, false));
  qv::ProcessPending();
  EXPECT_EQ(view->GetModel().CellOf(Date(2026, 12, 16)), -1);
  ASSERT_TRUE(w->GoToDate(Date(2026, 12, 16)));
  qv::ProcessPending();
  EXPECT_TRUE(Contains(Cell(ViewOf(w), Date(2026, 12, 17))->GetLines(), "Buy stamps"));
}

TEST_F(MonthWindowTest, ARowSelectedIsTheWindowsObjectAndADoubleClickOpensIt) {
  CAgendaWindow* w = OpenMonth();
  CMonthView* view = ViewOf(w);
  ASSERT_NE(view, nullptr);
  CMonthDay* wednesday = Cell(view, Date(2026, 12, 16));
  const int row = RowOf(wednesday, "Water the plants");
  ASSERT_GE(row, 0);
  int x = 0, y = 0;
  ASSERT_TRUE(RowMiddle(GridOf(wednesday), row, x, y));
  ASSERT_TRUE(qv::ClickAt(GridOf(wednesday), x, y));
  ASSERT_TRUE(qv::WaitUntil(
      [&] { return dynamic_cast<CNoteListEventData*>(w->GetCurrentObject()) != nullptr; }));
  EXPECT_EQ(view->GetActiveCell(), wednesday->GetIndex());
  VELAPI_xInstanceId selected{};
  ASSERT_TRUE(view->GetSelectedInstance(selected));
  EXPECT_EQ(selected.xEventId.number, water_.number);
  EXPECT_TRUE(w->GetCurrentObject()->CanDuplicate());

  // A row of another day takes the selection over: one selection in the
  // whole view.
  CMonthDay* monday = Cell(view, Date(2026, 12, 14));
  ASSERT_TRUE(RowMiddle(GridOf(monday), 0, x, y));
  ASSERT_TRUE(qv::ClickAt(GridOf(monday), x, y));
  ASSERT_TRUE(qv::WaitUntil([&] { return view->GetActiveCell() == monday->GetIndex(); }));
  EXPECT_EQ(XmLGridGetSelectedRowCount(GridOf(wednesday)), 0);
  ASSERT_TRUE(view->GetSelectedInstance(selected));
  EXPECT_EQ(selected.xEventId.number, 1u);  // Weekly planning

  // A double click opens the row's entry through the lists' hook.
  ASSERT_TRUE(RowMiddle(GridOf(wednesday), row, x, y));
  ASSERT_TRUE(qv::PointerTo(GridOf(wednesday), x, y));
  ASSERT_TRUE(qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return !calls_.empty(); }, 3000));
  EXPECT_EQ(calls_, std::vector<std::string>{"open " + std::to_string(water_.number)});

  // The popup services know the cells' lists and make a cell active.
  CPopupServices* services = GetPopupServices();
  ASSERT_NE(services, nullptr);
  auto* list = dynamic_cast<CMonthDayList*>(monday->GetList());
  CPopupHost* host = static_cast<CPopupHost*>(list->GetNoteList());
  EXPECT_TRUE(services->IsNoteListInMonthDay(host));
  services->SetNoteListActive(host);
  EXPECT_EQ(view->GetActiveCell(), monday->GetIndex());
  EXPECT_FALSE(services->IsNoteListInMonthDay(static_cast<CPopupHost*>(view)));
}

// Tobin may see Maren's agenda as busy time only: her meeting without him
// shows in her month as its time, without its title.
class RestrictedMonthTest : public UiTest {
 protected:
  class TobinSession : public ViewsSession {
   public:
    void BeginAsTobin() {
      Start();
      SignOn(kTobinId, "tobin-sample");
    }
  };
  void SetUp() override {
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    session_.BeginAsTobin();
    window_fixture::LoadWindowPrefs(session_.Db());
    colors_.AllocateColors(shell());
    CMonthView::SetCellListFactory(CMonthDayList::Make);
  }
  void TearDown() override {
    frame_.reset();
    CMonthView::SetCellListFactory(nullptr);
    session_.End();
    UiTest::TearDown();
  }
  TobinSession session_;
  CColorTable colors_;
  std::unique_ptr<CMonthFrame> frame_;
};

TEST_F(RestrictedMonthTest, AMeetingSeenByTimeOnlyShowsItsTimeAlone) {
  frame_.reset(new CMonthFrame(session_.Db(), kMarenId, 1, Date(2026, 12, 14), nullptr, &colors_));
  ASSERT_TRUE(month_frame::Show(shell(), frame_.get()));
  CMonthView* view = frame_->GetMonthView();
  // "Harbour call", Thursday 12:00 to 13:00, Maren's without Tobin.
  CMonthDay* thursday = view->GetDay(view->GetModel().CellOf(Date(2026, 12, 17)));
  auto* list = dynamic_cast<CMonthDayList*>(thursday->GetList());
  ASSERT_NE(list, nullptr);
  CNoteListBox* notes = list->GetNoteList();
  int hidden = -1;
  for (uint16_t r = 0; r < notes->GetRowCount(); ++r)
    if (notes->GetCellIcon(r, 0) == kNoteIconHidden) hidden = r;
  ASSERT_GE(hidden, 0) << ::testing::PrintToString(thursday->GetLines());
  const std::string text = thursday->GetLines()[static_cast<size_t>(hidden)];
  EXPECT_EQ(text.find("Harbour"), std::string::npos) << text;
  EXPECT_NE(text.find("12:00"), std::string::npos) << text;
  XmUpdateDisplay(shell());
  qv::SaveScreenshot(XtWindow(shell()), "entries-month-restricted");
}

}  // namespace
