// The General and Reminders pages: percent and completion, the date
// questions, the designate's access levels, the new task's owner, and the
// reminders' conversions, defaults and limits.
#include "tests/editors/core/task_fixture.h"

namespace {

using namespace taskfix;

// The error boxes of the reminder limit, recorded.
class BoxRecorder : public ReportRecorder {
 public:
  void ShowError(const KDR_String& message, uint16_t) override {
    boxes.push_back(message.GetBuffer());
  }
  std::vector<std::string> boxes;
};

// --- General page -----------------------------------------------------------

TEST_F(TaskTest, PercentAndCompletionFollowEachOther) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  Dialog ui(db_.get());
  VELAPI_Task task{};
  ui.Open(KDR_TASK_NEW, &task, KDR_DateAndTime::GetNow(), KDR_DateAndTime::GetNow() + 2880);
  TestGeneral& g = ui.general;
  const uint32_t today = KDR_DateAndTime::GetLocalNow() / 1440;
  // The slider: 100 ticks completion with today's date, anything else
  // unticks it.
  g.w.slider = 100;
  g.SetPercent(100);
  EXPECT_TRUE(g.w.completion);
  EXPECT_EQ(g.w.completionDate / 1440, today);
  EXPECT_EQ(g.focus.back(), "completion");
  g.w.slider = 95;
  g.SetPercent(95);
  EXPECT_FALSE(g.w.completion);
  EXPECT_EQ(g.w.slider, 95);
  // The toggle: on makes 100, off restores the earlier value, or 0 when
  // that was 100.
  struct Step {
    int slider;
    bool tick;
    int percent;
  } steps[] = {{40, true, 100}, {100, false, 40}, {100, true, 100}, {100, false, 0}};
  g.w.slider = 40;
  g.SetPercent(40);
  for (const Step& s : steps) {
    g.w.slider = s.slider;
    g.w.completion = s.tick;
    g.CompletionToggled();
    EXPECT_EQ(g.w.slider, s.percent) << s.slider << (s.tick ? " ticked" : " unticked");
    EXPECT_EQ(g.w.completion, s.tick);
  }
  // Unticking the due date keeps its values.
  const uint32_t dueDate = g.w.dueDate, dueTime = g.w.dueTime;
  g.w.due = false;
  g.DateToggled();
  EXPECT_FALSE(g.w.due);
  EXPECT_EQ(g.w.dueDate, dueDate);
  EXPECT_EQ(g.w.dueTime, dueTime);
}

// The due-before-start and completion-before-start questions: asked only
// while the page is still accepted, No keeps the page.
TEST_F(TaskTest, TheDateQuestionsDecideWhetherThePageMayBeLeft) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  const uint32_t day = (KDR_DateAndTime::GetLocalNow() / 1440 + 3) * 1440;  // local midnight
  struct Case {
    const char* what;
    uint32_t startTime, dueTime;
    int completionDay;  // days after the start day; -99 none
    std::deque<int> answers;
    bool leaves;
    std::vector<int> asked;
  } cases[] = {
      {"due an hour before the start, No", 600, 540, -99, {0}, false, {0}},
      {"due an hour before the start, Yes", 600, 540, -99, {1}, true, {0}},
      {"due after the start", 540, 600, -99, {}, true, {}},
      {"completed on the start day", 600, 660, 0, {}, true, {}},
      {"completed the day before", 600, 660, -1, {0}, false, {1}},
      {"both, No to the first", 600, 540, -1, {0}, false, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog ui(db_.get());
    VELAPI_Task task{};
    ui.Open(KDR_TASK_NEW, &task);
    TestGeneral& g = ui.general;
    g.w.start = g.w.due = true;
    g.w.startDate = g.w.dueDate = day;
    g.w.startTime = c.startTime;
    g.w.dueTime = c.dueTime;
    g.w.completion = c.completionDay != -99;
    g.w.completionDate = day + 1440 * c.completionDay;
    ui.dialog.answers = c.answers;
    EXPECT_EQ(ui.Show(&ui.details), c.leaves);
    EXPECT_EQ(ui.dialog.messages, c.asked);
    // The record holds the dates either way.
    EXPECT_EQ(task.must_start_time, KDR_DateAndTime::LocalToUtc(day + c.startTime));
  }
}

