// The task dialog's OK step through the data layer: new, edited and viewed
// tasks, the comment and the attachment, past reminders, the reminder
// defaults, and a failed OK pressed again; read back by another client.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "tests/editors/core/task_fixture.h"

namespace {

using namespace taskfix;

std::string WriteFile(const std::string& path, size_t size) {
  std::ofstream out(path, std::ios::binary);
  for (size_t i = 0; i < size; ++i) out.put(static_cast<char>('a' + i % 26));
  return path;
}

TEST_F(TaskTest, ANewTaskIsStoredWithItsCommentAttachmentAndDefaults) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  KDR_EntryDefaults& d = DefaultsScope::Block();
  d.TaskStartReminderOn = 0;
  d.TaskStartReminder = 0;
  d.TaskDueReminderOn = 1;
  d.TaskDueReminder = 1;
  d.TaskDueRemLen = 2;
  d.TaskDueRemLenIndex = 1;  // two hours
  d.TaskPriorityLevel = 3;
  d.TaskSecurityLevel = 2;  // Personal
  const uint32_t start = KDR_DateAndTime::GetNow() + 1440;
  const uint32_t due = start + 120;

  Dialog ui(db_.get());
  VELAPI_Task task;
  std::memset(&task, 0xEE, sizeof task);
  ui.Open(KDR_TASK_NEW, &task, start, due);
  EXPECT_EQ(ui.dialog.title, "Untitled");
  EXPECT_EQ(ui.dialog.creation.rfind("Created on: ", 0), 0u) << ui.dialog.creation;
  EXPECT_GT(ui.dialog.creation.size(), std::strlen("Created on: "));
  EXPECT_TRUE(xItemIdIsEqual(&task.owner, &kMarenId));
  EXPECT_TRUE(ui.general.w.due);
  EXPECT_TRUE(ui.general.w.start);
  EXPECT_FALSE(ui.general.w.completion);
  EXPECT_EQ(ui.general.w.priorityEntry, 2);
  EXPECT_EQ(ui.general.w.levelEntry, 0);  // "Personal"
  EXPECT_EQ(ui.general.focus, std::vector<std::string>{"due"});

  ui.dialog.title = "Write the report";
  ui.general.w.slider = 40;
  ui.general.w.levelEntry = 2;  // "Normal"
  ASSERT_TRUE(ui.Show(&ui.details));
  EXPECT_EQ(ui.details.commentFocus, 1);
  ui.details.text = "Bring the room plan\r\nand the chairs";
  ui.dialog.attachment.openPath = WriteFile(dir_ + "plan.txt", 1234);
  ui.dialog.attachment.openName = "plan.txt";
  ui.details.Attach();
  EXPECT_EQ(ui.details.GetAttachmentState(), KDR_TASK_ATTACHED);
  ASSERT_TRUE(ui.Ok());
  EXPECT_TRUE(ui.dialog.messages.empty());

  ReadBack r = Read(task.xTaskId);
  ASSERT_EQ(r.code, 0u);
  EXPECT_STREQ(r.task.title, "Write the report");
  EXPECT_TRUE(xItemIdIsEqual(&r.task.owner, &kMarenId));
  EXPECT_EQ(r.task.must_start_time, start);
  EXPECT_EQ(r.task.due_time, due);
  EXPECT_EQ(r.task.words20[0], 120u);  // the duration
  EXPECT_EQ(r.task.status, 40);
  EXPECT_EQ(r.task.priority, 3);
  EXPECT_EQ(r.task.security_level, 0u);
  // The Reminders tab was never shown: the defaults.
  EXPECT_EQ(r.task.due_reminder.flags, 1);
  EXPECT_EQ(r.task.due_reminder.value, 120u);
  EXPECT_EQ(r.task.start_reminder.flags, 0);
  EXPECT_EQ(r.comment, "Bring the room plan\r\nand the chairs");
  EXPECT_EQ(r.attachmentSize, 1234u);
  // The cache has told the views and emptied its change lists.
  EXPECT_EQ(Cache()->GetChangedKinds() & 2u, 0u);

  // Opened again, its creation line names the day it was made.
  Dialog again(db_.get());
  VELAPI_Task stored{};
  stored.xTaskId = task.xTaskId;
  again.Open(KDR_TASK_VIEW, &stored);
  EXPECT_EQ(again.dialog.creation, ui.dialog.creation);
}

