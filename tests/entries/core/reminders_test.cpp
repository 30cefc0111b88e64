// The reminder engine: the watch and stale tests at their edges, the alarm
// records, and the frame ticked through the time seam against calserver.
#include <gtest/gtest.h>

#include <dirent.h>

#include "data/KDR_Task.h"
#include "entries/core/KDR_ReminderDlog.h"
#include "entries/core/KDR_ReminderFrame.h"
#include "tests/entries/core/intray_fixture.h"
#include "tests/ui/scaled_time.h"

namespace {

// The rule has three parts: the pop-up bit is set, the entry's time less its lead is no later than
// the end of the look-ahead, and the entry itself is at most 1440 minutes back.
TEST(ReminderWatch, OnlyPopUpRemindersInTheLookAheadOrLessThanADayBackAreWatched) {
  // The base is a multiple of 1440, so now is minute 600 of a day. With a lead of 15, an entry at
  // now + 30 falls due at now + 15, the last watched minute; one at now + 31 falls due a minute
  // too late.
  const uint32_t now = 18908640 + 600, L = 15;
  struct Case {
    const char* what;
    uint8_t flags;
    uint32_t lead, time;
    bool watched;
  };
  const std::vector<Case> cases = {
      {"no reminder", 0, 15, now + 10, false},
      {"display upcoming, due now", 8, 15, now + 10, false},
      {"pop-up due at the look-ahead's end", 1, 15, now + L + 15, true},
      {"pop-up due a minute after it", 1, 15, now + L + 16, false},
      {"flags 3 count as a pop-up", 3, 0, now + L, true},
      {"entry a whole day back", 1, 15, now - 1440, true},
      {"entry a day and a minute back", 1, 15, now - 1441, false},
      {"a lead of a week", 1, 10080, now + 10000, true},
  };
  for (const Case& c : cases) {
    VELAPI_ByteLong r = {c.flags, c.lead};
    // The week's lead falls due at now + 10000 - 10080, 80 minutes ago. It is still watched,
    // because the limit of one day back applies to the entry's time and not to the moment the
    // reminder fell due.
    EXPECT_EQ(KDR_ReminderView::Watches(r, c.time, now, L), c.watched) << c.what;
  }
}

// A frame whose timer and window are recorded.
class TestReminderFrame : public KDR_ReminderFrame {
 public:
  using KDR_ReminderFrame::KDR_ReminderFrame;
  // Nothing really runs: the interval is noted and the test calls OnTimer itself, so the ticks
  // come exactly when the test wants them.
  bool StartTimer(uint32_t ms) override {
    timers.push_back(ms);
    running = true;
    return true;
  }
  // Goes through StartTimer, so a restart shows up in the recorded intervals as another 60000.
  bool RestartTimer() override {
    StopTimer();
    return StartTimer(60000);
  }
  bool StopTimer() override {
    running = false;
    return true;
  }
  // Notes the alarms listed at the moment the window would open, in list order and with "(z)"
  // after a snoozed one, as in "Later,Review(z)". The number of entries is the number of openings.
  bool ShowWindow() override {
    std::string shown;
    for (const KDR_Alarm& a : *GetAlarms())
      shown += std::string(shown.empty() ? "" : ",") + a.title + (a.snoozed ? "(z)" : "");
    windows.push_back(shown);
    return true;
  }
  std::vector<uint32_t> timers;
  std::vector<std::string> windows;
  bool running = false;
};

class ReminderTest : public IntrayTest {
 protected:
  // The frame was given the raw database pointer, so it is destroyed before the base class tears
  // its fixture down.
  void TearDown() override {
    frame_.reset();
    // The server clock's offset was taken against the test clock: taken
    // again against the real one, so that later tests of the process read
    // today's time.
    if (time_) {
      // The test clock must be gone before the synchronisation, or the offset would be taken
      // against it once more.
      time_.reset();
      KDR_DateAndTime::SyncWithServerClock();
    }
    IntrayTest::TearDown();
  }
  // Signed on with the local clock at the server's minute; the requests
  // calserver gets are recorded.
  void StartTicking() {
    StartRecording();
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    // Sign-on and preferences are done before the clock is replaced. The synchronisation has to
    // follow the replacement, since it measures the server's offset against the clock then in
    // force.
    time_.reset(new ScaledTime(kClock, 1000));
    KDR_DateAndTime::SyncWithServerClock();
  }
  // Maren's own meeting starting `in` minutes from now with a reminder.
  VELAPI_xInstanceId Meeting(const char* title, uint32_t in, uint8_t flags, uint32_t lead) {
    // The reminder falls due at `in` less `lead` minutes from the start: 20 and 15 give +5, while
    // 10 and 15 give -5, which is overdue at the first tick.
    VELAPI_xEvendId id = CreateEntry({kMarenId, kTobinId}, kClock + in, 30, title);
    VELAPI_xInstanceId instance = {id, 1};
    KDR_Event* e = CachedFor(instance);
    EXPECT_NE(e, nullptr);
    // A copy of the cached attendance with just the reminder replaced, so that the write sends the
    // other fields back as they were.
    VELAPI_EventAttendance a = e->GetAttendance();
    a.reminder = {flags, lead};
    db_->EvInstAttWrite(a);
    return instance;
  }
  void Open() {
    frame_.reset(new TestReminderFrame(db_.get(), kMarenId));
    frame_->Open();
  }
  // One tick a minute after the last.
  void Tick() {
    // The clock moves before the timer call, so the tick already sees the new minute.
    ScaledTime::Advance(60);
    frame_->OnTimer();
  }
  // Counts directory entries, "." and ".." among them, so only the difference between two calls
  // means something. A directory that cannot be opened counts as 0.
  size_t Requests() {
    size_t n = 0;
    if (DIR* d = opendir(record_.c_str())) {
      while (readdir(d) != nullptr) ++n;
      closedir(d);
    }
    return n;
  }
  std::unique_ptr<ScaledTime> time_;
  std::unique_ptr<TestReminderFrame> frame_;
};

TEST_F(ReminderTest, ATaskWithBothRemindersGivesTwoRecordsStartThenDue) {
  StartTicking();
  VELAPI_Task t{};
  t.xTaskId = {7, 1};
  std::snprintf(t.title, sizeof t.title, "%s", "File the report");
  // The two times differ so that each record can be checked to carry its own: 1000 for the start
  // and 2000 for the due time.
  t.must_start_time = 1000;
  t.due_time = 2000;
  t.start_reminder = {1, 30};
  t.due_reminder = {1, 60};
  KDR_Task task(t);
  TestReminderFrame frame(db_.get(), kMarenId);
  ASSERT_TRUE(frame.CreateAlarmList());
  ASSERT_TRUE(frame.AddTaskAlarms(task));
  std::vector<KDR_Alarm>& alarms = *frame.GetAlarms();
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[0].kind, KDR_ALARM_TASK_START);
  EXPECT_EQ(alarms[0].number, 0u);
  EXPECT_EQ(alarms[0].lead, 30u);
  EXPECT_EQ(alarms[0].Time(), 1000u);
  EXPECT_EQ(alarms[1].kind, KDR_ALARM_TASK_DUE);
  EXPECT_EQ(alarms[1].number, 1u);
  EXPECT_EQ(alarms[1].Time(), 2000u);
  // A reminder without its set bit gives no record.
  t.start_reminder = {8, 30};
  KDR_Task dueOnly(t);
  // Dropping and recreating the list leaves it empty, so the count of one below belongs to the
  // second task alone.
  frame.DestroyAlarmList();
  frame.CreateAlarmList();
  frame.AddTaskAlarms(dueOnly);
  ASSERT_EQ(frame.GetAlarmCount(), 1u);
  EXPECT_EQ(frame.GetAlarms()->front().kind, KDR_ALARM_TASK_DUE);
}

