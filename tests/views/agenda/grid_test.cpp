// The time grid's contents against calserver: the sample week's entries in
// their day columns and boxes, traversal, and the in-place rename read
// back from the server over a second session.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lib/api/api_event.h"
#include "tests/views/agenda/agenda_fixture.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "views/agenda/KDR_AgendaGrid.h"
#include "views/agenda/KDR_MonthModel.h"

namespace {

class AgendaGridTest : public AgendaFrameTest {
 protected:
  // The grid holds its entries in the cache: it goes before the cache.
  void TearDown() override {
    grid_.reset();
    AgendaFrameTest::TearDown();
    if (!dataDir_.empty()) std::system(("rm -rf '" + dataDir_ + "'").c_str());
  }
  // The sample with `lines` after it as the server's data.
  void OpenWeek(const std::string& lines) {
    char dir[] = "/tmp/qvgridXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dataDir_ = dir;
    std::ofstream(dataDir_ + "/sample.data")
        << ReadWholeFile(QV_SOURCE_DIR "/server/sample/calendar.data") << lines;
    OpenWeek(std::vector<std::string>{"--sample", dataDir_ + "/sample.data"});
  }
  void OpenWeek(std::vector<std::string> extra = {}) {
    StartSignedOn(std::move(extra));
    KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
    // Times on a 24-hour clock.
    KDR_GenPrefsDlog::GetGenPrefs()->Use24Hour = 1;
    KDR_GenPrefsDlog::BuildTimeFormat(*KDR_GenPrefsDlog::GetGenPrefs());
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
    p->ShowTime = p->ShowTitle = p->ShowLocation = 1;
    p->DayStart = 480;
    p->DayEnd = 1080;
    Open(KDR_VIEW_WEEK, Date(2026, 12, 14));
    frame_->FitAllColumns(50, 700);
    grid_.reset(new KDR_AgendaGrid(frame_.get()));
    ASSERT_EQ(grid_->Load(Cache()), 0u);
  }
  int Find(const char* title) const {
    for (size_t i = 0; i < grid_->GetEntries().size(); ++i)
      if (grid_->GetEntries()[i].title == title) return static_cast<int>(i);
    return -1;
  }
  // The title as the server holds it, read over Tobin's session.
  std::string ServerTitle(uint32_t eventNumber) {
    return SignedOnPrefsTest::ServerTitle(eventNumber, kTobinId, "tobin-sample");
  }
  std::unique_ptr<KDR_AgendaGrid> grid_;
  std::string dataDir_;
};

TEST_F(AgendaGridTest, TheSampleWeekSitsInItsColumnsAndRows) {
  OpenWeek();
  // Maren's timed entries of the week, in column and time order, on her
  // clock (MET-1METDST, an hour ahead of the server's UTC times in December).
  const struct {
    const char* title;
    uint16_t column;
    uint32_t minuteOfDay;
    bool editable;
  } want[] = {
      {"Weekly planning", 0, 600, true}, {"Stand-up", 1, 570, true},
      {"Design review", 1, 660, false},  {"Travel booking", 2, 900, false},
      {"Stand-up", 3, 570, true},        {"Harbour call", 3, 720, true},
  };
  const auto& entries = grid_->GetEntries();
  ASSERT_EQ(entries.size(), sizeof want / sizeof want[0]);
  std::vector<KDR_GridBox> boxes = grid_->Layout(20);  // 30-minute rows
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(want[i].title);
    EXPECT_EQ(entries[i].title, want[i].title);
    EXPECT_EQ(entries[i].column, want[i].column);
    EXPECT_EQ(entries[i].start % 1440, want[i].minuteOfDay);
    EXPECT_EQ(entries[i].editable, want[i].editable);
    EXPECT_EQ(boxes[i].x, 50 + 100 * want[i].column);
    EXPECT_EQ(boxes[i].y, static_cast<int>(want[i].minuteOfDay * 20 / 30));
    EXPECT_EQ(grid_->HitTest(boxes[i].x + 2, boxes[i].y + 2, 20), static_cast<int>(i));
  }
  EXPECT_EQ(grid_->BoxText(entries[0]), "10:00-11:00 Weekly planning (Room Birch)");
  EXPECT_EQ(grid_->HitTest(49, 360, 20), -1);  // the hours column