TEST_F(TaskTest, ANewTaskWithoutTimesStartsAndIsDueNow) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  Dialog ui(db_.get());
  VELAPI_Task task{};
  const uint32_t before = KDR_DateAndTime::GetNow();
  ui.Open(KDR_TASK_NEW, &task, 0, 0);
  const uint32_t after = KDR_DateAndTime::GetNow();
  EXPECT_GE(task.must_start_time, before);
  EXPECT_LE(task.must_start_time, after);
  EXPECT_EQ(task.due_time, task.must_start_time);
}

// Without a visit of the Reminders tab a new task takes the defaults; after
// one it takes what the tab shows.
TEST_F(TaskTest, RemindersComeFromTheDefaultsOnlyWhileTheTabWasNeverShown) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  KDR_EntryDefaults& d = DefaultsScope::Block();
  d.TaskStartReminderOn = 1;
  d.TaskStartReminder = 8;
  d.TaskStartRemLen = 1;
  d.TaskStartRemLenIndex = 2;  // a day
  d.TaskDueReminderOn = 0;
  d.TaskDueReminder = 0;
  d.TaskDueRemLen = 15;
  d.TaskDueRemLenIndex = 0;
  const uint32_t start = KDR_DateAndTime::GetNow() + 2 * 1440;
  for (bool visit : {false, true}) {
    SCOPED_TRACE(visit);
    Dialog ui(db_.get());
    VELAPI_Task task{};
    ui.Open(KDR_TASK_NEW, &task, start, start + 60);
    if (visit) {
      ASSERT_TRUE(ui.Show(&ui.reminders));
      EXPECT_EQ(ui.reminders.focus, std::vector<std::string>{"start"});
      ui.reminders.due = {1, 1, 30, 0};  // on, pop-up, 30 minutes
      ui.reminders.start.on = 0;
    }
    ASSERT_TRUE(ui.Ok());
    ReadBack r = Read(task.xTaskId);
    ASSERT_EQ(r.code, 0u);
    if (visit) {
      EXPECT_EQ(r.task.due_reminder.flags, 1);
      EXPECT_EQ(r.task.due_reminder.value, 30u);
      EXPECT_EQ(r.task.start_reminder.flags, 0);
      EXPECT_EQ(r.task.start_reminder.value, 0u);
    } else {
      EXPECT_EQ(r.task.start_reminder.flags, 8);
      EXPECT_EQ(r.task.start_reminder.value, 1440u);
      EXPECT_EQ(r.task.due_reminder.flags, 0);
      EXPECT_EQ(r.task.due_reminder.value, 15u);
    }
  }
}

// Reminders of a start or due up to today's local midnight are switched
// off on OK, with one message for both; a time later today keeps its own.
TEST_F(TaskTest, PastRemindersAreSwitchedOffWithOneMessage) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  const uint32_t midnight = KDR_DateAndTime::GetTodayStart();
  struct Case {
    const char* what;
    uint32_t start, due;
    bool startKept, dueKept;
  } cases[] = {
      {"start yesterday", midnight - 600, midnight + 2 * 1440, false, true},
      {"both yesterday", midnight - 900, midnight - 600, false, false},
      {"start at midnight", midnight, midnight + 1440, false, true},
      {"start earlier today", midnight + 1, midnight + 1440, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VELAPI_xTaskId id = MakeTask([&](VELAPI_Task& t) {
      t.must_start_time = c.start;
      t.due_time = c.due;
      t.start_reminder = {1, 60};
      t.due_reminder = {1, 30};
    });
    Dialog ui(db_.get());
    VELAPI_Task task{};
    task.xTaskId = id;
    ui.Open(KDR_TASK_EDIT, &task);
    ASSERT_TRUE(ui.Ok());
    const int told = static_cast<int>(
        std::count(ui.dialog.messages.begin(), ui.dialog.messages.end(), KDR_TASKMSG_PAST_REMINDERS));
    EXPECT_EQ(told, c.startKept && c.dueKept ? 0 : 1);
    ReadBack r = Read(id);
    ASSERT_EQ(r.code, 0u);
    EXPECT_EQ(r.task.start_reminder.flags, c.startKept ? 1 : 0);
    EXPECT_EQ(r.task.start_reminder.value, c.startKept ? 60u : 0u);
    EXPECT_EQ(r.task.due_reminder.flags, c.dueKept ? 1 : 0);
  }
}

