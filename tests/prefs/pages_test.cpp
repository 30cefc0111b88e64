// The preference dialogs' logic without a window: the working-hours day
// editor and the pages of the agenda, in-tray, entry-defaults and general
// dialogs, driven through test pages whose controls are plain fields.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/core/KDR_TPopupMenu.h"
#include "prefs/KDR_CPPages.h"
#include "prefs/KDR_DEPPages.h"
#include "prefs/KDR_GPPages.h"
#include "prefs/KDR_IPPages.h"
#include "tests/prefs/prefs_fixture.h"
#include "tests/prefs/zone_page.h"

namespace {

// --- Working hours ---------------------------------------------------------------

struct Day4 {
  // Minutes since midnight: normal start and end, then extended start and end. 540, 1020, 480,
  // 1080 is 9:00 to 17:00 inside 8:00 to 18:00.
  uint16_t ns, ne, es, ee;
};

// Stands in for the dialog window. A test sets selected and fields as the user would, then looks
// at shown, errors and the working hours. LoadDay has to come before StoreDay, because storing
// writes to the day last loaded and not to whatever is selected at that moment.
class TestSched : public KDR_SchedPrefsDlog {
 public:
  using KDR_SchedPrefsDlog::KDR_SchedPrefsDlog;
  uint16_t GetSelectedDay() override { return selected; }
  void ShowDay() override { shown = {m_edit.NormalStart, m_edit.NormalEnd, m_edit.ExtendedStart,
                                     m_edit.ExtendedEnd}; }
  // Reading the controls succeeds here whatever they hold, so a refusal seen in these tests comes
  // from StoreDay's own checks on the four times.
  bool ReadDay() override {
    m_edit.NormalStart = fields.ns;
    m_edit.NormalEnd = fields.ne;
    m_edit.ExtendedStart = fields.es;
    m_edit.ExtendedEnd = fields.ee;
    return true;
  }
  void ShowError(uint32_t id) override { errors.push_back(id); }
  KDR_WorkingHours& Hours() { return m_hours; }
  uint16_t EditedDay() const { return m_edit.Day; }

  uint16_t selected = 0;
  Day4 fields{};
  Day4 shown{};
  std::vector<uint32_t> errors;
};

class SchedPages : public ProfileOnlyTest {};

// The normal hours are checked first (22322), then the extended hours (22323), then whether the
// extended hours enclose the normal ones (22735). Four zeros pass as a day off, but {0, 0, 0, 60}
// does not: one time is set, so the equal normal start and end count as an error.
TEST_F(SchedPages, ChecksInOrder) {
  Open("");
  const struct {
    Day4 day;
    uint32_t error;
  } cases[] = {
      {{540, 1020, 480, 1080}, 0},
      {{540, 540, 480, 1080}, 22322},   // equal start and end
      {{1020, 540, 1080, 480}, 22322},  // both reversed: the normal hours first
      {{540, 1020, 600, 600}, 22323},
      {{540, 1020, 600, 1080}, 22735},  // extended start after normal start
      {{540, 1020, 480, 1000}, 22735},  // extended end before normal end
      {{540, 1020, 540, 1020}, 0},      // extended equal to normal
      {{0, 0, 0, 0}, 0},                // a day without working hours
      {{0, 0, 0, 60}, 22322},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day.ns * 10000 + c.day.ne);
    TestSched dlg(db_.get());
    dlg.selected = 2;
    // Recognisable old values: after a refusal NormalStart must still be 1, and DayField must
    // still be 7 whether or not the hours were stored.
    dlg.Hours().Days[2] = {7, 1, 2, 3, 4};
    dlg.LoadDay();
    dlg.fields = c.day;
    EXPECT_EQ(dlg.StoreDay(), c.error == 0);
    // A refused day reports one error, even where several rules are broken, as with both ranges
    // reversed.
    EXPECT_EQ(dlg.errors, c.error ? std::vector<uint32_t>{c.error} : std::vector<uint32_t>{});
    const KDR_WorkingDay& d = dlg.Hours().Days[2];
    if (c.error == 0)
      EXPECT_EQ(std::vector<int>({d.NormalStart, d.NormalEnd, d.ExtendedStart, d.ExtendedEnd}),
                std::vector<int>({c.day.ns, c.day.ne, c.day.es, c.day.ee}));
    else
      EXPECT_EQ(d.NormalStart, 1);
    EXPECT_EQ(d.DayField, 7u);
  }
}

TEST_F(SchedPages, EndOfDayShownAs2359AndStoredAs1439) {
  Open("");
  TestSched dlg(db_.get());
  dlg.selected = 5;
  // An end of 1440 is midnight at the close of the day, which an hour and minute field cannot show
  // as a time of the same day.
  dlg.Hours().Days[5] = {0, 480, 1440, 420, 1440};
  dlg.LoadDay();
  EXPECT_EQ(dlg.shown.ne, 1439);
  EXPECT_EQ(dlg.shown.ee, 1439);
  // Storing the shown values untouched already changes the record: 1440 went out as 1439 and comes
  // back as 1439.
  dlg.fields = dlg.shown;
  ASSERT_TRUE(dlg.StoreDay());
  EXPECT_EQ(dlg.Hours().Days[5].NormalEnd, 1439);
  EXPECT_EQ(dlg.Hours().Days[5].ExtendedEnd, 1439);
  uint16_t h = 0, m = 0, mins = 0;
  dlg.MinutesToHourMinute(1439, h, m);
  EXPECT_EQ(h * 100 + m, 2359);
  // Out-of-range input does not run past the day: 25 hours and 61 minutes give 61, not 25 * 60 +
  // 61 = 1561.
  dlg.HourMinuteToMinutes(25, 61, mins);
  EXPECT_EQ(mins, 61);
}