  // A slot off the ladder (calserver's record holds 0) draws 30-minute
  // rows; a 15-minute slot doubles the heights.
  EXPECT_EQ(grid_->GetRowMinutes(), 30u);
  KDR_CalPrefsDlog::GetCalPrefs()->TimeSlot = 15;
  EXPECT_EQ(grid_->GetRowCount(), 96u);
  EXPECT_EQ(grid_->Layout(20)[0].height, 80);
  EXPECT_EQ(grid_->GetOpeningHours().start, 480u);
}

// Entries near midnight go by the user's day, not the server's: on
// Tuesday 15 December, 22:30 UTC is 23:30 in Maren's zone and 23:30 UTC is
// already Wednesday 00:30 there; an entry that runs past her midnight is
// cut there.
TEST_F(AgendaGridTest, EntriesNearMidnightSitOnTheUsersDay) {
  const uint32_t tuesday = 18910080;  // 15 December 2026, 00:00 UTC
  std::string lines;
  const struct {
    int number;
    const char* title;
    uint32_t start;
    uint32_t duration;
  } late[] = {
      {90, "Late call", tuesday + 1350, 20},
      {91, "Night shift", tuesday + 1365, 90},
      {92, "Early call", tuesday + 1410, 15},
  };
  for (const auto& l : late) {
    const std::string id = std::to_string(l.number) + ":1";
    lines += "event\tid=" + id + "\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=" + l.title +
             "\ninstance\tevent=" + id + "\tnumber=1\tstart=" + std::to_string(l.start) +
             "\tduration=" + std::to_string(l.duration) + "\tlocation=\n" +
             "attendance\tevent=" + id + "\tinstance=1\tattendee=300:1\tstart=" +
             std::to_string(l.start) + "\tduration=" + std::to_string(l.duration) +
             "\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
  }
  OpenWeek(lines);
  const struct {
    const char* title;
    uint16_t column;
    const char* text;
  } want[] = {
      {"Late call", 1, "23:30-23:50 Late call"},
      {"Night shift", 1, "23:45-00:00 Night shift"},
      {"Early call", 2, "00:30-00:45 Early call"},
  };
  for (const auto& w : want) {
    SCOPED_TRACE(w.title);
    const int i = Find(w.title);
    ASSERT_GE(i, 0);
    const KDR_GridEntry& e = grid_->GetEntries()[static_cast<size_t>(i)];
    EXPECT_EQ(e.column, w.column);
    EXPECT_EQ(grid_->BoxText(e), w.text);
  }
}

// A title changed in the event window is kept on the date: the grid shows
// what the date holds, and the event's own title only where the date has
// none.
TEST_F(AgendaGridTest, TheGridShowsTheTitleTheDateHolds) {
  const std::string start = "18912300";  // Wednesday 14:00 on Maren's clock
  OpenWeek("event\tid=93:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Old title\n"
           "instance\tevent=93:1\tnumber=1\tstart=" + start +
           "\tduration=30\tlocation=\ttitle=New title\n"
           "attendance\tevent=93:1\tinstance=1\tattendee=300:1\tstart=" + start +
           "\tduration=30\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n");
  EXPECT_EQ(Find("Old title"), -1);
  const int i = Find("New title");
  ASSERT_GE(i, 0);
  EXPECT_EQ(grid_->BoxText(grid_->GetEntries()[static_cast<size_t>(i)]), "14:00-14:30 New title");
  EXPECT_GE(Find("Weekly planning"), 0);  // no title of its own on the date
}

