// The agenda frame against calserver: the time-slot steps written to the
// user's record, the day columns under the week rules, and the date steps
// up to the ends of the loaded range.
#include <vector>

#include "tests/views/agenda/agenda_fixture.h"

namespace {

// Byte 125 of the item record holds the time slot.
uint8_t ServerSlot(const VELAPI_Item& record) { return reinterpret_cast<const uint8_t*>(&record)[125]; }

// Compressing shortens the slot and expanding lengthens it, along a ladder that ends at 5 and 60.
// From 30, one step gives 20 or 60. A step that changes nothing must not send a notice either.
TEST_F(AgendaFrameTest, TimeScaleStepsApplyACopyOnlyOnAChange) {
  StartSignedOn();
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  Open(KDR_VIEW_DAY, Date(2026, 12, 14));
  // Slots off the ladder, 25 and 0, stay as they are in the steps tried. The two Can answers still
  // follow the limits: 25 lies between the ends and gets true twice, 0 cannot be compressed. A
  // true answer is thus no promise that the step changes the slot.
  const struct {
    uint32_t slot;
    bool expand;
    uint32_t want;
    bool canCompress, canExpand;
  } cases[] = {
      {30, true, 60, true, true},    {30, false, 20, true, true},  {5, true, 10, false, true},
      {10, false, 5, true, true},    {60, true, 60, true, false},  {5, false, 5, false, true},
      {25, true, 25, true, true},    {25, false, 25, true, true},  {0, true, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot) + (c.expand ? " expand" : " compress"));
    // A copy is edited and then applied, so the starting slot takes the normal route and the
    // loaded preferences are not altered behind it.
    KDR_CalPrefs p = *KDR_CalPrefsDlog::GetCalPrefs();
    p.TimeSlot = c.slot;
    KDR_CalPrefsDlog::ApplyCalPrefs(db_.get(), p);
    EXPECT_EQ(frame_->CanCompressTimeScale(), c.canCompress);
    EXPECT_EQ(frame_->CanExpandTimeScale(), c.canExpand);
    // Counted after ApplyCalPrefs, because setting the starting slot may itself notify the view;
    // only the notice of the step is to be measured.
    size_t heard = view_->calChanges.size();
    if (c.expand)
      frame_->ExpandTimeScale();
    else
      frame_->CompressTimeScale();
    EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->TimeSlot, c.want);
    bool changed = c.want != c.slot;
    // Must stop the test on a mismatch, since back() below needs at least one entry.
    ASSERT_EQ(view_->calChanges.size(), heard + (changed ? 1 : 0));
    if (changed) {
      EXPECT_TRUE(view_->calChanges.back()[KDR_CPC_TIME_SLOT]);
      // Another client reads the new slot from the server.
      EXPECT_EQ(ServerSlot(ServerRecord()), c.want);
    }
  }
}