// A refused change of day keeps the edited day; after the fix the values
// go into the day that was being edited, not the newly selected one.
TEST_F(SchedPages, RefusedDayChangeAndApplyToAll) {
  Open("");
  TestSched dlg(db_.get());
  dlg.selected = 1;
  dlg.LoadDay();
  // The normal hours end (500) before they start (600), so day 1 cannot be stored when the
  // selection moves to day 3.
  dlg.fields = {600, 500, 480, 1080};
  dlg.selected = 3;
  EXPECT_FALSE(dlg.StoreDay());
  EXPECT_EQ(dlg.EditedDay(), 1);
  // Applying to all days goes through the same checks, so the bad hours do not spread and day 4
  // keeps its zeros.
  EXPECT_FALSE(dlg.ApplyToAll());
  EXPECT_EQ(dlg.Hours().Days[4].NormalStart, 0);
  dlg.fields = {540, 1020, 480, 1080};
  // The selection is still 3 here, yet the corrected hours land in day 1, the day held in m_edit.
  ASSERT_TRUE(dlg.StoreDay());
  EXPECT_EQ(dlg.Hours().Days[1].NormalStart, 540);
  EXPECT_EQ(dlg.Hours().Days[3].NormalStart, 0);
  ASSERT_TRUE(dlg.ApplyToAll());
  for (const KDR_WorkingDay& d : dlg.Hours().Days) EXPECT_EQ(d.ExtendedEnd, 1080);
}

// The last day looked at is kept in the profile under TABS. A missing key, or a number such as 9
// that is no day of the week, falls back to 0, so the result can be used as an index into the
// days.
TEST_F(SchedPages, RememberedDay) {
  for (const auto& c : {std::make_pair("", 0), std::make_pair("[TABS]\nCSchedPrefsDlog=4\n", 4),
                        std::make_pair("[TABS]\nCSchedPrefsDlog=9\n", 0)}) {
    Open(c.first);
    EXPECT_EQ(KDR_SchedPrefsDlog::ReadRememberedDay(db_->GetProfile()), c.second) << c.first;
  }
  KDR_SchedPrefsDlog::WriteRememberedDay(db_->GetProfile(), 6);
  EXPECT_EQ(ProfileValue(ProfileText(), "TABS", "CSchedPrefsDlog"), "6");
}

class SchedServer : public SignedOnPrefsTest {};

// OK writes every day into the record; the bytes this client does not use
// reach the server unchanged; calserver's empty weekend days are kept.
TEST_F(SchedServer, OkWritesTheRecord) {
  StartSignedOn();
  KDR_SchedPrefsDlog::LoadWorkingHours(db_.get());
  // Taken before anything is stored, so that the comparisons below can show which bytes OK
  // changed.
  VELAPI_Item before = ServerRecord();
  TestSched dlg(db_.get());
  for (uint16_t day : {0, 6}) {  // as calserver's default record has them
    dlg.selected = day;
    dlg.LoadDay();
    // The shown hours go back unedited, as when the user merely steps through the weekend.
    // StoreDay must accept them, though a start equal to its end is otherwise an error.
    dlg.fields = dlg.shown;
    EXPECT_TRUE(dlg.StoreDay()) << day;
  }
  dlg.selected = 2;
  dlg.LoadDay();
  dlg.fields = {510, 990, 450, 1200};
  ASSERT_TRUE(dlg.StoreDay());
  dlg.OnOK();
  VELAPI_Item after = ServerRecord();
  // The record keeps a day's times in the order of the dialog: index 0 is the normal start, 510,
  // and index 3 the extended end, 1200.
  EXPECT_EQ(after.work_hours.days[2].minutes[0], 510);
  EXPECT_EQ(after.work_hours.days[2].minutes[3], 1200);
  EXPECT_EQ(after.work_hours.word, before.work_hours.word);
  EXPECT_EQ(std::memcmp(after.work_hours.bytes, before.work_hours.bytes, 4), 0);
  // Day 0 was loaded and stored again above, and its twelve bytes must still come out the same.
  EXPECT_EQ(std::memcmp(&after.work_hours.days[0], &before.work_hours.days[0], 12), 0);
  // Apart from the range given by 24 and 116, the record has to be byte for byte what it was.
  EXPECT_TRUE(DiffOutside(before, after, 24, 116).empty());
  EXPECT_TRUE(dlg.errors.empty());
}

// --- Agenda preferences ------------------------------------------------------------

class TestDisplay : public KDR_CPPageDisplay {
 public:
  // TakeControls checks the values and copies them into the page. When it refuses, the page
  // records the error number and returns false, which makes Store fail.
  bool ReadControls() override {
    if (TakeControls(controls)) return true;
    errors.push_back(20177);
    return false;
  }
  void WriteControls() override { ++writes; }
  // Starting values that pass the checks: 9:00 to 17:00, and slot index 4, which is stored as 30
  // minutes.
  Controls controls{540, 1020, 4, 1, 1, true, true, true, true, true, true, true, true, true, true};
  std::vector<uint32_t> errors;
  int writes = 0;
};