TEST_F(ReminderTest, APopUpReminderOpensTheWindowAtTheFirstTickAtOrAfterItFallsDue) {
  StartTicking();
  Meeting("Review", 20, 1, 15);     // due at +5
  Meeting("Upcoming", 10, 8, 15);   // display upcoming: never
  Open();
  // Open asks for a first tick after one second; that tick then sets the pace of one a minute.
  EXPECT_EQ(frame_->timers, (std::vector<uint32_t>{1000}));
  frame_->OnTimer();  // the first tick, at +0
  EXPECT_EQ(frame_->timers, (std::vector<uint32_t>{1000, 60000}));
  for (int minute = 1; minute < 5; ++minute) {
    Tick();
    EXPECT_TRUE(frame_->windows.empty()) << "minute " << minute;
  }
  // Counted after the first tick, so the loading done at the start is left out and the ticks that
  // open the window are covered.
  const size_t before = Requests();
  Tick();  // +5
  EXPECT_EQ(frame_->windows, (std::vector<std::string>{"Review"}));
  Tick();
  EXPECT_EQ(frame_->windows.size(), 2u) << "it opens again while the alarm waits";
  EXPECT_EQ(Requests(), before) << "a minute tick asks the server nothing";
}

TEST_F(ReminderTest, ASnoozeOfNMinutesKeepsTheWindowAwayForNTicks) {
  StartTicking();
  Meeting("Review", 10, 1, 15);  // due already
  Open();
  frame_->OnTimer();
  ASSERT_EQ(frame_->windows.size(), 1u);
  // Sets by hand the two things a snooze consists of, the mark on each alarm and the frame's
  // countdown, so the frame is tested without the dialog.
  for (KDR_Alarm& a : *frame_->GetAlarms()) a.snoozed = 1;
  frame_->SetSnoozeCountdown(5);
  for (int tick = 1; tick <= 5; ++tick) {
    Tick();
    EXPECT_EQ(frame_->windows.size(), 1u) << "tick " << tick;
  }
  EXPECT_EQ(frame_->GetAlarms()->front().snoozed, 0u) << "flags cleared at the fifth tick";
  // The fifth tick only ends the snooze; the window returns at the sixth.
  Tick();
  EXPECT_EQ(frame_->windows.size(), 2u);
  EXPECT_EQ(frame_->windows.back(), "Review");
}

