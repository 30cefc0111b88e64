// The conflict check and the conflict details against calserver: which
// entries block a planned time (touching and overlapping times, the
// planned instance itself, entry classes, declined entries, access
// levels), how the caller's lists come back, the rows both dialogs show,
// and a failed read that must not end in "no conflicts".
#include <algorithm>
#include <string>
#include <vector>

#include "data/KDR_Event.h"
#include "lib/api/velapi_lists.h"
#include "scheduling/core/KDR_CheckConflictsDlog.h"
#include "scheduling/core/KDR_ConflictDetailDlog.h"
#include "tests/scheduling/core/planned_lists.h"
#include "tests/scheduling/core/scheduling_fixture.h"

namespace {

class TestCheck : public KDR_CheckConflictsDlog {
 public:
  using KDR_CheckConflictsDlog::KDR_CheckConflictsDlog;
  RowList<VELAPI_xInstanceId> dates;
  RowList<unsigned int> details;
  int noConflictBoxes = 0;

 protected:
  void ReportResult(int) override {}
  KDR_TListBox<VELAPI_xInstanceId>& GetInstanceList() override { return dates; }
  KDR_TListBox<unsigned int>& GetDetailList() override { return details; }
  void ShowNoConflicts() override { ++noConflictBoxes; }
};

class TestDetails : public KDR_ConflictDetailDlog {
 public:
  using KDR_ConflictDetailDlog::KDR_ConflictDetailDlog;
  RowList<VELAPI_xItemId> people{false, true};
  RowList<unsigned int> entries;
  int noConflictBoxes = 0;
  int headers = 0;