// The week cannot start on a hidden day. Saturday (6) moves to Sunday (0) when Saturday is hidden,
// and to Monday (1) when both are. A number that is no weekday is treated as Saturday first: 9
// gives 6 with both days shown and 1 with both hidden. A weekday such as 3 stays.
TEST(CalPrefsPages, FirstDayOfWeekIsCorrected) {
  const struct {
    uint32_t first, sat, sun, shown;
  } cases[] = {{6, 1, 1, 6}, {6, 0, 1, 0}, {6, 0, 0, 1}, {9, 1, 1, 6},
               {9, 0, 0, 1}, {0, 1, 0, 1}, {3, 0, 0, 3}};
  for (const auto& c : cases) {
    KDR_CalPrefs prefs{};
    prefs.FirstDayOfWeek = c.first;
    prefs.ShowSaturday = c.sat;
    prefs.ShowSunday = c.sun;
    TestDisplay page;
    page.Load(prefs);
    EXPECT_EQ(page.FirstDayOfWeek, c.shown) << c.first << c.sat << c.sun;
    EXPECT_EQ(page.writes, 1);
  }
  // Storing with both days hidden: a week meant to start on Saturday starts on Monday.
  TestDisplay page;
  KDR_CalPrefs prefs{};
  // Load is not called here, so the correction seen in prefs must come from Store itself.
  page.controls.weekStart = 6;
  page.controls.saturday = page.controls.sunday = false;
  ASSERT_TRUE(page.Store(prefs));
  EXPECT_EQ(prefs.FirstDayOfWeek, 1u);
}

// The slot lengths map to positions 0 to 5 in the list. A length that is not in the list, such as
// 25 or 0, takes index 4, so it comes back as 30 and not as it went in.
TEST(CalPrefsPages, TimeSlotAndItsIndex) {
  const struct {
    uint32_t slot;
    uint16_t index;
    uint32_t back;
  } cases[] = {{5, 0, 5},   {10, 1, 10}, {15, 2, 15}, {20, 3, 20},
               {30, 4, 30}, {60, 5, 60}, {25, 4, 30}, {0, 4, 30}};
  for (const auto& c : cases) {
    EXPECT_EQ(KDR_TimeSlotToIndex(c.slot), c.index) << c.slot;
    EXPECT_EQ(KDR_IndexToTimeSlot(c.index), c.back);
  }
  // One past the last index also falls back to 30 minutes.
  EXPECT_EQ(KDR_IndexToTimeSlot(6), 30u);
}

TEST(CalPrefsPages, ReversedHoursAndIcons) {
  KDR_CalPrefs prefs{};
  prefs.DayStart = 480;
  prefs.DayEnd = 1080;
  prefs.ShowMultipleIcons = 1;
  prefs.ShowEntryTips = 1;
  TestDisplay page;
  page.Load(prefs);
  // 540 equals the start and 300 lies before it; both are refused, so the day needs an end later
  // than its start.
  for (uint16_t end : {540, 300}) {
    page.controls.start = 540;
    page.controls.end = end;
    EXPECT_FALSE(page.Store(prefs));
  }
  EXPECT_EQ(page.errors.size(), 2u);
  // A refused Store leaves the preferences as they were, with the start of 480 and not the 540
  // from the controls.
  EXPECT_EQ(prefs.DayStart, 480);
  // Five minutes after the start is enough to pass.
  page.controls.end = 545;
  page.controls.icons = false;
  page.controls.multipleIcons = false;  // what the greyed radio box shows
  ASSERT_TRUE(page.Store(prefs));
  EXPECT_EQ(prefs.DayEnd, 545);
  EXPECT_EQ(prefs.ShowIcons, 0u);
  // With icons switched off the multiple-icons control is not taken over, so the user's earlier
  // choice is still there when icons are switched on again.
  EXPECT_EQ(prefs.ShowMultipleIcons, 1u);
  EXPECT_EQ(prefs.ShowEntryTips, 1u);  // no control: passes through
  EXPECT_EQ(prefs.TimeSlot, 30u);
}

// TakeControls answers in minutes here, not as a yes or no: 0 means the values were accepted, and
// another number is the shortest interval allowed, which a real page can name in its message. The
// test keeps that number in refused.
class TestNotify : public KDR_CPPageNotification {
 public:
  bool ReadControls() override {
    uint16_t shortest = TakeControls(controls);
    if (shortest == 0) return true;
    refused.push_back(shortest);
    return false;
  }
  void WriteControls() override {}
  void FocusInterval() override { ++focus; }
  Controls controls{true, true, true, true, true, true, 15};
  std::vector<uint16_t> refused;
  int focus = 0;
};

TEST_F(SchedPages, ShortestRefreshIntervalFromTheLimits) {
  Open("");
  std::string limitsPath = dir_ + "/limits.ini";
  std::ofstream(limitsPath) << "[LIMITS]\nautocontrol = 20\n";
  CMotifProfile limits{KDR_String(limitsPath.c_str())};
  // The shortest interval comes from the autocontrol key of this file, so the limits have to be
  // read before the page is used.
  db_->ReadLimits(&limits);
  ASSERT_EQ(db_->GetRefreshInterval(), 20);
  KDR_CalPrefs prefs{};
  prefs.CheckInterval = 30;
  prefs.CheckNewEntries = 1;
  TestNotify page;
  page.Load(prefs);
  EXPECT_EQ(page.focus, 1);
  // The controls still hold their initial 15 minutes, less than the limit of 20. The refusal
  // reports 20 and leaves the stored 30 alone.
  EXPECT_FALSE(page.Store(prefs));
  EXPECT_EQ(page.refused, std::vector<uint16_t>{20});
  EXPECT_EQ(prefs.CheckInterval, 30);
  // The limit itself is allowed.
  page.controls.interval = 20;
  EXPECT_TRUE(page.Store(prefs));
  // With checking off the interval no longer has to meet the limit, so 0 is accepted and stored.
  page.controls.check = false;
  page.controls.interval = 0;
  EXPECT_TRUE(page.Store(prefs));
  EXPECT_EQ(prefs.CheckInterval, 0);
  EXPECT_EQ(prefs.CheckNewEntries, 0u);
}