TEST_F(ReminderTest, AReminderFallingDueDuringASnoozeOpensTheWindowWithTheSnoozedOneKept) {
  StartTicking();
  Meeting("Review", 10, 1, 15);
  // Due at 18 - 15 = +3, well inside the snooze of ten ticks set below. A running countdown holds
  // back the snoozed alarms but not a newly due one.
  Meeting("Later", 18, 1, 15);  // due at +3
  Open();
  frame_->OnTimer();
  ASSERT_EQ(frame_->windows, (std::vector<std::string>{"Review"}));
  for (KDR_Alarm& a : *frame_->GetAlarms()) a.snoozed = 1;
  frame_->SetSnoozeCountdown(10);
  Tick();
  Tick();
  EXPECT_EQ(frame_->windows.size(), 1u);
  Tick();  // +3
  ASSERT_EQ(frame_->windows.size(), 2u);
  // The new alarm stands first and the snoozed one keeps its mark behind it, so the window opens
  // on the one that needs attention.
  EXPECT_EQ(frame_->windows.back(), "Later,Review(z)");
}

TEST_F(ReminderTest, ATaskDueInTheLookAheadRaisesItsStartAndDueAlarms) {
  StartTicking();
  VELAPI_Task t;
  // The record is set to its null values first, so that fields the test does not name are defined
  // when the task is created.
  db_->TaskSetNull(t);
  t.owner = kMarenId;
  std::snprintf(t.title, sizeof t.title, "%s", "Send minutes");
  t.must_start_time = kClock + 2;
  t.due_time = kClock + 3;
  // With a lead of 0 the alarms fall due at the times themselves, +2 and +3. The third Tick call
  // reaches +3, when both are listed.
  t.start_reminder = {1, 0};
  t.due_reminder = {1, 0};
  db_->TaskCreate(t);
  Open();
  frame_->OnTimer();
  Tick();
  Tick();
  Tick();
  ASSERT_FALSE(frame_->windows.empty());
  EXPECT_EQ(frame_->windows.back(), "Send minutes,Send minutes");
  // Both alarms carry the task's title, so only the kind tells them apart and proves the order.
  EXPECT_EQ((*frame_->GetAlarms())[0].kind, KDR_ALARM_TASK_START);
  EXPECT_EQ((*frame_->GetAlarms())[1].kind, KDR_ALARM_TASK_DUE);
}

TEST_F(ReminderTest, HeldRemindersTickButOpenNoWindow) {
  StartTicking();
  Meeting("Review", 10, 1, 15);
  Open();
  // Here 0 holds the reminders and 1 releases them. Holding stops the window only: the alarm is
  // still built, which is why the count below is 1 and the window opens at the first tick after
  // the release.
  db_->HoldReminders(0);
  frame_->OnTimer();
  Tick();
  EXPECT_TRUE(frame_->windows.empty());
  EXPECT_EQ(frame_->GetAlarmCount(), 1u);
  db_->HoldReminders(1);
  Tick();
  EXPECT_EQ(frame_->windows.size(), 1u);
}