// The week starts on the last first weekday on or before the date. With Wednesday (3) and Monday
// the 14th (1), that is (1 - 3 + 7) % 7 = 5 days back, the 9th. A hidden first weekday is moved on
// to the next shown day before this count.
TEST_F(AgendaFrameTest, WeekColumnsFollowTheCorrectedFirstWeekday) {
  StartSignedOn();
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  // Monday 14 December 2026.
  const struct {
    // Weekdays run from 0 for Sunday to 6 for Saturday; the other two are show flags.
    uint32_t first, saturday, sunday;
    const char* start;
    std::vector<uint16_t> weekdays;
  } cases[] = {
      {1, 1, 1, "2026-12-14", {1, 2, 3, 4, 5, 6, 0}},
      {0, 1, 1, "2026-12-13", {0, 1, 2, 3, 4, 5, 6}},
      {6, 1, 1, "2026-12-12", {6, 0, 1, 2, 3, 4, 5}},
      {6, 0, 1, "2026-12-13", {0, 1, 2, 3, 4, 5}},  // Saturday hidden: Sunday
      {0, 1, 0, "2026-12-14", {1, 2, 3, 4, 5, 6}},  // Sunday hidden: Monday
      {6, 0, 0, "2026-12-14", {1, 2, 3, 4, 5}},
      {9, 1, 1, "2026-12-12", {6, 0, 1, 2, 3, 4, 5}},  // beyond 6: Saturday
      {3, 1, 1, "2026-12-09", {3, 4, 5, 6, 0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " sat " + std::to_string(c.saturday) + " sun " +
                 std::to_string(c.sunday));
    // Set directly in the loaded preferences, without a write to the server, and before Open so
    // that the new frame is built under them.
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = c.first;
    p->ShowSaturday = c.saturday;
    p->ShowSunday = c.sunday;
    Open(KDR_VIEW_WEEK, Date(2026, 12, 14));
    EXPECT_EQ(Text(frame_->GetStartDate()), c.start);
    std::vector<uint16_t> weekdays;
    for (const BK_DATE& d : frame_->GetColumnDates()) weekdays.push_back(KDR_CDate(d).GetWeekDay());
    EXPECT_EQ(weekdays, c.weekdays);
    // Column widths differ by at most one pixel. For seven columns 703 / 7 is 100 with 3 left
    // over, so three columns are 101 wide and four are 100.
    frame_->FitAllColumns(40, 703);
    ASSERT_EQ(frame_->GetColumnCount(), c.weekdays.size());
    uint32_t at = 40;
    for (const KDR_Column& col : frame_->GetColumns()) {
      // Each column must begin where the one before it ended, which rules out gaps and overlaps.
      EXPECT_EQ(col.GetStart(), at);
      EXPECT_GE(col.GetWidth(), 703 / c.weekdays.size());
      EXPECT_LE(col.GetWidth(), 703 / c.weekdays.size() + 1);
      at = col.GetEnd();
    }
    EXPECT_EQ(at, 743u);  // every pixel given out
  }
}

// The 42 cells begin on the corrected first weekday on or before the 1st of the month. 1 December
// 2026 is a Tuesday, so a Monday start gives 30 November, and 41 days later is 10 January.
TEST_F(AgendaFrameTest, MonthShowsSixWeeksFromTheFirstWeekday) {
  StartSignedOn();
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
  p->ShowSaturday = 0;  // hidden days still have their month cells
  p->ShowSunday = 1;
  const struct {
    uint32_t first;
    BK_DATE date;
    const char* start;
    const char* last;
  } cases[] = {
      {1, Date(2026, 12, 14), "2026-11-30", "2027-01-10"},
      {0, Date(2026, 12, 31), "2026-11-29", "2027-01-09"},
      {6, Date(2026, 12, 1), "2026-11-29", "2027-01-09"},  // Saturday hidden: Sunday
      {2, Date(2026, 9, 1), "2026-09-01", "2026-10-12"},   // the 1st is the first weekday
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Text(c.date));
    p->FirstDayOfWeek = c.first;
    Open(KDR_VIEW_MONTH, c.date);
    std::vector<BK_DATE> dates = frame_->GetColumnDates();
    ASSERT_EQ(dates.size(), 42u);
    EXPECT_EQ(Text(dates.front()), c.start);
    EXPECT_EQ(Text(dates.back()), c.last);
    frame_->FitAllColumns(0, 700);
    // The 42 dates share seven columns, one for each weekday, also with Saturday hidden.
    EXPECT_EQ(frame_->GetColumnCount(), 7u);
  }
}