// --- In-tray -----------------------------------------------------------------------

template <class Base>
class TestWindowPage : public Base {
 public:
  void AfterLoad() override {}
  // Until edited is set the page keeps what the dialog loaded into it, like a page the user opened
  // without changing. The members need this-> because the base class depends on the template
  // parameter.
  bool ReadControls() override {
    if (edited) {
      this->Value = value;
      this->Period = period;
      this->ShowCustom = custom;
    }
    return true;
  }
  void WriteControls() override {}
  bool edited = false;
  uint16_t value = 0;
  uint32_t period = 0;
  uint32_t custom = 0;
};

class TestIntrayDlog : public KDR_IntrayPrefsDlog {
 public:
  using KDR_IntrayPrefsDlog::KDR_IntrayPrefsDlog;
};

// The decline page is not opened, so its 4 and its code 7 must pass from the profile through the
// dialog and back again. The code is written as 7 although it yields a window of 0. The accept
// page is edited to 3 x code 1, which is 3 * 10080 = 30240 minutes.
TEST_F(SchedPages, IntrayOnlyTheShownPageIsStoredAndAllKeysWritten) {
  Open("[INTRAYPREFS]\nDeclinePeriod=7\nDeclineValue=4\n");
  KDR_IntrayPrefsDlog::LoadIntrayPrefs(db_.get());
  TestIntrayDlog dlg(db_.get());
  TestWindowPage<KDR_IPPageAccept> accept;
  dlg.LoadPage(&accept);
  accept.edited = true;
  accept.value = 3;
  accept.period = 1;
  accept.custom = 1;
  // StorePage brings the page's values into the dialog's working copy; OnOK then applies that
  // copy, so the order matters.
  ASSERT_TRUE(dlg.StorePage(&accept));
  dlg.OnOK();
  const std::string text = ProfileText();
  for (const char* key : {"AcceptShowCustom", "AcceptValue", "AcceptPeriod", "DeclineShowCustom",
                          "DeclineValue", "DeclinePeriod", "SentShowCustom", "SentFromValue",
                          "SentFromPeriod", "SentToValue", "SentToPeriod"})
    EXPECT_NE(ProfileValue(text, "INTRAYPREFS", key), "(missing)") << key;
  EXPECT_EQ(ProfileValue(text, "INTRAYPREFS", "AcceptValue"), "3");
  EXPECT_EQ(ProfileValue(text, "INTRAYPREFS", "AcceptPeriod"), "1");
  EXPECT_EQ(ProfileValue(text, "INTRAYPREFS", "DeclinePeriod"), "7");
  EXPECT_EQ(KDR_IntrayPrefsDlog::GetIntrayPrefs()->DeclineWindow, 0u);
  EXPECT_EQ(KDR_IntrayPrefsDlog::GetIntrayPrefs()->AcceptWindow, 30240u);
}

// --- Entry defaults ------------------------------------------------------------------

class TestEntries : public KDR_DEPPageEntries {
 public:
  void FocusReminder() override { focus.push_back("reminder"); }
  // With edit off, Reminder stays as the page left it. That plays a user who presses OK again
  // after the page has lowered the value.
  bool ReadControls() override {
    if (edit) Reminder = reminder;
    return true;
  }
  // These fields change when the page writes its controls, so they tell whether a refused value
  // was shown again.
  void WriteControls() override { shownCount = Reminder.Count, shownUnit = Reminder.Unit; }
  bool edit = false;
  KDR_DEPReminder reminder;
  uint32_t shownCount = 0;
  int32_t shownUnit = 0;
  std::vector<std::string> focus;
};

class TestTasks : public KDR_DEPPageTasks {
 public:
  void FocusStartReminder() override { focus.push_back("start"); }
  void FocusDueReminder() override { focus.push_back("due"); }
  bool ReadControls() override {
    if (edit) {
      Start = start;
      Due = due;
      // The list counts from 0 and the priority level from 1, so index 11 is level 12.
      PriorityLevel = static_cast<uint16_t>(priorityIndex + 1);
    }
    return true;
  }
  void WriteControls() override { shownPriorityIndex = KDR_PriorityToIndex(PriorityLevel); }
  bool edit = false;
  KDR_DEPReminder start, due;
  uint16_t priorityIndex = 0;
  uint16_t shownPriorityIndex = 0;
  std::vector<std::string> focus;
};

// Keeps the text of error messages instead of putting up a box, so that a test can count how often
// the user would have been stopped.
class BoxRecorder : public ReportRecorder {
 public:
  void ShowError(const KDR_String& message, uint16_t) override {
    boxes.push_back(message.GetBuffer());
  }
  std::vector<std::string> boxes;
};