// Typing over an entry whose date has a title of its own (as a meeting
// made through the server has): the date's title is renamed with the
// event's, on the server and at the next load, so the old one does not
// come back.
TEST_F(AgendaGridTest, RenamingAnEntryRenamesTheTitleItsDateHolds) {
  const std::string start = "18912300";  // Wednesday 14:00 on Maren's clock
  OpenWeek("event\tid=93:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Quay survey\n"
           "instance\tevent=93:1\tnumber=1\tstart=" + start +
           "\tduration=30\tlocation=\ttitle=Quay survey\n"
           "attendance\tevent=93:1\tinstance=1\tattendee=300:1\tstart=" + start +
           "\tduration=30\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n");
  grid_->Select(Find("Quay survey"));
  ASSERT_EQ(grid_->RenameSelected(Cache(), "Quay walk", view_.get()), 0u);
  BA_PTR session = SecondSession(kMarenId, "maren-sample");
  const VELAPI_xInstanceId id = {{93, 1}, 1};
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  ASSERT_EQ(EvInstGetById(session, &id, &event, &instance, nullptr), 0u);
  DisconnectFromSerice(&session);
  EXPECT_STREQ(event.title, "Quay walk");
  EXPECT_STREQ(instance.title, "Quay walk");
  ASSERT_EQ(grid_->Load(Cache()), 0u);
  EXPECT_NE(Find("Quay walk"), -1);
  EXPECT_EQ(Find("Quay survey"), -1);
  EXPECT_TRUE(recorder_.reports.empty());
}

// A date's title changed on the server (as an upload writes it), reread
// into the cache with either refresh mode: the grid shows it at its next
// load, also when the date's first attendance is one that no view holds
// (Tobin's, listed before Maren's).
TEST_F(AgendaGridTest, ADateRereadAfterAServerChangeShowsItsNewTitle) {
  const std::string start = "18912300";  // Wednesday 14:00 on Maren's clock
  OpenWeek("event\tid=94:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Quay survey\n"
           "instance\tevent=94:1\tnumber=1\tstart=" + start +
           "\tduration=30\tlocation=\ttitle=Quay survey\n"
           "attendance\tevent=94:1\tinstance=1\tattendee=300:1\tstart=" + start +
           "\tduration=30\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n"
           "attendance\tevent=94:1\tinstance=1\tattendee=301:1\tstart=" + start +
           "\tduration=30\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n");
  ASSERT_NE(Find("Quay survey"), -1);
  const VELAPI_xInstanceId id = {{94, 1}, 1};
  auto retitleOnServer = [&](const char* title) {
    BA_PTR session = SecondSession(kMarenId, "maren-sample");
    VELAPI_EventInstance instance;
    ASSERT_EQ(EvInstGetById(session, &id, nullptr, &instance, nullptr), 0u);
    std::memset(instance.title, 0, sizeof instance.title);
    std::snprintf(instance.title, sizeof instance.title, "%s", title);
    ASSERT_EQ(EvInstWrite(session, 0, &instance), 0u);
    DisconnectFromSerice(&session);
  };
  const char* titles[] = {"Quay walk", "Quay survey"};
  for (uint32_t mode : {1u, 0u}) {
    SCOPED_TRACE(mode);
    const char* now = titles[mode == 1 ? 0 : 1];
    const char* before = titles[mode == 1 ? 1 : 0];
    retitleOnServer(now);
    ASSERT_EQ(Cache()->RefreshInstance(id, mode), 0u);
    EXPECT_NE(Cache()->GetChangedKinds() & KDR_KIND_EVENTS, 0u);
    Cache()->NotifyChanges(nullptr, false);
    ASSERT_EQ(grid_->Load(Cache()), 0u);
    EXPECT_NE(Find(now), -1);
    EXPECT_EQ(Find(before), -1);
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(AgendaGridTest, TraversalWrapsAndTheSelectionSurvivesAReload) {
  OpenWeek();
  const int n = static_cast<int>(grid_->GetEntries().size());
  EXPECT_EQ(grid_->Traverse(true), 0);
  EXPECT_EQ(grid_->Traverse(false), n - 1);
  EXPECT_EQ(grid_->Traverse(true), 0);
  grid_->Select(Find("Harbour call"));
  ASSERT_EQ(grid_->Load(Cache()), 0u);
  EXPECT_EQ(grid_->GetEntries()[static_cast<size_t>(grid_->GetSelected())].title, "Harbour call");
  grid_->Select(99);
  EXPECT_EQ(grid_->GetSelected(), -1);
}

// The purge at the end of a notice (a print run ends with one) leaves
// what the grid shows cached, so the selection is still found; once it
// lets go, it goes. (The month cells' rows hold their own entries.)
TEST_F(AgendaGridTest, ShownEntriesStayCachedThroughAPurge) {
  OpenWeek();
  const int selected = Find("Harbour call");
  ASSERT_GE(selected, 0);
  grid_->Select(selected);
  const VELAPI_xEvInstAttId id = grid_->GetEntries()[static_cast<size_t>(selected)].id;
  Cache()->NotifyChanges(nullptr, false);
  KDR_Event* e = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId(id, e), 0u);
  EXPECT_STREQ(e->GetEvent().title, "Harbour call");
  EXPECT_EQ(e->GetHolderCount(KDR_HOLDER_EVENT_MAP), 1);
  ASSERT_EQ(grid_->Load(Cache()), 0u);
  EXPECT_EQ(e->GetHolderCount(KDR_HOLDER_EVENT_MAP), 1);
  grid_->Clear();
  Cache()->NotifyChanges(nullptr, false);
  EXPECT_NE(Cache()->FindEventByAttId(id, e), 0u);
}

TEST_F(AgendaGridTest, RenameIsWrittenToTheServerAndToldToOtherViews) {
  OpenWeek();
  // Another view of the frame that listens to entry changes.
  struct Listener : KDR_DataView {
    explicit Listener(KDR_DataFrame* f) : KDR_DataView(f) { SetEventsInterest(true); }
    void OnEventsChanged(KDR_DataView*) override { ++heard; }
    int heard = 0;
  } listener(frame_.get());

  EXPECT_EQ(grid_->RenameSelected(Cache(), "x", view_.get()), KDR_GRID_NO_SELECTION);
  grid_->Select(Find("Design review"));  // Tobin's meeting
  EXPECT_EQ(grid_->RenameSelected(Cache(), "Mine now", view_.get()), KDR_GRID_NOT_EDITABLE);
  EXPECT_EQ(ServerTitle(2), "Design review");
  EXPECT_EQ(listener.heard, 0);

  grid_->Select(Find("Weekly planning"));
  ASSERT_EQ(grid_->RenameSelected(Cache(), "Planning (moved)", view_.get()), 0u);
  EXPECT_EQ(ServerTitle(1), "Planning (moved)");
  EXPECT_EQ(listener.heard, 1);
  ASSERT_EQ(grid_->Load(Cache()), 0u);
  EXPECT_NE(Find("Planning (moved)"), -1);

  // A title beyond the field is cut at 64 characters.
  grid_->Select(Find("Planning (moved)"));
  ASSERT_EQ(grid_->RenameSelected(Cache(), std::string(80, 'q'), view_.get()), 0u);
  EXPECT_EQ(ServerTitle(1), std::string(64, 'q'));
  EXPECT_TRUE(recorder_.reports.empty());
}

}  // namespace