TEST_F(ReminderTest, TheLookAheadsTickReloadsTheWatchListsAndPicksUpLaterEntries) {
  StartTicking();
  Open();
  frame_->OnTimer();
  // Made behind the cache's back, due in 30 minutes: the watch lists know
  // it only after a reload.
  BA_PTR session = SecondSession(kMarenId, "maren-sample");
  // The entry is made through a second session, so the frame's own cache has no part in it. It
  // starts at +30 with a lead of 20 and so falls due at +10.
  VELAPI_Event e;
  EventSetNull(session, &e);
  std::snprintf(e.title, sizeof e.title, "%s", "Far off");
  BK_LIST times = nullptr;
  TimeAndMiscListCreate(&times);
  VELAPI_TimeAndMisc when = {kClock + 30, 30, 0, 0};
  BK_ListAddLast(times, &when, nullptr);
  BK_LIST people = Items({kMarenId, kTobinId});
  VELAPI_xEvendId id{};
  ASSERT_EQ(EventCreate(session, 0, 0, &e, people, times, nullptr, nullptr, &id, nullptr), 0u);
  const uint8_t popUp = 1;
  const uint32_t lead = 20;
  VELAPI_xInstanceId instance = {id, 1};
  ASSERT_EQ(EvInstAttReminderForItemSet(session, &instance, &kMarenId, &popUp, &lead), 0u);
  BK_ListDestroy(&times);
  BK_ListDestroy(&people);
  DisconnectFromSerice(&session);
  const uint32_t lookAhead = db_->GetAutoControl();
  ASSERT_EQ(lookAhead, 15u);
  // The first tick counted one; the reload comes when the count reaches
  // the look-ahead.
  for (uint32_t tick = 1; tick + 1 < lookAhead; ++tick) {
    Tick();
    EXPECT_EQ(frame_->GetTickCounter(), tick + 1);
  }
  EXPECT_TRUE(frame_->windows.empty()) << "due at +10 but not watched yet";
  Tick();  // +14: the reload
  EXPECT_EQ(frame_->GetTickCounter(), 0u);
  EXPECT_EQ(frame_->GetAlarmCount(), 0u) << "the reload rebuilds no alarm";
  Tick();  // the next minute tick builds it from the reloaded list
  // The window comes at +15, five minutes after the reminder fell due: an entry unknown to the
  // cache waits for the reload and for the tick after it.
  EXPECT_EQ(frame_->windows, (std::vector<std::string>{"Far off"}));
}

// A frame whose fill lays down the alarms it is given, numbered in order.
class ListedReminderFrame : public TestReminderFrame {
 public:
  using TestReminderFrame::TestReminderFrame;
  // Ignores both watch lists, which is why the test can pass null for them to RebuildAlarms.
  uint32_t FillAlarms(BK_LIST, BK_LIST) override {
    *GetAlarms() = next;
    // Numbers follow the position in the fresh list. A snoozed alarm that takes over such a number
    // thereby shows which fresh alarm it replaced.
    for (size_t i = 0; i < GetAlarms()->size(); ++i) (*GetAlarms())[i].number = static_cast<uint16_t>(i);
    return 0;
  }
  std::vector<KDR_Alarm> next;
};

// An alarm of a meeting (event number) or of a task's start or due time
// (task number), due now less `late` minutes.
KDR_Alarm Due(const char* title, uint16_t kind, uint32_t number, uint32_t late = 0,
              uint32_t lead = 15) {
  KDR_Alarm a;
  std::snprintf(a.title, sizeof a.title, "%s", title);
  a.kind = kind;
  // Start and end are the same moment. A `late` of 1 makes an alarm of the same item with another
  // time, which a rebuild must treat as changed.
  a.start = a.end = KDR_ReminderFrame::Now() - late;
  a.lead = lead;
  a.flags = 1;
  // Start and due alarms built with the same number belong to one task, so only their kind
  // separates them.
  if (a.IsTask()) a.taskId = {number, 1};
  else a.instanceId = {{number, 1}, 1};
  return a;
}

// Writes each alarm as title:number with a "z" when snoozed, so "A:1z" is a snoozed A that holds
// number 1.
std::string Listed(const std::vector<KDR_Alarm>& alarms) {
  std::string out;
  for (const KDR_Alarm& a : alarms)
    out += std::string(out.empty() ? "" : ",") + a.title + ":" + std::to_string(a.number) +
           (a.snoozed ? "z" : "");
  return out;
}