// The creation line of a stored task: a stamp in seconds (as the dialog
// and the local store write it), a stamp in minutes (as local stores of
// earlier versions wrote it) and no stamp, which the server gives its own
// clock's (in seconds) when it makes the task.
TEST_F(TaskTest, TheCreationLineNamesTheDayOfSecondsAndOfOldMinuteStamps) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  const uint32_t now = KDR_DateAndTime::GetNow();
  BK_DATE today{};
  KDR_DateAndTime::GetToday(today);
  KDR_String day;
  KDR_GenPrefsDlog::FormatLongDate(today, day);
  const std::string dated = std::string("Created on: ") + day.GetBuffer();
  const struct {
    uint32_t stamp;
    std::string line;
  } cases[] = {{now * 60, dated}, {now, dated}, {0, dated}};
  for (const auto& c : cases) {
    VELAPI_xTaskId id = MakeTask([&](VELAPI_Task& t) { KDR_TaskCreationStamp(t) = c.stamp; });
    Dialog ui(db_.get());
    VELAPI_Task task{};
    task.xTaskId = id;
    ui.Open(KDR_TASK_VIEW, &task);
    EXPECT_EQ(ui.dialog.creation, c.line) << c.stamp;
  }
}

// View mode: no message, and no request at all (the server is gone).
TEST_F(TaskTest, ViewModeOkWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  const uint32_t midnight = KDR_DateAndTime::GetTodayStart();
  VELAPI_xTaskId id = MakeTask([&](VELAPI_Task& t) {
    t.must_start_time = midnight - 1440;
    t.start_reminder = {1, 60};
  });
  Dialog ui(db_.get());
  VELAPI_Task task{};
  task.xTaskId = id;
  ui.Open(KDR_TASK_VIEW, &task);
  EXPECT_TRUE(ui.dialog.focus.empty());  // the title is not focused in view mode
  ui.dialog.title = "Changed while viewing";
  ASSERT_TRUE(ui.Show(&ui.details));
  server_->Stop();
  EXPECT_EQ(ServiceCode([&] { EXPECT_TRUE(ui.Ok()); }), 0u);
  EXPECT_TRUE(ui.dialog.messages.empty());
  EXPECT_EQ(task.start_reminder.flags, 1);
}

TEST_F(TaskTest, OnlyTheFirst128CharactersOfTheTitleAreStored) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  Dialog ui(db_.get());
  VELAPI_Task task{};
  ui.Open(KDR_TASK_NEW, &task);
  ui.dialog.title = std::string(128, 'x') + "overflow";
  ASSERT_TRUE(ui.Ok());
  ReadBack r = Read(task.xTaskId);
  ASSERT_EQ(r.code, 0u);
  EXPECT_EQ(std::string(r.task.title), std::string(128, 'x'));
}

// The comment is written on every OK of an edit: kept when the Details tab
// was never shown, removed when its text was emptied.
TEST_F(TaskTest, TheCommentIsWrittenOnEveryOkAndRemovedWhenEmptied) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  {
    Dialog ui(db_.get());
    VELAPI_Task task{};
    task.xTaskId = kSampleTask;
    ui.Open(KDR_TASK_EDIT, &task);
    EXPECT_EQ(ui.dialog.title, "Prepare the planning notes");
    ui.dialog.title = "Prepare the planning notes today";
    ASSERT_TRUE(ui.Ok());
    ReadBack r = Read(kSampleTask);
    EXPECT_STREQ(r.task.title, "Prepare the planning notes today");
    EXPECT_EQ(r.comment, "Bring the room plan");
  }
  {
    Dialog ui(db_.get());
    VELAPI_Task task{};
    task.xTaskId = kSampleTask;
    ui.Open(KDR_TASK_EDIT, &task);
    ASSERT_TRUE(ui.Show(&ui.details));
    EXPECT_EQ(ui.details.text, "Bring the room plan");
    ui.details.text = "";
    ASSERT_TRUE(ui.Ok());
    ReadBack r = Read(kSampleTask);
    ASSERT_EQ(r.code, 0u);
    EXPECT_EQ(r.comment, "");
  }
}