namespace {

// A free slot selected: its column and slot start, its box one row high;
// an entry selected clears it and a slot selected clears the entry; the
// slot survives a reload.
TEST_F(AgendaGridTest, AFreeSlotIsSelectedInsteadOfAnEntry) {
  OpenWeek();
  uint16_t column = 0;
  uint32_t minute = 0;
  EXPECT_FALSE(grid_->GetSelectedSlot(column, minute));
  grid_->Select(Find("Harbour call"));
  grid_->SelectSlot(2, 665);  // rounded down to its 30-minute slot
  EXPECT_EQ(grid_->GetSelected(), -1);
  ASSERT_TRUE(grid_->GetSelectedSlot(column, minute));
  EXPECT_EQ(column, 2u);
  EXPECT_EQ(minute, 660u);
  KDR_GridBox box{};
  ASSERT_TRUE(grid_->SlotBox(20, box));
  EXPECT_EQ(box.x, 250);
  EXPECT_EQ(box.y, 440);
  EXPECT_EQ(box.height, 20);
  ASSERT_EQ(grid_->Load(Cache()), 0u);
  EXPECT_TRUE(grid_->GetSelectedSlot(column, minute));
  grid_->Select(Find("Harbour call"));
  EXPECT_FALSE(grid_->GetSelectedSlot(column, minute));
  EXPECT_FALSE(grid_->SlotBox(20, box));
  // Traversal from a slot selects an entry in its place.
  grid_->SelectSlot(4, 540);
  EXPECT_EQ(grid_->Traverse(true), 0);
  EXPECT_FALSE(grid_->GetSelectedSlot(column, minute));
}

// Where a dragged entry's outline goes: by whole columns and minutes,
// never out of the columns or the day.
TEST_F(AgendaGridTest, AMovedBoxStaysInTheColumnsAndTheDay) {
  OpenWeek();
  const int standUp = Find("Stand-up");  // Tuesday 09:30, 15 minutes
  ASSERT_GE(standUp, 0);
  const struct {
    int columns, minutes;
    bool inside;
    int x, y;
  } cases[] = {
      {1, 60, true, 250, 420},   // Wednesday 10:30
      {-1, -570, true, 50, 0},   // Monday 00:00
      {0, 0, true, 150, 380},    // where it is
      {-2, 0, false, 0, 0},      // before Monday
      {6, 0, false, 0, 0},       // after Sunday
      {0, -600, false, 0, 0},    // before midnight
      {0, 870, false, 0, 0},     // past the day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " " + std::to_string(c.minutes));
    KDR_GridBox box{};
    ASSERT_EQ(grid_->MovedBox(standUp, c.columns, c.minutes, 20, box), c.inside);
    if (!c.inside) continue;
    EXPECT_EQ(box.x, c.x);
    EXPECT_EQ(box.y, c.y);
  }
}

// A 15-minute entry is at least one line of text high, and an entry that
// follows it closely is set beside it rather than under its text.
TEST_F(AgendaGridTest, AShortEntryIsOneLineHighAndKeepsItsLine) {
  OpenWeek(
      "event\tid=40:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Quick sync\n"
      "instance\tevent=40:1\tnumber=1\tstart=18910605\tduration=15\tlocation=\n"
      "attendance\tevent=40:1\tinstance=1\tattendee=300:1\tstart=18910605\tduration=15\t"
      "reminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n");
  const int standUp = Find("Stand-up");
  const int quick = Find("Quick sync");  // Tuesday 09:45, right after it
  ASSERT_GE(standUp, 0);
  ASSERT_GE(quick, 0);
  // Without a line height: the quarter hour is half a row.
  EXPECT_EQ(grid_->Layout(20)[static_cast<size_t>(standUp)].height, 10);
  grid_->SetMetrics(20, 16);
  ASSERT_EQ(grid_->Load(Cache()), 0u);
  const std::vector<KDR_GridBox> boxes = grid_->Layout(20);
  const KDR_GridBox& a = boxes[static_cast<size_t>(Find("Stand-up"))];
  const KDR_GridBox& b = boxes[static_cast<size_t>(Find("Quick sync"))];
  EXPECT_EQ(a.height, 16);
  EXPECT_EQ(b.height, 16);
  EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x) << a.x << " " << b.x;
}