class EntryPages : public SignedOnPrefsTest {
 protected:
  // Starts a server on a copy of the sample data with one extra profile line that sets the longest
  // lead time, in days. Empty text adds no line, which is how the case of a missing key is made.
  void StartWithLimit(const std::string& days) {
    std::string line;
    if (!days.empty())
      line = "profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxremleadtime\t"
             "value=" + days + "\n";
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
    std::stringstream data;
    data << in.rdbuf();
    std::string text = data.str();
    // The new line goes in front of the first entry for the same profile file, or at the end if
    // there is none. It carries its own line end, so the records around it stay whole.
    size_t at = text.find("profile\tfile=/users/velden/misc/velden.ini\t");
    if (at == std::string::npos) at = text.size();
    text.insert(at, line);
    // mkdtemp replaces the six X in place, so the name must be a writable array and not a literal.
    char dir[] = "/tmp/qvdepXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    sample_ = std::string(dir) + "/sample.data";
    std::ofstream(sample_) << text;
    StartSignedOn({"--sample", sample_});
  }
  void TearDown() override {
    // The server is stopped first, then its data file is removed, then the directory, since rmdir
    // takes only an empty one. The results are ignored, so a later call that finds them gone does
    // no harm.
    SignedOnPrefsTest::TearDown();
    if (!sample_.empty()) {
      std::remove(sample_.c_str());
      rmdir(sample_.substr(0, sample_.rfind('/')).c_str());
    }
  }
  std::string sample_;
};

// A reminder longer than the server allows is lowered, shown again and the
// page is not left; with the limit key absent the limit is 5 days.
TEST_F(EntryPages, LeadTimeLimit) {
  // The limit is in days, which is unit 2. 30 days against 21 is lowered to 21 days. With no key,
  // 1 of unit 5 becomes 5 days, so the unit is rewritten along with the count. A value within the
  // limit keeps the unit it was given in.
  const struct {
    const char* limit;
    uint32_t count;
    int32_t unit;
    bool ok;
    uint32_t shownCount;
    int32_t shownUnit;
  } cases[] = {
      {"21", 30, 2, false, 21, 2}, {"21", 3, 3, true, 3, 3}, {"", 1, 5, false, 5, 2},
      {"", 5, 2, true, 5, 2},      {"21", 0, 2, true, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.limit) + " " + std::to_string(c.count));
    StartWithLimit(c.limit);
    BoxRecorder boxes;
    // Zeroed, so a length of 0 after a refused Save shows that nothing reached the defaults.
    KDR_EntryDefaults working{};
    TestEntries page;
    page.Load(working);
    page.edit = true;
    page.reminder = {1, 1, c.count, c.unit};
    EXPECT_EQ(page.Save(working), c.ok);
    // Load has written the zero reminder to the controls. An accepted Save does not write them
    // again, so 0 is still shown; a refused one shows the lowered count.
    EXPECT_EQ(page.shownCount, c.ok ? 0u : c.shownCount);
    EXPECT_EQ(boxes.boxes.size(), c.ok ? 0u : 1u);
    if (c.ok) EXPECT_EQ(working.InvitationRemLen, c.count);
    else EXPECT_EQ(working.InvitationRemLen, 0u);
    if (!c.ok) {
      EXPECT_EQ(page.shownUnit, c.shownUnit);
      // OK again accepts the lowered values.
      page.edit = false;
      EXPECT_TRUE(page.Save(working));
      EXPECT_EQ(working.InvitationRemLen, c.shownCount);
    }
    // Called by hand so that each case gets a server with its own limit. It has to run before the
    // next StartWithLimit, because sample_ remembers just one path to remove.
    TearDown();
  }
}

TEST_F(EntryPages, TaskDueReminderCheckedFirstAndPriority) {
  StartWithLimit("21");
  BoxRecorder boxes;
  KDR_EntryDefaults working{};
  working.TaskStartReminderOn = working.TaskDueReminderOn = 1;
  // Above the highest level, so it is shown as the last entry, index 34.
  working.TaskPriorityLevel = 40;
  TestTasks page;
  page.Load(working);
  EXPECT_EQ(page.focus, (std::vector<std::string>{"start", "due"}));
  EXPECT_EQ(page.shownPriorityIndex, 34);  // "Z"
  page.edit = true;
  // Both reminders exceed 21 days, but one Save deals with one of them. The due reminder is
  // lowered first while the start keeps its 40, so the user sees a single box and has to press OK
  // again.
  page.start = {1, 1, 40, 2};
  page.due = {1, 1, 30, 2};
  EXPECT_FALSE(page.Save(working));
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(page.Due.Count, 21u);
  EXPECT_EQ(page.Start.Count, 40u);
  page.edit = false;
  // The due reminder now passes at 21, so the check gets as far as the start reminder, lowers it
  // and refuses once more.
  EXPECT_FALSE(page.Save(working));  // now the start reminder
  EXPECT_EQ(page.Start.Count, 21u);
  page.edit = true;
  page.start = page.due = {1, 1, 2, 2};
  page.priorityIndex = 11;  // "C"
  ASSERT_TRUE(page.Save(working));
  EXPECT_EQ(working.TaskPriorityLevel, 12u);
  // Level 0 lies below the first level and still maps to the first entry; 35 is the highest level
  // with an entry of its own.
  EXPECT_EQ(KDR_PriorityToIndex(0), 0);
  EXPECT_EQ(KDR_PriorityToIndex(35), 34);
}

// --- General preferences -------------------------------------------------------------

class NameSamples : public ::testing::Test {
 protected:
  ReportRecorder recorder_;
};

// Fetches a text by its message number, so that expected samples can be put together from the same
// messages the pages load.
std::string Msg(uint16_t id) {
  KDR_String s;
  s.LoadString(id);
  return s.GetBuffer();
}