// Remove then OK removes the stored attachment; Remove and another Attach
// uploads the new file and removes nothing.
TEST_F(TaskTest, AnAttachmentIsRemovedOrReplacedOnOk) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  VELAPI_xTaskId id = MakeTask(nullptr);
  auto edit = [&](const std::function<void(Dialog&)>& steps) {
    Dialog ui(db_.get());
    VELAPI_Task task{};
    task.xTaskId = id;
    ui.Open(KDR_TASK_EDIT, &task);
    ASSERT_TRUE(ui.Show(&ui.details));
    steps(ui);
    ASSERT_TRUE(ui.Ok());
  };
  auto attach = [&](Dialog& ui, const char* name, size_t size) {
    ui.dialog.attachment.openPath = WriteFile(dir_ + name, size);
    ui.dialog.attachment.openName = name;
    ui.details.Attach();
  };
  edit([&](Dialog& ui) { attach(ui, "first.txt", 100); });
  EXPECT_EQ(Read(id).attachmentSize, 100u);

  edit([&](Dialog& ui) {
    EXPECT_EQ(ui.details.GetAttachmentState(), KDR_TASK_ATTACHED);
    EXPECT_EQ(std::string(ui.details.m_attachmentName.GetBuffer()), "first.txt");
    ui.details.RemoveAttachment();
    attach(ui, "second.txt", 250);
  });
  ReadBack replaced = Read(id);
  EXPECT_NE(replaced.task.attachment.words[2], 0u);
  EXPECT_EQ(replaced.attachmentSize, 250u);

  edit([&](Dialog& ui) { ui.details.RemoveAttachment(); });
  EXPECT_EQ(Read(id).task.attachment.words[2], 0u);
}

TEST_F(TaskTest, SaveAsAsksAboutALargeAttachmentFirst) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  VELAPI_xTaskId id = MakeTask(nullptr);
  {
    Dialog ui(db_.get());
    VELAPI_Task task{};
    task.xTaskId = id;
    ui.Open(KDR_TASK_EDIT, &task);
    ui.dialog.attachment.openPath = WriteFile(dir_ + "big.txt", 30000);
    ui.dialog.attachment.openName = "big.txt";
    ui.dialog.attachment.declineLarge = false;  // choosing it asks too
    ui.details.Attach();
    ASSERT_EQ(ui.details.GetAttachmentState(), KDR_TASK_ATTACHED);
    ASSERT_TRUE(ui.Ok());
  }
  for (bool decline : {true, false}) {
    SCOPED_TRACE(decline);
    Dialog ui(db_.get());
    VELAPI_Task task{};
    task.xTaskId = id;
    ui.Open(KDR_TASK_VIEW, &task);
    ui.dialog.attachment.declineLarge = decline;
    ui.dialog.attachment.savePath = dir_ + "saved.txt";
    ui.details.SaveAttachmentAs();
    ASSERT_EQ(ui.dialog.attachment.largeAsked.size(), 1u);
    EXPECT_EQ(ui.dialog.attachment.largeAsked[0], 30000u);
    EXPECT_EQ(ui.dialog.attachment.saveQuestions, decline ? 0 : 1);
  }
  EXPECT_EQ(Slurp(dir_ + "saved.txt"), Slurp(dir_ + "big.txt"));
}

TEST_F(TaskTest, ATaskDeletedMeanwhileCannotBeOpenedOrSaved) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  VELAPI_xTaskId id = MakeTask(nullptr);
  Dialog open(db_.get());
  VELAPI_Task task{};
  task.xTaskId = id;
  open.Open(KDR_TASK_EDIT, &task);
  db_->TaskDeleteById(id);
  EXPECT_NE(ServiceCode([&] { open.Ok(); }), 0u);

  Dialog again(db_.get());
  VELAPI_Task gone{};
  gone.xTaskId = id;
  EXPECT_NE(ServiceCode([&] { again.dialog.Init(KDR_TASK_EDIT, &gone, 0, 0); }), 0u);
}