// Runs two rebuilds a case: the first lays down the old alarms, some are then marked snoozed, and
// the second merges them with the fresh list.
TEST_F(ReminderTest, ARebuildKeepsTheSnoozedAlarmsStillDueAsTheyWereAtTheEndInTheirOrder) {
  StartTicking();
  const uint16_t M = KDR_ALARM_MEETING, S = KDR_ALARM_TASK_START, D = KDR_ALARM_TASK_DUE;
  struct Case {
    const char* what;
    std::vector<KDR_Alarm> before;
    std::string snoozed;  // titles of the alarms snoozed before the rebuild
    std::vector<KDR_Alarm> fresh;
    std::string after;
    // Says whether any alarm is left unsnoozed and is not a count: the second case ends with three
    // of them, N, B and C, and still expects 1.
    uint32_t unsnoozed;
  };
  // In the second case A, Ts and Td are unchanged and move to the end with the fresh numbers 1, 4
  // and 5. B is a minute off and C was never snoozed, so both stay fresh. In the last case the old
  // record survives under its own title X and takes number 1 from X2.
  const std::vector<Case> cases = {
      {"none snoozed: the fresh list as it is",
       {Due("A", M, 1), Due("B", M, 2)}, "", {Due("B", M, 2), Due("A", M, 1)}, "B:0,A:1", 1},
      {"snoozed ones still due as they were take the fresh ones' numbers; a moved one, a new "
       "one and an unsnoozed one stay fresh",
       {Due("A", M, 1), Due("B", M, 2), Due("C", M, 3), Due("Ts", S, 7), Due("Td", D, 7)},
       "A B Ts Td",
       {Due("N", M, 4), Due("A", M, 1), Due("B", M, 2, 1), Due("C", M, 3), Due("Ts", S, 7),
        Due("Td", D, 7)},
       "N:0,B:2,C:3,A:1z,Ts:4z,Td:5z", 1},
      {"a changed lead is a fresh alarm; a start and a due alarm of one task are two items",
       {Due("Ts", S, 7), Due("Td", D, 7)}, "Ts Td", {Due("Td", D, 7), Due("Ts", S, 7, 0, 30)},
       "Ts:1,Td:0z", 1},
      {"every one snoozed and taken over: nothing unsnoozed",
       {Due("A", M, 1), Due("B", M, 2)}, "A B", {Due("B", M, 2), Due("A", M, 1)}, "A:1z,B:0z", 0},
      {"a snoozed alarm whose entry left the list is gone", {Due("A", M, 1), Due("B", M, 2)},
       "A B", {Due("B", M, 2)}, "B:0z", 0},
      {"two fresh alarms of one item: the one as it was is taken over",
       {Due("X", M, 9)}, "X", {Due("X1", M, 9, 1), Due("X2", M, 9)}, "X1:0,X:1z", 1},
  };
  for (const Case& c : cases) {
    ListedReminderFrame frame(db_.get(), kMarenId);
    ASSERT_TRUE(frame.CreateAlarmList());
    // Starts from a value no case expects, so a rebuild that failed to set it would show.
    uint32_t unsnoozed = 9;
    frame.next = c.before;
    frame.RebuildAlarms(nullptr, nullptr, unsnoozed);
    // Titles are compared as whole words by putting spaces around both sides; otherwise a title
    // contained in another one would be marked too.
    for (KDR_Alarm& a : *frame.GetAlarms())
      if ((" " + c.snoozed + " ").find(std::string(" ") + a.title + " ") != std::string::npos)
        a.snoozed = 1;
    frame.next = c.fresh;
    frame.RebuildAlarms(nullptr, nullptr, unsnoozed);
    EXPECT_EQ(Listed(*frame.GetAlarms()), c.after) << c.what;
    EXPECT_EQ(unsnoozed, c.unsnoozed) << c.what;
  }
}

// --- The window's logic ---------------------------------------------------------------