// The name format picks the first message, 20026 plus the format. The parts follow in a fixed
// order: bit 16 comes first, then 1, 2, 4 and 8, then 32 to 256. Units 16, 2 and 64 with format 2
// in the second form thus give 20028, 22448, 20020 and 22450.
TEST_F(NameSamples, OrganisationPartsInOrder) {
  const struct {
    uint32_t format, orgFormat;
    uint16_t units;
    std::vector<uint16_t> ids;
  } cases[] = {
      {0, 0, 0, {20026}},
      {3, 1, 0, {20029}},
      {1, 0, 0x1FF, {20027, 22443, 20015, 20016, 20017, 20018, 22444, 22445, 22446, 22447}},
      {4, 1, 0x1FF, {20030, 22448, 20019, 20020, 20021, 20022, 22449, 22450, 22451, 22452}},
      {2, 1, 16 | 2 | 64, {20028, 22448, 20020, 22450}},
  };
  for (const auto& c : cases) {
    std::string want;
    for (uint16_t id : c.ids) want += Msg(id);
    KDR_String got;
    KDR_GPPageName::BuildNameSample(c.format, c.orgFormat, c.units, got);
    EXPECT_EQ(std::string(got.GetBuffer()), want) << c.format << " " << c.units;
  }
  // The separators belong to the messages themselves, so the parts are simply joined with nothing
  // put in between.
  EXPECT_EQ(Msg(22448) + Msg(20019), ", X=II, OU1=CORP");
  EXPECT_EQ(Msg(20024), "Room Fjord, R30");
  EXPECT_EQ(Msg(4001), Msg(20026));
}

// The date page with real menu objects but no window. The page fills the menus and sends its
// samples to the setters, where they are kept as plain strings to compare.
class TestDate : public KDR_GPPageDate {
 public:
  void ReadControls() override {}
  void WriteControls() override {}
  void SetCenturyLabel(const KDR_String& t) override { century = t.GetBuffer(); }
  void SetShortDateSample(const KDR_String& t) override { shortSample = t.GetBuffer(); }
  void SetLongDateSample(const KDR_String& t) override { longSample = t.GetBuffer(); }
  void SetTimeSample(const KDR_String& t) override { timeSample = t.GetBuffer(); }
  KDR_TPopupMenu<unsigned int>* GetWeekDayCombo() override { return &weekday; }
  KDR_TPopupMenu<unsigned int>* GetDayCombo() override { return &day; }
  KDR_TPopupMenu<unsigned int>* GetMonthCombo() override { return &month; }
  KDR_TPopupMenu<unsigned int>* GetYearCombo() override { return &year; }
  KDR_TPopupMenu<unsigned int> weekday, day, month, year;
  std::string century, shortSample, longSample, timeSample;
};

// Reads the texts back in menu order, so a comparison also checks the position of an entry, which
// is what the preferences store.
std::vector<std::string> Items(KDR_TPopupMenu<unsigned int>& menu) {
  std::vector<std::string> out;
  for (uint16_t i = 0; i < menu.GetItemCount(); ++i) {
    KDR_String t;
    menu.GetItemText(i, t);
    out.push_back(t.GetBuffer());
  }
  return out;
}

TEST_F(NameSamples, DateSamplesOnTheFirstOfOctober1997) {
  TestDate page;
  // The "(none)" entry is added before FillPartCombos appends the two weekday forms. It must be at
  // position 0, because a LongDateWeekDay of 0 means no weekday.
  page.weekday.AddMessage(26050);
  page.FillPartCombos();
  EXPECT_EQ(page.century, "Century  (1997 vs. 97)");
  EXPECT_EQ(Items(page.weekday), (std::vector<std::string>{"(none)", "Wed", "Wednesday"}));
  EXPECT_EQ(Items(page.day), (std::vector<std::string>{"1", "01"}));
  EXPECT_EQ(Items(page.month), (std::vector<std::string>{"Oct", "October"}));
  EXPECT_EQ(Items(page.year), (std::vector<std::string>{"97", "1997"}));
  // An empty separator gives dashes in the sample, as in 1997-10-01.
  const struct {
    uint32_t order;
    const char* sep;
    uint32_t century;
    const char* sample;
  } cases[] = {{0, "/", 0, "10/01/97"}, {1, ".", 1, "01.10.1997"}, {2, "", 1, "1997-10-01"}};
  for (const auto& c : cases) {
    KDR_GenPrefs prefs{};
    prefs.ShortDateOrder = c.order;
    std::snprintf(prefs.DateSeperator, sizeof prefs.DateSeperator, "%s", c.sep);
    prefs.Century = c.century;
    prefs.LongDateWeekDay = 0;
    prefs.LongDateOrder = 1;
    prefs.LongDateMonth = 1;
    prefs.LongDateYear = 1;
    // The century flag of the table also drives the clock, so both time samples are covered
    // without another column.
    prefs.Use24Hour = c.century;
    page.Load(prefs, KDR_String(), 0);
    EXPECT_EQ(page.shortSample, c.sample);
    EXPECT_EQ(page.longSample.find("Wed"), std::string::npos);
    EXPECT_NE(page.longSample.find("October"), std::string::npos) << page.longSample;
    EXPECT_EQ(page.timeSample, c.century ? "00:00-23:59" : "12:00AM-11:59PM");
    KDR_String zone;
    uint32_t permanent = 0;
    // A zeroed target, so the separator found in it must have come from the page. The empty one
    // has to come back empty and not as the dash used in the sample.
    KDR_GenPrefs back{};
    page.Store(back, zone, permanent);
    EXPECT_STREQ(back.DateSeperator, c.sep);
  }
}