// A stored task with priority 40 loads as 0 and is saved as 1; one
// without dates shows today, unticked, and keeps no dates.
TEST_F(TaskTest, StoredValuesOutsideTheListsAndMissingDates) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  VELAPI_xTaskId id = MakeTask([](VELAPI_Task& t) {
    t.priority = 40;
    t.must_start_time = 0;
    t.due_time = 0;
    t.security_level = 7;
  });
  Dialog ui(db_.get());
  VELAPI_Task task{};
  task.xTaskId = id;
  ui.Open(KDR_TASK_EDIT, &task);
  EXPECT_EQ(task.priority, 0);
  EXPECT_EQ(ui.general.w.priorityEntry, 0);
  EXPECT_EQ(ui.general.w.levelEntry, 0);  // an unknown level shows "Personal"
  EXPECT_FALSE(ui.general.w.due);
  EXPECT_FALSE(ui.general.w.start);
  const uint32_t today = KDR_DateAndTime::GetLocalNow() / 1440;
  EXPECT_EQ(ui.general.w.dueDate / 1440, today);
  EXPECT_EQ(ui.general.w.startDate / 1440, today);
  EXPECT_EQ(ui.dialog.focus.back(), "title");  // no date to focus
  ASSERT_TRUE(ui.Ok());
  ReadBack r = Read(id);
  EXPECT_EQ(r.task.priority, 1);
  EXPECT_EQ(r.task.security_level, 2u);
  EXPECT_EQ(r.task.must_start_time, 0u);
  EXPECT_EQ(r.task.due_time, 0u);
}

// Ilse, Maren's designate, works on Maren's agenda.
class DesignateTest : public TaskTest {
 protected:
  // Maren writes the records (grantee Ilse, or everybody for a null id),
  // then Ilse signs on and acts for her.
  void StartIlse(const std::vector<std::pair<VELAPI_xItemId, uint32_t>>& records) {
    ASSERT_NO_FATAL_FAILURE(StartSignedOn());
    for (const auto& r : records) {
      VELAPI_ItemSecurity record = {};
      record.key.grantor = kMarenId;
      record.key.grantee = r.first;
      record.key.access_type = 2;
      record.rights[0] = r.second;
      db_->SecurityCreate(record);
    }
    db_->Disconnect();
    db_.reset();
    MakeDatabase();
    SignOn(kIlseId, "ilse-sample");
    ASSERT_EQ(Cache()->WorkAsDesignate(kMarenId, 2, 4), 0u);
  }
  // Whether the General page of a new task lets each level through
  // ("Personal", "Confidential", "Normal", "Public").
  std::vector<bool> Allowed() {
    std::vector<bool> allowed;
    for (int entry = 0; entry < 4; ++entry) {
      Dialog ui(db_.get());
      VELAPI_Task task{};
      ui.Open(KDR_TASK_NEW, &task);
      ui.general.w.levelEntry = entry;
      const bool left = ui.Show(&ui.details);
      allowed.push_back(left);
      const std::vector<int> error = {KDR_TASKMSG_ACCESS_LEVEL};
      EXPECT_EQ(ui.dialog.messages, left ? std::vector<int>() : error) << entry;
    }
    return allowed;
  }
};

// Bits 18 to 21 of the owner's record forbid Normal, Personal,
// Confidential and Public.
TEST_F(DesignateTest, EachRightsBitForbidsOneAccessLevel) {
  struct Case {
    uint32_t rights;
    std::vector<bool> allowed;  // Personal, Confidential, Normal, Public
  } cases[] = {
      {0x40000, {true, true, false, true}},
      {0x80000, {false, true, true, true}},
      {0x100000, {true, false, true, true}},
      {0x200000, {true, true, true, false}},
      {0, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rights);
    ASSERT_NO_FATAL_FAILURE(StartIlse({{kIlseId, c.rights}}));
    EXPECT_EQ(Allowed(), c.allowed);
    TaskTest::TearDown();
    TaskTest::SetUp();
  }
}

// Without a record of her own the owner's record for everybody decides;
// without either nothing is allowed (no rights word is made up).
TEST_F(DesignateTest, WithoutHerOwnRecordTheOwnersDefaultRecordDecides) {
  ASSERT_NO_FATAL_FAILURE(StartIlse({{VELAPI_xItemId{0, 0}, 0x40000 | 0x200000}}));
  EXPECT_EQ(Allowed(), (std::vector<bool>{true, true, false, false}));
  TaskTest::TearDown();
  TaskTest::SetUp();
  ASSERT_NO_FATAL_FAILURE(StartIlse({}));
  EXPECT_EQ(Allowed(), (std::vector<bool>{false, false, false, false}));
}