 protected:
  int ShowNoConflicts() override {
    ++noConflictBoxes;
    return 1;
  }
  void UpdateCounts() override {
    m_numInConflict = people.GetRowCount();
    m_numEntries = entries.GetRowCount();
  }
  void ShowHeader() override { ++headers; }
  KDR_TListBox<VELAPI_xItemId>& GetPeopleList() override { return people; }
  KDR_TListBox<unsigned int>& GetEntryList() override { return entries; }
};

constexpr VELAPI_xEvendId kNew = {9999, 1};  // a meeting not saved yet
constexpr VELAPI_xEvendId kStandUp = {6, 1};

class ConflictTest : public SchedulingTest {
 protected:
  // Saturday and Sunday of the sample week are free in the sample.
  void Seed() {
    MarenEntry("Existing", {{Day(5) + 600, 60, false}});
    MarenEntry("Fair", {{Day(6) + 600, 60, false}}, {kMarenId}, 4);
    MarenEntry("Draft", {{Day(6) + 840, 60, true}});
    MarenEntry("Room booking", {{Day(6) + 870, 30, false}}, {kRoomId});
    const VELAPI_xEvendId declined = MarenEntry("Declined", {{Day(6) + 960, 60, false}},
                                                {kMarenId, kTobinId});
    // Maren declines it: the range reads leave it out.
    BK_LIST found = nullptr;
    BK_LIST me = Items({kMarenId});
    Cache()->GetEventsInRange(me, Utc(Day(6)), Utc(Day(7)), &found);
    KDR_Event* entry = nullptr;
    ASSERT_EQ(Cache()->FindEventByAttId({{declined, 1}, kMarenId}, entry), 0u);
    entry->Reply(Cache(), 1, 0, false, nullptr);
    BK_ListDestroy(&found);
    BK_ListDestroy(&me);
  }
};

TEST_F(ConflictTest, AFiveDateMeetingConflictsOnItsSecondAndFifthDatesOnly) {
  StartWithPrefs();
  Seed();
  Planned p;
  const std::initializer_list<VELAPI_xItemId> who = {kMarenId, kRoomId};
  p.Add({kNew, 1}, Utc(Day(5) + 660), 60, who);  // touches the end of "Existing"
  p.Add({kNew, 2}, Utc(Day(5) + 659), 61, who);  // overlaps it by a minute
  p.Add({kNew, 3}, Utc(Day(6) + 600), 60, who);  // only the day event "Fair"
  p.Add({kNew, 4}, Utc(Day(6) + 960), 60, who);  // only the declined entry
  p.Add({kNew, 5}, Utc(Day(6) + 840), 60, who);  // tentative "Draft", the room's booking
  TestCheck check(db_.get());
  check.SetData(p.rows, p.attendees, p.starts, p.durations);
  ASSERT_EQ(check.Init(), 0);
  EXPECT_EQ(check.noConflictBoxes, 0);

  // The dates in the planned order; the lists keep those two, each with
  // its attendees in conflict only.
  EXPECT_EQ(check.dates.Texts(),
            (std::vector<std::string>{DateTime(Day(5) + 659), DateTime(Day(6) + 840)}));
  EXPECT_EQ(p.Left(), (std::vector<std::string>{"2: 300", "5: 300 310"}));
  EXPECT_EQ(Count(p.rows), 2u);
  EXPECT_EQ(Count(p.starts), 2u);
  EXPECT_EQ(Count(p.durations), 2u);

  // Row 0 selected and its details shown: the attendee, then four blanks,
  // a blank and the event's title.
  EXPECT_EQ(check.dates.Lines()[0], "*" + DateTime(Day(5) + 659));
  EXPECT_EQ(check.details.Texts(),
            (std::vector<std::string>{Name(kMarenId), "     Existing"}));
  check.dates.SelectRow(1);
  check.ShowDetails(false);
  EXPECT_EQ(check.details.Texts(),
            (std::vector<std::string>{Name(kMarenId), "    (tentative) Draft", Name(kRoomId),
                                      "     Room booking"}));
  check.FreeResults();
}

TEST_F(ConflictTest, ThePlannedInstanceIsNotItsOwnConflictButItsSiblingIs) {
  StartWithPrefs();
  VELAPI_Event e;
  VELAPI_EventInstance first, second;
  db_->EvInstGetById({kStandUp, 1}, &e, &first, nullptr);
  db_->EvInstGetById({kStandUp, 2}, &e, &second, nullptr);
  Planned p;
  p.Add({kStandUp, 1}, first.start, first.duration, {kMarenId});
  p.Add({kStandUp, 2}, first.start, first.duration, {kMarenId});  // moved onto the first
  TestCheck check(db_.get());
  check.SetData(p.rows, p.attendees, p.starts, p.durations);
  ASSERT_EQ(check.Init(), 0);
  EXPECT_EQ(p.Left(), (std::vector<std::string>{"2: 300"}));
  EXPECT_EQ(check.details.Texts(), (std::vector<std::string>{Name(kMarenId), "     Stand-up"}));
}

TEST_F(ConflictTest, NoConflictEmptiesTheListsAndTellsTheUserOnce) {
  StartWithPrefs();
  Seed();
  Planned p;
  p.Add({kNew, 1}, Utc(Day(5) + 540), 60, {kMarenId, kRoomId});  // ends as "Existing" starts
  p.Add({kNew, 2}, Utc(Day(6) + 600), 60, {kMarenId});
  TestCheck check(db_.get());
  check.SetData(p.rows, p.attendees, p.starts, p.durations);
  EXPECT_EQ(check.Init(), 1);
  EXPECT_EQ(check.noConflictBoxes, 1);
  EXPECT_EQ(p.Count(), 0u);
  EXPECT_EQ(Count(p.attendees), 0u);
  EXPECT_TRUE(check.dates.Texts().empty());
}

TEST_F(ConflictTest, OthersEntriesCountByTheUsersAccessLevel) {
  StartWithPrefs();
  // Tobin's own meeting, which Maren may not see at all...
  EntryOf(kTobinId, "tobin-sample", "Private talk", {{Day(5) + 600, 60, false}}, {kTobinId});
  Planned p;
  p.Add({kNew, 1}, Utc(Day(5) + 630), 60, {kTobinId});
  {
    TestCheck check(db_.get());
    check.SetData(p.rows, p.attendees, p.starts, p.durations);
    EXPECT_EQ(check.Init(), 1);
    EXPECT_EQ(check.noConflictBoxes, 1);
  }
  // ...and once everyone may see his busy time: his time range, no title.
  GrantTimesOnly(kTobinId);
  Planned q;
  q.Add({kNew, 1}, Utc(Day(5) + 630), 60, {kTobinId});
  TestCheck check(db_.get());
  check.SetData(q.rows, q.attendees, q.starts, q.durations);
  ASSERT_EQ(check.Init(), 0);
  EXPECT_EQ(check.details.Texts(),
            (std::vector<std::string>{Name(kTobinId), "     " + Range(Day(5) + 600, 60)}));
}

// Tobin lets everyone see his busy time (and the sample's room lets
// everyone see its booked times). His booking of the room is busy time in
// both checks and in the data layer's test before a move, shown as the
// room with the booking's time range and no title.
TEST_F(ConflictTest, ARoomsBookingIsBusyTimeForEveryoneWhoAsks) {
  StartWithPrefs();
  GrantTimesOnly(kTobinId);
  EntryOf(kTobinId, "tobin-sample", "Private talk", {{Day(5) + 600, 60, false}},
          {kTobinId, kRoomId});
  const uint32_t start = Utc(Day(5) + 630);
  Planned p;
  p.Add({kNew, 1}, start, 60, {kMarenId, kRoomId});
  TestCheck check(db_.get());
  check.SetData(p.rows, p.attendees, p.starts, p.durations);
  ASSERT_EQ(check.Init(), 0);
  EXPECT_EQ(p.Left(), (std::vector<std::string>{"1: 310"}));
  EXPECT_EQ(check.details.Texts(),
            (std::vector<std::string>{Name(kRoomId), "     " + Range(Day(5) + 600, 60)}));
  check.FreeResults();

  BK_LIST items = Items({kMarenId, kRoomId});
  TestDetails details(db_.get());
  details.SetData(nullptr, &items, start, 60);
  ASSERT_EQ(details.Load(), 0u);
  EXPECT_EQ(details.people.Texts(), (std::vector<std::string>{Name(kRoomId)}));
  EXPECT_EQ(details.entries.Texts(), (std::vector<std::string>{Range(Day(5) + 600, 60)}));

  EXPECT_TRUE(db_->HasAgendaConflicts({kNew, 1}, items, start, 60));
  BK_ListDestroy(&items);
}

// The sample's rooms and resources let every user see their booked times:
// Tobin's booking of Room Birch, Tobin granting nobody anything, is busy
// time of the room for Maren, in the check and in its details; and for the
// data layer's test of a resource before a save.
TEST_F(ConflictTest, TheSamplesRoomShowsItsBookingsToEveryUser) {
  StartWithPrefs();
  EntryOf(kTobinId, "tobin-sample", "Private talk", {{Day(5) + 600, 60, false}},
          {kTobinId, kRoomId});
  const uint32_t start = Utc(Day(5) + 630);
  Planned p;
  p.Add({kNew, 1}, start, 60, {kMarenId, kRoomId});
  TestCheck check(db_.get());
  check.SetData(p.rows, p.attendees, p.starts, p.durations);
  ASSERT_EQ(check.Init(), 0);
  EXPECT_EQ(check.noConflictBoxes, 0);
  EXPECT_EQ(check.details.Texts(),
            (std::vector<std::string>{Name(kRoomId), "     " + Range(Day(5) + 600, 60)}));
  check.FreeResults();
  BK_LIST items = Items({kMarenId, kRoomId});
  EXPECT_TRUE(db_->HasResourceConflicts({kNew, 1}, items, start, 60));
  EXPECT_EQ(db_->GetResourceConflicts(), 0u);  // the sample's node refuses a second booking
  BK_ListDestroy(&items);
}

TEST_F(ConflictTest, AFailedReadIsReportedAndNeverEndsInNoConflicts) {
  // Every range read (the attendance select) fails on the server.
  StartWithPrefs({"--fault", "425=answer:0x13299"});
  Planned p;
  p.Add({kNew, 1}, Utc(Day(5) + 600), 60, {kMarenId});
  TestCheck check(db_.get());
  check.SetData(p.rows, p.attendees, p.starts, p.durations);
  EXPECT_EQ(check.Init(), 1);
  EXPECT_EQ(check.noConflictBoxes, 0);
  EXPECT_TRUE(recorder_.HasError("KDR_CheckConflictsDlog", 240));

  TestDetails details(db_.get());
  BK_LIST items = Items({kMarenId});
  details.SetData(nullptr, &items, Utc(Day(5) + 600), 60);
  EXPECT_NE(details.Load(), 0u);
  EXPECT_EQ(details.noConflictBoxes, 0);
  EXPECT_TRUE(recorder_.HasError("KDR_ConflictDetailDlog", 90));
  BK_ListDestroy(&items);
}

TEST_F(ConflictTest, DetailsListPeopleByNameWithTheirBlockingEntries) {
  StartWithPrefs();
  Seed();
  MarenEntry("Second", {{Day(6) + 850, 20, false}}, {kMarenId, kTobinId});
  BK_LIST items = Items({kTobinId, kRoomId, kMarenId});
  TestDetails details(db_.get());
  details.SetData(nullptr, &items, Utc(Day(6) + 840), 60);
  ASSERT_EQ(details.Load(), 0u);
  // One row per person or resource, sorted by name, the first selected.
  std::vector<std::string> names = {Name(kMarenId), Name(kTobinId), Name(kRoomId)};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return KDR_String::CompareNoCase(a.c_str(), b.c_str()) < 0;
  });
  EXPECT_EQ(details.people.Texts(), names);
  EXPECT_EQ(details.GetNumInConflict(), 3u);
  EXPECT_STREQ(details.GetDateText().GetBuffer(), DateTime(Day(6) + 840).c_str());
  // Maren: both her entries, the tentative one marked; the instance title
  // would come first, the event's when it has none.
  uint16_t row = 0;
  ASSERT_TRUE(details.people.FindItem(kMarenId, row));
  details.people.SelectRow(row);
  details.ShowEntries();
  std::vector<std::string> mine = details.entries.Texts();
  std::sort(mine.begin(), mine.end());
  EXPECT_EQ(mine, (std::vector<std::string>{"(tentative) Draft", "Second"}));
  EXPECT_EQ(details.GetNumEntries(), 2u);

  // Moving "Second" itself: it is not its own conflict.
  BK_LIST tobin = Items({kTobinId});
  TestDetails own(db_.get());
  VELAPI_xInstanceId second{};
  {
    BK_LIST found = nullptr;
    Cache()->GetEventsInRange(tobin, Utc(Day(6) + 851), Utc(Day(6) + 852), &found);
    VELAPI_xEvInstAttId key;
    KDR_Event* e = nullptr;
    ASSERT_EQ(BK_ListGetFirst(found, &key, &e), 0u);
    second = key.xInstanceId;
    BK_ListDestroy(&found);
  }
  own.SetData(&second, &tobin, Utc(Day(6) + 840), 60);
  EXPECT_EQ(own.Load(), 1u);
  EXPECT_EQ(own.noConflictBoxes, 1);
  BK_ListDestroy(&tobin);
  BK_ListDestroy(&items);
}

TEST_F(ConflictTest, DetailsOfOnlyTouchingOrInvisibleEntriesShowNoDialog) {
  StartWithPrefs();
  Seed();
  BK_LIST items = Items({kMarenId});
  const struct {
    const char* what;
    uint32_t local, duration;
  } cases[] = {
      {"ends at the planned start", Day(5) + 660, 30},
      {"starts at the planned end", Day(5) + 570, 30},
      {"a day event only", Day(6) + 600, 30},
      {"a declined meeting only", Day(6) + 970, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestDetails details(db_.get());
    details.SetData(nullptr, &items, Utc(c.local), c.duration);
    EXPECT_EQ(details.Load(), 1u);
    EXPECT_EQ(details.noConflictBoxes, 1);
    EXPECT_EQ(details.people.GetRowCount(), 0);
  }
  BK_ListDestroy(&items);
}

}  // namespace