// Times follow the general preferences' clock, and the icons the agenda
// preferences' show-icons flag.
TEST_F(AgendaGridTest, TimesFollowTheClockAndIconsTheirPreference) {
  OpenWeek();
  KDR_GenPrefs* general = KDR_GenPrefsDlog::GetGenPrefs();
  const KDR_GenPrefs saved = *general;
  const KDR_GridEntry& planning = grid_->GetEntries()[static_cast<size_t>(Find("Weekly planning"))];
  const struct {
    uint32_t use24;
    uint32_t minute;
    const char* time;
    const char* box;
  } clocks[] = {
      {1, 570, "09:30", "10:00-11:00 Weekly planning (Room Birch)"},
      {0, 570, "9:30 am", "10:00 am-11:00 am Weekly planning (Room Birch)"},
      {0, 780, "1:00 pm", nullptr},
      {0, 0, "12:00 am", nullptr},
  };
  for (const auto& c : clocks) {
    general->Use24Hour = c.use24;
    KDR_GenPrefsDlog::BuildTimeFormat(*general);
    EXPECT_EQ(KDR_AgendaGrid::TimeText(c.minute), c.time);
    if (c.box != nullptr) {
      EXPECT_EQ(grid_->BoxText(planning), c.box);
    }
  }
  *general = saved;
  // Maren's reminder on the planning: the alarm, while icons are shown.
  KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
  p->ShowIcons = 1;
  EXPECT_EQ(grid_->BoxIcons(planning), std::vector<int>{1058});
  EXPECT_TRUE(grid_->BoxIcons(grid_->GetEntries()[static_cast<size_t>(Find("Harbour call"))])
                  .size() == 1);
  p->ShowIcons = 0;
  EXPECT_TRUE(grid_->BoxIcons(planning).empty());
}

}  // namespace