// A forbidden level refuses the page; a due before the start is not asked
// about in addition. The new task is Maren's, not Ilse's.
TEST_F(DesignateTest, ANewTaskBelongsToTheAgendaItIsMadeIn) {
  ASSERT_NO_FATAL_FAILURE(StartIlse({{kIlseId, 0x40000}}));
  // The library's empty record has no owner; the server refuses that.
  VELAPI_Task blank;
  db_->TaskSetNull(blank);
  EXPECT_EQ(blank.owner.number, 0u);

  Dialog ui(db_.get());
  VELAPI_Task task{};
  ui.Open(KDR_TASK_NEW, &task);
  EXPECT_TRUE(xItemIdIsEqual(&task.owner, &kMarenId));
  ui.general.w.levelEntry = 2;  // Normal: forbidden
  ui.general.w.dueTime = (ui.general.w.startTime + 1380) % 1440;
  ui.general.w.dueDate = ui.general.w.startDate - 1440;
  EXPECT_FALSE(ui.Ok());
  EXPECT_EQ(ui.dialog.messages, std::vector<int>{KDR_TASKMSG_ACCESS_LEVEL});
  ui.dialog.messages.clear();
  ui.general.w.levelEntry = 0;  // Personal
  ui.general.w.dueDate = ui.general.w.startDate + 1440;
  ui.dialog.title = "Made by the designate";
  ASSERT_TRUE(ui.Ok());
  ReadBack r = Read(task.xTaskId);
  ASSERT_EQ(r.code, 0u);
  EXPECT_TRUE(xItemIdIsEqual(&r.task.owner, &kMarenId));
  EXPECT_EQ(r.task.security_level, 2u);
}

// --- Reminders page ---------------------------------------------------------

TEST(TaskReminders, LeadTimesSplitIntoTheLargestUnitThatDividesThem) {
  struct Case {
    uint32_t lead;
    int32_t unit;
    uint32_t count;
  } cases[] = {
      {0, 2, 0},      {1, 0, 1},          {59, 0, 59},         {60, 1, 1},
      {90, 0, 90},    {120, 1, 2},        {1440, 2, 1},        {3600, 1, 60},
      {10080, 3, 1},  {20160, 3, 2},      {40320, 4, 1},       {524160, 5, 1},
      {1001, 0, 1001}, {1048320, 5, 2},
  };
  for (const Case& c : cases) {
    int32_t unit = -7;
    uint32_t count = 7;
    KDR_TaskPReminders::SplitLeadTime(c.lead, unit, count);
    EXPECT_EQ(unit, c.unit) << c.lead;
    EXPECT_EQ(count, c.count) << c.lead;
    if (c.lead != 0) {
      EXPECT_EQ(KDR_TaskPReminders::LeadTimeFromUnit(count, unit), c.lead);
    }
  }
  struct Lead {
    uint32_t count;
    int32_t unit;
    uint32_t minutes;
  } leads[] = {{3, 0, 3}, {3, 1, 180}, {3, 2, 4320}, {3, 3, 30240}, {3, 4, 120960},
               {1, 5, 524160}, {3, 6, 0}, {3, -1, 0}};
  for (const Lead& l : leads)
    EXPECT_EQ(KDR_TaskPReminders::LeadTimeFromUnit(l.count, l.unit), l.minutes) << l.unit;
}

TEST(TaskReminders, StoredFlagsDecodeToOnAndType) {
  struct Case {
    uint8_t flag;
    uint32_t on;
    int32_t type;
  } cases[] = {{0, 0, 0}, {1, 1, 3}, {3, 1, 3}, {8, 1, 8}};
  for (const Case& c : cases) {
    uint32_t on = 9, count = 0;
    int32_t type = 9, unit = 0;
    KDR_TaskPReminders::DecodeReminder(c.flag, 120, on, type, unit, count);
    EXPECT_EQ(on, c.on) << int(c.flag);
    EXPECT_EQ(type, c.type) << int(c.flag);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(count, 2u);
  }
}