class TestDlog : public KDR_ReminderDlog {
 public:
  int32_t unit = 0;       // what the unit menu shows (-1: nothing)
  uint32_t number = 15;  // what the number field shows
  // Stands in for reading the two controls. The cell is written only for units 0 to 5, so with
  // nothing chosen (-1) its earlier value stays.
  void ReadSnooze() override {
    m_snoozeCount = number;
    m_snoozeUnit = unit;
    if (unit >= 0 && unit <= 5 && m_snoozeCell != nullptr) *m_snoozeCell = number * UnitMinutes(unit);
  }
  void Display() override { ++displays; }
  void RestartFrameTimer() override { ++restarts; }
  void Beep() override { ++beeps; }
  int displays = 0, restarts = 0, beeps = 0;
};

class ReminderDlogTest : public ReminderTest {
 protected:
  // The frame ticked once with the alarms of the given meetings due.
  void OpenWith(std::vector<std::string> titles) {
    StartTicking();
    uint32_t in = 5;
    // Starts run at 5, 6 and 7 minutes with a lead of 15, so the reminders fell due 10, 9 and 8
    // minutes ago and one tick raises them all.
    for (const std::string& t : titles) instances_.push_back(Meeting(t.c_str(), in++, 1, 15));
    Open();
    frame_->OnTimer();
    // The dialog works on the frame's own alarm list and writes the snooze length into the cell,
    // so it needs both before Start.
    dlog_.SetSources(frame_.get(), &cell_);
    dlog_.Start();
  }
  // The reminder flags of Maren's attendance as the server holds them.
  int ServerFlags(const VELAPI_xInstanceId& instance) {
    VELAPI_EventAttendance a;
    // A failed read gives -1, so it cannot pass for a cleared reminder, whose flags are 0.
    return ServerAttendance(instance, kMarenId, a) ? a.reminder.flags : -1;
  }
  std::vector<VELAPI_xInstanceId> instances_;
  uint32_t cell_ = 0;
  TestDlog dlog_;
};

TEST_F(ReminderDlogTest, ClearingTheOnlyAlarmWritesItOffAndRestartsTheTimer) {
  OpenWith({"Review"});
  EXPECT_EQ(dlog_.beeps, 1);
  EXPECT_EQ(std::string(dlog_.alarmNumber.GetBuffer()), "1/1");
  dlog_.Clear();
  EXPECT_EQ(ServerFlags(instances_[0]), 0);
  // Emptying the list is what restarts the timer; the next test clears one of three and expects no
  // restart.
  EXPECT_EQ(dlog_.restarts, 1);
  EXPECT_EQ(frame_->GetAlarmCount(), 0u);
  // A tick builds the alarms again from the watch lists, so the count after it shows that the
  // clearing reached those lists and not just the window.
  Tick();
  EXPECT_EQ(frame_->GetAlarmCount(), 0u) << "it does not come back";
}

TEST_F(ReminderDlogTest, ClearingOneOfThreeShowsAnotherOutOfTwoAndNextWraps) {
  OpenWith({"One", "Two", "Three"});
  ASSERT_EQ(frame_->GetAlarmCount(), 3u);
  EXPECT_EQ(std::string(dlog_.alarmNumber.GetBuffer()), "1/3");
  dlog_.Next();
  dlog_.Next();
  EXPECT_EQ(std::string(dlog_.alarmNumber.GetBuffer()), "3/3");
  dlog_.Next();
  EXPECT_EQ(std::string(dlog_.alarmNumber.GetBuffer()), "1/3") << "wraps to the first";
  // Kept as a string of its own, because Clear changes which alarm is the current one.
  const std::string cleared = dlog_.GetCurrentAlarm().title;
  dlog_.Clear();
  EXPECT_EQ(frame_->GetAlarmCount(), 2u);
  // Drops the position digit: the test fixes the new total but not which of the two remaining
  // alarms is shown.
  EXPECT_EQ(std::string(dlog_.alarmNumber.GetBuffer()).substr(1), "/2");
  EXPECT_NE(std::string(dlog_.GetCurrentAlarm().title), cleared);
  EXPECT_EQ(dlog_.restarts, 0);
  // Exactly one reminder may be off at the server; the loop does not ask which meeting it belongs
  // to.
  int off = 0;
  for (const VELAPI_xInstanceId& i : instances_) off += ServerFlags(i) == 0 ? 1 : 0;
  EXPECT_EQ(off, 1);
  Tick();
  EXPECT_EQ(frame_->GetAlarmCount(), 2u);
}