// An OK that failed after the task was created (here the server refuses a
// comment of more than a megabyte) may be pressed again: the same task is
// written, no second one is made.
TEST_F(TaskTest, AnOkPressedAgainAfterAFailureDoesNotMakeASecondTask) {
  ASSERT_NO_FATAL_FAILURE(StartMaren());
  Dialog ui(db_.get());
  VELAPI_Task task{};
  ui.Open(KDR_TASK_NEW, &task);
  ui.dialog.title = "Only once";
  ASSERT_TRUE(ui.Show(&ui.details));
  ui.details.text = std::string((1u << 20) + 10, 'c');
  EXPECT_NE(ServiceCode([&] { ui.Ok(); }), 0u);
  const VELAPI_xTaskId first = task.xTaskId;
  ASSERT_NE(first.number, 0u);
  ui.details.text = "A short comment";
  EXPECT_EQ(ServiceCode([&] { EXPECT_TRUE(ui.Ok()); }), 0u);
  EXPECT_TRUE(xTaskIdIsEqual(&task.xTaskId, &first));
  ReadBack r = Read(first);
  EXPECT_STREQ(r.task.title, "Only once");
  EXPECT_EQ(r.comment, "A short comment");
  VELAPI_xTaskId next = {first.number + 1, first.node};
  EXPECT_NE(Read(next).code, 0u);
}

// Off-line, on the local store: the task and its comment are in the store
// when it is opened again.
TEST_F(TaskTest, OffLineTheTaskAndItsCommentGoToTheLocalStore) {
  ASSERT_NO_FATAL_FAILURE(StartSignedOn());
  BeginStore({kMarenId});
  FinishStore();
  ASSERT_NO_FATAL_FAILURE(GoOffline());
  ASSERT_EQ(Cache()->SetCurrentAgenda(kMarenId, 1, 4), 0u);
  Dialog ui(db_.get());
  VELAPI_Task task{};
  ui.Open(KDR_TASK_NEW, &task, KDR_DateAndTime::GetNow() + 1440, KDR_DateAndTime::GetNow() + 1500);
  ui.dialog.title = "Written off-line";
  ASSERT_TRUE(ui.Show(&ui.details));
  ui.details.text = "Kept in the store";
  ASSERT_TRUE(ui.Ok());
  const VELAPI_xTaskId id = task.xTaskId;

  ASSERT_NO_FATAL_FAILURE(GoOffline());
  VELAPI_Task stored{};
  db_->TaskGetById(id, stored);
  EXPECT_STREQ(stored.title, "Written off-line");
  KDR_String comment;
  db_->TaskCommentGet(id, comment);
  EXPECT_STREQ(comment.GetBuffer(), "Kept in the store");
  // Opened again from the store, its creation line names the day the
  // store made it (by the machine's clock: this year), in a long date
  // format that shows the year.
  KDR_GenPrefs* general = KDR_GenPrefsDlog::GetGenPrefs();
  const KDR_GenPrefs saved = *general;
  std::snprintf(general->LongDateFormat, sizeof general->LongDateFormat, "%s", "%d %F %Y");
  Dialog again(db_.get());
  VELAPI_Task reopened{};
  reopened.xTaskId = id;
  again.Open(KDR_TASK_VIEW, &reopened);
  *general = saved;
  const time_t now = time(nullptr);
  struct tm utc;
  gmtime_r(&now, &utc);
  EXPECT_EQ(again.dialog.creation.rfind("Created on: ", 0), 0u);
  EXPECT_NE(again.dialog.creation.find(std::to_string(utc.tm_year + 1900)), std::string::npos)
      << again.dialog.creation;
}

}  // namespace

namespace {

// The dialog's five messages and their shared blank title.
TEST(TaskMessages, EachCodeHasItsText) {
  const char* texts[] = {
      "The due time of the Task is earlier than the start time. Do you wish to continue?",
      "The completion date of the Task is earlier than the start date. Do you wish to continue?",
      "You cannot set a reminder with a value of 0.",
      "You have not been granted the right to use the selected Access level.",
      "You have set reminders for entries in the past. They have been disabled.",
  };
  for (int code = 0; code < 5; ++code)
    EXPECT_STREQ(KDR_String().LoadString(KDR_TaskMessageId(code)).GetBuffer(), texts[code])
        << code;
  EXPECT_EQ(KDR_TaskMessageId(5), 0);
  EXPECT_STREQ(KDR_String().LoadString(KDR_TASKMSG_TITLE).GetBuffer(), " ");
}

}  // namespace