// Stored leads as the panels show them and as they are stored back when
// the page is left untouched; a reminder that is off offers the defaults.
TEST_F(TaskTest, StoredRemindersAreShownAndStoredBackUnchanged) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  KDR_EntryDefaults& d = DefaultsScope::Block();
  d.TaskStartReminderOn = 1;
  d.TaskStartReminder = 8;
  d.TaskStartRemLen = 3;
  d.TaskStartRemLenIndex = 3;  // three weeks
  const uint32_t start = KDR_DateAndTime::GetNow() + 3 * 1440;
  struct Case {
    uint8_t flag;
    uint32_t lead;
    KDR_TaskPReminders::Panel shown;  // on, type, count, unit
  } cases[] = {
      {1, 120, {1, 1, 2, 1}},     {1, 1440, {1, 1, 1, 2}}, {1, 0, {1, 1, 0, 2}},
      {3, 90, {1, 1, 90, 0}},     {8, 3600, {1, 8, 60, 2}},
      {1, 3600, {1, 1, 60, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.flag) << " " << c.lead);
    VELAPI_xTaskId id = MakeTask([&](VELAPI_Task& t) {
      t.must_start_time = start;
      t.due_time = start + 60;
      t.due_reminder = {c.flag, c.lead};
      t.start_reminder = {0, 0};
    });
    Dialog ui(db_.get());
    VELAPI_Task task{};
    task.xTaskId = id;
    ui.Open(KDR_TASK_EDIT, &task);
    ASSERT_TRUE(ui.Show(&ui.reminders));
    EXPECT_EQ(ui.reminders.due, c.shown);
    // Off, with the defaults on offer.
    EXPECT_EQ(ui.reminders.start, (KDR_TaskPReminders::Panel{0, 0, 3, 3}));
    ASSERT_TRUE(ui.Ok());
    ReadBack r = Read(id);
    EXPECT_EQ(r.task.due_reminder.flags, c.flag == 8 ? 8 : 1);
    EXPECT_EQ(r.task.due_reminder.value, c.lead);
    EXPECT_EQ(r.task.start_reminder.flags, 0);
  }
}

// On with a count of 0 stores a lead of 0; a lead over the server's limit
// is lowered to it and the page stays; a reminder without its time is
// stored as none.
TEST_F(TaskTest, RemindersAreCheckedWhenThePageIsLeft) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  BoxRecorder boxes;
  Dialog ui(db_.get());
  VELAPI_Task task{};
  const uint32_t start = KDR_DateAndTime::GetNow() + 1440;
  ui.Open(KDR_TASK_NEW, &task, start, start + 60);
  ASSERT_TRUE(ui.Show(&ui.reminders));
  ui.reminders.start = {1, 1, 0, 0};
  ui.reminders.due = {1, 1, 7, 2};  // seven days; the limit is five
  EXPECT_FALSE(ui.Show(&ui.general));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0],
            "This reminder length exceeds the maximum reminder length time allowed by the server.");
  EXPECT_EQ(ui.reminders.due, (KDR_TaskPReminders::Panel{1, 1, 5, 2}));
  EXPECT_EQ(ui.reminders.focus.back(), "due");
  // OK again takes the lowered lead.
  ASSERT_TRUE(ui.Ok());
  EXPECT_EQ(task.due_reminder.value, 5u * 1440);
  EXPECT_EQ(task.start_reminder.flags, 1);
  EXPECT_EQ(task.start_reminder.value, 0u);

  // The due date switched off on General: the due panel is disabled and
  // stores nothing.
  Dialog again(db_.get());
  VELAPI_Task second{};
  again.Open(KDR_TASK_NEW, &second, start, start + 60);
  again.general.w.due = false;
  ASSERT_TRUE(again.Show(&again.reminders));
  EXPECT_FALSE(again.reminders.dueEnabled);
  EXPECT_EQ(again.reminders.due.on, 0u);
  again.reminders.due.on = 1;  // whatever the panel says
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(second.due_time, 0u);
  EXPECT_EQ(second.due_reminder.flags, 0);
  EXPECT_EQ(second.due_reminder.value, 0u);
}

// A stored reminder the panels cannot show (an unknown flag, a count over
// 999) is kept when its panel is left untouched, and replaced when the
// user changed it.
TEST_F(TaskTest, RemindersThePanelCannotShowAreKeptUnlessChanged) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  const uint32_t start = KDR_DateAndTime::GetNow() + 3 * 1440;
  struct Case {
    uint8_t flag;
    uint32_t lead;
    bool change;
    uint8_t wantFlag;
    uint32_t wantLead;
  } cases[] = {
      {5, 60, false, 5, 60},
      {1, 1001, false, 1, 1001},
      {1, 1001, true, 1, 2},
      {5, 60, true, 1, 120},
      {8, 3600, false, 8, 3600},  // a daily note 60 hours ahead, shown in days
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.flag) << " " << c.lead << " " << c.change);
    VELAPI_xTaskId id = MakeTask([&](VELAPI_Task& t) {
      t.must_start_time = start;
      t.due_time = start + 60;
      t.due_reminder = {c.flag, c.lead};
    });
    Dialog ui(db_.get());
    VELAPI_Task task{};
    task.xTaskId = id;
    ui.Open(KDR_TASK_EDIT, &task);
    ASSERT_TRUE(ui.Show(&ui.reminders));
    if (c.change) ui.reminders.due.count = 2;
    ASSERT_TRUE(ui.Ok());
    ReadBack r = Read(id);
    EXPECT_EQ(r.task.due_reminder.flags, c.wantFlag);
    EXPECT_EQ(r.task.due_reminder.value, c.wantLead);
  }
}

}  // namespace