TEST_F(ReminderDlogTest, ClearAllWritesOffEveryAlarmThatWasListed) {
  OpenWith({"One", "Two", "Three"});
  dlog_.ClearAll();
  // The server is asked about each meeting, since an empty list alone would not show that the
  // reminders were written off.
  for (const VELAPI_xInstanceId& i : instances_) EXPECT_EQ(ServerFlags(i), 0);
  EXPECT_EQ(dlog_.restarts, 1);
  Tick();
  Tick();
  EXPECT_EQ(frame_->GetAlarmCount(), 0u) << "none comes back a minute later";
}

TEST_F(ReminderDlogTest, SnoozeSetsTheCellFromTheUnitAndMarksEveryAlarm) {
  struct Case {
    int32_t unit;
    uint32_t number, cell;
  };
  // The units are worth 1, 60, 1440, 10080, 40320 and 525600 minutes, so unit 4 is 28 days and
  // unit 5 is 365 days. Two of unit 1 give 120.
  const std::vector<Case> cases = {{0, 1, 1},     {1, 1, 60},       {2, 1, 1440},
                                   {3, 1, 10080}, {4, 1, 40320},    {5, 1, 525600},
                                   {1, 2, 120},   {-1, 2, 0} /* nothing chosen: kept */};
  OpenWith({"One", "Two"});
  for (const Case& c : cases) {
    // Reset for each case, so that the 0 expected with nothing chosen means the cell was left
    // untouched.
    cell_ = 0;
    dlog_.unit = c.unit;
    dlog_.number = c.number;
    dlog_.Snooze();
    EXPECT_EQ(cell_, c.cell) << c.unit << " x" << c.number;
  }
  for (const KDR_Alarm& a : *frame_->GetAlarms()) EXPECT_EQ(a.snoozed, 1u);
}

TEST_F(ReminderDlogTest, TheLabelsFollowTheAlarmsKind) {
  OpenWith({"Review"});
  struct Case {
    const char* what;
    uint16_t kind;
    uint32_t start, end;
    const char *description, *startDateLabel, *endDateLabel, *endTimeLabel;
    bool endDate, startTime;
  };
  // Tuesday 23:00 in UTC minutes. Adding 120 ends the meeting at 01:00 on Wednesday, the one
  // meeting case that needs an end date.
  const uint32_t evening = Utc(LocalDay(1) + 23 * 60);
  const uint32_t morning = Utc(LocalDay(1) + 9 * 60);
  // A meeting within one day has a single "Date: " and no end date. The due alarm shows its due
  // date although 09:00 and 23:00 are on the same day, and a day event shows no times at all.
  const std::vector<Case> cases = {
      {"meeting over midnight", KDR_ALARM_MEETING, evening, evening + 120,
       "Your reminder for Meeting:", "Start Date:", "End Date:", "End Time:", true, true},
      {"meeting within a day", KDR_ALARM_MEETING, morning, morning + 60,
       "Your reminder for Meeting:", "Date: ", "", "End Time:", false, true},
      {"day event", KDR_ALARM_DAY_EVENT, morning, morning + 1, "Your reminder for Day Event:",
       "Date: ", "", "", false, false},
      {"task due", KDR_ALARM_TASK_DUE, morning, evening, "Your reminder for work due on Task:",
       "Start Date:", "Due Date:", "Due Time:", true, true},
  };
  for (const Case& c : cases) {
    KDR_Alarm a;
    a.kind = c.kind;
    a.start = c.start;
    a.end = c.end;
    dlog_.BuildText(a);
    EXPECT_STREQ(dlog_.description.GetBuffer(), c.description) << c.what;
    EXPECT_STREQ(dlog_.startDateLabel.GetBuffer(), c.startDateLabel) << c.what;
    EXPECT_STREQ(dlog_.endDateLabel.GetBuffer(), c.endDateLabel) << c.what;
    EXPECT_STREQ(dlog_.endTimeLabel.GetBuffer(), c.endTimeLabel) << c.what;
    // Only presence is checked for these two fields; their wording is left open.
    EXPECT_EQ(dlog_.endDate.GetLength() != 0, c.endDate) << c.what;
    EXPECT_EQ(dlog_.startTime.GetLength() != 0, c.startTime) << c.what;
  }
  // The start is left at its default, so the start date has to read "(None)" although the alarm
  // does have an end.
  KDR_Alarm none;
  none.kind = KDR_ALARM_TASK_START;
  none.end = morning;
  dlog_.BuildText(none);
  EXPECT_STREQ(dlog_.startDate.GetBuffer(), "(None)");
}

}  // namespace