// A small step is one day, one week or one month, by the view; a large one is seven days, four
// weeks or one year. A month step keeps the day where it can: 31 January goes to 28 February. A
// step whose target lies outside the range is refused whole and not shortened: four weeks on from
// 25 November 2037 stays there instead of stopping at the 30th.
TEST_F(AgendaFrameTest, StepsMoveByTheViewsUnitsAndStopAtTheLoadedRange) {
  StartSignedOn();
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  const struct {
    uint32_t kind;
    BK_DATE from;
    bool forward, large;
    bool moved;
    const char* to;
  } cases[] = {
      {KDR_VIEW_DAY, Date(2026, 12, 14), true, false, true, "2026-12-15"},
      {KDR_VIEW_DAY, Date(2026, 12, 14), false, true, true, "2026-12-07"},
      {KDR_VIEW_WEEK, Date(2026, 12, 14), true, false, true, "2026-12-21"},
      {KDR_VIEW_WEEK, Date(2026, 12, 14), true, true, true, "2027-01-11"},
      {KDR_VIEW_GROUP, Date(2026, 12, 14), false, false, true, "2026-12-07"},
      {KDR_VIEW_MONTH, Date(2026, 1, 31), true, false, true, "2026-02-28"},
      {KDR_VIEW_MONTH, Date(2026, 12, 14), false, true, true, "2025-12-14"},
      // The ends of the range: 1 February 1991 to 30 November 2037.
      {KDR_VIEW_DAY, Date(1991, 2, 1), false, false, false, "1991-02-01"},
      {KDR_VIEW_DAY, Date(1991, 2, 2), false, false, true, "1991-02-01"},
      {KDR_VIEW_DAY, Date(2037, 11, 30), true, false, false, "2037-11-30"},
      {KDR_VIEW_DAY, Date(2037, 11, 29), true, false, true, "2037-11-30"},
      {KDR_VIEW_WEEK, Date(1991, 2, 5), false, false, false, "1991-02-05"},
      {KDR_VIEW_WEEK, Date(2037, 11, 25), true, true, false, "2037-11-25"},
      {KDR_VIEW_MONTH, Date(1991, 2, 28), false, false, false, "1991-02-28"},
      {KDR_VIEW_MONTH, Date(1991, 3, 1), false, false, true, "1991-02-01"},
      {KDR_VIEW_MONTH, Date(2037, 10, 31), true, false, true, "2037-11-30"},
      {KDR_VIEW_MONTH, Date(2037, 11, 1), true, false, false, "2037-11-01"},
      {KDR_VIEW_MONTH, Date(2037, 1, 5), true, true, false, "2037-01-05"},
      {KDR_VIEW_MONTH, Date(1991, 6, 5), false, true, false, "1991-06-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + Text(c.from) + (c.forward ? " +" : " -") +
                 (c.large ? " large" : " small"));
    // A new frame for each case, so a refused step is checked against the case's own starting
    // date.
    Open(c.kind, c.from);
    EXPECT_EQ(frame_->Step(c.forward, c.large), c.moved);
    EXPECT_EQ(Text(frame_->GetCurrentDate()), c.to);
  }
  // Reaching an end of the range is an ordinary answer, told by the return value alone.
  EXPECT_TRUE(recorder_.reports.empty());

  Open(KDR_VIEW_DAY, Date(2026, 12, 14));
  // Each date lies one day outside the range; a refusal must leave the current date untouched.
  EXPECT_FALSE(frame_->GoToDate(Date(1991, 1, 31)));
  EXPECT_FALSE(frame_->GoToDate(Date(2037, 12, 1)));
  EXPECT_EQ(Text(frame_->GetCurrentDate()), "2026-12-14");
  EXPECT_TRUE(frame_->GoToDate(Date(2030, 6, 15)));
  EXPECT_EQ(Text(frame_->GetCurrentDate()), "2030-06-15");
}

}  // namespace

// Whether an agenda shows its owner's tasks: the user's own and a
// designate's always; another's as the server answers a selection of them.
// Tobin grants Maren nothing: his agenda opens without tasks and without a
// report. Maren grants Tobin a right: he may select hers.
TEST_F(AgendaFrameTest, AnotherUsersTasksAreShownAsTheServerAllows) {
  const struct {
    const char* name;
    VELAPI_xItemId user;
    const char* password;
    VELAPI_xItemId owner;
    uint32_t mode;
    bool shown;
  } cases[] = {
      {"own agenda", kMarenId, "maren-sample", kMarenId, 1, true},
      {"no right granted", kMarenId, "maren-sample", kTobinId, 1, false},
      {"a right granted", kTobinId, "tobin-sample", kMarenId, 1, true},
      {"as designate", kIlseId, "ilse-sample", kMarenId, 2, true},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares pointers, not text, which works because c refers to the array element itself. The
    // first case has no earlier session to end.
    if (c.name != cases[0].name) db_->Disconnect();
    SignOn(c.user, c.password);
    // Cleared after the sign-on, so the check below covers only what the frame reports.
    recorder_.reports.clear();
    // Local to the loop body, so the frame is gone before the next case disconnects the database
    // it uses.
    KDR_AgendaFrame frame(db_.get(), c.owner, c.mode, 3, Date(2026, 12, 15));
    EXPECT_EQ(frame.MayShowOwnersTasks(), c.shown);
    // The second call must agree with the first, whether the answer is kept or fetched again.
    EXPECT_EQ(frame.MayShowOwnersTasks(), c.shown) << "asked again";
    EXPECT_TRUE(recorder_.reports.empty());
  }
}