class TestName : public KDR_GPPageName {
 public:
  void ReadControls() override {}
  void WriteControls() override {}
  void SetNameSample(const KDR_String& t) override { nameSample = t.GetBuffer(); }
  void SetResourceSample(const KDR_String& t) override { resourceSample = t.GetBuffer(); }
  std::string nameSample, resourceSample;
};

// The samples as the page shows them, whole, for each name format, both
// organisation forms and sets of parts, and each resource form; the five
// combo items are the five plain lines.
TEST_F(NameSamples, FullLinesOfTheNameAndResourceSamples) {
  // The units are bits: 1, 2, 4 and 8 for the four OU parts, 16 for the generation, 32 for O, 64
  // for C, 128 for A and 256 for P. So 1 | 256 in the first form appends " /CORP /EAST", and 0x1FF
  // selects the nine parts together. The resource sample depends on resFormat alone.
  const struct {
    uint32_t format, orgFormat;
    uint16_t units;
    uint32_t resFormat;
    const char* name;
    const char* resource;
  } cases[] = {
      {0, 0, 0, 0, "Anna Berg", "Room Fjord"},
      {1, 0, 0, 1, "Anna K. Berg", "Room Fjord, R30"},
      {2, 0, 0, 2, "Anna Berg, K.", "R30, Room Fjord"},
      {3, 1, 0, 0, "Berg, Anna", "Room Fjord"},
      {4, 1, 0, 0, "Berg, Anna K.", "Room Fjord"},
      {1, 0, 0x1FF, 0,
       "Anna K. Berg II /CORP /ADMIN /FINANCE /ACCOUNTING /NORDLAB /CANADA /SALES /EAST",
       "Room Fjord"},
      {4, 1, 0x1FF, 0,
       "Berg, Anna K., X=II, OU1=CORP, OU2=ADMIN, OU3=FINANCE, OU4=ACCOUNTING, O=NORDLAB, "
       "C=CANADA, A=SALES, P=EAST",
       "Room Fjord"},
      {2, 1, 16 | 2 | 64, 0, "Anna Berg, K., X=II, OU2=ADMIN, C=CANADA", "Room Fjord"},
      {0, 0, 1 | 256, 0, "Anna Berg /CORP /EAST", "Room Fjord"},
      {3, 1, 32 | 128, 0, "Berg, Anna, O=NORDLAB, A=SALES", "Room Fjord"},
      {0, 0, 16 | 8, 0, "Anna Berg II /ACCOUNTING", "Room Fjord"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KDR_GenPrefs prefs{};
    prefs.NameFormat = c.format;
    prefs.OrgFormat = c.orgFormat;
    prefs.OrgUnits = c.units;
    prefs.ResFormat = c.resFormat;
    TestName page;
    page.Load(prefs, KDR_String(), 0);
    EXPECT_EQ(page.nameSample, c.name);
    EXPECT_EQ(page.resourceSample, c.resource);
  }
  const char* items[] = {"Anna Berg", "Anna K. Berg", "Anna Berg, K.", "Berg, Anna",
                         "Berg, Anna K."};
  // The combo items are consecutive messages from 4001, in the order of the NameFormat values, so
  // an item's position can serve as the format.
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(Msg(static_cast<uint16_t>(4001 + i)), items[i]);
}

// The short and long date samples on 1 October 1997, whole, for each
// order and the choices of their parts.
TEST_F(NameSamples, FullLinesOfTheDateSamples) {
  // One page serves the whole table, so each Load has to rebuild the samples with nothing left
  // over from the case before.
  TestDate page;
  page.weekday.AddMessage(26050);
  page.FillPartCombos();
  // Orders 0, 1 and 2 are month first, day first and year first. A chosen separator replaces the
  // dash even in the year-first order, and "%" must come out literally, not be taken as part of a
  // format.
  const struct {
    uint32_t order;
    const char* sep;
    uint32_t century;
    const char* sample;
  } shorts[] = {{0, "-", 0, "10-01-97"},   {0, "/", 1, "10/01/1997"}, {1, ".", 0, "01.10.97"},
                {1, "-", 1, "01-10-1997"}, {2, "/", 0, "97/10/01"},   {2, "", 1, "1997-10-01"},
                {0, "%", 0, "10%01%97"}};
  for (const auto& c : shorts) {
    KDR_GenPrefs prefs{};
    prefs.ShortDateOrder = c.order;
    std::snprintf(prefs.DateSeperator, sizeof prefs.DateSeperator, "%s", c.sep);
    prefs.Century = c.century;
    page.Load(prefs, KDR_String(), 0);
    EXPECT_EQ(page.shortSample, c.sample) << c.order << " '" << c.sep << "' " << c.century;
  }
  // Weekday 0 leaves the name out, 1 shortens it and 2 spells it in full. For the other parts 1
  // picks the longer form: 01, October, 1997. Order 1 with 1, 1, 1, 0 gives "Wed, 01 October, 97".
  // The comma before the last number stays in the three orders, and a missing weekday takes its
  // own comma with it.
  const struct {
    uint32_t order, weekday, day, month, year;
    const char* sample;
  } longs[] = {
      {0, 2, 0, 0, 1, "Wednesday, Oct 1, 1997"},
      {0, 0, 1, 1, 0, "October 01, 97"},
      {0, 1, 0, 1, 1, "Wed, October 1, 1997"},
      {1, 2, 0, 0, 1, "Wednesday, 1 Oct, 1997"},
      {1, 1, 1, 1, 0, "Wed, 01 October, 97"},
      {1, 0, 1, 1, 0, "01 October, 97"},
      {2, 2, 0, 0, 1, "Wednesday, 1997 Oct, 1"},
      {2, 1, 1, 1, 0, "Wed, 97 October, 01"},
      {2, 0, 0, 0, 1, "1997 Oct, 1"},
  };
  for (const auto& c : longs) {
    KDR_GenPrefs prefs{};
    prefs.LongDateOrder = c.order;
    prefs.LongDateWeekDay = c.weekday;
    prefs.LongDateDay = c.day;
    prefs.LongDateMonth = c.month;
    prefs.LongDateYear = c.year;
    page.Load(prefs, KDR_String(), 0);
    EXPECT_EQ(page.longSample, c.sample);
  }
}

// --- Time zone ---------------------------------------------------------------------

TEST(ZonePage, AddRegionsSplitsAtCommas) {
  // Blanks after a comma are dropped, while blanks before one stay in the text, as in "Yukon
  // Territory ". Two commas in a row make an empty row, but a comma at the very end adds none, and
  // empty text gives no rows.
  const struct {
    const char* text;
    std::vector<std::string> rows;
  } cases[] = {
      {"", {}},
      {"Germany", {"Germany"}},
      {"Germany, Austria,Italy ", {"Germany", "Austria", "Italy "}},
      {"A,,B", {"A", "", "B"}},
      {"Yukon Territory ,  Alaska", {"Yukon Territory ", "Alaska"}},
      {"A,", {"A"}},
  };
  for (const auto& c : cases) {
    RecordingRegions list;
    KDR_GPPageZone::AddRegions(&list, KDR_String(c.text), 7);
    std::vector<std::string> got;
    for (auto& r : list.rows) {
      got.push_back(r.first);
      // The rows carry the zone value passed in, here 7, which is how a region in the list leads
      // back to its zone.
      EXPECT_EQ(r.second, 7u);
    }
    EXPECT_EQ(got, c.rows) << c.text;
  }
}

}  // namespace

namespace {

class ZonePageOnServer : public SignedOnPrefsTest {};

// The server's zone file: each zone with its "index" as the item value,
// the host zone from the server profile's "TIMEZONE" section, every
// zone's regions from "country" and "other1" to "other3" with the first
// comma of YST9YDT's countries a blank, and the details of a zone.
TEST_F(ZonePageOnServer, ZonesRegionsAndHostZoneOfTheServer) {
  StartSignedOn();
  PlainZonePage<RecordingRegions> page;
  // Filling the combo also sets HostZone and SavedZoneIndex, which are checked below.
  page.FillZoneCombo();
  std::vector<std::pair<std::string, unsigned int>> items;
  for (uint16_t i = 0; i < page.combo.GetItemCount(); ++i) {
    KDR_String text;
    unsigned int value = 0;
    page.combo.GetItemText(i, text);
    page.combo.GetValue(i, value);
    items.emplace_back(text.GetBuffer(), value);
  }
  std::sort(items.begin(), items.end());  // the Motif combo box sorts; this one keeps the order
  EXPECT_EQ(items, (std::vector<std::pair<std::string, unsigned int>>{
                       {"EST5EDT", 3}, {"GMT0BST", 2}, {"MET-1METDST", 1}, {"YST9YDT", 4}}));
  EXPECT_STREQ(page.HostZone.GetBuffer(), "MET-1METDST");
  uint16_t met = 0;
  ASSERT_TRUE(page.combo.FindItemText(KDR_String("MET-1METDST"), met));
  // The saved index is a position in the combo's own order, not the zone's value of 1. It is
  // therefore compared with what FindItemText returns and not with a place in the sorted copy.
  EXPECT_EQ(page.SavedZoneIndex, met);

  page.LoadRegions();
  auto rows = page.regions.rows;
  // A copy is sorted so that the test does not depend on the order in which the zones are read.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, uint32_t>>{
                      {"Alaska", 4}, {"Austria", 1}, {"Belgium", 1}, {"Canada", 3},
                      {"Denmark", 1}, {"France", 1}, {"Germany", 1}, {"Ireland", 2},
                      {"Italy", 1}, {"Netherlands", 1}, {"Norway", 1}, {"Spain", 1},
                      {"Sweden", 1}, {"United Kingdom", 2}, {"United States", 3},
                      {"Whitehorse Yukon", 4}}));

  page.Zone = "YST9YDT";
  // The details follow the name in Zone, and Region becomes the first of the zone's countries.
  // "Whitehorse Yukon" stays in one piece because the comma inside it was made a blank.
  page.UpdateZoneDetails(true);
  EXPECT_STREQ(page.ZoneName.GetBuffer(), "Yukon");
  EXPECT_STREQ(page.ZoneCountries.GetBuffer(), "Whitehorse Yukon, Alaska");
  EXPECT_STREQ(page.Region.GetBuffer(), "Whitehorse Yukon");
  page.Zone = "EST5EDT";
  page.UpdateZoneDetails(true);
  // Canada is listed as a region of this zone as well, yet the details name just the United
  // States.
  EXPECT_STREQ(page.ZoneCountries.GetBuffer(), "United States");
  EXPECT_STREQ(page.Region.GetBuffer(), "United States");
}

}  // namespace
